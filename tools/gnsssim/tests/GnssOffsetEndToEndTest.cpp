// A GNSS offset point through the real program only (start-up, frame,
// bars and dialogs, driven by taps): the simulator's Qelmor receiver on a
// pseudo-terminal that "COM8:" reaches, connected from the instrument
// screen; the offset mode chosen on the instrument bar's mode button and
// started by its measure button; the target measured by the point
// measurement until its epochs are complete; the direction and distances
// typed; the offset point stored through the store-point dialog into the
// project's database with its own position and its records in the raw
// file; a second offset point from the same target averaged into the first,
// its held records still carrying their offset.
#include "../../../app/tests/FreshProgramTest.h"
#include "CgPoint.h"
#include "CoordAveragerDlg.h"
#include "DlgEditPnts.h"
#include "ExistPntDlg.h"
#include "G2.h"
#include "LoadStr.h"
#include "GPSOffsetDlg.h"
#include "GPSPosition.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "QelmorSim.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "QelmorRoverSteps.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kOffsetRoverCom = 8;
// The point measurement's real-time status line and the text it shows once
// the occupation is complete.
constexpr int kMeasureStatusLine = 3028;
constexpr UINT kMeasureComplete = 27056;

class GnssOffsetDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
};

// The raw file's record that starts with the prefix (empty when none).
std::string OffsetRawRecord(const std::string& raw, const std::string& prefix)
{
    const std::size_t at = raw.find("\n" + prefix);
    if (at == std::string::npos)
        return std::string();
    const std::size_t end = raw.find_first_of("\r\n", at + 1);
    return raw.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

TEST_F(GnssOffsetDayTest, OffsetPointFromAMeasuredTarget)
{
    gnsssim::Simulator sim;
    std::shared_ptr<gnsssim::QelmorReceiver> receiver;
    ASSERT_NO_FATAL_FAILURE(PlugQelmorRover(sim, kOffsetRoverCom, gnsssim::QelmorReceiver::Family::Novatel, false,
                                            gnsssim::kQelmorNovatelModelId, &receiver));

    CVeltranoApp app;
    AnswerNewProject(L"Offset1");
    AnswerOtherInstrument(gnsssim::kQelmorProfileName, "offset_chooser_480x640.png");
    AnswerNextModal(ModalScript()
                        .Run([&receiver](CWnd*) {
                            vl::ui::test::PumpUntil([&] { return receiver->Commands().size() >= 3; }, 20000);
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    CSvPnts* store = app.GetPnts();
    ASSERT_NE(store, nullptr);
    const int pointsBefore = store->GetPointCount();

    // The offset mode from the mode button's page.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 36, L"GNSS Offset"); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    ASSERT_EQ(bar->GetMeasureMode(), 36);

    Pnt target;
    struct FirstOffsetPoint {
        double north = 0.0, east = 0.0, elevation = 0.0;
        int hasGeodetic = -1;
        double latitude = 0.0, longitude = 0.0, height = 0.0;
    } firstStored;
    bool offsetShown = false, measured = false;
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* offset = dynamic_cast<CGPSOffsetDlg*>(w);
        ASSERT_NE(offset, nullptr);
        offsetShown = true;
        EXPECT_FALSE(w->GetDlgItem(IDOK)->IsWindowEnabled()) << "no target yet";
        // Measure: the point measurement runs until its epochs are in, then OK.
        AnswerNextModal(PersonStep([&](CWnd* m) {
            CWnd* status = m->GetDlgItem(kMeasureStatusLine);
            ASSERT_NE(status, nullptr);
            const CString complete{CLoadStr(kMeasureComplete)};
            CString shown;
            ASSERT_TRUE(vl::ui::test::PumpUntil(
                [&] {
                    status->GetWindowText(shown);
                    return shown == complete;
                },
                30000))
                << "the occupation did not complete: " << CStringA(shown).GetString();
            measured = true;
            TapAsPerson(m->GetDlgItem(IDOK));
        }));
        TapAsPerson(w->GetDlgItem(CGPSOffsetDlg::IDC_MEASURE));
        ASSERT_TRUE(measured);
        ASSERT_EQ(offset->HasTarget(), 1);
        target = offset->GetTarget();
        CString shown;
        w->GetDlgItemText(CGPSOffsetDlg::IDC_VALUE0, shown);
        EXPECT_FALSE(shown.IsEmpty());

        TypeAsPerson(w, CGPSOffsetDlg::IDC_DIRECTION, L"90");
        TypeAsPerson(w, CGPSOffsetDlg::IDC_HORIZONTAL, L"2.5");
        TypeAsPerson(w, CGPSOffsetDlg::IDC_VERTICAL, L"-0.5");
        ReceiverShot(w, "gnss_offset_e2e_480x640.png");
        AnswerNextModal(PersonStep([](CWnd* s) {
            ASSERT_NE(dynamic_cast<CDlgEditPnts*>(s), nullptr);
            TypeAsPerson(s, CDlgEditPnts::IDC_POINT_ID, L"900");
            TypeAsPerson(s, CDlgEditPnts::IDC_DESCRIPTION, L"TREE");
            TapAsPerson(s->GetDlgItem(IDOK));
        }));
        TapAsPerson(w->GetDlgItem(IDOK));
        if (CgPoint* first = store->FindPoint(L"900"))
            firstStored = FirstOffsetPoint{first->getNorthing(), first->getEasting(), first->getElevation(),
                                           first->HasGeodetic(), first->GetLat(), first->GetLon(), first->GetHgt()};

        // A second offset from the same target, 3 m true south and level,
        // stored under 900 again and averaged into it.
        TypeAsPerson(w, CGPSOffsetDlg::IDC_DIRECTION, L"180");
        TypeAsPerson(w, CGPSOffsetDlg::IDC_HORIZONTAL, L"3");
        TypeAsPerson(w, CGPSOffsetDlg::IDC_VERTICAL, L"0");
        AnswerNextModal(PersonStep([](CWnd* s) {
            ASSERT_NE(dynamic_cast<CDlgEditPnts*>(s), nullptr);
            TypeAsPerson(s, CDlgEditPnts::IDC_POINT_ID, L"900");
            TapAsPerson(s->GetDlgItem(IDOK));
        }));
        AnswerNextModal(PersonStep([](CWnd* exist) {
            ASSERT_NE(dynamic_cast<CExistPntDlg*>(exist), nullptr);
            TapAsPerson(exist->GetDlgItem(CExistPntDlg::IDC_AVERAGE));
        }));
        AnswerNextModal(PersonStep([](CWnd* averaging) {
            ASSERT_NE(dynamic_cast<CCoordAveragerDlg*>(averaging), nullptr);
            TapAsPerson(averaging->GetDlgItem(CKWDialog::IDC_THIRD_BUTTON));   // store the average
        }));
        AnswerNextModal(PersonStep([](CWnd* s) {
            ASSERT_NE(dynamic_cast<CDlgEditPnts*>(s), nullptr);
            TapAsPerson(s->GetDlgItem(IDOK));
        }));
        TapAsPerson(w->GetDlgItem(IDOK));
        TapAsPerson(w->GetDlgItem(IDCANCEL));
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 40000));
    ASSERT_TRUE(offsetShown);

    // The point lies 2.5 m true east of the target and 0.5 m below it:
    // both back to latitude and longitude through the project's system,
    // their difference on the ellipsoid's radii of curvature.
    EXPECT_EQ(store->GetPointCount(), pointsBefore + 1);
    ASSERT_NE(firstStored.hasGeodetic, -1) << "the first offset point was not stored";
    double lat[2], lon[2], height[2];
    CGPSPosition* converter = g2->GetPosition();
    ASSERT_NE(converter->GridToGeodetic(target.y, target.x, target.z, &lat[0], &lon[0], &height[0]), 4);
    ASSERT_NE(converter->GridToGeodetic(firstStored.north, firstStored.east, firstStored.elevation, &lat[1], &lon[1],
                                        &height[1]),
              4);
    constexpr double kA = 6378137.0, kE2 = 0.00669437999014, kRad = 3.14159265358979323846 / 180.0;
    const double w = 1.0 - kE2 * std::pow(std::sin(lat[0] * kRad), 2.0);
    const double meridian = kA * (1.0 - kE2) / std::pow(w, 1.5), normal = kA / std::sqrt(w);
    const auto eastOf = [&](double longitude) {
        return normal * std::cos(lat[0] * kRad) * (longitude - lon[0]) * kRad;
    };
    EXPECT_NEAR(eastOf(lon[1]), 2.5, 0.002);
    EXPECT_NEAR(meridian * (lat[1] - lat[0]) * kRad, 0.0, 0.002);
    EXPECT_NEAR(firstStored.elevation - target.z, -0.5, 0.002);
    // Its latitude, longitude and height are its own, not the target's.
    ASSERT_EQ(firstStored.hasGeodetic, 1);
    EXPECT_NEAR(eastOf(firstStored.longitude), 2.5, 0.002);
    EXPECT_NEAR(meridian * (firstStored.latitude - lat[0]) * kRad, 0.0, 0.002);
    EXPECT_NEAR(firstStored.height - height[0], -0.5, 0.002);

    // The average of the two offset points: 2.5 m east and 0.5 m below,
    // 3 m south and level.
    CgPoint* point = store->FindPoint(L"900");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->getDesc(), CString(L"TREE"));
    double averageLat = 0.0, averageLon = 0.0, averageHeight = 0.0;
    ASSERT_NE(converter->GridToGeodetic(point->getNorthing(), point->getEasting(), point->getElevation(),
                                        &averageLat, &averageLon, &averageHeight),
              4);
    EXPECT_NEAR(eastOf(averageLon), 1.25, 0.002);
    EXPECT_NEAR(meridian * (averageLat - lat[0]) * kRad, -1.5, 0.002);
    EXPECT_NEAR(point->getElevation() - target.z, -0.25, 0.002);

    const std::string raw = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Offset1\\Offset1.raw"));
    const std::string offset = OffsetRawRecord(raw, "GO,PN900,");
    EXPECT_NE(offset.find(",SD2.5495,"), std::string::npos) << offset;
    EXPECT_EQ(OffsetRawRecord(raw, "--User Entered GNSS Offset: "),
              "--User Entered GNSS Offset: AZ=90.00000,HD=2.5000,VD=-0.5000");
    const std::string stored = OffsetRawRecord(raw, "GS,PN900,");
    EXPECT_NE(stored.find(",--TREE"), std::string::npos) << stored;
    // The averaged measurement's records follow the first point's, with
    // their own offset.
    const std::size_t second = raw.find("GO,PN900,", raw.find("GO,PN900,") + 1);
    ASSERT_NE(second, std::string::npos) << raw;
    const std::string later = raw.substr(second);
    EXPECT_NE(later.substr(0, later.find_first_of("\r\n")).find(",SD3.0000,"), std::string::npos) << later;
    EXPECT_NE(later.find("\n--User Entered GNSS Offset: AZ=180.00000,HD=3.0000,VD=0.0000"), std::string::npos)
        << later;

    EXPECT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    app.ExitInstance();
}

} // namespace
