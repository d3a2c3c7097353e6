// The inspection dialogs on their own, driven by taps and keys: the automap
// code dialog's filters, the event dialogs, the report dialog's tabs and
// ticks, and the store-point dialog's code completion, keys, antenna height
// and line commands; each rendered at 480x640 and 640x480.
#include "InspectionTestApp.h"

#include "AutomapDlg.h"
#include "AutomapServices.h"
#include "Btn.h"
#include "EventNewDlg.h"
#include "EventSelectDlg.h"
#include "ExistPntDlg.h"
#include "G2.h"
#include "G2Data.h"
#include "GPSConfig.h"
#include "GridCtrlCells.h"
#include "Prompt.h"
#include "ReportDlg.h"
#include "StorePntDlg.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"

#include <cmath>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class InspTopoAnswers : public CAutomapServices {
public:
    CString m_Topo = L"KEEP";
    void SetTopoDescription(LPCTSTR text) override { m_Topo = text; }
};

class InspectionDialogsTest : public InspProjectTest {
protected:
    void Screen(int w, int h)
    {
        m_App.SetScreenSize(w, h);
        vl::ui::SetScreenSize(w, h);
    }
    static std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }
    static void Shot(CWnd* w, const std::string& name)
    {
        const std::string dir = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + name));
        vl::test::KeepRendering(dir + "/" + name);
    }
    static void TapCell(CGridCtrl& grid, int row, int col, bool twice = false)
    {
        vl::ui::test::ProcessEvents();
        CRect cell;
        ASSERT_TRUE(grid.GetCellRect(row, col, &cell));
        vl::ui::test::Tap(&grid, cell.CenterPoint(), twice);
        vl::ui::test::ProcessEvents();
    }
    // The field tapped, Ctrl+A, then the text key by key (Backspace for none).
    static void Type(CWnd* w, int id, const wchar_t* text)
    {
        CWnd* field = w->GetDlgItem(id);
        CRect rc;
        field->GetClientRect(&rc);
        ASSERT_TRUE(vl::ui::test::DesktopTap(field, rc.CenterPoint()));
        vl::ui::test::ProcessEvents();
        ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
        if (*text == 0)
            ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_BACK));
        else
            ASSERT_TRUE(vl::ui::test::KeyboardType(text));
        vl::ui::test::ProcessEvents();
    }
    static void TapAsPersonButton(CWnd* w, int id)
    {
        CWnd* button = w->GetDlgItem(id);
        ASSERT_NE(button, nullptr);
        CRect rc;
        button->GetClientRect(&rc);
        vl::ui::test::Tap(button, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
    InspTopoAnswers m_Topo;
    ScopedServices<CAutomapServices> m_TopoScope {&m_Topo};
};

// Code mode lists codes that begin with the text, description mode every
// entry whose description holds it; switching clears the box; a header
// double tap does nothing, a row double tap picks the code.
TEST_F(InspectionDialogsTest, AutomapCodeDialogFilters)
{
    AddCode(L"CURB", L"Curb line", L"m", 1);
    AddCode(L"CULVERT", L"Culvert pipe", L"m", 1);
    AddCode(L"ACURB", L"Access curb", L"m", 1);
    AddCode(L"WALL", L"Retaining wall", L"m2", 2);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        const int w = size.first, h = size.second;
        Screen(w, h);
        m_Topo.m_Topo = L"KEEP";
        CAutomapDlg dialog;
        CString code = L"WALL";
        std::vector<CString> byCode, byDescription;
        int rowsAfterSwitch = 0;
        bool stayed = false;
        AnswerNextModal(ModalScript().Run([&](CWnd* wnd) {
            CString title;
            EXPECT_EQ(dialog.GetTitle(), CString(CLoadStr(CAutomapDlg::IDS_TITLE)) + L"None");
            EXPECT_TRUE(wnd->GetDlgItem(IDOK)->IsWindowEnabled());   // the preset code is listed
            Type(wnd, CAutomapDlg::IDC_SEARCH, L"CU");
            for (int r = 1; r < dialog.GetGrid().GetRowCount(); ++r)
                byCode.push_back(dialog.GetGrid().GetItemText(r, 0));
            EXPECT_TRUE(dialog.GetGrid().IsWindowVisible());
            Shot(wnd, "inspection_automap_" + Size(w, h) + ".png");
            TapAsPersonButton(wnd, CAutomapDlg::IDC_BY_DESCRIPTION);
            rowsAfterSwitch = dialog.GetGrid().GetRowCount() - 1;
            Type(wnd, CAutomapDlg::IDC_SEARCH, L"cu");
            for (int r = 1; r < dialog.GetGrid().GetRowCount(); ++r)
                byDescription.push_back(dialog.GetGrid().GetItemText(r, 0));
            TapCell(dialog.GetGrid(), 0, 0, true);
            stayed = wnd->IsWindowVisible() != 0;
            TapCell(dialog.GetGrid(), 2, 0, true);
        }));
        EXPECT_EQ(dialog.PickCode(code), IDOK);
        EXPECT_EQ(byCode, (std::vector<CString>{L"CULVERT", L"CURB"}));
        EXPECT_EQ(rowsAfterSwitch, 4);
        EXPECT_EQ(byDescription, (std::vector<CString>{L"ACURB", L"CULVERT", L"CURB"}));
        EXPECT_TRUE(stayed);
        EXPECT_EQ(code, L"CULVERT");
        EXPECT_EQ(m_Topo.m_Topo, L"CULVERT");
    }
    // Cancel leaves the topo bar's code.
    m_Topo.m_Topo = L"KEEP";
    CAutomapDlg dialog;
    CString code;
    AnswerNextModal(ModalScript().Run([](CWnd* wnd) { wnd->SendMessage(WM_COMMAND, IDCANCEL, 0); }));
    EXPECT_EQ(dialog.PickCode(code), IDCANCEL);
    EXPECT_EQ(m_Topo.m_Topo, L"KEEP");
}

// The new-event dialog refuses IDs that cannot name a folder or that another
// event has, and takes an empty user; the select dialog lists the events in
// file order and a double tap picks one.
TEST_F(InspectionDialogsTest, EventDialogs)
{
    ConstInspManager manager;
    AddEvent(manager, L"20260512-01", L"Ann");
    AddEvent(manager, L"20260512-02", L"Bob")->SetReportCreated(1);
    AddEvent(manager, L"20260513-03", L"Cy");
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        const int w = size.first, h = size.second;
        Screen(w, h);
        CPrompt::ResetTestHook();
        CEventNewDlg added(&manager);
        std::vector<bool> open;
        AnswerNextModal(ModalScript().Run([&](CWnd* wnd) {
            Shot(wnd, "inspection_new_event_" + Size(w, h) + ".png");
            for (const wchar_t* id : {L"a b", L"", L"20260512-02"}) {
                CPrompt::ScriptAnswer(IDOK);
                Type(wnd, CEventNewDlg::IDC_EVENT_ID, id);
                wnd->SendMessage(WM_COMMAND, IDOK, 0);
                vl::ui::test::ProcessEvents();
                open.push_back(wnd->IsWindowVisible() != 0);
            }
            Type(wnd, CEventNewDlg::IDC_EVENT_ID, L"20260513-04");
            wnd->SendMessage(WM_COMMAND, IDOK, 0);
        }));
        EXPECT_EQ(added.Run(L"20260513-04", L"0A1B2C3D", L"2026-05-13T10:00:00+01:00"), IDOK);
        EXPECT_EQ(open, (std::vector<bool>{true, true, true}));
        ASSERT_EQ(CPrompt::Shown().size(), 3u);
        EXPECT_NE(CPrompt::Shown()[2].message.Find(L"already used"), -1);
        EXPECT_EQ(added.m_User, L"");
        EXPECT_EQ(added.m_EventId, L"20260513-04");
        EXPECT_EQ(added.m_Device, L"0A1B2C3D");

        CEventSelectDlg select;
        std::vector<CString> rows;
        bool okAtStart = true;
        AnswerNextModal(ModalScript().Run([&](CWnd* wnd) {
            okAtStart = wnd->GetDlgItem(IDOK)->IsWindowEnabled() != 0;
            EXPECT_TRUE(select.GetGrid().IsWindowVisible());
            for (int r = 1; r < select.GetGrid().GetRowCount(); ++r)
                rows.push_back(select.GetGrid().GetItemText(r, 0) + L" " + select.GetGrid().GetItemText(r, 4));
            Shot(wnd, "inspection_select_event_" + Size(w, h) + ".png");
            TapCell(select.GetGrid(), 2, 1, true);
        }));
        EXPECT_EQ(select.Run(manager.GetEvents()), IDOK);
        EXPECT_FALSE(okAtStart);
        EXPECT_EQ(rows, (std::vector<CString>{L"20260512-01 No", L"20260512-02 Yes", L"20260513-03 No"}));
        EXPECT_EQ(select.GetSelected(), manager.GetEvents()->GetAt(1));
    }
}

// Tab labels count the ticked records and the errors; rows are sorted by
// code; only the tick column changes a record; the close box cancels.
TEST_F(InspectionDialogsTest, ReportDialogTabsAndTicks)
{
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        const int w = size.first, h = size.second;
        Screen(w, h);
        ConstInspGeoms geoms;
        const wchar_t* codes[5] = {L"WALL", L"CURB", L"ABUT", L"CURB", L"DITCH"};
        for (int i = 0; i < 5; ++i) {
            auto p = std::make_unique<ConstInspGeomPoint>();
            p->Set(CString(std::to_wstring(i + 1).c_str()), codes[i], L"", L"m", nullptr, L"");
            p->m_Include = i == 4 ? 0 : 1;
            p->m_Error = i == 0 ? 1 : 0;
            p->m_ErrorReason = i == 0 ? L"Code not in the code library" : L"";
            geoms.AddPoint(std::move(p));
        }
        CPrompt::ResetTestHook();
        CPrompt::ScriptAnswer(IDOK);
        CReportDlg dialog;
        CString points, lines, unticked;
        std::vector<CString> order;
        CString reason;
        CRect reasonCell, gridClient;
        int includeAfterTextTap = -1;
        AnswerNextModal(ModalScript().Run([&](CWnd* wnd) {
            dialog.GetTabButton(0)->GetWindowText(points);
            dialog.GetTabButton(1)->GetWindowText(lines);
            CGridCtrl& grid = dialog.GetGrid(0);
            for (int r = 1; r < grid.GetRowCount(); ++r)
                order.push_back(grid.GetItemText(r, 1));
            // The red row (WALL, last by code) says why in its last column.
            reason = grid.GetItemText(5, 5);
            grid.GetCellRect(5, 5, &reasonCell);
            grid.GetClientRect(&gridClient);
            Shot(wnd, "inspection_report_dialog_" + Size(w, h) + ".png");
            // Row 1 is ABUT (point 3): a tap on its code changes nothing.
            TapCell(grid, 1, 1);
            includeAfterTextTap = geoms.GetPoint(2)->m_Include;
            CRect cell;
            grid.GetCellRect(1, 0, &cell);
            auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(1, 0));
            vl::ui::test::Tap(&grid, check->GetCheckBoxRect(cell).CenterPoint());
            vl::ui::test::ProcessEvents();
            dialog.GetTabButton(0)->GetWindowText(unticked);
            TapAsPersonButton(wnd, CReportDlg::IDC_TAB_LINES);
            EXPECT_EQ(dialog.GetCurrentTab(), CReportDlg::TAB_LINES);
            EXPECT_FALSE(grid.IsWindowVisible());
            wnd->SendMessage(WM_CLOSE, 0, 0);
        }));
        EXPECT_NE(dialog.Run(L"20260512-01", &geoms), IDOK);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message,
                  L"Errors (1) were detected in the collected data. Please review the red highlighted records.");
        EXPECT_EQ(points, L"Points (4/5) (1 Error)");
        EXPECT_EQ(lines, L"Lines");
        EXPECT_EQ(order, (std::vector<CString>{L"ABUT", L"CURB", L"CURB", L"DITCH", L"WALL"}));
        EXPECT_EQ(reason, L"Code not in the code library");
        EXPECT_LE(reasonCell.right, gridClient.right) << "the reason is cut off at " << Size(w, h);
        EXPECT_EQ(includeAfterTextTap, 1);
        EXPECT_EQ(unticked, L"Points (3/5) (1 Error)");
        EXPECT_EQ(geoms.GetPoint(2)->m_Include, 0);
    }
    ConstInspGeoms two;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<ConstInspGeomPoint>();
        p->m_Error = 1;
        two.AddPoint(std::move(p));
    }
    CPrompt::ScriptAnswer(IDOK);
    CReportDlg dialog;
    CString label;
    AnswerNextModal(ModalScript().Run([&](CWnd* wnd) {
        dialog.GetTabButton(0)->GetWindowText(label);
        wnd->SendMessage(WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(dialog.Run(L"E", &two), IDOK);
    EXPECT_EQ(label, L"Points (2/2) (2 Errors)");
}

// The store-point dialog: typed letters complete a library code with the
// completed tail selected, Backspace does not complete, Up and Down stop at
// the ends; a new antenna height moves the elevation and the ellipsoidal
// height by the difference and stays in the profile after Cancel.
TEST_F(InspectionDialogsTest, StorePointDialogCodeKeysAndAntenna)
{
    ASSERT_NO_FATAL_FAILURE(UsePointStore());
    AddCode(L"ABUT", L"Abutment", L"m", 1);
    AddCode(L"ACCESS", L"Access", L"m", 1);
    AddCode(L"CURB", L"Curb line", L"m", 1);
    auto g2 = std::make_unique<G2>();
    {
        auto lock = g2->GetConfig()->LockActive();
        g2->GetConfig()->GetActiveProfile()->Antenna.Model = 100;
        g2->GetConfig()->GetActiveProfile()->Antenna.Height = 2.0;
    }
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        const int w = size.first, h = size.second;
        Screen(w, h);
        {
            auto lock = g2->GetConfig()->LockActive();
            g2->GetConfig()->GetActiveProfile()->Antenna.Height = 2.0;
        }
        G2DataStatistics statistics;
        statistics.m_AntennaHeightKind = 0;
        statistics.m_Position.m_Height = 150.0;
        statistics.m_GridA.m_Z = 100.0;
        Pnt point(L"", 500000.0, 5000000.0, 100.0);
        CStorePntDlg dialog;
        CString completed, afterBack, lastDown, firstUp;
        int selStart = -1, selEnd = -1;
        double elevation = 0.0;
        AnswerNextModal(ModalScript().Run([&](CWnd* wnd) {
            Type(wnd, CStorePntDlg::IDC_CODE, L"ab");
            auto* code = static_cast<CEdit*>(wnd->GetDlgItem(CStorePntDlg::IDC_CODE));
            code->GetWindowText(completed);
            code->GetSel(selStart, selEnd);
            EXPECT_TRUE(dialog.IsCodeListShown());
            Shot(wnd, "inspection_store_point_" + Size(w, h) + ".png");
            for (int i = 0; i < 4; ++i)
                ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_DOWN));
            vl::ui::test::ProcessEvents();
            code->GetWindowText(lastDown);
            for (int i = 0; i < 4; ++i)
                ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_UP));
            vl::ui::test::ProcessEvents();
            code->GetWindowText(firstUp);
            Type(wnd, CStorePntDlg::IDC_CODE, L"ab");
            ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_BACK));
            vl::ui::test::ProcessEvents();
            code->GetWindowText(afterBack);
            // Enter hides the code list that lies over the antenna height.
            ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
            vl::ui::test::ProcessEvents();
            EXPECT_FALSE(dialog.IsCodeListShown());
            Type(wnd, CStorePntDlg::IDC_ANTENNA, L"1.800");
            elevation = dialog.GetPoint().z;
            wnd->SendMessage(WM_COMMAND, IDCANCEL, 0);
        }));
        EXPECT_EQ(dialog.Run(&point, &statistics, L"E1"), IDCANCEL);
        EXPECT_EQ(completed, L"ABUT");
        EXPECT_EQ(selStart, 2);
        EXPECT_EQ(selEnd, 4);
        EXPECT_EQ(lastDown, L"CURB");
        EXPECT_EQ(firstUp, L"ABUT");
        EXPECT_EQ(afterBack, L"AB");
        EXPECT_NEAR(elevation, 100.2, 1e-9);
        EXPECT_NEAR(statistics.m_GridA.m_Z, 100.2, 1e-9);
        EXPECT_NEAR(statistics.m_Position.m_Height, 150.2, 1e-9);
        EXPECT_NEAR(g2->GetConfig()->GetActiveProfile()->Antenna.Height, 1.8, 1e-9);
        EXPECT_EQ(m_Points->GetCount(), 0u);
    }
    // Missing statistics or event: refused at once.
    Pnt point(L"", 1.0, 1.0, 1.0);
    G2DataStatistics statistics;
    CStorePntDlg dialog;
    EXPECT_EQ(dialog.Run(&point, nullptr, L"E1"), IDCANCEL);
    EXPECT_EQ(dialog.Run(&point, &statistics, L""), IDCANCEL);
}

// OK refuses a code outside the library and one with a comma; an id that
// exists takes the next free one and is checked again; the stored point
// carries the event, joins the figure, and the point-on-arc command becomes
// the straight one.
TEST_F(InspectionDialogsTest, StorePointDialogStores)
{
    ASSERT_NO_FATAL_FAILURE(UsePointStore());
    AddCode(L"CURB", L"Curb line", L"m", 1);
    m_Doc.GetFeatDoc()->AddFeature(L"CURB");
    ASSERT_EQ(m_Store.StorePoint(Pnt(L"1", 10.0, 10.0, 1.0), 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, L""), 1);
    m_App.Answers().SetLineToggle(CStorePntDlg::CMD_ARC);
    G2DataStatistics statistics;
    Pnt point(L"", 500000.0, 5000000.0, 100.0);
    point.SetIdTxt(L"1");
    point.m_Stored = 0;
    CStorePntDlg dialog;
    std::vector<bool> open;
    AnswerNextModal(ModalScript().Run([&](CWnd* wnd) {
        for (const wchar_t* code : {L"NOPE", L"CU,RB"}) {
            CPrompt::ScriptAnswer(IDOK);
            wnd->GetDlgItem(CStorePntDlg::IDC_CODE)->SetWindowText(code);
            wnd->SendMessage(WM_COMMAND, IDOK, 0);
            vl::ui::test::ProcessEvents();
            open.push_back(wnd->IsWindowVisible() != 0);
        }
        CString id;
        wnd->GetDlgItemText(CStorePntDlg::IDC_ID, id);
        EXPECT_EQ(id, L"2");   // taken at the first OK's question
        wnd->GetDlgItem(CStorePntDlg::IDC_CODE)->SetWindowText(L"CURB");
        wnd->SendMessage(WM_COMMAND, IDOK, 0);
    }));
    // Id 1 exists: the question's next free id.
    AnswerNextModal(CExistPntDlg::IDC_NEXT_ID);
    EXPECT_EQ(dialog.Run(&point, &statistics, L"E1"), IDOK);
    EXPECT_EQ(open, (std::vector<bool>{true, true}));
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_NE(CPrompt::Shown()[0].message.Find(L"\"NOPE\" is not in the code library"), -1);
    EXPECT_EQ(point.GetIdTxt(), L"2");
    const CgPoint* stored = m_Store.FindPoint(L"2");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getEventID(), L"E1");
    EXPECT_EQ(m_App.Answers().GetLineToggle(), CStorePntDlg::CMD_LINE);
}

// The point-on-arc button is off while the current figure ends in an arc;
// a letter id while letters are off is refused with the box that switches
// both id settings on, and the next OK passes.
TEST_F(InspectionDialogsTest, StorePointDialogArcAndLetterIds)
{
    ASSERT_NO_FATAL_FAILURE(UsePointStore());
    AddCode(L"CURB", L"Curb line", L"m", 1);
    m_Doc.GetFeatDoc()->AddFeature(L"CURB");
    auto figure = std::make_unique<FigInfo>();
    figure->number = 1;
    figure->Append(1.0, 1.0, 0.0, 0, 0, 0);
    figure->Append(2.0, 2.0, 0.0, 3, 0, 0);
    m_Figures->SetCurrentFigureDirect(m_Figures->AddFigureToList(std::move(figure)));
    m_App.m_AlphaNumericIds = 0;
    m_App.m_AlphaNumericCaseSensitive = 0;
    G2DataStatistics statistics;
    Pnt point(L"", 500000.0, 5000000.0, 100.0);
    CStorePntDlg dialog;
    bool arcEnabled = true, stayed = false;
    AnswerNextModal(ModalScript().Run([&](CWnd* wnd) {
        arcEnabled = wnd->GetDlgItem(CStorePntDlg::IDC_ARC)->IsWindowEnabled() != 0;
        wnd->GetDlgItem(CStorePntDlg::IDC_CODE)->SetWindowText(L"CURB");
        wnd->GetDlgItem(CStorePntDlg::IDC_ID)->SetWindowText(L"A1");
        CPrompt::ScriptAnswer(IDOK, nullptr, 1);
        wnd->SendMessage(WM_COMMAND, IDOK, 0);
        vl::ui::test::ProcessEvents();
        stayed = wnd->IsWindowVisible() != 0;
        wnd->SendMessage(WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(dialog.Run(&point, &statistics, L"E1"), IDOK);
    EXPECT_FALSE(arcEnabled);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].checkLabel, CString(CLoadStr(CStorePntDlg::IDS_ALLOW_LETTERS)));
    EXPECT_EQ(m_App.m_AlphaNumericIds, 1);
    EXPECT_EQ(m_App.m_AlphaNumericCaseSensitive, 1);
    EXPECT_NE(m_Store.FindPoint(L"A1"), nullptr);
}

} // namespace
