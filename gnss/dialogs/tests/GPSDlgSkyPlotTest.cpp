// The sky plot on a driver whose snapshot the test fills: satellites at
// their pixel positions (horizon, centre, below the horizon not drawn),
// system colours and the white fill of unused satellites, the elevation
// mask ring, the legend kept from the first paint, the list's columns and
// empty signal cells written once, and the systems page that sends only a
// changed set; both pages rendered at both screen sizes.
#include "ReceiverConsoleTestSupport.h"

#include "Btn.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSDlgSkyPlot.h"
#include "GridCtrl.h"
#include "OptionTreeItems.h"
#include "STScreenBuffer.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

// The expected colours are written out here, so a change in the dialog's palette fails the tests.
// Red serves both BeiDou and the mask ring, and black both SBAS and QZSS, so a check must also
// choose where it looks.
constexpr COLORREF kGreen = RGB(0, 170, 0);
constexpr COLORREF kOrange = RGB(255, 128, 0);
constexpr COLORREF kBlue = RGB(0, 128, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhiteFill = RGB(255, 255, 255);

// Replaces the receiver with values the tests set directly and records what the dialog asks for or
// sends. Systems are bit flags: 4 GPS, 8 GLONASS, 16 Galileo, 32 BeiDou, 64 SBAS, 256 QZSS.
class SkyDriver : public G2Base {
public:
    int RequestSatelliteInfo(int) override { return ++requests; }
    int GetConstellations(int& systems) override
    {
        systems = reported;
        return 1;
    }
    int SetConstellations(int systems) override
    {
        // Each call is kept, so an empty vector proves that nothing was sent, and its size shows
        // how often something was.
        applied.push_back(systems);
        return 1;
    }
    // Azimuth comes before elevation, both in whole degrees. Only the first signal is set. A
    // satellite added while the dialog is open is followed by Refresh in the tests before the plot
    // is drawn again.
    void Add(int number, int system, int azimuth, int elevation, int used, double snr = 40.0)
    {
        G2DataSatellite s;
        s.m_Number = number;
        s.m_System = system;
        s.m_Azimuth = azimuth;
        s.m_Elevation = elevation;
        s.m_Used = used;
        s.m_Signal[0] = snr;
        m_Snapshot.m_Satellites.AddOrUpdate(s, 0);
    }
    void SetSignalMask(int mask) { m_Snapshot.m_Satellites.m_ThirdValue = mask; }
    // The first set is the systems in use, the second those the user may switch. With no
    // switchable systems the dialog offers no systems button.
    void SetSystems(int inUse, int switchable)
    {
        m_EnabledSystems = inUse;
        m_ReceiverSystems = switchable;
    }
    int requests = 0;
    int reported = 0;
    std::vector<int> applied;
};

class SkyPlotTest : public rxtoolstest::DriverDialogTest<SkyDriver> {
protected:
    void SetUp() override
    {
        DriverDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        // Starts each test without a mask ring; a test that wants one calls Mask again before it
        // opens the dialog.
        Mask(0);
    }
    void Mask(int degrees)
    {
        // The mask belongs to the selected tolerance set of the active profile, so that entry is
        // the one to change.
        structProfileG2* p = g2->GetConfig()->GetActiveProfile();
        p->Tolerances[p->Selected_Tolerance].SVElevation = degrees;
    }
    // Cancels the dialog after the steps, so they must not close it themselves. A failed ASSERT
    // inside the steps returns only from their own lambda, and OnCancel still ends the modal loop.
    void Run(const std::function<void(CGPSDlgSkyPlot&)>& steps)
    {
        CGPSDlgSkyPlot dialog;
        rxtoolstest::RunModal<CGPSDlgSkyPlot>(dialog, [&](CGPSDlgSkyPlot& shown) {
            steps(shown);
            shown.OnCancel();
        });
    }
    // True when some pixel on the circle of the radius round the centre
    // has the colour.
    static bool OnRing(CSTScreenBuffer& b, CPoint c, int r, COLORREF colour)
    {
        // One sample per degree: at radius 106 neighbouring samples lie about 1.85 pixels apart,
        // so some pixels are skipped, but one match is enough.
        for (int d = 0; d < 360; ++d) {
            const double a = d * 3.14159265358979 / 180.0;
            if (b.GetPixel(c.x + static_cast<int>(std::lround(r * std::cos(a))),
                           c.y + static_cast<int>(std::lround(r * std::sin(a)))) == colour)
                return true;
        }
        return false;
    }
    // Looks along one row through a marker, reach pixels to either side. With reach 8 at x = 200
    // it reads 192 to 208, which finds an outline without knowing the marker's exact size.
    static bool OnRow(CSTScreenBuffer& b, CPoint at, int reach, COLORREF colour)
    {
        for (int x = at.x - reach; x <= at.x + reach; ++x)
            if (b.GetPixel(x, at.y) == colour)
                return true;
        return false;
    }
};

// A 400 x 300 plot: centre (200, 150), horizon radius 120.
TEST_F(SkyPlotTest, SatellitesSitAtTheirAzimuthAndElevationInTheirSystemsColours)
{
    const CPoint c(200, 150);
    CPoint at;
    EXPECT_FALSE(CGPSDlgSkyPlot::SatellitePoint(c, 120, 0, -1, at));
    // Azimuth 90 is east, towards larger x. The distance from the centre is radius * (90 -
    // elevation) / 90, so elevation 0 gives the full 120 pixels.
    ASSERT_TRUE(CGPSDlgSkyPlot::SatellitePoint(c, 120, 90, 0, at));
    EXPECT_EQ(at, CPoint(320, 150)) << "elevation 0 lies on the horizon";
    ASSERT_TRUE(CGPSDlgSkyPlot::SatellitePoint(c, 120, 123, 90, at));
    EXPECT_EQ(at, c) << "elevation 90 lies on the centre";
    // A mask of 0 gives radius 0, which stands for no ring.
    EXPECT_EQ(CGPSDlgSkyPlot::MaskRadius(120, 0), 0);
    // 120 * 80 / 90 is 106.67, and the fraction is dropped rather than rounded.
    EXPECT_EQ(CGPSDlgSkyPlot::MaskRadius(120, 10), 106);

    driver.SetSystems(4 | 8, 0);
    driver.Add(1, 4, 0, 90, 1);        // GPS used, centre
    // Elevation 30 gives 120 * 60 / 90 = 80 pixels from the centre, and azimuth 180 points down
    // the screen, hence y = 230.
    driver.Add(2, 8, 180, 30, 0);      // GLONASS not used, (200, 230)
    driver.Add(3, 64, 270, 45, 1);     // SBAS, (140, 150)
    driver.Add(4, 256, 90, 45, 0);     // QZSS not used, (260, 150)
    driver.Add(5, 16, 0, -5, 1);       // Galileo below the horizon
    driver.Add(6, 32, 90, 0, 1);       // BDS on the horizon, (320, 150)
    Mask(10);
    Run([&](CGPSDlgSkyPlot& dlg) {
        dlg.Refresh();
        // Refresh accounts for one request, so at least one more must come from elsewhere in the
        // dialog, such as its opening. The exact number is left free.
        EXPECT_GE(driver.requests, 2);
        // The size is passed in, so the pixel positions below do not depend on the window or the
        // screen.
        dlg.DrawPlot(400, 300);
        CSTScreenBuffer& b = dlg.WorkBuffer();
        EXPECT_EQ(b.GetPixel(200, 150), kGreen);
        EXPECT_EQ(b.GetPixel(200, 230), kWhiteFill);
        EXPECT_TRUE(OnRow(b, CPoint(200, 230), 8, kOrange)) << "an unused satellite keeps its system's outline";
        EXPECT_EQ(b.GetPixel(140, 150), kBlack);
        EXPECT_TRUE(OnRow(b, CPoint(260, 150), 8, kBlack));
        EXPECT_EQ(b.GetPixel(320, 150), kRed);
        // Elevation -5 without the horizon check would land 126.67 pixels above the centre, near y
        // = 23, and one clamped to the horizon at y = 30. The scanned rows cover both.
        for (int y = 10; y < 40; ++y)
            EXPECT_NE(b.GetPixel(200, y), kBlue) << "nothing of the Galileo satellite below the horizon";
        EXPECT_TRUE(OnRing(b, c, 106, kRed)) << "the elevation mask ring at 80/90 of the radius";
    });
}

TEST_F(SkyPlotTest, NoMaskRingAndTheLegendKeepsTheFirstSystems)
{
    driver.SetSystems(4, 0);
    Run([&](CGPSDlgSkyPlot& dlg) {
        // This first drawing fixes the legend from the systems in use at that moment, here GPS
        // alone.
        dlg.DrawPlot(400, 300);
        CSTScreenBuffer& b = dlg.WorkBuffer();
        EXPECT_FALSE(OnRing(b, CPoint(200, 150), 106, kRed));
        // The legend sits in the bottom left corner of the buffer, so an area 80 wide and 100 high
        // is copied pixel by pixel.
        const int bottom = b.GetHeight();
        std::vector<COLORREF> before;
        for (int y = bottom - 100; y < bottom; ++y)
            for (int x = 0; x < 80; ++x)
                before.push_back(b.GetPixel(x, y));
        // Without this check two blank areas would compare equal and the test would prove nothing.
        EXPECT_NE(std::count(before.begin(), before.end(), kGreen), 0) << "the GPS legend entry";
        // The systems in use change but no satellite is drawn, so the legend has no reason to
        // change.
        driver.SetSystems(8 | 16, 0);
        dlg.DrawPlot(400, 300);
        std::vector<COLORREF> after;
        for (int y = bottom - 100; y < bottom; ++y)
            for (int x = 0; x < 80; ++x)
                after.push_back(b.GetPixel(x, y));
        EXPECT_EQ(after, before);
    });
}

// A driver whose systems in use leave out Galileo and BeiDou: the legend
// still names every system a satellite is drawn in, once the first such
// satellite arrives, and a system only below the horizon stays out.
TEST_F(SkyPlotTest, LegendNamesEverySystemDrawn)
{
    driver.SetSystems(4, 0);
    driver.Add(1, 4, 45, 60, 1);
    // The horizon circle reaches left only to x = 200 - 120 = 80, so a colour found in the first
    // 30 columns belongs to the legend and not to a satellite.
    const auto legendHas = [](CSTScreenBuffer& b, COLORREF colour) {
        const int bottom = b.GetHeight();
        for (int y = bottom - 100; y < bottom; ++y)
            for (int x = 0; x < 30; ++x)
                if (b.GetPixel(x, y) == colour)
                    return true;
        return false;
    };
    Run([&](CGPSDlgSkyPlot& dlg) {
        dlg.Refresh();
        dlg.DrawPlot(400, 300);
        EXPECT_TRUE(legendHas(dlg.WorkBuffer(), kGreen));
        EXPECT_FALSE(legendHas(dlg.WorkBuffer(), kBlue));
        // These arrive after the first paint, with systems that are not in use, so only the drawn
        // satellites can bring them into the legend.
        driver.Add(11, 16, 300, 40, 1);   // Galileo
        driver.Add(21, 32, 120, 20, 0);   // BeiDou
        driver.Add(31, 8, 10, -3, 0);     // GLONASS below the horizon
        dlg.Refresh();
        dlg.DrawPlot(400, 300);
        CSTScreenBuffer& b = dlg.WorkBuffer();
        EXPECT_TRUE(legendHas(b, kGreen));
        EXPECT_TRUE(legendHas(b, kBlue)) << "Galileo drawn unnamed";
        EXPECT_TRUE(legendHas(b, kRed)) << "BeiDou drawn unnamed";
        EXPECT_FALSE(legendHas(b, kOrange)) << "GLONASS named though none is drawn";
    });
}

TEST_F(SkyPlotTest, ListShowsOneSnrColumnAndRewritesOnlyChangedCells)
{
    driver.SetSystems(4, 0);
    // One signal bit gives one signal column, the fifth, after the four fixed ones.
    driver.SetSignalMask(1);
    driver.Add(7, 4, 45, 60, 1, 41.5);
    driver.Add(9, 4, 300, 12, 0, 0.0);
    Run([&](CGPSDlgSkyPlot& dlg) {
        EXPECT_EQ(dlg.GetButtonMode(), 3) << "no switchable systems: no third button";
        // On the plot and list pages OnOK switches to the other page; it does not close the
        // dialog.
        dlg.OnOK();
        ASSERT_EQ(dlg.GetPage(), CGPSDlgSkyPlot::PAGE_LIST);
        CGridCtrl& grid = dlg.Grid();
        ASSERT_EQ(grid.GetColumnCount(), 5);
        EXPECT_EQ(grid.GetItemText(0, 4), CString(L"SNR"));
        // Row 0 is the header, so satellite 7 is in row 1 and satellite 9 in row 2.
        EXPECT_EQ(grid.GetItemText(1, 0), CString(L"7"));
        EXPECT_EQ(grid.GetItemImage(1, 0), CGPSDlgSkyPlot::IMAGE_USED);
        EXPECT_EQ(grid.GetItemImage(2, 0), CGPSDlgSkyPlot::IMAGE_UNUSED);
        EXPECT_EQ(grid.GetItemText(1, 1), CString(L"GPS"));
        // Column 2 is the azimuth: satellite 7 has azimuth 45 and elevation 60.
        EXPECT_EQ(grid.GetItemText(1, 2), CString(L"45\u00b0"));
        EXPECT_EQ(grid.GetItemText(1, 4), CString(L"41.5"));
        EXPECT_EQ(grid.GetItemText(2, 4), CString()) << "a signal of 0 is an empty cell";
        // The snapshot stays as it is between the two readings, so a refresh that rewrote cells
        // without comparing them would raise the counter.
        const int writes = dlg.GetCellWrites();
        dlg.Refresh();
        EXPECT_EQ(dlg.GetCellWrites(), writes) << "unchanged cells are not rewritten";
        dlg.OnOK();
        EXPECT_EQ(dlg.GetPage(), CGPSDlgSkyPlot::PAGE_PLOT);
    });
}

TEST_F(SkyPlotTest, SystemsPageSendsOnlyAChangedSet)
{
    driver.SetSystems(4 | 8, 4 | 8 | 16);
    driver.reported = 4 | 8;
    Run([&](CGPSDlgSkyPlot& dlg) {
        EXPECT_EQ(dlg.GetButtonMode(), 4);
        dlg.OnSystems();
        ASSERT_EQ(dlg.GetPage(), CGPSDlgSkyPlot::PAGE_SYSTEMS);
        // Only the switchable systems get an item; 32 and 256 are outside 4 | 8 | 16, so the
        // lookup gives null.
        EXPECT_EQ(dlg.SystemItem(32), nullptr);
        EXPECT_EQ(dlg.SystemItem(256), nullptr);
        auto* galileo = static_cast<COptionTreeItemCheckBox*>(dlg.SystemItem(16));
        ASSERT_NE(galileo, nullptr);
        // The ticks start from the systems in use, 4 | 8, so GPS is ticked and Galileo, though
        // switchable, is not.
        EXPECT_TRUE(static_cast<COptionTreeItemCheckBox*>(dlg.SystemItem(4))->GetCheck());
        EXPECT_FALSE(galileo->GetCheck());
        dlg.OnOK();
        EXPECT_TRUE(driver.applied.empty()) << "the same ticks send nothing";
        EXPECT_EQ(dlg.GetPage(), CGPSDlgSkyPlot::PAGE_PLOT);
        dlg.OnSystems();
        // The page was opened anew, so the item is looked up again instead of reusing the pointer
        // from the first visit.
        static_cast<COptionTreeItemCheckBox*>(dlg.SystemItem(16))->SetCheck(TRUE);
        dlg.OnOK();
        // The whole new set, 28, is sent once, not just the added 16. The braces make a vector
        // with one element of that value.
        EXPECT_EQ(driver.applied, std::vector<int>{4 | 8 | 16});
    });
}

// Every page has a way back: the close button shows on the plot and the
// list, for a receiver whose systems can be switched and one whose cannot,
// also after a visit to the systems page, and it ends the dialog.
TEST_F(SkyPlotTest, PlotAndListKeepTheirCloseButton)
{
    for (const int switchable : {0, 4 | 8 | 16 | 32 | 64}) {
        SCOPED_TRACE(switchable);
        driver.SetSystems(4 | 8, switchable);
        driver.reported = 4 | 8;
        // Does not go through Run, which would cancel the dialog itself; here the close button has
        // to end it.
        CGPSDlgSkyPlot dialog;
        bool closed = false;
        const auto closeShows = [](CGPSDlgSkyPlot& dlg) {
            // Pending events are handled first, so that the button's state after a page change is
            // the one the user would see.
            vl::ui::test::ProcessEvents();
            CBtn* close = dlg.GetBottomButton(1);
            return close && close->IsWindowVisible() && close->IsWindowEnabled();
        };
        rxtoolstest::RunModal<CGPSDlgSkyPlot>(dialog, [&](CGPSDlgSkyPlot& shown) {
            EXPECT_TRUE(closeShows(shown)) << "plot";
            shown.OnOK();
            EXPECT_TRUE(closeShows(shown)) << "list";
            // The systems page is entered from the list here and OnOK must lead back to the list,
            // whereas a visit from the plot returns to the plot.
            if (switchable != 0) {
                shown.OnSystems();
                shown.OnOK();
                ASSERT_EQ(shown.GetPage(), CGPSDlgSkyPlot::PAGE_LIST);
                EXPECT_TRUE(closeShows(shown)) << "list after the systems page";
                shown.OnOK();
                EXPECT_TRUE(closeShows(shown)) << "plot after the systems page";
            }
            // With no usable close button the tap could not end the modal loop, so the dialog is
            // cancelled; closed stays false and the test fails instead of hanging.
            if (!closeShows(shown)) {
                shown.OnCancel();
                return;
            }
            CBtn* close = shown.GetBottomButton(1);
            CRect area;
            close->GetClientRect(&area);
            // Taps the middle of the button through the desktop, in the button's own client
            // coordinates, so the press takes the user's route and not a direct call of the
            // handler.
            closed = vl::ui::test::DesktopTap(close, area.CenterPoint());
        });
        EXPECT_TRUE(closed);
        EXPECT_FALSE(dialog.GetSafeHwnd() && ::IsWindow(dialog.GetSafeHwnd())) << "the dialog stayed open";
    }
}

TEST_F(SkyPlotTest, RendersPlotAndListAtBothSizes)
{
    driver.SetSystems(4 | 8 | 16 | 32, 4 | 8);
    driver.SetSignalMask(1 | 2);
    const int systems[] = {4, 8, 16, 32, 64};
    // Azimuths run from 0 to 338 and elevations from -6 to 72, so the first satellite is below the
    // horizon and missing from the plot. Every third one is unused, and signals run from 30 to 43.
    for (int i = 0; i < 14; ++i)
        driver.Add(i + 1, systems[i % 5], i * 26, i * 6 - 6, i % 3 != 0, 30.0 + i);
    Mask(10);
    rxtoolstest::AtBothScreenSizes(m_app, [&](const std::string& shots, const std::string& suffix) {
        // A new dialog is opened for each screen size, so its layout starts fresh; OnOK then moves
        // from the plot to the list for the second picture.
        Run([&](CGPSDlgSkyPlot& dlg) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dlg, shots + "/skyplot_plot_" + suffix));
            dlg.OnOK();
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dlg, shots + "/skyplot_list_" + suffix));
        });
    });
}

} // namespace
