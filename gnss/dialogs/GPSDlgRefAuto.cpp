/*
 * Averages autonomous fixes into a base position and sets it as the profile's reference.
 * OnPositionData copies each fix into a snapshot under the mutex and posts a message; its handler
 * copies the snapshot out again, drops repeats and passes the rest to AddEpoch, which updates the
 * sums and means. Start clears the averages and sets m_ReferenceDialogFeed, without which the
 * handler ignores messages; OK and Cancel clear it. OnOK then saves the mean, offers it as a
 * stored point, writes the base records and, for variant 1, localises on a known point before
 * Finish hands over to the link.
 */
#include "GPSDlgRefAuto.h"

#include "CgPoint.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSDlgRefSupport.h"
#include "GPSPosition.h"
#include "GPSProfilePages.h"
#include "GnssServices.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "Transform.h"
#include "VLBaseApp.h"
#include "WinSync.h"
#include "WinTime.h"

#include <cmath>

using namespace gnss_ref;

namespace {

// The wait is bounded on both sides of the snapshot: a fix that cannot get the lock in time is
// left out of the mean, and neither side stalls.
constexpr DWORD kMutexWaitMs = 100;
enum : int { kButtonsFirstThirdSecond = 4, kPromptSound = 4, kIconOk = 594, kIconOkDisabled = 628 };
// Each epoch is judged on its own by the first tolerance set with these
// limits: one observation, an autonomous fix, deviations up to 1000 m.
constexpr int kEpochObservations = 1;
constexpr int kEpochSolution = G2_SOLUTION_AUTONOMOUS;
constexpr double kEpochDeviation = 1000.0;

// Start shows these controls for variant 1 and hides them otherwise.
const int kKnownPointControls[] = {CGPSDlgRefAuto::IDC_POINT_ID, CGPSDlgRefAuto::IDC_NORTH,
                                   CGPSDlgRefAuto::IDC_EAST, CGPSDlgRefAuto::IDC_ELEVATION};

UINT RefAutoTemplate(int variant)
{
    CVLBaseApp* app = GetVLBaseApp();
    const bool landscape = app && app->IsLandscape();
    if (variant == 1)
        return landscape ? CGPSDlgRefAuto::IDD_LOCAL_LANDSCAPE : CGPSDlgRefAuto::IDD_LOCAL;
    return landscape ? CGPSDlgRefAuto::IDD_LANDSCAPE : CGPSDlgRefAuto::IDD;
}

// An angle difference reduced to (-180, 180].
double Wrap180(double degrees)
{
    // fmod keeps the sign of its argument and leaves a value between -360 and 360, so one
    // correction is enough: -359.8 becomes 0.2, and -180 becomes 180.
    double d = std::fmod(degrees, 360.0);
    if (d > 180.0)
        d -= 360.0;
    else if (d <= -180.0)
        d += 360.0;
    return d;
}

} // namespace

static UINT s_ReferenceMessage = RegisterWindowMessage(L"GNSS_Reference_Message");

BEGIN_MESSAGE_MAP(CGPSDlgRefAuto, CKWDialog)
    ON_REGISTERED_MESSAGE(s_ReferenceMessage, &CGPSDlgRefAuto::OnReferenceMessage)
    ON_COMMAND(CGPSDlgRefAuto::IDC_RESTART, &CGPSDlgRefAuto::Restart)
    ON_EN_KILLFOCUS(CGPSDlgRefAuto::IDC_POINT_ID, &CGPSDlgRefAuto::OnKnownPointChanged)
END_MESSAGE_MAP()

UINT CGPSDlgRefAuto::GetReferenceMessage()
{
    return s_ReferenceMessage;
}

// A null manager falls back to the active one, which may be null as well; hence the tests of
// m_pManager in the other methods.
CGPSDlgRefAuto::CGPSDlgRefAuto(int variant, G2* manager, CWnd* parent)
    : CKWDialog(RefAutoTemplate(variant), parent), m_Variant(variant), m_pManager(manager ? manager : G2::GetActive())
{
    // Named mutexes are shared: code that creates one with the same name gets a handle to the same
    // lock. It starts unowned, and a failed creation leaves null, which the snapshot code tests
    // for.
    m_DataMutex = CreateMutex(nullptr, FALSE, L"DataMutex");
    SetTitle(Text(IDS_TITLE));
    SetHelpTopic(L"Reference_Receiver_Position.htm");
    SetButtonMode(kButtonsFirstThirdSecond);
    SetOkButton(Text(IDS_OK));
    SetThirdButton(Text(IDS_RESTART));
}

CGPSDlgRefAuto::~CGPSDlgRefAuto()
{
    // Cleared before the window closes, so that a fix arriving from then on finds no window to
    // post to.
    m_PostWindow = nullptr;
    if (GetSafeHwnd())
        CloseModeless();
    if (m_DataMutex)
        CloseHandle(m_DataMutex);
}

// The dialog's own tick source comes first, then the manager's, then the system's. m_StartTick is
// read through here too, so both ends of the elapsed time normally come from one clock.
DWORD CGPSDlgRefAuto::Now() const
{
    if (m_Ticks)
        return m_Ticks();
    if (m_pManager && m_pManager->m_Ticks)
        return m_pManager->m_Ticks();
    return GetTickCount();
}

BOOL CGPSDlgRefAuto::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    for (int id : {IDC_LATITUDE, IDC_LONGITUDE, IDC_HEIGHT, IDC_NORTH, IDC_EAST, IDC_ELEVATION})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(FALSE);
    if (GetDlgItem(IDC_POINT_ID)) {
        m_IdEdit.SubclassDlgItem(IDC_POINT_ID, this);
        m_IdEdit.Init(kEditKind, this);
    }
    // OK stays disabled until Refresh sees at least one averaged epoch.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    m_PostWindow = GetSafeHwnd();
    return TRUE;
}

// ---- Start and the hand-over -------------------------------------------------------

void CGPSDlgRefAuto::Start()
{
    const int show = m_Variant == 1 ? SW_SHOW : SW_HIDE;
    for (int id : kKnownPointControls)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(show);
    for (int id = IDC_LABEL_FIRST; id <= IDC_LABEL_LAST; ++id)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(show);

    CVLBaseApp* app = GetVLBaseApp();
    CTransform* transform = app ? app->GetTransform() : nullptr;
    // Any answer but the first choice cancels here, before the averages are reset or the driver is
    // touched.
    if (transform && transform->HasLocalisation() == 1) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        if (prompt.AskTwoChoices(Text(IDS_LOCALISATION_IN_USE), 1, CString()) != 1) {
            OnCancel();
            return;
        }
    }
    m_KnownPoint = Pnt();
    m_KnownId.Empty();
    Restart();
    G2Base* driver = m_pManager ? m_pManager->GetDriver() : nullptr;
    if (driver) {
        CWaitCursor wait;
        driver->SetRoverMode(-1);
        driver->StopDataLink();
    }
    // The feed opens last, after the averages are cleared and the data link is told to stop;
    // messages handled earlier are dropped.
    if (m_pManager)
        m_pManager->m_ReferenceDialogFeed = 1;
    Refresh(0);
}

void CGPSDlgRefAuto::OnPositionData(const G2Data& data)
{
    if (!m_DataMutex || WaitForSingleObject(m_DataMutex, kMutexWaitMs) != WAIT_OBJECT_0)
        return;   // nothing copied: posting would average the previous fix again
    // The snapshot holds one fix. If a second arrives before the first message is handled, it
    // overwrites the first, and both messages then find the later fix.
    m_Snapshot.CopyFrom(data);
    ReleaseMutex(m_DataMutex);
    // Posted after the release, so the handler does not meet a lock still held here, and without
    // waiting for the dialog to process it.
    if (HWND window = m_PostWindow.load())
        ::PostMessage(window, s_ReferenceMessage, 0, 0);
}

// ---- Averaging ----------------------------------------------------------------------

LRESULT CGPSDlgRefAuto::OnReferenceMessage(WPARAM, LPARAM)
{
    G2Data data;
    if (!m_DataMutex || WaitForSingleObject(m_DataMutex, kMutexWaitMs) != WAIT_OBJECT_0)
        return 0;   // the reader holds the snapshot: its own post follows
    // A local copy keeps the lock short: averaging and redrawing run without it.
    data.CopyFrom(m_Snapshot);
    ReleaseMutex(m_DataMutex);
    // A message queued before OK or Cancel can still arrive afterwards; the flag keeps it out of
    // the mean.
    if (!m_pManager || m_pManager->m_ReferenceDialogFeed.load() != 1)
        return 0;
    // A fix already counted (its message came after a later copy) is not
    // averaged again. Only a reported fix time tells fixes apart.
    const COleDateTime fixTime = data.m_Position.GetTime();
    // A time equal to the epoch counts as not reported. Such fixes are all passed on, since
    // repeats among them cannot be recognised.
    const bool timed = fixTime.GetStatus() == COleDateTime::valid && fixTime != G2GpsEpoch();
    if (timed && m_HaveLastFix && fixTime == m_LastFixTime)
        return 0;
    // Stored before the fix is judged, so a rejected fix is not judged again either.
    m_LastFixTime = fixTime;
    m_HaveLastFix = timed ? 1 : 0;
    AddEpoch(data);
    Refresh(1);
    return 0;
}

void CGPSDlgRefAuto::AddEpoch(const G2Data& data)
{
    // Only this local copy of the first tolerance set is altered; the limits in the profile stay
    // as they are.
    ProfileTolerance tolerance = m_pManager->GetConfig()->CopyActiveProfile()->Tolerances[0];
    tolerance.Observations = kEpochObservations;
    tolerance.Solution = kEpochSolution;
    tolerance.StdDevHorz = kEpochDeviation;
    tolerance.StdDevVert = kEpochDeviation;
    CGnssPositionMeasure* measure = m_pManager->GetPositionMeasure();
    // Reset for every epoch, so that earlier ones have no part in the verdict.
    measure->ResetMeasurement(tolerance);
    G2DataStatistics statistics;
    const int step = measure->ProcessMeasurementEpoch(&data, &statistics, 0, 0);
    const bool valid = data.m_Position.m_SolutionType >= G2_SOLUTION_AUTONOMOUS;
    // A rejected epoch changes the status text only; count, sums and means stay.
    if (step != 1 || statistics.m_RealTimeValid != 1 || !valid) {
        m_Status = Text(IDS_REJECTED) + statistics.m_RealTimeText + L".";
        return;
    }
    const G2DataPosGeod& g = data.m_Position.m_Position;
    if (m_Count == 0)
        m_FirstLongitude = g.m_Longitude;
    ++m_Count;
    m_LatitudeSum += g.m_Latitude;
    // Longitudes are summed as offsets from the first epoch's, so that a
    // base near the date line does not average across the earth.
    m_LongitudeSum += Wrap180(g.m_Longitude - m_FirstLongitude);
    m_HeightSum += g.m_Height;
    const double share = 1.0 / m_Count;
    m_MeanLatitude = m_LatitudeSum * share;
    // With epochs at 179.9, -179.9 and -179.9 the offsets are 0, 0.2 and 0.2. Their mean of 0.133
    // gives 180.033, which the outer wrap turns into -179.967.
    m_MeanLongitude = Wrap180(m_FirstLongitude + m_LongitudeSum * share);
    m_MeanHeight = m_HeightSum * share;
    // Unsigned subtraction stays right when the tick counter wraps once. Whole seconds are taken
    // first: 90500 ms gives 90 s, shown as 1.5 minutes.
    const double minutes = static_cast<double>((Now() - m_StartTick) / 1000u) * (1.0 / 60.0);
    m_Status.Format(Text(IDS_AVERAGED), m_Count, minutes);
}

void CGPSDlgRefAuto::Restart()
{
    m_Count = 0;
    m_FirstLongitude = 0.0;
    m_LatitudeSum = m_LongitudeSum = m_HeightSum = 0.0;
    m_MeanLatitude = m_MeanLongitude = m_MeanHeight = 0.0;
    m_StartTick = Now();
    // Clearing the flag is enough to make the old fix time irrelevant, so the current fix may open
    // the new average.
    m_HaveLastFix = 0;
    // OK and the means follow the restart at once: OK must not set a base
    // at 0, 0, 0 before the next epoch.
    if (GetSafeHwnd())
        Refresh(1);
}

// A nonzero saveFirst reads the typed point id into m_KnownId, so an epoch arriving while the user
// types does not overwrite the field. Zero goes the other way and, for variant 1, writes the known
// point and its id to the controls. Both update OK, the status and the means.
void CGPSDlgRefAuto::Refresh(int saveFirst)
{
    if (!GetSafeHwnd())
        return;
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_Count != 0);
    if (saveFirst) {
        if (GetDlgItem(IDC_POINT_ID))
            GetDlgItemText(IDC_POINT_ID, m_KnownId);
    } else if (m_Variant == 1) {
        CSurveyUtility* util = Util();
        const bool known = !m_KnownPoint.GetIdTxt().IsEmpty();
        DistanceFormat format;
        // In a point, y is north and x is east.
        SetDlgItemText(IDC_NORTH, known && util ? util->FormatDistance(m_KnownPoint.y, format) : CString());
        SetDlgItemText(IDC_EAST, known && util ? util->FormatDistance(m_KnownPoint.x, format) : CString());
        SetDlgItemText(IDC_ELEVATION, known && util ? util->FormatDistance(m_KnownPoint.z, format) : CString());
        SetDlgItemText(IDC_POINT_ID, m_KnownId);
    }
    SetDlgItemText(IDC_STATUS, m_Status);
    const bool empty = m_Count == 0 || m_MeanLatitude == 0.0 || m_MeanLongitude == 0.0;
    SetDlgItemText(IDC_LATITUDE, empty ? CString() : FormatLatitude(m_MeanLatitude));
    SetDlgItemText(IDC_LONGITUDE, empty ? CString() : FormatLongitude(m_MeanLongitude));
    SetDlgItemText(IDC_HEIGHT, empty ? CString() : FormatMetres(m_MeanHeight));
}

// Runs when the id field loses focus. An empty or unknown id leaves a default point, whose empty
// id blanks the coordinates in Refresh and makes OnOK refuse.
void CGPSDlgRefAuto::OnKnownPointChanged()
{
    GetDlgItemText(IDC_POINT_ID, m_KnownId);
    m_KnownId.Trim();
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    CgPoint* found = store && !m_KnownId.IsEmpty() ? store->FindPoint(m_KnownId) : nullptr;
    m_KnownPoint = found ? found->getPnt() : Pnt();
    Refresh(0);
}

// ---- OK and Cancel --------------------------------------------------------------------

void CGPSDlgRefAuto::SetProfileBase()
{
    // Stopped before the means are read: the prompts that follow in OnOK let messages through, and
    // a further epoch would make the records and localisation differ from the saved profile.
    m_pManager->m_ReferenceDialogFeed = 0;
    {
        CGPSConfig* config = m_pManager->GetConfig();
        auto lock = config->LockActive();
        structProfileG2* profile = config->GetActiveProfile();
        profile->Reference.Latitude = m_MeanLatitude;
        profile->Reference.Longitude = m_MeanLongitude;
        profile->Reference.Height = m_MeanHeight;
    }
    GnssServices::Get().SaveSettings();
}

// Returns 0 when the conversion fails or the user declines, otherwise the result of
// StoreBasePoint. After a successful conversion point is filled in even if the user declines, so
// callers must go by the return value.
int CGPSDlgRefAuto::OfferBasePoint(UINT question, Pnt& point, int& found)
{
    found = 0;
    double north = 0.0, east = 0.0, elevation = 0.0;
    if (m_pManager->GetPosition()->GeodeticToGrid(m_MeanLatitude, m_MeanLongitude, m_MeanHeight, &north, &east,
                                                  &elevation) == CGPSPosition::FAILED) {
        // Coordinates the conversion did not give must not become a point.
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        prompt.ShowSingleButton(Text(IDS_MEAN_NOT_CONVERTED), CString(), nullptr, kIconOk, kIconOkDisabled);
        return 0;
    }
    // East goes before north, matching x and y, and metres become project units.
    point = Pnt(L"", MetresToProject(east), MetresToProject(north), MetresToProject(elevation));
    CPrompt prompt(GetTitle(), this, kPromptSound, 0);
    if (prompt.AskTwoChoices(Text(question), 1, CString()) != 1)
        return 0;
    return StoreBasePoint(this, point, Text(IDS_TITLE), m_MeanLatitude, m_MeanLongitude, m_MeanHeight, &found);
}

void CGPSDlgRefAuto::OnOK()
{
    if (m_Count == 0 || !m_pManager)
        return;   // no epoch: there is no position to set
    // Refused before SetProfileBase, so the feed stays on and averaging continues while the user
    // picks a point.
    if (m_Variant == 1 && m_KnownPoint.GetIdTxt().IsEmpty()) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        prompt.ShowSingleButton(Text(IDS_NO_KNOWN_POINT), CString(), nullptr, kIconOk, kIconOkDisabled);
        return;
    }
    SetProfileBase();
    CGPSConfig* config = m_pManager->GetConfig();
    Pnt point;
    int found = 0;
    // Variant 0 shows the antenna page before writing the records, with the point if it was
    // stored.
    if (m_Variant == 0) {
        const int stored = OfferBasePoint(IDS_STORE_QUESTION, point, found);
        CGPSProfilePages(*config).ShowAntennaPage(this);
        WriteBaseRecords(m_pManager, stored ? &point : nullptr, m_MeanLatitude, m_MeanLongitude, m_MeanHeight);
    } else {
        // Here the point counts only if it was both stored and found. Its records are then written
        // before the antenna page; otherwise records without a point follow the page, so exactly
        // one set is written.
        const int written = OfferBasePoint(IDS_STORE_QUESTION_LOCAL, point, found) == 1 && found == 1;
        if (written)
            WriteBaseRecords(m_pManager, &point, m_MeanLatitude, m_MeanLongitude, m_MeanHeight);
        CGPSProfilePages(*config).ShowAntennaPage(this);
        if (!written)
            WriteBaseRecords(m_pManager, nullptr, m_MeanLatitude, m_MeanLongitude, m_MeanHeight);
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        const int scale = prompt.AskTwoChoices(Text(IDS_SCALE_QUESTION), 1, CString()) == 1 ? 1 : 0;
        CVLBaseApp* app = GetVLBaseApp();
        // Ties the known point's grid coordinates to the mean position; scale is 1 only if the
        // user took the first choice.
        if (CTransform* transform = app ? app->GetTransform() : nullptr)
            transform->LocaliseOnPoint(m_KnownPoint.GetIdTxt(), m_KnownPoint.GetDesc(), m_KnownPoint.x,
                                       m_KnownPoint.y, m_KnownPoint.z, m_MeanLatitude, m_MeanLongitude,
                                       m_MeanHeight, scale, 0);
    }
    Finish();
}

void CGPSDlgRefAuto::Finish()
{
    m_Status = Text(IDS_BASE_SET);
    Refresh(1);
    // Paints the new status at once, before the hand-over starts, instead of when the message loop
    // next runs.
    UpdateWindow();
    HandOverToLink(m_pManager, this);
    HideModeless();
}

void CGPSDlgRefAuto::OnCancel()
{
    // Also reached from Start when the user declines, at which point the feed may never have been
    // opened.
    if (m_pManager)
        m_pManager->m_ReferenceDialogFeed = 0;
    CKWDialog::OnCancel();
}
