// A day with a tilt dialog at one screen layout (the test's parameter, width
// and height): the tilt dialogs' countdown pauses pass at once while the
// test runs, and the previous pause comes back after it.
#pragma once

#include "../../../app/tests/FreshProgramTest.h"
#include "SysMetrics.h"
#include "TiltDialogPause.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

class TiltPauseLayoutTest : public FreshProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().first, GetParam().second);
        m_PreviousPause = SetTiltDialogPause([](DWORD) {});
    }
    void TearDown() override
    {
        SetTiltDialogPause(m_PreviousPause);
        FreshProgramTest::TearDown();
    }
    std::string Size() const { return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second); }

    TiltDialogPause m_PreviousPause;
};
