// The inspection volume dialogs: the height dialog's refusals of heights
// that are not above 0, and the surface volume inside a figure: the lists
// and modes by the number of surfaces, the reference list without the
// calculation surface, the figure's straight and spline nodes as corners
// (arc nodes left out) handed over northing first, and a refusal of the
// library that still ends with OK; both rendered at 480x640 and 640x480.
#include "InspectionTestApp.h"

#include "BackgroundManager.h"
#include "LXDocVL.h"
#include "Mesaform.h"
#include "Prompt.h"
#include "SurfacesVL.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"
#include "VolumeTestSurfaces.h"
#include "ViewServices.h"
#include "VolumeHeightDlg.h"
#include "VolumeReport.h"
#include "VolumeSurfaceDlg.h"

#include <functional>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class VolumeViewAnswers : public CViewServices {
public:
    LXDocVL* GetProjectLXDoc() override { return &m_Doc; }
    CBackgroundManager* GetBackgroundManager() override { return &m_Backgrounds; }
    SurfaceVL* GetActiveSurface() override { return m_Active; }
    LXDocVL m_Doc;
    CBackgroundManager m_Backgrounds;
    SurfaceVL* m_Active = nullptr;
};

class InspectionVolumeTest : public InspProjectTest {
protected:
    void SetUp() override
    {
        InspProjectTest::SetUp();
        CPrompt::ResetTestHook();
    }
    // A built surface of the project, in the set "Site".
    SurfaceVL* AddSurface(const wchar_t* name, const std::function<double(double, double)>& f)
    {
        return AddBuiltTestSurface(m_View.m_Doc.GetSurfaces(), L"Site", name, f);
    }
    static void Screen(int w, int h, CPointsTestApp& app)
    {
        app.SetScreenSize(w, h);
        vl::ui::SetScreenSize(w, h);
    }
    static void Shot(CWnd* w, const std::string& name)
    {
        const std::string dir = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + name));
    }
    static void KillFocus(CWnd* dlg, int id, const wchar_t* text)
    {
        dlg->SetDlgItemText(id, text);
        dlg->SendMessage(WM_COMMAND, static_cast<WPARAM>(MAKELONG(static_cast<WORD>(id), static_cast<WORD>(EN_KILLFOCUS))),
                         reinterpret_cast<LPARAM>(dlg->GetDlgItem(id)->GetSafeHwnd()));
    }
    static void Choose(CWnd* dlg, int id, SurfaceVL* surface)
    {
        auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(id));
        for (int i = 0; i < combo->GetCount(); ++i)
            if (combo->GetItemDataPtr(i) == surface)
                combo->SetCurSel(i);
        dlg->SendMessage(WM_COMMAND,
                         static_cast<WPARAM>(MAKELONG(static_cast<WORD>(id), static_cast<WORD>(CBN_SELCHANGE))),
                         reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    }
    static std::vector<CString> Entries(CWnd* dlg, int id)
    {
        auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(id));
        std::vector<CString> names;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            names.push_back(text);
        }
        return names;
    }
    static bool Enabled(CWnd* dlg, int id) { return dlg->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // A figure of the nodes (easting, northing, node kind).
    static void Nodes(FigInfo& figure, const std::vector<std::tuple<double, double, short>>& nodes)
    {
        for (const auto& [e, n, kind] : nodes)
            figure.Append(e, n, 0.0, kind, 0, 0);
    }

    VolumeViewAnswers m_View;
    ScopedServices<CViewServices> m_ViewScope {&m_View};
};

// Opened, the height shows 0 in the project's unit; OK refuses 0, a
// negative height and a bad entry (which gives 0) with text 16870 and
// stays open; a height above 0 ends with OK and is kept.
TEST_F(InspectionVolumeTest, HeightDialogTakesOnlyHeightsAboveZero)
{
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(size.first, size.second, m_App);
        CPrompt::ResetTestHook();
        CVolumeHeightDlg dialog;
        CString shown;
        int refusals = 0;
        AnswerNextModal(ModalScript().Run([&](CWnd* wnd) {
            wnd->GetDlgItemText(CVolumeHeightDlg::IDC_HEIGHT, shown);
            Shot(wnd, "inspection_volume_height_" + std::to_string(size.first) + "x" + std::to_string(size.second) +
                          ".png");
            for (const wchar_t* entry : {L"", L"0", L"-1.5", L"abc"}) {
                CPrompt::ScriptAnswer(1);   // the parser's message, when there is one
                CPrompt::ScriptAnswer(1);
                wnd->SetDlgItemText(CVolumeHeightDlg::IDC_HEIGHT, entry);
                wnd->SendMessage(WM_COMMAND, IDOK, 0);
                EXPECT_TRUE(wnd->IsWindowVisible()) << vl::enc::ToUtf8(entry);
            }
            for (const CPrompt::Record& r : CPrompt::Shown())
                refusals += r.message == CString(CLoadStr(CVolumeHeightDlg::IDS_HEIGHT_NOT_POSITIVE)) ? 1 : 0;
            wnd->SetDlgItemText(CVolumeHeightDlg::IDC_HEIGHT, L"2.5");
            wnd->SendMessage(WM_COMMAND, IDOK, 0);
        }));
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(shown, m_App.GetUtil()->FormatDistance(0.0, DistanceFormat {}));
        EXPECT_EQ(refusals, 4);
        EXPECT_DOUBLE_EQ(dialog.m_Height, 2.5);
    }
}

// No surface: OK is disabled. One surface: datum mode with the surface
// mode disabled. Several: the reference list holds all but the
// calculation surface, chosen again at each change.
TEST_F(InspectionVolumeTest, SurfaceListsByTheNumberOfSurfaces)
{
    FigInfo figure;
    {
        CVolumeSurfaceDlg dialog;
        bool ok = true;
        AnswerNextModal(ModalScript().Run([&](CWnd* wnd) { ok = Enabled(wnd, IDOK); }).End(IDCANCEL));
        EXPECT_EQ(dialog.Run(&figure), IDCANCEL);
        EXPECT_FALSE(ok);
    }
    SurfaceVL* a = AddSurface(L"A", [](double, double) { return 1.0; });
    {
        CVolumeSurfaceDlg dialog;
        bool datum = false, surfaceMode = true;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* wnd) {
                                datum = wnd->IsDlgButtonChecked(CVolumeSurfaceDlg::IDC_AGAINST_DATUM) == BST_CHECKED;
                                surfaceMode = Enabled(wnd, CVolumeSurfaceDlg::IDC_AGAINST_SURFACE);
                            })
                            .End(IDCANCEL));
        dialog.Run(&figure);
        EXPECT_TRUE(datum);
        EXPECT_FALSE(surfaceMode);
    }
    SurfaceVL* b = AddSurface(L"B", [](double, double) { return 2.0; });
    AddSurface(L"C", [](double, double) { return 3.0; });
    m_View.m_Active = b;
    CVolumeSurfaceDlg dialog;
    std::vector<std::vector<CString>> lists;
    bool referenceOnInSurfaceMode = false, datumOffInSurfaceMode = false;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* wnd) {
                            lists.push_back(Entries(wnd, CVolumeSurfaceDlg::IDC_REFERENCE));   // B active
                            Choose(wnd, CVolumeSurfaceDlg::IDC_SURFACE, a);
                            lists.push_back(Entries(wnd, CVolumeSurfaceDlg::IDC_REFERENCE));
                            Choose(wnd, CVolumeSurfaceDlg::IDC_SURFACE, b);
                            lists.push_back(Entries(wnd, CVolumeSurfaceDlg::IDC_REFERENCE));
                            EXPECT_FALSE(Enabled(wnd, CVolumeSurfaceDlg::IDC_REFERENCE));
                        })
                        .Check(CVolumeSurfaceDlg::IDC_AGAINST_SURFACE)
                        .Run([&](CWnd* wnd) {
                            referenceOnInSurfaceMode = Enabled(wnd, CVolumeSurfaceDlg::IDC_REFERENCE);
                            datumOffInSurfaceMode = !Enabled(wnd, CVolumeSurfaceDlg::IDC_DATUM);
                        })
                        .End(IDCANCEL));
    dialog.Run(&figure);
    EXPECT_EQ(lists, (std::vector<std::vector<CString>>{{L"A", L"C"}, {L"B", L"C"}, {L"A", L"C"}}));
    EXPECT_TRUE(referenceOnInSurfaceMode);
    EXPECT_TRUE(datumOffInSurfaceMode);
}

// Volumes inside figures: the corners of the 10 by 10 square (the last a
// spline node) and an arc node at its centre give the flat z = 10
// surface's 1000 m3 at datum 0 (750 if the arc node were a corner); a strip 10 m east by 2 m north on the plane z = 100 + E / 10
// holds 10 m3 above 100 (2 with northing and easting swapped); against a
// second surface the kind is 2 and the report names it. Two nodes: the
// library refuses, the dialog still ends with OK, volume 0, no report.
TEST_F(InspectionVolumeTest, SurfaceVolumeInsideTheFigure)
{
    SurfaceVL* flat = AddSurface(L"Flat", [](double, double) { return 10.0; });
    SurfaceVL* plane = AddSurface(L"Plane", [](double e, double) { return 100.0 + e / 10.0; });
    struct Case {
        const char* what;
        SurfaceVL* surface;
        SurfaceVL* reference;   // null: against the datum
        const wchar_t* datum;
        std::vector<std::tuple<double, double, short>> nodes;
        int kind;
        double volume;
        double cut, fill, area;
    };
    const std::vector<Case> cases = {
        {"square with an arc node", flat, nullptr, L"0", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 5, 1}, {0, 10, 6}},
         CVolumeSurfaceDlg::kKindDatum, 1000.0, 1000.0, 0.0, 100.0},
        {"strip northing first", plane, nullptr, L"100", {{0, 0, 0}, {10, 0, 0}, {10, 2, 0}, {0, 2, 0}},
         CVolumeSurfaceDlg::kKindDatum, 10.0, 10.0, 0.0, 20.0},
        {"against a surface", plane, flat, L"0", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
         CVolumeSurfaceDlg::kKindSurface, 9050.0, 9050.0, 0.0, 100.0},
        {"two nodes", flat, nullptr, L"0", {{0, 0, 0}, {10, 0, 0}}, CVolumeSurfaceDlg::kKindDatum, 0.0, 0, 0, 0},
    };
    CSurveyUtility* util = m_App.GetUtil();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FigInfo figure;
        Nodes(figure, c.nodes);
        m_View.m_Active = c.surface;
        CVolumeSurfaceDlg dialog;
        ModalScript script;
        if (c.reference)
            script.Check(CVolumeSurfaceDlg::IDC_AGAINST_SURFACE).Run([&](CWnd* wnd) {
                Choose(wnd, CVolumeSurfaceDlg::IDC_SURFACE, c.surface);
            });
        else
            script.Run([&](CWnd* wnd) { KillFocus(wnd, CVolumeSurfaceDlg::IDC_DATUM, c.datum); });
        script.Press(IDOK);
        AnswerNextModal(script);
        EXPECT_EQ(dialog.Run(&figure), IDOK);
        EXPECT_EQ(dialog.GetVolumeKind(), c.kind);
        EXPECT_NEAR(dialog.GetVolume(), c.volume, 1e-6);
        EXPECT_EQ(dialog.GetSurfaceName(), c.surface->GetName());
        EXPECT_EQ(dialog.GetReferenceName(), c.reference ? c.reference->GetName() : CString());
        if (c.volume == 0.0) {
            EXPECT_TRUE(dialog.GetReport().IsEmpty());
            continue;
        }
        auto line = [](UINT id, const CString& value) {
            CString s;
            s.Format(CString(CLoadStr(id)).GetString(), value.GetString());
            return s;
        };
        const CString reference =
            c.reference ? c.reference->GetName() : util->FormatDistance(dialog.GetDatum(), DistanceFormat {});
        EXPECT_EQ(dialog.GetReport(),
                  line(26648, c.surface->GetName()) + line(c.reference ? 26649 : 26650, reference) +
                      line(26651, util->FormatVolume(c.cut, 0, 0)) + line(26652, util->FormatVolume(c.fill, 0, 0)) +
                      line(26653, util->FormatVolume(c.volume, 0, 0)) +
                      line(26654, util->FormatDistance(c.volume / c.area, DistanceFormat {})) +
                      line(26655, util->FormatArea(c.area, 0, 0)));
    }
}

TEST_F(InspectionVolumeTest, SurfaceDialogScreens)
{
    AddSurface(L"Ground", [](double, double) { return 10.0; });
    AddSurface(L"Design", [](double, double) { return 11.0; });
    FigInfo figure;
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(size.first, size.second, m_App);
        CVolumeSurfaceDlg dialog;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* wnd) {
                                Shot(wnd, "inspection_volume_surface_" + std::to_string(size.first) + "x" +
                                              std::to_string(size.second) + ".png");
                            })
                            .End(IDCANCEL));
        EXPECT_EQ(dialog.Run(&figure), IDCANCEL);
    }
}

} // namespace
