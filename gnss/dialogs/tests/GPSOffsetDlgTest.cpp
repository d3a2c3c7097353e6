// The GNSS offset point dialog on a real point database and raw file: the
// target handed over by the measurement and shown in project coordinates,
// typed offsets stored through the store-point dialog with localisation (grid
// offsets) and without it (through the target's local frame), the raw
// records of each stored point, the direction from a start and an end point,
// cancelled measurements, and both layouts rendered.
#include "GPSOffsetDlg.h"

#include "../../../measure/tests/MeasureDialogInput.h"
#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "DlgEditPnts.h"
#include "G2.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "Transform.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using OffsetDlg = CGPSOffsetDlg;

// The point settings of the test application, and the store-point road of
// the program: the store dialog on the point.
class OffsetStoreServices : public CPointsServices {
public:
    explicit OffsetStoreServices(CPointsServices* inner) : m_inner(inner) {}
    CString GetPointIDRangeMin() override { return m_inner->GetPointIDRangeMin(); }
    CString GetPointIDRangeMax() override { return m_inner->GetPointIDRangeMax(); }
    int GetPointIDInterval() override { return m_inner->GetPointIDInterval(); }
    int GetLineToggle() override { return m_inner->GetLineToggle(); }
    void SetLineToggle(int command) override { m_inner->SetLineToggle(command); }
    int StorePointWithAveraging(CSaveRawHelper* averaging, CDlgEditPnts* dialog, Pnt& point, int flags,
                                const Shot* shot, const G2DataStatistics* gnss, LPCTSTR description) override
    {
        ++stores;
        withSaver = averaging != nullptr;
        storeFlags = flags;
        if (!dialog)
            return -1;
        return dialog->StorePoint(&point, flags, const_cast<Shot*>(shot), const_cast<G2DataStatistics*>(gnss),
                                  description);
    }
    int stores = 0;
    bool withSaver = false;
    int storeFlags = 0;

private:
    CPointsServices* m_inner;
};

// A tap on a button of the dialog (repeated taps stay single clicks).
void TapButton(CWnd& dialog, int id)
{
    CWnd* button = dialog.GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsWindowVisible());
    ASSERT_TRUE(button->IsWindowEnabled());
    CRect rc;
    button->GetClientRect(&rc);
    vl::ui::test::Tap(button, rc.CenterPoint());
    vl::ui::test::ProcessEvents();
}

// Grid = degrees × 1e5, heights unchanged: 1e-5° of latitude is 1 m north.
int OffsetTestGrid(double lat, double lon, double h, double* n, double* e, double* z)
{
    *n = lat * 1e5;
    *e = lon * 1e5;
    *z = h;
    return 1;
}

class GPSOffsetDlgTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_previous = PointsServices::Install(&m_services);
        m_g2 = m_app.GetG2();
        m_g2->GetPosition()->m_Converter = OffsetTestGrid;
        // A measurement at 0° 0' with its grid position 1000 N, 2000 E, 100.
        SetMeasured(0.0, 0.0, 0.0, 1000.0, 2000.0, 100.0);
    }
    void TearDown() override
    {
        PointsServices::Install(m_previous);
        InstrumentsTest::TearDown();
    }

    void SetMeasured(double lat, double lon, double h, double north, double east, double elev)
    {
        m_measured = Pnt(L"", east, north, elev);
        m_statistics = G2DataStatistics();
        m_statistics.m_Position.m_Latitude = lat;
        m_statistics.m_Position.m_Longitude = lon;
        m_statistics.m_Position.m_Height = h;
        m_statistics.m_Position.m_SigmaLatitude = 0.01;
        m_statistics.m_Position.m_SigmaLongitude = 0.01;
        m_statistics.m_Position.m_SigmaHeight = 0.02;
        m_statistics.m_SolutionType = G2_SOLUTION_FIXED;
    }
    void UseLocalisation(int on) { m_app.GetTransform()->SetMethod(on ? CTransform::METHOD_SIMILARITY : 0); }

    // Runs the dialog; its measurements answer with the current measured
    // point while m_accept is 1. `steps` run inside its modal loop.
    void Run(const std::function<void(OffsetDlg&)>& steps)
    {
        OffsetDlg dialog(m_g2);
        dialog.m_MeasureForOffset = [this] {
            ++m_measurements;
            if (m_accept != 1)
                return 0;
            G2Data data;
            m_g2->KeepOffsetMeasurement(m_measured, m_statistics, data, COleDateTime(2026, 12, 17, 8, 0, 0),
                                        COleDateTime(2026, 12, 17, 8, 0, 5), 0, 0, 0);
            return 1;
        };
        bool ran = false;
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            vl::ui::test::ProcessEvents();
            ASSERT_EQ(w, &dialog);
            ran = true;
            steps(dialog);
            dialog.OnCancel();
        }));
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(ran);
    }
    static void Type(OffsetDlg& dialog, int id, const wchar_t* text)
    {
        MeasureTypeItem(&dialog, id, text);
        // Leaving the field reads it.
        MeasureTapItem(&dialog, id == OffsetDlg::IDC_VERTICAL ? OffsetDlg::IDC_DIRECTION : OffsetDlg::IDC_VERTICAL);
    }
    // OK with the store dialog answered: the id typed and stored.
    static void Store(OffsetDlg& dialog, const wchar_t* id)
    {
        AnswerNextModal(ModalScript().SetText(CDlgEditPnts::IDC_POINT_ID, id).Press(IDOK));
        TapButton(dialog, IDOK);
    }
    static CString Shown(OffsetDlg& dialog, int id)
    {
        CString text;
        dialog.GetDlgItemText(id, text);
        return text;
    }

    OffsetStoreServices m_services{&PointsServices::Get()};
    CPointsServices* m_previous = nullptr;
    G2* m_g2 = nullptr;
    Pnt m_measured;
    G2DataStatistics m_statistics;
    int m_accept = 1;
    int m_measurements = 0;
};

// The target's values come from the target, not from whatever triple the
// survey utility held before; OK is enabled only with a target, and a
// cancelled measurement keeps the target it had.
TEST_F(GPSOffsetDlgTest, MeasuredTargetIsShownAndKept)
{
    m_app.GetUtil()->SetCoordValue(1.0, 2.0, 3.0);
    Run([&](OffsetDlg& dialog) {
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_EQ(Shown(dialog, OffsetDlg::IDC_VALUE0), CString(L""));
        EXPECT_EQ(Shown(dialog, OffsetDlg::IDC_LABEL0), m_app.GetUtil()->GetCoordLabel(0));
        EXPECT_EQ(Shown(dialog, OffsetDlg::IDC_START_END), CString(L"Choose Start and End Points"));
        TapButton(dialog, OffsetDlg::IDC_MEASURE);
        EXPECT_EQ(dialog.HasTarget(), 1);
        EXPECT_TRUE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_EQ(Shown(dialog, OffsetDlg::IDC_VALUE0), CString(L"1000.000m"));
        EXPECT_EQ(Shown(dialog, OffsetDlg::IDC_VALUE1), CString(L"2000.000m"));
        EXPECT_EQ(Shown(dialog, OffsetDlg::IDC_VALUE2), CString(L"100.000m"));

        m_accept = 0;
        TapButton(dialog, OffsetDlg::IDC_MEASURE);
        EXPECT_EQ(dialog.HasTarget(), 1);
        EXPECT_EQ(Shown(dialog, OffsetDlg::IDC_VALUE0), CString(L"1000.000m"));
    });
    EXPECT_EQ(m_measurements, 2);
    EXPECT_EQ(m_app.m_EventSounds, (std::vector<int>{2, 2}));
}

// A manager that answers "measured" without handing a measurement over (no
// receiver connected) leaves the dialog without a target, even when an
// earlier measurement is still kept by the manager.
TEST_F(GPSOffsetDlgTest, AnswerWithoutMeasurementGivesNoTarget)
{
    G2Data data;
    m_g2->KeepOffsetMeasurement(m_measured, m_statistics, data, COleDateTime(), COleDateTime(), 0, 0, 0);
    OffsetDlg dialog(m_g2);
    AnswerNextModal(ModalScript().Run([&](CWnd*) {
        vl::ui::test::ProcessEvents();
        TapButton(dialog, OffsetDlg::IDC_MEASURE);
        EXPECT_EQ(dialog.HasTarget(), 0);
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->IsWindowEnabled());
        dialog.OnCancel();
    }));
    dialog.DoModal();
}

// With a localisation the offsets add to the target's grid values: 90° and
// 10 m is 10 m east; a second OK with 0° stores a second point 10 m north of
// the same target. Each stored point's records follow its GNSS block: the
// offset in polar form and as typed, then the stored point.
TEST_F(GPSOffsetDlgTest, LocalisedOffsetsAreGridOffsets)
{
    UseLocalisation(1);
    Run([&](OffsetDlg& dialog) {
        TapButton(dialog, OffsetDlg::IDC_MEASURE);
        Type(dialog, OffsetDlg::IDC_DIRECTION, L"90");
        Type(dialog, OffsetDlg::IDC_HORIZONTAL, L"10");
        EXPECT_EQ(dialog.GetDirection(), 90.0);
        EXPECT_EQ(dialog.GetHorizontal(), 10.0);
        Store(dialog, L"OFF1");
        Type(dialog, OffsetDlg::IDC_DIRECTION, L"0");
        Store(dialog, L"OFF2");
        EXPECT_EQ(dialog.HasTarget(), 1);
    });
    CgPoint* first = P(L"OFF1");
    CgPoint* second = P(L"OFF2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(first->getEasting(), 2010.0, 1e-9);
    EXPECT_NEAR(first->getNorthing(), 1000.0, 1e-9);
    EXPECT_NEAR(first->getElevation(), 100.0, 1e-9);
    EXPECT_NEAR(second->getEasting(), 2000.0, 1e-9);
    EXPECT_NEAR(second->getNorthing(), 1010.0, 1e-9);
    EXPECT_EQ(m_services.stores, 2);
    EXPECT_TRUE(m_services.withSaver);
    EXPECT_EQ(m_services.storeFlags & CDlgEditPnts::FLAG_MEASURED, CDlgEditPnts::FLAG_MEASURED);

    const auto offsets = RawLinesStartingWith("GO,");
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0].rfind("GO,PNOFF1,AZ90.00000,ZE90.00000,SD10.0000,", 0), 0u) << offsets[0];
    EXPECT_EQ(offsets[1].rfind("GO,PNOFF2,AZ0.00000,ZE90.00000,SD10.0000,", 0), 0u) << offsets[1];
    const auto typed = RawLinesStartingWith("--User Entered GNSS Offset:");
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed[0], "--User Entered GNSS Offset: AZ=90.00000,HD=10.0000,VD=0.0000");
    const auto stored = RawLinesStartingWith("GS,");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].rfind("GS,PNOFF1,N 1000.0000,E 2010.0000,EL100.0000", 0), 0u) << stored[0];
    EXPECT_EQ(stored[1].rfind("GS,PNOFF2,N 1010.0000,E 2000.0000,EL100.0000", 0), 0u) << stored[1];
}

// The zenith angle of the raw record: a vertical offset alone is 0° (the
// point 2 m above the target), and an offset of no length is 90°, not the
// not-a-number that 0/0 gives. A distance still being typed counts at OK.
TEST_F(GPSOffsetDlgTest, VerticalAngleOfEveryOffset)
{
    const struct {
        double horizontal, vertical, zenith;
    } cases[] = {{10.0, 0.0, 90.0}, {0.0, 2.0, 0.0}, {0.0, 0.0, 90.0}, {3.0, -3.0, 135.0}, {0.0, -2.0, 180.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(OffsetDlg::VerticalAngle(c.horizontal, c.vertical), c.zenith, 1e-12)
            << c.horizontal << " " << c.vertical;

    UseLocalisation(1);
    Run([&](OffsetDlg& dialog) {
        TapButton(dialog, OffsetDlg::IDC_MEASURE);
        // Typed, and OK tapped without leaving the field first.
        Type(dialog, OffsetDlg::IDC_HORIZONTAL, L"0");
        MeasureTypeItem(&dialog, OffsetDlg::IDC_VERTICAL, L"2");
        Store(dialog, L"UP");
    });
    CgPoint* up = P(L"UP");
    ASSERT_NE(up, nullptr);
    EXPECT_NEAR(up->getElevation(), 102.0, 1e-9);
    EXPECT_NEAR(up->getNorthing(), 1000.0, 1e-9);
    const auto offsets = RawLinesStartingWith("GO,");
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_EQ(offsets[0].rfind("GO,PNUP,AZ0.00000,ZE0.00000,SD2.0000,", 0), 0u) << offsets[0];
}

// Without a localisation the direction counts from true north at the
// target: 10 m east of 0° 0' at height 0 is atan(10 / a) of longitude
// (a the WGS84 equatorial radius), which the test grid shows × 1e5. A
// conversion that fails tells so and stores nothing.
TEST_F(GPSOffsetDlgTest, OffsetsWithoutLocalisationGoThroughTheLocalFrame)
{
    UseLocalisation(0);
    Run([&](OffsetDlg& dialog) {
        TapButton(dialog, OffsetDlg::IDC_MEASURE);
        Type(dialog, OffsetDlg::IDC_DIRECTION, L"90");
        Type(dialog, OffsetDlg::IDC_HORIZONTAL, L"10");
        Store(dialog, L"EAST");

        m_g2->GetPosition()->m_Converter = [](double, double, double, double*, double*, double*) { return 4; };
        CPrompt::ResetTestHook();
        TapButton(dialog, IDOK);
    });
    CgPoint* east = P(L"EAST");
    ASSERT_NE(east, nullptr);
    const double expected = std::atan(10.0 / 6378137.0) * 180.0 / 3.14159265358979323846 * 1e5;
    EXPECT_NEAR(east->getEasting(), expected, 1e-6);
    EXPECT_NEAR(east->getNorthing(), 0.0, 1e-6);
    EXPECT_EQ(m_services.stores, 1);
    const auto& prompts = CPrompt::Shown();
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.back().message, CString(L"The offset point could not be calculated."));
    EXPECT_EQ(prompts.back().title, CString(CLoadStr(OffsetDlg::IDS_TITLE)));
    EXPECT_EQ(prompts.back().icons[0], 594);
}

// The direction from a start and an end point: end north of the start is
// 0°, west of it 270°; a cancelled end point is measured again by the next
// press, and the button names the point the next press measures.
TEST_F(GPSOffsetDlgTest, DirectionFromStartAndEndPoints)
{
    Run([&](OffsetDlg& dialog) {
        Type(dialog, OffsetDlg::IDC_DIRECTION, L"45");
        ASSERT_EQ(dialog.GetDirection(), 45.0);
        SetMeasured(45.0, 7.0, 300.0, 0.0, 0.0, 0.0);
        TapButton(dialog, OffsetDlg::IDC_START_END);
        EXPECT_EQ(dialog.GetStartEndState(), OffsetDlg::STATE_START);
        EXPECT_EQ(Shown(dialog, OffsetDlg::IDC_START_END), CString(L"End Point"));
        EXPECT_EQ(dialog.GetStartGeodetic().m_Latitude, 45.0);

        m_accept = 0;
        TapButton(dialog, OffsetDlg::IDC_START_END);
        EXPECT_EQ(dialog.GetStartEndState(), OffsetDlg::STATE_END);
        EXPECT_EQ(Shown(dialog, OffsetDlg::IDC_START_END), CString(L"End Point"));
        m_accept = 1;
        SetMeasured(45.0001, 7.0, 310.0, 0.0, 0.0, 0.0);
        TapButton(dialog, OffsetDlg::IDC_START_END);
        EXPECT_EQ(dialog.GetStartEndState(), OffsetDlg::STATE_END);
        EXPECT_EQ(Shown(dialog, OffsetDlg::IDC_START_END), CString(L"Start Point"));
        EXPECT_NEAR(dialog.GetDirection(), 0.0, 1e-6);

        // Start again, then an end point west of it.
        SetMeasured(45.0, 7.0, 300.0, 0.0, 0.0, 0.0);
        TapButton(dialog, OffsetDlg::IDC_START_END);
        EXPECT_EQ(dialog.GetStartEndState(), OffsetDlg::STATE_START);
        SetMeasured(45.0, 6.9999, 300.0, 0.0, 0.0, 0.0);
        TapButton(dialog, OffsetDlg::IDC_START_END);
        // Due west on the parallel is a hair north of the tangent plane's west.
        EXPECT_NEAR(dialog.GetDirection(), 270.0, 1e-4);
        EXPECT_EQ(Shown(dialog, OffsetDlg::IDC_DIRECTION),
                  m_app.GetUtil()->FormatAngle(270.0, 1, ANG_DEGREES, 0, -1));
        EXPECT_EQ(dialog.HasTarget(), 0);
    });
    EXPECT_EQ(m_measurements, 5);
}

// Both layouts with a target and typed offsets, rendered to look at.
TEST_F(GPSOffsetDlgTest, RendersInBothLayouts)
{
    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    UseLocalisation(1);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        const std::string name = shots + "/gnss_offset_" + std::to_string(size.first) + "x" +
                                 std::to_string(size.second) + ".png";
        Run([&](OffsetDlg& dialog) {
            TapButton(dialog, OffsetDlg::IDC_MEASURE);
            Type(dialog, OffsetDlg::IDC_DIRECTION, L"123.4530");
            Type(dialog, OffsetDlg::IDC_HORIZONTAL, L"12.5");
            Type(dialog, OffsetDlg::IDC_VERTICAL, L"-1.25");
            EXPECT_TRUE(vl::ui::RenderToPng(&dialog, name));
        });
    }
    vl::ui::SetScreenSize(480, 640);
    m_app.SetScreenSize(480, 640);
}

} // namespace
