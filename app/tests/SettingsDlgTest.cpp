// The program settings dialog: which pages each opening shows, the OK and
// Cancel paths, every setting row (its default, its key in "Tessar.ini"
// after OK and its value after a new application loads the file), the rules
// between rows, the refused values, and the dialog on the screen.
#include "SettingsDlg.h"

#include "CgPointsVL.h"
#include "ColourPalette.h"
#include "DlgKeyPadColor.h"
#include "G2.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "MenuApp.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "StakeBar.h"
#include "StkManager.h"
#include "SurfacesVL.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "T2.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include "LangbaseTestSupport.h"
#include "OptionTreeTaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Device path, which vl::test::HostPath turns into a path on the test machine. SetUp creates its
// folder but not the file, so the file's existence after an OK or a Cancel tells a test whether
// settings were written.
const wchar_t kSettingsIni[] = L"\\Programs\\Veltrano\\Tessar.ini";

// Stands in for a document with a project open, so MakeFrame can build the main frame and its view
// without loading a project.
class ProjectDocSettingsDlg : public CVeltranoDoc {
public:
    CString GetProjectName() override { return L"Job1"; }
    int IsProjectOpen() override { return 1; }
};

// A map view that counts redraws by their force argument.
class CountingView : public NDCView {
public:
    using NDCView::NDCView;
    // Index 1 counts calls with force equal to 1; any other value, not just 0, is counted at index
    // 0.
    void Update(int force) override { ++updates[force == 1 ? 1 : 0]; }
    int updates[2] = {0, 0};
};

// The value of key in [group] of "Tessar.ini"; "<none>" when it is missing.
std::string IniValue(const std::string& group, const std::string& key)
{
    // The file is read again on each call, so a test sees what the latest OK wrote and can compare
    // values before and after a step.
    const std::string text = vl::test::ReadHostFile(vl::test::HostPath(kSettingsIni));
    std::string current;
    // Skips the three bytes of a UTF-8 byte order mark. Left in, the first line would not begin
    // with '[' and the keys of the first group would not be found.
    std::size_t pos = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // The last line may lack a newline; it then runs to the end of the text.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        // Lines ending in CR LF would otherwise return their value with a stray '\r' and fail the
        // comparison.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // For "[DISPLAY]" the bracket is found at 8, so substr(1, 7) gives "DISPLAY". The key is
        // matched together with its '=', so "Label" does not match "LabelID=1". When a key occurs
        // twice in a group, the first one is returned.
        if (!line.empty() && line[0] == '[')
            current = line.substr(1, line.find(']') - 1);
        else if (current == group && line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
        // After an unterminated last line this is one past the size, which still ends the loop.
        pos = end + 1;
    }
    return "<none>";
}

// Two values are the same when both read as the same number, else when
// their texts are equal.
bool SameValue(const std::wstring& a, const std::wstring& b)
{
    wchar_t* endA = nullptr;
    wchar_t* endB = nullptr;
    // wcstod stops at the first character that is not part of the number. An end pointer still at
    // the start means nothing was read, which is how "S" is told from a number.
    const double x = std::wcstod(a.c_str(), &endA);
    const double y = std::wcstod(b.c_str(), &endB);
    // Distances show their unit ("0.030m").
    auto unitOnly = [](const wchar_t* rest) { return *rest == 0 || std::wstring(rest) == L"m"; };
    // "0.030m" and "0.03" are the same here: both read as 0.03, leaving "m" and nothing. An empty
    // text is kept out of the numeric path, so an empty maximum point name does not equal "0".
    // "12ab" leaves "ab" and is compared as text.
    if (!a.empty() && !b.empty() && endA != a.c_str() && endB != b.c_str() && unitOnly(endA) && unitOnly(endB))
        return std::abs(x - y) < 1e-9;
    return a == b;
}

// Widens byte by byte, which is right for ASCII only; a UTF-8 character of several bytes would
// become several wide characters. The values expected from the settings file are ASCII.
std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// Expected labels come from the string table by id, so the tests follow the loaded language
// instead of fixed words.
CString Label(UINT id)
{
    return CString(CLoadStr(id));
}

// Page roots and rows of the dialog's tree.
std::vector<COptionTreeItem*> Roots(CSettingsDlg* dlg)
{
    // The tree's own root item is not a page; its children are. Sibling order is kept, and tests
    // rely on it when they take Roots(dlg)[0] as the display page and [1] as the keypad page.
    std::vector<COptionTreeItem*> roots;
    for (COptionTreeItem* i = dlg->GetTree().GetRootItem()->GetChild(); i; i = i->GetNextSibling())
        roots.push_back(i);
    return roots;
}

// Looks at the direct children of the page whose label matches, and gives null when this opening
// does not show the page or did not make the row. Most callers pass the result straight on, so
// they must ask for a row that the opening has.
COptionTreeItem* FindRow(CSettingsDlg* dlg, UINT page, const CString& label)
{
    for (COptionTreeItem* root : Roots(dlg)) {
        if (root->GetLabelText() != Label(page))
            continue;
        for (COptionTreeItem* row = root->GetChild(); row; row = row->GetNextSibling())
            if (row->GetLabelText() == label)
                return row;
    }
    return nullptr;
}

// A row's value as text: a combo's selected data, a check's state, an
// edit's text, a colour row's text.
std::wstring RowValue(COptionTreeItem* row)
{
    CString text;
    // The item type picks the cast, so the type number and the class of a row have to agree; a
    // mismatch would give a null pointer.
    switch (row->GetItemType()) {
    case OTIT_COMBOBOX: {
        auto* combo = dynamic_cast<COptionTreeItemComboBox*>(row);
        const int sel = combo->GetCurSel();
        if (sel < 0)
            return L"<none>";
        // Uses the data of the selected entry, not its position or its text. That makes the value
        // independent of language and order, and equal to what the settings file stores.
        text.Format(L"%ld", static_cast<long>(combo->GetItemData(sel)));
        break;
    }
    case OTIT_CHECKBOX:
        text.Format(L"%d", dynamic_cast<COptionTreeItemCheckBox*>(row)->GetCheck() ? 1 : 0);
        break;
    case OTIT_EDIT:
        text = dynamic_cast<COptionTreeItemEdit*>(row)->GetEditText();
        break;
    // Other types are read as static rows. The keypad colour rows come this way and give texts
    // such as "0xFFFFFF".
    default:
        text = dynamic_cast<COptionTreeItemStatic*>(row)->GetStaticText();
        break;
    }
    return std::wstring(text.GetString());
}

// Changes the control alone. Tests of the rules between rows call the dialog's OnItemChanged
// themselves afterwards. A fatal failure in here returns from this function, not from the calling
// test, so the test goes on with the row unchanged.
void SetRowValue(COptionTreeItem* row, const std::wstring& value)
{
    switch (row->GetItemType()) {
    case OTIT_COMBOBOX:
        // A combo can take only a value it lists; a negative result means no entry carries this
        // data, and the failure prints the value asked for.
        ASSERT_GE(dynamic_cast<COptionTreeItemComboBox*>(row)->SelectByData(std::wcstol(value.c_str(), nullptr, 10)), 0)
            << vl::enc::ToUtf8(value);
        break;
    case OTIT_CHECKBOX:
        // Just the text "1" ticks the box; anything else clears it.
        dynamic_cast<COptionTreeItemCheckBox*>(row)->SetCheck(value == L"1");
        break;
    case OTIT_EDIT:
        dynamic_cast<COptionTreeItemEdit*>(row)->SetWindowText(value.c_str());
        break;
    default:
        FAIL() << "row cannot be set";
    }
}

// Holds one application object and, for tests that need a window, one main frame. SetUp leaves a
// new application with default settings; tests then call MakeFrame if needed, Open to show the
// dialog, and Reload to see what survives a restart.
class SettingsDlgTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        // An ASSERT that fails in the base class returns from the base SetUp only, so the failure
        // has to be checked here before going on.
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        // Removes whatever an earlier test saved. Tests that check for a missing "Tessar.ini", or
        // reload it, must see only what they wrote themselves.
        fs::remove_all(vl::test::HostPath(L"\\Programs\\Veltrano"));
        fs::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        vl::ui::SetScreenSize(480, 640);
        NewApp();
    }
    void TearDown() override
    {
        // The application goes first, while what the base class set up still exists. The screen
        // size is put back because MakeFrame may have changed it.
        DropApp();
        vl::ui::SetScreenSize(480, 640);
        LangbaseTest::TearDown();
    }

    // Creates the application and its managers but does not load "Tessar.ini", so settings stand
    // at their defaults even if the file exists. Several tests depend on this to start over;
    // Reload is the variant that reads the file.
    void NewApp()
    {
        m_app = std::make_unique<CVeltranoApp>();
        m_app->m_FirstLoadLanguage = 0;
        m_app->SetScreenSize(480, 640);
        m_app->CreateManagers();
    }

    // Takes things down from the outside in: kept dialogs, then the frame, then the pointers the
    // application borrows, then the application itself. It can run when there is no application or
    // frame, and twice in a row, because each step checks or clears what it uses.
    void DropApp()
    {
        if (m_app)
            m_app->DeleteKeptDialogs();
        // The saved handle is tested rather than the frame object: if the window has already been
        // destroyed, m_frame may point to an object that is gone.
        if (m_frame && IsWindow(m_frameHwnd))
            m_frame->DestroyWindow();
        // No delete here, since an MFC frame window deletes itself when its window is destroyed.
        m_frame = nullptr;
        if (m_app) {
            // The view and the point store belong to the tests and the main window is already
            // gone, so the application must not hold these pointers while it is being destroyed.
            m_app->m_pMainWnd = nullptr;
            m_app->SetNDCView(nullptr);
            m_app->SetPnts(nullptr);
        }
        m_app.reset();
    }

    // A new application object that loads "Tessar.ini".
    void Reload()
    {
        // Acts as a program restart: values held in memory are lost, and only those written to the
        // file come back.
        DropApp();
        NewApp();
        m_app->LoadProgramSettings();
    }

    // Needed by tests that use the stake bar, the project document or real taps on the screen.
    // Call it before Open, so the dialog finds a main window.
    CMainFrame* MakeFrame(int cx = 480, int cy = 640)
    {
        // The window system and the application each keep a screen size; both are set to the same
        // value before the frame is created.
        vl::ui::SetScreenSize(cx, cy);
        m_app->SetScreenSize(cx, cy);
        auto* doc = new ProjectDocSettingsDlg;
        CCreateContext ctx;
        // Creation through this context makes the frame build a CVeltranoView attached to the
        // document above.
        ctx.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        ctx.m_pCurrentDoc = doc;
        auto* frame = new CMainFrame;
        // EXPECT is used because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, cx, cy), nullptr, nullptr,
                                  0, &ctx));
        m_app->m_pMainWnd = frame;
        m_frame = frame;
        // Kept apart from the frame pointer so DropApp can ask whether the window still exists
        // without touching the object.
        m_frameHwnd = frame->GetSafeHwnd();
        // Lets messages queued by the creation run before the test looks at the windows.
        vl::ui::test::ProcessEvents();
        return frame;
    }

    // Shows the application's own dialog without blocking, unlike RunModalAtPage. Tests call it
    // again with the previous opening still on the screen, and look their rows up anew after each
    // call, because the pages shown may differ.
    CSettingsDlg* Open(int page)
    {
        EXPECT_EQ(m_app->ShowSettingsDlg(page), 1);
        vl::ui::test::ProcessEvents();
        return m_app->GetSettingsDlg();
    }

    std::unique_ptr<CVeltranoApp> m_app;
    CMainFrame* m_frame = nullptr;
    // Stays set after the frame is gone; it is only ever tested with IsWindow.
    HWND m_frameHwnd = nullptr;
};

// Returns copies of the labels, so they can still be compared after the dialog has closed, as the
// modal test does.
std::vector<CString> RootLabels(CSettingsDlg* dlg)
{
    std::vector<CString> labels;
    for (COptionTreeItem* root : Roots(dlg))
        labels.push_back(root->GetLabelText());
    return labels;
}

TEST_F(SettingsDlgTest, EachSelectorShowsItsPages)
{
    // The vectors are compared whole, so the order of the pages counts as well as their presence.
    const std::vector<UINT> all = {28872, 28891, 28923, 28972, 15633, 28918, 28910, 16758, 28929, 28952, 28907};
    struct Case {
        int page;
        std::vector<UINT> roots;
        bool expanded;
    } cases[] = {
        {0, all, false},
        {1, {28929}, true},
        {2, {28952}, true},
        {3, {28972}, true},
    };
    // The four openings share one application and nothing is closed between them, so each must
    // replace the pages of the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        CSettingsDlg* dlg = Open(c.page);
        ASSERT_NE(dlg, nullptr);
        std::vector<CString> expected;
        for (UINT id : c.roots)
            expected.push_back(Label(id));
        EXPECT_EQ(RootLabels(dlg), expected);
        // With all pages shown they start collapsed, as a list to choose from; a page opened alone
        // starts expanded.
        for (COptionTreeItem* root : Roots(dlg))
            EXPECT_EQ(root->IsExpanded() != FALSE, c.expanded);
        if (c.expanded) {
            EXPECT_EQ(dlg->GetTree().GetScrollOffset(), 0);
        }
        EXPECT_EQ(dlg->GetTitle(), Label(28871));
    }
}

TEST_F(SettingsDlgTest, StakeoutPageOkSavesClearsTheMenuAndTellsTheStakeBar)
{
    CMainFrame* frame = MakeFrame();
    CStakeBar* bar = frame->GetStakeBar();
    ASSERT_NE(bar, nullptr);
    // Gives the menu something to lose: without a page on it, the empty list checked after OK
    // would prove nothing.
    m_app->GetMenuApp()->PushPage(7);
    // The default is 2, so finding 1 in the file after OK shows that the whole settings file is
    // written from the application's values, including those of pages not shown.
    m_app->m_MapColour = 1;   // not on the stakeout page: stays as it is

    CSettingsDlg* dlg = Open(1);
    SetRowValue(FindRow(dlg, 28929, Label(28940)), L"0");   // turn horizontal only
    // Bottom button 0 is OK and button 1 is Cancel.
    vl::ui::test::Tap(dlg->GetBottomButton(0), POINT{10, 10});
    vl::ui::test::ProcessEvents();
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(m_app->GetStakeManager()->m_Turn3D, 0);
    EXPECT_EQ(IniValue("STAKING", "Turn3D"), "0");
    EXPECT_EQ(IniValue("DISPLAY", "MapColour"), "1");
    EXPECT_TRUE(m_app->GetMenuApp()->GetPages().empty());
    EXPECT_EQ(bar->GetSettingsClosedCount(), 1);
    EXPECT_EQ(bar->GetLastSettingsOutcome(), 1);

    // Cancel writes nothing back, tells the bar 0 and resumes the menu.
    dlg = Open(1);
    // The stored value is 0 after the OK above, so a Cancel that kept the row's value would show
    // up as 1.
    SetRowValue(FindRow(dlg, 28929, Label(28940)), L"1");
    vl::ui::test::Tap(dlg->GetBottomButton(1), POINT{10, 10});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_app->GetStakeManager()->m_Turn3D, 0);
    EXPECT_EQ(bar->GetSettingsClosedCount(), 2);
    EXPECT_EQ(bar->GetLastSettingsOutcome(), 0);

    // Other openings leave the stake bar alone.
    dlg = Open(3);
    // Closes the map page; the count stays at the 2 reached by the two stakeout openings.
    dlg->OnCancel();
    EXPECT_EQ(bar->GetSettingsClosedCount(), 2);
}

TEST_F(SettingsDlgTest, RunsModallyAtAPage)
{
    // A dialog of the test's own, separate from the one the application keeps for Open.
    CSettingsDlg dlg;
    std::vector<CString> roots;
    // The script must be queued before RunModalAtPage, which does not return until the dialog
    // closes. The labels are collected while the dialog is up and checked afterwards.
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) { roots = RootLabels(static_cast<CSettingsDlg*>(w)); })
                        .Press(IDOK));
    EXPECT_EQ(dlg.RunModalAtPage(3), IDOK);
    EXPECT_EQ(roots, std::vector<CString>{Label(28972)});
    // Any value will do here; the point is that OK on a modal opening writes the file.
    EXPECT_NE(IniValue("DISPLAY", "LabelID"), "<none>");

    CSettingsDlg cancelled;
    // The OK above left a file behind. With it removed, its existence after Cancel could only come
    // from a write.
    fs::remove(vl::test::HostPath(kSettingsIni));
    AnswerNextModal(ModalScript().Press(IDCANCEL));
    EXPECT_EQ(cancelled.RunModalAtPage(2), IDCANCEL);
    EXPECT_FALSE(fs::exists(vl::test::HostPath(kSettingsIni)));
}

// Every row: its default, its key after OK, its value in a new application.
TEST_F(SettingsDlgTest, EveryRowShowsItsDefaultSavesAndReloads)
{
    // One line describes a row through its whole life: shown default, typed value, stored key and
    // reloaded value. A null group marks a setting that is checked within the run but expected to
    // be back at its default in a new application.
    struct Row {
        UINT page;
        UINT label;          // 0: the literal
        const wchar_t* literal;
        const char* group;   // null: not kept in "Tessar.ini"
        const char* key;
        const wchar_t* def;
        const wchar_t* changed;
    };
    // The changed value differs from the default, so a row that is not saved gets noticed. The
    // exception is the surface row 28950: without surfaces its combo has just the entry 0. The
    // point name values must also pass the checks made on OK: 10 to 500 by 5.
    const Row rows[] = {
        {28872, 28880, nullptr, "DISPLAY", "MapColour", L"2", L"1"},
        {28872, 15321, nullptr, "DISPLAY", "CoordinatesOriented", L"0", L"180"},
        {28872, 28886, nullptr, "DISPLAY", "ViewRes", L"10", L"20"},
        {28872, 28887, nullptr, "DISPLAY", "LargeFont", L"0", L"1"},
        {28872, 28890, nullptr, nullptr, nullptr, L"1", L"0"},
        {28872, 0, L"Scrollbar width", "SETTINGS", "ScrollbarWidth", L"1", L"2"},
        {28891, 28896, nullptr, "DISPLAY", "ExtendedEditEnable", L"3", L"1"},
        {28891, 28900, nullptr, "DISPLAY", "MenuShortcuts", L"0", L"1"},
        {28891, 28901, nullptr, "DISPLAY", "InstControls", L"1", L"0"},
        {28907, 28908, nullptr, "SETTINGS", "ShowToolTips", L"1", L"0"},
        {28907, 28909, nullptr, "SETTINGS", "TraceLog", L"0", L"1"},
        {28907, 15891, nullptr, "SETTINGS", "AutoReconnect", L"0", L"1"},
        {28907, 16395, nullptr, "SETTINGS", "ShowDatumWarnDlg", L"1", L"0"},
        {28972, 28973, nullptr, "DISPLAY", "LabelID", L"1", L"0"},
        {28972, 28974, nullptr, "DISPLAY", "LabelDesc", L"0", L"1"},
        {28972, 28975, nullptr, "DISPLAY", "LabelElev", L"0", L"1"},
        {28972, 28976, nullptr, "DISPLAY", "LabelLOD", L"1", L"0"},
        {28972, 15289, nullptr, "DISPLAY", "HUDFontSize", L"7", L"9"},
        {28972, 28904, nullptr, "DISPLAY", "MapToolbar", L"0", L"1"},
        {28972, 28905, nullptr, "DISPLAY", "MapPointSelect", L"1", L"0"},
        {28972, 28906, nullptr, "DISPLAY", "MapLineSelect", L"1", L"0"},
        {28972, 16348, nullptr, "DISPLAY", "MapDxfSelect", L"1", L"0"},
        {28910, 28911, nullptr, "SETTINGS", "DefaultMeasureMode", L"2", L"1"},
        {28910, 28916, nullptr, "SETTINGS", "QuickMeasureMode", L"0", L"1"},
        {28910, 28917, nullptr, "SETTINGS", "TraverseReciprocate", L"0", L"1"},
        {28910, 15554, nullptr, "SETTINGS", "ShowUseLastSetup", L"1", L"0"},
        {28918, 28919, nullptr, "SETTINGS", "EP+Record", L"1", L"0"},
        {28918, 29003, nullptr, "SETTINGS", "GPSOnPOZTagging", L"1", L"0"},
        {28918, 16684, nullptr, "SETTINGS", "GPSLeapSecondValue", L"18", L"17"},
        {28918, 29010, nullptr, "SETTINGS", "GPSPromptRawLogging", L"0", L"1"},
        {28918, 28874, nullptr, "SETTINGS", "GPSSkipModemSetting", L"1", L"0"},
        {28918, 15632, nullptr, "SETTINGS", "ShowGPSRefSetup", L"1", L"0"},
        {28918, 16822, nullptr, "SETTINGS", "ShowGPSMeasureBtnDataAge", L"0", L"1"},
        {28923, 28965, nullptr, "SETTINGS", "CoordinateOrder", L"1", L"3"},
        {28923, 28924, nullptr, "SETTINGS", "AlphaNumericIds", L"1", L"0"},
        {28923, 16397, nullptr, "SETTINGS", "AlphaNumericCaseSensitive", L"1", L"0"},
        {28923, 28925, nullptr, "SETTINGS", "PointIDRangeMin", L"1", L"10"},
        {28923, 28926, nullptr, "SETTINGS", "PointIDRangeMax", L"", L"500"},
        {28923, 16291, nullptr, "SETTINGS", "PointIDInterval", L"1", L"5"},
        {28923, 28927, nullptr, "SETTINGS", "PrefixCode", L"0", L"1"},
        {28923, 28928, nullptr, "SETTINGS", "PromptNewDesc", L"1", L"0"},
        {28923, 28964, nullptr, "SETTINGS", "TimeStamp", L"0", L"1"},
        {28923, 16512, nullptr, "SETTINGS", "IncludeNotes", L"1", L"0"},
        {16758, 16761, nullptr, nullptr, nullptr, L"1", L"0"},
        {16758, 16762, nullptr, nullptr, nullptr, L"1", L"0"},
        {28929, 28930, nullptr, "STAKING", "Tolerance", L"0.030m", L"0.05"},
        {28929, 28883, nullptr, "STAKING", "RefModeTS", L"1", L"2"},
        {28929, 28873, nullptr, "STAKING", "RefModeGS", L"0", L"8"},
        {28929, 27918, nullptr, "STAKING", "CompassThreshold", L"4.000m", L"2.5"},
        {28929, 16703, nullptr, "STAKING", "StkPntIDMethod", L"0", L"2"},
        {28929, 16704, nullptr, "STAKING", "StkPntIDAdditiveNum", L"0", L"100"},
        {28929, 16705, nullptr, "STAKING", "StkPntIDPrefixValue", L"", L"S"},
        {28929, 16706, nullptr, "STAKING", "StkPntIDSuffixValue", L"", L"X"},
        {28929, 28943, nullptr, "STAKING", "LineMode", L"0", L"2"},
        {28929, 28947, nullptr, "STAKING", "RoboticMode", L"1", L"0"},
        {28929, 28940, nullptr, "STAKING", "Turn3D", L"1", L"0"},
        {28929, 28948, nullptr, "STAKING", "CutSlope", L"1.000", L"2.5"},
        {28929, 28949, nullptr, "STAKING", "FillSlope", L"1.000", L"1.5"},
        {28929, 28950, nullptr, nullptr, nullptr, L"0", L"0"},
        {28929, 15322, nullptr, "STAKING", "FadeStakedOut", L"0", L"1"},
        {28929, 15325, nullptr, "STAKING", "ShowPointLayoutDlg", L"1", L"0"},
        {28929, 15323, nullptr, "STAKING", "ShowPointResultsDlg", L"1", L"0"},
        {28929, 15326, nullptr, "STAKING", "StoreStakePoint", L"1", L"0"},
        {28929, 15333, nullptr, "STAKING", "ShowStakedStoredPoints", L"1", L"0"},
        {28929, 15336, nullptr, "STAKING", "UseStakeList", L"0", L"1"},
        {28929, 15505, nullptr, "STAKING", "FindNextNearest", L"0", L"1"},
        {28952, 28953, nullptr, "SETTINGS", "StationFormat", L"1", L"0"},
        {28952, 28957, nullptr, "SETTINGS", "ForceTangential", L"0", L"1"},
        {28952, 15836, nullptr, "SETTINGS", "DynamicHorizontal", L"1", L"0"},
        {28952, 16212, nullptr, nullptr, nullptr, L"1", L"0"},
        {28952, 16213, nullptr, nullptr, nullptr, L"0", L"25"},
        {28952, 16214, nullptr, nullptr, nullptr, L"0", L"3"},
        {28952, 16375, nullptr, nullptr, nullptr, L"1", L"0"},
    };
    auto rowOf = [](CSettingsDlg* dlg, const Row& r) {
        return FindRow(dlg, r.page, r.label ? Label(r.label) : CString(r.literal));
    };

    CSettingsDlg* dlg = Open(0);
    for (const Row& r : rows) {
        COptionTreeItem* row = rowOf(dlg, r);
        ASSERT_NE(row, nullptr) << r.label;
        // Defaults are read while earlier rows already hold their new values. Line selection
        // (28906), for example, is cleared before DXF selection (16348) is expected to show 1.
        // This holds because SetRowValue does not go through OnItemChanged, where the rule between
        // them runs.
        EXPECT_TRUE(SameValue(RowValue(row), r.def))
            << r.label << ": " << vl::enc::ToUtf8(RowValue(row)) << " instead of " << vl::enc::ToUtf8(r.def);
        SetRowValue(row, r.changed);
    }
    dlg->OnOK();
    // A refused value stops the file from being written, which would make the checks below fail
    // row after row; stopping here names the real cause.
    ASSERT_EQ(dlg->GetLastInvalid().item, nullptr) << vl::enc::ToUtf8(dlg->GetLastInvalid().text.GetString());
    for (const Row& r : rows) {
        if (!r.group)
            continue;
        // Compared by number where possible, so the stored form of "2.5" may carry more digits.
        EXPECT_TRUE(SameValue(Wide(IniValue(r.group, r.key)), r.changed))
            << r.key << " = " << IniValue(r.group, r.key);
    }
    // The same application shows every changed value when opened again.
    dlg = Open(0);
    // Shows that the dialog fills its rows from the application's current values at each opening,
    // including the settings that have no key in the file.
    for (const Row& r : rows)
        EXPECT_TRUE(SameValue(RowValue(rowOf(dlg, r)), r.changed)) << r.label;

    // A new application shows the saved values and the defaults of the
    // settings that last for one run (the driver's multi-set options are
    // saved with "Settings.xml", not here).
    Reload();
    dlg = Open(0);
    for (const Row& r : rows) {
        // For the scale bar (28890) this expects 1 again although 0 was accepted before; for the
        // map colour it expects the saved 1.
        const std::wstring expected = r.group ? r.changed : r.def;
        EXPECT_TRUE(SameValue(RowValue(rowOf(dlg, r)), expected))
            << r.label << ": " << vl::enc::ToUtf8(RowValue(rowOf(dlg, r)));
    }
}

TEST_F(SettingsDlgTest, PointNameChecksReportTheLastInvalidValue)
{
    // The interval must lie between -100000 and 100000 and not be 0. Text without a number gets
    // the same message as 0, and a number too long for a 64-bit integer is reported as too large
    // instead of wrapping. Names must satisfy minimum below maximum unless the maximum is empty.
    struct Case {
        const wchar_t* min;
        const wchar_t* max;
        const wchar_t* interval;
        UINT error;          // 0: accepted
        UINT invalidRow;
    } cases[] = {
        {L"1", L"", L"100000", 0, 0},
        {L"1", L"", L"-100000", 0, 0},
        {L"1", L"", L"100001", 16293, 16291},
        {L"1", L"", L"-100001", 16292, 16291},
        {L"1", L"", L"0", 16294, 16291},
        {L"1", L"", L"x", 16294, 16291},
        {L"1", L"", L"99999999999999999999", 16293, 16291},
        {L"50", L"", L"1", 0, 0},            // an empty maximum takes any minimum
        {L"20", L"20", L"1", 28971, 28925},   // equal names
        {L"30", L"20", L"1", 28971, 28925},
        {L"30", L"20", L"0", 16294, 16291},   // both bad: the interval's text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(std::wstring(c.min) + L".." + c.max + L" by " + c.interval));
        // Each case starts from known values. 7 is not among the typed intervals, so finding it
        // afterwards proves a refused interval was not stored.
        m_app->m_PointIDInterval = 7;
        m_app->m_PointIDRangeMin = L"1";
        m_app->m_PointIDRangeMax = L"";
        // Forgets the prompts of the case before, so that a count of one below means one message
        // for this OK.
        CPrompt::ResetTestHook();
        CSettingsDlg* dlg = Open(0);
        SetRowValue(FindRow(dlg, 28923, Label(28925)), c.min);
        SetRowValue(FindRow(dlg, 28923, Label(28926)), c.max);
        SetRowValue(FindRow(dlg, 28923, Label(16291)), c.interval);
        SetRowValue(FindRow(dlg, 28923, Label(28928)), L"0");   // stored even when a value is refused
        // An earlier accepted case leaves the file behind; removed here, its existence after OK
        // tells whether this OK wrote it.
        fs::remove(vl::test::HostPath(kSettingsIni));
        dlg->OnOK();
        EXPECT_EQ(m_app->m_PromptNewDesc, 0);
        // Back to its default, so the 0 set in the next case is again a change that can be
        // observed.
        m_app->m_PromptNewDesc = 1;
        if (!c.error) {
            EXPECT_EQ(dlg->GetLastInvalid().item, nullptr);
            EXPECT_EQ(m_app->m_PointIDInterval, std::wcstol(c.interval, nullptr, 10));
            EXPECT_TRUE(fs::exists(vl::test::HostPath(kSettingsIni)));
            continue;
        }
        // One message even when both the range and the interval are bad: for 30..20 by 0 it is the
        // interval's, 16294, and the row reported is 16291.
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message, Label(c.error));
        EXPECT_EQ(CPrompt::Shown()[0].title, Label(28871));
        EXPECT_EQ(dlg->GetLastInvalid().item, FindRow(dlg, 28923, Label(c.invalidRow)));
        // The dialog stays open with the offending row selected, ready for correction.
        EXPECT_TRUE(dlg->GetLastInvalid().item->IsSelected());
        EXPECT_TRUE(dlg->IsWindowVisible());
        EXPECT_FALSE(fs::exists(vl::test::HostPath(kSettingsIni)));
        // What is checked depends on which value was refused: the interval must still be 7, or the
        // minimum must still be "1".
        if (c.invalidRow == 16291) {
            EXPECT_EQ(m_app->m_PointIDInterval, 7);
        } else {
            EXPECT_EQ(m_app->m_PointIDRangeMin, CString(L"1"));
        }
    }
}

TEST_F(SettingsDlgTest, RestartNoticeFollowsFlaggedChangesOnly)
{
    struct Case {
        UINT page;
        UINT label;
        const wchar_t* value;
        bool notice;
    } cases[] = {
        {28872, 28880, L"1", true},    // map colour
        {28872, 28886, L"25", true},   // view resolution
        {28872, 28887, L"1", false},   // large font
        {28923, 28965, L"2", true},    // coordinate order
        {28923, 16397, L"0", true},    // case sensitivity
        {28929, 15322, L"1", true},    // fade staked points
        {28929, 15333, L"0", true},    // show staked points
        {28929, 15505, L"1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new application per case, so the change is measured against the defaults. NewApp does
        // not load the file saved by the case before; otherwise a setting already stored there
        // would no longer count as changed.
        DropApp();
        NewApp();
        CPrompt::ResetTestHook();
        CSettingsDlg* dlg = Open(0);
        SetRowValue(FindRow(dlg, c.page, Label(c.label)), c.value);
        dlg->OnOK();
        // The empty test must come first, since back() needs at least one prompt. The notice is
        // looked for as the last prompt shown.
        const bool shown = !CPrompt::Shown().empty() && CPrompt::Shown().back().message == Label(28958);
        EXPECT_EQ(shown, c.notice);
    }

    // The map colour changed together with a refused interval: the first OK
    // stores the colour without the notice; the corrected OK finds nothing
    // changed and shows none either.
    DropApp();
    NewApp();
    CPrompt::ResetTestHook();
    CSettingsDlg* dlg = Open(0);
    SetRowValue(FindRow(dlg, 28872, Label(28880)), L"1");
    // An interval of 0 is refused, so this OK stores the colour but does not finish.
    SetRowValue(FindRow(dlg, 28923, Label(16291)), L"0");
    dlg->OnOK();
    EXPECT_EQ(m_app->m_MapColour, 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, Label(16294));
    SetRowValue(FindRow(dlg, 28923, Label(16291)), L"3");
    dlg->OnOK();
    // The prompts are not reset between the two OKs, so a count still at 1 means the corrected OK
    // added none.
    EXPECT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(IniValue("DISPLAY", "MapColour"), "1");
}

TEST_F(SettingsDlgTest, KeypadColourIsSavedAtOnceAndSurvivesCancel)
{
    CSettingsDlg* dlg = Open(0);
    COptionTreeItem* text = FindRow(dlg, 28891, Label(16790));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(RowValue(text), L"0xFFFFFF");
    // Queued before the click because the colour dialog runs modally inside OnItemClicked. Setting
    // m_TextIndex plays the part of choosing palette colour 5.
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* w) { static_cast<CDlgKeyPadColor*>(w)->m_TextIndex = 5; })
                        .End(IDOK));
    dlg->OnItemClicked(text, nullptr);
    const COLORREF picked = vl::palette::Colour(5);
    EXPECT_EQ(static_cast<COLORREF>(m_app->m_KeyPadTextColor), picked);
    // Written as a decimal number, and already in the file although the settings dialog has not
    // been confirmed.
    EXPECT_EQ(IniValue("SETTINGS", "KeyPadTextColor"), std::to_string(picked));

    // A cancelled colour dialog keeps the colour but still saves the file.
    AnswerNextModal(ModalScript().End(IDCANCEL));
    dlg->OnItemClicked(FindRow(dlg, 28891, Label(16791)), nullptr);
    // A COLORREF is laid out 0x00BBGGRR, so this is red 0x30, green 0x2F and blue 0x37.
    EXPECT_EQ(static_cast<COLORREF>(m_app->m_KeyPadBackGroundColor), 0x00372F30u);

    // An ordinary row changed before Cancel, for contrast: after the reload it must be back at 0
    // while the colour chosen through its own dialog remains.
    SetRowValue(FindRow(dlg, 28891, Label(28900)), L"1");
    dlg->OnCancel();
    Reload();
    EXPECT_EQ(static_cast<COLORREF>(m_app->m_KeyPadTextColor), picked);
    EXPECT_EQ(m_app->m_MenuShortcuts, 0);
}

TEST_F(SettingsDlgTest, RowRulesAndStoredForms)
{
    NDCModel model;
    // Created and deleted by the test; the application only holds the pointer. The counts run on
    // over the whole test and are not reset between openings.
    auto* view = new CountingView(&model, "?project", "msw", nullptr);
    m_app->SetNDCView(view);

    // The scale bar redraws the map (forced) only when it changed.
    CSettingsDlg* dlg = Open(0);
    // OK with nothing changed, to show that confirming the dialog does not by itself force a
    // redraw.
    dlg->OnOK();
    EXPECT_EQ(view->updates[1], 0);
    dlg = Open(0);
    SetRowValue(FindRow(dlg, 28872, Label(28890)), L"0");
    dlg->OnOK();
    EXPECT_EQ(view->updates[1], 1);
    EXPECT_EQ(m_app->m_ShowScaleBar, 0);

    // Line selection off clears and locks DXF selection; on unlocks it.
    dlg = Open(3);
    auto* line = dynamic_cast<COptionTreeItemCheckBox*>(FindRow(dlg, 28972, Label(28906)));
    auto* dxf = dynamic_cast<COptionTreeItemCheckBox*>(FindRow(dlg, 28972, Label(16348)));
    // SetCheck sets the state, and the OnItemChanged call after it runs the rule that a change by
    // the user would.
    line->SetCheck(FALSE);
    dlg->OnItemChanged(line, nullptr);
    EXPECT_FALSE(dxf->GetCheck());
    EXPECT_TRUE(dxf->IsReadOnly());
    line->SetCheck(TRUE);
    dlg->OnItemChanged(line, nullptr);
    // Ticking line selection again only unlocks DXF selection; the tick it had before is not
    // restored.
    EXPECT_FALSE(dxf->GetCheck());
    EXPECT_FALSE(dxf->IsReadOnly());

    // Alphanumeric names off locks case sensitivity.
    dlg = Open(0);
    auto* alpha = dynamic_cast<COptionTreeItemCheckBox*>(FindRow(dlg, 28923, Label(28924)));
    alpha->SetCheck(FALSE);
    dlg->OnItemChanged(alpha, nullptr);
    EXPECT_TRUE(FindRow(dlg, 28923, Label(16397))->IsReadOnly());

    // Slopes of 0 are stored as 1; label intervals are whole, 0 or more.
    struct Form {
        UINT page, label;
        const wchar_t* typed;
        // A function rather than a value, so the setting is read after OK and not when the table
        // is built.
        std::function<double()> stored;
        double expected;
    } forms[] = {
        {28929, 28948, L"0", [&] { return m_app->GetStakeManager()->m_CutSlope; }, 1.0},
        {28929, 28949, L"0", [&] { return m_app->GetStakeManager()->m_FillSlope; }, 1.0},
        {28952, 16213, L"12.7", [&] { return m_app->GetStationLabelInterval(); }, 12},
        {28952, 16213, L"-5", [&] { return m_app->GetStationLabelInterval(); }, 0},
        {28952, 16213, L"nan", [&] { return m_app->GetStationLabelInterval(); }, 0},
        {28952, 16213, L"1e30", [&] { return m_app->GetStationLabelInterval(); }, 2147483647.0},
        {28929, 28930, L"abc", [&] { return m_app->GetStakeManager()->m_Tolerance; }, 0.03},
        {28929, 28930, L"0.02", [&] { return m_app->GetStakeManager()->m_Tolerance; }, 0.02},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(vl::enc::ToUtf8(f.typed));
        dlg = Open(0);
        SetRowValue(FindRow(dlg, f.page, Label(f.label)), f.typed);
        dlg->OnOK();
        EXPECT_EQ(f.stored(), f.expected);
    }
    // The application lets go of the view before it is deleted, so TearDown does not meet a
    // dangling pointer.
    m_app->SetNDCView(nullptr);
    delete view;
}

TEST_F(SettingsDlgTest, ReferenceRowsFollowTheReferenceModes)
{
    // Without a point collection the reference rows are not made and OK
    // leaves the reference points alone.
    StkManager* stake = m_app->GetStakeManager();
    // A value set beforehand, so that an OK which wrote an empty text for the missing row would be
    // noticed.
    stake->SetRefPnt(L"7");
    CSettingsDlg* dlg = Open(1);
    EXPECT_EQ(FindRow(dlg, 28929, Label(28937)), nullptr);
    dlg->OnOK();
    EXPECT_EQ(stake->GetRefPnt(), CString(L"7"));

    // Declared before the store that points to it, so it is destroyed after it.
    CgPointsVL points;
    CSvPnts store;
    store.SetCollection(&points);
    // The application borrows a local object; the pointer is cleared at the end of the test,
    // before the object goes out of scope.
    m_app->SetPnts(&store);
    // Mode 4 in either combo shows the reference point row, and mode 7 in the second shows the two
    // line rows. With 4 and 7 together, all three are visible.
    struct Case {
        const wchar_t* ts;
        const wchar_t* gs;
        bool point, line;
    } cases[] = {
        {L"1", L"0", false, false},
        {L"4", L"0", true, false},
        {L"1", L"4", true, false},
        {L"1", L"7", false, true},
        {L"4", L"7", true, true},
    };
    // Opened again because the rows are made when the dialog opens, and only now is there a point
    // collection.
    dlg = Open(1);
    COptionTreeItem* ts = FindRow(dlg, 28929, Label(28883));
    COptionTreeItem* gs = FindRow(dlg, 28929, Label(28873));
    // The dialog is not reopened between cases, so rows must also disappear again: the point row
    // shown for 1 and 4 has to be hidden for 1 and 7.
    for (const Case& c : cases) {
        SetRowValue(ts, c.ts);
        dlg->OnItemChanged(ts, nullptr);
        SetRowValue(gs, c.gs);
        dlg->OnItemChanged(gs, nullptr);
        EXPECT_EQ(!FindRow(dlg, 28929, Label(28937))->IsHidden(), c.point) << vl::enc::ToUtf8(c.ts);
        EXPECT_EQ(!FindRow(dlg, 28929, Label(29005))->IsHidden(), c.line);
        EXPECT_EQ(!FindRow(dlg, 28929, Label(29006))->IsHidden(), c.line);
    }
    // The last case left the line rows visible. The name is stored as typed even though the
    // collection was given no points.
    SetRowValue(FindRow(dlg, 28929, Label(29005)), L"A1");
    dlg->OnOK();
    EXPECT_EQ(stake->GetRefLine1(), CString(L"A1"));
    m_app->SetPnts(nullptr);
}

TEST_F(SettingsDlgTest, NoSurfaceChoiceClearsTheDesignSurface)
{
    StkManager* stake = m_app->GetStakeManager();
    // Set to 1 first, so that the 0 expected after OK is a real change.
    stake->m_SurfaceActive = 1;
    CSettingsDlg* dlg = Open(1);
    auto* combo = dynamic_cast<COptionTreeItemComboBox*>(FindRow(dlg, 28929, Label(28950)));
    ASSERT_NE(combo, nullptr);
    // With no surfaces the combo still has one entry, the "none" choice with data 0.
    ASSERT_EQ(combo->GetCount(), 1);
    EXPECT_EQ(combo->GetItemData(0), 0u);
    dlg->OnOK();
    EXPECT_EQ(m_app->GetActiveSurface(), nullptr);
    EXPECT_EQ(stake->m_SurfaceActive, 0);
}

// The surface combo lists the built surfaces by their place in the list and
// hands the chosen one to the application.
TEST_F(SettingsDlgTest, SurfaceComboListsBuiltSurfacesByPlace)
{
    CMainFrame* frame = MakeFrame();
    CVeltranoDoc* doc = m_app->GetProjDoc();
    ASSERT_NE(doc, nullptr);
    // The document has to create its LXDocVL before surfaces can be added to it.
    doc->CreateLXDoc();
    LXDocVL* lx = doc->GetLXDoc();
    ASSERT_NE(lx, nullptr);
    auto* set = new SurfacesVL;
    set->SetName(L"Design");
    // From here on the pointer returned by the adoption is used, not the one passed in; the same
    // is done with each surface below.
    set = lx->AdoptSurfaces(L"Design", set);
    std::vector<SurfaceVL*> made;
    for (const wchar_t* name : {L"Top", L"Unbuilt", L"Base"}) {
        auto* surface = new SurfaceVL;
        surface->SetName(name);
        surface->SetSourceKind(SurfaceVL::SOURCE_SURFACE_FILE);
        surface = set->Adopt(surface);
        // The middle surface is left without a triangulation on purpose: the combo must skip it,
        // and the numbering of those after it shows how places are counted.
        if (CString(name) != L"Unbuilt") {
            surface->CreateSegment(name);
            surface->OrState(SurfaceVL::STATE_TIN);
            ASSERT_TRUE(surface->UpdateDisplay(0, nullptr));
        }
        made.push_back(surface);
    }
    // Checks the test's own preparation, so that a wrong list below cannot be blamed on surfaces
    // in the wrong state.
    ASSERT_EQ(made[0]->IsBuilt(), 1);
    ASSERT_EQ(made[1]->IsBuilt(), 0);
    m_app->SetActiveSurface(made[2]);

    CSettingsDlg* dlg = Open(1);
    auto* combo = dynamic_cast<COptionTreeItemComboBox*>(FindRow(dlg, 28929, Label(28950)));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetItemData(0), 0u);
    EXPECT_EQ(combo->GetItemData(1), 1u);
    // Base is third in the set but carries 2: places count the built surfaces only, from 1,
    // because 0 is kept for "none".
    EXPECT_EQ(combo->GetItemData(2), 2u);
    EXPECT_EQ(RowValue(combo), L"2");   // the active surface, Base
    // Chooses Top, so OK has to move the active surface from made[2] to made[0] and mark surface
    // use as active.
    SetRowValue(combo, L"1");
    dlg->OnOK();
    EXPECT_EQ(m_app->GetActiveSurface(), made[0]);
    EXPECT_EQ(m_app->GetStakeManager()->m_SurfaceActive, 1);

    // While the stake bar stakes to a surface there is no "none" entry.
    frame->m_SurfaceStaking = 1;
    dlg = Open(1);
    combo = dynamic_cast<COptionTreeItemComboBox*>(FindRow(dlg, 28929, Label(28950)));
    // Two entries are left, and Top still has the number 1: leaving out "none" does not shift the
    // places.
    ASSERT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(RowValue(combo), L"1");
    dlg->OnCancel();
    frame->m_SurfaceStaking = 0;
    // Cleared while the surfaces still exist, so the application does not keep a pointer to one
    // during TearDown.
    m_app->SetActiveSurface(nullptr);
}

// The dialog at both screen sizes, driven by taps and keys as a person
// would: expand the display page, tick the scale bar off, OK.
// Every check box of every page flips on one tap of its box, delivered as
// the window system delivers a person's tap, and back on the next.
TEST_F(SettingsDlgTest, EveryCheckBoxFlipsOnOneTap)
{
    MakeFrame();
    CSettingsDlg* dlg = Open(0);
    ASSERT_NE(dlg, nullptr);
    COptionTree& tree = dlg->GetTree();
    int boxes = 0;
    for (COptionTreeItem* root : Roots(dlg)) {
        // The page has to be expanded before its rows take up room in the list and can be tapped.
        tree.ExpandAndScrollTo(root);
        vl::ui::test::ProcessEvents();
        for (COptionTreeItem* row = root->GetChild(); row; row = row->GetNextSibling()) {
            auto* box = dynamic_cast<COptionTreeItemCheckBox*>(row);
            // The cast gives null for rows of other kinds; read-only and hidden boxes are left out
            // because a tap is not expected to change them.
            if (!box || box->IsReadOnly() || box->IsHidden())
                continue;
            SCOPED_TRACE(CStringA(root->GetLabelText() + L" / " + box->GetLabelText()).GetString());
            ++boxes;
            // Rows further down a page may lie outside the visible part of the list, where no tap
            // can reach them.
            tree.ExpandAndScrollTo(box);
            vl::ui::test::ProcessEvents();
            const BOOL before = box->GetCheck();
            // The helper reports with fatal assertions, which return only from the helper; this
            // wrapper ends the test as well.
            ASSERT_NO_FATAL_FAILURE(TapSettingsCheckBox(tree, box));
            EXPECT_NE(box->GetCheck() != FALSE, before != FALSE) << "one tap did not flip it";
            // Leaves the box as it was found. That matters for rules between rows: line selection
            // left off would keep DXF selection locked, and the loop would skip that box.
            ASSERT_NO_FATAL_FAILURE(TapSettingsCheckBox(tree, box));
            EXPECT_EQ(box->GetCheck() != FALSE, before != FALSE) << "the next tap did not flip it back";
        }
    }
    // The System page's two among them.
    EXPECT_NE(FindRow(dlg, 28907, L"Construction inspection"), nullptr);
    EXPECT_NE(FindRow(dlg, 28907, L"Write trace log"), nullptr);
    // Guards against passing without testing anything, should the search for boxes find few or
    // none.
    EXPECT_GT(boxes, 10);
}

TEST_F(SettingsDlgTest, LooksFinishedAndWorksByTouch)
{
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    fs::create_directories(dir);
    struct Size {
        int cx, cy;
        const char* name;
    } sizes[] = {{480, 640, "settings_480x640"}, {640, 480, "settings_640x480"}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.name);
        // Starting over gives the second size the default settings again. With the values
        // confirmed at the first size, the scale bar would already be off and one tap would tick
        // it.
        DropApp();
        NewApp();
        MakeFrame(s.cx, s.cy);
        CSettingsDlg* dlg = Open(0);
        ASSERT_NE(dlg, nullptr);
        vl::ui::test::ProcessEvents();
        // The picture is for people to look at; the test checks only that it could be written.
        EXPECT_TRUE(vl::ui::RenderToPng(dlg, dir + "/" + s.name + "_pages.png"));

        // Tap the display page's row to open it.
        COptionTree& tree = dlg->GetTree();
        COptionTreeItem* display = Roots(dlg)[0];
        CWnd* list = tree.GetListWnd();
        CRect label = display->GetLabelRect();
        vl::ui::test::Tap(list, POINT{label.left + 4, label.CenterPoint().y});
        vl::ui::test::ProcessEvents();
        // A tap on the label may already have opened the page. The box is tapped only if it has
        // not, since a second tap could close the page again.
        if (!display->IsExpanded()) {
            CRect box = display->GetExpandRect();
            vl::ui::test::Tap(list, POINT{box.CenterPoint().x, box.CenterPoint().y});
            vl::ui::test::ProcessEvents();
        }
        ASSERT_TRUE(display->IsExpanded());
        // Expand the map page too for the picture, then tap the scale bar's
        // check box and press space on it.
        tree.ExpandAndScrollTo(display);
        vl::ui::test::ProcessEvents();
        auto* scale = dynamic_cast<COptionTreeItemCheckBox*>(FindRow(dlg, 28872, Label(28890)));
        ASSERT_NE(scale, nullptr);
        // Read after the scroll and its events, because scrolling moves the row; a rectangle taken
        // earlier would send the tap to another place.
        const CRect value = scale->GetAttributeRect();
        // One tap on the row's box flips it.
        vl::ui::test::Tap(list, POINT{value.left + 8, value.CenterPoint().y});
        vl::ui::test::ProcessEvents();
        EXPECT_FALSE(scale->GetCheck());

        // A tap on the view resolution opens its edit with the text
        // selected; typing replaces it.
        auto* res = dynamic_cast<COptionTreeItemEdit*>(FindRow(dlg, 28872, Label(28886)));
        ASSERT_NE(res, nullptr);
        const CRect resValue = res->GetAttributeRect();
        vl::ui::test::Tap(list, POINT{resValue.left + 8, resValue.CenterPoint().y});
        vl::ui::test::ProcessEvents();
        // The row's edit is shown only while its value is being edited, so its visibility proves
        // that one tap was enough to open it.
        ASSERT_TRUE(res->IsWindowVisible());
        vl::ui::test::PressKey(res, '2', L'2');
        vl::ui::test::PressKey(res, '5', L'5');
        vl::ui::test::ProcessEvents();
        // The default is 10. Had its text not been selected, the typed digits would have been
        // added to it instead of replacing it.
        EXPECT_EQ(res->GetEditText(), CString(L"25"));
        EXPECT_TRUE(vl::ui::RenderToPng(dlg, dir + "/" + s.name + "_display.png"));

        // OK is tapped while the edit is still open, so the dialog has to take over the typed text
        // by itself; the 25 checked below shows that it did.
        vl::ui::test::Tap(dlg->GetBottomButton(0), POINT{10, 10});
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(m_app->m_ShowScaleBar, 0);
        EXPECT_EQ(m_app->m_ViewRes, 25);
        EXPECT_FALSE(dlg->IsWindowVisible());
        EXPECT_NE(IniValue("DISPLAY", "MapColour"), "<none>");

        // The stake bar's opening: the stakeout page alone; and the keypad
        // page with its colour rows.
        dlg = Open(1);
        EXPECT_TRUE(vl::ui::RenderToPng(dlg, dir + "/" + s.name + "_stakeout.png"));
        dlg = Open(0);
        dlg->GetTree().ExpandAndScrollTo(Roots(dlg)[1]);
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(dlg, dir + "/" + s.name + "_keypad.png"));
    }
}

} // namespace
