// Fixture for the application's dialogs: the base resource library, an
// application object, and a portrait screen (480x640) before and after each
// test; Screen switches to another size within a test.
#pragma once

#include "LangbaseTestSupport.h"
#include "SysMetrics.h"
#include "VeltranoApp.h"

class AppDialogTest : public LangbaseTest {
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

    CVeltranoApp m_app;
};
