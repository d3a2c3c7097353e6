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
    // A double tap opens the cell's editor; the text is typed and Enter
    // keeps it.
    static void TypeInCell(CGridCtrl& grid, int row, int col, const std::wstring& text)
    {
        ASSERT_NO_FATAL_FAILURE(TapCell(grid, row, col, true));
        ASSERT_TRUE(grid.IsEditing()) << "row " << row << " column " << col << " did not open";
        ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
        if (!text.empty())
            ASSERT_TRUE(vl::ui::test::KeyboardType(text));
        else
            ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_BACK));
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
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
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_DOWN));
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
        vl::ui::test::ProcessEvents();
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
    EXPECT_NE(grid.GetItemText(2, 2).Find(L"2+50"), -1) << "1200 shows past the equation as 1250";
    EXPECT_TRUE(grid.GetItemState(1, 4) & GVIS_READONLY);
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
        {"an unsorted station", 2, 2, L"0+00", 1},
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
        TypeInCell(grid, 2, 2, L"2+50");
        TypeInCell(grid, 2, 5, L"100");
    }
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
    TypeAsPerson(editor, CProfileEditor::IDC_STATION, L"1+75");
    editor->GetGrid().SetFocus();
    vl::ui::test::ProcessEvents();
    EXPECT_DOUBLE_EQ(editor->GetCurrentStation(), 1125.0);
    EXPECT_DOUBLE_EQ(editor->GetCurrentElevation(), 10.0);
    TypeAsPerson(editor, CProfileEditor::IDC_STATION, L"4+00");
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

} // namespace
