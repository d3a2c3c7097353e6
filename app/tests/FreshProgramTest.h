// Fixture for runs of the whole program from a fresh device root: the
// program folder holds only the built base resource library, no modal
// answers or prompt answers are left over, and the program does not end
// itself when idle.
#pragma once

#include "Prompt.h"
#include "TestSupport.h"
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
    }
};
