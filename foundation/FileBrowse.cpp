#include "FileBrowse.h"

#include "FileBrowseVL.h"
#include "LoadStr.h"
#include "Prompt.h"

#include <new>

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
    if (m_pDialog)
        m_pDialog->SetFilter(patterns);
    else
        m_strFileTypes = fileTypes ? fileTypes : L"";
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
    if (m_pDialog)
        m_pDialog->SetHelpTopic(page);
}

INT_PTR CFileBrowse::DoModal() { return m_pDialog ? m_pDialog->DoModal() : IDCANCEL; }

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
