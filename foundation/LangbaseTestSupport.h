// Test support: a fixture that loads the built base resource library
// "langbase.dll" (texts, templates, images) for tests of windows, prompts and
// texts, and resets the dialog test hooks (scripted answers, records of
// prompts, choosers and modal loops) before and after each test.
#pragma once

#include "Encoding.h"
#include "FileBrowse.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class LangbaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::wstring error;
        m_library = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &error);
        ASSERT_TRUE(m_library) << vl::enc::ToUtf8(error);
        vl::res::SetBase(m_library.get());
        ResetDialogHooks();
    }
    void TearDown() override
    {
        ResetDialogHooks();
        vl::res::SetBase(nullptr);
    }
    static void ResetDialogHooks()
    {
        vl::ui::test::Reset();
        CPrompt::ResetTestHook();
        CFileBrowse::ResetTestHook();
    }

    std::unique_ptr<vl::res::ResourceLibrary> m_library;
};

// A dialog fixture over LangbaseTest: an application object of the test's
// kind (anything with SetScreenSize) and a portrait screen (480x640) before
// and after each test; Screen switches to another size within a test.
template <typename App>
class ScreenDialogTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        Screen(480, 640);
    }
    void TearDown() override
    {
        Screen(480, 640);
        LangbaseTest::TearDown();
    }
    void Screen(int cx, int cy)
    {
        vl::ui::SetScreenSize(cx, cy);
        m_app.SetScreenSize(cx, cy);
    }

    App m_app;
};
