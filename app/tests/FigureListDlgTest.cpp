// The figure list and the new figure dialog in a project: rows sorted by
// the number's text, ended figures hidden by the toggle, a new empty figure
// made current, closing and ending, deleting the figure being measured, the
// GIS attributes of a figure kept with the project; both dialogs rendered
// at both screen sizes.
#include "TopoProjectFixture.h"

#include "DlgNewFig.h"
#include "FeatureAttributeTaps.h"
#include "FeatureDB.h"
#include "FigureListDlg.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "TopoServices.h"
#include "Vaultrec.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

using vl::test::TopoProjectTest;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// GIS attributes turned on.
class GisOn : public CTopoServices {
public:
    // The figure list's attribute button stays disabled until this answer is installed, so the GIS
    // test installs it only after it has seen the disabled button.
    int IsGisOn() override { return 1; }
};

// The test's feature database as the project's.
class ListedFeatures : public CFeatureAttributeServices {
public:
    // Borrowed, not owned: the test points it at a database on its own stack, which has to outlive
    // the use of this service. Until then the services answer null.
    CFeatureDB* m_pDB = nullptr;
    CFeatureAttributes* GetFeatureAttributes() override { return m_pDB; }
};

// The tests queue their answers first and then call PickFigure, which shows the list and runs
// them. A dialog opened from within the list takes the next queued answer, so the order of the
// AnswerNextModal calls is the order in which the dialogs appear. What a script captures by
// reference can be checked only after PickFigure has returned.
class FigureListTest : public TopoProjectTest {
protected:
    // A figure of two new points, numbered.
    FigInfo* Numbered(int number, const wchar_t* code, int ended = 0)
    {
        Figures()->SetCurrentFigure(0);
        // The ids come from the figure's number, so figures with different numbers share no
        // points: 3 gives 301 and 302, 10 gives 1001 and 1002.
        CString a, b;
        a.Format(L"%d01", number);
        b.Format(L"%d02", number);
        FigInfo* figure = Build({{Pnt(a, number * 10.0, 0, 0), CFigures::CMD_STRAIGHT},
                                 {Pnt(b, number * 10.0, 5, 0), CFigures::CMD_STRAIGHT}},
                                code);
        // The number is set after Build, replacing whatever the figure was given there. It has to
        // fit a short, and TapRow later finds the row by its text.
        figure->number = static_cast<short>(number);
        figure->ended = ended;
        // No figure is current on return. A test that needs one selects it itself, through
        // SetCurrentFigureDirect or the topo bar.
        Figures()->SetCurrentFigure(0);
        return figure;
    }
    static std::vector<std::wstring> Column(CFigureListDlg* dlg, int col)
    {
        std::vector<std::wstring> out;
        CGridCtrl* grid = dlg->GetGrid();
        // Row 0 is the heading, so a list without figures gives an empty vector.
        for (int row = 1; row < grid->GetRowCount(); ++row)
            out.emplace_back(grid->GetItemText(row, col).GetString());
        return out;
    }
    // A tap on a row of the list.
    static void TapRow(CFigureListDlg* dlg, const wchar_t* number)
    {
        CGridCtrl* grid = dlg->GetGrid();
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            // The row is found by the text shown and not by position, since sorting and the toggle
            // both move rows.
            if (grid->GetItemText(row, 0) != CString(number))
                continue;
            CRect rc;
            ASSERT_TRUE(grid->GetCellRect(row, 2, &rc));
            vl::ui::test::Tap(grid, rc.CenterPoint());
            // The tap has to be handled before the selected figure is read.
            vl::ui::test::ProcessEvents();
            // With no figure selected the left side is -1, so a tap that missed is reported as a
            // wrong number instead of dereferencing null.
            ASSERT_EQ(dlg->GetRowFigure() ? dlg->GetRowFigure()->number : -1, static_cast<int>(std::wcstol(number, nullptr, 10)));
            return;
        }
        // A fatal failure here leaves only this helper; the calling script carries on with its
        // next step.
        FAIL() << "no row " << CStringA(number).GetString();
    }
};

TEST_F(FigureListTest, NumbersSortAsTextAndEndedFiguresHideOnRequest)
{
    Numbered(9, L"EP");
    Numbered(10, L"CL", 1);
    Numbered(2, L"TREE");
    std::vector<std::wstring> numbers, active, numbersHidden, closedRow;
    AnswerNextModal(PersonStep([&](CWnd* w) {
                        auto* dlg = static_cast<CFigureListDlg*>(w);
                        numbers = Column(dlg, 0);
                        active = Column(dlg, 1);
                        // The toggle hides the ended figure.
                        TapAsPerson(dlg->GetDlgItem(CFigureListDlg::IDC_SHOW_ALL));
                        numbersHidden = Column(dlg, 0);
                        // Show all again; figure 2 closed: ended, still listed.
                        TapAsPerson(dlg->GetDlgItem(CFigureListDlg::IDC_SHOW_ALL));
                        // Figure 2 is still active here, so the change in column 1 comes from the
                        // close button alone.
                        TapRow(dlg, L"2");
                        TapAsPerson(dlg->GetDlgItem(CFigureListDlg::IDC_CLOSE_FIGURE));
                        closedRow = Column(dlg, 1);
                        TapAsPerson(dlg->GetDlgItem(CFigureListDlg::IDC_SHOW_ALL));
                        // The bar separates two readings kept in one vector: the rows with 10
                        // hidden, then the rows once 2 has ended as well.
                        numbersHidden.push_back(L"|");
                        for (const std::wstring& n : Column(dlg, 0))
                            numbersHidden.push_back(n);
                    }).Press(IDCANCEL));
    CPrompt::ScriptAnswer(1);   // a figure of two nodes cannot be closed: the notice
    // The queued script runs inside this call, and Cancel makes it return null although a row was
    // selected.
    EXPECT_EQ(Figures()->PickFigure(1), nullptr);
    // Compared as text, "10" comes before "2" and "2" before "9"; by value the order would be 2,
    // 9, 10.
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"10", L"2", L"9"}));
    EXPECT_EQ(active, (std::vector<std::wstring>{L"No", L"Yes", L"Yes"}));
    // Row 2 turns from Yes to No even though its two nodes cannot be closed: the button ends the
    // figure all the same.
    EXPECT_EQ(closedRow, (std::vector<std::wstring>{L"No", L"No", L"Yes"}));
    EXPECT_EQ(numbersHidden, (std::vector<std::wstring>{L"2", L"9", L"|", L"9"}));
}

TEST_F(FigureListTest, ANewFigureIsEmptyCurrentAndLabelledWithItsCode)
{
    std::wstring label, codeButton;
    AnswerNextModal(PersonStep([&](CWnd* w) {
        TapAsPerson(w->GetDlgItem(CFigureListDlg::IDC_NEW));
    }));
    // No current figure and no topo bar of the application's: no code yet.
    AnswerNextModal(PersonStep([&](CWnd* w) {
                        CString text;
                        w->GetDlgItemText(CDlgNewFig::IDC_LABEL, text);
                        label = text.GetString();
                        w->GetDlgItemText(CDlgNewFig::IDC_CODE, text);
                        codeButton = text.GetString();
                        TypeAsPerson(w, CDlgNewFig::IDC_DESCRIPTION, L"North fence");
                    }).Press(IDOK));
    FigInfo* picked = Figures()->PickFigure(1);
    EXPECT_EQ(label, L":0");
    EXPECT_EQ(codeButton, std::wstring(CLoadStr(22087)));
    ASSERT_EQ(Figures()->GetFigureCount(), 1);
    FigInfo* figure = Figures()->GetFigure(0);
    EXPECT_EQ(picked, nullptr);   // the list was left without OK
    EXPECT_EQ(figure->Count(), 0);
    EXPECT_EQ(figure->name, CString(L"North fence"));
    EXPECT_EQ(figure->feature, m_doc->GetFeatDoc()->FindFeat(CString()));
    // Leaving the list by Cancel does not undo New: the figure stays in the project and stays
    // current.
    EXPECT_EQ(Figures()->GetCurrentFigure(), figure);

    // A second new figure continues the current figure's code; OK on its
    // row picks it.
    FigInfo* ep = Numbered(4, L"EP");
    // Numbered has just cleared the current figure, so EP is made current here for the new figure
    // to take its code from.
    Figures()->SetCurrentFigureDirect(ep);
    AnswerNextModal(PersonStep([&](CWnd* w) { TapAsPerson(w->GetDlgItem(CFigureListDlg::IDC_NEW)); }).Press(IDOK));
    AnswerNextModal(PersonStep([&](CWnd* w) {
                        CString text;
                        w->GetDlgItemText(CDlgNewFig::IDC_LABEL, text);
                        label = text.GetString();
                    }).Press(IDOK));
    picked = Figures()->PickFigure(1);
    // Two figures exist before this one, the unnamed one and EP. The label ends in 2, so it does
    // not follow on from EP's number 4.
    EXPECT_EQ(label, L"EP:2");
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked, Figures()->GetCurrentFigure());
    EXPECT_EQ(CFigures::GetFigureDisplayName(picked), CString(L"EP:2"));
}

TEST_F(FigureListTest, DeletingTheFigureBeingMeasuredEndsIt)
{
    FigInfo* figure = Numbered(7, L"EP");
    m_bar.SelectFigure(figure);
    // Checked first, so that the toggle's 0 at the end shows a change made by the deletion.
    ASSERT_EQ(m_app.GetLineToggle(), CTopoToolbar1::LINE_STRAIGHT);
    AnswerNextModal(PersonStep([&](CWnd* w) {
                        auto* dlg = static_cast<CFigureListDlg*>(w);
                        // The figure being measured is the selected row.
                        EXPECT_EQ(dlg->GetRowFigure(), figure);
                        // The question comes up while the delete button's tap is handled, so its
                        // answer has to be waiting before the tap.
                        CPrompt::ScriptAnswer(1);   // yes, delete it
                        TapAsPerson(dlg->GetDlgItem(CFigureListDlg::IDC_DELETE));
                        // Only the heading row is left.
                        EXPECT_EQ(dlg->GetGrid()->GetRowCount(), 1);
                    }).Press(IDOK));
    // The list is opened from the bar's own button instead of by PickFigure, so the bar also
    // handles what comes back. That is why its text and the line toggle can be checked below.
    vl::ui::test::Tap(m_bar.GetDlgItem(CTopoToolbar1::IDC_FIGURE), POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(Figures()->GetFigureCount(), 0);
    EXPECT_EQ(Figures()->GetCurrentFigure(), nullptr);
    EXPECT_EQ(m_app.GetLineToggle(), 0);
    EXPECT_EQ(m_bar.GetFigureText(), CString(CLoadStr(CTopoToolbar1::IDS_NO_FIGURE)));
}

TEST_F(FigureListTest, GisAttributesOfAFigureAreKeptWithTheProject)
{
    Numbered(3, L"EP");
    // Off: the button cannot be tapped.
    bool enabledOff = true;
    AnswerNextModal(PersonStep([&](CWnd* w) {
        // The flag starts out true, so the expectation also fails if the list never opened and
        // this line never ran.
        enabledOff = static_cast<CFigureListDlg*>(w)->GetBottomButton(2)->IsWindowEnabled() != FALSE;
    }));
    Figures()->PickFigure(1);
    EXPECT_FALSE(enabledOff);

    // Material and Height are attributes 0 and 1 for the typing below. The list carries 0.15 for
    // Height, so the 0.12 read back later can only be the typed value.
    ASSERT_TRUE(vl::file::WriteFileAtomically(L"\\VL Projects\\Topo\\lines.fea",
                                              "$F1\nKerb,,2,\n1,Material,12,\n2,Height,2,1,0,0.15,\n"));
    CFeatureDB db;
    ASSERT_EQ(db.LoadFeatures(L"\\VL Projects\\Topo\\lines.fea", 0), 1);
    // The figure's table is looked for in this same folder at the end of the test.
    db.SetProjectFolder(L"\\VL Projects\\Topo\\");
    db.SetListLoaded(1);
    GisOn gis;
    // The database and both service objects are declared before the scoped objects that refer to
    // them, so they are destroyed after them.
    ScopedServices<CTopoServices> installed(&gis);
    ListedFeatures listed;
    listed.m_pDB = &db;
    ScopedServices<CFeatureAttributeServices> features(&listed);
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* dlg = static_cast<CFigureListDlg*>(w);
        // The row is selected first, because the attributes button works on the list's selected
        // figure.
        TapRow(dlg, L"3");
        TapAsPerson(dlg->GetBottomButton(2));
    }));
    AnswerNextModal(PersonStep([&](CWnd* w) {
                        auto* dlg = static_cast<CFeatureDlg*>(w);
                        // The figure's code is EP and the list holds only Kerb, so the feature is
                        // picked by hand before its values are typed.
                        vl::test::ChooseFeature(dlg, 0);
                        vl::test::TypeAttribute(dlg, 0, L"Granite");
                        vl::test::TypeAttribute(dlg, 1, L"0.12");
                    }).Press(IDOK));
    Figures()->PickFigure(1);
    // The figure's record: its number as the key, then the values.
    Code4 cb;
    DATA4* table = d4open(&cb, "\\VL Projects\\Topo\\Kerb_figures.dbf");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(d4recCount(table), 1);
    // Field values are read from the current record, so the table is moved to its first one before
    // they are compared.
    d4top(table);
    // Character fields are padded to their width, so the text is trimmed before comparing.
    EXPECT_EQ(f4trimmed(d4field(table, "FIG_NUM")), "3");
    EXPECT_EQ(f4trimmed(d4field(table, "MATERIAL")), "Granite");
    EXPECT_DOUBLE_EQ(f4double(d4field(table, "HEIGHT")), 0.12);
    d4close(table);
}

TEST_F(FigureListTest, TheDialogsRenderAtBothSizes)
{
    Numbered(9, L"EP");
    Numbered(10, L"CL", 1);
    Numbered(11, L"KERB");
    for (int landscape = 0; landscape < 2; ++landscape) {
        const int w = landscape ? 640 : 480, h = landscape ? 480 : 640;
        // The application and the UI layer each keep a screen size. Both are set before the
        // dialogs open, so that they are laid out for this pass: 480x640 first, then 640x480.
        m_app.SetScreenSize(w, h);
        vl::ui::SetScreenSize(w, h);
        const std::string size = landscape ? "640x480" : "480x640";
        const std::string dir = vl::test::BuildDir() + "/shots/";
        std::filesystem::create_directories(dir);
        AnswerNextModal(PersonStep([&](CWnd* dlg) {
            TapRow(static_cast<CFigureListDlg*>(dlg), L"11");
            // The new selection is painted before the picture is taken.
            dlg->RedrawWindow();
            vl::ui::test::ProcessEvents();
            ASSERT_TRUE(vl::ui::RenderToPng(dlg, dir + "figure_list_" + size + ".png"));
            vl::test::KeepRendering(dir + "figure_list_" + size + ".png");
            CRect client;
            dlg->GetClientRect(&client);
            CRect del;
            dlg->GetDlgItem(CFigureListDlg::IDC_DELETE)->GetWindowRect(&del);
            // GetWindowRect answers in screen coordinates; without this conversion the right edges
            // compared below would have different origins.
            dlg->ScreenToClient(&del);
            EXPECT_LE(del.right, client.right);
            TapAsPerson(dlg->GetDlgItem(CFigureListDlg::IDC_NEW));
        }));
        AnswerNextModal(PersonStep([&](CWnd* dlg) {
            TypeAsPerson(dlg, CDlgNewFig::IDC_DESCRIPTION, L"West kerb");
            ASSERT_TRUE(vl::ui::RenderToPng(dlg, dir + "new_figure_" + size + ".png"));
            vl::test::KeepRendering(dir + "new_figure_" + size + ".png");
        }));
        // Both scripts of this pass run here, while the size and folder strings they capture by
        // reference still exist.
        Figures()->PickFigure(1);
    }
}

} // namespace
