// The GNSS point measurement run by the manager's measuring commands, with
// fixes committed by a test driver as the reader thread commits them: what
// each command does with the result (stored point and its raw records,
// hand-overs, localisation), the quality values and their colours, the
// post-processing time, early acceptance, the occupation mark, the fix
// hand-over under a busy data mutex, and both layouts rendered.
#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "G2DialogHostTestSupport.h"
#include "../../../setup/tests/LentTraverseCtrl.h"
#include "CoordsServices.h"
#include "G2.h"
#include "GPSDlgTiltOffset.h"
#include "GPSMeasureDlg.h"
#include "GroupCodeEngine.h"
#include "GroupCodeShots.h"
#include "LoadStr.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "StaticEx.h"
#include "TopoServices.h"
#include "Transform.h"
#include "TransformControlDlg.h"
#include "TestSupport.h"
#include "TransformWorkflows.h"
#include "UiTestHooks.h"
#include "DlgEditPnts.h"
#include "DlgCheckShot.h"
#include "Cogo.h"
#include "TraverseCtrl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// A rover whose fixes the test commits; it counts the receiver calls the
// measurement makes.
class MeasureRover : public G2Base {
public:
    int Connect() override { return 1; }
    int IsLinkAlive() override { return 1; }
    int RestartDataOutput(int) override { return 1; }
    int SetRoverMode(int) override { return 1; }
    int Shutdown(int, int) override { return 1; }
    int IsTiltAvailable() override { return tilt; }
    int ReportsHeading() override { return heading; }
    int SetDynamics(int moving, int) override
    {
        dynamics.push_back(moving);
        return 1;
    }
    int SetRtkFixModeSureFix() override { return ++sureFixOn; }
    int SetRtkFixModeNormal() override { return ++sureFixOff; }
    int OccupationNeedsPointName() override { return needsName; }
    int MarkOccupation(int kind, const char*, const char*) override
    {
        marks.push_back(kind);
        return 1;
    }
    // One fix one second after the last: one metre per 1e-5 degree on the
    // test's flat grid.
    void Fix(double north, double east, int type = G2_SOLUTION_FIXED, double pdop = 1.2, double age = 1.0)
    {
        G2DataPosition& p = m_WorkingData.m_Position;
        p.m_Position.m_Latitude = north * 1e-5;
        p.m_Position.m_Longitude = east * 1e-5;
        p.m_Position.m_Height = 100.0;
        p.m_Position.m_SigmaLatitude = p.m_Position.m_SigmaLongitude = 0.01;
        p.m_Position.m_SigmaHeight = 0.02;
        p.m_SolutionType = type;
        p.m_CompensationStatus = sureFixProgress;
        COleDateTime time(2026, 12, 16, 8, 30, 0);
        time.m_dt += static_cast<double>(++seconds) / 86400.0;
        if (timed)
            p.SetTime(time, 2);
        else
            p.m_FixTime = G2GpsEpoch();
        m_WorkingData.m_Satellites.m_UsedCount = 12;
        m_WorkingData.m_Satellites.m_Pdop = pdop;
        m_WorkingData.m_Correction.m_Age = age;
        CommitPosition(1, 0);
    }
    void NoFix()
    {
        m_WorkingData.SetNoSolution();
        CommitPosition(0, 1);
    }
    int tilt = 0, heading = 0, needsName = 0;
    // The receiver's own progress in its sure-fix mode (percent).
    int sureFixProgress = 100;
    int sureFixOn = 0, sureFixOff = 0;
    int seconds = 0;
    // false: the receiver reports no fix time.
    bool timed = true;
    std::vector<int> dynamics;
    std::vector<int> marks;
};

int FlatGrid(double lat, double lon, double h, double* n, double* e, double* z)
{
    *n = lat * 1e5;
    *e = lon * 1e5;
    *z = h;
    return 1;
}

class MeasureCoords : public CCoordsServices {
public:
    CString GetProjectCoordSys() override { return L"UTM83-11"; }
};

// The application's point answers with the store dialog behind the
// averaging store (the test application has none of its own).
class MeasurePoints : public CPointsServices {
public:
    explicit MeasurePoints(CPointsTestApp& app) : m_App(app) {}
    CString GetPointIDRangeMin() override { return m_App.m_PointIDRangeMin; }
    CString GetPointIDRangeMax() override { return m_App.m_PointIDRangeMax; }
    int GetPointIDInterval() override { return m_App.m_PointIDInterval; }
    int GetLineToggle() override { return m_App.GetLineToggle(); }
    void SetLineToggle(int command) override { m_App.SetLineToggle(command); }
    int GetTopoDescription(CString& text) override
    {
        text = topoDescription;
        return 1;
    }
    // The group codes move on as in the program.
    int GetGroupCodeDescription(CString& description) override { return GroupCodeDescription(description); }
    void OnGroupCodePointStored(int figure) override { GroupCodePointStored(figure); }
    int StorePointWithAveraging(CSaveRawHelper*, CDlgEditPnts* dialog, Pnt& point, int flags, const Shot*,
                                const G2DataStatistics* gnss, LPCTSTR title) override
    {
        ++dialogStores;
        return dialog->StorePoint(&point, flags, nullptr, const_cast<G2DataStatistics*>(gnss), title);
    }
    CString topoDescription = L"TOPO";
    int dialogStores = 0;

private:
    CPointsTestApp& m_App;
};

class MeasureTopo : public CTopoServices {
public:
    CGroupCodeEngine* GetGroupCodeEngine() override { return engine; }
    CGroupCodeEngine* engine = nullptr;
};

// Steps inside a modal loop.
ModalScript Steps(std::function<void(CWnd*)> fn)
{
    return ModalScript().Run(std::move(fn));
}

class GPSMeasureDlgTest : public pointstest::InstrumentsTest {
protected:
    CLentTraverseCtrl m_traverse{m_app};

    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_previousGnss = GnssServices::Install(&m_services);
        m_previousCoords = CoordsServices::Install(&m_coords);
        m_previousPoints = PointsServices::Install(&m_points);
        m_previousTopo = TopoServices::Install(&m_topo);
        m_g2 = m_app.GetG2();
        m_app.SetInstrumentType(4);
        m_app.CreateTraverseCtrl();
        // The program makes its survey utility at start-up, before any
        // receiver thread can ask for it.
        m_app.CreateSurveyUtility();
        m_traverse.Get()->SetPointId(L"100", 0, 0);
        m_g2->GetPosition()->m_Converter = FlatGrid;
        m_g2->GetPosition()->m_Ticks = [this] { return m_tick.load(); };
        m_g2->m_Ticks = [this] { return m_tick.load(); };
        m_g2->m_Pause = [](DWORD) {};
        m_driver.SetClock(&m_clock);
        m_driver.SetConfig(m_g2->GetConfig());
        m_g2->SetDriver(&m_driver);
        Profile().Mode = 4;
        Profile().PositionUpdateRate = 1;
        Profile().Selected_Tolerance = 0;
        Tolerance() = {.Description = L"test", .RealTime = 1, .Observations = 5, .Solution = G2_SOLUTION_FLOAT,
                       .SVComputed = 5, .PDOP = 4.0, .StdDevHorz = 0.05, .StdDevVert = 0.1, .CorrectionAge = 30.0};
        ASSERT_EQ(m_g2->Connect(), 1);
        CPrompt::ResetTestHook();
    }
    void TearDown() override
    {
        if (m_g2) {
            m_g2->Disconnect(1, 0);
            m_g2->SetDriver(nullptr);
        }
        m_driver.StopThreads();
        TopoServices::Install(m_previousTopo);
        PointsServices::Install(m_previousPoints);
        CoordsServices::Install(m_previousCoords);
        GnssServices::Install(m_previousGnss);
        InstrumentsTest::TearDown();
    }
    structProfileG2& Profile() { return *m_g2->GetConfig()->GetActiveProfile(); }
    ProfileTolerance& Tolerance() { return Profile().Tolerances[0]; }
    static CGPSMeasureDlg* Dlg(CWnd* w) { return static_cast<CGPSMeasureDlg*>(w); }
    static CString ValueText(CWnd* w, int id)
    {
        CString text;
        w->GetDlgItemText(id, text);
        return text;
    }
    static COLORREF ValueColour(CWnd* w, int id)
    {
        auto* value = dynamic_cast<CStaticEx*>(w->GetDlgItem(id));
        return value ? value->GetTextColor() : CLR_INVALID;
    }
    static bool PromptShown(const CString& message)
    {
        for (const CPrompt::Record& r : CPrompt::Shown())
            if (r.message == message)
                return true;
        return false;
    }
    static bool OkEnabled(CWnd* w) { return w->GetDlgItem(IDOK) && w->GetDlgItem(IDOK)->IsWindowEnabled(); }
    // n fixes one second apart, each handed to the dialog's update step.
    void Fixes(int n, double north = 1000.0, double east = 2000.0, double pdop = 1.2)
    {
        for (int i = 0; i < n; ++i) {
            m_tick += 1000;
            m_driver.Fix(north, east, G2_SOLUTION_FIXED, pdop);
            vl::ui::test::ProcessEvents();
        }
    }
    // The next modal loop (the store dialog) takes the id and OK.
    static void AnswerStoreDialog(const wchar_t* id)
    {
        AnswerNextModal(ModalScript().Run([id](CWnd* w) { w->SetDlgItemText(CDlgEditPnts::IDC_POINT_ID, id); }).Press(IDOK));
    }

    gnssdialogtest::HostedDialogs<gnsstest::RecordingGnssServices> m_services;
    MeasureCoords m_coords;
    MeasurePoints m_points{m_app};
    MeasureTopo m_topo;
    CGnssServices* m_previousGnss = nullptr;
    CCoordsServices* m_previousCoords = nullptr;
    CPointsServices* m_previousPoints = nullptr;
    CTopoServices* m_previousTopo = nullptr;
    vl::links::test::ManualClock m_clock;
    MeasureRover m_driver;
    G2* m_g2 = nullptr;
    std::atomic<DWORD> m_tick{100000};
};

// Every measuring command with five good fixes and OK: what it stores
// or hands over.
TEST_F(GPSMeasureDlgTest, CommandsTable)
{
    struct Row {
        int command;
        int autoStore;
        const wchar_t* storedId;   // null: nothing stored
        int result;
    };
    const Row rows[] = {
        {16, 0, L"P16", 1}, {18, 0, L"P18", 1}, {33, 0, L"P33", 1}, {33, 1, L"P34", 1}, {34, 0, nullptr, 1},
        {36, 0, nullptr, 1}, {38, 0, nullptr, 1}, {39, 1, L"P35", 1}, {40, 0, nullptr, 1}, {41, 0, nullptr, 1},
        {45, 1, L"P36", 1},
    };
    m_g2->ExecuteCommand(37);   // the tilt offset dialog the manager holds
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Tolerance().AutoStore = row.autoStore;
        // A staked point's block ends with its stake record, any other's
        // with its stored-point record.
        const std::string record = row.command == 18 ? "GK," : "GS,";
        const size_t storedBefore = RawLinesStartingWith(record).size();
        AnswerNextModal(Steps([&](CWnd* w) {
                            Fixes(5);
                            EXPECT_TRUE(Dlg(w)->IsComplete());
                            EXPECT_TRUE(OkEnabled(w));
                        }).Press(IDOK));
        if (row.command == 40)
            AnswerNextModal(IDCANCEL);   // "store the control point as well?" No
        else if (row.storedId && row.autoStore == 0)
            AnswerStoreDialog(row.storedId);
        // The offset dialog's measurement is the manager's own entry.
        const int result = row.command == 36 ? m_g2->MeasureOffsetPoint() : m_g2->ExecuteCommand(row.command);
        EXPECT_EQ(result, row.result);
        const auto stored = RawLinesStartingWith(record);
        if (row.storedId) {
            ASSERT_EQ(stored.size(), storedBefore + 1);
            const std::string expected = record + "PN" + std::string(CStringA(row.storedId)) + ",N 1000.0000,E 2000.0000";
            EXPECT_EQ(stored.back().rfind(expected, 0), 0u) << stored.back();
            ASSERT_NE(P(row.storedId), nullptr);
            EXPECT_NEAR(P(row.storedId)->getNorthing(), 1000.0, 1e-6);
            EXPECT_EQ(m_g2->m_LastMeasuredPointId, CString(row.storedId));
        } else {
            EXPECT_EQ(stored.size(), storedBefore);
        }
        // Static during the occupation, kinematic again at the end.
        ASSERT_GE(m_driver.dynamics.size(), 2u);
        EXPECT_EQ(m_driver.dynamics[m_driver.dynamics.size() - 2], 0);
        EXPECT_EQ(m_driver.dynamics.back(), 1);
        EXPECT_EQ(m_g2->m_MeasureDialogFeed.load(), 0);
        switch (row.command) {
        case 34:
            EXPECT_NEAR(m_g2->m_MeasuredPosition.m_Latitude, 0.01, 1e-9);
            EXPECT_NEAR(m_g2->m_MeasuredPosition.m_Longitude, 0.02, 1e-9);
            break;
        case 36: {
            Pnt point;
            G2DataStatistics statistics;
            G2Data data;
            COleDateTime start, end;
            int pp = -1, overridden = -1, flags = -1;
            ASSERT_EQ(m_g2->GetOffsetMeasurement(point, statistics, data, start, end, pp, overridden, flags), 1);
            EXPECT_NEAR(point.y, 1000.0, 1e-6);
            EXPECT_EQ(statistics.m_EpochCount, 5);
            EXPECT_EQ(overridden, 0);
            break;
        }
        case 38: {
            // The held tilt offset dialog shows again with the result in
            // its current slot.
            CGPSDlgTiltOffset* tilt = CG2DialogHost::Of(*m_g2).GetTiltOffsetDialog();
            ASSERT_NE(tilt, nullptr);
            EXPECT_EQ(tilt->GetSlot(tilt->GetCurrentSlot()).m_EpochCount, 5);
            EXPECT_TRUE(tilt->IsWindowVisible());
            break;
        }
        case 39:
            EXPECT_EQ(m_driver.sureFixOn, 1);
            EXPECT_EQ(m_driver.sureFixOff, 1);
            break;
        case 40:
            // The control-point page opens on the measured position.
            ASSERT_NE(CTransformWorkflows::Of(*m_app.GetTransform()).m_ControlDlg, nullptr);
            EXPECT_EQ(CTransformWorkflows::Of(*m_app.GetTransform()).m_ControlDlg->GetPage(), CTransformControlDlg::PAGE_ADD);
            EXPECT_NEAR(CTransformWorkflows::Of(*m_app.GetTransform()).m_ControlDlg->GetEditedPair().Source_Y, 0.01, 1e-9);
            break;
        case 41:
            EXPECT_EQ(m_app.GetTransform()->m_HaveReferencePosition, 1);
            EXPECT_NEAR(m_app.GetTransform()->m_ReferenceLongitude, 0.02, 1e-9);
            break;
        default:
            break;
        }
    }
    // The direct stores took the traverse's next ids (after the last stored
    // id) in turn and the topo code.
    ASSERT_NE(P(L"P35"), nullptr);
    EXPECT_EQ(P(L"P35")->getDesc(), CString(L"TOPO"));
    // Each stored point is preceded by its statistics records.
    EXPECT_EQ(RawLinesStartingWith("--GNSS Statistics PP").size(),
              RawLinesStartingWith("GS,").size() + RawLinesStartingWith("GK,").size());
}

// Command 39: "Shake GNSS" from the start; the receiver's sure-fix mode is
// switched off again by a confirmed Cancel as by OK.
TEST_F(GPSMeasureDlgTest, SureFixEndsOnCancel)
{
    AnswerNextModal(Steps([&](CWnd* w) {
                        EXPECT_EQ(ValueText(w, CGPSMeasureDlg::IDC_RT_STATUS), CString(CLoadStr(72641)));
                    }).Press(IDCANCEL));
    AnswerNextModal(IDOK);   // "Stop this measurement?" Yes
    EXPECT_EQ(m_g2->ExecuteCommand(39), 0);
    EXPECT_EQ(m_driver.sureFixOn, 1);
    EXPECT_EQ(m_driver.sureFixOff, 1);
    EXPECT_EQ(m_driver.dynamics.back(), 1);
    EXPECT_TRUE(RawLinesStartingWith("GS,").empty());
}

// Post-processing time below a minute in seconds, from a minute on in
// minutes.
TEST_F(GPSMeasureDlgTest, PostProcessingTimeInSecondsThenMinutes)
{
    m_g2->GetConfig()->GetActiveModel()->PostProcessOption = 1;
    Tolerance().RealTime = 0;
    Tolerance().PostProcess = 1;
    Tolerance().PPUsage = 0;
    AnswerNextModal(Steps([&](CWnd* w) {
                        m_driver.Fix(1000.0, 2000.0);
                        vl::ui::test::ProcessEvents();
                        m_tick += 59999;
                        m_driver.Fix(1000.0, 2000.0);
                        vl::ui::test::ProcessEvents();
                        EXPECT_EQ(ValueText(w, CGPSMeasureDlg::IDC_PP_TIME), CString(L"60 sec"));
                        m_tick += 1;
                        m_driver.Fix(1000.0, 2000.0);
                        vl::ui::test::ProcessEvents();
                        EXPECT_EQ(ValueText(w, CGPSMeasureDlg::IDC_PP_TIME), CString(L"1 min"));
                    }).Press(IDCANCEL));
    AnswerNextModal(IDOK);
    m_g2->ExecuteCommand(16);
}

// A correction older than the limit shows the solution as aged, in red;
// the warning picture shows while a value is out of tolerance and hides at
// completion even when the latest PDOP is over the limit.
TEST_F(GPSMeasureDlgTest, QualityColoursAndWarningPicture)
{
    Tolerance().Solution = G2_SOLUTION_FIXED;
    Tolerance().CorrectionAge = 5.0;
    AnswerNextModal(Steps([&](CWnd* w) {
                        CWnd* picture = w->GetDlgItem(CGPSMeasureDlg::IDC_WARNING);
                        ASSERT_NE(picture, nullptr);
                        EXPECT_FALSE(picture->IsWindowVisible());
                        m_tick += 1000;
                        m_driver.Fix(1000.0, 2000.0, G2_SOLUTION_FIXED, 1.2, 10.0);
                        vl::ui::test::ProcessEvents();
                        CString aged;
                        m_g2->GetSolutionTypeText(aged, G2_SOLUTION_AGED, 1);
                        EXPECT_EQ(ValueText(w, CGPSMeasureDlg::IDC_SOLUTION), aged);
                        EXPECT_EQ(ValueColour(w, CGPSMeasureDlg::IDC_SOLUTION), CGPSMeasureDlg::kRed);
                        EXPECT_TRUE(picture->IsWindowVisible());
                        Fixes(5);
                        EXPECT_EQ(ValueColour(w, CGPSMeasureDlg::IDC_SOLUTION), CGPSMeasureDlg::kGreen);
                        ASSERT_TRUE(Dlg(w)->IsComplete());
                        Fixes(1, 1000.0, 2000.0, 9.0);
                        EXPECT_EQ(ValueText(w, CGPSMeasureDlg::IDC_PDOP), CString(L"9.00"));
                        EXPECT_EQ(ValueColour(w, CGPSMeasureDlg::IDC_PDOP), CGPSMeasureDlg::kRed);
                        EXPECT_EQ(ValueColour(w, CGPSMeasureDlg::IDC_RT_STATUS), CGPSMeasureDlg::kGreen);
                        EXPECT_FALSE(picture->IsWindowVisible());
                    }).Press(IDCANCEL));
    AnswerNextModal(IDOK);
    m_g2->ExecuteCommand(16);
}

// Override: OK is usable at once; before the first accepted epoch it
// stores the current fix converted to grid, marked overridden. With
// neither an epoch nor a fix it is refused with a message and the
// measurement goes on. Real time and post-processing both off: nothing
// ever completes.
TEST_F(GPSMeasureDlgTest, OverrideStoresTheCurrentFixOrRefusesWithoutOne)
{
    Tolerance().Override = 1;
    Tolerance().RealTime = 0;
    Tolerance().PostProcess = 0;
    m_driver.NoFix();
    AnswerNextModal(Steps([&](CWnd* w) {
                        EXPECT_TRUE(OkEnabled(w));
                        EXPECT_EQ(Dlg(w)->GetStatistics().m_EpochCount, 0);
                    }).Press(IDOK).Run([&](CWnd* w) {
                        // Still open after the refusal; a fix arrives.
                        EXPECT_FALSE(Dlg(w)->IsOverridden());
                        m_driver.Fix(1234.0, 2345.0);
                        vl::ui::test::ProcessEvents();
                        EXPECT_FALSE(Dlg(w)->IsComplete());
                    }).Press(IDOK));
    AnswerNextModal(IDOK);   // the refusal's message
    AnswerStoreDialog(L"OV1");
    EXPECT_EQ(m_g2->ExecuteCommand(16), 1);
    EXPECT_TRUE(PromptShown(CString(CLoadStr(CGPSMeasureDlg::IDS_NO_POSITION))));
    ASSERT_NE(P(L"OV1"), nullptr);
    EXPECT_NEAR(P(L"OV1")->getNorthing(), 1234.0, 1e-6);
    EXPECT_NEAR(P(L"OV1")->getEasting(), 2345.0, 1e-6);
    const auto stored = RawLinesStartingWith("GS,PNOV1");
    ASSERT_EQ(stored.size(), 1u);
}

// A fix whose hand-over found the data mutex held is not posted: the
// epoch before it is averaged once, not twice.
TEST_F(GPSMeasureDlgTest, BusyDataMutexCountsAnEpochOnce)
{
    AnswerNextModal(Steps([&](CWnd* w) {
                        Fixes(1);
                        EXPECT_EQ(Dlg(w)->GetStatistics().m_EpochCount, 1);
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
                        m_tick += 1000;
                        m_driver.Fix(1000.0, 2000.0);   // waits 100 ms for the mutex, in vain
                        {
                            std::lock_guard<std::mutex> guard(lock);
                            release = true;
                        }
                        wake.notify_all();
                        holder.join();
                        vl::ui::test::ProcessEvents();
                        EXPECT_EQ(Dlg(w)->GetStatistics().m_EpochCount, 1);
                        Fixes(1);
                        EXPECT_EQ(Dlg(w)->GetStatistics().m_EpochCount, 2);
                    }).Press(IDCANCEL));
    AnswerNextModal(IDOK);
    m_g2->ExecuteCommand(16);
}

// A receiver that reports no fix time: every fix counts, none is taken for
// one already averaged.
TEST_F(GPSMeasureDlgTest, FixesWithoutATimeEachCount)
{
    m_driver.timed = false;
    AnswerNextModal(Steps([&](CWnd* w) {
                        Fixes(3);
                        EXPECT_EQ(Dlg(w)->GetStatistics().m_EpochCount, 3);
                    }).Press(IDCANCEL));
    AnswerNextModal(IDOK);
    m_g2->ExecuteCommand(16);
}

// Fixes keep arriving on another thread while measurements are opened and
// closed: the dialog is never handed a fix while it is being deleted.
TEST_F(GPSMeasureDlgTest, FixesDuringDeletionOfTheDialog)
{
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) {
            m_driver.Fix(1000.0, 2000.0);
            std::this_thread::yield();
        }
    });
    for (int run = 0; run < 8; ++run) {
        AnswerNextModal(Steps([](CWnd*) { vl::ui::test::ProcessEvents(); }).Press(IDCANCEL));
        AnswerNextModal(IDOK);
        EXPECT_EQ(m_g2->ExecuteCommand(16), 0);
    }
    stop = true;
    reader.join();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_g2->m_MeasureDialogFeed.load(), 0);
}

// A receiver that wants the point's name before it records the
// occupation: a cancelled name prompt ends the measurement as a Cancel.
TEST_F(GPSMeasureDlgTest, CancelledNamePromptEndsTheMeasurement)
{
    m_driver.needsName = 1;
    m_driver.SetReceiverRecording(1);
    AnswerNextModal(Steps([&](CWnd*) { Fixes(1); }));
    AnswerNextModal(IDCANCEL);   // the name prompt
    EXPECT_EQ(m_g2->ExecuteCommand(16), 0);
    EXPECT_TRUE(m_driver.marks.empty());
    EXPECT_EQ(m_driver.dynamics.back(), 1);
    EXPECT_EQ(m_g2->m_MeasureDialogFeed.load(), 0);
}

// A direct store whose next id lies outside the point-id range stores
// nothing and says why.
TEST_F(GPSMeasureDlgTest, DirectStoreRefusesAnIdOutOfRange)
{
    Tolerance().AutoStore = 1;
    m_app.m_PointIDRangeMax = L"50";
    AnswerNextModal(Steps([&](CWnd*) { Fixes(5); }).Press(IDOK));
    AnswerNextModal(IDOK);   // the range message
    m_g2->ExecuteCommand(33);
    EXPECT_EQ(P(L"100"), nullptr);
    EXPECT_TRUE(RawLinesStartingWith("GS,").empty());
    CString expected;
    expected.Format(CString(CLoadStr(26897)), L"100", L"1", L"50");
    EXPECT_TRUE(PromptShown(expected));
}

// Command 27: the measured point checked against the point picked on the
// map, then stored through the store dialog; the pick is cleared.
TEST_F(GPSMeasureDlgTest, CheckShotAgainstThePickedPoint)
{
    Pnt known;
    known.SetIdTxt(L"CHK");
    known.y = 1000.05;
    known.x = 2000.0;
    known.z = 100.0;
    ASSERT_EQ(m_store.StorePoint(known, 1, 1, crds_roleMeas(), 1, 0, 0, 0, 0, 1, 0, L""), 1);
    TraverseCtrl* traverse = m_traverse.Get();
    traverse->OnPointPicked(TraverseCtrl::kPickedPointCommand, P(L"CHK"));
    ASSERT_NE(traverse->GetPickedPoint(), nullptr);
    CString distance;
    AnswerNextModal(Steps([&](CWnd*) { Fixes(5); }).Press(IDOK));
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) { w->GetDlgItemText(CDlgCheckShot::IDC_DISTANCE, distance); })
                        .Press(IDOK));
    AnswerStoreDialog(L"CK1");
    EXPECT_EQ(m_g2->ExecuteCommand(27), 1);
    EXPECT_NE(distance.Find(L"0.050"), -1) << CStringA(distance).GetString();
    ASSERT_NE(P(L"CK1"), nullptr);
    EXPECT_NEAR(P(L"CK1")->getNorthing(), 1000.0, 1e-6);
    EXPECT_EQ(traverse->GetPickedPoint(), nullptr);
    EXPECT_EQ(RawLinesStartingWith("GS,PNCK1").size(), 1u);
}

// Group codes in all-codes mode: one point per switched-on code item, each
// with its own code and line command.
TEST_F(GPSMeasureDlgTest, AllCodesStoreOnePointPerItem)
{
    CGroupCodeEngine engine;
    CGroupCodeGroup* group = nullptr;
    ASSERT_EQ(engine.GetGroups().AddGroup(L"Kerb", &group, nullptr, nullptr), 1);
    for (const wchar_t* code : {L"TK", L"BK", L"SKIP", L"EP"}) {
        CGroupCodeItem* item = nullptr;
        ASSERT_EQ(group->AddItem(code, 1, &item, nullptr), 1);
        if (CString(code) == L"SKIP")
            item->SetSkip(1);
    }
    engine.m_Active = 1;
    engine.m_MultiCode = 1;
    engine.m_StoreAll = 1;
    m_topo.engine = &engine;
    AnswerNextModal(Steps([&](CWnd*) { Fixes(5); }).Press(IDOK));
    EXPECT_EQ(m_g2->ExecuteCommand(47), 1);
    m_topo.engine = nullptr;
    const wchar_t* ids[] = {L"100", L"101", L"102"};
    const wchar_t* codes[] = {L"TK", L"BK", L"EP"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(P(ids[i]), nullptr) << i;
        EXPECT_EQ(P(ids[i])->getDesc(), CString(codes[i]));
    }
    EXPECT_EQ(P(L"103"), nullptr);
    EXPECT_EQ(RawLinesStartingWith("GS,").size(), 3u);

    // Without the direct store each point goes through the store dialog,
    // which shows the item's code.
    engine.m_StoreAll = 0;
    m_topo.engine = &engine;
    std::vector<CString> shownCodes;
    AnswerNextModal(Steps([&](CWnd*) { Fixes(5); }).Press(IDOK));
    for (const wchar_t* id : {L"D1", L"D2", L"D3"})
        AnswerNextModal(ModalScript()
                            .Run([&, id](CWnd* w) {
                                CString code;
                                w->GetDlgItemText(CDlgEditPnts::IDC_DESCRIPTION, code);
                                shownCodes.push_back(code);
                                w->SetDlgItemText(CDlgEditPnts::IDC_POINT_ID, id);
                            })
                            .Press(IDOK));
    EXPECT_EQ(m_g2->ExecuteCommand(47), 1);
    m_topo.engine = nullptr;
    EXPECT_EQ(shownCodes, (std::vector<CString>{L"TK", L"BK", L"EP"}));
    for (int i = 0; i < 3; ++i) {
        const CString id = CString(L"D") + CString(std::to_wstring(i + 1).c_str());
        ASSERT_NE(P(id), nullptr) << i;
        EXPECT_EQ(P(id)->getDesc(), CString(codes[i]));
    }
}

// Both layouts rendered for a look: a measurement under way.
TEST_F(GPSMeasureDlgTest, RendersBothLayouts)
{
    Tolerance().PostProcess = 1;
    Tolerance().PPUsage = 2;
    m_g2->GetConfig()->GetActiveModel()->PostProcessOption = 1;
    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        const std::string file =
            shots + "/gnss_measure_" + std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        AnswerNextModal(Steps([&](CWnd* w) {
                            Fixes(2, 1000.0, 2000.0, 5.0);
                            EXPECT_TRUE(vl::ui::RenderToPng(w, file));
                        }).Press(IDCANCEL));
        AnswerNextModal(IDOK);
        m_g2->ExecuteCommand(16);
    }
    vl::ui::SetScreenSize(480, 640);
    m_app.SetScreenSize(480, 640);
}

} // namespace
