// Scanning with the scanning total station through the running program
// against the simulator ("tssim --com 3 --model 0x10080 --scene
// testdata/tssim/scan.scene"): the project "Field1" is set up over station 1;
// the surveyor picks the scan mode on the measuring bar, chooses the area and
// the spacing on the settings pages, points the instrument at the corners
// of the area (the simulator's telescope is turned onto the prisms at the
// facade's corners), starts the scan on the control page and watches it
// finish. The raw file then holds the scan's records and the completion page
// writes "Field1_Scan.xml", which xmllint reads. An aborted scan writes
// nothing; a paused scan resumes and finishes.
#include "ComboTestSupport.h"
#include "FreshProgramTest.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "ScanCompleteDlg.h"
#include "ScanControlDlg.h"
#include "ScanDriver.h"
#include "ScanExtentsDlg.h"
#include "ScanManualDlg.h"
#include "ScanParameters.h"
#include "ScanSettingsDlg.h"
#include "SimulatorProcess.h"
#include "StationProjectSupport.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// The measuring-mode page's scan entry.
constexpr int kScanMode = 29;
const wchar_t kFieldRaw[] = L"\\VL Projects\\Field1\\Field1.raw";
const wchar_t kFieldDocument[] = L"\\VL Projects\\Field1\\Field1_Scan.xml";

ModalScript ScanMenuTap(int action)
{
    return ModalScript().Run([action](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), action);
    });
}

// What xmllint's XPath gives for an expression on a file; empty when
// xmllint is missing or fails.
std::string XPath(const std::string& file, const std::string& expression)
{
    const std::string command = "xmllint --xpath \"" + expression + "\" '" + file + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
            out.append(buf, n);
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

class ScanEndToEnd : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Field1"));
        m_field = vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/tssim/scan.scene");
        ASSERT_FALSE(m_field.empty());
        m_scene = vl::test::DeviceRoot() + "/scan.scene";
        m_transcript = vl::test::DeviceRoot() + "/scan-transcript.txt";
        vl::test::WriteHostFile(m_scene, m_field);
        std::string output;
        ASSERT_TRUE(m_sim.StartProgram("tssim",
                                       {"--com", "3", "--model", "0x10080", "--scene", m_scene, "--transcript",
                                        m_transcript},
                                       m_transcript, output))
            << output;
        ASSERT_NO_FATAL_FAILURE(OpenStationProject(m_app, L"Field1", &m_bar, StationShownLog));
        ASSERT_TRUE(m_app.GetT2()->IsModel(CScanDriver::kScanningModel));
    }
    void TearDown() override
    {
        m_app.ExitProgram();
        vl::ui::test::ProcessEvents();
        m_app.ExitInstance();
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }
    // The surveyor turns the telescope onto a prism of the field.
    void AimAt(const std::string& prism)
    {
        std::string scene = m_field;
        const size_t at = scene.find("aim 2");
        ASSERT_NE(at, std::string::npos);
        scene.replace(at, 5, "aim " + prism);
        vl::test::WriteHostFile(m_scene, scene);
        ASSERT_TRUE(m_sim.ReadAgain());
    }
    // A slower scan, a tenth at each progress request, so that the
    // surveyor's taps on the running scan come long before its end.
    void SlowScan()
    {
        const size_t at = m_field.find("scan-rate 25");
        ASSERT_NE(at, std::string::npos);
        m_field.replace(at, 12, "scan-rate 10");
        vl::test::WriteHostFile(m_scene, m_field);
        ASSERT_TRUE(m_sim.ReadAgain());
    }
    // The scan mode from the measuring bar's mode page; the wizard's pages
    // are answered by the scripts queued before.
    void TapScanMode()
    {
        AnswerNextModalFirstMenu();
        TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MODE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000))
            << StationShownLog() << vl::test::ReadHostFile(m_transcript);
    }
    void AnswerNextModalFirstMenu() { vl::ui::test::AnswerNextModalFirst(ScanMenuTap(kScanMode)); }
    // The settings: the area type on the Type page, the spacing on the
    // Resolution page, Next.
    static ModalScript Settings(long area, const std::wstring& spacing)
    {
        return PersonStep([area, spacing](CWnd* w) {
            auto* dlg = dynamic_cast<CScanSettingsDlg*>(w);
            ASSERT_NE(dlg, nullptr) << "not the scan settings";
            CScanSetTabCtrl& tabs = dlg->GetTabs();
            vl::test::ChooseByData(tabs.GetPage(0), CScanSetPage_Type::IDC_AREA, area);
            CRect tab;
            ASSERT_TRUE(tabs.GetItemRect(CScanSettingsDlg::PageResolution, &tab));
            vl::ui::test::Tap(&tabs, tab.CenterPoint());
            vl::ui::test::ProcessEvents();
            ASSERT_EQ(tabs.GetCurrentIndex(), CScanSettingsDlg::PageResolution);
            CWnd* page = tabs.GetPage(1);
            ASSERT_TRUE(page->IsWindowVisible());
            TypeAsPerson(page, CScanSetPage_Res::IDC_HZ_SPACING, spacing);
            TypeAsPerson(page, CScanSetPage_Res::IDC_V_SPACING, spacing);
            TapAsPerson(dlg->GetDlgItem(IDCANCEL));
        });
    }
    // The corners: the telescope on prism 2, then on prism 3, each taken.
    ModalScript TwoCorners()
    {
        return PersonStep([this](CWnd* w) {
            ASSERT_NE(dynamic_cast<CScanExtentsDlg*>(w), nullptr) << "not the scan area";
            TapAsPerson(w->GetDlgItem(CScanExtentsDlg::IDC_TAKE));
            AimAt("3");
            TapAsPerson(w->GetDlgItem(CScanExtentsDlg::IDC_TAKE));
            CString count;
            w->GetDlgItemText(CScanExtentsDlg::IDC_COUNT, count);
            EXPECT_EQ(count, CString(L"Corners taken: 2")) << StationShownLog() << vl::test::ReadHostFile(m_transcript);
            TapAsPerson(w->GetDlgItem(IDCANCEL));
        });
    }
    // The corners of a polygon: the telescope on prisms 2, 3 and 4.
    ModalScript ThreeCorners()
    {
        return PersonStep([this](CWnd* w) {
            ASSERT_NE(dynamic_cast<CScanExtentsDlg*>(w), nullptr) << "not the scan area";
            EXPECT_FALSE(w->GetDlgItem(IDCANCEL)->IsWindowEnabled());
            for (const char* prism : {"2", "3", "4"}) {
                AimAt(prism);
                TapAsPerson(w->GetDlgItem(CScanExtentsDlg::IDC_TAKE));
            }
            CString count;
            w->GetDlgItemText(CScanExtentsDlg::IDC_COUNT, count);
            EXPECT_EQ(count, CString(L"Corners taken: 3")) << StationShownLog();
            TapAsPerson(w->GetDlgItem(IDCANCEL));
        });
    }
    static CString Status(CWnd* w)
    {
        CString text;
        w->GetDlgItemText(CScanControlDlg::IDC_STATUS, text);
        return text;
    }
    std::string Raw() const { return vl::test::ReadHostFile(vl::test::HostPath(kFieldRaw)); }

    SimulatorProcess m_sim;
    std::string m_field, m_scene, m_transcript;
    CVeltranoApp m_app;
    CT2DialogBar* m_bar = nullptr;
};

} // namespace

TEST_F(ScanEndToEnd, RectangleScanIsCompletedAndWritten)
{
    AnswerNextModal(Settings(CScanParameters::TypeRectangle, L"0.5"));
    AnswerNextModal(TwoCorners());
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CScanControlDlg*>(w), nullptr) << "not the scan control";
        TapAsPerson(w->GetDlgItem(CScanControlDlg::IDC_START));
    }).Keep());
    // The completion page opens once the instrument reports 100 %.
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CScanCompleteDlg*>(w), nullptr) << "not the completion page";
        CString text;
        w->GetDlgItemText(CScanCompleteDlg::IDC_INSTRUMENT_FILE, text);
        EXPECT_EQ(text, CString(L"Scan0001.xyz"));
        w->GetDlgItemText(CScanCompleteDlg::IDC_NAME, text);
        EXPECT_EQ(text, CString(L"Field1_Scan.xml"));
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    ASSERT_NO_FATAL_FAILURE(TapScanMode());

    // The instrument got the rectangle's two corners and the scan ran to its end.
    const std::string said = vl::test::ReadHostFile(m_transcript);
    EXPECT_EQ(m_sim.Said("%R1Q,23808,23808:0,2"), 1u) << said;
    EXPECT_EQ(m_sim.Said("%R1Q,23810,23810:"), 2u) << said;
    EXPECT_EQ(m_sim.Said("%R1Q,23809,23809:"), 1u) << said;
    // One scan block in the raw file: the spacing 0.5 at 20 as the angle
    // asin(0.025) = 1.432544 degrees, one definition direction per corner.
    const std::string raw = Raw();
    const auto scans = LinesStartingWith(raw, "SC,");
    ASSERT_EQ(scans.size(), 1u) << raw;
    EXPECT_EQ(scans[0].rfind("SC,TY0,FI", 0), 0u) << scans[0];
    EXPECT_NE(scans[0].find("Scan0001.xyz"), std::string::npos) << scans[0];
    const auto directions = LinesStartingWith(raw, "--scan_def_dir,");
    EXPECT_EQ(directions.size(), 2u) << raw;
    EXPECT_EQ(LinesStartingWith(raw, "--scan_mode_rate,MO0,RA0").size(), 1u) << raw;
    // The project's parameters keep the settings but not the result.
    CScanParameters* kept = m_app.GetProjDoc()->GetScanParameters();
    EXPECT_EQ(kept->GetType(), CScanParameters::TypeRectangle);
    EXPECT_NEAR(kept->GetHzResolution(), 1.4325437, 1e-6);
    EXPECT_EQ(kept->GetCornerCount(), 2);
    EXPECT_EQ(kept->GetProgress(), 0);
    EXPECT_TRUE(kept->GetFileName(1).IsEmpty());

    // The scan document: well-formed, with the one scan in the survey block.
    const std::string document = vl::test::HostPath(kFieldDocument);
    ASSERT_TRUE(fs::exists(document)) << StationShownLog();
    if (std::system("xmllint --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed (scripts/setup installs libxml2-utils)";
    EXPECT_EQ(std::system(("xmllint --noout '" + document + "'").c_str()), 0);
    EXPECT_EQ(XPath(document, "count(//*[local-name()='Scan'])"), "1");
    EXPECT_EQ(XPath(document, "string(//*[local-name()='Scan']/@name)"), "1_1");
    EXPECT_EQ(XPath(document, "count(//*[local-name()='ScanAreaRectangular']/*[local-name()='ScanDefPoints'])"),
              "2");
    // Each definition point holds the direction the instrument was given
    // for that corner (radians in the transcript's AddScanPoint requests),
    // in degrees, the horizontal one in [0, 360); as many as the raw file
    // has definition records.
    std::vector<std::pair<double, double>> sent;
    {
        std::istringstream lines(said);
        const std::string head = "%R1Q,23810,23810:";
        for (std::string line; std::getline(lines, line);)
            if (const std::size_t at = line.find(head); at != std::string::npos) {
                double hz = 0.0, ze = 0.0;
                if (std::sscanf(line.c_str() + at + head.size(), "%lf,%lf", &hz, &ze) == 2)
                    sent.push_back({hz * 180.0 / M_PI, ze * 180.0 / M_PI});
            }
    }
    ASSERT_EQ(sent.size(), directions.size()) << said;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(directions[i]);
        const std::string at = "(//*[local-name()='ScanDefPoints'])[" + std::to_string(i + 1) + "]";
        const std::string written = XPath(document, "string(" + at + "/@horizAngle)");
        const std::string zenith = XPath(document, "string(" + at + "/@zenithAngle)");
        ASSERT_FALSE(written.empty() || zenith.empty()) << vl::test::ReadHostFile(document);
        EXPECT_NEAR(std::stod(written), std::fmod(sent[i].first + 360.0, 360.0), 1e-5);
        EXPECT_NEAR(std::stod(zenith), sent[i].second, 1e-5);
    }
    EXPECT_EQ(XPath(document, "string(//*[local-name()='DocFileRef']/@name)"), "Scan0001");
    EXPECT_EQ(XPath(document, "string(//*[local-name()='DocFileRef']/@location)"), "Scans");
    // The scan's attributes in their order, its times from the raw file's records.
    const std::string text = vl::test::ReadHostFile(document);
    EXPECT_TRUE(std::regex_search(text, std::regex("<Scan name=\"1_1\" State=\"scanned\" NumberPoints=\"1\" "
                                                   "TimeCreated=\"[^\"]+\" TimeModified=\"[^\"]+\" "
                                                   "TimeStarted=\"[^\"]+\" TimeEnded=\"[^\"]+\" "
                                                   "PanoramaImage=\"0\">")))
        << text.substr(std::min(text.find("<Scan "), text.size()), 300);
}

TEST_F(ScanEndToEnd, AbortedPolygonScanWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(SlowScan());
    const std::string rawBefore = Raw();
    AnswerNextModal(Settings(CScanParameters::TypePolygon, L"0.5"));
    AnswerNextModal(ThreeCorners());
    // Started, then aborted: the page is back at its start, and Back leads
    // to the area and the settings, whose first button leaves the scan.
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CScanControlDlg*>(w), nullptr) << "not the scan control";
        TapAsPerson(w->GetDlgItem(CScanControlDlg::IDC_START));
        EXPECT_FALSE(w->GetDlgItem(IDOK)->IsWindowEnabled());
        TapAsPerson(w->GetDlgItem(CScanControlDlg::IDC_ABORT));
        EXPECT_EQ(Status(w), CString(L"Ready to scan"));
        EXPECT_TRUE(w->GetDlgItem(CScanControlDlg::IDC_START)->IsWindowEnabled());
        TapAsPerson(w->GetDlgItem(IDOK));
    }).Keep());
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CScanExtentsDlg*>(w), nullptr) << "not the scan area again";
        CString count;
        w->GetDlgItemText(CScanExtentsDlg::IDC_COUNT, count);
        EXPECT_EQ(count, CString(L"Corners taken: 0"));
        TapAsPerson(w->GetDlgItem(IDOK));
    }).Keep());
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CScanSettingsDlg*>(w), nullptr) << "not the settings again";
        TapAsPerson(w->GetDlgItem(IDOK));
    }).Keep());
    ASSERT_NO_FATAL_FAILURE(TapScanMode());
    EXPECT_EQ(m_sim.Said("%R1Q,23808,23808:2,2"), 1u);
    EXPECT_EQ(m_sim.Said("%R1Q,23810,23810:"), 3u);
    EXPECT_EQ(m_sim.Said("%R1Q,23812,23812:"), 1u);
    EXPECT_EQ(Raw(), rawBefore);
    EXPECT_FALSE(fs::exists(vl::test::HostPath(kFieldDocument)));
    // The settings stay with the project.
    EXPECT_EQ(m_app.GetProjDoc()->GetScanParameters()->GetType(), CScanParameters::TypePolygon);
}

TEST_F(ScanEndToEnd, PartialDomeIsPausedResumedAndWritten)
{
    ASSERT_NO_FATAL_FAILURE(SlowScan());
    AnswerNextModal(Settings(CScanParameters::TypePartialDome, L"0.5"));
    // The partial dome's limits as the page proposes them: the full circle
    // between the zenith angles 90 and 130.
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CScanManualDlg*>(w), nullptr) << "not the partial dome";
        EXPECT_EQ(w->IsDlgButtonChecked(CScanManualDlg::IDC_FULL_CIRCLE), BST_CHECKED);
        EXPECT_FALSE(w->GetDlgItem(CScanManualDlg::IDC_HZ_END)->IsWindowEnabled());
        TapAsPerson(w->GetDlgItem(IDCANCEL));
    }));
    AnswerNextModal(PersonStep([this](CWnd* w) {
        ASSERT_NE(dynamic_cast<CScanControlDlg*>(w), nullptr) << "not the scan control";
        TapAsPerson(w->GetDlgItem(CScanControlDlg::IDC_START));
        TapAsPerson(w->GetDlgItem(CScanControlDlg::IDC_PAUSE));
        CString label;
        w->GetDlgItemText(CScanControlDlg::IDC_START, label);
        EXPECT_EQ(label, CString(L"Resume"));
        EXPECT_EQ(Status(w).Left(10), CString(L"Paused at "));
        EXPECT_FALSE(w->GetDlgItem(CScanControlDlg::IDC_PAUSE)->IsWindowEnabled());
        // Nothing is polled while paused: the lock status is asked instead.
        const size_t polls = m_sim.Said("%R1Q,23816,23816:");
        const size_t lockPolls = m_sim.Said("%R1Q,6021,6021:");
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_sim.Said("%R1Q,6021,6021:") >= lockPolls + 2; }, 20000));
        EXPECT_EQ(m_sim.Said("%R1Q,23816,23816:"), polls);
        TapAsPerson(w->GetDlgItem(CScanControlDlg::IDC_START));
        EXPECT_TRUE(w->GetDlgItem(CScanControlDlg::IDC_PAUSE)->IsWindowEnabled());
    }).Keep());
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CScanCompleteDlg*>(w), nullptr) << "not the completion page";
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    ASSERT_NO_FATAL_FAILURE(TapScanMode());
    EXPECT_EQ(m_sim.Said("%R1Q,23813,23813:"), 1u);
    EXPECT_EQ(m_sim.Said("%R1Q,23814,23814:"), 1u);
    // The two limits as the area's corners: 0 and 359.983333 degrees, zenith 90 and 130.
    EXPECT_EQ(m_sim.Said("%R1Q,23810,23810:0.000000000000000,1.570796326794900"), 1u)
        << vl::test::ReadHostFile(m_transcript);
    const std::string raw = Raw();
    ASSERT_EQ(LinesStartingWith(raw, "SC,TY0,").size(), 1u) << raw;
    const auto directions = LinesStartingWith(raw, "--scan_def_dir,");
    ASSERT_EQ(directions.size(), 2u) << raw;
    EXPECT_EQ(XPath(vl::test::HostPath(kFieldDocument), "count(//*[local-name()='Scan'])"), "1");
}
