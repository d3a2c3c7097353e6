// The correction-link information (see GPSDlgLinkInfo.h).
#include "GPSDlgLinkInfo.h"

#include "G2.h"
#include "G2Base.h"
#include "G2Data.h"
#include "GNSSModels.h"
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
    IDS_SERVICE_TITLE = 35562,
    IDS_PRECISE_TITLE = 26486,
    IDS_QUICK_START_TITLE = 35567,
    IDS_SERVER = 26709,
    IDS_SERVER_HOST = 15214,
    IDS_SERVER_PORT = 15215,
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
    IDS_DESCRIPTION = 26710,
    IDS_LENGTH = 21272,
    IDS_FREQUENCY = 26733,
    IDS_SPACING = 26746,
    IDS_LEVEL_FIRST = 26749,
    IDS_LEVEL_SECOND = 26750,
    IDS_POWER = 26751,
    IDS_RADIO_VALUE = 26752,
    IDS_RADIO_TEXT = 26753,
    IDS_STATION_MASK = 26772,
    IDS_MHZ_FIRST = 26778,
    IDS_MHZ_SECOND = 26779,
    IDS_DATA_RATE = 26780,
    IDS_SIGNAL = 26781,
    IDS_SECONDS = 26782,
    IDS_FLAG_ON = 35552,
    IDS_FLAG_OFF = 35553,
    IDS_COUNT_OF = 35556,
};
// For this link kind RealTimeRows leaves out the station's position and distance rows.
const int kKindReference = 16;
const int kMargin = 1;
// Milliseconds to the first refresh. The short delay lets the dialog appear before the receiver is
// queried; later cycles use RefreshPeriod.
const UINT kFirstCycle = 250;

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

bool Landscape()
{
    return GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN);
}

// The format must hold exactly one floating-point conversion. That also binds the string resources
// passed in here, since the compiler cannot check them.
CString Num(LPCTSTR format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

CString Int(LPCTSTR format, int value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// Treats 0 as not reported. The empty text then shows as the IDS_NOTHING mark in rows with mark 1
// and as a blank cell in rows with mark 0.
CString IntOrEmpty(int value)
{
    return value == 0 ? CString() : Int(L"%d", value);
}

// A date the service reports; not later than 1999-01-01 counts as unknown.
CString ServiceDate(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid || date <= COleDateTime(1999, 1, 1, 0, 0, 0))
        return CString();
    CString text;
    text.Format(L"%4d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    return text;
}

// An unlisted state gives an empty text, which its row shows as a blank cell.
CString SeedingState(int state)
{
    switch (state) {
    case 0: return L"Not seeded";
    case 1: return L"Manual";
    case 2: return L"DGPS";
    case 3: return L"RTK Fixed";
    default: return CString();
    }
}

} // namespace

// Kept between ticks: Refresh overwrites the snapshot and refills the rows, and GetBaseDistance
// reads the positions from the same snapshot the rows are built from.
class CGPSDlgLinkInfo::Data {
public:
    G2Data snapshot;
    std::vector<Row> rows;
};

// The manager is looked up once, here, and may be null; Refresh, OnOK and GetBaseDistance test for
// that.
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

// Milliseconds between refreshes: 20 seconds for the two kinds whose query runs under a wait
// cursor, else one second.
UINT CGPSDlgLinkInfo::RefreshPeriod(int linkKind)
{
    return linkKind == 0x1000 || linkKind == 0x40000 ? 20000 : 1000;
}

// Prepare comes first because OnInitDialog, which runs inside DoModal, already chooses the title
// and the help topic by link kind.
INT_PTR CGPSDlgLinkInfo::Run(int linkKind, int rtcmFlag)
{
    Prepare(linkKind, rtcmFlag);
    return DoModal();
}

BOOL CGPSDlgLinkInfo::OnInitDialog()
{
    switch (m_LinkKind) {
    case 0x20: SetTitle(L"OmniSTAR Status"); break;
    case 0x40: case 0x8000: case 0x10000: SetTitle(Text(IDS_SERVICE_TITLE)); break;
    case 0x200: case 0x1000: case 0x40000: SetTitle(Text(IDS_PRECISE_TITLE)); break;
    case 0x800: SetTitle(Text(IDS_QUICK_START_TITLE)); break;
    default: SetTitle(Text(IDS_TITLE)); break;
    }
    SetHelpTopic(m_LinkKind == 0x800 ? L"GPS_OrventCorvaluxStatus.htm" : L"GPS_Correction_Information.htm");
    SetContentControl(&m_Grid);
    SetContentFill(0);
    CKWDialog::OnInitDialog();
    m_Grid.ShowWindow(SW_SHOW);
    m_Grid.SetEditable(FALSE);
    m_Grid.SetListMode(FALSE);
    Layout();
    // The notice comes before the timer is started, so the first refresh is not scheduled until
    // ShowOk has returned.
    if (m_RtcmFlag == 1) {
        CPrompt prompt(GetTitle(), nullptr, 4, 0);
        prompt.ShowOk(Text(IDS_RTCM_CLEARED), CString(), nullptr, 594, 628);
    }
    StartTimer(kFirstCycle);
    return TRUE;
}

// m_StartTimer, when set, takes the place of the window timer. SetTimer with an id already in use
// replaces that timer, so calling this again just changes the period, for example from 250 to
// 1000.
void CGPSDlgLinkInfo::StartTimer(UINT elapse)
{
    if (m_StartTimer)
        m_StartTimer(TIMER_REFRESH, elapse);
    else
        SetTimer(TIMER_REFRESH, elapse, nullptr);
}

void CGPSDlgLinkInfo::OnTimer(UINT_PTR id)
{
    Refresh();
    CKWDialog::OnTimer(id);
    // Re-armed after the refresh, so a full period passes after a slow query ends and not from
    // when it began.
    StartTimer(RefreshPeriod(m_LinkKind));
}

void CGPSDlgLinkInfo::OnOK()
{
    KillTimer(TIMER_REFRESH);
    // The projection notice of the position hand-over may show again, now
    // that the transformation messages were cleared.
    if (m_RtcmFlag == 1 && m_pManager)
        m_pManager->ClearProjectionChecked();
    CKWDialog::OnOK();
}

void CGPSDlgLinkInfo::OnPaint()
{
    if (m_nLayoutPending)
        Layout();
    CKWDialog::OnPaint();
}

// The grid takes the content rectangle less one scaled margin on each side: with a margin of 2
// pixels, a content width of 480 gives a grid 476 wide. Does nothing until both windows exist.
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

// The empty mark is put in before the comparison. Comparing the bare empty text with the mark on
// screen would differ on each tick and redraw the cell for nothing. Rows outside the grid are
// ignored, and m_CellWrites counts real writes only.
void CGPSDlgLinkInfo::SetCellIfChanged(int row, int column, const CString& text, int emptyMark)
{
    if (row < 0 || row >= m_Grid.GetRowCount())
        return;
    const CString value = text.IsEmpty() && emptyMark == 1 ? Text(IDS_NOTHING) : text;
    if (m_Grid.GetItemText(row, column) == value)
        return;
    m_Grid.SetItemText(row, column, value);
    m_Grid.RedrawCell(row, column);
    ++m_CellWrites;
}

// Straight-line distance between rover and base through their Cartesian coordinates, not along the
// ground: differences of 3, 4 and 12 give 13. Returns 1 and writes *length only on success; on 0
// the caller's value is untouched.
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
    const double d = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                               (a[2] - b[2]) * (a[2] - b[2]));
    // Rejects NaN and infinity, so that unusable coordinates end as an empty row and not as a
    // number.
    if (!std::isfinite(d))
        return 0;
    *length = d;
    return 1;
}

// Relies on the caller for a manager and a driver; Refresh tests both before calling.
void CGPSDlgLinkInfo::QueryReceiver()
{
    G2Base* driver = m_pManager->GetDriver();
    switch (m_LinkKind) {
    case 0x20:
        driver->QueryLBandInfo();
        break;
    case 0x800:
        driver->QueryCorrectionServiceStatus(6);
        break;
    case 0x1000:
    // The braces give the wait cursor its own scope: it is restored as soon as the query returns,
    // and no other case label jumps past its construction.
    case 0x40000: {
        CWaitCursor wait;
        driver->QueryLBandInfo();
        break;
    }
    default:
        driver->QueryBaseInfo();
        break;
    }
}

// Queries the receiver, takes a snapshot, builds the rows and writes them to the grid. Labels,
// colours and widths are set on the first successful pass only; later passes change values by row
// index. BuildRows must therefore yield the same rows in the same order each time.
void CGPSDlgLinkInfo::Refresh()
{
    G2Base* driver = m_pManager ? m_pManager->GetDriver() : nullptr;
    if (!driver)
        return;
    QueryReceiver();
    // Without a snapshot the page stays as it is, and m_FirstBuild stays 1, so the next tick tries
    // the full build again.
    if (m_pManager->GetCurrentData(m_pData->snapshot) != 1)
        return;
    // These values decide which rows exist. They are read once so that a profile changed while the
    // dialog is open cannot shift the rows under labels already written.
    if (m_FirstBuild == 1) {
        const CGPSConfig* config = m_pManager->GetConfig();
        const structProfileG2* profile = config->GetActiveProfile();
        m_Fields = driver->GetLinkInfoFields();
        m_Make = GetReceiverMake(profile->Model);
        m_OmniMode = profile->OmniSTAR.Mode;
        // The transformation rows need both the profile's switch and at least one of the five
        // correction fields.
        m_RtcmRows = profile->RTCMTransformation.Enable == 1 && (m_Fields & 0x1F) != 0 ? 1 : 0;
    }
    std::vector<Row>& rows = m_pData->rows;
    rows.clear();
    BuildRows(m_pData->snapshot, rows);

    if (m_FirstBuild == 1) {
        m_Grid.DeleteAllItems();
        m_Grid.SetRowCount(0);
        m_Grid.SetColumnCount(2);
        m_Grid.SetFixedRowCount(0);
        m_Grid.SetFixedColumnCount(0);
        m_Grid.SetListMode(FALSE);
        m_Grid.SetRowCount(static_cast<int>(rows.size()));
        // Only labels and header colours are set here; the values of the first pass go through the
        // same loop as those of later ones.
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            m_Grid.SetItemText(r, 0, rows[r].label);
            if (rows[r].header) {
                m_Grid.SetItemBkColour(r, 0, m_Grid.GetFixedBkColor());
                m_Grid.SetItemBkColour(r, 1, m_Grid.GetFixedBkColor());
            }
        }
    }
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        if (!rows[r].header)
            SetCellIfChanged(r, 1, rows[r].value, rows[r].mark);
    // Widths are worked out after the values are in, because the first column is sized to its text
    // and the second takes what is left.
    if (m_FirstBuild == 1) {
        m_Grid.AutoSizeColumn(0);
        CVLBaseApp* app = GetVLBaseApp();
        const CHiDpi dpi = app ? *app->GetHiDpi() : CHiDpi();
        // At least 300 scaled pixels, and the rest of the list's width: the
        // longest transformation names need more than 300 on a portrait screen.
        CRect list;
        m_Grid.GetClientRect(&list);
        // A list longer than the page gets a vertical scroll bar beside it.
        const int bar = m_Grid.GetVirtualHeight() > list.Height() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
        // With a scale of 1, a 480 wide list, no scroll bar and a first column of 150, this gives
        // 480 - 150 - 1 = 329. A 320 wide list would leave 169, so the minimum of 300 wins.
        m_Grid.SetColumnWidth(1, std::max(dpi.ScaleX(300), list.Width() - bar - m_Grid.GetColumnWidth(0) - 1));
        m_Grid.Refresh();
        // Cleared last, once the grid has its rows; from now on only changed values are written.
        m_FirstBuild = 0;
    }
}

// Service kinds are filled from the snapshot's m_LBand record, all others from its correction and
// radio records.
void CGPSDlgLinkInfo::BuildRows(const G2Data& data, std::vector<Row>& rows)
{
    switch (m_LinkKind) {
    case 0x20: case 0x40: case 0x200: case 0x800: case 0x1000: case 0x8000: case 0x10000: case 0x40000:
        ServiceRows(data.m_LBand, rows);
        break;
    default:
        RealTimeRows(data, rows);
        break;
    }
}

// Each bit of m_Fields turns on a row, or a group of rows, and a header appears when a bit of its
// group is set. A mask of 0x23 gives the corrections header with format and counter, then the
// station header with the station id.
void CGPSDlgLinkInfo::RealTimeRows(const G2Data& data, std::vector<Row>& rows)
{
    const G2DataCorrection& c = data.m_Correction;
    const G2DataRadioInfo& radio = data.m_Radio;
    const int mask = m_Fields;
    // The last member marks a header, which Refresh colours and skips when it writes values.
    auto header = [&rows](const CString& label) { rows.push_back({label, CString(), 0, true}); };
    auto row = [&rows](const CString& label, const CString& value, int mark) {
        rows.push_back({label, value, mark, false});
    };
    if (mask & 0x40000) {
        header(Text(IDS_SERVER));
        row(Text(IDS_SERVER_HOST), c.m_ServerHost, 0);
        row(Text(IDS_SERVER_PORT), Int(L"%d", c.m_ServerPort), 0);
    }
    if (mask & 0x1F)
        header(Text(IDS_CORRECTIONS));
    if (mask & 0x01)
        row(Text(IDS_FORMAT), c.m_Format, 1);
    if (mask & 0x02)
        row(Text(IDS_COUNTER), IntOrEmpty(c.m_MessageCount), 1);
    // An age of -1 stands for unknown, so a true 0 is still shown as a number. The quality below
    // differs: there 0 is the unknown value.
    if (mask & 0x04)
        row(Text(IDS_AGE), c.m_Age == -1.0 ? CString() : Num(Text(IDS_AGE_FORMAT), c.m_Age), 1);
    if (mask & 0x08)
        row(Text(IDS_QUALITY), c.m_LinkQuality == 0 ? CString() : Int(L"%d%%", c.m_LinkQuality), 1);
    if (mask & 0x10)
        row(Text(IDS_STATUS), c.m_LinkStatus, 0);
    if (m_RtcmRows == 1) {
        const CRTCMTransformaitonMessages* m = m_pManager->GetDriver()->GetRtcmTransformationMessages();
        // A message not received shows the empty mark.
        const DWORD held = m->GetPresence();
        // One of the messages in needs is enough: the system name shows with either 1021 or 1022
        // held. Testing the presence bits keeps text of a message not held off the page.
        auto text = [held](DWORD needs, const std::wstring& value) { return held & needs ? CString(value.c_str()) : CString(); };
        header(Text(IDS_RTCM));
        row(Text(IDS_RTCM_SYSTEM), text(kRtcm1021 | kRtcm1022, m->GetTargetName()), 1);
        row(Text(IDS_RTCM_DATUM), text(kRtcm1021 | kRtcm1022, m->GetDatumText()), 1);
        row(Text(IDS_RTCM_HORIZONTAL), text(kRtcm1023, m->GetHorizontalResidualText()), 1);
        row(Text(IDS_RTCM_VERTICAL), text(kRtcm1024, m->GetVerticalResidualText()), 1);
        row(Text(IDS_RTCM_PROJECTION), text(kRtcm1025 | kRtcm1026 | kRtcm1027, m->GetProjectionText()), 1);
    }
    if (mask & 0x1E0)
        header(Text(IDS_STATION));
    if (mask & 0x20)
        row(Text(IDS_STATION_ID), c.m_StationId, 1);
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    const DistanceFormat metres{0, 1, 0, -1};
    if ((mask & 0x40) && m_LinkKind != kKindReference) {
        // The four texts start empty and their rows are added in any case. A station position that
        // arrives later then fills existing rows and does not shift those below.
        CString values[4];
        if (util && c.HasStationPosition()) {
            values[0] = util->FormatAngle(c.m_StationPosition.m_Latitude, 0, ANG_DEGREES, ANG_LATITUDE, -1);
            values[1] = util->FormatAngle(c.m_StationPosition.m_Longitude, 0, ANG_DEGREES, ANG_LONGITUDE, -1);
            values[2] = util->FormatDistance(c.m_StationPosition.m_Height, metres);
            double distance = 0.0;
            if (GetBaseDistance(&distance) == 1)
                values[3] = util->FormatDistance(distance, metres);
        }
        row(Text(IDS_LATITUDE), values[0], 1);
        row(Text(IDS_LONGITUDE), values[1], 1);
        row(Text(IDS_HEIGHT), values[2], 1);
        row(L"Distance", values[3], 1);
    }
    if (mask & 0x80)
        row(Text(IDS_DESCRIPTION), c.m_StationDescription, 1);
    // Without the utility object the length shows the empty mark; the row itself stays.
    if (mask & 0x100)
        row(Text(IDS_LENGTH), util ? util->FormatDistance(c.m_StationLength, metres) : CString(), 1);
    if (mask & 0x3FE00)
        header(L"Radio");
    if (mask & 0x200)
        row(radio.m_FirstLabel, radio.m_FirstValue, 0);
    if (mask & 0x400)
        row(radio.m_SecondLabel, radio.m_SecondValue, 0);
    // Values are scaled for display by 1e6 here and 1e3 in the next row: 438125000 reads 438.12500
    // MHz and 12500 reads 12.50 kHz.
    if (mask & 0x800)
        row(Text(IDS_FREQUENCY), Num(L"%.5f MHz", radio.m_Values[0] / 1e6), 0);
    if (mask & 0x1000)
        row(Text(IDS_SPACING), Num(L"%.2f kHz", radio.m_Values[1] / 1e3), 0);
    // The bits do not follow the row order here: 0x4000 goes with m_Values[2] and comes before
    // 0x2000 with m_Values[3].
    if (mask & 0x4000)
        row(Text(IDS_LEVEL_FIRST), Num(L"%.0f dBm", radio.m_Values[2]), 0);
    if (mask & 0x2000)
        row(Text(IDS_LEVEL_SECOND), Num(L"%.0f dBm", radio.m_Values[3]), 0);
    if (mask & 0x8000)
        row(Text(IDS_POWER), Num(L"%.0f mW", radio.m_Values[4]), 0);
    if (mask & 0x10000)
        row(Text(IDS_RADIO_VALUE), Int(L"%d", radio.m_Value), 0);
    if (mask & 0x20000)
        row(Text(IDS_RADIO_TEXT), radio.m_Model, 0);
}

// The record's fields have no fixed label: m_T1 stands under the status label for kind 0x1000, but
// m_T2 does for 0x40000. Check the case of the link kind before moving or reusing a field.
void CGPSDlgLinkInfo::ServiceRows(const G2DataLBandInfo& i, std::vector<Row>& rows) const
{
    auto row = [&rows](UINT label, const CString& value, int mark) { rows.push_back({Text(label), value, mark, false}); };
    const bool altus = m_Make == MAKE_ALTUS;
    const bool altusOrNovatel = altus || m_Make == MAKE_NOVATEL;
    const bool hemisphere = m_Make == MAKE_HEMISPHERE;
    switch (m_LinkKind) {
    case 0x1000:
        row(IDS_STATUS, i.m_T1, 1);
        rows.push_back({L"PAC", i.m_T2, 1, false});
        row(35584, i.m_T3, 0);
        row(35583, i.m_T4, 0);
        return;
    case 0x40000:
        row(26764, i.m_T1, 1);
        row(IDS_STATUS, i.m_T2, 1);
        return;
    case 0x40:
    case 0x8000:
    case 0x10000:
        row(IDS_FREQUENCY, i.m_D1 == 0.0 ? CString() : Num(L"%.6f MHz", i.m_D1 / 1e6), 1);
        row(16682, i.m_T1, 1);
        row(16677, Int(L"%d", i.m_I1), 0);
        row(16678, Int(L"%d", i.m_I2), 0);
        row(16679, i.m_T2, 0);
        row(16680, Int(L"%d", i.m_I3), 0);
        row(16681, Int(L"%d", i.m_I4), 0);
        return;
    case 0x800: {
        CString channel;
        // The cast to unsigned prints values with the top bit set as large positive numbers, -1 as
        // 4294967295, and the second cast matches %lu. Zero leaves the text empty.
        if (i.m_I9 != 0)
            channel.Format(L"%lu", static_cast<unsigned long>(static_cast<unsigned>(i.m_I9)));
        row(25569, channel, 1);
        row(26762, i.m_T11, 1);
        row(35537, Num(L"%.2lf %%", i.m_D6), 0);
        row(35538, Num(L"%.2lf %%", i.m_D7), 0);
        row(26755, Num(L"%.2lf dB/Hz", i.m_D8), 0);
        row(35540, i.m_T14, 1);
        row(35541, i.m_T15, 1);
        row(35542, i.m_T16, 1);
        row(35543, i.m_T17, 1);
        // The flag is shown only when m_T17 has text; otherwise a flag that is merely 0 would read
        // as off.
        row(35544, i.m_T17.IsEmpty() ? CString() : Text(i.m_I10 != 0 ? IDS_FLAG_ON : IDS_FLAG_OFF), 1);
        row(35572, i.m_T12, 1);
        row(35545, i.m_T13, 1);
        row(35579, ServiceDate(i.m_Time3), 1);
        row(35546, ServiceDate(i.m_Time4), 1);
        row(35547, i.m_T6, 1);
        CString count;
        // A total of 0 leaves the cell at the empty mark instead of showing a count out of
        // nothing.
        if (i.m_I12 != 0)
            count.Format(Text(IDS_COUNT_OF), i.m_I11, i.m_I12);
        row(35548, count, 1);
        return;
    }
    // All cases above return, so only the remaining kinds reach the shared rows below.
    default:
        break;
    }
    // Kinds 0x20 and 0x200.
    row(26756, i.m_D1 == 0.0 ? CString(L"Auto") : Num(Text(IDS_MHZ_FIRST), i.m_D1 / 1e6), 0);
    row(26757, Num(Text(IDS_MHZ_SECOND), i.m_D2 / 1e6), 0);
    row(26758, Int(Text(IDS_DATA_RATE), i.m_I1), 0);
    // Either branch adds one row with the same value, under a label and format that depend on the
    // make.
    if (altusOrNovatel)
        row(26759, Num(Text(IDS_SIGNAL), i.m_D3), 1);
    else
        row(26755, Num(L"%.0f", i.m_D3), 1);
    row(26761, i.m_T1, 1);
    if (altusOrNovatel)
        row(26760, Num(Text(IDS_SECONDS), i.m_D4), 0);
    row(26762, i.m_T2, 1);
    if (m_LinkKind == 0x20) {
        row(26764, i.m_T3, 0);
        if (hemisphere) {
            row(35539, i.m_T4, 1);
            row(35584, i.m_T5, 1);
            row(35579, ServiceDate(i.m_Time3), 1);
            row(35583, ServiceDate(i.m_Time1), 0);
        } else {
            row(26765, i.m_T5, 1);
            row(26766, ServiceDate(i.m_Time1), 0);
        }
        // Bit 4 of the mode cached at the first build adds this block, so its presence cannot
        // change while the dialog is open.
        if (m_OmniMode & 4) {
            if (!hemisphere) {
                row(26767, i.m_T7, 0);
                row(26768, ServiceDate(i.m_Time2), 0);
                row(26769, i.m_T8, 0);
                row(26770, i.m_T9, 0);
                row(26771, Int(L"%d", i.m_I3), 0);
            }
            // Labels count from 1 to 12 while the array counts from 0. An entry of 0 gives a blank
            // cell, since these rows carry mark 0.
            for (int n = 0; n < 12; ++n)
                rows.push_back({Int(Text(IDS_STATION_MASK), n + 1), IntOrEmpty(i.m_A1[n]), 0, false});
            if (hemisphere) {
                row(35585, i.m_T10, 0);
                row(35586, i.m_T11, 0);
                row(35587, i.m_T12, 0);
            } else {
                row(26773, i.m_T10, 0);
                row(26774, Int(L"%d", i.m_I4), 0);
                row(26775, Int(L"%d", i.m_I5), 0);
                row(26776, Int(L"%d", i.m_I6), 0);
                row(26777, CString(), 0);
            }
        }
    } else {
        row(35570, i.m_T13, 1);
        row(35583, ServiceDate(i.m_Time4), 1);
    }
    // Added after either branch, so these two rows end the list for both kinds.
    if (altus) {
        row(26763, Num(Text(IDS_SECONDS), i.m_D5), 0);
        row(26754, SeedingState(i.m_I2), 0);
    }
}
