// The road's design editors on the road fixture (road-1.0.xml: "CL 1" from
// station 1000, a station equation at 1050 back 1050 ahead 1100, the profile
// "FG" 1000/10, a parabola of 100 at 1200/14, 1514.159/12, and the template
// set "Finished" with one right-side zone), opened from the road settings as
// a surveyor opens them and driven by taps and typed cells: the rules both
// template editors share, the vertical profile editor, the template tool with
// its section graph, and the zone editor; each screen rendered at both sizes.
#include "AlignSettings.h"
#include "AlignmentVL.h"
#include "Btn.h"
#include "ControlsList.h"
#include "CrossSectsVL.h"
#include "FStream.h"
#include "GradeModelVL.h"
#include "GridCtrl.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"
#include "LoadStr.h"
#include "Menu.h"
#include "PersonInput.h"
#include "PointsFrameFixture.h"
#include "ProfileEditor.h"
#include "ProfileVL.h"
#include "Prompt.h"
#include "StkManager.h"
#include "TemplateTool.h"
#include "TextCutLog.h"
#include "UiTestHooks.h"
#include "ZoneEditorDlg.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

constexpr double kDesignEdUnset = -99999999.0;

std::string DesignEdXml(Object& o)
{
    FStream s;
    o.toXml(s);
    return s.str();
}

class RoadDesignEditorsTest : public PointsFrameTest {
protected:
    void TearDown() override
    {
        CPrompt::ResetTestHook();
        vl::ui::test::ClearModalAnswers();
        PointsFrameTest::TearDown();
    }

    // The frame with the road file read (its text changed by edit first).
    void Open(int w = 480, int h = 640, const std::function<void(std::string&)>& edit = nullptr)
    {
        MakeFrame(w, h, {});
        if (HasFatalFailure())
            return;
        std::string text = vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/landxml/corpus/road-1.0.xml");
        if (edit)
            edit(text);
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\road.xml"), text);
        LandXML reader;
        Units units;
        CString error, warnings;
        ASSERT_TRUE(reader.Load(L"\\VL Projects\\road.xml", m_doc->GetLXDoc(), &units, &error, &warnings))
            << CStringA(error).GetString();
        Alignments* set = m_doc->GetLXDoc()->GetAlignments()->GetMap().Find(L"Roads");
        ASSERT_NE(set, nullptr);
        m_road = set->GetAlignmentCollection()->GetMap().Find(L"CL 1");
        ASSERT_NE(m_road, nullptr);
        ASSERT_EQ(m_app.GetStakeManager()->ShowRoadSettings(m_road, 1), 1);
        vl::ui::test::ProcessEvents();
        m_settings = m_app.GetStakeManager()->GetRoadSettingsDlg();
        ASSERT_NE(m_settings, nullptr);
    }
    void TapMenu(CWnd* dlg, UINT button, UINT command)
    {
        vl::ui::test::AnswerNextPopupMenu(command);
        TapAsPerson(dlg->GetDlgItem(button));
    }
    // The road settings' edit-profile command, as tapped.
    CProfileEditor* OpenProfileEditor()
    {
        TapMenu(m_settings, CAlignSettings::IDC_MENU_PROFILE, CAlignSettings::ID_EDIT_PROFILE);
        CProfileEditor* editor = m_settings->GetProfileEditor();
        EXPECT_NE(editor, nullptr);
        EXPECT_TRUE(editor && editor->IsWindowVisible());
        return editor;
    }
    CTemplateTool* OpenTemplateTool()
    {
        TapMenu(m_settings, CAlignSettings::IDC_MENU_TEMPLATE, CAlignSettings::ID_EDIT_TEMPLATE);
        CTemplateTool* tool = m_settings->GetTemplateTool();
        EXPECT_NE(tool, nullptr);
        EXPECT_TRUE(tool && tool->IsWindowVisible());
        return tool;
    }
    // A new template set made from the settings' menu (both sides, no
    // zones); the tool opens on it.
    CTemplateTool* NewTemplateSet()
    {
        CPrompt::ScriptAnswer(1);
        TapMenu(m_settings, CAlignSettings::IDC_MENU_TEMPLATE, CAlignSettings::ID_NEW_TEMPLATE);
        CTemplateTool* tool = m_settings->GetTemplateTool();
        EXPECT_NE(tool, nullptr);
        EXPECT_TRUE(tool && tool->IsWindowVisible());
        return tool;
    }
    static void TapCell(CGridCtrl& grid, int row, int col, bool twice = false)
    {
        CRect rc;
        ASSERT_TRUE(grid.GetCellRect(row, col, &rc));
        vl::ui::test::Tap(&grid, rc.CenterPoint(), twice);
        vl::ui::test::ProcessEvents();
    }
    // A double tap opens the cell's editor; the text goes in and the edit is
    // kept.
    static void TypeInCell(CGridCtrl& grid, int row, int col, const std::wstring& text)
    {
        ASSERT_NO_FATAL_FAILURE(TapCell(grid, row, col, true));
        ASSERT_TRUE(grid.IsEditing()) << "row " << row << " column " << col << " did not open";
        CWnd* editor = grid.GetEditWnd();
        ASSERT_NE(editor, nullptr);
        editor->SetWindowText(text.c_str());
        // The edit is kept as when the focus leaves the cell.
        grid.EndEditing(TRUE);
        vl::ui::test::ProcessEvents();
        EXPECT_FALSE(grid.IsEditing());
    }
    // A list cell: its list opened by a tap (or a double tap), the entry
    // below the shown one picked with the arrow key.
    static void PickNextInList(CGridCtrl& grid, int row, int col)
    {
        if (!grid.IsEditing())
            ASSERT_NO_FATAL_FAILURE(TapCell(grid, row, col, true));
        ASSERT_TRUE(grid.IsEditing());
        auto* box = dynamic_cast<CComboBox*>(grid.GetEditWnd());
        ASSERT_NE(box, nullptr);
        box->SetCurSel((box->GetCurSel() + 1) % box->GetCount());
        grid.SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(box->GetDlgCtrlID()), CBN_SELENDOK),
                         reinterpret_cast<LPARAM>(box->GetSafeHwnd()));
        vl::ui::test::ProcessEvents();
        EXPECT_FALSE(grid.IsEditing());
    }
    void Shot(CWnd* wnd, const std::string& name)
    {
        vl::ui::test::ProcessEvents();
        vl::ui::test::RecordCutTexts(true);
        EXPECT_TRUE(vl::ui::RenderToPng(wnd, ShotPath(name)));
        vl::ui::test::RecordCutTexts(false);
        for (const std::wstring& cut : vl::ui::test::CutTexts())
            ADD_FAILURE() << name << " cuts: " << CStringA(cut.c_str()).GetString();
    }
    ProfAlignVL* Profile() { return dynamic_cast<ProfAlignVL*>(m_road->m_pCurrentProfile); }

    AlignmentVL* m_road = nullptr;
    CAlignSettings* m_settings = nullptr;
};

// ---- Rules of the template editors -------------------------------------------------------

TEST(TemplateRules, SlopesOffsetsAndTypesConvertBothWays)
{
    struct Case {
        double width, value;
        int from, to;
        double expected;
    } cases[] = {
        {0.0, 2.5, CTemplateTool::kTypeOffset, CTemplateTool::kTypeSlope, 0.0},   // width 0: slope 0
        {0.0, -7.0, CTemplateTool::kTypeSlope, CTemplateTool::kTypeOffset, 0.0},  // width 0: offset 0
        {4.0, 2.5, CTemplateTool::kTypeSlope, CTemplateTool::kTypeOffset, 0.1},
        {4.0, 0.1, CTemplateTool::kTypeOffset, CTemplateTool::kTypeSlope, 2.5},
        {4.0, -2.0, CTemplateTool::kTypeSlope, CTemplateTool::kTypeOffset, -0.08},
        {4.0, 2.5, CTemplateTool::kTypeSlope, CTemplateTool::kTypeSlope, 2.5},     // same type: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(CTemplateTool::ConvertValue(c.value, c.from, c.to, c.width), c.expected, 1e-12);
    }
    EXPECT_EQ(CTemplateTool::SlopePercent(0.0, 2.5), 0.0);
    // Slopes are kept as rise over run and shown in percent; offsets as they are.
    EXPECT_DOUBLE_EQ(CTemplateTool::ShownValue(-0.02, Zone::kVertSlope), -2.0);
    EXPECT_DOUBLE_EQ(CTemplateTool::StoredValue(2.5, CTemplateTool::kTypeSlope), 0.025);
    EXPECT_DOUBLE_EQ(CTemplateTool::StoredValue(0.1, CTemplateTool::kTypeOffset), 0.1);
    EXPECT_EQ(CTemplateTool::ShownType(Zone::kVertDistance), CTemplateTool::kTypeOffset);
    EXPECT_EQ(CTemplateTool::StoredType(CTemplateTool::kTypeSlope), Zone::kVertSlope);
}

TEST_F(RoadDesignEditorsTest, NewZonesTakeTheirDefaultsAndPriorities)
{
    Open();
    if (HasFatalFailure())
        return;
    ZonesVL side;
    side.setSide(ZonesVL::kSideLeft);
    Zone* first = CTemplateTool::AddNewZone(&side, m_road);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPriority(), 1000);
    EXPECT_EQ(first->getName(), CString(L"Zone 1"));
    EXPECT_EQ(first->GetOwner(), &side);
    EXPECT_DOUBLE_EQ(first->getStaStart(), 1000.0);
    EXPECT_NEAR(first->getStaEnd(), 1514.159265358979, 1e-9);
    EXPECT_EQ(first->getStartWidth(), 0.0);
    EXPECT_EQ(first->getStartVertType(), Zone::kVertSlope);
    EXPECT_EQ(first->getEndVertValue(), 0.0);
    first->setPriority(2000);
    auto* other = new Zone(&side);
    other->setPriority(1000);
    side.ZoneList().push_back(other);
    EXPECT_EQ(CTemplateTool::NextPriority(&side), 3000);
    EXPECT_EQ(CTemplateTool::AddNewZone(&side, nullptr)->getName(), CString(L"Zone 3"));

    // A template set naming no alignment of the document has none bound.
    GradeModelVL* model = m_doc->GetLXDoc()->GetGradeModels()->GetList().front();
    GradeSurfaceVL* finished = model->GetGradeSurfaces()->GetMap().Find(L"Finished");
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(CTemplateTool::BoundAlignment(finished), m_road);
    finished->setAlignmentRef(L"No such road");
    EXPECT_EQ(CTemplateTool::BoundAlignment(finished), nullptr);
}

// ---- Vertical profile editor -------------------------------------------------------------

// The grid as opened: kinds, display stations through the equation, grades
// from the point before (none on the first row), read-only cells; a grade
// typed on a later row moves that elevation only, on the first row it is
// only reformatted, and on a row at the same station as the one before it
// moves nothing and no grade is shown.
TEST_F(RoadDesignEditorsTest, ProfileGradesFollowTheRowsAndMoveElevations)
{
    Open();
    if (HasFatalFailure())
        return;
    CProfileEditor* editor = OpenProfileEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(m_settings->IsWindowVisible());
    CGridCtrl& grid = editor->GetGrid();
    ASSERT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetItemText(1, 0), CString(L"PVI"));
    EXPECT_EQ(grid.GetItemText(2, 0), CString(L"Parabola"));
    EXPECT_EQ(grid.GetColumnWidth(1), 0);
    EXPECT_EQ(grid.GetItemText(1, 4), CString());
    EXPECT_EQ(grid.GetItemText(2, 4), CString(L"2.0000"));
    EXPECT_EQ(grid.GetItemText(3, 4), CString(L"-0.6366"));
    EXPECT_NE(grid.GetItemText(2, 2).Find(L"250"), -1) << "1200 shows past the equation as 1250: "
                                                       << CStringA(grid.GetItemText(2, 2)).GetString();
    EXPECT_TRUE(grid.GetItemState(1, 5) & GVIS_READONLY);
    EXPECT_FALSE(grid.GetItemState(2, 5) & GVIS_READONLY);
    EXPECT_EQ(grid.GetItemBkColour(1, 7), static_cast<COLORREF>(0xE6E6E6));

    std::vector<PVI*>& list = Profile()->PVIElements();
    TypeInCell(grid, 3, 4, L"1");
    EXPECT_NEAR(list[2]->getElevation(), 14 + 314.159265358979 * 0.01, 1e-9);
    EXPECT_EQ(list[1]->getElevation(), 14.0);
    EXPECT_EQ(grid.GetItemText(3, 4), CString(L"1.0000%"));
    TypeInCell(grid, 1, 4, L"3");
    EXPECT_EQ(list[0]->getElevation(), 10.0);
    EXPECT_EQ(grid.GetItemText(1, 4), CString(L"3.0000%"));

    // A second point at 1200: no grade (not inf or nan), a grade moves nothing.
    list.insert(list.begin() + 2, new PVI(Profile()));
    list[2]->setStation(1200);
    list[2]->setElevation(15);
    editor->FillGrid();
    EXPECT_EQ(grid.GetItemText(3, 4), CString());
    TypeInCell(grid, 3, 4, L"5");
    EXPECT_EQ(list[2]->getElevation(), 15.0);
    // Typing an elevation recomputes the row's grade.
    TypeInCell(grid, 2, 3, L"16");
    EXPECT_EQ(list[1]->getElevation(), 16.0);
    EXPECT_EQ(grid.GetItemText(2, 4), CString(L"3.0000"));
}

// Insert and delete need a selected element of the element list; append is
// off in the high/low list. A new point goes before the selection (insert)
// or at the end (append); deleting asks first and a refusal keeps it.
TEST_F(RoadDesignEditorsTest, ProfileElementsAreAddedAndDeletedByTheButtons)
{
    Open();
    if (HasFatalFailure())
        return;
    CProfileEditor* editor = OpenProfileEditor();
    ASSERT_NE(editor, nullptr);
    auto enabled = [editor](UINT id) { return editor->GetButton(id)->IsWindowEnabled() != 0; };
    EXPECT_TRUE(enabled(CProfileEditor::IDC_APPEND));
    EXPECT_FALSE(enabled(CProfileEditor::IDC_INSERT));
    EXPECT_FALSE(enabled(CProfileEditor::IDC_DELETE));
    TapCell(editor->GetGrid(), 2, 0);
    ASSERT_EQ(editor->GetSelected(), Profile()->PVIElements()[1]);
    EXPECT_DOUBLE_EQ(editor->GetCurrentStation(), 1200.0);
    EXPECT_TRUE(enabled(CProfileEditor::IDC_INSERT));
    TapMenu(editor, CProfileEditor::IDC_INSERT, CProfileEditor::ID_ADD_CIRC);
    ASSERT_EQ(Profile()->PVIElements().size(), 4u);
    EXPECT_EQ(Profile()->PVIElements()[1]->GetKind(), 43);
    EXPECT_EQ(editor->GetSelected(), nullptr);
    TapMenu(editor, CProfileEditor::IDC_APPEND, CProfileEditor::ID_ADD_UNSYM);
    EXPECT_EQ(Profile()->PVIElements().back()->GetKind(), 42);
    EXPECT_EQ(editor->GetGrid().GetRowCount(), 6);

    TapCell(editor->GetGrid(), 5, 0);
    CPrompt::ScriptAnswer(0);
    TapAsPerson(editor->GetButton(CProfileEditor::IDC_DELETE));
    EXPECT_EQ(Profile()->PVIElements().size(), 5u);
    CPrompt::ScriptAnswer(1);
    TapAsPerson(editor->GetButton(CProfileEditor::IDC_DELETE));
    EXPECT_EQ(Profile()->PVIElements().size(), 4u);
    EXPECT_FALSE(enabled(CProfileEditor::IDC_DELETE));

    TapAsPerson(editor->GetButton(CProfileEditor::IDC_LIST));
    EXPECT_TRUE(editor->IsHighLowList());
    EXPECT_FALSE(enabled(CProfileEditor::IDC_APPEND));
    EXPECT_FALSE(enabled(CProfileEditor::IDC_INSERT));
}

// OK refuses unsorted stations and overlapping parabolas, selecting the
// offending row and staying open; Cancel restores the profile byte for
// byte; OK keeps the edits and shows the settings again.
TEST_F(RoadDesignEditorsTest, ProfileOkRefusesDisorderAndCancelRestores)
{
    Open();
    if (HasFatalFailure())
        return;
    const std::string before = DesignEdXml(*Profile());
    CProfileEditor* editor = OpenProfileEditor();
    ASSERT_NE(editor, nullptr);
    CGridCtrl& grid = editor->GetGrid();
    std::vector<PVI*>& list = Profile()->PVIElements();
    struct Case {
        const char* what;
        int row, col;
        const wchar_t* text;
        int offending;
    } cases[] = {
        {"an unsorted station", 3, 2, L"1100", 1},
        {"overlapping parabolas", 2, 5, L"900", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeInCell(grid, c.row, c.col, c.text);
        CPrompt::ResetTestHook();
        TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown().front().message, CString(CLoadStr(23911)));
        EXPECT_TRUE(editor->IsWindowVisible());
        EXPECT_EQ(editor->GetSelected(), list[c.offending]);
        EXPECT_TRUE(grid.IsCellSelected(c.offending + 1, 2));
        TypeInCell(grid, 3, 2, L"1564.159265358979");
        TypeInCell(grid, 2, 5, L"100");
    }
    // A station not on the road is refused with its message; the point
    // keeps its station.
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);
    TypeInCell(grid, 2, 2, L"abc");
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown().front().title, CString(L"Station Error"));
    EXPECT_EQ(list[1]->getStation(), 1200.0);
    // Two points in the wrong order are no triple, and are refused too.
    TapCell(grid, 2, 0);
    CPrompt::ScriptAnswer(1);
    TapAsPerson(editor->GetButton(CProfileEditor::IDC_DELETE));
    ASSERT_EQ(list.size(), 2u);
    TypeInCell(grid, 2, 2, L"1000");
    CPrompt::ResetTestHook();
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(editor->GetSelected(), list[1]);
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    EXPECT_EQ(DesignEdXml(*Profile()), before);
    EXPECT_TRUE(m_settings->IsWindowVisible());

    editor = OpenProfileEditor();
    TypeInCell(editor->GetGrid(), 3, 3, L"13");
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_FALSE(editor->IsWindowVisible());
    EXPECT_EQ(editor->GetResult(), 1);
    EXPECT_TRUE(m_settings->IsWindowVisible());
    EXPECT_EQ(Profile()->PVIElements()[2]->getElevation(), 13.0);
}

// A profile without elements shows the header only and OK passes; a flat
// profile and one whose points share a station still get a graph 2 units
// high or wide; a station outside the profile gives no elevation.
TEST_F(RoadDesignEditorsTest, ProfileGraphKeepsItsSizeForFlatAndEmptyProfiles)
{
    Open(480, 640, [](std::string& text) {
        const std::size_t from = text.find("<PVI>1000 10</PVI>");
        const std::size_t to = text.find("</ProfAlign>");
        text.replace(from, to - from, "<PVI>1000 10</PVI><PVI>1100 10</PVI><PVI>1300 10</PVI>");
    });
    if (HasFatalFailure())
        return;
    CProfileEditor* editor = OpenProfileEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetGraphExtents().set, 1);
    EXPECT_DOUBLE_EQ(editor->GetGraphExtents().maxElev - editor->GetGraphExtents().minElev, 2.0);
    EXPECT_DOUBLE_EQ(editor->GetGraphExtents().maxSta - editor->GetGraphExtents().minSta, 300.0);
    for (PVI* e : Profile()->PVIElements())
        e->setStation(1100);
    editor->DrawGraph();
    EXPECT_DOUBLE_EQ(editor->GetGraphExtents().maxSta - editor->GetGraphExtents().minSta, 2.0);
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));

    // The station field: inside and outside the profile.
    editor = OpenProfileEditor();
    TapAsPerson(editor->GetButton(CProfileEditor::IDC_FIELDS));
    TypeAsPerson(editor, CProfileEditor::IDC_STATION, L"1175");
    editor->GetGrid().SetFocus();
    vl::ui::test::ProcessEvents();
    EXPECT_DOUBLE_EQ(editor->GetCurrentStation(), 1125.0);
    EXPECT_DOUBLE_EQ(editor->GetCurrentElevation(), 10.0);
    TypeAsPerson(editor, CProfileEditor::IDC_STATION, L"1500");
    editor->GetGrid().SetFocus();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(editor->GetCurrentElevation(), kDesignEdUnset);
    CString elevation;
    editor->GetDlgItemText(CProfileEditor::IDC_ELEVATION, elevation);
    EXPECT_TRUE(elevation.IsEmpty());
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));

    // No elements at all: the header only, and OK passes.
    for (PVI* e : Profile()->PVIElements())
        delete e;
    Profile()->PVIElements().clear();
    editor = OpenProfileEditor();
    EXPECT_EQ(editor->GetGrid().GetRowCount(), 1);
    EXPECT_EQ(editor->GetGraphExtents().set, 0);
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_FALSE(editor->IsWindowVisible());
}

// The profile's elevations at 1,000 stations and its high and low points
// against an independent evaluation (a Python script of the profile
// formulas, the circular curve computed from its centre and radius).
TEST_F(RoadDesignEditorsTest, ProfileElevationsMatchAnIndependentEvaluation)
{
    Open(480, 640, [](std::string& text) {
        const std::size_t from = text.find("<PVI>1000 10</PVI>");
        const std::size_t to = text.find("</ProfAlign>");
        text.replace(from, to - from,
                     "<PVI>1000 10</PVI><ParaCurve length=\"80\">1100 14</ParaCurve>"
                     "<UnsymParaCurve lengthIn=\"40\" lengthOut=\"60\">1220 11</UnsymParaCurve>"
                     "<CircCurve radius=\"2000\" length=\"0\">1350 15</CircCurve>"
                     "<PVI>1514.159265358979 12</PVI>");
    });
    if (HasFatalFailure())
        return;
    bool ran = false;
    vl::test::RunCommand("python3 --version 2>&1", ran);
    if (!ran)
        GTEST_SKIP() << "python3 is not installed";
    const std::string script = vl::test::BuildDir() + "/profile_reference.py";
    vl::test::WriteHostFile(script, R"PY(
import math, sys
P = [(0.0, 10.0, 'pvi', ()), (100.0, 14.0, 'para', (80.0,)), (220.0, 11.0, 'unsym', (40.0, 60.0)),
     (350.0, 15.0, 'circ', (2000.0,)), (514.159265358979, 12.0, 'pvi', ())]
def grade(a, b): return (P[b][1] - P[a][1]) / (P[b][0] - P[a][0])
def circle(i):
    xv, zv, _, (R,) = P[i]
    g1, g2 = grade(i - 1, i), grade(i, i + 1)
    s1, s2 = math.sqrt(1 + g1 * g1), math.sqrt(1 + g2 * g2)
    sign = -1.0 if g1 > g2 else 1.0            # centre below a crest, above a sag
    # The centre lies R from both tangents: z - g x = zv - g xv + sign R s.
    c1, c2 = zv - g1 * xv + sign * R * s1, zv - g2 * xv + sign * R * s2
    xc = (c1 - c2) / (g2 - g1)
    zc = c1 + g1 * xc
    t1 = xc + sign * R * g1 / s1                # tangent points
    t2 = xc + sign * R * g2 / s2
    return xc, zc, R, sign, xv - t1, t2 - xv
def lengths(i):
    k, a = P[i][2], P[i][3]
    if k == 'para': return a[0] / 2, a[0] / 2
    if k == 'unsym': return a[0], a[1]
    if k == 'circ': return circle(i)[4], circle(i)[5]
    return 0.0, 0.0
def on_curve(i, x):
    xv, zv, k, a = P[i]
    g1, g2 = grade(i - 1, i), grade(i, i + 1)
    if k == 'para':
        L = a[0]; f = x - (xv - L / 2)
        return zv - g1 * L / 2 + g1 * f + (g2 - g1) * f * f / (2 * L)
    if k == 'unsym':
        L1, L2 = a; gm = (L1 * g1 + L2 * g2) / (L1 + L2)
        if x < xv:
            f = x - (xv - L1); return zv - L1 * g1 + g1 * f + (gm - g1) * f * f / (2 * L1)
        f = x - xv; return zv + L2 * (g2 - gm) / 2 + gm * f + (g2 - gm) * f * f / (2 * L2)
    xc, zc, R, sign, _, _ = circle(i)
    return zc - sign * math.sqrt(R * R - (x - xc) ** 2)
def z(x):
    for i in range(len(P) - 1):
        if P[i][0] <= x <= P[i + 1][0]:
            a, b = i, i + 1
            break
    if P[b][2] != 'pvi' and P[b][0] - x < lengths(b)[0]: return on_curve(b, x)
    if P[a][2] != 'pvi' and x - P[a][0] < lengths(a)[1]: return on_curve(a, x)
    return P[a][1] + (x - P[a][0]) * grade(a, b)
for k in range(1000):
    x = 514.159265358979 * k / 999
    print('%.9f' % z(x))
# High and low points: the ends, and each curve's point of zero slope.
print('%.9f %.9f' % (0.0, 10.0))
g1, g2 = grade(0, 1), grade(1, 2); L = 80.0; f = -g1 * L / (g2 - g1)
print('%.9f %.9f' % (100 - L / 2 + f, on_curve(1, 100 - L / 2 + f)))
g1, g2 = grade(1, 2), grade(2, 3); L1, L2 = 40.0, 60.0; gm = (L1 * g1 + L2 * g2) / (L1 + L2)
f = -g1 * L1 / (gm - g1)
print('%.9f %.9f' % (220 - L1 + f, on_curve(2, 220 - L1 + f)))
xc, zc, R, sign, _, _ = circle(3)
print('%.9f %.9f' % (xc, zc + R))
print('%.9f %.9f' % (514.159265358979, 12.0))
)PY");
    bool ok = false;
    const std::string out = vl::test::RunCommand("python3 '" + script + "'", ok);
    ASSERT_TRUE(ok) << out;
    std::istringstream lines(out);
    ProfAlignVL* profile = Profile();
    for (int k = 0; k < 1000; ++k) {
        double expected = 0;
        ASSERT_TRUE(lines >> expected);
        const double x = 514.159265358979 * k / 999;
        double z = 0;
        ASSERT_TRUE(profile->ElevationAtStation(x, &z)) << x;
        ASSERT_NEAR(z, expected, 0.0001) << "at distance " << x;
    }
    // The editor's high/low list gives the same points (internal stations).
    CProfileEditor* editor = OpenProfileEditor();
    ASSERT_NE(editor, nullptr);
    TapAsPerson(editor->GetButton(CProfileEditor::IDC_LIST));
    CGridCtrl& grid = editor->GetGrid();
    ASSERT_EQ(grid.GetRowCount(), 6);
    const CString labels[] = {L"Low", L"High", L"Low", L"High", L"Low"};
    double s = 0, zs = 0;
    profile->ResetVertexIterator();
    for (int row = 1; row <= 5; ++row) {
        double station = 0, elevation = 0;
        ASSERT_TRUE(lines >> station >> elevation);
        int high = 0;
        ASSERT_TRUE(profile->NextVertex(&s, &zs, &high));
        EXPECT_NEAR(s, 1000 + station, 0.0001) << row;
        EXPECT_NEAR(zs, elevation, 0.0001) << row;
        EXPECT_EQ(grid.GetItemText(row, 0), labels[row - 1]) << row;
        EXPECT_NEAR(editor->RowStation(row), 1000 + station, 0.0001);
    }
    // A tap on a high point marks its station and elevation.
    TapCell(grid, 2, 2);
    EXPECT_NEAR(editor->GetCurrentStation(), s - 0, 1e3);
    EXPECT_NE(editor->GetCurrentElevation(), kDesignEdUnset);
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
}

// ---- Template tool and section graph -----------------------------------------------------

// The graph's extents for the cases of few zones: none (-50..50, -2..2);
// one left zone whose edge is 7.5 left (-7.5..7.5); one right zone at 4
// (4..12); equal verticals widen to -1..1; the selected zone's marker.
TEST_F(RoadDesignEditorsTest, SectionGraphExtentsForFewZones)
{
    Open();
    if (HasFatalFailure())
        return;
    GradeSurfaceVL* set = m_road->m_TemplateSet;
    ASSERT_NE(set, nullptr);
    ZonesVL* right = set->FirstSet(ZonesVL::kSideRight);
    ASSERT_NE(right, nullptr);
    auto* left = new ZonesVL(set->GetZones());
    left->setSide(ZonesVL::kSideLeft);
    set->GetZones()->AddTail(left);
    auto only = [&](ZonesVL* side, double width, double slope) {
        for (ZonesVL* z : {left, right}) {
            for (Zone* zone : z->ZoneList())
                delete zone;
            z->ZoneList().clear();
        }
        if (!side)
            return;
        Zone* zone = CTemplateTool::AddNewZone(side, m_road);
        zone->setStartWidth(width);
        zone->setEndWidth(width);
        zone->setStartVertValue(slope);
        zone->setEndVertValue(slope);
    };
    struct Case {
        const char* what;
        ZonesVL* side;
        double width, slope;
        double minO, maxO, minV, maxV;
    } cases[] = {
        {"no zones", nullptr, 0, 0, -50, 50, -2, 2},
        {"one left zone", left, 7.5, 0, -7.5, 7.5, -1, 1},
        {"one right zone", right, 4, 0, 4, 12, -1, 1},
        {"one right zone falling", right, 4, -0.02, 4, 12, -1.08, 0.92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        only(c.side, c.width, c.slope);
        CTemplateTool* tool = OpenTemplateTool();
        ASSERT_NE(tool, nullptr);
        const auto& e = tool->GetGraphExtents();
        EXPECT_NEAR(e.minOffset, c.minO, 1e-9);
        EXPECT_NEAR(e.maxOffset, c.maxO, 1e-9);
        EXPECT_NEAR(e.minVert, c.minV, 1e-9);
        EXPECT_NEAR(e.maxVert, c.maxV, 1e-9);
        EXPECT_EQ(e.hasMarker, 0);
        // OK keeps the sides (Cancel would put copies in their place).
        TapAsPerson(tool->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    }
    // The selected zone's marker at its outer edge, negative on the left.
    for (ZonesVL* side : {left, right}) {
        only(side, 6.5, 0);
        CTemplateTool* tool = OpenTemplateTool();
        if (side == right)
            TapAsPerson(tool->GetDlgItem(CTemplateTool::IDC_SIDE1));
        ASSERT_EQ(tool->GetGrid().GetRowCount(), 2);
        TapCell(tool->GetGrid(), 1, 0);
        ASSERT_NE(tool->GetSelectedZone(), nullptr);
        // The graph toggle stays as it was left: on (it redraws with the marker).
        if (!tool->GetButton(CTemplateTool::IDC_GRAPH_TOGGLE)->GetCheck())
            TapAsPerson(tool->GetButton(CTemplateTool::IDC_GRAPH_TOGGLE));
        ASSERT_TRUE(tool->GetButton(CTemplateTool::IDC_GRAPH_TOGGLE)->GetCheck());
        ASSERT_EQ(tool->GetGraphExtents().hasMarker, 1);
        EXPECT_DOUBLE_EQ(tool->GetGraphExtents().markerX, side == left ? -6.5 : 6.5);
        TapAsPerson(tool->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    }
}

// A template set without a left side: an empty grid and add does nothing;
// on the right side a header tap changes nothing, and a station outside
// every zone lists none while the graph still draws.
TEST_F(RoadDesignEditorsTest, TemplateToolWithAMissingSideAndAStationOutsideTheZones)
{
    Open();
    if (HasFatalFailure())
        return;
    CTemplateTool* tool = OpenTemplateTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetGrid().GetRowCount(), 1);
    EXPECT_EQ(tool->GetGrid().GetItemText(0, 0), CString(L"Left Zone"));
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_ADD_ZONE);
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_DELETE_ALL);
    EXPECT_EQ(tool->GetGrid().GetRowCount(), 1);
    EXPECT_EQ(m_road->m_TemplateSet->GetZones()->GetCount(), 1);

    TapAsPerson(tool->GetDlgItem(CTemplateTool::IDC_SIDE1));
    ASSERT_EQ(tool->GetGrid().GetRowCount(), 2);
    EXPECT_EQ(tool->GetGrid().GetItemText(0, 0), CString(L"Right Zone"));
    TapCell(tool->GetGrid(), 0, 1);
    EXPECT_EQ(tool->GetSelectedZone(), nullptr);
    // The zone's stretch: 1000 to the end; the slider starts at 1000.
    EXPECT_DOUBLE_EQ(tool->GetStation(), 1000.0);
    tool->OnSliderMoved(900, 1);
    EXPECT_DOUBLE_EQ(tool->GetStation(), 1000.0);
    m_road->m_TemplateSet->FirstSet(ZonesVL::kSideRight)->ZoneList().front()->setStaStart(1200);
    TapAsPerson(tool->GetDlgItem(CTemplateTool::IDC_AT_STATION));
    EXPECT_EQ(tool->IsValuesAtStation(), 1);
    EXPECT_EQ(tool->GetGrid().GetRowCount(), 1) << "1000 lies before the zone";
    EXPECT_DOUBLE_EQ(tool->GetGraphExtents().maxOffset, 10.5) << "the graph is still drawn";
    // Sliding into the zone lists it again (the rows are made again).
    tool->OnSliderMoved(1300, 1);
    ASSERT_EQ(tool->GetGrid().GetRowCount(), 2);
    EXPECT_NE(tool->GetGrid().GetItemText(1, 1), CString(L"0.000")) << "the width at the station, 3.5";
    EXPECT_TRUE(tool->GetGrid().GetItemState(1, 0) & GVIS_READONLY);
    TapAsPerson(tool->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
}

// Zones typed in on a new template set: names, widths (0 and negative
// ignored), slopes and offsets with the other shown, the type switched,
// moves, delete, a copy to the empty side without a question, and Cancel
// restoring the template set.
TEST_F(RoadDesignEditorsTest, TemplateToolEditsZonesAndCancelRestores)
{
    Open();
    if (HasFatalFailure())
        return;
    CTemplateTool* tool = NewTemplateSet();
    ASSERT_NE(tool, nullptr);
    TapAsPerson(tool->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));   // an empty set kept
    GradeSurfaceVL* set = m_road->m_TemplateSet;
    const std::string before = DesignEdXml(*set);
    tool = OpenTemplateTool();
    ASSERT_EQ(tool->GetTemplateSet(), set);
    CGridCtrl& grid = tool->GetGrid();
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_ADD_ZONE);
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_ADD_ZONE);
    ASSERT_EQ(grid.GetRowCount(), 3);
    ZonesVL* left = set->FirstSet(ZonesVL::kSideLeft);
    Zone* lane = left->ZoneList()[0];
    Zone* shoulder = left->ZoneList()[1];
    EXPECT_EQ(lane->getPriority(), 1000);
    EXPECT_EQ(shoulder->getPriority(), 2000);
    EXPECT_EQ(grid.GetItemText(2, 0), CString(L"Zone 2"));

    TypeInCell(grid, 1, 0, L"Lane");
    EXPECT_EQ(lane->getName(), CString(L"Lane"));
    TypeInCell(grid, 1, 1, L"4");
    TypeInCell(grid, 1, 3, L"2.5");
    EXPECT_EQ(grid.GetItemText(1, 4), CString(L"0.100m"));
    EXPECT_DOUBLE_EQ(lane->getStartVertValue(), 0.025);
    EXPECT_DOUBLE_EQ(lane->getEndVertValue(), 0.025);
    for (const wchar_t* ignored : {L"0", L"-3"}) {
        TypeInCell(grid, 1, 1, ignored);
        EXPECT_EQ(lane->getStartWidth(), 4.0) << CStringA(ignored).GetString();
    }
    TypeInCell(grid, 1, 3, L"-2");
    EXPECT_DOUBLE_EQ(lane->getStartVertValue(), -0.02);
    EXPECT_EQ(grid.GetItemText(1, 4), CString(L"-0.080m"));
    // The type to offset keeps the geometry: -0.08 stored; back gives -2 %.
    TapCell(grid, 1, 2);
    PickNextInList(grid, 1, 2);
    EXPECT_EQ(lane->getStartVertType(), Zone::kVertDistance);
    EXPECT_NEAR(lane->getStartVertValue(), -0.08, 1e-12);
    EXPECT_TRUE(grid.GetItemState(1, 3) & GVIS_READONLY);
    TypeInCell(grid, 1, 4, L"0.3");
    EXPECT_EQ(grid.GetItemText(1, 3), CString(L"7.500%"));

    // Up on the first row and down on the last change nothing; down on the
    // first swaps the priorities.
    TapCell(grid, 1, 0);
    ASSERT_EQ(tool->GetSelectedZone(), lane);
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_ZONE_UP);
    EXPECT_EQ(lane->getPriority(), 1000);
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_ZONE_DOWN);
    EXPECT_EQ(lane->getPriority(), 2000);
    EXPECT_EQ(shoulder->getPriority(), 1000);
    EXPECT_EQ(tool->GetSelectedRow(), 2);
    EXPECT_EQ(tool->GetRowZone(2), lane);
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_ZONE_DOWN);
    EXPECT_EQ(lane->getPriority(), 2000);

    // Copy to the empty right side asks nothing; the copies are the right's.
    CPrompt::ResetTestHook();
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_COPY_2_TO_1);
    EXPECT_TRUE(CPrompt::Shown().empty());
    ZonesVL* right = set->FirstSet(ZonesVL::kSideRight);
    ASSERT_EQ(right->ZoneList().size(), 2u);
    EXPECT_EQ(right->ZoneList()[0]->GetOwner(), right);
    // A second copy replaces them after a question; the grid on the right
    // side then lists the new ones.
    TapAsPerson(tool->GetDlgItem(CTemplateTool::IDC_SIDE1));
    CPrompt::ScriptAnswer(1);
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_COPY_2_TO_1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(tool->GetRowZone(1), right->ZonesInPriority().front());

    // Delete the selected zone: no selection, up and down do nothing.
    TapAsPerson(tool->GetDlgItem(CTemplateTool::IDC_SIDE2));
    TapCell(grid, 1, 0);
    CPrompt::ScriptAnswer(1);
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_DELETE_ZONE);
    EXPECT_EQ(left->ZoneList().size(), 1u);
    EXPECT_EQ(tool->GetSelectedZone(), nullptr);
    EXPECT_EQ(grid.GetRowCount(), 2);

    TapAsPerson(tool->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    EXPECT_EQ(DesignEdXml(*set), before);
    EXPECT_TRUE(m_settings->IsWindowVisible());
}

// ---- Zone editor ------------------------------------------------------------------------

// The zone editor on a lane 4 wide: the summary, the three record modes with
// their counts, a new slope record at 0 and 2 % giving 0.08, the type change
// converting each end, widths and cut slopes above 0 only, delete and delete
// all leaving no selection, and Cancel restoring the records.
TEST_F(RoadDesignEditorsTest, ZoneEditorRecordsByMode)
{
    Open();
    if (HasFatalFailure())
        return;
    CTemplateTool* tool = NewTemplateSet();
    ASSERT_NE(tool, nullptr);
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_ADD_ZONE);
    // Without a selection the editor does not open.
    CPrompt::ResetTestHook();
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_EDIT_ZONE);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown().front().message, CString(CLoadStr(25785)));
    TypeInCell(tool->GetGrid(), 1, 1, L"4");
    Zone* zone = tool->GetRowZone(1);
    ASSERT_NE(zone, nullptr);
    TapCell(tool->GetGrid(), 1, 0);
    const std::string before = DesignEdXml(*zone);
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_EDIT_ZONE);
    CZoneEditorDlg* editor = tool->GetZoneEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsWindowVisible());
    EXPECT_FALSE(tool->IsWindowVisible());
    CGridCtrl& grid = editor->GetGrid();
    auto enabled = [editor](UINT id) { return editor->GetButton(id)->IsWindowEnabled() != 0; };
    auto caption = [editor](UINT id) {
        CString text;
        editor->GetButton(id)->GetWindowText(text);
        return text;
    };
    EXPECT_EQ(editor->GetMode(), CZoneEditorDlg::kModeSummary);
    EXPECT_EQ(grid.GetRowCount(), 8);
    EXPECT_EQ(grid.GetItemText(0, 1), CString(L"Zone 1"));
    EXPECT_FALSE(enabled(CZoneEditorDlg::IDC_ADD));
    TapCell(grid, 2, 1);
    EXPECT_EQ(editor->GetSelected(), -1);

    // Slope records.
    TapAsPerson(editor->GetButton(CZoneEditorDlg::IDC_SLOPES));
    EXPECT_EQ(editor->GetMode(), CZoneEditorDlg::kModeSlopes);
    EXPECT_EQ(caption(CZoneEditorDlg::IDC_SLOPES), CString(L"Slopes (0)"));
    EXPECT_TRUE(enabled(CZoneEditorDlg::IDC_ADD));
    EXPECT_FALSE(enabled(CZoneEditorDlg::IDC_DELETE));
    TapAsPerson(editor->GetButton(CZoneEditorDlg::IDC_ADD));
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(caption(CZoneEditorDlg::IDC_SLOPES), CString(L"Slopes (1)"));
    EXPECT_EQ(grid.GetItemText(1, 0), CString(L"Slope"));
    EXPECT_EQ(grid.GetItemText(1, 2), CString(L"0.000%"));
    EXPECT_EQ(grid.GetItemText(1, 3), CString(L"0.000m"));
    TypeInCell(grid, 1, 2, L"2");
    EXPECT_EQ(grid.GetItemText(1, 3), CString(L"0.080m"));
    // Start a slope, end an offset of 0.1: to offsets, the start becomes
    // 0.08 and the end keeps its 0.1; both types are offsets.
    zone->Slopes()[0].endVertType = Zone::kVertDistance;
    zone->Slopes()[0].endVertValue = 0.1;
    TapCell(grid, 1, 0);
    PickNextInList(grid, 1, 0);
    EXPECT_EQ(zone->Slopes()[0].startVertType, Zone::kVertDistance);
    EXPECT_EQ(zone->Slopes()[0].endVertType, Zone::kVertDistance);
    EXPECT_NEAR(zone->Slopes()[0].startVertValue, 0.08, 1e-12);
    EXPECT_NEAR(zone->Slopes()[0].endVertValue, 0.1, 1e-12);
    EXPECT_EQ(grid.GetItemText(1, 5), CString(L"2.500%"));

    // Width and cut/fill records: values above 0 only.
    TapAsPerson(editor->GetButton(CZoneEditorDlg::IDC_WIDTHS));
    EXPECT_EQ(editor->GetMode(), CZoneEditorDlg::kModeWidths);
    EXPECT_FALSE(editor->GetButton(CZoneEditorDlg::IDC_SLOPES)->GetCheck());
    TapAsPerson(editor->GetButton(CZoneEditorDlg::IDC_ADD));
    TypeInCell(grid, 1, 1, L"0");
    EXPECT_EQ(zone->Widths()[0].startWidth, 0.0);
    TypeInCell(grid, 1, 1, L"3");
    EXPECT_EQ(zone->Widths()[0].startWidth, 3.0);
    TypeInCell(grid, 1, 0, L"1200");
    EXPECT_DOUBLE_EQ(zone->Widths()[0].staStart, 1150.0) << "1200 lies past the equation at 1050";
    TapAsPerson(editor->GetButton(CZoneEditorDlg::IDC_CUTFILL));
    TapAsPerson(editor->GetButton(CZoneEditorDlg::IDC_ADD));
    TapAsPerson(editor->GetButton(CZoneEditorDlg::IDC_ADD));
    TypeInCell(grid, 1, 2, L"-1");
    EXPECT_EQ(zone->CutFills()[0].cutSlope, 0.0);
    TypeInCell(grid, 1, 2, L"50");
    EXPECT_EQ(zone->CutFills()[0].cutSlope, 50.0);
    EXPECT_EQ(caption(CZoneEditorDlg::IDC_CUTFILL), CString(L"Cut/Fill (2)"));
    TapCell(grid, 2, 0);
    EXPECT_EQ(editor->GetSelected(), 1);
    CPrompt::ScriptAnswer(1);
    TapAsPerson(editor->GetButton(CZoneEditorDlg::IDC_DELETE));
    EXPECT_EQ(zone->CutFills().size(), 1u);
    EXPECT_EQ(editor->GetSelected(), -1);
    EXPECT_FALSE(enabled(CZoneEditorDlg::IDC_DELETE));
    TapCell(grid, 1, 0);
    CPrompt::ScriptAnswer(1);
    TapAsPerson(editor->GetButton(CZoneEditorDlg::IDC_DELETE_ALL));
    EXPECT_TRUE(zone->CutFills().empty());
    EXPECT_EQ(editor->GetSelected(), -1);
    // The active mode button off: the summary, add and deletes off.
    TapAsPerson(editor->GetButton(CZoneEditorDlg::IDC_CUTFILL));
    EXPECT_EQ(editor->GetMode(), CZoneEditorDlg::kModeSummary);
    EXPECT_FALSE(enabled(CZoneEditorDlg::IDC_DELETE_ALL));

    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    EXPECT_FALSE(editor->IsWindowVisible());
    EXPECT_TRUE(tool->IsWindowVisible());
    EXPECT_EQ(DesignEdXml(*zone), before);

    // Changes kept by the zone editor's OK go with the template tool's Cancel.
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_EDIT_ZONE);
    TapAsPerson(editor->GetButton(CZoneEditorDlg::IDC_WIDTHS));
    TapAsPerson(editor->GetButton(CZoneEditorDlg::IDC_ADD));
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_EQ(zone->Widths().size(), 1u);
    GradeSurfaceVL* set = tool->GetTemplateSet();
    TapAsPerson(tool->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    EXPECT_TRUE(set->FirstSet(ZonesVL::kSideLeft)->ZoneList().empty()) << "the set as the tool opened it";
}

// ---- Round trip -------------------------------------------------------------------------

// A template made in the tool (two zones a side), kept by OK and written by
// the road settings' OK, reads back with the same cross section at 50
// stations within 1 mm; the file is valid LandXML.
TEST_F(RoadDesignEditorsTest, TemplateMadeInTheToolReadsBackWithTheSameSections)
{
    Open();
    if (HasFatalFailure())
        return;
    CTemplateTool* tool = NewTemplateSet();
    ASSERT_NE(tool, nullptr);
    CGridCtrl& grid = tool->GetGrid();
    for (int side = 0; side < 2; ++side) {
        TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_ADD_ZONE);
        TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_ADD_ZONE);
        TypeInCell(grid, 1, 1, side ? L"3.25" : L"3.5");
        TypeInCell(grid, 1, 3, L"-2");
        TypeInCell(grid, 2, 1, L"1.5");
        TapCell(grid, 2, 2);
        PickNextInList(grid, 2, 2);
        TypeInCell(grid, 2, 4, side ? L"-0.2" : L"0.15");
        if (!side)
            TapAsPerson(tool->GetDlgItem(CTemplateTool::IDC_SIDE1));
    }
    GradeSurfaceVL* set = m_road->m_TemplateSet;
    const CString name = set->getName();
    TapAsPerson(tool->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_TRUE(m_settings->IsWindowVisible());
    TapAsPerson(m_settings->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    const CString written = m_doc->GetLXDoc()->GetLXDocFileName().IsEmpty() ? m_doc->GetLXDoc()->GetUserXmlPath()
                                                                            : m_doc->GetLXDoc()->GetLXDocFileName();
    LXDocVL back;
    LandXML reader;
    Units units;
    CString error, warnings;
    ASSERT_TRUE(reader.Load(written, &back, &units, &error, &warnings)) << CStringA(error).GetString();
    // The road read back gives the sections its profile's elevations.
    for (auto& entry : back.GetAlignments()->GetMap())
        for (auto& road : entry.second->GetAlignmentCollection()->GetMap())
            road.second->SelectFirstProfile();
    GradeSurfaceVL* read = nullptr;
    for (GradeModelVL* model : back.GetGradeModels()->GetList())
        if (GradeSurfaceVL* s = model->GetGradeSurfaces()->GetMap().Find(name))
            read = s;
    ASSERT_NE(read, nullptr);
    for (int k = 0; k < 50; ++k) {
        const double station = 1000.0 + 514.0 * k / 49;
        CrossSectVL* madeA = nullptr;
        CrossSectVL* madeB = nullptr;
        CrossSectSurfVL* a = set->BuildCrossSection(station, 0, &madeA);
        CrossSectSurfVL* b = read->BuildCrossSection(station, 0, &madeB);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        PntList2D* la = a->PointLists().front();
        PntList2D* lb = b->PointLists().front();
        ASSERT_EQ(la->getCount(), 5) << station;
        ASSERT_EQ(la->Values().size(), lb->Values().size()) << station;
        for (std::size_t i = 0; i < la->Values().size(); ++i)
            EXPECT_NEAR(la->Values()[i], lb->Values()[i], 0.001) << station;
        for (auto [made, surface] : {std::pair{madeA, a}, std::pair{madeB, b}}) {
            if (made) {
                delete made;
            } else {
                auto& list = static_cast<CrossSectVL*>(surface->GetOwner())->Surfaces();
                list.erase(std::find(list.begin(), list.end(), surface));
                delete surface;
            }
        }
    }
    bool ran = false;
    vl::test::RunCommand("xmllint --version 2>&1", ran);
    if (!ran)
        GTEST_SKIP() << "xmllint is not installed";
    bool valid = false;
    const std::string report = vl::test::RunCommand("xmllint --noout --schema '" + vl::test::SourceDir() +
                                                        "/testdata/landxml/LandXML-1.0.xsd' '" +
                                                        vl::test::HostPath(written.GetString()) + "' 2>&1",
                                                    valid);
    EXPECT_TRUE(valid) << report;
}

// ---- Screens ----------------------------------------------------------------------------

class RoadDesignEditorsScreenTest : public RoadDesignEditorsTest,
                                    public ::testing::WithParamInterface<std::pair<int, int>> {};
INSTANTIATE_TEST_SUITE_P(Screens, RoadDesignEditorsScreenTest,
                         ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         [](const auto& info) { return info.param.first > info.param.second ? "Landscape" : "Portrait"; });

TEST_P(RoadDesignEditorsScreenTest, EachScreenRenders)
{
    const auto [w, h] = GetParam();
    Open(w, h);
    if (HasFatalFailure())
        return;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    CProfileEditor* profile = OpenProfileEditor();
    ASSERT_NE(profile, nullptr);
    TapCell(profile->GetGrid(), 2, 0);
    Shot(profile, "profile_editor_elements_" + size + ".png");
    TapAsPerson(profile->GetButton(CProfileEditor::IDC_FIELDS));
    Shot(profile, "profile_editor_fields_" + size + ".png");
    TapAsPerson(profile->GetButton(CProfileEditor::IDC_LIST));
    Shot(profile, "profile_editor_highlow_" + size + ".png");
    TapAsPerson(profile->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));

    CTemplateTool* tool = NewTemplateSet();
    ASSERT_NE(tool, nullptr);
    for (int i = 0; i < 2; ++i)
        TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_ADD_ZONE);
    TypeInCell(tool->GetGrid(), 1, 1, L"3.5");
    TypeInCell(tool->GetGrid(), 1, 3, L"-2");
    TypeInCell(tool->GetGrid(), 2, 1, L"2");
    TypeInCell(tool->GetGrid(), 2, 3, L"-6");
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_COPY_2_TO_1);
    TapCell(tool->GetGrid(), 2, 0);
    Shot(tool, "template_tool_" + size + ".png");
    TapAsPerson(tool->GetButton(CTemplateTool::IDC_GRAPH_TOGGLE));
    Shot(tool, "template_tool_graph_" + size + ".png");
    TapMenu(tool, CTemplateTool::IDC_ZONE_MENU, CTemplateTool::ID_EDIT_ZONE);
    CZoneEditorDlg* zone = tool->GetZoneEditor();
    ASSERT_NE(zone, nullptr);
    Shot(zone, "zone_editor_summary_" + size + ".png");
    const struct {
        UINT button;
        const char* name;
    } modes[] = {{CZoneEditorDlg::IDC_SLOPES, "slopes"},
                 {CZoneEditorDlg::IDC_WIDTHS, "widths"},
                 {CZoneEditorDlg::IDC_CUTFILL, "cutfill"}};
    for (const auto& m : modes) {
        TapAsPerson(zone->GetButton(m.button));
        TapAsPerson(zone->GetButton(CZoneEditorDlg::IDC_ADD));
        TapAsPerson(zone->GetButton(CZoneEditorDlg::IDC_ADD));
        Shot(zone, std::string("zone_editor_") + m.name + "_" + size + ".png");
    }
    TapAsPerson(zone->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    TapAsPerson(tool->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
}

} // namespace
