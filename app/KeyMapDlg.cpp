// Minimal keyboard shortcut map until the menus, keypad and shortcuts
// subsystem is built.
#include "KeyMapDlg.h"

#include "ResourceLibrary.h"

namespace {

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

const std::array<KeyMapEntry, CKeyMapDlg::kTableSize>& CKeyMapDlg::GetDefaultTable()
{
    static const std::array<KeyMapEntry, kTableSize> table = [] {
        std::array<KeyMapEntry, kTableSize> t;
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

CKeyMapDlg::CKeyMapDlg(CWnd* /*parent*/)
    : m_LiveTable(GetDefaultTable())
{
}

int CKeyMapDlg::IsActionKey(int action, int key) const
{
    if (m_ShortcutsDisable || key == 0)
        return 0;
    for (int i = 0; i < kActionCount; ++i) {
        if (m_LiveTable[i].action == action)
            return m_LiveTable[i].key == key ? 1 : 0;
    }
    return 0;
}
