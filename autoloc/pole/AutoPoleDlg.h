// The automatic pole dialog: the surveyor chooses the pole type ("AP20" or
// "AP20T"), pairs the instrument with a pole its radio finds, releases it,
// and chooses the pole's target identifier. Every exchange goes through
// the total-station driver, which keeps the pole's state (connection,
// type) for the whole run; the type is kept in the settings file. OK pairs
// while no pole is connected and releases one that is; the dialog stays
// open until Cancel.
#pragma once

#include "KWDialog.h"
#include "OptionTree.h"

#include <vector>

class COptionTreeItemComboBox;
class COptionTreeItemStatic;
class T2;

class CAutoPoleDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2890 };
    enum : int { IDC_TREE = 2578 };
    // Pole types as the instrument knows them.
    enum : int { kTypeAP20 = 4, kTypeAP20T = 3 };
    // The instrument's radio the pole is on, and the radio's device name.
    static constexpr int kPolePort = 23;
    static constexpr const wchar_t* kRadioName = L"RH18LE";
    static constexpr DWORD kPairingWaitMs = 5000;

    explicit CAutoPoleDlg(T2* driver, CWnd* parent = nullptr);
    ~CAutoPoleDlg() override;

    BOOL OnInitDialog() override;
    // Pairs or releases; the dialog stays open.
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;

    bool BuildTree();
    void UpdateItems();
    void UpdateOkButton();
    int ReleasePole();
    void SearchAndConnect();
    void OnItemChanged(COptionTreeItem* item);

    COptionTree& Tree() { return m_Tree; }
    COptionTreeItemComboBox* TypeItem() const { return m_pType; }
    COptionTreeItemStatic* StatusItem() const { return m_pStatus; }
    COptionTreeItem* TargetGroup() const { return m_pTargetGroup; }
    COptionTreeItemComboBox* TargetItem() const { return m_pTarget; }
    // The pole's type as the driver keeps it (4 until chosen).
    int GetType() const;
    // The entries of the last pole search's list page ("name (address)").
    const std::vector<CString>& GetListedPoles() const { return m_Listed; }

private:
    T2* m_pDriver;
    COptionTree m_Tree;
    COptionTreeItem* m_pPoleGroup = nullptr;
    COptionTreeItemComboBox* m_pType = nullptr;
    COptionTreeItemStatic* m_pStatus = nullptr;
    COptionTreeItem* m_pTargetGroup = nullptr;
    COptionTreeItemComboBox* m_pTarget = nullptr;
    CString m_PoleText;
    int m_TargetId = 0;
    std::vector<CString> m_Listed;
    bool m_Filling = false;
};
