// The electronic bubble as it shows on the screen: where the bubble sits for
// a tilt and how it is clamped at the ring, its colours against the limit and
// for errors, the limit of 0, the two layouts by size, the interactive frame
// and its pressed colour, the tap that asks for the tilt dialog, tilt off,
// error text over warning text and the north arrow; a few pictures rendered
// to PNG for a person to look at.
#include "G2LevelCtrl.h"

#include "G2Data.h"
#include "GnssServices.h"
#include "LangbaseTestSupport.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kBubbleGreenFill = RGB(81, 255, 81);
constexpr COLORREF kBubbleRedFill = RGB(255, 128, 128);
constexpr COLORREF kBubblePressedFill = RGB(192, 255, 40);

// A top-level window carrying one bubble at (0, 0).
class BubbleHost : public CWnd {
public:
    BubbleHost(int cx, int cy, DWORD extraStyle = 0)
    {
        EXPECT_TRUE(CreateEx(0, nullptr, L"Bubble", WS_POPUP | WS_VISIBLE, CRect(0, 0, cx, cy), nullptr, 0));
        EXPECT_TRUE(bubble.Create(this, CRect(0, 0, cx, cy), 2729, WS_CHILD | WS_VISIBLE | extraStyle));
    }
    ~BubbleHost() override
    {
        if (bubble.GetSafeHwnd())
            bubble.DestroyWindow();
        if (m_hWnd)
            DestroyWindow();
    }
    vl::ui::test::Picture Shown() { return vl::ui::test::ScreenPicture(&bubble); }

    G2LevelCtrl bubble;
};

// The snapshot of a pole tilted by x and y degrees.
G2Data& BubbleTiltData(G2Data& data, double x, double y)
{
    data.m_Position.m_TiltAngleX = x;
    data.m_Position.m_TiltAngleY = y;
    data.m_Position.m_TiltValid = 1;
    return data;
}

void FeedBubbleTilt(G2LevelCtrl& bubble, double x, double y)
{
    G2Data data;
    bubble.SetData(BubbleTiltData(data, x, y), 1);
}

// The message parameter of a pen at a client point.
LPARAM BubblePen(int x, int y)
{
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

bool BubbleIsDark(COLORREF c)
{
    return GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80;
}

bool BubbleIsReddish(COLORREF c)
{
    return GetRValue(c) > 200 && GetGValue(c) < 120 && GetBValue(c) < 120;
}

// Pixels of the area (x0..x1, y0..y1) that satisfy the test.
template <typename Test>
int BubbleCountIn(const vl::ui::test::Picture& pic, int x0, int y0, int x1, int y1, Test test)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(pic.At(x, y)) ? 1 : 0;
    return n;
}

// The bubble (radius 16 in a 100-pixel area) is filled around (x, y).
void ExpectBubbleCentredAt(const vl::ui::test::Picture& pic, int x, int y, COLORREF fill)
{
    EXPECT_EQ(pic.At(x, y), fill) << "centre " << x << "," << y;
    for (const POINT p : {POINT{x - 12, y}, POINT{x + 12, y}, POINT{x, y - 12}, POINT{x, y + 12}})
        EXPECT_EQ(pic.At(p.x, p.y), fill) << "inside at " << p.x << "," << p.y;
    for (const POINT p : {POINT{x - 19, y}, POINT{x, y - 19}})
        EXPECT_NE(pic.At(p.x, p.y), fill) << "outside at " << p.x << "," << p.y;
}

// The program's answer to a tap: the parents the tilt dialog was asked for.
class BubbleTapServices : public CGnssServices {
public:
    int RunTiltLevelDialog(CWnd* parent) override
    {
        parents.push_back(parent);
        return 0;
    }
    std::vector<CWnd*> parents;
};

class BubbleTest : public LangbaseTest {};

TEST_F(BubbleTest, BubblePositionAndColourFollowTheTiltAndTheLimit)
{
    // A 100 x 100 bubble alone: centre (50, 50), travel 31 pixels at the
    // full scale of six limits.
    struct Row {
        const char* name;
        double x, y, limit;
        int checkLimit, sensorError;
        int cx, cy;
        COLORREF fill;
    };
    const Row rows[] = {
        {"level", 0.0, 0.0, 0.5, 1, 0, 50, 50, kBubbleGreenFill},
        {"six limits touches the ring", 3.0, 0.0, 0.5, 1, 0, 81, 50, kBubbleRedFill},
        {"twelve limits stays at the ring", 6.0, 0.0, 0.5, 1, 0, 81, 50, kBubbleRedFill},
        {"the limit itself is red", 0.5, 0.0, 0.5, 1, 0, 55, 50, kBubbleRedFill},
        {"just under the limit is green", 0.49, 0.0, 0.5, 1, 0, 55, 50, kBubbleGreenFill},
        {"tilt Y moves the bubble down", 0.0, 1.0, 0.5, 1, 0, 50, 60, kBubbleRedFill},
        {"no limit check keeps it green", 2.0, 0.0, 0.5, 0, 0, 70, 50, kBubbleGreenFill},
        // (a sensor error bit without a text: no text over the bubble)
        {"an error is red without the check", 2.0, 0.0, 0.5, 0, 0x800, 70, 50, kBubbleRedFill},
        {"a limit of 0 scales over 0.1 degrees", 0.05, 0.0, 0.0, 1, 0, 65, 50, kBubbleRedFill},
    };
    BubbleHost host(100, 100);
    host.bubble.m_Layout = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        host.bubble.m_TiltLimit = r.limit;
        host.bubble.m_CheckLimit = r.checkLimit;
        G2Data data;
        BubbleTiltData(data, r.x, r.y);
        data.m_Position.m_SensorErrors = r.sensorError;
        host.bubble.SetData(data, 1);
        const vl::ui::test::Picture pic = host.Shown();
        ASSERT_EQ(pic.width, 100);
        ExpectBubbleCentredAt(pic, r.cx, r.cy, r.fill);
        // The rings are always there: the outer one at the top, the inner
        // one 25 pixels left of the centre.
        EXPECT_TRUE(BubbleIsDark(pic.At(50, 0)));
        EXPECT_TRUE(BubbleIsDark(pic.At(25, 50)));
    }
    EXPECT_DOUBLE_EQ(host.bubble.m_FullScale, 0.1);
}

TEST_F(BubbleTest, LayoutByWidthAndTheTiltNumber)
{
    // 300 x 100: bubble left of the middle (area 40..150, centre 95), the
    // number from x = 160.
    BubbleHost wide(300, 100);
    FeedBubbleTilt(wide.bubble, 0.0, 0.0);
    vl::ui::test::Picture pic = wide.Shown();
    ExpectBubbleCentredAt(pic, 95, 50, kBubbleGreenFill);
    EXPECT_GT(BubbleCountIn(pic, 160, 0, 300, 100, BubbleIsDark), 20) << "a black number";
    EXPECT_EQ(BubbleCountIn(pic, 160, 0, 300, 100, BubbleIsReddish), 0);
    // Over the limit the number turns red; the bubble with it.
    FeedBubbleTilt(wide.bubble, 1.0, 0.0);
    pic = wide.Shown();
    EXPECT_GT(BubbleCountIn(pic, 160, 0, 300, 100, BubbleIsReddish), 20) << "a red number";
    EXPECT_EQ(BubbleCountIn(pic, 160, 0, 300, 100, BubbleIsDark), 0);
    // Without the check the number stays black.
    wide.bubble.m_CheckLimit = 0;
    FeedBubbleTilt(wide.bubble, 1.0, 0.0);
    pic = wide.Shown();
    EXPECT_GT(BubbleCountIn(pic, 160, 0, 300, 100, BubbleIsDark), 20);
    EXPECT_EQ(BubbleCountIn(pic, 160, 0, 300, 100, BubbleIsReddish), 0);

    // 250 x 100 is too narrow for the text (3 x 100 > 250): bubble only,
    // centred, nothing right of its ring.
    BubbleHost narrow(250, 100);
    FeedBubbleTilt(narrow.bubble, 0.0, 0.0);
    pic = narrow.Shown();
    ASSERT_EQ(pic.width, 250);
    ExpectBubbleCentredAt(pic, 125, 50, kBubbleGreenFill);
    EXPECT_EQ(BubbleCountIn(pic, 180, 0, 250, 100, BubbleIsDark), 0);
}

TEST_F(BubbleTest, InteractiveFrameAndPressedColour)
{
    BubbleHost host(120, 120);
    host.bubble.m_Interactive = 1;
    host.bubble.m_Layout = 0;
    FeedBubbleTilt(host.bubble, 0.0, 0.0);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    vl::ui::test::Picture pic = host.Shown();
    // The picture is 10 pixels in on every side: centre (60, 60), outer
    // ring from 10 to 110.
    ExpectBubbleCentredAt(pic, 60, 60, kBubbleGreenFill);
    EXPECT_TRUE(BubbleIsDark(pic.At(60, 10)));
    EXPECT_EQ(pic.At(5, 5), face);
    EXPECT_EQ(pic.At(0, 0), GetSysColor(COLOR_BTNHIGHLIGHT)) << "raised frame";
    // Pen down: the control fills yellow-green and sinks.
    BubbleTapServices services;
    ScopedServices<CGnssServices> scope(&services);
    host.bubble.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, BubblePen(60, 60));
    pic = host.Shown();
    EXPECT_EQ(host.bubble.m_Pressed, 1);
    EXPECT_TRUE(services.parents.empty()) << "the dialog waits for the pen to lift";
    EXPECT_EQ(pic.At(5, 5), kBubblePressedFill);
    EXPECT_EQ(pic.At(0, 0), GetSysColor(COLOR_BTNSHADOW)) << "sunken frame";
    ExpectBubbleCentredAt(pic, 60, 60, kBubbleGreenFill);
    // Pen up: the tilt dialog is asked for over the bubble's owner, then
    // the control is raised again.
    host.bubble.SendMessage(WM_LBUTTONUP, 0, BubblePen(60, 60));
    pic = host.Shown();
    EXPECT_EQ(services.parents, std::vector<CWnd*>{&host});
    EXPECT_EQ(host.bubble.m_Pressed, 0);
    EXPECT_EQ(pic.At(5, 5), face);
    // A tap as a person gives it leaves it raised; a control that is not
    // interactive is never pressed and asks for nothing.
    vl::ui::test::Tap(&host.bubble, POINT{60, 60});
    EXPECT_EQ(host.Shown().At(5, 5), face);
    EXPECT_EQ(services.parents.size(), 2u);
    host.bubble.m_Interactive = 0;
    host.bubble.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, BubblePen(60, 60));
    host.bubble.SendMessage(WM_LBUTTONUP, 0, BubblePen(60, 60));
    EXPECT_EQ(host.bubble.m_Pressed, 0);
    EXPECT_EQ(services.parents.size(), 2u);
}

TEST_F(BubbleTest, TiltOffAndTheStatusTexts)
{
    BubbleHost fresh(300, 100);
    const vl::ui::test::Picture rings = fresh.Shown();
    // Until the first snapshot, and with tilt off, only the rings.
    EXPECT_EQ(BubbleCountIn(rings, 0, 0, 300, 100, [](COLORREF c) { return c == kBubbleGreenFill || c == kBubbleRedFill; }), 0);
    EXPECT_TRUE(BubbleIsDark(rings.At(95, 0)));
    EXPECT_EQ(BubbleCountIn(rings, 160, 0, 300, 100, BubbleIsDark), 0);

    G2Data all;
    BubbleTiltData(all, 1.0, 0.5);
    all.m_Position.m_Azimuth = 30.0;
    all.m_Position.m_AzimuthValid = 1;
    all.m_Position.m_CompassWarnings = 4;
    all.m_Position.m_SensorErrors = 0x20;
    BubbleHost host(300, 100);
    host.bubble.SetData(all, 1);
    EXPECT_NE(host.Shown().pixels, rings.pixels);
    EXPECT_EQ(host.bubble.SetData(all, 0), 1);
    EXPECT_EQ(host.Shown().pixels, rings.pixels) << "tilt off leaves only the rings";

    // The error text is shown in place of the warning text.
    auto textOnly = [](int warnings, int errors) {
        G2Data d;
        d.m_Position.m_CompassWarnings = warnings;
        d.m_Position.m_SensorErrors = errors;
        BubbleHost h(300, 100);
        h.bubble.SetData(d, 1);
        return h.Shown().pixels;
    };
    const auto errorOnly = textOnly(0, 0x20);
    const auto warningOnly = textOnly(4, 0);
    EXPECT_NE(errorOnly, rings.pixels);
    EXPECT_NE(warningOnly, rings.pixels);
    EXPECT_NE(errorOnly, warningOnly);
    EXPECT_EQ(textOnly(4, 0x20), errorOnly);

    // A long word is made to fit the control rather than cut at its sides:
    // nothing dark at the left and right edges but the outer ring.
    G2Data warning;
    warning.m_Position.m_CompassWarnings = 4;   // "Magnetic Interference"
    BubbleHost square(200, 200);
    square.bubble.SetData(warning, 1);
    const vl::ui::test::Picture pic = square.Shown();
    int darkAtEdges = 0;
    for (int y = 57; y < 200; ++y)
        for (const int x : {0, 1, 198, 199})
            darkAtEdges += std::abs(y - 100) > 20 && BubbleIsDark(pic.At(x, y)) ? 1 : 0;
    EXPECT_EQ(darkAtEdges, 0);
    EXPECT_GT(BubbleCountIn(pic, 0, 57, 200, 200, BubbleIsDark), 300) << "the text is there";
}

TEST_F(BubbleTest, NorthArrowByHeading)
{
    // 100 x 100: the arrow's anchor lies 41 pixels from the centre; its
    // base is 8 pixels behind the anchor, its apex 8 ahead.
    BubbleHost host(100, 100);
    host.bubble.m_Layout = 0;
    G2Data data;
    BubbleTiltData(data, 0.0, 0.0);
    data.m_Position.m_AzimuthValid = 1;

    data.m_Position.m_Azimuth = 0.0;
    host.bubble.SetData(data, 1);
    vl::ui::test::Picture pic = host.Shown();
    EXPECT_TRUE(BubbleIsDark(pic.At(50, 9))) << "on top";
    EXPECT_TRUE(BubbleIsDark(pic.At(44, 15))) << "wide at its base";
    EXPECT_FALSE(BubbleIsDark(pic.At(44, 3))) << "narrow at its apex: it points up";
    EXPECT_FALSE(BubbleIsDark(pic.At(9, 50)));

    data.m_Position.m_Azimuth = 90.0;
    host.bubble.SetData(data, 1);
    pic = host.Shown();
    EXPECT_TRUE(BubbleIsDark(pic.At(9, 50))) << "on the left";
    EXPECT_TRUE(BubbleIsDark(pic.At(15, 44))) << "wide at its base";
    EXPECT_FALSE(BubbleIsDark(pic.At(3, 44))) << "narrow at its apex: it points left";
    EXPECT_FALSE(BubbleIsDark(pic.At(50, 9)));

    // The owner switches the arrow off; an invalid heading has none.
    host.bubble.m_ShowHeading = 0;
    host.bubble.SetData(data, 1);
    EXPECT_FALSE(BubbleIsDark(host.Shown().At(9, 50)));
    host.bubble.m_ShowHeading = 1;
    data.m_Position.m_AzimuthValid = 0;
    host.bubble.SetData(data, 1);
    EXPECT_FALSE(BubbleIsDark(host.Shown().At(9, 50)));
}

TEST_F(BubbleTest, RenderedForALook)
{
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    G2Data data;
    BubbleTiltData(data, 0.35, -0.2);
    data.m_Position.m_Azimuth = 35.0;
    data.m_Position.m_AzimuthValid = 1;
    struct Shot {
        const char* file;
        int cx, cy, interactive, warnings;
        double x;
    };
    for (const Shot& s : {Shot{"bubble_300x100.png", 300, 100, 0, 0, 0.35},
                          Shot{"bubble_over_limit_300x100.png", 300, 100, 1, 0, 0.9},
                          Shot{"bubble_warning_200x200.png", 200, 200, 0, 4, 0.35}}) {
        BubbleHost host(s.cx, s.cy);
        host.bubble.m_Interactive = s.interactive;
        data.m_Position.m_TiltAngleX = s.x;
        data.m_Position.m_CompassWarnings = s.warnings;
        host.bubble.SetData(data, 1);
        host.Shown();
        const std::string path = dir + "/" + s.file;
        EXPECT_TRUE(vl::ui::RenderToPng(&host, path));
        vl::test::KeepRendering(path);
    }
}

} // namespace
