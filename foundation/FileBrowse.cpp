#include "FileBrowse.h"

#include "FileBrowseVL.h"
#include "LoadStr.h"
#include "Prompt.h"

#include <mutex>
#include <new>

namespace {
std::mutex g_recordLock;
std::vector<CFileBrowse::Record>& Records()
{
    static std::vector<CFileBrowse::Record> records;
    return records;
}
} // namespace

CFileBrowse::CFileBrowse() : m_pDialog(new (std::nothrow) CFileBrowseVL(nullptr)) {}

CFileBrowse::~CFileBrowse() { delete m_pDialog; }

void CFileBrowse::SetMode(UINT mode)
{
    if (m_pDialog)
        m_pDialog->SetMode(mode);
    else
        m_nMode = mode;
}

void CFileBrowse::SetInitialPath(LPCTSTR folder)
{
    if (m_pDialog)
        m_pDialog->SetInitialFolder(folder);
    else
        m_strInitialPath = folder ? folder : L"";
}

void CFileBrowse::SetFilter(LPCTSTR patterns, LPCTSTR fileTypes)
{
    m_strPatterns = patterns ? patterns : L"";
    m_strFileTypes = fileTypes ? fileTypes : L"";
    if (m_pDialog)
        m_pDialog->SetFilter(patterns);
}

void CFileBrowse::SetTitle(LPCTSTR title)
{
    if (m_pDialog)
        m_pDialog->SetTitle(title);
    else
        m_strTitle = title ? title : L"";
}

void CFileBrowse::SetHelpTopic(LPCTSTR page)
{
    m_strHelpTopic = page ? page : L"";
    if (m_pDialog)
        m_pDialog->SetHelpTopic(page);
}

INT_PTR CFileBrowse::DoModal()
{
    Record record;
    record.title = m_pDialog ? m_pDialog->GetTitle() : m_strTitle;
    record.helpTopic = m_strHelpTopic;
    record.mode = m_pDialog ? m_pDialog->GetMode() : m_nMode;
    record.patterns = m_strPatterns;
    record.fileTypes = m_strFileTypes;
    record.filterIndex = m_nFilterIndex;
    record.initialPath = m_pDialog ? m_pDialog->GetFolder() : m_strInitialPath;
    const INT_PTR result = m_pDialog ? m_pDialog->DoModal() : IDCANCEL;
    record.result = result;
    if (result == IDOK)
        record.path = GetPathName();
    std::lock_guard<std::mutex> lock(g_recordLock);
    std::vector<Record>& records = Records();
    if (records.size() >= 256)
        records.erase(records.begin());
    records.push_back(record);
    return result;
}

const std::vector<CFileBrowse::Record>& CFileBrowse::Shown() { return Records(); }

void CFileBrowse::ResetTestHook()
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    Records().clear();
}

CString CFileBrowse::GetPathName() const { return m_pDialog ? m_pDialog->GetPathName() : m_strPath; }

CString CFileBrowse::GetFileName() const { return m_pDialog ? m_pDialog->GetFileName() : CString(); }

CString CFileBrowse::GetFolderPath() const { return m_pDialog ? m_pDialog->GetFolder() : m_strInitialPath; }

CString CFileBrowse::GetExtension() const { return CFileBrowseVL::ExtensionOf(GetPathName()); }

void CFileBrowse::ReportFileWritten()
{
    const CString title = m_pDialog ? m_pDialog->GetTitle() : m_strTitle;
    CPrompt prompt(title, nullptr, 4, 0);
    CString text;
    text.Format(CLoadStr(IDS_FILE_WRITTEN), GetPathName());
    prompt.ShowSingleButton(text, CString(), nullptr, 594, 628);
}
