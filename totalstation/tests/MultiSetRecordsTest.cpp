// The multi-set records: readings reduced to face I and kept in the turn of
// the first reading, means and population spreads of the readings in use,
// readings left out, and the raw block of a stored point.
#include "MultiSetRecords.h"

#include "Cogo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// One second of arc in decimal degrees, the unit the directions are given in.
constexpr double kSec = 1.0 / 3600.0;
constexpr double kU = kMultiSetUnset;

// One row is a point's whole history: the readings are added in order, the listed indexes go out
// of use, then the point is reduced. A mean of kU expects a value that stays unset.
struct ReadingCase {
    const char* name;
    std::vector<Shot> readings;
    std::vector<int> leftOut;   // indexes set out of use before reducing
    // Expected: stored first/last direction, counts, mean, spreads.
    double storedLastHz;
    int faceI;
    int faceII;
    double meanHz;
    double meanV;
    double meanD;
    double spreadHz;   // -1: not checked
    double spreadD;    // -1: not checked
};

// A face II reading turns by 180 and its zenith folds: 10 and 270 become 190 and 360 - 270 = 90.
// Spreads divide by the number of readings, so two directions 10 seconds apart lie 5 seconds
// either side of the mean and give sqrt((25 + 25) / 2) = 5.
const ReadingCase kReadingCases[] = {
    {"FaceTwoReducedToFaceOne", {{10.0, 270.0, 50.0, 1.5}}, {}, 190.0, 0, 1, 190.0, 90.0, 50.0, 0.0, 0.0},
    {"ZenithOneEightyIsFaceTwo", {{10.0, 180.0, 50.0, 1.5}}, {}, 190.0, 0, 1, 190.0, 180.0, 50.0, -1, -1},
    {"NearNorthKeptAboveTheTurn",
     {{359.9995, 90.0, 50.0, 1.5}, {0.0005, 90.0, 50.0, 1.5}}, {}, 360.0005, 2, 0, 0.0, 90.0, 50.0, 0.0005, 0.0},
    {"NearNorthKeptBelowZero",
     {{0.0005, 90.0, 50.0, 1.5}, {359.9995, 90.0, 50.0, 1.5}}, {}, -0.0005, 2, 0, 0.0, 90.0, 50.0, 0.0005, 0.0},
    {"WithoutDistanceAnglesOnly", {{20.0, 90.0, kU, 1.5}, {20.0, 90.0, kU, 1.5}}, {}, 20.0, 2, 0, 20.0, 90.0, kU, 0.0, -1},
    {"TenSecondsApartSpreadFive",
     {{45.0, 88.0, 30.0, 1.5}, {45.0 + 10 * kSec, 88.0, 30.002, 1.5}}, {}, 45.0 + 10 * kSec, 2, 0, 45.0 + 5 * kSec, 88.0, 30.001,
     5 * kSec, 0.001},
    {"LeftOutReadingLeavesCountsAndMeans",
     {{45.0, 88.0, 30.0, 1.5}, {225.0, 272.0, 30.0, 1.5}, {46.0, 88.0, 31.0, 1.5}}, {2}, 46.0, 1, 1, 45.0, 88.0, 30.0, 0.0, 0.0},
    {"AllLeftOutStaysUnset", {{45.0, 88.0, 30.0, 1.5}}, {0}, 45.0, 0, 0, kU, kU, kU, -1, -1},
};

class MultiSetReadingTable : public ::testing::TestWithParam<ReadingCase> {};

} // namespace

TEST_P(MultiSetReadingTable, AddsAndReduces)
{
    const ReadingCase& c = GetParam();
    structMultiSetListRec point;
    for (const Shot& s : c.readings)
        MultiSetAddReading(point, s);
    // Readings go out of use after they are stored, so the last stored direction is still checked
    // for a left-out reading while the counts drop.
    for (int i : c.leftOut)
        point.SetInUse(i, 0);
    // Compared as a plain number, because 360.0005 and 0.0005 are the same direction but different
    // stored values, and the stored turn is what matters here.
    EXPECT_NEAR(point.m_Observations.back()->m_Reading.m_HzAngle, c.storedLastHz, 1e-9);
    EXPECT_EQ(point.m_FaceICount, c.faceI);
    EXPECT_EQ(point.m_FaceIICount, c.faceII);
    MultiSetReduce(point);
    const double hz = point.m_Mean.m_HzAngle;
    // The unset mark is no angle, so it is compared as it stands and kept away from the azimuth
    // difference.
    if (c.meanHz == kU)
        EXPECT_EQ(hz, kU);
    else
        EXPECT_NEAR(std::fabs(difazm(hz, c.meanHz)), 0.0, 1e-9) << hz;
    // The azimuth difference takes 360 and 0 as equal, so the range needs its own check. Readings
    // kept as 359.9995 and 360.0005 average 360, which has to come out as 0.
    if (c.meanHz != kU)
        EXPECT_TRUE(hz >= 0.0 && hz < 360.0) << hz;
    EXPECT_NEAR(point.m_Mean.m_VAngle, c.meanV, 1e-9);
    EXPECT_NEAR(point.m_Mean.m_SlopeDist, c.meanD, 1e-9);
    if (c.spreadHz >= 0)
        EXPECT_NEAR(point.m_Spread.m_HzAngle, c.spreadHz, 1e-9);
    if (c.spreadD >= 0)
        EXPECT_NEAR(point.m_Spread.m_SlopeDist, c.spreadD, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Readings, MultiSetReadingTable, ::testing::ValuesIn(kReadingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored -0.0005 and 90 go back through the half turn: -0.0005 + 180 = 179.9995 and 360 - 90 =
// 270.
TEST(MultiSetRecords, ObservedFaceRestoresTheInstrumentsReading)
{
    structMultiSetListRec point;
    MultiSetAddReading(point, Shot{0.0005, 90.0, 10.0, 1.5});
    MultiSetAddReading(point, Shot{179.9995, 270.0, 10.0, 1.5});   // face II, kept as 359.9995 - 360
    const structMultiSetObsRec& second = *point.m_Observations[1];
    EXPECT_EQ(second.m_Face, 1);
    const Shot back = MultiSetToObservedFace(second.m_Reading, second.m_Face);
    EXPECT_NEAR(back.m_HzAngle, 179.9995, 1e-9);
    EXPECT_NEAR(back.m_VAngle, 270.0, 1e-9);
}

TEST(MultiSetRecords, ListKeepsOneRecordPerIdAndTheBacksightFirst)
{
    CMultiSetList list;
    // Added first to show that setting the backsight empties the list: the count afterwards is 1,
    // not 2.
    list.AddPoint(L"OLD");
    structMultiSetListRec* bs = list.SetBacksightId(L"BS");
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(bs->m_Kind, CString(L"BS"));
    EXPECT_EQ(bs->m_Done, 1);
    EXPECT_NE(list.AddPoint(L"F1"), nullptr);
    // A second add of the same id returns null and leaves the first record in place, so the
    // reading below still finds F1.
    EXPECT_EQ(list.AddPoint(L"F1"), nullptr);
    EXPECT_EQ(list.AddObservation(L"F1", Shot{10, 90, 5, 0}), 1);
    // An unknown id is refused with 0; adding a reading does not create a point.
    EXPECT_EQ(list.AddObservation(L"NONE", Shot{10, 90, 5, 0}), 0);
    EXPECT_EQ(list.Find(L"F1")->m_FaceICount, 1);
    // Without a backsight point the record takes the unnamed name and an
    // empty id reaches it.
    list.SetBacksightId(CString());
    // BS and F1 are both gone by now, so record pointers taken before the second SetBacksightId
    // are not used from here on.
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.AddObservation(CString(), Shot{0, 90, 5, 0}), 1);
    EXPECT_EQ(list.GetBacksight()->m_FaceICount, 1);
}
