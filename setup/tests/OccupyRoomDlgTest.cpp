// Room occupation: the station and the turned frame computed from the two
// shots, the points stored under the next ids, the raw records with and
// without the baseline points, the tape check, the replace question, a
// third shot, Cancel, and the three pages on the screen, driven by taps and
// keys.
#include "SetupDlgTestSupport.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "OccupyRoomDlg.h"
#include "SurveyUtility.h"

#include <algorithm>
#include <cmath>

namespace {

using setupdlgtest::SetupDlgTest;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using RoomDlg = COccupyRoomDlg;

// The origin typed at (E 500, N 800, Z 10); the instrument 1.5 high; the
// origin read at circle 20 degrees, the baseline point 30 degrees clockwise
// of it.
const Shot kToOrigin{20.0, 85.0, 12.0, 1.2};
const Shot kToBaseline{50.0, 91.0, 18.0, 1.3};

class OccupyRoomDlgTest : public SetupDlgTest {
protected:
    void SetUp() override
    {
        SetupDlgTest::SetUp();
        m_app.GetUtil()->SetUnitAng(ANG_DEGREES);
    }
    // The input page as a person fills it: direction by the arrow key on the
    // focused list,
    // height and origin typed, then the measure button (end code 3).
    static ModalScript FillInputAndMeasure(int directionSteps)
    {
        return ModalScript()
            .Run([directionSteps](CWnd* dlg) {
                vl::ui::test::ProcessEvents();
                CWnd* list = dlg->GetDlgItem(RoomDlg::IDC_DIRECTION);
                list->SetFocus();
                for (int i = 0; i < directionSteps; ++i)
                    vl::ui::test::PressKey(list, VK_DOWN);
                TypeInto(dlg, RoomDlg::IDC_HEIGHT, L"1.5");
                TypeInto(dlg, RoomDlg::IDC_ORIGIN_EAST, L"500");
                TypeInto(dlg, RoomDlg::IDC_ORIGIN_NORTH, L"800");
                TypeInto(dlg, RoomDlg::IDC_ORIGIN_ELEV, L"10");
                TapItem(dlg, RoomDlg::IDC_HEIGHT);
                TapItem(dlg, RoomDlg::IDC_THIRD_BUTTON);
            })
            .Keep();
    }
    // Input page and the two shots.
    void Measure(RoomDlg& dlg, int direction)
    {
        dlg.TakeShot(nullptr, 1);
        AnswerNextModal(FillInputAndMeasure(direction));
        ASSERT_EQ(dlg.DoModal(), RoomDlg::END_MEASURE);
        ASSERT_EQ(dlg.GetDirection(), direction);
        EXPECT_EQ(Bar().GetMeasureMode(), 22);
        ASSERT_EQ(dlg.TakeShot(&kToOrigin, 0), 0);
        ASSERT_EQ(dlg.TakeShot(&kToBaseline, 0), 1);
    }
    // Results page: optionally the tape check; then the points page with
    // OK. End code 2.
    void Finish(RoomDlg& dlg, const wchar_t* tape, CString* difference = nullptr)
    {
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                vl::ui::test::ProcessEvents();
                                EXPECT_TRUE(Shown(w, RoomDlg::IDC_STATION_EAST));
                                EXPECT_FALSE(Shown(w, RoomDlg::IDC_ORIGIN_EAST));
                                if (tape) {
                                    TypeInto(w, RoomDlg::IDC_TAPE, tape);
                                    TapItem(w, RoomDlg::IDC_CHECK);
                                    if (difference)
                                        *difference = ItemText(w, RoomDlg::IDC_DIFFERENCE);
                                }
                                TapItem(w, IDOK);
                                EXPECT_EQ(static_cast<RoomDlg*>(w)->GetPage(), RoomDlg::PAGE_POINTS);
                                EXPECT_TRUE(Shown(w, RoomDlg::IDC_STATION_DESC));
                                EXPECT_FALSE(Shown(w, RoomDlg::IDC_STATION_EAST));
                                TapItem(w, IDOK);
                            })
                            .Keep());
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    std::vector<std::string> Comments()
    {
        std::vector<std::string> out;
        for (const std::string& line : RawLines())
            if (line.rfind("--", 0) == 0)
                out.push_back(line.substr(2));
        return out;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& text)
    {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
};

// Direction 1 turns the frame so that the baseline's azimuth is exactly 90
// degrees; the station's elevation comes from the first shot alone; the
// station, origin and baseline point are stored under the next ids and the
// station becomes the setup in force, oriented on the origin.
TEST_F(OccupyRoomDlgTest, StationFromTwoShots)
{
    RoomDlg dlg;
    Measure(dlg, 1);
    const Pnt& station = dlg.GetStation();
    const Pnt& origin = dlg.GetOrigin();
    const Pnt& baseline = dlg.GetBaselinePoint();
    EXPECT_NEAR(origin.x, 500.0, 1e-9);
    EXPECT_NEAR(origin.y, 800.0, 1e-9);
    EXPECT_NEAR(azm(origin, baseline), 90.0, 1e-9);
    EXPECT_NEAR(dist(origin, station, 1), hdist(kToOrigin), 1e-9);
    EXPECT_NEAR(station.z, 10.0 + 1.2 - vdist(kToOrigin) - 1.5, 1e-9);
    // The baseline length from the two plan distances and the angle between.
    const double a = hdist(kToOrigin), b = hdist(kToBaseline);
    const double plan = std::sqrt(a * a + b * b - 2 * a * b * std::cos(30.0 * kDegToRad));
    const double dz = baseline.z - origin.z;
    EXPECT_NEAR(dlg.GetBaselineLength(), std::sqrt(plan * plan + dz * dz), 1e-6);
    EXPECT_EQ(station.GetIdTxt(), CString(L"1"));
    EXPECT_EQ(origin.GetIdTxt(), CString(L"2"));
    EXPECT_EQ(baseline.GetIdTxt(), CString(L"3"));
    ASSERT_NE(P(L"3"), nullptr);
    EXPECT_NEAR(P(L"3")->getEasting(), baseline.x, 1e-6);
    COrientate* inForce = m_ctrl->GetOrientation();
    EXPECT_EQ(inForce->GetStationPoint(), P(L"1"));
    EXPECT_NEAR(inForce->m_BacksightAzimuth, azm(station, origin), 1e-9);
    EXPECT_NEAR(Driver()->GetTargetHeight(4), 1.5, 1e-9);
}

// A third shot while two are held changes nothing until the next measure
// command.
TEST_F(OccupyRoomDlgTest, ThirdShotIgnored)
{
    RoomDlg dlg;
    Measure(dlg, 0);
    const Pnt baseline = dlg.GetBaselinePoint();
    const Shot third{200.0, 70.0, 55.0, 2.0};
    EXPECT_EQ(dlg.TakeShot(&third, 0), 0);
    EXPECT_EQ(dlg.GetShotCount(), 2);
    EXPECT_NEAR(dlg.GetBaselinePoint().x, baseline.x, 1e-12);
    EXPECT_NEAR(dlg.GetBaselinePoint().y, baseline.y, 1e-12);
    EXPECT_EQ(P(L"4"), nullptr);
}

// With the baseline points stored: the room comments, the tape check, the
// origin and both shots, SP records for origin and baseline point, then the
// setup block oriented on the origin. The typed descriptions are stored and
// remembered.
TEST_F(OccupyRoomDlgTest, RawRecordsWithBaselinePoints)
{
    m_services.SetStoreBaselinePnt(1);
    m_services.SetRoomDescription(CSetupDialogServices::kRoomStation, L"STA");
    RoomDlg dlg;
    Measure(dlg, 1);
    CString difference;
    Finish(dlg, L"20", &difference);
    const CString expected = m_app.GetUtil()->FormatDistance(dlg.GetBaselineLength() - 20.0, DistanceFormat{});
    EXPECT_EQ(difference, expected);
    const std::vector<std::string> comments = Comments();
    EXPECT_TRUE(Has(comments, "Room occupation"));
    EXPECT_TRUE(Has(comments, "Baseline azimuth: 90\xC2\xB0 (east)"));
    EXPECT_TRUE(Has(comments, "Measured Distance Check: 20"));
    EXPECT_TRUE(Has(comments, "N 800.0000,E 500.0000,EL10.0000,--Origin Pnt"));
    EXPECT_EQ(RawLinesStartingWith("SP,PN2,").size(), 1u);
    EXPECT_EQ(RawLinesStartingWith("SP,PN3,").size(), 1u);
    const std::vector<std::string> oc = RawLinesStartingWith("OC,OP1");
    EXPECT_EQ(oc.size(), 1u);
    EXPECT_EQ(RawLinesStartingWith("BK,OP1,BP2,").size(), 1u);
    EXPECT_EQ(m_ctrl->GetOrientation()->GetBacksightPoint(), P(L"2"));
    EXPECT_EQ(P(L"1")->getDesc(), CString(L"STA"));
    EXPECT_EQ(m_services.GetRoomDescription(CSetupDialogServices::kRoomStation), CString(L"STA"));
}

// Without the baseline points: the two room comments and the setup block
// only, and the station oriented by its azimuth alone. A check without a
// tape distance changes nothing.
TEST_F(OccupyRoomDlgTest, RawRecordsWithoutBaselinePoints)
{
    m_services.SetStoreBaselinePnt(0);
    RoomDlg dlg;
    Measure(dlg, 2);
    Finish(dlg, L"");
    const std::vector<std::string> comments = Comments();
    EXPECT_TRUE(Has(comments, "Room occupation"));
    EXPECT_TRUE(Has(comments, "Baseline azimuth: 180\xC2\xB0 (south)"));
    EXPECT_FALSE(Has(comments, "Measured Distance Check - Not Measured"));
    EXPECT_TRUE(RawLinesStartingWith("SP,PN2,").empty());
    EXPECT_TRUE(RawLinesStartingWith("SP,PN3,").empty());
    EXPECT_EQ(RawLinesStartingWith("OC,OP1").size(), 1u);
    EXPECT_EQ(m_ctrl->GetOrientation()->GetBacksightPoint(), nullptr);
}

// Store on, no tape distance: the raw file says the check was not made.
TEST_F(OccupyRoomDlgTest, NotMeasuredCheck)
{
    m_services.SetStoreBaselinePnt(1);
    RoomDlg dlg;
    Measure(dlg, 3);
    Finish(dlg, nullptr);
    const std::vector<std::string> comments = Comments();
    EXPECT_TRUE(Has(comments, "Calculated Baseline Length (3D): N/A"));
    EXPECT_TRUE(Has(comments, "Measured Distance Check - Not Measured"));
    EXPECT_TRUE(Has(comments, "Measured Difference - N/A"));
}

// Cancel on the results page deletes the three points it stored.
TEST_F(OccupyRoomDlgTest, CancelDeletesTheThreePoints)
{
    RoomDlg dlg;
    Measure(dlg, 0);
    ASSERT_NE(P(L"1"), nullptr);
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            TapItem(w, IDCANCEL);
                        })
                        .Keep());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(P(L"1"), nullptr);
    EXPECT_EQ(P(L"2"), nullptr);
    EXPECT_EQ(P(L"3"), nullptr);
    EXPECT_NE(P(L"STN"), nullptr);
}

// A complete setup in force asks text 16653 first; declining ends with 2.
TEST_F(OccupyRoomDlgTest, AsksBeforeReplacingASetup)
{
    COrientate* setup = m_ctrl->GetOrientation();
    setup->SetStationPoint(P(L"STN"));
    setup->m_AzimuthSet = setup->m_HeightSet = setup->m_ObservationSet = 1;
    setup->m_BacksightObs = Shot{0.0, 90.0, 10.0, 0.0};
    RoomDlg dlg;
    dlg.TakeShot(nullptr, 1);
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(LastPrompt(), Text(RoomDlg::IDS_REPLACE_SETUP));
}

// The three pages on both screens (the template is the same; its controls
// are placed for the portrait screen and scaled).
TEST_F(OccupyRoomDlgTest, LooksFinishedOnBothScreens)
{
    m_services.SetStoreBaselinePnt(1);
    for (const auto& size : {std::pair<int, int>{480, 640}, std::pair<int, int>{640, 480}}) {
        Screen(size.first, size.second);
        const std::string suffix = std::to_string(size.first) + "x" + std::to_string(size.second);
        RoomDlg dlg;
        dlg.TakeShot(nullptr, 1);
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                vl::ui::test::ProcessEvents();
                                TypeInto(w, RoomDlg::IDC_ORIGIN_EAST, L"500");
                                TapItem(w, RoomDlg::IDC_HEIGHT);
                                EXPECT_TRUE(vl::ui::RenderToPng(w, ShotFolder() + "/room_input_" + suffix + ".png"));
                                TapItem(w, RoomDlg::IDC_THIRD_BUTTON);
                            })
                            .Keep());
        ASSERT_EQ(dlg.DoModal(), RoomDlg::END_MEASURE);
        dlg.TakeShot(&kToOrigin, 0);
        dlg.TakeShot(&kToBaseline, 0);
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                vl::ui::test::ProcessEvents();
                                TypeInto(w, RoomDlg::IDC_TAPE, L"20");
                                TapItem(w, RoomDlg::IDC_CHECK);
                                EXPECT_TRUE(
                                    vl::ui::RenderToPng(w, ShotFolder() + "/room_results_" + suffix + ".png"));
                                TapItem(w, IDOK);
                                vl::ui::test::ProcessEvents();
                                EXPECT_TRUE(vl::ui::RenderToPng(w, ShotFolder() + "/room_points_" + suffix + ".png"));
                                TapItem(w, IDCANCEL);
                            })
                            .Keep());
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

} // namespace
