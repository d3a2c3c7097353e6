// Results file viewer: shows a text file read-only in a fixed-pitch font,
// scrolled to its end, so that the newest lines of a growing results file
// (the calculation history "CogoCalcs.txt") are what the user sees first.
//
//     CDlgResults dlg(nullptr, 170);
//     dlg.SetTitle(CLoadStr(22024));
//     dlg.SetFile(folder + L"CogoCalcs.txt");
//     dlg.SetHelpTopic(L"COGO_History.htm");
//     dlg.DoModal();
#pragma once

#include "EditEx.h"
#include "KWDialog.h"

class CDlgResults : public CKWDialog {
    DECLARE_DYNCREATE(CDlgResults)
public:
    enum : UINT { IDD = 170 };
    enum : int { IDC_RESULTS_EDIT = 1015 };
    // The most characters the view shows; a longer text shows its end.
    enum : int { kMaxShown = 64512 };
    enum : UINT { IDS_DEFAULT_TITLE = 21654, IDS_TEXT_CUT = 21656 };

    CDlgResults();
    explicit CDlgResults(CWnd* parent, UINT templateId = IDD);
    ~CDlgResults() override;

    // The file to show (a device path); empty shows an empty view.
    void SetFile(LPCTSTR path) { m_strFile = path ? path : L""; }
    CString GetFile() const { return m_strFile; }
    // The file's content as read, and what the view shows.
    CString GetText() const { return m_strText; }
    static CString ShownText(const CString& text);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;

private:
    // Reads the file (creating it empty when missing; never truncating).
    void ReadFile();

    CEditEx m_Edit;
    CString m_strText;
    CString m_strFile;
    int m_nShownLength = 0;
};
