// The template bars on the program's frame: points and figures picked into
// a template (once each) and written through the file chooser; a template
// opened, placed on a project point with a rotation, a new base picked in
// step 2, and inserted under new ids without touching a stored point that
// holds the next id; a cancelled chooser; both bars at both screen shapes.
#include "CgPoint.h"
#include "FileBrowseScript.h"
#include "Figures.h"
#include "PersonInput.h"
#include "PointsFrameFixture.h"
#include "ComboTestSupport.h"
#include "ProjectFigures.h"
#include "TemplateFile.h"
#include "TemplateOpenToolbar.h"
#include "TemplateSaveToolbar.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "../../foundation/tests/HostileFileSupport.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

namespace {

constexpr int kTplPick = 2382;

class TemplateBarsTest : public PointsFrameTest {
protected:
    CTemplateSaveToolbar* SaveBar()
    {
        return dynamic_cast<CTemplateSaveToolbar*>(m_frame->GetCreatedBarByTemplate(CTemplateSaveToolbar::IDD));
    }
    CTemplateOpenToolbar* OpenBar()
    {
        return dynamic_cast<CTemplateOpenToolbar*>(m_frame->GetCreatedBarByTemplate(CTemplateOpenToolbar::IDD));
    }
    CgPoint* P(const wchar_t* id) { return m_app.GetPnts()->LookupPoint(id); }
    // Points "1".."4" 10 m apart on a diagonal, and a figure 1-2-3.
    void MakeProject(int w = 480, int h = 640)
    {
        MakeFrame(w, h, {{L"1", L"KERB"}, {L"2", L"KERB"}, {L"3", L"KERB"}, {L"4", L"TREE, OAK"}});
        if (HasFatalFailure())
            return;
        CFigures* figures = ProjectFigures();
        ASSERT_NE(figures, nullptr);
        FigInfo* figure = nullptr;
        for (const wchar_t* id : {L"1", L"2", L"3"}) {
            Pnt p;
            P(id)->getPnt(p);
            figure = figures->AddPointToFigure(p, CFigures::CMD_STRAIGHT, nullptr, figure);
        }
        ASSERT_NE(figure, nullptr);
        m_figure = figure;
    }
    // Writes a template of the points 4 (first: the base), 2, then the figure.
    CString SaveTemplate(const wchar_t* name)
    {
        m_frame->ShowTemplateSaveToolbar(1);
        vl::ui::test::ProcessEvents();
        CTemplateSaveToolbar* bar = SaveBar();
        bar->Notify(kTplPick, P(L"4"), nullptr, 2);
        bar->Notify(kTplPick, P(L"2"), nullptr, 2);
        bar->Notify(kTplPick, P(L"2"), nullptr, 2);
        bar->Notify(kTplPick, m_figure->First()->next, nullptr, 3);
        EXPECT_EQ(bar->GetTemplate()->GetPointCount(), 4);   // 4, 2, then 1 and 3 of the figure
        EXPECT_EQ(bar->GetTemplate()->GetFigureCount(), 1);
        vl::ui::test::AnswerNextModal(ChooseFileScript(name));
        vl::ui::test::AnswerNextModal(1);   // the file-written notice
        TapAsPerson(bar->GetDlgItem(CTemplateSaveToolbar::IDC_SAVE));
        EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
        EXPECT_EQ(m_frame->GetCurrentMode(), 3);
        return m_app.GetProjectFolder() + name;
    }
    int Open(const wchar_t* name)
    {
        vl::ui::test::AnswerNextModal(ChooseFileScript(name));
        const int read = m_frame->ShowTemplateOpenToolbar(1);
        vl::ui::test::ProcessEvents();
        return read;
    }
    void TypeIn(UINT id, const wchar_t* text)
    {
        CWnd* field = OpenBar()->GetDlgItem(static_cast<int>(id));
        field->SetWindowText(text);
        OpenBar()->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), 0x200),
                               reinterpret_cast<LPARAM>(field->GetSafeHwnd()));
    }
    void Render(int w, int h);
    void RefuseForeignTemplates(int w, int h);
    FigInfo* m_figure = nullptr;
};

TEST_F(TemplateBarsTest, SavedTemplateIsInsertedOnAnotherPointTurned)
{
    MakeProject();
    if (HasFatalFailure())
        return;
    const CString path = SaveTemplate(L"kerb.tpl");
    const std::string text = vl::test::ReadHostFile(vl::test::HostPath(std::wstring(path.GetString())));
    EXPECT_EQ(text.rfind("Points_Start\n  Point,4,", 0), 0u) << text;
    EXPECT_NE(text.find(",{TREE, OAK}\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Node,2,Tangent\n"), std::string::npos) << text;

    // A point far off to place it on; the next id is already stored.
    Pnt far(L"50", kEast + 500.0, kNorth + 500.0, 200.0);
    ASSERT_EQ(m_app.GetPnts()->StorePoint(far, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
    TraverseCtrl* traverse = m_app.GetTraverseCtrl();
    traverse->SetPointId(L"60", 0, 1);
    Pnt used(L"60", kEast - 300.0, kNorth, 1.0);
    ASSERT_EQ(m_app.GetPnts()->StorePoint(used, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
    const int before = static_cast<int>(Points()->GetCount());
    const int figuresBefore = ProjectFigures()->GetFigureCount();

    ASSERT_EQ(Open(L"kerb.tpl"), 1);
    CTemplateOpenToolbar* bar = OpenBar();
    ASSERT_EQ(bar->GetTemplate()->GetPointCount(), 4);
    EXPECT_FALSE(bar->GetDlgItem(CTemplateOpenToolbar::IDC_STEP)->IsWindowEnabled());
    TypeIn(CTemplateOpenToolbar::IDC_TARGET, L"50");
    TypeIn(CTemplateOpenToolbar::IDC_ROTATION, L"90");
    ASSERT_EQ(bar->GetTarget(), P(L"50"));
    EXPECT_DOUBLE_EQ(bar->GetRotation(), 90.0);
    // Point 2 lay 20 m south and 20 m west of the base 4: turned a quarter
    // clockwise it lies 20 m north and 20 m west of the target.
    const CgPoint* placed2 = bar->GetTemplate()->FindPoint(L"2");
    EXPECT_NEAR(placed2->getNorthing(), kNorth + 500.0 + 20.0, 1e-9);
    EXPECT_NEAR(placed2->getEasting(), kEast + 500.0 - 20.0, 1e-9);
    TapAsPerson(bar->GetDlgItem(CTemplateOpenToolbar::IDC_STEP));
    EXPECT_EQ(bar->GetStep(), 2);
    // Step 2: the marker of template point 3 becomes the base; the
    // rotation stays.
    long key3 = 0;
    for (const auto& e : bar->GetTemplate()->GetEntries())
        if (e->kind == 0 && e->source->getName() == L"3")
            key3 = e->markerKey;
    ASSERT_NE(key3, 0);
    bar->Notify(kTplPick, nullptr, reinterpret_cast<void*>(static_cast<std::intptr_t>(key3)), 2);
    EXPECT_DOUBLE_EQ(bar->GetRotation(), 90.0);
    EXPECT_NEAR(bar->GetTemplate()->FindPoint(L"3")->getNorthing(), kNorth + 500.0, 1e-9);
    EXPECT_NEAR(bar->GetTemplate()->FindPoint(L"4")->getEasting(), kEast + 500.0 + 10.0, 1e-9);
    TapAsPerson(bar->GetDlgItem(CTemplateOpenToolbar::IDC_STEP));
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);

    // Every template point but the new base is stored, none over 60.
    EXPECT_EQ(static_cast<int>(Points()->GetCount()), before + 3);
    EXPECT_NEAR(P(L"60")->getEasting(), kEast - 300.0, 1e-9);
    CgPoint* oak = nullptr;
    for (const wchar_t* id : {L"61", L"62", L"63"})
        if (P(id) && P(id)->getDesc() == L"TREE, OAK")
            oak = P(id);
    ASSERT_NE(oak, nullptr);
    EXPECT_NEAR(oak->getEasting(), kEast + 510.0, 1e-9);
    EXPECT_NEAR(oak->getNorthing(), kNorth + 490.0, 1e-9);
    EXPECT_NEAR(oak->getElevation(), 200.0 + 1.0, 1e-9);   // 4 stood 1 m above 3
    // The figure rebuilt: its middle node on the new 2, its end on 50.
    ASSERT_EQ(ProjectFigures()->GetFigureCount(), figuresBefore + 1);
    FigInfo* built = ProjectFigures()->GetFigure(0);
    ASSERT_EQ(CFigures::CountNodes(built), 3);
    EXPECT_EQ(built->Last()->point.GetIdTxt(), CString(L"50"));
}

// Points tapped on the map in the tap mode go into the template, once each.
TEST_F(TemplateBarsTest, TappedPointsGoIntoTheTemplateOnce)
{
    MakeProject();
    if (HasFatalFailure())
        return;
    m_frame->ShowTemplateSaveToolbar(1);
    vl::ui::test::ProcessEvents();
    vl::test::ChooseByData(SaveBar(), CTemplateSaveToolbar::IDC_MODE, 2);
    EXPECT_EQ(SaveBar()->GetSelectMode(), 2);
    CWnd* view = m_frame->GetVeltranoView();
    for (const wchar_t* id : {L"2", L"3", L"2"}) {
        double x = 0, y = 0;
        CgPoint* p = P(id);
        m_app.GetNDCView()->WorldToPixel(m_app.GetNDCModel()->ToLocal(p->getEasting(), p->getNorthing(), 0.0), x, y);
        vl::ui::test::Tap(view, CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))));
        vl::ui::test::ProcessEvents();
    }
    ASSERT_EQ(SaveBar()->GetTemplate()->GetPointCount(), 2);
    EXPECT_EQ(SaveBar()->GetTemplate()->GetEntries()[0]->source, P(L"2"));
}

TEST_F(TemplateBarsTest, CancelledChooserLeavesNoTemplate)
{
    MakeProject();
    if (HasFatalFailure())
        return;
    vl::ui::test::AnswerNextModal(IDCANCEL);
    EXPECT_EQ(m_frame->ShowTemplateOpenToolbar(1), 0);
    ASSERT_NE(OpenBar()->GetTemplate(), nullptr);
    EXPECT_TRUE(OpenBar()->GetTemplate()->IsEmpty());
    m_frame->ShowTemplateOpenToolbar(0);
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
}

// A template saved in UTF-16 without its byte-order mark holds no point the
// program can read, and one of 1 GB is larger than any template: opened
// through the chooser, each is refused with a message naming the file and
// what was wrong, at both screen shapes, and no template is left to place.
void TemplateBarsTest::RefuseForeignTemplates(int w, int h)
{
    MakeProject(w, h);
    if (HasFatalFailure())
        return;
    const std::string utf16 = vl::test::Utf16WithoutMark("Points_Start\n  Point,A,1,2,3,a\nPoints_End\n");
    const struct {
        const wchar_t* name;
        std::function<void(std::ofstream&)> write;
        std::uintmax_t sparseSize;
        const wchar_t* told;
        const char* shot;
    } files[] = {
        {L"wide.tpl", [&](std::ofstream& out) { out << utf16; }, 0, L"no template points", "nopoints"},
        {L"huge.tpl", [](std::ofstream&) {}, 1u << 30, L"larger than 64 MB", "toolarge"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(CString(f.name).ToUtf8());
        const CString path = m_app.GetProjectFolder() + f.name;
        const std::string host = vl::test::HostPath(std::wstring(path.GetString()));
        vl::test::WriteHostileFile(host, f.write, f.sparseSize);
        CPrompt::ResetTestHook();
        const std::string shot =
            ShotPath("template_refused_" + std::string(f.shot) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        vl::ui::test::AnswerNextModal(ChooseFileScript(f.name));
        vl::ui::test::AnswerNextModal(
            vl::ui::test::ModalScript().Run([&](CWnd* prompt) { EXPECT_TRUE(vl::ui::RenderToPng(prompt, shot)); }));
        EXPECT_EQ(m_frame->ShowTemplateOpenToolbar(1), 0);
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
        vl::test::ExpectOnePromptNaming(path, f.told);
        ASSERT_NE(OpenBar()->GetTemplate(), nullptr);
        EXPECT_TRUE(OpenBar()->GetTemplate()->IsEmpty());
        m_frame->ShowTemplateOpenToolbar(0);
        std::filesystem::remove(host);
    }
}

TEST_F(TemplateBarsTest, AForeignOrOversizedTemplateIsRefusedByNameInPortrait)
{
    RefuseForeignTemplates(480, 640);
}

TEST_F(TemplateBarsTest, AForeignOrOversizedTemplateIsRefusedByNameInLandscape)
{
    RefuseForeignTemplates(640, 480);
}

void TemplateBarsTest::Render(int w, int h)
{
    MakeProject(w, h);
    if (HasFatalFailure())
        return;
    const std::string shape = std::to_string(w) + "x" + std::to_string(h);
    m_frame->ShowTemplateSaveToolbar(1);
    SaveBar()->Notify(kTplPick, m_figure->First(), nullptr, 3);
    SaveBar()->LayoutNow();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("templatesave_" + shape + ".png")));
    m_frame->ShowTemplateSaveToolbar(0);
    vl::ui::test::ProcessEvents();
    vl::ui::test::AnswerNextModal(IDCANCEL);
    m_frame->ShowTemplateOpenToolbar(1);
    OpenBar()->LayoutNow();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("templateopen_" + shape + ".png")));
    m_frame->ShowTemplateOpenToolbar(0);
}

TEST_F(TemplateBarsTest, RendersInPortrait)
{
    Render(480, 640);
}

TEST_F(TemplateBarsTest, RendersInLandscape)
{
    Render(640, 480);
}

} // namespace
