// The reference-line setup, the invert tool and the station-and-offset bar
// through the real program against the simulator, by taps: the project
// "Lines" is set up over station 1 (2000 N, 3000 E, 50; the circle's zero
// at azimuth 330) as an earlier day left it.
//  - Reference line: from the setup-modes page, the line A-B (40 m due
//    east, typed 10 + 20 + 10 at azimuth 90) measured from a station south
//    of it and, after the simulated instrument is carried across, from one
//    north of it; OK stores S, A, C, D and B under consecutive free ids and
//    sets up on S, and a shot to a third prism of the line lands on it.
//  - Invert: from the offset-modes page, point 9 picked on the map, a depth
//    typed, Store: the point below it with the comment and its SP record.
//  - Offset bar: from the calculations page, the line from point 1 to
//    point 9 (due north) chosen by its points; a point at station 1025 (the
//    start at 1000) 2.5 right stored, then the station and offset of that
//    point and the point on the line stored.
#include "CgPoint.h"
#include "ComboTestSupport.h"
#include "DlgEditPnts.h"
#include "FreshProgramTest.h"
#include "InvertTool.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "MapViewBar.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "OffsetToolbar.h"
#include "Orientate.h"
#include "PersonInput.h"
#include "ReferenceLineDlg.h"
#include "SelectLineToolbar.h"
#include "SimulatorProcess.h"
#include "StationProjectSupport.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const wchar_t kLinesRaw[] = L"\\VL Projects\\Lines\\Lines.raw";

// The scene's prisms: A and B of the reference line (40 m due east, 0.8 m
// up), P on the line 20 m from A (on its grade).
struct LinesPrism {
    const char* id;
    double north, east, elevation;
};
const LinesPrism kLinesA = {"41", 2020.0, 2990.0, 50.50};
const LinesPrism kLinesB = {"42", 2020.0, 3030.0, 51.30};
const LinesPrism kLinesP = {"43", 2020.0, 3010.0, 50.90};

void WriteLinesScene(const std::string& path, double stationNorth, const char* aim)
{
    char text[512];
    std::string scene;
    std::snprintf(text, sizeof text, "station %.4f 3000 50\ninstrument-height 1.55\norientation 330\n", stationNorth);
    scene += text;
    for (const LinesPrism* p : {&kLinesA, &kLinesB, &kLinesP}) {
        std::snprintf(text, sizeof text, "prism %s %.4f %.4f %.4f 0\n", p->id, p->north, p->east, p->elevation);
        scene += text;
    }
    scene += std::string("aim ") + aim + "\n";
    vl::test::WriteHostFile(path, scene);
}

std::vector<std::string> LinesRawRecords()
{
    const std::string raw = vl::test::ReadHostFile(vl::test::HostPath(kLinesRaw));
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < raw.size()) {
        std::size_t end = raw.find('\n', at);
        if (end == std::string::npos)
            end = raw.size();
        std::string line = raw.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

int LinesNumber(const CString& id)
{
    return static_cast<int>(std::wcstol(id.GetString(), nullptr, 10));
}

void LinesShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

// Typing into a bar of the frame: the frame is the active window, as on the
// device once a menu page has closed, then the field is tapped and typed.
void LinesTypeInBar(CWnd* bar, int id, const std::wstring& text)
{
    if (CFrameWnd* frame = bar->GetParentFrame())
        frame->SetActiveWindow();
    vl::ui::test::ProcessEvents();
    TypeAsPerson(bar, id, text);
}

void LinesExpectAt(CVeltranoApp& app, const CString& id, double east, double north, double elevation)
{
    CgPoint* point = app.FindPoint(id);
    ASSERT_NE(point, nullptr) << "no point " << CStringA(id).GetString();
    EXPECT_NEAR(point->getEasting(), east, 0.001) << CStringA(id).GetString();
    EXPECT_NEAR(point->getNorthing(), north, 0.001) << CStringA(id).GetString();
    if (elevation != Pnt::kUnset)
        EXPECT_NEAR(point->getElevation(), elevation, 0.001) << CStringA(id).GetString();
}

class LineBarsTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(m_width, m_height);
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Lines"));
        m_scene = vl::test::DeviceRoot() + "/lines.scene";
        WriteLinesScene(m_scene, 2000.0, kLinesA.id);
        std::string output;
        ASSERT_TRUE(m_sim.Start(m_scene, vl::test::DeviceRoot() + "/lines-transcript.txt", output)) << output;
        ASSERT_NO_FATAL_FAILURE(OpenStationProject(m_app, L"Lines", &m_bar, StationShownLog));
        m_frame = m_app.GetMainFrame();
    }
    void TearDown() override
    {
        m_app.ExitProgram();
        vl::ui::test::ProcessEvents();
        m_app.ExitInstance();
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }

    // A button that opens a menu page, the page's entry, then the entry of
    // the sub-page it leads to.
    void TapThroughPages(CWnd* button, int pageEntry, int entry)
    {
        AnswerNextModal(ModalScript().Run([pageEntry](CWnd* w) {
            vl::ui::test::ProcessEvents();
            TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), pageEntry);
        }));
        AnswerNextModal(ModalScript().Run([entry](CWnd* w) {
            vl::ui::test::ProcessEvents();
            TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), entry);
        }));
        TapAsPerson(button);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
            << StationShownLog();
    }
    // The mode button's page and the mode's entry on a sub-page.
    void StartMode(int pageEntry, int entry)
    {
        TapThroughPages(m_bar->GetDlgItem(CT2DialogBar::IDC_MODE), pageEntry, entry);
    }

    void Aim(double stationNorth, const LinesPrism& prism)
    {
        WriteLinesScene(m_scene, stationNorth, prism.id);
        ASSERT_TRUE(m_sim.ReadAgain());
    }

    // A tap on a control that opens the store dialog: the dialog takes the
    // typed id (or the one it proposes), which is returned.
    CString TapAndStore(CWnd* control, const std::wstring& typedId = std::wstring())
    {
        CString id;
        AnswerNextModal(ModalScript().Run([&id, typedId](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
            if (!typedId.empty())
                TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, typedId);
            dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, id);
            TapAsPerson(dlg->GetDlgItem(IDOK));
        }));
        TapAsPerson(control);
        EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
            << StationShownLog();
        return id;
    }

    // Taps a stored point's marker on the map.
    void TapPointOnMap(const wchar_t* name)
    {
        CgPoint* point = m_app.FindPoint(CString(name));
        ASSERT_NE(point, nullptr);
        double x = 0, y = 0;
        m_app.GetNDCView()->WorldToPixel(
            m_app.GetNDCModel()->ToLocal(point->getEasting(), point->getNorthing(), 0.0), x, y);
        CWnd* view = m_frame->GetVeltranoView();
        CRect rc;
        view->GetClientRect(&rc);
        const CPoint at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
        ASSERT_TRUE(rc.PtInRect(at)) << "point " << CStringA(name).GetString() << " is off the map";
        vl::ui::test::Tap(view, at);
        vl::ui::test::ProcessEvents();
    }

    // One reference-line setup from a station at that northing: the line's
    // values typed, A and B measured by the page's buttons and the bar's
    // Measure, OK. The ids stored, S first.
    std::vector<CString> SetUpOnTheLine(double stationNorth, const std::string& shot)
    {
        std::vector<CString> ids;
        StartMode(1001, 32);
        auto* page = dynamic_cast<CReferenceLineDlg*>(m_bar->ReferenceLinePage().get());
        EXPECT_NE(page, nullptr) << StationShownLog();
        if (!page)
            return ids;
        EXPECT_TRUE(page->IsWindowVisible());
        EXPECT_EQ(m_bar->GetMeasureMode(), 32);
        TypeAsPerson(page, CReferenceLineDlg::IDC_HEIGHT, L"1.55");
        TypeAsPerson(page, CReferenceLineDlg::IDC_D1, L"10");
        TypeAsPerson(page, CReferenceLineDlg::IDC_AZIMUTH, L"90");
        TypeAsPerson(page, CReferenceLineDlg::IDC_D2, L"20");
        TypeAsPerson(page, CReferenceLineDlg::IDC_D3, L"10");
        const struct {
            int button;
            const LinesPrism* prism;
        } shots[] = {{CReferenceLineDlg::IDC_MEASURE_A, &kLinesA}, {CReferenceLineDlg::IDC_MEASURE_B, &kLinesB}};
        for (const auto& s : shots) {
            TapAsPerson(page->GetDlgItem(s.button));
            EXPECT_FALSE(page->IsWindowVisible()) << "the page stays over the map while measuring";
            Aim(stationNorth, *s.prism);
            const int before = page->GetInput().received1 + page->GetInput().received2;
            TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
            EXPECT_TRUE(vl::ui::test::PumpUntil(
                [&] { return page->GetInput().received1 + page->GetInput().received2 > before; }, 10000))
                << StationShownLog();
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(page->IsWindowVisible()) << "the page did not come back with the shot";
        }
        CString error;
        page->GetDlgItemText(CReferenceLineDlg::IDC_ERROR, error);
        EXPECT_NE(error.Find(L"0.000"), -1) << CStringA(error).GetString();
        EXPECT_TRUE(page->GetDlgItem(IDOK)->IsWindowEnabled());
        LinesShot(page, shot);
        if (stationNorth < 2020.0) {
            // The map shows the line, C and D and the station; back to the
            // page with the map view bar's back button.
            TapAsPerson(page->GetDlgItem(CKWDialog::IDC_THIRD_BUTTON));
            EXPECT_FALSE(page->IsWindowVisible());
            LinesShot(m_frame, "e2e_reference_line_map_480x640.png");
            CWnd* back = m_frame->GetCreatedBarByTemplate(CMapViewBar::IDD);
            EXPECT_NE(back, nullptr);
            if (back)
                TapAsPerson(back->GetDlgItem(CMapViewBar::IDC_BACK));
            EXPECT_TRUE(page->IsWindowVisible()) << "the page did not come back from the map";
        }
        // The ids from the controller's next one on that no point held.
        const CString next = m_app.GetTraverseCtrl()->GetPointId();
        m_before = m_stored;
        TapAsPerson(page->GetDlgItem(IDOK));
        vl::ui::test::ProcessEvents();
        EXPECT_FALSE(page->IsWindowVisible());
        EXPECT_EQ(m_bar->GetMeasureMode(), CT2DialogBar::MODE_STORE) << "OK did not end the mode";
        for (int n = LinesNumber(next); ids.size() < 5 && n < LinesNumber(next) + 50; ++n) {
            CString id;
            id.Format(L"%d", n);
            if (m_app.FindPoint(id) && m_stored.insert(n).second)
                ids.push_back(id);
        }
        return ids;
    }

    // The offset bar opened from the calculations page on the line from
    // point 1 to point 9, chosen by its two points.
    COffsetToolbar* OpenOffsetBarOnOneToNine()
    {
        // The menu, its calculations page (4), the station-and-offset entry (3).
        TapThroughPages(m_frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU), 4, 3);
        EXPECT_EQ(m_frame->GetCurrentMode(), 12) << "the line is not asked for first";
        auto* chooser = static_cast<CSelectLineToolbar*>(m_frame->GetCreatedBarByTemplate(CSelectLineToolbar::IDD));
        if (!chooser || !chooser->IsWindowVisible())
            return nullptr;
        vl::test::ChooseByData(chooser, CSelectLineToolbar::IDC_KIND, CSelectLineToolbar::KIND_POINTS);
        vl::ui::test::ProcessEvents();
        LinesTypeInBar(chooser, CSelectLineToolbar::IDC_POINT1, L"1");
        LinesTypeInBar(chooser, CSelectLineToolbar::IDC_POINT2, L"9");
        LinesTypeInBar(chooser, CSelectLineToolbar::IDC_POINT1, L"1");
        TapAsPerson(chooser->GetDlgItem(CSelectLineToolbar::IDC_ACCEPT));
        auto* bar = static_cast<COffsetToolbar*>(m_frame->GetCreatedBarByTemplate(COffsetToolbar::IDD));
        if (!bar || !bar->IsWindowVisible() || m_frame->GetCurrentMode() != 14 || !bar->GetFigure())
            return nullptr;
        return bar;
    }

    // Mode 2, both sides at 3: the two offset figures drawn on the map.
    void ShowOffsetFigures(COffsetToolbar* bar, const std::string& shot)
    {
        vl::test::ChooseByData(bar, COffsetToolbar::IDC_MODE, 2);
        LinesTypeInBar(bar, COffsetToolbar::IDC_OFFSET, L"3");
        TapAsPerson(bar->GetDlgItem(COffsetToolbar::IDC_BOTH));
        EXPECT_EQ(bar->IsResultValid(), 1);
        EXPECT_NE(bar->GetPreview(0), nullptr);
        EXPECT_NE(bar->GetPreview(1), nullptr);
        LinesShot(m_frame, shot);
    }

    int m_width = 480, m_height = 640;
    SimulatorProcess m_sim;
    std::string m_scene;
    CVeltranoApp m_app;
    CT2DialogBar* m_bar = nullptr;
    CMainFrame* m_frame = nullptr;
    // The numeric ids stored so far (the project's 1 and 9 first), and
    // those before the last setup.
    std::set<int> m_stored{1, 9};
    std::set<int> m_before;
};

} // namespace

// The line lies at (5000, 5000, 100) to (5040, 5000, 100.8) in the local
// system: A true (2990 E, 2020 N) moves to (5000, 5000), so everything
// moves by 2010 east and 2980 north and 49.5 up.
TEST_F(LineBarsTest, ReferenceLineSetupFromEitherSide)
{
    const struct {
        double stationNorth;
        double sNorth;   // the station in the local system
        const char* shot;
    } sides[] = {
        {2000.0, 4980.0, "e2e_reference_line_right_480x640.png"},   // south: right of A->B
        {2040.0, 5020.0, "e2e_reference_line_left_480x640.png"},    // north: left of A->B
    };
    for (const auto& side : sides) {
        SCOPED_TRACE(side.stationNorth);
        const std::vector<CString> ids = SetUpOnTheLine(side.stationNorth, side.shot);
        ASSERT_EQ(ids.size(), 5u) << StationShownLog();
        // Consecutive free ids: only ids stored before are passed over.
        for (std::size_t i = 1; i < ids.size(); ++i) {
            EXPECT_GT(LinesNumber(ids[i]), LinesNumber(ids[i - 1]));
            for (int n = LinesNumber(ids[i - 1]) + 1; n < LinesNumber(ids[i]); ++n)
                EXPECT_EQ(m_before.count(n), 1u) << "free id " << n << " passed over";
        }
        LinesExpectAt(m_app, ids[0], 5010.0, side.sNorth, 99.5);   // S
        LinesExpectAt(m_app, ids[1], 5000.0, 5000.0, 100.0);       // A
        LinesExpectAt(m_app, ids[2], 5010.0, 5000.0, 100.2);       // C
        LinesExpectAt(m_app, ids[3], 5030.0, 5000.0, 100.6);       // D
        LinesExpectAt(m_app, ids[4], 5040.0, 5000.0, 100.8);       // B
        const COrientate* setup = m_app.GetTraverseCtrl()->GetOrientation();
        ASSERT_NE(setup->GetStationPnt(), nullptr);
        EXPECT_EQ(setup->GetStationPnt()->GetIdTxt(), ids[0]);
        // The setup's records name S and A.
        const std::string occupied = "OC,OP" + std::string(CStringA(ids[0]).GetString()) + ",";
        const std::string backsight =
            "BK,OP" + std::string(CStringA(ids[0]).GetString()) + ",BP" + std::string(CStringA(ids[1]).GetString()) + ",";
        bool oc = false, bk = false;
        for (const std::string& line : LinesRawRecords()) {
            oc = oc || line.rfind(occupied, 0) == 0;
            bk = bk || line.rfind(backsight, 0) == 0;
        }
        EXPECT_TRUE(oc) << occupied;
        EXPECT_TRUE(bk) << backsight;

        // A shot to the third prism of the line lands on it, 20 m from A.
        ASSERT_NO_FATAL_FAILURE(Aim(side.stationNorth, kLinesP));
        const CString onLine = TapAndStore(m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
        ASSERT_FALSE(onLine.IsEmpty());
        LinesExpectAt(m_app, onLine, 5020.0, 5000.0, 100.4);
        m_stored.insert(LinesNumber(onLine));
    }
}

// Point 9 (3000 E, 2100 N, 51.000) as the rim: 2.350 below it.
TEST_F(LineBarsTest, InvertBelowAPointPickedOnTheMap)
{
    ASSERT_NO_FATAL_FAILURE(StartMode(1003, 30));
    auto* invert = dynamic_cast<CInvertTool*>(m_frame->GetCreatedBarByTemplate(CInvertTool::IDD));
    ASSERT_NE(invert, nullptr);
    ASSERT_TRUE(invert->IsWindowVisible()) << StationShownLog();
    EXPECT_EQ(m_frame->GetCurrentMode(), 16);
    EXPECT_FALSE(invert->GetDlgItem(CInvertTool::IDC_STORE)->IsWindowEnabled());

    // The pick button asks for a point on the map; a tap on 9 chooses it.
    TapAsPerson(invert->GetDlgItem(CInvertTool::IDC_PICK));
    EXPECT_EQ(m_app.GetNDCView()->GetHudText(), CString(CLoadStr(CInvertTool::IDS_PICK_PROMPT)));
    ASSERT_NO_FATAL_FAILURE(TapPointOnMap(L"9"));
    EXPECT_EQ(m_app.GetNDCView()->GetHudText(), CString()) << "the pick's prompt stays on the map";
    ASSERT_TRUE(invert->IsWindowVisible());
    EXPECT_EQ(invert->GetChosenId(), CString(L"9"));
    CString caption;
    invert->GetDlgItemText(CInvertTool::IDC_PICK, caption);
    EXPECT_EQ(caption, CString(L"9"));

    LinesTypeInBar(invert, CInvertTool::IDC_DEPTH, L"2.35");
    const CString stored = TapAndStore(invert->GetDlgItem(CInvertTool::IDC_STORE));
    ASSERT_FALSE(stored.IsEmpty()) << "the store dialog proposes no id";
    LinesExpectAt(m_app, stored, 3000.0, 2100.0, 48.65);
    LinesShot(m_frame, "e2e_invert_480x640.png");

    const std::vector<std::string> raw = LinesRawRecords();
    const std::string comment = "--OS,OP9,FP" + std::string(CStringA(stored).GetString()) + ",ND0.000,ED0.000,LD2.350";
    std::size_t at = 0;
    while (at < raw.size() && raw[at] != comment)
        ++at;
    ASSERT_LT(at + 1, raw.size()) << comment;
    EXPECT_EQ(raw[at + 1].rfind("SP,PN" + std::string(CStringA(stored).GetString()) + ",", 0), 0u) << raw[at + 1];
    EXPECT_NE(raw[at + 1].find("EL48.6500"), std::string::npos) << raw[at + 1];

    TapAsPerson(invert->GetDlgItem(CInvertTool::IDC_CLOSE));
    EXPECT_FALSE(invert->IsWindowVisible());
    EXPECT_NE(m_frame->GetCurrentMode(), 16);
}

// The line 1 -> 9 runs due north from (3000, 2000): station 1025 with the
// start at 1000 is 25 m north of point 1, 2.5 right of it is 2.5 east.
TEST_F(LineBarsTest, OffsetBarOnALineOfTwoPoints)
{
    COffsetToolbar* bar = OpenOffsetBarOnOneToNine();
    ASSERT_NE(bar, nullptr) << StationShownLog();

    // Mode 0: the point at a station and offset.
    ASSERT_NO_FATAL_FAILURE(vl::test::ChooseByData(bar, COffsetToolbar::IDC_MODE, 0));
    LinesTypeInBar(bar, COffsetToolbar::IDC_START, L"1000");
    LinesTypeInBar(bar, COffsetToolbar::IDC_STATION, L"1025");
    LinesTypeInBar(bar, COffsetToolbar::IDC_OFFSET, L"2.5");
    TapAsPerson(bar->GetDlgItem(COffsetToolbar::IDC_RIGHT));
    ASSERT_EQ(bar->IsResultValid(), 1);
    LinesShot(m_frame, "e2e_offset_bar_station_480x640.png");
    EXPECT_EQ(TapAndStore(bar->GetDlgItem(COffsetToolbar::IDC_STORE), L"OS1"), CString(L"OS1"));
    LinesExpectAt(m_app, CString(L"OS1"), 3002.5, 2025.0, Pnt::kUnset);

    // Mode 1: the station and offset of the stored point, and the point on
    // the line at its station.
    ASSERT_NO_FATAL_FAILURE(vl::test::ChooseByData(bar, COffsetToolbar::IDC_MODE, 1));
    LinesTypeInBar(bar, COffsetToolbar::IDC_POINT, L"OS1");
    LinesTypeInBar(bar, COffsetToolbar::IDC_START, L"1000");
    EXPECT_NEAR(bar->GetStation(), 1025.0, 0.001);
    EXPECT_NEAR(bar->GetOffset(), 2.5, 0.001);
    CString station;
    bar->GetDlgItemText(COffsetToolbar::IDC_STATION, station);
    EXPECT_NE(station.Find(L"025.000"), -1) << CStringA(station).GetString();
    LinesShot(m_frame, "e2e_offset_bar_point_480x640.png");
    EXPECT_EQ(TapAndStore(bar->GetDlgItem(COffsetToolbar::IDC_STORE), L"OS2"), CString(L"OS2"));
    LinesExpectAt(m_app, CString(L"OS2"), 3000.0, 2025.0, Pnt::kUnset);

    // Mode 2: the offset figures 3 m to both sides, stored as new points
    // under the next free ids, the left figure first.
    ShowOffsetFigures(bar, "e2e_offset_bar_figures_480x640.png");
    // The next id goes on from the last one typed ("OS2"): its prefix and
    // the number after it.
    const CString next = m_app.GetTraverseCtrl()->GetPointId();
    int digits = next.GetLength();
    while (digits > 0 && std::iswdigit(next[digits - 1]))
        --digits;
    const CString prefix = next.Left(digits);
    const int first = LinesNumber(next.Mid(digits));
    TapAsPerson(bar->GetDlgItem(COffsetToolbar::IDC_STORE));
    const double expected[4][2] = {{2997.0, 2000.0}, {2997.0, 2100.0}, {3003.0, 2000.0}, {3003.0, 2100.0}};
    int found = 0;
    for (int n = first; found < 4 && n < first + 20; ++n) {
        CString id;
        id.Format(L"%s%d", prefix.GetString(), n);
        if (!m_app.FindPoint(id))
            continue;
        LinesExpectAt(m_app, id, expected[found][0], expected[found][1], Pnt::kUnset);
        ++found;
    }
    EXPECT_EQ(found, 4) << "from " << CStringA(next).GetString();

    TapAsPerson(bar->GetDlgItem(COffsetToolbar::IDC_CLOSE));
    EXPECT_FALSE(bar->IsWindowVisible());
}

// The bar with its offset figures on a landscape screen.
class LineBarsLandscapeTest : public LineBarsTest {
public:
    LineBarsLandscapeTest()
    {
        m_width = 640;
        m_height = 480;
    }
};

TEST_F(LineBarsLandscapeTest, OffsetFiguresOnTheMap)
{
    COffsetToolbar* bar = OpenOffsetBarOnOneToNine();
    ASSERT_NE(bar, nullptr) << StationShownLog();
    ShowOffsetFigures(bar, "e2e_offset_bar_figures_640x480.png");
}
