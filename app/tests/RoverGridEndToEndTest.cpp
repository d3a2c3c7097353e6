// A GNSS rover's grid and elevation in the running program, by taps,
// against the receiver simulator: "gnsssim --com 4" started beside the
// program, a new project, the coordinate system and vertical datum typed on
// the settings menu's Coordinate System page, the rover connected from the
// instrument dialog, a point recorded from the instrument bar. The point's
// grid and elevation in the raw file (and, for the geoid, the observation
// bar's grid page) equal PROJ's tools on the position the receiver sent (its
// transcript):
// - "UTM83-11" with a ".byn" geoid cut from EGM96 by gdal_translate: cs2cs
//   to UTM zone 11 and EGM96 heights (which reads egm96_15.gtx itself);
// - the profile that applies the RTCM transformation messages of its NTRIP
//   stream ("gnsssim --ntrip ... --rtcm-transformation"), the test caster on
//   loopback sending the frames tools/rtcmenc writes (on the International
//   ellipsoid): cct with the datum and projection messages' parameters, less
//   the residual message's height.
#include "ReceiverTranscript.h"
#include "RoverConnectSteps.h"
#include "SysMetrics.h"
#include "../../gnss/tests/NtripPeers.h"
#include "DictionaryTestSupport.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "FreshProgramTest.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GeoSelectDlg.h"
#include "InstProfDlg.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NewProjNameDlg.h"
#include "ObservationBarSteps.h"
#include "ObservationToolbar.h"
#include "PersonInput.h"
#include "CoordSysByTaps.h"
#include "Prompt.h"
#include "RTCMTransformaitonMessages.h"
#include "SimulatorProcess.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "ViewControlDlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

void RgShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    fs::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

void RgTap(CWnd* dlg, int id)
{
    ASSERT_NE(dlg, nullptr);
    TapAsPerson(dlg->GetDlgItem(id));
}

bool RgRun(const std::string& command, std::string& out)
{
    bool ok = false;
    out = vl::test::RunCommand(command + " 2>/dev/null", ok);
    return ok;
}

bool RgHave(const char* tool)
{
    std::string out;
    return RgRun(std::string("command -v ") + tool, out);
}

// Three numbers from a PROJ tool's answer to one line.
bool RgTool(const std::string& tool, const std::string& line, double out[3])
{
    std::string text;
    if (!RgRun("echo '" + line + "' | " + tool, text))
        return false;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    return static_cast<bool>(in >> out[0] >> out[1] >> out[2]);
}

std::string RgNum(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.12g", v);
    return buffer;
}

// The GNSS point records of the raw file: north, east, elevation of each.
std::vector<std::vector<double>> RgGnssPoints(const std::string& raw)
{
    std::vector<std::vector<double>> points;
    for (std::size_t at = raw.find("GS,PN"); at != std::string::npos; at = raw.find("GS,PN", at + 1)) {
        if (at != 0 && raw[at - 1] != '\n')
            continue;
        const std::size_t n = raw.find(",N ", at);
        double v[3];
        if (n != std::string::npos && std::sscanf(raw.c_str() + n, ",N %lf,E %lf,EL%lf", &v[0], &v[1], &v[2]) == 3)
            points.push_back({v[0], v[1], v[2]});
    }
    return points;
}

// The prompts the program showed, for a failure's message.
std::string RgPrompts()
{
    std::string all;
    for (const CPrompt::Record& r : CPrompt::Shown())
        all += "\nprompt: " + std::string(CStringA(r.message).GetString());
    for (const vl::ui::test::ModalRecord& m : vl::ui::test::ModalLog())
        all += "\nmodal " + std::string(CStringA(m.kind.c_str()).GetString()) + " " + std::to_string(m.templateId) +
               " \"" + std::string(CStringA(m.caption.c_str()).GetString()) + "\" " +
               std::string(CStringA(m.text.c_str()).GetString()) + " -> " + std::to_string(m.result);
    return all;
}

class RoverGridTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::ui::SetScreenSize(480, 640);
        m_Mapping = vl::test::InstallDictionaries(L"\\Programs\\Veltrano");
        m_Transcript = vl::test::DeviceRoot() + "/gnsssim-transcript.txt";
        m_Raw = vl::test::HostPath(L"\\VL Projects\\Rover1\\Rover1.raw");
    }

    // The first start: English, New on the start page, the name, OK; the
    // connect question answered with carrying on without the receiver.
    void StartProgram(CVeltranoApp& app)
    {
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
        AnswerNextModal(PersonStep([](CWnd* w) { RgTap(w, CDlgStart::IDC_NEW_PROJECT); }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, L"Rover1");
            RgTap(w, IDOK);
        }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            if (dynamic_cast<CDlgReconnect*>(w))
                RgTap(w, IDOK);
        }));
        CPrompt::ScriptAnswer(0);   // no automap template: go on without one
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
        vl::ui::test::ClearModalAnswers();
    }

    // Menu, Settings, Coordinate System: the key and the vertical datum typed.
    void SetCoordinateSystem(CVeltranoApp& app, const wchar_t* key, const wchar_t* verticalDatum)
    {
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1); }));
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 3); }));
        AnswerNextModal(PersonStep([key, verticalDatum](CWnd* w) {
            ASSERT_NO_FATAL_FAILURE(PickCoordSysAsPerson(w, L"UTM zones on NAD83", key, verticalDatum));
            RgTap(w, IDOK);
        }));
        TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    }

    // Menu, Connect: the instrument dialog's rover, the simulator's profile,
    // connect; the receiver's rate search and the correction link's start
// behind the wait dialog.
    void ConnectRover(CVeltranoApp& app, const std::string& shot)
    {
        ConnectSimulatorRover(app, [shot](CWnd* w) { RgShot(w, shot); }, RgPrompts);
    }

    // A point by the instrument bar's position-log mode: its first epoch
    // recorded, the measure button again ends the recording. Its north,
    // east and elevation from the raw file.
    void RecordPoint(CVeltranoApp& app, double point[3])
    {
        CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetStoredLinkState() == CT2DialogBar::LINK_GNSS; },
                                            10000));
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 35); }));
        TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
        ASSERT_EQ(bar->GetMeasureMode(), 35);
        CSvPnts* store = app.GetPnts();
        const int before = store->GetPointCount();
        TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return store->GetPointCount() > before; }, 10000))
            << "no point recorded";
        TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
        vl::ui::test::ProcessEvents();
        const std::string raw = vl::test::ReadHostFile(m_Raw);
        const std::vector<std::vector<double>> points = RgGnssPoints(raw);
        ASSERT_FALSE(points.empty()) << raw;
        for (int i = 0; i < 3; ++i)
            point[i] = points.back()[i];
    }

    // The observation bar opened from the view control bar and turned to
    // its grid page by its next-page button; false when it never shows one.
    bool ShowGridPage(CVeltranoApp& app) { return ShowObservationGridPage(app.GetMainFrame()); }

    // The bar's northing, easting and elevation (the project's metres).
    static bool BarGrid(CObservationToolbar* obs, double v[3]) { return ObservationGridValues(obs, v, 3); }

    void Finish(CVeltranoApp& app)
    {
        app.GetG2()->Disconnect(1, 0);
        app.ExitProgram();
        vl::ui::test::ProcessEvents();
        app.ExitInstance();
    }

    std::string m_Mapping, m_Transcript, m_Raw;
};

// "UTM83-11" with orthometric heights from a ".byn" cut from EGM96: the
// recorded point equals cs2cs of the receiver's position, the antenna
// height below it, to UTM zone 11 and EGM96 heights within a millimetre.
TEST_F(RoverGridTest, Utm83WithAGeoidEqualsCs2cs)
{
    if (!RgHave("cs2cs") || !RgHave("gdal_translate") || !fs::exists("/usr/share/proj/egm96_15.gtx"))
        GTEST_SKIP() << "cs2cs, gdal_translate or egm96_15.gtx (proj-bin, gdal-bin, proj-data) is missing";
    std::string out;
    ASSERT_TRUE(RgRun("gdal_translate -q -of BYN -ot Int32 -scale -200 200 -200000 200000 -a_scale 0.001 "
                      "-projwin -121.125 37.125 -112.875 29.875 /usr/share/proj/egm96_15.gtx '" +
                          m_Mapping + "/Egm96Cut.byn'",
                      out));
    SimulatorProcess receiver;
    std::string said;
    ASSERT_TRUE(receiver.StartProgram("gnsssim",
                                      {"--com", "4", "--baud", "115200", "--position", "33.0712,-117.1034,80.5",
                                       "--transcript", m_Transcript},
                                      m_Transcript, said))
        << said;

    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(StartProgram(app));
    ASSERT_NO_FATAL_FAILURE(SetCoordinateSystem(app, L"UTM83-11", L"3:egm96cut.byn"));
    CGPSPosition* position = app.GetG2()->GetPosition();
    EXPECT_EQ(position->GetTargetKey(), CString(L"UTM83-11"));
    EXPECT_EQ(position->GetVerticalType(), 3);
    ASSERT_NO_FATAL_FAILURE(ConnectRover(app, "rovergrid_instrument_480x640.png"));
    const double antenna = app.GetG2()->GetConfig()->GetAntennaHeight(0);
    double lat = 0, lon = 0, h = 0;
    double expect[3];
    auto expected = [&] {
        return LastReceiverPosition(m_Transcript, &lat, &lon, &h) &&
               RgTool("cs2cs -f %.6f EPSG:4979 EPSG:26911+5773",
                      RgNum(lat) + " " + RgNum(lon) + " " + RgNum(h - antenna), expect);
    };

    // The observation bar's grid page: cs2cs of the position the receiver
    // sent last (the bar shows millimetres).
    ASSERT_TRUE(ShowGridPage(app)) << "the observation bar shows no grid page";
    CObservationToolbar* obs = app.GetMainFrame()->GetObservationBar();
    double bar[3] = {};
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            return BarGrid(obs, bar) && expected() && std::fabs(bar[0] - expect[1]) <= 0.001 &&
                   std::fabs(bar[1] - expect[0]) <= 0.001 && std::fabs(bar[2] - expect[2]) <= 0.001;
        },
        10000))
        << "the bar shows " << bar[0] << " " << bar[1] << " " << bar[2] << ", cs2cs gives " << expect[1] << " "
        << expect[0] << " " << expect[2];
    RgShot(app.GetMainFrame(), "rovergrid_utm83_bar_480x640.png");

    double point[3] = {};
    ASSERT_NO_FATAL_FAILURE(RecordPoint(app, point));
    RgShot(app.GetMainFrame(), "rovergrid_utm83_480x640.png");
    ASSERT_TRUE(expected());
    EXPECT_NEAR(point[0], expect[1], 0.001);
    EXPECT_NEAR(point[1], expect[0], 0.001);
    EXPECT_NEAR(point[2], expect[2], 0.001);
    // The undulation is no constant here: the elevation is not the height
    // less a round figure.
    EXPECT_GT(std::fabs(h - antenna - point[2]), 30.0);
    Finish(app);
}

// The RTCM profile over the loopback caster: the grid is cct of the
// receiver's position through the datum message's Helmert step between the
// broadcast ellipsoids and the projection message's oblique Mercator; the
// elevation is that height less the residual message's height. The
// projection's azimuth is 90 degrees (to the message's resolution) and its
// grid rectified, which is the Swiss oblique Mercator (cct's somerc): on this
// ellipsoid cct's own omerc puts such a grid a decimetre east.
TEST_F(RoverGridTest, RtcmProfileGivesTheMessagesGrid)
{
    if (!RgHave("cct"))
        GTEST_SKIP() << "cct (proj-bin) is missing";
    const std::string frames = vl::test::DeviceRoot() + "/transformation.rtcm3";
    std::string out;
    ASSERT_TRUE(RgRun("'" + vl::test::BuildDir() + "/bin/rtcmenc' --repeat 2000 --target-ellipsoid 6378388 6356911.946 '" +
                          frames + "'",
                      out))
        << out;
    const std::string casterLog = vl::test::DeviceRoot() + "/caster.log";
    const std::string table = vl::test::DeviceRoot() + "/sourcetable.txt";
    vl::test::WriteHostFile(table, "STR;RTCM;Loopback;RTCM 3.2;1021(1),1023(1),1027(1);0;GPS;Test;CHE;47.38;8.54;1;0;"
                                   "rtcmenc;none;B;N;0;\r\nENDSOURCETABLE\r\n");
    ntriptest::Peer caster;
    const int port = ntriptest::StartTestCaster(caster, {"--mode", "basic", "--mount", "RTCM", "--user", "rover",
                                                         "--password", "field", "--data", frames, "--block", "200",
                                                         "--interval", "0.05", "--hold", "--log", casterLog,
                                                         "--table", table});
    ASSERT_NE(port, 0) << "the test caster did not start";
    SimulatorProcess receiver;
    std::string said;
    ASSERT_TRUE(receiver.StartProgram("gnsssim",
                                      {"--com", "4", "--baud", "115200", "--ntrip",
                                       "rover:field@127.0.0.1:" + std::to_string(port) + "/RTCM",
                                       "--rtcm-transformation", "--transcript", m_Transcript},
                                      m_Transcript, said))
        << said;

    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(StartProgram(app));
    ASSERT_NO_FATAL_FAILURE(ConnectRover(app, "rovergrid_rtcm_instrument_480x640.png"));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2->GetDriver(), nullptr);
    EXPECT_EQ(g2->GetConfig()->UsesRTCMTransformation(), 1);
    CRTCMTransformaitonMessages* messages = g2->GetDriver()->GetRtcmTransformationMessages();
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            return (messages->GetPresence() & 0x45) == 0x45 && g2->GetDriver()->GetDataLinkSetUp() == 1;
        },
        20000))
        << "the messages did not arrive over the correction link (presence " << messages->GetPresence()
        << ", link " << g2->GetDriver()->GetDataLinkSetUp() << ", frames " << messages->GetFrameCount()
        << "); the caster heard: " << vl::test::ReadHostFile(casterLog) << RgPrompts();
    double point[3] = {};
    ASSERT_NO_FATAL_FAILURE(RecordPoint(app, point));
    RgShot(app.GetMainFrame(), "rovergrid_rtcm_480x640.png");

    // The messages as the program holds them give PROJ its parameters.
    const auto held = messages->Snapshot();
    const RtcmDatumFields& d = held->M1021->m_Fields;
    const RtcmProjectionFields& p = held->M1027->m_Fields;
    const double undulation = held->M1023->m_Fields.MeanHeightShift;
    const std::string pipeline =
        "cct -d 6 +proj=pipeline +step +proj=cart +a=" + RgNum(d.SourceA) + " +b=" + RgNum(d.SourceB) +
        " +step +proj=helmert +x=" + RgNum(d.dX) + " +y=" + RgNum(d.dY) + " +z=" + RgNum(d.dZ) + " +rx=" +
        RgNum(d.R1) + " +ry=" + RgNum(d.R2) + " +rz=" + RgNum(d.R3) + " +s=" + RgNum(d.dS) +
        " +convention=coordinate_frame +step +inv +proj=cart +a=" + RgNum(d.TargetA) + " +b=" + RgNum(d.TargetB) +
        " +step +proj=somerc +lat_0=" + RgNum(p.Latitude) + " +lon_0=" + RgNum(p.Longitude) + " +k_0=" +
        RgNum(p.Scale / 1000000.0) + " +x_0=" + RgNum(p.Easting) + " +y_0=" + RgNum(p.Northing) + " +a=" +
        RgNum(d.TargetA) + " +b=" + RgNum(d.TargetB);
    ASSERT_NEAR(p.Azimuth, 90.0, 1e-8);
    EXPECT_NEAR(d.TargetA, 6378388.0, 0.001);
    double lat = 0, lon = 0, h = 0;
    ASSERT_TRUE(LastReceiverPosition(m_Transcript, &lat, &lon, &h));
    const double antenna = g2->GetConfig()->GetAntennaHeight(0);
    double expect[3];
    ASSERT_TRUE(RgTool(pipeline, RgNum(lon) + " " + RgNum(lat) + " " + RgNum(h - antenna), expect)) << pipeline;
    EXPECT_NEAR(point[0], expect[1], 0.001) << pipeline;
    EXPECT_NEAR(point[1], expect[0], 0.001) << pipeline;
    EXPECT_NEAR(point[2], expect[2] - undulation, 0.001) << pipeline;
    // Far from UTM zone 11 (the project's system): the grid is the messages'.
    EXPECT_NEAR(point[1], 2683000.0, 5000.0);
    Finish(app);
}

} // namespace
