/*
 * Shows the state of a CScanDriver and passes the buttons on to it. The page keeps no scan state
 * of its own: the handlers call the driver and then UpdateStatus, which reads the state again and
 * sets text, buttons and labels to match. Progress notifications take the same route through
 * CScanProgressObserver, attached in OnInitDialog and detached in the destructor. UpdateStatus
 * also closes the page once the driver reports completion.
 */
#include "ScanControlDlg.h"

#include "AutoLocServices.h"
#include "Btn.h"
#include "LoadStr.h"
#include "ScanDriver.h"
#include "ScanParameters.h"
#include "VLBaseApp.h"
#include "WinTime.h"

namespace {

constexpr UINT kTitle = 15742;
constexpr UINT kStartLabel = 15743;
constexpr UINT kAbortLabel = 15744;
constexpr UINT kPauseLabel = 15745;
constexpr UINT kResumeLabel = 15746;
constexpr int kBackIcon = 516;
constexpr int kBackIconDisabled = 3370;
constexpr int kSecondIcon = 594;
constexpr int kSecondIconDisabled = 628;
constexpr int kIconSize = 32;

struct ButtonSpec {
    int id;
    int icon;
    int disabledIcon;
    UINT label;
};
constexpr ButtonSpec kStart{CScanControlDlg::IDC_START, 3372, 3375, kStartLabel};
constexpr ButtonSpec kAbort{CScanControlDlg::IDC_ABORT, 3374, 3377, kAbortLabel};
constexpr ButtonSpec kPause{CScanControlDlg::IDC_PAUSE, 3373, 3376, kPauseLabel};

UINT TemplateForScreen()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CScanControlDlg::IDD_LANDSCAPE : CScanControlDlg::IDD_PORTRAIT;
}

// Null when there is no application or no instrument driver. The page then still opens and behaves
// as if Idle, because each use of m_Driver tests it.
CScanDriver* ApplicationScanDriver()
{
    CVLBaseApp* app = GetVLBaseApp();
    T2* t2 = app ? app->GetT2() : nullptr;
    return t2 ? CScanDriver::Of(*t2) : nullptr;
}


void Enable(CWnd* control, bool on)
{
    if (control)
        control->EnableWindow(on ? TRUE : FALSE);
}

} // namespace

// The arguments are ignored; the page asks the driver for its current state instead.
void CScanProgressObserver::OnSubjectNotify(CSubject*, int, int, int)
{
    Update();
}

void CScanProgressObserver::Update()
{
    // A notification while the page is closed touches no control.
    if (m_Dialog && m_Dialog->GetSafeHwnd())
        m_Dialog->UpdateStatus();
}

CScanControlDlg::CScanControlDlg(CScanDriver* driver)
    : CKWDialog(TemplateForScreen(), nullptr),
      m_Driver(driver ? driver : ApplicationScanDriver()),
      m_Observer(std::make_unique<CScanProgressObserver>())
{
}

// The subject was given a bare pointer to the observer, which dies with this page, so it must be
// detached before the members are destroyed.
CScanControlDlg::~CScanControlDlg()
{
    // Only this page's observer leaves the subject.
    if (m_Subject)
        m_Subject->Detach(m_Observer.get());
}

void CScanControlDlg::SetParameters(CScanParameters* parameters)
{
    if (m_Driver)
        m_Driver->SetParameters(parameters);
}

BOOL CScanControlDlg::OnInitDialog()
{
    SetTitle(CLoadStr(kTitle));
    SetButtonMode(3);
    SetOkButton(L"Back", kBackIcon, kBackIconDisabled);
    SetCancelButton(GetButtonLabel(1), kSecondIcon, kSecondIconDisabled);
    CKWDialog::OnInitDialog();
    // Pointers to the members let one loop create all three buttons; the order must match that of
    // specs.
    std::unique_ptr<CBtn>* buttons[3] = {&m_StartButton, &m_AbortButton, &m_PauseButton};
    const ButtonSpec specs[3] = {kStart, kAbort, kPause};
    for (int i = 0; i < 3; ++i) {
        *buttons[i] = std::make_unique<CBtn>();
        CBtn& button = **buttons[i];
        button.Initialize(this, static_cast<UINT>(specs[i].id), specs[i].icon, L"", 0, kIconSize, 1);
        button.SetWindowText(CString(CLoadStr(specs[i].label)));
        button.SetDisabledIcon(specs[i].disabledIcon, kIconSize, kIconSize);
    }
    Enable(GetBottomButton(1), false);
    // The page is bound before the observer is attached, so the first notification already finds
    // it. The subject is kept for the destructor to detach from.
    m_Observer->SetDialog(this);
    if (!m_Subject)
        m_Subject = AutoLocServices::Get().GetScanProgressSubject();
    if (m_Subject)
        m_Subject->Attach(m_Observer.get());
    UpdateStatus();
    return TRUE;
}

// Complete does not count as under way, and neither does a missing driver, so neither holds the
// page open.
bool CScanControlDlg::ScanUnderWay() const
{
    const ScanState state = m_Driver ? m_Driver->GetState() : Idle;
    return state == Scanning || state == Paused;
}

void CScanControlDlg::UpdateStatus()
{
    if (!GetSafeHwnd())
        return;
    CString text;
    // Must come before GetState: GetStatusText is what moves a scan at 100 % from Scanning to
    // Complete. With the order reversed, completion would be noticed only at the next refresh.
    if (m_Driver)
        m_Driver->GetStatusText(&text);
    SetDlgItemText(IDC_STATUS, text);
    const ScanState state = m_Driver ? m_Driver->GetState() : Idle;
    // Complete can only come from a driver, so m_Driver is not null in this branch. It returns at
    // once, since the controls of a closing page need no update.
    if (state == Complete) {
        if (CScanParameters* parameters = m_Driver->GetParameters())
            parameters->SetEndTime(COleDateTime::GetCurrentTime());
        m_Driver->RestoreInstrument();
        EndDialog(0);
        return;
    }
    // When Paused, for example, Start (labelled as resume) and Abort are enabled, while Pause and
    // Back are disabled.
    Enable(GetBottomButton(0), state == Idle);
    Enable(GetBottomButton(1), false);
    Enable(m_StartButton.get(), state == Idle || state == Paused);
    Enable(m_AbortButton.get(), state == Scanning || state == Paused);
    Enable(m_PauseButton.get(), state == Scanning);
    // While scanning the button is disabled and keeps its last label; the text is set again once
    // it can be pressed.
    if (m_StartButton && (state == Idle || state == Paused)) {
        m_StartButton->SetWindowText(CString(CLoadStr(state == Paused ? kResumeLabel : kStartLabel)));
        m_StartButton->Invalidate();
    }
}

BOOL CScanControlDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_START:
            OnStart();
            return TRUE;
        case IDC_ABORT:
            OnAbort();
            return TRUE;
        case IDC_PAUSE:
            OnPause();
            return TRUE;
        default:
            break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CScanControlDlg::OnStart()
{
    // The level check comes before resuming as well as before a first start. If it fails, no
    // command is sent and the state stays as it was.
    if (!m_Driver || !m_Driver->CheckLevel())
        return;
    if (m_Driver->GetState() == Paused)
        m_Driver->ResumeScan();
    else
        m_Driver->StartScan();
    // Refreshes after failure too, so the buttons show the state the driver is really in.
    UpdateStatus();
}

void CScanControlDlg::OnAbort()
{
    if (m_Driver)
        m_Driver->AbortScan();
    UpdateStatus();
}

void CScanControlDlg::OnPause()
{
    if (m_Driver)
        m_Driver->PauseScan();
    UpdateStatus();
}

void CScanControlDlg::OnOK()
{
    if (ScanUnderWay())
        return;
    // The circle is restored before the page closes. If no scan was prepared, RestoreInstrument
    // sends nothing, so leaving an unused page this way costs nothing.
    if (m_Driver)
        m_Driver->RestoreInstrument();
    CKWDialog::OnOK();
}

void CScanControlDlg::OnCancel()
{
    // The same rule as in OnOK: the cancel key must not end the page under a running or paused
    // scan.
    if (ScanUnderWay())
        return;
    if (m_Driver)
        m_Driver->RestoreInstrument();
    CKWDialog::OnCancel();
}
