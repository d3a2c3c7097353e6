// CSettingsXML: the program-wide settings store over "Settings.xml" in the
// program folder.
//
// The file is an XML 1.0 document in UTF-8: the declaration, the root
// "TSettings" with the attribute Version "2.2", and one element per section
// in the order TargetCollection, BTDevices, AsciiOutputFormats,
// AsciiOutputSpec, GNSS_Profiles, GNSS_Correction_Servers, GroupCodeDefaults,
// Offsets, INSTRUMENT, Camera, TS_Profiles, Disto_Profiles, MultiSetSetting.
// The store owns the objects behind several sections and calls the readers
// and writers of the sections that other components keep (the GNSS manager's
// profiles and correction servers, the total-station driver's profiles and
// multi-set settings). INSTRUMENT and Camera are the store's own. Which
// objects own the other sections is the program's make-up: the store's
// constructor, its owned-object getters, Load and SaveTo are defined with the
// program (app/SettingsSections.cpp), so that this header and the file
// handling know none of the owners.
//
// The static typed value operations are the element-per-value encoding that
// every section owner uses: a value is the text of a child element named by
// its key. Reals are written "%.12f", integers "%d", yes/no values "TRUE" or
// "FALSE", always in the C locale.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <tinyxml.h>

#include <cstddef>
#include <string>
#include <string_view>

class CTargetCollection;
class CBTDeviceCollection;
class CAsciiOutFormatCollection;
class CAsciiOutSpec;
class CGroupCodeEngine;
class COffsets;

class CSettingsXML {
public:
    // Version written into every saved file.
    static constexpr double kFileVersion = 2.2;
    // Instrument type of the application when the file names none.
    static constexpr int kNoInstrumentType = 64;

    CSettingsXML();
    CSettingsXML(const CSettingsXML&) = delete;
    CSettingsXML& operator=(const CSettingsXML&) = delete;
    virtual ~CSettingsXML();

    // Reads the file into the store and the sections' owners. Whatever the
    // file holds (or when it is missing) start-up goes on; the result is 1
    // when the file had a "TSettings" root.
    int Load(LPCTSTR path);
    // Writes every section into a new document at the path: 1 when the file
    // was written. The old file is replaced only once the new one is whole;
    // the file is readable by its owner only, as it holds passwords.
    int SaveTo(LPCTSTR path);
    // SaveTo for the program folder's "Settings.xml".
    int Save();

    // After Load: whether the file was there but could not be read whole (cut
    // short, not XML, nested too deeply), and the device
    // path of the copy kept beside it (empty when none could be made, with
    // the system's reason in GetDamagedCopyError).
    bool WasDamaged() const { return m_Damaged; }
    const CString& GetDamagedCopy() const { return m_DamagedCopy; }
    const CString& GetDamagedCopyError() const { return m_DamagedCopyError; }
    // After SaveTo: the system's error number when the file could not be
    // written (0 when it was).
    int GetLastSaveError() const { return m_LastSaveError; }
    // Whether the file at path holds the very bytes the last Load read from
    // it whole, with its total-station profiles handed to profilesReader:
    // that reader then knows every profile the file has (nothing was added
    // to the file since). False after a Load that read damaged bytes.
    bool IsFileAsLoaded(LPCTSTR path, const void* profilesReader) const;
    // The settings as the program now holds them count as those in the
    // file (start-up calls it once they are all read). A later SaveTo that
    // finds them unchanged while another program (a simulator adding its
    // profile) has rewritten the file since leaves that file as it is.
    void RememberStateAsInFile();
    // Whether the file at path is no longer the bytes this store last read
    // from it or wrote to it: another program wrote it since.
    bool IsFileChangedElsewhere(LPCTSTR path) const;
    // When the program folder's file was changed elsewhere, takes the GNSS
    // profiles added to it into the receiver's list; the number taken.
    int AdoptGnssProfilesAddedElsewhere();

    // Owned objects; the target and Bluetooth collections and the group-code
    // engine are made on first request.
    CTargetCollection* GetTargetCollection();
    CBTDeviceCollection* GetBTDeviceCollection();
    CGroupCodeEngine* GetGroupCodeEngine();
    CAsciiOutFormatCollection* GetAsciiOutFormats() const { return m_pAsciiOutFormats; }
    CAsciiOutSpec* GetAsciiOutSpec() const { return m_pAsciiOutSpec; }
    COffsets* GetOffsets() const { return m_pOffsets; }

    // ---- Typed value operations (no store needed) ----

    // New child element appended at the end of the parent; null for a null parent.
    static TiXmlElement* AddElement(LPCTSTR name, TiXmlNode* parent);

    // Writers append a child element named by the key holding the value as
    // its one text node; false (nothing added) for a null parent. Readers
    // look for the first child element of that name and return false,
    // leaving the output untouched, when there is none.
    static bool WriteString(TiXmlElement* parent, LPCTSTR name, LPCTSTR value);
    // The whole text, converted from UTF-8; an element without text is empty.
    static bool ReadString(const TiXmlElement* parent, LPCTSTR name, CString* value);

    // 8-bit text, bytes unchanged.
    static bool WriteCharString(TiXmlElement* parent, LPCTSTR name, const char* value);
    // Copies the text with its terminating zero into a buffer of bufferSize
    // bytes. A text that does not fit fails and leaves the buffer untouched.
    static bool ReadCharString(const TiXmlElement* parent, LPCTSTR name, char* buffer, std::size_t bufferSize);
    template <std::size_t N>
    static bool ReadCharString(const TiXmlElement* parent, LPCTSTR name, char (&buffer)[N])
    {
        return ReadCharString(parent, name, buffer, N);
    }
    static bool ReadCharString(const TiXmlElement* parent, LPCTSTR name, std::string* value);

    // Reals and integers read the leading number of the text (0 when the text
    // holds none); an element without text fails and leaves the value. A real
    // that is not a finite number is not written (false).
    static bool WriteDouble(TiXmlElement* parent, LPCTSTR name, double value);
    static bool ReadDouble(const TiXmlElement* parent, LPCTSTR name, double* value);
    static bool WriteInt(TiXmlElement* parent, LPCTSTR name, int value);
    static bool ReadInt(const TiXmlElement* parent, LPCTSTR name, int* value);
    // The leading integer kept in 16 bits.
    static bool ReadShort(const TiXmlElement* parent, LPCTSTR name, short* value);

    // "TRUE" for 1, "FALSE" for any other value. Reading: "TRUE" in any letter
    // case gives 1, exactly "FALSE" gives 0, anything else fails.
    static bool WriteBool(TiXmlElement* parent, LPCTSTR name, int value);
    static bool ReadBool(const TiXmlElement* parent, LPCTSTR name, int* value);

    // Attribute as UTF-8; false for a null element.
    static bool SetAttribute(TiXmlElement* element, LPCTSTR name, LPCTSTR value);
    // False for a null element or output; otherwise true with the attribute's
    // whole text, or an empty text when the element has no such attribute.
    static bool GetAttribute(const TiXmlElement* element, LPCTSTR name, CString* value);

    // The same operations under the names some section owners use for them.
    static bool WriteText(TiXmlElement* parent, LPCTSTR name, const char* value)
    {
        return WriteCharString(parent, name, value);
    }
    static bool ReadText(const TiXmlElement* parent, LPCTSTR name, char* buffer, std::size_t bufferSize)
    {
        return ReadCharString(parent, name, buffer, bufferSize);
    }
    template <std::size_t N>
    static bool ReadText(const TiXmlElement* parent, LPCTSTR name, char (&buffer)[N])
    {
        return ReadCharString(parent, name, buffer, N);
    }
    static bool ReadText(const TiXmlElement* parent, LPCTSTR name, std::string* value)
    {
        return ReadCharString(parent, name, value);
    }
    static bool WriteAttribute(TiXmlElement* element, LPCTSTR name, LPCTSTR value)
    {
        return SetAttribute(element, name, value);
    }

    // Camera picked in the point-note dialog; empty when none is picked.
    CString m_strCameraName;

protected:
    // The size and hash of the file's bytes as Load read them, kept by Load
    // once the file was read whole (see IsFileAsLoaded).
    struct FileStamp {
        CString path;
        std::size_t size = 0;
        std::size_t hash = 0;
        const void* profilesReader = nullptr;
        bool valid = false;
    };
    static FileStamp StampFile(LPCTSTR path);
    static FileStamp StampBytes(LPCTSTR path, std::string_view bytes);
    // Loads the file, reading it once; the document is made even when the
    // file cannot be read. 1 when the root "TSettings" was found (its
    // Version read into version). stamp, when given, is of the bytes read
    // (not valid when none could be read).
    int OpenDocument(LPCTSTR path, double* version, TiXmlDocument** document, TiXmlElement** root,
                     FileStamp* stamp = nullptr);
    FileStamp m_Loaded;
    // The file as this store last read or wrote it (not valid: there was
    // none), known once a load or a save has happened.
    FileStamp m_OnDisk;
    CString m_OnDiskPath;
    bool m_OnDiskKnown = false;
    // The document the settings made when RememberStateAsInFile or the last
    // write ran, as text.
    std::string m_StateInFile;
    bool m_HasStateInFile = false;
    void NoteOnDisk(LPCTSTR path, const FileStamp& stamp);
    // Every section in a new document.
    TiXmlDocument* BuildDocument(LPCTSTR path);
    static std::string PrintedDocument(const TiXmlDocument& document);
    int AdoptGnssProfilesFromFile(LPCTSTR path);
    // A new document with the declaration and the root carrying Version "2.2".
    int NewDocument(LPCTSTR path, TiXmlDocument** document, TiXmlElement** root);
    int SaveDocument(LPCTSTR path, TiXmlDocument* document);
    int SaveInstrument(TiXmlElement* root);
    void LoadInstrument(TiXmlElement* instrument);

private:
    CTargetCollection* m_pTargetCollection = nullptr;
    CBTDeviceCollection* m_pBTDeviceCollection = nullptr;
    CAsciiOutFormatCollection* m_pAsciiOutFormats = nullptr;
    CAsciiOutSpec* m_pAsciiOutSpec = nullptr;
    CGroupCodeEngine* m_pGroupCodeEngine = nullptr;
    COffsets* m_pOffsets = nullptr;
    bool m_Damaged = false;
    CString m_DamagedCopy;
    CString m_DamagedCopyError;
    int m_LastSaveError = 0;
};
