// The modem and network page of the active GNSS profile: the data
// connection over which the receiver gets or sends corrections when the
// profile's correction link is the receiver's modem (8), the controller's
// internet (1024) or the receiver's Wi-Fi (16384). One option tree: a first
// group for the link itself (modem device and SIM settings, the data port of
// the controller's internet, or the Wi-Fi network) and a second group with
// the operating mode and the endpoint settings each mode needs. Items are
// built once from the link kind, the receiver model and the profile's mode;
// afterwards only their visibility follows the chosen operating mode.
//
// The bottom button stores every item, checks the addresses, saves the
// settings file and ends with OK; the keypad's OK ends without storing.
// Secrets (PIN, PUK, passwords) are typed into masked edits and shown as
// "••••" in the read-only rows; they are stored and sent unchanged.
#pragma once

#include "KWDialog.h"
#include "OptionTree.h"
#include "WinString.h"

#include <cstdint>
#include <vector>

class CGPSConfig;
class G2Base;
class G2CorrectionServerList;
class COptionTreeItemComboBox;
class COptionTreeItemEdit;
class COptionTreeItemStatic;
struct GNSSModelRecord;

class CPageGPSCfgMod : public CKWDialog {
public:
    enum : UINT { IDD = 2890, IDD_LANDSCAPE = 64975, IDS_TITLE = 15191 };
    enum : int { IDC_TREE = 2578 };
    // Correction link kinds the page serves.
    enum : int { LINK_MODEM = 8, LINK_INTERNET = 1024, LINK_WIFI = 16384 };

    // Every item the page can build; Item() gives null for one not built.
    enum Item : int {
        FIRST_GROUP,
        WIFI_SEARCH, WIFI_SSID, WIFI_PASSWORD,
        DATA_PORT,
        MODEM_DEVICE, ANTENNA_EXT, BAND, UMTS, PIN, PUK, APN, GSM_USER, GSM_PASSWORD,
        SECOND_GROUP,
        MODE, NETWORK_TYPE, PPP_ADDRESS, PPP_PORT, DIAL_NUMBER, DIAL_RETRY, PROTOCOL, DATA_RATE, ELEMENT,
        NET_SETTINGS, NET_DESCRIPTION, NET_ADDRESS, NET_PORT_TEXT, NET_NMEA, NET_USER, NET_PASSWORD,
        NET_PORT,
        MOUNT_POINT_1,
        NTRIP_SETTINGS, NTRIP_DESCRIPTION, NTRIP_ADDRESS_TEXT, NTRIP_PORT_TEXT, NTRIP_USER_TEXT,
        NTRIP_PASSWORD_TEXT,
        NTRIP_ADDRESS, NTRIP_PORT, MOUNT_POINT_2, NTRIP_USER, NTRIP_PASSWORD,
        NETSERVER_ADDRESS, NETSERVER_PORT, NETSERVER_BASE_ID,
        RTK_SETTINGS, RTK_DESCRIPTION, RTK_ADDRESS, RTK_PORT, RTK_USER_ID, RTK_STATION_ID,
        DDNS_PROVIDER, DDNS_HOST, DDNS_PORT, DDNS_USER, DDNS_PASSWORD, DDNS_CONNECTIONS,
        ITEM_COUNT
    };

    // What a read-only row shows for a secret that is set.
    static constexpr const wchar_t* kHiddenSecret = L"\u2022\u2022\u2022\u2022";

    explicit CPageGPSCfgMod(CGPSConfig* config, CWnd* parent = nullptr);
    ~CPageGPSCfgMod() override;

    // The operating-mode codes offered for a link kind, in list order.
    static std::vector<int> OfferedModes(int link, const GNSSModelRecord& model, int profileMode);
    // The models whose modem devices come from the receiver.
    static bool ListsReceiverModems(std::uint32_t model);

    // The driver asked for modem devices and Wi-Fi networks, and the saved
    // servers (defaults: the GNSS manager's).
    void SetDriver(G2Base* driver) { m_pDriver = driver; m_DriverSet = true; }
    void SetServers(G2CorrectionServerList* servers) { m_pServers = servers; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;

    // Empties and rebuilds the tree from the profile and the model.
    void BuildTree();
    // Hides and shows the items for the current operating mode.
    void ApplyVisibility();
    // Stores, checks and saves as the bottom button does; true when the
    // page may close.
    bool StoreAndValidate();

    COptionTree& Tree() { return m_Tree; }
    COptionTreeItem* GetItem(Item item) const { return m_Items[item]; }
    bool IsShown(Item item) const;

private:
    int Link() const;
    int CurrentMode() const;
    void OnListChanged(COptionTreeItem* item);
    void OnStaticTapped(COptionTreeItem* item);
    void BuildFirstGroup();
    void BuildSecondGroup();
    COptionTreeItemStatic* AddStatic(Item id, COptionTreeItem* parent, const CString& label, const CString& text,
                                     bool button = false);
    COptionTreeItemEdit* AddEdit(Item id, COptionTreeItem* parent, const CString& label, const CString& text,
                                 int limit, DWORD options = 0);
    COptionTreeItemEdit* AddPortEdit(Item id, COptionTreeItem* parent, unsigned port);
    COptionTreeItemComboBox* AddList(Item id, COptionTreeItem* parent, const CString& label);
    void FillModeList();
    void RewriteServerRows();
    void ChooseNetworkServer();
    void ChooseNtripCaster();
    void ChooseRtkServer();
    void SearchWiFi();
    // The first port edit (to be stored) whose number does not fit 16 bits.
    COptionTreeItemEdit* FindOversizedPort() const;
    void StoreItems();
    void SelectItem(COptionTreeItem* item);
    G2Base* Driver() const;
    G2CorrectionServerList* Servers() const;

    CGPSConfig* m_pConfig = nullptr;
    G2Base* m_pDriver = nullptr;
    bool m_DriverSet = false;
    G2CorrectionServerList* m_pServers = nullptr;
    COptionTree m_Tree;
    COptionTreeItem* m_Items[ITEM_COUNT] = {};
    bool m_Building = false;
};
