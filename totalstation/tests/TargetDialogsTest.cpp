// The target manager, the target list and editor and the height defaults,
// driven by their controls and taps: what each shows by the instrument's
// family, what a field that does not read blocks, what OK and Cancel leave
// behind, and how each looks on both screens.
#include "TargetHeightDefaults.h"
#include "TargetListDlg.h"
#include "TargetManager.h"

#include "PointsTestInstruments.h"
#include "ControlsList.h"
#include "GridCtrl.h"
#include "Menu1Dlg.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "ProfileT2.h"
#include "SettingsXML.h"
#include "SysMetrics.h"
#include "TargetTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

constexpr std::uint32_t kModelFamily1 = 0x10001;
constexpr std::uint32_t kModelFamily4 = 0x10000004;
constexpr std::uint32_t kModelFamily7 = 0x40001;

// The points' application with an instrument type of its own (2, a total
// station, unless a test changes it).
class TargetsTestApp : public CPointsTestApp {
public:
    int GetInstrumentType() const override { return m_Type; }
    void SetInstrumentType(int type) override { m_Type = type; }

private:
    int m_Type = 2;
};

class TargetDialogsTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        m_app.CreateManagers();
        m_app.SetExeDir(L"\\Programs\\Veltrano");
        fs::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        // The instrument profile the targets' indices are kept in.
        Driver()->EnsureDemoProfile();
        Driver()->AddProfile(L"Targets");
        Screen(480, 640);
        UseModel(kModelFamily1, {{L"Standard", 0}, {L"Fast", 0}, {L"RL Standard", 1}, {L"Reflective Tape", 1}});
    }
    void TearDown() override
    {
        Screen(480, 640);
        LangbaseTest::TearDown();
    }
    void Screen(int cx, int cy)
    {
        vl::ui::SetScreenSize(cx, cy);
        m_app.SetScreenSize(cx, cy);
    }
    void UseModel(std::uint32_t id, const std::vector<std::pair<const wchar_t*, int>>& modes)
    {
        UseTargetsModel(*Driver(), id, modes);
    }
    T2* Driver() { return m_app.GetT2(); }
    CTargetCollection* Store() { return m_app.GetSettingsXML()->GetTargetCollection(); }
    static CString Text(CWnd* dlg, int id)
    {
        CString text;
        dlg->GetDlgItemText(id, text);
        return text;
    }
    static bool Shown(CWnd* dlg, int id) { return dlg->GetDlgItem(id) && dlg->GetDlgItem(id)->IsWindowVisible(); }
    static bool Enabled(CWnd* dlg, int id) { return dlg->GetDlgItem(id) && dlg->GetDlgItem(id)->IsWindowEnabled(); }
    // A tap in the middle of a control.
    static void TapControl(CWnd* dlg, int id)
    {
        CWnd* control = dlg->GetDlgItem(id);
        ASSERT_NE(control, nullptr);
        CRect rc;
        control->GetClientRect(&rc);
        vl::ui::test::Tap(control, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
    // Types into a field (replacing its text) and leaves it.
    static void TypeAndLeave(CWnd* dlg, int id, const wchar_t* text)
    {
        dlg->SetDlgItemText(id, text);
        dlg->SendMessage(WM_COMMAND, static_cast<WPARAM>((static_cast<UINT>(EN_KILLFOCUS) << 16) | static_cast<UINT>(id)), 0);
    }
    static std::string ShotsDir()
    {
        const std::string folder = vl::test::BuildDir() + "/shots";
        fs::create_directories(folder);
        return folder;
    }
    TargetsTestApp m_app;
    CPointsTestInstruments m_instruments{m_app, nullptr};
};

} // namespace

// Opening on the backsight page hides the temporary height; the constant
// label follows the family; a model without EDM modes for the target shows
// "Standard" disabled.
TEST_F(TargetDialogsTest, ManagerPagesLabelsAndEdmModes)
{
    struct Case {
        std::uint32_t model;
        int backsight;
        UINT label;
        bool edmModes;
    };
    for (const Case& c : {Case{kModelFamily1, 1, 28847, true}, Case{kModelFamily4, 0, 28867, true},
                          Case{kModelFamily4, 1, 28867, false}, Case{kModelFamily7, 0, 28848, true}}) {
        SCOPED_TRACE(c.model);
        if (c.edmModes)
            UseModel(c.model, {{L"Standard", 0}, {L"RL", 1}});
        else
            UseModel(c.model, {});
        bool tempShown = true, edmEnabled = false;
        CString constant, edm, target;
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            tempShown = Shown(dlg, CTargetManager::IDC_TEMP) || Shown(dlg, CTargetManager::IDC_USE_TEMP);
            constant = Text(dlg, CTargetManager::IDC_CONSTANT);
            edm = Text(dlg, CTargetManager::IDC_EDM);
            edmEnabled = Enabled(dlg, CTargetManager::IDC_EDM);
            target = Text(dlg, CTargetManager::IDC_TARGET);
        }).End(IDCANCEL));
        CTargetManager manager(nullptr, c.backsight);
        manager.DoModal();
        EXPECT_EQ(tempShown, c.backsight == 0);
        EXPECT_EQ(constant.Left(CString(CLoadStr(c.label)).GetLength()), CString(CLoadStr(c.label)));
        EXPECT_EQ(edmEnabled, c.edmModes);
        // The prism's first mode, or the placeholder entry of a model without one.
        EXPECT_EQ(edm, CString(L"Standard"));
        // The page's target belongs to the family.
        const CTarget* shown = manager.GetWorking().GetAt(c.backsight ? manager.GetBacksightIndex()
                                                                      : manager.GetForesightIndex());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(target, shown->GetName());
        EXPECT_TRUE(IsTargetListedInFamily(*shown, Driver()->GetTargetFamily()) ||
                    shown->GetManufacturer() == Driver()->GetTargetFamily());
    }
}

// A height that does not read blocks page changes and OK with a prompt
// (title 26563) until it reads; Cancel leaves everything untouched.
TEST_F(TargetDialogsTest, ManagerUnreadableHeightBlocksAndCancelLeavesAll)
{
    Store()->SetForesightIndex(3);
    const CTargetCollection before = *Store();
    Driver()->SetTargetKind(1);
    int pageAfterBadTap = -1;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            TypeAndLeave(dlg, CTargetManager::IDC_HEIGHT, L"abc");
                            EXPECT_EQ(Text(dlg, CTargetManager::IDC_HEIGHT), CString(L"abc"));
                            TapControl(dlg, CTargetManager::IDC_BACKSIGHT);
                            pageAfterBadTap = static_cast<CTargetManager*>(dlg)->GetPage();
                        })
                        .Press(IDOK)
                        .End(IDCANCEL));
    CTargetManager manager(nullptr, 0);
    EXPECT_EQ(manager.DoModal(), IDCANCEL);
    EXPECT_EQ(pageAfterBadTap, 1);
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(26563)));
    EXPECT_EQ(Store()->GetForesightIndex(), before.GetForesightIndex());
    for (int i = 0; i < before.GetCount(); ++i)
        EXPECT_TRUE(Store()->GetAt(i)->Equals(*before.GetAt(i))) << i;
    EXPECT_FALSE(fs::exists(vl::test::DeviceRoot() + "/Programs/Veltrano/Settings.xml"));
}

// OK: the chosen target and its height go to the store, the profile and
// "Settings.xml"; the temporary kind the driver had at opening is left when
// the check is cleared; the prism offsets follow the targets.
TEST_F(TargetDialogsTest, ManagerOkStoresTargetsHeightsAndIndices)
{
    Driver()->SetTargetKind(1);
    Driver()->SetTargetKind(3);
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            EXPECT_EQ(dlg->IsDlgButtonChecked(CTargetManager::IDC_USE_TEMP),
                                      static_cast<UINT>(BST_CHECKED));
                            TypeAndLeave(dlg, CTargetManager::IDC_HEIGHT, L"1.850");
                            TapControl(dlg, CTargetManager::IDC_USE_TEMP);
                            // The target menu: pick "Leica 360 Prism".
                            AnswerNextModal(ModalScript().Run([](CWnd* page) {
                                auto* menu = static_cast<CMenu1Dlg*>(page);
                                for (int e = 0; e < menu->GetItemCount(); ++e)
                                    if (menu->GetItemText(e) == L"Leica 360 Prism")
                                        menu->SelectItem(e);
                            }));
                            TapControl(dlg, CTargetManager::IDC_TARGET);
                            EXPECT_EQ(Text(dlg, CTargetManager::IDC_TARGET), CString(L"Leica 360 Prism"));
                        })
                        .Press(IDOK));
    CTargetManager manager(nullptr, 0);
    EXPECT_EQ(manager.DoModal(), IDOK);
    EXPECT_EQ(Store()->GetForesightIndex(), 3);
    EXPECT_EQ(Driver()->GetProfile()->GetCurrentForesightIndex(), 3);
    EXPECT_EQ(Driver()->GetTargetKind(), 1);
    EXPECT_NEAR(Driver()->GetProfile()->PrismOffsetFS, 0.0231, 1e-12);
    // The height typed went with the page's target before the change.
    EXPECT_EQ(Store()->GetAt(2)->GetName(), CString(L"Leica Round Prism"));
    EXPECT_DOUBLE_EQ(Store()->GetAt(2)->GetHeight(), 1.85);
    const std::string settings = vl::test::DeviceRoot() + "/Programs/Veltrano/Settings.xml";
    ASSERT_TRUE(fs::exists(settings));
    CSettingsXML reread;
    reread.Load(L"\\Programs\\Veltrano\\Settings.xml");
    EXPECT_DOUBLE_EQ(reread.GetTargetCollection()->GetAt(2)->GetHeight(), 1.85);
}

// With a tilt pole in its mode 1 only the foresight page is there, at the
// pole's height, which cannot be typed over.
TEST_F(TargetDialogsTest, ManagerWithATiltPole)
{
    Driver()->PoleState.PoleFeature = 1;
    Driver()->PoleState.PoleConnected = 1;
    Driver()->PoleState.PoleMode = 1;
    Driver()->PoleState.PoleHeight = 2.125;
    bool backsight = true, height = true, temporary = true, defaults = true;
    CString shown;
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        backsight = Enabled(dlg, CTargetManager::IDC_BACKSIGHT);
        height = Enabled(dlg, CTargetManager::IDC_HEIGHT);
        temporary = Shown(dlg, CTargetManager::IDC_USE_TEMP) || Shown(dlg, CTargetManager::IDC_TEMP);
        defaults = Shown(dlg, CTargetManager::IDC_DEFAULT_HEIGHT);
        shown = Text(dlg, CTargetManager::IDC_HEIGHT);
    }).End(IDCANCEL));
    CTargetManager manager(nullptr, 0);
    manager.DoModal();
    EXPECT_FALSE(backsight);
    EXPECT_FALSE(height);
    EXPECT_FALSE(temporary);
    EXPECT_FALSE(defaults);
    EXPECT_EQ(shown.Left(5), CString(L"2.125"));
    EXPECT_EQ(manager.GetPage(), 1);
}

// With the demo instrument the indices go to the driver, not the profile.
TEST_F(TargetDialogsTest, ManagerOkOfTheDemoInstrumentStoresIndicesInTheDriver)
{
    m_app.SetInstrumentType(3);
    Driver()->SetBacksightIndex(0);
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            AnswerNextModal(ModalScript().Run([](CWnd* page) {
                                auto* menu = static_cast<CMenu1Dlg*>(page);
                                for (int e = 0; e < menu->GetItemCount(); ++e)
                                    if (menu->GetItemText(e) == L"Leica Mini Prism")
                                        menu->SelectItem(e);
                            }));
                            TapControl(dlg, CTargetManager::IDC_TARGET);
                        })
                        .Press(IDOK));
    CTargetManager manager(nullptr, 1);
    EXPECT_EQ(manager.DoModal(), IDOK);
    EXPECT_EQ(Driver()->GetBacksightIndex(), 5);
    EXPECT_EQ(Driver()->GetProfile()->GetCurrentBacksightIndex(), 0);
}

// The list by family: which targets, columns and headers; a tap selects a
// row; built-in targets cannot be edited or deleted.
TEST_F(TargetDialogsTest, ListShowsTheFamilysTargets)
{
    Store()->Add(CTarget(L"Mine", 0, 4, 9, 5.0, 0.0, 0));
    struct Case {
        int family;
        int rows;
        UINT constantHeader;
        bool absolute, aperture;
    };
    for (const Case& c : {Case{1, 10, 15799, true, false}, Case{4, 8, 28853, false, false},
                          Case{7, 8, 28853, false, true}}) {
        SCOPED_TRACE(c.family);
        CString header, constant, absolute;
        int absoluteWidth = -1, apertureWidth = -1, rows = 0;
        bool editAfterTap = true, copyAfterTap = false, editOwn = false;
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            auto* list = static_cast<CTargetListDlg*>(dlg);
            CGridCtrl* grid = list->GetGrid();
            rows = grid->GetRowCount() - 1;
            header = grid->GetItemText(0, 3);
            absoluteWidth = grid->GetColumnWidth(4);
            apertureWidth = grid->GetColumnWidth(5);
            const int row = list->RowOfTarget(c.family == 1 ? 3 : 19);
            if (row > 0) {
                constant = grid->GetItemText(row, 3);
                absolute = grid->GetItemText(row, 4);
            }
            CRect cell;
            grid->GetCellRect(1, 0, &cell);
            vl::ui::test::Tap(grid, cell.CenterPoint());
            vl::ui::test::ProcessEvents();
            editAfterTap = Enabled(dlg, CTargetListDlg::IDC_EDIT);
            copyAfterTap = Enabled(dlg, CTargetListDlg::IDC_COPY);
            grid->GetCellRect(rows, 0, &cell);
            vl::ui::test::Tap(grid, cell.CenterPoint());
            vl::ui::test::ProcessEvents();
            editOwn = Enabled(dlg, CTargetListDlg::IDC_EDIT) && Enabled(dlg, CTargetListDlg::IDC_DELETE);
        }).End(IDCANCEL));
        CTargetListDlg list;
        list.SetData(Store(), 0, c.family);
        list.DoModal();
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(header, CString(CLoadStr(c.constantHeader)));
        EXPECT_EQ(absoluteWidth > 0, c.absolute);
        EXPECT_EQ(apertureWidth > 0, c.aperture);
        EXPECT_FALSE(editAfterTap);
        EXPECT_TRUE(copyAfterTap);
        EXPECT_TRUE(editOwn);
        if (c.family == 1) {
            EXPECT_EQ(constant, CString(L"23.1"));
            EXPECT_EQ(absolute, CString(L"-11.3"));
        }
    }
}

// Copy refuses a name the collection holds (28857); delete asks, removes the
// user's target and moves the selection up; the list's changes stay in the
// collection it was given.
TEST_F(TargetDialogsTest, ListCopyAndDelete)
{
    CTargetCollection working = *Store();
    working.Add(CTarget(L"Mine", 0, 4, 9, 5.0, 0.0, 0));
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        auto* list = static_cast<CTargetListDlg*>(dlg);
        // Copy "Leica 360 Prism" under a name that exists: refused.
        AnswerNextModal(ModalScript().SetText(CNewTargetDlg::IDC_NAME, L"mine").Press(IDOK));
        list->OnCopy();
        EXPECT_EQ(working.GetCount(), 55);
        EXPECT_EQ(working.GetAt(54)->GetName(), CString(L"mine"));
        EXPECT_EQ(working.GetAt(54)->GetManufacturer(), 0);
        EXPECT_EQ(working.GetAt(54)->GetIcon(), 4);
        AnswerNextModal(ModalScript().SetText(CNewTargetDlg::IDC_NAME, L"Mine").Press(IDOK).End(IDCANCEL));
        list->OnCopy();
        EXPECT_EQ(working.GetCount(), 55);
        // Delete the user's "Mine" (row of index 53).
        CRect cell;
        list->GetGrid()->GetCellRect(list->RowOfTarget(53), 0, &cell);
        vl::ui::test::Tap(list->GetGrid(), cell.CenterPoint());
        vl::ui::test::ProcessEvents();
        CPrompt::ScriptAnswer(1);   // delete "Mine"? yes
        TapControl(dlg, CTargetListDlg::IDC_DELETE);
        EXPECT_EQ(working.GetCount(), 54);
        EXPECT_EQ(list->GetSelectedTarget(), 52);
    }).End(IDCANCEL));
    CTargetListDlg list;
    list.SetData(&working, 3, 1);
    list.DoModal();
    CString exists;
    exists.Format(static_cast<LPCTSTR>(CLoadStr(28857)), L"Mine");
    bool refused = false;
    for (const auto& p : CPrompt::Shown())
        refused = refused || p.message == exists;
    EXPECT_TRUE(refused);
    EXPECT_EQ(Store()->GetCount(), 53);
}

// The editor: a new target under family 2 is a family-0 user target; a
// copy of "Default Prism" under family 0 keeps family 0 and the user icon;
// family 7 refuses an aperture of 0 and takes a negative one; family 1
// turns an absolute constant into the relative one; 17 characters are too
// many.
TEST_F(TargetDialogsTest, EditorModesAndChecks)
{
    CTargetCollection working = *Store();
    {
        AnswerNextModal(ModalScript().SetText(CNewTargetDlg::IDC_NAME, L"Pole B").Press(IDOK));
        CNewTargetDlg editor;
        EXPECT_EQ(editor.RunFor(CNewTargetDlg::kModeNew, 2, &working, nullptr), IDOK);
        ASSERT_EQ(working.GetCount(), 54);
        EXPECT_EQ(working.GetAt(53)->GetManufacturer(), 0);
        EXPECT_EQ(working.GetAt(53)->GetIcon(), 4);
    }
    {
        CTarget copy = *working.GetAt(0);
        AnswerNextModal(ModalScript().SetText(CNewTargetDlg::IDC_NAME, L"My Prism").Press(IDOK));
        CNewTargetDlg editor;
        EXPECT_EQ(editor.RunFor(CNewTargetDlg::kModeCopy, 0, &working, &copy), IDOK);
        EXPECT_EQ(copy.GetManufacturer(), 0);
        EXPECT_EQ(copy.GetIcon(), 4);
    }
    {
        CTarget target;
        CPrompt::ResetTestHook();
        AnswerNextModal(ModalScript()
                            .SetText(CNewTargetDlg::IDC_NAME, L"Sheet")
                            .SetText(CNewTargetDlg::IDC_SECOND, L"0")
                            .Press(IDOK)
                            .SetText(CNewTargetDlg::IDC_SECOND, L"-1")
                            .Press(IDOK));
        CNewTargetDlg editor;
        EXPECT_EQ(editor.RunFor(CNewTargetDlg::kModeEdit, 7, &working, &target), IDOK);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(CNewTargetDlg::kApertureError));
        EXPECT_DOUBLE_EQ(target.GetPrismAperture(), -1.0);
    }
    {
        CTarget target(L"Leica 360 Prism", 0, 0, 3, 23.1, 0.0, 1);
        CString first;
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            TypeAndLeave(dlg, CNewTargetDlg::IDC_SECOND, L"-16.9");
            first = Text(dlg, CNewTargetDlg::IDC_FIRST);
        }).End(IDCANCEL));
        CNewTargetDlg editor;
        editor.RunFor(CNewTargetDlg::kModeEdit, 1, &working, &target);
        EXPECT_EQ(first, CString(L"17.5"));
    }
    {
        CPrompt::ResetTestHook();
        AnswerNextModal(ModalScript().SetText(CNewTargetDlg::IDC_NAME, L"Seventeen chars!!").Press(IDOK).End(IDCANCEL));
        CNewTargetDlg editor;
        EXPECT_EQ(editor.RunFor(CNewTargetDlg::kModeNew, 0, &working, nullptr), IDCANCEL);
        CString tooLong;
        tooLong.Format(static_cast<LPCTSTR>(CLoadStr(15870)), 16);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message, tooLong);
    }
}

// The height defaults: three unreadable heights give one prompt (the
// prism's) and change nothing; on a family-1 instrument the check box is
// hidden and OK hands 0 on.
TEST_F(TargetDialogsTest, HeightDefaults)
{
    Driver()->SetPrismHeight(1.5);
    Driver()->SetPrismOffsetApply(1);
    bool checkShown = true;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) { checkShown = Shown(dlg, CTargetHeightDefaults::IDC_APPLY_OFFSET); })
                        .SetText(CTargetHeightDefaults::IDC_PRISM, L"x")
                        .SetText(CTargetHeightDefaults::IDC_REFLECTORLESS, L"y")
                        .SetText(CTargetHeightDefaults::IDC_TEMPORARY, L"z")
                        .Press(IDOK)
                        .End(IDCANCEL));
    CTargetHeightDefaults bad;
    bad.DoModal();
    EXPECT_FALSE(checkShown);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(26563)));
    EXPECT_DOUBLE_EQ(Driver()->GetPrismHeight(), 1.5);

    AnswerNextModal(ModalScript()
                        .SetText(CTargetHeightDefaults::IDC_PRISM, L"2.000")
                        .SetText(CTargetHeightDefaults::IDC_REFLECTORLESS, L"0")
                        .SetText(CTargetHeightDefaults::IDC_TEMPORARY, L"0.5")
                        .Press(IDOK));
    CTargetHeightDefaults good;
    EXPECT_EQ(good.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(Driver()->GetPrismHeight(), 2.0);
    EXPECT_DOUBLE_EQ(Driver()->GetTemporaryHeight(), 0.5);
    EXPECT_EQ(Driver()->GetPrismOffsetApply(), 0);
}

// Every dialog on both screens.
TEST_F(TargetDialogsTest, LooksFinishedOnBothScreens)
{
    const std::string folder = ShotsDir();
    Store()->Add(CTarget(L"Pole A", 0, 4, 9, 12.5, 0.0, 0));
    for (const auto& [cx, cy] : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(cx, cy);
        const std::string size = std::to_string(cx) + "x" + std::to_string(cy);
        auto shoot = [&](const std::string& name) {
            return ModalScript().Run([&, name](CWnd* dlg) {
                vl::ui::test::ProcessEvents();
                EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/targets_" + name + "_" + size + ".png"));
            }).End(IDCANCEL);
        };
        for (const int backsight : {0, 1}) {
            AnswerNextModal(shoot(backsight ? "manager_backsight" : "manager_foresight"));
            CTargetManager manager(nullptr, backsight);
            manager.DoModal();
        }
        for (const auto& [family, model] : {std::pair{1, kModelFamily1}, std::pair{4, kModelFamily4},
                                            std::pair{7, kModelFamily7}}) {
            UseModel(model, {{L"Standard", 0}, {L"RL", 1}});
            AnswerNextModal(shoot("list_family" + std::to_string(family)));
            CTargetListDlg list;
            list.SetData(Store(), 3, family);
            list.DoModal();
        }
        UseModel(kModelFamily1, {{L"Standard", 0}});
        const char* modes[] = {"editor_new", "editor_edit", "editor_copy"};
        for (int mode = 0; mode < 3; ++mode) {
            CTarget target = *Store()->GetAt(mode == 1 ? 53 : 3);
            AnswerNextModal(shoot(modes[mode]));
            CNewTargetDlg editor;
            editor.RunFor(mode, mode == 1 ? 0 : 1, Store(), mode == 0 ? nullptr : &target);
        }
        AnswerNextModal(shoot("height_defaults"));
        CTargetHeightDefaults defaults;
        defaults.DoModal();
    }
}
