// The geodetic calculator against PROJ's cs2cs (both directions, geographic
// and projected sides, with and without geoid models) and GeographicLib's
// TransverseMercatorProj (scale factor and convergence at the point), and
// its choices: an empty vertical datum asks at once, a changed side is
// cleared, an unset coordinate converts nothing.
#include "DictionaryTestSupport.h"
#include "GeoCalcDlg.h"
#include "GeoCoordSys.h"

#include "../../foundation/tests/FoundationTestApp.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const char kCalcEgm96[] = "/usr/share/proj/egm96_15.gtx";

bool CalcHasTool(const std::string& probe)
{
    bool ok = false;
    vl::test::RunCommand(probe + " >/dev/null 2>&1", ok);
    return ok;
}

// The numbers of the first output line of "echo input | command".
std::vector<double> CalcTool(const std::string& command, const std::string& input)
{
    bool ok = false;
    const std::string text = vl::test::RunCommand("echo '" + input + "' | " + command + " 2>/dev/null", ok);
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::vector<double> values;
    double v = 0;
    while (in >> v)
        values.push_back(v);
    return values;
}

std::string CalcNumbers(double a, double b, double c)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.10f %.10f %.4f", a, b, c);
    return buffer;
}

// A button's click as the dialog receives it.
void CalcPress(CWnd* dlg, int id)
{
    dlg->SendMessage(WM_COMMAND, static_cast<WPARAM>((BN_CLICKED << 16) | id), 0);
}

class CalcChoices : public CGeoCalcServices {
public:
    void GetChoices(CString* sourceKey, CString* targetKey, CString* sourceVert, CString* targetVert) override
    {
        *sourceKey = keys[0], *targetKey = keys[1], *sourceVert = verts[0], *targetVert = verts[1];
    }
    void SetChoices(LPCTSTR sourceKey, LPCTSTR targetKey, LPCTSTR sourceVert, LPCTSTR targetVert) override
    {
        keys[0] = sourceKey, keys[1] = targetKey, verts[0] = sourceVert, verts[1] = targetVert;
        ++saves;
    }
    CString keys[2];
    CString verts[2];
    int saves = 0;
};

class GeoCalcTest : public ScreenDialogTest<CFoundationTestApp> {
protected:
    void SetUp() override
    {
        ScreenDialogTest<CFoundationTestApp>::SetUp();
        if (HasFatalFailure())
            return;
        m_app.CreateSurveyUtility();
        m_Mapping = vl::test::InstallDictionaries(L"\\Programs\\Veltrano", false);
        CGeoCoordSys::ReloadUserDictionary();
        m_Previous = GeoCalcServices::Install(&m_Choices);
    }
    void TearDown() override
    {
        GeoCalcServices::Install(m_Previous);
        ScreenDialogTest<CFoundationTestApp>::TearDown();
    }

    // A ".byn" cut from egm96_15.gtx around southern California, in the
    // mapping folder.
    bool MakeCalcGeoid()
    {
        if (!CalcHasTool("command -v gdal_translate") || !std::filesystem::exists(kCalcEgm96))
            return false;
        bool ok = false;
        vl::test::RunCommand("gdal_translate -q -of BYN -ot Int32 -scale -200 200 -200000 200000 -a_scale 0.001 "
                             "-projwin -121.125 37.125 -112.875 29.875 " +
                                 std::string(kCalcEgm96) + " '" + m_Mapping + "/egm96cut.byn' 2>/dev/null",
                             ok);
        return ok;
    }

    // Runs the calculator with the choices; fn runs inside it.
    void RunCalc(const std::function<void(CGeoCalcDlg*)>& fn)
    {
        CGeoCalcDlg dialog;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                vl::ui::test::ProcessEvents();
                                fn(static_cast<CGeoCalcDlg*>(w));
                            })
                            .Press(IDCANCEL));
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }

    CalcChoices m_Choices;
    CGeoCalcServices* m_Previous = nullptr;
    std::string m_Mapping;
};

// Each case converts one way and back, against cs2cs within a millimetre
// (projected) or 1e-8 degree (geographic).
TEST_F(GeoCalcTest, ConvertsLikeCs2csBothWays)
{
    if (!CalcHasTool("cs2cs EPSG:4326 EPSG:4326 </dev/null"))
        GTEST_SKIP() << "cs2cs (proj-bin) is missing";
    const bool geoid = MakeCalcGeoid();
    struct Case {
        const wchar_t* keys[2];
        const wchar_t* verts[2];
        const char* crs[2];   // cs2cs systems of the two sides
        bool geographic[2];
        double input[3];      // the source side: lat, lon, h or northing, easting, elevation
        bool needsGeoid;
    };
    const Case cases[] = {
        {{L"LL84", L"UTM83-11"}, {L"Ellipsoid", L"Ellipsoid"}, {"EPSG:4979", "EPSG:26911"}, {true, false},
         {33.07, -117.1, 100.0}, false},
        {{L"UTM83-11", L"LL84"}, {L"Ellipsoid", L"Ellipsoid"}, {"EPSG:26911", "EPSG:4979"}, {false, true},
         {3660000.25, 490000.5, 12.0}, false},
        {{L"UTM83-11", L"EPSG:32611"}, {L"egm96cut.byn", L"Ellipsoid"}, {"EPSG:26911+EPSG:5773", "EPSG:32611"},
         {false, false}, {3700000.0, 510000.0, 250.0}, true},
        {{L"CSRS.UTM-11N", L"UTM83-11"}, {L"Ellipsoid", L"Ellipsoid"}, {"EPSG:2955", "EPSG:26911"}, {false, false},
         {3650000.0, 470000.0, 50.0}, false},
        {{L"LL84", L"UTM83-11"}, {L"egm96cut.byn", L"egm96cut.byn"}, {"EPSG:4326+EPSG:5773", "EPSG:26911+EPSG:5773"},
         {true, false}, {34.5, -116.25, 812.0}, true},
    };
    for (const Case& c : cases) {
        if (c.needsGeoid && !geoid)
            continue;
        SCOPED_TRACE(std::string(c.crs[0]) + " -> " + c.crs[1]);
        m_Choices.keys[0] = c.keys[0], m_Choices.keys[1] = c.keys[1];
        m_Choices.verts[0] = c.verts[0], m_Choices.verts[1] = c.verts[1];
        // cs2cs takes and gives geographic sides as lat lon and projected
        // ones as easting northing.
        const double in0 = c.geographic[0] ? c.input[0] : c.input[1];
        const double in1 = c.geographic[0] ? c.input[1] : c.input[0];
        const std::vector<double> out =
            CalcTool(std::string("cs2cs --3d -f %.10f ") + c.crs[0] + " " + c.crs[1], CalcNumbers(in0, in1, c.input[2]));
        ASSERT_GE(out.size(), 3u);
        const double expected[3] = {c.geographic[1] ? out[0] : out[1], c.geographic[1] ? out[1] : out[0], out[2]};
        const double tolerance = c.geographic[1] ? 1e-8 : 0.001;
        RunCalc([&](CGeoCalcDlg* dlg) {
            EXPECT_EQ(dlg->m_SourceGeographic, c.geographic[0] ? 1 : 0);
            EXPECT_EQ(dlg->m_TargetGeographic, c.geographic[1] ? 1 : 0);
            for (int i = 0; i < 3; ++i)
                dlg->m_Source[i] = c.input[i];
            CalcPress(dlg, CGeoCalcDlg::IDC_TO_TARGET);
            EXPECT_NEAR(dlg->m_Target[0], expected[0], tolerance);
            EXPECT_NEAR(dlg->m_Target[1], expected[1], tolerance);
            EXPECT_NEAR(dlg->m_Target[2], expected[2], 0.001);
            // Back again from the target side.
            for (double& v : dlg->m_Source)
                v = CGeoCalcDlg::kUnset;
            CalcPress(dlg, CGeoCalcDlg::IDC_TO_SOURCE);
            const double back = c.geographic[0] ? 1e-8 : 0.001;
            EXPECT_NEAR(dlg->m_Source[0], c.input[0], back);
            EXPECT_NEAR(dlg->m_Source[1], c.input[1], back);
            EXPECT_NEAR(dlg->m_Source[2], c.input[2], 0.001);
        });
    }
}

// The information of a projected side at a point: the scale factor and the
// convergence TransverseMercatorProj gives on GRS80 for zone 11.
TEST_F(GeoCalcTest, InformationShowsScaleAndConvergence)
{
    if (!CalcHasTool("command -v TransverseMercatorProj"))
        GTEST_SKIP() << "geographiclib-tools is missing";
    m_Choices.keys[0] = L"UTM83-11", m_Choices.keys[1] = L"LL84";
    m_Choices.verts[0] = m_Choices.verts[1] = L"Ellipsoid";
    const double points[][2] = {{33.5, -115.25}, {36.0, -120.1}, {32.7, -117.0}};
    for (const auto& p : points) {
        const std::vector<double> tm =
            CalcTool("TransverseMercatorProj -p 9 -l -117 -k 0.9996 -e 6378137 1/298.257222101",
                     CalcNumbers(p[0], p[1], 0).substr(0, CalcNumbers(p[0], p[1], 0).rfind(' ')));
        ASSERT_GE(tm.size(), 4u);
        const double northing = tm[1], easting = tm[0] + 500000.0;
        RunCalc([&](CGeoCalcDlg* dlg) {
            const CString info = dlg->SystemInfo(L"UTM83-11", northing, easting);
            CString description = CString(L"UTM83-11\r\n");
            EXPECT_EQ(info.Find(description), 0);
            const int at = info.Find(L"Scale factor: ");
            ASSERT_GE(at, 0) << CStringA(info).GetString();
            const double scale = std::wcstod(info.GetString() + at + 14, nullptr);
            EXPECT_NEAR(scale, tm[3], 2e-8);
            CSurveyUtility* util = m_app.GetUtil();
            const CString convergence = util->FormatAngle(tm[2], 0, 6, 0, -1);
            EXPECT_NE(info.Find(L"Convergence: " + convergence), -1)
                << CStringA(info).GetString() << " expected " << CStringA(convergence).GetString();
            // Without a point only the key and the description.
            const CString plain = dlg->SystemInfo(L"UTM83-11", CGeoCalcDlg::kUnset, easting);
            EXPECT_EQ(plain.Find(L"Scale factor"), -1);
        });
    }
}

// Choices: an empty vertical datum opens the chooser at once (cancelled: the
// calculator closes); a changed target clears only the target; an unset
// coordinate converts nothing.
TEST_F(GeoCalcTest, ChoicesAndUnsetValues)
{
    m_Choices.keys[0] = L"UTM83-11", m_Choices.keys[1] = L"LL84";
    m_Choices.verts[0] = L"Ellipsoid";
    m_Choices.verts[1] = L"";
    {
        CGeoCalcDlg dialog;
        AnswerNextModal(IDCANCEL); // the chooser
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        const auto& log = vl::ui::test::ModalLog();
        ASSERT_GE(log.size(), 1u);
        EXPECT_EQ(log.front().templateId, 64784u) << "the chooser opened first";
    }
    m_Choices.verts[1] = L"Ellipsoid";
    RunCalc([&](CGeoCalcDlg* dlg) {
        dlg->m_Source[0] = 3660000.0;
        dlg->m_Source[1] = 490000.0;
        dlg->m_Target[0] = 1.0;
        dlg->m_Target[1] = CGeoCalcDlg::kUnset;
        CalcPress(dlg, CGeoCalcDlg::IDC_TO_SOURCE);
        EXPECT_EQ(dlg->m_Source[0], 3660000.0) << "an unset coordinate converts nothing";
        // Another target system: source kept, target cleared, choice saved.
        AnswerNextModal(ModalScript().SetText(1003, L"EPSG:32611").Press(IDOK));
        CalcPress(dlg, IDOK);
        EXPECT_EQ(dlg->m_TargetKey, L"EPSG:32611");
        EXPECT_EQ(dlg->m_TargetGeographic, 0);
        EXPECT_EQ(dlg->m_Source[0], 3660000.0);
        EXPECT_EQ(dlg->m_Target[0], CGeoCalcDlg::kUnset);
        EXPECT_EQ(m_Choices.keys[1], L"EPSG:32611");
        EXPECT_EQ(m_Choices.saves, 1);
    });
}

} // namespace

namespace {

// The calculator with a converted point, at both screen sizes.
TEST_F(GeoCalcTest, RendersAtBothSizes)
{
    m_Choices.keys[0] = L"LL84", m_Choices.keys[1] = L"UTM83-11";
    m_Choices.verts[0] = m_Choices.verts[1] = L"Ellipsoid";
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    for (auto [cx, cy, shotName] : {std::tuple{480, 640, "/geocalc_480x640.png"}, std::tuple{640, 480, "/geocalc_640x480.png"}}) {
        Screen(cx, cy);
        const std::string name = shotName;   // a lambda cannot capture a structured binding everywhere
        RunCalc([&](CGeoCalcDlg* dlg) {
            dlg->m_Source[0] = 33.07;
            dlg->m_Source[1] = -117.1;
            dlg->m_Source[2] = 100.0;
            CalcPress(dlg, CGeoCalcDlg::IDC_TO_TARGET);
            vl::ui::test::ProcessEvents();
            CString text;
            dlg->GetDlgItemText(CGeoCalcDlg::IDC_TARGET_HEIGHT, text);
            EXPECT_FALSE(text.IsEmpty());
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, dir + name));
        });
    }
}

} // namespace
