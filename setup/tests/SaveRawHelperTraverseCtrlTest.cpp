// A held-back total-station shot: its SS or TR record is written only when
// the averaging is confirmed, after its PA record and under the averaged
// point's id; a cancelled averaging writes none.
#include "SaveRawHelperTraverseCtrl.h"

#include "../../points/tests/PointsTestSupport.h"
#include "LentTraverseCtrl.h"
#include "CoordAvCollectionManager.h"
#include "TraverseCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using pointstest::PointsTest;

class HeldShotTest : public PointsTest {
protected:
    void SetUp() override
    {
        PointsTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Store(L"1", 1000, 2000, 100), 1);
        ASSERT_EQ(Store(L"50", 1010, 2010, 101), 1);
        m_traverse.Get()->GetOrientation()->SetStationPoint(P(L"1"));
    }
    // The shot of point 50 from station 1, held back by the measuring bar.
    CSaveRawHelper_TraverseCtrl* HeldShot(int barMode)
    {
        auto* held = new CSaveRawHelper_TraverseCtrl(barMode);
        held->SetShot(m_traverse.Get(), 120, Shot{45.0, 90.0, 14.1421, 1.8}, 1.8);
        return held;
    }
    // The averaging manager's records after the dialog's OK: PA, then the
    // held-back measurement's records for the averaged point.
    void ConfirmAveraging(CSaveRawHelper& held, const CString& averagedId)
    {
        Pnt measured;
        int source = -1, sideShot = -1;
        CString time;
        held.GetMeasurement(&measured, &source, &time, &sideShot);
        m_app.GetZIRRaw()->WritePointAverage(averagedId, L"1", source, measured, time, 0.0, 0, 0.0, 0.0, 0.0, L"");
        Pnt averaged = P(averagedId)->getPnt();
        held.WriteRaw(averaged, sideShot);
    }
    // The PA, SS, TR and BL records in file order (the shot's height
    // records and comments left out).
    static std::vector<std::string> Kinds(const std::vector<std::string>& lines)
    {
        std::vector<std::string> kinds;
        for (const std::string& line : lines) {
            const std::string kind = line.substr(0, 2);
            if (kind == "PA" || kind == "SS" || kind == "TR" || kind == "BL")
                kinds.push_back(kind);
        }
        return kinds;
    }

    CLentTraverseCtrl m_traverse{m_app};
};

// Confirmed: the side shot's SS follows the PA, under the averaged id; a
// traverse point's TR likewise. Bar mode 27 restarts the point pick.
TEST_F(HeldShotTest, ConfirmedAveragingWritesTheShotAfterThePA)
{
    std::unique_ptr<CSaveRawHelper_TraverseCtrl> held(HeldShot(2));
    held->SetMeasurement(CSaveRawHelper::kAveraged, Pnt(L"50", 1010.02, 2009.98, 101.0),
                         CSaveRawHelper::SOURCE_TS, L"2026-12-15T07:00:00", 1);
    ConfirmAveraging(*held, L"50");
    std::vector<std::string> lines = RawLines();
    EXPECT_EQ(Kinds(lines), (std::vector<std::string>{"PA", "SS"}));
    ASSERT_EQ(RawLinesStartingWith("SS,").size(), 1u);
    EXPECT_EQ(RawLinesStartingWith("SS,")[0].rfind("SS,OP1,FP50,", 0), 0u);
    EXPECT_EQ(m_traverse.Get()->m_PickStarts, 0);

    std::unique_ptr<CSaveRawHelper_TraverseCtrl> traverse(HeldShot(CSaveRawHelper_TraverseCtrl::kPickBarMode));
    traverse->SetMeasurement(CSaveRawHelper::kAveraged, Pnt(L"50", 1010.0, 2010.0, 101.0),
                             CSaveRawHelper::SOURCE_TS, L"2026-12-15T07:01:00", 0);
    ConfirmAveraging(*traverse, L"50");
    EXPECT_EQ(Kinds(RawLines()), (std::vector<std::string>{"PA", "SS", "PA", "TR"}));
    EXPECT_EQ(RawLinesStartingWith("TR,")[0].rfind("TR,OP1,FP50,", 0), 0u);
    EXPECT_EQ(m_traverse.Get()->m_PickStarts, 1);
}

// Cancelled: the held-back measurement goes with the next one or with the
// manager, unwritten.
TEST_F(HeldShotTest, CancelledAveragingWritesNothing)
{
    CCoordAv_CollectionManager* manager = m_app.GetCoordAvManager();
    ASSERT_NE(manager, nullptr);
    CSaveRawHelper_TraverseCtrl* held = HeldShot(2);
    held->SetMeasurement(CSaveRawHelper::kAveraged, Pnt(L"50", 1010.0, 2010.0, 101.0), CSaveRawHelper::SOURCE_TS,
                         L"", 1);
    manager->SetSaveRawHelper(held);
    manager->SetSaveRawHelper(HeldShot(2));   // the next store replaces it
    manager->SetSaveRawHelper(nullptr);
    for (const std::string& line : RawLines())
        EXPECT_TRUE(line.rfind("SS,", 0) != 0 && line.rfind("TR,", 0) != 0 && line.rfind("PA,", 0) != 0) << line;

    // Without a controller or a shot there is nothing to write.
    CSaveRawHelper_TraverseCtrl empty(2);
    Pnt averaged = P(L"50")->getPnt();
    empty.WriteRaw(averaged, 1);
    EXPECT_TRUE(RawLinesStartingWith("SS,").empty());
}

} // namespace
