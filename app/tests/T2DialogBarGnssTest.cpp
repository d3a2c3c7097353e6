// The instrument bar's GNSS buttons with a receiver whose fixes the test
// commits: every solution text shown whole (the bold font while it fits,
// the bar's font otherwise) at both screen sizes, and Continuous Topo's
// progress on the mode button while it records or refuses epochs.
#include "BarTestSupport.h"

#include "G2.h"
#include "G2Base.h"
#include "LoadStr.h"
#include "T2DialogBar.h"

#include <string>

namespace {

using vl::test::BarTest;

// A receiver that is connected and online at once; the test commits its
// fixes.
class GnssBarReceiver : public G2Base {
public:
    int Connect() override { return 1; }
    void Fix(int type, double age, double pdop, int used = 20, double sigma = 0.01, LPCTSTR station = L"")
    {
        G2DataPosition& p = m_WorkingData.m_Position;
        p.m_Position.m_Latitude = 45.5;
        p.m_Position.m_Longitude = -73.25;
        p.m_Position.m_Height = 42.0;
        p.m_Position.m_SigmaLatitude = p.m_Position.m_SigmaLongitude = sigma;
        p.m_Position.m_SigmaHeight = 2.0 * sigma;
        p.m_SolutionType = type;
        m_WorkingData.m_Correction.m_Age = age;
        m_WorkingData.m_Correction.m_StationId = station;
        m_WorkingData.m_Satellites.m_UsedCount = used;
        m_WorkingData.m_Satellites.m_Pdop = pdop;
        CommitPosition(1, 0);
    }
};

// A caption with its line breaks as blanks (the bar breaks long lines).
CString OneLine(CString text)
{
    text.Replace(L"\r\n", L" ");
    return text;
}

class GnssBarTest : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!m_app.GetG2())
            m_app.SetG2(new G2);
        m_g2 = m_app.GetG2();
        // A rover with corrections, recording RTK fixed epochs.
        structProfileG2& profile = *m_g2->GetConfig()->GetActiveProfile();
        profile.Mode = 4;
        profile.Correction.Mode = 2;
        profile.Selected_Tolerance = 0;
        profile.Tolerances[0] = {.Description = L"RTK fixed", .Solution = 0x8000, .SVComputed = 5, .PDOP = 6.0,
                                 .StdDevHorz = 0.05, .StdDevVert = 0.10, .CorrectionAge = 30.0};
        m_g2->m_ShowGPSMeasureBtnDataAge = 1;
        m_receiver.SetConfig(m_g2->GetConfig());
        m_g2->SetDriver(&m_receiver);
        // A receiver connects to a project with a coordinate system.
        m_app.SetProjectCoordSys(L"UTM83-11");
        ASSERT_EQ(m_g2->Connect(), 1);
        m_app.SetInstrumentType(4);
    }
    void TearDown() override
    {
        if (m_bar)
            m_bar->DestroyWindow();
        m_bar.reset();
        m_receiver.StopThreads();
        if (m_g2) {
            m_g2->Disconnect(1, 0);
            m_g2->SetDriver(nullptr);
        }
        m_app.SetInstrumentType(64);
        BarTest::TearDown();
    }
    void MakeBar(int w, int h)
    {
        if (m_bar)
            m_bar->DestroyWindow();
        MakeFrame(w, h);
        m_bar = std::make_unique<CT2DialogBar>();
        ASSERT_TRUE(m_bar->CreateBar(m_frame, CT2DialogBar::IDD, CBRS_LEFT | WS_VISIBLE, CT2DialogBar::IDD));
        m_bar->InitForInstrument(nullptr);
        ASSERT_EQ(m_bar->GetButtonSet(), CT2DialogBar::SET_GNSS);
        m_frame->RecalcLayout();
        vl::ui::test::ProcessEvents();
    }
    CBtn* Button(UINT id) { return m_bar->GetButton(id); }

    GnssBarReceiver m_receiver;
    G2* m_g2 = nullptr;
    std::unique_ptr<CT2DialogBar> m_bar;
};

TEST_F(GnssBarTest, EverySolutionIsShownWholeAtBothScreenSizes)
{
    struct Solution {
        int type;
        const wchar_t* first;   // the first line of the status button
    };
    const Solution solutions[] = {{G2_SOLUTION_FIXED, L"RTK Fixed"},
                                  {G2_SOLUTION_FLOAT, nullptr},
                                  {G2_SOLUTION_DIFFERENTIAL, nullptr},
                                  {G2_SOLUTION_SBAS, nullptr},
                                  {G2_SOLUTION_AUTONOMOUS, nullptr},
                                  {G2_SOLUTION_AGED, nullptr}};
    for (auto [w, h] : {std::pair{480, 640}, std::pair{640, 480}}) {
        MakeBar(w, h);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        for (const Solution& s : solutions) {
            m_receiver.Fix(s.type, 1.0, 1.5);
            m_bar->UpdateButtons();
            CBtn* status = Button(CT2DialogBar::IDC_GNSS_STATUS);
            ASSERT_NE(status, nullptr);
            CString shown;
            status->GetWindowText(shown);
            CString solution;
            m_g2->GetSolutionTypeText(solution, static_cast<unsigned>(s.type), 0);
            if (s.first)
                EXPECT_EQ(solution, CString(s.first));
            EXPECT_EQ(OneLine(shown), solution + L" 1.0 sec") << size;
            EXPECT_TRUE(status->TextFits(shown, status->IsLargeFont()))
                << CStringA(shown).GetString() << " is cut at " << size;
            if (s.type == G2_SOLUTION_FIXED)
                Render("t2bar_gnss_fixed_" + size + ".png");
            if (s.type == G2_SOLUTION_AGED)   // the longest text: broken onto lines
                Render("t2bar_gnss_aged_" + size + ".png");
        }
    }
}

TEST_F(GnssBarTest, ContinuousTopoShowsItsProgressOnTheModeButton)
{
    for (auto [w, h] : {std::pair{480, 640}, std::pair{640, 480}}) {
        MakeBar(w, h);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        m_bar->SetMeasureMode(35);
        m_bar->UpdateButtons();
        CBtn* mode = Button(CT2DialogBar::IDC_GNSS_MODE);
        ASSERT_NE(mode, nullptr);
        CString shown;
        mode->GetWindowText(shown);
        EXPECT_EQ(OneLine(shown), CString(CLoadStr(28307))) << "the mode's name while it does not record";
        EXPECT_TRUE(mode->TextFits(shown, mode->IsLargeFont()));
        // Recording (the measure button's tap runs the mode's command):
        // each refused epoch says why on the bar. The grid conversion fails
        // here, so a good epoch has no grid position.
        m_g2->GetPosition()->m_Converter = [](double, double, double, double*, double*, double*) { return 4; };
        m_g2->GetConfig()->GetActiveProfile()->Reference.ID = 5;
        ASSERT_EQ(m_g2->ExecuteCommand(35), 1);
        ASSERT_EQ(m_g2->m_AutoRecording.load(), 1);
        struct Refusal {
            int type;
            double pdop;
            int used;
            double sigma;
            const wchar_t* station;
            const wchar_t* reason;
        };
        for (const Refusal& r : {Refusal{G2_SOLUTION_FIXED, 1.5, 3, 0.01, L"", L"Few satellites"},
                                 Refusal{G2_SOLUTION_FIXED, 1.5, 20, 0.5, L"", L"Precision low"},
                                 Refusal{G2_SOLUTION_FIXED, 1.5, 20, 0.01, L"0007", L"Other base"},
                                 Refusal{G2_SOLUTION_FLOAT, 1.5, 20, 0.01, L"", L"Solution low"},
                                 Refusal{G2_SOLUTION_FIXED, 9.0, 20, 0.01, L"", L"PDOP high"},
                                 Refusal{G2_SOLUTION_FIXED, 1.5, 20, 0.01, L"", L"No grid"}}) {
            m_receiver.Fix(r.type, 1.0, r.pdop, r.used, r.sigma, r.station);
            m_bar->UpdateButtons();
            mode->GetWindowText(shown);
            EXPECT_EQ(OneLine(shown), CString(L"0 recorded ") + r.reason) << size;
            EXPECT_TRUE(mode->TextFits(shown, mode->IsLargeFont()))
                << CStringA(shown).GetString() << " is cut at " << size;
            if (CString(r.reason) == L"PDOP high")
                Render("t2bar_gnss_continuous_" + size + ".png");
        }
        // Stopped: the mode's name again.
        m_g2->ExecuteCommand(35);
        m_bar->UpdateButtons();
        mode->GetWindowText(shown);
        EXPECT_EQ(OneLine(shown), CString(CLoadStr(28307)));
    }
}

} // namespace
