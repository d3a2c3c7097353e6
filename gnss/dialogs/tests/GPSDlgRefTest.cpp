// The reference-station dialogs opened by the manager's reference commands,
// with fixes committed by a test driver as the reader thread commits them:
// the averaging (acceptance, restart, the data mutex, the date line), OK's
// profile, point, raw records and hand-over for both variants, the known
// position with its plausibility test and the map pick, and both layouts
// rendered.
#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../../coords/DictionaryTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "G2DialogHostTestSupport.h"
#include "../../../setup/tests/LentTraverseCtrl.h"
#include "CoordsServices.h"
#include "DlgEditPnts.h"
#include "G2.h"
#include "GPSDlgRefAuto.h"
#include "GPSDlgRefKnown.h"
#include "GPSDlgRefSupport.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "TraverseCtrl.h"
#include "Transform.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// A receiver whose fixes the test commits; it counts the base commands.
class RefRover : public G2Base {
public:
    int Connect() override { return 1; }
    int IsLinkAlive() override { return 1; }
    int RestartDataOutput(int) override { return 1; }
    int SetRoverMode(int format) override
    {
        roverModes.push_back(format);
        return 1;
    }
    int StopDataLink() override { return ++linkStops; }
    int Shutdown(int, int) override { return 1; }
    int SetAntenna(CString&) override { return ++antennas; }
    // A fix one second after the last (or at the same time with again).
    void Fix(double latitude, double longitude, double height, int satellites = 9, bool again = false)
    {
        G2DataPosition& p = m_WorkingData.m_Position;
        p.m_Position.m_Latitude = latitude;
        p.m_Position.m_Longitude = longitude;
        p.m_Position.m_Height = height;
        p.m_Position.m_SigmaLatitude = p.m_Position.m_SigmaLongitude = 2.0;
        p.m_Position.m_SigmaHeight = 4.0;
        p.m_SolutionType = G2_SOLUTION_AUTONOMOUS;
        if (!again)
            ++seconds;
        COleDateTime time(2026, 12, 17, 8, 0, 0);
        time.m_dt += static_cast<double>(seconds) / 86400.0;
        p.SetTime(time, 2);
        m_WorkingData.m_Satellites.m_UsedCount = satellites;
        m_WorkingData.m_Satellites.m_Pdop = 1.5;
        m_WorkingData.m_Correction.m_Age = -1.0;
        CommitPosition(1, 0);
    }
    void NoFix()
    {
        m_WorkingData.SetNoSolution();
        CommitPosition(1, 0);
    }
    std::vector<int> roverModes;
    int linkStops = 0;
    int antennas = 0;
    int seconds = 0;
};

// The map pick of the main frame, recorded and answered as done.
class RefServices : public gnssdialogtest::HostedDialogs<gnsstest::RecordingGnssServices> {
public:
    int ShowPickPointBar(int on, LPCTSTR prompt, void (*callback)(CgPoint*)) override
    {
        picks.push_back(on);
        if (on) {
            pickPrompt = prompt ? prompt : L"";
            pickCallback = callback;
        }
        return 1;
    }
    std::vector<int> picks;
    CString pickPrompt;
    void (*pickCallback)(CgPoint*) = nullptr;
};

class RefCoords : public CCoordsServices {
public:
    CString GetProjectCoordSys() override { return L"UTM83-11"; }
};

// 1e-5 degrees a metre: a grid any position converts on, unless failing.
std::atomic<bool> g_refGridFails{false};
int RefFlatGrid(double lat, double lon, double h, double* n, double* e, double* z)
{
    *n = lat * 1e5;
    *e = lon * 1e5;
    *z = h;
    return g_refGridFails.load() ? 4 : 1;
}

class GPSDlgRefTest : public pointstest::InstrumentsTest {
protected:
    CLentTraverseCtrl m_traverse{m_app};

    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::test::InstallDictionaries(std::wstring(m_app.GetExeDir().GetString()), true);
        m_previousGnss = GnssServices::Install(&m_services);
        m_previousCoords = CoordsServices::Install(&m_coords);
        m_g2 = m_app.GetG2();
        m_app.SetInstrumentType(16);
        m_app.CreateTraverseCtrl();
        m_traverse.Get()->SetPointId(L"100", 0, 0);
        CGPSPosition* position = m_g2->GetPosition();
        ASSERT_EQ(position->OpenCoordSysDictionaries(0), 1);
        ASSERT_TRUE(position->SetCoordinateSystem(L"UTM83-11", 0, L"", nullptr));
        g_refGridFails = false;
        position->m_Converter = RefFlatGrid;
        m_g2->m_Ticks = [this] { return m_tick.load(); };
        m_g2->m_Pause = [](DWORD) {};
        m_driver.SetClock(&m_clock);
        m_driver.SetConfig(m_g2->GetConfig());
        m_g2->SetDriver(&m_driver);
        Profile().Mode = 16;
        Profile().PositionUpdateRate = 1;
        Tolerance() = {.Description = L"base", .RealTime = 1, .Observations = 5, .Solution = G2_SOLUTION_FIXED,
                       .SVComputed = 5, .PDOP = 4.0, .StdDevHorz = 0.02, .StdDevVert = 0.03, .CorrectionAge = 5.0};
        ASSERT_EQ(m_g2->Connect(), 1);
        CPrompt::ResetTestHook();
        vl::ui::test::ClearModalAnswers();
    }
    void TearDown() override
    {
        if (m_g2) {
            m_g2->Disconnect(1, 0);
            m_g2->SetDriver(nullptr);
            m_g2->GetPosition()->m_Converter = nullptr;
        }
        m_driver.StopThreads();
        CoordsServices::Install(m_previousCoords);
        GnssServices::Install(m_previousGnss);
        InstrumentsTest::TearDown();
    }
    structProfileG2& Profile() { return *m_g2->GetConfig()->GetActiveProfile(); }
    ProfileTolerance& Tolerance() { return Profile().Tolerances[0]; }
    CGPSDlgRefAuto* Averaging(int command = 43)
    {
        EXPECT_EQ(m_g2->ExecuteCommand(command), 1);
        return CG2DialogHost::Of(*m_g2).GetReferenceAutoDialog();
    }
    // A fix handed to the dialog's averaging step.
    void Epoch(double latitude, double longitude, double height, int satellites = 9)
    {
        m_tick += 1000;
        m_driver.Fix(latitude, longitude, height, satellites);
        vl::ui::test::ProcessEvents();
    }
    static CString TextOf(CWnd* w, int id)
    {
        CString text;
        w->GetDlgItemText(id, text);
        return text;
    }
    static bool Enabled(CWnd* w, int id) { return w->GetDlgItem(id) && w->GetDlgItem(id)->IsWindowEnabled(); }
    static bool PromptShown(UINT text)
    {
        for (const CPrompt::Record& r : CPrompt::Shown())
            if (r.message == CString(CLoadStr(text)))
                return true;
        return false;
    }
    static void TapButton(CWnd* dlg, int id)
    {
        CWnd* button = dlg->GetDlgItem(id);
        ASSERT_NE(button, nullptr);
        CRect r;
        button->GetClientRect(&r);
        vl::ui::test::Tap(button, CPoint(r.Width() / 2, r.Height() / 2));
        vl::ui::test::ProcessEvents();
    }
    // The store dialog takes the id and OK.
    static void AnswerStoreDialog(const wchar_t* id)
    {
        AnswerNextModal(
            ModalScript().Run([id](CWnd* w) { w->SetDlgItemText(CDlgEditPnts::IDC_POINT_ID, id); }).Press(IDOK));
    }

    RefServices m_services;
    RefCoords m_coords;
    CGnssServices* m_previousGnss = nullptr;
    CCoordsServices* m_previousCoords = nullptr;
    vl::links::test::ManualClock m_clock;
    RefRover m_driver;
    G2* m_g2 = nullptr;
    std::atomic<DWORD> m_tick{500000};
};

// Start puts the receiver into rover mode without corrections and stops
// the link; OK waits for the first accepted epoch. Each accepted epoch
// counts the same; the status tells the count and the whole seconds since
// the restart in minutes. A restart (tapped) disables OK and empties the
// means at once, and OK then does nothing.
TEST_F(GPSDlgRefTest, AveragingAndRestart)
{
    CGPSDlgRefAuto* dlg = Averaging();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(m_driver.roverModes, (std::vector<int>{-1}));
    EXPECT_EQ(m_driver.linkStops, 1);
    EXPECT_FALSE(Enabled(dlg, IDOK));
    EXPECT_TRUE(TextOf(dlg, CGPSDlgRefAuto::IDC_LATITUDE).IsEmpty());

    Epoch(34.0, -117.0, 100.0);
    Epoch(34.00002, -117.00004, 106.0);
    m_tick += 59900 - 2000;   // 59.9 s after the restart
    m_driver.Fix(34.00004, -117.00002, 103.0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(dlg->GetEpochCount(), 3);
    EXPECT_NEAR(dlg->GetMeanLatitude(), 34.00002, 1e-9);
    EXPECT_NEAR(dlg->GetMeanLongitude(), -117.00002, 1e-9);
    EXPECT_NEAR(dlg->GetMeanHeight(), 103.0, 1e-9);
    CString status;
    status.Format(CString(CLoadStr(CGPSDlgRefAuto::IDS_AVERAGED)), 3, 59.0 / 60.0);
    EXPECT_EQ(TextOf(dlg, CGPSDlgRefAuto::IDC_STATUS), status);
    EXPECT_TRUE(Enabled(dlg, IDOK));
    EXPECT_EQ(TextOf(dlg, CGPSDlgRefAuto::IDC_LATITUDE), gnss_ref::FormatLatitude(34.00002));
    EXPECT_EQ(TextOf(dlg, CGPSDlgRefAuto::IDC_LONGITUDE), gnss_ref::FormatLongitude(-117.00002));

    Profile().Reference.Latitude = 1.0;
    TapButton(dlg, CGPSDlgRefAuto::IDC_RESTART);
    EXPECT_EQ(dlg->GetEpochCount(), 0);
    EXPECT_FALSE(Enabled(dlg, IDOK));
    EXPECT_TRUE(TextOf(dlg, CGPSDlgRefAuto::IDC_LATITUDE).IsEmpty());
    EXPECT_TRUE(TextOf(dlg, CGPSDlgRefAuto::IDC_HEIGHT).IsEmpty());
    dlg->OnOK();
    EXPECT_EQ(Profile().Reference.Latitude, 1.0) << "no base at 0, 0, 0";
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_EQ(m_g2->m_ReferenceDialogFeed.load(), 1);

    Epoch(34.0, -117.0, 100.0);
    EXPECT_EQ(dlg->GetEpochCount(), 1);
    EXPECT_TRUE(Enabled(dlg, IDOK));
}

// Epochs the first tolerance set refuses leave count and means alone and
// tell the reason; the set's deviations are widened, its satellites and
// its real-time switch hold.
TEST_F(GPSDlgRefTest, RejectedEpochs)
{
    CGPSDlgRefAuto* dlg = Averaging();
    ASSERT_NE(dlg, nullptr);
    Epoch(34.0, -117.0, 100.0, 4);
    EXPECT_EQ(dlg->GetEpochCount(), 0);
    EXPECT_EQ(dlg->GetStatusText(),
              CString(CLoadStr(CGPSDlgRefAuto::IDS_REJECTED)) + CString(CLoadStr(27044)) + L".");
    EXPECT_FALSE(Enabled(dlg, IDOK));

    Tolerance().RealTime = 0;
    Epoch(34.0, -117.0, 100.0);
    EXPECT_EQ(dlg->GetEpochCount(), 0);
    EXPECT_FALSE(Enabled(dlg, IDOK));

    Tolerance().RealTime = 1;
    Epoch(34.0, -117.0, 100.0);
    EXPECT_EQ(dlg->GetEpochCount(), 1) << "deviations of metres pass";
}

// A fix whose hand-over found the data mutex held is not posted, so the
// fix before it is not averaged twice; a fix time already counted is
// skipped.
TEST_F(GPSDlgRefTest, EachFixCountsOnce)
{
    CGPSDlgRefAuto* dlg = Averaging();
    ASSERT_NE(dlg, nullptr);
    Epoch(34.0, -117.0, 100.0);
    m_driver.Fix(34.0, -117.0, 100.0, 9, true);   // the same fix time again
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(dlg->GetEpochCount(), 1);

    std::mutex lock;
    std::condition_variable wake;
    bool held = false, release = false;
    std::thread holder([&] {
        HANDLE mutex = CreateMutex(nullptr, FALSE, L"DataMutex");
        WaitForSingleObject(mutex, INFINITE);
        {
            std::lock_guard<std::mutex> guard(lock);
            held = true;
        }
        wake.notify_all();
        std::unique_lock<std::mutex> guard(lock);
        wake.wait(guard, [&] { return release; });
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    });
    {
        std::unique_lock<std::mutex> guard(lock);
        wake.wait(guard, [&] { return held; });
    }
    m_driver.Fix(34.1, -117.0, 100.0);   // waits 100 ms for the mutex, in vain
    {
        std::lock_guard<std::mutex> guard(lock);
        release = true;
    }
    wake.notify_all();
    holder.join();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(dlg->GetEpochCount(), 1);
    EXPECT_NEAR(dlg->GetMeanLatitude(), 34.0, 1e-9);
    Epoch(34.0, -117.0, 100.0);
    EXPECT_EQ(dlg->GetEpochCount(), 2);
}

// Epochs on both sides of the date line average to a longitude beside it,
// reduced to (-180, 180].
TEST_F(GPSDlgRefTest, MeanAcrossTheDateLine)
{
    CGPSDlgRefAuto* dlg = Averaging();
    ASSERT_NE(dlg, nullptr);
    Epoch(-16.0, 179.9999, 10.0);
    Epoch(-16.0, -179.9999, 10.0);
    EXPECT_NEAR(dlg->GetMeanLongitude(), 180.0, 1e-9);
    Epoch(-16.0, -179.9999, 10.0);
    EXPECT_NEAR(dlg->GetMeanLongitude(), -180.0 + 0.0001 / 3.0, 1e-9);
    Epoch(-16.0, -179.9999, 10.0);
    EXPECT_NEAR(dlg->GetMeanLongitude(), -179.99995, 1e-9);
}

// OK on a plain base: the profile's base position, the base stored as a
// point with its geodetic position, the antenna page, the raw file's base
// block, and the correction link editor with the position confirmed.
TEST_F(GPSDlgRefTest, PlainBaseIsSetStoredAndRecorded)
{
    CGPSDlgRefAuto* dlg = Averaging();
    ASSERT_NE(dlg, nullptr);
    Epoch(34.0, -117.0, 100.0);
    Epoch(34.00002, -117.00002, 102.0);
    CPrompt::ScriptAnswer(1);   // store the base? yes
    AnswerStoreDialog(L"BASE1");
    AnswerNextModal(IDOK);      // the antenna page
    vl::ui::test::ClearModalLog();
    TapButton(dlg, IDOK);
    EXPECT_TRUE(PromptShown(CGPSDlgRefAuto::IDS_STORE_QUESTION));
    EXPECT_NEAR(Profile().Reference.Latitude, 34.00001, 1e-9);
    EXPECT_NEAR(Profile().Reference.Longitude, -117.00001, 1e-9);
    EXPECT_NEAR(Profile().Reference.Height, 101.0, 1e-9);
    ASSERT_NE(P(L"BASE1"), nullptr);
    EXPECT_EQ(P(L"BASE1")->HasGeodetic(), 1);
    EXPECT_NEAR(P(L"BASE1")->GetLat(), 34.00001, 1e-9);
    EXPECT_NEAR(P(L"BASE1")->getNorthing(), 3400001.0, 1e-6);
    EXPECT_EQ(m_driver.GetReferencePositionSet(), 1);
    EXPECT_EQ(m_g2->m_ReferenceDialogFeed.load(), 0);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->GetStatusText(), CString(CLoadStr(CGPSDlgRefAuto::IDS_BASE_SET)));
    const std::vector<std::string> lines = RawLines();
    std::vector<std::string> block;
    for (const std::string& line : lines)
        for (const char* start : {"--Antenna", "AH,", "BP,", "GS,"})
            if (line.rfind(start, 0) == 0)
                block.push_back(start);
    EXPECT_EQ(block, (std::vector<std::string>{"--Antenna", "AH,", "BP,", "GS,"}));
    EXPECT_EQ(RawLinesStartingWith("BP,").at(0),
              "BP,PNBASE1,LA34.00001000000,LN-117.00001000000,HT101.0000,SG0");
    EXPECT_EQ(RawLinesStartingWith("GS,").at(0).rfind("GS,PNBASE1,N 3400001.0000,E -11700001.0000,EL101.0000", 0),
              0u);
}

// A mean the grid conversion fails on is not offered as a point (a
// message says why); the base is set all the same and its block carries
// no point.
TEST_F(GPSDlgRefTest, MeanWithoutGridIsNotStored)
{
    CGPSDlgRefAuto* dlg = Averaging();
    ASSERT_NE(dlg, nullptr);
    Epoch(34.0, -117.0, 100.0);
    g_refGridFails = true;
    CPrompt::ScriptAnswer(0);   // the message
    AnswerNextModal(IDOK);      // the antenna page
    dlg->OnOK();
    EXPECT_TRUE(PromptShown(CGPSDlgRefAuto::IDS_MEAN_NOT_CONVERTED));
    EXPECT_FALSE(PromptShown(CGPSDlgRefAuto::IDS_STORE_QUESTION));
    EXPECT_NEAR(Profile().Reference.Latitude, 34.0, 1e-9);
    EXPECT_EQ(RawLinesStartingWith("BP,").at(0), "BP,PN0,LA34.00000000000,LN-117.00000000000,HT100.0000,SG0");
    EXPECT_TRUE(RawLinesStartingWith("GS,").empty());
    EXPECT_EQ(m_driver.GetReferencePositionSet(), 1);
}

// The base with a localisation point: without a known point OK only says
// so; with one, the declined store leaves a pointless base block and the
// job is localised on the known point and the mean, with the scale the
// surveyor chose.
TEST_F(GPSDlgRefTest, BaseWithLocalisationPoint)
{
    ASSERT_EQ(Store(L"K1", 5000.0, 6000.0, 50.0, 0, L"CP"), 1);
    CGPSDlgRefAuto* dlg = Averaging(44);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetVariant(), 1);
    EXPECT_TRUE(dlg->GetDlgItem(CGPSDlgRefAuto::IDC_POINT_ID)->IsWindowVisible());
    Epoch(34.0, -117.0, 100.0);
    CPrompt::ScriptAnswer(0);
    dlg->OnOK();
    EXPECT_TRUE(PromptShown(CGPSDlgRefAuto::IDS_NO_KNOWN_POINT));
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(m_g2->m_ReferenceDialogFeed.load(), 1);

    dlg->SetDlgItemText(CGPSDlgRefAuto::IDC_POINT_ID, L"K1");
    dlg->OnKnownPointChanged();
    EXPECT_EQ(dlg->GetKnownPoint().GetIdTxt(), CString(L"K1"));
    EXPECT_FALSE(TextOf(dlg, CGPSDlgRefAuto::IDC_NORTH).IsEmpty());
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);   // store the base? no
    CPrompt::ScriptAnswer(1);   // apply the combined scale? yes
    AnswerNextModal(IDOK);      // the antenna page
    dlg->OnOK();
    EXPECT_TRUE(PromptShown(CGPSDlgRefAuto::IDS_STORE_QUESTION_LOCAL));
    EXPECT_TRUE(PromptShown(CGPSDlgRefAuto::IDS_SCALE_QUESTION));
    EXPECT_EQ(RawLinesStartingWith("BP,").at(0).rfind("BP,PN0,", 0), 0u);
    const CTransform* transform = m_app.GetTransform();
    ASSERT_EQ(transform->m_Control.GetCount(), 1);
    const CCtrlPnt* pair = transform->m_Control.GetAt(0);
    EXPECT_EQ(pair->ID, CString(L"K1"));
    EXPECT_EQ(pair->Description, CString(L"CP"));
    EXPECT_DOUBLE_EQ(pair->Local_X, 5000.0);
    EXPECT_DOUBLE_EQ(pair->Local_Y, 6000.0);
    EXPECT_DOUBLE_EQ(pair->Local_Z, 50.0);
    EXPECT_NEAR(pair->Source_Y, 34.0, 1e-9);   // latitude in the Y slot
    EXPECT_EQ(transform->GetMethod(), CTransform::METHOD_SIMILARITY);
    EXPECT_EQ(transform->GetScale().Method, CTransScale::METHOD_MEASURED) << "the combined scale was declined";
}

// With a localisation in use, declining to go on cancels: the receiver
// and the averaging are left alone.
TEST_F(GPSDlgRefTest, DecliningTheLocalisationQuestion)
{
    m_app.GetTransform()->SetMethod(CTransform::METHOD_SIMILARITY);
    CPrompt::ScriptAnswer(0);
    CGPSDlgRefAuto* dlg = Averaging();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(PromptShown(CGPSDlgRefAuto::IDS_LOCALISATION_IN_USE));
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_TRUE(m_driver.roverModes.empty());
    EXPECT_EQ(m_g2->m_ReferenceDialogFeed.load(), 0);
}

// Fixes keep arriving on the reader thread while reference commands
// replace the averaging dialog: none reaches a dialog being deleted.
TEST_F(GPSDlgRefTest, FixesWhileTheDialogIsReplaced)
{
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) {
            m_driver.Fix(34.0, -117.0, 100.0);
            std::this_thread::yield();
        }
    });
    for (int run = 0; run < 8; ++run) {
        EXPECT_NE(Averaging(run % 2 ? 43 : 44), nullptr);
        vl::ui::test::ProcessEvents();
    }
    stop = true;
    reader.join();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_g2->m_ReferenceDialogFeed.load(), 1);
}

// ---- Known position -----------------------------------------------------------------------

class GPSDlgRefKnownTest : public GPSDlgRefTest {
protected:
    void SetUp() override
    {
        GPSDlgRefTest::SetUp();
        if (HasFatalFailure())
            return;
        m_g2->GetPosition()->m_Converter = nullptr;   // UTM zone 11 both ways
        Profile().Reference.Latitude = 34.0;
        Profile().Reference.Longitude = -117.0;
        Profile().Reference.Height = 100.0;
    }
    CGPSDlgRefKnown* Known()
    {
        EXPECT_EQ(m_g2->ExecuteCommand(42), 1);
        return CG2DialogHost::Of(*m_g2).GetReferenceKnownDialog();
    }
    void Type(CGPSDlgRefKnown* dlg, int index, int id, const wchar_t* text)
    {
        dlg->SetDlgItemText(id, text);
        dlg->OnEntryChanged(index);
    }
};

// The dialog opens on the profile's base with its grid position; typed
// grid coordinates give the geodetic side; a position the system cannot
// take shows text 26969 and disables OK.
TEST_F(GPSDlgRefKnownTest, OpensOnTheProfileAndConvertsBothWays)
{
    CGPSDlgRefKnown* dlg = Known();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetEntryMode(), CGPSDlgRefKnown::ENTRY_GEODETIC);
    EXPECT_EQ(TextOf(dlg, CGPSDlgRefKnown::IDC_LATITUDE), gnss_ref::FormatLatitude(34.0));
    // cs2cs +proj=utm +zone=11 +ellps=GRS80: 34N 117W is E 500000.000 N 3762155.978.
    EXPECT_NEAR(dlg->GetNorthing(), 3762155.978, 0.01);
    EXPECT_NEAR(dlg->GetEasting(), 500000.0, 0.01);
    EXPECT_TRUE(Enabled(dlg, IDOK));
    EXPECT_FALSE(Enabled(dlg, CGPSDlgRefKnown::IDC_GRID0));

    dlg->CheckDlgButton(CGPSDlgRefKnown::IDC_BY_GRID, BST_CHECKED);
    dlg->OnByGrid();
    EXPECT_TRUE(Enabled(dlg, CGPSDlgRefKnown::IDC_GRID0));
    EXPECT_FALSE(Enabled(dlg, CGPSDlgRefKnown::IDC_LATITUDE));
    Type(dlg, 3, CGPSDlgRefKnown::IDC_GRID0, L"3762155.978");
    Type(dlg, 4, CGPSDlgRefKnown::IDC_GRID1, L"510000");
    EXPECT_NEAR(dlg->GetLatitude(), 34.0, 1e-3);
    EXPECT_NEAR(dlg->GetLongitude(), -116.8916, 1e-3);

    dlg->OnByGeodetic();
    Type(dlg, 0, CGPSDlgRefKnown::IDC_LATITUDE, L"95");
    EXPECT_EQ(TextOf(dlg, CGPSDlgRefKnown::IDC_GRID0), CString(CLoadStr(CGPSDlgRefKnown::IDS_NOT_CONVERTED)));
    EXPECT_FALSE(Enabled(dlg, IDOK));
}

// The entered position against the receiver's: 900.0 m passes, 900.001 m
// is refused with the distance in kilometres; without a fix any position
// passes.
TEST_F(GPSDlgRefKnownTest, PlausibilityAgainstTheReceiver)
{
    m_g2->GetPosition()->m_Converter = RefFlatGrid;
    Profile().Reference.Latitude = 0.0;
    Profile().Reference.Longitude = 0.0;
    Profile().Reference.Height = 1000.001;
    m_driver.Fix(0.0, 0.0, 100.0);
    CGPSDlgRefKnown* dlg = Known();
    ASSERT_NE(dlg, nullptr);
    CPrompt::ScriptAnswer(0);
    dlg->OnOK();
    CString tooFar;
    tooFar.Format(CString(CLoadStr(CGPSDlgRefKnown::IDS_TOO_FAR)), 0.900001);
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, tooFar);
    EXPECT_TRUE(RawLinesStartingWith("BP,").empty());

    Profile().Reference.Height = 1000.0;
    dlg->Start();
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);   // store the base? no
    AnswerNextModal(IDOK);      // the antenna page
    dlg->OnOK();
    EXPECT_TRUE(PromptShown(CGPSDlgRefKnown::IDS_STORE_QUESTION));
    // The block always carries the point, without an id when none was stored.
    EXPECT_EQ(RawLinesStartingWith("BP,").at(0), "BP,PN,LA0.00000000000,LN0.00000000000,HT1000.0000,SG0");
    EXPECT_EQ(RawLinesStartingWith("GS,").size(), 1u);
    EXPECT_EQ(m_driver.GetReferencePositionSet(), 1);

    m_driver.NoFix();
    Profile().Reference.Height = 50000.0;
    dlg->Start();
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);
    AnswerNextModal(IDOK);
    dlg->OnOK();
    EXPECT_EQ(RawLinesStartingWith("BP,").size(), 2u) << "no fix: no test";
}

// A picked point that has only grid coordinates gets its geodetic ones
// (kept even when the dialog is then cancelled) and OK stores nothing
// new: the block names the picked point. Typing afterwards forgets the
// pick.
TEST_F(GPSDlgRefKnownTest, PickingAPoint)
{
    ASSERT_EQ(Store(L"G1", 510000.0, 3762155.978, 80.0), 1);
    CGPSDlgRefKnown* dlg = Known();
    ASSERT_NE(dlg, nullptr);
    TapButton(dlg, CGPSDlgRefKnown::IDC_PICK);
    ASSERT_EQ(m_services.picks, (std::vector<int>{1}));
    EXPECT_EQ(m_services.pickPrompt, CString(CLoadStr(CGPSDlgRefKnown::IDS_PICK_PROMPT)));
    EXPECT_FALSE(dlg->IsWindowVisible());
    m_services.pickCallback(P(L"G1"));
    EXPECT_EQ(m_services.picks, (std::vector<int>{1, 0}));
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->GetPickedId(), CString(L"G1"));
    ASSERT_EQ(P(L"G1")->HasGeodetic(), 1);
    EXPECT_NEAR(P(L"G1")->GetLat(), 34.0, 1e-3);
    EXPECT_NEAR(dlg->GetEasting(), 510000.0, 1e-3);

    CPrompt::ScriptAnswer(1);   // would be the store question
    AnswerNextModal(IDOK);      // the antenna page
    dlg->OnOK();
    EXPECT_FALSE(PromptShown(CGPSDlgRefKnown::IDS_STORE_QUESTION));
    EXPECT_EQ(RawLinesStartingWith("BP,").at(0).rfind("BP,PNG1,", 0), 0u);

    dlg->ShowModeless();
    Type(dlg, 2, CGPSDlgRefKnown::IDC_HEIGHT, L"81");
    EXPECT_TRUE(dlg->GetPickedId().IsEmpty());

    // A cancelled pick changes nothing.
    dlg->OnPick();
    m_services.pickCallback(nullptr);
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_NEAR(dlg->GetHeight(), 81.0, 1e-9);
}

// A dialog deleted while its pick runs ends the pick and leaves no
// instance for a late callback.
TEST_F(GPSDlgRefKnownTest, DeletedWhilePicking)
{
    auto dlg = std::make_unique<CGPSDlgRefKnown>(m_g2);
    dlg->ShowModeless();
    dlg->OnPick();
    ASSERT_EQ(m_services.picks, (std::vector<int>{1}));
    void (*callback)(CgPoint*) = m_services.pickCallback;
    dlg.reset();
    EXPECT_EQ(m_services.picks, (std::vector<int>{1, 0}));
    EXPECT_EQ(CGPSDlgRefKnown::GetInstance(), nullptr);
    ASSERT_EQ(Store(L"G2", 510000.0, 3762155.978, 80.0), 1);
    callback(P(L"G2"));
    EXPECT_EQ(P(L"G2")->HasGeodetic(), 0);
}

// Both layouts of the three templates rendered for a look.
TEST_F(GPSDlgRefKnownTest, RendersBothLayouts)
{
    ASSERT_EQ(Store(L"K1", 5000.0, 6000.0, 50.0), 1);
    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        const std::string suffix = std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        m_g2->GetPosition()->m_Converter = RefFlatGrid;
        for (int command : {43, 44}) {
            CGPSDlgRefAuto* dlg = Averaging(command);
            ASSERT_NE(dlg, nullptr);
            Epoch(34.0, -117.0, 100.0);
            if (command == 44) {
                dlg->SetDlgItemText(CGPSDlgRefAuto::IDC_POINT_ID, L"K1");
                dlg->OnKnownPointChanged();
            }
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, shots + "/gnss_refauto" + std::to_string(command - 43) + "_" + suffix));
            dlg->OnCancel();
        }
        m_g2->GetPosition()->m_Converter = nullptr;
        CGPSDlgRefKnown* known = Known();
        ASSERT_NE(known, nullptr);
        EXPECT_TRUE(vl::ui::RenderToPng(known, shots + "/gnss_refknown_" + suffix));
        known->OnCancel();
    }
    vl::ui::SetScreenSize(480, 640);
    m_app.SetScreenSize(480, 640);
}

} // namespace
