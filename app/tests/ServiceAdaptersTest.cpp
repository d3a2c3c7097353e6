// The application's answers to the subsystems: the application base's
// accessors and the service headers' adapters, installed when the
// application is made, answer from the application object of the run.
#include "VeltranoApp.h"

#include "CgPoint.h"
#include "CgPointsVL.h"
#include "CoordsServices.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GnssServices.h"
#include "ModelServices.h"
#include "PointsServices.h"
#include "RTCMTransformaitonMessages.h"
#include "RawLocalisation.h"
#include "SetupDialogServices.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VLBaseMainFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>

namespace {

TEST(ServiceAdapters, BaseAccessorsAnswerFromTheApplication)
{
    CVeltranoApp app;
    CVLBaseApp* base = GetVLBaseApp();
    ASSERT_EQ(base, &app);

    // The point store: none, then the one handed over.
    EXPECT_EQ(base->GetPnts(), nullptr);
    EXPECT_EQ(base->FindPoint(L"7"), nullptr);
    CgPointsVL points;
    points.AddPoint(std::make_unique<CgPoint>(L"7", 10.0, 20.0, 30.0));
    CSvPnts store;
    store.SetCollection(&points);
    app.SetPnts(&store);
    EXPECT_EQ(base->GetPnts(), &store);
    CgPoint* found = base->FindPoint(L"7");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getName(), CString(L"7"));
    EXPECT_EQ(base->FindPoint(L"8"), nullptr);
    app.SetPnts(nullptr);

    // Settings and the screen as the program keeps them.
    app.SetInstrumentType(2);
    EXPECT_EQ(base->GetInstrumentType(), 2);
    base->SetInstrumentType(16);
    EXPECT_EQ(app.GetInstrumentType(), 16);
    app.SetScreenSize(640, 480);
    EXPECT_EQ(base->IsLandscape(), 1);
    app.SetScreenSize(480, 640);
    EXPECT_EQ(base->IsLandscape(), 0);
    EXPECT_EQ(base->GetScreenHeight(), 640);
    base->SetMapUpdatesEnabled(1);
    EXPECT_EQ(app.m_MapUpdatesEnabled, 1);
    app.m_MapUpdatesEnabled = 0;
    EXPECT_EQ(base->GetMapUpdatesEnabled(), 0);
    EXPECT_EQ(base->GetUtil(), app.GetUtil());
    EXPECT_NE(base->GetUtil(), nullptr);
    EXPECT_EQ(base->GetProjDocBase(), nullptr);   // no document before start-up
    EXPECT_EQ(base->FindBaseFrame(), nullptr);    // no main window

    // The GNSS driver's cancel flag goes to the driver the manager holds.
    app.CreateManagers();
    G2Base driver;
    app.GetG2()->SetDriver(&driver);
    base->SetGnssDriverCancel(1);
    EXPECT_EQ(driver.GetCancel(), 1);
    base->SetGnssDriverCancel(0);
    EXPECT_EQ(driver.GetCancel(), 0);
    app.GetG2()->SetDriver(nullptr);
}

TEST(ServiceAdapters, SubsystemServicesAreInstalledWithTheApplication)
{
    CVeltranoApp app;

    CCoordsServices& coords = CoordsServices::Get();
    CStringArray* recent = coords.GetCoordSysList();
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent, app.GetCoordSysList());
    coords.SetDatumHorz(L"UTM83-10");
    EXPECT_EQ(app.m_DatumHorz, CString(L"UTM83-10"));
    coords.SetDatumVert(3, L"geoid12b.bin");
    EXPECT_EQ(app.m_DatumVertType, 3);
    EXPECT_EQ(app.m_DatumVertName, CString(L"geoid12b.bin"));

    CModelServices& model = ModelServices::Get();
    app.m_MapColour = 1;
    app.m_MapBackgroundLevel = 200;
    app.m_DisplayTheme = 2;
    EXPECT_EQ(model.GetMapColour(), 1);
    EXPECT_EQ(model.GetMapBackgroundLevel(), 200);
    EXPECT_EQ(model.GetDisplayTheme(), 2);
    EXPECT_EQ(model.GetEncodingType(), app.GetEncodingType());
    EXPECT_EQ(model.GetProjectAutomapCollection(), nullptr);   // no project document
    model.OnCodeListChanged();                                 // no main frame: nobody to tell
}

// The coordinate systems and the point dialog ask about the receiver
// through their service headers: the application answers from its GNSS
// manager, whose converter is the active one.
TEST(ServiceAdapters, ReceiverQuestionsAreAnsweredFromTheManager)
{
    CVeltranoApp app;
    app.CreateManagers();
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(CGPSPosition::GetActive(), g2->GetPosition());

    CCoordsServices& coords = CoordsServices::Get();
    g2->m_GPSLeapSecondValue = 17;
    EXPECT_EQ(coords.GetLeapSeconds(), 17);
    EXPECT_EQ(coords.GetMagneticModel(), g2->GetMagneticModel());
    G2Data fix;
    RtcmSwitches switches;
    const CRTCMTransformaitonMessages* messages = nullptr;
    double depth = -1.0, water = -1.0;
    int apply = -1;
    // No driver: no fix, no sounder, and no RTCM transformation unless the
    // profile takes one.
    EXPECT_EQ(coords.GetCurrentFix(&fix), 0);
    EXPECT_FALSE(coords.GetSounderDepth(&depth, &apply, &water));
    EXPECT_EQ(coords.GetRtcmTransformationState(&switches, &messages), 0);
    g2->GetConfig()->ChangeActiveProfile([](structProfileG2& p) {
        p.RTCMTransformation.Enable = 1;
        p.RTCMTransformation.UseProjection = 1;
        p.RTCMTransformation.UseGeoid = 0;
        p.RTCMTransformation.UseTransformation = 0;
    });
    EXPECT_EQ(coords.GetRtcmTransformationState(&switches, &messages), 1);
    EXPECT_EQ(messages, nullptr);

    // With a driver: its latest commit, and its messages once the
    // correction link is set up.
    G2Base driver;
    g2->SetDriver(&driver);
    driver.GetWorkingData().m_Position.SetTime(COleDateTime(2025, 7, 2, 12, 0, 0), 2);
    driver.CommitPosition(1, 0);
    EXPECT_EQ(coords.GetCurrentFix(&fix), 1);
    EXPECT_EQ(fix.m_Position.GetTime(), COleDateTime(2025, 7, 2, 12, 0, 0));
    driver.SetDataLinkSetUp(0);
    EXPECT_EQ(coords.GetRtcmTransformationState(&switches, &messages), 1);
    driver.SetDataLinkSetUp(1);
    EXPECT_EQ(coords.GetRtcmTransformationState(&switches, &messages), 2);
    EXPECT_EQ(messages, driver.GetRtcmTransformationMessages());
    EXPECT_TRUE(switches.UseProjection);
    EXPECT_FALSE(switches.UseGeoid);
    EXPECT_FALSE(switches.UseTransformation);
    EXPECT_FALSE(coords.GetSounderDepth(&depth, &apply, &water));   // no sounder runs
    g2->SetDriver(nullptr);

    // The antenna height of the active profile, and the vertical height of
    // the record's kind before and after a change.
    CPointsServices& points = PointsServices::Get();
    EXPECT_EQ(points.IsReceiverOnline(), 0);
    g2->GetConfig()->GetActiveProfile()->Antenna.Model = 100;
    g2->GetConfig()->GetActiveProfile()->Antenna.Height = 2.0;
    double height = 0.0;
    EXPECT_TRUE(points.GetAntennaHeight(&height));
    EXPECT_DOUBLE_EQ(height, 2.0);
    const int kind = G2DataStatistics().m_AntennaHeightKind;
    const double was = g2->GetConfig()->GetAntennaHeight(kind);
    double before = -1.0, after = -1.0;
    points.SetAntennaHeight(2.1, kind, &before, &after);
    EXPECT_NEAR(g2->GetConfig()->GetActiveProfile()->Antenna.Height, 2.1, 1e-12);
    EXPECT_DOUBLE_EQ(before, was);
    EXPECT_DOUBLE_EQ(after, g2->GetConfig()->GetAntennaHeight(kind));
}

// The localisation's summary reaches the program's raw file: the heading,
// the comment lines, then the HA and VA records of the values.
TEST(ServiceAdapters, LocalisationSummaryIsWrittenToTheProgramsRawFile)
{
    CVeltranoApp app;
    CCoordsServices& coords = CoordsServices::Get();
    CTDSRaw* raw = app.GetZIRRaw();
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(coords.HasRawFile(), 1);
    std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Loc1"));
    ASSERT_EQ(raw->SetFile(L"\\VL Projects\\Loc1\\Loc1.raw", 1), 1);
    RawLocalisation values;
    values.method = 2;
    values.originX = 500.0;
    values.originY = 1000.0;
    values.translationX = 1.5;
    values.translationY = -2.5;
    values.translationZ = 0.25;
    values.rotation = 0.125;
    values.scale = 1.0001;
    values.slopeX = 1e-6;
    values.slopeY = -2e-6;
    coords.WriteRawSummary(L"Local Transformation", {L"  Similarity: one", L"  Scale: two"}, values, L"g2012");
    raw->Close();
    std::string text = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Loc1\\Loc1.raw"));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    EXPECT_EQ(text, "--Local Transformation\r\n--  Similarity: one\r\n--  Scale: two\r\n"
                    "HA,N 1000.0000,E 500.0000,TH-2.5000,TE1.5000,RT0.1250000000000,SC1.0001000000000\r\n"
                    "VA,PV3,N 1000.0000,E 500.0000,LZ0.2500,SO-0.0000020000000,SA0.0000010000000,GNg2012\r\n");
}

// A GNSS thread's question is a real Yes/No message box on the
// user-interface thread, and the thread gets the surveyor's answer; a thread
// that is stopped before the box opens gets no answer and no box opens.
TEST(ServiceAdapters, GnssQuestionsFromAWorkerAreAskedOnTheUserInterfaceThread)
{
    CVeltranoApp app;
    vl::ui::test::Reset();
    vl::ui::test::ProcessEvents();   // the user-interface thread runs, as in the program
    vl::ui::test::AnswerNextModal(IDYES);
    auto asked = std::async(std::launch::async, [] {
        return GnssServices::Get().AskYesNo(L"Connect without encryption?", [] { return false; });
    });
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    EXPECT_EQ(asked.get(), 1);
    ASSERT_EQ(vl::ui::test::ModalLog().size(), 1u);
    const vl::ui::test::ModalRecord& box = vl::ui::test::ModalLog()[0];
    EXPECT_EQ(box.kind, L"messagebox");
    EXPECT_EQ(box.text, L"Connect without encryption?");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
    EXPECT_TRUE(box.answered);

    std::atomic<bool> stopped{true};
    EXPECT_EQ(std::async(std::launch::async,
                         [&] { return GnssServices::Get().AskYesNo(L"Asked too late?", [&] { return stopped.load(); }); })
                  .get(),
              -1);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(vl::ui::test::ModalLog().size(), 1u);
}

// A fake installed for a scope answers instead, and the application's
// adapter answers again afterwards.
TEST(ServiceAdapters, ScopedFakeReplacesTheAdapterForItsScope)
{
    CVeltranoApp app;
    app.m_MapColour = 1;
    struct FakeModel : CModelServices {
        int GetMapColour() override { return 5; }
    } fake;
    {
        ScopedServices<CModelServices> scope(&fake);
        EXPECT_EQ(ModelServices::Get().GetMapColour(), 5);
    }
    EXPECT_EQ(ModelServices::Get().GetMapColour(), 1);
}

// The setup dialogs read and keep the application's own values: the start
// assistant's flag, the saved "StoreBaselinePnt" setting and the remembered
// room descriptions.
TEST(ServiceAdapters, SetupDialogsKeepTheirValuesInTheApplication)
{
    CVeltranoApp app;
    CSetupDialogServices& services = SetupDialogServices::Get();
    app.m_SetupDone = 1;
    EXPECT_EQ(services.GetAssistantDone(), 1);
    services.SetAssistantDone(0);
    EXPECT_EQ(app.m_SetupDone, 0);
    app.SetStoreBaselinePnt(0);
    EXPECT_EQ(services.GetStoreBaselinePnt(), 0);
    services.SetStoreBaselinePnt(1);
    EXPECT_EQ(app.GetStoreBaselinePnt(), 1);
    services.SetRoomDescription(CSetupDialogServices::kRoomStation, L"STN");
    services.SetRoomDescription(CSetupDialogServices::kRoomOrigin, L"ORIGIN");
    services.SetRoomDescription(CSetupDialogServices::kRoomBaseline, L"BASE");
    EXPECT_EQ(app.GetRoomStationDescription(), CString(L"STN"));
    EXPECT_EQ(app.GetRoomOriginDescription(), CString(L"ORIGIN"));
    EXPECT_EQ(app.GetRoomBaselineDescription(), CString(L"BASE"));
    app.SetRoomOriginDescription(L"CORNER");
    EXPECT_EQ(services.GetRoomDescription(CSetupDialogServices::kRoomOrigin), CString(L"CORNER"));
    EXPECT_EQ(services.GetRoomDescription(3), CString());
    services.ZoomMapToExtents();   // no main window: nothing to zoom
}

} // namespace
