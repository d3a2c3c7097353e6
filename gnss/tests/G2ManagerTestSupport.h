// The GNSS manager against a driver whose fixes the test commits, as the
// reader thread does: the program's answers as a recorder, a driver that is
// online at once, a flat grid and the window the manager posts to. Shared
// by the manager's own tests and those of the screens above it, which wrap
// the services so that the manager's screens open.
#pragma once

#include "../../links/tests/LinkTestSupport.h"
#include "../../totalstation/tests/InstrumentsTestSupport.h"
#include "CoordsServices.h"
#include "DictionaryTestSupport.h"
#include "G2.h"
#include "G2Base.h"
#include "GnssTestSupport.h"
#include "ReceiverCoordsServices.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace g2test {

// The program's answers: the recorder of the driver tests plus what the
// manager fans out to.
class ManagerServices : public gnsstest::RecordingGnssServices {
public:
    void ShowObservationGnssData(const G2Data&, int, int) override { ++observationShows; }
    void ShowObservationBar(int on) override { barShows.push_back(on); }
    void SetFollowButton(int pressed) override { followButton = pressed; }
    void RunInstrumentDialog() override { ++instrumentDialogs; }
    // The reference dialogs the manager asked for (their command modes).
    void OpenReferenceDialog(G2&, int mode) override { referenceDialogs.push_back(mode); }
    int GetVariantFlag(int which) override { return variant[which == 0 ? 0 : 1]; }
    int IsDtmExcludedFeature(const CString& description) override { return description == L"WATER" ? 1 : 0; }
    std::atomic<int> observationShows{0};
    std::vector<int> barShows;
    int followButton = -1;
    int instrumentDialogs = 0;
    std::vector<int> referenceDialogs;
    int variant[2] = {0, 0};
};

class KeyedCoords : public gnsstest::ReceiverCoordsServices {
public:
    CString GetProjectCoordSys() override { return key; }
    CString key;
};

// A driver that is online at once and whose fixes the test commits.
class ManagedDriver : public G2Base {
public:
    int Connect() override { return connectResult; }
    int IsLinkAlive() override { return alive; }
    int QueryBaseInfo() override { return ++baseInfos; }
    int RestartDataOutput(int rate) override
    {
        restartedAt = rate;
        return 1;
    }
    int SetRoverMode(int) override { return ++roverModes; }
    int StopDataLink() override { return ++linkStops; }
    int Shutdown(int, int) override { return ++shutdowns; }
    int IsConfigurable() override { return configurable; }
    int CanResetRtk() override { return canResetRtk; }
    int IsTiltAvailable() override { return tilt; }
    int QueryCorrectionServiceStatus(int) override
    {
        m_WorkingData.m_LBand.m_T1 = quickStart;
        CommitPosition(0, 1);
        return 1;
    }
    void SetServiceFlag(int on) { m_LBandConfig.m_Value2[2] = on; }
    void ResetAnswers()
    {
        configurable = canResetRtk = tilt = 0;
        quickStart.Empty();
        SetServiceFlag(0);
        SetDataLinkSetUp(0);
    }
    G2Data& Working() { return m_WorkingData; }
    // One fix: the flat grid gives one metre per 1e-5 degree.
    void Fix(double north, double east, int type = G2_SOLUTION_FIXED, double pdop = 1.2, LPCTSTR station = L"",
             double secondFraction = 0.0)
    {
        G2DataPosition& p = m_WorkingData.m_Position;
        p.m_Position.m_Latitude = north * 1e-5;
        p.m_Position.m_Longitude = east * 1e-5;
        p.m_Position.m_Height = 100.0;
        p.m_Position.m_SigmaLatitude = p.m_Position.m_SigmaLongitude = 0.01;
        p.m_Position.m_SigmaHeight = 0.02;
        p.m_SolutionType = type;
        COleDateTime time(2026, 12, 16, 8, 30, 15);
        time.m_dt += secondFraction / 86400.0;
        p.SetTime(time, 2);
        m_WorkingData.m_Satellites.m_UsedCount = 12;
        m_WorkingData.m_Satellites.m_Pdop = pdop;
        m_WorkingData.m_Correction.m_StationId = station;
        CommitPosition(1, 0);
    }
    int connectResult = 1;
    int alive = 1;
    int baseInfos = 0, roverModes = 0, linkStops = 0, shutdowns = 0;
    std::atomic<int> restartedAt{0};   // the rate the receiver's output restarted with (worker thread)
    int configurable = 0, canResetRtk = 0, tilt = 0;
    CString quickStart;
};

inline int ManagerGrid(double lat, double lon, double h, double* n, double* e, double* z)
{
    *n = lat * 1e5;
    *e = lon * 1e5;
    *z = h;
    return 1;
}

// The window the manager posts to: it keeps the registered messages.
class PostSink : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == G2::GetPanMessage() || message == G2::GetSetTrackMessage() ||
            message == G2::GetAutoStoreMessage() || message == G2::GetSoundMessage())
            posts.push_back({message, static_cast<int>(wParam)});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int Count(UINT message)
    {
        vl::ui::test::ProcessEvents();
        return static_cast<int>(std::count_if(posts.begin(), posts.end(), [&](const auto& p) { return p.first == message; }));
    }
    std::vector<int> Sounds()
    {
        vl::ui::test::ProcessEvents();
        std::vector<int> sounds;
        for (const auto& p : posts)
            if (p.first == G2::GetSoundMessage())
                sounds.push_back(p.second);
        return sounds;
    }
    std::vector<std::pair<UINT, int>> posts;
};

// The manager of the test application with the driver above, the flat
// grid, pinned ticks and a window that keeps what the manager posts.
template <class Services> class ManagerFixture : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_previous = GnssServices::Install(&m_services);
        m_previousCoords = CoordsServices::Install(&m_coords);
        vl::test::InstallDictionaries(std::wstring(m_app.GetExeDir().GetString()), true);
        m_coords.key = L"UTM83-11";
        m_g2 = m_app.GetG2();
        m_app.SetInstrumentType(4);
        m_app.CreateTraverseCtrl();
        m_g2->GetPosition()->m_Converter = ManagerGrid;
        m_g2->m_Ticks = [this] { return m_tick; };
        m_g2->GetPosition()->m_Ticks = [this] { return m_tick; };
        m_g2->m_Pause = [](DWORD) {};
        m_driver.SetClock(&m_clock);
        m_driver.SetConfig(m_g2->GetConfig());
        m_g2->SetDriver(&m_driver);
        Profile().Mode = 4;
        // A rover with corrections from an external device on a receiver port.
        Profile().Correction.Mode = 2;
        ASSERT_TRUE(m_sink.CreateEx(0, nullptr, L"sink", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        m_g2->SetNotifyWindow(m_sink.GetSafeHwnd());
    }
    void TearDown() override
    {
        m_driver.StopThreads();
        if (m_g2) {
            m_g2->SetNotifyWindow(nullptr);
            m_g2->SetDriver(nullptr);
        }
        m_sink.DestroyWindow();
        CoordsServices::Install(m_previousCoords);
        GnssServices::Install(m_previous);
        InstrumentsTest::TearDown();
    }
    structProfileG2& Profile() { return *m_g2->GetConfig()->GetActiveProfile(); }
    GNSSModelRecord& Model() { return *m_g2->GetConfig()->GetActiveModel(); }
    void Connect() { ASSERT_EQ(m_g2->Connect(), 1); }
    // True when no modal window opened since the log was cleared.
    static bool NoModalOpened() { return vl::ui::test::ModalLog().empty(); }

    Services m_services;
    CGnssServices* m_previous = nullptr;
    KeyedCoords m_coords;
    CCoordsServices* m_previousCoords = nullptr;
    vl::links::test::ManualClock m_clock;
    ManagedDriver m_driver;
    G2* m_g2 = nullptr;
    DWORD m_tick = 100000;
    PostSink m_sink;
};

} // namespace g2test
