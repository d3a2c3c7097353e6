// The stake bar's storing beyond the plain point: a taken id never lets the
// staked point replace a stored one, a point the auto-locator located, the
// re-entry guards of storing, closing and zooming, the zoom's framing, the
// report's station-and-offset section, the raw records of a line, a point by
// station and offset and a road stake, and the sketch on the map at 640x480.
#include "BarTestSupport.h"

#include "AlignmentVL.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "CrossSectsVL.h"
#include "Gdi.h"
#include "HBaseView.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ObservationToolbar.h"
#include "Orientate.h"
#include "StakeBar.h"
#include "StakeBarServices.h"
#include "StakeServices.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TextDlg.h"
#include "TraverseCtrl.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr double kStoreUnset = CgPoint::kUnset;

// The auto-locator as a script: what its results dialog answers, what it
// located, and the descriptions it remembers (kept in upper case, so that
// the bar's read-back shows).
class ScriptedLocator : public CStakeBarServices {
public:
    CObservationToolbar* GetObservationBar() override
    {
        ++obsAsked;
        if (reenter)
            reenter();
        return obs;
    }
    void ShowStakeView(int on, LPCTSTR) override
    {
        if (on == 0) {
            ++viewsOff;
            if (reenter)
                reenter();
        }
    }
    int ShowAutoLocResults(int method, CString* id, CString* description, int* keep) override
    {
        ++resultsShown;
        shownMethod = method;
        *id = answerId;
        *description = answerDesc;
        *keep = answerKeep;
        return confirm;
    }
    int GetAutoLocLastResult(Pnt* point, Shot* shot) override
    {
        if (!hasResult)
            return 0;
        if (point)
            *point = located;
        *shot = lastShot;
        return 1;
    }
    CString GetAutoLocDescription(int method) override { return remembered[method]; }
    void SetAutoLocDescription(int method, LPCTSTR text) override
    {
        remembered[method] = text;
        remembered[method].MakeUpper();
    }

    int DescribeAutoLocLine(CString* text) override
    {
        if (lineText.IsEmpty())
            return 0;
        *text = lineText;
        return 1;
    }

    CObservationToolbar* obs = nullptr;
    std::function<void()> reenter;
    int obsAsked = 0, viewsOff = 0, resultsShown = 0, shownMethod = -1;
    int confirm = 1, answerKeep = 0, hasResult = 1;
    CString answerId, answerDesc, lineText;
    Pnt located;
    Shot lastShot{kStoreUnset, kStoreUnset, kStoreUnset, 0.0};
    CString remembered[6];
};

// The next point the stake manager stakes after an auto-located point.
class NextPointRecorder : public CStakeServices {
public:
    int ShowStakeBarForPoint(const Pnt& point) override
    {
        staked.push_back(point.GetIdTxt());
        return 1;
    }
    int ShowPointStakeBar(const Pnt& point) override
    {
        staked.push_back(point.GetIdTxt());
        return 1;
    }
    std::vector<CString> staked;
};

// A connected total station whose laser pointer is recorded.
class LocatingInstrument : public T2 {
public:
    int IsConnected() override { return 1; }
    void SetLaserPointer(int on, CProgressWnd*) override { laser.push_back(on); }
    std::vector<int> laser;
};

class StakeStoreTest : public vl::test::BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        const std::string dir = vl::test::HostPath(L"\\VL Projects\\StakeStore");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_EQ(m_points.OpenDatabase(L"\\VL Projects\\StakeStore\\StakeStore.dbf"), 1);
        m_store.SetCollection(&m_points);
        m_app.SetPnts(&m_store);
        ASSERT_EQ(m_app.GetZIRRaw()->SetFile(L"\\VL Projects\\StakeStore\\StakeStore.raw", 1), 1);
        ASSERT_TRUE(m_obs.CreateBar(m_frame, CObservationToolbar::IDD, CBRS_TOP | WS_VISIBLE, CObservationToolbar::IDD));
        ASSERT_TRUE(m_bar.CreateBar(m_frame, CStakeBar::IDD, CBRS_BOTTOM | WS_VISIBLE, CStakeBar::IDD));
        m_locator.obs = &m_obs;
        m_scoped = std::make_unique<ScopedServices<CStakeBarServices>>(&m_locator);
        Stk().m_ShowPointResultsDlg = 0;
        Stk().m_StoreStakePoint = 1;
        Stk().m_ShowPointLayoutDlg = 0;
        Stk().SetStakeSystem(0);
        Stk().SetTolerance(0.03, 1);
    }
    void TearDown() override
    {
        vl::ui::test::ProcessEvents();
        m_scoped.reset();
        m_bar.DestroyWindow();
        m_obs.DestroyWindow();
        m_app.GetZIRRaw()->DetachFile();
        m_app.SetPnts(nullptr);
        m_store.SetCollection(nullptr);
        BarTest::TearDown();
    }
    StkManager& Stk() { return *m_app.GetStakeManager(); }
    // A point stored in the project's database.
    CgPoint* Add(LPCTSTR id, double e, double n, double z, LPCTSTR desc = L"")
    {
        Pnt p(id, e, n, z);
        p.SetDesc(desc);
        EXPECT_EQ(m_store.StorePoint(p, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, L""), 1) << CStringA(id).GetString();
        return m_store.FindPoint(id);
    }
    std::string RawText() { return vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\StakeStore\\StakeStore.raw")); }
    CString Dist(double v) { return m_app.GetUtil()->FormatDistance(v, {}); }
    void StartGnss(CgPoint& point)
    {
        m_app.SetInstrumentType(4);
        m_bar.StakePoint(&point);
        m_bar.OnStartTimer();
    }

    CgPointsVL m_points;
    CSvPnts m_store;
    CObservationToolbar m_obs;
    CStakeBar m_bar;
    ScriptedLocator m_locator;
    std::unique_ptr<ScopedServices<CStakeBarServices>> m_scoped;
};

// Id method 0 names the staked point after its design point; that id is
// taken by the design point itself, so the store takes the next point id and
// the design point keeps its coordinates.
TEST_F(StakeStoreTest, ATakenIdNeverLetsTheStakedPointReplaceTheDesignPoint)
{
    CgPoint* design = Add(L"12", 100.0, 200.0, 10.0, L"peg");
    Stk().SetStakeIDMethod(0);
    m_app.GetTraverseCtrl()->SetPointId(L"300", 0, 0);
    StartGnss(*design);
    m_bar.UpdatePosition(200.01, 100.0, 10.2, 0.0, 0.0);
    AnswerNextModal(IDOK);   // the store dialog with the id it proposes
    m_bar.StoreStakedPoint(m_bar.GetCurrent(), Shot{kStoreUnset, kStoreUnset, kStoreUnset, 0.0});
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    CgPoint* kept = m_store.FindPoint(L"12");
    ASSERT_NE(kept, nullptr);
    EXPECT_DOUBLE_EQ(kept->getPnt().y, 200.0);
    EXPECT_DOUBLE_EQ(kept->getPnt().z, 10.0);
    CgPoint* staked = m_store.FindPoint(L"300");
    ASSERT_NE(staked, nullptr);
    EXPECT_DOUBLE_EQ(staked->getPnt().y, 200.01);
    EXPECT_DOUBLE_EQ(staked->getPnt().z, 10.2);
    EXPECT_NE(RawText().find("GK,PN300,"), std::string::npos) << RawText();
}

// A point the auto-locator located while staking: the results dialog's
// answer, the keep flag, a store that fails and a cancel, each with what
// reaches the project and the raw file.
TEST_F(StakeStoreTest, AutoLocatedPointByAnswer)
{
    auto* t2 = new LocatingInstrument;
    m_app.SetT2(t2);
    m_app.SetInstrumentType(2);
    NextPointRecorder next;
    ScopedServices<CStakeServices> nextScoped(&next);
    // Set up and oriented over S.
    CgPoint* station = Add(L"S", 1000.0, 5000.0, 100.0);
    COrientate* setup = m_app.GetTraverseCtrl()->GetOrientation();
    setup->SetStationPoint(station);
    setup->m_AzimuthSet = setup->m_HeightSet = setup->m_ObservationSet = 1;
    Add(L"D1", 1030.0, 5040.0, 102.0, L"design");
    Add(L"D2", 1060.0, 5040.0, 102.0, L"design");
    Add(L"K9", 1010.0, 5010.0, 101.0, L"old");
    m_locator.located.x = 1030.02, m_locator.located.y = 5040.01, m_locator.located.z = 101.9;
    m_locator.lastShot = Shot{36.87, 90.5, 50.01, 1.8};
    vl::ui::test::ClearModalLog();

    struct Case {
        const char* name;
        int enabled, confirm, keep, hasResult, method;
        const wchar_t* id;
        const char* record;       // the stake record written, or nothing
        double storedNorth;       // the stored point's northing, 0: none stored
        const wchar_t* storedDesc;
        const wchar_t* nextId;    // the next shot id afterwards
    } cases[] = {
        {"confirmed", 1, 1, 0, 1, 2, L"A1", "SK,OPS,FPA1,", 5040.01, L"CURB", L"A2"},
        {"keep the stored point", 1, 1, 1, 1, 1, L"K9", "SK,OPS,FPK9,", 5010.0, L"curb", L"K10"},
        {"taken id without keep", 1, 1, 0, 1, 1, L"D2", nullptr, 0.0, nullptr, L"77"},
        {"confirmed without a result", 1, 1, 0, 0, 1, L"A5", nullptr, 0.0, nullptr, L"77"},
        {"cancelled", 1, 0, 0, 1, 1, L"A6", "SK,OPS,FP,", 0.0, nullptr, L"77"},
        {"auto-location off", 0, 1, 0, 1, 1, L"A7", nullptr, 0.0, nullptr, L"77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t2->SetAutoLocationEnabled(c.enabled);
        t2->laser.clear();
        next.staked.clear();
        m_locator.resultsShown = 0;
        m_locator.confirm = c.confirm;
        m_locator.answerKeep = c.keep;
        m_locator.hasResult = c.hasResult;
        m_locator.answerId = c.id;
        m_locator.answerDesc = L"curb";
        Stk().m_StakeMethod = c.method;
        m_app.GetTraverseCtrl()->SetPointId(L"77", 0, 0);
        // The design point is being staked (role 0 until then).
        m_store.FindPoint(L"D1")->setRole(0);
        Pnt design = m_store.FindPoint(L"D1")->getPnt();
        m_bar.SetTarget(&design);
        const size_t before = RawText().size();
        const int d2Role = m_store.FindPoint(L"D2")->getRole();

        m_bar.StoreAutoLocatedPoint();

        const std::string written = RawText().substr(before);
        if (!c.enabled) {
            EXPECT_TRUE(t2->laser.empty());
            EXPECT_EQ(m_locator.resultsShown, 0);
            EXPECT_EQ(m_store.FindPoint(L"D1")->getRole(), 0);
            EXPECT_EQ(written, "");
            continue;
        }
        EXPECT_EQ(t2->laser, std::vector<int>{1});
        EXPECT_EQ(m_locator.resultsShown, 1);
        EXPECT_EQ(m_locator.shownMethod, c.method);
        if (c.record) {
            EXPECT_NE(written.find(c.record), std::string::npos) << written;
        } else {
            EXPECT_EQ(written.find("SK,"), std::string::npos) << written;
        }
        CgPoint* stored = m_store.FindPoint(c.id);
        if (c.storedNorth != 0.0) {
            ASSERT_NE(stored, nullptr);
            EXPECT_DOUBLE_EQ(stored->getPnt().y, c.storedNorth);
            EXPECT_EQ(stored->getPnt().GetDesc(), CString(c.storedDesc));
            EXPECT_EQ(stored->getRole(), 8);
        } else if (CString(c.id) == L"D2") {
            // The stored point of that id stays as it was.
            EXPECT_DOUBLE_EQ(stored->getPnt().x, 1060.0);
            EXPECT_EQ(stored->getRole(), d2Role);
        } else {
            EXPECT_EQ(stored, nullptr);
        }
        EXPECT_EQ(m_app.GetTraverseCtrl()->GetPointId(), CString(c.nextId));
        // Staked either way, then the next point is staked.
        EXPECT_EQ(m_store.FindPoint(L"D1")->getRole(), 3);
        EXPECT_EQ(next.staked.size(), 1u);
        // Nothing asked the surveyor on the way.
        EXPECT_TRUE(vl::ui::test::ModalLog().empty());
        vl::ui::test::ClearModalLog();
    }
    m_app.GetTraverseCtrl()->GetOrientation()->SetStationPoint(static_cast<CgPoint*>(nullptr));
}

// The caption of the auto-location methods along a line: the pipe names
// the figure segment its line was picked from and keeps the point's caption
// when the line came from none; the wall names the point laid out; the
// floor keeps the point's caption.
TEST_F(StakeStoreTest, AutoLocationCaptionNamesTheLineOrThePoint)
{
    CgPoint* design = Add(L"D7", 100.0, 200.0, 10.0);
    const struct {
        const char* name;
        int method;
        const wchar_t* line;    // the line's description, empty: none
        const wchar_t* title;   // null: the point's own caption
    } cases[] = {
        {"pipe picked from a segment", 5, L"EP:3 from 1 to 2", L"Auto-locate EP:3 from 1 to 2"},
        {"pipe typed as two names", 5, L"", nullptr},
        {"wall", 4, L"EP:3 from 1 to 2", L"Auto-locate D7"},
        {"floor", 2, L"EP:3 from 1 to 2", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_locator.lineText = c.line;
        Stk().m_StakeMethod = c.method;
        StartGnss(*design);
        EXPECT_EQ(m_bar.GetTitle(), c.title ? CString(c.title) : m_bar.GetCaption());
        EXPECT_NE(m_bar.GetCaption().Find(L"D7"), -1) << CStringA(m_bar.GetCaption()).GetString();
    }
    Stk().m_StakeMethod = 1;
}

// Storing, closing and zooming each return at once when called again while
// they run.
TEST_F(StakeStoreTest, StoringClosingAndZoomingAreNotReentered)
{
    CgPoint* design = Add(L"20", 100.0, 200.0, 10.0);
    StartGnss(*design);
    m_bar.UpdatePosition(200.01, 100.0, 10.0, 0.0, 0.0);
    const Pnt measured = m_bar.GetCurrent();
    const Shot none{kStoreUnset, kStoreUnset, kStoreUnset, 0.0};

    // Storing: the results dialog is open when the store comes again.
    Stk().m_ShowPointResultsDlg = 1;
    vl::ui::test::ClearModalLog();
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd*) { m_bar.StoreStakedPoint(measured, none); })
                        .Press(IDCANCEL));
    m_bar.StoreStakedPoint(measured, none);
    EXPECT_EQ(vl::ui::test::ModalLog().size(), 1u);   // no second results dialog
    Stk().m_ShowPointResultsDlg = 0;

    // Zooming: the guidance the zoom recomputes asks for the observation bar
    // once; a zoom from inside adds nothing.
    m_locator.obsAsked = 0;
    m_bar.OnZoom();
    const int once = m_locator.obsAsked;
    ASSERT_GT(once, 0);
    int depth = 0;
    m_locator.reenter = [&] {
        if (depth++ == 0)
            m_bar.OnZoom();
    };
    m_locator.obsAsked = 0;
    m_bar.OnZoom();
    EXPECT_EQ(m_locator.obsAsked, once);

    // Closing: hiding the stake view closes again.
    depth = 0;
    m_locator.viewsOff = 0;
    m_bar.CloseStakeBar(1);
    EXPECT_EQ(m_locator.viewsOff, 1);
    m_locator.reenter = nullptr;
}

// The map host of the zoom and sketch tests.
class StakeMapHost : public CFrameWnd {
public:
    NDCView* map = nullptr;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override
    {
        CPaintDC dc(this);
        if (!map)
            return;
        map->SetPaintDC(&dc);
        map->Redraw(1);
        map->SetPaintDC(nullptr);
    }
};

// Zoom inside the tolerance frames twice the tolerance around the target
// with the 0.2 margin; outside it, the rod and the target.
TEST_F(StakeStoreTest, ZoomFramesTheToleranceOrTheRodAndTarget)
{
    auto* host = new StakeMapHost;
    ASSERT_TRUE(host->Create(nullptr, L"Map", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 400)));
    NDCView view(m_app.GetNDCModel(), "?project", "msw", host);
    host->map = &view;
    view.Init();
    m_app.SetNDCView(&view);
    CgPoint* design = Add(L"21", 100.0, 200.0, 10.0);
    const struct {
        double tolerance, north;   // the rod due north of the target
        double height;             // the map window's height
        double centreNorth;
    } cases[] = {
        {0.05, 200.02, 0.05 * 2 * 1.2, 200.0},
        {0.03, 200.0, 0.03 * 2 * 1.2, 200.0},
        {0.05, 205.0, 5.0 * 1.2, 202.5},
    };
    for (const auto& c : cases) {
        Stk().SetTolerance(c.tolerance, 1);
        StartGnss(*design);
        m_bar.UpdatePosition(c.north, 100.0, 10.0, 0.0, 0.0);
        m_bar.OnZoom();
        const HCamera cam = view.GetCamera();
        EXPECT_NEAR(cam.height, c.height, 1e-9) << c.tolerance << " at " << c.north;
        const HPoint centre = m_app.GetNDCModel()->ToLocal(Pnt(L"", 100.0, c.centreNorth, 0.0));
        EXPECT_NEAR(cam.target.y, centre.y, 1e-9);
        EXPECT_NEAR(cam.target.x, centre.x, 1e-9);
    }
    m_bar.EndGuidanceGraphics();
    m_app.SetNDCView(nullptr);
    host->map = nullptr;
    host->DestroyWindow();
}

// A straight road north from (500, 1000), 100 long; with cross sections at
// 40 and 60 (shoulders -12 and 12 at 99.2, edges -8 and 8 at 100.0, crown
// 100.17) when sections is set.
void StoreRoad(AlignmentVL& road, bool sections)
{
    road.SetName(L"Main St");
    CoordGeomVL* geom = road.GetCoordGeoms()->GetFirst();
    auto* line = new LineVL(geom);
    line->SetEndPoints(Pnt(nullptr, 500.0, 1000.0, Pnt::kUnset), Pnt(nullptr, 500.0, 1100.0, Pnt::kUnset));
    geom->GeomList().push_back(line);
    if (!sections)
        return;
    for (double station : {40.0, 60.0}) {
        auto* section = new CrossSectVL(road.GetCrossSects());
        section->setSta(station);
        auto* surface = new CrossSectSurfVL(section);
        surface->setName(L"Design");
        auto* list = new PntList2D;
        for (const auto& p : {std::pair{-12.0, 99.2}, {-8.0, 100.0}, {0.0, 100.17}, {8.0, 100.0}, {12.0, 99.2}})
            list->Add(p.first, p.second);
        surface->PointLists().push_back(list);
        section->Surfaces().push_back(surface);
        road.GetCrossSects()->Sections().push_back(section);
    }
    road.m_UseCrossSections = 1;
    road.m_CurrentCrossSectSurfName = L"Design";
}

// The report's station and offset section for a design offset and the rod
// beside it: the side, the station word and the offset word, with a design
// offset within 0.05 of the line always getting "towards line".
TEST_F(StakeStoreTest, ReportStationAndOffsetSection)
{
    AlignmentVL road;
    StoreRoad(road, false);
    m_app.SetInstrumentType(4);
    const auto text = [](UINT id) { return CString(CLoadStr(id)); };
    const struct {
        double designOffset, rodStation, rodOffset;
        UINT side;
        CString stationWord;
        CString offsetWord;   // empty: no offset line
    } cases[] = {
        {0.04, 50.0, 0.01, 24592, text(24644), text(24649) + Dist(0.03)},
        {1.0, 50.0, 0.5, 24592, text(24644), text(24648) + Dist(0.5)},
        {1.0, 48.0, 1.0004, 24592, text(24645) + Dist(2.0), text(24647)},
        {-1.0, 53.0, -0.5, 24593, text(24646) + Dist(3.0), text(24648) + Dist(0.5)},
        {-1.0, 50.0, -1.5, 24593, text(24644), text(24649) + Dist(0.5)},
        {0.5, 50.0, 0.0, 24591, text(24644), CString()},
    };
    for (const auto& c : cases) {
        Pnt target(L"", 500.0 + c.designOffset, 1050.0, 100.0);
        ASSERT_EQ(m_bar.StakeByStationOffset(&road, &target, 0, 50.0, c.designOffset, nullptr), 1);
        m_bar.OnStartTimer();
        // East is the positive offset of a road running north.
        m_bar.UpdatePosition(1000.0 + c.rodStation, 500.0 + c.rodOffset, 100.0, 0.0, 0.0);
        const CString report = m_bar.BuildStakeReport();
        CString current;
        current.Format(text(24642), static_cast<LPCTSTR>(m_app.GetUtil()->FormatDistance(c.rodStation, [] {
                           DistanceFormat f;
                           f.station = 1;
                           return f;
                       }())),
                       static_cast<LPCTSTR>(text(c.side)), std::fabs(c.rodOffset));
        const CString stationLine = text(24643) + c.stationWord + L"\r\r\n";
        EXPECT_NE(report.Find(current + stationLine), -1) << c.designOffset << " " << CStringA(report).GetString();
        const CString offsetLine = CString(L"        ") + c.offsetWord + L"\r\r\n";
        if (c.offsetWord.IsEmpty()) {
            EXPECT_EQ(report.Find(CString(L"        ") + text(24647)), -1) << CStringA(report).GetString();
        } else {
            EXPECT_NE(report.Find(stationLine + offsetLine), -1) << c.designOffset << " "
                                                                 << CStringA(report).GetString();
        }
    }
}

} // namespace

namespace {

// The raw records of a stake kept without storing the point, for a line
// (2012), a point by station and offset (2013) and a road stake (2014), byte
// for byte, then read back by the raw file's own stake report.
TEST_F(StakeStoreTest, LineStationOffsetAndRoadStakeRecords)
{
    Stk().m_StoreStakePoint = 0;   // the stored answer: the records only
    m_app.SetInstrumentType(4);
    const Shot none{kStoreUnset, kStoreUnset, kStoreUnset, 0.0};
    struct Case {
        const char* name;
        bool sections;
        int mode;
        const char* records;
    } cases[] = {
        {"line", false, 2012, "GK,PN,N 1050.5000,E 500.2000,EL100.1000,--\r\n"},
        // Rod 0.5 ahead and 0.2 farther out than the design point at
        // station 50, 2.0 right, elevation 100.0.
        {"station and offset", false, 2013,
         "CF,ST50.000,OD1,OL2.200,EL100.1000,GD100.0000\r\n"
         "OE,ST50.000,OE0.200,OS0.500\r\n"
         "DE,PN,N 1050.0000,E 502.0000,EL100.0000,--\r\n"
         "SD,ND-0.5000,ED-0.2000,LD-0.1000\r\n"
         "GK,PN,N 1050.5000,E 502.2000,EL100.1000,--\r\n"},
        // Rod 13.8 left at station 50.5: the section at 60 is the nearest,
        // its left shoulder (488, 1060, 99.2) the hinge; 9.669 from it and
        // 0.9 above: fill, slope 1 designed, 10.743 measured.
        {"road", true, 2014,
         "SL,ST60.000,OD2,EL100.100,GD100.100,AS-9.500,HH9.669,VH0.900,HC13.800,VC0.000,CF1,DS1.000000,"
         "OB10.743359\r\n"
         "GK,PN,N 1050.5000,E 486.2000,EL100.1000,--\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlignmentVL road;
        StoreRoad(road, c.sections);
        if (c.mode == 2013) {
            Pnt target(L"", 502.0, 1050.0, 100.0);
            ASSERT_EQ(m_bar.StakeByStationOffset(&road, &target, 0, 50.0, 2.0, nullptr), 1);
        } else {
            m_bar.StakeAlignment(&road, 0, 0, 0);
        }
        m_bar.OnStartTimer();
        m_bar.UpdatePosition(1050.5, 500.2 + (c.mode == 2013 ? 2.0 : c.mode == 2014 ? -14.0 : 0.0), 100.1, 0.0, 0.0);
        const size_t before = RawText().size();
        m_bar.StoreStakedPoint(m_bar.GetCurrent(), none);
        EXPECT_EQ(m_bar.GetMeasureMode(), c.mode);
        const std::string written = RawText().substr(before);
        EXPECT_EQ(written, c.records) << written;
        m_bar.CloseStakeBar(1);
        vl::ui::test::ProcessEvents();
    }
    const wchar_t* report = L"\\VL Projects\\StakeStore\\stake.csv";
    ASSERT_EQ(m_app.GetZIRRaw()->ProcessFile(6, report, 3), 1);
    // The combined report reads the stake by station and offset back, on
    // the right of the line (offset direction 1).
    const std::string lines = vl::test::ReadHostFile(vl::test::HostPath(report));
    EXPECT_NE(lines.find("\r\n50.000,R,2.200,,,1050.000,502.000,100.000,100.100,-0.100,-0.500,-0.200,,\r\n"),
              std::string::npos)
        << lines;
}

// The staking sketch on the map at 640x480: target, tolerance circle and the
// dotted line from the rod.
TEST_F(StakeStoreTest, SketchOnTheMapRendersAtLandscape)
{
    m_scoped.reset();
    m_bar.DestroyWindow();
    m_obs.DestroyWindow();
    MakeFrame(640, 480);
    m_app.SetScreenSize(640, 480);
    auto* host = new StakeMapHost;
    ASSERT_TRUE(host->Create(nullptr, L"Map", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480)));
    NDCView view(m_app.GetNDCModel(), "?project", "msw", host);
    host->map = &view;
    view.Init();
    m_app.SetNDCView(&view);
    CStakeBar bar;
    ASSERT_TRUE(bar.CreateBar(m_frame, CStakeBar::IDD, CBRS_BOTTOM | WS_VISIBLE, CStakeBar::IDD));
    CgPoint* design = Add(L"40", 100.0, 200.0, 10.0, L"peg");
    Stk().SetTolerance(0.05, 1);
    m_app.SetInstrumentType(4);
    bar.StakePoint(design);
    bar.OnStartTimer();
    bar.UpdatePosition(199.3, 99.6, 10.0, 0.0, 0.0);   // 0.8 m off: line, target and circle
    bar.OnZoom();
    vl::ui::test::ProcessEvents();
    host->Invalidate();
    vl::ui::test::ProcessEvents();
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(host, dir + "/stake_sketch_640x480.png"));
    vl::test::KeepRendering(dir + "/stake_sketch_640x480.png");
    // The circle's fill (face colour 3) covers the map only while the rod is
    // inside the tolerance.
    const auto filledPixels = [&view] {
        CDC screen;
        EXPECT_TRUE(screen.CreateCompatibleDC(nullptr));
        CBitmap canvas;
        EXPECT_TRUE(canvas.CreateBitmap(640, 480, 1, 32, nullptr));
        CBitmap* old = screen.SelectObject(&canvas);
        view.Render(&screen, CRect(0, 0, 640, 480));
        int filled = 0;
        for (int y = 0; y < 480; y += 2)
            for (int x = 0; x < 640; x += 2)
                filled += screen.GetPixel(x, y) == RGB(0, 255, 0) ? 1 : 0;
        screen.SelectObject(old);
        return filled;
    };
    EXPECT_EQ(filledPixels(), 0);
    bar.UpdatePosition(199.98, 100.01, 10.0, 0.0, 0.0);   // inside: the circle filled
    host->Invalidate();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(host, dir + "/stake_sketch_inside_640x480.png"));
    vl::test::KeepRendering(dir + "/stake_sketch_inside_640x480.png");
    EXPECT_GT(filledPixels(), 200);   // a disc of about 28 pixels' radius
    bar.EndGuidanceGraphics();
    bar.DestroyWindow();
    m_app.SetNDCView(nullptr);
    host->map = nullptr;
    host->DestroyWindow();
    m_app.SetScreenSize(480, 640);
}

} // namespace
