// The operation bodies and helpers shared across driver families.
#include "../../tests/GnssTestSupport.h"
#include "G2Drivers.h"
#include "G2SharedBodies.h"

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

}   // namespace
