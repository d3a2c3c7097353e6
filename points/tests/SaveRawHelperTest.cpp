// A held-back measurement keeps its result, point, source, time and
// side-shot choice and hands them out; the base writes no records.
#include "SaveRawHelper.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveRawHelperTest, MeasurementIsKeptAndHandedOut)
{
    CSaveRawHelper held;
    EXPECT_EQ(held.GetResult(), 1);
    EXPECT_EQ(held.GetSideShot(), 1);
    held.SetMeasurement(CSaveRawHelper::kAveraged, Pnt(L"50", 1, 2, 3), CSaveRawHelper::SOURCE_TS, L"12:00", 0);
    EXPECT_EQ(held.GetResult(), CSaveRawHelper::kAveraged);
    Pnt point;
    int source = -1, sideShot = -1;
    CString time;
    held.GetMeasurement(&point, &source, nullptr, &sideShot);   // an out argument missing: nothing
    EXPECT_EQ(source, -1);
    held.GetMeasurement(&point, &source, &time, &sideShot);
    EXPECT_EQ(point.GetIdTxt(), CString(L"50"));
    EXPECT_EQ(source, CSaveRawHelper::SOURCE_TS);
    EXPECT_EQ(time, CString(L"12:00"));
    EXPECT_EQ(sideShot, 0);
}

} // namespace
