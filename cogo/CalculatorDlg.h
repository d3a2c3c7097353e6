// Stands in for the stack calculator until the COGO subsystem is built: a
// dialog on the dialog base with the calculator's entry line. It starts with
// the caller's initial value, and after OK with the result flag set the
// result text is what the entry line holds. The stack, its file and the keys
// come with that subsystem.
#pragma once

#include "KWDialog.h"

class CCalculatorDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2664 };
    enum : int { IDC_ENTRY = 2663 };

    explicit CCalculatorDlg(CWnd* parent = nullptr);
    ~CCalculatorDlg() override;

    void SetInitialValue(LPCTSTR text) { m_strInitial = text ? text : L""; }
    // 1: the caller wants the result text back.
    void SetResultFlag(int flag) { m_nResultFlag = flag; }
    // The folder of the stack file and whether it is used.
    void SetStackFile(int use, LPCTSTR folder);
    // The entry line's text after OK with the result flag set; else empty.
    CString GetResultText() const { return m_strResult; }

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_strInitial;
    CString m_strResult;
    CString m_strStackFolder;
    int m_nResultFlag = 1;
    int m_nStackFile = 0;
};
