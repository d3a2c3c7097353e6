#include "GeocsCollection.h"

#include "FileRefusal.h"
#include "GeoFrame.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "WinFile.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>

namespace {

// Prompt sound of a question.
const int kQuestionSound = 4;

struct FileCloser {
    void operator()(FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};

} // namespace

CGeocsCollection::CGeocsCollection() = default;

CGeocsCollection::~CGeocsCollection()
{
    RemoveAll();
}

int CGeocsCollection::AddSystem(LPCTSTR key)
{
    const CString name = key ? key : L"";
    for (INT_PTR i = 0; i < m_Delete.GetSize(); ++i)
        if (m_Delete[i].CompareNoCase(name) == 0) {
            m_Delete.RemoveAt(i);
            break;
        }
    if (Find(name) >= 0)
        return 1;
    return AddNewSystem(name);
}

int CGeocsCollection::AddNewSystem(const CString& name)
{
    std::unique_ptr<CGeoCoordSys> system(new (std::nothrow) CGeoCoordSys);
    if (!system)
        return 0;
    system->SetDictionaryFolder(m_strFolder);
    system->SetKeyName(name);
    if (!system->Exists())
        return 0;
    m_Systems.push_back(system.release());
    return 1;
}

int CGeocsCollection::AddSystemsFromList(CStringArray& list, CStringArray* notFound)
{
    // Later repeats of a key leave the list (keys compare without case).
    // Looked up in sets, since the user's list can hold thousands of keys.
    auto folded = [](CString key) {
        key.MakeUpper();
        return std::wstring(key.GetString(), key.GetLength());
    };
    std::unordered_set<std::wstring> seen;
    CStringArray unique;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (seen.insert(folded(list[i])).second)
            unique.Add(list[i]);
    list.Copy(unique);
    std::unordered_set<std::wstring> held;
    for (const CGeoCoordSys* system : m_Systems)
        held.insert(folded(system->GetKeyName()));
    int all = 1;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        const CString& key = list[i];
        for (INT_PTR j = 0; j < m_Delete.GetSize(); ++j)
            if (m_Delete[j].CompareNoCase(key) == 0) {
                m_Delete.RemoveAt(j);
                break;
            }
        if (held.count(folded(key)) || AddNewSystem(key))
            continue;
        all = 0;
        if (notFound)
            notFound->Add(key);
    }
    return all;
}

CGeoCoordSys* CGeocsCollection::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_Systems[index] : nullptr;
}

namespace {

// A key as Find compares it: every character in lower case.
std::wstring FoldedKey(const CString& key)
{
    std::wstring folded(key.GetString(), key.GetLength());
    for (wchar_t& c : folded)
        c = vl::str::ToLower(c);
    return folded;
}

} // namespace

int CGeocsCollection::Find(LPCTSTR key) const
{
    const CString name = key ? key : L"";
    for (int i = 0; i < GetCount(); ++i)
        if (m_Systems[i]->GetKeyName().CompareNoCase(name) == 0)
            return i;
    return -1;
}

int CGeocsCollection::ReplaceAt(int index, CGeoCoordSys* system)
{
    if (index < 0 || index >= GetCount())
        return 0;
    if (m_Systems[index] != system) {
        delete m_Systems[index];
        m_Systems[index] = system;
    }
    return 1;
}

int CGeocsCollection::RemoveAt(int index, int permanent)
{
    if (index < 0 || index >= GetCount())
        return 0;
    CGeoCoordSys* system = m_Systems[index];
    if (permanent == 1 && system->Exists()) {
        bool marked = false;
        for (INT_PTR i = 0; i < m_Delete.GetSize() && !marked; ++i)
            marked = m_Delete[i].CompareNoCase(system->GetKeyName()) == 0;
        if (!marked)
            m_Delete.Add(system->GetKeyName());
    }
    delete system;
    m_Systems.erase(m_Systems.begin() + index);
    return 1;
}

int CGeocsCollection::MergeDeletedSystems(CStringArray& list) const
{
    for (INT_PTR i = 0; i < m_Delete.GetSize(); ++i) {
        bool held = false;
        for (INT_PTR j = 0; j < list.GetSize() && !held; ++j)
            held = list[j].CompareNoCase(m_Delete[i]) == 0;
        if (!held)
            list.Add(m_Delete[i]);
    }
    return 1;
}

void CGeocsCollection::RemoveAll()
{
    for (CGeoCoordSys* system : m_Systems)
        delete system;
    m_Systems.clear();
}

void CGeocsCollection::Keep(CGeoCoordSys* system, std::unordered_map<std::wstring, int>& held)
{
    // The held keys are looked up in a map: an import of thousands of
    // systems would otherwise compare every key with every other.
    if (held.empty())
        for (int i = 0; i < GetCount(); ++i)
            held.emplace(FoldedKey(m_Systems[i]->GetKeyName()), i);
    const auto [at, added] = held.emplace(FoldedKey(system->GetKeyName()), GetCount());
    if (added)
        m_Systems.push_back(system);
    else
        ReplaceAt(at->second, system);
}

int CGeocsCollection::ListUserSystems(CStringArray& list)
{
    list.RemoveAll();
    CStringArray keys;
    CGeoCoordSys::ListUserDictionary(keys);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        CGeoCoordSys system;
        system.SetKeyName(keys[i]);
        if (system.Exists() && system.IsUserDefined())
            list.Add(keys[i]);
    }
    return list.GetSize() > 0 ? 1 : 0;
}

int CGeocsCollection::WriteFile(LPCTSTR path)
{
    // Written beside the target and renamed over it at the end, so that a
    // write that fails half-way never leaves a cut-off file (the backup of
    // the user systems above all).
    // Earlier writes that failed or were killed before their rename may
    // have left their temporary files beside it.
    if (path)
        vl::file::RemoveStaleTemporaries(path);
    vl::file::AtomicFile out;
    FILE* file = out.Open(path ? path : L"", L"wb");
    if (!file)
        return -1;
    const unsigned char header[5] = {FILE_FORMAT & 0xFF, (FILE_FORMAT >> 8) & 0xFF, (FILE_FORMAT >> 16) & 0xFF,
                                     (FILE_FORMAT >> 24) & 0xFF, FILE_MARKER};
    if (std::fwrite(header, 1, sizeof header, file) != sizeof header) {
        out.Abort();
        return -1;
    }
    int count = 0;
    for (CGeoCoordSys* system : m_Systems) {
        if (!system->IsUserDefined())
            continue;
        const long before = std::ftell(file);
        if (system->WriteRecord(file)) {
            ++count;
        } else if (std::ftell(file) != before || std::ferror(file)) {
            // Part of a record reached the file: the reader would take what
            // follows for records. Keep the old file instead.
            out.Abort();
            return -1;
        }
    }
    if (!out.Commit())
        return -1;
    return count;
}

int CGeocsCollection::ImportFile(LPCTSTR path, int overwriteAll, int* skipped)
{
    m_Refused = false;
    if (skipped)
        *skipped = 0;
    std::unique_ptr<FILE, FileCloser> in(_wfopen(path ? path : L"", L"rb"));
    FILE* file = in.get();
    if (!file)
        return -1;
    unsigned char word[4];
    if (std::fread(word, 1, sizeof word, file) != sizeof word)
        return -1;
    int olderLayout = 0;
    const int marker = std::fgetc(file);
    if (marker == EOF)
        return 0;
    if (marker != FILE_MARKER) {
        // An older file: its records start right after the format word.
        std::fseek(file, -1, SEEK_CUR);
        olderLayout = 1;
    }

    // Records have one size: a file of more than any dictionary holds is
    // refused by its size before a record is taken, and the reading below
    // stops there however the file grows meanwhile.
    const long recordSize = CGeoCoordSys::SYSTEM_SIZE +
                             (olderLayout ? CGeoCoordSys::DATUM_STORED_OLD : CGeoCoordSys::DATUM_STORED) +
                             CGeoCoordSys::ELLIPSOID_SIZE;
    const long first = std::ftell(file);
    long end = first;
    if (std::fseek(file, 0, SEEK_END) == 0)
        end = std::ftell(file);
    std::fseek(file, first, SEEK_SET);
    if (end > first && static_cast<std::size_t>((end - first) / recordSize) > vl::limits::kUserSystems) {
        m_Refused = true;
        vl::limits::ShowRefusal(vl::limits::Refusal::TooManyRecords, path, vl::limits::kUserSystems);
        return -1;
    }

    int count = 0;
    std::size_t records = 0;
    // -1 ask; 0 or 1: the answer kept by the question's check box.
    int answerForAll = -1;
    // Each dictionary is written once, after the last record.
    geoframe::DeferredSaves saves;
    std::unordered_map<std::wstring, int> held;
    while (records++ < vl::limits::kUserSystems) {
        std::unique_ptr<CGeoCoordSys> system(new (std::nothrow) CGeoCoordSys);
        if (!system)
            break;
        system->SetDictionaryFolder(m_strFolder);
        if (!system->ReadRecord(file, olderLayout))
            break;
        // The file is outside input: a record that is not a sound
        // user-defined system of its own never reaches the dictionary.
        if (system->CheckImported() != CGeoCoordSys::IMPORT_OK) {
            if (skipped)
                ++*skipped;
            continue;
        }
        if (!overwriteAll && system->Exists()) {
            int replace = answerForAll;
            if (replace < 0) {
                CPrompt prompt(IDS_REPLACE_TITLE, nullptr, kQuestionSound, 0);
                replace = prompt.AskTwoChoices(system->GetKeyName() + CString(CLoadStr(IDS_REPLACE_QUESTION)), 1,
                                               CString(CLoadStr(IDS_REPLACE_ALL))) == 1
                              ? 1
                              : 0;
                if (prompt.GetCheckState())
                    answerForAll = replace;
            }
            if (!replace)
                continue;
        }
        if (!system->WriteDefinitions(nullptr)) {
            if (skipped)
                ++*skipped;
            continue;
        }
        Keep(system.release(), held);
        ++count;
    }
    if (!saves.Commit()) {
        // Nothing of the file was stored after all.
        if (skipped)
            *skipped += count;
        return 0;
    }
    return count;
}

int CGeocsCollection::CheckKeys(CStringArray& keys, CStringArray* missing)
{
    CGeocsCollection collection;
    return collection.AddSystemsFromList(keys, missing);
}
