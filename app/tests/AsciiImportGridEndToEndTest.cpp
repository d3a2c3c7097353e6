// The ASCII coordinate import's GNSS lines in the running program, by taps:
// a new project, "UTM83-11" with WGS84 ellipsoid heights chosen on the
// settings menu's Coordinate System page, then Menu, Import / Export, File
// Formats, Import ASCII Coordinates with a layout-1 file whose lines carry
// latitude, longitude and ellipsoidal height. Lines with empty grid fields
// are stored where PROJ's cs2cs puts their position (EPSG:4979 to
// EPSG:26911) to the millimetre, on both sides of the zone's central
// meridian; a line with its own grid keeps it.
#include "DictionaryTestSupport.h"
#include "CoordSysByTaps.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "FieldDayAsciiSteps.h"
#include "FreshProgramTest.h"
#include "GPSPosition.h"
#include "G2.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NewProjNameDlg.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <locale>
#include <sstream>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;

// cs2cs's easting, northing and height for one latitude, longitude and
// ellipsoidal height; false when the tool is missing or answers otherwise.
bool ImportGridCs2cs(double lat, double lon, double h, double out[3])
{
    char line[160];
    std::snprintf(line, sizeof line, "echo '%.10f %.10f %.4f' | cs2cs -f %%.6f EPSG:4979 EPSG:26911 2>/dev/null",
                  lat, lon, h);
    bool ok = false;
    const std::string text = vl::test::RunCommand(line, ok);
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    return ok && static_cast<bool>(in >> out[0] >> out[1] >> out[2]);
}

class AsciiImportGridTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::ui::SetScreenSize(480, 640);
        vl::test::InstallDictionaries(L"\\Programs\\Veltrano");
    }

    // The first start: English, New on the start page, the name, OK;
    // carrying on without an instrument.
    static void StartNewProject(CVeltranoApp& app)
    {
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
        AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(w->GetDlgItem(CDlgStart::IDC_NEW_PROJECT)); }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, L"Grid1");
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            if (dynamic_cast<CDlgReconnect*>(w))
                TapAsPerson(w->GetDlgItem(IDOK));
        }));
        CPrompt::ScriptAnswer(0);   // no automap template: go on without one
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
        vl::ui::test::ClearModalAnswers();
    }

    // Menu, Settings, Coordinate System: UTM83-11 with WGS84 ellipsoid
    // heights.
    static void ChooseUtm11(CVeltranoApp& app)
    {
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1); }));
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 3); }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            ASSERT_NO_FATAL_FAILURE(PickCoordSysAsPerson(w, L"UTM zones on NAD83", L"UTM83-11", L"0:"));
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(app.GetMainFrame()));
    }
};

} // namespace

TEST_F(AsciiImportGridTest, GnssLinesAreStoredOnCs2csGrid)
{
    double probe[3];
    if (!ImportGridCs2cs(33.0, -117.0, 0.0, probe))
        GTEST_SKIP() << "cs2cs (proj-bin) is missing";
    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(StartNewProject(app));
    ASSERT_NO_FATAL_FAILURE(ChooseUtm11(app));
    CGPSPosition* position = app.GetG2()->GetPosition();
    ASSERT_EQ(position->GetTargetKey(), CString(L"UTM83-11"));
    ASSERT_EQ(position->GetVerticalType(), 0);

    // Two points west and two east of the central meridian (117 W), far
    // and near it; the last line brings its own grid.
    struct Line {
        const wchar_t* id;
        double lat, lon, h;
    };
    const Line lines[] = {{L"G1", 33.0712345678, -117.1034567891, 80.512},
                          {L"G2", 34.6123456789, -116.2345678912, 1250.004},
                          {L"G3", 32.5012345678, -119.8765432198, -12.250},
                          {L"G4", 32.6543219876, -116.9012345678, 402.75}};
    std::string file;
    for (const Line& l : lines) {
        char row[200];
        std::snprintf(row, sizeof row, "%s, , , ,GPS,%s,%.10f,%.10f,%.3f,0.010,0.012,0.020\n",
                      CStringA(l.id).GetString(), "rover", l.lat, l.lon, l.h);
        file += row;
    }
    file += "K1,3700000.000,500000.000,10.000,GPS,own grid,33.5,-117.0,5.0,0.010,0.012,0.020\n";
    const std::string dataFolder = vl::test::HostPath(std::wstring(app.GetDataPath().GetString()));
    vl::test::WriteHostFile(dataFolder + "rover-positions.csv", file);

    ASSERT_NO_FATAL_FAILURE(FieldAsciiImportByTaps(app.GetMainFrame(), L"rover-positions.csv"));
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(L"Points stored: 5"));

    CSvPnts* points = app.GetPnts();
    for (const Line& l : lines) {
        const CgPoint* p = points->FindPoint(l.id);
        ASSERT_NE(p, nullptr) << CStringA(l.id).GetString();
        double expect[3];
        ASSERT_TRUE(ImportGridCs2cs(l.lat, l.lon, l.h, expect));
        EXPECT_NEAR(p->getNorthing(), expect[1], 0.001) << CStringA(l.id).GetString();
        EXPECT_NEAR(p->getEasting(), expect[0], 0.001) << CStringA(l.id).GetString();
        EXPECT_NEAR(p->getElevation(), expect[2], 0.001) << CStringA(l.id).GetString();
        EXPECT_TRUE(p->HasGeodetic());
    }
    // The side of the meridian shows in the easting.
    EXPECT_GT(points->FindPoint(L"G2")->getEasting(), 500000.0);
    EXPECT_GT(points->FindPoint(L"G4")->getEasting(), 500000.0);
    EXPECT_LT(points->FindPoint(L"G1")->getEasting(), 500000.0);
    EXPECT_LT(points->FindPoint(L"G3")->getEasting(), 500000.0);
    const CgPoint* own = points->FindPoint(L"K1");
    ASSERT_NE(own, nullptr);
    EXPECT_DOUBLE_EQ(own->getNorthing(), 3700000.0);
    EXPECT_DOUBLE_EQ(own->getEasting(), 500000.0);
    EXPECT_DOUBLE_EQ(own->getElevation(), 10.0);

    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
}
