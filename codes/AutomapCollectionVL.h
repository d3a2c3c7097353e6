// The project's automap collection: one entry per feature code, keyed by the
// code, each keeping its line of the project's automap file, together with
// the file's header line and path so that the file can be written back.
//
// Least form of the project data model's collection: the entries, their
// records and field editing, and the writer. Drawing styles and the editing
// operations that rewrite the file after each change come with the project
// data model.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <map>
#include <string>

class FeatureControl;

// One feature code's entry: its code (the name), its feature-code entry in
// the feature-code document (not owned) and its record, the code's line of
// the automap file.
class AutomapObjectVL {
public:
    // Records hold at least this many comma-separated fields.
    static constexpr int kRecordFields = 32;

    AutomapObjectVL() = default;
    AutomapObjectVL(const AutomapObjectVL&) = delete;
    AutomapObjectVL& operator=(const AutomapObjectVL&) = delete;
    virtual ~AutomapObjectVL() = default;

    const CString& getName() const { return m_strName; }
    void setName(const CString& name) { m_strName = name; }

    FeatureControl* GetFeature() const { return m_pFeature; }
    void SetFeature(FeatureControl* feature) { m_pFeature = feature; }

    // The record becomes the text without its line ends; when it then has
    // fewer than 32 fields, commas are appended until it has 32. Commas
    // between double quotes belong to their field and separate nothing.
    void SetRecord(const CString& text);
    const CString& GetRecord() const { return m_strRecord; }
    // Number of fields of the record (separating commas + 1).
    int CountFields() const;
    // Index of the first character of field n (1-based): after the (n-1)-th
    // separating comma; 0 for field 1; -1 when the record has fewer fields.
    int FieldStart(int n) const;
    // Text of field n (1-based); empty when the record has fewer fields.
    CString GetField(int n) const;
    // Replaces field n (1-based) with the text, keeping every other field.
    // False when the record has fewer fields.
    bool SetField(int n, const CString& text);
    bool SetFieldInt(int n, int value);
    bool SetFieldFloat(int n, double value);
    bool SetFieldText(int n, const CString& text) { return SetField(n, text); }

    int GetStyleNumber() const { return m_nStyleNumber; }

private:
    CString m_strName;
    FeatureControl* m_pFeature = nullptr;
    CString m_strRecord;
    int m_nStyleNumber = 0;
};

class AutomapCollectionVL {
public:
    // Codes in the order the collection lists them (and the file is
    // written): by code text.
    using Map = std::map<std::wstring, AutomapObjectVL*>;

    AutomapCollectionVL() = default;
    AutomapCollectionVL(const AutomapCollectionVL&) = delete;
    AutomapCollectionVL& operator=(const AutomapCollectionVL&) = delete;
    virtual ~AutomapCollectionVL();

    // The clearing operation: deletes every entry and empties the map. The
    // header and the path stay.
    void CacheUnload();
    void RemoveAll() { CacheUnload(); }

    // The automap file's first line as read, line end included; written
    // back unchanged in front of the entries.
    void SetHeader(const CString& header) { m_strHeader = header; }
    void SetHeaderLine(const CString& header) { SetHeader(header); }
    const CString& GetHeader() const { return m_strHeader; }
    // The file written when WriteFile is given no path.
    void SetFilePath(const CString& path) { m_strFilePath = path; }
    const CString& GetFilePath() const { return m_strFilePath; }

    // Enters the entry under the code (the collection owns it); an entry
    // already held under that code is deleted and replaced.
    void MapSetAt(const CString& code, AutomapObjectVL* entry);
    // The entry of a code, or null.
    AutomapObjectVL* Lookup(const CString& code) const;
    // Takes the code out of the map without deleting its entry; false when
    // the code is not there.
    bool MapRemoveKey(const CString& code);
    int GetCount() const { return static_cast<int>(m_map.size()); }
    const Map& GetMap() const { return m_map; }

    // Writes the automap file: the header as kept, then every entry's record
    // and a line end, in the collection's order, in the program's text
    // encoding (8-bit, or UTF-8 / UTF-16LE with a byte-order mark; text that
    // 8-bit cannot hold is written as UTF-8 instead of being lost). The file
    // is written beside the old one and renamed over it only when complete,
    // so a failed write leaves the old file. Path null or empty: the stored
    // path. False, after telling the user, when the file cannot be written.
    bool WriteFile(LPCTSTR path = nullptr);
    // As WriteFile with the text encoding given (2 UTF-8, 3 UTF-16LE, any
    // other 8-bit) and without telling the user.
    bool WriteFileEncoded(LPCTSTR path, int encoding) const;

private:
    Map m_map;
    CString m_strHeader;
    CString m_strFilePath;
};
