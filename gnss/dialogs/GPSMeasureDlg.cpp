// The GNSS point measurement (see the header): start-up, the hand-over of
// fixes from the driver's thread, the update step, OK and Cancel. The
// storing paths are in GPSMeasureDlgStore.cpp.
#include "GPSMeasureDlg.h"

#include "DepthSounder.h"
#include "G2.h"
#include "G2Base.h"
#include "GNSSModels.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GPSProfilePages.h"
#include "DlgEditPnts.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "STScreenBuffer.h"
#include "SurveyUtility.h"
#include "Transform.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

// Both threads wait at most this long for the snapshot. When the time runs out, the driver's side
// drops its copy and the dialog's side skips that message, so neither thread can hang on the
// other.
constexpr DWORD kMutexWaitMs = 100;
// The receiver make whose bubble shows without its text.
constexpr std::uint32_t kBubbleOnlyMake = 0x100000;
constexpr int kSureFixCommand = 39;
constexpr int kStakeCommand = 18;
constexpr int kTiltOffsetCommand = 38;
constexpr int kManualStart = 2;
constexpr double kMinuteMs = 60000.0;

// The eight values in the order of m_Values: real-time status,
// horizontal, vertical; post-processing status and time; solution, PDOP,
// satellites.
const int kValueControls[8] = {
    CGPSMeasureDlg::IDC_RT_STATUS, CGPSMeasureDlg::IDC_RT_HORZ, CGPSMeasureDlg::IDC_RT_VERT,
    CGPSMeasureDlg::IDC_PP_STATUS, CGPSMeasureDlg::IDC_PP_TIME, CGPSMeasureDlg::IDC_SOLUTION,
    CGPSMeasureDlg::IDC_PDOP,      CGPSMeasureDlg::IDC_SATELLITES,
};
// Indexes into m_Values, m_Texts and m_Colours. They must keep the order of kValueControls,
// because OnInitDialog attaches m_Values[i] to kValueControls[i]; a change in one list alone would
// put texts into the wrong control.
enum : int { kRtStatus, kRtHorz, kRtVert, kPpStatus, kPpTime, kSolution, kPdop, kSatellites };

const int kRealTimeControls[] = {CGPSMeasureDlg::IDC_RT_GROUP,          CGPSMeasureDlg::IDC_RT_STATUS,
                                 CGPSMeasureDlg::IDC_RT_HORZ,           CGPSMeasureDlg::IDC_RT_VERT,
                                 CGPSMeasureDlg::IDC_RT_STATUS_CAPTION, CGPSMeasureDlg::IDC_RT_HORZ_CAPTION,
                                 CGPSMeasureDlg::IDC_RT_VERT_CAPTION};
const int kPostProcessingControls[] = {CGPSMeasureDlg::IDC_PP_GROUP, CGPSMeasureDlg::IDC_PP_STATUS,
                                       CGPSMeasureDlg::IDC_PP_TIME, CGPSMeasureDlg::IDC_PP_STATUS_CAPTION,
                                       CGPSMeasureDlg::IDC_PP_TIME_CAPTION};

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// Runs in the constructor's initialiser list, so the layout is chosen before the window exists and
// does not follow a later rotation. Without an application object the portrait template is used.
UINT ChooseTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGPSMeasureDlg::IDD_LANDSCAPE : CGPSMeasureDlg::IDD_PORTRAIT;
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

double MetresToProject(double metres)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(metres, 1, 0) : metres;
}

// Without the utility the text stays in metres with three decimals, so 1.5 gives "1.500".
CString FormatMetres(double metres)
{
    if (CSurveyUtility* util = Util()) {
        DistanceFormat format;
        format.from = 1;
        return util->FormatDistance(metres, format);
    }
    CString text;
    text.Format(L"%.3f", metres);
    return text;
}

// OnInitDialog switches the updates off. Both ways of closing, the end of OnOK and EndCancelled,
// must switch them on again, or the map would stay frozen after the dialog is gone.
void SetMapUpdates(int on)
{
    if (CVLBaseApp* app = GetVLBaseApp())
        app->SetMapUpdatesEnabled(on);
}

// Decides between the two captions of the OK button: the commands listed here get IDS_DONE, the
// others IDS_STORE. Command 38 reads as done, for example, while 18 and 39 read as store.
bool IsStockCaptionCommand(int command)
{
    switch (command) {
    case 27: case 34: case 36: case 38: case 40: case 41:
        return true;
    default:
        return false;
    }
}

} // namespace

// The warning picture: the scaled bitmap drawn over the control.
class CGPSMeasureDlg::WarningPicture : public CStatic {
public:
    // The picture is borrowed: the dialog owns it through m_ScaledPicture, and this control must
    // not delete it.
    explicit WarningPicture(CSTScreenBuffer* picture) : m_pPicture(picture) {}
    void OnPaint() override
    {
        // The paint context is made even when there is no picture to draw, because it validates
        // the update region; without it Windows would keep sending paint messages.
        CPaintDC dc(this);
        if (m_pPicture && m_pPicture->IsCreated())
            m_pPicture->Draw(&dc, 0, 0, SRCCOPY);
    }

private:
    CSTScreenBuffer* m_pPicture;
};

static UINT s_MeasureMessage = RegisterWindowMessage(L"GNSS_Measure_Message");

BEGIN_MESSAGE_MAP(CGPSMeasureDlg, CKWDialog)
    ON_REGISTERED_MESSAGE(s_MeasureMessage, &CGPSMeasureDlg::OnMeasureMessage)
    ON_COMMAND(CGPSMeasureDlg::IDC_START_PP, &CGPSMeasureDlg::OnStartPostProcessing)
END_MESSAGE_MAP()

UINT CGPSMeasureDlg::GetMeasureMessage()
{
    return s_MeasureMessage;
}

CGPSMeasureDlg::CGPSMeasureDlg(G2* manager, CWnd* parent)
    : CKWDialog(ChooseTemplate(), parent), m_pManager(manager),
      m_Picture(std::make_unique<CSTScreenBuffer>()), m_ScaledPicture(std::make_unique<CSTScreenBuffer>())
{
    // Created unowned, so the first thread to wait gets it. If creation fails the handle is null,
    // and both OnPositionData and OnMeasureMessage return without doing anything.
    m_DataMutex = CreateMutex(nullptr, FALSE, L"DataMutex");
    m_Statistics.Clear();
    m_StartTime = m_EndTime = COleDateTime();
}

CGPSMeasureDlg::~CGPSMeasureDlg()
{
    m_PostWindow = nullptr;
    if (m_DataMutex)
        CloseHandle(m_DataMutex);
}

// Has to run before OnInitDialog, which reads m_Command and the tolerances. The profile is copied
// by value, so later changes to the configuration do not reach a running measurement unless the
// copy is taken again.
void CGPSMeasureDlg::Prepare(int command)
{
    m_Command = command;
    if (m_pManager)
        m_Profile = *m_pManager->GetConfig()->CopyActiveProfile();
}

int CGPSMeasureDlg::RunMeasurement(int command)
{
    Prepare(command);
    const INT_PTR result = DoModal();
    // Once the modal loop has ended the window handle is no longer valid, so the driver's thread
    // must find null here and post nothing.
    m_PostWindow = nullptr;
    return static_cast<int>(result);
}

void CGPSMeasureDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
}

// ---- Start-up ---------------------------------------------------------------------------

BOOL CGPSMeasureDlg::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetHelpTopic(L"gps_measurement.htm");
    SetOkButton(Text(IsStockCaptionCommand(m_Command) ? IDS_DONE : IDS_STORE));
    CKWDialog::OnInitDialog();

    const ProfileTolerance* t = &Tolerance();
    // With Override the surveyor may accept the point before the tolerances are met, and OK shows
    // this with its own icon. Without it OK stays disabled until HandleCompletion enables it.
    if (t->Override == 1) {
        SetOkButton(Text(IsStockCaptionCommand(m_Command) ? IDS_DONE : IDS_STORE), IDI_OVERRIDE,
                    IDI_OVERRIDE_DISABLED);
        RefreshButtons();
    }
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(t->Override == 1);

    m_StartButton.Initialize(this, IDC_START_PP, 0, nullptr, 0, 0, 0);

    // The warning picture, scaled to its control and hidden.
    if (CWnd* placeholder = GetDlgItem(IDC_WARNING)) {
        CRect r;
        placeholder->GetClientRect(&r);
        m_WarningPicture = std::make_unique<WarningPicture>(m_ScaledPicture.get());
        m_WarningPicture->SubclassDlgItem(IDC_WARNING, this);
        // The size checks guard the divisions below and leave the scaled picture uncreated on
        // failure, in which case the control paints nothing.
        if (m_Picture->CreateFromResource(IDB_WARNING) && m_Picture->GetWidth() > 0 && r.Width() > 0) {
            // The smaller ratio keeps the proportions and makes the whole bitmap fit: an 80 x 80
            // bitmap in a 40 x 30 control gives min(0.5, 0.375) = 0.375, so 30 x 30.
            const double scale = std::min(static_cast<double>(r.Width()) / m_Picture->GetWidth(),
                                          static_cast<double>(r.Height()) / m_Picture->GetHeight());
            m_ScaledPicture->CreateFromResource(IDB_WARNING, scale);
        }
        placeholder->ShowWindow(SW_HIDE);
    }

    for (int i = 0; i < 8; ++i) {
        m_Values[i].SubclassDlgItem(kValueControls[i], this);
        m_Values[i].SetBold(TRUE);
        // SetValue sets a colour only when it differs from this remembered one, so the array has
        // to start with the colour the controls start with.
        m_Colours[i] = kBlack;
    }

    G2Base* driver = m_pManager ? m_pManager->GetDriver() : nullptr;
    // Staking depends on real-time positions. If the tolerance set has them off, the user is told
    // so and taken to the configuration, and the profile is then copied afresh so that the changes
    // apply to this measurement.
    if (m_Command == kStakeCommand && t->RealTime == 0) {
        CPrompt prompt(GetTitle(), this, 4, 0);
        prompt.ShowSingleButton(Text(IDS_STAKE_NEEDS_REAL_TIME), CString(), nullptr, 594, 628);
        if (m_pManager) {
            CGPSProfilePages(*m_pManager->GetConfig()).ShowConfigMenu(this);
            m_Profile = *m_pManager->GetConfig()->CopyActiveProfile();
        }
    }
    // A receiver model without post-processing overrides the profile. Only the dialog's own copy
    // is changed, and a selected set outside 0 to kToleranceSets - 1 falls back to set 0. This
    // must come before the controls below are enabled from PostProcess.
    if (m_pManager && m_pManager->GetConfig()->CopyActiveModel().PostProcessOption == 0)
        m_Profile.Tolerances[m_Profile.Selected_Tolerance >= 0 && m_Profile.Selected_Tolerance < structProfileG2::kToleranceSets
                                 ? m_Profile.Selected_Tolerance
                                 : 0]
            .PostProcess = 0;
    // Fetched again because the profile may have been replaced above, and with it the selected
    // tolerance set.
    t = &Tolerance();

    for (int id : kRealTimeControls)
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(t->RealTime == 1);
    for (int id : kPostProcessingControls)
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(t->PostProcess == 1);
    if (CWnd* start = GetDlgItem(IDC_START_PP))
        start->ShowWindow(t->PostProcess == 1 && t->PPUsage == kManualStart ? SW_SHOW : SW_HIDE);

    // The bubble takes the place of its template control.
    if (CWnd* placeholder = GetDlgItem(IDC_BUBBLE)) {
        // The rectangle has to be read before the placeholder is destroyed. It comes in screen
        // coordinates, while a child window is created in its parent's client coordinates.
        CRect r;
        placeholder->GetWindowRect(&r);
        ScreenToClient(&r);
        placeholder->DestroyWindow();
        // Also serves OnMeasureMessage, which passes tilt to the bubble only when this is 1. A
        // value of 1 implies that a driver exists, which is why the block below uses it without a
        // check.
        m_TiltShown = driver && driver->IsTiltAvailable() == 1 && m_Profile.Tilt.Enable == 1 ? 1 : 0;
        m_Bubble.Create(this, r, IDC_BUBBLE, WS_CHILD | (m_TiltShown ? WS_VISIBLE : 0));
        if (m_TiltShown) {
            m_Bubble.m_ShowHeading = driver->ReportsHeading();
            m_Bubble.m_CheckLimit = m_Profile.Tilt.TiltReject;
            m_Bubble.m_TiltLimit = m_Profile.Tilt.TiltRejectValue;
            if (GetReceiverMake(static_cast<std::uint32_t>(m_Profile.Model)) == kBubbleOnlyMake)
                m_Bubble.m_Layout = 0;
        }
    }

    m_Point = Pnt();
    SetMapUpdates(0);
    if (driver)
        driver->SetDynamics(0, 1);
    // The measurement and the statistics are reset before the window handle is published and the
    // feed opened, so that the first fix to arrive is averaged into empty statistics.
    if (m_pManager)
        m_pManager->GetPositionMeasure()->ResetMeasurement(*t);
    m_Statistics.Clear();
    // From here on OnPositionData posts to this window; before this it copies the snapshot but
    // notifies nobody.
    m_PostWindow = GetSafeHwnd();
    if (m_pManager)
        m_pManager->m_MeasureDialogFeed = 1;
    G2Data current;
    // A first start time taken from the fix at hand. ShowPostProcessing replaces it once the
    // receiver is found recording. Without a current fix it keeps its initial value.
    if (m_pManager && m_pManager->GetCurrentData(current) == 1)
        m_StartTime = current.m_Position.GetTime();
    if (m_Command == kSureFixCommand) {
        SetValue(kRtStatus, Text(IDS_SHAKE), kBlack);
        if (driver)
            driver->SetRtkFixModeSureFix();
    }
    m_Complete = 0;
    m_CompletionHandled = 0;
    return TRUE;
}

// ---- Driver's thread ---------------------------------------------------------------------

void CGPSMeasureDlg::OnPositionData(const G2Data& data, int newPosition, int newTilt)
{
    // Runs on the driver's thread, so it touches no controls: it copies the data under the mutex
    // and posts. Posting returns at once, so the driver does not wait for the dialog to draw.
    if (!m_DataMutex || WaitForSingleObject(m_DataMutex, kMutexWaitMs) != WAIT_OBJECT_0)
        return;   // nothing copied: nothing to post either
    m_Snapshot.CopyFrom(data);
    ReleaseMutex(m_DataMutex);
    // The handle is loaded once into a local, so the test and the post use the same value even if
    // the dialog clears m_PostWindow in between.
    if (HWND window = m_PostWindow.load())
        ::PostMessage(window, s_MeasureMessage, static_cast<WPARAM>(newPosition), static_cast<LPARAM>(newTilt));
}

// ---- The update step ---------------------------------------------------------------------

LRESULT CGPSMeasureDlg::OnMeasureMessage(WPARAM newPosition, LPARAM newTilt)
{
    // Works on a local copy so that the mutex is held just for the copying and not during
    // averaging and drawing. The snapshot holds the latest fix only, so two queued messages can
    // read the same one.
    G2Data data;
    if (!m_DataMutex || WaitForSingleObject(m_DataMutex, kMutexWaitMs) != WAIT_OBJECT_0)
        return 0;   // the driver holds the snapshot: its own post follows
    data.CopyFrom(m_Snapshot);
    ReleaseMutex(m_DataMutex);

    G2Base* driver = m_pManager ? m_pManager->GetDriver() : nullptr;
    // Handled before the position test, so a message that brings tilt without a new position still
    // moves the bubble.
    if (newTilt == 1 && m_TiltShown)
        m_Bubble.SetData(data, 1);
    if (newPosition != 1 || !m_pManager)
        return 0;
    // A fix already averaged (its message came after a later copy) is not
    // counted again. Only a reported fix time tells fixes apart: a receiver
    // that sends none leaves every fix at the GPS epoch.
    const COleDateTime fixTime = data.m_Position.GetTime();
    const bool timed = fixTime.GetStatus() == COleDateTime::valid && fixTime != G2GpsEpoch();
    if (timed && m_HaveLastFix && fixTime == m_LastFixTime)
        return 0;
    // A fix without a usable time also clears m_HaveLastFix, so the next timed fix is accepted
    // without a comparison.
    m_LastFixTime = fixTime;
    m_HaveLastFix = timed ? 1 : 0;

    const ProfileTolerance& t = Tolerance();
    // m_Complete is set here and not cleared by later fixes: once the measurement has been
    // reported complete, it stays complete until the dialog starts again.
    if (m_pManager->GetPositionMeasure()->ProcessMeasurementEpoch(&data, &m_Statistics, m_PostProcessingRequested,
                                                                  m_Command == kSureFixCommand ? 1 : 0) == 1)
        m_Complete = 1;
    // With Override, one averaged epoch is enough to enable OK. A tolerance set with
    // post-processing alone does not even need that, so OK is enabled at the first new fix.
    if (t.Override == 1 && (m_Statistics.m_EpochCount > 0 || (t.RealTime == 0 && t.PostProcess == 1)))
        if (CWnd* ok = GetDlgItem(IDOK))
            ok->EnableWindow(TRUE);

    // If the sounder is stopped or gives no reading, the depth already in the statistics is left
    // as it is. Depth and water elevation are both converted to the project unit.
    if (DepthSounder* sounder = driver ? driver->GetDepthSounder() : nullptr) {
        double depth = 0.0;
        CString line;
        int status = 0;
        if (sounder->IsRunning() && sounder->GetDepth(&depth, &line, &status) == 1)
            m_Statistics.SetDepth(MetresToProject(depth), line, m_Profile.DepthSounder.WaterElevationApply,
                                  MetresToProject(m_Profile.DepthSounder.WaterElevationValue));
    }
    // Comes after the averaging and before the display, so whatever it changes in this local copy
    // affects the rows shown below and not the epoch already processed.
    data.ApplyCorrectionAgeLimit(t.Solution, t.CorrectionAge, 0, 0);

    int warning = 0;
    ShowStatusRow(data, warning);
    if (t.RealTime == 1)
        ShowRealTime(data, warning);
    if (t.PostProcess == 1)
        ShowPostProcessing();
    // Must stay last: with AutoStatistics it calls OnOK, which may store the point and close the
    // dialog.
    HandleCompletion();
    return 0;
}

void CGPSMeasureDlg::ShowStatusRow(G2Data& data, int& warning)
{
    const ProfileTolerance& t = Tolerance();
    const int type = data.m_Position.m_SolutionType;
    const double pdop = data.m_Satellites.m_Pdop;
    const int satellites = data.m_Satellites.m_UsedCount;
    CString solution, pdopText, satText;
    m_pManager->GetSolutionTypeText(solution, static_cast<unsigned>(type), 1);
    pdopText.Format(L"%.2f", pdop);
    satText.Format(L"%d", satellites);
    COLORREF colours[3] = {kBlack, kBlack, kBlack};
    if (t.RealTime == 1) {
        // In the order of the three colours: solution, PDOP, satellites. A value equal to its
        // limit passes; with a PDOP limit of 4.0, 4.0 is green and 4.1 is red. Without real time
        // the values stay black and raise no warning.
        const bool bad[3] = {type < t.Solution, pdop > t.PDOP, satellites < t.SVComputed};
        for (int i = 0; i < 3; ++i) {
            colours[i] = bad[i] ? kRed : kGreen;
            if (bad[i])
                warning = 1;
        }
    }
    SetValue(kSolution, solution, colours[0]);
    SetValue(kPdop, pdopText, colours[1]);
    SetValue(kSatellites, satText, colours[2]);
}

void CGPSMeasureDlg::ShowRealTime(const G2Data& data, int& warning)
{
    const ProfileTolerance& t = Tolerance();
    // The averaged deviations are preferred. If either is still zero, both are taken from the
    // latest fix, so the two numbers shown come from the same source. Latitude and longitude
    // combine as a root of squares: 0.003 and 0.004 give 0.005.
    const G2DataPosGeod& s = m_Statistics.m_Position;
    double horizontal = CGPSPosition::Hypot(s.m_SigmaLatitude, s.m_SigmaLongitude);
    double vertical = s.m_SigmaHeight;
    if (horizontal == 0.0 || vertical == 0.0) {
        const G2DataPosGeod& p = data.m_Position.m_Position;
        horizontal = CGPSPosition::Hypot(p.m_SigmaLatitude, p.m_SigmaLongitude);
        vertical = p.m_SigmaHeight;
    }
    // A receiver that gives no deviations: unknown, and said so, never 0.
    const bool known = horizontal > 0.0 && vertical > 0.0;
    if (known && (horizontal > t.StdDevHorz || vertical > t.StdDevVert))
        warning = 1;
    G2Base* driver = m_pManager->GetDriver();
    // This is reached on each new fix until the occupation is marked; after that,
    // m_OccupationMarked makes the call return at once. Tilt offset measurements do not mark an
    // occupation here.
    if (!m_PostProcessingBegun && driver && driver->IsReceiverRecording() == 1 && m_Command != kTiltOffsetCommand)
        BeginReceiverOccupation();
    // A finished real-time measurement hides the warning, even if the latest fix by itself breaks
    // a limit.
    const int complete = m_Statistics.m_RealTimeValid == 1;
    if (complete)
        warning = 0;
    // During command 39 the shake instruction set in OnInitDialog stays visible until the
    // statistics have a text of their own or the measurement is complete.
    if (m_Command != kSureFixCommand || complete || !m_Statistics.m_RealTimeText.IsEmpty())
        SetValue(kRtStatus, m_Statistics.m_RealTimeText, complete ? kGreen : kBlack);
    const CString unknown = Text(IDS_PRECISION_NOT_SENT);
    SetValue(kRtHorz, known ? FormatMetres(horizontal) : unknown, kBlack);
    SetValue(kRtVert, known ? FormatMetres(vertical) : unknown, kBlack);
    ShowWarning(warning);
}

void CGPSMeasureDlg::ShowPostProcessing()
{
    G2Base* driver = m_pManager->GetDriver();
    // Happens once, at the first update where post-processing has started and the receiver is
    // recording. The start time then moves from the opening of the dialog to this moment.
    if (m_Statistics.m_PostProcessingStarted == 1 && !m_PostProcessingBegun && driver &&
        driver->IsReceiverRecording() == 1) {
        BeginReceiverOccupation();
        G2Data current;
        if (m_pManager->GetCurrentData(current) == 1)
            m_StartTime = current.m_Position.GetTime();
        m_PostProcessingBegun = 1;
    }
    const double ms = static_cast<double>(m_Statistics.m_PostProcessingTime);
    CString elapsed;
    // The time is counted in milliseconds: 45000 is shown as 45 seconds, 90000 as 1.5 minutes.
    if (ms < kMinuteMs)
        elapsed.Format(Text(IDS_SECONDS), ms / 1000.0);
    else
        elapsed.Format(Text(IDS_MINUTES), ms / 1000.0 / 60.0);
    SetValue(kPpStatus, m_Statistics.m_PostProcessingText, m_Statistics.m_PostProcessingValid == 1 ? kGreen : kBlack);
    SetValue(kPpTime, elapsed, kBlack);
}

void CGPSMeasureDlg::HandleCompletion()
{
    // m_Complete stays 1 while further fixes arrive, so the second flag keeps the sound, the focus
    // change and the automatic OK from repeating.
    if (m_Complete != 1 || m_CompletionHandled)
        return;
    // Set before OnOK can run, because OnOK reads it to tell a completed measurement from one
    // accepted early by override.
    m_CompletionHandled = 1;
    if (CVLBaseApp* app = GetVLBaseApp())
        app->PlayEventSound(2);
    SetOkButton(Text(IsStockCaptionCommand(m_Command) ? IDS_DONE : IDS_STORE), IDI_OK, IDI_OK_DISABLED);
    RefreshButtons();
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->EnableWindow(TRUE);
        ok->SetFocus();
    }
    if (Tolerance().AutoStatistics == 1)
        OnOK();
}

// Writes to the control only when text or colour has changed, which spares repainting on every
// fix. If the control does not exist, the remembered values stay untouched too.
void CGPSMeasureDlg::SetValue(int index, const CString& text, COLORREF colour)
{
    if (!m_Values[index].GetSafeHwnd())
        return;
    if (m_Colours[index] != colour) {
        m_Colours[index] = colour;
        m_Values[index].SetTextColor(colour);
    }
    if (m_Texts[index] != text) {
        m_Texts[index] = text;
        m_Values[index].SetWindowText(text);
    }
}

void CGPSMeasureDlg::ShowWarning(int show)
{
    if (m_WarningPicture && m_WarningPicture->GetSafeHwnd() &&
        (m_WarningPicture->IsWindowVisible() ? 1 : 0) != show)
        m_WarningPicture->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CGPSMeasureDlg::OnStartPostProcessing()
{
    if (CWnd* start = GetDlgItem(IDC_START_PP))
        start->EnableWindow(FALSE);
    // Only a request: it is handed to ProcessMeasurementEpoch with the next new fix, and it stays
    // set for the rest of the measurement.
    m_PostProcessingRequested = 1;
}

// ---- The receiver's occupation mark ------------------------------------------------------

void CGPSMeasureDlg::BeginReceiverOccupation()
{
    G2Base* driver = m_pManager->GetDriver();
    if (m_OccupationMarked || !driver || driver->IsReceiverRecording() != 1)
        return;
    // Some receivers want the point's name at the start of the occupation, so the user is asked
    // now, with the feed off while the dialog is open. Refusing the name cancels the whole
    // measurement.
    if (driver->OccupationNeedsPointName() == 1) {
        m_pManager->m_MeasureDialogFeed = 0;
        CDlgEditPnts dialog(this);
        if (dialog.StorePoint(&m_Point, STORE_ASK_NAME, nullptr, nullptr, L"") != 1) {
            EndCancelled();
            return;
        }
        driver->MarkOccupationText(0, m_Point.GetIdTxt(), m_Point.GetDesc());
        m_OccupationMarked = 1;
        m_NamedFirst = 1;
        m_pManager->m_MeasureDialogFeed = 1;
        return;
    }
    driver->MarkOccupationText(0, L"", L"");
    m_OccupationMarked = 1;
}

// ---- OK and Cancel -----------------------------------------------------------------------

int CGPSMeasureDlg::HasPosition(G2Data& current, int& haveCurrent)
{
    // The caller gets haveCurrent in either case, since OnOK needs the current fix for the end
    // time even when averaged epochs already provide the position.
    haveCurrent = m_pManager && m_pManager->GetCurrentData(current) == 1 ? 1 : 0;
    if (m_Statistics.m_EpochCount > 0 || m_Complete)
        return 1;
    return haveCurrent && current.m_Position.m_SolutionType != G2_SOLUTION_NONE ? 1 : 0;
}

void CGPSMeasureDlg::OnOK()
{
    if (!m_pManager) {
        CKWDialog::OnOK();
        return;
    }
    G2Data current;
    int haveCurrent = 0;
    // Accepted early with nothing measured and no fix at hand: there is no
    // position to store.
    if (!HasPosition(current, haveCurrent)) {
        CPrompt prompt(GetTitle(), this, 4, 0);
        prompt.ShowSingleButton(Text(IDS_NO_POSITION), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        return;
    }
    // The feed is closed before the statistics are turned into a point. The refusal below has to
    // open it again, because the dialog then goes on measuring.
    m_pManager->m_MeasureDialogFeed = 0;
    G2Base* driver = m_pManager->GetDriver();
    const ProfileTolerance& t = Tolerance();
    if (haveCurrent) {
        m_EndTime = current.m_Position.GetTime();
        // Accepted before any epoch was averaged: the current fix alone becomes the statistics.
        // Its grid coordinates are computed here because the storing below starts from m_GridA. Y
        // takes the north value and X the east.
        if (m_Statistics.m_EpochCount == 0) {
            current.MakeStatistics(m_Statistics);
            const G2DataPosGeod& p = m_Statistics.m_Position;
            double n = 0.0, e = 0.0, z = 0.0;
            m_Statistics.m_GridA.m_Status =
                m_pManager->GetPosition()->GeodeticToGrid(p.m_Latitude, p.m_Longitude, p.m_Height, &n, &e, &z);
            m_Statistics.m_GridA.m_Y = n;
            m_Statistics.m_GridA.m_X = e;
            m_Statistics.m_GridA.m_Z = z;
        }
    }
    // Asked before the receiver is switched back and before anything is stored, so that a "no" can
    // return to the measurement.
    if (!KeepUnknownPrecision(t)) {
        m_pManager->m_MeasureDialogFeed = 1;
        return;
    }
    if (m_Command == kSureFixCommand && driver)
        driver->SetRtkFixModeNormal();
    if (!m_PostProcessingBegun && driver)
        driver->SetDynamics(1, 1);
    // An early acceptance counts as valid although the tolerances were not reached, and
    // m_Overridden records that. The post-processing part is marked valid only if it had really
    // begun.
    if (t.Override == 1 && !m_CompletionHandled) {
        m_Overridden = 1;
        if (t.RealTime == 1)
            m_Statistics.m_RealTimeValid = 1;
        if (t.PostProcess == 1 && m_PostProcessingBegun)
            m_Statistics.m_PostProcessingValid = 1;
    }

    // m_GridA keeps the grid position in metres, while m_GridB holds it in the project unit and,
    // except for command 40, after the transformation. The conversion must come first, as the
    // transformation works on the converted values.
    G2DataPosCart& grid = m_Statistics.m_GridB;
    grid = m_Statistics.m_GridA;
    grid.m_X = MetresToProject(m_Statistics.m_GridA.m_X);
    grid.m_Y = MetresToProject(m_Statistics.m_GridA.m_Y);
    grid.m_Z = MetresToProject(m_Statistics.m_GridA.m_Z);
    if (m_Command != 40)
        if (CTransform* transform = GetVLBaseApp() ? GetVLBaseApp()->GetTransform() : nullptr)
            transform->TransformGrid(grid.m_X, grid.m_Y, grid.m_Z, nullptr, nullptr);
    m_Point.y = grid.m_Y;
    m_Point.x = grid.m_X;
    m_Point.z = grid.m_Z;
    ApplyGroupCodeOffset(m_Point);

    // Only FinishByMode can change this; the direct way of storing leaves it at 0.
    int antennaChanged = 0;
    int stored = 0;
    if (StoresDirectly())
        stored = StoreWithoutDialog();
    else
        stored = FinishByMode(antennaChanged);
    // The measured point is stored as a copy that takes the name typed in
    // the store dialog; the occupation's end names that point.
    Pnt finished = m_Point;
    if (stored == 1 && !m_StoredPointId.IsEmpty()) {
        finished.SetIdTxt(m_StoredPointId);
        finished.SetDesc(m_StoredPointDescription);
    }
    // Called whether or not the point was stored; the flag tells the manager which. The occupation
    // mark and the post-processing state go along with it.
    m_pManager->EndPointMeasurement(m_OccupationMarked, stored, finished, m_PostProcessingBegun, antennaChanged);
    SetMapUpdates(1);
    m_PostWindow = nullptr;
    CKWDialog::OnOK();
}

// A real-time point without precision cannot pass the tolerance's
// deviations by itself: the surveyor decides whether it is stored. True to
// go on storing.
bool CGPSMeasureDlg::KeepUnknownPrecision(const ProfileTolerance& t)
{
    if (t.RealTime != 1 || m_Statistics.m_Position.HasPrecision())
        return true;
    CString question;
    question.Format(Text(IDS_STORE_UNKNOWN_PRECISION), FormatMetres(t.StdDevHorz).GetString(),
                    FormatMetres(t.StdDevVert).GetString());
    CPrompt prompt(GetTitle(), this, 4, 0);
    return prompt.AskTwoChoices(question, 1, CString()) == 1;
}

void CGPSMeasureDlg::OnCancel()
{
    // The feed is left on while the question is open, so after a "no" the measurement simply
    // continues.
    CPrompt prompt(GetTitle(), this, 4, 0);
    if (prompt.AskTwoChoices(Text(IDS_CANCEL_QUESTION), 1, CString()) != 1)
        return;
    EndCancelled();
}

void CGPSMeasureDlg::EndCancelled()
{
    // Shared by the Cancel button and by a refused point name, hence no question here.
    G2Base* driver = m_pManager ? m_pManager->GetDriver() : nullptr;
    // The tilt offset dialog hid itself for this measurement and has to be brought back, since no
    // result will be delivered to it.
    if (m_Command == kTiltOffsetCommand && m_pManager)
        m_pManager->ShowTiltOffsetDialog();
    if (m_Command == kSureFixCommand && driver)
        driver->SetRtkFixModeNormal();
    // Sent only if the start of the occupation was marked. After a refused name m_OccupationMarked
    // is still 0, so the receiver gets no end without a beginning.
    if (m_OccupationMarked && driver)
        driver->MarkOccupationText(2, m_Point.GetIdTxt(), m_Point.GetDesc());
    if (m_pManager)
        m_pManager->m_MeasureDialogFeed = 0;
    if (driver)
        driver->SetDynamics(1, 1);
    SetMapUpdates(1);
    m_PostWindow = nullptr;
    CKWDialog::OnCancel();
}
