// The #sic receivers through the real program only (start-up, frame, bars
// and dialogs, driven by taps), a receiver of the newer firmware (sic_2.0
// keys) and one of the older (sic_1.2 keys): chosen on the instrument
// screen and connected behind the wait window, its GGA fix on the
// instrument and observation bars, its information (model, serial number,
// firmware, work mode, data link) in the receiver information dialog; NTRIP
// through the receiver's cellular modem: the SIM and the caster typed in
// on the correction link's pages, the mount point picked from the list the
// modem read from the local caster, whose stream the modem then reads byte
// for byte. At both screen layouts.
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/OptionTreeTaps.h"
#include "Btn.h"
#include "G2.h"
#include "G2Ardeno.h"
#include "G2Data.h"
#include "GPSDlgInfo.h"
#include "GPSDlgLevel.h"
#include "GPSDlgLevelCalib.h"
#include "GPSDlgLogCtrl.h"
#include "GPSDlgRadio.h"
#include "GPSMeasureDlg.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "Prompt.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "ArdenoSim.h"
#include "PageGPSCfgLnk.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "CasterDaySteps.h"
#include "CasterLinkSteps.h"
#include "CasterTapSteps.h"
#include "LevelCalibrationSteps.h"
#include "ReceiverLinksFixture.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using vl::ui::test::ModalScript;
using vl::ui::test::PumpUntil;

// The simulated receiver is started on this port number and the rover profile names the same one.
// If the two differ, the program opens a port on which nothing answers.
constexpr int kArdenoCom = 23;
// Menu actions and measuring modes as the program's menu pages number them. The helpers look
// entries up by these values, so they have to follow the program's own tables.
constexpr int kArdenoLevelTaskAction = 40;
constexpr int kArdenoRecordingTaskAction = 4;
constexpr int kArdenoShakeMode = 39;
constexpr int kArdenoTiltOffsetMode = 37;

// A null window gives an empty string, so a caller polling for a caption simply sees no match.
CString ArText(CWnd* w)
{
    CString text;
    if (w)
        w->GetWindowText(text);
    // A caption of several lines becomes one line, which keeps it readable in a failure message.
    text.Replace(L"\r\n", L" ");
    return text;
}

// What one receiver of the two firmware generations shows.
struct ArdenoRow {
    // Goes both to the simulated receiver and to the rover profile, so the program expects the
    // model that answers.
    unsigned model;
    // 5 or 3. It picks the simulator's key set, the expected commands in each helper and the
    // prefix of the screenshot names.
    int dialect;
    // The command by which the driver is expected to settle the key generation while it connects.
    const char* versionCommand;
    // Label and value as the information grid shows them. Both must stand in the same grid row,
    // but the order of the rows is free.
    std::vector<std::pair<const wchar_t*, const wchar_t*>> information;
    std::vector<const wchar_t*> notShown;   // rows its firmware has no answer for
};

// The initialisers follow the member order of ArdenoRow. The empty last list means that no label
// is required to be absent for this receiver.
ArdenoRow ArdenoFive()
{
    return {gnsssim::kArdenoModelId,
            5,
            "#sic,,set,device.sic_version,sic_2.0",
            {{L"Model", L"Dravik receiver 12"},
             {L"Power", L"87%"},
             {L"Receiver", L"ARDENO - SIM-5"},
             {L"Serial number", L"AR04175"},
             {L"Firmware version", L"SIC-FW-5.2"},
             {L"Work mode", L"ROVER"},
             {L"Data link", L"UHF"}},
            {}};
}

// Power and Receiver are listed as labels that must be missing, so a row with an empty value fails
// the test as well.
ArdenoRow ArdenoThree()
{
    return {gnsssim::kArdenoDialect3ModelId,
            3,
            "#sic,,set,device.sic_version,sic_1.2",
            {{L"Model", L"Dravik receiver 2"},
             {L"Serial number", L"AR04173"},
             {L"Firmware version", L"SIC-FW-3.4"},
             {L"Work mode", L"ROVER"},
             {L"Data link", L"UHF"}},
            {L"Power", L"Receiver"}};
}

// Fixture for one receiver and one running program. ConnectRover has to come first, because it
// creates m_Receiver and starts the program that the other helpers tap on. Those helpers share a
// pattern: queue the answers to the coming dialogs in the order in which they open, tap the bar
// button that opens the first, then pump until no answer is pending. A failed ASSERT leaves only
// the helper itself, so callers wrap each call in ASSERT_NO_FATAL_FAILURE.
class ArdenoEndToEndTest : public ReceiverLinksFixture {
protected:
    ArdenoEndToEndTest() : ReceiverLinksFixture("ardeno") {}
    // Puts the dialect in front of the screen name, for example "d5_wait" or "d3_wait", so that
    // the two receivers do not write the same picture.
    std::string RowShot(const ArdenoRow& row, const char* screen) const
    {
        return Shot((std::string("d") + std::to_string(row.dialect) + "_" + screen).c_str());
    }
    // The receiver of the row on its port, its rover profile, the program
    // started on a new project with the profile chosen and connected.
    void ConnectRover(const ArdenoRow& row, const wchar_t* project)
    {
        // The receiver has to exist and be on its port before the program starts, since the
        // program connects during start-up.
        m_Receiver = std::make_shared<gnsssim::ArdenoReceiver>(row.model, row.dialect);
        ASSERT_NO_FATAL_FAILURE(StartReceiver(m_Receiver, kArdenoCom));
        std::string error;
        // The profile carries the simulator's port and model. Its name is used again for the
        // instrument screen below, which has to find exactly this entry.
        ASSERT_TRUE(gnsssim::AddRoverProfile(kArdenoCom, error, row.model, 9600, gnsssim::kArdenoProfileName)) << error;
        // The answers are queued before StartProgram because the dialogs open inside it: first the
        // new project, then the instrument screen, then the wait window.
        AnswerNewProject(project);
        AnswerOtherInstrument(gnsssim::kArdenoProfileName, RowShot(row, "chooser"));
        const std::string waitShot = RowShot(row, "wait");
        // The script gets its own shared pointer and its own copy of the shot name, so it depends
        // on no local of this function when the wait window opens.
        const auto receiver = m_Receiver;
        vl::ui::test::AnswerNextModal(ModalScript()
                                          .Run([receiver, waitShot](CWnd* w) {
                                              ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr);
                                              // Two received commands show that the connection is
                                              // under way, so the picture is taken with the wait
                                              // window at work. The result is not checked: after
                                              // 20 seconds the picture is taken anyway.
                                              PumpUntil([&] { return receiver->Commands().size() >= 2; }, 20000);
                                              vl::ui::test::ProcessEvents();
                                              ReceiverShot(w, waitShot);
                                          })
                                          .Keep());
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }
    // Null while there is no instrument or when it runs another driver class. Tests therefore
    // assert on it before they use the pointer.
    G2Ardeno* Driver() { return m_G2 ? dynamic_cast<G2Ardeno*>(m_G2->GetDriver()) : nullptr; }

    // Connected: the dialect, the outputs, the fix on the bars and the
    // receiver information dialog.
    void ConnectFixAndInformation(const ArdenoRow& row)
    {
        // Has to be fatal, because the next line dereferences the driver.
        ASSERT_NE(Driver(), nullptr) << "not the #sic driver";
        EXPECT_EQ(Driver()->GetDialect(), row.dialect);
        EXPECT_TRUE(m_Receiver->HasCommand(row.versionCommand));
        // Polled, since the output commands may still be on their way when the program has
        // finished starting.
        EXPECT_TRUE(PumpUntil([&] { return m_Receiver->OutputsOn(); }, 10000)) << "the outputs were not started";

        // The simulator's own state is the reference for the position that the program decodes
        // further down.
        const gnsssim::ReceiverState state = m_Sim->GetState();
        CBtn* status = m_Bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
        ASSERT_NE(status, nullptr);
        // Find must return 0, so the caption has to begin with the solution type; the same words
        // later in the text would not count.
        EXPECT_TRUE(PumpUntil([&] { return ArText(status).Find(L"RTK Fixed") == 0; }, 15000))
            << CStringA(ArText(status)).GetString();
        ASSERT_TRUE(AwaitFixedPosition(m_G2));
        G2Data data;
        // A return of 1 alone is not enough here: the latitude must also be non-zero, so that a
        // record not yet filled is never compared with the simulator.
        ASSERT_TRUE(PumpUntil(
            [&] { return m_G2->GetCurrentData(data) == 1 && data.m_Position.m_Position.m_Latitude != 0; }, 10000));
        EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
        EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-6);
        // The tight tolerance demands the value of the precision sentence itself, not one
        // estimated from the fix.
        EXPECT_NEAR(data.m_Position.m_Position.m_SigmaLatitude, 0.012, 1e-9) << "the GST precision";
        CMainFrame* frame = m_App->GetMainFrame();
        // The observation bar is opened before the picture, so that one shot shows both bars with
        // the fix.
        ASSERT_TRUE(OpenObservationBar(frame));
        ReceiverShot(frame, RowShot(row, "bars"));

        const std::string infoShot = RowShot(row, "information");
        const ModalScript information = PersonStep([&row, infoShot](CWnd* w) {
            auto* info = dynamic_cast<CGPSDlgInfo*>(w);
            ASSERT_NE(info, nullptr) << "not the receiver information";
            // The grid fills only after the receiver has been asked. Waiting for the request and
            // for more than one row avoids reading a half-built list.
            ASSERT_TRUE(PumpUntil([&] { return info->WasAsked() == 1 && info->Grid().GetRowCount() > 1; }, 30000));
            vl::ui::test::ProcessEvents();
            // The grid is searched from the top for each expected pair, so additional rows do no
            // harm and a missing pair is named in the message.
            for (const auto& [label, value] : row.information) {
                bool found = false;
                for (int r = 0; r < info->Grid().GetRowCount(); ++r)
                    found = found || (info->Grid().GetItemText(r, 0) == CString(label) &&
                                      info->Grid().GetItemText(r, 1) == CString(value));
                EXPECT_TRUE(found) << CStringA(label).GetString() << " does not show " << CStringA(value).GetString();
            }
            // Only the label column is compared, so the label must not appear at all, whatever
            // stands beside it.
            for (const wchar_t* label : row.notShown)
                for (int r = 0; r < info->Grid().GetRowCount(); ++r)
                    EXPECT_NE(info->Grid().GetItemText(r, 0), CString(label)) << "an empty row";
            ReceiverShot(w, infoShot);
            TapAsPerson(info->GetBottomButton(0));
        });
        // Two answers for two dialogs: entry 0 of the task menu leads to the information dialog,
        // which the second script reads. Queued the other way round, each script would meet the
        // wrong window.
        vl::ui::test::AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
        vl::ui::test::AnswerNextModal(information);
        TapAsPerson(m_Bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
        // Zero pending answers proves that both dialogs really opened; a tap that opened nothing
        // would leave them queued and end in a timeout.
        ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 40000));
    }

    // NTRIP through the cellular modem: typed on the link pages, the mount
    // point picked from the modem's list, its stream read by the modem.
    void NtripThroughTheModem(const ArdenoRow& row, const std::string& mount)
    {
        // Declared at function level so that it lives until the stream has been compared at the
        // end.
        ntriptest::Peer casterPeer;
        const CasterDay day = StartDayCaster(casterPeer, "ardeno_modem_" + std::to_string(row.dialect), mount);
        // Port 0 cannot be connected to, so going on would only fail later and less clearly in the
        // dialogs.
        ASSERT_NE(day.Port, 0);
        // These values are typed into the pages and turn up again in the expected commands below,
        // so a change here has to be made there too.
        const TypedCaster typed{L"127.0.0.1", day.Port, L"rover", L"s3cret"};
        // Copying character by character is enough for plain ASCII mount names such as "ARD5".
        const std::wstring wideMount(mount.begin(), mount.end());
        vl::ui::test::AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
        vl::ui::test::AnswerNextModal(ModemNtripClientByTaps(CPageGPSCfgLnk::kModemEntry + 2, typed, wideMount,
                                                             [&](const char* screen) { return RowShot(row, screen); }));
        TapAsPerson(m_Bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
        // The long limit covers the typing, the modem's reading of the source table and the
        // connection to the caster.
        ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 240000));

        const std::string port = std::to_string(day.Port);
        // The newer keys take one setting per command. The older ones pack everything into one
        // line separated by "|", with the mount point as the ninth field: empty in the first line,
        // because the table has not been read yet, and filled in the second. Each command is
        // looked up on its own, so the lists prove that it was sent, not in which order.
        if (row.dialect == 5) {
            // The cellular modem enabled, the SIM asked for and given its
            // APN with the log-in, the caster's work parameters with the
            // mount point picked.
            for (const std::string& sent :
                 {std::string("#sic,,set,device.cur_datalink,cellular_net"),
                  std::string("#sic,,set,network.cellular_net.enable,on"),
                  std::string("#sic,,get,network.cellular_net.sim_status"),
                  std::string("#sic,,set,network.cellular_net.apn,internet.test"),
                  std::string("#sic,,set,network.cellular_net.apn_user,field"),
                  std::string("#sic,,set,network.cellular_net.apn_password,apn-pw"),
                  std::string("#sic,,get,transportation.ntrip.sourcetable"),
                  "#sic,,set,transportation.ntrip.workpara,NTRIP|127.0.0.1|" + port + "|rover|s3cret|" + mount})
                EXPECT_TRUE(m_Receiver->HasCommand(sent)) << sent;
        } else {
            // The older modem's one parameter line, its table, then the
            // line again with the mount point and the network started.
            for (const std::string& sent :
                 {"#sic,,set,network.allpara,Ardeno|Ardeno|||MODEGPRS|MODENTRIP|127.0.0.1|" + port +
                      "||rover:s3cret|internet.test|field|apn-pw|||OFF||",
                  std::string("#sic,,set,device.cur_datalink,network"), std::string("#sic,,get,network.sourcetable"),
                  "#sic,,set,network.allpara,Ardeno|Ardeno|||MODEGPRS|MODENTRIP|127.0.0.1|" + port + "|" + mount +
                      "|rover:s3cret|internet.test|field|apn-pw|||OFF||",
                  std::string("#sic,,set,network.init")})
                EXPECT_TRUE(m_Receiver->HasCommand(sent)) << sent;
        }
        // The mount point as the receiver understood it, which also covers the simulator's reading
        // of the parameter line.
        EXPECT_EQ(m_Receiver->MountPoint(), mount);
        // The modem may have read more than the day's stream by now, so the wait asks for at least
        // its length and the comparison cuts off the rest.
        ASSERT_TRUE(PumpUntil([&] { return m_Receiver->ModemStream().size() >= day.Stream.size(); }, 30000))
            << m_Receiver->ModemStream().size() << " of " << day.Stream.size() << " bytes";
        // Written as a plain truth check so that a mismatch prints the short message and not two
        // whole binary streams.
        EXPECT_TRUE(m_Receiver->ModemStream().substr(0, day.Stream.size()) == day.Stream) << "the stream was altered";
        ASSERT_NE(Driver(), nullptr);
        EXPECT_EQ(Driver()->GetDataLinkSetUp(), 1);
        // The choice must also have reached the active profile, not only the receiver.
        const auto profile = m_G2->GetConfig()->CopyActiveProfile();
        EXPECT_EQ(profile->Correction.Mode, G2Ardeno::LINK_MODEM);
    }

    // The internal radio read into the radio page from the link page's
    // configure row, a channel two entries on picked, and written.
    void RadioReadAndWritten(const ArdenoRow& row)
    {
        // Filled by the script and checked after the dialogs have closed. The start value -1 is no
        // valid result, so a page without a selected channel fails the check for 3.
        int shownChannel = -1, channels = 0;
        CString shownModel;
        const ModalScript radio = PersonStep([&](CWnd* w) {
            auto* dialog = dynamic_cast<CGPSDlgRadio*>(w);
            ASSERT_NE(dialog, nullptr) << "not the radio page";
            const CGPSDlgRadio::Items& items = dialog->GetItems();
            ASSERT_NE(items.channel, nullptr) << "no channel row";
            channels = items.channel->GetCount();
            // The channel number is the entry's data, not its position in the list. A negative
            // selection means that none is chosen and would be no valid index.
            if (items.channel->GetCurSel() >= 0)
                shownChannel = static_cast<int>(items.channel->GetItemData(items.channel->GetCurSel()));
            if (items.modelText)
                shownModel = items.modelText->GetStaticText();
            ReceiverShot(w, RowShot(row, "radio"));
            // Channel 5 differs from the 3 the radio holds at first, so the later check cannot
            // pass on the old value.
            ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(*dialog->Tree(), dialog->GetItems().channel, 5));
            // Tapping the button writes to the radio behind a wait window, so the answer to that
            // window has to be queued before the tap.
            vl::ui::test::AnswerNextModal(CasterTapWait());   // writing the radio
            TapAsPerson(dialog->GetBottomButton(0));
        });
        // One wait answer stands before the radio page and one after it, for the windows the link
        // page opens around it; the one for writing the radio is queued inside the script above.
        ASSERT_TRUE(OnLinkPage(LinkPageConfiguresAndApplies(CPageGPSCfgLnk::kRadioEntry + 0x1000000, {CasterTapWait()},
                                                            radio, RowShot(row, "radio_link"), {CasterTapWait()}),
                               120000));
        EXPECT_EQ(shownChannel, 3) << "the channel the radio holds";
        EXPECT_EQ(m_Receiver->RadioChannel(), 5);
        // The generations keep the radio under different keys, "uhf." and "radio.", and the
        // simulator holds a different radio for each, hence the different model names and channel
        // counts.
        if (row.dialect == 5) {
            // The BERS radio's twenty band channels of its first protocol.
            EXPECT_EQ(channels, 20);
            EXPECT_EQ(shownModel, CString(L"BERS01"));
            EXPECT_TRUE(m_Receiver->HasCommand("#sic,,get,uhf.band_frequency,1"));
            EXPECT_TRUE(m_Receiver->HasCommand("#sic,,set,uhf.cur_channel,5"));
            EXPECT_TRUE(m_Receiver->HasCommandPrefix("#sic,,set,uhf.band_frequency,1|410.000|410.500|"));
            EXPECT_EQ(m_Receiver->RadioProtocol(), "TRIMTALK") << "the radio is back on its protocol";
            EXPECT_EQ(m_Receiver->RadioPower(), "HIGH");
        } else {
            EXPECT_EQ(channels, 8);
            EXPECT_EQ(shownModel, CString(L"SDL400"));
            EXPECT_TRUE(m_Receiver->HasCommand("#sic,,get,radio.frequency"));
            EXPECT_TRUE(m_Receiver->HasCommand("#sic,,set,radio.cur_channel,5"));
            EXPECT_FALSE(m_Receiver->HasCommandPrefix("#sic,,get,radio.protocol")) << "this radio has one protocol";
        }
        const auto profile = m_G2->GetConfig()->CopyActiveProfile();
        EXPECT_EQ(profile->Correction.Mode, G2Ardeno::LINK_UHF);
    }

    // A recording started and stopped in the raw-logging dialog.
    void Recording(const ArdenoRow& row, const wchar_t* name, const std::string& sentName)
    {
        vl::ui::test::AnswerNextModal(
            PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kArdenoRecordingTaskAction); }));
        const std::string shot = RowShot(row, "recording");
        // Copied for the script, which polls the simulator while the dialog is open.
        const auto receiver = m_Receiver;
        vl::ui::test::AnswerNextModal(PersonStep([receiver, shot, name, sentName](CWnd* w) {
            auto* dialog = dynamic_cast<CGPSDlgLogCtrl*>(w);
            ASSERT_NE(dialog, nullptr) << "not the raw-logging dialog";
            vl::ui::test::ProcessEvents();
            // The name is typed before the start, because the receiver is sent the file name ahead
            // of the start command and the simulator reports that name as its recording.
            ASSERT_NO_FATAL_FAILURE(TypeAsPerson(dialog, CGPSDlgLogCtrl::IDC_FILE_NAME, name));
            TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
            // The same button starts and stops. The start must have reached the receiver before
            // the second tap, or there would be no recording to stop.
            EXPECT_TRUE(PumpUntil([&] { return receiver->RecordingFile() == sentName; }, 30000))
                << "recording \"" << receiver->RecordingFile() << "\"";
            vl::ui::test::ProcessEvents();
            ReceiverShot(dialog, shot);
            TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
            // The simulator gives an empty file name once the stop command has arrived.
            EXPECT_TRUE(PumpUntil([&] { return receiver->RecordingFile().empty(); }, 30000)) << "still recording";
            TapShownBottomButton(dialog);
        }));
        TapAsPerson(m_Bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
        ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
        if (row.dialect == 5) {
            EXPECT_TRUE(m_Receiver->HasCommand("#sic,,set,device.record.file_name," + sentName));
            EXPECT_TRUE(m_Receiver->HasCommand("#sic,,set,device.record.start_record"));
        } else {
            // The older firmware records under the newer keys, then goes back.
            const auto commands = m_Receiver->Commands();
            // The log is copied into one vector, so the iterators of both searches belong
            // together.
            const auto start = std::find(commands.begin(), commands.end(), "#sic,,set,device.record.start_record");
            ASSERT_NE(start, commands.end());
            // The search begins at the start command. The sic_1.2 line sent while connecting
            // stands earlier in the log and would otherwise satisfy the check without any switch
            // back.
            EXPECT_NE(std::find(start, commands.end(), "#sic,,set,device.sic_version,sic_1.2"), commands.end());
        }
        EXPECT_TRUE(m_Receiver->HasCommand("#sic,,set,device.record.stop_record"));
    }

    // The level calibrated from the task menu's level dialog, its progress
    // coming with the tilt sentences until the receiver reports 100 %.
    void LevelCalibration(const ArdenoRow& row)
    {
        // Set before the calibration begins: the simulator spreads its progress over this many
        // epochs, so the dialog sees intermediate values before 100.
        m_Receiver->SetCalibrationEpochs(3);
        // Receives the closing text from the calibration script, which gets its address; it is
        // read only after all dialogs are done.
        CString ended;
        vl::ui::test::AnswerNextModal(
            PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kArdenoLevelTaskAction); }));
        vl::ui::test::AnswerNextModal(
            CalibrateLevelByTaps(&ended, RowShot(row, "level"), RowShot(row, "level_calibration"), 60000));
        TapAsPerson(m_Bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
        ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 90000));
        // Compared with the loaded string resource, so the check follows the language the program
        // runs in.
        EXPECT_EQ(ended, CString(CLoadStr(CGPSDlgLevelCalib::IDS_COMPLETED)));
        EXPECT_TRUE(m_Receiver->HasCommand("#sic,,set,sensor.acc"));
        ASSERT_NE(Driver(), nullptr);
        // The driver must have left its calibrating state too, not only the dialog.
        EXPECT_EQ(Driver()->IsLevelCalibrating(), 0);
    }

    // The measuring bar's mode page: which of the tilt entries it offers.
    void ModePageOffers(bool& shake, bool& tiltOffset)
    {
        // Both results are cleared first, so whatever the caller had in them cannot leak into the
        // answer.
        shake = tiltOffset = false;
        vl::ui::test::AnswerNextModal(PersonStep([&](CWnd* w) {
            auto* page = dynamic_cast<CMenu1Dlg*>(w);
            ASSERT_NE(page, nullptr) << "not the mode page";
            // The whole page is read before anything is tapped, because the tap closes it.
            for (int e = 0; e < page->GetItemCount(); ++e) {
                shake = shake || page->GetItemAction(e) == kArdenoShakeMode;
                tiltOffset = tiltOffset || page->GetItemAction(e) == kArdenoTiltOffsetMode;
            }
            // Looking has a side effect: if the shake entry is there it is also picked, and the
            // bar stays in that mode for ShakeMeasurement. Without it the page is left by its
            // bottom button.
            if (shake)
                TapMenuEntryNamed(page, kArdenoShakeMode, L"Alternate Tilt Measure");
            else
                TapShownBottomButton(page);
        }));
        TapAsPerson(m_Bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
        ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    }

    // The shake measurement picked on the mode page and measured: the
    // receiver's shake positions switched on while the measuring dialog is
    // open and off once it is left.
    void ShakeMeasurement(const ArdenoRow& row)
    {
        bool shake = false, tiltOffset = false;
        ASSERT_NO_FATAL_FAILURE(ModePageOffers(shake, tiltOffset));
        ASSERT_TRUE(shake) << "the mode page offers no shake measurement";
        // Holds only because ModePageOffers picked the entry; the measure button below opens the
        // dialog for the mode set here.
        ASSERT_EQ(m_Bar->GetMeasureMode(), kArdenoShakeMode);
        const std::string shot = RowShot(row, "shake");
        const auto receiver = m_Receiver;
        // Kept outside the script so that the result can be reported after the dialog has been
        // left, even if it was false.
        bool shakeOn = false;
        vl::ui::test::AnswerNextModal(PersonStep([&shakeOn, shot, receiver](CWnd* w) {
            ASSERT_NE(dynamic_cast<CGPSMeasureDlg*>(w), nullptr) << "not the measuring dialog";
            shakeOn = PumpUntil([&] { return receiver->ShakeOn(); }, 20000);
            vl::ui::test::ProcessEvents();
            ReceiverShot(w, shot);
            // Cancelling asks for confirmation, so the yes has to be queued before the tap that
            // brings up the question.
            vl::ui::test::AnswerNextModal(IDOK);   // stop this measurement: yes
            TapAsPerson(w->GetDlgItem(IDCANCEL));
        }));
        TapAsPerson(m_Bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
        ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
        EXPECT_TRUE(shakeOn) << "the shake positions were not switched on";
        // Polled, because the switch-off may reach the receiver only after the dialog has gone.
        EXPECT_TRUE(PumpUntil([&] { return !m_Receiver->ShakeOn(); }, 20000)) << "the shake positions stay on";
        EXPECT_TRUE(m_Receiver->HasCommand("#sic,,set,sensor.smc,on"));
        EXPECT_TRUE(m_Receiver->HasCommand("#sic,,set,sensor.smc,off"));
    }

    // Shared with the simulator that serves the port, and null until ConnectRover has run.
    std::shared_ptr<gnsssim::ArdenoReceiver> m_Receiver;
};

// Runs once for each layout. The steps build on one another, so the first fatal failure ends the
// test instead of tapping on in a program that is not connected.
TEST_P(ArdenoEndToEndTest, NewerFirmwareConnectFixInformationAndModemNtrip)
{
    const ArdenoRow row = ArdenoFive();
    ASSERT_NO_FATAL_FAILURE(ConnectRover(row, L"ArdenoFive"));
    ASSERT_NO_FATAL_FAILURE(ConnectFixAndInformation(row));
    ASSERT_NO_FATAL_FAILURE(NtripThroughTheModem(row, "ARD5"));
    DisconnectAndLeave();
}

// The same steps as for the newer firmware; the row alone switches the helpers to the older keys
// and to the shorter information list.
TEST_P(ArdenoEndToEndTest, OlderFirmwareConnectFixInformationAndModemNtrip)
{
    const ArdenoRow row = ArdenoThree();
    ASSERT_NO_FATAL_FAILURE(ConnectRover(row, L"ArdenoThree"));
    ASSERT_NO_FATAL_FAILURE(ConnectFixAndInformation(row));
    ASSERT_NO_FATAL_FAILURE(NtripThroughTheModem(row, "ARD3"));
    DisconnectAndLeave();
}

TEST_P(ArdenoEndToEndTest, NewerFirmwareRadioRecordingLevelAndShake)
{
    const ArdenoRow row = ArdenoFive();
    ASSERT_NO_FATAL_FAILURE(ConnectRover(row, L"ArdenoFiveField"));
    // This test leaves out ConnectFixAndInformation, which would have checked the driver, so the
    // check is made here before the radio step.
    ASSERT_NE(Driver(), nullptr);
    ASSERT_NO_FATAL_FAILURE(RadioReadAndWritten(row));
    ASSERT_NO_FATAL_FAILURE(Recording(row, L"day5", "day5"));
    ASSERT_NO_FATAL_FAILURE(LevelCalibration(row));
    ASSERT_NO_FATAL_FAILURE(ShakeMeasurement(row));
    DisconnectAndLeave();
}

TEST_P(ArdenoEndToEndTest, OlderFirmwareRadioRecordingAndLevelWithoutShake)
{
    const ArdenoRow row = ArdenoThree();
    ASSERT_NO_FATAL_FAILURE(ConnectRover(row, L"ArdenoThreeField"));
    ASSERT_NE(Driver(), nullptr);
    ASSERT_NO_FATAL_FAILURE(RadioReadAndWritten(row));
    ASSERT_NO_FATAL_FAILURE(Recording(row, L"day3", "day3"));
    ASSERT_NO_FATAL_FAILURE(LevelCalibration(row));
    // This model's sensor has no shake initialisation: the mode page
    // offers no shake measurement.
    bool shake = true, tiltOffset = false;
    // shake starts as true on purpose of the check below: it can only turn false if ModePageOffers
    // really ran and found no such entry.
    ASSERT_NO_FATAL_FAILURE(ModePageOffers(shake, tiltOffset));
    EXPECT_FALSE(shake);
    DisconnectAndLeave();
}

// Turns {480, 640} into "w480h640". GoogleTest accepts only letters, digits and underscores in
// these names, and they must be unique.
std::string ArLayoutName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return "w" + std::to_string(info.param.first) + "h" + std::to_string(info.param.second);
}

// One portrait and one landscape size, so every test above runs twice.
INSTANTIATE_TEST_SUITE_P(Layouts, ArdenoEndToEndTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         ArLayoutName);

}   // namespace
