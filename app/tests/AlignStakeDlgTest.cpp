// Road staking in the program's frame: the staking manager opens the road
// staking dialog on a road of the project's LandXML document (a straight
// road running north from station 1000, a vertical profile with a parabolic
// curve, cross sections at 1040 and 1060, a template set of two 3.5 lanes);
// entries in its fields give the station, offsets and design elevation from
// the road's design source, its section view and map markers follow, and the
// stake buttons open the stake bar by station and offset.
#include "MainFrm.h"

#include "AlignStakeDlg.h"
#include "AlignmentVL.h"
#include "ControlsList.h"
#include "CrossSectsVL.h"
#include "GradeModelVL.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "NDCControl.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "RenderHull.h"
#include "StakeBar.h"
#include "StkManager.h"
#include "SurfacesVL.h"
#include "SysMetrics.h"
#include "T2.h"
#include "TraverseCtrl.h"
#include "TscStat.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

class AlignStakeProjectDoc : public CVeltranoDoc {
public:
    CString GetProjectName() override { return L"Job1"; }
    int IsProjectOpen() override { return 1; }
};

// A total station that reports its link as connected.
class AlignStakeConnectedT2 : public T2 {
public:
    int IsConnected() override { return 1; }
};

// The road: north from (E 1000, N 5000) for 200 from station 1000; the
// profile rises at 4 % to a parabolic curve of 80 at 1100 (104.0) and falls
// at 2 % to 1200; sections at 1040 and 1060 (shoulders -12/12 at 99.2,
// edges -8/8 at 100.0, crown 100.17); the template set "Finished" two lanes
// of 3.5 falling at 2 % from the centre line.
constexpr const char* kRoadXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.0" date="2026-01-02" time="03:04:05" version="1.0">
  <Units><Metric areaUnit="squareMeter" linearUnit="meter" volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="milliBars" angularUnit="decimal degrees" directionUnit="decimal degrees"/></Units>
  <Alignments name="Roads">
    <Alignment name="Main" staStart="1000" length="200">
      <CoordGeom>
        <Line staStart="1000" length="200" dir="0"><Start>5000 1000</Start><End>5200 1000</End></Line>
      </CoordGeom>
      <Profile name="Design">
        <ProfAlign name="FG">
          <PVI>1000 100</PVI>
          <ParaCurve length="80">1100 104</ParaCurve>
          <PVI>1200 102</PVI>
        </ProfAlign>
      </Profile>
      <CrossSects>
        <CrossSect sta="1040"><CrossSectSurf name="Design"><PntList2D>-12 99.2 -8 100 0 100.17 8 100 12 99.2</PntList2D></CrossSectSurf></CrossSect>
        <CrossSect sta="1060"><CrossSectSurf name="Design"><PntList2D>-12 99.6 -8 100.4 0 100.57 8 100.4 12 99.6</PntList2D></CrossSectSurf></CrossSect>
      </CrossSects>
    </Alignment>
  </Alignments>
  <GradeModel name="Road template">
    <GradeSurface name="Finished" alignmentRef="Main">
      <Zones side="right">
        <Zone priority="1" staStart="1000" staEnd="1200">
          <ZoneWidth staStart="1000" staEnd="1200" startWidth="3.5"/>
          <ZoneSlope staStart="1000" staEnd="1200" startVertValue="-0.02" startVertType="grade"/>
        </Zone>
      </Zones>
      <Zones side="left">
        <Zone priority="1" staStart="1000" staEnd="1200">
          <ZoneWidth staStart="1000" staEnd="1200" startWidth="3.5"/>
          <ZoneSlope staStart="1000" staEnd="1200" startVertValue="-0.02" startVertType="grade"/>
        </Zone>
      </Zones>
    </GradeSurface>
  </GradeModel>
</LandXML>
)";

// The profile's elevation by its formulas: grade 4 % then the parabola
// from 1060 to 1140, then -2 %.
double AlignStakeProfileZ(double station)
{
    const double g1 = 0.04, g2 = -0.02, L = 80.0, xv = 1100.0, zv = 104.0;
    if (station <= xv - L / 2)
        return 100.0 + (station - 1000.0) * g1;
    if (station >= xv + L / 2)
        return zv + (station - xv) * g2;
    const double f = station - (xv - L / 2);
    return zv - g1 * L / 2 + g1 * f + (g2 - g1) * f * f / (2 * L);
}

class AlignStakeDlgTest : public LangbaseTest {
protected:
    void Open(int width, int height)
    {
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        m_app.m_FirstLoadLanguage = 0;
        m_app.SetScreenSize(width, height);
        vl::ui::SetScreenSize(width, height);
        m_doc = new AlignStakeProjectDoc;
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        ctx.m_pCurrentDoc = m_doc;
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr,
                                    nullptr, 0, &ctx));
        m_app.m_pMainWnd = m_frame;
        m_hwnd = m_frame->GetSafeHwnd();
        m_frame->InitialUpdateFrame(m_doc, TRUE);
        m_frame->RecalcBars(0);
        m_frame->RecalcLayout();
        vl::ui::test::ProcessEvents();
        m_app.SetT2(new AlignStakeConnectedT2);
        m_app.SetInstrumentType(4);
        // The road from its LandXML text into the project's document.
        const std::wstring path = L"\\VL Projects\\Job1\\road.xml";
        vl::test::WriteHostFile(vl::test::HostPath(path), kRoadXml);
        m_doc->CreateLXDoc();
        LXDocVL* lx = m_doc->GetLXDoc();
        ASSERT_NE(lx, nullptr);
        LandXML reader;
        CString error, warnings;
        ASSERT_TRUE(reader.Load(CString(path.c_str()), lx, nullptr, &error, &warnings)) << CStringA(error).GetString();
        m_road = lx->FindAlignment(L"Main");
        ASSERT_NE(m_road, nullptr);
        ASSERT_TRUE(m_road->SelectFirstProfile());
        for (GradeModelVL* model : lx->GetGradeModels()->GetList())
            for (auto& entry : model->GetGradeSurfaces()->GetMap())
                m_templateSet = entry.second;
        ASSERT_NE(m_templateSet, nullptr);
        ASSERT_NE(m_templateSet->GetLXDocParent(), nullptr);
        ASSERT_TRUE(m_templateSet->hasValue_AlignmentRef());
    }
    void TearDown() override
    {
        if (StkManager* stk = m_app.GetStakeManager())
            if (CAlignStakeDlg* dlg = stk->GetAlignStakeDlg())
                dlg->ForgetAlignment(m_road);
        if (m_frame && IsWindow(m_hwnd)) {
            m_frame->ShowStakeBar(0);
            m_frame->DestroyWindow();
        }
        m_app.m_pMainWnd = nullptr;
        m_app.SetScreenSize(480, 640);
        LangbaseTest::TearDown();
    }

    // Design sources of the road.
    void UseSections()
    {
        m_road->m_UseCrossSections = 1;
        m_road->m_UseTemplate = m_road->m_UseSurface = 0;
        m_road->m_CurrentCrossSectSurfName = L"Design";
    }
    void UseTemplate()
    {
        m_road->m_UseCrossSections = m_road->m_UseSurface = 0;
        m_road->m_UseTemplate = 1;
        m_road->m_TemplateSet = m_templateSet;
        m_road->m_TemplateName = L"Finished";
    }
    void UseProfileOnly() { m_road->m_UseCrossSections = m_road->m_UseTemplate = m_road->m_UseSurface = 0; }

    // Road staking from the staking manager, as the road tool starts it.
    CAlignStakeDlg* Stake(int recreate)
    {
        StkManager* stk = m_app.GetStakeManager();
        stk->StakeAlignment(m_road, recreate);
        vl::ui::test::ProcessEvents();
        CAlignStakeDlg* dlg = stk->GetAlignStakeDlg();
        EXPECT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg && dlg->IsWindowVisible());
        return dlg;
    }
    // An entry: the field's text, then the field loses the focus.
    static void Enter(CAlignStakeDlg* dlg, int id, const wchar_t* text)
    {
        dlg->SetDlgItemText(id, text);
        dlg->SendMessage(WM_COMMAND, MAKELONG(id, EN_KILLFOCUS),
                         reinterpret_cast<LPARAM>(dlg->GetDlgItem(id)->GetSafeHwnd()));
    }
    static CString Field(CAlignStakeDlg* dlg, int id)
    {
        CString text;
        dlg->GetDlgItemText(id, text);
        return text;
    }
    static void Press(CAlignStakeDlg* dlg, int id)
    {
        dlg->SendMessage(WM_COMMAND, MAKELONG(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(dlg->GetDlgItem(id)->GetSafeHwnd()));
    }
    // Items of a sub-segment of the section view.
    static int ItemsIn(CAlignStakeDlg* dlg, const char* sub)
    {
        const HC_KEY key = dlg->GetSectionView()->GetDriverKey();
        if (key == HC_NO_KEY || !rh::OpenSegmentByKey(key))
            return -1;
        int count = 0;
        rh::OpenSegment(sub);
        rh::BeginContentsSearch(".", "geometry");
        std::string type;
        HC_KEY item = HC_NO_KEY;
        while (rh::FindContents(type, item))
            ++count;
        rh::EndContentsSearch();
        rh::CloseSegment();
        rh::CloseSegment();
        return count;
    }

    CVeltranoApp m_app;
    CMainFrame* m_frame = nullptr;
    AlignStakeProjectDoc* m_doc = nullptr;
    HWND m_hwnd = nullptr;
    AlignmentVL* m_road = nullptr;
    GradeSurfaceVL* m_templateSet = nullptr;
};

// The Part's cases of the entries, on the template set (stations typed) and
// on the cross sections (stations from the list).
TEST_F(AlignStakeDlgTest, EntriesGiveTheDesignPointFromTheDesignSource)
{
    Open(480, 640);
    ASSERT_FALSE(HasFatalFailure());
    UseProfileOnly();
    m_road->m_TemplateName = L"Finished";
    CAlignStakeDlg* dlg = Stake(1);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->m_Station, 1000.0);

    // A negative offset shows unsigned with the left word; 0 is on line.
    Enter(dlg, CAlignStakeDlg::IDC_OFFSET, L"-3.5");
    EXPECT_EQ(dlg->m_Side, -1.0);
    EXPECT_EQ(dlg->m_Offset, 3.5);
    EXPECT_EQ(Field(dlg, CAlignStakeDlg::IDC_OFFSET), dlg->FormatDistance(3.5));
    EXPECT_EQ(Field(dlg, CAlignStakeDlg::IDC_OFFSET).Find(L"-"), -1);
    EXPECT_EQ(Field(dlg, CAlignStakeDlg::IDC_SIDE), CString(CLoadStr(CAlignStakeDlg::IDS_SIDE_LEFT)));
    Enter(dlg, CAlignStakeDlg::IDC_OFFSET, L"0");
    EXPECT_EQ(Field(dlg, CAlignStakeDlg::IDC_SIDE), CString(CLoadStr(CAlignStakeDlg::IDS_SIDE_ON_LINE)));

    // Profile only: the vertical offset and a typed design elevation leave
    // the design elevation at the profile's.
    Enter(dlg, CAlignStakeDlg::IDC_STATION, L"1080");
    EXPECT_NEAR(dlg->m_DesignElev, AlignStakeProfileZ(1080.0), 1e-9);
    Enter(dlg, CAlignStakeDlg::IDC_VERT_OFFSET, L"0.5");
    EXPECT_NEAR(dlg->m_DesignElev, AlignStakeProfileZ(1080.0), 1e-9);
    Enter(dlg, CAlignStakeDlg::IDC_DESIGN_ELEV, L"200");
    EXPECT_NEAR(dlg->m_DesignElev, AlignStakeProfileZ(1080.0), 1e-9);
    Enter(dlg, CAlignStakeDlg::IDC_VERT_OFFSET, L"0");
    // Before the profile's start there is no design elevation (not the
    // last one shown), and the stake point has none either.
    Enter(dlg, CAlignStakeDlg::IDC_STATION, L"990");
    EXPECT_EQ(dlg->m_DesignElev, CAlignStakeDlg::kUnset);
    EXPECT_TRUE(dlg->m_StakePoint.IsDefined());
    EXPECT_EQ(dlg->m_StakePoint.z, CAlignStakeDlg::kUnset);
    EXPECT_TRUE(Field(dlg, CAlignStakeDlg::IDC_DESIGN_ELEV).IsEmpty());

    // A station the road's reader refuses: "Station Error" with its message,
    // the station unset and no stake point; an empty field: unset, silent.
    CPrompt::ResetTestHook();
    Enter(dlg, CAlignStakeDlg::IDC_STATION, L"1+2+x");
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(CAlignStakeDlg::IDS_STATION_ERROR)));
    EXPECT_FALSE(CPrompt::Shown()[0].message.IsEmpty());
    EXPECT_EQ(dlg->m_Station, CAlignStakeDlg::kUnset);
    EXPECT_FALSE(dlg->m_StakePoint.IsDefined());
    EXPECT_TRUE(Field(dlg, CAlignStakeDlg::IDC_STATION).IsEmpty());
    CPrompt::ResetTestHook();
    Enter(dlg, CAlignStakeDlg::IDC_STATION, L"");
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_EQ(dlg->m_Station, CAlignStakeDlg::kUnset);

    // Previous from 4.0 (internal) by 10 stops at 0; next has no bound.
    struct Step {
        const char* name;
        double from, interval;
        int id;
        double to;
    } steps[] = {
        {"previous stops at 0", 4.0, 10.0, CAlignStakeDlg::IDC_PREV_STATION, 0.0},
        {"next beyond the end", 1195.0, 10.0, CAlignStakeDlg::IDC_NEXT_STATION, 1205.0},
        {"previous by 25", 1100.0, 25.0, CAlignStakeDlg::IDC_PREV_STATION, 1075.0},
    };
    for (const Step& s : steps) {
        dlg->m_Station = s.from;
        Enter(dlg, CAlignStakeDlg::IDC_INTERVAL, std::to_wstring(s.interval).c_str());
        Press(dlg, s.id);
        EXPECT_NEAR(dlg->m_Station, s.to, 1e-9) << s.name;
    }
    EXPECT_EQ(m_app.GetStakeManager()->m_StationInterval, 25.0);

    // A template set: the section at the station; a typed offset on a
    // section point selects it, and the stake point carries the point's
    // elevation plus the vertical offset at the total offset.
    UseTemplate();
    dlg = Stake(1);
    Enter(dlg, CAlignStakeDlg::IDC_STATION, L"1100");
    ASSERT_NE(dlg->m_SectionSurf, nullptr);
    Enter(dlg, CAlignStakeDlg::IDC_OFFSET, L"3.5");
    ASSERT_GE(dlg->m_PointIndex, 0);
    // The section's points: centre line and the lane edges 3.5 either side,
    // lower.
    double o = 0.0, edge = 0.0, centre = 0.0;
    ASSERT_TRUE(dlg->m_SectionSurf->getOffsetElevAt(dlg->m_PointIndex, &o, &edge));
    EXPECT_NEAR(o, 3.5, 1e-9);
    const int centreIndex = dlg->PointIndexAt(0.0);
    ASSERT_GE(centreIndex, 0);
    ASSERT_TRUE(dlg->m_SectionSurf->getOffsetElevAt(centreIndex, &o, &centre));
    EXPECT_LT(edge, centre);
    EXPECT_EQ(dlg->m_OffsetElev, edge);
    Enter(dlg, CAlignStakeDlg::IDC_EXTRA_OFFSET, L"1.5");
    Enter(dlg, CAlignStakeDlg::IDC_VERT_OFFSET, L"0.25");
    EXPECT_NEAR(dlg->m_TotalOffset, 5.0, 1e-9);
    EXPECT_NEAR(dlg->m_StakePoint.x, 1005.0, 1e-6);
    EXPECT_NEAR(dlg->m_StakePoint.y, 5100.0, 1e-6);
    EXPECT_NEAR(dlg->m_StakePoint.z, edge + 0.25, 1e-9);
    EXPECT_NEAR(dlg->m_SectionPoint.x, 1003.5, 1e-6);
    // A free offset between points: the elevation interpolated at the total
    // offset (1.75 + 1.5 = 3.25 from the centre line).
    Enter(dlg, CAlignStakeDlg::IDC_OFFSET, L"1.75");
    EXPECT_EQ(dlg->m_PointIndex, -1);
    const double between = centre + (edge - centre) * 3.25 / 3.5;
    EXPECT_NEAR(dlg->m_OffsetElev, between, 1e-9);
    EXPECT_NEAR(dlg->m_DesignElev, between + 0.25, 1e-9);

    // Stepping past the ends keeps the outermost point.
    const int count = dlg->m_SectionSurf->getCount();
    for (int i = 0; i < count + 2; ++i)
        Press(dlg, CAlignStakeDlg::IDC_NEXT_RIGHT);
    EXPECT_EQ(dlg->m_PointIndex, count - 1);
    for (int i = 0; i < count + 2; ++i)
        Press(dlg, CAlignStakeDlg::IDC_NEXT_LEFT);
    EXPECT_EQ(dlg->m_PointIndex, 0);
    EXPECT_EQ(dlg->m_Side, -1.0);
}

TEST_F(AlignStakeDlgTest, CrossSectionsComeFromTheListAndItsNeighbours)
{
    Open(480, 640);
    ASSERT_FALSE(HasFatalFailure());
    UseSections();
    CAlignStakeDlg* dlg = Stake(1);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->m_Station, 1040.0);
    EXPECT_TRUE(dlg->GetDlgItem(CAlignStakeDlg::IDC_STATION_LIST)->IsWindowVisible());
    EXPECT_FALSE(dlg->GetDlgItem(CAlignStakeDlg::IDC_STATION)->IsWindowVisible());
    EXPECT_FALSE(dlg->GetDlgItem(CAlignStakeDlg::IDC_INTERVAL)->IsWindowEnabled());
    EXPECT_EQ(m_road->m_CurrentSection, m_road->CrossSectAtStation(1040.0));
    // Free offset right of the centre line: between 0 (100.17) and 8 (100.0).
    Enter(dlg, CAlignStakeDlg::IDC_OFFSET, L"4");
    EXPECT_NEAR(dlg->m_DesignElev, 100.085, 1e-9);
    Press(dlg, CAlignStakeDlg::IDC_NEXT_STATION);
    EXPECT_EQ(dlg->m_Station, 1060.0);
    EXPECT_NEAR(dlg->m_DesignElev, 100.485, 1e-9);
    // The list follows: an entry read back keeps the station.
    auto* list = static_cast<CComboBox*>(dlg->GetDlgItem(CAlignStakeDlg::IDC_STATION_LIST));
    EXPECT_EQ(list->GetCurSel(), 1);
    Enter(dlg, CAlignStakeDlg::IDC_VERT_OFFSET, L"0");
    EXPECT_EQ(dlg->m_Station, 1060.0);
    Press(dlg, CAlignStakeDlg::IDC_NEXT_STATION);   // no section after 1060
    EXPECT_EQ(dlg->m_Station, 1060.0);
    Press(dlg, CAlignStakeDlg::IDC_PREV_STATION);
    EXPECT_EQ(dlg->m_Station, 1040.0);

    // The section point staked: the total offset drops the extra offset,
    // the road is marked for staking by section and the stake bar opens on
    // the road at the station and signed offset.
    Enter(dlg, CAlignStakeDlg::IDC_OFFSET, L"-8");
    Enter(dlg, CAlignStakeDlg::IDC_EXTRA_OFFSET, L"2");
    EXPECT_NEAR(dlg->m_TotalOffset, 10.0, 1e-9);
    Press(dlg, CAlignStakeDlg::IDC_STAKE_SECTION);
    vl::ui::test::ProcessEvents();
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_NEAR(dlg->m_TotalOffset, 8.0, 1e-9);
    EXPECT_EQ(m_road->m_StakeBySection, 1);
    EXPECT_EQ(m_road->m_StakeStation, 1040.0);
    EXPECT_NEAR(m_road->m_StakeOffset, 8.0, 1e-9);
    EXPECT_NEAR(m_road->m_StakeCentreElev, AlignStakeProfileZ(1040.0), 1e-9);
    EXPECT_EQ(m_frame->GetCurrentMode(), 7);
    EXPECT_NE(m_frame->GetStakeBar()->GetStakeKind(), 0);

    // Back to road staking (as the stake bar's close returns): the road's
    // remembered values; the design point staked with the instrument
    // connected.
    m_frame->ShowStakeBar(0);
    dlg = Stake(0);
    EXPECT_EQ(dlg->m_Station, 1040.0);
    EXPECT_EQ(dlg->m_ExtraOffset, 0.0);
    Enter(dlg, CAlignStakeDlg::IDC_EXTRA_OFFSET, L"0.5");
    Press(dlg, CAlignStakeDlg::IDC_STAKE_POINT);
    vl::ui::test::ProcessEvents();
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(m_road->m_StakeBySection, 0);
    EXPECT_NEAR(m_road->m_StakeExtraOffset, 0.5, 1e-9);
    EXPECT_EQ(m_frame->GetCurrentMode(), 7);
}

// After a store on the road the stake bar offers the offset stake beside the
// road; staking it and closing returns to road staking on the remembered
// station.
TEST_F(AlignStakeDlgTest, AStoreOffersTheOffsetStakeAndClosingReturnsToRoadStaking)
{
    Open(480, 640);
    ASSERT_FALSE(HasFatalFailure());
    UseSections();
    CAlignStakeDlg* dlg = Stake(1);
    ASSERT_NE(dlg, nullptr);
    Enter(dlg, CAlignStakeDlg::IDC_OFFSET, L"-8");
    Press(dlg, CAlignStakeDlg::IDC_STAKE_SECTION);
    vl::ui::test::ProcessEvents();
    CStakeBar* bar = m_frame->GetStakeBar();
    ASSERT_EQ(m_frame->GetCurrentMode(), 7);
    // The store's results: 2 left of the section point at 1040.
    TscStat* job = m_app.GetTraverseCtrl()->GetTscStat();
    job->m_Station = 1040.0;
    job->m_Offset = 2.0;
    job->m_HC = 0.0;
    job->m_OffsetDirection = 2;
    job->m_StakeElevation = 100.0;
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1);
    bar->OnPointStored();
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(24673)));
    ASSERT_NE(bar->GetPoint(), nullptr);
    Pnt offsetStake;
    bar->GetPoint()->getPnt(offsetStake);
    EXPECT_NEAR(offsetStake.x, 998.0, 1e-6);
    EXPECT_NEAR(offsetStake.y, 5040.0, 1e-6);
    EXPECT_EQ(bar->IsReturningToRoad(), 1);
    bar->CloseStakeBar(0);
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->GetAlignment(), m_road);
    EXPECT_EQ(dlg->m_Station, 1040.0);
}

// The mends: a road never staked resumes at its start station; a free
// offset on a section without points keeps the elevations; each template
// section replaced is freed and the road never names a freed one.
TEST_F(AlignStakeDlgTest, ResumingEmptySectionsAndReplacedTemplateSections)
{
    Open(480, 640);
    ASSERT_FALSE(HasFatalFailure());
    UseTemplate();
    ASSERT_EQ(m_road->m_StakeStation, CAlignStakeDlg::kUnset);
    CAlignStakeDlg* dlg = Stake(0);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->m_Station, 1000.0);
    EXPECT_NE(Field(dlg, CAlignStakeDlg::IDC_STATION).Find(L"000.000"), -1);

    // Each entry builds a new template section; the one before is gone and
    // the road's current section is the one held.
    Enter(dlg, CAlignStakeDlg::IDC_STATION, L"1110");
    CrossSectVL* first = dlg->GetTemplateSection();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_road->m_CurrentSection, first);
    Enter(dlg, CAlignStakeDlg::IDC_STATION, L"1120");
    CrossSectVL* second = dlg->GetTemplateSection();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_road->m_CurrentSection, second);
    // At a station where the road has a section of its own the template's
    // surface goes into it: one at a time, the one before removed.
    CrossSectVL* own = m_road->CrossSectAtStation(1040.0);
    ASSERT_NE(own, nullptr);
    for (const wchar_t* station : {L"1040", L"1040", L"1120", L"1040"})
        Enter(dlg, CAlignStakeDlg::IDC_STATION, station);
    EXPECT_EQ(own->Surfaces().size(), 2u);
    EXPECT_EQ(dlg->GetTemplateSection(), nullptr);
    EXPECT_EQ(m_road->m_CurrentSection, own);
    // Letting the road go (it is removed) takes the held section and
    // surface away, and the road's current section with them.
    Enter(dlg, CAlignStakeDlg::IDC_STATION, L"1120");
    dlg->ForgetAlignment(m_road);
    EXPECT_EQ(dlg->GetTemplateSection(), nullptr);
    EXPECT_EQ(m_road->m_CurrentSection, nullptr);
    EXPECT_EQ(own->Surfaces().size(), 1u);

    // A section without points (a new template set's empty zones): a free
    // offset keeps the design elevation and gives no outermost point.
    auto* empty = new CrossSectVL(m_road->GetCrossSects());
    empty->setSta(1150.0);
    auto* surface = new CrossSectSurfVL(empty);
    surface->setName(L"Design");
    empty->Surfaces().push_back(surface);
    m_road->GetCrossSects()->Sections().push_back(empty);
    UseSections();
    m_road->m_StakeStation = 1150.0;
    dlg = Stake(0);
    ASSERT_EQ(dlg->m_SectionSurf, surface);
    // Resumed on a new dialog, the list holds the road's stations with the
    // remembered one chosen.
    auto* list = static_cast<CComboBox*>(dlg->GetDlgItem(CAlignStakeDlg::IDC_STATION_LIST));
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetItemDataPtr(list->GetCurSel()), surface);
    Enter(dlg, CAlignStakeDlg::IDC_DESIGN_ELEV, L"123");
    Enter(dlg, CAlignStakeDlg::IDC_OFFSET, L"2");
    EXPECT_EQ(dlg->m_PointIndex, -1);
    EXPECT_EQ(dlg->m_DesignElev, 123.0);
    Press(dlg, CAlignStakeDlg::IDC_NEXT_RIGHT);
    EXPECT_EQ(dlg->m_PointIndex, -1);
    EXPECT_TRUE(std::isfinite(dlg->m_OffsetElev));
}

// The section view: a surface without coverage spans the half width and
// -2..2; the red stake mark only with an extra or vertical offset; after a
// zoom an entry re-centres on the chosen point, reset fits again.
TEST_F(AlignStakeDlgTest, SectionViewFitsZoomsAndMarksTheMap)
{
    Open(480, 640);
    ASSERT_FALSE(HasFatalFailure());
    UseTemplate();
    CAlignStakeDlg* dlg = Stake(1);
    ASSERT_NE(dlg, nullptr);
    Enter(dlg, CAlignStakeDlg::IDC_STATION, L"1100");
    ASSERT_TRUE(dlg->HasSectionView());
    EXPECT_TRUE(dlg->GetDlgItem(CAlignStakeDlg::IDC_SECTION_VIEW)->IsWindowVisible());
    EXPECT_EQ(ItemsIn(dlg, "offset"), 0);
    EXPECT_GT(ItemsIn(dlg, "section"), 0);
    Enter(dlg, CAlignStakeDlg::IDC_VERT_OFFSET, L"0.3");
    EXPECT_EQ(ItemsIn(dlg, "offset"), 1);
    const CAlignStakeDlg::ViewExtents fitted = dlg->GetViewExtents();
    EXPECT_NEAR(fitted.minOffset, -3.5, 1e-9);
    EXPECT_NEAR(fitted.maxOffset, 3.5, 1e-9);

    Press(dlg, CAlignStakeDlg::IDC_ZOOM_IN);
    EXPECT_EQ(dlg->m_Zoomed, 1);
    Enter(dlg, CAlignStakeDlg::IDC_OFFSET, L"-3.5");
    EXPECT_EQ(dlg->GetViewExtents().centred, 1);
    EXPECT_NEAR(dlg->GetViewExtents().centreX, -3.5, 1e-9);
    Press(dlg, CAlignStakeDlg::IDC_RESET_VIEW);
    EXPECT_EQ(dlg->m_Zoomed, 0);
    EXPECT_EQ(dlg->GetViewExtents().centred, 0);
    EXPECT_EQ(dlg->GetViewExtents().fitted, 1);

    // A surface that covers nothing at the station.
    SurfaceVL nowhere;
    nowhere.SetName(L"Nowhere");
    UseProfileOnly();
    m_road->m_UseSurface = 1;
    m_road->m_Surface = &nowhere;
    dlg = Stake(1);
    ASSERT_TRUE(dlg->HasSectionView());
    Press(dlg, CAlignStakeDlg::IDC_RESET_VIEW);
    const CAlignStakeDlg::ViewExtents bare = dlg->GetViewExtents();
    EXPECT_NEAR(bare.minOffset, -dlg->m_HalfWidth, 1e-9);
    EXPECT_NEAR(bare.maxOffset, dlg->m_HalfWidth, 1e-9);
    EXPECT_NEAR(bare.minElev, -2.0 - 0.4, 1e-9);
    EXPECT_NEAR(bare.maxElev, 2.0 + 0.4, 1e-9);
    dlg->ForgetAlignment(m_road);
    m_road->m_Surface = nullptr;
}

// A person's entry: typed into the offset field, the focus then moving on.
TEST_F(AlignStakeDlgTest, ATypedOffsetTakesEffectWhenTheFieldIsLeft)
{
    Open(480, 640);
    ASSERT_FALSE(HasFatalFailure());
    UseTemplate();
    CAlignStakeDlg* dlg = Stake(1);
    ASSERT_NE(dlg, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeAsPerson(dlg, CAlignStakeDlg::IDC_OFFSET, L"-2"));
    ASSERT_NO_FATAL_FAILURE(DesktopTapAsPerson(dlg->GetDlgItem(CAlignStakeDlg::IDC_VERT_OFFSET)));
    EXPECT_EQ(dlg->m_Side, -1.0);
    EXPECT_EQ(dlg->m_Offset, 2.0);
    TapAsPerson(dlg->GetDlgItem(IDCANCEL));
    EXPECT_FALSE(dlg->IsWindowVisible());
}

TEST_F(AlignStakeDlgTest, RendersAtBothScreenSizes)
{
    for (const auto& [w, h, file] : {std::tuple{480, 640, "align_stake_480x640.png"},
                                     std::tuple{640, 480, "align_stake_640x480.png"}}) {
        Open(w, h);
        ASSERT_FALSE(HasFatalFailure());
        UseTemplate();
        CAlignStakeDlg* dlg = Stake(1);
        ASSERT_NE(dlg, nullptr);
        Enter(dlg, CAlignStakeDlg::IDC_STATION, L"1100");
        Enter(dlg, CAlignStakeDlg::IDC_OFFSET, L"-3.5");
        Enter(dlg, CAlignStakeDlg::IDC_VERT_OFFSET, L"0.2");
        vl::ui::test::ProcessEvents();
        const std::string dir = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(vl::ui::RenderToPng(dlg, dir + "/" + file));
        dlg->ForgetAlignment(m_road);
        m_frame->DestroyWindow();
        m_frame = nullptr;
    }
}

} // namespace
