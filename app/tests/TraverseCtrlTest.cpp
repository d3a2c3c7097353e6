// The traverse controller in the program: storing shots through the store
// dialog and silently, the raw records they log, the traverse status a
// foresight leaves, point ids, target picks, map symbols, the setup ray and
// the check values of a backsight shot.
#include "AppPointsTestSupport.h"

#include "CgPoint.h"
#include "DlgEditPnts.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SetupServices.h"
#include "T2.h"
#include "TraverseCtrl.h"
#include "TscStat.h"
#include "UiTestHooks.h"
#include "VLBaseMainFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using pointstest::PointsTest;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// The store dialog's traverse button.
constexpr int kTraverseButton = 2624;

// A main frame that records the map prompt (the pick mode's machinery is
// the base frame's).
class PickFrame : public CVLBaseMainFrame {
public:
    CDocument* GetActiveDocument() override { return m_pDoc; }
    void SetMapPrompt(LPCTSTR text) override { m_Prompt = text ? text : L""; }
    void SetSelectMode(int mode, Object* receiver) override
    {
        m_SelectMode = mode;
        m_pReceiver = receiver;
    }
    CDocument* m_pDoc = nullptr;
    CString m_Prompt;
    int m_SelectMode = 1;
    Object* m_pReceiver = nullptr;
};

// Offsets of the next shot as the offsets dialog would leave them.
class OffsetServices : public CSetupServices {
public:
    int HasOffset() override { return m_Set; }
    int IsSingleUseOffset() override { return m_SingleUse; }
    void EndSingleUseOffset() override
    {
        m_Set = 0;
        ++m_Ended;
    }
    int m_Set = 1;
    int m_SingleUse = 1;
    int m_Ended = 0;
};

// Station STN at (E 1000, N 2000, 100), the circle reading azimuths; a shot
// at circle reading 90, level, 10 m lands at (E 1010, N 2000).
class TraverseCtrlTest : public PointsTest {
protected:
    void SetUp() override
    {
        PointsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.SetInstrumentType(2);
        ASSERT_EQ(Store(L"STN", 1000, 2000, 100), 1);
        ASSERT_EQ(Store(L"BS", 1000, 2100, 100), 1);
        m_ctrl = m_app.GetTraverseCtrl();
        COrientate* setup = m_ctrl->GetOrientation();
        setup->SetStationPoint(CString(L"STN"));
        setup->SetBacksightPoint(CString(L"BS"));
        setup->m_BacksightObs = Shot{0.0, 90.0, 100.0, 1.5};
        setup->m_AzimuthSet = setup->m_HeightSet = setup->m_ObservationSet = 1;
        m_app.GetT2()->SetTargetHeight(1.5, 4);
        m_ctrl->SetPointId(L"100", 0, 0);
    }
    std::vector<std::string> Kinds()
    {
        std::vector<std::string> kinds;
        for (const std::string& line : RawLines())
            kinds.push_back(line.substr(0, line.find(',')));
        return kinds;
    }
    static bool Has(const std::vector<std::string>& kinds, const std::string& kind)
    {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    }

    TraverseCtrl* m_ctrl = nullptr;
    const Shot m_shot{90.0, 90.0, 10.0, 1.5};
};

// The store dialog proposes the next id; codes 2007 and 2009 fix the
// height (0x111), others let it be edited (0x11); a side shot logs SS.
TEST_F(TraverseCtrlTest, StoreDialogFlagsAndSideShot)
{
    struct Row {
        int code;
        bool heightEditable;
    };
    for (const Row& r : {Row{120, true}, Row{2007, false}, Row{2009, false}, Row{2015, true}}) {
        SCOPED_TRACE(r.code);
        bool editable = false;
        CString proposed;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* dlg) {
                                editable = dlg->GetDlgItem(CDlgEditPnts::IDC_HEIGHT)->IsWindowEnabled();
                                dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, proposed);
                            })
                            .Press(IDOK));
        const CString expectedId = m_ctrl->GetPointId();
        Pnt stored;
        CgPoint* reference = nullptr;
        ASSERT_EQ(m_ctrl->StoreObservation(m_shot, r.code, CString(), &stored, &reference), 1);
        EXPECT_EQ(editable, r.heightEditable);
        EXPECT_EQ(proposed, expectedId);
        EXPECT_EQ(stored.GetIdTxt(), expectedId);
        ASSERT_NE(reference, nullptr);
        EXPECT_NEAR(reference->getEasting(), 1010.0, 1e-6);
        EXPECT_NEAR(reference->getNorthing(), 2000.0, 1e-6);
        EXPECT_EQ(m_ctrl->GetTscStat()->m_StoreCode, r.code);
    }
    const std::vector<std::string> ss = RawLinesStartingWith("SS,");
    ASSERT_EQ(ss.size(), 4u);
    EXPECT_EQ(ss[0].rfind("SS,OPSTN,FP100,AR90", 0), 0u) << ss[0];
    // The typed-distance shot logs its comment before its SS record.
    const std::vector<std::string> lines = RawLines();
    const std::string comment = "--" + vl::enc::ToUtf8(CString(CLoadStr(25985)).GetString());
    auto at = std::find(lines.begin(), lines.end(), comment);
    ASSERT_NE(at, lines.end());
    EXPECT_EQ((at + 1)->rfind("SS,", 0), 0u);
}

// A target height corrected in the store dialog is written in the heights
// record before the shot it belongs to, so that reading the file in order
// reduces the shot with the height the point was stored with.
TEST_F(TraverseCtrlTest, CorrectedTargetHeightPrecedesItsShot)
{
    AnswerNextModal(ModalScript().SetText(CDlgEditPnts::IDC_HEIGHT, L"1.800").Press(IDOK));
    ASSERT_EQ(m_ctrl->StoreObservation(m_shot, 120), 1);
    const std::vector<std::string> lines = RawLines();
    auto ss = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("SS,", 0) == 0; });
    ASSERT_NE(ss, lines.end());
    ASSERT_NE(ss, lines.begin());
    EXPECT_EQ(*(ss - 1), "LS,HI1.500,HR1.800");
    EXPECT_EQ(std::find_if(ss, lines.end(), [](const std::string& l) { return l.rfind("LS,", 0) == 0; }),
              lines.end());
    ASSERT_NE(P(L"100"), nullptr);
    // The point used the corrected height (the fixture's setup carries no
    // instrument height of its own).
    EXPECT_NEAR(P(L"100")->getElevation(), 100.0 - 1.8, 1e-6);
}

// A given id is used even when it is not the next one.
TEST_F(TraverseCtrlTest, GivenIdIsUsed)
{
    AnswerNextModal(ModalScript().Press(IDOK));
    Pnt stored;
    ASSERT_EQ(m_ctrl->StoreObservation(m_shot, 120, L"77", &stored), 1);
    EXPECT_EQ(stored.GetIdTxt(), L"77");
    EXPECT_NE(P(L"77"), nullptr);
}

// The traverse button stores a foresight: TR (after its heights), no SS,
// and the traverse status takes the leg.
TEST_F(TraverseCtrlTest, TraverseButtonWritesTheLeg)
{
    AnswerNextModal(ModalScript().Press(kTraverseButton));
    ASSERT_EQ(m_ctrl->StoreObservation(m_shot, 120), 1);
    const std::vector<std::string> kinds = Kinds();
    EXPECT_TRUE(Has(kinds, "TR"));
    EXPECT_FALSE(Has(kinds, "SS"));
    const TscStat* stat = m_ctrl->GetTscStat();
    EXPECT_EQ(stat->m_OccupiedPoint.GetIdTxt(), L"STN");
    EXPECT_EQ(stat->m_BacksightPoint.GetIdTxt(), L"BS");
    EXPECT_EQ(stat->m_ForesightPoint.GetIdTxt(), L"100");
    EXPECT_DOUBLE_EQ(stat->m_ForesightShot.m_SlopeDist, 10.0);
    EXPECT_DOUBLE_EQ(stat->m_InstrumentHeight, 1.5);
    EXPECT_EQ(stat->m_ClosingStation.m_pPoint, nullptr);
}

// A cancelled store dialog stores no point but logs the observation as a
// commented SS line, and counts as done.
TEST_F(TraverseCtrlTest, CancelledStoreLogsACommentedSideShot)
{
    AnswerNextModal(ModalScript().End(IDCANCEL));
    EXPECT_EQ(m_ctrl->StoreObservation(m_shot, 120), 1);
    EXPECT_EQ(P(L"100"), nullptr);
    EXPECT_TRUE(RawLinesStartingWith("SS,").empty());
    ASSERT_EQ(RawLinesStartingWith("--SS,").size(), 1u);
    EXPECT_EQ(RawLinesStartingWith("--SS,")[0].rfind("--SS,OPSTN,FP100,", 0), 0u);
}

// Offset records precede the shot's SS; a single-use offset is written once
// and then switched off, a permanent one with every shot.
TEST_F(TraverseCtrlTest, OffsetRecordsComeFirstAndSingleUseEnds)
{
    OffsetServices offsets;
    ScopedServices<CSetupServices> scope(&offsets);
    m_ctrl->GetTscStat()->m_OffsetHD = 0.25;
    AnswerNextModal(ModalScript().Press(IDOK));
    ASSERT_EQ(m_ctrl->StoreObservation(m_shot, 120), 1);
    ASSERT_EQ(m_ctrl->StoreTopoShot(m_shot), 1);
    std::vector<std::string> kinds = Kinds();
    auto of = std::find(kinds.begin(), kinds.end(), "OF");
    auto ss = std::find(kinds.begin(), kinds.end(), "SS");
    ASSERT_NE(of, kinds.end());
    ASSERT_NE(ss, kinds.end());
    EXPECT_LT(of - kinds.begin(), ss - kinds.begin());
    EXPECT_EQ(offsets.m_Ended, 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "SS"), 2);
    // The records of one offset, written with the first shot only.
    const auto perOffset = std::count(kinds.begin(), kinds.end(), "OF");
    EXPECT_GE(perOffset, 3) << "HD, LR and VD at least";

    offsets.m_Set = 1;
    offsets.m_SingleUse = 0;
    ASSERT_EQ(m_ctrl->StoreTopoShot(m_shot), 1);
    ASSERT_EQ(m_ctrl->StoreTopoShot(m_shot), 1);
    kinds = Kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "OF"), 3 * perOffset);
    EXPECT_EQ(offsets.m_Ended, 1);
}

// A topo shot stores silently under the next id and moves the id on; an id
// outside the range is refused with a message and nothing is stored; a
// point-on-arc line state goes back to straight.
TEST_F(TraverseCtrlTest, TopoShotRangeAndLineState)
{
    m_app.SetLineToggle(CSvPnts::LINE_POINT_ON_ARC);
    ASSERT_EQ(m_ctrl->StoreTopoShot(m_shot), 1);
    ASSERT_NE(P(L"100"), nullptr);
    EXPECT_NEAR(P(L"100")->getEasting(), 1010.0, 1e-6);
    EXPECT_EQ(m_ctrl->GetPointId(), L"101");
    EXPECT_EQ(m_app.GetLineToggle(), CSvPnts::LINE_STRAIGHT);
    EXPECT_EQ(RawLinesStartingWith("SS,OPSTN,FP100,").size(), 1u);

    m_app.m_PointIDRangeMin = L"1";
    m_app.m_PointIDRangeMax = L"50";
    CPrompt::ScriptAnswer(1);
    EXPECT_EQ(m_ctrl->StoreTopoShot(m_shot), 0);
    EXPECT_EQ(P(L"101"), nullptr);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    CString expected;
    expected.Format(CString(CLoadStr(25986)), L"101", L"1", L"50");
    EXPECT_EQ(CPrompt::Shown()[0].message, expected);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(25987)));
}

// Point ids: a stored id moves on to the next free one; an invalid id with
// no current id falls back to the range minimum (or the next free id after
// it).
TEST_F(TraverseCtrlTest, NextPointIds)
{
    m_ctrl->SetPointId(L"STN", 0, 0);
    EXPECT_NE(m_ctrl->GetPointId(), L"STN");
    ASSERT_EQ(Store(L"10", 1, 1, 1), 1);
    m_app.m_PointIDRangeMin = L"10";
    m_ctrl->ResetPointId();
    EXPECT_EQ(m_ctrl->GetPointId(), L"11");
    m_ctrl->SetPointId(L"bad,id", 0, 0);
    EXPECT_EQ(m_ctrl->GetPointId(), L"11") << "an invalid id keeps the current next id";
}

// A picked target becomes the picked point; picking the occupied station is
// refused with a message and the pick starts again; another command leaves
// no picked point.
TEST_F(TraverseCtrlTest, PickingTheTargetPoint)
{
    PickFrame frame;
    frame.m_pDoc = &m_doc;
    auto* const mainWnd = m_app.m_pMainWnd;
    m_app.m_pMainWnd = &frame;
    m_ctrl->PickPoint();
    EXPECT_EQ(frame.IsPickModeActive(), 1);
    EXPECT_EQ(frame.m_SelectMode, 2);
    EXPECT_EQ(frame.m_Prompt, CString(CLoadStr(25995)));
    ASSERT_NE(frame.m_pReceiver, nullptr);

    // The map's pick of the station, through the frame's receiver.
    CPrompt::ScriptAnswer(1);
    frame.m_pReceiver->Notify(TraverseCtrl::kPickedPointCommand, P(L"STN"), nullptr, 2);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(15497)));
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(26084)));
    EXPECT_EQ(m_ctrl->GetPickedPoint(), nullptr);
    EXPECT_EQ(frame.IsPickModeActive(), 1) << "picking again";

    frame.m_pReceiver->Notify(TraverseCtrl::kPickedPointCommand, P(L"BS"), nullptr, 2);
    ASSERT_NE(m_ctrl->GetPickedPoint(), nullptr);
    EXPECT_DOUBLE_EQ(m_ctrl->GetPickedPoint()->y, 2100.0);
    EXPECT_EQ(frame.IsPickModeActive(), 0);
    EXPECT_EQ(frame.m_SelectMode, 1);

    m_ctrl->PickPoint();
    EXPECT_EQ(m_ctrl->GetPickedPoint(), nullptr) << "a new pick forgets the last one";
    frame.m_pReceiver->Notify(TraverseCtrl::kPickedPointCommand, nullptr, nullptr, 3);
    EXPECT_EQ(m_ctrl->GetPickedPoint(), nullptr);
    EXPECT_EQ(frame.IsPickModeActive(), 0);
    m_app.m_pMainWnd = mainWnd;
}

// Map symbols: by survey type, and for a complete setup the station 10 and
// the backsight 11, the backsight winning when they are one point.
TEST_F(TraverseCtrlTest, PointSymbols)
{
    ASSERT_EQ(Store(L"P", 5, 5, 5), 1);
    struct Row {
        int type, symbol;
    };
    for (const Row& r : {Row{2, 16}, Row{3, 35}, Row{8, 34}, Row{7, 36}, Row{1, 39}, Row{4, 38}, Row{6, 40},
                         Row{5, -1}, Row{0, -1}}) {
        P(L"P")->setPntSurv(r.type);
        EXPECT_EQ(m_ctrl->GetPointSymbol(P(L"P")), r.symbol) << r.type;
    }
    EXPECT_EQ(m_ctrl->GetPointSymbol(P(L"STN")), 10);
    EXPECT_EQ(m_ctrl->GetPointSymbol(P(L"BS")), 11);
    EXPECT_EQ(m_ctrl->GetPointSymbol(nullptr), -1);
    m_ctrl->GetOrientation()->SetBacksightPoint(P(L"STN"));
    EXPECT_EQ(m_ctrl->GetPointSymbol(P(L"STN")), 11) << "the backsight wins";
    m_ctrl->GetOrientation()->m_ObservationSet = 0;
    P(L"STN")->setPntSurv(3);
    EXPECT_EQ(m_ctrl->GetPointSymbol(P(L"STN")), 35) << "an incomplete setup marks nothing";
}

// The ray of an azimuth-only setup reaches the edge of the visible area and
// is never shorter than the shortest length.
TEST(TraverseCtrlRay, ReachesTheEdgeAndIsNeverShort)
{
    const double area[4] = {0.0, 0.0, 100.0, 200.0};   // left, bottom, right, top
    const Pnt inside(L"S", 40.0, 50.0, 0.0);
    struct Row {
        double direction, length;
    };
    const Row rows[] = {
        {0.0, 150.0},                    // top edge
        {90.0, 60.0},                    // right edge
        {180.0, 50.0},                   // bottom edge
        {270.0, 40.0},                   // left edge
        {45.0, 60.0 / std::sin(M_PI / 4)},   // right edge, diagonally
    };
    for (const Row& r : rows)
        EXPECT_NEAR(TraverseCtrl::SetupRayLength(inside, r.direction, area, 20.0), r.length, 1e-9) << r.direction;
    const Pnt nearEdge(L"S", 95.0, 50.0, 0.0);
    EXPECT_DOUBLE_EQ(TraverseCtrl::SetupRayLength(nearEdge, 90.0, area, 20.0), 20.0) << "5 m to the edge";
    const Pnt outside(L"S", 140.0, 50.0, 0.0);
    EXPECT_DOUBLE_EQ(TraverseCtrl::SetupRayLength(outside, 270.0, area, 20.0), 20.0);
    const double empty[4] = {0.0, 0.0, 0.0, 0.0};
    EXPECT_DOUBLE_EQ(TraverseCtrl::SetupRayLength(inside, 0.0, empty, 65.6), 65.6);
}

// The check values of a backsight shot, and the reciprocal shot of a
// forward traverse: its zenith lies below 90 uphill and between 90 and 180
// downhill, and its slope distance is never shorter than the horizontal.
TEST_F(TraverseCtrlTest, BacksightChecksAndReciprocalShot)
{
    structSetupRec record;
    COrientate& setup = record.m_Orientation;
    setup.SetStationPoint(CString(L"STN"));
    setup.SetBacksightPoint(CString(L"BS"));
    setup.m_InstrumentHeight = 1.5;
    setup.m_BacksightObs = Shot{0.0, 90.0, 100.02, 1.5};
    m_ctrl->ComputeSetupChecks(&record);
    EXPECT_NEAR(record.m_BacksightDistance, 100.0, 1e-9);
    EXPECT_NEAR(record.m_DistanceResidual, 0.02, 1e-9);
    EXPECT_NEAR(record.m_HeightDifference, 0.0, 1e-9);
    EXPECT_NEAR(record.m_BacksightElevation, 100.0, 1e-9);
    EXPECT_NEAR(record.m_ElevationResidual, 0.0, 1e-9);
    EXPECT_EQ(record.m_ForwardTraverse, 0);

    // The last leg went from BS to STN: occupying STN with BS as backsight
    // continues it.
    TscStat* stat = m_ctrl->GetTscStat();
    stat->m_OccupiedPoint = P(L"BS")->getPnt();
    stat->m_ForesightPoint = P(L"STN")->getPnt();
    stat->m_ForesightShot = Shot{123.0, 90.0, 100.0, 1.8};
    stat->m_InstrumentHeight = 1.5;
    for (double zenith : {89.0, 91.0}) {
        setup.m_BacksightObs = Shot{0.0, zenith, 100.0, 1.5};
        m_ctrl->ComputeSetupChecks(&record);
        ASSERT_EQ(record.m_ForwardTraverse, 1);
        const Shot& back = record.m_ReciprocalShot;
        EXPECT_DOUBLE_EQ(back.m_HzAngle, 123.0);
        EXPECT_DOUBLE_EQ(back.m_TargetHeight, 1.8);
        EXPECT_GE(back.m_SlopeDist, record.m_BacksightDistance);
        // Sighting BS uphill means the leg BS -> STN went downhill.
        if (zenith < 90.0) {
            EXPECT_GT(back.m_VAngle, 90.0);
            EXPECT_LT(back.m_VAngle, 180.0);
        } else {
            EXPECT_LT(back.m_VAngle, 90.0);
        }
    }
}

} // namespace
