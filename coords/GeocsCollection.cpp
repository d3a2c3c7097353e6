#include "GeocsCollection.h"

#include "FileRefusal.h"
#include "GeoFrame.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "WinFile.h"

#include <cstdint>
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

// An open table of indexes into the systems, hashed by their keys folded
// to lower case as they are read: an import of thousands of systems looks
// each key up once, copying none.
class CGeocsCollection::KeyTable {
public:
    explicit KeyTable(const std::vector<CGeoCoordSys*>& systems) : m_Systems(systems) {}

    // The index of the first system held under the key, or -1; at is left
    // on its slot, or on the free slot where the key goes.
    int Find(const CString& key, std::size_t& at)
    {
        if (m_Slots.empty()) {
            // The systems held before the first look-up, the first of a
            // repeated key kept.
            Grow(2 * m_Systems.size() + 2);
            for (std::size_t i = 0; i < m_Systems.size(); ++i) {
                std::size_t free = 0;
                if (Find(m_Systems[i]->GetKeyName(), free) < 0)
                    Add(free, static_cast<int>(i));
            }
        }
        const std::size_t mask = m_Slots.size() - 1;
        for (at = Hash(key) & mask; m_Slots[at] >= 0; at = (at + 1) & mask)
            if (Same(m_Systems[m_Slots[at]]->GetKeyName(), key))
                return m_Slots[at];
        return -1;
    }
    // Holds the index of a system in the free slot Find left.
    void Add(std::size_t at, int index)
    {
        m_Slots[at] = index;
        if (2 * ++m_Count > m_Slots.size())
            Grow(2 * m_Slots.size());
    }

private:
    static std::uint64_t Hash(const CString& key)
    {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < key.GetLength(); ++i)
            h = (h ^ static_cast<std::uint32_t>(vl::str::ToLower(key.GetString()[i]))) * 0xFF51AFD7ED558CCDull;
        return h ^ h >> 29;
    }
    static bool Same(const CString& a, const CString& b)
    {
        if (a.GetLength() != b.GetLength())
            return false;
        for (int i = 0; i < a.GetLength(); ++i)
            if (vl::str::ToLower(a.GetString()[i]) != vl::str::ToLower(b.GetString()[i]))
                return false;
        return true;
    }
    // At least the size, a power of two; the indexes held moved over.
    void Grow(std::size_t size)
    {
        std::size_t slots = 64;
        while (slots < size)
            slots *= 2;
        std::vector<int> held;
        for (const int index : m_Slots)
            if (index >= 0)
                held.push_back(index);
        m_Slots.assign(slots, -1);
        const std::size_t mask = slots - 1;
        for (const int index : held) {
            std::size_t at = Hash(m_Systems[index]->GetKeyName()) & mask;
            while (m_Slots[at] >= 0)
                at = (at + 1) & mask;
            m_Slots[at] = index;
        }
    }

    const std::vector<CGeoCoordSys*>& m_Systems;
    std::vector<int> m_Slots;   // -1 free
    std::size_t m_Count = 0;
};

void CGeocsCollection::Keep(CGeoCoordSys* system, KeyTable& held)
{
    // The held keys are looked up in a table: an import of thousands of
    // systems would otherwise compare every key with every other.
    std::size_t at = 0;
    const int index = held.Find(system->GetKeyName(), at);
    if (index >= 0) {
        ReplaceAt(index, system);
        return;
    }
    m_Systems.push_back(system);
    held.Add(at, GetCount() - 1);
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
    KeyTable held(m_Systems);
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
