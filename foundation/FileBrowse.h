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

#include <vector>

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
    // The patterns the browser lists ("*.txt,*.csv") and the file-type text
    // of a system file dialog's filter ("Text Files (*.txt)|*.txt||"), kept as
    // given; the program's browser lists by the patterns.
    void SetFilter(LPCTSTR patterns, LPCTSTR fileTypes);
    CString GetFileTypes() const { return m_strFileTypes; }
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

    // ---- Test support ----
    // How one chooser was set up when it opened, and how it ended.
    struct Record {
        CString title;
        CString helpTopic;
        UINT mode = 0;
        CString patterns;
        CString fileTypes;
        int filterIndex = 1;
        CString initialPath;
        INT_PTR result = 0;
        CString path;              // the chosen path (empty when cancelled)
    };
    // Every chooser run since the last reset (the latest 256).
    static const std::vector<Record>& Shown();
    static void ResetTestHook();

private:
    CFileBrowseVL* m_pDialog = nullptr;
    UINT m_nMode = 0;
    CString m_strInitialPath;
    CString m_strFileTypes;
    CString m_strTitle;
    CString m_strPath;
    CString m_strHelpTopic;
    CString m_strPatterns;
};
