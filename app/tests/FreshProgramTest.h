// Fixture for runs of the whole program from a fresh device root: the
// program folder holds only the built base resource library, no modal
// answers or prompt answers are left over, and the program does not end
// itself when idle. The receivers' drivers it connects pause without
// waiting (their replies and time-outs stay on the host's time), and so do
// the tilt dialogs' page and countdown pauses.
#pragma once

#include "../../links/tests/LinkTestSupport.h"
#include "G2.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "TiltDialogPause.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class FreshProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("VELTRANO_EXIT_WHEN_IDLE");
        vl::ui::test::Reset();
        CPrompt::ResetTestHook();
        G2::SetLinkClock(&Pauseless());
        m_PreviousTiltPause = SetTiltDialogPause([](DWORD) {});
        std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        const std::string built = vl::test::ReadHostFile(vl::test::BuildDir() + "/bin/langbase.dll");
        ASSERT_FALSE(built.empty());
        vl::test::WriteHostFile(vl::test::HostPath(L"\\Programs\\Veltrano\\langbase.dll"), built);
    }
    void TearDown() override
    {
        // The program's exit asks the window layer to quit; a later test in
        // the same process would otherwise see every modal dialog end at once.
        vl::ui::test::Reset();
        CPrompt::ResetTestHook();
        G2::SetLinkClock(nullptr);
        SetTiltDialogPause(m_PreviousTiltPause);
    }

private:
    TiltDialogPause m_PreviousTiltPause;
    // Outlives every driver: one left connected by a failed test keeps it.
    static vl::links::LinkClock& Pauseless()
    {
        static vl::links::test::PauselessClock clock;
        return clock;
    }
};
