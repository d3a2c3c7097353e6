// A Halvorind-command rover through the real program only (its start-up,
// frame, bars and dialogs, driven by taps), at both screen layouts: the
// receiver chosen on the instrument screen and connected; its RTK fix from
// the binary blocks on the bars; the receiver's information with the power
// board's batteries; a recording started and stopped on the receiver's
// disk and a file deleted; the RTK reset; the L-band service read and written; the PPP seed
// typed as project grid coordinates; the disconnect from the task menu.
// A point measured while the receiver records, its occupation marked in the
// recording's comments; a freshly started receiver waited out behind the
// connection's wait window.
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/SimulatorDayScript.h"
#include "AltusSim.h"
#include "DlgEditPnts.h"
#include "Btn.h"
#include "G2.h"
#include "G2Data.h"
#include "GPSDlgInfo.h"
#include "GPSDlgLBand.h"
#include "GPSDlgLogCtrl.h"
#include "GPSDlgLogView.h"
#include "GPSDlgSeed.h"
#include "G2Altus.h"
#include "G2Altus2.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "SvPnts.h"
#include "OptionTreeItems.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "CasterDaySteps.h"
#include "CasterLinkSteps.h"
#include "CasterTapSteps.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::ui::test::PumpUntil;

constexpr int kAlCom = 9;
constexpr int kAlMeasurePointMode = 16;

class AltusDayTest : public FreshProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().first, GetParam().second);
    }
    std::string Shot(const char* screen) const
    {
        return std::string("altus_") + screen + "_" + std::to_string(GetParam().first) + "x" +
               std::to_string(GetParam().second) + ".png";
    }
};

ModalScript AlKeepWait(const std::string& shot)
{
    return ModalScript()
        .Run([shot](CWnd* w) {
            ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr) << "not a wait window";
            if (!shot.empty())
                ReceiverShot(w, shot);
        })
        .Keep();
}

// Opens the task menu from the instrument bar and taps the entry of the
// action; `then` answers what it opens, in order.
bool AlTask(CT2DialogBar* bar, int action, const std::vector<ModalScript>& then, DWORD waitMs = 40000)
{
    AnswerNextModal(PersonStep([action](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), action); }));
    for (const ModalScript& answer : then)
        AnswerNextModal(answer);
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    return PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, waitMs);
}

// UTM zone 32 north of a WGS84 position, from PROJ: easting, northing.
bool AlUtm32(double latitude, double longitude, double& easting, double& northing)
{
    char command[160];
    std::snprintf(command, sizeof command, "echo %.9f %.9f | cs2cs -f %%.4f EPSG:4326 EPSG:32632", latitude, longitude);
    FILE* pipe = popen(command, "r");
    if (!pipe)
        return false;
    const int read = std::fscanf(pipe, "%lf %lf", &easting, &northing);
    pclose(pipe);
    return read == 2;
}

// Earth-centred X, Y, Z of a WGS84 position with its ellipsoidal height,
// from PROJ.
bool AlGeocentric(double latitude, double longitude, double height, double& x, double& y, double& z)
{
    char command[200];
    std::snprintf(command, sizeof command, "echo %.10f %.10f %.4f | cs2cs -f %%.5f EPSG:4979 EPSG:4978", latitude,
                  longitude, height);
    FILE* pipe = popen(command, "r");
    if (!pipe)
        return false;
    const int read = std::fscanf(pipe, "%lf %lf %lf", &x, &y, &z);
    pclose(pipe);
    return read == 3;
}

// The simulated receiver on "COM9:" with its rover profile, connected from
// the instrument screen in a new project on UTM zone 32; `wait` answers the
// connection's wait window.
struct AlRover {
    explicit AlRover(const gnsssim::ReceiverState& state, unsigned model = gnsssim::kAltusModelId,
                     const wchar_t* profileName = gnsssim::kAltusProfileName)
        : sim(state), model(model), profile(profileName), receiver(std::make_shared<gnsssim::AltusReceiver>(model))
    {
    }
    gnsssim::Simulator sim;
    unsigned model;
    const wchar_t* profile;
    std::shared_ptr<gnsssim::AltusReceiver> receiver;
};

void AlConnect(AlRover& rover, CVeltranoApp& app, const wchar_t* project, const ModalScript& wait)
{
    rover.sim.SetPeripheral(rover.receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(kAlCom);
    ASSERT_TRUE(rover.sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kAlCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kAlCom, error, rover.model, 9600, rover.profile)) << error;
    AnswerNewProjectInUtm32(project);
    AnswerOtherInstrument(rover.profile, std::string());
    AnswerNextModal(wait);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_NE(app.GetG2(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return app.GetG2()->IsConnected() == 1; }, 60000)) << WindowsAndPromptsLog();
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000)) << WindowsAndPromptsLog();
}

TEST_P(AltusDayTest, ConnectFixInformationRecordingLBandAndSeed)
{
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    gnsssim::Simulator sim(state);
    auto receiver = std::make_shared<gnsssim::AltusReceiver>(gnsssim::kAltusModelId);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(kAlCom);
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kAlCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kAlCom, error, gnsssim::kAltusModelId, 9600, gnsssim::kAltusProfileName))
        << error;

    CVeltranoApp app;
    AnswerNewProjectInUtm32(L"AltusDay");
    AnswerOtherInstrument(gnsssim::kAltusProfileName, std::string());
    AnswerNextModal(AlKeepWait(Shot("wait")));   // connecting
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return g2->IsConnected() == 1; }, 40000)) << WindowsAndPromptsLog();
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000)) << WindowsAndPromptsLog();
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);

    // The fix of the blocks, RTK fixed, on the bar at each epoch's end.
    EXPECT_TRUE(PumpUntil([&] { return receiver->Streaming(); }, 10000));
    CBtn* status = bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
    ASSERT_NE(status, nullptr);
    CString statusText;
    EXPECT_TRUE(PumpUntil(
        [&] {
            status->GetWindowText(statusText);
            return statusText.Find(L"RTK Fixed") == 0;
        },
        15000))
        << CStringA(statusText).GetString();
    G2Data fix;
    ASSERT_EQ(g2->GetCurrentData(fix), 1);
    EXPECT_NEAR(fix.m_Position.m_Position.m_Latitude, state.Latitude, 1e-7);
    EXPECT_NEAR(fix.m_Position.m_Position.m_Longitude, state.Longitude, 1e-7);
    EXPECT_NEAR(fix.m_Position.m_Position.m_Height, state.Altitude + state.GeoidSeparation, 1e-3);
    EXPECT_NEAR(fix.m_Position.m_Position.m_SigmaLatitude, 0.008, 1e-6);
    EXPECT_NEAR(fix.m_Satellites.m_Hdop, state.Hdop, 1e-9);
    EXPECT_GT(fix.m_Satellites.GetCount(), 20);
    ASSERT_TRUE(OpenObservationBar(frame));
    ReceiverShot(frame, Shot("bars"));

    // The receiver's information: name, firmware, serial number and the
    // power board's batteries, read through the joined ports.
    const ModalScript information = PersonStep([this](CWnd* w) {
        auto* info = dynamic_cast<CGPSDlgInfo*>(w);
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return info->WasAsked() == 1; }, 30000));
        vl::ui::test::ProcessEvents();
        const std::pair<const wchar_t*, const wchar_t*> shown[] = {
            {L"Receiver", L"SIM-00010001"},          {L"Firmware version", L"4.14.4"},
            {L"Serial number", L"3021-0457"},        {L"Battery A", L"7.8 V (80%) In Use"},
            {L"Battery B", L"7.4 V (50%) Stand By"}, {L"External power", L"12.1 V In Use"}};
        for (const auto& row : shown) {
            const CString label = row.first, value = row.second;
            bool found = false;
            for (int r = 0; r < info->Grid().GetRowCount(); ++r)
                found = found || (info->Grid().GetItemText(r, 0) == label && info->Grid().GetItemText(r, 1) == value);
            EXPECT_TRUE(found) << CStringA(label).GetString() << " does not show " << CStringA(value).GetString();
        }
        ReceiverShot(w, Shot("information"));
        TapAsPerson(info->GetBottomButton(0));
    });
    ASSERT_TRUE(AlTask(bar, 0, {information})) << WindowsAndPromptsLog();
    EXPECT_FALSE(receiver->Joined()) << "the ports were left joined";

    // A recording on the receiver's disk, started and stopped.
    const ModalScript recording = PersonStep([&](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLogCtrl*>(w);
        ASSERT_NE(dialog, nullptr) << "not the raw-logging dialog";
        vl::ui::test::ProcessEvents();
        TypeAsPerson(dialog, CGPSDlgLogCtrl::IDC_FILE_NAME, L"ROAD1");
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        EXPECT_TRUE(PumpUntil([&] { return receiver->RecordingName() == "ROAD1.26_"; }, 20000));
        EXPECT_EQ(receiver->RecordingInterval(), "sec1");
        ReceiverShot(dialog, Shot("recording"));
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        EXPECT_TRUE(PumpUntil([&] { return receiver->RecordingName().empty(); }, 20000)) << "still recording";
        // The receiver's files: one picked and deleted.
        AnswerNextModal(PersonStep([&](CWnd* v) {
            auto* files = dynamic_cast<CGPSDlgLogView*>(v);
            ASSERT_NE(files, nullptr) << "not the receiver's files";
            CGridCtrl& grid = files->Grid();
            int row = -1;
            for (int r = 1; r < grid.GetRowCount(); ++r)
                if (grid.GetItemText(r, 0) == L"VELT0020.26_")
                    row = r;
            ASSERT_GT(row, 0) << "the file is not listed";
            EXPECT_EQ(grid.GetRowCount(), 4) << "two files and the recording";
            ReceiverShot(v, Shot("files"));
            CRect cell;
            ASSERT_TRUE(grid.GetCellRect(row, 0, &cell));
            vl::ui::test::Tap(&grid, cell.CenterPoint());
            vl::ui::test::ProcessEvents();
            CPrompt::ResetTestHook();
            CPrompt::ScriptAnswer(1);   // delete it?
            TapAsPerson(files->GetBottomButton(0));
            EXPECT_EQ(grid.GetRowCount(), 3) << "the list was not read again";
            TapAsPerson(files->GetBottomButton(1));
        }));
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_FILES));
        EXPECT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
        for (const auto& file : receiver->Files())
            EXPECT_NE(file.Name, "VELT0020.26_") << "the file was not deleted";
        TapShownBottomButton(dialog);
    });
    ASSERT_TRUE(AlTask(bar, 4, {recording})) << WindowsAndPromptsLog();
    const auto comments = receiver->Comments();
    ASSERT_FALSE(comments.empty());
    EXPECT_EQ(comments.front(), "\"ANTENNA;APS_APS-3       NONE;0.114;0.094\"");

    // The RTK reset from the task menu: the receiver acquires every
    // satellite again.
    ASSERT_TRUE(AlTask(bar, 12, {})) << WindowsAndPromptsLog();
    EXPECT_TRUE(receiver->WaitForCommand("exeResetVizFilter, all", std::chrono::seconds(10)));
    EXPECT_TRUE(receiver->WaitForCommand("setSatelliteTracking, none", std::chrono::seconds(10)));

    // The L-band service: read when its dialog opens, written on OK.
    const ModalScript lband = PersonStep([this](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLBand*>(w);
        ASSERT_NE(dialog, nullptr) << "not the L-band dialog";
        vl::ui::test::ProcessEvents();
        const CGPSDlgLBand::Items& it = dialog->GetItems();
        ASSERT_NE(it.beam, nullptr);
        EXPECT_EQ(it.beam->GetCount(), 5) << "two satellite beams and three user beams";
        ReceiverShot(w, Shot("lband"));
        TapAsPerson(dialog->GetBottomButton(0));
    });
    // Reading when the dialog opens, writing on OK.
    ASSERT_TRUE(AlTask(bar, 21, {AlKeepWait(std::string()), lband, AlKeepWait(std::string())}, 60000))
        << WindowsAndPromptsLog();
    EXPECT_EQ(receiver->UserBeams().size(), 3u);
    EXPECT_EQ(receiver->SelectedBeam(), "LBAS1|AORW");
    EXPECT_TRUE(receiver->WaitForCommand("setPPPAutoSeed, DGPS", std::chrono::seconds(5))) << "the seeding read back";
    EXPECT_NE(receiver->PvtMode().find("PPP"), std::string::npos) << "PPP was switched off: " << receiver->PvtMode();

    // The PPP seed typed as project grid coordinates.
    const double seedLatitude = 47.3812345, seedLongitude = 8.5376543;
    double easting = 0, northing = 0;
    ASSERT_TRUE(AlUtm32(seedLatitude, seedLongitude, easting, northing));
    const ModalScript seed = PersonStep([&](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgSeed*>(w);
        ASSERT_NE(dialog, nullptr) << "not the seed dialog";
        vl::ui::test::ProcessEvents();
        CString first;
        dialog->GetDlgItemText(CGPSDlgSeed::IDC_LABEL_1, first);
        const bool northingFirst = first.Find(L"N") == 0;
        wchar_t text[40];
        std::swprintf(text, 40, L"%.4f", northingFirst ? northing : easting);
        TypeAsPerson(dialog, CGPSDlgSeed::IDC_VALUE_1, text);
        std::swprintf(text, 40, L"%.4f", northingFirst ? easting : northing);
        TypeAsPerson(dialog, CGPSDlgSeed::IDC_VALUE_2, text);
        TypeAsPerson(dialog, CGPSDlgSeed::IDC_VALUE_3, L"410.000");
        ReceiverShot(w, Shot("seed"));
        TapAsPerson(dialog->GetBottomButton(0));
    });
    ASSERT_TRUE(AlTask(bar, 5, {seed})) << WindowsAndPromptsLog();
    ASSERT_TRUE(PumpUntil([&] { return !receiver->LastSeed().empty(); }, 10000));
    double latitude = 0, longitude = 0, height = 0;
    ASSERT_EQ(std::sscanf(receiver->LastSeed().c_str(), "%lf, %lf, %lf", &latitude, &longitude, &height), 3)
        << receiver->LastSeed();
    EXPECT_NEAR(latitude, seedLatitude, 1e-7);
    EXPECT_NEAR(longitude, seedLongitude, 1e-7);

    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    EXPECT_EQ(g2->IsConnected(), 0);
    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    app.ExitInstance();
}

TEST_P(AltusDayTest, PointMeasuredWhileRecordingIsMarkedInTheRecording)
{
    const gnsssim::ReceiverState state = gnsssim::DefaultState();
    AlRover rover(state);
    const auto& receiver = rover.receiver;
    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(AlConnect(rover, app, L"AltusOccupation", AlKeepWait(std::string())));
    G2* g2 = app.GetG2();
    CMainFrame* frame = app.GetMainFrame();
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_TRUE(AwaitFixedPosition(g2));

    // A recording started in the raw-logging dialog and left running.
    const ModalScript start = PersonStep([&receiver](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLogCtrl*>(w);
        ASSERT_NE(dialog, nullptr) << "not the raw-logging dialog";
        vl::ui::test::ProcessEvents();
        TypeAsPerson(dialog, CGPSDlgLogCtrl::IDC_FILE_NAME, L"OCC");
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        EXPECT_TRUE(PumpUntil([&] { return receiver->RecordingName() == "OCC.26_"; }, 20000));
        TapShownBottomButton(dialog);
    });
    ASSERT_TRUE(AlTask(bar, 4, {start})) << WindowsAndPromptsLog();
    ASSERT_EQ(receiver->RecordingName(), "OCC.26_");
    const std::size_t before = receiver->Comments().size();

    // Measure Point: the occupation begins with the measurement and ends
    // with the point stored under its name and description.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kAlMeasurePointMode); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), kAlMeasurePointMode);
    std::vector<std::string> whileMeasuring;
    const std::string measuringShot = Shot("occupation");
    AnswerNextModal(PersonStep([&](CWnd* w) {
        EXPECT_TRUE(PumpUntil([&] { return w->GetDlgItem(IDOK)->IsWindowEnabled() == TRUE; }, 30000))
            << "the measurement does not complete";
        whileMeasuring = receiver->Comments();
        ReceiverShot(w, measuringShot);
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TypeAsPerson(w, CDlgEditPnts::IDC_POINT_ID, L"OCC1");
        TypeAsPerson(w, CDlgEditPnts::IDC_DESCRIPTION, L"KERB");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000)) << WindowsAndPromptsLog();
    ASSERT_NE(app.GetPnts()->FindPoint(L"OCC1"), nullptr);

    // BEGIN with the antenna height and the receiver's position as
    // earth-centred coordinates while it measured, END with the point.
    char height[32];
    std::snprintf(height, sizeof height, "%.3f", g2->GetConfig()->GetAntennaHeight(1));
    ASSERT_EQ(whileMeasuring.size(), before + 2) << "no occupation began while measuring";
    EXPECT_EQ(whileMeasuring[before], "\"BEGIN_POINT;;;" + std::string(height) + "\"");
    double x = 0, y = 0, z = 0, ex = 0, ey = 0, ez = 0;
    ASSERT_EQ(std::sscanf(whileMeasuring[before + 1].c_str(), "\"XYZ;%lf;%lf;%lf\"", &x, &y, &z), 3)
        << whileMeasuring[before + 1];
    ASSERT_TRUE(AlGeocentric(state.Latitude, state.Longitude, state.Altitude + state.GeoidSeparation, ex, ey, ez));
    EXPECT_NEAR(x, ex, 1e-3);
    EXPECT_NEAR(y, ey, 1e-3);
    EXPECT_NEAR(z, ez, 1e-3);
    const std::vector<std::string> after = receiver->Comments();
    ASSERT_EQ(after.size(), before + 3);
    EXPECT_EQ(after.back(), "\"END_POINT;OCC1;KERB;" + std::string(height) + "\"");

    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    app.ExitInstance();
}

// The height typed on the antenna page goes to the receiver with its
// antenna's reference point, and the receiver reports the ground under it,
// its antenna's phase-centre offset taken into account: the point stored is
// where cs2cs puts that ground. Both firmware generations.
void AlStoreGroundPoint(unsigned model, const wchar_t* profile, const wchar_t* project)
{
    const gnsssim::ReceiverState state = gnsssim::DefaultState();
    AlRover rover(state, model, profile);
    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(AlConnect(rover, app, project, AlKeepWait(std::string())));
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    ASSERT_TRUE(AwaitFixedPosition(app.GetG2()));
    ASSERT_NO_FATAL_FAILURE(MeasureGroundPointAgainstCs2cs(app, bar, L"1.800", L"AH1", state));
    const std::vector<std::string> commands = rover.receiver->Commands();
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const std::string& c) {
        return c.rfind("setAntennaOffset, MAIN, 0.0000, 0.0000, ", 0) == 0;
    })) << "the height was not sent";
    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(app.GetMainFrame(), 20000)) << "the frame stayed open";
    app.ExitInstance();
}

TEST_P(AltusDayTest, StoredPointIsTheGroundUnderTheTypedAntennaHeight)
{
    AlStoreGroundPoint(gnsssim::kAltusModelId, gnsssim::kAltusProfileName, L"AltusAntenna");
}

TEST_P(AltusDayTest, NewerFirmwareStoresTheGroundUnderTheTypedAntennaHeight)
{
    AlStoreGroundPoint(gnsssim::kAltus2ModelId, gnsssim::kAltus2ProfileName, L"Altus2Antenna");
}

// The driver's pauses pass at once, but the one for the rest of the
// receiver's start (its 15 s) is held until the test has seen the wait
// window say so.
class AlBootClock : public vl::links::test::PauselessClock {
public:
    static constexpr DWORD kBootRestMs = (20 - 5) * 1000;   // up 5 s of 20
    bool SleepUnlessStopped(DWORD milliseconds, HANDLE stop) override
    {
        if (milliseconds == kBootRestMs) {
            std::unique_lock<std::mutex> lock(m_Lock);
            ++m_BootPauses;
            m_Changed.notify_all();
            m_Changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_Released; });
        }
        return PauselessClock::SleepUnlessStopped(milliseconds, stop);
    }
    // Waits (bounded) until the driver is in the boot pause.
    bool AwaitBootPause()
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        return m_Changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_BootPauses > 0; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Released = true;
        m_Changed.notify_all();
    }
    int BootPauses()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_BootPauses;
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    int m_BootPauses = 0;
    bool m_Released = false;
};

TEST_P(AltusDayTest, FreshlyStartedReceiverIsWaitedOutBehindTheWaitWindow)
{
    AlBootClock clock;
    G2::SetLinkClock(&clock);
    AlRover rover(gnsssim::DefaultState());
    const auto& receiver = rover.receiver;
    receiver->AddFault(gnsssim::AltusFault::ShortUpTime);   // up 5 s
    // The wait window says the receiver is still starting while the driver
    // pauses for the rest of its start, and the receiver is configured only
    // after that pause.
    CString booting;
    bool sawWait = false, configuredDuringWait = true;
    const std::string shot = Shot("boot_wait");
    const ModalScript wait = ModalScript()
                                 .Run([&, shot](CWnd* w) {
                                     auto* window = dynamic_cast<CWaitDlg*>(w);
                                     ASSERT_NE(window, nullptr) << "not a wait window";
                                     booting = CString(CLoadStr(G2Altus::IDS_WAIT_BOOT));
                                     ASSERT_FALSE(booting.IsEmpty()) << "the wait has no text";
                                     const bool paused = clock.AwaitBootPause();
                                     sawWait = paused && PumpUntil(
                                         [&] { return window->GetState()->Read().status == booting; }, 30000);
                                     if (sawWait) {
                                         vl::ui::test::ProcessEvents();
                                         configuredDuringWait = receiver->WaitForCommand(
                                             "setGeodeticDatum", std::chrono::milliseconds(0));
                                         ReceiverShot(w, shot);
                                     }
                                     clock.Release();
                                 })
                                 .Keep();
    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(AlConnect(rover, app, L"AltusBoot", wait));
    EXPECT_EQ(clock.BootPauses(), 1) << "the rest of the receiver's start was not waited out";
    EXPECT_TRUE(sawWait) << "the wait window never said the receiver is starting";
    EXPECT_FALSE(configuredDuringWait) << "configured before the receiver had started";
    EXPECT_TRUE(receiver->WaitForCommand("setGeodeticDatum, WGS84", std::chrono::seconds(5)));

    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(app.GetMainFrame(), 20000)) << "the frame stayed open";
    app.ExitInstance();
}

// A receiver of the module generation with its H24 modem: the correction
// link page makes the modem an NTRIP client of the local caster, the
// caster's list is read through the modem and the mount point picked; the
// request crosses the modem's socket and the caster's stream reaches the
// receiver unaltered.
TEST_P(AltusDayTest, NtripThroughTheH24ModemFromTheLocalCaster)
{
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "altus_modem", "ALT1");
    ASSERT_NE(day.Port, 0) << "the test caster did not start";
    constexpr unsigned kModuleModel = 0x80200002;
    AlRover rover(gnsssim::DefaultState());
    rover.receiver = std::make_shared<gnsssim::AltusReceiver>(kModuleModel);
    const std::shared_ptr<gnsssim::AtModem> modem = rover.receiver->AttachModem(gnsssim::AtDialect::H24);
    rover.sim.SetPeripheral(rover.receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(kAlCom);
    ASSERT_TRUE(rover.sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kAlCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kAlCom, error, kModuleModel, 9600, gnsssim::kAltusProfileName)) << error;
    CVeltranoApp app;
    AnswerNewProjectInUtm32(L"AltusModem");
    AnswerOtherInstrument(gnsssim::kAltusProfileName, std::string());
    AnswerNextModal(AlKeepWait(std::string()));
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return g2->IsConnected() == 1; }, 60000)) << WindowsAndPromptsLog();
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000)) << WindowsAndPromptsLog();
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();

    const TypedCaster typed{L"127.0.0.1", day.Port, L"rover", L"s3cret"};
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
    AnswerNextModal(ModemNtripClientByTaps(CPageGPSCfgLnk::kModemEntry + 2, typed, L"ALT1",
                                           [this](const char* screen) { return Shot(screen); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    const auto said = [&] {
        std::string text;
        for (const std::string& c : rover.receiver->Commands())
            text += c + " | ";
        text += "\nmodem: ";
        for (const std::string& c : modem->Commands())
            text += c + " | ";
        return text;
    };
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 150000))
        << WindowsAndPromptsLog() << said();

    // The modem was woken, identified, registered and called; the caster
    // reached through its socket for the list and the stream.
    for (const char* command : {"ate0", "ati7", "at+cpin?", "at+csq", "at+mpauth=1,1,\"apn-pw\",\"field\"",
                                "at+cgdcont=1,\"IP\",\"internet.test\"", "at+mipcall=1,1,1"})
        EXPECT_TRUE(modem->WaitForCommand(command, std::chrono::seconds(1))) << command;
    const std::string port = std::to_string(day.Port);
    EXPECT_TRUE(modem->WaitForCommand("at+mipopen=1,1,8001,\"127.0.0.1\"," + port, std::chrono::seconds(1)));
    const std::string sent = modem->SentToPeer();
    EXPECT_NE(sent.find("GET / HTTP/1.0\r\n"), std::string::npos) << "no source-table request";
    EXPECT_NE(sent.find("GET /ALT1 HTTP/1.0\r\n"), std::string::npos) << "no stream request";
    const std::vector<std::string> switches = rover.receiver->PowerSwitches();
    ASSERT_FALSE(switches.empty());
    EXPECT_EQ(switches.front(), "#PSPO,1");
    EXPECT_FALSE(rover.receiver->Joined()) << "the pass-through was left on";
    ASSERT_TRUE(modem->WaitForCorrections(day.Stream.size(), std::chrono::seconds(30)))
        << modem->Corrections().size() << " of " << day.Stream.size() << " bytes";
    EXPECT_TRUE(modem->Corrections().substr(0, day.Stream.size()) == day.Stream) << "the stream was altered";
    EXPECT_EQ(g2->GetDriver()->GetDataLinkSetUp(), 1);

    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(app.GetMainFrame(), 20000)) << "the frame stayed open";
    app.ExitInstance();
}

// A receiver of the newer firmware on a "BT01" prompt takes the caster's
// stream over the controller's internet: its outputs name the connection,
// the corrections reach it unaltered, and a command sent while they flow
// goes out between them with the relay paused (ten S first, nothing cut).
TEST_P(AltusDayTest, NewerFirmwareOnBt01TakesNtripOverTheControllersInternet)
{
    std::string stream;
    ntriptest::Peer casterPeer;
    const int casterPort = StartRecordedCaster(casterPeer, "altus2_day", "ALT2", stream);
    ASSERT_NE(casterPort, 0) << "the test caster did not start";
    // At the caster's position, inside the system a new project takes from
    // the first fix.
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    AlRover rover(state);
    rover.receiver = std::make_shared<gnsssim::AltusReceiver>(gnsssim::kAltus2ModelId);
    ASSERT_TRUE(rover.receiver->Newer());
    rover.sim.SetPeripheral(rover.receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(kAlCom);
    ASSERT_TRUE(rover.sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kAlCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kAlCom, error, gnsssim::kAltus2ModelId, 9600, gnsssim::kAltus2ProfileName))
        << error;
    gnsssim::NtripCaster caster;
    ASSERT_TRUE(gnsssim::ParseNtripCaster("rover:s3cret@127.0.0.1:" + std::to_string(casterPort) + "/ALT2", caster));
    ASSERT_TRUE(gnsssim::AddNtripCaster(caster, error, gnsssim::kAltus2ProfileName)) << error;
    int waits = 0;
    const std::string linkShot = Shot("newer_internet");
    AnswerControllerInternetStart(L"Altus2Internet", linkShot.c_str(), waits);
    CVeltranoApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return g2->IsConnected() == 1; }, 60000)) << WindowsAndPromptsLog();
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 90000))
        << WindowsAndPromptsLog() << waits << " wait windows";
    auto* driver = dynamic_cast<G2Altus2*>(g2->GetDriver());
    ASSERT_NE(driver, nullptr) << "not the newer firmware's driver";
    EXPECT_EQ(driver->GetConnectionName(), "BT01");
    EXPECT_TRUE(rover.receiver->WaitForCommand(
        "setSBFOutput, Stream5, BT01, PVTGeodetic+PosCovGeodetic+PosCart+ChannelStatus+CellularStatus+EndOfPVT, sec1",
        std::chrono::seconds(10)));
    EXPECT_TRUE(rover.receiver->WaitForCommand("fwd,Gnss_receiver,setGeodeticDatum, WGS84", std::chrono::seconds(1)));
    EXPECT_TRUE(rover.receiver->WaitForCommand("setDataInOut, BT01, auto", std::chrono::seconds(10)));
    ASSERT_TRUE(rover.receiver->WaitForCorrections(stream.size(), std::chrono::seconds(30)))
        << rover.receiver->Corrections().size() << " of " << stream.size() << " bytes";
    EXPECT_TRUE(rover.receiver->Corrections().substr(0, stream.size()) == stream) << "the stream was altered";

    // The RTK reset while the corrections flow: the relay pauses, ten S
    // reset the receiver's input, and the forwarded command arrives whole.
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    ASSERT_TRUE(AlTask(bar, 12, {})) << WindowsAndPromptsLog();
    ASSERT_TRUE(rover.receiver->WaitForCommand("fwd,Gnss_receiver,exeResetVizFilter, all", std::chrono::seconds(10)));
    const std::vector<std::string> commands = rover.receiver->Commands();
    const auto reset = std::find(commands.begin(), commands.end(), "fwd,Gnss_receiver,exeResetVizFilter, all");
    ASSERT_NE(reset, commands.begin());
    EXPECT_EQ(*(reset - 1), "SSSSSSSSSS") << "the relay was not paused before the command";
    for (const std::string& refused : rover.receiver->Refused())
        ADD_FAILURE() << "refused: " << refused;

    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(app.GetMainFrame(), 20000)) << "the frame stayed open";
    app.ExitInstance();
}

std::string AltusDayName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Layouts, AltusDayTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         AltusDayName);

}   // namespace
