// Points keyed in through the coordinate database's Add in the running
// program while the store dialog's code completion list is open: a new
// project takes the program's code library (FENCE, TREE), the code typed
// completes from it and opens the list, and the coordinates typed next land
// in their boxes whichever way the list is left (a tap on a coordinate box,
// a tap on the id box, Escape). Every point is stored with its code and its
// typed coordinates.
#include "AutomapFile.h"
#include "CgPoint.h"
#include "CgPointDBFDlg.h"
#include "DlgEditPnts.h"
#include "FreshProgramTest.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "ProgramStartSteps.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;

// Screen width and height that one run of the test uses. The same two numbers go into the test's
// name and into the screenshot's file name, so runs at different sizes don't overwrite each
// other's picture.
struct CodeListScreen {
    int cx, cy;
};

// Gives the full path for a screenshot and creates its folder on the way. An existing folder is no
// error, so repeated calls are fine.
std::string CodeListShot(const std::string& name)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// The store dialog's boxes are all shown and none lies under the open list.
void ExpectListCoversNoBox(CDlgEditPnts* dlg)
{
    CWnd* list = dlg->GetDlgItem(CDlgEditPnts::IDC_CODE_LIST);
    // A failed ASSERT only returns from this helper, so the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(list && list->IsWindowVisible());
    CRect area;
    list->GetWindowRect(&area);
    for (int id : {CDlgEditPnts::IDC_POINT_ID, CDlgEditPnts::IDC_DESCRIPTION, CDlgEditPnts::IDC_COORD0,
                   CDlgEditPnts::IDC_COORD1, CDlgEditPnts::IDC_COORD2}) {
        CWnd* box = dlg->GetDlgItem(id);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsWindowVisible()) << "box " << id << " hidden by the list";
        // Both rectangles are in screen coordinates and can be compared directly. Edges that
        // merely touch don't count as overlap: a box ending at y = 100 passes with a list starting
        // at y = 100.
        CRect rc, overlap;
        box->GetWindowRect(&rc);
        EXPECT_FALSE(overlap.IntersectRect(&rc, &area)) << "box " << id << " under the list";
    }
}

class StoreCodeListEndToEndTest : public FreshProgramTest, public ::testing::WithParamInterface<CodeListScreen> {
protected:
    // The screen size and the library file are set here because both must be in place before the
    // test body starts the program and makes its project.
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().cx, GetParam().cy);
        // The program's code library, from which a new project's is made.
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\survey.csv"),
                                std::string(CEdFcfDoc::kHeader) + "FENCE,Fence\nTREE,Tree\n");
    }
    void TearDown() override
    {
        // The size is set outside the fixture object, so it is put back to 480 x 640 for whatever
        // test runs next.
        vl::ui::SetScreenSize(480, 640);
        FreshProgramTest::TearDown();
    }
    std::string Size() const { return std::to_string(GetParam().cx) + "x" + std::to_string(GetParam().cy); }
};

} // namespace

TEST_P(StoreCodeListEndToEndTest, TypedCoordinatesAreKeptWhateverClosesTheList)
{
    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(StartWithNewProject(app, L"Codes", false));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);

    // Menu, Data, Point Database.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 7, L"Data"); }));
    // Answers are queued in the order the dialogs open, and before the tap that opens the first:
    // this one serves the menu reached through Data.
    AnswerNextModal(
        PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 0, L"Point Database"); }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CCgPointDBFDlg* database = frame->GetPointDBFDlg();
    ASSERT_TRUE(database && database->IsWindowVisible());

    // How the list is left before the coordinates are typed.
    struct Case {
        const wchar_t* id;
        const wchar_t* typed;
        const wchar_t* code;
        const wchar_t* north;
        const wchar_t* east;
        const wchar_t* elevation;
        // Runs while the list is open and before any coordinate is typed.
        std::function<void(CDlgEditPnts*)> leave;
    };
    // Each typed prefix fits just one library entry, so F can only complete to FENCE and T to
    // TREE. The coordinates differ by case, so a value stored with the wrong point would show.
    const Case cases[] = {
        {L"1", L"F", L"FENCE", L"5001.250", L"2001.500", L"101.750",
         [](CDlgEditPnts*) {}},   // the coordinate box tapped while the list shows
        {L"2", L"T", L"TREE", L"5002.250", L"2002.500", L"102.750",
         [](CDlgEditPnts* d) { DesktopTapAsPerson(d->GetDlgItem(CDlgEditPnts::IDC_POINT_ID)); }},
        {L"3", L"FEN", L"FENCE", L"5003.250", L"2003.500", L"103.750",
         [](CDlgEditPnts*) { ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_ESCAPE)); }},
    };
    // Filled in by the dialog handlers and checked after they have all run. The flags start as
    // false, so a handler that stops early fails the checks.
    struct Seen {
        bool listOpened = false, listClosed = false, dialogOpen = false;
    } seen[std::size(cases)];
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The index is captured by value because the handler runs after this loop has ended; cases
        // and seen outlive it and are captured by reference.
        AnswerNextModal(PersonStep([&, i](CWnd* w) {
                            auto* dlg = dynamic_cast<CDlgEditPnts*>(w);
                            ASSERT_NE(dlg, nullptr);
                            const Case& c = cases[i];
                            TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, c.id);
                            ASSERT_NO_FATAL_FAILURE(DesktopTapAsPerson(dlg->GetDlgItem(CDlgEditPnts::IDC_DESCRIPTION)));
                            ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
                            ASSERT_TRUE(vl::ui::test::KeyboardType(c.typed));
                            // Lets the program handle the typed keys before the list's state is
                            // read.
                            vl::ui::test::ProcessEvents();
                            seen[i].listOpened = dlg->IsCodeListShown() != 0;
                            ASSERT_NO_FATAL_FAILURE(ExpectListCoversNoBox(dlg));
                            // One picture per screen size is enough, taken while the list is still
                            // open.
                            if (i == 0)
                                EXPECT_TRUE(vl::ui::RenderToPng(dlg, CodeListShot("store_code_list_" + Size() + ".png")));
                            c.leave(dlg);
                            vl::ui::test::ProcessEvents();
                            // Read before further typing, to catch an Escape that closes the whole
                            // dialog instead of just the list.
                            seen[i].dialogOpen = dlg->IsWindowVisible() != 0;
                            TypeAsPerson(dlg, CDlgEditPnts::IDC_COORD0, c.north);
                            // Checked only after the first coordinate, since in the first case
                            // leave does nothing and it is the move to this box that must close
                            // the list.
                            seen[i].listClosed = dlg->IsCodeListShown() == 0;
                            TypeAsPerson(dlg, CDlgEditPnts::IDC_COORD1, c.east);
                            TypeAsPerson(dlg, CDlgEditPnts::IDC_COORD2, c.elevation);
                            TapAsPerson(dlg->GetDlgItem(IDOK));
                        })
                            .Keep());
    }
    AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(w->GetDlgItem(IDCANCEL)); }));   // no fourth point
    // This single tap uses all four queued answers: three points, then the cancel.
    TapAsPerson(database->GetDlgItem(CCgPointDBFDlg::IDC_ADD));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(CStringA(c.id).GetString());
        EXPECT_TRUE(seen[i].listOpened) << "the code did not open the list";
        EXPECT_TRUE(seen[i].listClosed);
        EXPECT_TRUE(seen[i].dialogOpen) << "leaving the list closed the dialog";
        // Looked up in the program's data, not in the dialog, so this checks what was really
        // stored.
        CgPoint* point = app.FindPoint(CString(c.id));
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->getDesc(), CString(c.code));
        EXPECT_NEAR(point->getNorthing(), std::wcstod(c.north, nullptr), 1e-6);
        EXPECT_NEAR(point->getEasting(), std::wcstod(c.east, nullptr), 1e-6);
        EXPECT_NEAR(point->getElevation(), std::wcstod(c.elevation, nullptr), 1e-6);
    }
    EXPECT_EQ(database->GetGrid().GetRowCount(), 4);   // heading and three points
    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
}

// Runs the test in landscape and in portrait, with names ending in 640x480 and 480x640.
INSTANTIATE_TEST_SUITE_P(Screens, StoreCodeListEndToEndTest,
                         ::testing::Values(CodeListScreen{640, 480}, CodeListScreen{480, 640}),
                         [](const auto& info) {
                             return std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy);
                         });
