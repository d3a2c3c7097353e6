// The administrator dialog, opened from the start page's lock button. It
// shows whether administrator mode is on, takes the access word (checked on
// every keystroke: no OK step) and, once the mode is on, opens the program
// settings.
#pragma once

#include "Btn.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "StaticEx.h"
#include "WinString.h"

class CAdminDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3040 };
    enum : int {
        IDC_STATE = 1084,       // state text, red while locked, green when open
        IDC_PASSWORD = 744,     // access word
        IDC_SETTINGS = 1151,    // program settings
    };
    enum : UINT {
        IDS_TITLE = 15001,
        IDS_LOCKED = 15002,
        IDS_UNLOCKED = 15003,
    };
    enum : int { MAX_PASSWORD = 256 };

    explicit CAdminDlg(CWnd* parent = nullptr);
    ~CAdminDlg() override;

    // Enables the controls for the current state and shows the state text.
    // Does nothing before the dialog is initialised.
    void UpdateState();

    CString GetStateText() const { return m_strState; }
    COLORREF GetStateColour() const { return m_StateColour; }
    CStaticEx& GetStateControl() { return m_stState; }
    CEditEx& GetPasswordControl() { return m_editPassword; }
    CBtn& GetSettingsButton() { return m_btnSettings; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Reads the typed word, checks it and shows the state.
    void CheckTypedWord();

    CStaticEx m_stState;
    CEditEx m_editPassword;
    CBtn m_btnSettings;
    CString m_strPassword;
    CString m_strState;
    COLORREF m_StateColour = RGB(255, 0, 0);
    int m_nInitialised = 0;
    int m_nUpdating = 0;
};
