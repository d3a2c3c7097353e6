// The invert tool: a point stored the depth below (or, with a negative
// depth, above) a chosen point with the relation as a raw comment before its
// record, store enabled only once a point and a depth are there, a refused
// store that writes nothing, and the bar's look on both screens.
#include "../../points/tests/PointBarsTestSupport.h"
#include "../../totalstation/tests/PointsTestInstruments.h"

#include "InvertTool.h"
#include "PointsServices.h"
#include "ServiceSlot.h"
#include "SurveyUtility.h"

#include <memory>

namespace {

// The store-point dialog as the surveyor answers it: OK stores the point
// under the next id ("INV1", "INV2", ...), or the store is refused.
class InvertStoreServices : public CPointsServices {
public:
    explicit InvertStoreServices(CSvPnts& store) : m_Store(store) {}
    int StorePointWithAveraging(CSaveRawHelper*, CDlgEditPnts* dialog, Pnt& point, int flags, const Shot*,
                                const G2DataStatistics*, LPCTSTR) override
    {
        ++m_Calls;
        m_Flags = flags;
        EXPECT_NE(dialog, nullptr);
        if (!m_Accept)
            return 0;
        CString id;
        id.Format(L"INV%d", m_Calls);
        point.SetIdTxt(id);
        return m_Store.StorePoint(point, 0, 1, 0, -1, 0, 1, 0, 0, 1, 0, L"");
    }
    CSvPnts& m_Store;
    int m_Accept = 1;
    int m_Calls = 0;
    int m_Flags = 0;
};

class InvertToolTest : public pointstest::PointBarsTest {
protected:
    CPointsTestInstruments m_instruments{m_app, &m_doc};

protected:
    void SetUp() override
    {
        PointBarsTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Store(L"MH1", 500.0, 800.0, 100.0), 1);
        m_installed = std::make_unique<ScopedServices<CPointsServices>>(&m_services);
    }
    void TearDown() override
    {
        m_installed.reset();
        PointBarsTest::TearDown();
    }
    std::unique_ptr<CInvertTool> MakeBar(int w, int h)
    {
        m_app.SetScreenSize(w, h);
        CFrameWnd* host = MakeHost(w, h);
        auto bar = std::make_unique<CInvertTool>();
        EXPECT_TRUE(bar->CreateBar(host, CInvertTool::IDD, CBRS_BOTTOM | WS_VISIBLE, CInvertTool::IDD));
        bar->Start();
        return bar;
    }
    static void TypeDepth(CInvertTool& bar, const std::wstring& text)
    {
        CWnd* edit = bar.GetDlgItem(CInvertTool::IDC_DEPTH);
        ASSERT_NE(edit, nullptr);
        CRect rc;
        edit->GetClientRect(&rc);
        ASSERT_TRUE(vl::ui::test::DesktopTap(edit, rc.CenterPoint()));
        ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
        ASSERT_TRUE(vl::ui::test::KeyboardType(text));
        vl::ui::test::ProcessEvents();
    }

    InvertStoreServices m_services{m_store};
    std::unique_ptr<ScopedServices<CPointsServices>> m_installed;
};

// Rim 100.000, depth 2.350: the invert at the rim's plan position and
// 97.650, the comment naming both ids and the depth, then its SP record;
// a second store proposes a second point 2.350 below the same rim.
TEST_F(InvertToolTest, StoresTheInvertBelowTheRimWithItsComment)
{
    auto bar = MakeBar(480, 640);
    EXPECT_FALSE(bar->GetDlgItem(CInvertTool::IDC_STORE)->IsWindowEnabled());
    bar->SetPoint(P(L"MH1"));
    CString caption;
    bar->GetDlgItem(CInvertTool::IDC_PICK)->GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"MH1"));
    TypeDepth(*bar, L"2.35");
    TapControl(bar.get(), CInvertTool::IDC_STORE);
    ASSERT_EQ(m_services.m_Calls, 1);
    EXPECT_EQ(m_services.m_Flags, 1);
    CgPoint* invert = P(L"INV1");
    ASSERT_NE(invert, nullptr);
    EXPECT_NEAR(invert->getEasting(), 500.0, 1e-9);
    EXPECT_NEAR(invert->getNorthing(), 800.0, 1e-9);
    EXPECT_NEAR(invert->getElevation(), 97.65, 1e-9);
    TapControl(bar.get(), CInvertTool::IDC_STORE);
    ASSERT_NE(P(L"INV2"), nullptr);
    EXPECT_NEAR(P(L"INV2")->getElevation(), 97.65, 1e-9);
    const std::vector<std::string> lines = RawLines();
    std::vector<std::string> mine;
    for (const std::string& line : lines)
        if (line.rfind("--OS,", 0) == 0 || line.rfind("SP,", 0) == 0)
            mine.push_back(line);
    ASSERT_EQ(mine.size(), 4u);
    EXPECT_EQ(mine[0], "--OS,OPMH1,FPINV1,ND0.000,ED0.000,LD2.350");
    EXPECT_EQ(mine[1].rfind("SP,PNINV1,", 0), 0u) << mine[1];
    EXPECT_NE(mine[1].find("EL97.6500"), std::string::npos) << mine[1];
    EXPECT_EQ(mine[2], "--OS,OPMH1,FPINV2,ND0.000,ED0.000,LD2.350");
}

// A negative depth is a point above; a refused store writes no record.
TEST_F(InvertToolTest, NegativeDepthAndRefusedStore)
{
    auto bar = MakeBar(480, 640);
    bar->SetPoint(P(L"MH1"));
    TypeDepth(*bar, L"-1.2");
    TapControl(bar.get(), CInvertTool::IDC_STORE);
    ASSERT_NE(P(L"INV1"), nullptr);
    EXPECT_NEAR(P(L"INV1")->getElevation(), 101.2, 1e-9);
    m_services.m_Accept = 0;
    TapControl(bar.get(), CInvertTool::IDC_STORE);
    EXPECT_EQ(m_services.m_Calls, 2);
    int comments = 0;
    for (const std::string& line : RawLines())
        comments += line.rfind("--OS,", 0) == 0;
    EXPECT_EQ(comments, 1);
}

TEST_F(InvertToolTest, LooksFinishedOnBothScreens)
{
    for (const auto& size : {std::pair<int, int>{480, 640}, std::pair<int, int>{640, 480}}) {
        auto bar = MakeBar(size.first, size.second);
        bar->SetPoint(P(L"MH1"));
        TypeDepth(*bar, L"2.35");
        Render(*bar, "invert_tool_" + std::to_string(size.first) + "x" + std::to_string(size.second) + ".png");
        bar->DestroyWindow();
    }
}

} // namespace
