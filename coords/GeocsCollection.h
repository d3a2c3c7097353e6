// A working set of coordinate-system definitions built from key names, with
// the keys of user-defined systems marked for permanent deletion, and the
// reader and writer of user-system files (".csmap").
//
// User-system file, little-endian, binary:
//   offset 0, 4 bytes: format word, written as 1 (not checked when read);
//   offset 4, 1 byte:  marker 0xFF;
//   offset 5:          one record per user-defined system (CGeoCoordSys::
//                      WriteRecord), back to back up to the end of the file.
// An older file has no marker: its records start at offset 4 and use the
// older record layout.
#pragma once

#include "GeoCoordSys.h"
#include "WinCollections.h"
#include "WinString.h"

#include <string>
#include <unordered_map>
#include <vector>

class CGeocsCollection {
public:
    enum : unsigned char { FILE_MARKER = 0xFF };
    enum : unsigned int { FILE_FORMAT = 1 };
    // The question before an import replaces an existing system: title, the
    // text after the key, the check box "use this answer for all".
    enum : UINT { IDS_REPLACE_TITLE = 15453, IDS_REPLACE_QUESTION = 15454, IDS_REPLACE_ALL = 15455 };

    CGeocsCollection();
    virtual ~CGeocsCollection();
    CGeocsCollection(const CGeocsCollection&) = delete;
    CGeocsCollection& operator=(const CGeocsCollection&) = delete;

    // Adds the system of the key (unmarking it for deletion first). 1 when
    // it is held afterwards (already held, or found in the dictionary); a
    // key the dictionary does not define is dropped (0).
    int AddSystem(LPCTSTR key);
    // Removes repeated keys from the list in place (without regard to case;
    // the first stays), then adds every key; the keys not added are appended
    // to *notFound when given. 1 when all were added.
    int AddSystemsFromList(CStringArray& list, CStringArray* notFound);

    int GetCount() const { return static_cast<int>(m_Systems.size()); }
    // Null when the index is out of range.
    CGeoCoordSys* GetAt(int index) const;
    // Index of the first definition with the key (no case), -1 when none.
    int Find(LPCTSTR key) const;
    // Keeps the definition at the index (the collection owns it) and deletes
    // the old one; 0 when the index is out of range.
    int ReplaceAt(int index, CGeoCoordSys* system);
    // Deletes the definition; with permanent 1 a system of the dictionary is
    // marked for deletion. 0 when the index is out of range.
    int RemoveAt(int index, int permanent);
    // Appends the keys marked for deletion that the list lacks; 1.
    int MergeDeletedSystems(CStringArray& list) const;
    void RemoveAll();

    // Empties the list and fills it with the keys of the user-defined systems
    // of the dictionary; 1 when there is at least one.
    static int ListUserSystems(CStringArray& list);

    // Writes the held user-defined systems to a user-system file; the number
    // of records written, -1 when the file cannot be created or written. The
    // file is replaced whole or not at all.
    int WriteFile(LPCTSTR path);
    // Reads a user-system file into the user dictionary. A system that
    // already exists is replaced after asking (unless overwriteAll is set);
    // the question's check box applies the answer to the rest of the file.
    // Only sound user-defined systems are taken (CGeoCoordSys::CheckImported);
    // the others, and those the dictionary refuses, are counted in *skipped
    // when given. A system the surveyor chose to keep is not counted.
    // The number of systems imported, -1 when the file cannot be opened or
    // has no format word. A file of more records than the input limit
    // (InputLimits.h) is refused whole with a message naming it: -1, and
    // WasRefused() tells so until the next import.
    int ImportFile(LPCTSTR path, int overwriteAll, int* skipped = nullptr);
    bool WasRefused() const { return m_Refused; }

    // Removes repeated keys from the list (the first of each stays), then
    // looks every key up; the missing ones are appended to *missing when
    // given. 1 when the dictionary holds every key, else 0.
    static int CheckKeys(CStringArray& keys, CStringArray* missing);

    void SetDictionaryFolder(LPCTSTR folder) { m_strFolder = folder ? folder : L""; }
    const CStringArray& GetSystemsToDelete() const { return m_Delete; }

private:
    // AddSystem once the key is known not to be in the collection.
    int AddNewSystem(const CString& key);
    // The systems held, by key (compared without case).
    class KeyTable;
    // Holds the definition, replacing one with the same key; held finds the
    // systems held and is kept up to date.
    void Keep(CGeoCoordSys* system, KeyTable& held);

    std::vector<CGeoCoordSys*> m_Systems;
    CString m_strFolder;
    bool m_Refused = false;
    CStringArray m_Delete;
};
