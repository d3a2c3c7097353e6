// The file chooser every subsystem uses to pick a file or a folder.
//
//     CFileBrowse browse;
//     browse.SetTitle(CLoadStr(60123));
//     browse.SetMode(CFileBrowseVL::MODE_OPEN);
//     browse.SetFilter(L"*.tpl", L"Template File (*.tpl)|*.tpl||");
//     if (browse.DoModal() == IDOK) path = browse.GetPathName();
//
// The front object owns the browser dialog (CFileBrowseVL) and forwards to
// it; its own members only serve when the dialog could not be made.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CFileBrowseVL;

class CFileBrowse {
public:
    enum : UINT { IDS_FILE_WRITTEN = 28544 };

    CFileBrowse();
    virtual ~CFileBrowse();
    CFileBrowse(const CFileBrowse&) = delete;
    CFileBrowse& operator=(const CFileBrowse&) = delete;

    void SetMode(UINT mode);
    void SetInitialPath(LPCTSTR folder);
    // The patterns the browser lists ("*.txt,*.csv"); the file-type text (a
    // system file dialog's filter) is kept only when there is no dialog.
    void SetFilter(LPCTSTR patterns, LPCTSTR fileTypes);
    void SetTitle(LPCTSTR title);
    void SetHelpTopic(LPCTSTR page);
    // 1 accepted, 2 cancelled (also without a dialog).
    INT_PTR DoModal();
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFolderPath() const;
    // The text after the last "." of the chosen path in lower case.
    CString GetExtension() const;
    // Tells that the chosen file was written (text 28544 with the path).
    void ReportFileWritten();

    CFileBrowseVL* GetDialog() const { return m_pDialog; }

    // Which file type of the file-type text is preselected (the ASCII
    // export sets 3).
    int m_nFilterIndex = 1;

private:
    CFileBrowseVL* m_pDialog = nullptr;
    UINT m_nMode = 0;
    CString m_strInitialPath;
    CString m_strFileTypes;
    CString m_strTitle;
    CString m_strPath;
};
