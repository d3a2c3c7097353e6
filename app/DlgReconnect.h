// The reconnect question of the instrument connect loop: connect again to the
// instrument named on the big button, choose another instrument, or carry on
// without one (the OK button). Its check box shows and edits the program's
// "AutoReconnect" setting, which is written only when a button ends the
// dialog (Cancel leaves it as it was).
//
// After the modal run GetResult tells how it ended: 3399 connect again, 3401
// choose another instrument, 3400 carry on, 0 cancelled.
#pragma once

#include "Btn.h"
#include "KWDialog.h"
#include "WinString.h"

class CDlgReconnect : public CKWDialog {
public:
    enum : UINT { IDD_LANDSCAPE = 3397, IDD_PORTRAIT = 3398 };
    enum : int {
        IDC_AUTO_RECONNECT = 1401,   // check box: connect without asking first
        IDC_RECONNECT = 3399,        // big button: connect again
        IDC_CARRY_ON = 3400,         // result of the OK button
        IDC_OTHER_INSTRUMENT = 3401, // big button: choose another instrument
    };
    enum : UINT {
        IDS_CONNECT = 15892,         // title and start of the instrument description
        IDS_CARRY_ON = 15893,        // OK button
        IDS_OTHER_INSTRUMENT = 15894,
    };
    enum : int { IDI_RECONNECT = 2998, IDI_CARRY_ON = 2997, IDI_OTHER_INSTRUMENT = 3051 };

    // Takes the landscape template while the application's screen is wider
    // than tall.
    explicit CDlgReconnect(CWnd* parent = nullptr);
    ~CDlgReconnect() override;

    int GetResult() const { return m_nResult; }
    // The check box's state (1 ticked).
    int GetAutoReconnect() const { return m_nAutoReconnect; }

    // Text 15892, " <", the kind name of the instrument type and then "> "
    // with the name of the active profile, or ">" alone for the kinds
    // without a profile (and when the profile has no name).
    static CString InstrumentDescription(int instrumentType);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    CBtn& GetReconnectButton() { return m_btnReconnect; }
    CBtn& GetOtherButton() { return m_btnOther; }

protected:
    // Writes the check state to the program's "AutoReconnect" setting.
    void StoreAutoReconnect();
    // Stores the result and ends the dialog as OK.
    void EndWith(int result);

    CBtn m_btnReconnect;
    CBtn m_btnOther;
    int m_nAutoReconnect = 0;
    int m_nResult = 0;
};
