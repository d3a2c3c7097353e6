#include "T2DialogBar.h"

#include "G2.h"
#include "GroupCodeToolbar.h"
#include "InstProfDlg.h"
#include "LoadStr.h"
#include "Pnt.h"
#include "T2.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <atomic>

IMPLEMENT_DYNAMIC(CT2DialogBar, CKWToolbar)

namespace {

// Instrument types of the application.
constexpr int kTypeTotalStation = 2;
constexpr int kTypeDemo = 3;
constexpr int kTypeLaser = 256;
constexpr int kTypeGnssRover = 4;
constexpr int kTypeGnssReference = 16;
constexpr int kTypeGnssDemo = 32;

bool IsTotalStationType(int type)
{
    return type == kTypeTotalStation || type == kTypeDemo || type == kTypeLaser;
}


bool IsGnssType(int type)
{
    return type == kTypeGnssRover || type == kTypeGnssReference || type == kTypeGnssDemo;
}

int InstrumentType()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetInstrumentType() : 0;
}

// The application's total-station driver (null before start-up made it).
T2* Driver()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetT2() : nullptr;
}

// Set while a measurement runs: a second press of the measure button (or a
// measure key of the instrument) meanwhile does nothing.
std::atomic<bool> g_measuring {false};

// Record codes of the stored observations: a plain shot, after distance
// offsets, with a manual distance.
constexpr int kRecordPlain = 120;
constexpr int kRecordDistanceOffset = 2008;
constexpr int kRecordManualDistance = 2015;

// Icons and texts of the buttons.
constexpr int IDI_MEASURE = 665;
constexpr int IDI_MEASURE_DISABLED = 3100;
constexpr int IDI_TRACK = 422;
constexpr int IDI_INSTRUMENT = 2960;
constexpr int IDI_STAKE = 3055;
constexpr int IDI_NOINST_MENU = 3051;
constexpr int IDI_NOINST_CONNECT = 2998;
constexpr UINT IDS_MEASURE = 22803;
constexpr UINT IDS_TARGET = 61000;
constexpr UINT IDS_SEARCH = 28315;
constexpr UINT IDS_STAKE = 24610;
constexpr UINT IDS_NOINST_MENU = 16290;
constexpr UINT IDS_NOINST_CONNECT = 15892;
constexpr UINT IDS_READOUT = 61001;   // "HA %s\nVA %s\nSD %s"
constexpr wchar_t kTrackCaption[] = L"Trk";
constexpr double kUnset = -99999999.0;

// The mode button's caption per measure mode.
struct ModeCaption {
    int code;
    UINT text;
};
constexpr ModeCaption kModeCaptions[] = {
    {0, 28337}, {1, 28335}, {2, 28333}, {3, 28328}, {4, 28328}, {5, 28326}, {8, 28341}, {9, 28346},
    {10, 28342}, {18, 28345}, {19, 28322}, {21, 28322}, {25, 28330}, {26, 28331}, {27, 28332}, {33, 28301},
    {42, 28439}, {49, 28429},
};

CString Angle(double degrees)
{
    if (degrees == kUnset)
        return CString();
    CString s;
    s.Format(L"%.4f", degrees);
    return s;
}

CString Distance(double metres)
{
    if (metres == kUnset)
        return CString();
    CString s;
    s.Format(L"%.3f", metres);
    return s;
}

} // namespace

CT2DialogBar::CT2DialogBar()
{
    m_LastShot.m_HzAngle = kUnset;
    m_LastShot.m_VAngle = kUnset;
    m_LastShot.m_SlopeDist = kUnset;
}

CT2DialogBar::~CT2DialogBar() = default;

void CT2DialogBar::OnBarCreated()
{
    SetupButton(m_btnSearch, IDC_SEARCH, 0, IDS_SEARCH, 0, 0);
    SetupButton(m_btnTrack, IDC_TRACK, IDI_TRACK, 0, 1, 20, CCeButtonST::ST_ALIGN_VERT);
    m_btnTrack.SetWindowText(kTrackCaption);
    SetupButton(m_btnInstrument, IDC_INSTRUMENT, IDI_INSTRUMENT, 0, 0, 24);
    SetupButton(m_btnTarget, IDC_TARGET, 0, IDS_TARGET, 0, 0);
    SetupButton(m_btnMode, IDC_MODE, 0, 0, 0, 0);
    SetupButton(m_btnStake, IDC_STAKE, IDI_STAKE, IDS_STAKE, 0, 28);
    SetupButton(m_btnMeasure, IDC_MEASURE, IDI_MEASURE, IDS_MEASURE, 0, 32);
    m_btnMeasure.SetDisabledIcon(IDI_MEASURE_DISABLED, 32, 32);
    SetupButton(m_btnNoInstMenu, IDC_NOINST_MENU, IDI_NOINST_MENU, IDS_NOINST_MENU, 0, 32);
    SetupButton(m_btnNoInstConnect, IDC_NOINST_CONNECT, IDI_NOINST_CONNECT, IDS_NOINST_CONNECT, 0, 32);
    // The no-instrument captions keep the bar font: they must fit the bar's
    // narrow width.
    for (CBtn* b : {&m_btnSearch, &m_btnTarget, &m_btnMode, &m_btnMeasure, &m_btnTrack, &m_btnStake})
        b->EnableLargeFont(TRUE);
    if (CWnd* readout = GetDlgItem(IDC_OBS_TEXT))
        readout->SetFont(GetBarFont(), FALSE);
    UpdateModeCaption();
    CreateButtons();
}

int CT2DialogBar::QueryLinkState() const
{
    const int type = InstrumentType();
    if (IsTotalStationType(type)) {
        T2* t2 = Driver();
        return t2 && t2->IsConnected() == 1 ? LINK_TOTALSTATION : LINK_NONE;
    }
    if (IsGnssType(type)) {
        CVLBaseApp* app = GetVLBaseApp();
        G2* g2 = app ? app->GetG2() : nullptr;
        return g2 && g2->IsReceiverOnline() ? LINK_GNSS : LINK_NONE;
    }
    return LINK_NONE;
}

int CT2DialogBar::IsStationOriented() const
{
    T2* t2 = Driver();
    return t2 ? t2->IsStationOriented() : 0;
}

void CT2DialogBar::InitForInstrument(CProgressWnd* progress)
{
    m_Bound = 1;
    ++m_InitCount;
    const int type = InstrumentType();
    int mode = MODE_NONE;
    if (IsTotalStationType(type)) {
        // Without an oriented station there is nothing to measure for yet;
        // with one: staking again after a lost link, else the default mode.
        mode = IsStationOriented() ? (m_ResumeStaking ? MODE_STAKE : MODE_STORE) : MODE_NONE;
    } else if (type == kTypeGnssRover || type == kTypeGnssDemo) {
        mode = m_ResumeStaking ? MODE_STAKE : MODE_GNSS_POINT;
    } else if (type == kTypeGnssReference) {
        mode = MODE_GNSS_BASE;
    }
    SetMeasureMode(mode, progress);
    CreateButtons();
    m_LinkState = QueryLinkState();
    RequestLayout();
}

void CT2DialogBar::CreateButtons()
{
    // The set for the link: instrument buttons while one is linked, else the
    // instrument menu and connect.
    const int set = QueryLinkState() == LINK_NONE ? 1 : 2;
    m_ButtonSet = set;
    if (!GetSafeHwnd())
        return;
    const UINT tsIds[] = {IDC_TRACK, IDC_INSTRUMENT, IDC_TARGET, IDC_MODE, IDC_STAKE, IDC_MEASURE, IDC_OBS_TEXT};
    for (UINT id : tsIds)
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->ShowWindow(set == 2 ? SW_SHOWNA : SW_HIDE);
    // No search capability is known without the driver: no search row.
    if (CWnd* w = GetDlgItem(IDC_SEARCH))
        w->ShowWindow(SW_HIDE);
    for (UINT id : {IDC_NOINST_MENU, IDC_NOINST_CONNECT})
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->ShowWindow(set == 1 ? SW_SHOWNA : SW_HIDE);
    if (set == 2) {
        const bool staking = m_MeasureMode == MODE_STAKE;
        m_btnStake.ShowWindow(staking ? SW_SHOWNA : SW_HIDE);
        m_btnMode.ShowWindow(staking ? SW_HIDE : SW_SHOWNA);
        m_btnMeasure.EnableWindow(m_MeasureMode != MODE_NONE);
    }
    RequestLayout();
}

void CT2DialogBar::SetMeasureMode(int code, CProgressWnd*, int)
{
    // Modes outside the group-code shots close the group-code bar when it is
    // the frame's current bar.
    if (code < 45 || code > 47) {
        if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
            if (dynamic_cast<CGroupCodeToolbar*>(frame->GetActiveBar()))
                frame->ShowGroupCodeToolbar(0);
    }
    if (code == 0 || code == 1 || code == 2 || code == 8 || code == 9 || code == 10 || code == 49)
        m_LastPrimaryMode = code;
    m_MeasureMode = code;
    UpdateModeCaption();
    if (m_btnMeasure.GetSafeHwnd()) {
        m_btnMeasure.EnableWindow(code != MODE_NONE);
        const bool staking = code == MODE_STAKE && m_ButtonSet == 2;
        m_btnStake.ShowWindow(staking ? SW_SHOWNA : SW_HIDE);
        m_btnMode.ShowWindow(!staking && m_ButtonSet == 2 ? SW_SHOWNA : SW_HIDE);
    }
    RequestLayout();
}

void CT2DialogBar::RestoreMeasureMode()
{
    SetMeasureMode(IsTotalStationType(InstrumentType()) ? m_LastPrimaryMode : MODE_GNSS_POINT);
}

void CT2DialogBar::RunMeasurementMode(int code, LPCTSTR, int)
{
    SetMeasureMode(code);
}

int CT2DialogBar::MeasureKindForMode(int code)
{
    switch (code) {
    case 5: case 12: case 25: return 3;
    case 18: case 19: case 21: return 2;
    case 22: case 26: case 27: case 28: return 4;
    default: return 1;
    }
}

int CT2DialogBar::MeasureByMode()
{
    // Measuring needs a linked instrument and a mode that measures.
    if (m_MeasureMode == MODE_NONE || QueryLinkState() != LINK_TOTALSTATION)
        return 0;
    return MeasureWithDriver(MeasureKindForMode(m_MeasureMode)) == 1 ? 1 : 0;
}

int CT2DialogBar::MeasureWithDriver(int kind)
{
    T2* t2 = Driver();
    if (!t2)
        return 0;
    Shot shot;
    int error = 0;
    const int measured =
        t2->Measure(&shot, kind == 2 ? T2::kMeasureAngles : T2::kMeasureFull, nullptr, &error, 0);
    if (measured != 1) {
        // Error 0 is a cancelled or declined measurement: nothing to show.
        if (error != 0)
            t2->ReportLastError(t2->GetStatus().ReplyStatus.load(), CString());
        return 0;
    }
    ShowObservation(shot);
    return 1;
}

int CT2DialogBar::Measure()
{
    if (g_measuring.exchange(true))
        return 0;
    const int measured = MeasureByMode();
    if (measured == 1)
        HandOffShot(m_LastShot);
    // The next shot aims at the foresight again, whatever happened.
    if (T2* t2 = Driver())
        t2->SetTargetKind(1);
    g_measuring = false;
    return measured;
}

void CT2DialogBar::HandOffShot(const Shot& shot)
{
    // The store modes keep the shot: its point from the station setup,
    // stored through the store dialog, and its record in the raw file.
    int code = 0;
    switch (m_MeasureMode) {
    case 1: case 2: case 10: case 17: case 45: case 46: code = kRecordPlain; break;
    case 8: code = kRecordDistanceOffset; break;
    case 9: code = kRecordManualDistance; break;
    default: return;   // the workflows take their shots themselves
    }
    CVLBaseApp* app = GetVLBaseApp();
    if (TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr)
        traverse->StoreObservation(shot, code);
}

void CT2DialogBar::OnInstrumentMenu()
{
    if (T2* t2 = Driver())
        t2->ShowInstrumentMenu();
}

int CT2DialogBar::OnInstrumentProfile()
{
    CInstProfDlg dialog(GetParentFrame());
    const int connected = dialog.ConnectInstrument(1);
    if (connected == 1) {
        CVLBaseApp* app = GetVLBaseApp();
        if (TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr)
            traverse->DrawSetup(nullptr);
    }
    return connected;
}

BOOL CT2DialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A tap on a button, or the command posted by the instrument's own
    // measure key (no sender).
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_MEASURE:
            Measure();
            return TRUE;
        case IDC_NOINST_MENU:
        case IDC_INSTRUMENT:
            OnInstrumentMenu();
            return TRUE;
        case IDC_NOINST_CONNECT:
            OnInstrumentProfile();
            return TRUE;
        default:
            break;
        }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

int CT2DialogBar::TargetKindForMode(int code, int lastAppliedKind)
{
    if (code == 19 || code == 21 || code == 26)
        return 2;
    if (code == 3 || code == 4)
        return lastAppliedKind == 2 ? 2 : 1;
    if ((code >= 0 && code <= 2) || (code >= 5 && code <= 18) || code == 20 || (code >= 22 && code <= 25) ||
        (code >= 27 && code <= 32) || code == 45 || code == 46 || code == 49)
        return 1;
    return 0;
}

int CT2DialogBar::IsWorkflowMode(int code)
{
    switch (code) {
    case 3: case 5: case 6: case 7: case 12: case 13: case 14: case 15: case 16: case 18: case 19: case 21:
    case 22: case 25: case 26: case 27: case 28:
        return 1;
    default:
        return 0;
    }
}

void CT2DialogBar::OnMove(int x, int y)
{
    CKWToolbar::OnMove(x, y);
    ++m_LinkMessages;
    if (!m_Bound)
        return;
    const int state = QueryLinkState();
    if (state == m_LinkState)
        return;
    // A link lost while staking resumes staking when it comes back.
    m_ResumeStaking = state == LINK_NONE && m_MeasureMode == MODE_STAKE ? 1 : 0;
    InitForInstrument(nullptr);
}

void CT2DialogBar::ShowObservation(const Shot& shot)
{
    m_LastShot = shot;
    m_HasShot = 1;
    UpdateObservationText();
    // A shot with a distance from an oriented station has its point (the
    // driver keeps it as its last point for the map and the stake bar).
    if (shot.m_SlopeDist == kUnset || !IsStationOriented())
        return;
    if (T2* t2 = Driver()) {
        Pnt point;
        t2->ComputeObservedPoint(shot, &point, 1, nullptr);
    }
}

CString CT2DialogBar::GetModeCaption() const
{
    for (const ModeCaption& m : kModeCaptions)
        if (m.code == m_MeasureMode)
            return CString(CLoadStr(m.text));
    return CString();
}

void CT2DialogBar::UpdateModeCaption()
{
    if (m_btnMode.GetSafeHwnd())
        m_btnMode.SetWindowText(GetModeCaption());
}

void CT2DialogBar::UpdateObservationText()
{
    CWnd* readout = GetSafeHwnd() ? GetDlgItem(IDC_OBS_TEXT) : nullptr;
    if (!readout)
        return;
    CString text;
    if (m_HasShot)
        text.Format(CString(CLoadStr(IDS_READOUT)), static_cast<LPCTSTR>(Angle(m_LastShot.m_HzAngle)),
                    static_cast<LPCTSTR>(Angle(m_LastShot.m_VAngle)),
                    static_cast<LPCTSTR>(Distance(m_LastShot.m_SlopeDist)));
    readout->SetWindowText(text);
}

void CT2DialogBar::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    const int gap = dpi.ScaleY(1);
    const int left = client.left + dpi.ScaleX(1);
    const int right = client.right - dpi.ScaleX(1);
    if (m_ButtonSet != 2) {
        // Two buttons at the top, as high as the bar's tallest button in its
        // linked layout; on a tall bar they do not stretch to fill it.
        const int height = std::min(client.Height() / 2, dpi.ScaleY(64));
        const int mid = client.top + height;
        PlaceControl(IDC_NOINST_MENU, CRect(left, client.top + gap, right, mid));
        PlaceControl(IDC_NOINST_CONNECT, CRect(left, mid + gap, right, mid + height - gap));
        return;
    }
    CVLBaseApp* app = GetVLBaseApp();
    const int row = dpi.ScaleY(32);
    int y = client.top + dpi.ScaleY(app && app->IsLandscape() ? 1 : 2);
    const int half = left + (right - left) / 2;
    PlaceControl(IDC_TRACK, CRect(left, y, half, y + row));
    PlaceControl(IDC_INSTRUMENT, CRect(half + dpi.ScaleX(1), y, right, y + row));
    y += row + gap;
    // No search row: the target button takes the doubled row.
    PlaceControl(IDC_TARGET, CRect(left, y, right, y + row * 2));
    y += row * 2 + gap;
    if (m_MeasureMode == MODE_STAKE) {
        const int h = (client.bottom - y) / 2;
        PlaceControl(IDC_STAKE, CRect(left, y, right, y + h));
        y += h + gap;
    } else {
        PlaceControl(IDC_MODE, CRect(left, y, right, y + row));
        y += row + gap;
    }
    const int readoutH = m_HasShot ? dpi.ScaleY(40) : 0;
    PlaceControl(IDC_OBS_TEXT, CRect(left, y, right, y + readoutH));
    if (CWnd* readout = GetDlgItem(IDC_OBS_TEXT))
        readout->ShowWindow(readoutH ? SW_SHOWNA : SW_HIDE);
    y += readoutH;
    PlaceControl(IDC_MEASURE, CRect(left, y, right, std::max(y + row, client.bottom - gap)));
}
