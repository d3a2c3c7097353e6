// The settings of a robotic multi-set observation, its first step: the set
// order, the number of sets, automatic turning and reading, and the
// multi-set tolerances. The first button keeps the typed number of sets for
// this observation only and goes back to storing; the second stores it and
// the other choices and starts the station setup of the observation.
#pragma once

#include "KWDialog.h"

class CMultiSetSettingDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3752, IDD_LANDSCAPE = 3753 };
    enum : int {
        IDC_SETS = 3754, IDC_TOLERANCES = 3755, IDC_ORDER = 2779, IDC_AUTO_TURN = 3782, IDC_AUTO_READ = 3783,
        IDC_LABEL_ORDER = 3788, IDC_LABEL_METHOD = 3789, IDC_LABEL_SETS = 3792, IDC_LABEL_TITLE = 3793,
    };
    enum : UINT {
        IDS_TITLE = 16759, IDS_BACK = 16462, IDS_LABEL_ORDER = 16782, IDS_LABEL_METHOD = 16529, IDS_LABEL_SETS = 16760,
        IDS_LABEL_TITLE = 16758, IDS_AUTO_TURN = 16761, IDS_AUTO_READ = 16762,
    };
    enum : int { kEndedByThirdButton = 3 };
    static const wchar_t* const kOrders[4];

    explicit CMultiSetSettingDlg(CWnd* parent = nullptr);
    ~CMultiSetSettingDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    int GetAutoTurn() const { return m_AutoTurn; }
    int GetAutoRead() const { return m_AutoRead; }

private:
    // The typed number of sets, its whole part.
    int TypedSets();
    int SelectedOrder();

    CString m_SetsText;
    int m_AutoTurn = 1;
    int m_AutoRead = 1;
};
