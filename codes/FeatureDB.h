// The project's feature attribute database, read from the feature list the
// project names. Least form until the import and export subsystem builds
// the full one: the list's non-empty lines name the attributes (the text
// before a first comma), and each object's record (its attribute values,
// by a record key such as a figure's number) is edited in a two-column
// grid and kept in a record file beside the project, one CSV line per key.
#pragma once

#include "WinString.h"

#include <map>
#include <vector>

class CFeatureDB {
public:
    CFeatureDB() = default;
    virtual ~CFeatureDB() = default;
    CFeatureDB(const CFeatureDB&) = delete;
    CFeatureDB& operator=(const CFeatureDB&) = delete;

    // checkOnly 1: 1 when the file can be read, else 0 (nothing is kept).
    // checkOnly 0: reads the file's lines; 1 when read.
    int LoadFeatures(LPCTSTR path, int checkOnly);
    int GetCount() const { return static_cast<int>(m_lines.size()); }
    // The attribute names, in the list's order.
    std::vector<CString> GetAttributeNames() const;

    // The file the records are kept in (read at once when it exists); 1
    // when it was read or does not exist yet.
    int OpenRecords(LPCTSTR path);
    // The values of a key's record (one per attribute; empty when none).
    std::vector<CString> GetRecord(const CString& key) const;

    // Shows the attribute editor for the key's record (title: the
    // description); editable 0 shows it read-only. 1 when the user
    // accepted: the edited values are held for SaveAttributes and copied
    // to record when one is given.
    int EditAttributes(int editable, int flags, const CString& key, const CString& description,
                       std::vector<CString>* record);
    // Writes the key's edited record into the record file (a temporary
    // file renamed over the old one); 1 when written.
    int SaveAttributes(const CString& key, int flags);

    // The editor's template and texts.
    enum : UINT { IDD_ATTRIBUTES = 64740, IDS_ATTR_TITLE = 70500, IDS_ATTR_NAME = 70501, IDS_ATTR_VALUE = 70502 };

private:
    std::vector<CString> m_lines;
    CString m_RecordPath;
    std::map<CString, std::vector<CString>> m_records;
    std::map<CString, std::vector<CString>> m_edited;
};
