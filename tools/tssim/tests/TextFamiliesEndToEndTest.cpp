// Each text family against its simulator profile on a COM port mapped to
// the simulator's terminal: the application's connect flow connects, the
// identity request and a full measurement are answered and read into the
// driver, records the instrument sends by itself arrive, and the driver
// disconnects. A rangefinder key press reaches a waiting window as
// "T2_Message" and ends the manual distance dialog with its distance.
#include "SimSetup.h"
#include "TextFamilies.h"
#include "TsSim.h"

#include "../../../foundation/LangbaseTestSupport.h"

#include "ManualDistanceDlg.h"
#include "Prompt.h"
#include "T2.h"
#include "T2BarServices.h"
#include "T2FamilyWords.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "Wnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int kComNumberTextFamiliesEndToEnd = 8;
constexpr int kTypeTsText = 2;
constexpr int kTypeLaserLayout = 256;

template <typename F>
bool EventuallyText(F condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        vl::ui::test::ProcessEvents();
        std::this_thread::sleep_for(2ms);
    }
    return condition();
}

class TextFamilyEndToEnd : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        t2words::ResetForTest();
        m_t2 = new T2;
        m_app.SetT2(m_t2);
        ASSERT_EQ(m_t2->LoadResourceData(m_library.get()), 1);
        m_app.SetInstrumentType(kTypeTsText);
        m_app.m_AutoReconnect = 1;
        m_link = vl::test::DeviceRoot() + "/simulator-tty";
        ASSERT_TRUE(tssim::MapComPort(kComNumberTextFamiliesEndToEnd, m_link));
    }
    void TearDown() override
    {
        if (m_t2)
            m_t2->Disconnect(1);
        t2words::ResetForTest();
        LangbaseTest::TearDown();
    }

    // Starts the simulator, selects the model on COM<n> and runs the
    // application's connect flow.
    void Connect(tssim::Simulator& sim, std::uint32_t modelId)
    {
        ASSERT_TRUE(sim.StartPty(m_link));
        ASSERT_EQ(m_t2->SelectModel(static_cast<int>(modelId), 1), 1);
        // Rangefinders and the laser device are the laser layout mode's.
        const bool laser = m_t2->GetLaserProfile()->Model == modelId;
        m_app.SetInstrumentType(laser ? kTypeLaserLayout : kTypeTsText);
        CProfileBase* profile = laser ? static_cast<CProfileBase*>(m_t2->GetLaserProfile()) : m_t2->GetProfile();
        PortSettings* port = profile->GetPortSetting(0);
        port->Port = kComNumberTextFamiliesEndToEnd;
        port->Baud = m_t2->GetModelRecord().BaudRate;
        m_app.ConnectInstrument(nullptr, nullptr);
        for (const auto& shown : CPrompt::Shown())
            ADD_FAILURE() << "connect showed: " << std::string(CStringA(shown.message));
        ASSERT_EQ(m_t2->IsConnected(), 1);
    }

    int Send(const std::string& command, int write = 1)
    {
        return m_t2->SendCommand(command.data(), static_cast<int>(command.size()),
                                 m_t2->GetModelRecord().CommandSeparator, 2, nullptr, CString(), nullptr, write,
                                 nullptr);
    }

    void Disconnect()
    {
        m_t2->Disconnect(0);
        EXPECT_EQ(m_t2->IsConnected(), 0);
        EXPECT_FALSE(m_t2->HasReceiveThread());
    }

    // The state's reading as the driver should hold it.
    void ExpectReading(const tssim::InstrumentState& state, double angleTolerance = 1.0 / 3600.0)
    {
        const InstrumentStatus& status = m_t2->GetStatus();
        EXPECT_NEAR(status.ReadingHz, tssim::Degrees(state.Hz), angleTolerance);
        EXPECT_NEAR(status.ReadingV, tssim::Degrees(state.V), angleTolerance);
        EXPECT_NEAR(status.ReadingSlope, state.SlopeDistance, 0.001);
        EXPECT_EQ(status.ReplyStatus.load(), 0);
    }

    CVeltranoApp m_app;
    T2* m_t2 = nullptr;
    std::string m_link;
};

TEST_F(TextFamilyEndToEnd, TwoLetterMotorised)
{
    tssim::Simulator sim(tssim::MakeFamily("two-letter-motorised"));
    sim.UpdateState([](tssim::InstrumentState& s) { s.SlopeDistance = 31.4159; });
    Connect(sim, 0x00040001);
    EXPECT_EQ(Send("A\r\n"), 1);
    EXPECT_NE(m_t2->GetStatus().SerialText.Find(L"1234567"), -1);
    const CommandSlot& measure = m_t2->GetModelRecord().MeasureCommand;
    EXPECT_EQ(Send(std::string(measure.Text, static_cast<std::size_t>(measure.Length))), 1);
    ExpectReading(sim.GetState());
    // A refused reflector command leaves the reflector error.
    sim.UpdateState([](tssim::InstrumentState& s) { s.TargetPresent = false; });
    EXPECT_EQ(Send("*/PG 1\r\n"), 1);
    EXPECT_EQ(m_t2->GetLastError(), 0x80000);
    // Tracking records sent by the instrument, and one while a command waits.
    sim.UpdateState([](tssim::InstrumentState& s) {
        s.TargetPresent = true;
        s.LockState = 1;
        s.Hz = 0.5;
    });
    sim.SetUnsolicitedInterval(50);
    ASSERT_TRUE(EventuallyText([&] { return m_t2->GetLockState() == 1; }, 5s));
    sim.SetUnsolicitedInterval(0);
    sim.AddFault({-1, tssim::FaultKind::Unsolicited, 1, 0});
    EXPECT_EQ(Send("Ea\r\n"), 1);
    EXPECT_NEAR(m_t2->GetStatus().ReadingHz, tssim::Degrees(0.5), 1.0 / 3600.0);
    Disconnect();
    sim.Stop();
}

TEST_F(TextFamilyEndToEnd, TwoLetterAndStream)
{
    {
        tssim::Simulator sim(tssim::MakeFamily("two-letter"));
        Connect(sim, 0x00040004);
        EXPECT_EQ(Send("A\r\n"), 1);
        EXPECT_NE(m_t2->GetStatus().InstrumentName.Find(L"GeoCOM_Simulator"), -1);
        EXPECT_EQ(Send("Ea\r\n"), 1);
        ExpectReading(sim.GetState());
        // A refusal (NAK) is no answer: the command ends by time-out.
        sim.AddFault({-1, tssim::FaultKind::WrongId, 1, 0});
        EXPECT_EQ(Send("Ej\r\n"), 0);
        Disconnect();
        sim.Stop();
    }
    {
        tssim::Simulator sim(tssim::MakeFamily("stream"));
        Connect(sim, 0x80040001);
        EXPECT_EQ(Send("\x11"), 1);
        ExpectReading(sim.GetState());
        Disconnect();
        sim.Stop();
    }
}

TEST_F(TextFamilyEndToEnd, SlashAndCode)
{
    {
        tssim::Simulator sim(tssim::MakeFamily("slash"));
        Connect(sim, 0x00100004);
        EXPECT_EQ(Send("A\r\n"), 1);
        EXPECT_EQ(m_t2->GetStatus().SerialText, CString(L"Serial Number: 1234567"));
        const CommandSlot& measure = m_t2->GetModelRecord().MeasureCommand;
        EXPECT_EQ(Send(std::string(measure.Text, static_cast<std::size_t>(measure.Length))), 1);
        ExpectReading(sim.GetState(), 0.5 / 3600.0);
        EXPECT_EQ(Send("/Dp 8\r\n"), 1);
        EXPECT_DOUBLE_EQ(m_t2->BatteryLevel, 80.0);
        Disconnect();
        sim.Stop();
    }
    {
        tssim::Simulator sim(tssim::MakeFamily("code-number"));
        Connect(sim, 0x00100001);
        EXPECT_EQ(Send("00101\n"), 1);
        EXPECT_NE(m_t2->GetStatus().InstrumentName.Find(L"33571"), -1);
        EXPECT_EQ(Send("a\r\n"), 1);
        ExpectReading(sim.GetState());
        sim.UpdateState([](tssim::InstrumentState& s) { s.TargetPresent = false; });
        EXPECT_EQ(Send("a\r\n"), 1);
        EXPECT_EQ(m_t2->GetStatus().ReplyStatus.load(), 0x40);
        Disconnect();
        sim.Stop();
    }
}

TEST_F(TextFamilyEndToEnd, CtKAndPathText)
{
    {
        tssim::Simulator sim(tssim::MakeFamily("ct"));
        Connect(sim, 0x00400001);
        EXPECT_EQ(Send("\x01" "CT\x02?SER\x03%\x04\r\n"), 1);
        EXPECT_NE(m_t2->GetStatus().SerialText.Find(L"1234567"), -1);
        EXPECT_EQ(Send("\x01" "CT\x02?CND\x03P\x04\r\n"), 1);
        EXPECT_EQ(t2words::CtDistanceUnit.load(), 3);
        EXPECT_EQ(Send("\x01" "CT\x02?HAN\x03R\x04\r\n"), 1);
        EXPECT_EQ(Send("\x01" "CT\x02?VAN\x03 \x04\r\n"), 1);
        m_t2->SetAwaitingDistance(1);
        EXPECT_EQ(Send("\x01" "CT\x02$MSR\x03R\x04\r\n"), 1);
        ASSERT_TRUE(EventuallyText([&] { return m_t2->GetStatus().ReadingSlope != kUnsetValue; }, 5s));
        m_t2->SetAwaitingDistance(0);
        ExpectReading(sim.GetState(), 0.1 / 3600.0);
        Disconnect();
        sim.Stop();
    }
    {
        tssim::Simulator sim(tssim::MakeFamily("k"));
        Connect(sim, 0x00800001);
        EXPECT_EQ(Send("?K00a\r\n"), 1);
        EXPECT_NE(m_t2->GetStatus().SerialText.Find(L"1234567"), -1);
        EXPECT_EQ(Send("FMS\r\n"), 1);
        ExpectReading(sim.GetState());
        Disconnect();
        sim.Stop();
    }
    {
        tssim::Simulator sim(tssim::MakeFamily("path-text"));
        Connect(sim, 0x10000004);
        EXPECT_EQ(Send("get/SN\r\n"), 1);
        EXPECT_EQ(m_t2->GetStatus().SerialText, CString(L"Serial Number: 1234567"));
        EXPECT_EQ(Send("meas/all\r\n"), 1);
        ExpectReading(sim.GetState());
        sim.UpdateState([](tssim::InstrumentState& s) { s.TargetPresent = false; });
        EXPECT_EQ(Send("meas/all\r\n"), 1);
        EXPECT_EQ(m_t2->GetStatus().ReplyStatus.load(), 0x40);
        // "@W127" refuses: no answer.
        sim.AddFault({-1, tssim::FaultKind::WrongId, 1, 0});
        EXPECT_EQ(Send("get/SN\r\n"), 0);
        Disconnect();
        sim.Stop();
    }
}

const UINT kT2Message = RegisterWindowMessage(L"T2_Message");

class TestWindow : public CWnd {
public:
    std::vector<WPARAM> received;
    LRESULT OnReading(WPARAM what, LPARAM)
    {
        received.push_back(what);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestWindow, CWnd)
    ON_REGISTERED_MESSAGE(kT2Message, &TestWindow::OnReading)
END_MESSAGE_MAP()

TEST_F(TextFamilyEndToEnd, RangefinderKeyPressReachesTheWaitingWindow)
{
    tssim::Simulator sim(tssim::MakeFamily("rangefinder"));
    sim.UpdateState([](tssim::InstrumentState& s) { s.SlopeDistance = 12.5; });
    Connect(sim, 0x01000004);
    TestWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    m_t2->SetLaserReadingWindow(window.m_hWnd);
    sim.SendBySelf(tssim::RangefinderFamily::Sentence(sim.GetState()));
    ASSERT_TRUE(EventuallyText([&] { return window.received.size() >= 2; }, 5s));
    EXPECT_EQ(window.received, (std::vector<WPARAM>{1, 0}));
    EXPECT_NEAR(m_t2->LaserDistance.load(), 12.5, 0.01);
    // A sentence whose checksum fails is dropped.
    std::string broken = tssim::RangefinderFamily::Sentence(sim.GetState());
    broken[10] = broken[10] == '9' ? '8' : '9';
    sim.SendBySelf(broken);
    sim.SendBySelf(tssim::RangefinderFamily::Sentence(sim.GetState()));
    ASSERT_TRUE(EventuallyText([&] { return window.received.size() >= 4; }, 5s));
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(window.received.size(), 4u);
    m_t2->ClearLaserReadingWindow(window.m_hWnd);
    Disconnect();
    sim.Stop();
}

TEST_F(TextFamilyEndToEnd, LaserDeviceConfirmsReadingsForAWaitingWindow)
{
    tssim::Simulator sim(tssim::MakeFamily("laser-device"));
    Connect(sim, 0x20000002);
    EXPECT_EQ(Send("?\r\n"), 1);
    EXPECT_EQ(m_t2->LaserDeviceName, CString(L"2D laser layout device"));
    TestWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    m_t2->SetLaserReadingWindow(window.m_hWnd);
    sim.SetUnsolicitedInterval(0);
    tssim::InstrumentState state = sim.GetState();
    sim.SendBySelf(*sim.GetFamily().Unsolicited(state));
    ASSERT_TRUE(sim.GetTranscript().WaitFor('>', "cfm", 1, 5s));
    ASSERT_TRUE(EventuallyText([&] { return window.received.size() >= 1; }, 5s));
    EXPECT_NEAR(m_t2->LaserDistance.load(), 25.0, 0.001);
    m_t2->ClearLaserReadingWindow(window.m_hWnd);
    Disconnect();
    sim.Stop();
}

} // namespace

// The manual distance dialog of the bar's manual distance mode waits for a
// connected rangefinder: typing is possible meanwhile, and the first key
// press on the rangefinder ends the dialog as OK with its distance. Every
// way out hands the driver's waiting window back: after Cancel a reading
// goes nowhere.
TEST_F(TextFamilyEndToEnd, RangefinderReadingEndsTheManualDistanceDialog)
{
    tssim::Simulator sim(tssim::MakeFamily("rangefinder"));
    sim.UpdateState([](tssim::InstrumentState& s) { s.SlopeDistance = 17.25; });
    Connect(sim, 0x01000004);
    int waiting = 0;
    HWND windowGiven = nullptr, dialogWindow = nullptr;
    CString typed;
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript()
                                      .Run([&](CWnd* dlg) {
                                          vl::ui::test::ProcessEvents();
                                          waiting = dynamic_cast<CManualDistanceDlg&>(*dlg).IsWaiting();
                                          windowGiven = m_t2->GetLaserReadingWindow();
                                          dialogWindow = dlg->GetSafeHwnd();
                                          CWnd* edit = dlg->GetDlgItem(CManualDistanceDlg::IDC_DISTANCE);
                                          CRect rc;
                                          edit->GetClientRect(&rc);
                                          ASSERT_TRUE(vl::ui::test::DesktopTap(edit, rc.CenterPoint()));
                                          ASSERT_TRUE(vl::ui::test::KeyboardType(L"3"));
                                          vl::ui::test::ProcessEvents();
                                          edit->GetWindowText(typed);
                                          sim.SendBySelf(tssim::RangefinderFamily::Sentence(sim.GetState()));
                                      })
                                      .Keep());
    double distance = 0.0;
    int horizontal = -1;
    ASSERT_EQ(T2BarServices().RunManualDistanceDialog(&distance, &horizontal), 1);
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(windowGiven, dialogWindow);
    EXPECT_EQ(typed, CString(L"3"));
    EXPECT_NEAR(distance, 17.25, 0.01);
    EXPECT_EQ(horizontal, 0);
    EXPECT_EQ(m_t2->GetLaserReadingWindow(), nullptr);

    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        windowGiven = m_t2->GetLaserReadingWindow();
        dialogWindow = dlg->GetSafeHwnd();
        CWnd* cancel = dlg->GetDlgItem(IDCANCEL);
        CRect rc;
        cancel->GetClientRect(&rc);
        ASSERT_TRUE(vl::ui::test::DesktopTap(cancel, rc.CenterPoint()));
    }));
    EXPECT_EQ(T2BarServices().RunManualDistanceDialog(&distance, &horizontal), 2);
    EXPECT_EQ(windowGiven, dialogWindow);
    EXPECT_EQ(m_t2->GetLaserReadingWindow(), nullptr);
    Disconnect();
    sim.Stop();
}
