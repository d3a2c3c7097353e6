// The line command bar and the line partition bar on the program's frame:
// the command rules by what was picked, the close and stake answers, the
// highlight on closing; the division stations of each method, Apply
// rebuilding the figure through stored points (straight and arc), a store
// that fails in the middle, and both bars at both screen shapes.
#include "CgPoint.h"
#include "ComboTestSupport.h"
#include "DXFObject.h"
#include "Figures.h"
#include "LineCmdBar.h"
#include "LinePartitionToolbar.h"
#include "LoadStr.h"
#include "PersonInput.h"
#include "PointsFrameFixture.h"
#include "Prompt.h"
#include "SelectLineToolbar.h"
#include "StkManager.h"
#include "TextDlg.h"
#include "TraverseCtrl.h"

#include <cmath>

namespace {

constexpr double kLinePi = 3.14159265358979323846;

class LineCommandBarsTest : public PointsFrameTest {
protected:
    void Open(int w = 480, int h = 640)
    {
        MakeFrame(w, h, {});
        if (HasFatalFailure())
            return;
        ASSERT_NE(Figures(), nullptr);
        ASSERT_NE(Bar(), nullptr);
        ASSERT_NE(Partition(), nullptr);
    }
    CFigures* Figures() { return m_app.GetFigures(); }
    CLineCmdBar* Bar() { return dynamic_cast<CLineCmdBar*>(m_frame->GetCreatedBarByTemplate(CLineCmdBar::IDD)); }
    CLinePartitionToolbar* Partition()
    {
        return dynamic_cast<CLinePartitionToolbar*>(m_frame->GetCreatedBarByTemplate(CLinePartitionToolbar::IDD));
    }
    // Stores the points (id, east and north from the origin) and joins them
    // into a new figure by the commands.
    FigInfo* Build(std::initializer_list<std::tuple<const wchar_t*, double, double, int>> steps)
    {
        FigInfo* figure = nullptr;
        for (const auto& [id, e, n, command] : steps) {
            Pnt p(id, kEast + e, kNorth + n, 100.0);
            EXPECT_EQ(m_app.GetPnts()->StorePoint(p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
            p.m_pPoint = m_app.FindPoint(CString(id));
            figure = Figures()->AddPointToFigure(p, command, nullptr, figure, 0);
        }
        return figure;
    }
    // A tap on the segment as the map hands it over.
    void Pick(SegmentPnt* node)
    {
        Figures()->SetEditNode(node);
        vl::ui::test::ProcessEvents();
    }
    std::string Ids(const FigInfo* figure)
    {
        std::string out;
        for (const SegmentPnt* v = figure ? figure->First() : nullptr; v; v = v->next)
            out += (out.empty() ? "" : " ") + vl::enc::ToUtf8(v->point.GetIdTxt().GetString());
        return out;
    }
    size_t Highlighted() { return m_app.GetNDCModel()->GetWorkarea()->Open("activefig")->Children().size(); }
    static constexpr int S = CFigures::CMD_STRAIGHT;
};

// What the buttons allow follows what was picked: a figure's straight,
// smooth and arc-through-a-point segments, a drawing line and a drawing
// circle; the title names each. Labels are set on the first pick only.
TEST_F(LineCommandBarsTest, CommandsFollowWhatWasPicked)
{
    Open();
    if (HasFatalFailure())
        return;
    FigInfo* lines = Build({{L"1", 0, 0, S}, {L"2", 100, 0, S}, {L"3", 100, 50, CFigures::CMD_SPLINE},
                            {L"4", 120, 60, CFigures::CMD_ON_ARC}, {L"5", 140, 50, S}});
    ASSERT_EQ(lines->Count(), 5);
    FigInfo drawing;
    drawing.source = CLineCmdBar::kSourceDrawing;
    drawing.name = L"WALLS";
    drawing.Append(kEast, kNorth, 0, 0, 0, 0);
    drawing.Append(kEast + 5, kNorth, 0, 0, 0, 0);
    FigInfo circle;
    circle.source = CLineCmdBar::kSourceDrawing;
    circle.name = L"POND";
    circle.Append(kEast, kNorth, 0, 0, 0, 0);
    circle.Append(kEast + 5, kNorth, 0, 0, CFigures::CALC_CIRCLE, 0);

    const UINT ids[] = {CLineCmdBar::ID_CONTINUE, CLineCmdBar::ID_DIVIDE, CLineCmdBar::ID_OFFSET,
                        CLineCmdBar::ID_STAKE, CLineCmdBar::ID_STORE_POINTS, CLineCmdBar::ID_CLOSE};
    struct Case {
        const char* name;
        SegmentPnt* node;
        const wchar_t* title;
        int enabled[6];   // in the order of ids
    };
    SegmentPnt* n1 = lines->First();
    const Case cases[] = {
        {"straight", n1, L": 1 - 2", {1, 1, 1, 1, 0, 1}},
        {"smooth", n1->next, L": 2 - 3", {1, 0, 1, 1, 0, 1}},
        {"arc through a point", n1->next->next, L": arc 3 - 4 - 5", {1, 0, 1, 1, 0, 1}},
        {"drawing line", drawing.First(), L"Drawing WALLS: line", {0, 0, 1, 1, 1, 1}},
        {"drawing circle", circle.First(), L"Drawing POND: circle", {0, 0, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.node->owner == lines)
            Pick(c.node);
        else
            m_frame->ShowLineCmdBar(1, c.node);
        ASSERT_EQ(m_frame->GetCurrentMode(), 6);
        ASSERT_EQ(Bar()->GetLine(), c.node);
        EXPECT_NE(Bar()->GetTitleText().Find(c.title), -1) << vl::enc::ToUtf8(Bar()->GetTitleText().GetString());
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(Bar()->IsCommandEnabled(ids[i]), c.enabled[i]) << ids[i];
            EXPECT_EQ(Bar()->GetDlgItem(static_cast<int>(ids[i]))->IsWindowEnabled() ? 1 : 0, c.enabled[i]) << ids[i];
        }
        Bar()->LayoutNow();
        const bool drawingLine = c.node->owner->source == CLineCmdBar::kSourceDrawing;
        EXPECT_EQ(Bar()->GetDlgItem(CLineCmdBar::ID_STORE_POINTS)->IsWindowVisible() ? 1 : 0, drawingLine ? 1 : 0);
        EXPECT_EQ(Bar()->GetDlgItem(CLineCmdBar::ID_SMOOTH)->IsWindowVisible() ? 1 : 0, drawingLine ? 0 : 1);
    }
    // The last node starts no segment: the bar keeps what it holds.
    Pick(lines->Last());
    EXPECT_EQ(Bar()->GetLine(), circle.First());
    // The first pick made 52 (a command the bar leaves alone) the default button.
    EXPECT_EQ(Bar()->GetDefaultButton(), static_cast<UINT>(CLineCmdBar::ID_DEFAULT));
    EXPECT_EQ(LOWORD(static_cast<DWORD>(Bar()->SendMessage(DM_GETDEFID))), CLineCmdBar::ID_DEFAULT);
    // Labels come from the first pick only.
    CWnd* divide = Bar()->GetDlgItem(CLineCmdBar::ID_DIVIDE);
    CString label;
    divide->GetWindowText(label);
    EXPECT_EQ(label, CString(CLoadStr(22751)));
    divide->SetWindowText(L"x");
    Pick(n1);
    divide->GetWindowText(label);
    EXPECT_EQ(label, CString(L"x"));
    // The bar's buttons stay in the left 400 pixels of a wider bar.
    CRect rc;
    Bar()->GetDlgItem(CLineCmdBar::ID_CLOSE_FIGURE)->GetWindowRect(&rc);
    Bar()->ScreenToClient(&rc);
    EXPECT_LE(rc.right, 400);
    m_frame->ShowLineCmdBar(0);
}

// Close figure asks Yes / No / Cancel: Yes closes and ends it (the current
// figure's linework off), No closes it open for more points, Cancel
// changes nothing. Closing the bar keeps the current figure highlighted
// and clears another's highlight.
TEST_F(LineCommandBarsTest, CloseAnswersAndTheHighlightOnClosing)
{
    Open();
    if (HasFatalFailure())
        return;
    struct Case {
        int answer, closed, ended;
    };
    const Case cases[] = {{CLineCmdBar::kAnswerYes, 1, 1}, {CLineCmdBar::kAnswerNo, 1, 0},
                          {CLineCmdBar::kAnswerCancel, 0, 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const double y = 20.0 * n++;
        const std::wstring a = L"A" + std::to_wstring(n), b = L"B" + std::to_wstring(n), d = L"C" + std::to_wstring(n);
        FigInfo* figure = Build({{a.c_str(), 0, y, S}, {b.c_str(), 10, y, S}, {d.c_str(), 10, y + 10, S}});
        Pick(figure->First());
        CPrompt::ScriptAnswer(c.answer);
        TapAsPerson(Bar()->GetDlgItem(CLineCmdBar::ID_CLOSE_FIGURE));
        EXPECT_EQ(figure->closed, c.closed);
        EXPECT_EQ(figure->ended, c.ended);
        EXPECT_EQ(figure->Count(), c.closed ? 4 : 3);
        EXPECT_EQ(CPrompt::Shown().back().labels[0], CString(L"Yes"));
        EXPECT_EQ(CPrompt::Shown().back().labels[2], CString(L"No"));
        EXPECT_EQ(m_frame->GetCurrentMode(), 6);
    }
    // The bar closed on the current figure keeps its highlight; on another
    // figure it clears it.
    FigInfo* current = Figures()->GetFigure(0);
    FigInfo* other = Figures()->GetFigure(1);
    Figures()->SetCurrentFigure(current->number);
    for (FigInfo* figure : {current, other}) {
        Pick(figure->First());
        ASSERT_GT(Highlighted(), 0u);
        TapAsPerson(Bar()->GetDlgItem(CLineCmdBar::ID_CLOSE));
        EXPECT_EQ(m_frame->GetCurrentMode(), 3);
        EXPECT_EQ(Highlighted() > 0, figure == current);
    }
}

// With construction inspection on, closing a figure of more than two nodes
// offers closing alone or with a height or surface volume; the volume
// dialogs are not built yet and answer Cancel, so those figures stay open.
TEST_F(LineCommandBarsTest, InspectionCloseOffersVolumes)
{
    Open();
    if (HasFatalFailure())
        return;
    m_app.m_ConstInspEnable = 1;
    const struct {
        int answer, closed;
    } cases[] = {{CLineCmdBar::kAnswerYes, 1}, {CLineCmdBar::kAnswerNo, 0}, {CLineCmdBar::kAnswerCancel, 0}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const double y = 20.0 * n++;
        const std::wstring a = L"IA" + std::to_wstring(n), b = L"IB" + std::to_wstring(n), d = L"IC" + std::to_wstring(n);
        FigInfo* figure = Build({{a.c_str(), 0, y, S}, {b.c_str(), 10, y, S}, {d.c_str(), 10, y + 10, S}});
        Pick(figure->First());
        CPrompt::ScriptAnswer(c.answer);
        TapAsPerson(Bar()->GetDlgItem(CLineCmdBar::ID_CLOSE_FIGURE));
        EXPECT_EQ(figure->closed, c.closed);
        EXPECT_EQ(CPrompt::Shown().back().labels[0], CString(L"Close Only"));
        EXPECT_EQ(CPrompt::Shown().back().labels[1], CString(L"Surface Volume"));
        EXPECT_EQ(CPrompt::Shown().back().labels[2], CString(L"Height Volume"));
    }
    // Two nodes: the ordinary question.
    FigInfo* two = Build({{L"ID1", 0, 100, S}, {L"ID2", 10, 100, S}});
    Pick(two->First());
    CPrompt::ScriptAnswer(CLineCmdBar::kAnswerCancel);
    TapAsPerson(Bar()->GetDlgItem(CLineCmdBar::ID_CLOSE_FIGURE));
    EXPECT_EQ(CPrompt::Shown().back().labels[0], CString(L"Yes"));
}

// The information button shows the figure's information in the text
// viewer, and nothing while construction inspection is on.
TEST_F(LineCommandBarsTest, InspectionShowsNoFigureInformation)
{
    Open();
    if (HasFatalFailure())
        return;
    FigInfo* figure = Build({{L"F1", 0, 0, S}, {L"F2", 10, 0, S}});
    Pick(figure->First());
    ASSERT_TRUE(Bar()->GetDlgItem(CLineCmdBar::ID_INFO)->IsWindowEnabled());
    for (const int inspection : {1, 0}) {
        SCOPED_TRACE(inspection);
        m_app.m_ConstInspEnable = inspection;
        vl::ui::test::ClearModalLog();
        CString shown;
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&shown](CWnd* w) {
            if (auto* text = dynamic_cast<CTextDlg*>(w))
                shown = text->GetText();
            TapAsPerson(w->GetDlgItem(IDCANCEL));
        }));
        TapAsPerson(Bar()->GetDlgItem(CLineCmdBar::ID_INFO));
        EXPECT_EQ(vl::ui::test::ModalLog().size(), inspection ? 0u : 1u);
        EXPECT_EQ(shown.Find(L"F1 - F2") != -1, inspection == 0) << CStringA(shown).GetString();
        vl::ui::test::ClearModalAnswers();
    }
}

// A figure with a smooth segment is not staked (the message, no request);
// a straight one goes to line staking, which is not available yet.
TEST_F(LineCommandBarsTest, StakeRefusesSmoothFigures)
{
    Open();
    if (HasFatalFailure())
        return;
    FigInfo* smooth = Build({{L"1", 0, 0, S}, {L"2", 10, 0, CFigures::CMD_SPLINE}});
    FigInfo* straight = Build({{L"3", 0, 20, S}, {L"4", 10, 20, S}});
    StkManager* stake = m_app.GetStakeManager();
    ASSERT_NE(stake, nullptr);
    Pick(smooth->First());
    TapAsPerson(Bar()->GetDlgItem(CLineCmdBar::ID_STAKE));
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(CLineCmdBar::IDS_SPLINE_NOT_STAKED)));
    EXPECT_TRUE(stake->GetLineStakeRequests().empty());
    Pick(straight->First());
    TapAsPerson(Bar()->GetDlgItem(CLineCmdBar::ID_STAKE));
    ASSERT_EQ(stake->GetLineStakeRequests().size(), 1u);
    EXPECT_EQ(stake->GetLineStakeRequests()[0].figure, straight);
    EXPECT_EQ(stake->GetLineStakeRequests()[0].mode, 1);
    // The staked figure is the line chosen in the line selection bar.
    auto* lines = dynamic_cast<CSelectLineToolbar*>(m_frame->GetCreatedBarByTemplate(CSelectLineToolbar::IDD));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetResultFigure(), straight);
}

// The stations of each method against the segment's length: parts, a
// distance, an angle on a half circle, and the values that give none.
TEST_F(LineCommandBarsTest, DivisionStationsByMethod)
{
    const double R = 10.0, half = kLinePi * R;
    struct Case {
        const char* name;
        int method;
        double value, length, radius;
        std::vector<double> stations;
    };
    const Case cases[] = {
        {"2 parts", 0, 2, 100, 0, {50}},
        {"3 parts", 0, 3, 100, 0, {100.0 / 3, 200.0 / 3}},
        {"3.7 parts count as 3", 0, 3.7, 100, 0, {100.0 / 3, 200.0 / 3}},
        {"1 part", 0, 1, 100, 0, {}},
        {"30 m", 1, 30, 100, 0, {30, 60, 90}},
        {"the length", 1, 100, 100, 0, {}},
        {"0 m", 1, 0, 100, 0, {}},
        {"90 degrees on a half circle", 2, 90, half, R, {half / 2}},
        {"180 degrees on a half circle", 2, 180, half, R, {}},
        {"an angle without a radius", 2, 45, half, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> got = CLinePartitionToolbar::DivisionStations(c.method, c.value, c.length, c.radius);
        ASSERT_EQ(got.size(), c.stations.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.stations[i], 1e-6);
    }
}

// Divide on the line command bar opens the partition bar on the segment;
// Apply stores the point at 50 m and replaces the figure by a new one
// through it; both bars let go of the deleted figure's node, and the
// figures table holds the new figure's records only.
TEST_F(LineCommandBarsTest, ApplyRebuildsTheFigureThroughTheStoredPoints)
{
    Open();
    if (HasFatalFailure())
        return;
    FigInfo* figure = Build({{L"1", 0, 0, S}, {L"2", 100, 0, S}, {L"3", 100, 40, S}});
    const int oldNumber = figure->number;
    Pick(figure->First());
    TapAsPerson(Bar()->GetDlgItem(CLineCmdBar::ID_DIVIDE));
    ASSERT_EQ(m_frame->GetCurrentMode(), 29);
    ASSERT_EQ(Partition()->GetLine(), figure->First());
    EXPECT_EQ(Partition()->GetMethod(), CLinePartitionToolbar::METHOD_PARTS);
    ASSERT_EQ(Partition()->IsPreviewValid(), 1);
    ASSERT_EQ(Partition()->GetPreviewPoints().size(), 1u);
    EXPECT_NEAR(Partition()->GetPreviewPoints()[0].x, kEast + 50, 1e-6);
    const CString nextId = m_app.GetTraverseCtrl()->GetPointId();
    TapAsPerson(Partition()->GetDlgItem(CLinePartitionToolbar::IDC_APPLY));
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
    ASSERT_EQ(Figures()->GetFigureCount(), 1);
    FigInfo* fresh = Figures()->GetFigure(0);
    EXPECT_NE(fresh->number, oldNumber);
    EXPECT_EQ(Ids(fresh), "1 " + vl::enc::ToUtf8(nextId.GetString()) + " 2 3");
    CgPoint* stored = m_app.FindPoint(nextId);
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->getEasting(), kEast + 50, 1e-6);
    EXPECT_NEAR(stored->getNorthing(), kNorth, 1e-6);
    EXPECT_NE(m_app.GetTraverseCtrl()->GetPointId(), nextId);
    EXPECT_EQ(Partition()->GetLine(), nullptr);
    EXPECT_EQ(Bar()->GetLine(), nullptr) << "the hidden line bar kept the deleted figure's node";
    // The table: the new figure's four records and none of the old one.
    Figures()->ClearFigures();
    ASSERT_EQ(Figures()->LoadFiguresTable(m_app.GetPnts()), 1);
    ASSERT_EQ(Figures()->GetFigureCount(), 1);
    EXPECT_EQ(Ids(Figures()->GetFigure(0)), "1 " + vl::enc::ToUtf8(nextId.GetString()) + " 2 3");
}

// A 90 degree step on a half circle: one point at the arc's middle, and
// two arcs about the same centre in its place.
TEST_F(LineCommandBarsTest, AnArcIsDividedIntoArcsAboutItsCentre)
{
    Open();
    if (HasFatalFailure())
        return;
    FigInfo* figure = Build({{L"W", -10, 0, S}, {L"C", 0, 0, CFigures::CMD_ARC_CENTRE}, {L"E", 10, 0, S}});
    ASSERT_EQ(figure->Count(), 3);
    m_frame->SetCurrentMode(3);
    m_frame->ShowLinePartitionToolbar(1, figure->First());
    ASSERT_EQ(m_frame->GetCurrentMode(), 29);
    vl::test::ChooseByData(Partition(), CLinePartitionToolbar::IDC_METHOD, CLinePartitionToolbar::METHOD_ANGLE);
    TypeAsPerson(Partition(), CLinePartitionToolbar::IDC_VALUE, L"90");
    ASSERT_EQ(Partition()->GetMethod(), CLinePartitionToolbar::METHOD_ANGLE);
    ASSERT_EQ(Partition()->IsPreviewValid(), 1);
    const CString id = m_app.GetTraverseCtrl()->GetPointId();
    ASSERT_EQ(Partition()->Apply(), 1);
    FigInfo* fresh = Figures()->GetFigure(0);
    EXPECT_EQ(Ids(fresh), "W C " + vl::enc::ToUtf8(id.GetString()) + " C E");
    std::vector<int> kinds;
    for (const SegmentPnt* v = fresh->First(); v; v = v->next)
        kinds.push_back(v->nodeKind);
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 0, 1, 0}));
    CgPoint* middle = m_app.FindPoint(id);
    ASSERT_NE(middle, nullptr);
    EXPECT_NEAR(std::hypot(middle->getEasting() - kEast, middle->getNorthing() - kNorth), 10.0, 1e-6);
    EXPECT_NEAR(std::fabs(middle->getEasting() - kEast), 0.0, 1e-6);
}

// A point that cannot be stored in the middle of the division stops it:
// the new figure goes, the divided figure stays as it was, the point
// stored before stays, and the surveyor is told.
TEST_F(LineCommandBarsTest, AFailedStoreKeepsTheDividedFigure)
{
    Open();
    if (HasFatalFailure())
        return;
    FigInfo* figure = Build({{L"1", 0, 0, S}, {L"2", 90, 0, S}});
    m_frame->SetCurrentMode(3);
    m_frame->ShowLinePartitionToolbar(1, figure->First());
    TypeAsPerson(Partition(), CLinePartitionToolbar::IDC_VALUE, L"3");
    ASSERT_EQ(Partition()->GetPreviewPoints().size(), 2u);
    int calls = 0;
    std::vector<CString> stored;
    Partition()->SetPointStoreForTests([&](const Pnt& p) {
        if (++calls == 2)
            return 0;
        stored.push_back(p.GetIdTxt());
        return m_app.GetPnts()->StorePoint(p, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, L"");
    });
    const std::string before = Ids(figure);
    EXPECT_EQ(Partition()->Apply(), 0);
    Partition()->SetPointStoreForTests(nullptr);
    ASSERT_EQ(Figures()->GetFigureCount(), 1);
    EXPECT_EQ(Figures()->GetFigure(0), figure);
    EXPECT_EQ(Ids(figure), before);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NE(m_app.FindPoint(stored[0]), nullptr);
    EXPECT_EQ(CPrompt::Shown().back().title, CString(CLoadStr(CLinePartitionToolbar::IDS_STORE_FAILED_TITLE)));
    EXPECT_EQ(m_frame->GetCurrentMode(), 29);
    EXPECT_EQ(Partition()->GetLine(), figure->First());
    // The table holds the old figure only.
    Figures()->ClearFigures();
    ASSERT_EQ(Figures()->LoadFiguresTable(m_app.GetPnts()), 1);
    ASSERT_EQ(Figures()->GetFigureCount(), 1);
    EXPECT_EQ(Ids(Figures()->GetFigure(0)), before);
}

// Both bars at both screen shapes, rendered to look at.
TEST_F(LineCommandBarsTest, BarsRenderAtBothShapes)
{
    for (const auto& [w, h] : {std::pair{480, 640}, std::pair{640, 480}}) {
        SCOPED_TRACE(w);
        Open(w, h);
        if (HasFatalFailure())
            return;
        FigInfo* figure = Build({{L"1", 0, 0, S}, {L"2", 30, 20, S}, {L"3", 60, 0, S}});
        m_app.GetNDCView()->FitCamera(2);
        Pick(figure->First());
        ASSERT_EQ(m_frame->GetCurrentMode(), 6);
        vl::ui::test::ProcessEvents();
        // The bar spans the frame's client width at the template's height.
        CRect client, bar;
        m_frame->GetClientRect(&client);
        const CSize size = Bar()->CalcFixedLayout(TRUE, TRUE);
        EXPECT_EQ(size.cx, client.Width());
        Bar()->GetWindowRect(&bar);
        EXPECT_EQ(size.cy, bar.Height());
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("line_command_bar_" + shape + ".png")));
        TapAsPerson(Bar()->GetDlgItem(CLineCmdBar::ID_DIVIDE));
        ASSERT_EQ(m_frame->GetCurrentMode(), 29);
        TypeAsPerson(Partition(), CLinePartitionToolbar::IDC_VALUE, L"4");
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(Partition()->GetPreviewPoints().size(), 3u);
        EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("line_partition_bar_" + shape + ".png")));
        TapAsPerson(Partition()->GetDlgItem(CLinePartitionToolbar::IDC_CLOSE));
        EXPECT_EQ(m_frame->GetCurrentMode(), 6) << "Close goes back to the line command bar";
        EXPECT_EQ(Bar()->GetLine(), figure->First());
        m_frame->ShowLineCmdBar(0);
        m_frame->DestroyWindow();
        m_frame = nullptr;
        m_app.m_pMainWnd = nullptr;
    }
}

} // namespace
