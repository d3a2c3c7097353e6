// The NTRIP mount-point dialog: the caster's source table, fetched through
// the active driver, in a grid of one row per mount point; after a row is
// chosen, the correction format and either the NMEA upload or (for some
// receivers) the network type. OK then writes the choice into the active
// profile, saves the settings and connects to the mount point through the
// driver.
//
// The grid is virtual: cell texts are made from the driver's source table
// when a row is drawn, so a table of thousands of mount points costs only
// the rows on screen. A mount point name that cannot travel in the profile
// and the caster request (too long, a space or a control character) is
// refused before anything is stored or sent.
#pragma once

#include "ComboEx.h"
#include "GridCtrl.h"
#include "KWDialog.h"
#include "WinString.h"

#include <string>

class CWnd;
class G2;
class G2Base;
class G2DataNTRIPMountpoint;

class CGPSDlgNTRIP : public CKWDialog {
public:
    enum : UINT { IDD = 2897, IDD_LANDSCAPE = 65090 };
    enum : int {
        IDC_GRID = 1150,
        IDC_FORMAT = 2650,
        IDC_SECOND = 3338,
        IDC_MOUNT_LABEL = 3339,
        IDC_FORMAT_LABEL = 3340,
        IDC_SECOND_LABEL = 3341,
    };
    enum : int { PHASE_ROWS = 0, PHASE_OPTIONS = 1 };
    enum : int { kColumns = 18 };
    enum : UINT {
        IDS_TITLE = 15164,
        IDS_SELECT = 15165,
        IDS_COLUMN_FIRST = 15167,   // columns 0-11: 15167 + n
        IDS_NMEA_NO = 15179,
        IDS_NMEA_YES = 15180,
        IDS_SOLUTION_SINGLE = 15181,
        IDS_SOLUTION_NETWORK = 15173,
        IDS_ROUTE_QUESTION = 15182,
        IDS_NETWORK_SINGLE = 15211,
        IDS_NETWORK_NONE = 72441,
        IDS_COLUMN_MORE = 15270,    // columns 12-17: 15270 + n - 12
        IDS_MOUNT_LABEL = 16394,
        IDS_NAME_REFUSED = 73200,
    };
    // The longest mount point name the profile holds, in bytes.
    static constexpr int kMaxNameBytes = 99;

    // The manager defaults to the active one (G2::GetActive).
    explicit CGPSDlgNTRIP(CWnd* parent = nullptr, G2* manager = nullptr);
    ~CGPSDlgNTRIP() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;

    // Asks for the route when the receiver offers its own link, then runs
    // the driver's source-table operation; its result (1 = table read).
    int FetchSourceTable();
    void FillSourceTableGrid();
    // A double click on a data row takes it as OK does.
    void OnGridDoubleClick(int row);
    // Stores the choice in the profile and connects: the connection's
    // result, 0 when the name was refused or the fix check said no.
    int ConnectMountpoint(LPCTSTR name, int format, int sendNmea);

    // 1 when the receiver model picks a network type instead of the NMEA
    // upload (make 0x100000, and four models of make 0x80010000).
    static int IsNetworkTypeModel(unsigned modelId);
    // 1 when the name fits the profile's field (1 to kMaxNameBytes bytes of
    // UTF-8) and holds no space and no control character; the bytes then
    // go to `bytes`.
    static int IsUsableMountpointName(const CString& name, std::string* bytes = nullptr);
    // The text of one column for a record, as the grid shows it.
    static CString CellText(const G2DataNTRIPMountpoint& record, int column);
    static CString HeaderText(int column);

    int GetPhase() const { return m_Phase; }
    int GetNetworkTypeMode() const { return m_NetworkTypeMode; }
    // The row preselected by the last fill (1 when the profile's mount
    // point is not listed).
    int GetPreselectedRow() const { return m_PreselectedRow; }
    const G2DataNTRIPMountpoint* GetChosenRecord() const { return m_pChosen; }
    CGridCtrl& Grid() { return m_Grid; }
    CComboEx& FormatCombo() { return m_Format; }
    CComboEx& SecondCombo() { return m_Second; }

private:
    static BOOL GridCallback(GV_DISPINFO* info, LPARAM self);
    G2Base* Driver() const;
    void ShowOptions();
    void Layout();
    void ShowPhaseControls();
    void SizeColumns();
    void Report(UINT text);

    G2* m_pManager = nullptr;
    int m_Phase = PHASE_ROWS;
    int m_NetworkTypeMode = 0;
    int m_PreselectedRow = 1;
    const G2DataNTRIPMountpoint* m_pChosen = nullptr;
    CGridCtrl m_Grid;
    CComboEx m_Format;
    CComboEx m_Second;
    bool m_FirstPaint = true;
};

// Runs the NTRIP mount-point dialog modally over the active profile: IDOK
// when a mount point was chosen and the connection started (or the fix
// check refused it), IDCANCEL otherwise.
INT_PTR RunNtripMountPointDialog(CWnd* parent);
