/*
 * Runs the application's menu as a loop over a stack of page ids: the top page is built and shown,
 * its pick is carried out through CMenuServices, and the loop looks at the stack again. A page
 * steers the loop by the state it leaves. PushPage opens a page above it, PopPage goes back, and
 * an emptied stack ends the menu. Setting m_Running to 0 ends the loop but keeps the stack for
 * Resume; setting m_Suspend to 1 keeps it too, but Resume shows nothing until that flag is
 * cleared. A page that changes none of these is shown again.
 */
#include "MenuApp.h"

#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "MenuServices.h"
#include "VeltranoApp.h"
#include "ViewUpdateLock.h"

CMenuApp::CMenuApp() = default;
// The unique_ptr member needs CMenuServices to be a complete type where it is destroyed; the
// include of MenuServices.h above provides that.
CMenuApp::~CMenuApp() = default;

// Creates the services on first use, and again after SetServices was given null. The menu keeps
// ownership, and SetServices destroys the old object, so it must not be called while a page still
// holds this pointer.
CMenuServices* CMenuApp::GetServices()
{
    if (!m_pServices)
        m_pServices = std::make_unique<CMenuServices>();
    return m_pServices.get();
}

void CMenuApp::SetServices(std::unique_ptr<CMenuServices> services)
{
    m_pServices = std::move(services);
}

// Shows the stacked pages again, beginning with the top one. m_Suspend is left as it is: at 1 the
// loop ends before a page is shown.
void CMenuApp::Resume()
{
    m_Running = 1;
    RunLoop();
}

// Whatever was stacked or suspended is dropped, so the main page starts alone on the stack.
void CMenuApp::GoHome()
{
    m_Suspend = 0;
    m_Pages.clear();
    m_Pages.push_back(PAGE_MAIN);
    m_Running = 1;
    RunLoop();
}

void CMenuApp::RunLoop()
{
    // No map redraws while pages come and go; one redraw at the end.
    ViewUpdateLock lock;
    for (;;) {
        // Tested anew in each pass, because a page may have closed the project, emptied the stack
        // or stopped the menu. The test for an empty stack also guards GetTopPage below.
        CVeltranoApp* app = GetVeltranoApp();
        if (m_Pages.empty() || !app || !app->IsProjectOpen() || m_Running == 0 || m_Suspend == 1)
            break;
        ShowPage(GetTopPage());
    }
}

void CMenuApp::ShowPage(int page)
{
    // Counts the pages shown through the loop; a page called directly, as ShowPage21 does with
    // ShowModesPage, is not counted.
    ++m_Passes;
    switch (page) {
    case PAGE_MAIN: ShowMainPage(); break;
    case PAGE_SETTINGS: ShowSettingsPage(); break;
    case PAGE_TRANSFORMATION: ShowTransformPage(); break;
    case PAGE_SURVEY: ShowSurveyPage(); break;
    case PAGE_CALC: ShowCalcPage(); break;
    case PAGE_STAKING: ShowStakingPage(); break;
    case PAGE_DATA: ShowDataPage(); break;
    case PAGE_IMPORT_EXPORT: ShowImportExportPage(); break;
    case PAGE_MODES: ShowModesPage(); break;
    case PAGE_SETUP_MODES: ShowSetupModesPage(); break;
    case PAGE_MODES_10: ShowModesPage10(); break;
    case PAGE_MODES_11: ShowModesPage11(); break;
    case PAGE_MODES_12: ShowModesPage12(); break;
    case PAGE_FILE_FORMATS: ShowFileFormatsPage(); break;
    case PAGE_DRAWINGS: ShowDrawingsPage(); break;
    case PAGE_GIS: ShowGisPage(); break;
    case PAGE_COORDSYS_FILES: ShowCoordSysFilesPage(); break;
    case PAGE_ROT_TRANS: ShowRotTransPage(); break;
    case PAGE_START_POINTS:
    case PAGE_START_19:
    case PAGE_START_20: ShowStartPage(page); break;
    case PAGE_21: ShowPage21(); break;
    case PAGE_22: ShowPage22(); break;
    default:
        // No other id is ever pushed: the page is dropped and the loop
        // ends, so that the next Resume shows the page below it.
        PopPage();
        m_Running = 0;
        break;
    }
}

// Shows the page and returns how it ended. The action becomes -1 unless an entry was picked, so a
// leftover selection can't be taken for a choice. The action pointer must not be null.
int CMenuApp::RunPage(CMenu1Dlg& page, int* action)
{
    const int result = page.ShowMenu(1);
    *action = result == RESULT_PICKED ? page.GetSelectedAction() : -1;
    return result;
}

// ---- Common steps ------------------------------------------------------------

namespace {
enum : UINT {
    IDS_BACK = 20490,
    IDS_CLOSE = 20330,
};
enum : int {
    IDI_BACK = 2744,
    IDI_CLOSE = 2712,
};
constexpr UINT kCmdPointDatabase = 1573;
constexpr UINT kCmdRoadList = 1748;
constexpr UINT kCmdParcels = 1913;
constexpr int kOpenedProject = 57601;
// The construction-inspection entry of the main page (while the feature is on).
constexpr UINT kTextConstInsp = 16848;
// Has to differ from the main page's other actions, which use 0 to 10.
constexpr int kActionConstInsp = 11;
} // namespace

// Gives a menu page its title, Back button and layout settings. A null help topic leaves the
// dialog's help setting untouched, as on the rotation page.
void CMenuApp::PreparePage(CMenu1Dlg& page, const CString& title, LPCTSTR help, int twoColumns, int shortcuts)
{
    page.SetTitle(title);
    if (help)
        page.SetHelpTopic(help);
    page.SetButtonMode(2);
    page.SetCancelButton(CLoadStr(IDS_BACK), IDI_BACK, -1);
    page.m_TwoColumnOrder = twoColumns;
    page.m_KeyShortcuts = shortcuts;
}

// An Entry is written as text, icon, subMenu, action, while AddItem takes the action second:
// {20361, 3072, 0, 0} is added as text 20361, action 0, icon 3072.
void CMenuApp::AddEntries(CMenu1Dlg& page, const std::vector<Entry>& entries)
{
    for (const Entry& e : entries)
        page.AddItem(CLoadStr(e.text), e.action, e.icon, e.subMenu, 1);
}

// Back is handled here by dropping the page, and callers see it as -1. A result that is neither
// Back nor a pick gives -1 too, but then the page stays on the stack and is shown again. Since 0
// is a valid action, callers must test for a negative value, not for 0.
int CMenuApp::RunStandardPage(CMenu1Dlg& page)
{
    int action = -1;
    const int result = RunPage(page, &action);
    if (result == RESULT_BACK) {
        PopPage();
        return -1;
    }
    return result == RESULT_PICKED ? action : -1;
}

void CMenuApp::StartMode(int code, const CString& caption)
{
    // The stack is emptied before the mode runs, so the loop doesn't bring the old page back when
    // the mode returns.
    ClearPages();
    GetServices()->RunMeasurementMode(code, caption);
}

// ---- Main page and start pages ---------------------------------------------------

void CMenuApp::ShowMainPage()
{
    ViewUpdateLock lock;
    CMenuServices* svc = GetServices();
    CMenu1Dlg page;
    page.SetTitle(CString(CLoadStr(20332)) + svc->ProjectName());
    page.SetHelpTopic(L"Main_Menu_Button.htm");
    page.SetButtonMode(3);
    page.SetWideFirstButton(1);
    page.SetOkButton(CLoadStr(IDS_CLOSE), IDI_CLOSE, -1);
    page.SetCancelButton(CLoadStr(20333), 595, 3153);
    page.m_TwoColumnOrder = 1;
    page.m_KeyShortcuts = svc->MenuShortcuts();
    const int connected = svc->IsInstrumentConnected();
    std::vector<Entry> entries = {
        {20335, 696, 0, 0}, {20337, 589, 1, 1}, {15544, 2887, 1, 2}, {20352, 2814, 1, 3}, {20342, 654, 1, 4},
    };
    // The list is rebuilt in each pass: connected, the page offers action 10, which disconnects,
    // otherwise action 9, which opens the profile dialog. After a successful disconnect the next
    // pass therefore shows 9.
    entries.push_back(connected ? Entry{19007, 2913, 0, 10} : Entry{19006, 2913, 0, 9});
    entries.insert(entries.end(), {{20344, 637, 1, 5}, {20350, 700, 1, 8}, {20348, 2815, 1, 7}, {20346, 1971, 0, 6}});
    if (svc->IsConstInspEnabled())
        entries.push_back({kTextConstInsp, 2815, 0, kActionConstInsp});
    AddEntries(page, entries);

    int action = -1;
    const int result = RunPage(page, &action);
    if (result == RESULT_CLOSE) {
        ClearPages();
        return;
    }
    // The cancel button asks before leaving; if the user declines, the stack is untouched and the
    // main page comes up again.
    if (result == RESULT_BACK) {
        if (svc->ConfirmExit())
            ClearPages();
        return;
    }
    if (result != RESULT_PICKED)
        return;
    switch (action) {
    case 0: {
        if (svc->RunNewOrOpenProject() != kOpenedProject)
            break;
        int flow = 0;
        // With the assistant wanted and the instrument connected, the assistant runs and flow
        // stays 0, which keeps the main page on the stack. Wanted but not connected, the reconnect
        // flag is set before the connect flow starts. A non-zero result of that flow drops the
        // main page.
        if (svc->UseAssistantOnOpen() && svc->IsTsConnected()) {
            svc->ClearAssistantFlags();
            svc->RunStartAssistant();
        } else {
            if (svc->UseAssistantOnOpen())
                svc->SetReconnectPending();
            flow = svc->RunInstrumentConnectFlow(0, 0, 0);
        }
        if (flow)
            PopPage();
        break;
    }
    case 1: PushPage(PAGE_SETTINGS); break;
    case 2: PushPage(PAGE_MODES); break;
    case 3: PushPage(PAGE_SURVEY); break;
    case 4: PushPage(PAGE_CALC); break;
    case 5: PushPage(PAGE_STAKING); break;
    case 7: PushPage(PAGE_DATA); break;
    case 8: PushPage(PAGE_IMPORT_EXPORT); break;
    case 6:
        // The stack is kept, but a plain Resume doesn't bring the menu back over the road list
        // while this flag is 1.
        m_Suspend = 1;
        svc->SendFrameCommand(kCmdRoadList);
        break;
    case 9:
        svc->RunInstrumentProfileDialog();
        ClearPages();
        break;
    case 10: svc->DisconnectInstrument(); break;
    case kActionConstInsp:
        ClearPages();
        svc->ShowInspectionMenu();
        break;
    default: break;
    }
}

// Action numbers have their own meaning for each id: text 16491 is action 2 on PAGE_START_POINTS,
// 19 on PAGE_START_19 and 1 on PAGE_START_20. A change in one list needs the matching branch below
// changed too.
void CMenuApp::ShowStartPage(int id)
{
    ViewUpdateLock lock;
    CMenuServices* svc = GetServices();
    CMenu1Dlg page;
    page.SetTitle(CLoadStr(16685));
    page.SetButtonMode(1);
    page.SetOkButton(CLoadStr(IDS_CLOSE), IDI_CLOSE, -1);
    std::vector<Entry> entries;
    if (id == PAGE_START_POINTS)
        entries = {{20394, 0, 0, 0}, {20428, 0, 0, 1}, {16554, 0, 0, 23}, {16491, 0, 0, 2}, {16583, 0, 0, 3}};
    else if (id == PAGE_START_19)
        entries = {{16554, 0, 0, 23}, {16491, 0, 0, 19}, {16492, 0, 0, 21}, {28411, 0, 0, 5}};
    else
        entries = {{16659, 0, 0, 0}, {16491, 0, 0, 1}, {16492, 0, 0, 2}, {28411, 0, 0, 3}};
    AddEntries(page, entries);

    int action = -1;
    const int result = RunPage(page, &action);
    if (result == RESULT_CLOSE) {
        ClearPages();
        // Closing this page still starts something: the connect flow while a set-up is pending,
        // otherwise measurement mode 2 without a caption.
        if (id == PAGE_START_20) {
            if (svc->IsSetupPending())
                svc->RunInstrumentConnectFlow(1, 1, 0);
            else
                svc->RunMeasurementMode(2, L"");
        }
        return;
    }
    if (result != RESULT_PICKED)
        return;
    ClearPages();
    if (id == PAGE_START_POINTS) {
        switch (action) {
        case 0: svc->StoreNewPoint(); break;
        case 1:
            // The assistant follows when the import returned 0, the setting asks for it and it
            // isn't shown already.
            if (svc->ImportAsciiCoords() == 0 && svc->UseAssistantOnOpen() && !svc->IsAssistantShown())
                svc->RunStartAssistant();
            break;
        case 2: svc->StoreAndOccupyPoint(); break;
        case 3: svc->RunMeasurementMode(22, CString(CLoadStr(16583))); break;
        case 23: svc->RunMeasurementMode(23, CString(CLoadStr(16554))); break;
        default: break;
        }
    } else if (id == PAGE_START_19) {
        // On this page the action is the mode code itself and the entry's text becomes the
        // caption: picking text 16554 runs mode 23.
        for (const Entry& e : entries)
            if (e.action == action)
                svc->RunMeasurementMode(action, CString(CLoadStr(e.text)));
    } else {
        switch (action) {
        case 0: svc->RunInstrumentConnectFlow(0, 0, 1); break;
        case 1: svc->RunMeasurementMode(19, CString(CLoadStr(16491))); break;
        case 2: svc->RunMeasurementMode(21, CString(CLoadStr(16492))); break;
        case 3: svc->RunMeasurementMode(5, CString(CLoadStr(28411))); break;
        default: break;
        }
    }
}

void CMenuApp::ShowPage21()
{
    ViewUpdateLock lock;
    CMenu1Dlg page;
    page.SetTitle(CLoadStr(16758));
    page.SetButtonMode(3);
    // Close leaves the menu; Back goes to the measurement modes.
    page.SetOkButton(CLoadStr(IDS_CLOSE), 595, -1);
    page.SetCancelButton(CLoadStr(IDS_BACK), 3790, -1);
    const std::vector<Entry> entries = {{16756, 0, 0, 3}, {16757, 0, 0, 4}};
    AddEntries(page, entries);
    int action = -1;
    const int result = RunPage(page, &action);
    if (result == RESULT_CLOSE) {
        ClearPages();
    } else if (result == RESULT_BACK) {
        // The modes page is called directly on an emptied stack, so the loop ends after it unless
        // it pushes a page.
        ClearPages();
        ShowModesPage();
    } else if (result == RESULT_PICKED) {
        for (const Entry& e : entries)
            if (e.action == action)
                StartMode(action, CString(CLoadStr(e.text)));
    }
}

// Translates the choice into multi-set actions: the first entry gives 10, the second 11 and Back
// 12. The stack is emptied before the action runs; with a different result the page stays and is
// shown again.
void CMenuApp::ShowPage22()
{
    ViewUpdateLock lock;
    CMenu1Dlg page;
    page.SetTitle(CLoadStr(16745));
    page.SetButtonMode(2);
    AddEntries(page, {{16746, 0, 0, 0}, {16747, 0, 0, 1}});
    int action = -1;
    const int result = RunPage(page, &action);
    if (result == RESULT_BACK) {
        ClearPages();
        GetServices()->RunMultiSetAction(12);
    } else if (result == RESULT_PICKED && (action == 0 || action == 1)) {
        ClearPages();
        GetServices()->RunMultiSetAction(action == 0 ? 10 : 11);
    }
}

// ---- Survey and measurement-mode pages -------------------------------------------

void CMenuApp::ShowSurveyPage()
{
    ViewUpdateLock lock;
    CMenuServices* svc = GetServices();
    CMenu1Dlg page;
    PreparePage(page, CLoadStr(20352), L"survey_traverse_menu.htm", 1, svc->MenuShortcuts());
    AddEntries(page, {{20394, 3055, 0, 0}, {20411, 3056, 0, 1}, {20396, 3057, 0, 2}, {20441, 3058, 0, 3},
                      {20443, 3059, 0, 4}, {20392, 3060, 0, 5}, {20412, 3061, 1, 6}, {20413, 3062, 0, 7},
                      {24114, 3292, 0, 8}, {16247, 3303, 0, 9}});
    // The toolbar cases 1, 3 and 7 set m_Running to 0, so the loop ends and Resume returns to this
    // page. Cases 0, 2 and 4 leave the menu state alone, so the page comes back once the service
    // returns. Case 8 leaves the menu when the comment call returned 1.
    switch (RunStandardPage(page)) {
    case 0: svc->StoreNewPoints(); break;
    case 1:
        m_Running = 0;
        svc->ShowDrawToolbar();
        break;
    case 2: svc->UndoLastPoint(); break;
    case 3:
        m_Running = 0;
        svc->ShowRawToolbar();
        break;
    case 4: svc->ShowCogoHistory(); break;
    case 5:
        ClearPages();
        svc->RunTraverseDefinition();
        break;
    case 6: PushPage(PAGE_TRANSFORMATION); break;
    case 7:
        m_Running = 0;
        svc->ShowPatternToolbar();
        break;
    case 8:
        if (svc->AddRawComment() == 1)
            ClearPages();
        break;
    case 9:
        m_Suspend = 1;
        svc->PickPointToAverage();
        break;
    default: break;
    }
}

// Returns 1 when the caller may show its page. On 0 the stack has already been changed, so the
// caller must return at once. With nothing connected, the profile dialog is offered once and the
// connection is tested again, because a result of 1 from the dialog isn't taken as proof of a
// connection.
int CMenuApp::CheckStakeReady()
{
    CMenuServices* svc = GetServices();
    if (!svc->IsTsConnected() && !svc->IsReceiverOnline()) {
        if (svc->RunInstrumentProfileDialog() != 1) {
            PopPage();
            return 0;
        }
        if (!svc->IsTsConnected() && !svc->IsReceiverOnline()) {
            PopPage();
            return 0;
        }
    }
    // An unoriented total station swaps the page for the set-up page: a stack of main, staking
    // becomes main, set-up. Back from there leads to the main page and not into this check again.
    if (svc->IsTotalStationKind() && !svc->IsStationOriented()) {
        PopPage();
        PushPage(PAGE_SETUP_MODES);
        return 0;
    }
    return 1;
}

void CMenuApp::ShowModesPage()
{
    if (!CheckStakeReady())
        return;
    ViewUpdateLock lock;
    CMenuServices* svc = GetServices();
    // Kind 16 gets the reference-receiver list, 4 and 32 the rover list, and other kinds the
    // total-station lists.
    const int kind = svc->InstrumentKind();
    CMenu1Dlg page;
    std::vector<Entry> entries;
    if (kind == 16) {
        PreparePage(page, CLoadStr(26476), L"Reference_Receiver_Position.htm", 0, svc->MenuShortcuts());
        entries = {{26477, 3252, 0, 42}, {26478, 3251, 0, 43}, {26479, 3253, 0, 44}};
    } else if (kind == 4 || kind == 32) {
        PreparePage(page, CLoadStr(28440), L"gps-measurement-modes-rover.htm", 0, svc->MenuShortcuts());
        const int online = svc->IsReceiverOnline();
        // The tilt entries need the receiver online, with an electronic bubble and no inertial
        // sensor: a receiver that has both gets neither action 37 nor 39.
        const int bubble = online && svc->HasElectronicBubble() && !svc->HasInertialSensor();
        entries.push_back({28441, 3242, 0, 33});
        if (!svc->IsReceiverRecording())
            entries.push_back({28442, 3243, 0, 36});
        if (bubble && svc->IsTiltCompensated())
            entries.push_back({28434, 3532, 0, 37});
        if (bubble && svc->HasAlternateTiltMode())
            entries.push_back({16692, 3532, 0, 39});
        entries.push_back({28443, 3244, 0, 35});
        entries.push_back({20344, 637, 1, 1002});
        if (svc->GnssAdvancedSettings())
            entries.push_back({28444, 3061, 0, 40});
        entries.insert(entries.end(),
                       {{16411, 386, 0, 45}, {16823, 398, 0, 47}, {28459, 3245, 0, 27}, {28454, 2835, 0, 16},
                        {28462, 2837, 0, 30}});
    } else {
        PreparePage(page, CLoadStr(28404), L"measurement_modes.htm", 0, svc->MenuShortcuts());
        if (svc->IsDisto3D()) {
            entries = {{16489, 3616, 1, 1001}, {28405, 3634, 0, 0},   {28333, 3630, 0, 2},  {28406, 3631, 0, 1},
                       {20344, 637, 1, 1002},  {20461, 2839, 1, 1003}, {16490, 2831, 1, 1004}};
        } else {
            entries = {{16489, 3441, 1, 1001}, {28405, 2819, 0, 0}, {28333, 2823, 0, 2},   {28406, 2824, 0, 1},
                       {16411, 385, 0, 45},    {16467, 395, 0, 46}, {28410, 2825, 0, 1010}, {20344, 637, 1, 1002},
                       {20461, 2839, 1, 1003}, {16490, 2831, 1, 1004}};
            if (svc->CanTurn())
                entries.push_back({28464, 2840, 0, 29});
            entries.push_back({16484, 2830, 1, 1005});
        }
    }
    AddEntries(page, entries);
    const int action = RunStandardPage(page);
    // Actions from 1001 up open pages; the others are measurement mode codes handed on unchanged,
    // so action 45 starts mode 45. The -1 case has to stay, or Back would start mode -1.
    switch (action) {
    case -1: break;
    case 1001: PushPage(PAGE_SETUP_MODES); break;
    case 1002: PushPage(PAGE_STAKING); break;
    case 1003: PushPage(PAGE_MODES_10); break;
    case 1004: PushPage(PAGE_MODES_11); break;
    case 1005: PushPage(PAGE_MODES_12); break;
    case 1010: PushPage(PAGE_21); break;
    default: StartMode(action, L""); break;
    }
}

// The station set up on a reference line (measure mode 32).
constexpr UINT IDS_MODE_REFERENCE_LINE = 65260;

void CMenuApp::ShowSetupModesPage()
{
    ViewUpdateLock lock;
    CMenuServices* svc = GetServices();
    CMenu1Dlg page;
    PreparePage(page, CLoadStr(16489), L"measurement_modes.htm", 0, svc->MenuShortcuts());
    // Orientation and the 3D laser device together choose one of four lists. The two lists for a
    // station not yet oriented also offer mode 0.
    const int oriented = svc->IsStationOriented();
    const int disto = svc->IsDisto3D();
    std::vector<Entry> entries;
    if (oriented && disto)
        entries = {{16554, 3616, 0, 23}, {16491, 3621, 0, 19}, {28411, 3628, 0, 5}, {16583, 3626, 0, 22},
                   {28459, 3624, 0, 27}};
    else if (oriented)
        entries = {{16491, 3417, 0, 19}, {16492, 3419, 0, 21}, {28411, 2818, 0, 5}, {28461, 2836, 0, 25},
                   {28460, 2816, 0, 26}, {28459, 2817, 0, 27}, {IDS_MODE_REFERENCE_LINE, 2831, 0, 32}};
    else if (disto)
        entries = {{16554, 3616, 0, 23}, {16491, 3621, 0, 19}, {28411, 3628, 0, 5}, {16583, 3626, 0, 22},
                   {28454, 2835, 0, 16}, {28405, 3634, 0, 0}};
    else
        entries = {{16491, 3417, 0, 19}, {16492, 3419, 0, 21}, {28411, 2818, 0, 5}, {28405, 2819, 0, 0},
                   {28410, 2825, 0, 1010}, {28454, 2835, 0, 16}, {28462, 2837, 0, 30}, {IDS_MODE_REFERENCE_LINE, 2831, 0, 32}};
    AddEntries(page, entries);
    const int action = RunStandardPage(page);
    if (action < 0)
        return;
    ClearPages();
    // 1010 isn't a mode code but stands for a page, which is called directly because the stack was
    // just emptied.
    if (action == 1010) {
        ShowPage21();
        return;
    }
    // Action codes are unique within each of the four lists, so one mode runs; a duplicate would
    // run two in turn.
    for (const Entry& e : entries)
        if (e.action == action)
            svc->RunMeasurementMode(action, CString(CLoadStr(e.text)));
}

void CMenuApp::ShowModesPage10()
{
    ViewUpdateLock lock;
    CMenu1Dlg page;
    PreparePage(page, CLoadStr(20461), L"measurement_modes.htm", 0, GetServices()->MenuShortcuts());
    AddEntries(page,
               {{28414, 2828, 0, 8}, {28374, 2826, 0, 6}, {28378, 2827, 0, 7}, {28424, 2833, 0, 14}, {28462, 2837, 0, 30}});
    if (const int action = RunStandardPage(page); action >= 0)
        StartMode(action, L"");
}

void CMenuApp::ShowModesPage11()
{
    ViewUpdateLock lock;
    CMenu1Dlg page;
    PreparePage(page, CLoadStr(16490), L"measurement_modes.htm", 0, GetServices()->MenuShortcuts());
    AddEntries(page, {{28361, 2831, 0, 12}, {28367, 2832, 0, 13}, {28371, 2834, 0, 15}, {28454, 2835, 0, 16},
                      {28421, 2838, 0, 11}});
    // The actions here are mode codes; a negative value means that RunStandardPage has already
    // dealt with the result.
    if (const int action = RunStandardPage(page); action >= 0)
        StartMode(action, L"");
}

void CMenuApp::ShowModesPage12()
{
    ViewUpdateLock lock;
    CMenu1Dlg page;
    PreparePage(page, CLoadStr(16484), L"measurement_modes.htm", 0, GetServices()->MenuShortcuts());
    AddEntries(page, {{28415, 2829, 0, 9}, {28416, 2830, 0, 10}});
    if (const int action = RunStandardPage(page); action >= 0)
        StartMode(action, L"");
}

// ---- Staking and data pages ------------------------------------------------------

namespace {
// The staking page's elevation entry: text, icon and action.
constexpr UINT kStakeElevationText = 70852;
constexpr UINT kStakeElevationIcon = 2943;
// Must stay outside 7 to 10, which index the method table in ShowStakingPage.
constexpr int kStakeElevationAction = 11;
} // namespace

void CMenuApp::ShowStakingPage()
{
    if (!CheckStakeReady())
        return;
    ViewUpdateLock lock;
    CMenuServices* svc = GetServices();
    const int kind = svc->InstrumentKind();
    // Receiver kinds 4 and 32 don't get the four auto-location entries, even if CanAutoLocate says
    // yes.
    const bool robotic = kind != 4 && kind != 32 && svc->CanAutoLocate();
    CMenu1Dlg page;
    PreparePage(page, CLoadStr(20344), L"staking_menu.htm", 1, svc->MenuShortcuts());
    std::vector<Entry> entries = {{20361, 3072, 0, 0}, {20363, 3073, 0, 1}, {32083, 3229, 0, 6}};
    if (robotic)
        entries.insert(entries.end(), {{15585, 3318, 0, 7}, {15586, 3319, 0, 9}});
    entries.insert(entries.end(), {{20371, 3076, 0, 4}, {20365, 3074, 0, 2}, {20367, 3075, 0, 3}});
    if (robotic)
        entries.insert(entries.end(), {{15653, 3351, 0, 8}, {15587, 3317, 0, 10}});
    entries.push_back({kStakeElevationText, kStakeElevationIcon, 0, kStakeElevationAction});
    AddEntries(page, entries);
    const int action = RunStandardPage(page);
    if (action < 0)
        return;
    ClearPages();
    switch (action) {
    case 0:
        // A plain point stake resets the method, so that one set earlier by actions 7 to 10 isn't
        // carried over.
        svc->ResetStakeMethod();
        svc->StakePoint();
        break;
    case 1:
        svc->ClearStakeObjects();
        svc->StakeLine();
        break;
    case 2:
        svc->ClearStakeObjects();
        // The stack is already empty here, so a surface selection that doesn't return 1 leaves the
        // menu without staking.
        if (svc->RunSurfaceSelect() == 1)
            svc->StartSurfaceStaking();
        break;
    case 3:
        svc->ClearStakeObjects();
        svc->ShowStakeList();
        break;
    case 4:
        svc->ClearStakeObjects();
        svc->StakeAlignment();
        break;
    case 6:
        svc->ClearStakeObjects();
        svc->ShowAreaStake();
        break;
    case kStakeElevationAction:
        svc->ClearStakeObjects();
        svc->ShowStakeElevation();
        break;
    case 7: case 8: case 9: case 10: {
        // Indexed by action - 7: action 7 gives method 4, 8 gives 5, 9 gives 2 and 10 gives 3. The
        // order of the table is tied to these action numbers.
        static const int methods[] = {4, 5, 2, 3};
        svc->SetStakeMethod(methods[action - 7]);
        svc->StakePoint();
        break;
    }
    default: break;
    }
}

void CMenuApp::ShowDataPage()
{
    ViewUpdateLock lock;
    CMenuServices* svc = GetServices();
    CMenu1Dlg page;
    PreparePage(page, CLoadStr(20348), L"data_management_menu.htm", 1, svc->MenuShortcuts());
    AddEntries(page, {{20439, 3078, 0, 0}, {20484, 3079, 0, 1}, {20447, 3080, 0, 2}, {20449, 3081, 0, 3}});
    const int action = RunStandardPage(page);
    if (action < 0)
        return;
    // Set before the service call: if the call led to a Resume, setting it afterwards would
    // overwrite the 1 that Resume puts in m_Running.
    m_Running = 0;
    switch (action) {
    case 0: svc->SendFrameCommand(kCmdPointDatabase); break;
    case 1: svc->ShowBackgroundManager(); break;
    case 2: svc->ShowSurfaceManager(); break;
    case 3: svc->SendFrameCommand(kCmdParcels); break;
    default: break;
    }
}

// ---- Calculations pages ------------------------------------------------------------

void CMenuApp::ShowCalcPage()
{
    ViewUpdateLock lock;
    CMenuServices* svc = GetServices();
    CMenu1Dlg page;
    PreparePage(page, CLoadStr(20342), L"calculations_menu.htm", 1, svc->MenuShortcuts());
    AddEntries(page, {{20456, 3063, 0, 0}, {20454, 3064, 0, 1}, {20458, 3065, 0, 2}, {20460, 3066, 0, 3},
                      {20465, 3834, 0, 14}, {20462, 3067, 1, 4}, {20464, 3068, 0, 5}, {20466, 3069, 0, 6},
                      {20468, 3070, 0, 7}, {20470, 3071, 0, 8}, {20472, 654, 0, 9}, {71410, 3063, 0, 15},
                      {71411, 3063, 0, 16}});
    // Cases that set m_Running to 0 keep this page for the next Resume, while those that call
    // ClearPages give it up. Cases 8 and 9 do neither, so this page is shown again when the
    // calculator returns.
    switch (RunStandardPage(page)) {
    case 0:
        m_Running = 0;
        svc->ShowInverseToolbar();
        break;
    case 1:
        m_Running = 0;
        svc->ShowTravIntersect();
        break;
    case 2:
        ClearPages();
        svc->ShowOffsetIntersectBar();
        break;
    case 3:
        ClearPages();
        svc->ShowOffsetToolbar();
        break;
    case 14:
        m_Running = 0;
        svc->ShowTangentCircleToolbar();
        break;
    case 4: PushPage(PAGE_ROT_TRANS); break;
    case 5:
        ClearPages();
        svc->ShowCurveCalculator();
        break;
    case 6:
        ClearPages();
        svc->ShowAreaCalc();
        break;
    case 7:
        m_Running = 0;
        svc->ShowTriangle();
        break;
    case 8: svc->RunGeoCalc(); break;
    case 9: svc->RunCalculator(); break;
    case 15:
        // The baseline bar never hands back to the menu: a page kept here
        // would come back when some other tool next resumes the menu.
        ClearPages();
        svc->ShowBaselineToolbar();
        break;
    case 16:
        m_Running = 0;
        svc->ShowTapeLayout();
        break;
    default: break;
    }
}

void CMenuApp::ShowRotTransPage()
{
    ViewUpdateLock lock;
    CMenuServices* svc = GetServices();
    CMenu1Dlg page;
    PreparePage(page, CLoadStr(20462), nullptr, 0, 0);
    std::vector<Entry> entries = {{20438, 0, 0, 0}, {20440, 0, 0, 1}};
    if (svc->HasRotTransUndo())
        entries.push_back({23504, 0, 0, 2});
    AddEntries(page, entries);
    int action = -1;
    // RunPage is used directly here, so a result other than a pick drops the page, whether it is
    // Back or not.
    if (RunPage(page, &action) != RESULT_PICKED) {
        PopPage();
        return;
    }
    switch (action) {
    case 0:
        m_Running = 0;
        svc->PrepareRotTrans();
        svc->ShowRotTransPage();
        break;
    case 1:
        m_Suspend = 1;
        svc->ShowRtsControlDlg();
        break;
    case 2:
        // A result of 1 leaves the menu; otherwise the page is rebuilt in the next pass, and the
        // undo entry is listed again if HasRotTransUndo still allows it.
        if (svc->UndoRotTrans() == 1)
            ClearPages();
        break;
    default: break;
    }
}

// ---- Import and export pages -------------------------------------------------------

void CMenuApp::ShowImportExportPage()
{
    ViewUpdateLock lock;
    CMenuServices* svc = GetServices();
    CMenu1Dlg page;
    PreparePage(page, CLoadStr(20350), L"Import_Export_Menu.htm", 0, svc->MenuShortcuts());
    AddEntries(page, {{16486, 726, 1, 1001}, {16487, 727, 1, 1002}, {20373, 3077, 1, 1005}, {16488, 728, 1, 1003},
                      {15475, 729, 1, 1006}});
    switch (RunStandardPage(page)) {
    case 1001: PushPage(PAGE_FILE_FORMATS); break;
    case 1002: PushPage(PAGE_DRAWINGS); break;
    case 1005: svc->ShowCutSheetReport(); break;
    case 1003: PushPage(PAGE_GIS); break;
    case 1006: PushPage(PAGE_COORDSYS_FILES); break;
    default: break;
    }
}

// Shared by the four file pages. It shows the entries, runs the picked operation and leaves the
// menu when that reports 1; with another result the page stays stacked and is shown again.
void CMenuApp::RunFileGroupPage(int id, UINT title, int twoColumns, const std::vector<Entry>& entries)
{
    ViewUpdateLock lock;
    CMenuServices* svc = GetServices();
    CMenu1Dlg page;
    PreparePage(page, CLoadStr(title), L"Import_Export_Menu.htm", twoColumns, svc->MenuShortcuts());
    AddEntries(page, entries);
    const int action = RunStandardPage(page);
    if (action < 0)
        return;
    int done = 0;
    // On the drawings page actions 0 and 1 become AddBackgroundFile(1) and AddBackgroundFile(2),
    // and action 2 opens the template bar. Actions 3 and 4 go to RunFileOperation, as the actions
    // of the other file pages do.
    if (id == PAGE_DRAWINGS && action <= 2) {
        done = action == 2 ? svc->ShowTemplateOpenToolbar() : svc->AddBackgroundFile(action + 1);
    } else if (id == PAGE_DRAWINGS && action == 5) {
        // The template-save bar hands back to this page when it closes.
        m_Running = 0;
        svc->ShowTemplateSaveToolbar();
        return;
    } else {
        done = svc->RunFileOperation(id, action);
    }
    if (done == 1)
        ClearPages();
}

void CMenuApp::ShowFileFormatsPage()
{
    // Actions count from 0 on each file page, so RunFileOperation gets the page id as well: action
    // 0 here and action 0 on the GIS page are different entries.
    RunFileGroupPage(PAGE_FILE_FORMATS, 16486, 0,
                     {{20428, 3082, 0, 0}, {20417, 3083, 0, 1}, {16327, 3496, 0, 2}, {16328, 3497, 0, 3},
                      {20486, 3091, 0, 4}, {20423, 3090, 0, 5}, {16342, 3508, 0, 6}, {16357, 3508, 0, 7},
                      {16377, 3563, 0, 8}, {16519, 3641, 0, 9}});
}

void CMenuApp::ShowDrawingsPage()
{
    // RunFileGroupPage treats actions 0, 1, 2 and 5 of this page by number, so renumbering an
    // entry here has to be matched there.
    RunFileGroupPage(PAGE_DRAWINGS, 16487, 1,
                     {{20420, 3511, 0, 0}, {20418, 3086, 0, 1}, {20416, 3088, 0, 2}, {20421, 3509, 0, 3},
                      {20419, 3087, 0, 4}, {20422, 3089, 0, 5}});
}

void CMenuApp::ShowGisPage()
{
    RunFileGroupPage(PAGE_GIS, 16488, 1, {{15596, 3334, 0, 0}, {20425, 3092, 0, 1}, {16354, 3510, 0, 2}});
}

void CMenuApp::ShowCoordSysFilesPage()
{
    RunFileGroupPage(PAGE_COORDSYS_FILES, 15475, 1, {{15399, 3228, 0, 0}, {15400, 3227, 0, 1}});
}
