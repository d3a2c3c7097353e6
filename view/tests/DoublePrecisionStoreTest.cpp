// Drawn geometry reads back exactly as it was drawn, and removal takes the
// geometry of sub-segments at any depth with it.
#include "DoublePrecisionStore.h"

#include "RenderHull.h"

#include <gtest/gtest.h>

namespace {

// The coordinates are of a size that a float cannot hold: near 612345 its steps are 0.0625, near
// 5000123 they are 0.5. The comparisons are therefore exact, without a tolerance.
TEST(DoublePrecisionStore, GeometryReadsBackExactly)
{
    rh::OpenSegment("/dp");
    const double line[] = {612345.123456789, 5000123.987654321, 101.000001, 612346.5, 5000124.25, 101.5,
                           612347.000000001, 5000125.0, 102.0};
    const HC_KEY polyline = InsertPolylineKeepingDoubles(".", 3, line);
    int count = 0;
    double back[9] = {};
    ASSERT_EQ(GetPolylineDoubles(polyline, &count, back), 1);
    EXPECT_EQ(count, 3);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(back[i], line[i]) << i;

    // Three inked points: one line of nine doubles, the first point first.
    HC_KEY ink = HC_NO_KEY;
    // Each call adds a point to the same line, so the key from the last call reads back all three.
    for (int i = 0; i < 3; ++i)
        ink = InsertInkKeepingDoubles(".", line[3 * i], line[3 * i + 1], line[3 * i + 2]);
    ASSERT_EQ(GetPolylineDoubles(ink, &count, back), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(back[0], 612345.123456789);
    EXPECT_EQ(back[8], 102.0);
    rh::RestartInk();
    // After the restart a point begins a new line, which has a key of its own.
    EXPECT_NE(InsertInkKeepingDoubles(".", 1, 2, 3), ink);

    const double s[] = {612345.1, 5000123.1, 0}, m[] = {612346.1, 5000124.1, 0}, e[] = {612347.1, 5000123.1, 0};
    const HC_KEY arc = InsertArcKeepingDoubles(".", s, m, e);
    double outS[3], outM[3], outE[3];
    ASSERT_TRUE(GetArcDoubles(arc, outS, outM, outE));
    EXPECT_EQ(outM[0], 612346.1);
    EXPECT_EQ(outE[1], 5000123.1);
    rh::CloseSegment();

    // No segment is open here, so the marker is placed by its full path.
    const HC_KEY marker = InsertMarkerKeepingDoubles("/dp/markers", 612345.000001, 5000123.000001, 12.5);
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(DpGetMarkerPosition(marker, &x, &y, &z));
    EXPECT_EQ(x, 612345.000001);
    EXPECT_EQ(y, 5000123.000001);
    EXPECT_TRUE(FlushSegment("/dp/markers", "everything"));
    // A value no read would give, to show that a failed read does not write to it.
    x = -1;
    EXPECT_FALSE(GetMarkerDoubles(marker, &x, &y, &z));
    EXPECT_EQ(x, -1);   // left alone
    EXPECT_TRUE(DeleteSegmentByName("/dp"));
}

TEST(DoublePrecisionStore, DeletingOrFlushingTakesEveryDepth)
{
    // Marker a ends up one level below the top and c three levels below, in /deep/a/b/c. The four
    // closes match the four opens, so nothing is open when the top is deleted.
    const HC_KEY top = rh::OpenSegment("/deep");
    rh::OpenSegment("a");
    const HC_KEY a = rh::InsertMarker(1, 1, 1);
    rh::OpenSegment("b");
    rh::OpenSegment("c");
    const HC_KEY c = rh::InsertMarker(3, 3, 3);
    rh::CloseSegment();
    rh::CloseSegment();
    rh::CloseSegment();
    rh::CloseSegment();
    ASSERT_TRUE(DeleteSegmentByKey(top));
    EXPECT_FALSE(GetMarkerDoubles(a, nullptr, nullptr, nullptr));
    EXPECT_FALSE(GetMarkerDoubles(c, nullptr, nullptr, nullptr));
    EXPECT_EQ(HFindItemOwner(c), nullptr);

    rh::OpenSegment("/deep2");
    // One open goes down three levels and one close comes back up, so the flush of "." below
    // empties /deep2 and not just z.
    rh::OpenSegment("x/y/z");
    const HC_KEY z = rh::InsertMarker(9, 9, 9);
    rh::CloseSegment();
    FlushSegment(".", "everything");
    rh::CloseSegment();
    EXPECT_FALSE(GetMarkerDoubles(z, nullptr, nullptr, nullptr));
    // Keys are never given out again: a later item cannot take z's key.
    rh::OpenSegment("/deep2");
    EXPECT_NE(rh::InsertMarker(9, 9, 9), z);
    rh::CloseSegment();
}

} // namespace
