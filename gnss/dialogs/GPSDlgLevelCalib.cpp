/*
 * Runs two modal calibration dialogs against the active GNSS driver, which they look up anew for
 * each step. The first goes from instructions to Start, which asks the driver to begin and learns
 * whether the run can be cancelled and who ends it: the user through Finish, or the receiver,
 * polled by a one-second timer. Its closing paths meet in End, which stops the timer before the
 * base dialog closes. The second sends start and cancel commands and copies the receiver's message
 * to the screen on its own timer.
 */
#include "GPSDlgLevelCalib.h"

#include "G2.h"
#include "G2Base.h"
#include "G2Data.h"
#include "Controls.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "TiltDialogPause.h"
#include "VLBaseApp.h"

#include <algorithm>

namespace {

enum : int { kButtonsNone = 0, kButtonsOkOnly = 1, kButtonsSecondOnly = 2, kButtonsOkAndSecond = 3 };
enum : int { kPromptSound = 4 };
enum : UINT { kIconOk = 594, kIconOkDisabled = 628 };
constexpr DWORD kCompletedPauseMs = 200;
constexpr DWORD kCountdownStepMs = 1000;

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

UINT TemplateFor(UINT portrait, UINT landscape)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? landscape : portrait;
}

// Null when no GNSS object is active, so callers test the result each time instead of keeping the
// pointer between ticks.
G2Base* ActiveDriver()
{
    G2* g2 = G2::GetActive();
    return g2 ? g2->GetDriver() : nullptr;
}

void ShowItem(CWnd* dialog, int id, bool on)
{
    if (CWnd* item = dialog->GetDlgItem(id))
        item->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

} // namespace

// ---- Tilt and magnetic sensor calibration ----------------------------------------

CGPSDlgLevelCalib::CGPSDlgLevelCalib(CWnd* parent) : CKWDialog(TemplateFor(IDD, IDD_LANDSCAPE), parent) {}

CGPSDlgLevelCalib::~CGPSDlgLevelCalib() = default;

G2Base* CGPSDlgLevelCalib::Driver() const
{
    return ActiveDriver();
}

// m_Kind has to be set before the dialog runs, because the title and instructions are chosen here
// once.
BOOL CGPSDlgLevelCalib::OnInitDialog()
{
    const bool tilt = m_Kind == KIND_TILT;
    SetTitle(Text(tilt ? IDS_TITLE_TILT : IDS_TITLE_MAGNETIC));
    m_Instructions = Text(tilt ? IDS_INSTRUCTIONS_TILT : IDS_INSTRUCTIONS_MAGNETIC);
    SetHelpTopic(L"Electronic_Bubble.htm");
    SetButtonMode(kButtonsOkAndSecond);
    SetOkButton(Text(IDS_START));
    CKWDialog::OnInitDialog();
    ShowItem(this, IDC_PERCENT, false);
    ShowItem(this, IDC_PROGRESS, false);
    if (auto* bar = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS))) {
        bar->SetRange(0, 100);
        bar->SetPos(0);
    }
    ShowMessage(m_Instructions);
    return TRUE;
}

void CGPSDlgLevelCalib::ShowMessage(const CString& text)
{
    m_Message = text;
    SetDlgItemText(IDC_MESSAGE, m_Message);
}

void CGPSDlgLevelCalib::ShowProgress(int percent)
{
    if (auto* bar = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS)))
        bar->SetPos(std::clamp(percent, 0, 100));
    CString text;
    text.Format(Text(IDS_PERCENT), percent);
    SetDlgItemText(IDC_PERCENT, text);
}

// KillTimer does not remove a WM_TIMER already in the queue; clearing m_Timer makes OnTimer hand
// such a late tick to the base instead of polling again.
void CGPSDlgLevelCalib::StopTimer()
{
    if (m_Timer) {
        KillTimer(TIMER_PROGRESS);
        m_Timer = 0;
    }
}

void CGPSDlgLevelCalib::Tell(UINT text)
{
    CPrompt prompt(GetTitle(), this, kPromptSound, 0);
    prompt.ShowSingleButton(Text(text), CString(), nullptr, kIconOk, kIconOkDisabled);
}

// Calls the base's OnCancel and not this class's own, which would send a cancel command to the
// receiver after a finished or failed run.
void CGPSDlgLevelCalib::End()
{
    StopTimer();
    CKWDialog::OnCancel();
}

// Once a run has started that the receiver ends itself, neither branch applies and OK does
// nothing.
void CGPSDlgLevelCalib::OnOK()
{
    if (m_Started && m_UserFinishes)
        Finish();
    else if (!m_Started)
        Start();
}

void CGPSDlgLevelCalib::Start()
{
    const bool tilt = m_Kind == KIND_TILT;
    if (tilt) {
        SetButtonMode(kButtonsNone);
        RefreshButtons();
        OnMoveOrSize();
        // Counts 5, 4, 3, 2, 1 with a one-second wait after each, so the driver is asked to start
        // about five seconds after the tap.
        for (int n = COUNTDOWN_SECONDS; n >= 1; --n) {
            CString text;
            text.Format(Text(IDS_COUNTDOWN), m_Instructions.GetString(), n);
            ShowMessage(text);
            if (CWnd* message = GetDlgItem(IDC_MESSAGE))
                message->UpdateWindow();
            TiltDialogWait(kCountdownStepMs);
        }
    }
    G2Base* d = Driver();
    const int started = d ? (tilt ? d->CalibrateLevel() : d->CalibrateMagnetometer()) : 0;
    if (d) {
        m_Cancellable = (tilt ? d->CanCancelLevelCalibration() : d->CanCancelMagnetometerCalibration()) == 1 ? 1 : 0;
        m_UserFinishes =
            (tilt ? d->LevelCalibrationNeedsFinish() : d->MagnetometerCalibrationNeedsFinish()) == 1 ? 1 : 0;
    }
    // Anything but 1, a missing driver included, is a failed start: the dialog reports it and
    // closes with m_Started still 0.
    if (started != 1) {
        Tell(IDS_START_FAILED);
        ShowMessage(m_Instructions);
        End();
        return;
    }
    m_Started = 1;
    // A run the user ends needs the OK button as Finish; one the receiver ends hides it. In both,
    // the second button stays only if the driver can cancel.
    if (m_UserFinishes) {
        SetOkButton(Text(IDS_FINISH));
        SetButtonMode(m_Cancellable ? kButtonsOkAndSecond : kButtonsOkOnly);
    } else {
        SetButtonMode(m_Cancellable ? kButtonsSecondOnly : kButtonsNone);
    }
    RefreshButtons();
    OnMoveOrSize();
    CString text;
    text.Format(Text(IDS_STARTED), m_Instructions.GetString());
    ShowMessage(text);
    // Only runs the receiver ends are polled; with a Finish button the timer never starts, so the
    // tick limit does not apply.
    if (!m_UserFinishes) {
        ShowProgress(0);
        ShowItem(this, IDC_PROGRESS, true);
        ShowItem(this, IDC_PERCENT, true);
        SetTimer(TIMER_PROGRESS, PROGRESS_MS, nullptr);
        m_Timer = 1;
    }
}

void CGPSDlgLevelCalib::Finish()
{
    G2Base* d = Driver();
    if (!d || d->FinishMagnetometerCalibration(0, 0) == 0)
        Tell(IDS_FINISH_FAILED);
    End();
}

void CGPSDlgLevelCalib::OnCancel()
{
    if (G2Base* d = Driver()) {
        if (m_Kind == KIND_TILT)
            d->CancelLevelCalibration(0, 0);
        else
            d->CancelMagnetometerCalibration(0, 0);
    }
    End();
}

void CGPSDlgLevelCalib::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_PROGRESS && m_Timer) {
        OnProgressTick();
        return;
    }
    CKWDialog::OnTimer(nIDEvent);
}

// A driver result of 1 means the run goes on. At 100 % the first three ticks only redraw the bar
// and the fourth ends the run as finished.
void CGPSDlgLevelCalib::OnProgressTick()
{
    ++m_Ticks;
    G2Base* d = Driver();
    int percent = 0, timedOut = 0;
    const int running = d ? (m_Kind == KIND_TILT ? d->GetLevelCalibrationProgress(percent, timedOut)
                                                 : d->GetMagnetometerCalibrationProgress(percent, timedOut))
                          : 0;
    bool finished = false;
    if (running == 1 && percent < 100) {
        ShowProgress(percent);
    } else if (running == 1) {
        // A receiver at 100 % gets three more ticks to report the end itself.
        if (++m_TicksAt100 <= EXTRA_TICKS_AT_100)
            ShowProgress(percent);
        else
            finished = true;
    }
    if (running != 1 || finished) {
        // The timer stops before the wait and the prompt, so that a tick arriving during either
        // cannot enter this method again and end the dialog twice.
        StopTimer();
        ShowProgress(100);
        TiltDialogWait(kCompletedPauseMs);
        ShowItem(this, IDC_PROGRESS, false);
        ShowItem(this, IDC_PERCENT, false);
        Tell(timedOut == 1 ? IDS_TIMED_OUT : IDS_COMPLETED);
        End();
        return;
    }
    // Without a cancel button the user could not leave a run that hangs, so the 181st tick, about
    // three minutes in, gives up.
    if (!m_Cancellable && m_Ticks > MAX_UNCANCELLABLE_TICKS) {
        StopTimer();
        Tell(IDS_FAILED);
        End();
    }
}

// ---- Inertial sensor calibration -------------------------------------------------

CGPSDlgIMUCalib::CGPSDlgIMUCalib(CWnd* parent) : CKWDialog(TemplateFor(IDD, IDD_LANDSCAPE), parent) {}

CGPSDlgIMUCalib::~CGPSDlgIMUCalib() = default;

G2Base* CGPSDlgIMUCalib::Driver() const
{
    return ActiveDriver();
}

// Attaches m_Status to the status control; before this has run it has no window, hence the
// GetSafeHwnd test in OnInitDialog.
void CGPSDlgIMUCalib::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATUS, m_Status);
}

BOOL CGPSDlgIMUCalib::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetButtonMode(2);
    SetCancelButton(GetStockCaption26296());
    CKWDialog::OnInitDialog();
    G2Base* d = Driver();
    const bool start = d && d->CanStartImuCalibration() == 1;
    const bool cancel = d && d->CanCancelImuCalibration() == 1;
    if (start)
        SetDlgItemText(IDC_START, d->GetStartCalibrationCaption());
    if (cancel)
        SetDlgItemText(IDC_CANCEL_CALIBRATION, d->GetCancelCalibrationCaption());
    ShowItem(this, IDC_START, start);
    ShowItem(this, IDC_CANCEL_CALIBRATION, cancel);
    // The height is read first and set again last, so that the bold fixed-width face keeps the
    // control's text size.
    if (m_Status.GetSafeHwnd()) {
        const int height = m_Status.GetFontHeight();
        m_Status.SetFontFace(L"Courier New");
        m_Status.SetBold(TRUE);
        if (height > 0)
            m_Status.SetFontHeight(height);
    }
    SetTimer(TIMER_STATUS, STATUS_MS, nullptr);
    m_Timer = 1;
    return TRUE;
}

BOOL CGPSDlgIMUCalib::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_START || id == IDC_CANCEL_CALIBRATION)) {
        if (G2Base* d = Driver()) {
            if (id == IDC_START)
                d->StartImuCalibration();
            else
                d->CancelImuCalibration();
        }
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CGPSDlgIMUCalib::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_STATUS && m_Timer) {
        OnStatusTick();
        return;
    }
    CKWDialog::OnTimer(nIDEvent);
}

// When no snapshot can be had, the last message stays on screen.
void CGPSDlgIMUCalib::OnStatusTick()
{
    G2* g2 = G2::GetActive();
    G2Data data;
    if (!g2 || g2->GetCurrentData(data) != 1)
        return;
    m_StatusText = data.m_Position.m_Message;
    SetDlgItemText(IDC_STATUS, m_StatusText);
}

// Closing only stops the polling. No cancel command goes out here; that is left to the
// IDC_CANCEL_CALIBRATION button.
void CGPSDlgIMUCalib::OnCancel()
{
    if (m_Timer) {
        KillTimer(TIMER_STATUS);
        m_Timer = 0;
    }
    CKWDialog::OnCancel();
}
