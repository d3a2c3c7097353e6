#include "AutomapCollectionVL.h"

#include "Encoding.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "VeltranoApp.h"
#include "WinFile.h"

#include <vector>

namespace {

// Texts of the write-failure prompt and its button icons.
enum : UINT { IDS_AUTOMAP_WRITE_TITLE = 27445, IDS_AUTOMAP_WRITE_FAILED = 27446 };
enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_DISABLED = 628 };
constexpr int kPromptSound = 4;

// The program's text-encoding setting values.
constexpr int kEncodingUtf8 = 2;
constexpr int kEncodingUtf16LE = 3;

// Positions of the commas that separate fields: a double quote switches
// between outside and inside a quoted text, and a comma inside one belongs
// to its field.
std::vector<int> SeparatorPositions(const CString& record)
{
    std::vector<int> out;
    bool quoted = false;
    for (int i = 0; i < record.GetLength(); ++i) {
        const wchar_t c = record[i];
        if (c == L'"')
            quoted = !quoted;
        else if (c == L',' && !quoted)
            out.push_back(i);
    }
    return out;
}

// True when the text survives 8-bit (Windows-1252) writing unchanged.
bool Fits8Bit(const CString& text)
{
    return vl::enc::FromCp1252(vl::enc::ToCp1252(text.wstr())) == text.wstr();
}

} // namespace

// ---- AutomapObjectVL ----

void AutomapObjectVL::SetRecord(const CString& text)
{
    CString record = text;
    record.Remove(L'\n');
    // A carriage return left by a line end read in binary is no part of the
    // record either.
    record.TrimRight(L'\r');
    int fields = static_cast<int>(SeparatorPositions(record).size()) + 1;
    for (; fields < kRecordFields; ++fields)
        record += L',';
    m_strRecord = record;
}

int AutomapObjectVL::CountFields() const
{
    return static_cast<int>(SeparatorPositions(m_strRecord).size()) + 1;
}

int AutomapObjectVL::FieldStart(int n) const
{
    if (n < 1)
        return -1;
    if (n == 1)
        return 0;
    const std::vector<int> seps = SeparatorPositions(m_strRecord);
    if (static_cast<std::size_t>(n - 1) > seps.size())
        return -1;
    return seps[static_cast<std::size_t>(n - 2)] + 1;
}

CString AutomapObjectVL::GetField(int n) const
{
    const int start = FieldStart(n);
    if (start < 0)
        return CString();
    const std::vector<int> seps = SeparatorPositions(m_strRecord);
    const int end = static_cast<std::size_t>(n - 1) < seps.size() ? seps[static_cast<std::size_t>(n - 1)]
                                                                   : m_strRecord.GetLength();
    return m_strRecord.Mid(start, end - start);
}

bool AutomapObjectVL::SetField(int n, const CString& text)
{
    const int start = FieldStart(n);
    if (start < 0)
        return false;
    const std::vector<int> seps = SeparatorPositions(m_strRecord);
    const bool last = static_cast<std::size_t>(n - 1) >= seps.size();
    CString record = m_strRecord.Left(start) + text;
    if (!last)
        record += m_strRecord.Mid(seps[static_cast<std::size_t>(n - 1)]);
    m_strRecord = record;
    return true;
}

bool AutomapObjectVL::SetFieldInt(int n, int value)
{
    CString text;
    text.Format(L"%d", value);
    return SetField(n, text);
}

bool AutomapObjectVL::SetFieldFloat(int n, double value)
{
    CString text;
    text.Format(L"%f", value);
    return SetField(n, text);
}

// ---- AutomapCollectionVL ----

AutomapCollectionVL::~AutomapCollectionVL()
{
    CacheUnload();
}

void AutomapCollectionVL::CacheUnload()
{
    for (auto& [code, entry] : m_map)
        delete entry;
    m_map.clear();
}

void AutomapCollectionVL::MapSetAt(const CString& code, AutomapObjectVL* entry)
{
    auto [it, inserted] = m_map.try_emplace(code.wstr(), entry);
    if (!inserted) {
        if (it->second != entry)
            delete it->second;
        it->second = entry;
    }
}

AutomapObjectVL* AutomapCollectionVL::Lookup(const CString& code) const
{
    const auto it = m_map.find(code.wstr());
    return it == m_map.end() ? nullptr : it->second;
}

bool AutomapCollectionVL::MapRemoveKey(const CString& code)
{
    return m_map.erase(code.wstr()) > 0;
}

bool AutomapCollectionVL::WriteFileEncoded(LPCTSTR path, int encoding) const
{
    const CString target = (path && *path) ? CString(path) : m_strFilePath;
    if (target.IsEmpty())
        return false;
    // An 8-bit file cannot hold every character that a UTF-8 or UTF-16 file
    // (or a code typed on the device) may have brought in; rather than
    // writing them as '?', such a file is written as UTF-8 with its
    // byte-order mark, which every reader of the file honours.
    if (encoding != kEncodingUtf8 && encoding != kEncodingUtf16LE) {
        bool fits = Fits8Bit(m_strHeader);
        for (auto it = m_map.begin(); fits && it != m_map.end(); ++it)
            fits = Fits8Bit(it->second->GetRecord());
        if (!fits)
            encoding = kEncodingUtf8;
    }
    CString mode = L"w";
    if (encoding == kEncodingUtf8)
        mode += L",ccs=UTF-8";
    else if (encoding == kEncodingUtf16LE)
        mode += L",ccs=UTF-16LE";

    vl::file::AtomicFile file;
    FILE* f = file.Open(target, mode);
    if (!f)
        return false;
    bool ok = _ftprintf(f, L"%s", m_strHeader.GetString()) >= 0;
    // A header read from a file that ended without a line break would
    // otherwise run into the first entry.
    if (ok && !m_strHeader.IsEmpty() && m_strHeader[m_strHeader.GetLength() - 1] != L'\n')
        ok = _ftprintf(f, L"\n") >= 0;
    for (const auto& [code, entry] : m_map) {
        if (!ok)
            break;
        ok = _ftprintf(f, L"%s\n", entry->GetRecord().GetString()) >= 0;
    }
    if (!ok) {
        file.Abort();
        return false;
    }
    return file.Commit();
}

bool AutomapCollectionVL::WriteFile(LPCTSTR path)
{
    const CVeltranoApp* app = GetVeltranoApp();
    const int encoding = app ? app->GetEncodingType() : 0;
    if (WriteFileEncoded(path, encoding))
        return true;
    CPrompt prompt(IDS_AUTOMAP_WRITE_TITLE, nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(CLoadStr(IDS_AUTOMAP_WRITE_FAILED), CString(), nullptr, IDI_PROMPT_OK,
                            IDI_PROMPT_OK_DISABLED);
    return false;
}
