// Cancel on the correction link's wait window while the caster stalls, through
// the real program only: the receiver simulator on a pseudo-terminal that
// "COM8:" reaches, its profile pointing at a caster in the test that takes
// the source-table request and never answers, once in plain text (after the
// surveyor allowed it) and once behind stunnel4 with a test CA. The person
// taps Cancel on the wait window; the download ends at once, measured on the
// window's own progress ticks (two a second), not at the link's 120 s
// deadline, and the window's message says the process was cancelled.
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/PersonInput.h"
#include "../../../gnss/tests/NtripPeers.h"
#include "G2.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "MainFrm.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kCancelCom = 8;

class CorrectionLinkCancelDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
    void TearDown() override
    {
        ::unsetenv("SSL_CERT_FILE");
        FreshProgramTest::TearDown();
    }
    void CancelTheStalledLink(bool tls);
};

void CorrectionLinkCancelDayTest::CancelTheStalledLink(bool tls)
{
    using namespace ntriptest;
    {
        const std::string folder = vl::test::DeviceRoot() + (tls ? "/tls" : "/plain");
        std::filesystem::create_directories(folder);
        GuardCaster caster(ServeSilence);
        TlsFront front;
        int port = caster.Port();
        if (tls) {
            port = FreePort();
            ASSERT_TRUE(front.Start(port, caster.Port(), folder, "localhost"));
            ::setenv("SSL_CERT_FILE", front.CaFile(folder).c_str(), 1);
        }

        gnsssim::ReceiverState state = gnsssim::DefaultState();
        state.Baud = 115200;
        state.Latitude = 34.05;
        state.Longitude = -117.6;
        gnsssim::Simulator sim(state);
        const std::string link = folder + "/COM8";
        ASSERT_TRUE(sim.StartPty(link));
        ASSERT_TRUE(gnsssim::MapComPort(kCancelCom, link));
        std::string error;
        ASSERT_TRUE(gnsssim::AddRoverProfile(kCancelCom, error)) << error;
        gnsssim::NtripCaster settings;
        settings.User = "rover";
        settings.Password = "s3cret";
        settings.Host = tls ? "localhost" : "127.0.0.1";
        settings.Port = port;
        ASSERT_TRUE(gnsssim::AddNtripCaster(settings, error)) << error;

        // A new project and the offered connection; the connection's wait
        // window ends by itself, the correction link's is cancelled once
        // the caster holds the request.
        CVeltranoApp app;
        AnswerNewProjectThenReconnect(tls ? L"CancelTls" : L"CancelPlain");
        AnswerNextModal(ModalScript().Keep());
        int ticks = -1;
        CString ended, status;
        AnswerNextModal(PersonStep([&](CWnd* w) {
                            auto* wait = dynamic_cast<CWaitDlg*>(w);
                            ASSERT_NE(wait, nullptr);
                            ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return !caster.PlainBytes().empty(); }, 60000))
                                << "the request never reached the caster";
                            TapAsPerson(wait->GetDlgItem(CWaitDlg::IDC_CANCEL_BUTTON));
                            wait->GetDlgItemText(CWaitDlg::IDC_STATUS, status);
                            ReceiverShot(w, tls ? "link_cancelling_tls_480x640.png" : "link_cancelling_480x640.png");
                            // The window's progress moves every half second:
                            // its steps count the time until the end.
                            int last = wait->GetProgressPos();
                            ticks = 0;
                            vl::ui::test::PumpUntil(
                                [&] {
                                    if (wait->GetProgressPos() != last) {
                                        last = wait->GetProgressPos();
                                        ++ticks;
                                    }
                                    return !ended.IsEmpty();
                                },
                                20000);
                        }).Keep());
        // Plain text is asked for first: the caster ends the TLS handshake.
        if (!tls)
            AnswerNextModal(IDYES);
        AnswerNextModal(PersonStep([&](CWnd* w) {
                            w->GetDlgItemText(CPrompt::IDC_MESSAGE_TEXT, ended);
                            ReceiverShot(w, tls ? "link_cancelled_tls_480x640.png" : "link_cancelled_480x640.png");
                        }).Press(IDOK));
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 90000))
            << vl::ui::test::PendingModalAnswers() << " answers left";
        EXPECT_EQ(status, CString(L"Cancelling the process"));
        EXPECT_EQ(ended, CString(L"The process has been cancelled."));
        EXPECT_GE(ticks, 0);
        EXPECT_LE(ticks, 2) << "the stop took more than a second";
        G2* g2 = app.GetG2();
        ASSERT_NE(g2, nullptr);
        ASSERT_NE(g2->GetDriver(), nullptr);
        EXPECT_EQ(g2->GetDriver()->GetInternet()->IsConnected(), 0);
        EXPECT_EQ(caster.Accepted(), tls ? 1 : 2) << "no connection after the cancel";
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
        app.ExitInstance();
    }
}

TEST_F(CorrectionLinkCancelDayTest, CancelEndsAPlainCasterThatStalls)
{
    CancelTheStalledLink(false);
}

TEST_F(CorrectionLinkCancelDayTest, CancelEndsATlsCasterThatStalls)
{
    if ((!ntriptest::HaveTool("stunnel4") && !ntriptest::HaveTool("stunnel")) || !ntriptest::HaveTool("openssl"))
        GTEST_SKIP() << "stunnel4 and openssl are needed";
    CancelTheStalledLink(true);
}

} // namespace
