// What the tests of the receiver tools share: a fixture whose GNSS manager
// has a driver of the test's kind and recorded services, a modal run of a
// dialog with the test's steps inside it, and renders at both screen sizes.
#pragma once

#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "G2.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace rxtoolstest {

// Runs a dialog modally with the steps inside its modal loop; its result.
template <class Dialog>
INT_PTR RunModal(Dialog& dialog, const std::function<void(Dialog&)>& steps)
{
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
        auto* shown = dynamic_cast<Dialog*>(w);
        ASSERT_NE(shown, nullptr);
        vl::ui::test::ProcessEvents();
        steps(*shown);
    }));
    return dialog.DoModal();
}

// The shots at 480x640 and 640x480: `shoot` takes the path prefix's
// folder and the size's file-name ending ("480x640.png"); portrait again
// afterwards.
template <class App>
void AtBothScreenSizes(App& app, const std::function<void(const std::string& shots, const std::string& suffix)>& shoot)
{
    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        vl::ui::SetScreenSize(size.first, size.second);
        app.SetScreenSize(size.first, size.second);
        shoot(shots, std::to_string(size.first) + "x" + std::to_string(size.second) + ".png");
    }
    vl::ui::SetScreenSize(480, 640);
    app.SetScreenSize(480, 640);
}

// The manager of the test program with a driver of the test's kind and
// the recorded services; prompts forgotten.
template <class Driver>
class DriverDialogTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        previous = GnssServices::Install(&services);
        g2 = m_app.GetG2();
        driver.SetConfig(g2->GetConfig());
        g2->SetDriver(&driver);
        CPrompt::ResetTestHook();
    }
    void TearDown() override
    {
        driver.JoinWorker();
        if (g2)
            g2->SetDriver(nullptr);
        GnssServices::Install(previous);
        InstrumentsTest::TearDown();
    }

    gnsstest::RecordingGnssServices services;
    CGnssServices* previous = nullptr;
    G2* g2 = nullptr;
    Driver driver;
};

} // namespace rxtoolstest
