// The operation bodies and helpers shared across driver families.
#include "../../tests/GnssTestSupport.h"
#include "G2Drivers.h"
#include "G2SharedBodies.h"

#include <utility>
#include <vector>

namespace {

class StopOutputsDriver : public G2Base {
public:
    int StopDataOutput() override
    {
        ++stops;
        return answer;
    }
    int answer = 1;
    int stops = 0;
};

TEST(SharedBodies, ShutdownStopsOutputsOnlyWhenAsked)
{
    StopOutputsDriver driver;
    EXPECT_EQ(ShutdownStopOutputs(driver, 0, 1), 1);
    EXPECT_EQ(driver.stops, 0);
    EXPECT_EQ(ShutdownStopOutputs(driver, 1, 0), 1);
    driver.answer = 0;
    EXPECT_EQ(ShutdownStopOutputs(driver, 1, 0), 0);
    EXPECT_EQ(driver.stops, 2);
}

TEST(SharedBodies, TiltSwitchAndCalibrationCaption)
{
    gnsstest::ServicesScope scope;
    StopOutputsDriver driver;
    CGPSConfig config;
    config.GetActiveProfile()->Tilt.Enable = 1;
    driver.SetConfig(&config);
    int on = 0;
    EXPECT_EQ(SharedGetTilt(driver, on), 1);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(SharedStartCalibrationCaption(), CString(L"Start Calibration"));
}

// A receiver whose listing answers with the given result after filling the
// file list with the given files (name, current flag).
class ListingDriver : public G2Base {
public:
    int ListFiles() override
    {
        ++listings;
        GetFileList().RemoveAll();
        for (const auto& [name, current] : files) {
            G2DataFile file;
            file.m_Name = name;
            file.m_Current = current;
            GetFileList().AddFile(file);
        }
        return answer;
    }
    std::vector<std::pair<CString, int>> files;
    int answer = 1;
    int listings = 0;
};

TEST(SharedBodies, LoggingStatusIsTheCurrentFileOfAFreshListing)
{
    struct Case {
        const char* what;
        std::vector<std::pair<CString, int>> files;
        const wchar_t* pending;
        int answer;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"the flagged file is being recorded", {{L"0601A", 0}, {L"0602B", 1}}, L"", 1, L"0602B"},
        {"no file flagged: the pending name", {{L"0601A", 0}}, L"0603C", 1, L"0603C"},
        {"no file flagged, none pending: not recording", {{L"0601A", 0}}, L"", 1, L""},
        {"a failed listing leaves the name as it was", {{L"0602B", 1}}, L"", 0, L"before"},
        {"a listing that timed out likewise", {{L"0602B", 1}}, L"", 2, L"before"},
    };
    for (const Case& c : cases) {
        ListingDriver driver;
        driver.files = c.files;
        driver.answer = c.answer;
        driver.GetFileList().m_PendingCurrentName = c.pending;
        CString name = L"before";
        int value = 7;
        EXPECT_EQ(GetLoggingStatusFromFiles(driver, name, value), c.answer) << c.what;
        EXPECT_EQ(name, CString(c.expected)) << c.what;
        EXPECT_EQ(driver.listings, 1) << c.what;
        EXPECT_EQ(value, 7) << c.what;
    }
}

TEST(SharedBodies, BytesToTextEndsAtTheFirstZero)
{
    const BYTE bytes[] = {'x', 'S', 'T', '1', 0, 'Z', 0xE9, 'A'};
    CString text;
    EXPECT_EQ(G2Base::BytesToText(text, bytes, 1, 7), CString(L"ST1"));
    EXPECT_EQ(G2Base::BytesToText(text, bytes, 5, 3), CString(L"Z\u00e9A"));
    EXPECT_TRUE(G2Base::BytesToText(text, bytes, 0, 0).IsEmpty());
}

TEST(SharedBodies, TrimbleFrequencyCodes)
{
    const int table[][2] = {{1, 13}, {2, 1}, {4, 2}, {8, 11}, {0x10, 3}, {0x20, 4}, {0x40, 5}, {0x80, 6},
                            {0x100, 12}, {0x200, 7}, {0x400, 8}, {0x80000, 9}, {0x200000, 10}, {0, 0},
                            {3, 0}, {0x800, 0}};
    for (const auto& row : table)
        EXPECT_EQ(G2TBD900::RateCodeToFrequencyCode(row[0]), row[1]) << row[0];
}

TEST(SharedBodies, ThalesDateTime)
{
    EXPECT_EQ(G2Thales::ParseDateTime(L"290224", L"235907"), COleDateTime(2024, 2, 29, 23, 59, 7));
    EXPECT_EQ(G2Thales::ParseDateTime(L"290223", L"000000").GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(G2Thales::ParseDateTime(L"2902", L"000000").GetStatus(), COleDateTime::invalid);
}

TEST(SharedBodies, CancelCaptionAndRoverLinkRows)
{
    gnsstest::ServicesScope scope;
    StopOutputsDriver driver;
    CGPSConfig config;
    driver.SetConfig(&config);
    EXPECT_EQ(SharedCancelCalibrationCaption(), CString(L"Cancel Calibration"));
    const int rows[][2] = {{G2Base::KIND_ROVER, 0x64}, {G2Base::KIND_REFERENCE, 0}, {G2Base::KIND_DEMO, 0}};
    for (const auto& row : rows) {
        config.ChangeActiveProfile([&](structProfileG2& p) { p.Mode = row[0]; });
        EXPECT_EQ(SharedRoverLinkInfoMask(driver), row[1]) << row[0];
    }
}

// A "$INS.NAVI" record with the compensated point 45.5, -73.25, 101.8, the
// tilt angles 0.1 and -0.2 rad, the heading 0.5 rad and the given flags.
CString Xyz1InsNavi(unsigned flags)
{
    CString line;
    line.Format(L"$INS.NAVI,1,45.5,-73.25,101.8,0,0,0,0.1,-0.2,0.5,0,0,0,0,0,0,0,0,%u*00", flags);
    return line;
}

struct Xyz1InsRig {
    gnsstest::ServicesScope scope;
    StopOutputsDriver driver;
    CGPSConfig config;
    InsTiltState state;
    explicit Xyz1InsRig(int tiltOn)
    {
        config.ChangeActiveProfile([&](structProfileG2& p) {
            p.Mode = G2Base::KIND_ROVER;
            p.Tilt.Enable = tiltOn;
            p.Tilt.TiltCompensated = 1;
            p.Tilt.TiltReject = 0;
        });
        driver.SetConfig(&config);
    }
    G2DataPosition Fix()
    {
        G2Data data;
        EXPECT_EQ(driver.GetCurrentData(data), 1);
        return data.m_Position;
    }
};

TEST(SharedBodies, InsNaviSolutionTakesTheCompensatedPointInEachFamilysSense)
{
    constexpr double kDeg = 180.0 / 3.14159265358979323846;
    struct Case {
        const char* what;
        InsNaviStyle style;
        double sign, azimuth;
    };
    const Case cases[] = {{"first record, angles negated", {1, -1.0, 0.0}, -1.0, 0.5 * kDeg},
                          {"sixth record, heading turned", {6, 1.0, 180.0}, 1.0, 0.5 * kDeg + 180.0}};
    for (const Case& c : cases) {
        Xyz1InsRig rig(1);
        for (int n = 1; n < c.style.firstSolutionRecord; ++n) {
            ASSERT_EQ(HandleInsNaviRecord(rig.driver, Xyz1InsNavi(0x401), c.style, rig.state), 1);
            EXPECT_EQ(rig.Fix().m_CompensationStatus, 0x400) << c.what << " record " << n;
            EXPECT_EQ(rig.state.navigating.load(), 0) << c.what;
        }
        ASSERT_EQ(HandleInsNaviRecord(rig.driver, Xyz1InsNavi(0x401), c.style, rig.state), 1);
        const G2DataPosition fix = rig.Fix();
        EXPECT_EQ(rig.state.navigating.load(), 1) << c.what;
        EXPECT_EQ(fix.m_CompensationStatus, 0) << c.what;
        EXPECT_EQ(fix.m_CompensatedValid, 1) << c.what;
        EXPECT_DOUBLE_EQ(fix.m_Compensated.m_Latitude, 45.5);
        EXPECT_DOUBLE_EQ(fix.m_Compensated.m_Longitude, -73.25);
        EXPECT_DOUBLE_EQ(fix.m_Compensated.m_Height, 101.8);
        // The rover's fix is the compensated ground point.
        EXPECT_DOUBLE_EQ(fix.m_Position.m_Latitude, 45.5);
        EXPECT_EQ(fix.m_TiltValid, 1);
        EXPECT_NEAR(fix.m_TiltAngleX, c.sign * 0.1 * kDeg, 1e-9) << c.what;
        EXPECT_NEAR(fix.m_TiltAngleY, c.sign * -0.2 * kDeg, 1e-9) << c.what;
        EXPECT_NEAR(fix.m_Azimuth, c.azimuth, 1e-9) << c.what;
        EXPECT_EQ(fix.m_Message, CString(L"Calibration complete.")) << c.what;
        // A record without the solution bit starts the count again.
        HandleInsNaviRecord(rig.driver, Xyz1InsNavi(0x8), c.style, rig.state);
        EXPECT_EQ(rig.state.solutionRecords.load(), 0);
        EXPECT_EQ(rig.Fix().m_TiltValid, 0);
    }
}

TEST(SharedBodies, InsNaviWithoutASolutionReportsTheFirstFlagBit)
{
    const CString press = L"Press the 'Start Calibration' button to start the calibration process. Please ensure "
                          L"the instrument has a 'RTK Fixed' position solution.";
    const CString shake = L"Shake the instrument back and forth to initialize orientation.";
    struct Case {
        unsigned flags;
        int tiltOn, calibrating, status;
        CString message;   // empty: the message before the record stays
    };
    const Case cases[] = {
        {0x1, 1, 0, 0x400, press},    {0x1, 1, 1, 0x400, shake},   {0x9, 1, 0, 0x400, press},
        {0x8, 1, 0, 0x20, L""},       {0x10, 1, 0, 0x10, L""},     {0x10000, 1, 0, 0x10, L""},
        {0x4, 1, 0, 0x200, L""},      {0x0, 1, 0, 1, press},       {0x0, 1, 1, 1, L""},
        {0x400, 0, 0, 1, press},      {0x404, 0, 0, 0x200, L""},
    };
    for (const Case& c : cases) {
        Xyz1InsRig rig(c.tiltOn);
        rig.state.calibrating = c.calibrating;
        rig.driver.GetWorkingData().m_Position.SetMessage(L"before");
        ASSERT_EQ(HandleInsNaviRecord(rig.driver, Xyz1InsNavi(c.flags), {1, -1.0, 0.0}, rig.state), 1);
        const G2DataPosition fix = rig.Fix();
        EXPECT_EQ(fix.m_CompensationStatus, c.status) << std::hex << c.flags;
        EXPECT_EQ(fix.m_Message, c.message.IsEmpty() ? CString(L"before") : c.message) << std::hex << c.flags;
        EXPECT_EQ(fix.m_TiltValid, 0);
        EXPECT_EQ(fix.m_AzimuthValid, 0);
        EXPECT_EQ(rig.state.navigating.load(), 0);
    }
}

TEST(SharedBodies, InsNaviWithAMissingFieldChangesNothing)
{
    Xyz1InsRig rig(1);
    const InsNaviStyle style{1, -1.0, 0.0};
    EXPECT_EQ(HandleInsNaviRecord(rig.driver, L"$INS.NAVI,1,45.5,-73.25,101.8,0,0,0,0.1,-0.2,0.5*00", style,
                                  rig.state), 0);
    EXPECT_EQ(HandleInsNaviRecord(rig.driver, L"$INS.NAVI,1,45.5,,101.8,0,0,0,0.1,-0.2,0.5,0,0,0,0,0,0,0,0,1024*00",
                                  style, rig.state), 0);
    EXPECT_EQ(rig.Fix().m_CompensatedValid, 0);
    EXPECT_EQ(rig.state.solutionRecords.load(), 0);
}

TEST(SharedBodies, InsCalibrationReportsQuadrantsAndItsEnd)
{
    Xyz1InsRig rig(1);
    rig.state.calibrating = 1;
    EXPECT_EQ(HandleInsCalibrationRecord(rig.driver, L"$INS.CAL,1,2,10,20,30,40,0*5A", rig.state), INS_CAL_PROGRESS);
    EXPECT_EQ(rig.state.progressSum.load(), 100);
    EXPECT_EQ(rig.driver.GetWorkingData().m_Position.m_Message,
              CString(L"Continue shaking in the direction of each quadrant.\n\nQuadrant 1:   20%\nQuadrant 2:   40%\n"
                      L"Quadrant 3: > 60%\nQuadrant 4:   80%"));
    EXPECT_EQ(HandleInsCalibrationRecord(rig.driver, L"$INS.CAL,1,2,10,20,30*5A", rig.state), INS_CAL_IGNORED);
    EXPECT_EQ(rig.state.progressSum.load(), 100);
    // Progress values no share can have (their sum and doubling would
    // overflow) leave the last report standing.
    for (const wchar_t* garbled : {L"$INS.CAL,1,2,2300,2147483647,30,40,0*5A", L"$INS.CAL,1,0,-2147483648,-1,0,0,0*5A",
                                   L"$INS.CAL,1,1,10,101,30,40,0*5A"}) {
        EXPECT_EQ(HandleInsCalibrationRecord(rig.driver, garbled, rig.state), INS_CAL_IGNORED) << vl::enc::ToUtf8(garbled);
        EXPECT_EQ(rig.state.progressSum.load(), 100);
    }
    EXPECT_EQ(HandleInsCalibrationRecord(rig.driver, L"$INS.CAL,1,3,0,100,50,50,0*5A", rig.state), INS_CAL_PROGRESS);
    EXPECT_EQ(rig.state.progressSum.load(), 200);
    EXPECT_EQ(rig.state.calibrating.load(), 1);
    EXPECT_EQ(HandleInsCalibrationRecord(rig.driver, L"$INS_calibrate,$INS.CAL,OK*11", rig.state), INS_CAL_DONE);
    EXPECT_EQ(rig.state.calibrating.load(), 0);
}

TEST(SharedBodies, CommandFieldsRefuseWhatWouldBreakTheLine)
{
    gnsstest::ServicesScope scope;
    const struct {
        const wchar_t* text;
        bool fits;
    } cases[] = {{L"caster.example.org", true}, {L"p@ss word-9.#!", true}, {L"", true},   {L"a,b", false},
                 {L"a*b", false},              {L"$GPGGA", false},        {L"a|b", false}, {L"a\rb", false},
                 {L"a\nb", false},             {L"a\tb", false},          {L"a\x7f", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsCommandFieldText(c.text), c.fits) << vl::enc::ToUtf8(c.text);
    EXPECT_TRUE(CheckCommandFields({{L"rover1", IDS_CMDFIELD_CASTER_USER}, {L"internet", IDS_CMDFIELD_APN}}));
    EXPECT_TRUE(scope.services.Errors().empty());
    EXPECT_FALSE(CheckCommandFields({{L"rover1", IDS_CMDFIELD_CASTER_USER}, {L"sec,ret", IDS_CMDFIELD_APN_PASSWORD},
                                     {L"x|y", IDS_CMDFIELD_APN}}));
    ASSERT_EQ(scope.services.Errors().size(), 1u);
    EXPECT_EQ(scope.services.Errors()[0],
              CString(L"The APN password holds a character the receiver's commands cannot carry (a comma, \"*\", "
                      L"\"$\", \"|\" or a control character). Correct it in the profile's settings."));
}

}   // namespace
