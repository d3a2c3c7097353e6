/*
 * Turns key presses and the user button into menu-service calls, and lets the user change the
 * bindings in a grid. A key passes through RunKey, which looks it up in the live table, to
 * RunAction, which tests frame mode, instrument kind and bar state before it calls CMenuServices.
 * The editor copies the live table when it opens, changes the copy and writes it back on OK.
 * Picking a new key is a small state of its own: OnAssignKey starts it, PreTranslateMessage takes
 * the next key-down, and OnCancel leaves it without a change. Table entry i is shown in grid row i
 * + 1, below the column titles.
 */
#include "KeyMapDlg.h"

#include "App.h"
#include "Gdi.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "MenuApp.h"
#include "MenuServices.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "VeltranoApp.h"

#include <algorithm>
#include <cwchar>

namespace {

// Row order is the order of the grid and also decides which entry wins when two share a key. It
// does not follow the action ids (42 stands between 28 and 29), so code that starts from an id has
// to search the table instead of indexing it.
struct DefaultRow {
    int action;
    LPCTSTR name;
    UINT textId;
    int key;
};

// Default bindings in table order; letters and digits are their upper-case
// character codes, 13 Enter, 8 Backspace, 0 no key.
constexpr DefaultRow kDefaults[CKeyMapDlg::kActionCount] = {
    {1, _T("MeasPnt"), 22604, 13},       {2, _T("Sideshot(Auto)"), 22608, 'I'},
    {3, _T("Sideshot"), 22610, 'J'},     {4, _T("TempObs"), 22612, 'K'},
    {5, _T("DistOffset"), 22614, 'E'},   {6, _T("HorzAngOffset"), 22616, 'A'},
    {7, _T("MultiSet"), 22618, 'M'},     {8, _T("Resection"), 22620, 'R'},
    {10, _T("OccupyPnt"), 22624, 'O'},   {11, _T("ChkBacksight"), 22626, 'N'},
    {12, _T("ChkPnt"), 22628, 'Q'},      {13, _T("StakePnt"), 22630, 'S'},
    {14, _T("StakeList"), 22632, 'Z'},   {15, _T("Inverse"), 22634, 'B'},
    {16, _T("TravInter"), 22636, 'C'},   {17, _T("StnOffset"), 22638, 'Y'},
    {18, _T("Calculator"), 22640, 'F'},  {19, _T("AutomapLib"), 22642, 'D'},
    {20, _T("FigureList"), 22644, 'L'},  {22, _T("StorePnt"), 22648, 'W'},
    {23, _T("DeletePnt"), 22650, 0},     {24, _T("CoordDB"), 22652, 'P'},
    {25, _T("AddComment"), 22654, 'X'},  {26, _T("RawFileView"), 22656, 'U'},
    {27, _T("COGOHistory"), 22658, 'V'}, {28, _T("MenuHome"), 28500, 'H'},
    {42, _T("MapLayers"), 28519, 8},     {29, _T("SIP"), 28502, 0},
    {49, _T("TargetMgr"), 35592, 'T'},   {30, _T("Target1"), 28504, '1'},
    {31, _T("Target2"), 28506, '2'},     {32, _T("Target3"), 28508, 0},
    {33, _T("Target4"), 28510, 0},       {34, _T("Target5"), 28512, 0},
    {35, _T("Target6"), 28514, 0},       {36, _T("Target7"), 28516, 0},
    {37, _T("Target8"), 28518, 0},       {38, _T("Target9"), 28526, 0},
    {39, _T("Target10"), 28527, 0},      {40, _T("Target11"), 28528, 0},
    {41, _T("Target12"), 28529, 0},      {47, _T("PrismTrk"), 28521, 0},
    {43, _T("PrismATR"), 28522, 0},      {44, _T("Laser"), 28523, 0},
    {45, _T("EGL"), 28524, 0},           {46, _T("Joystick"), 28525, 0},
    {48, _T("Level"), 22625, 0},         {50, _T("Positive"), 35593, 0},
    {51, _T("Negative"), 35594, 0},      {52, _T("MeasMode"), 35595, 0},
    {53, _T("EleBubble"), 26529, 0},     {54, _T("PrismSrchCCW"), 16742, 0},
    {55, _T("NextPrismCCW"), 16744, 0},  {56, _T("PrismSrchCW"), 16711, 0},
    {57, _T("NextPrismCW"), 16712, 0},
};

} // namespace

namespace {

enum : UINT {
    IDS_TITLE = 22548,
    IDS_USER_BUTTON = 22550,
    IDS_THIRD_BUTTON = 22551,
    IDS_DEFAULTS = 22552,
    IDS_ASSIGN_LANDSCAPE = 22555,
    IDS_CLEAR_LANDSCAPE = 22556,
    IDS_ASSIGN = 22557,
    IDS_CLEAR = 22558,
    IDS_COLUMN_ACTION = 22559,
    IDS_COLUMN_KEY = 22560,
    IDS_NO_TARGET = 22561,
    IDS_TARGET = 22562,
    IDS_ASK_DEFAULTS = 22563,
    // This text and IDS_DUPLICATE_KEY are passed to Format with one string argument, so a changed
    // or translated text must keep a single string placeholder.
    IDS_PRESS_KEY = 22564,
    IDS_DUPLICATE_KEY = 22602,
};
enum : UINT { IDB_ROW_MARKS = 430, IDB_ROW_MARKS_HIDPI = 3173 };
constexpr int kPromptSound = 4;
constexpr int kIconOk = 594;
constexpr int kIconOkDisabled = 628;
// Special measurement modes: while one runs the instrument bar is busy.
constexpr int kSpecialModes[] = {3, 5, 6, 7, 12, 13, 14, 15, 16, 18, 19, 21, 22, 25, 26, 27, 28};
// Keys that type a number or a bearing in the traverse intersection and
// inverse bars.
constexpr wchar_t kEntryCharacters[] = L"0123456789.-NnSsEeWw";

// Falls back to a default CHiDpi when there is no application object, so the callers need no null
// test.
CHiDpi Dpi()
{
    CVeltranoApp* app = GetVeltranoApp();
    return app ? *app->GetHiDpi() : CHiDpi();
}

bool IsHex(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

} // namespace

// The constructor copies this table into both of its tables, so the first dialog object built
// triggers the text loading. The static keeps the texts of that first call; RowText therefore
// loads the names again by number when it fills the grid.
const std::array<KeyMapEntry, CKeyMapDlg::kTableSize>& CKeyMapDlg::GetDefaultTable()
{
    static const std::array<KeyMapEntry, kTableSize> table = [] {
        std::array<KeyMapEntry, kTableSize> t;
        // The slots beyond kActionCount keep action 0 and key 0. The searches in this file stop at
        // kActionCount as well, so these empty slots are not matched.
        for (int i = 0; i < kActionCount; ++i) {
            t[i].action = kDefaults[i].action;
            t[i].textId = kDefaults[i].textId;
            t[i].text = vl::res::LoadText(kDefaults[i].textId).c_str();
            t[i].name = kDefaults[i].name;
            t[i].key = kDefaults[i].key;
        }
        return t;
    }();
    return table;
}

// Searches the rows because the ids have gaps: a plain range test would accept 9 and 21. Id 0,
// which marks an empty entry, gives 0.
int CKeyMapDlg::IsTableAction(int action)
{
    for (const DefaultRow& row : kDefaults)
        if (row.action == action)
            return 1;
    return 0;
}

// The key is written after the last character has passed, so a caller can preload it with a
// default and keep that on failure. Two digits limit the result to 0 to 255. Empty text fails, and
// so does a bare "0x", because x is not a hexadecimal digit.
bool CKeyMapDlg::ParseStoredKey(const CString& text, int& key)
{
    const int length = text.GetLength();
    if (length == 0)
        return false;
    // The max keeps the start at 0 for a one-character text, so "8" is read as 8.
    const CString tail = text.Mid(std::max(0, length - 2));
    int value = 0;
    for (int i = 0; i < tail.GetLength(); ++i) {
        const wchar_t c = tail[i];
        if (!IsHex(c))
            return false;
        // IsHex has passed the character, so one above '9' must be a letter, and setting bit 0x20
        // makes it lower case. For "0x4B" the tail is "4B": 4, then 4 * 16 + 11 = 75, the code of
        // 'K'.
        value = value * 16 + (c <= L'9' ? c - L'0' : (c | 0x20) - L'a' + 10);
    }
    key = value;
    return true;
}

// Tries the named keys first, then characters that are their own name, then the function keys, and
// last a hexadecimal form, so a code without a name still shows something: 190 gives "0xBE". Code
// 0 has a name in the table, which is what a row without a key displays.
CString CKeyMapDlg::GetKeyName(int key)
{
    struct Named {
        int key;
        UINT text;
    };
    static constexpr Named kNamed[] = {
        {0, 22566},   {8, 22570},   {9, 22569},   {13, 22567},  {16, 22571},  {17, 22572},  {18, 22573},
        {27, 22568},  {32, 22574},  {33, 22579},  {34, 22580},  {35, 22575},  {36, 22576},  {37, 22581},
        {38, 22582},  {39, 22583},  {40, 22584},  {45, 22577},  {46, 22578},  {193, 22597}, {203, 22597},
        {194, 22598}, {204, 22598}, {195, 22599}, {205, 22599}, {196, 22600}, {206, 22600}, {197, 22601},
    };
    for (const Named& n : kNamed)
        if (n.key == key)
            return CString(CLoadStr(n.text));
    CString name;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        name.Format(L"%c", static_cast<wchar_t>(key));
    else if (key >= 112 && key <= 123)
        name = CLoadStr(static_cast<UINT>(22585 + key - 112));
    else
        name.Format(L"0x%X", key);
    return name;
}

// Both tables start with the defaults, so lookups work before the editor has been opened.
CKeyMapDlg::CKeyMapDlg(CWnd* parent)
    : CKWDialog(IDD, parent)
    , m_LiveTable(GetDefaultTable())
    , m_EditTable(GetDefaultTable())
{
}

// Defined here because the header only forward-declares CImageList, and the unique_ptr member
// needs the complete type to delete it.
CKeyMapDlg::~CKeyMapDlg() = default;

int CKeyMapDlg::IsActionKey(int action, int key) const
{
    // Key 0 has to be refused: entries without a key store 0 and would otherwise match it.
    if (m_ShortcutsDisable || key == 0)
        return 0;
    for (int i = 0; i < kActionCount; ++i) {
        if (m_LiveTable[i].action == action)
            return m_LiveTable[i].key == key ? 1 : 0;
    }
    return 0;
}

// The first entry in table order wins when a key is bound twice. If 'K' is given to MeasPnt while
// TempObs still has it, MeasPnt runs. Key 0 is refused, since it would find the first unbound
// entry, DeletePnt in the default table. An unbound key leaves action at 0, which RunAction
// answers with 0.
int CKeyMapDlg::RunKey(int key, int mode)
{
    if (m_ShortcutsDisable || key == 0)
        return 0;
    int action = 0;
    for (int i = 0; i < kActionCount; ++i) {
        if (m_LiveTable[i].key == key) {
            action = m_LiveTable[i].action;
            break;
        }
    }
    return RunAction(action, key, mode);
}

int CKeyMapDlg::RunUserButton(int mode)
{
    // Key 0 says that no key was pressed. RunAction looks at the key for action 27 alone, where 0
    // counts as not being an entry character.
    return RunAction(m_UserButton, 0, mode);
}

// Null when the application, its menu or the menu's services do not exist yet; callers must test
// for it.
CMenuServices* CKeyMapDlg::Services() const
{
    CVeltranoApp* app = GetVeltranoApp();
    CMenuApp* menu = app ? app->GetMenuApp() : nullptr;
    return menu ? menu->GetServices() : nullptr;
}

// A result of 0 means the action does not apply here and the key may go on to other handling; 1
// means the key is used up. Some branches return 1 without doing anything, for example a target
// key whose target does not exist, so that the key does not also act elsewhere.
int CKeyMapDlg::RunAction(int action, int key, int mode)
{
    CMenuServices* svc = Services();
    if (!svc)
        return 0;
    const int kind = svc->InstrumentKind();
    const bool gnss = kind == 4 || kind == 16 || kind == 32;
    const bool ts = kind == 2 || kind == 3 || kind == 256;
    const bool modesA = mode == 3 || mode == 4 || mode == 28;
    const bool modesB = modesA || mode == 7;
    const bool bar = svc->HasInstrumentBar() != 0;
    bool busy = false;
    // The measure mode is asked for only with a bar present and no GNSS kind. In the other cases
    // busy stays false, so the idle tests below let the action through.
    if (bar && !gnss) {
        const int code = svc->BarMeasureMode();
        busy = std::find(std::begin(kSpecialModes), std::end(kSpecialModes), code) != std::end(kSpecialModes);
    }
    const bool idle = !busy;

    switch (action) {
    case 1:
        if (!(modesB && bar))
            return 0;
        svc->SendBarCommand(gnss ? 2264 : 2587);
        return 1;
    case 2: case 3: case 4:
        if (!(ts && modesA && bar && idle))
            return 0;
        svc->SetBarMeasureMode(action == 2 ? 1 : action == 3 ? 2 : 0);
        return 1;
    case 5: case 6: case 7: case 8: {
        if (!(ts && modesA && bar && idle))
            return 0;
        // Indexed by action - 5, so the order must match the case labels: action 7 takes modes[2],
        // which is 3.
        static const int modes[] = {8, 6, 3, 5};
        svc->RunMeasurementMode(modes[action - 5], L"");
        return 1;
    }
    case 10: case 11:
        // Unlike the measuring actions above, these two do not ask for the instrument bar.
        if (!(ts && modesA && idle))
            return 0;
        if (action == 10)
            svc->DoSetupAction(0);
        else
            svc->CheckBacksight();
        return 1;
    case 12: case 13: case 14: case 15: case 16: case 17:
        // No instrument kind is tested here, so these actions also run with GNSS or with no
        // instrument, provided no special mode is active.
        if (!(modesA && idle))
            return 0;
        switch (action) {
        case 12: svc->PickCheckPoint(); break;
        case 13:
            // The method is reset before staking starts, so the point is not staked with a method
            // left over from earlier.
            svc->ResetStakeMethod();
            svc->StakePoint();
            break;
        case 14: svc->ShowStakeList(); break;
        case 15: svc->ShowInverseToolbar(); break;
        case 16: svc->ShowTravIntersect(); break;
        default: svc->ShowOffsetToolbar(); break;
        }
        return 1;
    case 18: case 19: case 20: case 22: case 23: case 24: case 25: case 26: case 28: case 42:
        if (!modesA)
            return 0;
        switch (action) {
        case 18: svc->RunCalculator(); break;
        case 19: svc->PickAutomapCode(); break;
        case 20: svc->PickFigure(); break;
        case 22: svc->StoreNewPoints(); break;
        case 23: svc->UndoLastPoint(); break;
        case 24: svc->SendFrameCommand(1573); break;
        case 25: svc->AddRawComment(); break;
        case 26: svc->ShowRawToolbar(); break;
        case 28: svc->GoHome(); break;
        default: svc->ShowBackgroundManager(); break;
        }
        return 1;
    case 27: {
        // wcschr also finds the terminating zero, so without the key != 0 test the user button's 0
        // would count as an entry character. In modes 9 and 20 an entry character is left for
        // typing: bound to 'N' the action is refused there, bound to 'V' it runs.
        const bool entryKey = key != 0 && std::wcschr(kEntryCharacters, static_cast<wchar_t>(key)) != nullptr;
        if (!(mode == 3 || mode == 4 || ((mode == 9 || mode == 20) && !entryKey)))
            return 0;
        svc->ShowCogoHistory();
        return 1;
    }
    case 30: case 31: case 32: case 33: case 34: case 35:
    case 36: case 37: case 38: case 39: case 40: case 41: {
        if (!(modesB && bar && ts && svc->IsTsConnected()))
            return 0;
        // Action 30 asks for usable target 0 and action 41 for usable target 11.
        const int index = svc->FindUsableTarget(action - 30);
        if (index < 0)
            return 1;
        const int role = svc->BarTargetKind() == 1 ? 1 : 2;
        // SetTargetIndex answers with an index; when that equals the one just passed, ApplyTarget
        // is skipped.
        if (svc->SetTargetIndex(role, index) == index)
            return 1;
        svc->ApplyTarget(role);
        return 1;
    }
    case 43: case 44: case 45: case 46: case 47: case 48: {
        if (!(modesB && bar))
            return 0;
        // Without a connection the key is still used up. The same holds below when the instrument
        // lacks the function, because the chain falls through to return 1.
        if (!svc->IsTsConnected())
            return 1;
        if (action == 43 && svc->HasAtr())
            svc->ToggleAtr();
        else if (action == 44 && svc->HasLaserPointer())
            svc->ToggleLaserPointer();
        else if (action == 45 && svc->HasGuideLight())
            svc->ToggleGuideLight();
        else if (action == 46 && svc->IsRobotic())
            svc->RunJoystick();
        else if (action == 47 && svc->HasMeasureModes() && svc->IsStationOriented())
            svc->ToggleMeasureMode();
        else if (action == 48 && svc->HasLevelReadings())
            svc->RunLevel();
        return 1;
    }
    case 49: case 52:
        if (!(modesB && bar && svc->IsTsConnected()))
            return 0;
        if (action == 49)
            svc->RunTargetManager();
        else
            svc->ShowMeasModePage();
        return 1;
    case 53:
        // Depends on the receiver alone: neither the frame mode nor the instrument bar is tested.
        if (!(kind == 4 && svc->IsReceiverOnline() && svc->HasElectronicBubble()))
            return 0;
        svc->RunElectronicBubble();
        return 1;
    case 54: case 55: case 56: case 57: {
        if (!(modesB && bar))
            return 0;
        // Indexed by action - 54; a new command must keep the order of the case labels.
        static const UINT commands[] = {3749, 3751, 3748, 3794};
        svc->SendBarCommand(commands[action - 54]);
        return 1;
    }
    default:
        // 9 and 21 are unused; 29, 50 and 51 act through IsActionKey only.
        return 0;
    }
}

// ---- Editor ----------------------------------------------------------------------

CString CKeyMapDlg::RowText(const KeyMapEntry& entry) const
{
    if (entry.action >= 30 && entry.action <= 41) {
        // Targets are named after the usable target of their number.
        CString text = CLoadStr(IDS_TARGET);
        CMenuServices* svc = Services();
        // Index is -1 when there are no services, and the test in the return then picks the "no
        // target" text, so svc is not used while null.
        const int index = svc ? svc->FindUsableTarget(entry.action - 30) : -1;
        return text + (index < 0 ? CString(CLoadStr(IDS_NO_TARGET)) : svc->TargetName(index));
    }
    // The name by number, in the language in effect now.
    return entry.textId ? CString(CLoadStr(entry.textId)) : entry.text;
}

BOOL CKeyMapDlg::OnInitDialog()
{
    CVeltranoApp* app = GetVeltranoApp();
    const CHiDpi dpi = Dpi();
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(3);
    SetThirdButton(CLoadStr(IDS_THIRD_BUTTON), -1, -1);
    SetContentControl(&m_Grid);
    SetHelpTopic(L"Keyboard_Shortcuts.htm");
    CKWDialog::OnInitDialog();

    // Edits go to these copies, so Cancel needs no undo and reopening the editor starts again from
    // the live bindings.
    m_EditTable = m_LiveTable;
    m_EditUserButton = m_UserButton;

    const int landscape = app ? app->IsLandscape() : 0;
    m_btnUserButton.Initialize(this, IDC_USER_BUTTON, 0, CLoadStr(IDS_USER_BUTTON), 0, 32, 1);
    m_btnDefaults.Initialize(this, IDC_DEFAULTS, 0, CLoadStr(IDS_DEFAULTS), 0, 32, 1);
    m_btnAssign.Initialize(this, IDC_ASSIGN, 0, CLoadStr(landscape ? IDS_ASSIGN_LANDSCAPE : IDS_ASSIGN), 0, 32, 1);
    m_btnClear.Initialize(this, IDC_CLEAR, 0, CLoadStr(landscape ? IDS_CLEAR_LANDSCAPE : IDS_CLEAR), 0, 32, 1);
    if (CWnd* prompt = GetDlgItem(IDC_PROMPT))
        prompt->ShowWindow(SW_HIDE);

    m_Grid.ShowWindow(SW_SHOW);
    m_Grid.DeleteAllItems();
    // The single fixed row takes the column titles. The entries are inserted after it, which gives
    // the row = entry + 1 rule used throughout the editor.
    m_Grid.SetRowCount(1);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetColumnCount(2);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetItemText(0, 0, CLoadStr(IDS_COLUMN_ACTION));
    m_Grid.SetItemText(0, 1, CLoadStr(IDS_COLUMN_KEY));

    // The grid receives a plain pointer, so the dialog keeps ownership of the list. If creation
    // fails the grid runs without images.
    m_pImages = std::make_unique<CImageList>();
    const int size = dpi.ScaleX(16);
    const bool legacyHiDpi = false;   // the program draws no separate high-density strip
    if (!m_pImages->Create(size, size, ILC_COLOR24 | ILC_MASK, 1, 1)) {
        m_pImages.reset();
    } else if (HBITMAP hbm = app ? app->LoadResBitmap(legacyHiDpi ? IDB_ROW_MARKS_HIDPI : IDB_ROW_MARKS) : nullptr) {
        CBitmap bitmap;
        // Attach hands the bitmap to the local object, which deletes it at the end of the block;
        // the image list has its own copy by then. White is the transparent colour.
        bitmap.Attach(hbm);
        m_pImages->Add(&bitmap, RGB(255, 255, 255));
    }
    if (m_pImages)
        m_Grid.SetImageList(m_pImages.get());

    for (int i = 0; i < kActionCount; ++i) {
        const int row = m_Grid.InsertRow(RowText(m_EditTable[i]));
        m_Grid.SetItemText(row, 1, GetKeyName(m_EditTable[i].key));
    }
    // Must follow the insert loop, since it writes to rows 1 to kActionCount.
    RefreshUserButtonMarks();
    m_Grid.SetSelectedRange(1, 0, 1, 1, TRUE, TRUE);
    m_Grid.SetFocusCell(1, 0);
    UpdateData(FALSE);
    return TRUE;
}

void CKeyMapDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    // Bound straight to the live flag, with no editing copy as the tables have. That is why a
    // transfer from the box takes effect without OK.
    DDX_Check(pDX, IDC_DISABLE, m_ShortcutsDisable);
}

void CKeyMapDlg::OnPaint()
{
    // Layout waits until the bottom button exists and clears the flag itself, so it runs once for
    // each request and not at every paint.
    if (m_nLayoutPending && GetBottomButton(0))
        Layout();
    CKWDialog::OnPaint();
}

void CKeyMapDlg::Layout()
{
    CRect area;
    GetClientRect(&area);
    LayoutFrame(area);
    m_nLayoutPending = 0;
    const CHiDpi dpi = Dpi();
    const int height = dpi.ScaleY(32);
    const int top = area.top + 3;
    // Four buttons share the width, with a gap of one pixel, and the last takes the rounding
    // remainder. For an area from 0 to 240, q is 239 / 4 = 59: the buttons start at 1, 60, 119 and
    // 178, three are 58 wide and the last is 239 - 178 = 61.
    const int q = (area.Width() - 1) / 4;
    int x = area.left + 1;
    CBtn* row[4] = {&m_btnAssign, &m_btnClear, &m_btnUserButton, &m_btnDefaults};
    for (int i = 0; i < 4; ++i) {
        const int width = i < 3 ? q - 1 : area.right - 1 - x;
        if (row[i]->GetSafeHwnd())
            row[i]->SetWindowPos(nullptr, x, top, std::max(width, 1), height, SWP_NOZORDER | SWP_NOACTIVATE);
        x += q;
    }
    const int b = top + height + 2;
    // The check box sits at the bottom and the grid ends just above it; without the box the grid
    // would reach the lower edge.
    int checkTop = area.bottom - 1;
    if (CWnd* check = GetDlgItem(IDC_DISABLE)) {
        CRect rc;
        check->GetWindowRect(&rc);
        checkTop = area.bottom - 1 - rc.Height();
        check->SetWindowPos(nullptr, area.left + 6, checkTop, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.SetWindowPos(nullptr, area.left + 1, b, area.Width() - 2, std::max(checkTop - 1 - b, 1),
                            SWP_NOZORDER | SWP_NOACTIVATE);
        m_Grid.ExpandColumnsToFit();
    }
    // The prompt shares the grid's space. That works because the two are shown in turn:
    // OnAssignKey hides the grid and EndCapture brings it back.
    if (CWnd* prompt = GetDlgItem(IDC_PROMPT))
        prompt->SetWindowPos(nullptr, area.left + 6, b + 5, area.Width() - dpi.ScaleX(10) - 2,
                             std::max(area.bottom - dpi.ScaleY(10) - b - 2, 1), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Converts the grid row to a table index: row 1 gives entry 0. The title row, an invalid range and
// a row past the last action give -1, which the callers treat as nothing to do.
int CKeyMapDlg::SelectedEntry() const
{
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (!range.IsValid() || range.GetMinRow() < 1)
        return -1;
    const int entry = range.GetMinRow() - 1;
    return entry < kActionCount ? entry : -1;
}

BOOL CKeyMapDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_ASSIGN: OnAssignKey(); return TRUE;
        case IDC_USER_BUTTON: OnSetUserButton(); return TRUE;
        case IDC_DEFAULTS: OnRestoreDefaults(); return TRUE;
        case IDC_CLEAR: OnClearKey(); return TRUE;
        case IDC_DISABLE:
            // The box acts at once, whether the editor ends with OK or Cancel.
            UpdateData(TRUE);
            return TRUE;
        default: break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CKeyMapDlg::OnAssignKey()
{
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    // Holds the table index, not the grid row. Any value but -1 means that the next key-down is
    // taken as the new binding.
    m_CaptureRow = entry;
    CString prompt;
    prompt.Format(CLoadStr(IDS_PRESS_KEY), static_cast<LPCTSTR>(m_EditTable[entry].text));
    m_Grid.ShowWindow(SW_HIDE);
    if (CWnd* check = GetDlgItem(IDC_DISABLE))
        check->ShowWindow(SW_HIDE);
    if (CWnd* text = GetDlgItem(IDC_PROMPT)) {
        text->SetWindowText(prompt);
        text->ShowWindow(SW_SHOW);
    }
    // OK is disabled while a key is awaited, so the table cannot be committed halfway through.
    if (CWnd* ok = GetBottomButton(0))
        ok->EnableWindow(FALSE);
    SetFocus();
}

// Restores the controls but leaves m_CaptureRow set; the caller must put it back to -1, or the
// next key would be captured too.
void CKeyMapDlg::EndCapture()
{
    m_Grid.ShowWindow(SW_SHOW);
    if (CWnd* check = GetDlgItem(IDC_DISABLE))
        check->ShowWindow(SW_SHOW);
    if (CWnd* text = GetDlgItem(IDC_PROMPT))
        text->ShowWindow(SW_HIDE);
    if (CWnd* ok = GetBottomButton(0))
        ok->EnableWindow(TRUE);
}

BOOL CKeyMapDlg::PreTranslateMessage(MSG* pMsg)
{
    // Comes before the base class, so keys with a dialog meaning, such as Enter or Escape, can be
    // bound as well. Returning TRUE keeps the key from being dispatched.
    if (m_CaptureRow != -1 && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_HOTKEY)) {
        const int row = m_CaptureRow;
        m_EditTable[row].key = static_cast<int>(pMsg->wParam);
        m_Grid.SetItemText(row + 1, 1, GetKeyName(m_EditTable[row].key));
        m_Grid.RedrawRow(row + 1);
        EndCapture();
        WarnDuplicateKey(row);
        m_CaptureRow = -1;
        return TRUE;
    }
    return CKWDialog::PreTranslateMessage(pMsg);
}

// The double binding stays in the table; this only tells the user. It is called after a capture
// and not after a clear, because many entries share key 0.
void CKeyMapDlg::WarnDuplicateKey(int row)
{
    if (row < 0 || row >= kActionCount)
        return;
    const int key = m_EditTable[row].key;
    for (int i = 0; i < kActionCount; ++i) {
        if (i == row || m_EditTable[i].key != key)
            continue;
        CString message;
        message.Format(CLoadStr(IDS_DUPLICATE_KEY), static_cast<LPCTSTR>(GetKeyName(key)));
        CPrompt prompt(GetTitle(), nullptr, kPromptSound, 0);
        prompt.ShowOk(message, L"", nullptr, kIconOk, kIconOkDisabled);
        return;
    }
}

void CKeyMapDlg::OnClearKey()
{
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    m_EditTable[entry].key = 0;
    m_Grid.SetItemText(entry + 1, 1, GetKeyName(0));
    m_Grid.RedrawRow(entry + 1);
}

void CKeyMapDlg::OnSetUserButton()
{
    const int entry = SelectedEntry();
    if (entry < 0)
        return;
    // Stores the action id, not the row, so the choice does not depend on the table order.
    m_EditUserButton = m_EditTable[entry].action;
    RefreshUserButtonMarks();
}

void CKeyMapDlg::RefreshUserButtonMarks()
{
    for (int i = 0; i < kActionCount; ++i) {
        // Each row is written, with -1 for no image, so the mark also disappears from the row that
        // had it before.
        m_Grid.SetItemImage(i + 1, 0, m_EditTable[i].action == m_EditUserButton ? IMAGE_USER_BUTTON : -1);
        if (m_Grid.GetSafeHwnd())
            m_Grid.RedrawRow(i + 1);
    }
}

void CKeyMapDlg::OnRestoreDefaults()
{
    CPrompt prompt(GetTitle(), nullptr, kPromptSound, 0);
    if (prompt.AskTwoChoices(CLoadStr(IDS_ASK_DEFAULTS), 1, L"") != 1)
        return;
    // Replaces the editing copy alone: the live bindings change on OK, and the chosen user button
    // stays as it is.
    m_EditTable = GetDefaultTable();
    for (int i = 0; i < kActionCount; ++i) {
        m_Grid.SetItemText(i + 1, 1, GetKeyName(m_EditTable[i].key));
        m_Grid.RedrawRow(i + 1);
    }
}

void CKeyMapDlg::OnOK()
{
    // The live values are set before the settings are saved; in the other order the save would run
    // while they still hold the old bindings.
    m_LiveTable = m_EditTable;
    m_UserButton = m_EditUserButton;
    if (CVeltranoApp* app = GetVeltranoApp())
        app->SaveProgramSettings();
    CKWDialog::OnOK();
}

void CKeyMapDlg::OnCancel()
{
    if (m_CaptureRow != -1) {
        // Cancel ends the capture only; the dialog stays open.
        EndCapture();
        m_CaptureRow = -1;
        return;
    }
    CKWDialog::OnCancel();
}
