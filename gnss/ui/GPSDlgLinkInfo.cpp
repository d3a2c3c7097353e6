// The correction-link information (see GPSDlgLinkInfo.h).
#include "GPSDlgLinkInfo.h"

#include "G2.h"
#include "G2Base.h"
#include "G2Data.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "RTCMTransformaitonMessages.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

enum : UINT {
    IDS_CORRECTIONS = 26734,
    IDS_FORMAT = 26735,
    IDS_COUNTER = 26736,
    IDS_AGE = 26737,
    IDS_QUALITY = 26738,
    IDS_STATUS = 26739,
    IDS_RTCM = 16135,
    IDS_RTCM_SYSTEM = 16177,
    IDS_RTCM_DATUM = 16648,
    IDS_RTCM_HORIZONTAL = 16649,
    IDS_RTCM_VERTICAL = 16650,
    IDS_RTCM_PROJECTION = 16651,
    IDS_STATION = 26740,
    IDS_STATION_ID = 26741,
    IDS_LATITUDE = 26742,
    IDS_LONGITUDE = 26743,
    IDS_HEIGHT = 26744,
};
const UINT_PTR kTimer = 1;
const int kKindReference = 16;
const int kMargin = 1;

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// The screen must be strictly wider than high; a square one counts as portrait.
bool Landscape()
{
    return GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN);
}

} // namespace

// Holds the last data taken from the manager. Refresh fills it and GetBaseDistance reads it; the
// dialog owns it and deletes it in the destructor.
class CGPSDlgLinkInfo::Data {
public:
    G2Data snapshot;
};

// The template is chosen once, from the screen as it is at construction. The manager is not owned
// here and may be null, which Refresh and GetBaseDistance check.
CGPSDlgLinkInfo::CGPSDlgLinkInfo(CWnd* parent)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent), m_pManager(G2::GetActive()),
      m_pData(new Data)
{
    SetButtonMode(1);
}

CGPSDlgLinkInfo::~CGPSDlgLinkInfo()
{
    delete m_pData;
}

// Compares the whole value and not its bits: 0x40 gives true, a combination such as 0x60 gives
// false.
bool CGPSDlgLinkInfo::HasOwnLayout(int linkKind)
{
    switch (linkKind) {
    case 0x20: case 0x40: case 0x200: case 0x800: case 0x1000: case 0x8000: case 0x10000: case 0x40000:
        return true;
    default:
        return false;
    }
}

// Both values must be set before DoModal, because OnInitDialog runs inside it and reads the flag,
// and Refresh later reads the link kind.
INT_PTR CGPSDlgLinkInfo::Run(int linkKind, int rtcmFlag)
{
    m_LinkKind = linkKind;
    m_RtcmFlag = rtcmFlag;
    return DoModal();
}

BOOL CGPSDlgLinkInfo::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetHelpTopic(L"GPS_Correction_Information.htm");
    SetContentControl(&m_Grid);
    SetContentFill(0);
    CKWDialog::OnInitDialog();
    m_Grid.ShowWindow(SW_SHOW);
    m_Grid.SetEditable(FALSE);
    m_Grid.SetListMode(FALSE);
    Layout();
    if (m_RtcmFlag == 1) {
        CPrompt prompt(Text(IDS_TITLE), nullptr, 4, 0);
        prompt.ShowOk(Text(IDS_RTCM_CLEARED), CString(), nullptr, 594, 628);
    }
    // The grid is not filled here. The first tick, 250 ms later, does that through OnTimer, so the
    // user does not wait a full second for the first values.
    SetTimer(kTimer, 250, nullptr);
    return TRUE;
}

void CGPSDlgLinkInfo::OnTimer(UINT_PTR id)
{
    Refresh();
    CKWDialog::OnTimer(id);
    // The same id replaces the running timer: the first call turns the 250 ms into 1000, and later
    // ones start the second anew once the refresh is done.
    SetTimer(kTimer, 1000, nullptr);
}

void CGPSDlgLinkInfo::OnPaint()
{
    if (m_nLayoutPending)
        Layout();
    CKWDialog::OnPaint();
}

void CGPSDlgLinkInfo::Layout()
{
    if (!GetSafeHwnd() || !m_Grid.GetSafeHwnd())
        return;
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    CVLBaseApp* app = GetVLBaseApp();
    const CHiDpi dpi = app ? *app->GetHiDpi() : CHiDpi();
    const int margin = dpi.ScaleX(kMargin);
    m_Grid.MoveWindow(content.left + margin, content.top + margin, content.Width() - 2 * margin,
                      content.Height() - 2 * margin);
}

void CGPSDlgLinkInfo::SetCellIfChanged(int row, int column, const CString& text, int emptyMark)
{
    if (row < 0 || row >= m_Grid.GetRowCount())
        return;
    // The mark is put in before the comparison; otherwise an empty value would differ from the
    // mark in the cell at each tick and be redrawn every time.
    const CString value = text.IsEmpty() && emptyMark == 1 ? Text(IDS_NOTHING) : text;
    if (m_Grid.GetItemText(row, column) == value)
        return;
    m_Grid.SetItemText(row, column, value);
    m_Grid.RedrawCell(row, column);
}

// The straight line between rover and station in the last snapshot, not the way along the surface:
// Cartesian differences of 3, 4 and 12 give 13. For solution types 1 and 2, or when a conversion
// fails, it returns 0 and leaves the length untouched.
int CGPSDlgLinkInfo::GetBaseDistance(double* length)
{
    const G2Data& data = m_pData->snapshot;
    if (!m_pManager || !length)
        return 0;
    const int solution = data.m_Position.m_SolutionType;
    if (solution == 1 || solution == 2)
        return 0;
    CGPSPosition* chain = m_pManager->GetPosition();
    const G2DataPosGeod& rover = data.m_Position.m_Position;
    const G2DataPosGeod& base = data.m_Correction.m_StationPosition;
    double a[3], b[3];
    if (chain->GeodeticToCartesian(rover.m_Latitude, rover.m_Longitude, rover.m_Height, &a[0], &a[1], &a[2]) != 1 ||
        chain->GeodeticToCartesian(base.m_Latitude, base.m_Longitude, base.m_Height, &b[0], &b[1], &b[2]) != 1)
        return 0;
    *length = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    return 1;
}

// Runs at each timer tick: takes a snapshot, builds the wanted rows as a list and writes that list
// into the grid. Labels, header colours and column widths are set in the first pass that has data;
// later passes change the values alone.
void CGPSDlgLinkInfo::Refresh()
{
    G2Base* driver = m_pManager ? m_pManager->GetDriver() : nullptr;
    if (!driver)
        return;
    driver->QueryBaseInfo();
    // Without data the cells keep their last text, and m_FirstBuild stays as it is, so the grid is
    // set up on the first tick that delivers data.
    if (m_pManager->GetCurrentData(m_pData->snapshot) != 1)
        return;
    const G2Data& data = m_pData->snapshot;
    const G2DataCorrection& c = data.m_Correction;
    // The bits choose the rows: 0x01 to 0x10 the correction values, 0x20 the station id, 0x40 the
    // position with the distance. A header appears when a bit of its group is set, 0x1F or 0x1E0.
    const int mask = kFieldMask;
    const structProfileG2* profile = m_pManager->GetConfig()->GetActiveProfile();
    const bool rtcm = profile->RTCMTransformation.Enable == 1 && (mask & 0x1F) != 0;
    // For link kind 16 the position rows drop out, while the station header and id can remain.
    const bool position = (mask & 0x40) != 0 && m_LinkKind != kKindReference;

    // The rows, in order: (label, value, empty mark); a header has no value.
    struct Row {
        CString label;
        CString value;
        int mark;
        bool header;
    };
    std::vector<Row> rows;
    auto header = [&rows](UINT id) { rows.push_back({Text(id), CString(), 0, true}); };
    auto row = [&rows](const CString& label, const CString& value, int mark) {
        rows.push_back({label, value, mark, false});
    };
    CString text;
    if (mask & 0x1F)
        header(IDS_CORRECTIONS);
    if (mask & 0x01)
        row(Text(IDS_FORMAT), c.m_Format, 1);
    if (mask & 0x02) {
        text.Empty();
        // A count of zero leaves the text empty, so the cell shows the mark instead of "0".
        if (c.m_MessageCount != 0)
            text.Format(L"%d", c.m_MessageCount);
        row(Text(IDS_COUNTER), text, 1);
    }
    if (mask & 0x04) {
        text.Empty();
        // An age of exactly -1.0 stands for no age; 0.0 is shown as a real one.
        if (c.m_Age != -1.0)
            text.Format(Text(IDS_AGE_FORMAT), c.m_Age);
        row(Text(IDS_AGE), text, 1);
    }
    if (mask & 0x08)
        row(Text(IDS_QUALITY), CString(), 1);   // no receiver reports a link quality yet
    if (mask & 0x10)
        row(Text(IDS_STATUS), c.m_LinkStatus, 0);
    if (rtcm) {
        const CRTCMTransformaitonMessages* m = driver->GetRtcmTransformationMessages();
        header(IDS_RTCM);
        row(Text(IDS_RTCM_SYSTEM), CString(m->GetTargetName().c_str()), 1);
        row(Text(IDS_RTCM_DATUM), CString(m->GetDatumText().c_str()), 1);
        row(Text(IDS_RTCM_HORIZONTAL), CString(m->GetHorizontalResidualText().c_str()), 1);
        row(Text(IDS_RTCM_VERTICAL), CString(m->GetVerticalResidualText().c_str()), 1);
        row(Text(IDS_RTCM_PROJECTION), CString(m->GetProjectionText().c_str()), 1);
    }
    if (mask & 0x1E0)
        header(IDS_STATION);
    if (mask & 0x20)
        row(Text(IDS_STATION_ID), c.m_StationId, 1);
    if (position) {
        CString values[4];
        CVLBaseApp* app = GetVLBaseApp();
        CSurveyUtility* util = app ? app->GetUtil() : nullptr;
        // Values not filled here stay empty and show the mark. The distance is worked out inside
        // this block because it needs a known station position.
        if (util && c.HasStationPosition()) {
            values[0] = util->FormatAngle(c.m_StationPosition.m_Latitude, 0, ANG_DEGREES, ANG_LATITUDE, -1);
            values[1] = util->FormatAngle(c.m_StationPosition.m_Longitude, 0, ANG_DEGREES, ANG_LONGITUDE, -1);
            values[2] = util->FormatDistance(c.m_StationPosition.m_Height, DistanceFormat{0, 1, 0, -1});
            double distance = 0.0;
            if (GetBaseDistance(&distance) == 1)
                values[3] = util->FormatDistance(distance, DistanceFormat{0, 1, 0, -1});
        }
        row(Text(IDS_LATITUDE), values[0], 1);
        row(Text(IDS_LONGITUDE), values[1], 1);
        row(Text(IDS_HEIGHT), values[2], 1);
        row(L"Distance", values[3], 1);
    }

    if (m_FirstBuild == 1) {
        m_Grid.DeleteAllItems();
        m_Grid.SetRowCount(0);
        m_Grid.SetColumnCount(2);
        m_Grid.SetFixedRowCount(0);
        m_Grid.SetFixedColumnCount(0);
        m_Grid.SetRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            m_Grid.SetItemText(r, 0, rows[r].label);
            if (rows[r].header) {
                m_Grid.SetItemBkColour(r, 0, m_Grid.GetFixedBkColor());
                m_Grid.SetItemBkColour(r, 1, m_Grid.GetFixedBkColor());
            }
        }
    }
    // Row r of the list is row r of the grid. This has to follow the sizing above, because
    // SetCellIfChanged drops rows the grid does not have.
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        if (!rows[r].header)
            SetCellIfChanged(r, 1, rows[r].value, rows[r].mark);
    // The widths come after labels and values are in place, and column 0 goes first because column
    // 1 takes what it leaves.
    if (m_FirstBuild == 1) {
        m_Grid.AutoSizeColumn(0);
        CVLBaseApp* app = GetVLBaseApp();
        const CHiDpi dpi = app ? *app->GetHiDpi() : CHiDpi();
        // At least 300 scaled pixels, and the rest of the list's width: the
        // longest transformation names need more than 300 on a portrait screen.
        CRect list;
        m_Grid.GetClientRect(&list);
        // Without scaling, a list 480 wide with a first column of 150 gives 329; a list 400 wide
        // would leave 249, so 300 is used.
        m_Grid.SetColumnWidth(1, std::max(dpi.ScaleX(300), list.Width() - m_Grid.GetColumnWidth(0) - 1));
        m_Grid.Refresh();
        m_FirstBuild = 0;
    }
}
