// The staking information dialog: the target's angles and distances, the
// turn box by what the instrument can do, and setting the circle to zero
// (a refused set keeps the orientation and the target angle).
#include "BarTestSupport.h"

#include "CgPoint.h"
#include "Orientate.h"
#include "StakeBarServices.h"
#include "StakeInfoDlg.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using vl::test::BarTest;

// An instrument whose circle reads a set angle and that may refuse setting
// its horizontal angle.
class InfoCircleT2 : public T2 {
public:
    // Each call succeeds and gives back the present value of reading as the circle, so a test
    // picks what the dialog measures by setting that field before Run.
    int Measure(Shot* shot, int, CProgressWnd*, int* error, int) override
    {
        shot->m_HzAngle = reading;
        shot->m_VAngle = 90.0;
        if (error)
            *error = 0;
        return 1;
    }
    // The angle is recorded before the refusal is decided, so a refused attempt still counts in
    // sets. An accepted one leaves reading as it was: a later Measure still gives the old circle.
    int SetHzAngle(double angle, CProgressWnd*) override
    {
        sets.push_back(angle);
        return refuse ? 0 : 1;
    }
    double reading = 0.0;
    int refuse = 0;
    std::vector<double> sets;
};

// Collects the error numbers passed to it so that a test can count the reports.
class InfoErrors : public CStakeBarServices {
public:
    void ReportInstrumentError(int error) override { errors.push_back(error); }
    std::vector<int> errors;
};

class StakeInfoDlgTest : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        // Kept as a plain pointer so that each test can change reading, refuse and the model
        // record after SetT2.
        m_t2 = new InfoCircleT2;
        m_t2->GetModelRecord().ModelId = 1;
        m_t2->GetModelRecord().SetAngleCommand.Set("%R1Q,2113:0,%f\r\n");
        m_app.SetT2(m_t2);
        m_app.SetInstrumentType(2);
        m_scoped = std::make_unique<ScopedServices<CStakeBarServices>>(&m_errors);
        COrientate* setup = m_app.GetTraverseCtrl()->GetOrientation();
        setup->SetStationPoint(&m_station);
        // The starting value behind the expected backsights: 350 after an accepted set, still 30
        // after a refused one.
        setup->m_BacksightObs.m_HzAngle = 30.0;
        m_rawHost = vl::test::HostPath(kRaw);
        std::filesystem::create_directories(std::filesystem::path(m_rawHost).parent_path());
        // Records left from an earlier test would spoil the searches that expect no BK or OC line.
        std::filesystem::remove(m_rawHost);
        ASSERT_EQ(m_app.GetZIRRaw()->SetFile(kRaw, 1), 1);
    }
    void TearDown() override
    {
        m_app.GetZIRRaw()->DetachFile();
        // The orientation was given the address of a fixture member, so it is cleared before that
        // member goes away.
        m_app.GetTraverseCtrl()->GetOrientation()->SetStationPoint(static_cast<CgPoint*>(nullptr));
        m_scoped.reset();
        BarTest::TearDown();
    }
    // Runs the dialog on a target at 40 degrees; with setZero the third
    // button is tapped and its question answered with the first choice.
    // The dialog's result.
    INT_PTR Run(CStakeInfoDlg& dlg, bool setZero, const std::string& shot = std::string())
    {
        // DoModal blocks until the dialog closes, so the whole script is queued before it. The
        // steps run in order: the picture if a file name is given, the third button if asked for,
        // then OK.
        dlg.SetPointId(L"12");
        dlg.m_Shot = Shot{40.0, 88.0, 25.0, 0.0};
        vl::ui::test::ModalScript script;
        script.Run([&](CWnd* w) {
            vl::ui::test::ProcessEvents();
            if (!shot.empty()) {
                // Drawn before any button is pressed, so the picture shows the dialog as it
                // opened.
                const std::string dir = vl::test::BuildDir() + "/shots";
                std::filesystem::create_directories(dir);
                EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + shot));
                vl::test::KeepRendering(dir + "/" + shot);
            }
            // The question of the third button: its first choice.
            if (setZero)
                vl::ui::test::AnswerNextModal(IDOK);
        });
        // The press brings up the question, so its answer has to be queued by the step before this
        // one.
        if (setZero)
            script.Press(CKWDialog::IDC_THIRD_BUTTON);
        script.Press(IDOK);
        vl::ui::test::AnswerNextModal(script);
        return dlg.DoModal();
    }
    // A file that can't be opened gives an empty text, in which no record is found.
    std::string RawText()
    {
        std::ifstream in(m_rawHost, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static constexpr const wchar_t* kRaw = L"\\VL Projects\\StakeInfo\\info.raw";
    InfoCircleT2* m_t2 = nullptr;
    InfoErrors m_errors;
    // Declared after m_errors, so it is destroyed first and never outlives the object it points
    // to.
    std::unique_ptr<ScopedServices<CStakeBarServices>> m_scoped;
    CgPoint m_station{L"S1", 1000.0, 5000.0, 100.0};
    std::string m_rawHost;
};

TEST_F(StakeInfoDlgTest, SetZeroTurnsTheCircleAndTheBacksightByTheSameChange)
{
    m_t2->reading = 52.5;   // 12.5 degrees right of the target
    // SetUp gives the model only a set angle command; this one is what lets the turn box end up
    // ticked.
    m_t2->GetModelRecord().TurnCommand.Set("%R1Q,9027,9027:%f,%f,0,0,0\r\n");
    CStakeInfoDlg dlg;
    ASSERT_EQ(Run(dlg, true), IDOK);
    // The target at 40 is to become zero, so the circle reading 52.5 becomes 52.5 - 40 = 12.5. The
    // backsight follows by the same -40: 30 - 40 = -10, which is kept as 350.
    ASSERT_EQ(m_t2->sets, (std::vector<double>{12.5}));
    // The backsight reading moved by the circle's change: 12.5 - 52.5.
    EXPECT_NEAR(m_app.GetTraverseCtrl()->GetOrientation()->m_BacksightObs.m_HzAngle, 350.0, 1e-9);
    EXPECT_EQ(dlg.m_Shot.m_HzAngle, 0.0);
    EXPECT_EQ(dlg.m_Turn, 1);
    const std::string raw = RawText();
    EXPECT_NE(raw.find("BK,OPS1,BP0,BS0.00000,BC350.00000"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("OC,"), std::string::npos) << raw;
}

TEST_F(StakeInfoDlgTest, ARefusedSetKeepsTheOrientationAndTheTargetAngle)
{
    m_t2->reading = 52.5;
    m_t2->refuse = 1;
    m_t2->SetLastError(4, 0);
    CStakeInfoDlg dlg;
    ASSERT_EQ(Run(dlg, true), IDOK);
    // One attempt only: the refused set is not tried again.
    EXPECT_EQ(m_t2->sets.size(), 1u);
    EXPECT_EQ(m_app.GetTraverseCtrl()->GetOrientation()->m_BacksightObs.m_HzAngle, 30.0);
    EXPECT_EQ(dlg.m_Shot.m_HzAngle, 40.0);
    EXPECT_EQ(m_errors.errors.size(), 1u);
    EXPECT_EQ(RawText().find("BK,"), std::string::npos);
}

TEST_F(StakeInfoDlgTest, AnInstrumentThatCannotTurnClearsTheBox)
{
    // No turn command is set here, unlike in the first test.
    CStakeInfoDlg dlg;
    ASSERT_EQ(Run(dlg, false), IDOK);
    EXPECT_EQ(dlg.m_Turn, 0);
    EXPECT_TRUE(m_t2->sets.empty());
}

TEST_F(StakeInfoDlgTest, RendersAtBothScreenSizes)
{
    m_t2->GetModelRecord().TurnCommand.Set("%R1Q,9027,9027:%f,%f,0,0,0\r\n");
    for (const auto& [w, h, file] : {std::tuple{480, 640, "stake_info_480x640.png"},
                                     std::tuple{640, 480, "stake_info_640x480.png"}}) {
        MakeFrame(w, h);
        m_app.SetScreenSize(w, h);
        CStakeInfoDlg dlg;
        ASSERT_EQ(Run(dlg, false, file), IDOK);
        EXPECT_EQ(dlg.GetValueText(CStakeInfoDlg::IDC_HZ).IsEmpty(), false);
    }
    m_app.SetScreenSize(480, 640);
}

} // namespace
