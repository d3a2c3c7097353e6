#include "GPSDlgLevel.h"

#include "G2.h"
#include "G2Base.h"
#include "G2Data.h"
#include "GPSConfig.h"
#include "GPSDlgLevelCalib.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "VLBaseApp.h"
#include "WinTime.h"

#include <cmath>
#include <mutex>
#include <utility>

namespace {

enum : int { kButtonsSecondOnly = 2, kPromptSound = 4 };
enum : UINT { kIconOk = 594, kIconOkDisabled = 628 };
constexpr DWORD kTreeOptions = 24;   // shaded margin and top-level rows
// Tilt mode values of the profile and bits of the driver's mode set.
enum : int { kModeOff = 0, kModeOn = 1, kModeInclinometer = 2, kModeImu = 4 };
enum : int { kDeclinationUser = 0, kDeclinationComputed = 1 };
constexpr DWORD kPageShownWaitMs = 1000;

std::mutex g_PauseLock;
TiltDialogPause& PauseSlot()
{
    static TiltDialogPause pause;
    return pause;
}

UINT LevelDlgTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGPSDlgLevel::IDD_LANDSCAPE : CGPSDlgLevel::IDD;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

CString Fmt(LPCTSTR format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

long ItemData(const COptionTreeItemComboBox* combo)
{
    const int index = combo ? combo->GetCurSel() : -1;
    return index < 0 ? -1 : static_cast<long>(combo->GetItemData(index));
}

void AddEntry(COptionTreeItemComboBox* combo, LPCTSTR text, long value)
{
    const int index = combo->AddString(text);
    combo->SetItemData(index, static_cast<DWORD_PTR>(value));
}

void Show(CWnd* wnd, bool on)
{
    if (wnd && wnd->GetSafeHwnd())
        wnd->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

} // namespace

TiltDialogPause SetTiltDialogPause(TiltDialogPause pause)
{
    std::lock_guard<std::mutex> guard(g_PauseLock);
    return std::exchange(PauseSlot(), std::move(pause));
}

void TiltDialogWait(DWORD milliseconds)
{
    TiltDialogPause pause;
    {
        std::lock_guard<std::mutex> guard(g_PauseLock);
        pause = PauseSlot();
    }
    if (pause)
        pause(milliseconds);
    else
        ::Sleep(milliseconds);
}

int RunTiltLevelDialog(CWnd* parent)
{
    // The dialog asks the driver for everything it shows: without a
    // connected receiver there is nothing to show.
    G2* g2 = G2::GetActive();
    if (!g2 || !g2->GetDriver())
        return 0;
    CGPSDlgLevel dialog(parent);
    dialog.DoModal();
    return 1;
}

CGPSDlgLevel::CGPSDlgLevel(CWnd* parent)
    : CKWDialog(LevelDlgTemplate(), parent), m_pTree(std::make_unique<COptionTree>())
{
}

CGPSDlgLevel::~CGPSDlgLevel() = default;

G2Base* CGPSDlgLevel::Driver() const
{
    G2* g2 = G2::GetActive();
    return g2 ? g2->GetDriver() : nullptr;
}

structProfileG2* CGPSDlgLevel::ActiveProfile() const
{
    G2* g2 = G2::GetActive();
    return g2 ? g2->GetConfig()->GetActiveProfile() : nullptr;
}

int CGPSDlgLevel::SupportsImuCalibration() const
{
    G2Base* d = Driver();
    return d && d->HasImu() == 1 && d->HasTiltSensor() == 1 ? 1 : 0;
}

int CGPSDlgLevel::HasCalibrations() const
{
    G2Base* d = Driver();
    return d && (d->HasLevelCalibration() == 1 || d->HasMagnetometerCalibration() == 1 || SupportsImuCalibration() == 1)
               ? 1
               : 0;
}

bool CGPSDlgLevel::IsValidRejectLimit(double degrees)
{
    return std::isfinite(degrees) && degrees > 0.0;
}

CString CGPSDlgLevel::FormatCalibrationDate(int year, int month, int day, int hour, int minute, int second)
{
    const COleDateTime date(year, month, day, hour, minute, second);
    if (date.GetStatus() != COleDateTime::valid)
        return CString();
    const bool timed = hour != 0 || minute != 0 || second != 0;
    return CString(date.Format(timed ? L"%B %d, %Y %H:%M" : L"%B %d, %Y").c_str());
}

void CGPSDlgLevel::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BUBBLE, m_Bubble);
}

BOOL CGPSDlgLevel::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetHelpTopic(L"Electronic_Bubble.htm");
    SetButtonMode(kButtonsSecondOnly);
    SetCancelButton(GetStockCaption26296());
    CKWDialog::OnInitDialog();

    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(20, 20);
    if (!m_pTree->Create(WS_CHILD | WS_VISIBLE, rc, this, kTreeOptions | OTS_NOTIFY, IDC_TREE)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    const structProfileG2* profile = ActiveProfile();
    G2Base* d = Driver();
    m_Page = !HasCalibrations() || !profile || profile->Tilt.Enable == 0 ? PAGE_SETTINGS : PAGE_BUBBLE;
    m_ReportsHeading = d && d->HasTiltSensor() == 1 ? 1 : 0;
    {
        CWaitCursor wait;
        ShowPage();
        TiltDialogWait(kPageShownWaitMs);
    }
    StartOrStopTimer();
    return TRUE;
}

void CGPSDlgLevel::StartOrStopTimer()
{
    G2Base* d = Driver();
    const bool wanted = m_Page == PAGE_BUBBLE && d &&
                        (d->HasLevelCalibration() == 1 || d->HasMagnetometerCalibration() == 1 ||
                         d->CompensatesTiltInternally() == 1);
    if (wanted && !m_TimerRunning) {
        SetTimer(TIMER_BUBBLE, BUBBLE_MS, nullptr);
        m_TimerRunning = 1;
    } else if (!wanted && m_TimerRunning) {
        KillTimer(TIMER_BUBBLE);
        m_TimerRunning = 0;
    }
}

void CGPSDlgLevel::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_BUBBLE) {
        OnBubbleTick();
        return;
    }
    CKWDialog::OnTimer(nIDEvent);
}

void CGPSDlgLevel::OnBubbleTick()
{
    G2* g2 = G2::GetActive();
    const structProfileG2* profile = ActiveProfile();
    G2Data data;
    // Without a snapshot the bubble keeps its last picture.
    if (g2 && profile && g2->GetCurrentData(data) == 1)
        m_Bubble.SetData(data, profile->Tilt.Enable);
}

void CGPSDlgLevel::ShowPage()
{
    G2Base* d = Driver();
    const structProfileG2* profile = ActiveProfile();
    if (m_Page == PAGE_SETTINGS) {
        m_pTree->SetNotify(TRUE, this);
        BuildSettings();
        Show(m_pTree.get(), true);
        Show(&m_Bubble, false);
        for (int id : {IDC_SETTINGS, IDC_CALIBRATE_LEVEL, IDC_CALIBRATE_MAGNETIC, IDC_CALIBRATE_IMU})
            Show(GetDlgItem(id), false);
    } else {
        Show(GetDlgItem(IDC_SETTINGS), true);
        Show(GetDlgItem(IDC_CALIBRATE_LEVEL), d && d->HasLevelCalibration() == 1);
        Show(GetDlgItem(IDC_CALIBRATE_MAGNETIC), d && m_ReportsHeading == 1 && d->HasMagnetometerCalibration() == 1);
        Show(GetDlgItem(IDC_CALIBRATE_IMU), SupportsImuCalibration() == 1);
        if (profile) {
            m_Bubble.m_CheckLimit = profile->Tilt.TiltReject;
            m_Bubble.m_TiltLimit = profile->Tilt.TiltRejectValue;
        }
        Show(m_pTree.get(), false);
        Show(&m_Bubble, true);
    }
    ShowCalibrationDate();
}

void CGPSDlgLevel::ShowCalibrationDate()
{
    G2Base* d = Driver();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    CString date;
    if (d && d->GetCalibrationDate(year, month, day, hour, minute, second) == 1)
        date = FormatCalibrationDate(year, month, day, hour, minute, second);
    CWnd* line = GetDlgItem(IDC_DATE);
    if (!line)
        return;
    if (date.IsEmpty()) {
        line->ShowWindow(SW_HIDE);
        return;
    }
    CString text;
    text.Format(Text(IDS_CALIBRATION_DATE), date.GetString());
    line->SetWindowText(text);
    line->ShowWindow(SW_SHOW);
}

void CGPSDlgLevel::BuildSettings()
{
    G2Base* d = Driver();
    const structProfileG2* profile = ActiveProfile();
    if (!d || !profile || !m_pTree->GetSafeHwnd())
        return;
    const auto& tilt = profile->Tilt;
    COptionTree& tree = *m_pTree;
    tree.ShowWindow(SW_HIDE);
    tree.DeleteAllItems();
    m_Items = Items();
    Items& it = m_Items;
    it.settings = tree.InsertItem(new COptionTreeItem, nullptr, L"Settings");

    auto combo = [&](LPCTSTR label) {
        auto* item = static_cast<COptionTreeItemComboBox*>(tree.InsertItem(new COptionTreeItemComboBox, it.settings, label));
        item->CreateComboItem(0);
        return item;
    };
    auto check = [&](LPCTSTR label, int on) {
        auto* item = static_cast<COptionTreeItemCheckBox*>(tree.InsertItem(new COptionTreeItemCheckBox, it.settings, label));
        item->CreateCheckBoxItem(on ? TRUE : FALSE, OTI_CHECK_SHOWBOX);
        return item;
    };
    auto number = [&](LPCTSTR label, const CString& text) {
        auto* item = static_cast<COptionTreeItemEdit*>(tree.InsertItem(new COptionTreeItemEdit, it.settings, label));
        item->CreateEditItem(0, 0, 0);
        item->SetWindowText(text);
        return item;
    };

    const int modes = d->GetTiltModes();
    it.mode = combo(L"Tilt Mode");
    AddEntry(it.mode, L"Off", kModeOff);
    if (modes & kModeOn)
        AddEntry(it.mode, L"On", kModeOn);
    if (modes & kModeImu)
        AddEntry(it.mode, L"IMU", kModeImu);
    if (modes & kModeInclinometer)
        AddEntry(it.mode, L"Inclinometer", kModeInclinometer);
    int on = tilt.Enable;
    if (d->HasTilt() == 1) {
        int receiver = 0;
        d->GetTilt(receiver);
        on = receiver;
    }
    int selected = kModeOff;
    if (on) {
        selected = tilt.Mode;
        // A mode the receiver does not offer (or none) becomes the first
        // one it does, in the order on, IMU, inclinometer.
        if (selected == kModeOff || !(modes & selected)) {
            selected = kModeOff;
            for (int m : {kModeOn, kModeImu, kModeInclinometer})
                if (modes & m) {
                    selected = m;
                    break;
                }
        }
    }
    it.mode->SelectByData(selected);

    if (m_ReportsHeading == 1 && d->CompensatesTiltInternally() == 0)
        it.compensated = check(L"Tilt Compensated", tilt.TiltCompensated);
    it.reject = check(L"Tilt Rejection", tilt.TiltReject);
    it.rejectValue = number(L"Tilt Rejection (Deg)", Fmt(L"%.2f", tilt.TiltRejectValue));
    if (m_ReportsHeading == 1 && d->AppliesDeclinationInternally() == 0) {
        it.declination = combo(L"Magnetic Declination");
        AddEntry(it.declination, L"Computed", kDeclinationComputed);
        AddEntry(it.declination, L"User Value", kDeclinationUser);
        it.declination->SelectByData(tilt.MagneticDeclinationComputed ? kDeclinationComputed : kDeclinationUser);
        it.declinationValue = number(L"Magnetic Declination (Deg)", Fmt(L"%.1f", tilt.MagneticDeclinationValue));
    }
    if (d->UsesMagneticFieldLimit() == 1)
        it.fieldMax = number(L"Magnetic Field Max (mGauss)", Fmt(L"%.0f", tilt.MagneticFieldMax));
    tree.ExpandAllItems();
    UpdateEnabling();
}

int CGPSDlgLevel::SelectedMode() const
{
    return static_cast<int>(ItemData(m_Items.mode));
}

void CGPSDlgLevel::UpdateEnabling()
{
    Items& it = m_Items;
    const bool off = it.mode && SelectedMode() <= kModeOff;
    if (it.compensated)
        it.compensated->SetReadOnly(off);
    if (it.reject)
        it.reject->SetReadOnly(off);
    if (it.declination)
        it.declination->SetReadOnly(off);
    if (it.rejectValue)
        it.rejectValue->SetReadOnly(off || !it.reject || !it.reject->GetCheck());
    if (it.declinationValue)
        it.declinationValue->SetReadOnly(off || ItemData(it.declination) == kDeclinationComputed);
    if (it.fieldMax)
        it.fieldMax->SetReadOnly(off || (it.compensated && !it.compensated->GetCheck()));
    if (m_pTree->GetSafeHwnd()) {
        m_pTree->Invalidate();
        PostOptionTreeUpdate(m_pTree.get());
    }
}

void CGPSDlgLevel::ApplySettings()
{
    G2* g2 = G2::GetActive();
    if (!g2)
        return;
    const Items& it = m_Items;
    int enable = -1;
    g2->GetConfig()->ChangeActiveProfile([&](structProfileG2& p) {
        auto& tilt = p.Tilt;
        if (it.mode) {
            const int mode = SelectedMode();
            tilt.Enable = mode > kModeOff ? 1 : 0;
            tilt.Mode = mode > kModeOff ? mode : kModeOff;
            enable = tilt.Enable;
        }
        if (it.compensated)
            tilt.TiltCompensated = it.compensated->GetCheck() ? 1 : 0;
        if (it.reject)
            tilt.TiltReject = it.reject->GetCheck() ? 1 : 0;
        // A limit the bubble cannot scale by is not taken.
        if (it.rejectValue && IsValidRejectLimit(it.rejectValue->GetEditDouble()))
            tilt.TiltRejectValue = it.rejectValue->GetEditDouble();
        if (it.declinationValue && std::isfinite(it.declinationValue->GetEditDouble()))
            tilt.MagneticDeclinationValue = it.declinationValue->GetEditDouble();
        if (it.fieldMax && std::isfinite(it.fieldMax->GetEditDouble()))
            tilt.MagneticFieldMax = it.fieldMax->GetEditDouble();
        if (it.declination)
            tilt.MagneticDeclinationComputed = ItemData(it.declination) == kDeclinationComputed ? 1 : 0;
    });
    G2Base* d = Driver();
    if (enable >= 0 && d && d->HasTilt() == 1) {
        CWaitCursor wait;
        d->SetTilt(enable);
    }
}

void CGPSDlgLevel::OnOK()
{
    ApplySettings();
}

void CGPSDlgLevel::EndStopped()
{
    if (m_TimerRunning) {
        KillTimer(TIMER_BUBBLE);
        m_TimerRunning = 0;
    }
    CKWDialog::OnCancel();
}

void CGPSDlgLevel::OnCancel()
{
    if (m_Page != PAGE_SETTINGS) {
        EndStopped();
        return;
    }
    if (m_Items.rejectValue && !IsValidRejectLimit(m_Items.rejectValue->GetEditDouble())) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        prompt.ShowSingleButton(Text(IDS_REJECT_REFUSED), CString(), nullptr, kIconOk, kIconOkDisabled);
        return;
    }
    ApplySettings();
    const structProfileG2* profile = ActiveProfile();
    if (m_Items.fieldMax && profile && profile->Tilt.MagneticFieldMax > kMaxMagneticField) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        prompt.ShowSingleButton(Text(IDS_FIELD_MAX_REFUSED), CString(), nullptr, kIconOk, kIconOkDisabled);
        return;
    }
    {
        CWaitCursor wait;
        GnssServices::Get().SaveSettings();
        if (G2Base* d = Driver())
            d->ApplyTiltSettings();
    }
    m_Page = PAGE_BUBBLE;
    ShowPage();
    StartOrStopTimer();
    profile = ActiveProfile();
    if (!HasCalibrations() || !profile || profile->Tilt.Enable == 0)
        EndStopped();
}

void CGPSDlgLevel::RunCalibration(int id)
{
    if (id == IDC_CALIBRATE_IMU) {
        CGPSDlgIMUCalib dialog(this);
        dialog.DoModal();
    } else {
        CGPSDlgLevelCalib dialog(this);
        dialog.m_Kind = id == IDC_CALIBRATE_LEVEL ? CGPSDlgLevelCalib::KIND_TILT : CGPSDlgLevelCalib::KIND_MAGNETIC;
        dialog.DoModal();
    }
    ShowPage();
}

BOOL CGPSDlgLevel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        if (id == IDC_SETTINGS) {
            m_Page = PAGE_SETTINGS;
            ShowPage();
            StartOrStopTimer();
            return TRUE;
        }
        if (id == IDC_CALIBRATE_LEVEL || id == IDC_CALIBRATE_MAGNETIC || id == IDC_CALIBRATE_IMU) {
            RunCalibration(id);
            return TRUE;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CGPSDlgLevel::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* note = reinterpret_cast<const NMOPTIONTREE*>(lParam);
    if (note && static_cast<int>(wParam) == IDC_TREE && note->hdr.code == OTN_ITEMCOMMITTED) {
        UpdateEnabling();
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CGPSDlgLevel::OnPaint()
{
    if (m_nLayoutPending && m_pTree->GetSafeHwnd()) {
        CRect rc;
        GetClientRect(&rc);
        LayoutFrame(rc);
        m_pTree->MoveWindow(rc.left + 1, rc.top + 1, rc.Width() - 2, rc.Height() - 3);
    }
    CKWDialog::OnPaint();
}
