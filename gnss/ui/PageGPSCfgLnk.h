// The correction link page of the active GNSS profile: how the receiver gets
// its corrections (rover) or sends them (reference station). One option tree
// whose items are built once and refilled after every change: the link kind
// (with the receiver's radio and modem models), the receiver port and its
// serial settings, the controller port that relays an outside device, the
// correction format, the RTCM 2 use, the station id, the use of broadcast
// transformation messages and, for a few models, the receiver's own raw
// logging. Every change is written to the active profile at once; a change
// while the receiver's link runs stops the link first.
//
// The first bottom button applies: it validates and saves the profile and
// sets up the link on the connected receiver (operation 2), then offers the
// caster's mount points when the link reaches an NTRIP caster. While the
// link runs, the same button stops it. Without a receiver the button only
// validates, saves and closes, and nothing asks a receiver anything.
#pragma once

#include "KWDialog.h"
#include "OptionTree.h"
#include "WinString.h"

#include <cstdint>
#include <utility>
#include <vector>

class CGPSConfig;
class G2;
class G2Base;
class COptionTreeItemCheckBox;
class COptionTreeItemComboBox;
class COptionTreeItemEdit;
struct GNSSModelRecord;
struct structProfileG2;

class CPageGPSCfgLnk : public CKWDialog {
public:
    enum : UINT { IDD = 348, IDD_LANDSCAPE = 65050, IDS_TITLE = 27160 };
    enum : int { IDC_TREE = 2578 };
    // Labels of the first bottom button by its role.
    enum : UINT { IDS_APPLY = 15186, IDS_CONTINUE = 15269, IDS_STOP = 15187 };
    enum : int { IDI_APPLY = 3032, IDI_STOP = 3031 };
    // The mount-point menu after applying a link to an NTRIP caster.
    enum : UINT { IDS_MOUNT_MENU_TITLE = 15188, IDS_MOUNT_PICK = 15189, IDS_MOUNT_LAST = 15190 };
    // Station id entry that takes any station.
    enum : UINT { IDS_ANY_STATION = 27366 };
    // Link-kind entries of the receiver's radio and modem models carry the
    // model above these offsets.
    static constexpr long kRadioEntry = 0x10000000;
    static constexpr long kModemEntry = 0x20000000;

    enum Item : int {
        LINK_GROUP, LINK_KIND, RECEIVER_PORT, CONFIGURE,
        PORT_GROUP, BAUD, DATA_BITS, PARITY, STOP_BITS, FLOW,
        CONTROLLER_GROUP, CONTROLLER_PORT, CONTROLLER_BAUD, CHOOSE_DEVICE, DEVICE,
        FORMAT_GROUP, FORMAT, RTCM_USE, STATION_ID,
        TRANSFORMATION_GROUP, USE_TRANSFORMATION, USE_GEOID, USE_DATUM, USE_PROJECTION,
        LOGGING_GROUP, LOG_ACTIVE, LOG_FILE,
        ITEM_COUNT
    };

    // One link-kind entry: its label and its data.
    struct LinkEntry {
        CString label;
        long data = 0;
        bool operator==(const LinkEntry& o) const { return label == o.label && data == o.data; }
    };
    // The link kinds offered for a model and profile kind (4 rover, 16
    // reference), in list order.
    static std::vector<LinkEntry> LinkEntries(const GNSSModelRecord& model, int profileMode,
                                              std::uint32_t profileModel);
    // The receiver ports (indexes) offered for the stored link kind.
    static std::vector<int> ReceiverPorts(const GNSSModelRecord& model, const structProfileG2& profile);
    // The station-id range of a correction format: first and last.
    static std::pair<int, int> StationIdRange(int format);

    explicit CPageGPSCfgLnk(CWnd* parent = nullptr);
    ~CPageGPSCfgLnk() override;

    void SetConfig(CGPSConfig* config) { m_pConfig = config; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;

    // Deletes and creates the items, then fills them; false when an item
    // could not be created.
    bool BuildTree();
    void FillItems();
    void UpdateVisibility();
    void UpdateOkRole();
    // Operation 2 with the profile kind's link mode; its result.
    int StartLink();
    void StopLinkIfRunning();
    void OnItemClicked(COptionTreeItem* item);
    void OnItemChanged(COptionTreeItem* item);

    COptionTree& Tree() { return m_Tree; }
    COptionTreeItem* GetItem(Item item) const { return m_Items[item]; }
    // The item exists and neither it nor a group above it is hidden.
    bool IsShown(Item item) const;
    int IsApplyRole() const { return m_ApplyRole; }
    int IsFilled() const { return m_Filled; }

private:
    G2* Manager() const;
    G2Base* Driver() const;
    structProfileG2& Profile() const;
    const GNSSModelRecord& Model() const;
    int Link() const;
    bool IsReference() const;
    COptionTreeItemComboBox* List(Item id) const;
    COptionTreeItemCheckBox* Check(Item id) const;
    void FillLinkKinds();
    void FillReceiverPort();
    void FillPortSettings();
    void FillControllerPort();
    void FillFormats();
    void FillStationIds();
    void FillChecks();
    void ChooseBluetoothDevice();
    void ConfigureLink();
    // The menu of mount points after an applied caster link; closes the page
    // when the caster connection is made.
    void OfferMountPoints();
    // The link the first button applied reaches a caster whose mount point
    // is picked here.
    bool NeedsMountPoint() const;

    CGPSConfig* m_pConfig = nullptr;
    COptionTree m_Tree;
    COptionTreeItem* m_Items[ITEM_COUNT] = {};
    int m_ApplyRole = 1;
    int m_Filled = 0;
    bool m_Filling = false;
    int m_StationFirst = -1;
    int m_StationLast = -1;
};
