// The user-defined ASCII output formats: a format is a named, ordered list of
// field ids (the catalogue of GetAsciiFieldName) with a sort rule and a GNSS
// time rule. The collection always begins with the three built-in formats
// Standard, Extended and CST; the user's formats follow in the order they
// were added and are kept in "Settings.xml" under "AsciiOutputFormats".
#pragma once

#include "SettingsCollection.h"
#include "WinString.h"

#include <vector>

class TiXmlElement;

namespace vl::asciiout {
// Sort codes and GNSS time codes of a format.
enum : int { SORT_DEFAULT = 1000, SORT_POINT_ID = 1001, SORT_MEASUREMENT_TYPE = 1002 };
enum : int { TIME_GPS_WEEK = 2000, TIME_CALENDAR = 2001 };
// Field ids of the catalogue run from 1 to this.
constexpr int kLastFieldId = 61;
// Longest format name, in characters.
constexpr int kMaxNameChars = 25;
// Names of the built-in formats.
inline constexpr const wchar_t* kStandard = L"Standard";
inline constexpr const wchar_t* kExtended = L"Extended";
inline constexpr const wchar_t* kCst = L"CST";
// Message texts of the name check.
enum : UINT { IDS_NAME_EMPTY = 16062, IDS_NAME_TOO_LONG = 16063, IDS_NAME_BAD_CHAR = 16064,
              IDS_NAME_TAKEN = 16065 };
} // namespace vl::asciiout

// The shown name of a field id; empty for ids without a name (39 to 58 and
// any id outside 1 to 61).
CString GetAsciiFieldName(int id);

class CAsciiOutFormatCollection;

class CAsciiOutFormat {
public:
    CAsciiOutFormat() = default;
    CAsciiOutFormat(const CAsciiOutFormat&) = default;
    CAsciiOutFormat& operator=(const CAsciiOutFormat&) = default;
    virtual ~CAsciiOutFormat() = default;

    // Replaces every member; 0 (nothing changed) without a field array.
    int Set(LPCTSTR name, const std::vector<int>* fields, int builtIn, int sort, int gnssTime);
    int GetFieldCount() const { return static_cast<int>(m_Fields.size()); }
    // Field id at i; -1 out of range.
    int GetFieldId(int i) const;
    // Adds this format's "AsciiOutputFormat" element under the parent. The
    // sort and time codes written are those of the settings store's format
    // of the same name (1000 and 2000 when the store has none).
    void SaveXml(TiXmlElement* parent) const;
    // The same with the codes looked up in the given store collection.
    void SaveXml(TiXmlElement* parent, const CAsciiOutFormatCollection* store) const;

    CString m_Name;
    std::vector<int> m_Fields;
    int m_BuiltIn = 0;
    int m_Sort = vl::asciiout::SORT_DEFAULT;
    int m_GnssTime = vl::asciiout::TIME_GPS_WEEK;
};

class CAsciiOutFormatCollection;

// True when the name may be used for a format. With a collection the name
// must also differ (in any letter case) from each of its formats' names.
// The message is cleared first and set to the reason on failure.
bool ValidateFormatName(LPCTSTR name, const CAsciiOutFormatCollection* formats, CString* message);

class CAsciiOutFormatCollection : public CSettingsCollection {
public:
    // Holds the built-in formats from the start.
    explicit CAsciiOutFormatCollection(CSettingsXML* owner);
    ~CAsciiOutFormatCollection() override;

    // The first format whose name equals name in any letter case, and its
    // index; null and -1 when there is none.
    CAsciiOutFormat* Find(LPCTSTR name, int* index = nullptr) const;
    CAsciiOutFormat* GetAt(int i) const;
    int GetCount() const { return static_cast<int>(m_Formats.size()); }
    // Takes ownership of the format when its name is accepted; 0 (the
    // caller keeps the format) otherwise.
    int Add(CAsciiOutFormat* format);
    // Built-in names are always accepted; others pass the name check
    // without the uniqueness test.
    bool AcceptName(LPCTSTR name, CString* message) const;
    int CountUserFormats() const;
    // Becomes a copy of the other's formats, built-ins included.
    void CopyFrom(const CAsciiOutFormatCollection& other);
    // Removes and deletes the format at i (nothing when out of range).
    void RemoveAt(int i);
    void Clear();
    void CreateBuiltIns();

    // Writes nothing and answers 0 when there are only built-ins.
    int SaveXml(TiXmlElement* root) override;
    // Built-ins, then each stored user format whose name passes the check.
    int LoadXml(TiXmlElement* section, double version) override;

private:
    std::vector<CAsciiOutFormat*> m_Formats;
};
