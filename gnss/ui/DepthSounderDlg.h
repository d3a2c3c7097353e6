// The echo sounder page: the sounder settings of the active GNSS profile in
// an option tree, and a button that connects or disconnects the sounder.
#pragma once

#include "GNSSProfile.h"
#include "KWDialog.h"
#include "OptionTree.h"

class CBTDeviceCollection;
class COptionTreeItemCheckBox;
class COptionTreeItemComboBox;
class COptionTreeItemEdit;
class COptionTreeItemStatic;
class CSettingsXML;
class DepthSounder;
class T2;

class CDepthSounderDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 2890, IDD_LANDSCAPE = 63897 };
    enum : int { IDC_TREE = 2891, CMD_DISCONNECT = 2997, CMD_CONNECT = 2998, CMD_REFILL = 2899 };
    enum : UINT { IDS_TITLE = 16803, IDS_CONNECT = 15186, IDS_DISCONNECT = 15187 };

    // The profile's sounder block, the driver's sounder, the remembered
    // devices, the settings store that OK saves, and the driver whose port
    // searches for devices (any may be null).
    CDepthSounderDlg(DepthSounderSettings* settings, DepthSounder* sounder, CBTDeviceCollection* devices,
                     CSettingsXML* store, T2* searchDriver, CWnd* parent = nullptr);
    ~CDepthSounderDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;

    // Builds the tree from the settings.
    void FillPage();
    // Applies a changed item to the settings.
    void OnItemChanged(COptionTreeItem* item);
    // Opens the device list; OK copies the chosen device into the settings.
    void OnChooseDevice();
    // Connects a stopped sounder or disconnects a running one.
    void ToggleConnection();
    COptionTree& Tree() { return m_Tree; }
    // The message shown after the last connect (0 none).
    UINT GetLastMessage() const { return m_LastMessage; }

private:
    void UpdateOkLabel();
    void StopForChange();

    DepthSounderSettings* m_pSettings;
    DepthSounder* m_pSounder;
    CBTDeviceCollection* m_pDevices;
    CSettingsXML* m_pStore;
    T2* m_pSearchDriver;
    COptionTree m_Tree;
    COptionTreeItemComboBox* m_pPort = nullptr;
    COptionTreeItemComboBox* m_pBaud = nullptr;
    COptionTreeItemStatic* m_pDevice = nullptr;
    COptionTreeItemComboBox* m_pRemembered = nullptr;
    COptionTreeItemCheckBox* m_pEnabled = nullptr;
    COptionTreeItemComboBox* m_pKind = nullptr;
    COptionTreeItemComboBox* m_pUnits = nullptr;
    COptionTreeItemComboBox* m_pFrequency = nullptr;
    COptionTreeItemCheckBox* m_pUseDistance = nullptr;
    COptionTreeItemEdit* m_pDistance = nullptr;
    UINT m_LastMessage = 0;
    bool m_Filling = false;
};
