// Point labels: which points get a name, a code and an elevation, the
// crowding check across the collections of one redraw, the special points of
// setup and staking, and that no device context is taken when every label is
// off.
#include "PointLabels.h"

#include "CgPointsVL.h"
#include "Dc.h"
#include "LXDocVL.h"
#include "ModelTestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A window of width x height pixels showing world x 0..width, y 0..height
// (one unit a pixel, y upwards), drawn into a memory bitmap.
class TestCanvas : public PointLabelCanvas {
public:
    TestCanvas(int width, int height) : m_Width(width), m_Height(height)
    {
        m_Dc.CreateCompatibleDC(nullptr);
        m_Bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        m_Dc.SelectObject(&m_Bitmap);
    }
    bool IsReady() override { return ready; }
    CDC* TakeDC() override
    {
        ++taken;
        return &m_Dc;
    }
    void ReleaseDC(CDC*) override { ++released; }
    CRect GetClientRect() override { return CRect(0, 0, m_Width, m_Height); }
    int GetProjMode() override { return projMode; }
    HPoint WindowToWorld(const HPoint& w) override
    {
        return HPoint{(w.x + 1.0) / 2.0 * m_Width, (w.y + 1.0) / 2.0 * m_Height, 0.0};
    }
    HPoint WorldToPixel(const HPoint& world) override { return HPoint{world.x, m_Height - world.y, 0.0}; }
    HPoint GetSceneOrigin() override { return origin; }
    CString FormatElevation(double z) override
    {
        CString t;
        t.Format(L"%.3f", z);
        return t;
    }

    bool ready = true;
    int projMode = 2;
    int taken = 0;
    int released = 0;
    HPoint origin{};

private:
    int m_Width, m_Height;
    CDC m_Dc;
    CBitmap m_Bitmap;
};

class PointLabelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_doc.BuildSegmentTree(0, false));
        // The first point drawn would fix the map's origin: fix it at 0.
        m_app.m_Scene.SetOrigin(HPoint{});
        m_context.canvas = &m_canvas;
        m_context.noCode = L"NOCODE";
        m_context.tapForCode = L"Tap for a code";
    }
    CgPointsVL* MakeSet(const wchar_t* name)
    {
        CgPointsVL* set = m_doc.AdoptPoints(new CgPointsVL(&m_doc));
        set->CreateSegment(name);
        return set;
    }
    static CgPoint* Add(CgPointsVL* set, const wchar_t* name, double e, double n, double z = CgPoint::kUnset,
                        const wchar_t* code = L"")
    {
        auto p = std::make_unique<CgPoint>(name, e, n, z);
        p->setCode(code);
        return set->AddPoint(std::move(p));
    }

    ModelTestApp m_app;
    LXDocVL m_doc;
    TestCanvas m_canvas{100, 100};
    PointLabelContext m_context;
};

TEST_F(PointLabelsTest, AllLabelSettingsOffTakesNoDeviceContext)
{
    CgPointsVL* set = MakeSet(L"Job1");
    Add(set, L"1", 50, 50, 10.0, L"TREE");
    m_context.settings.labelId = m_context.settings.labelDesc = m_context.settings.labelElev = 0;
    EXPECT_EQ(set->DrawLabels(m_context, 1, 1), 0);
    EXPECT_EQ(m_canvas.taken, 0);
    // Not ready: no context either.
    m_context.settings.labelId = 1;
    m_canvas.ready = false;
    EXPECT_EQ(set->DrawLabels(m_context, 1, 1), 0);
    EXPECT_EQ(m_canvas.taken, 0);
    m_canvas.ready = true;
    EXPECT_EQ(set->DrawLabels(m_context, 1, 1), 1);
    EXPECT_EQ(m_canvas.taken, 1);
    EXPECT_EQ(m_canvas.released, 1);
}

TEST_F(PointLabelsTest, NamesCodesAndElevationsOfPointsInView)
{
    // A view wide enough for every label of the points to find its place.
    TestCanvas wide(400, 400);
    m_context.canvas = &wide;
    CgPointsVL* set = MakeSet(L"Job1");
    Add(set, L"1", 80, 80, 10.0, L"TREE");
    Add(set, L"2", 160, 160, CgPoint::kUnset, L"NOCODE");   // no elevation, placeholder code
    Add(set, L"3", 240, 240, 12.5, L"Tap for a code");
    Add(set, L"4", 320, 320, 11.0, L"");                    // no code
    Add(set, L"5", 600, 200, 11.0, L"FENCE");               // outside the view
    Add(set, L"6", 400, 200, 11.0, L"FENCE");               // on the edge: not strictly inside
    struct Case {
        int id, desc, elev, expected;
    };
    const Case cases[] = {
        {1, 0, 0, 4},   // names of the four points inside
        {0, 1, 0, 1},   // only TREE: placeholder codes and empty codes are not painted
        {0, 0, 1, 3},   // point 2 has no elevation
        {1, 1, 1, 8},
    };
    for (const Case& c : cases) {
        m_context.settings.labelId = c.id;
        m_context.settings.labelDesc = c.desc;
        m_context.settings.labelElev = c.elev;
        EXPECT_EQ(set->DrawLabels(m_context, 1, 1), c.expected) << c.id << c.desc << c.elev;
    }
}

TEST_F(PointLabelsTest, CrowdedViewGetsNoLabelsAndTheCountRunsOverCollections)
{
    // 100 x 100 pixels hold 10 labels of 1000 square pixels.
    CgPointsVL* first = MakeSet(L"Job1");
    CgPointsVL* second = MakeSet(L"Background");
    for (int i = 0; i < 6; ++i)
        Add(first, std::to_wstring(i).c_str(), 10 + i * 10, 30);
    for (int i = 0; i < 5; ++i)
        Add(second, (L"B" + std::to_wstring(i)).c_str(), 10 + i * 10, 70);

    EXPECT_EQ(first->DrawLabels(m_context, 1, 1), 6);
    EXPECT_EQ(second->DrawLabels(m_context, 0, 1), 0);   // 11 labels: crowded
    EXPECT_EQ(GetPointLabelCount(), 11);
    // Each collection alone fits.
    EXPECT_EQ(second->DrawLabels(m_context, 1, 1), 5);
    // Level of detail off, or a perspective view: every label.
    m_context.settings.labelLod = 0;
    EXPECT_EQ(first->DrawLabels(m_context, 1, 1), 6);
    EXPECT_EQ(second->DrawLabels(m_context, 0, 1), 5);
    m_context.settings.labelLod = 1;
    m_canvas.projMode = kProjPerspective;
    EXPECT_EQ(first->DrawLabels(m_context, 1, 1), 6);
    EXPECT_EQ(second->DrawLabels(m_context, 0, 1), 5);
    // The special-points mode counts nothing.
    m_canvas.projMode = 2;
    m_context.targets.points = {L"b1"};
    EXPECT_EQ(first->DrawLabels(m_context, 1, 0), 0);
    EXPECT_EQ(second->DrawLabels(m_context, 0, 0), 1);
    EXPECT_EQ(GetPointLabelCount(), 0);
}

TEST_F(PointLabelsTest, SpecialPointsUnderStakingAndStakedRoles)
{
    // Points far enough apart for their names not to meet.
    TestCanvas wide(400, 400);
    m_context.canvas = &wide;
    CgPointsVL* set = MakeSet(L"Job1");
    Add(set, L"OCC", 40, 40)->setRole(ROLE_STAKED);
    Add(set, L"BS", 80, 80);
    Add(set, L"Pipe1", 120, 120)->setRole(ROLE_STAKED);
    Add(set, L"Pipe2", 160, 160)->setRole(ROLE_STAKED_STORED);
    Add(set, L"Other", 200, 200);
    Add(set, L"Stored", 240, 240)->setRole(ROLE_STAKED_STORED);
    m_context.targets.points = {L"occ", L"bs", L"stored"};
    m_context.targets.stakeTargets = {L"PIPE1", L"pipe2"};
    m_context.targets.fadeStakedOut = 1;
    m_context.targets.showStakedStoredPoints = 0;
    // BS, Pipe1 and Pipe2 (staking targets keep their labels whatever their
    // role); the occupied station staked and the stored point are faded.
    EXPECT_EQ(set->DrawLabels(m_context, 1, 0), 3);
    // In the all-points mode the roles apply to every point.
    EXPECT_EQ(set->DrawLabels(m_context, 1, 1), 2);
    m_context.targets.fadeStakedOut = 0;
    m_context.targets.showStakedStoredPoints = 1;
    EXPECT_EQ(set->DrawLabels(m_context, 1, 0), 5);
}

TEST_F(PointLabelsTest, GridFollowsPointsThatMoveOrGo)
{
    CgPointsVL* set = MakeSet(L"Job1");
    CgPoint* moving = Add(set, L"1", 50, 50);
    Add(set, L"2", 5000, 5000);   // far away: the grid spans both
    EXPECT_EQ(set->DrawLabels(m_context, 1, 1), 1);
    moving->setEasting(4000);
    set->DrawPoint(moving);
    EXPECT_EQ(set->DrawLabels(m_context, 1, 1), 0);
    CgPoint* back = Add(set, L"3", 30, 30);
    EXPECT_EQ(set->DrawLabels(m_context, 1, 1), 1);
    set->DeletePoint(back);
    EXPECT_EQ(set->DrawLabels(m_context, 1, 1), 0);
    // The scene's origin moves the view over the points.
    m_canvas.origin = HPoint{3960, 0, 0};
    EXPECT_EQ(set->DrawLabels(m_context, 1, 1), 1);
}

} // namespace
