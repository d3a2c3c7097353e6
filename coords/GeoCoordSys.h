// One coordinate system of the dictionaries, by its key name, with the three
// definition records (system, datum, ellipsoid) of a user-defined system while
// it is created, written to the dictionary, or saved to and loaded from a
// record of a user-system file (".csmap").
//
// The dictionaries are geoframe's ("Map3_Systems", "Map3_Datums",
// "Map3_Ellipsoids" in the mapping folder). User-defined systems kept by
// earlier versions in "UserDictionary.vud" move into them once
// (MoveOldUserSystems). Used from the user-interface thread.
#pragma once

#include "WinCollections.h"
#include "WinString.h"
#include "WinTypes.h"

#include <cstdio>

struct cs_Csprm_;
#include <memory>

class CGeoCoordSys {
public:
    // Sizes of the library's definition records, and the part of the datum
    // record that a user-system file holds (current and older layout).
    enum : int {
        SYSTEM_SIZE = 824,
        DATUM_SIZE = 614,
        ELLIPSOID_SIZE = 232,
        DATUM_STORED = 412,
        DATUM_STORED_OLD = 400,
        // Byte offsets in the records used here.
        SYS_KEY = 0,            // 48: key names (system, datum, ellipsoid, projection)
        SYS_DATUM_KEY = 48,
        SYS_ELLIPSOID_KEY = 96,
        SYS_GROUP = 192,        // 24
        SYS_UNIT = 288,         // 16
        SYS_SCALE_REDUCTION = 536,
        SYS_SCALE2 = 552,
        SYS_CLEARED = 568,      // 16 bytes cleared when read from a file
        SYS_RANGE_MIN = 616,    // longitude, latitude
        SYS_RANGE_MAX = 632,
        SYS_DESCRIPTION = 680,  // 64
        SYS_SOURCE = 744,       // 64
        SYS_USER_FLAG = 808,    // 16-bit, 1 for user systems
        SYS_SHARED_VALUE = 814, // 16-bit, copied into datum 384 and ellipsoid 216
        DAT_KEY = 0,
        DAT_ELLIPSOID_KEY = 48,
        DAT_SOURCE = 320,
        DAT_SHARED_VALUE = 384,
        DAT_OLD_PART = 388,     // where the older layout's 12 skipped bytes lie
        ELL_KEY = 0,
        ELL_SOURCE = 152,
        ELL_SHARED_VALUE = 216,
        KEY_FIELD = 48,         // size of a key-name field
        KEY_MAX = 24,           // key names are limited to 24 bytes (23 and the end)
    };
    // Texts of the checks of CreateUserDefined, and the field ids it blames.
    enum : UINT {
        IDS_KEY_TOO_LONG = 15449,
        IDS_KEY_EMPTY = 15450,
        IDS_DESCRIPTION_TOO_LONG = 15451,
        IDS_KEY_NO_COLON = 15452,
    };
    enum : int { FIELD_KEY = 11, FIELD_DESCRIPTION = 13 };

    CGeoCoordSys();
    virtual ~CGeoCoordSys();
    CGeoCoordSys(const CGeoCoordSys&) = delete;
    CGeoCoordSys& operator=(const CGeoCoordSys&) = delete;

    // A new default-constructed object on the heap (null when memory runs out).
    virtual CGeoCoordSys* CreateObject() const;

    int SetKeyName(LPCTSTR key);
    CString GetKeyName() const { return m_Key; }
    // Sets the dictionary folder (the program folder followed by "\mapping\"
    // when the text is empty); returns the previous one.
    CString SetDictionaryFolder(LPCTSTR folder);
    CString GetDictionaryFolder() const { return m_Folder; }

    // 1 when the dictionary defines the key, 0 otherwise (also for an empty key).
    int Exists() const;
    int IsDefined() const { return Exists(); }
    // True for a system of the user group "UDS", and for a key the dictionary
    // does not know (a system not yet written counts as a user system).
    bool IsUserDefined() const;
    // The system's description (empty when the dictionary has no record).
    CString GetDescription() const;

    // Makes new records for a user-defined system with the key and
    // description. False with a text (and the field to blame) when the key or
    // description cannot be used; the records are replaced in any case.
    bool CreateUserDefined(LPCTSTR key, LPCTSTR description, CString* message = nullptr, int* fieldId = nullptr);
    // Stores the three held records in the dictionary; true when stored.
    bool WriteDefinitions(CString* message = nullptr);
    // Deletes the user-defined system of the key from the dictionary; false
    // (message untouched) for a system that is not user-defined.
    bool DeleteUserDefined(CString* message = nullptr);

    // One record of a user-system file: the whole system record, the first
    // 412 bytes of the datum record and the whole ellipsoid record, taken
    // fresh from the dictionary. 1 when written, 0 when the dictionary does
    // not hold the system or the file refused the bytes.
    int WriteRecord(FILE* file);
    // Reads one record (olderLayout 1: the datum part is 400 bytes, its last
    // 12 bytes skipped) into new records and takes the key name from it.
    // 1 when the whole record was read; 0 at the end of the file, for a short
    // record or an unknown layout flag.
    int ReadRecord(FILE* file, int olderLayout);
    // Whether a record read from a file may enter the dictionary: a system of
    // the user group "UDS" with a valid key, its own datum and ellipsoid, a
    // definition the library's check accepts, and not replacing a system
    // that is not user-defined. IMPORT_OK or the reason of the refusal.
    enum : int { IMPORT_OK = 0, IMPORT_DAMAGED, IMPORT_NOT_USER, IMPORT_BAD_KEY, IMPORT_BAD_DEFINITION };
    int CheckImported() const;

    // ---- Parameters, checks and tables ----
    // The library's cached parameter record of a key, or null.
    static const cs_Csprm_* GetParameters(LPCTSTR key);
    int GetDescriptions(CString* system, CString* datum, CString* ellipsoid) const;
    CString GetSummary() const;
    int GetProjectionCode() const;
    int GetDatumType() const;
    int SetEllipsoidParameters(const CArray<int, int>& ids, const CArray<double, double>& values);
    int CheckDatumParameters(int type, CArray<int, int>& ids) const;
    int CheckEllipsoidParameters(int* id) const;
    static int GetFieldOfCheckError(int errorCode, int* id);
    static int GetProjectionDescription(int code, CString* text);
    static int GetProjectionKeyName(int code, CString* text);
    static int GetDatumTypeName(int type, CString* text);
    static bool IsSupportedDatumType(int type);
    static bool IsSupportedProjection(int code);
    // Empties the library's cache of parameter records; returns 1.
    static int FlushSystemCache();
    // Moves the user-defined systems of the older "UserDictionary.vud" into
    // the dictionaries (once: the file is renamed "UserDictionary.vud.moved").
    // The number moved.
    static int MoveOldUserSystems();

    // The held records (null before CreateUserDefined or ReadRecord).
    const unsigned char* GetSystemRecord() const { return m_System.get(); }
    const unsigned char* GetDatumRecord() const { return m_Datum.get(); }
    const unsigned char* GetEllipsoidRecord() const { return m_Ellipsoid.get(); }
    unsigned char* SystemRecord() { return m_System.get(); }

    // ---- Parameter lists of the definitions (GeoCoordSysParams.cpp) ----
    // Field ids of the lists, shared with the details dialog.
    enum : int {
        FIELD_PROJECTION = 17, FIELD_ORIGIN_LONGITUDE = 20, FIELD_ORIGIN_LATITUDE = 21, FIELD_SCALE_REDUCTION = 22,
        FIELD_PARALLEL1 = 23, FIELD_PARALLEL2 = 24, FIELD_AZIMUTH = 25, FIELD_FALSE_EASTING = 29,
        FIELD_FALSE_NORTHING = 30, FIELD_UTM_ZONE = 39, FIELD_PROJECTION_WHOLE = 53, FIELD_UTM_HEMISPHERE = 54,
        FIELD_DATUM_REFERENCE = 101, FIELD_DX = 106, FIELD_DATUM_SCALE = 112, FIELD_DATUM_WHOLE = 113,
        FIELD_DATUM_TYPE = 114, FIELD_ELLIPSOID_REFERENCE = 201, FIELD_EQUATORIAL = 204, FIELD_POLAR = 205,
        FIELD_FLATTENING = 206, FIELD_ELLIPSOID_SHAPE = 207,
    };
    // Texts of the definition check.
    enum : UINT {
        IDS_CHECK_HEMISPHERE = 15406,
        IDS_CHECK_PROJECTION = 15407,
        IDS_CHECK_DATUM_LIMIT = 15408,
        IDS_CHECK_ELLIPSOID_LIMIT = 15409,
    };
    // Each builder appends one element per parameter to the caller's four
    // sequences (field ids, labels, values, value kinds); values only when a
    // system is named and the library resolves it. The named system's key
    // selects the values; this object supplies the dictionary folder.
    int GetProjectionParameters(const CGeoCoordSys* system, int code, CArray<int, int>& ids, CStringArray& labels,
                                CArray<double, double>& values, CArray<int, int>& kinds) const;
    // 0 (nothing appended) for a transformation type without a list.
    int GetDatumParameters(const CGeoCoordSys* system, int type, CArray<int, int>& ids, CStringArray& labels,
                           CArray<double, double>& values, CArray<int, int>& kinds) const;
    int GetEllipsoidParameters(const CGeoCoordSys* system, CArray<int, int>& ids, CStringArray& labels,
                               CArray<double, double>& values, CArray<int, int>& kinds) const;
    // The projections and datum transformation types offered for a new system.
    static int GetProjectionChoices(CArray<int, int>& codes, CStringArray& descriptions);
    static int GetDatumMethodChoices(CArray<int, int>& types, CStringArray& names);
    // Write edited values (parallel ids and values) into the held system or
    // datum record. 0 without the record, or for a code or type without a
    // list given values (nothing written then).
    int SetProjectionParameters(int code, const CArray<int, int>& ids, const CArray<double, double>& values);
    int SetDatumParameters(int type, const CArray<int, int>& ids, const CArray<double, double>& values);
    // Checks the three held records: one message and the field to blame per
    // problem. 1 when there was none.
    int CheckDefinition(CArray<int, int>& ids, CStringArray& messages) const;

    // ---- User-defined systems of the dictionary ----
    // Keys of the user-defined systems, in the dictionary's key order.
    static void ListUserDictionary(CStringArray& keys);
    // Deletes every user-defined system.
    static void ClearUserDictionary();
    // Reads the dictionaries again from their files (what a new start of the
    // program does).
    static void ReloadUserDictionary();

private:
    void NewRecords();
    // The default folder when none is set yet.
    void EnsureFolder() const;

    mutable CString m_Folder;
    CString m_Key;
    std::unique_ptr<unsigned char[]> m_System;
    std::unique_ptr<unsigned char[]> m_Datum;
    std::unique_ptr<unsigned char[]> m_Ellipsoid;
};
