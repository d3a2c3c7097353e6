// The store point dialog with the program's instrument drivers and
// figures: a new antenna height moves the GNSS point, a new target height
// recomputes the shot's point from the setup, and the stored point starts
// the current figure.
#include "DlgEditPnts.h"

#include "../../points/tests/PointDlgShots.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "G2Data.h"
#include "GPSConfig.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Orientate.h"
#include "PointsTestInstruments.h"
#include "Shot.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

CString StoreDialogText(UINT id)
{
    return CString(CLoadStr(id));
}

// The instruments are constructed from the application and the document, so those two members must
// stay declared before them.
class StoreDialogInstrumentsTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        // A fatal failure in the base only returns from the base's SetUp, so it has to be checked
        // before going on.
        if (HasFatalFailure())
            return;
        // The project folder must exist before the database is opened in it below.
        std::filesystem::create_directories(vl::test::DeviceRoot() + "/VL Projects/Job1");
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.ini"), "");
        m_points = &m_collection;
        m_app.SetProject(&m_doc, L"\\VL Projects\\Job1\\");
        ASSERT_EQ(m_points->OpenDatabase(L"\\VL Projects\\Job1\\Job1.dbf"), 1);
        // The chain is built from the bottom up: the store works on the collection, and the
        // application on the store. The dialog's result can then be checked directly in m_points.
        m_store.SetCollection(m_points);
        m_app.SetPnts(&m_store);
        m_app.SetAlphaNumericIds(1);
        pointdlg_test::UseScreen(m_app, false);
    }
    void TearDown() override
    {
        // The application lets go of the document and the store here, before the fixture's members
        // are destroyed.
        m_app.SetProject(nullptr, L"");
        m_app.SetPnts(nullptr);
        LangbaseTest::TearDown();
    }

    // Runs the dialog on the point with the script; the dialog's result.
    int Run(CDlgEditPnts& dialog, Pnt& point, int flags, ModalScript script, Shot* shot = nullptr,
            G2DataStatistics* gnss = nullptr)
    {
        // The answers must be queued first, because StorePoint does not return until its modal
        // dialog has ended.
        AnswerNextModal(std::move(script));
        return dialog.StorePoint(&point, flags, shot, gnss, L"");
    }

    CPointsTestApp m_app;
    CPointsTestDoc m_doc;
    CPointsTestInstruments m_instruments{m_app, &m_doc};
    CgPointsVL m_collection;
    CSvPnts m_store;
    CgPointsVL* m_points = nullptr;
};

// Raising the antenna height by 0.1 m lowers the GNSS point by 0.1 m.
TEST_F(StoreDialogInstrumentsTest, AntennaHeightMovesTheGnssPoint)
{
    // The managers have to be created before the GNSS configuration is fetched and changed.
    m_app.CreateManagers();
    CGPSConfig* config = m_app.GetG2()->GetConfig();
    config->GetActiveProfile()->Antenna.Model = 100;
    config->GetActiveProfile()->Antenna.Height = 2.0;
    G2DataStatistics gnss;
    // Both heights must follow the antenna: going from 2.0 to 2.1 turns 50.0 into 49.9 and the
    // grid height 100.0 into 99.9.
    gnss.m_Position.m_Height = 50.0;
    gnss.m_GridA.m_Z = 100.0;
    CDlgEditPnts dialog;
    Pnt point(L"7", 1000.0, 2000.0, 100.0);
    CString label;
    CString height;
    // The script's steps run in order: label and height are read before the new text is set, so
    // they hold what the dialog showed when it opened.
    EXPECT_EQ(Run(dialog, point, CDlgEditPnts::FLAG_KEEP_ID | CDlgEditPnts::FLAG_MEASURED,
                  ModalScript()
                      .Run([&](CWnd* dlg) {
                          dlg->GetDlgItemText(CDlgEditPnts::IDC_HEIGHT_LABEL, label);
                          dlg->GetDlgItemText(CDlgEditPnts::IDC_HEIGHT, height);
                      })
                      .SetText(CDlgEditPnts::IDC_HEIGHT, L"2.1")
                      .Press(IDOK),
                  nullptr, &gnss),
              IDOK);
    EXPECT_EQ(label, StoreDialogText(CDlgEditPnts::IDS_ANTENNA_HEIGHT));
    EXPECT_EQ(height, m_app.GetUtil()->FormatDistance(2.0, DistanceFormat{}));
    // The new height is also written back to the active profile, not just used for this point.
    EXPECT_NEAR(config->GetActiveProfile()->Antenna.Height, 2.1, 1e-12);
    EXPECT_NEAR(gnss.m_Position.m_Height, 49.9, 1e-9);
    EXPECT_NEAR(gnss.m_GridA.m_Z, 99.9, 1e-9);
    ASSERT_NE(m_points->FindByName(L"7"), nullptr);
    // The stored elevation is the corrected one, not the 100.0 that the point was passed in with.
    EXPECT_NEAR(m_points->FindByName(L"7")->getElevation(), 99.9, 1e-9);
    EXPECT_EQ(m_points->FindByName(L"7")->getRole(), 1);
    Pnt result;
    int source = -1;
    EXPECT_EQ(dialog.GetResult(&result, &source), 1);
    EXPECT_EQ(source, 1);
    // Without a point to fill, GetResult reports 0 even though a result is there.
    EXPECT_EQ(dialog.GetResult(nullptr, &source), 0);
}

// A new target height recomputes the shot's point; a stored point-on-arc
// point leaves the line coding at straight.
TEST_F(StoreDialogInstrumentsTest, TargetHeightMovesTheShotPoint)
{
    m_app.CreateManagers();
    COrientate* orientation = m_app.GetTraverseCtrlBase()->GetOrientation();
    CgPoint station(L"1", 0.0, 0.0, 100.0);
    orientation->SetStationPoint(&station);
    orientation->m_InstrumentHeight = 1.5;
    // A complete orientation: azimuth and height set, backsight observed.
    orientation->m_AzimuthSet = orientation->m_HeightSet = orientation->m_ObservationSet = 1;
    Shot shot;
    // A vertical angle of 90 is a level sight, so the 10 m slope distance is all horizontal and
    // the elevation depends only on the two heights. With both at 1.5 the point lies at 100 + 1.5
    // - 1.5 = 100, as passed in below.
    shot.m_VAngle = 90.0;
    shot.m_SlopeDist = 10.0;
    shot.m_TargetHeight = 1.5;
    // The arc coding must be active when the dialog runs; it gives the stored point its geometry 2
    // and is then set back to straight.
    m_app.SetLineToggle(CDlgEditPnts::LINE_ARC);
    CDlgEditPnts dialog;
    Pnt point(L"8", 0.0, 10.0, 100.0);
    EXPECT_EQ(Run(dialog, point, CDlgEditPnts::FLAG_KEEP_ID | CDlgEditPnts::FLAG_MEASURED,
                  ModalScript().SetText(CDlgEditPnts::IDC_HEIGHT, L"2.5").Press(IDOK), &shot),
              IDOK);
    // The dialog changes the caller's shot itself, so the shot and the stored point agree on the
    // target height.
    EXPECT_DOUBLE_EQ(shot.m_TargetHeight, 2.5);
    CgPoint* stored = m_points->FindByName(L"8");
    ASSERT_NE(stored, nullptr);
    // Station 100 plus instrument height 1.5 minus the new target height 2.5 gives 99. The
    // northing stays 10, since the target height has no effect on the horizontal position.
    EXPECT_NEAR(stored->getElevation(), 99.0, 1e-9);
    EXPECT_NEAR(stored->getNorthing(), 10.0, 1e-9);
    EXPECT_EQ(stored->getPointGeometry(), 2);
    EXPECT_EQ(m_app.GetLineToggle(), CDlgEditPnts::LINE_STRAIGHT);
    // The point started the current figure, standing for the stored point.
    ASSERT_EQ(m_instruments.Figures().GetFigureCount(), 1);
    const FigInfo* figure = m_instruments.Figures().GetFigure(0);
    ASSERT_EQ(figure->Count(), 1);
    EXPECT_EQ(figure->First()->point.GetIdTxt(), CString(L"8"));
    // The node refers to the very object in the collection, not to a copy with the same name.
    EXPECT_EQ(figure->First()->point.m_pPoint, stored);
    EXPECT_EQ(m_instruments.Figures().GetCurrentFigure(), figure);
    EXPECT_EQ(dialog.GetSideShot(), 1);
    EXPECT_EQ(dialog.GetStoreKind(), CDlgEditPnts::KIND_SIDE_SHOT);
    m_app.SetLineToggle(0);
}

} // namespace
