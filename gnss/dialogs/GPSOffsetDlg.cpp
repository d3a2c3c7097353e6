/*
 * Stores a point that lies at a direction, a horizontal distance and a height difference from a
 * target measured with the rover. Both measuring buttons go through MeasureInto, which runs a
 * measurement in the manager and fetches what it held: one result becomes the target, while a
 * start and an end position only yield the direction entry. Entry values are kept in degrees and
 * in the project unit, and geometry is done in metres. OK needs a held target; it reads the
 * entries again, computes the grid point and its geodetic position, passes the point to the store
 * service and then has the manager write the GNSS records with the offset.
 */
#include "GPSOffsetDlg.h"

#include "Btn.h"
#include "DlgEditPnts.h"
#include "EditEx.h"
#include "G2.h"
#include "GnssServices.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "SaveRawHelperGPSMeasureDlg.h"
#include "SurveyUtility.h"
#include "Transform.h"
#include "VLBaseApp.h"

#include <cmath>
#include <limits>

namespace {

constexpr const wchar_t* kHelpPage = L"gps_measurement.htm";
constexpr int kButtonsOkCancel = 3;
constexpr int kEntryKind = 256;
constexpr int kCompletionSound = 2;
constexpr int kStakeCommand = 18;
constexpr int kCurrentUnit = 0;
constexpr UINT kPromptIcon = 594, kPromptIconDisabled = 628;
constexpr double kPi = 3.14159265358979323846;
// Marks a grid value that has no number. Moved and BackToProject pass it through unconverted,
// because a scaled marker would no longer compare equal to it.
constexpr double kUnset = Pnt::kUnset;
// A latitude, longitude and height not known.
constexpr double kNoPosition = std::numeric_limits<double>::quiet_NaN();

// Indexed by the entry constants that EntryValue and ReadEntry use, so the order here must match
// kDirection, kHorizontal and kVertical.
constexpr int kEntryIds[3] = {CGPSOffsetDlg::IDC_DIRECTION, CGPSOffsetDlg::IDC_HORIZONTAL,
                              CGPSOffsetDlg::IDC_VERTICAL};
constexpr int kLabelIds[3] = {CGPSOffsetDlg::IDC_LABEL0, CGPSOffsetDlg::IDC_LABEL1, CGPSOffsetDlg::IDC_LABEL2};
constexpr int kValueIds[3] = {CGPSOffsetDlg::IDC_VALUE0, CGPSOffsetDlg::IDC_VALUE1, CGPSOffsetDlg::IDC_VALUE2};

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

bool Landscape()
{
    CVLBaseApp* app = App();
    return app && app->IsLandscape();
}

// Without the utility the value is returned unchanged, which means it is taken as metres already;
// FromMetres does the same the other way.
double ToMetres(double value)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(value, kCurrentUnit, LEN_METERS) : value;
}

double FromMetres(double metres)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(metres, LEN_METERS, kCurrentUnit) : metres;
}

double Radians(double degrees)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertAngle(degrees, ANG_DEGREES, ANG_RADIANS) : degrees * kPi / 180.0;
}

// A grid value moved by an offset; an unset value stays unset.
double Moved(double value, double offsetMetres)
{
    // The value comes in the project unit, the offset and the result are in metres. In a project
    // using international feet, 100 moved by 2 m gives 30.48 + 2 = 32.48.
    if (value == kUnset)
        return kUnset;
    return ToMetres(value) + offsetMetres;
}

double BackToProject(double metres)
{
    return metres == kUnset ? kUnset : FromMetres(metres);
}

} // namespace

CGPSOffsetDlg::CGPSOffsetDlg(G2* manager, CWnd* parent)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD, parent), m_pManager(manager)
{
    for (auto& edit : m_Edits)
        edit = std::make_unique<CEditEx>();
    // The measurement is called through a function object and not directly, so it can be replaced
    // without touching MeasureInto. With no manager it answers 0, which counts as not measured.
    m_MeasureForOffset = [this] { return m_pManager ? m_pManager->MeasureOffsetPoint() : 0; };
}

// Defined here, where the included headers make CBtn and CEditEx complete types, as deleting them
// through unique_ptr requires.
CGPSOffsetDlg::~CGPSOffsetDlg() = default;

INT_PTR CGPSOffsetDlg::DoModal()
{
    return CKWDialog::DoModal();
}

// The angle is counted from the zenith: 90 is level, less is upwards. Horizontal 10 and vertical
// 10 give 90 - 45 = 45; horizontal 0 and vertical 5 give 0, straight up.
double CGPSOffsetDlg::VerticalAngle(double horizontal, double vertical)
{
    // atan2 where the quotient v/h would divide 0 by 0 for an offset of no
    // length: 90 - atan2(0, 0) = 90, a level offset.
    return 90.0 - std::atan2(vertical, horizontal) * 180.0 / kPi;
}

// East goes first into atan2, so the angle starts at north and grows clockwise. East -1 and north
// 0 give -90, which becomes 270.
double CGPSOffsetDlg::Azimuth(double east, double north)
{
    double degrees = std::atan2(east, north) * 180.0 / kPi;
    if (degrees < 0.0)
        degrees += 360.0;
    return degrees;
}

BOOL CGPSOffsetDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(kHelpPage);
    SetOkButton(CLoadStr(IDS_STORE));
    SetCancelButton(CLoadStr(IDS_CLOSE));
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();

    const CString measure{CLoadStr(IDS_MEASURE)};
    m_MeasureButton = std::make_unique<CBtn>();
    if (m_MeasureButton->Initialize(this, IDC_MEASURE, IDI_MEASURE, measure, 0, 32, 0)) {
        m_MeasureButton->SetAlign(CCeButtonST::ST_ALIGN_HORIZ, FALSE);
        m_MeasureButton->SetFlat(FALSE, FALSE);
    } else {
        m_MeasureButton.reset();
    }
    // A button that cannot be set up is dropped, and UpdateStartEndLabel tests for that before it
    // touches the pointer.
    m_StartEndButton = std::make_unique<CBtn>();
    if (m_StartEndButton->Initialize(this, IDC_START_END, 0, CLoadStr(IDS_CHOOSE_START_END), 0, 0, 0))
        m_StartEndButton->SetFlat(FALSE, FALSE);
    else
        m_StartEndButton.reset();

    for (int i = 0; i < 3; ++i)
        if (m_Edits[i]->SubclassDlgItem(kEntryIds[i], this))
            m_Edits[i]->Init(kEntryKind);

    // Each run starts without a target. ShowMeasuredPoint then empties the three values and
    // disables OK until a measurement succeeds.
    m_TargetHeld = 0;
    ShowMeasuredPoint();
    for (int i = 0; i < 3; ++i)
        ShowEntry(i);
    if (CSurveyUtility* util = Util())
        for (int i = 0; i < 3; ++i)
            m_LabelTexts[i] = util->GetCoordLabel(i);
    // Needed a second time: ShowMeasuredPoint already filled the controls, but before the label
    // texts were fetched.
    FillControls();
    return TRUE;
}

double& CGPSOffsetDlg::EntryValue(int which)
{
    // Returns a reference so that ReadEntry can assign through it; an index that is neither
    // direction nor horizontal means the vertical entry.
    return which == kDirection ? m_Direction : which == kHorizontal ? m_Horizontal : m_Vertical;
}

CString CGPSOffsetDlg::FormatEntry(int which)
{
    CSurveyUtility* util = Util();
    if (!util)
        return CString();
    if (which == kDirection)
        return util->FormatAngle(m_Direction, 1, ANG_DEGREES, kCurrentUnit, -1);
    return util->FormatDistance(EntryValue(which), DistanceFormat{});
}

void CGPSOffsetDlg::ShowEntry(int which)
{
    m_EntryTexts[which] = FormatEntry(which);
    SetIfChanged(kEntryIds[which], m_EntryTexts[which]);
}

// The typed text of an entry becomes its value; a text that does not read
// (the utility told the surveyor why) leaves the value as it was. Either way
// the entry shows the value again. Only this entry is rewritten, so that
// text typed into another one stays until that one is read.
void CGPSOffsetDlg::ReadEntry(int which)
{
    CSurveyUtility* util = Util();
    CString typed;
    GetDlgItemText(kEntryIds[which], typed);
    // Text equal to the formatted value was not edited and is not parsed. Parsing it would replace
    // the held value with its rounded display, for example an azimuth computed from two points.
    if (util && typed != FormatEntry(which)) {
        CString error;
        const double value =
            which == kDirection
                ? util->ParseDirectionEntry(typed, kCurrentUnit, kCurrentUnit, 1, &error, 0, 1, 0)
                : util->ParseDistanceEntry(typed, kCurrentUnit, kCurrentUnit, 1, &error, 0, 1);
        // Both tests must pass before the value is replaced. A direction is also normalised, while
        // a distance is kept as parsed, in the project unit.
        if (error.IsEmpty() && std::isfinite(value))
            EntryValue(which) = which == kDirection ? util->NormalizeAngle(value, ANG_DEGREES) : value;
    }
    ShowEntry(which);
}

void CGPSOffsetDlg::SetIfChanged(int id, const CString& text)
{
    // Writing only on a difference avoids needless redraws and leaves the caret alone in an entry
    // whose text is already right.
    CString shown;
    GetDlgItemText(id, shown);
    if (shown != text)
        SetDlgItemText(id, text);
}

// The coordinate labels and values into their controls.
void CGPSOffsetDlg::FillControls()
{
    for (int i = 0; i < 3; ++i) {
        SetIfChanged(kLabelIds[i], m_LabelTexts[i]);
        SetIfChanged(kValueIds[i], m_ValueTexts[i]);
    }
}

void CGPSOffsetDlg::ShowMeasuredPoint()
{
    CSurveyUtility* util = Util();
    if (m_TargetHeld && util) {
        // The utility formats the triple it holds: give it the target first.
        util->SetCoordValue(m_Target);
        for (int i = 0; i < 3; ++i)
            m_ValueTexts[i] = util->GetCoordValue(i);
    } else {
        for (CString& text : m_ValueTexts)
            text.Empty();
    }
    // Keeps the button in step with m_TargetHeld, which OnOK tests once more itself.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_TargetHeld ? TRUE : FALSE);
    FillControls();
}

void CGPSOffsetDlg::UpdateStartEndLabel()
{
    if (!m_StartEndButton)
        return;
    // The button names the point to measure next, not the last one: once the start is measured it
    // offers the end. It is called only after a success, so a cancelled measurement leaves the
    // label as it was.
    m_StartEndButton->SetWindowText(CString(CLoadStr(m_StartEndState == STATE_START ? IDS_END_POINT : IDS_START_POINT)));
    m_StartEndButton->Invalidate();
}

BOOL CGPSOffsetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Leaving an entry reads it at once, so the value and its formatted text agree before the
    // surveyor goes on.
    if (code == EN_KILLFOCUS) {
        switch (id) {
        case IDC_DIRECTION: OnDirectionChanged(); return TRUE;
        case IDC_HORIZONTAL: OnHorizontalChanged(); return TRUE;
        case IDC_VERTICAL: OnVerticalChanged(); return TRUE;
        default: break;
        }
    }
    // BN_CLICKED is 0, the same code a menu command carries; the window handle in lParam tells a
    // real button click from a menu command.
    if (code == BN_CLICKED && lParam != 0) {
        if (id == IDC_MEASURE) {
            OnMeasure();
            return TRUE;
        }
        if (id == IDC_START_END) {
            OnStartEndPoints();
            return TRUE;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CGPSOffsetDlg::OnDirectionChanged()
{
    ReadEntry(kDirection);
}

void CGPSOffsetDlg::OnHorizontalChanged()
{
    ReadEntry(kHorizontal);
}

void CGPSOffsetDlg::OnVerticalChanged()
{
    ReadEntry(kVertical);
}

int CGPSOffsetDlg::MeasureInto(Pnt& point, G2DataStatistics& statistics, G2Data& data, COleDateTime& start,
                               COleDateTime& end, int& postProcessing, int& overridden, int& storeFlags)
{
    if (!m_pManager || !m_MeasureForOffset)
        return 0;
    // Only a result this measurement hands over counts: a manager that
    // answers without measuring (no receiver) must not bring back the
    // previous target.
    m_pManager->m_HandOverHeld = 0;
    if (m_MeasureForOffset() != 1)
        return 0;
    // Only an answer of exactly 1 counts as a result, so callers need to compare with nothing
    // else.
    return m_pManager->GetOffsetMeasurement(point, statistics, data, start, end, postProcessing, overridden,
                                            storeFlags) == 1 ? 1 : 0;
}

void CGPSOffsetDlg::OnMeasure()
{
    // The result is collected in locals and copied to the members only on success, so a cancelled
    // measurement leaves the earlier target complete.
    Pnt point;
    G2DataStatistics statistics;
    G2Data data;
    COleDateTime start, end;
    int postProcessing = 0, overridden = 0, storeFlags = 0;
    if (MeasureInto(point, statistics, data, start, end, postProcessing, overridden, storeFlags) == 1) {
        m_Target = point;
        m_TargetStatistics = statistics;
        m_TargetData.CopyFrom(data);
        m_StartTime = start;
        m_EndTime = end;
        m_PostProcessing = postProcessing;
        m_Overridden = overridden;
        m_StoreFlags = storeFlags;
        m_TargetHeld = 1;
    }
    // Also runs after a cancelled measurement; it then shows the earlier target again, or empty
    // values when there is none.
    ShowMeasuredPoint();
    if (CVLBaseApp* app = App())
        app->PlayEventSound(kCompletionSound);
}

// The state moves on before the measurement, and m_Retry keeps it in place after a failure. From
// nothing the first press sets the start state; after a success the second sets the end state; if
// that one is cancelled, the third press stays at the end.
void CGPSOffsetDlg::OnStartEndPoints()
{
    // Start, end, start, ...; after a cancel the same point again (from
    // nothing yet that is the start point).
    if (m_Retry)
        m_StartEndState = m_StartEndState == STATE_END ? STATE_END : STATE_START;
    else
        m_StartEndState = m_StartEndState == STATE_START ? STATE_END : STATE_START;

    Pnt point;
    G2DataStatistics statistics;
    G2Data data;
    COleDateTime start, end;
    int postProcessing = 0, overridden = 0, storeFlags = 0;
    if (MeasureInto(point, statistics, data, start, end, postProcessing, overridden, storeFlags) != 1) {
        m_Retry = 1;
        return;
    }
    // The state chosen above decides which position is replaced; the other one stays as it was
    // measured.
    G2DataPosGeod& kept = m_StartEndState == STATE_START ? m_StartGeodetic : m_EndGeodetic;
    kept = statistics.m_Position;
    m_Retry = 0;
    UpdateStartEndLabel();
    if (m_StartEndState != STATE_END || !m_pManager)
        return;

    // The call also delivers the height component, but only the direction is derived from the two
    // points; the horizontal and vertical entries stay as typed.
    double east = 0.0, north = 0.0, up = 0.0;
    const int result = m_pManager->GetPosition()->GetLocalVector(m_StartGeodetic.m_Latitude,
                                                                m_StartGeodetic.m_Longitude, m_EndGeodetic.m_Latitude,
                                                                m_EndGeodetic.m_Longitude, m_EndGeodetic.m_Height,
                                                                &east, &north, &up);
    // The two positions remain stored when the vector fails; only the direction keeps its previous
    // value.
    if (result == CGPSPosition::FAILED || !std::isfinite(east) || !std::isfinite(north))
        return;
    // An end point 3 m east and 4 m north of the start gives 36.87 degrees. The result is already
    // in degrees within the circle, so it needs no normalising.
    m_Direction = Azimuth(east, north);
    ShowEntry(kDirection);
}

namespace {

// A position's grid through the system and the localisation, easting,
// northing and elevation in metres.
int LocalisedGrid(CGPSPosition& converter, CTransform& transform, double latitude, double longitude,
                  double height, double grid[3])
{
    // GeodeticToGrid delivers northing before easting, while the result array has easting first;
    // mind the order when changing either.
    double north = 0.0, east = 0.0, elevation = 0.0;
    if (converter.GeodeticToGrid(latitude, longitude, height, &north, &east, &elevation) == CGPSPosition::FAILED)
        return CGPSPosition::FAILED;
    // TransformGrid changes the three values in place and is given them in the project unit, so
    // the metres are converted before it and converted back afterwards.
    east = BackToProject(east);
    north = BackToProject(north);
    elevation = BackToProject(elevation);
    transform.TransformGrid(east, north, elevation, nullptr, nullptr);
    grid[0] = ToMetres(east);
    grid[1] = ToMetres(north);
    grid[2] = ToMetres(elevation);
    return 0;
}

} // namespace

int CGPSOffsetDlg::ComputeOffsetPoint(Pnt& offsetPoint, G2DataPosGeod& position)
{
    // The direction counts clockwise from north, hence sine for east and cosine for north: 90
    // degrees and 10 m give 10 m east and practically 0 north.
    const double theta = Radians(m_Direction);
    const double horizontal = ToMetres(m_Horizontal);
    const double east = horizontal * std::sin(theta);
    const double north = horizontal * std::cos(theta);
    const double up = ToMetres(m_Vertical);

    // The point keeps the target's precision at its own position.
    const G2DataPosGeod& mean = m_TargetStatistics.m_Position;
    position = mean;
    double newNorth = kUnset, newEast = kUnset, newElevation = kUnset;
    CVLBaseApp* app = App();
    CTransform* transform = app ? app->GetTransform() : nullptr;
    CGPSPosition* converter = m_pManager ? m_pManager->GetPosition() : nullptr;
    int result = 0;
    // With a localisation the direction refers to the localised grid, without one to true north.
    // The first branch goes from grid to position, the second from position to grid, and both
    // leave the new grid values in metres.
    if (transform && transform->HasLocalisation() == 1) {
        // Grid north of the localised grid: the offset adds to the target,
        // and the position comes back from the grid.
        newNorth = Moved(m_Target.y, north);
        newEast = Moved(m_Target.x, east);
        newElevation = Moved(m_Target.z, up);
        // The localised grid's north and scale at the target, from the grid
        // of a position 1 m true north of it, turn the grid offset into a
        // true one for the point's position.
        double probeLatitude = 0.0, probeLongitude = 0.0, probeHeight = 0.0;
        double grid0[3] = {}, grid1[3] = {};
        result = converter ? converter->OffsetGeodetic(mean.m_Latitude, mean.m_Longitude, 0.0, 1.0, mean.m_Height,
                                                       &probeLatitude, &probeLongitude, &probeHeight)
                           : CGPSPosition::FAILED;
        if (result != CGPSPosition::FAILED)
            result = LocalisedGrid(*converter, *transform, mean.m_Latitude, mean.m_Longitude, mean.m_Height, grid0);
        if (result != CGPSPosition::FAILED)
            result = LocalisedGrid(*converter, *transform, probeLatitude, probeLongitude, probeHeight, grid1);
        // This is how one true metre to the north appears in the localised grid: its direction
        // gives the rotation and its length the scale.
        const double northEast = grid1[0] - grid0[0], northNorth = grid1[1] - grid0[1];
        const double scale = std::hypot(northEast, northNorth);
        // The test for zero protects the division below and refuses a probe that did not move in
        // the grid.
        if (result != CGPSPosition::FAILED && scale > 0.0) {
            // Example: if true north appears as grid east (azimuth 90) and the offset points to
            // grid azimuth 90, the true azimuth is 90 - 90 = 0. With a scale of 1.0002 a 10 m grid
            // offset becomes 10 / 1.0002 = 9.998 m on the ground.
            const double trueAzimuth = std::atan2(east, north) - std::atan2(northEast, northNorth);
            const double distance = horizontal / scale;
            result = converter->OffsetGeodetic(mean.m_Latitude, mean.m_Longitude, distance * std::sin(trueAzimuth),
                                               distance * std::cos(trueAzimuth), mean.m_Height + up,
                                               &position.m_Latitude, &position.m_Longitude, &position.m_Height);
        } else {
            result = CGPSPosition::FAILED;
        }
        // The grid point stands without it: its position is then unknown
        // (never the target's).
        if (result == CGPSPosition::FAILED) {
            position.m_Latitude = position.m_Longitude = position.m_Height = kNoPosition;
            result = 0;
        }
    } else {
        // True north at the target: through the target's local frame.
        result = converter ? converter->OffsetGeodetic(mean.m_Latitude, mean.m_Longitude, east, north,
                                                       mean.m_Height + up, &position.m_Latitude,
                                                       &position.m_Longitude, &position.m_Height)
                           : CGPSPosition::FAILED;
        // The grid follows from the moved position, so it is computed only when that position
        // exists.
        if (result != CGPSPosition::FAILED)
            result = converter->GeodeticToGrid(position.m_Latitude, position.m_Longitude, position.m_Height,
                                               &newNorth, &newEast, &newElevation);
    }
    // Under a localisation the result was set back to 0 when only the position failed, so there
    // this test decides on the grid values alone.
    if (result == CGPSPosition::FAILED || !std::isfinite(newNorth) || !std::isfinite(newEast) ||
        !std::isfinite(newElevation)) {
        CPrompt prompt(GetTitle(), this, 4, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_OFFSET_FAILED)), CString(), nullptr, kPromptIcon,
                                kPromptIconDisabled);
        return 0;
    }
    // The target is copied whole so that its other contents carry over, then its three coordinates
    // are replaced. On failure the caller's point is not touched.
    offsetPoint = m_Target;
    offsetPoint.y = BackToProject(newNorth);
    offsetPoint.x = BackToProject(newEast);
    offsetPoint.z = BackToProject(newElevation);
    return 1;
}

void CGPSOffsetDlg::OnOK()
{
    // Guards the handler itself, so that it does not rely on the button being disabled.
    if (!m_TargetHeld)
        return;
    // An entry still being typed in counts as left.
    OnDirectionChanged();
    OnHorizontalChanged();
    OnVerticalChanged();
    Pnt offsetPoint;
    G2DataPosGeod offsetPosition;
    if (ComputeOffsetPoint(offsetPoint, offsetPosition) != 1)
        return;

    // The polar form of the offset for the raw file, in the project unit.
    const double verticalAngle = VerticalAngle(m_Horizontal, m_Vertical);
    // Both values come from the entries without conversion, since an angle depends only on their
    // ratio. Horizontal 4 and vertical 3 give a zenith angle of 53.13 degrees and a slope distance
    // of 5.
    const double slopeDistance = CGPSPosition::Hypot(m_Horizontal, m_Vertical);

    const int command = GnssServices::Get().GetMeasureMode();
    const int stake = command == kStakeCommand ? 1 : 0;
    CDlgEditPnts storeDialog(this);
    auto saver = std::make_unique<CSaveRawHelper_GPSMeasureDlg>(command);
    saver->SetGnssMeasurement(m_pManager, offsetPoint, &m_TargetStatistics, stake, &m_TargetData, nullptr, nullptr,
                              nullptr);
    // Averaged into a stored point, the held records still carry the offset.
    saver->SetOffset(m_Direction, verticalAngle, slopeDistance, m_Horizontal, m_Vertical, offsetPosition,
                     m_PostProcessing, m_Overridden);
    // The store call gets a copy it may write to; the target's own statistics stay as measured.
    G2DataStatistics statistics = m_TargetStatistics;
    const int result = PointsServices::Get().StorePointWithAveraging(
        saver.get(), &storeDialog, offsetPoint, m_StoreFlags | CDlgEditPnts::FLAG_MEASURED, nullptr, &statistics,
        L"");
    // Averaging took the saver over; it writes the records when it ends.
    if (result == CSaveRawHelper::kAveraged)
        (void)saver.release();

    int stored = 0;
    int antennaChanged = 0;
    // Only a direct store writes the GNSS records here; with any other result the stored flag
    // given to the manager below stays 0.
    if (result == 1 && m_pManager) {
        // The offset is passed in both forms, polar and as horizontal and vertical distance,
        // together with the position computed for the new point, because the statistics still
        // describe the target.
        m_pManager->StorePoint(offsetPoint, statistics, stake, m_TargetData, m_StartTime, m_EndTime,
                               m_PostProcessing, m_Direction, verticalAngle, slopeDistance, 0.0, 0.0, m_Overridden,
                               m_Horizontal, m_Vertical, L"", &offsetPosition);
        antennaChanged = storeDialog.GetAntennaChanged();
        stored = 1;
    }
    // Called after a refused store as well, with the flag telling the manager which case it was.
    // The base class's OnOK is not called, and the target stays held for a further offset.
    if (m_pManager)
        m_pManager->EndPointMeasurement(stored, 1, m_Target, m_PostProcessing, antennaChanged);
}

void CGPSOffsetDlg::OnCancel()
{
    CKWDialog::OnCancel();
}
