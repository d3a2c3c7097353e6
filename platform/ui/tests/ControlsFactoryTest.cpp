// Controls made from a dialog template: the object and window class of each
// kind, the style the kind implies, custom classes a program class takes
// over later, a picture named by number; and a picture of a whole page of
// controls for a person to look at.
#include "ControlsTestSupport.h"
#include "Dialog.h"
#include "Gdi.h"
#include "WndTestSupport.h"

#include "ResourceTypes.h"
#include "TestSupport.h"

#include <filesystem>

namespace {

using vl::res::ControlKind;
using vl::ui::testing::ClassOf;
using vl::ui::testing::Control;
using vl::ui::testing::TemplateLibrary;

constexpr UINT IDD_SETUP = 2859;
// This number serves as the key of the image, as the id of the control showing it, and in the
// control's text "#594". All three have to change together.
constexpr UINT IDB_PICTURE = 594;

// Creates the directory if needed, which is harmless when it already exists, and returns the full
// path of the picture file.
std::string ShotPath(const std::string& name)
{
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// A page of the handheld's size with every kind of control.
vl::res::LibraryContents SetupTemplate()
{
    // The order in which controls are added carries meaning: the spin takes the edit before it,
    // and radio groups run from one WS_GROUP to the next.
    vl::res::DialogTemplate t;
    t.id = IDD_SETUP;
    t.title = L"Occupy point";
    t.fontName = L"Tahoma";
    t.fontSize = 9;
    t.width = 480;
    t.height = 640;
    auto& c = t.controls;
    c.push_back(Control(-1, ControlKind::GroupBox, L"Station", 8, 6, 464, 150));
    c.push_back(Control(-1, ControlKind::Static, L"Occupied point:", 20, 30, 150, 22));
    c.push_back(Control(2863, ControlKind::Edit, L"STN1", 180, 28, 160, 26));
    // UDS_AUTOBUDDY takes the control created just before as the buddy, so this line must stay
    // directly after edit 2863.
    c.push_back(Control(1085, ControlKind::Spin, L"", 0, 0, 22, 26, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY));
    c.push_back(Control(-1, ControlKind::Static, L"Instrument height:", 20, 64, 150, 22));
    // A custom control whose class name is WCE_EDIT must come out as an edit object, unlike the
    // other custom classes further down.
    c.push_back(Control(2657, ControlKind::Custom, L"1.550", 180, 62, 160, 26, WS_BORDER, L"WCE_EDIT"));
    // WS_GROUP here starts the radio group and WS_GROUP on the check box ends it, leaving 2855 and
    // 2862 together.
    c.push_back(Control(2855, ControlKind::Radio, L"Backsight point", 20, 96, 200, 24, WS_GROUP));
    c.push_back(Control(2862, ControlKind::Radio, L"Azimuth", 240, 96, 200, 24));
    c.push_back(Control(1402, ControlKind::CheckBox, L"Measure height", 20, 124, 200, 24, WS_GROUP));
    // The text names the picture by number. SS_REALSIZECONTROL stretches it to the 40 by 40
    // control, which the pixel checks at both edges of the control rely on.
    c.push_back(Control(IDB_PICTURE, ControlKind::Image, L"#594", 420, 26, 40, 40, SS_REALSIZECONTROL));
    c.push_back(Control(-1, ControlKind::Static, L"Target:", 20, 168, 100, 22));
    c.push_back(Control(35654, ControlKind::Combo, L"", 130, 164, 200, 200));
    c.push_back(Control(1150, ControlKind::Tab, L"", 8, 200, 464, 200));
    c.push_back(Control(2825, ControlKind::ListView, L"", 16, 232, 448, 160, LVS_REPORT | LVS_SHOWSELALWAYS));
    c.push_back(Control(2824, ControlKind::Tree, L"", 8, 408, 230, 130, TVS_HASBUTTONS | TVS_LINESATROOT));
    c.push_back(Control(1348, ControlKind::List, L"", 246, 408, 226, 130));
    c.push_back(Control(2617, ControlKind::Slider, L"", 8, 544, 300, 30));
    c.push_back(Control(3000, ControlKind::Progress, L"", 316, 550, 156, 18));
    // Two classes that are not standard controls. The dialog attaches its own grid object to 3001,
    // while 3002 keeps whatever object the template gave it.
    c.push_back(Control(3001, ControlKind::Custom, L"", 8, 580, 10, 10, 0, L"MFCGridCtrl"));
    c.push_back(Control(3002, ControlKind::Custom, L"", 20, 580, 10, 10, 0, L"CProgressWnd"));
    c.push_back(Control(IDOK, ControlKind::Button, L"Accept", 8, 598, 228, 36, BS_DEFPUSHBUTTON));
    c.push_back(Control(IDCANCEL, ControlKind::Button, L"Cancel", 244, 598, 228, 36));
    vl::res::LibraryContents lib;
    // Template and image are stored under the ids by which the dialog and the picture control look
    // them up. The image is the content of a PNG file from the source tree.
    lib.templates[IDD_SETUP] = t;
    lib.images[IDB_PICTURE] = vl::test::ReadHostFile(vl::test::SourceDir() + "/platform/res/tests/data/warning.png");
    return lib;
}

// A grid class of the program, taking over the template's custom window.
class GridCtrl : public CWnd {};

// A dialog that fills every kind of control when it opens. Two controls, the grid and the list of
// files, are reached through members; the others through GetDlgItem.
class SetupDlg : public CDialog {
public:
    SetupDlg() : CDialog(IDD_SETUP) {}
    GridCtrl grid;
    CListCtrl files;

    void DoDataExchange(CDataExchange* pDX) override
    {
        // DDX_Control ties the member to the window the template has already made, so afterwards
        // GetDlgItem(3001) yields this very GridCtrl, as the test's type check expects.
        DDX_Control(pDX, 3001, grid);
        DDX_Control(pDX, 2825, files);
    }
    BOOL OnInitDialog() override
    {
        // The base call comes first because it runs DoDataExchange. Before it, the files member
        // has no window and the calls on it below could not work.
        CDialog::OnInitDialog();
        CheckRadioButton(2855, 2862, 2855);
        CheckDlgButton(1402, BST_CHECKED);
        // The cast here and those below are unchecked: they hold only if the template made the
        // matching control class, which the test verifies with dynamic_cast for the same ids.
        auto* combo = static_cast<CComboBox*>(GetDlgItem(35654));
        for (const wchar_t* s : {L"Prism 360", L"Mini prism", L"Reflectorless"})
            combo->AddString(s);
        combo->SetCurSel(0);
        auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(1150));
        tabs->InsertItem(0, L"Backsight");
        tabs->InsertItem(1, L"Points");
        tabs->InsertItem(2, L"Notes");
        files.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        files.InsertColumn(0, L"Point", LVCFMT_LEFT, 120);
        files.InsertColumn(1, L"North", LVCFMT_RIGHT, 110);
        files.InsertColumn(2, L"East", LVCFMT_RIGHT, 110);
        files.InsertColumn(3, L"Code", LVCFMT_LEFT, 100);
        const wchar_t* rows[][4] = {{L"STN1", L"5012.345", L"2001.118", L"CP"},
                                    {L"BS2", L"5107.902", L"1988.431", L"CP"},
                                    {L"101", L"5020.006", L"2010.250", L"TREE"},
                                    {L"102", L"5023.771", L"2015.004", L"FENCE"}};
        // InsertItem supplies column 0 and creates the row; the inner loop adds columns 1 to 3,
        // which needs the row to exist.
        for (int i = 0; i < 4; ++i) {
            files.InsertItem(i, rows[i][0]);
            for (int col = 1; col < 4; ++col)
                files.SetItemText(i, col, rows[i][col]);
        }
        files.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        auto* tree = static_cast<CTreeCtrl*>(GetDlgItem(2824));
        // Builds one branch, the root holding "VL Projects" with two jobs and "Programs". Items
        // are expanded after their children are in, since an item without children has nothing to
        // expand.
        const HTREEITEM root = tree->InsertItem(L"\\");
        const HTREEITEM jobs = tree->InsertItem(L"VL Projects", root);
        tree->InsertItem(L"Job1", jobs);
        tree->InsertItem(L"Job2", jobs);
        tree->InsertItem(L"Programs", root);
        tree->Expand(root, TVE_EXPAND);
        tree->Expand(jobs, TVE_EXPAND);
        tree->SelectItem(jobs);
        auto* list = static_cast<CListBox*>(GetDlgItem(1348));
        for (const wchar_t* s : {L"CP", L"TREE", L"FENCE", L"CURB"})
            list->AddString(s);
        list->SetCurSel(1);
        auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(2617));
        // The range is set before the position, because a position is held within the range in
        // force.
        slider->SetRange(0, 100);
        slider->SetPos(35);
        auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(3000));
        progress->SetPos(60);
        auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(1085));
        spin->SetRange(0, 50);
        // TRUE leaves it to the dialog to give the focus to its first control; FALSE would mean
        // that this method had set it.
        return TRUE;
    }
};

TEST(ControlsFactory, TemplateKindsMakeTheirControls)
{
    // Declared before the dialog and therefore destroyed after it, so the templates and images are
    // there for as long as the dialog is.
    TemplateLibrary lib(SetupTemplate());
    SetupDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SETUP));
    dlg.ShowWindow(SW_SHOW);

    // Two separate checks per control: the window class name, and the C++ type of the object
    // behind it. The lambdas capture nothing, so they convert to the plain function pointer.
    struct Row {
        int id;
        const wchar_t* cls;
        bool (*isObject)(CWnd*);
    };
    // Control 2657 has the class name WCE_EDIT yet must be a CEdit. Control 3001 must be the
    // program's GridCtrl, and 3002 is checked by what it is not, neither a static nor a button.
    const Row rows[] = {
        {2863, L"Edit", [](CWnd* w) { return dynamic_cast<CEdit*>(w) != nullptr; }},
        {2657, L"WCE_EDIT", [](CWnd* w) { return dynamic_cast<CEdit*>(w) != nullptr; }},
        {2855, L"Button", [](CWnd* w) { return dynamic_cast<CButton*>(w) != nullptr; }},
        {IDOK, L"Button", [](CWnd* w) { return dynamic_cast<CButton*>(w) != nullptr; }},
        {IDB_PICTURE, L"Static", [](CWnd* w) { return dynamic_cast<CStatic*>(w) != nullptr; }},
        {35654, L"ComboBox", [](CWnd* w) { return dynamic_cast<CComboBox*>(w) != nullptr; }},
        {1348, L"ListBox", [](CWnd* w) { return dynamic_cast<CListBox*>(w) != nullptr; }},
        {2825, L"SysListView32", [](CWnd* w) { return dynamic_cast<CListCtrl*>(w) != nullptr; }},
        {2824, L"SysTreeView32", [](CWnd* w) { return dynamic_cast<CTreeCtrl*>(w) != nullptr; }},
        {1150, L"SysTabControl32", [](CWnd* w) { return dynamic_cast<CTabCtrl*>(w) != nullptr; }},
        {2617, L"msctls_trackbar32", [](CWnd* w) { return dynamic_cast<CSliderCtrl*>(w) != nullptr; }},
        {3000, L"msctls_progress32", [](CWnd* w) { return dynamic_cast<CProgressCtrl*>(w) != nullptr; }},
        {1085, L"msctls_updown32", [](CWnd* w) { return dynamic_cast<CSpinButtonCtrl*>(w) != nullptr; }},
        {3001, L"MFCGridCtrl", [](CWnd* w) { return dynamic_cast<GridCtrl*>(w) != nullptr; }},
        {3002, L"CProgressWnd", [](CWnd* w) { return w && !dynamic_cast<CStatic*>(w) && !dynamic_cast<CButton*>(w); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        CWnd* w = dlg.GetDlgItem(r.id);
        // Stops the test when a control is missing, as the checks below call through the pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(ClassOf(w), r.cls);
        EXPECT_TRUE(r.isObject(w));
        EXPECT_TRUE(w->GetStyle() & WS_CHILD);
        EXPECT_TRUE(w->IsWindowVisible());
    }
    // The kind fixes what the style leaves open.
    EXPECT_EQ(dlg.GetDlgItem(2855)->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_AUTORADIOBUTTON));
    // The template gave this box WS_GROUP and no button type, so the automatic type can only come
    // from the control kind.
    EXPECT_EQ(dlg.GetDlgItem(1402)->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_AUTOCHECKBOX));
    // The low two bits of a combo box style hold its type, and a drop-down list has both set. The
    // template passed no style for it.
    EXPECT_EQ(dlg.GetDlgItem(35654)->GetStyle() & 3, static_cast<DWORD>(CBS_DROPDOWNLIST));
    EXPECT_EQ(dlg.GetDlgItem(IDOK)->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_TRUE(dlg.GetDlgItem(2863)->GetStyle() & WS_TABSTOP);

    // The radio buttons form one group; the check box starts another.
    vl::ui::test::Tap(dlg.GetDlgItem(2862), POINT{5, 5});
    // OnInitDialog had checked 2855, so the tap has to move the mark within the group. The check
    // box, in the next group, must keep its own mark.
    EXPECT_EQ(dlg.GetCheckedRadioButton(2855, 2862), 2862);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1402), BST_CHECKED);

    // The spin took the edit before it as its buddy.
    auto* spin = static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(1085));
    EXPECT_EQ(spin->GetBuddy(), dlg.GetDlgItem(2863));

    // The picture named by number shows, stretched over the control: red
    // at its left, green at its right.
    CRect pic;
    // The rectangle arrives in screen coordinates and is converted, because the picture is read in
    // the dialog's client coordinates.
    dlg.GetDlgItem(IDB_PICTURE)->GetWindowRect(&pic);
    dlg.ScreenToClient(&pic);
    const auto picture = vl::ui::test::ScreenPicture(&dlg);
    // Both points are at half the control's height and a few pixels inside its edges, so the
    // picture has to reach across the full width for both colours to be found.
    const COLORREF left = picture.At(pic.left + 3, pic.top + 20);
    const COLORREF right = picture.At(pic.right - 4, pic.top + 20);
    // Bounds are used in place of exact colours, which leaves room for the blending that
    // stretching a picture can bring.
    EXPECT_GT(GetRValue(left), 200);
    EXPECT_LT(GetGValue(left), 60);
    EXPECT_GT(GetGValue(right), 200);
    EXPECT_LT(GetRValue(right), 60);

    const std::string shot = ShotPath("controls-setup-page.png");
    EXPECT_TRUE(vl::ui::RenderToPng(&dlg, shot));
    // A size over 1000 bytes rules out an empty or cut-off file; what the page looks like is left
    // to the person viewing it.
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    dlg.DestroyWindow();
}

} // namespace
