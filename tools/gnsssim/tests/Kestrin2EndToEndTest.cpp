// Extended SET/GET rovers through the real program only (its start-up,
// frame, bars and dialogs, driven by taps), at both screen layouts: a
// receiver with a NovAtel board (binary position logs) and one with a "P"
// board (GGA positions), each chosen on the instrument screen, connected,
// its board learned from the receiver's answers and its fix on the bar.
#include "../../../app/tests/FreshProgramTest.h"
#include "Btn.h"
#include "G2.h"
#include "G2Data.h"
#include "G2Kestrin2.h"
#include "G2LevelCtrl.h"
#include "GPSConfig.h"
#include "GPSDlgLBand.h"
#include "GPSDlgRadio.h"
#include "GPSDlgLevel.h"
#include "GPSDlgLevelCalib.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "ObservationToolbar.h"
#include "Prompt.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "Kestrin2Sim.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "../../../app/tests/OptionTreeTaps.h"
#include "CasterTapSteps.h"
#include "LevelCalibrationSteps.h"
#include "LinkPageSteps.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::ui::test::PumpUntil;

constexpr int kK2Com = 8;
constexpr int kK2LevelTaskAction = 40;
constexpr int kK2SureFixAction = 31;
constexpr int kK2ExtraSafeAction = 33;
constexpr long kK2TiltModeOn = 1;

using K2Layout = std::tuple<int, int, bool>;   // width, height, "P" board

class Kestrin2DayTest : public FreshProgramTest, public ::testing::WithParamInterface<K2Layout> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(std::get<0>(GetParam()), std::get<1>(GetParam()));
    }
    bool PBoard() const { return std::get<2>(GetParam()); }
    std::string Shot(const char* screen) const
    {
        return std::string("kestrin2_") + (PBoard() ? "p_" : "novatel_") + screen + "_" +
               std::to_string(std::get<0>(GetParam())) + "x" + std::to_string(std::get<1>(GetParam())) + ".png";
    }
};

std::string K2ModalTrail()
{
    std::string trail;
    for (const auto& record : vl::ui::test::ModalLog())
        trail += " | " + std::to_string(record.templateId) + " " + CStringA(record.caption.c_str()).GetString() + " " +
                 CStringA(record.text.c_str()).GetString() + (record.answered ? "" : " (unanswered)");
    return trail;
}

// The correction link page from the task menu, answered by `page`; true
// once every window of the steps has closed.
bool K2OnLinkPage(CT2DialogBar* bar, ModalScript page)
{
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
    AnswerNextModal(std::move(page));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    return PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000);
}

CString K2Text(CWnd* w)
{
    CString text;
    if (w)
        w->GetWindowText(text);
    return text;
}

TEST_P(Kestrin2DayTest, ConnectLearnTheBoardAndFix)
{
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    const unsigned model = PBoard() ? gnsssim::kKestrin2PModelId : gnsssim::kKestrin2NovatelModelId;
    auto receiver = std::make_shared<gnsssim::Kestrin2Receiver>(
        model, PBoard() ? gnsssim::Kestrin2Receiver::Board::P : gnsssim::Kestrin2Receiver::Board::Novatel);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(kK2Com);
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kK2Com, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kK2Com, error, model, 9600, gnsssim::kKestrin2ProfileName)) << error;

    CVeltranoApp app;
    AnswerNewProject(PBoard() ? L"Kestrin2P" : L"Kestrin2N");
    AnswerOtherInstrument(gnsssim::kKestrin2ProfileName, Shot("chooser"));
    AnswerNextModal(ModalScript()
                        .Run([this](CWnd* w) {
                            ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr) << "not a wait window";
                            ReceiverShot(w, Shot("wait"));
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return g2->IsConnected() == 1; }, 30000)) << K2ModalTrail();
    ASSERT_TRUE(PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000)) << K2ModalTrail();
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);

    // The board learned from the receiver's answers: a NovAtel board takes
    // its NMEA settings as board commands; a "P" board brings the Atlas
    // L-band service to the links the model offers.
    auto* driver = dynamic_cast<G2Kestrin2*>(g2->GetDriver());
    ASSERT_NE(driver, nullptr) << "the model is not driven by the extended driver";
    EXPECT_EQ(driver->GetBoardKind(), PBoard() ? kestrin2::BOARD_P : kestrin2::BOARD_NOVATEL);
    const auto commands = receiver->BoardCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "NMEAVERSION V41"), PBoard() ? 0 : 1);
    EXPECT_EQ(g2->GetConfig()->CopyActiveModel().LinkModes & 0x18000, PBoard() ? 0x18000 : 0);

    // The fix on the bar: binary logs from the NovAtel board, GGA from the other.
    EXPECT_TRUE(PumpUntil([&] { return receiver->Base().Streaming().count(PBoard() ? "GGA" : "BESTPOSB") == 1; },
                          10000));
    CBtn* status = bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return K2Text(status).Find(L"RTK Fixed") == 0; }, 15000))
        << CStringA(K2Text(status)).GetString();
    G2Data fix;
    ASSERT_EQ(g2->GetCurrentData(fix), 1);
    EXPECT_NEAR(fix.m_Position.m_Position.m_Latitude, 34.05, 1e-6);
    EXPECT_NEAR(fix.m_Position.m_Position.m_Longitude, -117.6, 1e-6);
    ASSERT_TRUE(OpenObservationBar(frame));
    ReceiverShot(frame, Shot("bars"));

    // The level calibrated from the task menu's level dialog: the receiver
    // is told to start, and again once the five seconds have passed.
    CString ended;
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), kK2LevelTaskAction, L"Level Bubble");
    }));
    AnswerNextModal(CalibrateLevelByTaps(&ended, Shot("level"), std::string()));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 90000)) << K2ModalTrail();
    EXPECT_EQ(ended, CString(CLoadStr(CGPSDlgLevelCalib::IDS_COMPLETED)));
    EXPECT_EQ(receiver->LevelCalibrations(), 2);

    // Tilt switched on in the level dialog's settings; the observation bar
    // then shows the pole's tilt from the receiver's "@GEPOSE" lines in its
    // bubble page (2.5 and 1.2 degrees about the two axes).
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), kK2LevelTaskAction, L"Level Bubble");
    }));
    AnswerNextModal(PersonStep([this](CWnd* w) {
        auto* level = dynamic_cast<CGPSDlgLevel*>(w);
        ASSERT_NE(level, nullptr) << "not the tilt and level dialog";
        if (level->GetPage() != CGPSDlgLevel::PAGE_SETTINGS)
            TapAsPerson(level->GetDlgItem(CGPSDlgLevel::IDC_SETTINGS));
        vl::ui::test::ProcessEvents();
        ASSERT_EQ(level->GetPage(), CGPSDlgLevel::PAGE_SETTINGS);
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(*level->Tree(), level->GetItems().mode, kK2TiltModeOn));
        ReceiverShot(level, Shot("tilt_settings"));
        for (int i = 0; i < 2 && level->IsWindowVisible(); ++i)
            TapAsPerson(level->GetBottomButton(1));
        if (level->IsWindowVisible())
            level->EndModalLoop(IDCANCEL);
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000)) << K2ModalTrail();
    EXPECT_EQ(g2->GetConfig()->CopyActiveProfile()->Tilt.Enable, 1);
    CObservationToolbar* obs = frame->GetObservationBar();
    ASSERT_NE(obs, nullptr);
    bool onTilt = false;
    for (int i = 0; i <= obs->GetPageCount() + 1 && !onTilt; ++i) {
        int kind = 0, key = 0;
        vl::ui::test::ProcessEvents();
        onTilt = obs->GetCurrentPageKey(&kind, &key) && kind == CObservationToolbar::KIND_ADDITIONAL &&
                 key == CObservationToolbar::KEY_TILT;
        if (!onTilt)
            TapAsPerson(obs->GetDlgItem(CObservationToolbar::IDC_NEXTPAGE));
    }
    ASSERT_TRUE(onTilt) << "the bar has no tilt page";
    const G2LevelCtrl& bubble = obs->GetLevelCtrl();
    EXPECT_TRUE(PumpUntil([&] { return bubble.IsWindowVisible() && bubble.m_TiltValid == 1; }, 5000))
        << "the bubble shows no tilt";
    EXPECT_NEAR(std::hypot(bubble.m_TiltX, bubble.m_TiltY), std::hypot(2.5, 1.2), 0.01);
    ReceiverShot(frame, Shot("tilt_bar"));

    // The RTK options of the task menu: SureFix on a "P" board, extra safe
    // on the NovAtel board's model; each picked from its two-entry list
    // and sent to the receiver.
    const int option = PBoard() ? kK2SureFixAction : kK2ExtraSafeAction;
    AnswerNextModal(PersonStep([option](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), option); }));
    AnswerNextModal(PersonStep([this](CWnd* w) {
        auto* list = dynamic_cast<CMenu1Dlg*>(w);
        ASSERT_NE(list, nullptr) << "not the option's list";
        ASSERT_EQ(list->GetItemCount(), 2);
        ReceiverShot(w, Shot("rtk_option"));
        TapMenuEntry(list, 1);
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000)) << K2ModalTrail();
    if (PBoard())
        EXPECT_EQ(receiver->Value("GPS.RTKFIXMODE"), "surefix");
    else
        EXPECT_EQ(receiver->Value("GPS.RTKQUALITYLEVEL"), "extra_safe");

    if (!PBoard()) {
        // The internal radio read into the radio dialog from the link
        // page's configure row (its call sign among its settings), another
        // channel picked and written, then the link applied.
        long channel = -1;
        const ModalScript radio = PersonStep([&channel, this](CWnd* w) {
            auto* dialog = dynamic_cast<CGPSDlgRadio*>(w);
            ASSERT_NE(dialog, nullptr) << "not the radio dialog" << K2ModalTrail();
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
        ASSERT_TRUE(K2OnLinkPage(bar, LinkPageConfiguresAndApplies(CPageGPSCfgLnk::kRadioEntry + 0x1000000,
                                                                   {CasterTapWait()}, radio, Shot("radio_link"),
                                                                   {CasterTapWait()})))
            << K2ModalTrail();
        const std::vector<std::string> sent = receiver->Commands();
        for (const char* read : {"GET,RADIO.INFO.MODEL", "GET,RADIO.FREQ_UPPER_LIMIT", "GET,RADIO.FREQUENCY",
                                 "GET,RADIO.AVAILABLE_MODE", "GET,RADIO.MODE", "GET,RADIO.POWER", "GET,RADIO.CALLSIGN"})
            EXPECT_NE(std::find(sent.begin(), sent.end(), read), sent.end()) << read << " was not asked";
        ASSERT_GE(channel, 0);
        EXPECT_EQ(receiver->Value("RADIO.CHANNEL"), std::to_string(channel));
        EXPECT_EQ(receiver->Value("RADIO.POWER"), "HIGH");
        EXPECT_EQ(receiver->Value("RADIO.CALLSIGN"), "1|10|ABC") << "the call sign written back";
        EXPECT_EQ(receiver->Value("DEVICE.CUR_DATALINK"), "UHF");
    }

    if (PBoard()) {
        // The Atlas service the "P" board brought, picked on the correction
        // link page; its datum (ETRF2000) chosen in the L-band dialog the
        // page's configure row opens; applying the link switches the
        // service on, and once it reports Atlas converged the fix is shifted
        // by the service's datum transformation.
        G2Data before;
        ASSERT_EQ(g2->GetCurrentData(before), 1);
        const ModalScript lbandDialog = PersonStep([this](CWnd* d) {
            auto* lband = dynamic_cast<CGPSDlgLBand*>(d);
            ASSERT_NE(lband, nullptr) << "not the L-band dialog" << K2ModalTrail();
            vl::ui::test::ProcessEvents();
            COptionTreeItemComboBox* datum = lband->GetItems().datumMode;
            ASSERT_NE(datum, nullptr);
            ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(*lband->Tree(), datum, 7));
            ReceiverShot(lband, Shot("lband"));
            // OK writes the service's settings to the receiver behind the wait window.
            AnswerNextModal(CasterTapWait());
            TapAsPerson(lband->GetBottomButton(0));
        });
        ASSERT_TRUE(K2OnLinkPage(bar, LinkPageConfiguresAndApplies(0x8000, {CasterTapWait()}, lbandDialog, Shot("link"),
                                                                   {CasterTapWait()})))
            << K2ModalTrail();
        EXPECT_EQ(g2->GetConfig()->CopyActiveProfile()->LBandDatum.DatumTransMode, 7);
        EXPECT_EQ(receiver->Value("LBAND.ENABLE"), "YES");
        EXPECT_TRUE(PumpUntil([&] { return driver->GetDatumShift() == 1; }, 15000)) << "no Atlas status";
        G2Data shifted;
        EXPECT_TRUE(PumpUntil(
            [&] {
                return g2->GetCurrentData(shifted) == 1 &&
                       std::fabs(shifted.m_Position.m_Position.m_Height - before.m_Position.m_Position.m_Height) > 0.005;
            },
            15000))
            << "the fix was not shifted";
        // Some centimetres, as the service's datum moves a point.
        EXPECT_LT(std::fabs(shifted.m_Position.m_Position.m_Height - before.m_Position.m_Position.m_Height), 0.3);
        EXPECT_NEAR(shifted.m_Position.m_Position.m_Latitude, 34.05, 1e-5);
        EXPECT_NE(shifted.m_LBand.m_T1.Find(L"Atlas converged"), -1);
    }

    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    EXPECT_EQ(g2->IsConnected(), 0);
    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    app.ExitInstance();
}

std::string Kestrin2DayName(const ::testing::TestParamInfo<K2Layout>& info)
{
    return std::string(std::get<2>(info.param) ? "PBoard" : "NovatelBoard") + "_" +
           std::to_string(std::get<0>(info.param)) + "x" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Layouts, Kestrin2DayTest,
                         ::testing::Values(K2Layout{480, 640, false}, K2Layout{640, 480, false},
                                           K2Layout{480, 640, true}, K2Layout{640, 480, true}),
                         Kestrin2DayName);

}   // namespace
