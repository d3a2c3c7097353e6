// The setup check dialogs against the setup in force: the check of the
// backsight (its texts, its comment block written once, the fresh shot made
// the backsight shot) and the benchmark (the station elevation, its
// confirmation and records), driven by taps and keys in their modal runs,
// and both screens.
#include "AppPointsTestSupport.h"

#include "DlgCheckBs.h"
#include "DlgCheckShot.h"
#include "DlgShootBm.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "Orientate.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SetupDlgSupport.h"
#include "SysMetrics.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using pointstest::PointsTest;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

std::string CheckText(UINT id)
{
    return vl::enc::ToUtf8(CString(CLoadStr(id)).GetString());
}

class SetupCheckDialogsTest : public PointsTest {
protected:
    void SetUp() override
    {
        PointsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.SetInstrumentType(2);
        ASSERT_EQ(Store(L"Z", 1000, 1900, 100), 1);
        ASSERT_EQ(Store(L"A", 1000, 2000, 100), 1);
        m_ctrl = m_app.GetTraverseCtrl();
        COrientate* setup = m_ctrl->GetOrientation();
        setup->SetStationPoint(CString(L"A"));
        setup->SetBacksightPoint(CString(L"Z"));
        setup->m_BacksightAzimuth = 180.0;
        setup->m_BacksightObs = Shot{180.0, 90.0, 100.0, 1.5};
        setup->m_InstrumentHeight = 1.5;
        setup->m_AzimuthSet = setup->m_HeightSet = setup->m_ObservationSet = 1;
    }
    // One modal run of the check with the shot; the taps given run inside.
    CString RunCheck(const Shot& shot, std::vector<int> taps, const char* png = nullptr, int text = 0)
    {
        CDlgCheckBs dialog;
        dialog.Prepare(shot);
        CString shown;
        AnswerNextModal(ModalScript().Run([&, taps](CWnd* w) {
            vl::ui::test::ProcessEvents();
            if (text)
                w->GetDlgItemText(text, shown);
            if (png) {
                const std::string dir = vl::test::BuildDir() + "/screenshots";
                std::filesystem::create_directories(dir);
                EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + png));
            }
            for (int id : taps) {
                CWnd* button = w->GetDlgItem(id);
                ASSERT_NE(button, nullptr);
                CRect rc;
                button->GetClientRect(&rc);
                vl::ui::test::Tap(button, rc.CenterPoint());
                vl::ui::test::ProcessEvents();
            }
        }));
        EXPECT_EQ(dialog.DoModal(), IDOK);
        m_shotText = dialog.GetShotText();
        return shown;
    }
    // The comment block of the check: from its first line on.
    std::vector<std::string> CheckBlock()
    {
        const std::vector<std::string> lines = RawLines();
        const std::string first = "--" + CheckText(CDlgCheckBs::IDS_LINE1);
        const auto start = std::find(lines.begin(), lines.end(), first);
        if (start == lines.end())
            return {};
        EXPECT_EQ(std::count(lines.begin(), lines.end(), first), 1) << "the block is written once";
        return std::vector<std::string>(start, lines.end());
    }

    // One check-shot run ended by the button; the comment lines it wrote.
    std::vector<std::string> CheckShotBlock(const Pnt& check, const Shot* shot, const Pnt* measured,
                                            int button, const char* png = nullptr)
    {
        CDlgCheckShot dialog;
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            vl::ui::test::ProcessEvents();
            if (png) {
                const std::string dir = vl::test::BuildDir() + "/screenshots";
                std::filesystem::create_directories(dir);
                EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + png));
            }
            if (button == IDOK)
                TapAsPerson(w->GetDlgItem(IDOK));
            else
                TapAsPerson(w->GetDlgItem(IDCANCEL));
        }));
        EXPECT_EQ(dialog.Run(&check, shot, measured), button);
        const std::vector<std::string> lines = RawLinesStartingWith("--");
        // The last block: the one this run wrote.
        const std::string first = "--" + CheckText(CDlgCheckShot::IDS_LINE1);
        const auto last = std::find(lines.rbegin(), lines.rend(), first);
        return last == lines.rend() ? std::vector<std::string>()
                                    : std::vector<std::string>(last.base() - 1, lines.end());
    }

    TraverseCtrl* m_ctrl = nullptr;
    CString m_shotText;
};

} // namespace

// OK alone writes the nine comments once, the backsight shot kept.
TEST_F(SetupCheckDialogsTest, CheckBacksightOkWritesTheBlockOnce)
{
    RunCheck(Shot{180.0025, 90.0, 99.998, 1.5}, {IDOK}, "checkbs_480x640.png");
    const std::vector<std::string> block = CheckBlock();
    ASSERT_EQ(block.size(), 9u);
    EXPECT_EQ(block[2], "--" + CheckText(21167) + CheckText(CDlgCheckBs::IDS_NOT_STORED));
    EXPECT_EQ(block[1], "--" + CheckText(21166) + vl::enc::ToUtf8(m_shotText.GetString()));
    EXPECT_NE(m_shotText.Find(CString(CLoadStr(CDlgCheckBs::IDS_SHOT_SD))), -1);
    auto length = [](double v) { return vl::enc::ToUtf8(setupdlg::FormatLength(v).GetString()); };
    EXPECT_EQ(block[6], "--" + CheckText(21171) + length(100.0));
    EXPECT_EQ(block[7], "--" + CheckText(21172) + length(99.998));
    EXPECT_EQ(block[8], "--" + CheckText(21173) + length(0.002));
    EXPECT_EQ(block[3].rfind("--" + CheckText(21168) + "Hz ", 0), 0u) << block[3];
    EXPECT_NEAR(m_ctrl->GetOrientation()->m_BacksightObs.m_HzAngle, 180.0, 1e-12);
}

// Store and then OK: the fresh shot is the backsight shot, the setup is
// written again, the block once with the stored line.
TEST_F(SetupCheckDialogsTest, CheckBacksightStoreThenOkWritesTheStoredBlock)
{
    RunCheck(Shot{180.0025, 90.0, 99.998, 1.5}, {CDlgCheckBs::IDC_STORE, IDOK});
    EXPECT_NEAR(m_ctrl->GetOrientation()->m_BacksightObs.m_HzAngle, 180.0025, 1e-12);
    EXPECT_EQ(RawLinesStartingWith("LS,").size(), 1u);
    const std::vector<std::string> block = CheckBlock();
    ASSERT_EQ(block.size(), 9u);
    EXPECT_EQ(block[2], "--" + CheckText(21167) + CheckText(CDlgCheckBs::IDS_WAS_STORED));
}

// Missing values stand as text 21160: a shot without a distance (no
// distance part in its text either), a setup without a backsight point.
TEST_F(SetupCheckDialogsTest, CheckBacksightMissingValues)
{
    const CString none{CLoadStr(CDlgCheckBs::IDS_NONE)};
    for (int id : {CDlgCheckBs::IDC_DIST_MEASURED, CDlgCheckBs::IDC_DIST_DIFF, CDlgCheckBs::IDC_VERTICAL_DIFF}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(RunCheck(Shot{180.0, 90.0, Pnt::kUnset, 1.5}, {IDOK}, nullptr, id), none);
        EXPECT_EQ(m_shotText.Find(CString(CLoadStr(CDlgCheckBs::IDS_SHOT_SD))), -1);
    }
    m_ctrl->GetOrientation()->SetBacksightPoint(static_cast<CgPoint*>(nullptr));
    for (int id : {CDlgCheckBs::IDC_DIST_POINTS, CDlgCheckBs::IDC_DIST_DIFF}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(RunCheck(Shot{180.0, 90.0, 100.0, 1.5}, {IDOK}, nullptr, id), none);
    }
}

// Equal zenith angles never give a negative difference; a lower sight does.
TEST_F(SetupCheckDialogsTest, CheckBacksightVerticalDifference)
{
    const COrientate* setup = m_ctrl->GetOrientation();
    const Shot stored{180.0, 89.0, 100.0, 1.5};
    EXPECT_GE(CDlgCheckBs::VerticalDifference(stored, Shot{180.0, 89.0005, 100.0, 1.5}, setup), 0.0);
    EXPECT_LT(CDlgCheckBs::VerticalDifference(stored, Shot{180.0, 90.0, 100.0, 1.5}, setup), 0.0);
}

TEST_F(SetupCheckDialogsTest, CheckBacksightLandscape)
{
    vl::ui::SetScreenSize(640, 480);
    RunCheck(Shot{180.0025, 90.0, 99.998, 1.5}, {IDOK}, "checkbs_640x480.png");
    vl::ui::SetScreenSize(480, 640);
}

namespace {

// One modal run of the benchmark dialog; the steps run inside it. The
// answer of the run.
int RunBenchmark(Pnt* benchmark, double* height, Shot* shot, const std::function<void(CWnd*)>& steps)
{
    CDlgShootBm dialog;
    dialog.Prepare(benchmark, height, shot);
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        steps(w);
    }));
    return static_cast<int>(dialog.DoModal());
}

CString ItemText(CWnd* w, int id)
{
    CString text;
    w->GetDlgItemText(id, text);
    return text;
}

} // namespace

// A level shot with equal heights gives the typed benchmark elevation;
// confirmed, the station takes it and the raw file gets LS, RE and SP in
// this order. The second choice of the confirmation writes nothing.
TEST_F(SetupCheckDialogsTest, BenchmarkByElevationIsConfirmedAndRecorded)
{
    Pnt benchmark;
    benchmark.InitPnt();
    double height = 1.5;
    Shot shot{10.0, 90.0, 50.0, 1.5};
    const int answer = RunBenchmark(&benchmark, &height, &shot, [&](CWnd* w) {
        TypeAsPerson(w, CDlgShootBm::IDC_ELEVATION, L"120");
        TypeAsPerson(w, CDlgShootBm::IDC_TARGET_HEIGHT, L"1.5");
        EXPECT_EQ(ItemText(w, CDlgShootBm::IDC_STATION_ELEVATION), setupdlg::FormatLength(120.0));
        EXPECT_EQ(ItemText(w, CDlgShootBm::IDC_CURRENT_ELEVATION), setupdlg::FormatLength(100.0));
        EXPECT_EQ(ItemText(w, CDlgShootBm::IDC_DIFFERENCE), setupdlg::FormatLength(20.0));
        const std::string dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/benchmark_480x640.png"));
        CPrompt::ScriptAnswer(0);   // not yet
        TapAsPerson(w->GetDlgItem(IDOK));
        EXPECT_TRUE(w->IsWindowVisible());
        CPrompt::ScriptAnswer(1);
        TapAsPerson(w->GetDlgItem(IDOK));
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_NEAR(P(L"A")->getElevation(), 120.0, 1e-9);
    const std::vector<std::string> lines = RawLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(RawLinesStartingWith("RE,").size(), 1u) << "the second choice wrote something";
    const std::size_t at = lines.size() - 3;
    EXPECT_EQ(lines[at].rfind("LS,HI1.500,HR1.500", 0), 0u) << lines[at];
    EXPECT_EQ(lines[at + 1].rfind("RE,OPA,FE120.000,", 0), 0u) << lines[at + 1];
    EXPECT_EQ(lines[at + 2].rfind("SP,PNA,", 0), 0u) << lines[at + 2];
}

// Point mode: a stored benchmark gives its elevation; an unknown id clears
// the point, OK and the results; the pick button ends the run with 3.
// Without a distance, or with a station without elevation, nothing is
// computed with the unset value.
TEST_F(SetupCheckDialogsTest, BenchmarkByPointAndWhatCannotBeComputed)
{
    ASSERT_EQ(Store(L"BM", 1050, 2000, 101.25), 1);
    Pnt benchmark = P(L"BM")->getPnt();
    double height = 1.5;
    Shot shot{10.0, 90.0, 50.0, 1.5};
    int answer = RunBenchmark(&benchmark, &height, &shot, [&](CWnd* w) {
        EXPECT_EQ(w->IsDlgButtonChecked(CDlgShootBm::IDC_MODE_POINT), 1u);
        EXPECT_EQ(ItemText(w, CDlgShootBm::IDC_STATION_ELEVATION), setupdlg::FormatLength(101.25));
        TypeAsPerson(w, CDlgShootBm::IDC_POINT, L"NOPE");
        TypeAsPerson(w, CDlgShootBm::IDC_TARGET_HEIGHT, L"1.5");
        EXPECT_FALSE(w->GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_EQ(ItemText(w, CDlgShootBm::IDC_STATION_ELEVATION), CString());
        EXPECT_EQ(ItemText(w, CDlgShootBm::IDC_DIFFERENCE), CString());
        TapAsPerson(w->GetDlgItem(CDlgShootBm::IDC_PICK));
    });
    EXPECT_EQ(answer, CDlgShootBm::kAnswerPick);
    EXPECT_EQ(benchmark.m_pPoint, nullptr);

    Shot noDistance{10.0, 90.0, Pnt::kUnset, 1.5};
    answer = RunBenchmark(&benchmark, &height, &noDistance, [&](CWnd* w) {
        TapAsPerson(w->GetDlgItem(CDlgShootBm::IDC_MODE_ELEVATION));
        EXPECT_EQ(ItemText(w, CDlgShootBm::IDC_STATION_ELEVATION), CString());
        EXPECT_FALSE(w->GetDlgItem(IDOK)->IsWindowEnabled());
        w->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(answer, IDCANCEL);

    Store(L"A", 1000, 2000, Pnt::kUnset);
    vl::ui::SetScreenSize(640, 480);
    answer = RunBenchmark(&benchmark, &height, &shot, [&](CWnd* w) {
        TapAsPerson(w->GetDlgItem(CDlgShootBm::IDC_MODE_ELEVATION));
        TypeAsPerson(w, CDlgShootBm::IDC_ELEVATION, L"120");
        TypeAsPerson(w, CDlgShootBm::IDC_TARGET_HEIGHT, L"1.5");
        EXPECT_EQ(ItemText(w, CDlgShootBm::IDC_STATION_ELEVATION), setupdlg::FormatLength(120.0));
        EXPECT_EQ(ItemText(w, CDlgShootBm::IDC_CURRENT_ELEVATION), CString());
        EXPECT_EQ(ItemText(w, CDlgShootBm::IDC_DIFFERENCE), CString());
        const std::string dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/benchmark_640x480.png"));
        w->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    vl::ui::SetScreenSize(480, 640);
    EXPECT_EQ(answer, IDCANCEL);
}

// A measured point against the check point: nine lines, the same for OK and
// Cancel; equal points give differences and a distance of 0.
TEST_F(SetupCheckDialogsTest, CheckShotOfAMeasuredPoint)
{
    const Pnt check = P(L"Z")->getPnt();
    Pnt measured(L"", 1000.0, 1900.012, 100.0);
    const std::vector<std::string> ok = CheckShotBlock(check, nullptr, &measured, IDOK, "checkshot_480x640.png");
    ASSERT_EQ(ok.size(), 9u);
    EXPECT_EQ(ok[1], "--" + CheckText(CDlgCheckShot::IDS_LINE_POINT) + "Z");
    EXPECT_EQ(ok[5], "--" + CheckText(CDlgCheckShot::IDS_LINE_DISTANCE) +
                         vl::enc::ToUtf8(setupdlg::FormatLength(0.012).GetString()));
    ASSERT_EQ(m_app.GetZIRRaw()->SetFile(kRaw, 1), 1);
    const std::vector<std::string> cancelled = CheckShotBlock(check, nullptr, &measured, IDCANCEL);
    EXPECT_EQ(cancelled, ok);

    ASSERT_EQ(m_app.GetZIRRaw()->SetFile(kRaw, 1), 1);
    const std::vector<std::string> same = CheckShotBlock(check, nullptr, &check, IDOK);
    ASSERT_EQ(same.size(), 9u);
    const std::string zero = vl::enc::ToUtf8(setupdlg::FormatLength(0.0).GetString());
    EXPECT_EQ(same[5], "--" + CheckText(CDlgCheckShot::IDS_LINE_DISTANCE) + zero);
}

// A shot from the station A onto Z: ten lines, the shot's among them; the
// measured point is where the setup puts the shot.
TEST_F(SetupCheckDialogsTest, CheckShotOfAShot)
{
    const Pnt check = P(L"Z")->getPnt();
    const Shot shot{180.0, 90.0, 100.0, 1.5};
    const std::vector<std::string> lines = CheckShotBlock(check, &shot, nullptr, IDOK);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[6], "--" + CheckText(CDlgCheckShot::IDS_LINE_SHOT) +
                            vl::enc::ToUtf8(CDlgCheckShot::FormatShot(shot).GetString()));
    const std::string zero = vl::enc::ToUtf8(setupdlg::FormatLength(0.0).GetString());
    EXPECT_EQ(lines[5], "--" + CheckText(CDlgCheckShot::IDS_LINE_DISTANCE) + zero);
}
