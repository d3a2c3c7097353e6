// The surface volume dialog and the surface bar on the program's frame:
// whole-surface volumes against an elevation and a second surface (the
// plane z = 100 + E / 10 over a 10 by 10 m square, worked out by hand),
// volumes inside a boundary handed over northing first in picking order,
// the refusals, the lists that leave the first surface out of the second,
// the bar's pick deliveries and its outline, a random boundary against
// shapely, the report and the calculation log, and both screens at both
// shapes.
#include "../../inspection/tests/VolumeTestSurfaces.h"
#include "../../surfacelib/tests/SurfacePeer.h"

#include "Btn.h"
#include "CgPoint.h"
#include "LoadStr.h"
#include "Mesaform.h"
#include "PersonInput.h"
#include "PointsFrameFixture.h"
#include "Prompt.h"
#include "SurfaceToolbar.h"
#include "SurfaceVolumeDlg.h"
#include "SurfacesVL.h"
#include "SurveyUtility.h"
#include "TextDlg.h"
#include "UiTestHooks.h"

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class SurfaceVolumeTest : public PointsFrameTest {
protected:
    void Open(int w = 480, int h = 640)
    {
        MakeFrame(w, h, {});
        if (HasFatalFailure())
            return;
        CPrompt::ResetTestHook();
    }
    // A built surface of the project, in the set "Volumes".
    SurfaceVL* AddSurface(const wchar_t* name, const std::function<double(double, double)>& f)
    {
        return AddBuiltTestSurface(m_doc->GetLXDoc()->GetSurfaces(), L"Volumes", name, f);
    }
    SurfaceVL* AddPlane() { return AddSurface(L"Plane", [](double e, double) { return 100.0 + e / 10.0; }); }
    SurfaceVL* AddFlat() { return AddSurface(L"Flat", [](double, double) { return 10.0; }); }

    CSurfaceVolumeDlg* Dlg() { return m_app.GetSurfaceVolumeDlg(); }
    CSurfaceToolbar* Bar()
    {
        return dynamic_cast<CSurfaceToolbar*>(m_frame->GetCreatedBarByTemplate(CSurfaceToolbar::IDD));
    }
    void Show()
    {
        Dlg()->ShowModeless(1);
        Dlg()->Refresh();
        vl::ui::test::ProcessEvents();
    }
    CComboBox* Combo(int id) { return static_cast<CComboBox*>(Dlg()->GetDlgItem(id)); }
    std::vector<CString> Entries(int id)
    {
        std::vector<CString> names;
        for (int i = 0; i < Combo(id)->GetCount(); ++i) {
            CString text;
            Combo(id)->GetLBText(i, text);
            names.push_back(text);
        }
        return names;
    }
    // Picks the entry of that surface as the surveyor's choice would.
    void Choose(int id, SurfaceVL* surface)
    {
        CComboBox* combo = Combo(id);
        for (int i = 0; i < combo->GetCount(); ++i)
            if (combo->GetItemDataPtr(i) == surface)
                combo->SetCurSel(i);
        Dlg()->SendMessage(WM_COMMAND, static_cast<WPARAM>(MAKELONG(static_cast<WORD>(id), static_cast<WORD>(CBN_SELCHANGE))), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    }
    void TypeElevation(const wchar_t* text)
    {
        Dlg()->SetDlgItemText(CSurfaceVolumeDlg::IDC_ELEVATION, text);
        Dlg()->SendMessage(WM_COMMAND, static_cast<WPARAM>(MAKELONG(static_cast<WORD>(CSurfaceVolumeDlg::IDC_ELEVATION), static_cast<WORD>(EN_KILLFOCUS))),
                                 reinterpret_cast<LPARAM>(Dlg()->GetDlgItem(CSurfaceVolumeDlg::IDC_ELEVATION)->GetSafeHwnd()));
    }
    void TapButton(int id)
    {
        TapAsPerson(Dlg()->GetDlgItem(id));
        vl::ui::test::ProcessEvents();
    }
    // Calculate tapped; the report window's text (empty when none opened).
    CString Calculate()
    {
        CString shown;
        AnswerNextModal(ModalScript()
                            .Run([&shown](CWnd* wnd) {
                                if (auto* text = dynamic_cast<CTextDlg*>(wnd))
                                    shown = text->GetText();
                            })
                            .End(IDOK));
        TapButton(IDOK);
        if (vl::ui::test::PendingModalAnswers() > 0)
            vl::ui::test::Reset();
        return shown;
    }
    CString Log()
    {
        return CString(vl::enc::FromUtf8(vl::test::ReadHostFile(
                           vl::test::HostPath(std::wstring((m_app.GetProjectFolder() + L"CogoCalcs.txt").GetString()))))
                           .c_str());
    }
    // The report as the texts lay it out for these values.
    CString Expected(const wchar_t* surface, const CString& reference, bool againstSurface, double cut, double fill,
                     double net, double depth, double area)
    {
        CSurveyUtility* u = m_app.GetUtil();
        auto line = [](UINT id, const CString& value) {
            CString s;
            s.Format(CString(CLoadStr(id)).GetString(), value.GetString());
            return s;
        };
        return line(26648, surface) + line(againstSurface ? 26649 : 26650, reference) +
               line(26651, u->FormatVolume(cut, 0, 0)) + line(26652, u->FormatVolume(fill, 0, 0)) +
               line(26653, u->FormatVolume(net, 0, 0)) + line(26654, u->FormatDistance(depth, DistanceFormat {})) +
               line(26655, u->FormatArea(area, 0, 0));
    }
    CString Elevation(double value) { return m_app.GetUtil()->FormatDistance(value, DistanceFormat {}); }
    size_t Lines(int id)
    {
        HSegment* lines = m_app.GetNDCModel()->GetWorkarea()->Find("constructionlines");
        HSegment* one = lines ? lines->Find(std::to_string(id)) : nullptr;
        return one ? one->Geometry().size() : 0;
    }
    void SetBoundary(const std::vector<Pnt>& corners)
    {
        Dlg()->ClearBoundary();
        for (const Pnt& p : corners)
            Dlg()->AddBoundaryPoint(p);
    }
    void Render(const std::string& size)
    {
        m_frame->RecalcLayout();
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(Dlg(), ShotPath("surface_volume_" + size + ".png")));
    }
};

// Over the whole plane against 100.5: the half east of E = 5 is above
// (12.5 m3 of cut), the other half below (12.5 m3 of fill), net 0 over
// 100 m2. Against the flat surface z = 10 the plane lies 90.5 above on
// average; against elevation 0 the reference name stays empty even with a
// second surface chosen. Each report is shown and logged after the title.
TEST_F(SurfaceVolumeTest, WholeSurfaceAgainstAnElevationAndASecondSurface)
{
    Open();
    SurfaceVL* plane = AddPlane();
    SurfaceVL* flat = AddFlat();
    Show();
    Choose(CSurfaceVolumeDlg::IDC_FIRST_SURFACE, plane);
    TypeElevation(L"100.5");
    EXPECT_DOUBLE_EQ(Dlg()->GetElevation(), 100.5);
    EXPECT_EQ(Calculate(), Expected(L"Plane", Elevation(100.5), false, 12.5, -12.5, 0.0, 0.0, 100.0));

    TapButton(CSurfaceVolumeDlg::IDC_AGAINST_SURFACE);
    ASSERT_EQ(Dlg()->GetMode(), CSurfaceVolumeDlg::kModeSurface);
    EXPECT_EQ(Dlg()->GetSecondSurface(), flat);
    EXPECT_FALSE(Dlg()->GetDlgItem(CSurfaceVolumeDlg::IDC_ELEVATION)->IsWindowEnabled());
    EXPECT_EQ(Calculate(), Expected(L"Plane", L"Flat", true, 9050.0, 0.0, 9050.0, 90.5, 100.0));

    TapButton(CSurfaceVolumeDlg::IDC_AGAINST_ELEVATION);
    TypeElevation(L"0");
    EXPECT_EQ(Calculate(), Expected(L"Plane", Elevation(0.0), false, 10050.0, 0.0, 10050.0, 100.5, 100.0));

    const CString log = Log();
    const CString title = CString(CLoadStr(CSurfaceVolumeDlg::IDS_TITLE));
    EXPECT_EQ(log.Find(title + L"\r\n" + CString(L"Surface:")), 0) << log.GetString();
    EXPECT_EQ(log.Find(L"\r\r"), -1);
    int titles = 0;
    for (int at = log.Find(title); at >= 0; at = log.Find(title, at + 1))
        ++titles;
    EXPECT_EQ(titles, 3);
    CString flatLine;
    flatLine.Format(CString(CLoadStr(26649)).GetString(), L"Flat");
    flatLine.Remove(L'\r');
    flatLine.Replace(L"\n", L"\r\n");
    EXPECT_NE(log.Find(flatLine), -1);
}

// Inside a boundary: the flat z = 10 over the 10 by 10 square at 0 holds
// 1000 m3; on the plane against 100 a strip 10 m east by 2 m north holds
// 10 m3, and the same strip with northing and easting swapped would hold
// 2. Fewer than three points are refused with the dialog's own prompt.
TEST_F(SurfaceVolumeTest, BoundaryVolumesTakeTheCornersNorthingFirstInOrder)
{
    Open();
    SurfaceVL* plane = AddPlane();
    SurfaceVL* flat = AddFlat();
    Show();
    TapButton(CSurfaceVolumeDlg::IDC_IN_BOUNDARY);
    ASSERT_EQ(Dlg()->IsInBoundary(), 1);
    EXPECT_TRUE(Dlg()->GetDlgItem(CSurfaceVolumeDlg::IDC_DEFINE_AREA)->IsWindowEnabled());

    Choose(CSurfaceVolumeDlg::IDC_FIRST_SURFACE, flat);
    TypeElevation(L"0");
    SetBoundary({Pnt(L"1", 0, 0, 0), Pnt(L"2", 10, 0, 0), Pnt(L"3", 10, 10, 0), Pnt(L"4", 0, 10, 0)});
    EXPECT_EQ(Calculate(), Expected(L"Flat", Elevation(0.0), false, 1000.0, 0.0, 1000.0, 10.0, 100.0));

    Choose(CSurfaceVolumeDlg::IDC_FIRST_SURFACE, plane);
    TypeElevation(L"100");
    SetBoundary({Pnt(L"1", 0, 0, 0), Pnt(L"2", 10, 0, 0), Pnt(L"3", 10, 2, 0), Pnt(L"4", 0, 2, 0)});
    EXPECT_EQ(Calculate(), Expected(L"Plane", Elevation(100.0), false, 10.0, 0.0, 10.0, 0.5, 20.0));

    const CString before = Log();
    SetBoundary({Pnt(L"1", 0, 0, 0), Pnt(L"2", 10, 0, 0)});
    EXPECT_EQ(Calculate(), CString());
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CSurfaceVolumeDlg::IDS_TOO_FEW_POINTS)));
    EXPECT_EQ(CPrompt::Shown()[0].title, Dlg()->GetTitle());
    EXPECT_EQ(Log(), before);
}

// No built surface: both lists empty and disabled, Calculate disabled. A
// first surface that is the second one leaves the second list, whose first
// entry becomes the second surface; with no second surface left the
// reference falls back to the elevation.
TEST_F(SurfaceVolumeTest, ListsLeaveTheFirstSurfaceOutOfTheSecond)
{
    Open();
    Show();
    EXPECT_FALSE(Combo(CSurfaceVolumeDlg::IDC_FIRST_SURFACE)->IsWindowEnabled());
    EXPECT_FALSE(Combo(CSurfaceVolumeDlg::IDC_SECOND_SURFACE)->IsWindowEnabled());
    EXPECT_FALSE(Dlg()->GetDlgItem(IDOK)->IsWindowEnabled());

    SurfaceVL* a = AddSurface(L"A", [](double, double) { return 1.0; });
    Dlg()->Refresh();
    TapButton(CSurfaceVolumeDlg::IDC_AGAINST_SURFACE);
    EXPECT_EQ(Dlg()->GetMode(), CSurfaceVolumeDlg::kModeElevation);   // nothing to compare with
    SurfaceVL* b = AddSurface(L"B", [](double, double) { return 2.0; });
    SurfaceVL* c = AddSurface(L"C", [](double, double) { return 3.0; });
    Dlg()->Refresh();
    EXPECT_TRUE(Dlg()->GetDlgItem(IDOK)->IsWindowEnabled());
    EXPECT_EQ(Dlg()->GetFirstSurface(), a);
    EXPECT_EQ(Entries(CSurfaceVolumeDlg::IDC_SECOND_SURFACE), (std::vector<CString>{L"B", L"C"}));
    TapButton(CSurfaceVolumeDlg::IDC_AGAINST_SURFACE);
    Choose(CSurfaceVolumeDlg::IDC_SECOND_SURFACE, c);
    Choose(CSurfaceVolumeDlg::IDC_FIRST_SURFACE, c);
    EXPECT_EQ(Entries(CSurfaceVolumeDlg::IDC_SECOND_SURFACE), (std::vector<CString>{L"A", L"B"}));
    EXPECT_EQ(Dlg()->GetSecondSurface(), a);
    EXPECT_EQ(Dlg()->GetMode(), CSurfaceVolumeDlg::kModeSurface);
    (void)b;
}

// The bar: Define Volume Area hides the dialog and opens the bar in mode
// 27 with the first surface active. Each pick delivers the whole list: the
// boundary is its points and figure nodes from the first entry on, a point
// picked again changes nothing; an item of another kind gets one prompt
// and stays out. The outline shows solid sides and the dashed closing side.
// Done goes back to the dialog, which keeps the boundary.
TEST_F(SurfaceVolumeTest, SurfaceBarReplacesTheBoundaryAtEachDelivery)
{
    Open();
    SurfaceVL* plane = AddPlane();
    for (const Pnt& p : {Pnt(L"11", 1, 1, 0), Pnt(L"12", 9, 1, 0), Pnt(L"13", 9, 9, 0)})
        ASSERT_EQ(m_app.GetPnts()->StorePoint(p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
    Show();
    TapButton(CSurfaceVolumeDlg::IDC_IN_BOUNDARY);
    TapButton(CSurfaceVolumeDlg::IDC_DEFINE_AREA);
    EXPECT_FALSE(Dlg()->IsWindowVisible());
    EXPECT_EQ(m_frame->GetCurrentMode(), CSurfaceToolbar::kFrameMode);
    EXPECT_EQ(m_app.GetActiveSurface(), plane);
    CSurfaceToolbar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(m_frame->GetSelectReceiver(), static_cast<Object*>(bar));
    EXPECT_EQ(m_frame->GetSelectMode(), CSurfaceToolbar::kSelectPointsAndNodes);

    auto ids = [&] {
        CString s;
        for (const Pnt& p : Dlg()->GetBoundary())
            s += p.GetIdTxt() + L" ";
        return s;
    };
    for (const wchar_t* id : {L"11", L"12", L"11", L"13"})
        EXPECT_EQ(m_frame->ReportPick(m_app.GetPnts()->LookupPoint(id), nullptr, 2), 1);
    EXPECT_EQ(ids(), CString(L"11 12 13 "));
    EXPECT_EQ(Lines(CSurfaceVolumeDlg::kOutlineSolidId), 2u);
    EXPECT_EQ(Lines(CSurfaceVolumeDlg::kOutlineClosingId), 1u);
    FigInfo figure;
    SegmentPnt* node = figure.Append(5, 9, 0, 0, 0, 0);
    node->point.SetIdTxt(L"N1");
    EXPECT_EQ(m_frame->ReportPick(node, nullptr, 3), 1);
    EXPECT_EQ(ids(), CString(L"11 12 13 N1 "));
    EXPECT_TRUE(CPrompt::Shown().empty());

    // A list handed over at its middle, with two items that are not points.
    SurfacePickItem items[5];
    const int kinds[5] = {SurfacePickItem::kPoint, 9, SurfacePickItem::kFigureNode, 10, SurfacePickItem::kPoint};
    for (int i = 0; i < 5; ++i) {
        items[i].kind = kinds[i];
        items[i].pnt = Pnt(std::to_wstring(i + 1).c_str(), i, i * i, 0);
        items[i].prev = i > 0 ? &items[i - 1] : nullptr;
        items[i].next = i < 4 ? &items[i + 1] : nullptr;
    }
    bar->InputCallback(2382, &items[2]);
    EXPECT_EQ(ids(), CString(L"1 3 5 "));
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    for (const CPrompt::Record& r : CPrompt::Shown()) {
        EXPECT_EQ(r.title, CString(CLoadStr(CSurfaceToolbar::IDS_NOT_A_POINT_TITLE)));
        EXPECT_EQ(r.message, CString(CLoadStr(CSurfaceToolbar::IDS_NOT_A_POINT)));
    }
    bar->InputCallback(2383, &items[0]);   // other notices are not deliveries
    EXPECT_EQ(ids(), CString(L"1 3 5 "));

    TapAsPerson(bar->GetDlgItem(CSurfaceToolbar::IDC_RETURN));
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(Dlg()->IsWindowVisible());
    EXPECT_NE(m_frame->GetCurrentMode(), CSurfaceToolbar::kFrameMode);
    EXPECT_EQ(ids(), CString(L"1 3 5 "));
    EXPECT_EQ(Lines(CSurfaceVolumeDlg::kOutlineSolidId), 2u);   // the box is on: the outline stays
    // Closing the dialog takes the outline off the map.
    TapButton(IDCANCEL);
    EXPECT_FALSE(Dlg()->IsWindowVisible());
    EXPECT_EQ(Lines(CSurfaceVolumeDlg::kOutlineSolidId) + Lines(CSurfaceVolumeDlg::kOutlineClosingId), 0u);
}

// A random star-shaped boundary on the plane against 100.5: cut and fill
// are the plane's prisms over the boundary's parts east and west of E = 5,
// from shapely's areas and centroids.
TEST_F(SurfaceVolumeTest, RandomBoundaryAgainstShapely)
{
    if (!SurfacePeerHas("shapely"))
        GTEST_SKIP() << "python3-shapely is not installed";
    Open();
    SurfaceVL* plane = AddPlane();
    Show();
    Choose(CSurfaceVolumeDlg::IDC_FIRST_SURFACE, plane);
    TypeElevation(L"100.5");
    TapButton(CSurfaceVolumeDlg::IDC_IN_BOUNDARY);
    std::mt19937 random(120);
    std::uniform_real_distribution<double> radius(1.0, 4.8);
    std::vector<Pnt> corners;
    std::vector<double> in;
    for (int i = 0; i < 9; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / 9.0, r = radius(random);
        corners.push_back(Pnt(std::to_wstring(i).c_str(), 5.0 + r * std::cos(a), 5.0 + r * std::sin(a), 0.0));
        in.insert(in.end(), {corners.back().x, corners.back().y});
    }
    SetBoundary(corners);
    Calculate();
    const std::string program = R"(import struct, sys
from shapely.geometry import Polygon, box
v = struct.unpack('%dd' % (len(open(sys.argv[1], 'rb').read()) // 8), open(sys.argv[1], 'rb').read())
poly = Polygon(list(zip(v[0::2], v[1::2])))
def prism(part):
    return 0.0 if part.is_empty else part.area * (part.centroid.x - 5.0) / 10.0
out = [prism(poly.intersection(box(5, -1, 20, 20))), prism(poly.intersection(box(-10, -1, 5, 20))), poly.area]
open(sys.argv[2], 'wb').write(struct.pack('3d', *out))
)";
    std::string output;
    const std::vector<double> want = SurfacePeerProgram<double>(program, in, output);
    ASSERT_EQ(want.size(), 3u) << output;
    // The report's numbers are rounded: the library's answer for the same
    // boundary, as the dialog passed it, is compared exactly.
    vl::surfaces::VolumeResults got;
    ASSERT_EQ(vl::surfaces::ComputeBoundaryVolume(plane->LibraryName(), "", 100.5, corners, got), 1);
    EXPECT_NEAR(got.positive, want[0], 1e-6 * std::fabs(want[0]));
    EXPECT_NEAR(got.negative, want[1], 1e-6 * std::fabs(want[1]));
    EXPECT_NEAR(got.planArea, want[2], 1e-6 * want[2]);
    EXPECT_EQ(Dlg()->GetReport(),
              Expected(L"Plane", Elevation(100.5), false, want[0], want[1], want[0] + want[1],
                       (want[0] + want[1]) / want[2], want[2]));
}

class SurfaceVolumeScreens : public SurfaceVolumeTest {
public:
    void Run(int w, int h)
    {
        Open(w, h);
        AddPlane();
        AddFlat();
        Show();
        TapButton(CSurfaceVolumeDlg::IDC_IN_BOUNDARY);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        // The area button reads as a button, its label whole on its face.
        auto* area = dynamic_cast<CBtn*>(Dlg()->GetDlgItem(CSurfaceVolumeDlg::IDC_DEFINE_AREA));
        ASSERT_NE(area, nullptr);
        EXPECT_FALSE(area->GetFlat());
        EXPECT_TRUE(area->IsWindowEnabled());
        EXPECT_TRUE(area->TextFits(L"Define Volume Area", area->IsLargeFont()));
        Render(size);
        TapButton(CSurfaceVolumeDlg::IDC_DEFINE_AREA);
        CSurfaceToolbar* bar = Bar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->IsWindowVisible());
        m_frame->RecalcLayout();
        vl::ui::test::ProcessEvents();
        bar->LayoutNow();
        CRect label, button, client;
        bar->GetClientRect(&client);
        bar->GetDlgItem(CSurfaceToolbar::IDC_LABEL)->GetWindowRect(&label);
        bar->GetDlgItem(CSurfaceToolbar::IDC_RETURN)->GetWindowRect(&button);
        EXPECT_EQ(button.left - label.right, 1);
        EXPECT_GT(label.Width(), button.Width());
        EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("surface_bar_" + size + ".png")));
    }
};

TEST_F(SurfaceVolumeScreens, Portrait)
{
    Run(480, 640);
}

TEST_F(SurfaceVolumeScreens, Landscape)
{
    Run(640, 480);
}

} // namespace
