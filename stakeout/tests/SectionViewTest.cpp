// The road section view's window (range repair, the position held in view,
// the margin and the stretch rule) and the clipping of its lines, against
// values worked out by hand.
#include "CrossSectsVL.h"
#include "SectionView.h"

#include <gtest/gtest.h>

namespace {

using namespace stakeguide;

// A road section: shoulders at -12 and 12 (99.2), edges at -8 and 8 (100.0),
// crown at 0 (100.17).
void SectionFill(CrossSectSurfVL& surface)
{
    auto* list = new PntList2D;
    for (const auto& p : {std::pair{-12.0, 99.2}, {-8.0, 100.0}, {0.0, 100.17}, {8.0, 100.0}, {12.0, 99.2}})
        list->Add(p.first, p.second);
    surface.PointLists().push_back(list);
}

TEST(SectionView, WindowByRangeAndPosition)
{
    CrossSectSurfVL road, empty, flat;
    SectionFill(road);
    auto* level = new PntList2D;
    level->Add(-10.0, 100.0);
    level->Add(10.0, 100.0);
    flat.PointLists().push_back(level);
    struct Case {
        const char* name;
        CrossSectSurfVL* surface;
        double offset, elevation, design;
        SectionWindow expected;
    } cases[] = {
        // -50..50 and -10..20, a tenth of 30 above and below; 100 / 30 < 4.
        {"empty section", &empty, kUnset, kUnset, kUnset, {-50.0, 50.0, -13.0, 23.0, 1}},
        // The whole section; span 0.97, 24 / 0.97 >= 4: one scale.
        {"section alone", &road, kUnset, kUnset, kUnset, {-12.0, 12.0, 99.103, 100.267, 0}},
        // Rod right of the template, beyond the design point at 8: from 8 to
        // the rod at 20; elevations 98.5..100.17 (span 1.67).
        {"rod outside right", &road, 20.0, 98.5, 8.0, {8.0, 20.0, 98.333, 100.337, 0}},
        // Rod left, beyond -8: from the rod at -15 to -8; 99.2..101 (span
        // 1.8); 7 / 1.8 < 4: stretched.
        {"rod outside left", &road, -15.0, 101.0, -8.0, {-15.0, -8.0, 99.02, 101.18, 1}},
        // Rod inside the template: the whole section, elevations widened to
        // the rod.
        {"rod inside", &road, 3.0, 100.5, 8.0, {-12.0, 12.0, 99.07, 100.63, 0}},
        // A level section is widened by 1 each way (span 2, margin 0.2).
        {"level section", &flat, kUnset, kUnset, kUnset, {-10.0, 10.0, 98.8, 101.2, 0}},
    };
    for (const Case& c : cases) {
        SectionPicture picture;
        picture.surface = c.surface;
        picture.currentOffset = c.offset;
        picture.currentElevation = c.elevation;
        picture.designOffset = c.design;
        const SectionWindow w = SectionViewWindow(SectionPictureRange(picture));
        EXPECT_NEAR(w.minOffset, c.expected.minOffset, 1e-9) << c.name;
        EXPECT_NEAR(w.maxOffset, c.expected.maxOffset, 1e-9) << c.name;
        EXPECT_NEAR(w.minElevation, c.expected.minElevation, 1e-9) << c.name;
        EXPECT_NEAR(w.maxElevation, c.expected.maxElevation, 1e-9) << c.name;
        EXPECT_EQ(w.stretched, c.expected.stretched) << c.name;
    }
}

TEST(SectionView, LinesAreCutToTheWindow)
{
    const SectionWindow w{0.0, 10.0, 0.0, 10.0, 0};
    struct Case {
        const char* name;
        double a[4];
        bool visible;
        double b[4];
    } cases[] = {
        {"inside", {1, 1, 9, 9}, true, {1, 1, 9, 9}},
        {"across", {-5, 5, 15, 5}, true, {0, 5, 10, 5}},
        {"from outside to the middle", {-5, -5, 5, 5}, true, {0, 0, 5, 5}},
        {"centre line, far longer than the view", {2, -100, 2, 100}, true, {2, 0, 2, 10}},
        {"through a corner region", {-1, 8, 3, 12}, true, {0, 9, 1, 10}},
        {"above", {-5, 11, 15, 11}, false, {}},
        {"beside, slanting away", {11, 0, 20, 5}, false, {}},
        {"a slope line passing the corner", {-2, 9, 2, 13}, false, {}},
    };
    for (const Case& c : cases) {
        double ax = c.a[0], ay = c.a[1], bx = c.a[2], by = c.a[3];
        ASSERT_EQ(ClipToWindow(w, ax, ay, bx, by), c.visible) << c.name;
        if (!c.visible)
            continue;
        EXPECT_NEAR(ax, c.b[0], 1e-12) << c.name;
        EXPECT_NEAR(ay, c.b[1], 1e-12) << c.name;
        EXPECT_NEAR(bx, c.b[2], 1e-12) << c.name;
        EXPECT_NEAR(by, c.b[3], 1e-12) << c.name;
    }
}

} // namespace
