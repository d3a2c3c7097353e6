// Moving a road's start: unset coordinates never move the road (only the
// stations follow), and a start moved off its referenced point drops the
// reference while the same place keeps it.
#include "AlignmentTestSupport.h"
#include "ProfileVL.h"

#include <gtest/gtest.h>

TEST(AlignmentRelocate, UnsetCoordinatesOnlyShiftTheStations)
{
    // Declared before the alignment, so it is destroyed after it.
    AlignmentTestApp app;
    AlignmentVL a;
    AlignmentBuilder b(a, 1000);
    b.Line(At(1000, 5000), At(1000, 5100));
    b.Line(At(1000, 5100), At(1100, 5100));
    auto* eq = new StaEquation(&a);
    eq->setStaInternal(1050);
    eq->setStaBack(1050);
    eq->setStaAhead(1060);
    a.staequation()->Add(eq);
    struct Case {
        // Both coordinates unset, then one at a time; the one that is given repeats the road's
        // present start.
        double easting, northing;
    } const unset[] = {{AlignmentVL::kUnset, AlignmentVL::kUnset}, {1000, AlignmentVL::kUnset},
                       {AlignmentVL::kUnset, 5000}};
    double station = 1000;
    for (const Case& c : unset) {
        // The shifts add up on one road: its start goes to 1100, 1200 and then 1300.
        station += 100;
        EXPECT_EQ(a.Relocate(station, c.easting, c.northing), 1);
        const PointType* start = a.getStart();
        // The start may be missing or lack a coordinate, but it must not hold the unset marker as
        // if it were a real value.
        EXPECT_TRUE(!start || !start->hasNorthing() || start->getNorthing() != AlignmentVL::kUnset);
        EXPECT_TRUE(!start || !start->hasEasting() || start->getEasting() != AlignmentVL::kUnset);
        Pnt p;
        // 150 past the start is the whole first line (100) and 50 along the second, so the place
        // stays (1050, 5100) while its station changes, 1250 on the first pass.
        ASSERT_EQ(a.PointAtStation(p, station + 150, 0, 0, 0), 1);
        EXPECT_NEAR(p.x, 1050, 1e-9);
        EXPECT_NEAR(p.y, 5100, 1e-9);
        // The equation keeps its distance of 50 from the start, and the second line its 100.
        EXPECT_DOUBLE_EQ(eq->getStaInternal(), station + 50);
        EXPECT_DOUBLE_EQ(a.GetElementAt(1)->getStaStart(), station + 100);
    }
}

TEST(AlignmentRelocate, AStartMovedOffItsPointDropsTheReference)
{
    AlignmentTestApp app;
    AlignmentVL a;
    AlignmentBuilder b(a, 0);
    b.Line(At(1000, 5000), At(1000, 5100));
    auto* start = new PointType(1000, 5000, 0);
    start->setPntRef(L"101");
    a.setStart(start);
    // Only the station changes, from 0 to 10; the coordinates are those of the start point, so the
    // reference still holds.
    ASSERT_EQ(a.Relocate(10, 1000, 5000), 1);
    EXPECT_TRUE(a.getStart()->hasPntRef());
    ASSERT_EQ(a.Relocate(10, 1000, 5200), 1);
    EXPECT_FALSE(a.getStart()->hasPntRef());
    Pnt p;
    // Station 10 is now the start itself, so this shows that the line moved along with the start
    // point.
    ASSERT_EQ(a.PointAtStation(p, 10, 0, 0, 0), 1);
    EXPECT_NEAR(p.y, 5200, 1e-9);
}
