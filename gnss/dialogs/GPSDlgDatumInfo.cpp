// The position information (see GPSDlgDatumInfo.h).
#include "GPSDlgDatumInfo.h"

#include "CoordsServices.h"
#include "G2.h"
#include "G2Base.h"
#include "G2Data.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "Transform.h"
#include "VLBaseApp.h"

namespace {

// Wraps the string resource in a CString, so callers can pass it on or compare it like any other
// cell text.
CString InfoText(UINT id)
{
    return CString(CLoadStr(id));
}

// Returns null when there is no application object. Each caller tests for that and falls back to
// plain number formatting or an empty text.
CSurveyUtility* Utility()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CString Distance(double metres)
{
    if (CSurveyUtility* util = Utility()) {
        DistanceFormat format;
        format.from = LEN_METERS;
        return util->FormatDistance(metres, format);
    }
    // Without the utility the metres are printed with three decimals and no unit, so 1.23456
    // becomes 1.235.
    CString text;
    text.Format(L"%.3f", metres);
    return text;
}

CString Angle(double degrees, int kind)
{
    // The kind tells the utility whether it formats a latitude or a longitude. The fallback below
    // ignores it and prints signed decimal degrees with eight decimals.
    if (CSurveyUtility* util = Utility())
        return util->FormatAngle(degrees, 0, ANG_DEGREES, kind, -1);
    CString text;
    text.Format(L"%.8f", degrees);
    return text;
}

// The fix's date or time, or a single space when the fix has no valid time
// after the GPS epoch.
CString FixDateTime(const G2DataPosition& position, bool date)
{
    const COleDateTime time = position.GetTime();
    // The comparison is strict, so a time exactly at the epoch counts as missing too. The single
    // space then replaces the whole text, including the time scale.
    if (time.GetStatus() != COleDateTime::valid || !(time > G2GpsEpoch()))
        return L" ";
    // Time systems other than 1 and 2 get no scale name. The date or time is then followed by just
    // the space from the format.
    const wchar_t* scale = position.m_TimeSystem == 1 ? L"(UTC)" : position.m_TimeSystem == 2 ? L"(GPS)" : L"";
    CString text;
    if (date)
        text.Format(L"%04d-%02d-%02d %s", time.GetYear(), time.GetMonth(), time.GetDay(), scale);
    else
        text.Format(L"%02d:%02d:%02d %s", time.GetHour(), time.GetMinute(), time.GetSecond(), scale);
    return text;
}

} // namespace

// The active G2 object is looked up once here and may be null, so the methods test m_pG2 before
// using it.
CGPSDlgDatumInfo::CGPSDlgDatumInfo(CWnd* parent)
    : CKWDialog(IDD, parent), m_pG2(G2::GetActive()), m_pSnapshot(std::make_unique<G2Data>())
{
    SetButtonMode(1);
    // Row 0 is a valid grid row, so -1 marks a table row that has not been created. SetValue,
    // ValueText and ValueColour rely on this from the start.
    for (int& row : m_Rows)
        row = -1;
}

// Defined here because the header only forward-declares G2Data, and the unique_ptr needs the
// complete type to delete the snapshot.
CGPSDlgDatumInfo::~CGPSDlgDatumInfo() = default;

BOOL CGPSDlgDatumInfo::OnInitDialog()
{
    SetTitle(InfoText(IDS_TITLE));
    SetHelpTopic(L"GPS_Position_Information.htm");
    SetButtonMode(1);
    SetContentControl(&m_Grid);
    SetContentFill(0);
    CKWDialog::OnInitDialog();
    m_Grid.ShowWindow(SW_SHOW);
    m_Grid.SetVirtualMode(FALSE);
    m_Grid.SetRowCount(0);
    m_Grid.SetColumnCount(2);
    m_Grid.SetFixedRowCount(0);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetGridLines(GVL_BOTH);
    m_Grid.SetListMode(FALSE);
    m_Grid.SetEditable(FALSE);

    CSurveyUtility* util = Utility();
    CGPSPosition* position = m_pG2 ? m_pG2->GetPosition() : nullptr;
    const bool ellipsoidal = position && position->GetVerticalType() == 0;
    // Keeps the index InsertRow returns, so later writes go through m_Rows and do not depend on
    // the enum value being the grid row.
    auto add = [this](Row row, const CString& label) { m_Rows[row] = m_Grid.InsertRow(label); };
    add(ROW_LATITUDE, InfoText(IDS_LATITUDE));
    add(ROW_LONGITUDE, InfoText(IDS_LONGITUDE));
    add(ROW_HEIGHT, InfoText(IDS_HEIGHT));
    add(ROW_ANTENNA, InfoText(IDS_ANTENNA));
    add(ROW_BASELINE, InfoText(IDS_BASELINE));
    // The three project coordinates are labelled in the utility's own display order. Show reads
    // the values back with the same index i, so label and value stay paired.
    for (int i = 0; i < 3; ++i) {
        CString label = util ? util->GetCoordLabel(i, 0) : CString();
        // When the vertical type is 0, whichever of the three places holds coordinate 2 gets the
        // ellipsoid label instead of the utility's.
        if (util && ellipsoidal && util->GetCoordIndex(i) == 2)
            label = InfoText(IDS_ELLIPSOID_LABEL);
        add(static_cast<Row>(ROW_COORD0 + i), label);
    }
    add(ROW_SYSTEM, InfoText(IDS_SYSTEM));
    add(ROW_VERTICAL, InfoText(IDS_VERTICAL));
    add(ROW_SOLUTION, InfoText(IDS_SOLUTION));
    add(ROW_HORIZONTAL, InfoText(IDS_HORIZONTAL_PRECISION));
    add(ROW_VERTICAL_SD, InfoText(IDS_VERTICAL_PRECISION));
    add(ROW_PDOP, InfoText(IDS_PDOP));
    add(ROW_SATELLITES, InfoText(IDS_SATELLITES));
    add(ROW_DATE, InfoText(IDS_DATE));
    add(ROW_TIME, InfoText(IDS_TIME));
    G2Base* driver = m_pG2 ? m_pG2->GetDriver() : nullptr;
    // The sounder rows depend on the state at this moment. If the sounder starts later, m_Rows
    // stays -1 for them and Show skips the depth until the dialog is opened again.
    if (driver && driver->GetDepthSounder()->IsRunning()) {
        add(ROW_DEPTH, InfoText(IDS_DEPTH));
        add(ROW_SOUNDER, InfoText(IDS_SOUNDER_LINE));
    }
    m_Grid.AutoSizeColumn(0);
    // Fills the cells once now, as the first timer tick comes a second later.
    Refresh();
    SetTimer(kRefreshTimer, 1000, nullptr);
    return TRUE;
}

// Returns 1 when the cell was rewritten and 0 when the row does not exist or already shows the
// text. Show adds these up. The colour is written only together with a new text, which keeps
// unchanged cells from being redrawn every second.
int CGPSDlgDatumInfo::SetValue(Row row, const CString& text, bool red)
{
    const int r = m_Rows[row];
    if (r < 0 || m_Grid.GetItemText(r, 1) == text)
        return 0;
    m_Grid.SetItemText(r, 1, text);
    m_Grid.SetItemFgColour(r, 1, red ? kRed : CLR_DEFAULT);
    m_Grid.RedrawCell(r, 0);
    m_Grid.RedrawCell(r, 1);
    return 1;
}

CString CGPSDlgDatumInfo::ValueText(Row row) const
{
    // A row that was not created reads as an empty text, the same as an empty cell. GridRow tells
    // the two apart.
    return m_Rows[row] < 0 ? CString() : m_Grid.GetItemText(m_Rows[row], 1);
}

COLORREF CGPSDlgDatumInfo::ValueColour(Row row) const
{
    return m_Rows[row] < 0 ? CLR_DEFAULT : m_Grid.GetItemFgColour(m_Rows[row], 1);
}

// Copies into the one snapshot the dialog owns and reuses it on each tick. If the copy does not
// succeed, the cells keep their last values.
void CGPSDlgDatumInfo::Refresh()
{
    if (!m_pG2 || m_pG2->GetCurrentData(*m_pSnapshot) != 1)
        return;
    Show(*m_pSnapshot);
}

int CGPSDlgDatumInfo::Show(const G2Data& data)
{
    const G2DataPosition& fix = data.m_Position;
    // Without a solution the numbers in the fix mean nothing, so the rows that depend on it show
    // the red "no position" text instead.
    const bool noFix = fix.m_SolutionType == G2_SOLUTION_NONE;
    const CString none = InfoText(IDS_NO_POSITION);
    CGPSPosition* position = m_pG2 ? m_pG2->GetPosition() : nullptr;
    int changed = 0;
    auto set = [&](Row row, const CString& text, bool red = false) { changed += SetValue(row, text, red); };
    // The text argument is evaluated before the call even when there is no fix. That is why the
    // first rows below pass an empty string in that case rather than formatting unused numbers.
    auto fixValue = [&](Row row, const CString& text, bool red = false) {
        if (noFix)
            set(row, none, true);
        else
            set(row, text, red);
    };

    fixValue(ROW_LATITUDE, noFix ? CString() : Angle(fix.m_Position.m_Latitude, ANG_LATITUDE));
    fixValue(ROW_LONGITUDE, noFix ? CString() : Angle(fix.m_Position.m_Longitude, ANG_LONGITUDE));
    fixValue(ROW_HEIGHT, noFix ? CString() : Distance(fix.m_Position.m_Height));
    // The antenna height comes from the configuration, not from the snapshot, yet it is still
    // replaced by the "no position" text when there is no fix.
    fixValue(ROW_ANTENNA, noFix || !m_pG2 ? CString() : Distance(m_pG2->GetConfig()->GetAntennaHeight(0)));
    fixValue(ROW_BASELINE, data.m_Correction.m_BaselineValid ? Distance(data.m_Correction.m_BaselineLength)
                                                             : InfoText(IDS_BASELINE_UNKNOWN));
    const bool converted = fix.m_Grid.m_Status != G2_GRID_NOT_CONVERTED;
    CSurveyUtility* util = Utility();
    // The utility receives the coordinates in the order Y, X, Z and hands them back by display
    // index in the loop below, so this call must come first.
    if (!noFix && converted && util)
        util->SetCoordValue(fix.m_Grid.m_Y, fix.m_Grid.m_X, fix.m_Grid.m_Z);
    for (int i = 0; i < 3; ++i) {
        const Row row = static_cast<Row>(ROW_COORD0 + i);
        // A missing fix takes precedence over a missing conversion. Only a converted fix shows
        // numbers, and without the utility its cells are empty.
        if (noFix)
            set(row, none, true);
        else if (!converted)
            set(row, InfoText(IDS_NOT_CONVERTED), true);
        else
            set(row, util ? util->GetCoordValue(i) : CString());
    }

    // The coordinate system and the vertical datum belong to the project, so these rows go through
    // set and stay filled without a fix. An active localisation hides the system's key behind its
    // own text.
    const CString key = CoordsServices::Get().GetProjectCoordSys();
    CVLBaseApp* app = GetVLBaseApp();
    CTransform* transform = app ? app->GetTransform() : nullptr;
    set(ROW_SYSTEM, transform && transform->HasLocalisation() == 1 ? InfoText(IDS_LOCALISATION) : key);
    // Stays empty when there is no position object, which clears the cell.
    CString vertical;
    if (position)
        CGPSPosition::DescribeVerticalDatum(position->GetVerticalType(), position->GetVerticalName(), key, 0,
                                            &vertical);
    set(ROW_VERTICAL, vertical);

    CString solution;
    if (m_pG2)
        m_pG2->GetSolutionTypeText(solution, static_cast<unsigned>(fix.m_SolutionType), 1);
    fixValue(ROW_SOLUTION, solution);
    fixValue(ROW_HORIZONTAL,
             Distance(CGPSPosition::Hypot(fix.m_Position.m_SigmaLatitude, fix.m_Position.m_SigmaLongitude)));
    fixValue(ROW_VERTICAL_SD, Distance(fix.m_Position.m_SigmaHeight));
    CString number;
    number.Format(L"%.2f", data.m_Satellites.m_Pdop);
    fixValue(ROW_PDOP, number);
    number.Format(L"%d", data.m_Satellites.m_UsedCount);
    fixValue(ROW_SATELLITES, number);
    set(ROW_DATE, FixDateTime(fix, true));
    set(ROW_TIME, FixDateTime(fix, false));

    // This row exists only when the sounder ran at the opening, and the line row is created
    // together with it.
    if (m_Rows[ROW_DEPTH] >= 0) {
        G2Base* driver = m_pG2 ? m_pG2->GetDriver() : nullptr;
        double depth = 0.0;
        CString line;
        // Status 1 means an invalid depth. Starting with it makes a missing driver show the
        // invalid text rather than a depth of 0.
        int status = 1;
        if (driver)
            driver->GetDepthSounder()->GetDepth(&depth, &line, &status);
        set(ROW_DEPTH, status == 1 ? InfoText(IDS_DEPTH_INVALID) : Distance(depth));
        set(ROW_SOUNDER, line);
    }
    return changed;
}

void CGPSDlgDatumInfo::OnTimer(UINT_PTR id)
{
    // The dialog's own timer is used up here, and other timer ids go on to the base class.
    if (id == kRefreshTimer) {
        Refresh();
        return;
    }
    CKWDialog::OnTimer(id);
}

void CGPSDlgDatumInfo::Layout()
{
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    m_nLayoutPending = 0;
    if (m_Grid.GetSafeHwnd()) {
        // Leaves one pixel free on each side, so a content area 400 wide gives a grid 398 wide.
        m_Grid.MoveWindow(content.left + 1, content.top + 1, content.Width() - 2, content.Height() - 2);
        m_Grid.ExpandLastColumn();
    }
}

void CGPSDlgDatumInfo::OnPaint()
{
    // A pending layout is carried out just before painting, so the grid has its place when the
    // base class draws.
    if (m_nLayoutPending)
        Layout();
    CKWDialog::OnPaint();
}
