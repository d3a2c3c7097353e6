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

}   // namespace
