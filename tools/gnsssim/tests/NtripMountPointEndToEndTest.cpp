// A rover on the controller's internet picks its mount point from a real
// caster, through the real program only: the receiver simulator on a
// pseudo-terminal that "COM6:" reaches, its profile pointing (as
// "gnsssim --ntrip" writes it, but with no mount point chosen yet) at
// RTKLIB's str2str behind stunnel4 with a test CA. After the connection the
// GNSS task menu's mount-point entry opens the source table; a tap on the
// caster's row, Select, and OK on the format page store the mount point and
// open it, and the receiver gets the recording's RTCM 3 frames.
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "../../../gnss/tests/NtripPeers.h"
#include "G2.h"
#include "GPSDlgNTRIP.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "Menu1Dlg.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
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

constexpr int kMountCom = 6;
constexpr int kMountPointTask = 13;

// SSL_CERT_FILE names the test CA while alive.
class MountPointCa {
public:
    explicit MountPointCa(const std::string& file) { ::setenv("SSL_CERT_FILE", file.c_str(), 1); }
    ~MountPointCa() { ::unsetenv("SSL_CERT_FILE"); }
};

// A wait dialog left to end when its work is done.
ModalScript LetWaitDialogEnd()
{
    return ModalScript()
        .Run([](CWnd* w) { EXPECT_NE(dynamic_cast<CWaitDlg*>(w), nullptr) << "a wait dialog was expected"; })
        .Keep();
}

class NtripMountPointDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
};

TEST_F(NtripMountPointDayTest, RoverPicksItsMountPointFromTheCaster)
{
    using namespace ntriptest;
    if (!HaveTool("str2str") || (!HaveTool("stunnel4") && !HaveTool("stunnel")) || !HaveTool("openssl"))
        GTEST_SKIP() << "str2str (rtklib), stunnel4 and openssl are needed";

    // 1. The caster, behind TLS with a certificate for "localhost".
    const std::string folder = vl::test::DeviceRoot() + "/peers";
    std::filesystem::create_directories(folder);
    Str2StrCaster caster;
    const int casterPort = FreePort(), tlsPort = FreePort();
    ASSERT_TRUE(caster.Start(casterPort, "MP1", "rover", "s3cret", folder));
    TlsFront front;
    ASSERT_TRUE(front.Start(tlsPort, casterPort, folder, "localhost"));
    MountPointCa trusted(front.CaFile(folder));

    // 2. The receiver and its profile: the caster's address and log-in,
    // no mount point yet.
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Baud = 115200;
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    const std::string link = vl::test::DeviceRoot() + "/COM6";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kMountCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kMountCom, error)) << error;
    gnsssim::NtripCaster settings;
    settings.User = "rover";
    settings.Password = "s3cret";
    settings.Host = "localhost";
    settings.Port = tlsPort;
    ASSERT_TRUE(gnsssim::AddNtripCaster(settings, error)) << error;

    // 3. A new project and the offered connection: connecting, the
    // correction link (which reads the caster's table) and the caster step
    // each behind the wait dialog.
    CVeltranoApp app;
    AnswerNewProjectThenReconnect(L"MountPoint1");
    for (int op = 0; op < 3; ++op)
        AnswerNextModal(LetWaitDialogEnd());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 90000)) << "not connected";
    G2Base* driver = g2->GetDriver();
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return driver->GetDataLinkSetUp() == 1; }, 30000));
    EXPECT_EQ(driver->GetInternet()->IsRunning(), 0) << "no mount point, no stream";
    ASSERT_NE(driver->GetSourceTable()->FindMountpoint(L"MP1"), nullptr) << "the caster's table was read";

    // 4. The task menu's mount-point entry: the table's row tapped,
    // Select, then OK on the format page.
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    CString shownFormat, mountLabel;
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kMountPointTask); }));
    AnswerNextModal(LetWaitDialogEnd());   // the source table
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgNTRIP*>(w);
        ASSERT_NE(dialog, nullptr);
        CGridCtrl& grid = dialog->Grid();
        ASSERT_EQ(grid.GetRowCount(), 2);
        EXPECT_EQ(grid.GetItemText(1, 0), CString(L"MP1"));
        EXPECT_EQ(grid.GetItemText(1, 2), CString(L"RTCM 3.2"));
        ReceiverShot(w, "ntrip_e2e_table_480x640.png");
        CRect cell;
        ASSERT_TRUE(grid.GetCellRect(1, 1, &cell));
        vl::ui::test::Tap(&grid, cell.CenterPoint());
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(grid.IsCellSelected(1, 0));
        TapAsPerson(dialog->GetBottomButton(0));
        ASSERT_EQ(dialog->GetPhase(), CGPSDlgNTRIP::PHASE_OPTIONS);
        shownFormat = dialog->FormatCombo().GetSelectedText();
        dialog->GetDlgItemText(CGPSDlgNTRIP::IDC_MOUNT_LABEL, mountLabel);
        ReceiverShot(w, "ntrip_e2e_options_480x640.png");
        TapAsPerson(dialog->GetBottomButton(0));
    }));
    AnswerNextModal(LetWaitDialogEnd());   // the caster connection
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    EXPECT_EQ(mountLabel, CString(L"Mount point: MP1"));
    // The simulated board takes its rover corrections in one entry only.
    EXPECT_EQ(shownFormat, CString(L"Automatic")) << CStringA(shownFormat).GetString();

    // 5. The choice is the profile's, and the caster's stream reaches the
    // receiver over checked TLS.
    const auto profile = g2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(ProfileText(profile->NTRIP.CasterMountpoint), CString(L"MP1"));
    EXPECT_EQ(profile->NTRIP.CasterFormat, 2048);
    EXPECT_EQ(profile->Correction.Message, 2048);
    EXPECT_EQ(profile->NTRIP.CasterNMEA, 0);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return driver->GetInternet()->IsRunning() == 1; }, 30000));
    EXPECT_EQ(driver->GetInternet()->IsTlsActive(), 1);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return sim.ReceivedBytes().size() >= 3000; }, 30000))
        << "no corrections after the mount point was chosen";
    const std::string recording = RecordingBytes("testglo.rtcm3.hex");
    const std::vector<std::string> frames = RtcmFrames(sim.ReceivedBytes());
    EXPECT_GE(frames.size(), 5u);
    for (const std::string& f : frames)
        EXPECT_NE(recording.find(f), std::string::npos) << "a frame the recording does not hold";

    EXPECT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    app.ExitInstance();
}

} // namespace
