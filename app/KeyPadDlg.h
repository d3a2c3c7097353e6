// Stands in for the program's keypad dialog until the menus, keypad and
// shortcuts subsystem is built: a dialog on the dialog base with the one edit
// box of the keypad, holding the caller's text; after OK the text is what was
// typed. The key grid, the layouts and the calculator come with that subsystem.
#pragma once

#include "KWDialog.h"

class CKeyPadDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2870 };
    enum : int { IDC_KEYPAD_EDIT = 2888 };

    explicit CKeyPadDlg(CWnd* parent = nullptr);
    ~CKeyPadDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strText;        // in: the control's text; out after OK: the typed text
    BOOL m_bNumeric = FALSE;  // digits only
    int m_nValue = -1;
    BOOL m_bOption = FALSE;
};
