// File layer of the raw file object.
#include "TDSRaw.h"

#include <gtest/gtest.h>

namespace {

TEST(TDSRawFile, NoFileRefusesRecords)
{
    CTDSRaw raw;
    EXPECT_EQ(raw.Open(1), 0);
    EXPECT_EQ(raw.WriteLine(L"--%s", L"x"), 0);
}

} // namespace
