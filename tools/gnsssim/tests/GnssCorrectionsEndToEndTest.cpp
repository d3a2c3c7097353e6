// A rover taking corrections over the controller's internet, through the
// real program only: the receiver simulator on a pseudo-terminal that
// "COM5:" reaches, its profile pointing (as "gnsssim --ntrip" writes it) at
// RTKLIB's str2str behind stunnel4 with a test CA, and a second str2str
// caster saved as a further correction server. Connected from the
// program's connection flow: the source table is read and the mount point
// opened over checked TLS, the receiver gets the recording's RTCM 3 frames
// byte for byte (gpsd's decoder reads them), a restarted caster is
// reconnected, and when the first caster stays down the second, which offers
// no encryption, takes over once the surveyor allowed plain text for it,
// with the program's notice.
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
#include <fstream>
#include <iterator>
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

// The caption and message of a prompt.
CString PromptText(CWnd* w)
{
    CString caption, message, field;
    w->GetWindowText(caption);
    if (CWnd* text = w->GetDlgItem(CPrompt::IDC_MESSAGE_TEXT))
        text->GetWindowText(message);
    if (CWnd* text = w->GetDlgItem(CPrompt::IDC_MESSAGE_FIELD))
        text->GetWindowText(field);
    return caption + L"|" + message + L"|" + field;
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

TEST_F(GnssCorrectionsDayTest, CorrectionsOverCheckedTlsReconnectAndFallBack)
{
    using namespace ntriptest;
    if (!HaveTool("str2str") || (!HaveTool("stunnel4") && !HaveTool("stunnel")) || !HaveTool("openssl"))
        GTEST_SKIP() << "str2str (rtklib), stunnel4 and openssl are needed";

    // 1. Two casters: the first behind TLS with a certificate for
    // "localhost" from the test CA, the second plain.
    const std::string folder = vl::test::DeviceRoot() + "/peers";
    std::filesystem::create_directories(folder + "/second");
    Str2StrCaster first, second;
    const int firstPort = FreePort(), secondPort = FreePort(), tlsPort = FreePort();
    ASSERT_TRUE(first.Start(firstPort, "MP1", "rover", "s3cret", folder));
    ASSERT_TRUE(second.Start(secondPort, "MP1", "rover", "s3cret", folder + "/second"));
    TlsFront front;
    ASSERT_TRUE(front.Start(tlsPort, firstPort, folder, "localhost"));
    TrustedCa trusted(front.CaFile(folder));

    // 2. The receiver as "gnsssim --com 5 --ntrip rover:s3cret@localhost:PORT/MP1"
    // sets it up, the second caster saved before as a further server.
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
    ASSERT_TRUE(gnsssim::ParseNtripCaster("rover:s3cret@127.0.0.1:" + std::to_string(secondPort) + "/MP1", caster));
    ASSERT_TRUE(gnsssim::AddNtripCaster(caster, error)) << error;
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

    // 6. The first caster stays down: the second takes over, and the
    // program says so. The second offers no encryption: the surveyor is
    // asked first, and the Yes is kept in the settings.
    vl::ui::test::ClearModalLog();
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            CorrectionsShot(w, "gnsscorrections_unencrypted_480x640.png");
                        })
                        .Press(IDYES));
    CString notice;
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        notice = PromptText(w);
        CorrectionsShot(w, "gnsscorrections_notice_480x640.png");
        w->PostMessage(WM_COMMAND, IDCANCEL, 0);
    }));
    first.StopCaster();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return !notice.IsEmpty(); }, 60000)) << "no notice of the fall-back";
    EXPECT_GE(notice.Find(L"127.0.0.1"), 0) << CStringA(notice).GetString();
    before = sim.ReceivedBytes().size();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return sim.ReceivedBytes().size() >= before + 3000; }, 30000))
        << "no corrections from the second caster";
    EXPECT_EQ(net->GetConnectedClient(), 1);
    EXPECT_EQ(net->IsTlsActive(), 0);
    const std::vector<vl::ui::test::ModalRecord>& asked = vl::ui::test::ModalLog();
    ASSERT_FALSE(asked.empty());
    const std::wstring secondCaster = L"127.0.0.1:" + std::to_wstring(secondPort);
    EXPECT_EQ(asked[0].kind, L"messagebox");
    EXPECT_NE(asked[0].text.find(secondCaster), std::wstring::npos);
    EXPECT_NE(asked[0].text.find(L"would travel unencrypted"), std::wstring::npos);
    EXPECT_EQ(asked[0].result, IDYES);
    std::ifstream settingsFile(vl::test::DeviceRoot() + "/Programs/Veltrano/Settings.xml");
    const std::string settings((std::istreambuf_iterator<char>(settingsFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(settings.find("<Address>127.0.0.1:" + std::to_string(secondPort) + "</Address>"), std::string::npos)
        << "the answer is kept in the settings";

    // 7. The program closed from the desktop ends the corrections with it.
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
