// The scene's items: their points (one kept inline, more on the heap) and
// the run's table that finds an item, its segment and its place by key.
#include "HScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<HPoint> Pts(const HPoints& p)
{
    return std::vector<HPoint>(p.begin(), p.end());
}

void ExpectSame(const HPoints& got, const std::vector<HPoint>& want, int step)
{
    ASSERT_EQ(got.size(), want.size()) << "step " << step;
    ASSERT_EQ(got.empty(), want.empty()) << "step " << step;
    ASSERT_GE(got.capacity(), got.size()) << "step " << step;
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i].x, want[i].x) << "step " << step << " point " << i;
        ASSERT_EQ(got[i].y, want[i].y) << "step " << step << " point " << i;
        ASSERT_EQ(got[i].z, want[i].z) << "step " << step << " point " << i;
    }
}

// Random edits done to the points and to a std::vector side by side, across
// the inline and heap forms and the moves between them, end with the same
// points: including edits whose argument is one of the points themselves.
TEST(HPoints, EditsMatchAVectorOfPoints)
{
    std::mt19937 rng(11);
    HPoints p;
    std::vector<HPoint> v;
    double next = 1.0;
    for (int step = 0; step < 4000; ++step) {
        const HPoint fresh{next, -next, next * 0.5};
        next += 1.0;
        switch (rng() % 9) {
        case 0:
        case 1:
            p.push_back(fresh);
            v.push_back(fresh);
            break;
        case 2:
            if (!v.empty()) {
                // An existing point pushed again, possibly when the storage grows.
                const std::size_t i = rng() % v.size();
                p.push_back(p[i]);
                v.push_back(v[i]);
            }
            break;
        case 3:
            if (!v.empty()) {
                p.pop_back();
                v.pop_back();
            }
            break;
        case 4: {
            const std::size_t n = rng() % 5;
            p.resize(n);
            v.resize(n);
            break;
        }
        case 5:
            if (!v.empty()) {
                // A tail of the points themselves.
                const std::size_t from = rng() % v.size();
                p.assign(p.begin() + from, p.end());
                v.assign(v.begin() + from, v.end());
            }
            break;
        case 6: {
            HPoints copy(p);
            p = HPoints();
            ExpectSame(p, {}, step);
            p = std::move(copy);
            ExpectSame(copy, {}, step);
            break;
        }
        case 7:
            if (rng() % 4 == 0) {
                p = {fresh};
                v = {fresh};
            } else {
                p.reserve(v.size() + rng() % 6);
            }
            break;
        default:
            if (rng() % 3 == 0) {
                p.clear();
                v.clear();
            } else {
                const std::vector<HPoint> w(3, fresh);
                p = w;
                v = w;
            }
            break;
        }
        ExpectSame(p, v, step);
        if (HasFatalFailure())
            return;
    }
}

TEST(HPoints, CopiesAndMovesKeepTheirOwnPoints)
{
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{9}}) {
        SCOPED_TRACE(n);
        std::vector<HPoint> v;
        for (std::size_t i = 0; i < n; ++i)
            v.push_back(HPoint{double(i), 2.0 * double(i), 3.0});
        HPoints a(v);
        HPoints b(a);
        if (n) {
            b[0].x = -1.0;
            EXPECT_EQ(a[0].x, 0.0);   // a copy shares nothing
        }
        HPoints moved(std::move(a));
        EXPECT_TRUE(a.empty());
        EXPECT_EQ(a.capacity(), 1u);   // the source is back to its inline room
        ExpectSame(moved, v, 0);
        a.push_back(HPoint{7, 8, 9});
        ExpectSame(a, {HPoint{7, 8, 9}}, 0);
        ExpectSame(moved, v, 0);
        EXPECT_EQ(Pts(moved).size(), n);
        moved = std::move(moved);   // self-move keeps the points
        ExpectSame(moved, v, 0);
    }
    // One point needs no storage of its own.
    HPoints one{HPoint{1, 2, 3}};
    EXPECT_EQ(one.capacity(), 1u);
    EXPECT_GE(static_cast<const void*>(one.data()), static_cast<const void*>(&one));
    EXPECT_LT(static_cast<const void*>(one.data()), static_cast<const void*>(&one + 1));
}

// The kind shares the points' last bytes: no edit of the points may touch it.
TEST(HPoints, AnItemsKindSurvivesEditsOfItsPoints)
{
    HGeometry g;
    g.kind = HGeometry::Kind::Image;
    g.text = L"kept";
    g.user = &g;
    g.points = {HPoint{1, 1, 1}};
    g.points = std::vector<HPoint>(20, HPoint{2, 2, 2});
    g.points.resize(1);
    g.points.push_back(HPoint{3, 3, 3});
    g.points = HPoints{HPoint{4, 4, 4}};
    HPoints other(std::vector<HPoint>(5, HPoint{}));
    g.points = std::move(other);
    g.points.clear();
    EXPECT_EQ(g.kind, HGeometry::Kind::Image);
    EXPECT_EQ(g.text, L"kept");
    EXPECT_EQ(g.user, &g);

    HGeometry copy(g);
    HGeometry moved(std::move(g));
    for (const HGeometry* item : {&copy, &moved})
        EXPECT_EQ(item->kind, HGeometry::Kind::Image);
}

struct ItemTable : testing::Test {
    HSegment root{"item table"};
};

// Deleting by swap, flushing and deleting a segment keep every other key
// finding its own item, segment and place; keys that no item has find nothing.
TEST_F(ItemTable, KeysFindTheirItemsThroughDeletesAndFlushes)
{
    HSegment* a = root.Open("a");
    HSegment* b = root.Open("b");
    std::vector<HC_KEY> inA, inB;
    for (int i = 0; i < 3000; ++i) {
        inA.push_back(a->InsertMarker(HPoint{double(i), 0, 0}, reinterpret_cast<void*>(std::intptr_t(i + 1))));
        inB.push_back(b->InsertText(HPoint{0, double(i), 0}, L"t"));
    }
    const std::size_t before = HItemTable().size();
    // Every third item of a goes, in an order that moves items from the back.
    std::vector<HC_KEY> keptA;
    for (std::size_t i = 0; i < inA.size(); ++i)
        if (i % 3 == 0)
            EXPECT_TRUE(a->DeleteItem(inA[i]));
        else
            keptA.push_back(inA[i]);
    EXPECT_FALSE(a->DeleteItem(inA[0])) << "gone already";
    EXPECT_FALSE(a->DeleteItem(inB[0])) << "another segment's item";
    EXPECT_EQ(HItemTable().size(), before - 1000);
    EXPECT_EQ(a->Geometry().size(), keptA.size());

    for (const HC_KEY k : keptA) {
        const HGeometry* g = HFindItemByKey(k);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->key, k);
        EXPECT_EQ(HFindItemOwner(k), a);
        EXPECT_EQ(a->ItemByKey(k), g);
        EXPECT_EQ(b->ItemByKey(k), nullptr);
        EXPECT_EQ(static_cast<double>(reinterpret_cast<std::intptr_t>(g->user)), g->points[0].x + 1);
    }
    for (std::size_t i = 0; i < inA.size(); i += 3) {
        EXPECT_EQ(HFindItemByKey(inA[i]), nullptr);
        EXPECT_EQ(HFindItemOwner(inA[i]), nullptr);
    }
    for (const HC_KEY k : {HC_NO_KEY, HC_KEY{-5}, a->Key(), HC_KEY{1} << 40, HNewKey()})
        EXPECT_EQ(HFindItemByKey(k), nullptr) << k;

    b->FlushGeometry();
    for (const HC_KEY k : inB)
        EXPECT_EQ(HFindItemOwner(k), nullptr);
    EXPECT_EQ(HFindItemOwner(keptA.back()), a);
    EXPECT_TRUE(root.Delete("a"));
    // A segment made afterwards may take the gone segment's place in the
    // table: the gone segment's keys still find nothing.
    HSegment* c = root.Open("c");
    const HC_KEY inC = c->InsertMarker(HPoint{});
    for (const HC_KEY k : keptA)
        EXPECT_EQ(HFindItemByKey(k), nullptr);
    EXPECT_EQ(HFindItemOwner(inC), c);
    EXPECT_EQ(HItemTable().size(), before - 2 * 3000 + 1);
}

TEST_F(ItemTable, PagesGoWithTheirLastItem)
{
    const std::size_t pages = HItemTable().PageCount();
    HSegment* s = root.Open("pages");
    std::vector<HC_KEY> keys;
    for (int i = 0; i < 10000; ++i)
        keys.push_back(s->InsertMarker(HPoint{}));
    EXPECT_GT(HItemTable().PageCount(), pages + 1);
    // One item in a page keeps the page; its neighbours' deletes do not move it.
    const HC_KEY kept = keys[5000];
    for (const HC_KEY k : keys)
        if (k != kept)
            s->DeleteItem(k);
    EXPECT_LE(HItemTable().PageCount(), pages + 1);
    ASSERT_NE(HFindItemByKey(kept), nullptr);
    EXPECT_EQ(HFindItemByKey(kept)->key, kept);
    s->DeleteItem(kept);
    EXPECT_EQ(HItemTable().PageCount(), pages);
}

} // namespace
