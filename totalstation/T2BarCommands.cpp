// The instrument bar's commands and menus: the instrument and profile
// commands, target search and lock, single and continuous measuring, the
// laser-device and GNSS buttons, the GNSS notice, the mode and target
// buttons, and the start of a measurement mode by its code.
#include "T2DialogBar.h"

#include "T2BarModes.h"
#include "T2BarServices.h"

#include "G2.h"
#include "GPSSerial.h"
#include "InstrumentModelTable.h"
#include "Menu1Dlg.h"
#include "ProfileT2.h"
#include "Prompt.h"
#include "Radio.h"
#include "T2.h"
#include "T2Host.h"
#include "TargetCollection.h"
#include "TiltReading.h"
#include "VLBaseApp.h"
#include "ViewUpdateLock.h"

#include <atomic>
#include <memory>

using namespace t2bar;

namespace {

// Set while a search or lock toggle from the bar runs (its double-tap wait
// pumps messages, so a second press can arrive meanwhile).
std::atomic<bool> g_searchRunning {false};
// Doubles as the guard against a second press in OnGnssMeasure and as the check state that
// OnUpdateGnssMeasure shows, so the button looks pressed for as long as the command runs.
std::atomic<bool> g_gnssMeasuring {false};

constexpr UINT kTextSearching = 34910;
constexpr UINT kTitleSearch = 27613;
constexpr UINT kTextSearchFailed = 28320;
constexpr UINT kTextWideSearchFailed = 28448;
constexpr UINT kTextReflectorless = 32110;
constexpr UINT kTextAskWideSearch = 32111;
constexpr UINT kTextSwitching = 15812;
constexpr UINT kTextTargetHeight = 28300;
constexpr UINT kTitleReferencePoint = 16571;
constexpr UINT kTextReferencePoint = 16574;
constexpr UINT kMessageDoubleClick = 515;
constexpr int kModelLongRangeRadio = 0x20001;

// The GNSS notice, posted by value with "G2_Message": each one shows once.
struct GnssNotice {
    CString title;
    CString text;
    // Nonzero opens the coordinate system choice once the notice has been shown;
    // editCorrectionLink does the same for the correction link. Both may be set, and the
    // coordinate system then comes first.
    int askCoordinateSystem = 0;
    int editCorrectionLink = 0;
};

void ShowNotice(UINT title, UINT text)
{
    CPrompt prompt(title, nullptr, 4, 0);
    prompt.ShowSingleButton(Text(text), CString(), nullptr, kIconOk, kIconOkDisabled);
}

// The lock buttons' look per effective lock state.
struct LockLook {
    // A text id of 0 stands for an empty tooltip, and a sound of 0 for silence.
    UINT tooltip;
    int sound;
    // An icon of 0 means the button has no picture in this state. UpdateLockButtons compares these
    // ids with the buttons' own to detect a change of state.
    int searchIcon, leftIcon, rightIcon;
};
// With two-way search, states 0 and 1 put their pictures on the left and right buttons; otherwise
// the single button carries the picture. State 2 uses the single button in both layouts, which
// must agree with the visibility rules in ShowLockButtons. Example: state 0 gives 3715 on the
// single button, or 3715 and 3721 on the sides.
LockLook LookOf(int state, bool twoWay)
{
    switch (state) {
    case 0: return twoWay ? LockLook{28317, 3, 0, 3715, 3721} : LockLook{28317, 3, 3715, 0, 0};
    case 1: return twoWay ? LockLook{28318, 1, 0, 3713, 3719} : LockLook{28318, 1, 3713, 0, 0};
    case 2: return LockLook{28319, 5, 2995, 0, 0};
    default: return LockLook{0, 0, 0, 0, 0};
    }
}

} // namespace

// ---- Instrument and profile ---------------------------------------------------

void CT2DialogBar::OnInstrumentMenu()
{
    if (T2* t2 = Driver())
        t2->ShowInstrumentMenu();
}

// Passes on the service's result unchanged. A result of 1 counts as connected, and any other value
// skips the log entry and the setup drawing.
int CT2DialogBar::OnInstrumentProfile()
{
    T2* t2 = Driver();
    if (t2)
        t2->SetLongRangeReconnect(1);
    CT2BarServices& services = T2BarServices();
    const int connected = services.ConnectInstrumentProfile();
    if (connected == 1) {
        services.LogInstrumentSelected();
        services.DrawSetup();
    }
    return connected;
}

// ---- Search and lock -----------------------------------------------------------

int CT2DialogBar::IsSearchLinkUp(bool sideButton) const
{
    T2* t2 = Driver();
    if (!t2)
        return 0;
    // On this model the radio link type decides what counts as up. Type 3 counts for all search
    // buttons, type 7 just for the side buttons, and in both cases an open port is enough. With
    // type 7 the centre button falls through to the ordinary connection test below.
    if (t2->IsModel(kModelLongRangeRadio)) {
        const int link = t2->GetRadio() ? t2->GetRadio()->GetLinkType() : 0;
        if (link == 3 || (sideButton && link == 7)) {
            CGPSSerial* port = t2->GetPort();
            return port && port->IsOpen() ? 1 : 0;
        }
    }
    return t2->IsConnected() == 1 ? 1 : 0;
}

// Handles a press on a search button: waits to tell a single tap from a double tap, then searches,
// unlocks or offers a wide search according to the lock state. The direction goes to the driver's
// SearchTarget unchanged.
void CT2DialogBar::SearchOrLock(int direction)
{
    T2* t2 = Driver();
    // The driver test comes first, so a press without a driver does not set the flag. Once it is
    // set, control must reach the last line of the method, which clears it; a return added in
    // between would leave the search buttons dead.
    if (!t2 || g_searchRunning.exchange(true))
        return;
    ViewUpdateLock redraws;
    // A double tap arrives while the bar waits a double-click time.
    bool doubleTap = false;
    // The wait is cut into ten slices so that a double tap ends it early. With a double-click time
    // of 500 ms, each slice is 50 ms and a single tap costs the full 500 ms before anything
    // happens.
    const DWORD slice = vl::ui::GetDoubleClickTime() / 10;
    for (int i = 0; i < 10 && !doubleTap; ++i) {
        g_sleeper(slice);
        doubleTap = vl::ui::PumpWatchingFor(kMessageDoubleClick);
    }
    // Read after the wait, because messages pumped meanwhile may have changed the lock.
    const int lock = t2->GetLockState();
    // Runs one search with its progress window and button states. With ownMessage the driver gets
    // the failure text to replace with its own; without it, the driver gets null and the given
    // text is shown.
    auto search = [&](int kind, UINT failureText, bool ownMessage) {
        // Makes LockButtonState report 2 while the driver searches, whatever the driver itself
        // says. The update that follows is needed to show this at once.
        m_Searching = 1;
        UpdateLockButtons();
        CProgressWnd* progress = t2->ShowProgress(1, 100, Text(kTitleSearch), Text(kTextSearching));
        int reported = 0;
        CString message = Text(failureText);
        const int found = t2->SearchTarget(kind, progress, &reported, ownMessage ? &message : nullptr, direction);
        t2->HideProgress();
        // The driver sets reported when it has already told the user about the failure, so that a
        // second prompt does not follow.
        if (found != 1 && !reported) {
            CPrompt prompt(kTitleInstrument, nullptr, 4, 0);
            prompt.ShowSingleButton(ownMessage ? message : Text(failureText), CString(), nullptr, kIconOk,
                                    kIconOkDisabled);
        }
        m_Searching = 0;
        // A special search kind applies to one search, successful or not; the next press starts
        // again with kind 0.
        m_NextSearchKind = 0;
        UpdateLockButtons();
    };
    if (lock == 1 && doubleTap) {
        // A double tap on a locked instrument asks before a wide search,
        // and only with the search setting that turns after a failure.
        if (t2->IsSearchSetting64()) {
            CPrompt prompt(kTitleInstrument, nullptr, 4, 0);
            if (prompt.AskTwoChoices(Text(kTextAskWideSearch), 1, CString()) == 1)
                search(2, kTextWideSearchFailed, false);
        }
    } else if (lock == 0 || (lock == 2 && !m_Searching)) {
        // State 2 without a search of the bar's own is treated like an unlocked instrument. State
        // 2 while m_Searching is set matches no branch, and the press does nothing.
        CProgressWnd* progress = t2->ShowProgress(1, 100, Text(kTitleSearch), Text(kTextSearching));
        ApplyTargetForMode(1, progress);
        // Tested after the mode's target has been applied, so the answer concerns the EDM mode the
        // search would really use. This branch never reaches the HideProgress inside search, so it
        // hides the window itself before the notice.
        if (t2->IsReflectorlessEdmMode(t2->GetEdmModeIndex())) {
            t2->HideProgress();
            ShowNotice(kTitleInstrument, kTextReflectorless);
        } else {
            search(m_NextSearchKind, kTextSearchFailed, true);
        }
    } else if (lock == 1) {
        // A single tap on a locked instrument releases the lock. The next press then searches with
        // kind 1 instead of 0, after which search sets the kind back to 0.
        t2->SetLock(0, nullptr);
        m_NextSearchKind = 1;
    }
    g_searchRunning = false;
}

// The bar's own search flag overrides the driver's state. Without a driver the result is 0, the
// same as unlocked.
int CT2DialogBar::LockButtonState() const
{
    if (m_Searching)
        return 2;
    T2* t2 = Driver();
    return t2 ? t2->GetLockState() : 0;
}

// Two-way search shows the side buttons for states 0 and 1 and the single button for state 2.
// One-way search shows the single button for all three. A state outside 0 to 2 hides all of them.
// SW_SHOWNA shows a button without activating it, so the focus stays where it was.
void CT2DialogBar::ShowLockButtons()
{
    T2* t2 = Driver();
    const int state = LockButtonState();
    const bool twoWay = t2 && t2->IsTwoWaySearch();
    bool single = false;
    bool sides = false;
    if (twoWay) {
        sides = state == 0 || state == 1;
        single = state == 2;
    } else {
        single = state >= 0 && state <= 2;
    }
    if (CBtn* b = GetButton(IDC_SEARCH))
        b->ShowWindow(single ? SW_SHOWNA : SW_HIDE);
    for (UINT id : {IDC_SEARCH_LEFT, IDC_SEARCH_RIGHT})
        if (CBtn* b = GetButton(id))
            b->ShowWindow(sides ? SW_SHOWNA : SW_HIDE);
}

// Brings icons, tooltips and sound in line with the lock state. The icon id serves as the memory
// of the last state shown, so repeated calls from the update handlers neither redraw nor replay
// the sound. A new state needs an icon of its own to be noticed.
void CT2DialogBar::UpdateLockButtons()
{
    T2* t2 = Driver();
    const LockLook look = LookOf(LockButtonState(), t2 && t2->IsTwoWaySearch());
    struct Slot {
        UINT id;
        int icon, cx;
    };
    const Slot slots[] = {{IDC_SEARCH, look.searchIcon, 24},
                          {IDC_SEARCH_LEFT, look.leftIcon, 27},
                          {IDC_SEARCH_RIGHT, look.rightIcon, 27}};
    bool changed = false;
    for (const Slot& s : slots) {
        CBtn* b = GetButton(s.id);
        if (!b || b->GetIconId() == s.icon)
            continue;
        b->SetTooltipText(look.tooltip ? Text(look.tooltip) : CString());
        b->SetIcon(s.icon, s.cx, 24);
        b->SetAlign(CCeButtonST::ST_ALIGN_VERT, FALSE);
        b->Invalidate(FALSE);
        changed = true;
    }
    // Played once after the loop, however many buttons changed. Going from state 0 to 1 with
    // two-way search changes two icons (3715 to 3713 and 3721 to 3719) but plays sound 1 a single
    // time.
    if (changed && look.sound)
        if (CVLBaseApp* app = GetVLBaseApp())
            app->PlayEventSound(look.sound);
}

// The menu commands call the driver directly, with no progress window and no failure message from
// the bar. They skip the double-tap wait and do not touch m_Searching or m_NextSearchKind.
void CT2DialogBar::OnSearchCommand(UINT id)
{
    T2* t2 = Driver();
    if (!t2)
        return;
    switch (id) {
    case ID_SEARCH_1: t2->SearchTarget(0, nullptr, nullptr, nullptr, 1); break;
    case ID_SEARCH_2: t2->SearchTarget(0, nullptr, nullptr, nullptr, 2); break;
    case ID_WIDE_SEARCH_2:
    case ID_WIDE_SEARCH_1:
        if (!t2->IsSearchSetting64())
            break;
        // An existing lock is released before the wide search starts.
        if (t2->GetLockState() == 1)
            t2->SetLock(0, nullptr);
        t2->SearchTarget(2, nullptr, nullptr, nullptr, id == ID_WIDE_SEARCH_2 ? 2 : 1);
        break;
    default: break;
    }
}

// Besides enabling the button, this handler keeps the visibility and look of the whole search
// group current, so changes of lock state made outside the bar show up here.
void CT2DialogBar::OnUpdateSearch(CCmdUI* pCmdUI)
{
    T2* t2 = Driver();
    const bool side = pCmdUI->m_nID != IDC_SEARCH;
    int enabled = IsSearchLinkUp(side) && t2 && t2->CanSearch();
    // The side buttons are disabled in a reflectorless mode. The centre button stays enabled,
    // since SearchOrLock may switch the target first and otherwise explains the problem in a
    // notice. A nonzero enabled already implies a driver.
    if (side && enabled && t2->IsReflectorlessEdmMode(t2->GetEdmModeIndex()))
        enabled = 0;
    pCmdUI->Enable(enabled);
    ShowLockButtons();
    UpdateLockButtons();
}

// Uses the same conditions as the side buttons in OnUpdateSearch, but leaves visibility and icons
// alone.
void CT2DialogBar::OnUpdateSearchSide(CCmdUI* pCmdUI)
{
    T2* t2 = Driver();
    int enabled = IsSearchLinkUp(true) && t2 && t2->CanSearch();
    if (enabled && t2->IsReflectorlessEdmMode(t2->GetEdmModeIndex()))
        enabled = 0;
    pCmdUI->Enable(enabled);
}

// ---- Single and continuous, staking, laser pointer -----------------------------------

void CT2DialogBar::OnTrack()
{
    T2* t2 = Driver();
    CBtn* button = GetButton(IDC_TRACK);
    if (!t2 || !button)
        return;
    // The button's check state is taken as the wanted state. Instruments with measure modes are
    // switched through the driver; for the others, the driver's FollowTarget flag is set.
    const int on = button->GetCheck() == BST_CHECKED ? 1 : 0;
    if (t2->HasMeasureModes()) {
        CProgressWnd* progress = t2->ShowProgress(0, 4, CString(), Text(kTextSwitching));
        t2->SetInstrumentMeasureMode(on, progress);
        t2->HideProgress();
    } else {
        t2->FollowTarget = on;
    }
}

void CT2DialogBar::OnUpdateTrack(CCmdUI* pCmdUI)
{
    T2* t2 = Driver();
    pCmdUI->Enable(IsStationOriented() && IsConnected());
    if (!t2)
        return;
    // Shows the driver's state, not the last press, so a switch that did not take effect puts the
    // check back.
    pCmdUI->SetCheck(t2->HasMeasureModes() ? t2->IsMeasuringContinuously() : t2->FollowTarget.load());
}

void CT2DialogBar::OnStake()
{
    T2BarServices().Restake();
}

void CT2DialogBar::OnUpdateStake(CCmdUI* pCmdUI)
{
    T2* t2 = Driver();
    int enabled = IsConnected();
    // With the pole feature on and a pole connected, pole modes 1 and 2 also need a valid tilt
    // reading before staking. Other pole modes, or no connected pole, leave the connection as the
    // one condition.
    if (enabled && t2->PoleState.PoleFeature.load() == 1 && t2->PoleState.PoleConnected.load() == 1) {
        const int mode = t2->PoleState.PoleMode.load();
        TiltReading tilt;
        if ((mode == 1 || mode == 2) && !(t2->GetTilt(&tilt) == 1 && tilt.IsSet()))
            enabled = 0;
    }
    pCmdUI->Enable(enabled);
}

void CT2DialogBar::OnLaserPointer()
{
    T2* t2 = Driver();
    if (!t2 || IsDisto3DModelId(t2->GetModelId()))
        return;
    t2->ShowProgress(0, 4, Text(kTitleSearch), Text(kTextSwitching));
    // The wanted state is the opposite of what the driver reports, not of the button's check. The
    // check set below is provisional: OnUpdateLaserPointer replaces it with the driver's state.
    const int on = t2->IsLaserPointerOn() ? 0 : 1;
    t2->SetLaserPointer(on, nullptr);
    if (CBtn* b = GetButton(IDC_LASER_POINTER))
        b->SetCheck(on);
    t2->HideProgress();
}

void CT2DialogBar::OnUpdateLaserPointer(CCmdUI* pCmdUI)
{
    T2* t2 = Driver();
    if (!t2 || IsDisto3DModelId(t2->GetModelId()))
        return;
    pCmdUI->Enable(IsConnected() && t2->HasLaserPointer());
    pCmdUI->SetCheck(t2->IsLaserPointerOn());
}

void CT2DialogBar::OnUpdateAutoLocation(CCmdUI* pCmdUI)
{
    T2* t2 = Driver();
    pCmdUI->Enable(t2 && t2->IsAutoLocationEnabled() && IsConnected());
}

// ---- GNSS ----------------------------------------------------------------------------

// The GNSS manager of the run, or null.
static G2* Gnss()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetG2() : nullptr;
}

void CT2DialogBar::OnGnssInstrument()
{
    // The GNSS manager's task menu (a silent receiver disconnects and the
    // instrument dialog opens instead).
    if (G2* g2 = Gnss())
        g2->ShowTaskMenu();
}

void CT2DialogBar::OnGnssSatellites()
{
    T2BarServices().RunSkyPlot();
}

void CT2DialogBar::OnGnssStatus() {}

void CT2DialogBar::OnGnssFollow()
{
    if (G2* g2 = Gnss())
        g2->OnPanButton();
}

void CT2DialogBar::OnGnssAntenna()
{
    T2BarServices().RunAntennaPage();
}

void CT2DialogBar::OnGnssMeasure()
{
    // exchange tests and sets in one step, so a press that arrives while a command is running is
    // dropped rather than queued.
    if (g_gnssMeasuring.exchange(true))
        return;
    // The GNSS manager runs the command of the bar's measure mode.
    if (G2* g2 = Gnss())
        g2->ExecuteCommand(m_MeasureMode);
    g_gnssMeasuring = false;
}

void CT2DialogBar::OnGnssMode()
{
    // In this mode the button does not open the mode page, so the mode cannot be changed from
    // here.
    if (m_MeasureMode == MODE_STAKE)
        return;
    ViewUpdateLock redraws;
    ShowMeasureModePage();
}

void CT2DialogBar::OnUpdateGnssOnline(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GnssOnline());
}

// The satellite button shows the used satellites, the status button the
// solution with the correction age (the GNSS manager's texts).
void CT2DialogBar::OnUpdateGnssSatellites(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GnssOnline());
    // Without a connected receiver the text is not touched, and the button keeps the last one it
    // showed.
    if (G2* g2 = Gnss(); g2 && g2->IsConnected()) {
        CString text;
        pCmdUI->SetText(g2->GetSatelliteCountText(text));
    }
}

void CT2DialogBar::OnUpdateGnssStatus(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GnssOnline());
    if (G2* g2 = Gnss(); g2 && g2->IsConnected()) {
        CString text;
        g2->GetSolutionStatusText(text, 1);
        pCmdUI->SetText(FitCaption(GetButton(IDC_GNSS_STATUS), text));
    }
}

// Returns the text as it should be set on the button, and also changes the button's font on the
// way. The order of attempts is the large font, the normal font, the normal font with line breaks,
// the small font, and the small font with breaks. The font of the last attempt stays set, so the
// result belongs on this same button.
CString CT2DialogBar::FitCaption(CBtn* button, const CString& text)
{
    if (!button)
        return text;
    if (button->TextFits(text, TRUE)) {
        if (!button->IsLargeFont())
            button->EnableLargeFont(TRUE);
        return text;
    }
    if (button->IsLargeFont())
        button->EnableLargeFont(FALSE);
    // Each line's words onto lines of their own where the line is too wide.
    const auto wrapped = [button](const CString& caption) {
        CString out;
        // Running up to and including the length keeps an empty last line. For "A\nB" (length 3)
        // start is 0, then 2, then 4, which ends the loop; "A\n" yields "A", a break and an empty
        // line.
        for (int start = 0; start <= caption.GetLength();) {
            int end = caption.Find(L'\n', start);
            if (end < 0)
                end = caption.GetLength();
            CString line = caption.Mid(start, end - start);
            // Existing carriage returns are removed because the breaks added below bring their
            // own.
            line.TrimRight(L"\r");
            CString current;
            // Packs words greedily: a word joins the current line while the joined line still
            // fits, otherwise the line is closed and the word starts the next. A single word that
            // is too wide is not split. Whether the resulting height fits is tested later, on the
            // whole text.
            for (int at = 0; at <= line.GetLength();) {
                int space = line.Find(L' ', at);
                if (space < 0)
                    space = line.GetLength();
                const CString word = line.Mid(at, space - at);
                if (current.IsEmpty())
                    current = word;
                else if (button->TextFits(current + L" " + word, FALSE))
                    current += L" " + word;
                else {
                    out += current + L"\r\n";
                    current = word;
                }
                at = space + 1;
            }
            out += current;
            if (end < caption.GetLength())
                out += L"\r\n";
            start = end + 1;
        }
        return out;
    };
    // Created on first need and kept for later calls. CreatePointFont counts in tenths of a point,
    // so 65 means 6.5 points before scaling.
    if (!m_pSmallFont) {
        m_pSmallFont = new CFont;
        m_pSmallFont->CreatePointFont(Scaling().ScaleY2(65), L"Tahoma");
    }
    // Each font is set before measuring, so that the fit is tested with the font the button will
    // draw with. The unbroken text is tried first, to keep its own line layout where possible.
    for (CFont* font : {m_pHdFont ? m_pHdFont : GetBarFont(), m_pSmallFont}) {
        button->SetFont(font, FALSE);
        if (button->TextFits(text, FALSE))
            return text;
        const CString broken = wrapped(text);
        if (button->TextFits(broken, FALSE))
            return broken;
    }
    return text;   // the small font, cut at its end
}

void CT2DialogBar::OnUpdateGnssAntenna(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GnssOnline());
    // The caption names the entered antenna height under "Antenna".
    G2* g2 = Gnss();
    // In MFC m_pOther is the control being updated; it is null when the command is updated for a
    // menu item.
    CWnd* button = pCmdUI->m_pOther;
    if (!g2 || !button)
        return;
    CT2BarServices& services = T2BarServices();
    CString caption;
    caption.Format(L"%s\n%s", Text(27109).GetString(),
                   services.FormatDistance(services.MetresToProject(g2->GetConfig()->GetAntennaHeight(0))).GetString());
    CString current;
    button->GetWindowText(current);
    // Update handlers run again and again while the program is idle; writing an unchanged caption
    // each time would make the button flicker.
    if (current != caption)
        button->SetWindowText(caption);
}

void CT2DialogBar::OnUpdateGnssMeasure(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GnssOnline());
    pCmdUI->SetCheck(g_gnssMeasuring.load() ? 1 : 0);
}

void CT2DialogBar::OnUpdateGnssMode(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GnssOnline());
    struct GnssMode {
        int code;
        UINT caption;
        int icon, disabledIcon;
    };
    static constexpr GnssMode kGnssModes[] = {
        {18, 28345, 637, 3103},  {27, 28332, 3245, 3249}, {33, 28301, 3242, 3246}, {35, 28307, 3244, 3248},
        {36, 28437, 3243, 3247}, {37, 28435, 3532, 3533}, {39, 16693, 3532, 3533}, {40, 28438, 3061, 3250},
        {41, 16571, 3061, 3250}, {42, 28439, 3252, 3261}, {43, 28445, 3251, 3260}, {44, 28446, 3253, 3262},
        {45, 16411, 386, 3290},  {47, 16824, 386, 3290},
    };
    // The fallback for modes missing from the table. Mode 35, for example, gets caption 28307 with
    // icons 3244 and 3248, while mode 0 keeps 28429 and the plain measure icons.
    GnssMode mode {m_MeasureMode, 28429, kIconMeasure, kIconMeasureDisabled};
    for (const GnssMode& m : kGnssModes)
        if (m.code == m_MeasureMode)
            mode = m;
    CWnd* button = pCmdUI->m_pOther;
    if (!button)
        return;
    CString current;
    button->GetWindowText(current);
    // Continuous Topo, while it records: the points stored and why the
    // last epoch was not, in place of the mode's name.
    CString caption = Text(mode.caption);
    G2* g2 = Gnss();
    if (m_MeasureMode == kModeContinuousTopo && g2 && g2->m_AutoRecording.load() == 1)
        g2->GetAutoRecordingText(caption);
    // Fitted before the comparison, because the button holds the fitted text with its line breaks;
    // comparing the raw caption would report a change on each update.
    caption = FitCaption(GetButton(IDC_GNSS_MODE), caption);
    // The measure button's icons are refreshed only when the mode caption changes. Two table
    // entries with the same caption but different icons would therefore not switch the icons.
    if (current == caption)
        return;
    button->SetWindowText(caption);
    if (CBtn* measure = GetButton(IDC_GNSS_MEASURE)) {
        measure->SetIcon(mode.icon, 32, 32);
        measure->SetDisabledIcon(mode.disabledIcon, 32, 32);
    }
}

// Queues the notice and returns without waiting for the user. Null strings become empty ones, and
// without a window the notice is discarded.
void CT2DialogBar::PostGnssStatus(LPCTSTR title, LPCTSTR text, int askCoordinateSystem, int editCorrectionLink)
{
    auto notice = std::make_unique<GnssNotice>();
    notice->title = title ? title : L"";
    notice->text = text ? text : L"";
    notice->askCoordinateSystem = askCoordinateSystem;
    notice->editCorrectionLink = editCorrectionLink;
    const HWND hwnd = GetSafeHwnd();
    // Ownership passes to the message only if posting succeeds. On failure the unique_ptr still
    // holds the notice and frees it.
    if (hwnd && ::PostMessage(hwnd, GnssNoticeMessage(), 0, reinterpret_cast<LPARAM>(notice.get())))
        notice.release();   // the handler owns it now
}

LRESULT CT2DialogBar::OnGnssMessage(WPARAM, LPARAM lParam)
{
    // Takes back ownership of the notice from PostGnssStatus, so it is freed on each way out. A
    // posted pointer must therefore be handled exactly once, and lParam may hold nothing but such
    // a pointer or null.
    std::unique_ptr<GnssNotice> notice(reinterpret_cast<GnssNotice*>(lParam));
    if (!notice)
        return 0;
    CPrompt prompt(static_cast<LPCTSTR>(notice->title), nullptr, 4, 0);
    prompt.ShowSingleButton(notice->text, CString(), nullptr, kIconOk, kIconOkDisabled);
    if (notice->askCoordinateSystem)
        T2BarServices().SelectCoordinateSystem();
    if (notice->editCorrectionLink)
        T2BarServices().EditCorrectionLink();
    return 0;
}

// ---- Starting a measurement mode ----------------------------------------------------------

void CT2DialogBar::RunMeasurementMode(int code, LPCTSTR text, int)
{
    CT2BarServices& services = T2BarServices();
    T2* t2 = Driver();
    auto set = [&] { SetMeasureMode(code, nullptr); };
    // Without a driver the setup may proceed; with one, PrepareForSetup must return 1. On refusal
    // the case does nothing, and the current mode stays.
    auto guarded = [&] { return !t2 || t2->PrepareForSetup() == 1; };
    auto dialogThenSet = [&] {
        // A nonzero dialog result adopts the new mode. Zero sets the current mode again, so the
        // bar is put back on the mode it had before.
        if (services.RunModeDialog(code, nullptr, CString()) != 0)
            set();
        else
            SetMeasureMode(m_MeasureMode, nullptr);
    };
    auto gnss = [&] {
        services.ClearPickedPoint();
        set();
    };
    switch (code) {
    case 0: case 1: case 2: case 8: case 9: case 10: case 37:
        set();
        break;
    case 3:
        // The mode is not set here, unlike in case 4, which sets it before its action starts.
        // Cases 22, 25, 26 and 28 to 31 likewise leave it to the service they call.
        if (guarded())
            services.DoConvMultiSetAction(0, nullptr);
        break;
    case 4:
        if (guarded()) {
            set();
            services.DoMultiSetAction(5, nullptr);
        }
        break;
    case 5:
        if (guarded()) {
            services.ShowResectionToolbar(1);
            set();
        }
        break;
    case 6: case 7: case 12: case 13: case 14: case 15: case 16:
        dialogThenSet();
        break;
    case 11:
        services.StartPlanarProjection();
        SetMeasureMode(m_MeasureMode, nullptr);
        break;
    case 19:
        if (guarded()) {
            set();
            // Setup with points needs points in the project; an empty project takes the other
            // route with the same action number. Case 23 does this with action 9, but without the
            // PrepareForSetup check.
            if (services.ProjectHasPoints())
                services.DoSetupAction(0, nullptr);
            else
                services.StartSetupWithoutPoints(0);
        }
        break;
    case 21:
        if (guarded()) {
            set();
            services.DoSetupAction(1, nullptr);
        }
        break;
    case 22:
        // The one case that uses the text argument; null is passed on as an empty string.
        services.RunModeDialog(22, nullptr, CString(text ? text : L""));
        break;
    case 23:
        set();
        if (services.ProjectHasPoints())
            services.DoSetupAction(9, nullptr);
        else
            services.StartSetupWithoutPoints(9);
        break;
    case 25:
        if (guarded())
            services.StartBenchmark();
        break;
    case 26:
        if (guarded())
            services.StartCheckBacksight();
        break;
    case 27:
        if (guarded()) {
            set();
            services.PickPoint();
        }
        break;
    case 28:
        services.MoveInstrumentStep(1, nullptr);
        break;
    case 29:
        if (t2 && t2->IsModel(0x10080))
            services.RunInstrumentScan();
        else
            services.RunScanDialog();
        break;
    case 30:
        services.SetFrameMode(16);
        break;
    case 31:
        services.SetFrameMode(26);
        break;
    case 32:
        // The dialog's result is ignored here: the mode is set even if the dialog is cancelled,
        // unlike in the cases that use dialogThenSet.
        m_ReferenceLineStarted = 1;
        services.RunModeDialog(32, nullptr, CString());
        set();
        break;
    case 33: case 36: case 39: case 40: case 42: case 43: case 44:
        gnss();
        break;
    case 35:
        services.ClearPickedPoint();
        // The recording page opens while this flag is still 0; later starts of the mode go
        // straight on. The flag is set before the page runs, so cancelling the page does not bring
        // it back next time.
        if (!m_ReferencePointShown) {
            m_ReferencePointShown = 1;
            services.RunGnssAutoRecordingPage();
        }
        set();
        break;
    case 41: {
        // The mode is already set when the question appears, so a refusal has to undo it with
        // RestoreMeasureMode.
        gnss();
        CPrompt prompt(kTitleReferencePoint, nullptr, 4, 0);
        prompt.SetHelpTopic(L"measurement-mode-gps-reference-point.htm");
        if (prompt.ShowOkCancel(Text(kTextReferencePoint), 1, CString()) != 1)
            RestoreMeasureMode();
        break;
    }
    case 45: case 46: case 47:
        services.ClearPickedPoint();
        // Code 47 selects variant 1; codes 45 and 46 both select variant 0.
        services.SetGroupCodeVariant(code == 47 ? 1 : 0);
        services.ShowGroupCodeToolbar(1);
        set();
        break;
    default:
        break;
    }
    // Reached from each case, including unknown codes and refused setups, so the target is matched
    // to whichever mode is now in force.
    ApplyTargetForMode(0, nullptr);
}

// ---- Mode button -------------------------------------------------------------------------

void CT2DialogBar::OnModeOptions()
{
    ViewUpdateLock redraws;
    CT2BarServices& services = T2BarServices();
    // Kept in a local because RestoreMeasureMode and the services may change m_MeasureMode, while
    // the picked entry must still be handled for the mode whose menu was shown.
    const int mode = m_MeasureMode;
    if (mode == 20) {
        services.DoSetupAction(1, nullptr);
        return;
    }
    struct Menu {
        UINT title;
        const wchar_t* help;
        // Unused entries are 0 and must come last, since the list is read up to the first 0.
        UINT items[3];
    };
    // For modes 6, 7 and 13 the first entry names the option now in force. Picking it changes
    // nothing; the second entry opens the mode's dialog.
    const UINT optionItem = GetModeOption(mode) == OPTION_ANGLES ? 28368 : 28354;
    Menu menu {0, nullptr, {0, 0, 0}};
    switch (mode) {
    case 3: case 4: menu = {28357, L"measurement_mode_muti_set.htm", {28354, 28355, 28360}}; break;
    case 5: menu = {28353, L"measurement_mode_resection.htm", {28354, 28355, 28356}}; break;
    case 6: menu = {28374, nullptr, {optionItem, 28363, 0}}; break;
    case 7: menu = {28378, nullptr, {optionItem, 28363, 0}}; break;
    case 12: menu = {28361, nullptr, {28354, 28363, 0}}; break;
    case 13: menu = {28367, nullptr, {optionItem, 28363, 0}}; break;
    case 14: menu = {28364, nullptr, {28354, 28363, 0}}; break;
    case 15: menu = {28371, nullptr, {28354, 28363, 0}}; break;
    case 18: menu = {28402, nullptr, {28403, 0, 0}}; break;
    case 19: case 21:
        // The setting changes just the wording of the third entry; both wordings lead to setup
        // action 8 below.
        menu = {28382, nullptr, {28354, 28368, m_MultiSetBacksight == 0 ? 16779u : 28385u}};
        break;
    case 22: menu = {16583, nullptr, {28354, 16603, 0}}; break;
    case 25: menu = {28389, nullptr, {28354, 28391, 0}}; break;
    case 26: menu = {28392, nullptr, {28354, 28368, 28395}}; break;
    case 27: menu = {28396, L"Check_Shot.htm", {28354, 28398, 0}}; break;
    case 28: menu = {28399, nullptr, {28400, 28401, 0}}; break;
    case 32: menu = {28428, nullptr, {28329, 0, 0}}; break;
    default:
        ShowMeasureModePage();
        return;
    }
    CMenu1Dlg page(GetParentFrame());
    page.SetTitle(Text(menu.title));
    if (menu.help)
        page.SetHelpTopic(menu.help);
    // The entry's position becomes its action number, and the switch below depends on it.
    // Reordering a menu's texts means changing its case as well.
    for (int i = 0; i < 3 && menu.items[i]; ++i)
        page.AddItem(Text(menu.items[i]), i, 0, 0, 1);
    if (page.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
        return;
    const int item = page.GetSelectedAction();
    auto option = [&] {
        // The first entry selects the full option and the second the angles option; the third is
        // left to the case itself.
        if (item == 0 || item == 1)
            SetModeOption(mode, item == 0 ? OPTION_FULL : OPTION_ANGLES);
    };
    switch (mode) {
    case 3:
        option();
        if (item == 2)
            services.DoConvMultiSetAction(3, nullptr);
        break;
    case 4:
        option();
        if (item == 2)
            services.DoMultiSetAction(18, nullptr);
        break;
    case 5:
        option();
        if (item == 2) {
            services.ShowResectionToolbar(0);
            RestoreMeasureMode();
        }
        break;
    case 6: case 7: case 12: case 13: case 14: case 15: case 22:
        if (item == 1)
            services.RunModeDialog(mode, nullptr, CString());
        break;
    case 18:
        // This menu has a single entry, so any pick means ending the mode and the item need not be
        // tested. Mode 32 works the same way.
        RestoreMeasureMode();
        services.CloseStakeBar();
        break;
    case 19: case 21: case 26:
        option();
        if (item == 2) {
            if (mode == 26)
                services.CheckBacksightShot(nullptr);
            else
                services.DoSetupAction(8, nullptr);
            RestoreMeasureMode();
        }
        break;
    case 25:
        if (item == 1) {
            services.ShootBenchmark(nullptr);
            RestoreMeasureMode();
        }
        break;
    case 27:
        if (item == 1) {
            services.ClearPickedPoint();
            RestoreMeasureMode();
        }
        break;
    case 28:
        // The second entry runs step 0; step 1 is what RunMeasurementMode runs when the mode is
        // started.
        if (item == 1)
            services.MoveInstrumentStep(0, nullptr);
        break;
    case 32:
        RestoreMeasureMode();
        services.SetHudText(CString());
        services.ShowTopoBar();
        break;
    default:
        break;
    }
    // Reached after any pick, even one without an effect. A cancelled menu, mode 20 and modes
    // without a menu have returned earlier.
    RequestLayout();
}

// ---- Target button -------------------------------------------------------------------------

void CT2DialogBar::GetTargetIcons(int* icon, int* disabledIcon)
{
    T2* t2 = Driver();
    CTargetCollection* targets = t2 ? t2->GetTargetCollection() : nullptr;
    // A target collection can exist only with a driver, so t2 is not null where it is used here.
    // Without a collection the circular icon stands in.
    const int index = targets ? targets->GetActiveIcon(t2->GetTargetKind() == 2 ? 0 : 1) : vl::targets::kIconCircular;
    *icon = static_cast<int>(CTargetCollection::GetIconPictures(index, 0));
    *disabledIcon = static_cast<int>(CTargetCollection::GetIconPictures(index, 1));
}

CString CT2DialogBar::GetTargetCaption()
{
    T2* t2 = Driver();
    if (!t2)
        return CString();
    // The height shown belongs to the target kind the current mode calls for, which may differ
    // from the kind now active. Kind 1 becomes 3 when the driver is on kind 3, so that the
    // matching height is read.
    int kind = TargetKindForMode(m_MeasureMode, t2->GetLastAppliedTargetKind());
    if (kind == 1 && t2->GetTargetKind() == 3)
        kind = 3;
    const CString height =
        T2BarServices().FormatDistance(T2BarServices().MetresToProject(t2->GetTargetHeight(kind)));
    CString edm;
    CTargetCollection* targets = t2->GetTargetCollection();
    // The target's own EDM mode wins; a negative one means it has none, and the instrument's
    // current mode is named instead. Without an active target the caption is the height line
    // alone.
    if (const CTarget* target = targets ? targets->GetActiveTarget(t2->GetTargetKind() == 2 ? 0 : 1, 0) : nullptr)
        edm = t2->GetEdmShortName(target->GetEdmMode() >= 0 ? target->GetEdmMode() : t2->GetEdmModeIndex());
    const CString first = Text(kTextTargetHeight) + height;
    return edm.IsEmpty() ? first : first + L"\n" + edm;
}

void CT2DialogBar::RefreshTargetCaptions()
{
    T2* t2 = Driver();
    CString measureCaption;
    // The caption stays empty when target recognition is off or the instrument is not connected,
    // which also clears an earlier "ATR" or "AP".
    if (t2 && IsConnected() && t2->GetAtrOn() == 1)
        measureCaption = t2->IsModel(0x40001) ? L"AP" : L"ATR";
    SetCaptionIfChanged(GetButton(IDC_MEASURE), measureCaption);
    ApplyTargetLook();
}

void CT2DialogBar::ApplyTargetLook()
{
    // The caption goes under the picture: beside it, two lines do not fit
    // the bar's width.
    T2* t2 = Driver();
    CBtn* target = GetButton(IDC_TARGET);
    if (!target || !t2)
        return;
    const CString caption = GetTargetCaption();
    int icon = 0;
    int disabledIcon = 0;
    GetTargetIcons(&icon, &disabledIcon);
    CString current;
    target->GetWindowText(current);
    // These models get the caption but no target picture, and the repaint comes from SetAlign's
    // TRUE argument.
    if (IsDisto3DModelId(t2->GetModelId())) {
        if (current != caption) {
            target->SetWindowText(caption);
            target->SetAlign(CCeButtonST::ST_ALIGN_VERT, TRUE);
        }
        return;
    }
    // Either the normal or the disabled picture counts as up to date, so a disabled button is not
    // redrawn on each update. The changes below are made without repainting, and the single
    // Invalidate at the end draws them together.
    if (current != caption || (target->GetIconId() != icon && target->GetIconId() != disabledIcon)) {
        target->SetWindowText(caption);
        target->SetAlign(CCeButtonST::ST_ALIGN_VERT, FALSE);
        target->SetIcon(icon, 32, 32);
        target->SetDisabledIcon(disabledIcon, 32, 32);
        target->Invalidate(FALSE);
    }
}

void CT2DialogBar::OnUpdateTargetButton(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsConnected());
    T2* t2 = Driver();
    if (!t2)
        return;
    // With automatic location the button shows the selected height preset instead of the target's
    // caption and picture, and is kept unchecked.
    if (t2->IsAutoLocationEnabled()) {
        if (CProfileT2* profile = t2->GetProfile()) {
            const CTH_Data* presets = profile->GetTargetHeightPresets();
            SetCaptionIfChanged(pCmdUI->m_pOther, presets->FormatLabel(presets->GetSelection()));
        }
        pCmdUI->SetCheck(0);
        return;
    }
    ApplyTargetLook();
}

void CT2DialogBar::OnTargetButton()
{
    ViewUpdateLock redraws;
    if (CBtn* target = GetButton(IDC_TARGET))
        target->SetCheck(0);
    T2* t2 = Driver();
    if (t2 && t2->IsAutoLocationEnabled()) {
        CProfileT2* profile = t2->GetProfile();
        if (!profile)
            return;
        // The dialog edits a copy. The profile is written only when the dialog returns 1 and
        // something differs, so cancelling leaves the presets as they were.
        CTH_Data edited = *profile->GetTargetHeightPresets();
        if (T2BarServices().RunAutoLocationHeights(&edited) == 1 && !(edited == *profile->GetTargetHeightPresets()))
            *profile->GetTargetHeightPresets() = edited;
        return;
    }
    EditTargets();
}

void CT2DialogBar::EditTargets()
{
    T2* t2 = Driver();
    T2BarServices().RunTargetManager(t2 && t2->GetTargetKind() == 2 ? 1 : 0);
}
