// The seed position on the project's UTM zone 11 (NAD83): it opens in
// "Cartesian", refuses OK for grid values of 0 (26506), converts a
// geodetic seed to the grid as cs2cs does, keeps the precisions through
// Cartesian -> Geodetic -> Cartesian, takes a grid-only point with zero
// precisions, and hides the precision rows when asked; both sizes
// rendered.
#include "ReceiverConsoleTestSupport.h"

#include "ControlsList.h"
#include "DictionaryTestSupport.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSDlgSeed.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <locale>
#include <sstream>
#include <string>

namespace {

// Easting and northing of a NAD83 latitude and longitude in UTM zone 11.
bool SeedCs2cs(double latitude, double longitude, double out[2])
{
    // Ten decimals of a degree are far finer than the millimetre the tests compare, and two such
    // numbers fit easily in 128 characters.
    char line[128];
    std::snprintf(line, sizeof line, "%.10f %.10f", latitude, longitude);
    bool ok = false;
    // EPSG:4269 takes latitude before longitude and EPSG:26911 gives easting before northing, so
    // out[0] is the easting and out[1] the northing.
    const std::string text =
        vl::test::RunCommand(std::string("echo '") + line + "' | cs2cs -f %.6f EPSG:4269 EPSG:26911 2>/dev/null", ok);
    std::istringstream in(text);
    // The output uses a decimal point, so the stream must not follow a global locale that expects
    // a comma.
    in.imbue(std::locale::classic());
    // A failed command or unreadable text gives false. The height that cs2cs prints third is left
    // unread.
    return ok && static_cast<bool>(in >> out[0] >> out[1]);
}

class SeedTest : public rxtoolstest::DriverDialogTest<G2Base> {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp leaves only that function, so the check after it
        // stops g2 from being used half set up.
        DriverDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::test::InstallDictionaries(std::wstring(m_app.GetExeDir().GetString()), true);
        CGPSPosition* position = g2->GetPosition();
        position->m_Converter = nullptr;
        ASSERT_EQ(position->OpenCoordSysDictionaries(0), 1);
        ASSERT_TRUE(position->SetCoordinateSystem(L"UTM83-11", 0, L"", nullptr));
    }
    // Shows the dialog modally and runs the steps inside it. The script has to be registered first
    // because DoModalWithTitle does not return until the dialog ends, so the steps finish with
    // OnOK or OnCancel. Pass keep to read the dialog's results afterwards; without it the dialog
    // is a local that is gone on return.
    INT_PTR Run(int precision, const std::function<void(CGPSDlgSeed&)>& steps, CGPSDlgSeed* keep = nullptr)
    {
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            auto* shown = dynamic_cast<CGPSDlgSeed*>(w);
            ASSERT_NE(shown, nullptr);
            vl::ui::test::ProcessEvents();
            steps(*shown);
        }));
        CGPSDlgSeed local;
        CGPSDlgSeed& dialog = keep ? *keep : local;
        return dialog.DoModalWithTitle(precision, CString());
    }
    // SetCurSel sends no selection-change notification, so the handler is called by hand. The
    // MODE_ constants double as combo indexes.
    static void Mode(CGPSDlgSeed& dlg, int mode)
    {
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(CGPSDlgSeed::IDC_MODE));
        combo->SetCurSel(mode);
        dlg.OnModeChanged();
    }
};

TEST_F(SeedTest, OpensInCartesianAndRefusesAPositionThatDoesNotConvert)
{
    // Queued before the dialog opens, so that the refusal message raised by OnOK finds its answer
    // waiting.
    CPrompt::ScriptAnswer(1);
    const INT_PTR result = Run(1, [&](CGPSDlgSeed& dlg) {
        EXPECT_EQ(dlg.GetMode(), CGPSDlgSeed::MODE_CARTESIAN);
        EXPECT_EQ(dlg.GetTitle(), CString(CLoadStr(CGPSDlgSeed::IDS_TITLE)));
        // A point whose grid values are all 0 holds no position.
        dlg.TakePoint(false, G2DataPosGeod(), 0.0, 0.0, 0.0);
        dlg.OnOK();
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CGPSDlgSeed::IDS_NO_POSITION)));
        // The refused OK must leave the modal loop running; the IDCANCEL checked below therefore
        // comes from OnCancel.
        EXPECT_TRUE(dlg.IsModalRunning());
        dlg.OnCancel();
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(SeedTest, GeodeticSeedConvertsAsCs2csAndKeepsItsPrecisions)
{
    bool have = false;
    vl::test::RunCommand("command -v cs2cs", have);
    // A missing tool fails the test with a clear message instead of showing up as a conversion
    // error.
    ASSERT_TRUE(have) << "proj-bin (cs2cs) is missing";
    const double latitude = 34.0522301, longitude = -117.2437202;
    double expected[2] = {};
    ASSERT_TRUE(SeedCs2cs(latitude, longitude, expected));
    CGPSDlgSeed dialog;
    const INT_PTR result = Run(
        1,
        [&](CGPSDlgSeed& dlg) {
            Mode(dlg, CGPSDlgSeed::MODE_GEODETIC);
            G2DataPosGeod seed;
            seed.m_Latitude = latitude;
            seed.m_Longitude = longitude;
            seed.m_Height = 412.5;
            seed.m_SigmaLatitude = 0.02;
            seed.m_SigmaLongitude = 0.03;
            seed.m_SigmaHeight = 0.05;
            dlg.SetSeed(seed);
            Mode(dlg, CGPSDlgSeed::MODE_CARTESIAN);
            // The indexes cross on purpose: the grid holds northing at 0 and easting at 1, cs2cs
            // the reverse.
            EXPECT_NEAR(dlg.GetGrid()[1], expected[0], 0.001);
            EXPECT_NEAR(dlg.GetGrid()[0], expected[1], 0.001);
            // A second round trip shows that repeated conversion does not move the point by more
            // than a millimetre.
            Mode(dlg, CGPSDlgSeed::MODE_GEODETIC);
            Mode(dlg, CGPSDlgSeed::MODE_CARTESIAN);
            EXPECT_NEAR(dlg.GetGrid()[1], expected[0], 0.001);
            dlg.OnOK();
        },
        &dialog);
    ASSERT_EQ(result, IDOK);
    const G2DataPosGeod out = dialog.GetSeedPosition();
    // 1e-8 degree of latitude is about 1.1 mm on the ground. OK was pressed in Cartesian mode,
    // after the round trips.
    EXPECT_NEAR(out.m_Latitude, latitude, 1e-8);
    EXPECT_NEAR(out.m_Longitude, longitude, 1e-8);
    EXPECT_NEAR(out.m_Height, 412.5, 0.001);
    // The precisions are compared exactly, since switching modes must not convert or round them.
    EXPECT_EQ(out.m_SigmaLatitude, 0.02);
    EXPECT_EQ(out.m_SigmaLongitude, 0.03);
    EXPECT_EQ(out.m_SigmaHeight, 0.05);
}

TEST_F(SeedTest, GridOnlyPointZeroesThePrecisionsAndHiddenRowsStillReturn)
{
    CGPSDlgSeed dialog;
    const INT_PTR result = Run(
        0,
        [&](CGPSDlgSeed& dlg) {
            EXPECT_FALSE(dlg.GetDlgItem(CGPSDlgSeed::IDC_PRECISION_1)->IsWindowVisible());
            G2DataPosGeod seed;
            // Starts from 0.5 so that the 0.0 expected at the end proves that TakePoint cleared
            // it.
            seed.m_SigmaLatitude = 0.5;
            dlg.SetSeed(seed);
            // Only grid values are given, northing first. Easting 478000 lies 22 km west of the
            // zone's central meridian at 500000.
            dlg.TakePoint(false, G2DataPosGeod(), 3768000.0, 478000.0, 300.0);
            EXPECT_EQ(dlg.GetGrid()[0], 3768000.0);
            dlg.OnOK();
        },
        &dialog);
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetSeedPosition().m_SigmaLatitude, 0.0);
    // The latitude must come from northing 3768000, which is about 34.05 degrees; the tolerance
    // accepts 34.00 to 34.10.
    EXPECT_NEAR(dialog.GetSeedPosition().m_Latitude, 34.05, 0.05);
}

TEST_F(SeedTest, RendersBothModesAtBothSizes)
{
    rxtoolstest::AtBothScreenSizes(m_app, [&](const std::string& shots, const std::string& suffix) {
        Run(1, [&](CGPSDlgSeed& dlg) {
            dlg.TakePoint(false, G2DataPosGeod(), 3768000.0, 478000.0, 300.0);
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dlg, shots + "/seed_cartesian_" + suffix));
            // Switching mode converts the grid point, so the second picture shows the same
            // position in degrees.
            Mode(dlg, CGPSDlgSeed::MODE_GEODETIC);
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dlg, shots + "/seed_geodetic_" + suffix));
            dlg.OnCancel();
        });
    });
}

} // namespace
