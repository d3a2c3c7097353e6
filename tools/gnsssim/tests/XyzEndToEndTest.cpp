// The OEM SET/GET receiver through the real program only (its start-up,
// frame and dialogs, driven by taps), at both screen layouts, with the
// simulator answering as the receiver: connected from the instrument
// screen, a fixed position with the heartbeat going; the tilt switched on in
// the level dialog's settings and the inertial sensor calibrated from its
// "Start Calibration" until the ground point under the tilted pole arrives;
// the receiver's modem pointed at the local caster on the correction link
// page, the mount point picked from the list the receiver fetched, and the
// caster's stream read by the modem; then disconnected. Over the
// controller's internet the caster's stream reaches the receiver unbroken
// while heartbeats go, one of them waiting for a reply that never comes.
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/OptionTreeTaps.h"
#include "G2.h"
#include "G2XYZ1.h"
#include "GPSConfig.h"
#include "GPSDlgLevel.h"
#include "GPSDlgLevelCalib.h"
#include "GPSDlgRadio.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "LinkClock.h"
#include "WinSync.h"
#include "XyzSim.h"

#include "CasterDaySteps.h"
#include "CasterLinkSteps.h"
#include "CasterTapSteps.h"
#include "ReceiverLinksFixture.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::ui::test::PumpUntil;

constexpr int kXyz1Com = 17;
constexpr int kXyz1LevelTaskAction = 40;
constexpr long kXyz1Modem = CPageGPSCfgLnk::kModemEntry + 2;
constexpr long kXyz1InternalRadio = CPageGPSCfgLnk::kRadioEntry + 0x1000000;

// The driver's clock with the heartbeat's time in the test's hands: the
// thread whose wait is the heartbeat's period is the heartbeat's, and each
// of its timed waits (the period, a reply, the send lock) ends when a handle
// is set or once the test has moved the time past its end. Every other wait
// runs on the host's time.
class Xyz1HeartbeatClock : public vl::links::LinkClock {
public:
    static constexpr auto kStuck = std::chrono::seconds(60);

    DWORD Now() override { return vl::links::RealClock()->Now() + DWORD(m_Moved.load()); }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD ms) override
    {
        std::uint64_t end = 0;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            const bool period = ms == G2XYZ1::kHeartbeatMs && count == 3;
            if (period && m_Heartbeat == std::thread::id())
                m_Heartbeat = std::this_thread::get_id();
            if (ms == INFINITE || std::this_thread::get_id() != m_Heartbeat)
                return vl::links::RealClock()->Wait(handles, count, ms);
            ++(period ? m_Periods : m_Others);
            end = m_Moved.load() + ms;
        }
        m_Begun.notify_all();
        const auto givenUp = std::chrono::steady_clock::now() + kStuck;
        for (;;) {
            const DWORD w = WaitForMultipleObjects(count, handles, FALSE, 5);
            if (w != WAIT_TIMEOUT)
                return w;
            if (m_Moved.load() >= end || std::chrono::steady_clock::now() > givenUp)
                return WAIT_TIMEOUT;
        }
    }
    void ToRealTime(DWORD ms, timespec* out) override { vl::links::RealClock()->ToRealTime(ms, out); }
    void Advance(DWORD ms) { m_Moved += ms; }
    // The heartbeat's period waits begun so far; waits until `count` have.
    int Periods()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Periods;
    }
    bool AwaitPeriods(int count)
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        return m_Begun.wait_for(lock, kStuck, [&] { return m_Periods >= count; });
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Begun;
    std::thread::id m_Heartbeat;
    int m_Periods = 0;
    int m_Others = 0;
    std::atomic<std::uint64_t> m_Moved{0};
};

class XyzEndToEndTest : public ReceiverLinksFixture {
protected:
    XyzEndToEndTest() : ReceiverLinksFixture("xyz_oem") {}
    // The program (and its driver) went in TearDown; the clock goes after.
    ~XyzEndToEndTest() override { G2::SetDriverClock(nullptr); }

    Xyz1HeartbeatClock m_Clock;

    // The simulated receiver, its rover profile, then the program started
    // with a new project and the profile connected from the instrument
    // screen.
    void Connect(const std::shared_ptr<gnsssim::XyzOemReceiver>& receiver, const wchar_t* project,
                 const std::string& chooserShot)
    {
        ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, kXyz1Com));
        std::string error;
        ASSERT_TRUE(gnsssim::AddRoverProfile(kXyz1Com, error, gnsssim::kXyzOemModelId, 9600,
                                             gnsssim::kXyzOemProfileName))
            << error;
        AnswerNewProject(project);
        AnswerOtherInstrument(gnsssim::kXyzOemProfileName, chooserShot);
        AnswerNextModal(CasterTapWait());   // connecting
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }
};

TEST_P(XyzEndToEndTest, OemReceiverFixCalibrationAndModemNtrip)
{
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "xyz_oem_caster", "XYZ1");
    ASSERT_NE(day.Port, 0);
    auto receiver = std::make_shared<gnsssim::XyzOemReceiver>(gnsssim::kXyzOemModelId);
    ASSERT_NO_FATAL_FAILURE(Connect(receiver, L"XyzOem", Shot("chooser")));
    auto* driver = dynamic_cast<G2XYZ1*>(m_G2->GetDriver());
    ASSERT_NE(driver, nullptr) << "not the SET/GET driver";
    ASSERT_TRUE(AwaitFixedPosition(m_G2));
    EXPECT_GE(receiver->Heartbeats(), 1) << "no heartbeat";
    EXPECT_TRUE(driver->IsHeartbeatRunning());
    EXPECT_EQ(driver->GetTiltAvailable(), 1) << "the receiver lists its sensor";
    ReceiverShot(m_App->GetMainFrame(), Shot("fix"));

    // The level dialog from the task menu: its settings switch the tilt on;
    // back on its bubble page the IMU calibration starts from "Start
    // Calibration" and its window follows the receiver's quadrants until
    // the calibration is complete.
    std::vector<CString> seen;
    bool started = false;
    const ModalScript calibration = PersonStep([&](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgIMUCalib*>(w);
        ASSERT_NE(dialog, nullptr) << "not the IMU calibration";
        CWnd* start = dialog->GetDlgItem(CGPSDlgIMUCalib::IDC_START);
        ASSERT_NE(start, nullptr);
        CString caption;
        start->GetWindowText(caption);
        EXPECT_EQ(caption, CString(L"Start Calibration"));
        TapAsPerson(start);
        started = true;
        ASSERT_TRUE(PumpUntil(
            [&] {
                const CString text = dialog->GetStatusText();
                if (seen.empty() || seen.back() != text)
                    seen.push_back(text);
                if (text.Find(L"Quadrant 3: ") >= 0 && text.Find(L"Continue shaking") == 0)
                    ReceiverShot(dialog, Shot("imu_quadrants"));
                return text == CString(L"Calibration complete.");
            },
            60000))
            << dialog->GetStatusText().ToUtf8();
        ReceiverShot(dialog, Shot("imu_complete"));
        TapAsPerson(dialog->GetBottomButton(1));
    });
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), kXyz1LevelTaskAction, L"Level Bubble");
    }));
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* level = dynamic_cast<CGPSDlgLevel*>(w);
        ASSERT_NE(level, nullptr) << "not the tilt and level dialog";
        // The settings page: from the bubble page's settings button when the
        // dialog opened there.
        if (!level->GetItems().mode) {
            CWnd* settings = level->GetDlgItem(CGPSDlgLevel::IDC_SETTINGS);
            ASSERT_NE(settings, nullptr);
            TapAsPerson(settings);
            vl::ui::test::ProcessEvents();
        }
        const CGPSDlgLevel::Items& items = level->GetItems();
        ASSERT_NE(items.mode, nullptr) << "no tilt mode on the settings page";
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(*level->Tree(), items.mode, 1));
        ReceiverShot(level, Shot("level_settings"));
        TapAsPerson(level->GetBottomButton(1));
        CWnd* imu = level->GetDlgItem(CGPSDlgLevel::IDC_CALIBRATE_IMU);
        ASSERT_NE(imu, nullptr);
        ASSERT_TRUE(imu->IsWindowVisible()) << "no IMU calibration on the bubble page";
        ReceiverShot(level, Shot("level_bubble"));
        AnswerNextModal(calibration);
        TapAsPerson(imu);
        if (level->IsWindowVisible())
            TapAsPerson(level->GetBottomButton(1));
    }));
    TapAsPerson(m_Bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 90000));
    ASSERT_TRUE(started);
    EXPECT_EQ(m_G2->GetConfig()->CopyActiveProfile()->Tilt.Enable, 1);
    EXPECT_EQ(receiver->CalibrationState(), 2);
    bool quadrants = false;
    for (const CString& text : seen)
        quadrants = quadrants || text.Find(L"Continue shaking in the direction of each quadrant.") == 0;
    EXPECT_TRUE(quadrants) << "the quadrants' progress was never shown";

    // The bar's fix is the ground point the sensor reports.
    ASSERT_TRUE(PumpUntil([&] { return driver->IsInsNavigating() == 1; }, 20000));
    G2Data data;
    ASSERT_TRUE(PumpUntil([&] { return m_G2->GetDriver()->GetCurrentData(data) == 1 && data.m_Position.m_TiltValid == 1; },
                          20000));
    const gnsssim::ReceiverState state = gnsssim::DefaultState();
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, 34.05, 1e-7);
    EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, -117.6, 1e-7);
    EXPECT_NEAR(data.m_Position.m_Position.m_Height, state.Altitude + state.GeoidSeparation - 1.8, 1e-3);
    EXPECT_NEAR(data.m_Position.m_TiltAngleX, -0.05 * 180.0 / M_PI, 1e-4);
    ReceiverShot(m_App->GetMainFrame(), Shot("compensated"));

    // The receiver's modem to the local caster: the SIM and the caster set
    // on the modem and network page, the link applied, the mount point
    // picked from the list the receiver fetched.
    const TypedCaster typed{L"127.0.0.1", day.Port, L"rover", L"s3cret"};
    const auto sim = [](CPageGPSCfgMod* page) {
        auto* apn = dynamic_cast<COptionTreeItemEdit*>(page->GetItem(CPageGPSCfgMod::APN));
        ASSERT_NE(apn, nullptr) << "no APN row";
        ASSERT_NO_FATAL_FAILURE(TypeTreeValue(page->Tree(), apn, L"internet.test"));
    };
    std::vector<ModalScript> afterApply = {CasterTapWait()};
    for (const ModalScript& answer : PickMountPointFromList(L"XYZ1", true, Shot("mounts")))
        afterApply.push_back(answer);
    ASSERT_TRUE(OnLinkPage(LinkPageConfiguresAndApplies(kXyz1Modem, {},
                                                         ModemPageTakesCaster(8, typed, sim, Shot("caster"),
                                                                              Shot("modem")),
                                                         Shot("link"), afterApply),
                           150000));
    ASSERT_TRUE(PumpUntil([&] { return receiver->ModuleStream().size() >= day.Stream.size(); }, 30000))
        << receiver->ModuleStream().size() << " of " << day.Stream.size() << " bytes";
    EXPECT_TRUE(receiver->ModuleStream().substr(0, day.Stream.size()) == day.Stream) << "the stream was altered";
    EXPECT_EQ(receiver->Value("DATALINK"), "NETWORK");
    EXPECT_EQ(receiver->Value("NETWORK.MOUNT"), "XYZ1");
    EXPECT_EQ(m_G2->GetConfig()->CopyActiveProfile()->Correction.Mode, 8);
    EXPECT_EQ(m_G2->GetDriver()->GetDataLinkSetUp(), 1);

    DisconnectAndLeave();
}

// The internal radio picked on the correction link page: read into the
// radio dialog, another channel chosen there and written to the radio, and
// the link applied.
TEST_P(XyzEndToEndTest, OemReceiverInternalRadioReadAndWritten)
{
    auto receiver = std::make_shared<gnsssim::XyzOemReceiver>(gnsssim::kXyzOemModelId);
    ASSERT_NO_FATAL_FAILURE(Connect(receiver, L"XyzRadio", std::string()));

    long channel = -1;
    const ModalScript radio = PersonStep([&channel, this](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgRadio*>(w);
        ASSERT_NE(dialog, nullptr) << "not the radio dialog";
        const CGPSDlgRadio::Items& items = dialog->GetItems();
        ASSERT_NE(items.channel, nullptr) << "no channel list";
        ASSERT_EQ(items.channel->GetCount(), 3) << "the radio's three channels";
        ASSERT_GE(items.channel->GetCurSel(), 0) << "the radio's channel is not shown";
        const int other = (items.channel->GetCurSel() + 1) % items.channel->GetCount();
        channel = static_cast<long>(items.channel->GetItemData(other));
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(*dialog->Tree(), items.channel, channel));
        ReceiverShot(w, Shot("radio"));
        AnswerNextModal(CasterTapWait());   // writing the radio
        TapAsPerson(dialog->GetBottomButton(0));
    });
    ASSERT_TRUE(OnLinkPage(LinkPageConfiguresAndApplies(kXyz1InternalRadio, {CasterTapWait()}, radio,
                                                         Shot("radio_link"), {CasterTapWait()}),
                           60000));
    const std::vector<std::string> sent = receiver->Commands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "GET,RADIO"), sent.end()) << "the radio was not read";
    ASSERT_GE(channel, 0);
    // The channel chosen; protocol and power as the radio held them.
    EXPECT_EQ(receiver->Value("RADIO"), std::to_string(channel) + ",0,HIGH");
    EXPECT_EQ(receiver->Value("DATALINK"), "RADIO");
    EXPECT_EQ(m_G2->GetConfig()->CopyActiveProfile()->Correction.Mode, 4);
    EXPECT_EQ(m_G2->GetDriver()->GetDataLinkSetUp(), 1);

    DisconnectAndLeave();
}

// The caster's stream over the controller's internet while the heartbeat
// goes three times on the test's time: the receiver hears it unbroken, its
// bytes in order outside the command lines; the second heartbeat's reply
// never comes, and the stream goes on while the heartbeat waits for it.
TEST_P(XyzEndToEndTest, OemReceiverInternetCorrectionsUnbrokenThroughHeartbeats)
{
    std::string stream;
    ntriptest::Peer casterPeer;
    const int casterPort = StartRecordedCaster(casterPeer, "xyz_oem_day", "XYZ3", stream, 40000, "200", "0.05");
    ASSERT_NE(casterPort, 0);
    auto receiver = std::make_shared<gnsssim::XyzOemReceiver>(gnsssim::kXyzOemModelId);
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, kXyz1Com));
    ASSERT_NO_FATAL_FAILURE(
        AddInternetRoverProfile(kXyz1Com, gnsssim::kXyzOemModelId, gnsssim::kXyzOemProfileName, casterPort, "XYZ3"));
    G2::SetDriverClock(&m_Clock);
    int waits = 0;
    const std::string linkShot = Shot("internet");
    AnswerControllerInternetStart(L"XyzOemInternet", linkShot.c_str(), waits);
    ASSERT_NO_FATAL_FAILURE(StartProgram()) << waits << " wait windows";
    auto* driver = dynamic_cast<G2XYZ1*>(m_G2->GetDriver());
    ASSERT_NE(driver, nullptr) << "not the SET/GET driver";
    ASSERT_TRUE(driver->IsHeartbeatRunning());

    const auto heard = [&receiver] {
        const std::vector<std::string> commands = receiver->Commands();
        return int(std::count(commands.begin(), commands.end(), std::string("SET,HEART,60")));
    };
    const auto arrived = [&receiver] { return receiver->Corrections().size(); };
    const int first = heard();
    const int answered = receiver->Heartbeats();
    ASSERT_GE(first, 1) << "no heartbeat at the connection";
    std::vector<std::size_t> beats;
    // One heartbeat after the next fifth of the stream has arrived (the
    // receiver silent to it when asked); the heartbeat waits for its next
    // period before the time moves.
    const auto beat = [&](int n, bool silent) {
        ASSERT_TRUE(m_Clock.AwaitPeriods(n)) << "the heartbeat did not wait for its period " << n;
        ASSERT_TRUE(PumpUntil([&] { return arrived() >= stream.size() * std::size_t(n) / 5; }, 60000))
            << arrived() << " of " << stream.size() << " bytes";
        if (silent)
            receiver->AddFault(gnsssim::XyzOemFault::Silence);
        m_Clock.Advance(G2XYZ1::kHeartbeatMs);
        ASSERT_TRUE(PumpUntil([&] { return heard() >= first + n; }, 20000)) << "heartbeat " << n << " not heard";
        beats.push_back(arrived());
    };
    ASSERT_NO_FATAL_FAILURE(beat(1, false));
    ASSERT_NO_FATAL_FAILURE(beat(2, true));
    // The unanswered heartbeat holds its command's wait while another fifth
    // of the stream arrives; then it gives up.
    ASSERT_TRUE(PumpUntil([&] { return arrived() >= beats.back() + stream.size() / 5; }, 60000))
        << "the corrections waited behind the heartbeat's reply: " << arrived() << " of " << stream.size();
    EXPECT_EQ(m_Clock.Periods(), 2) << "the heartbeat did not wait for its reply";
    m_Clock.Advance(G2XYZ1::kDefaultReplyTimeout * 1000);
    ASSERT_NO_FATAL_FAILURE(beat(3, false));

    ASSERT_TRUE(PumpUntil([&] { return arrived() >= stream.size(); }, 60000))
        << arrived() << " of " << stream.size() << " bytes";
    for (const std::size_t at : beats) {
        EXPECT_GT(at, 2u) << "a heartbeat came before the stream";
        EXPECT_LT(at, stream.size()) << "a heartbeat came after the stream";
    }
    // Past the blank line the connection starts with, the receiver heard
    // the stream whole, and only the command lines beside it.
    const std::string corrections = receiver->Corrections();
    const std::size_t blank = corrections.find_first_not_of("\r\n");
    EXPECT_LE(blank, 2u);
    EXPECT_TRUE(corrections.compare(std::min(blank, corrections.size()), std::string::npos, stream) == 0)
        << "the stream was altered";
    EXPECT_EQ(receiver->Heartbeats(), answered + 2) << "the answered heartbeats";
    std::string lines;
    for (const std::string& command : receiver->Commands())
        lines += command + "\r\n";
    EXPECT_EQ(m_Sim->ReceivedBytes().size(), lines.size() + corrections.size());
    DisconnectAndLeave();
}

std::string XyzEndToEndName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Layouts, XyzEndToEndTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         XyzEndToEndName);

}   // namespace
