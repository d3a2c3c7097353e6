// Bringing a profile into line with its receiver model, and the antenna
// heights derived from the profile.
#include "GPSConfig.h"

#include "GnssServices.h"
#include "LangbaseTestSupport.h"
#include "ServiceSlot.h"
#include "VLBaseApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Checks how a receiver configuration corrects its active profile to fit its active model, how it
// works out antenna heights and when it reports an RTCM transformation in use. The tests edit the
// model and profile in place through the pointers the configuration hands out, so the calls under
// test see those edits without a separate store step. In the validation test each row's setup
// changes a common baseline, ValidateProfile runs once, and the row's check reads the same
// profile. Every row starts from a new configuration, so rows can be added or reordered freely.
class ProfileValidationTest : public LangbaseTest {};

class RoverApp : public CVLBaseApp {
public:
    int GetInstrumentType() const override { return type; }
    int type = 4;
};

// Each rule of the validation, one row: the model's capabilities and the
// profile before, what the profile holds after.
TEST_F(ProfileValidationTest, RulesAgainstTheModel)
{
    // Declared outside the loop, so one application object outlives the configurations of all the
    // rows.
    RoverApp app;
    const struct {
        const char* rule;
        std::function<void(GNSSModelRecord&, structProfileG2&)> setup;
        std::function<void(const structProfileG2&)> check;
    } rows[] = {
        {"a fixed port takes the model's line settings",
         [](GNSSModelRecord& m, structProfileG2& p) {
             m.FixedPort = 1;
             m.DefaultPort = 5, m.DefaultBaud = 57600, m.DefaultDataBits = 7, m.DefaultStopBits = 2;
             m.DefaultParity = 1;
             // Flow and the Bluetooth name are set so the check can show that only the five line
             // settings are overwritten.
             p.Port.Flow = 2;
             p.Port.BluetoothName = L"kept";
         },
         [](const structProfileG2& p) {
             EXPECT_EQ(p.Port.Port, 5);
             EXPECT_EQ(p.Port.Baud, 57600);
             EXPECT_EQ(p.Port.DataBits, 7);
             EXPECT_EQ(p.Port.StopBits, 2);
             EXPECT_EQ(p.Port.Parity, 1);
             EXPECT_EQ(p.Port.Flow, 2);
             EXPECT_EQ(p.Port.BluetoothName, CString(L"kept"));
         }},
        {"a rover on a model without reference ids takes any",
         [](GNSSModelRecord&, structProfileG2& p) { p.Reference.ID = 12; },
         [](const structProfileG2& p) { EXPECT_EQ(p.Reference.ID, -1); }},
        {"without logging there is no post-processing",
         [](GNSSModelRecord&, structProfileG2& p) { p.Tolerances[1].PostProcess = 1; },
         [](const structProfileG2& p) { EXPECT_EQ(p.Tolerances[1].PostProcess, 0); }},
        {"a reference profile measures autonomous in every set",
         [](GNSSModelRecord& m, structProfileG2& p) {
             m.SolutionTypes = 0x8828;
             // With this flag set the ID 12 must survive; the earlier row leaves it unset and
             // expects -1.
             m.ReferenceIdCapable = 1;
             p.Mode = 16;
             p.Reference.ID = 12;
             // 0x8000 is within 0x8828, so the change to 8 can come only from the reference mode,
             // not from the model's solution mask.
             p.Tolerances[2].Solution = 0x8000;
         },
         [](const structProfileG2& p) {
             for (const ProfileTolerance& t : p.Tolerances)
                 EXPECT_EQ(t.Solution, 8);
             EXPECT_EQ(p.Reference.ID, 12);
         }},
        {"solution 2 on a model of 0x8828 becomes 0x8000; an allowed one stays",
         [](GNSSModelRecord& m, structProfileG2& p) {
             m.SolutionTypes = 0x8828;
             // 0x8828 is 0x8000 + 0x800 + 0x20 + 8. Solution 2 shares no bit with it and is
             // replaced, while 32 is 0x20 and stays.
             p.Tolerances[0].Solution = 2;
             p.Tolerances[1].Solution = 32;
         },
         [](const structProfileG2& p) {
             EXPECT_EQ(p.Tolerances[0].Solution, 0x8000);
             EXPECT_EQ(p.Tolerances[1].Solution, 32);
         }},
        {"without float or fixed, DGPS, then autonomous",
         [](GNSSModelRecord& m, structProfileG2& p) {
             // 0x28 is 0x20 + 8, so both 32 and 8 are on offer and the check shows that 32 is
             // preferred.
             m.SolutionTypes = 0x28;
             p.Tolerances[0].Solution = 0x8000;
         },
         [](const structProfileG2& p) { EXPECT_EQ(p.Tolerances[0].Solution, 32); }},
        {"rates 4 and 2 need the model's bits",
         [](GNSSModelRecord& m, structProfileG2& p) {
             m.UpdateRates = 2;
             // 4 is not in the mask 2, and the expected result is 1 rather than a step down to 2.
             p.PositionUpdateRate = 4;
         },
         [](const structProfileG2& p) { EXPECT_EQ(p.PositionUpdateRate, 1); }},
        {"rate 2 allowed stays",
         [](GNSSModelRecord& m, structProfileG2& p) {
             m.UpdateRates = 3;
             p.PositionUpdateRate = 2;
         },
         [](const structProfileG2& p) { EXPECT_EQ(p.PositionUpdateRate, 2); }},
        {"an antenna not of the model takes its first and point 0",
         [](GNSSModelRecord& m, structProfileG2& p) {
             m.Antennas[0] = 120, m.Antennas[1] = 130;
             p.Antenna.Model = 131;
             // A point number belongs to one antenna, so it must go back to 0 when the antenna is
             // replaced.
             p.Antenna.ModelOffset = 2;
         },
         [](const structProfileG2& p) {
             EXPECT_EQ(p.Antenna.Model, 120);
             EXPECT_EQ(p.Antenna.ModelOffset, 0);
         }},
        {"an antenna of the model stays",
         [](GNSSModelRecord& m, structProfileG2& p) {
             m.Antennas[0] = 120, m.Antennas[1] = 130;
             p.Antenna.Model = 130;
             p.Antenna.ModelOffset = 2;
         },
         [](const structProfileG2& p) {
             EXPECT_EQ(p.Antenna.Model, 130);
             EXPECT_EQ(p.Antenna.ModelOffset, 2);
         }},
        {"an antenna below 100 is never kept",
         [](GNSSModelRecord& m, structProfileG2& p) {
             // 50 is listed by the model here, so the row shows that being listed is not enough
             // for an id below 100.
             m.Antennas[0] = 120, m.Antennas[1] = 50;
             p.Antenna.Model = 50;
         },
         [](const structProfileG2& p) { EXPECT_EQ(p.Antenna.Model, 120); }},
        {"the model's own link kind switches transformation off and the format to automatic",
         [](GNSSModelRecord& m, structProfileG2& p) {
             m.LinkModes = 0x8001;
             p.Correction.Mode = 0x8000;
             p.RTCMTransformation.Enable = 1;
         },
         [](const structProfileG2& p) {
             EXPECT_EQ(p.Correction.Mode, 0x8000);
             // The setup never sets the format, so 2048 has to come from validation; the next row,
             // with the link refused, still finds 4.
             EXPECT_EQ(p.Correction.Message, 2048);
             EXPECT_EQ(p.RTCMTransformation.Enable, 0);
         }},
        {"a link kind the model lacks becomes none, the format stays",
         [](GNSSModelRecord& m, structProfileG2& p) {
             m.LinkModes = 0x7;
             p.Correction.Mode = 0x8000;
         },
         [](const structProfileG2& p) {
             EXPECT_EQ(p.Correction.Mode, 1);
             EXPECT_EQ(p.Correction.Message, 4);
         }},
        {"a radio the model lacks makes the link none, the radio stays",
         [](GNSSModelRecord& m, structProfileG2& p) {
             m.LinkModes = 0x7;
             m.RadioModels = 0x3;
             // Link mode 4 is itself allowed by 0x7, so the fall to 1 is due to the radio alone: 8
             // is not in 0x3.
             p.Correction.Mode = 4;
             p.Radio.Model = 8;
         },
         [](const structProfileG2& p) {
             EXPECT_EQ(p.Correction.Mode, 1);
             EXPECT_EQ(p.Radio.Model, 8);
         }},
        {"modem mode 16 on modes 0x0C becomes 8",
         [](GNSSModelRecord& m, structProfileG2& p) {
             // 0x0C is 8 + 4, so 16 is missing and the higher of the two remaining modes is taken.
             m.MobileModes = 0x0C;
             p.Mobile.Mode = 16;
         },
         [](const structProfileG2& p) { EXPECT_EQ(p.Mobile.Mode, 8); }},
        {"modem mode 16 without modes becomes 1",
         [](GNSSModelRecord&, structProfileG2& p) { p.Mobile.Mode = 16; },
         [](const structProfileG2& p) { EXPECT_EQ(p.Mobile.Mode, 1); }},
    };
    for (const auto& row : rows) {
        // All rows share one test, so the rule's text is what tells which row failed.
        SCOPED_TRACE(row.rule);
        CGPSConfig config;
        GNSSModelRecord& model = *config.GetActiveModel();
        // Clears the record first, so capabilities not named below, such as FixedPort, are off
        // unless a row turns them on.
        model = GNSSModelRecord();
        model.LinkModes = 1;
        model.MobileModes = 1;
        model.SolutionTypes = 0x8828;
        model.UpdateRates = 1;
        // 100 is the lowest id the antenna rule keeps, which gives each row a valid first antenna
        // to fall back on.
        model.Antennas[0] = 100;
        structProfileG2& profile = *config.GetActiveProfile();
        // Set before the row's setup, because the reference row replaces it with 16.
        profile.Mode = 4;
        row.setup(model, profile);
        config.ValidateProfile();
        row.check(profile);
    }
}

// A slant height to a point of 80 mm radius, below the radius, and a
// negative height; kinds beyond 2 give 0.
TEST_F(ProfileValidationTest, AntennaHeights)
{
    CGPSConfig config;
    structProfileG2& p = *config.GetActiveProfile();
    p.Antenna.Model = 100;
    p.Antenna.ModelOffset = 0;
    // The offsets are in millimetres and the heights in metres: kind 1 adds 60 + 25 = 85 mm, or
    // 0.085, and kind 2 only the 25 mm, or 0.025.
    p.Antenna.User0APCL1 = 60.0;
    p.Antenna.User0OffsetVert = 25.0;
    p.Antenna.User0OffsetHorz = 80.0;
    // The slant is the long side of a right triangle whose short side is the 80 mm radius, so the
    // vertical height is the root of 2.25 - 0.0064.
    const double slant = std::sqrt(1.5 * 1.5 - 0.08 * 0.08);
    // Ties the formula to a number worked out apart from it, since the rows below are built on
    // this value.
    ASSERT_NEAR(slant, 1.4979, 5e-5);
    const struct {
        double height;
        // A negative height mirrors the whole result, offsets included: -1.5 gives about -1.5829
        // for kind 1. At 0.05 the root would be of 0.0025 - 0.0064, below zero, so kinds 1 and 2
        // give 0 while kind 0 returns the height as entered.
        double kind0, kind1, kind2;
    } rows[] = {
        {1.5, 1.5, slant + 0.085, slant + 0.025},
        {-1.5, -1.5, -(slant + 0.085), -(slant + 0.025)},
        {0.05, 0.05, 0.0, 0.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.height);
        p.Antenna.Height = r.height;
        EXPECT_NEAR(config.GetAntennaHeight(0), r.kind0, 1e-12);
        EXPECT_NEAR(config.GetAntennaHeight(1), r.kind1, 1e-12);
        EXPECT_NEAR(config.GetAntennaHeight(2), r.kind2, 1e-12);
        EXPECT_EQ(config.GetAntennaHeight(3), 0.0);
    }
    // No measuring point of that number: 0.
    p.Antenna.ModelOffset = 5;
    // The height is still 0.05 from the last row, which kind 0 returned unchanged, so this 0 comes
    // from the point number.
    EXPECT_EQ(config.GetAntennaHeight(0), 0.0);
}

TEST_F(ProfileValidationTest, RtcmTransformationInUse)
{
    CGPSConfig config;
    // Must be a reference; a copy would leave the profile unchanged by the assignments below.
    auto& t = config.GetActiveProfile()->RTCMTransformation;
    t = {1, 0, 0, 0};
    EXPECT_EQ(config.UsesRTCMTransformation(), 0);
    // The first value alone was not enough; with the third also set the transformation counts as
    // in use.
    t = {1, 0, 1, 0};
    EXPECT_EQ(config.UsesRTCMTransformation(), 1);
    // Without the first value the other three have no effect.
    t = {0, 1, 1, 1};
    EXPECT_EQ(config.UsesRTCMTransformation(), 0);
}

} // namespace
