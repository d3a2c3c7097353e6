// Adding sets to a robotic multi-set observation after its last set: the
// number of sets to add, then going on with the instrument turned
// automatically or by hand; or finishing the observation, or going back to
// the multi-set menu. The traverse controller makes it once and shows it
// without a modal loop.
#pragma once

#include "KWDialog.h"

class CMultiSetAddSetDlg : public CKWDialog {
public:
    enum : UINT { IDD_LANDSCAPE = 3775, IDD_PORTRAIT = 3776 };
    enum : int { IDC_SETS = 3774, IDC_ADD_AUTO = 3772, IDC_ADD_MANUAL = 3773 };
    enum : UINT { IDS_TITLE = 65340, IDS_BACK = 20490 };
    enum : int { IDI_BACK = 3790 };

    explicit CMultiSetAddSetDlg(CWnd* parent = nullptr);
    ~CMultiSetAddSetDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    // OK finishes the observation (after its question); Cancel goes back to
    // the multi-set menu.
    void OnOK() override;
    void OnCancel() override;

    const CString& GetSetsText() const { return m_SetsText; }
    // The whole number of sets the text asks for: its leading number cut to
    // a whole number; 0 for a text without one or a negative number.
    static int SetsToAdd(const CString& text);

private:
    // Adds the typed sets to the running observation and goes on with the
    // dispatcher's action (14 turning automatically, 15 by hand).
    void AddSets(int action);

    CString m_SetsText = L"1";
};
