/*
 * Reads attribute names from a feature file, keeps attribute values per key from a CSV record
 * file, and lets the user edit them in a grid. Values pass through two stages: EditAttributes puts
 * accepted ones into m_edited, and SaveAttributes merges them into m_records and rewrites the
 * file. LoadFeatures and OpenRecords come first, since the dialog takes its rows from the one and
 * its starting values from the other.
 */
#include "FeatureDB.h"

#include "Encoding.h"
#include "GridCtrl.h"
#include "HiDpi.h"
#include "KWDialog.h"
#include "LoadStr.h"
#include "WinFile.h"

#include <string>

namespace {

// Non-empty lines of a text, without their line ends.
std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> out;
    size_t start = 0;
    // In the last round end is text.size(), and start = end + 1 then ends the loop. A text of A,
    // two line ends and B gives just A and B.
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (!line.empty())
            out.push_back(std::move(line));
        start = end + 1;
    }
    return out;
}

// One CSV line's fields (double quotes around a field, "" for a quote).
std::vector<CString> SplitCsv(const std::wstring& line)
{
    std::vector<CString> fields;
    std::wstring field;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const wchar_t c = line[i];
        if (quoted) {
            // A doubled quote is tested before a single one, or it would close the field. The line
            // "a,""b""",c gives the two fields a,"b" and c.
            if (c == L'"' && i + 1 < line.size() && line[i + 1] == L'"') {
                field += L'"';
                ++i;
            } else if (c == L'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == L'"') {
            quoted = true;
        } else if (c == L',') {
            fields.emplace_back(field.c_str());
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it and is added here. Even an empty line thus gives one
    // field, so OpenRecords may call front().
    fields.emplace_back(field.c_str());
    return fields;
}

// A field quoted for the record file; line breaks (which would split the
// record) become blanks.
std::wstring QuoteCsv(const CString& value)
{
    std::wstring out = L"\"";
    for (const wchar_t c : std::wstring(value.GetString())) {
        if (c == L'"')
            out += L"\"\"";
        else if (c == L'\r' || c == L'\n' || c == L'\0')
            out += L' ';
        else
            out += c;
    }
    return out + L"\"";
}

// The attribute editor: one row per attribute, the value column editable.
class CFeatureAttrDlg : public CKWDialog {
public:
    enum : int { IDC_GRID = 1150 };
    CFeatureAttrDlg(const std::vector<CString>& names, const std::vector<CString>& values, int editable)
        : CKWDialog(CFeatureDB::IDD_ATTRIBUTES, nullptr), m_Names(names), m_Values(values), m_Editable(editable)
    {
        SetContentControl(&m_Grid);
        // The values are fitted to the names, one per row: a shorter record is filled up with
        // empty values, a longer one is cut.
        m_Values.resize(m_Names.size());
    }
    BOOL OnInitDialog() override
    {
        CKWDialog::OnInitDialog();
        m_Grid.ShowWindow(SW_SHOW);
        m_Grid.SetColumnCount(2);
        m_Grid.SetFixedRowCount(1);
        m_Grid.SetRowCount(static_cast<int>(m_Names.size()) + 1);
        m_Grid.SetItemText(0, 0, CLoadStr(CFeatureDB::IDS_ATTR_NAME));
        m_Grid.SetItemText(0, 1, CLoadStr(CFeatureDB::IDS_ATTR_VALUE));
        m_Grid.SetEditable(m_Editable ? TRUE : FALSE);
        const CHiDpi dpi = AppScaling();
        for (size_t i = 0; i < m_Names.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            m_Grid.SetItemText(row, 0, m_Names[i]);
            m_Grid.SetItemState(row, 0, m_Grid.GetItemState(row, 0) | GVIS_READONLY);
            m_Grid.SetItemText(row, 1, m_Values[i]);
        }
        m_Grid.SetColumnWidth(0, dpi.ScaleX(160));
        m_Grid.ExpandLastColumn();
        return TRUE;
    }
    void OnOK() override
    {
        // Ends a cell edit still open, so that its text is in the grid before the values are read.
        m_Grid.EndEditing(TRUE);
        for (size_t i = 0; i < m_Values.size(); ++i)
            m_Values[i] = m_Grid.GetItemText(static_cast<int>(i) + 1, 1);
        CKWDialog::OnOK();
    }
    CGridCtrl* GetGrid() { return &m_Grid; }
    const std::vector<CString>& Values() const { return m_Values; }

private:
    CGridCtrl m_Grid;
    std::vector<CString> m_Names;
    std::vector<CString> m_Values;
    int m_Editable;
};

} // namespace

int CFeatureDB::LoadFeatures(LPCTSTR path, int checkOnly)
{
    if (!path || !*path)
        return 0;
    std::wstring text;
    if (!vl::file::ReadAllText(path, text))
        return 0;
    // A check stops here and leaves the loaded lines alone, as does a failed read above.
    if (checkOnly)
        return 1;
    m_lines.clear();
    for (const std::wstring& line : Lines(text))
        m_lines.emplace_back(line.c_str());
    return 1;
}

std::vector<CString> CFeatureDB::GetAttributeNames() const
{
    std::vector<CString> names;
    for (const CString& line : m_lines) {
        CString name = line;
        // The name is what stands before the first comma: " Height , 5" gives "Height". A line
        // with nothing there is left out.
        if (const int comma = name.Find(L','); comma >= 0)
            name = name.Left(comma);
        name.Trim();
        if (!name.IsEmpty())
            names.push_back(name);
    }
    return names;
}

int CFeatureDB::OpenRecords(LPCTSTR path)
{
    m_RecordPath = path ? path : L"";
    m_records.clear();
    m_edited.clear();
    if (m_RecordPath.IsEmpty())
        return 1;
    // Saves go through a temporary beside the file: one a killed save left
    // goes now.
    vl::file::RemoveStaleTemporaries(m_RecordPath);
    // A file that does not exist yet stands for an empty set of records and counts as success;
    // only an unreadable one returns 0.
    if (!vl::file::Exists(m_RecordPath))
        return 1;
    std::wstring text;
    if (!vl::file::ReadAllText(m_RecordPath, text))
        return 0;
    for (const std::wstring& line : Lines(text)) {
        std::vector<CString> fields = SplitCsv(line);
        const CString key = fields.front();
        fields.erase(fields.begin());
        // A key found on several lines keeps the values of the last.
        if (!key.IsEmpty())
            m_records[key] = std::move(fields);
    }
    return 1;
}

std::vector<CString> CFeatureDB::GetRecord(const CString& key) const
{
    const auto it = m_records.find(key);
    return it == m_records.end() ? std::vector<CString>() : it->second;
}

int CFeatureDB::EditAttributes(int editable, int, const CString& key, const CString& description,
                               std::vector<CString>* record)
{
    CFeatureAttrDlg dialog(GetAttributeNames(), GetRecord(key), editable);
    CString title = CLoadStr(IDS_ATTR_TITLE);
    if (!description.IsEmpty())
        title += L" - " + description;
    dialog.SetTitle(title);
    if (dialog.DoModal() != IDOK)
        return 0;
    // Held in memory only, until SaveAttributes is called for this key. Cancelling leaves an
    // earlier pending edit as it was.
    m_edited[key] = dialog.Values();
    if (record)
        *record = dialog.Values();
    return 1;
}

int CFeatureDB::SaveAttributes(const CString& key, int)
{
    const auto edited = m_edited.find(key);
    if (edited == m_edited.end() || m_RecordPath.IsEmpty())
        return 0;
    // The change is made on a copy, and m_records takes it over only once the file is written. A
    // failed write thus leaves both the records and the pending edit as they were, and the save
    // can be tried again.
    std::map<CString, std::vector<CString>> records = m_records;
    records[key] = edited->second;
    std::wstring text;
    for (const auto& [k, values] : records) {
        text += QuoteCsv(k);
        for (const CString& v : values)
            text += L"," + QuoteCsv(v);
        text += L"\r\n";
    }
    if (!vl::file::WriteFileAtomically(m_RecordPath, vl::enc::ToUtf8(text)))
        return 0;
    m_records = std::move(records);
    m_edited.erase(key);
    return 1;
}
