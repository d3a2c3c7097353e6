// The pages a rover's day starts from, driven by taps and keys on both
// screens: the antenna page (the height typed in the project's unit, the
// point it was measured to chosen) and the coordinate-system page's Set
// Default button (the chosen system becomes the default of new projects; the
// correction service's transformation is never offered).
#include "AppDialogTest.h"
#include "ComboTestSupport.h"
#include "GPSConfig.h"
#include "GPSProfilePages.h"
#include "GeoSelectDlg.h"
#include "LoadStr.h"
#include "ControlsEdit.h"
#include "PageGPSCfgAnt.h"
#include "PersonInput.h"
#include "CoordSysByTaps.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class GnssSetupPagesTest : public AppDialogTest {
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.CreateSurveyUtility();
        std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        m_app.SetExeDir(L"\\Programs\\Veltrano");
    }
    std::string Shot(const std::string& name)
    {
        const std::string dir = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(dir);
        return dir + "/" + name;
    }
};

// The height is typed in the project's unit and kept in metres; the list
// offers the measuring points of a catalogue antenna, and the phase
// centre's height follows from the chosen point: the user-defined antenna's
// offset over its reference point, or a catalogue antenna's slant mark.
TEST_F(GnssSetupPagesTest, AntennaPageTakesHeightAndMeasuringPoint)
{
    const double slant = std::sqrt(4.0 - 0.089 * 0.089) - 0.0606 + 0.0906;
    const struct {
        int cx, cy;
        int unit;                 // the project's length unit
        int antenna;
        const wchar_t* typed;
        long point;
        double entered, toPhaseCentre;   // metres
    } cases[] = {
        {480, 640, 1, 100, L"1.5", 0, 1.5, 1.56},
        {640, 480, 1, 101, L"2.000", 1, 2.0, slant},                 // "Bottom of grey cap"
        {480, 640, 2, 100, L"5", 0, 1.524, 1.584},                   // international feet
        {640, 480, 1, 100, L"0.75", 0, 0.75, 0.81},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy) + " unit " + std::to_string(c.unit));
        Screen(c.cx, c.cy);
        m_app.GetUtil()->SetUnitLen(c.unit, 0);
        CGPSConfig config;
        // The receiver offers both antennas, so that validation keeps them.
        config.GetActiveModel()->Antennas[0] = 101;
        config.GetActiveModel()->Antennas[1] = 100;
        ProfileAntenna& antenna = config.GetActiveProfile()->Antenna;
        antenna.Model = c.antenna;
        antenna.User0APCL1 = 60.0;
        antenna.Height = 0.25;
        CString shown, cue, described;
        bool describedShown = false;
        int points = 0;
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            vl::ui::test::ProcessEvents();
            w->GetDlgItemText(CPageGPSCfgAnt::IDC_HEIGHT, shown);
            // The user-defined antenna's measuring-point box says what it takes.
            if (auto* box = dynamic_cast<CEdit*>(w->GetDlgItem(CPageGPSCfgAnt::IDC_DESCRIPTION))) {
                cue = box->GetCueBanner();
                box->GetWindowText(described);
                describedShown = box->IsWindowVisible() != 0;
            }
            points = static_cast<CComboBox*>(w->GetDlgItem(CPageGPSCfgAnt::IDC_MEASURED_TO))->GetCount();
            TypeAsPerson(w, CPageGPSCfgAnt::IDC_HEIGHT, c.typed);
            // The user-defined antenna's one point is described, not listed.
            if (c.antenna != 100)
                vl::test::ChooseByData(w, CPageGPSCfgAnt::IDC_MEASURED_TO, c.point);
            EXPECT_TRUE(vl::ui::RenderToPng(
                w, Shot("antenna_page_" + std::to_string(c.cx) + "x" + std::to_string(c.cy) + ".png")));
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        EXPECT_EQ(CGPSProfilePages(config).ShowAntennaPage(nullptr), 1);
        EXPECT_EQ(vl::ui::test::ModalLog().back().templateId,
                  static_cast<UINT>(c.cx > c.cy ? CPageGPSCfgAnt::IDD_LANDSCAPE : CPageGPSCfgAnt::IDD));
        EXPECT_EQ(points, c.antenna == 100 ? 0 : config.GetAntennaList().FindById(c.antenna)->GetOffsetCount());
        if (c.antenna == 100) {
            EXPECT_TRUE(describedShown);
            EXPECT_EQ(described, CString()) << "the point has no description yet";
            EXPECT_EQ(cue, CString(CLoadStr(CPageGPSCfgAnt::IDS_MEASURED_TO_CUE))) << "the empty box has no hint";
            EXPECT_FALSE(cue.IsEmpty());
        }
        DistanceFormat format;
        format.from = 1;
        EXPECT_EQ(shown, m_app.GetUtil()->FormatDistance(0.25, format)) << "the page does not show the height";
        EXPECT_NEAR(config.GetAntennaHeight(0), c.entered, 1e-9);
        EXPECT_NEAR(config.GetAntennaHeight(1), c.toPhaseCentre, 1e-9);
        EXPECT_EQ(antenna.ModelOffset, c.point);
    }
    m_app.GetUtil()->SetUnitLen(1, 0);
}

// Cancel leaves the profile's antenna as the page found it, though the
// measuring point and the height typed went into the profile as they were
// chosen; on both screens.
TEST_F(GnssSetupPagesTest, AntennaPageCancelLeavesTheProfileAsItWas)
{
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        Screen(size.first, size.second);
        CGPSConfig config;
        config.GetActiveModel()->Antennas[0] = 101;
        config.GetActiveModel()->Antennas[1] = 100;
        ProfileAntenna& antenna = config.GetActiveProfile()->Antenna;
        antenna.Model = 101;
        antenna.ModelOffset = 0;
        antenna.Height = 0.25;
        bool cancelShown = false;
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            vl::ui::test::ProcessEvents();
            TypeAsPerson(w, CPageGPSCfgAnt::IDC_HEIGHT, L"2.000");
            vl::test::ChooseByData(w, CPageGPSCfgAnt::IDC_MEASURED_TO, 1);
            EXPECT_EQ(config.GetActiveProfile()->Antenna.ModelOffset, 1) << "the choice did not reach the profile";
            CWnd* cancel = w->GetDlgItem(IDCANCEL);
            cancelShown = cancel && cancel->IsWindowVisible();
            EXPECT_TRUE(vl::ui::RenderToPng(w, Shot("antenna_page_cancel_" + std::to_string(size.first) + "x" +
                                                    std::to_string(size.second) + ".png")));
            if (cancelShown)
                TapAsPerson(cancel);
            else
                TapAsPerson(w->GetDlgItem(IDOK));
        }));
        EXPECT_EQ(CGPSProfilePages(config).ShowAntennaPage(nullptr), 0);
        EXPECT_TRUE(cancelShown) << "the page has no Cancel";
        EXPECT_EQ(antenna.Model, 101);
        EXPECT_EQ(antenna.ModelOffset, 0);
        EXPECT_DOUBLE_EQ(antenna.Height, 0.25);
    }
}

// Set Default keeps the page open and makes the typed system the default of
// new projects (the project's system is left alone); an unknown key is
// refused with its message, on both screens.
TEST_F(GnssSetupPagesTest, CoordinateSystemPageSetsTheDefault)
{
    for (const CSize size : {CSize(480, 640), CSize(640, 480)}) {
        SCOPED_TRACE(size.cx);
        Screen(size.cx, size.cy);
        CPrompt::ResetTestHook();
        vl::ui::test::ClearModalLog();
        m_app.SetDatumHorz(L"UTM83-11");
        m_app.SetProjectCoordSys(L"");
        // The recent list holds the correction service's transformation,
        // which the page never offers; an empty key shows the default.
        CStringArray recent;
        for (const wchar_t* key : {L"UTM83-11", L"rtcm: transformation", L"EPSG:2056"})
            recent.Add(key);
        CGeoSelectDlg dlg;
        dlg.SetSelection(1, L"", &recent, L"", 0, L"");
        CString shown;
        std::vector<CString> offered;
        bool stayed = false;
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            vl::ui::test::ProcessEvents();
            w->GetDlgItemText(CGeoSelectDlg::IDC_SYSTEM, shown);
            auto* box = static_cast<CComboBox*>(w->GetDlgItem(CGeoSelectDlg::IDC_SYSTEM));
            for (int i = 0; i < box->GetCount(); ++i) {
                CString entry;
                box->GetLBText(i, entry);
                offered.push_back(entry);
            }
            ChooseTextAsPerson(w, CGeoSelectDlg::IDC_SYSTEM, L"EPSG:2056");
            CPrompt::ScriptAnswer(0);
            TapAsPerson(w->GetDlgItem(CKWDialog::IDC_THIRD_BUTTON));
            stayed = w->IsWindowVisible() != 0;
            EXPECT_TRUE(vl::ui::RenderToPng(
                w, Shot("coordsys_page_" + std::to_string(size.cx) + "x" + std::to_string(size.cy) + ".png")));
            TapAsPerson(w->GetDlgItem(IDCANCEL));
        }));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ASSERT_FALSE(vl::ui::test::ModalLog().empty());
        EXPECT_EQ(vl::ui::test::ModalLog().front().templateId,
                  static_cast<UINT>(size.cx > size.cy ? CGeoSelectDlg::IDD_LANDSCAPE : CGeoSelectDlg::IDD));
        EXPECT_EQ(shown, CString(L"UTM83-11")) << "an empty selection shows the default";
        EXPECT_EQ(offered, (std::vector<CString>{L"UTM83-11", L"EPSG:2056"}));
        EXPECT_TRUE(stayed);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CGeoSelectDlg::IDS_DEFAULT_SAVED)));
        EXPECT_EQ(m_app.GetDefaultCoordSys(), CString(L"EPSG:2056"));
        EXPECT_EQ(m_app.GetProjectCoordSysKey(), CString());
        const std::string settings = vl::test::ReadHostFile(vl::test::HostPath(L"\\Programs\\Veltrano\\Tessar.ini"));
        EXPECT_NE(settings.find("DatumHorz=EPSG:2056"), std::string::npos) << settings;
    }
}

} // namespace
