// A rover taking corrections over the controller's internet, through the
// real program only: the receiver simulator on a pseudo-terminal that
// "COM5:" reaches, its profile pointing (as "gnsssim --ntrip" writes it) at
// RTKLIB's str2str behind stunnel4 with a test CA. Connected from the
// program's connection flow: the source table is read and the mount point
// opened over checked TLS, the receiver gets the recording's RTCM 3 frames
// byte for byte (gpsd's decoder reads them), and a restarted caster is
// reconnected.
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../gnss/tests/NtripPeers.h"
#include "G2.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "NewProjNameDlg.h"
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
#include <functional>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kCorrectionsCom = 5;


void CorrectionsShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

// SSL_CERT_FILE names the test CA while alive.
class TrustedCa {
public:
    explicit TrustedCa(const std::string& file) { ::setenv("SSL_CERT_FILE", file.c_str(), 1); }
    ~TrustedCa() { ::unsetenv("SSL_CERT_FILE"); }
};

class GnssCorrectionsDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
};

TEST_F(GnssCorrectionsDayTest, CorrectionsOverCheckedTlsAndReconnect)
{
    using namespace ntriptest;
    if (!HaveTool("str2str") || (!HaveTool("stunnel4") && !HaveTool("stunnel")) || !HaveTool("openssl"))
        GTEST_SKIP() << "str2str (rtklib), stunnel4 and openssl are needed";

    // 1. The caster behind TLS with a certificate for "localhost" from the
    // test CA.
    const std::string folder = vl::test::DeviceRoot() + "/peers";
    std::filesystem::create_directories(folder);
    Str2StrCaster first;
    const int firstPort = FreePort(), tlsPort = FreePort();
    ASSERT_TRUE(first.Start(firstPort, "MP1", "rover", "s3cret", folder));
    TlsFront front;
    ASSERT_TRUE(front.Start(tlsPort, firstPort, folder, "localhost"));
    TrustedCa trusted(front.CaFile(folder));

    // 2. The receiver as "gnsssim --com 5 --ntrip rover:s3cret@localhost:PORT/MP1"
    // sets it up.
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Baud = 115200;   // found by the first rate the search tries
    // Inside the new project's coordinate system (the default, "UTM83-11"),
    // so that the first fix raises no notice of a position outside it.
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    const std::string link = vl::test::DeviceRoot() + "/COM5";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kCorrectionsCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kCorrectionsCom, error)) << error;
    gnsssim::NtripCaster caster;
    ASSERT_TRUE(gnsssim::ParseNtripCaster("rover:s3cret@localhost:" + std::to_string(tlsPort) + "/MP1", caster));
    ASSERT_TRUE(gnsssim::AddNtripCaster(caster, error)) << error;

    // 3. First start, a new project, and the offered connection taken; the
    // wait dialogs (connecting, the correction link, the caster) run until
    // they close by themselves.
    CVeltranoApp app;
    AnswerNewProjectThenReconnect(L"Corrections1");
    std::vector<CString> waitTitles;
    // Each wait dialog is left to end when its work is done.
    for (int op = 0; op < 3; ++op)
        AnswerNextModal(ModalScript()
                            .Run([&, op](CWnd* w) {
                                ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr);
                                CString title;
                                w->GetWindowText(title);
                                waitTitles.push_back(title);
                                if (op == 2)
                                    CorrectionsShot(w, "gnsscorrections_wait_480x640.png");
                            })
                            .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 90000)) << "not connected";
    G2Base* driver = g2->GetDriver();
    ASSERT_NE(driver, nullptr);
    G2Internet* net = driver->GetInternet();
    auto titles = [&] {
        std::string all;
        for (const CString& t : waitTitles)
            all += CStringA(t).GetString() + std::string("\n");
        return all;
    };
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return net->IsRunning() == 1; }, 30000)) << "no corrections\n"
                                                                                         << titles();
    EXPECT_EQ(net->IsTlsActive(), 1) << "the caster's TLS was not used";
    EXPECT_EQ(net->GetConnectedClient(), 0);
    EXPECT_EQ(waitTitles.size(), 3u) << "connect, correction link and caster each behind the wait dialog\n"
                                     << titles();
    EXPECT_NE(driver->GetSourceTable()->FindMountpoint(L"MP1"), nullptr) << "the caster's table was read";

    // 4. The receiver gets the recording's frames byte for byte; gpsd's
    // decoder reads them as RTCM 3.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return sim.ReceivedBytes().size() >= 4000; }, 30000));
    const std::string recording = RecordingBytes("testglo.rtcm3.hex");
    const std::string received = sim.ReceivedBytes();
    const std::vector<std::string> frames = RtcmFrames(received);
    EXPECT_GE(frames.size(), 10u);
    for (const std::string& f : frames)
        EXPECT_NE(recording.find(f), std::string::npos) << "a frame the recording does not hold";
    const std::string file = folder + "/received.rtcm3";
    vl::test::WriteHostFile(file, received);
    bool ok = false;
    const std::string decoded = vl::test::RunCommand("gpsdecode < '" + file + "'", ok);
    EXPECT_TRUE(ok);
    EXPECT_NE(decoded.find("\"class\":\"RTCM3\""), std::string::npos) << decoded.substr(0, 400);

    // 5. The caster restarts: the program connects again by itself, still
    // to the preferred caster.
    ASSERT_TRUE(first.Restart(firstPort, "MP1", "rover", "s3cret", folder));
    size_t before = sim.ReceivedBytes().size();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return sim.ReceivedBytes().size() >= before + 3000; }, 40000))
        << "no corrections after the caster came back";
    EXPECT_EQ(net->GetConnectedClient(), 0);
    EXPECT_EQ(net->IsTlsActive(), 1);

    // 6. The program closed from the desktop ends the corrections with it.
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    const HWND hwnd = frame->GetSafeHwnd();
    CPrompt::ScriptAnswer(1);
    vl::ui::test::CloseFromDesktop(frame);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return !IsWindow(hwnd); }, 20000));
    EXPECT_EQ(g2->GetDriver(), nullptr);
    app.ExitInstance();
}

} // namespace
