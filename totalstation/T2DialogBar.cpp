// The instrument bar: its modes, its binding to the instrument, its button
// sets and their layout, and its message map with the update handlers.
// Measuring is in T2BarMeasure.cpp, the commands and menus in
// T2BarCommands.cpp.
#include "T2DialogBar.h"

#include "T2BarModes.h"
#include "T2BarServices.h"

#include "G2.h"
#include "Gdi.h"
#include "InstrumentModelTable.h"
#include "LoadStr.h"
#include "T2.h"
#include "T2Host.h"
#include "TargetCollection.h"
#include "TscStat.h"
#include "VLBaseApp.h"

#include <algorithm>

// Keeps the bar in step with the kind of instrument and the state of its link. InitForInstrument
// caches the driver, picks a mode, builds one of four button sets and lays it out, and OnMove runs
// it again when the link state changes. CreateButtons chooses the set and OnLayout places it, so
// an id added to one needs its place in the other. The shared state is m_MeasureMode:
// SetMeasureMode writes it and hands a target to the driver, while captions, icons and layout read
// it. UpdateButtons then offers the buttons to the update handlers through the message map.
IMPLEMENT_DYNAMIC(CT2DialogBar, CKWToolbar)

namespace {

// ON_REGISTERED_MESSAGE stores the address of a UINT and reads the number through it, so the map
// needs a variable that outlives it; a function call or a temporary would not do.
const UINT g_gnssMessage = t2bar::GnssNoticeMessage();

void RealSleep(DWORD ms)
{
    ::Sleep(ms);
}

} // namespace

namespace t2bar {

// Process-wide hooks rather than members: replacing one through SetSleeper or SetTickSource
// affects all bars at once.
void (*g_sleeper)(DWORD) = RealSleep;
DWORD (*g_ticks)() = ::GetTickCount;

UINT GnssNoticeMessage()
{
    // RegisterWindowMessage gives the same number to every caller that passes the same string, so
    // the text must match the sender's exactly. The function-local static also makes the id
    // available while globals are still being initialised, which g_gnssMessage relies on.
    static const UINT id = ::RegisterWindowMessage(L"G2_Message");
    return id;
}

int InstrumentType()
{
    // Gives 0 while there is no application object; callers compare the result with the type
    // constants and need no null check of their own.
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetInstrumentType() : 0;
}

bool IsTotalStationType(int type)
{
    return type == kTypeTotalStation || type == kTypeDemo || type == kTypeLaser;
}

bool IsGnssType(int type)
{
    return type == kTypeGnssRover || type == kTypeGnssReference || type == kTypeGnssDemo;
}

int GnssOnline()
{
    // Online needs the application, its receiver object and a live receiver; if one is absent the
    // result is 0. The result is limited to 1 or 0.
    CVLBaseApp* app = GetVLBaseApp();
    G2* g2 = app ? app->GetG2() : nullptr;
    return g2 && g2->IsReceiverOnline() ? 1 : 0;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

const ModeEntry* FindMode(int code)
{
    // Linear search in which the first entry with the code wins. The result points into the table,
    // so callers must not delete it, and it is null for a code without an entry, which both
    // GetModeCaption and GetModeIcons test for.
    for (const ModeEntry& m : kModes)
        if (m.code == code)
            return &m;
    return nullptr;
}

} // namespace t2bar

using namespace t2bar;

// Clicks arrive through the ON_COMMAND entries, while UpdateButtons drives the
// ON_UPDATE_COMMAND_UI entries with the id of each button. A new button needs its command entry
// here, and an update entry if its state or caption is to follow the instrument. The range entries
// hand the command id to the handler, so one function can tell several commands apart.
BEGIN_MESSAGE_MAP(CT2DialogBar, CKWToolbar)
    ON_REGISTERED_MESSAGE(g_gnssMessage, &CT2DialogBar::OnGnssMessage)
    ON_WM_MOVE()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_COMMAND(IDC_INSTRUMENT, &CT2DialogBar::OnInstrumentMenu)
    ON_UPDATE_COMMAND_UI(IDC_INSTRUMENT, &CT2DialogBar::OnUpdateAlways)
    ON_COMMAND(IDC_NOINST_MENU, &CT2DialogBar::OnNoInstrumentMenu)
    ON_UPDATE_COMMAND_UI(IDC_NOINST_MENU, &CT2DialogBar::OnUpdateAlways)
    ON_COMMAND(IDC_NOINST_CONNECT, &CT2DialogBar::OnNoInstrumentConnect)
    ON_UPDATE_COMMAND_UI(IDC_NOINST_CONNECT, &CT2DialogBar::OnUpdateAlways)
    ON_COMMAND(IDC_SEARCH, &CT2DialogBar::OnSearch)
    ON_UPDATE_COMMAND_UI(IDC_SEARCH, &CT2DialogBar::OnUpdateSearch)
    ON_COMMAND(IDC_SEARCH_LEFT, &CT2DialogBar::OnSearchLeft)
    ON_UPDATE_COMMAND_UI(IDC_SEARCH_LEFT, &CT2DialogBar::OnUpdateSearch)
    ON_COMMAND(IDC_SEARCH_RIGHT, &CT2DialogBar::OnSearchRight)
    ON_UPDATE_COMMAND_UI(IDC_SEARCH_RIGHT, &CT2DialogBar::OnUpdateSearchSide)
    ON_COMMAND(IDC_TRACK, &CT2DialogBar::OnTrack)
    ON_UPDATE_COMMAND_UI(IDC_TRACK, &CT2DialogBar::OnUpdateTrack)
    ON_COMMAND(IDC_TARGET, &CT2DialogBar::OnTargetButton)
    ON_UPDATE_COMMAND_UI(IDC_TARGET, &CT2DialogBar::OnUpdateTargetButton)
    ON_COMMAND(IDC_MODE, &CT2DialogBar::OnModeOptions)
    ON_UPDATE_COMMAND_UI(IDC_MODE, &CT2DialogBar::OnUpdateModeButton)
    ON_COMMAND(IDC_MEASURE, &CT2DialogBar::OnMeasureCommand)
    ON_UPDATE_COMMAND_UI(IDC_MEASURE, &CT2DialogBar::OnUpdateMeasureButton)
    ON_COMMAND(IDC_STAKE, &CT2DialogBar::OnStake)
    ON_UPDATE_COMMAND_UI(IDC_STAKE, &CT2DialogBar::OnUpdateStake)
    ON_COMMAND(IDC_GNSS_INSTRUMENT, &CT2DialogBar::OnGnssInstrument)
    ON_UPDATE_COMMAND_UI(IDC_GNSS_INSTRUMENT, &CT2DialogBar::OnUpdateAlways)
    ON_COMMAND(IDC_GNSS_SATELLITES, &CT2DialogBar::OnGnssSatellites)
    ON_UPDATE_COMMAND_UI(IDC_GNSS_SATELLITES, &CT2DialogBar::OnUpdateGnssSatellites)
    ON_COMMAND(IDC_GNSS_STATUS, &CT2DialogBar::OnGnssStatus)
    ON_UPDATE_COMMAND_UI(IDC_GNSS_STATUS, &CT2DialogBar::OnUpdateGnssStatus)
    ON_COMMAND(IDC_GNSS_FOLLOW, &CT2DialogBar::OnGnssFollow)
    ON_UPDATE_COMMAND_UI(IDC_GNSS_FOLLOW, &CT2DialogBar::OnUpdateGnssOnline)
    ON_COMMAND(IDC_GNSS_ANTENNA, &CT2DialogBar::OnGnssAntenna)
    ON_UPDATE_COMMAND_UI(IDC_GNSS_ANTENNA, &CT2DialogBar::OnUpdateGnssAntenna)
    ON_COMMAND(IDC_GNSS_MEASURE, &CT2DialogBar::OnGnssMeasure)
    ON_UPDATE_COMMAND_UI(IDC_GNSS_MEASURE, &CT2DialogBar::OnUpdateGnssMeasure)
    ON_COMMAND(IDC_GNSS_MODE, &CT2DialogBar::OnGnssMode)
    ON_UPDATE_COMMAND_UI(IDC_GNSS_MODE, &CT2DialogBar::OnUpdateGnssMode)
    ON_COMMAND(IDC_LASER_POINTER, &CT2DialogBar::OnLaserPointer)
    ON_UPDATE_COMMAND_UI(IDC_LASER_POINTER, &CT2DialogBar::OnUpdateLaserPointer)
    ON_COMMAND(IDC_LASER_2, &CT2DialogBar::OnLaserNothing)
    ON_COMMAND(IDC_LASER_3, &CT2DialogBar::OnLaserNothing)
    ON_COMMAND(IDC_LASER_4, &CT2DialogBar::OnLaserNothing)
    ON_COMMAND(IDC_LASER_PLUS, &CT2DialogBar::OnLaserNothing)
    ON_COMMAND(IDC_LASER_MINUS, &CT2DialogBar::OnLaserNothing)
    ON_UPDATE_COMMAND_UI_RANGE(ID_AUTOLOC_FIRST, ID_AUTOLOC_LAST, &CT2DialogBar::OnUpdateAutoLocation)
    ON_COMMAND_RANGE(ID_SEARCH_1, ID_SEARCH_2, &CT2DialogBar::OnSearchCommand)
    ON_COMMAND_RANGE(ID_WIDE_SEARCH_2, ID_WIDE_SEARCH_2, &CT2DialogBar::OnSearchCommand)
    ON_COMMAND_RANGE(ID_WIDE_SEARCH_1, ID_WIDE_SEARCH_1, &CT2DialogBar::OnSearchCommand)
END_MESSAGE_MAP()

CT2DialogBar::CT2DialogBar()
{
    m_LastShot.m_HzAngle = kUnset;
    m_LastShot.m_VAngle = kUnset;
    m_LastShot.m_SlopeDist = kUnset;
    // Read from the replaceable clock, so a substitute tick source must be set before the bar is
    // constructed if this start time is to come from it.
    m_PoleIdleSince = g_ticks();
}

CT2DialogBar::~CT2DialogBar()
{
    // Buttons go before the fonts: MakeButton gives them m_pHdFont, and a window does not own the
    // font it was given, so the font has to outlive it.
    DestroyButtons();
    delete m_pHdFont;
    delete m_pSmallFont;
}

void CT2DialogBar::SetSleeper(void (*sleeper)(DWORD))
{
    // Null restores the real function, so this setter never leaves a null pointer to be called.
    // SetTickSource keeps the same rule.
    g_sleeper = sleeper ? sleeper : RealSleep;
}

void CT2DialogBar::SetTickSource(DWORD (*ticks)())
{
    g_ticks = ticks ? ticks : ::GetTickCount;
}

T2* CT2DialogBar::Driver() const
{
    // The pointer cached by InitForInstrument wins; before the first binding the application is
    // asked each time. The result can be null, so callers must test it.
    if (m_pT2)
        return m_pT2;
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetT2() : nullptr;
}

int CT2DialogBar::IsStationOriented() const
{
    T2* t2 = Driver();
    return t2 ? t2->IsStationOriented() : 0;
}

int CT2DialogBar::IsConnected() const
{
    T2* t2 = Driver();
    // Only the exact value 1 counts as connected; other results of the driver are treated as no
    // link.
    return t2 && t2->IsConnected() == 1 ? 1 : 0;
}

int CT2DialogBar::GetLinkState() const
{
    // The instrument type decides which link is looked at. With a GNSS type a connected total
    // station does not count, and the other way round.
    const int type = InstrumentType();
    if (IsGnssType(type))
        return GnssOnline() ? LINK_GNSS : LINK_NONE;
    return IsConnected() ? LINK_TOTALSTATION : LINK_NONE;
}

// ---- Modes -------------------------------------------------------------------

int CT2DialogBar::TargetKindForMode(int code, int lastAppliedKind)
{
    // The order of the tests matters only for readability, since the code lists do not overlap.
    // Results are 2 for backsight, 1 for foresight and 0 for a mode without a target.
    if (code == 19 || code == 21 || code == 26)
        return 2;
    // These two modes stay on the side that was applied last. For code 3, a last kind of 2 gives
    // 2, while 0, 1 or 3 gives 1.
    if (code == 3 || code == 4)
        return lastAppliedKind == 2 ? 2 : 1;
    if ((code >= 0 && code <= 2) || (code >= 5 && code <= 18) || code == 20 || (code >= 22 && code <= 25) ||
        (code >= 27 && code <= 32) || code == 45 || code == 46 || code == 49)
        return 1;
    // Codes outside the lists end here, for example 47 or a negative code. SetMeasureMode turns
    // this 0 into kind 2, while ApplyTargetForMode takes it as nothing to do.
    return 0;
}

int CT2DialogBar::IsWorkflowMode(int code)
{
    // The list does not follow the option groups of GetModeOption: 3 is a workflow mode but 4 is
    // not, and 19, 21 and 26 are but 20 is not.
    switch (code) {
    case 3: case 5: case 6: case 7: case 12: case 13: case 14: case 15: case 16: case 18: case 19: case 21:
    case 22: case 25: case 26: case 27: case 28:
        return 1;
    default:
        return 0;
    }
}

int CT2DialogBar::GetModeOption(int code) const
{
    // Modes in one group share a single stored option, so setting it for code 20 also changes what
    // 19, 21 and 26 report. SetModeOption must keep the same grouping. Modes without an option
    // give 0.
    switch (code) {
    case 3: case 4: return m_MultiSetOption;
    case 5: return m_ResectionOption;
    case 6: case 7: return m_AngleOffsetOption;
    case 13: return m_LineOffsetOption;
    case 19: case 20: case 21: case 26: return m_SetupOption;
    default: return 0;
    }
}

void CT2DialogBar::SetModeOption(int code, int option)
{
    // The bar keeps no other value than the two options.
    const int value = option == OPTION_ANGLES ? OPTION_ANGLES : OPTION_FULL;
    switch (code) {
    case 3: case 4: m_MultiSetOption = value; break;
    case 5: m_ResectionOption = value; break;
    case 6: case 7: m_AngleOffsetOption = value; break;
    case 13: m_LineOffsetOption = value; break;
    case 19: case 20: case 21: case 26: m_SetupOption = value; break;
    default: break;
    }
}

void CT2DialogBar::SetMeasureMode(int code, CProgressWnd*, int)
{
    // Modes outside the group-code shots close the group-code bar when it is
    // the frame's current bar.
    CT2BarServices& services = T2BarServices();
    // Codes 45 to 47 leave the group-code bar open, so 46 keeps it and 48 closes it. The
    // current-bar test keeps a different bar in that place untouched.
    if ((code < 45 || code > 47) && services.IsGroupCodeToolbarCurrent())
        services.ShowGroupCodeToolbar(0);
    // Remembers the mode that RestoreMeasureMode goes back to. Other modes leave it alone: after 1
    // and then 5, restoring gives 1.
    if (code == 0 || code == 1 || code == 2 || code == 8 || code == 9 || code == 10 || code == 49)
        m_LastPrimaryMode = code;
    // Stored before the target is applied and the layout requested, because the layout reads
    // m_MeasureMode to choose between the stake and mode buttons.
    m_MeasureMode = code;
    if (IsTotalStationType(InstrumentType())) {
        if (T2* t2 = Driver()) {
            // Modes without a target select the backsight.
            const int kind = TargetKindForMode(code, t2->GetLastAppliedTargetKind()) == 1 ? 1 : 2;
            t2->SetTargetKind(kind);
            t2->ApplyTarget(kind, 0, nullptr);
        }
    }
    RequestLayout();
}

void CT2DialogBar::RestoreMeasureMode()
{
    if (!IsTotalStationType(InstrumentType())) {
        // Written directly instead of through SetMeasureMode, so m_LastPrimaryMode still holds the
        // last total-station choice. This branch also covers the case without an application
        // object.
        m_MeasureMode = MODE_GNSS_POINT;
        RequestLayout();
        return;
    }
    SetMeasureMode(m_LastPrimaryMode, nullptr);
}

int CT2DialogBar::ApplyTargetForMode(int apply, CProgressWnd* progress)
{
    T2* t2 = Driver();
    // A result of 1 means that nothing stands in the way, so no driver, another instrument type or
    // a mode without a target all succeed without touching anything.
    if (!t2 || !IsTotalStationType(InstrumentType()))
        return 1;
    const int kind = TargetKindForMode(m_MeasureMode, t2->GetLastAppliedTargetKind());
    if (kind == 0)
        return 1;
    CTargetCollection* targets = t2->GetTargetCollection();
    // The side passed here is 1 for foresight and 0 for backsight, unlike the target kinds 1 and
    // 2. A negative EDM mode on the target leaves the instrument's setting as it is.
    if (const CTarget* target = targets ? targets->GetActiveTarget(kind == 1 ? 1 : 0, 1) : nullptr)
        if (target->GetEdmMode() >= 0)
            t2->SetEdmMode(target->GetEdmMode(), apply, progress);
    // A temporary target stays while a foresight mode measures.
    if (kind == 1 && t2->GetTargetKind() == 3)
        return 1;
    t2->SetTargetKind(kind);
    // Only an apply value of exactly 1 sends the target on and returns the driver's result. With 0
    // the kind is merely selected and the answer is 1, which is how the update handler uses it.
    return apply == 1 ? t2->ApplyTarget(kind, 1, progress) : 1;
}

int CT2DialogBar::ShowMeasureModePage()
{
    constexpr int kMeasureModePage = 8;
    T2BarServices().ShowMenuPage(kMeasureModePage);
    return 1;
}

void CT2DialogBar::InitForInstrument(CProgressWnd* progress)
{
    ++m_InitCount;
    CVLBaseApp* app = GetVLBaseApp();
    // Refreshes the pointers the bar keeps between bindings; Driver() returns this cached value
    // from here on, so a replaced driver object needs a new call.
    m_pT2 = app ? app->GetT2() : nullptr;
    m_pShotRecord = app ? app->GetJobInfo() : nullptr;
    m_LayoutPending = 1;
    // The old set goes first, because its buttons belong to the previous instrument type or link
    // state.
    DestroyButtons();
    m_Searching = 0;
    m_Bound = 1;
    const int type = InstrumentType();
    int mode = MODE_NONE;
    if (IsTotalStationType(type)) {
        // Without an oriented station there is nothing to measure for yet;
        // with one: staking again after a lost link, else the default mode.
        if (IsStationOriented())
            mode = m_ResumeStaking ? MODE_STAKE : T2BarServices().GetDefaultMeasureMode();
    } else if (type == kTypeGnssRover || type == kTypeGnssDemo) {
        mode = m_ResumeStaking ? MODE_STAKE : MODE_GNSS_POINT;
        progress = nullptr;
    } else if (type == kTypeGnssReference) {
        mode = MODE_GNSS_BASE;
    }
    // The mode has to be set before the buttons are created and laid out, since their captions,
    // icons and places depend on it.
    SetMeasureMode(mode, progress);
    CreateButtons();
    // Records the state this set was built for. OnMove compares against it, so leaving it stale
    // would rebuild the bar on the next move message.
    m_LinkState = GetLinkState();
    LayoutNow();
}

void CT2DialogBar::OnMove(int x, int y)
{
    CKWToolbar::OnMove(x, y);
    // A move message doubles as the signal to look at the link again. It is counted even before
    // the bar is bound, when nothing else is done with it.
    ++m_LinkMessages;
    if (!m_Bound)
        return;
    // An unchanged state returns early, so ordinary moves do not destroy and rebuild the buttons.
    const int state = GetLinkState();
    if (state == m_LinkState)
        return;
    // A link lost while staking resumes staking when it comes back.
    m_ResumeStaking = state == LINK_NONE && m_MeasureMode == MODE_STAKE ? 1 : 0;
    InitForInstrument(nullptr);
}

void CT2DialogBar::OnSize(UINT nType, int cx, int cy)
{
    CKWToolbar::OnSize(nType, cx, cy);
    RequestLayout();
}

// ---- Button sets -------------------------------------------------------------

CBtn* CT2DialogBar::GetButton(UINT id) const
{
    // Only the first m_ButtonCount slots are valid. Null means that the current set lacks this
    // button, which OnLayout uses to skip whole rows.
    for (int i = 0; i < m_ButtonCount; ++i)
        if (m_ButtonIds[i] == id)
            return m_Buttons[i].get();
    return nullptr;
}

CBtn* CT2DialogBar::MakeButton(UINT id, UINT creationText, int icon, int iconSize)
{
    // A full array gives null just as a failed AddButton does, so callers must test the result
    // before using it.
    if (m_ButtonCount >= static_cast<int>(std::size(m_Buttons)))
        return nullptr;
    auto button = std::make_unique<CBtn>();
    const CString tooltip = creationText ? Text(creationText) : CString();
    // The rectangle is empty because OnLayout sets the real one later. If creation fails, the
    // unique_ptr frees the object and the arrays stay unchanged.
    if (!button->AddButton(this, id, 0, CRect(0, 0, 0, 0), icon, tooltip, 0, iconSize, 0))
        return nullptr;
    button->SetAlign(CCeButtonST::ST_ALIGN_VERT, FALSE);
    button->SetFont(m_pHdFont ? m_pHdFont : GetBarFont(), FALSE);
    CBtn* raw = button.get();
    // The id and the button share one index, and the count rises only once both are stored. The
    // array owns the button; the returned pointer is borrowed and dies with DestroyButtons.
    m_ButtonIds[m_ButtonCount] = id;
    m_Buttons[m_ButtonCount++] = std::move(button);
    return raw;
}

void CT2DialogBar::DestroyButtons()
{
    for (int i = 0; i < m_ButtonCount; ++i) {
        // The window is destroyed while its C++ object still exists, and only then is the object
        // freed. A button without a window skips this step.
        if (m_Buttons[i]->GetSafeHwnd()) {
            m_Buttons[i]->Clear();
            m_Buttons[i]->DestroyWindow();
        }
        m_Buttons[i].reset();
        m_ButtonIds[i] = 0;
    }
    m_ButtonCount = 0;
    m_ButtonSet = SET_NONE_BUILT;
}

void CT2DialogBar::CreateButtons()
{
    DestroyButtons();
    const int type = InstrumentType();
    int set = SET_NO_INSTRUMENT;
    if (IsGnssType(type)) {
        // An offline receiver falls back to the set without an instrument, but unlike the other
        // types it does not call DrawSetup below.
        if (GnssOnline())
            set = SET_GNSS;
    } else if (IsConnected()) {
        T2* t2 = Driver();
        // The laser set needs both an active Disto profile and a 3D model; with only one of them
        // the normal total-station set is built.
        const bool laser = t2 && t2->IsDistoProfileActive() && IsDisto3DModelId(t2->GetModelId());
        set = laser ? SET_LASER : SET_TOTALSTATION;
    }
    if (set == SET_NO_INSTRUMENT && !IsGnssType(type))
        T2BarServices().DrawSetup();
    m_ButtonSet = set;
    // Child buttons cannot be created without a parent window. The chosen set is still recorded,
    // and OnBarCreated runs this method again once the window exists.
    if (!GetSafeHwnd()) {
        RequestLayout();
        return;
    }
    auto large = [](CBtn* b) {
        if (b)
            b->EnableLargeFont(TRUE);
    };
    auto caption = [](CBtn* b, const CString& text, int align) {
        if (!b)
            return;
        b->SetWindowText(text);
        b->SetAlign(align, FALSE);
    };
    T2* t2 = Driver();
    if (set == SET_TOTALSTATION || set == SET_LASER) {
        CBtn* measure = MakeButton(IDC_MEASURE, 28309, kIconMeasure, 32);
        caption(measure, Text(22803), CCeButtonST::ST_ALIGN_VERT);
        large(measure);
        if (measure)
            measure->SetDisabledIcon(kIconMeasureDisabled, 32, 32);
        MakeButton(IDC_MODE, 28311, 0, 32);
        CBtn* stake = MakeButton(IDC_STAKE, 24601, 0, 32);
        if (stake) {
            stake->SetIcon(3055, 32, 32);
            const int method = T2BarServices().GetStakingMethod();
            // The caption under the icon: beside it the bar's narrow
            // column leaves room for its first letter only.
            caption(stake, Text(method >= 2 && method <= 5 ? 15670 : 24610), CCeButtonST::ST_ALIGN_VERT);
        }
        // The target's two lines keep the bar font: the large one does not
        // fit the bar's width.
        MakeButton(IDC_TARGET, 28312, 0, 32);
        // With measure modes the tracking button shows the text "Trk" and no icon; otherwise it
        // shows an icon and no text. The laser set always takes the second form.
        const bool modes = set == SET_TOTALSTATION && t2 && t2->HasMeasureModes();
        CBtn* track = MakeButton(IDC_TRACK, 28313, modes ? 0 : 422, 24);
        if (track) {
            caption(track, modes ? CString(L"Trk") : CString(), CCeButtonST::ST_ALIGN_VERT);
            large(track);
            track->SetDisabledIcon(3101, 24, 24);
            track->SetCheckMode(TRUE);
        }
        MakeButton(IDC_INSTRUMENT, 28314, 2960, 24);
        // OnLayout reserves the search row only if IDC_SEARCH exists, so leaving these buttons out
        // also moves the rest of the bar up.
        if (set == SET_TOTALSTATION && t2 && t2->CanSearch() && !t2->IsAutoLocationEnabled()) {
            large(MakeButton(IDC_SEARCH, 28315, 0, 32));
            large(MakeButton(IDC_SEARCH_LEFT, 28315, 0, 32));
            large(MakeButton(IDC_SEARCH_RIGHT, 28315, 0, 32));
        }
        if (set == SET_LASER) {
            struct LaserButton {
                UINT id, text;
                int icon, disabled;
            };
            const LaserButton laser[] = {{IDC_LASER_POINTER, 16565, 3618, 3619},
                                         {IDC_LASER_2, 16566, 3613, 3614},
                                         {IDC_LASER_3, 16567, 3609, 3610},
                                         {IDC_LASER_4, 16568, 3638, 3640}};
            for (const LaserButton& l : laser)
                if (CBtn* b = MakeButton(l.id, l.text, l.icon, 24))
                    b->SetDisabledIcon(l.disabled, 24, 24);
            caption(MakeButton(IDC_LASER_PLUS, 16569, 0, 32), L"+", CCeButtonST::ST_ALIGN_VERT);
            caption(MakeButton(IDC_LASER_MINUS, 16570, 0, 32), L"-", CCeButtonST::ST_ALIGN_VERT);
        }
        ShowLockButtons();
        UpdateLockButtons();
    } else if (set == SET_GNSS) {
        MakeButton(IDC_GNSS_INSTRUMENT, 28314, 2960, 24);
        CBtn* satellites = MakeButton(IDC_GNSS_SATELLITES, 28303, 421, 24);
        caption(satellites, Text(28304), CCeButtonST::ST_ALIGN_VERT);
        large(satellites);
        if (satellites)
            satellites->SetDisabledIcon(3117, 24, 24);
        CBtn* status = MakeButton(IDC_GNSS_STATUS, 28305, 0, 32);
        caption(status, Text(28306), CCeButtonST::ST_ALIGN_VERT);
        large(status);
        if (type != kTypeGnssReference) {
            CBtn* antenna = MakeButton(IDC_GNSS_ANTENNA, 27109, 0, 32);
            caption(antenna, Text(27109), CCeButtonST::ST_ALIGN_VERT);
            large(antenna);
        }
        if (CBtn* follow = MakeButton(IDC_GNSS_FOLLOW, 28308, 422, 24))
            follow->SetDisabledIcon(3101, 24, 24);
        MakeButton(IDC_GNSS_MODE, 28311, 0, 32);
        CBtn* measure = MakeButton(IDC_GNSS_MEASURE, 28309, kIconMeasure, 32);
        if (measure) {
            measure->SetAlign(CCeButtonST::ST_ALIGN_HORIZ_RIGHT, FALSE);
            measure->SetDisabledIcon(kIconMeasureDisabled, 32, 32);
        }
        large(measure);
    } else {
        CBtn* menu = MakeButton(IDC_NOINST_MENU, 16290, 3051, 32);
        caption(menu, Text(16290), CCeButtonST::ST_ALIGN_VERT);
        CBtn* connect = MakeButton(IDC_NOINST_CONNECT, 15892, 2998, 32);
        caption(connect, Text(15892), CCeButtonST::ST_ALIGN_VERT);
    }
    // Enabled states and the captions that follow the mode come from the update handlers, so they
    // run once now instead of waiting for the next update pass.
    UpdateButtons();
    RequestLayout();
}

void CT2DialogBar::OnBarCreated()
{
    CreateButtons();
}

void CT2DialogBar::AdjustForHighDensity()
{
    // The bar font of high-density screens ("Tahoma", or the installed
    // font the platform falls back to).
    const CHiDpi dpi = Scaling();
    delete m_pHdFont;
    m_pHdFont = new CFont;
    // CreatePointFont takes tenths of a point, so 80 stands for 8 points before scaling.
    m_pHdFont->CreatePointFont(dpi.ScaleY2(80), L"Tahoma");
}

// ---- Layout ------------------------------------------------------------------

void CT2DialogBar::OnLayout(const CRect& client)
{
    if (!m_Bound)
        return;
    const CHiDpi dpi = Scaling();
    const int gap = dpi.ScaleY(1);
    const int left = client.left + dpi.ScaleX(1);
    const int right = client.right - dpi.ScaleX(1);
    // Splits the width into two columns. With a client from 0 to 80 and a scaled margin and gap of
    // 1, left is 1, right is 79 and half is 40; the right column starts at 41.
    const int half = left + (right - left) / 2;
    const int row = dpi.ScaleY(32);
    CVLBaseApp* app = GetVLBaseApp();
    const bool landscape = app && app->IsLandscape();
    auto show = [this](UINT id, bool on) {
        if (CBtn* b = GetButton(id))
            b->ShowWindow(on ? SW_SHOWNA : SW_HIDE);
    };
    if (m_ButtonSet == SET_NO_INSTRUMENT) {
        const int mid = client.top + client.Height() / 2;
        PlaceControl(IDC_NOINST_MENU, CRect(left, client.top + gap, right, mid));
        PlaceControl(IDC_NOINST_CONNECT, CRect(left, mid + gap, right, client.bottom - gap));
        return;
    }
    if (m_ButtonSet == SET_GNSS) {
        const int shortRow = landscape ? row : dpi.ScaleY(29);
        int y = client.top + gap;
        PlaceControl(IDC_GNSS_FOLLOW, CRect(left, y, half, y + row));
        PlaceControl(IDC_GNSS_INSTRUMENT, CRect(half + gap, y, right, y + row));
        y += row + gap;
        // The level control takes two short rows, and only while it is shown; otherwise the rows
        // below move up.
        if (m_pLevelCtrl && m_LevelControlShown) {
            m_pLevelCtrl->MoveWindow(CRect(left, y, right, y + 2 * shortRow), FALSE);
            y += 2 * shortRow + gap;
        }
        // The status and mode buttons hold up to three lines of the bar's
        // font: a solution with its correction age, or Continuous Topo's
        // count with the reason of a refused epoch, broken where needed.
        const int textRow = std::max(shortRow, dpi.ScaleY(44));
        PlaceControl(IDC_GNSS_STATUS, CRect(left, y, right, y + textRow));
        y += textRow + gap;
        PlaceControl(IDC_GNSS_SATELLITES, CRect(left, y, right, y + row));
        y += row + gap;
        if (GetButton(IDC_GNSS_ANTENNA)) {
            PlaceControl(IDC_GNSS_ANTENNA, CRect(left, y, right, y + shortRow));
            y += shortRow + gap;
        }
        // While staking, the mode button is hidden and y does not advance, so its space goes to
        // the measure button.
        show(IDC_GNSS_MODE, m_MeasureMode != MODE_STAKE);
        if (m_MeasureMode != MODE_STAKE) {
            PlaceControl(IDC_GNSS_MODE, CRect(left, y, right, y + textRow));
            y += textRow + gap;
        }
        PlaceControl(IDC_GNSS_MEASURE, CRect(left, y, right, std::max(y + row, client.bottom - gap)));
        return;
    }
    // Total-station and laser sets.
    int y = client.top + dpi.ScaleY(landscape ? 1 : 2);
    // A low bar shrinks the search row to six tenths. With a row of 32, a height of 150 gives 30,
    // which is below 32, so the row becomes 19; a height of 160 keeps 32.
    const int searchRow = client.Height() / 5 < row ? row * 6 / 10 : row;
    if (GetButton(IDC_SEARCH)) {
        // The wide button and the left and right pair cover the same row on purpose of space, so y
        // advances only once for all three.
        PlaceControl(IDC_SEARCH, CRect(left, y, right, y + searchRow));
        PlaceControl(IDC_SEARCH_LEFT, CRect(left, y, half, y + searchRow));
        PlaceControl(IDC_SEARCH_RIGHT, CRect(half + gap, y, right, y + searchRow));
        y += searchRow + gap;
    }
    PlaceControl(IDC_TRACK, CRect(left, y, half, y + row));
    PlaceControl(IDC_INSTRUMENT, CRect(half + gap, y, right, y + row));
    y += row + gap;
    T2* t2 = Driver();
    // The target button gets one search row with automatic location. Without it the height is two
    // rows, or half a row in the laser set, whose extra buttons need the space: 64 or 16 for a
    // search row of 32.
    int targetHeight = searchRow;
    if (!(t2 && t2->IsAutoLocationEnabled()))
        targetHeight = m_ButtonSet == SET_LASER ? searchRow / 2 : searchRow * 2;
    PlaceControl(IDC_TARGET, CRect(left, y, right, y + targetHeight));
    y += targetHeight + gap;
    if (m_ButtonSet == SET_LASER) {
        PlaceControl(IDC_LASER_POINTER, CRect(left, y, half, y + row));
        PlaceControl(IDC_LASER_2, CRect(half + gap, y, right, y + row));
        y += row + gap;
        PlaceControl(IDC_LASER_MINUS, CRect(left, y, half, y + row / 2));
        PlaceControl(IDC_LASER_PLUS, CRect(half + gap, y, right, y + row / 2));
        y += row / 2 + gap;
        PlaceControl(IDC_LASER_3, CRect(left, y, half, y + row));
        PlaceControl(IDC_LASER_4, CRect(half + gap, y, right, y + row));
        y += row + gap;
    }
    const bool staking = m_MeasureMode == MODE_STAKE;
    show(IDC_STAKE, staking);
    show(IDC_MODE, !staking);
    if (staking) {
        // Stake and measure share the remaining height. With a bottom of 300, y at 140 and a gap
        // of 1, stake runs from 140 to 220 and measure from 221 to 299.
        const int h = (client.bottom - y) / 2;
        PlaceControl(IDC_STAKE, CRect(left, y, right, y + h));
        y += h + gap;
    } else {
        PlaceControl(IDC_MODE, CRect(left, y, right, y + row));
        y += row + gap;
    }
    // The last button fills the bar down to its bottom gap but is never lower than one row, even
    // if it then reaches past the client area.
    PlaceControl(IDC_MEASURE, CRect(left, y, right, std::max(y + row, client.bottom - gap)));
}

// ---- Update handlers ---------------------------------------------------------

void CT2DialogBar::UpdateButtons()
{
    if (!GetSafeHwnd())
        return;
    // Enabling and captions must not take the keyboard focus from where the
    // surveyor is typing.
    CWnd* focus = CWnd::GetFocus();
    const HWND focusWindow = focus ? focus->GetSafeHwnd() : nullptr;
    for (int i = 0; i < m_ButtonCount; ++i) {
        // Builds the update request by hand for a button outside a menu: m_nID selects the handler
        // and m_pOther gives it the window to change.
        CCmdUI ui;
        ui.m_nID = m_ButtonIds[i];
        ui.m_pOther = m_Buttons[i].get();
        // FALSE keeps buttons without an update handler as they are; TRUE would disable
        // IDC_LASER_2 to IDC_LASER_4 and the plus and minus buttons, which have only command
        // entries.
        ui.DoUpdate(this, FALSE);
    }
    CWnd* now = CWnd::GetFocus();
    // Focus is set back only if it really moved, which avoids needless focus messages on each
    // pass.
    if (focusWindow && (!now || now->GetSafeHwnd() != focusWindow))
        if (CWnd* back = CWnd::FromHandle(focusWindow))
            back->SetFocus();
}

void CT2DialogBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    UpdateButtons();
}

void CT2DialogBar::SetCaptionIfChanged(CWnd* button, const CString& caption)
{
    if (!button)
        return;
    CString current;
    button->GetWindowText(current);
    // Update passes repeat often, and setting a window's text makes it repaint; comparing first
    // avoids flicker.
    if (current != caption)
        button->SetWindowText(caption);
}

void CT2DialogBar::OnUpdateAlways(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

CString CT2DialogBar::GetModeCaption() const
{
    const ModeEntry* mode = FindMode(m_MeasureMode);
    if (!mode || mode->caption == 0)
        return CString();
    // Mode 19 has a separate caption while m_MultiSetBacksight is 0, and that one carries no
    // option suffix.
    if (mode->code == 19 && m_MultiSetBacksight == 0)
        return Text(kCaptionMultiSetBacksight);
    CString caption = Text(mode->caption);
    if (mode->withOption)
        caption += Text(GetModeOption(mode->code) == OPTION_ANGLES ? kSuffixAngles : kSuffixFull);
    return caption;
}

void CT2DialogBar::GetModeIcons(int* icon, int* disabledIcon) const
{
    *icon = 0;
    *disabledIcon = 0;
    const ModeEntry* mode = FindMode(m_MeasureMode);
    if (!mode)
        return;
    *icon = mode->icon;
    *disabledIcon = mode->disabledIcon;
    T2* t2 = Driver();
    // Laser icons replace the normal pair together, and only if the entry has one; an entry with
    // laserIcon 0 keeps its normal icons.
    if (t2 && t2->IsDistoProfileActive() && mode->laserIcon) {
        *icon = mode->laserIcon;
        *disabledIcon = mode->laserDisabledIcon;
    }
}

void CT2DialogBar::OnUpdateModeButton(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsConnected());
    const CString caption = GetModeCaption();
    int icon = 0;
    int disabledIcon = 0;
    GetModeIcons(&icon, &disabledIcon);
    // Keeps the driver's selected target kind and EDM mode in line with the current mode at each
    // update; the 0 means that ApplyTarget is not called from here.
    ApplyTargetForMode(0, nullptr);
    CWnd* button = pCmdUI->m_pOther;
    if (!button)
        return;
    CString current;
    button->GetWindowText(current);
    // The caption serves as the change marker: the measure button's icons are renewed only
    // together with it, so a pass without a change repaints nothing.
    if (current == caption)
        return;
    button->SetWindowText(caption);
    if (CBtn* measure = GetButton(IDC_MEASURE)) {
        measure->SetIcon(icon, 32, 32);
        measure->SetDisabledIcon(disabledIcon, 32, 32);
        measure->Invalidate(FALSE);
    }
}
