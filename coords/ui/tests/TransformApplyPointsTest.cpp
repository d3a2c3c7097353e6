// Applying the control-pair dialog's rotate, translate and scale similarity
// to project points on a real point store and raw file: the points the
// selection dialog names (its range, the raw file's collected ids, an empty
// choice, a cancel), the report and adjusted-point records as written, the
// undo list and its restore, a refused store, and the moved setup.
#include "TransformApplyPoints.h"

#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../../setup/tests/LentTraverseCtrl.h"
#include "CgPointDBFDlg.h"
#include "GridCtrl.h"
#include "HeldPoints.h"
#include "LoadStr.h"
#include "PointsServices.h"
#include "ProjectRawFile.h"
#include "Prompt.h"
#include "Transform.h"
#include "TransformSelectDlg.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

// The application's answers that the apply needs: the held copies the
// rotate/translate page restores.
class ApplyPointsServices : public CPointsServices {
public:
    CHeldPoints* GetHeldPoints() override { return held; }
    CHeldPoints* held = nullptr;
};

class TransformApplyPointsTest : public pointstest::InstrumentsTest {
protected:
    CLentTraverseCtrl m_traverse{m_app};

    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The project's raw file: the apply collects the raw file's ids in
        // one of its runs.
        m_app.SetRaw(std::make_unique<CProjectRawFile>());
        ASSERT_EQ(m_app.GetZIRRaw()->SetFile(kRaw, 1), 1);
        m_app.CreateSurveyUtility();
        m_app.GetUtil()->SetUnitAng(6);
        m_app.GetUtil()->SetUnitLen(1);
        m_app.CreateTraverseCtrl();
        ASSERT_EQ(Store(L"1", 1000, 2000, 50), 1);
        ASSERT_EQ(Store(L"2", 1010, 2000, Pnt::kUnset), 1);
        ASSERT_EQ(Store(L"3", 1000, 2020, 52), 1);
        m_services.held = &m_held;
        // Turn 90 degrees clockwise about the origin, double, then shift.
        m_similarity.Reset(CTransSimilarity::KIND_RTS);
        m_similarity.OriginX = m_similarity.OriginY = 0.0;
        m_similarity.TransX = 100.0;
        m_similarity.TransY = 200.0;
        m_similarity.TransZ = 1.5;
        m_similarity.Rotation = 90.0;
        m_similarity.Scale = 2.0;
        CPrompt::ResetTestHook();
    }
    void TearDown() override
    {
        vl::ui::test::ClearModalAnswers();
        InstrumentsTest::TearDown();
    }
    // The selection dialog's answer: the raw-file box, the range box and
    // its text, then OK.
    static ModalScript Choose(bool rawIds, bool useRange, const wchar_t* range)
    {
        ModalScript script;
        if (rawIds)
            script.Check(CTransformSelectDlg::IDC_RAW_POINTS);
        if (useRange)
            script.Check(CTransformSelectDlg::IDC_RANGE_CHECK).SetText(CTransformSelectDlg::IDC_RANGE, range);
        return script.Press(IDOK);
    }
    int Apply() { return ApplyRtsToPoints(m_similarity, nullptr, L"Match Points"); }
    std::vector<std::string> CommentsAndAdjusted()
    {
        std::vector<std::string> out;
        for (const std::string& line : RawLines())
            if (line.rfind("--", 0) == 0 || line.rfind("AP,", 0) == 0)
                out.push_back(line);
        return out;
    }
    Pnt At(const wchar_t* id) { return P(id)->getPnt(); }

    ApplyPointsServices m_services;
    ScopedServices<CPointsServices> m_installed{&m_services};
    CHeldPoints m_held;
    CTransSimilarity m_similarity;
};

TEST_F(TransformApplyPointsTest, RangeMovesItsPointsWithReportRecordsAndUndo)
{
    const Pnt before1 = At(L"1"), before2 = At(L"2");
    AnswerNextModal(Choose(false, true, L"1-2"));
    EXPECT_EQ(Apply(), 2);

    // (1000, 2000) turned clockwise by 90 degrees is (2000, -1000); doubled
    // and shifted (4100, -1800). The elevation is shifted only.
    EXPECT_NEAR(At(L"1").getEasting(), 4100.0, 1e-9);
    EXPECT_NEAR(At(L"1").getNorthing(), -1800.0, 1e-9);
    EXPECT_NEAR(At(L"1").getElevation(), 51.5, 1e-12);
    EXPECT_NEAR(At(L"2").getNorthing(), -1820.0, 1e-9);
    EXPECT_EQ(At(L"2").getElevation(), Pnt::kUnset);
    EXPECT_EQ(At(L"3").getEasting(), 1000.0);

    const std::vector<std::string> expected = {
        "--Rotate/Translate/Scale - Calculated Similarity Transformation",
        "--  Translate X: 100.000m",
        "--  Translate Y: 200.000m",
        "--  Translate Z: 1.500m",
        "--  Rotation:    90\u00B000'00.00000\"",
        "--  Scale:       2.0000000000",
        "AP,PN1,N -1800.0000,E 4100.0000,EL51.5000,--",
        "AP,PN2,N -1820.0000,E 4100.0000,EL-99999999.0000,--",
    };
    EXPECT_EQ(CommentsAndAdjusted(), expected);

    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Match Points"));
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"Points transformed: 2"));

    // The copies the page's undo stores back: every point as it was.
    ASSERT_EQ(m_held.GetCount(), 2u);
    const Pnt befores[] = {before1, before2};
    for (std::size_t i = 0; i < 2; ++i) {
        const Pnt& held = m_held.GetAt(i);
        EXPECT_EQ(held.GetIdTxt(), befores[i].GetIdTxt());
        EXPECT_EQ(held.getEasting(), befores[i].getEasting());
        EXPECT_EQ(held.getNorthing(), befores[i].getNorthing());
        EXPECT_EQ(held.getElevation(), befores[i].getElevation());
    }
}

TEST_F(TransformApplyPointsTest, NoChoiceMovesNothing)
{
    struct Row {
        const char* what;
        ModalScript answer;
        bool reportWritten;
    } rows[] = {
        {"selection cancelled", ModalScript().Press(IDCANCEL), false},
        {"neither box ticked", Choose(false, false, L""), true},
        {"range box ticked, range empty", Choose(false, true, L""), true},
        {"range of blanks", Choose(false, true, L"  "), true},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        CPrompt::ResetTestHook();
        // An undo list of an earlier run survives only a cancel.
        Pnt earlier(L"9", 1, 2, 3);
        m_held.Hold(earlier);
        const std::size_t comments = RawLinesStartingWith("--").size();
        AnswerNextModal(row.answer);
        EXPECT_EQ(Apply(), 0);
        EXPECT_EQ(At(L"1").getEasting(), 1000.0);
        EXPECT_EQ(At(L"3").getNorthing(), 2020.0);
        EXPECT_TRUE(RawLinesStartingWith("AP,").empty());
        EXPECT_EQ(RawLinesStartingWith("--").size(), comments + (row.reportWritten ? 6u : 0u));
        EXPECT_EQ(m_held.GetCount(), row.reportWritten ? 0u : 1u);
        EXPECT_TRUE(CPrompt::Shown().empty());
        m_held.Clear();
    }
}

TEST_F(TransformApplyPointsTest, RawFileIdsJoinTheRange)
{
    // A sideshot to 3 in the raw file: its collecting run names 3.
    m_app.GetZIRRaw()->WriteLine(L"SS,OP1,FP3,AR90.00000,ZE90.00000,SD10.0000,--shot");
    AnswerNextModal(Choose(true, true, L"2"));
    EXPECT_EQ(Apply(), 2);
    EXPECT_EQ(At(L"1").getEasting(), 1000.0);
    EXPECT_NEAR(At(L"2").getEasting(), 4100.0, 1e-9);
    EXPECT_NEAR(At(L"3").getEasting(), 4140.0, 1e-9);
    EXPECT_NEAR(At(L"3").getNorthing(), -1800.0, 1e-9);
    // The report and the records written around the collecting run.
    EXPECT_EQ(RawLinesStartingWith("--Rotate/Translate/Scale").size(), 1u);
    EXPECT_EQ(RawLinesStartingWith("AP,").size(), 2u);
    // The raw file's ids alone: 3 once more, (4140, -1800) to (-3500, -8080).
    AnswerNextModal(Choose(true, false, L""));
    EXPECT_EQ(Apply(), 1);
    EXPECT_NEAR(At(L"2").getEasting(), 4100.0, 1e-9);
    EXPECT_NEAR(At(L"3").getEasting(), -3500.0, 1e-9);
    EXPECT_NEAR(At(L"3").getNorthing(), -8080.0, 1e-9);
}

TEST_F(TransformApplyPointsTest, GridRowsSelectedInColumnOneMoveTheirPoints)
{
    CCgPointDBFDlg database;
    ASSERT_EQ(database.ShowModeless(1), 1);
    database.SetMode(CCgPointDBFDlg::MODE_BROWSE, 0);
    vl::ui::test::ProcessEvents();
    CGridCtrl& grid = database.GetGrid();
    ASSERT_EQ(grid.GetRowCount(), 4);
    // A row whose column 1 is not selected is passed over.
    grid.SetSelectedRange(1, 0, 1, 0);
    EXPECT_EQ(ApplyRtsToPoints(m_similarity, &grid, L"Match Points"), 0);
    EXPECT_TRUE(RawLinesStartingWith("AP,").empty());
    // The second point row selected: only that row's point moves.
    grid.SetSelectedRange(2, 0, 2, grid.GetColumnCount() - 1);
    const CString id = grid.GetItemText(2, 0);
    ASSERT_NE(P(id), nullptr);
    const Pnt before = At(id);
    EXPECT_EQ(ApplyRtsToPoints(m_similarity, &grid, L"Match Points"), 1);
    double e = before.getEasting(), n = before.getNorthing(), z = before.getElevation();
    m_similarity.Apply(e, n, z, nullptr);
    EXPECT_EQ(At(id).getEasting(), e);
    EXPECT_EQ(At(id).getNorthing(), n);
    const std::vector<std::string> records = RawLinesStartingWith("AP,");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].rfind("AP,PN" + id.ToUtf8() + ",", 0), 0u);
    EXPECT_EQ(m_held.GetCount(), 1u);
    database.CloseModeless();
}

TEST_F(TransformApplyPointsTest, RefusedStoreIsCountedAndTheMovedSetupClearedOnce)
{
    TraverseCtrl* traverse = m_traverse.Get();
    traverse->GetOrientation()->SetStationPoint(P(L"1"));
    traverse->GetOrientation()->SetBacksightPoint(P(L"3"));
    // A point that came into the collection with a line break in its id:
    // the store refuses it, the others stay moved.
    auto hostile = std::make_unique<CgPoint>(&m_points);
    hostile->Init(Pnt(L"7\r", 1, 2, 3), 1);
    m_points.AddPoint(std::move(hostile));
    AnswerNextModal(Choose(false, true, L"1,3,6-8"));
    EXPECT_EQ(Apply(), 2);
    EXPECT_NEAR(At(L"1").getEasting(), 4100.0, 1e-9);
    EXPECT_EQ(RawLinesStartingWith("AP,").size(), 2u);
    EXPECT_EQ(m_held.GetCount(), 3u);
    EXPECT_EQ(traverse->GetOrientation()->GetStationPoint(), nullptr);
    EXPECT_EQ(traverse->GetOrientation()->GetBacksightPoint(), nullptr);
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"Points transformed: 2. Not stored: 1."));
    EXPECT_EQ(CPrompt::Shown()[1].message, CString(CLoadStr(23445)));
}

} // namespace
