// The parcels list and the parcel bar on the program's frame, on the
// project's LandXML model read from the parcel fixtures: the one collection
// opened at the first fill, selection, marking and unmarking by taps on the
// grid, the mark flag on one parcel only across refills, the bar's text with
// and without an owner, a boundary stored as points and as a figure, and a
// project opened after marking.
#include "CgPoint.h"
#include "Figures.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"
#include "ParcelTool.h"
#include "ParcelsDlg.h"
#include "ParcelsVL.h"
#include "PersonInput.h"
#include "PointsFrameFixture.h"
#include "ProjectFigures.h"
#include "Prompt.h"
#include "UiTestHooks.h"

#include <filesystem>

namespace {

class ParcelsTest : public PointsFrameTest {
protected:
    void TearDown() override
    {
        CPrompt::ResetTestHook();
        PointsFrameTest::TearDown();
    }
    // The frame on a project whose model holds the fixture's parcels.
    void Open(const char* fixture, int w = 480, int h = 640)
    {
        MakeFrame(w, h, {});
        if (HasFatalFailure())
            return;
        const std::string from = vl::test::SourceDir() + "/testdata/landxml/" + fixture;
        const std::string to = vl::test::HostPath(L"\\VL Projects\\parcels.xml");
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        LandXML reader;
        Units units;
        CString error, warnings;
        ASSERT_TRUE(reader.Load(L"\\VL Projects\\parcels.xml", m_doc->GetLXDoc(), &units, &error, &warnings))
            << CStringA(error).GetString();
        m_frame->SendMessage(WM_COMMAND, 1913, 0);
        vl::ui::test::ProcessEvents();
        ASSERT_NE(Dlg(), nullptr);
        ASSERT_TRUE(Dlg()->IsWindowVisible());
    }
    CParcelsDlg* Dlg() { return m_frame->GetParcelsDlg(); }
    void Render(int w, int h);
    // A tap on a cell of the list.
    void TapCell(int row, int column)
    {
        CGridCtrl& grid = Dlg()->GetGrid();
        CRect rc;
        ASSERT_TRUE(grid.GetCellRect(row, column, &rc)) << row << "," << column;
        vl::ui::test::Tap(&grid, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
    ParcelVL* Parcel(const wchar_t* collection, const wchar_t* name)
    {
        ParcelsVL* c = m_doc->GetLXDoc()->GetParcels()->GetMap().Find(collection);
        return c ? c->GetParcelCollection()->GetMap().Find(name) : nullptr;
    }
    int MarkedCount()
    {
        int n = 0;
        for (auto& c : m_doc->GetLXDoc()->GetParcels()->GetMap())
            for (auto& p : c.second->GetParcelCollection()->GetMap())
                n += p.second->HasState(ParcelVL::STATE_MARKED) ? 1 : 0;
        return n;
    }
};

TEST_F(ParcelsTest, TheListOpensItsOneCollectionAndMarksByTaps)
{
    Open("corpus/parcels-1.0.xml");
    if (HasFatalFailure())
        return;
    // One collection, opened at the first fill: its row and three parcels.
    ASSERT_EQ(Dlg()->GetGrid().GetRowCount(), 4);
    EXPECT_EQ(Dlg()->GetGrid().GetItemText(0, 1), CString(L"Subdivision"));
    EXPECT_EQ(Dlg()->GetSelected(), nullptr);
    EXPECT_FALSE(Dlg()->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON)->IsWindowEnabled());
    ParcelVL* lot1 = Parcel(L"Subdivision", L"Lot 1");
    ParcelVL* lot2 = Parcel(L"Subdivision", L"Lot 2");
    ASSERT_NE(lot1, nullptr);
    TapCell(1, 1);
    EXPECT_EQ(Dlg()->GetSelected(), lot1);
    EXPECT_TRUE(Dlg()->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON)->IsWindowEnabled());
    // Marking: one parcel at a time; its column-0 cell again unmarks it.
    TapCell(1, 0);
    EXPECT_EQ(Dlg()->GetMarked(), lot1);
    EXPECT_TRUE(lot1->HasState(ParcelVL::STATE_MARKED));
    TapCell(2, 0);
    EXPECT_EQ(Dlg()->GetMarked(), lot2);
    EXPECT_FALSE(lot1->HasState(ParcelVL::STATE_MARKED));
    Dlg()->Fill();
    Dlg()->Fill();
    EXPECT_EQ(MarkedCount(), 1);
    TapCell(2, 0);
    EXPECT_EQ(Dlg()->GetMarked(), nullptr);
    EXPECT_EQ(MarkedCount(), 0);
    // A collection read into the shown parcel collections is shown and drawn,
    // and its row is ticked; its column 0 hides it on the map (row unticked)
    // and clears the selection; its name closes it.
    ParcelsVL* collection = m_doc->GetLXDoc()->GetParcels()->GetMap().Find(L"Subdivision");
    EXPECT_TRUE(collection->HasState(Object::STATE_SHOWN | Object::STATE_DRAWN));
    EXPECT_EQ(Dlg()->GetGrid().GetItemImage(0, 0), CParcelsDlg::IMG_SHOWN);
    TapCell(1, 1);
    TapCell(0, 0);
    EXPECT_FALSE(collection->HasState(Object::STATE_SHOWN));
    EXPECT_EQ(Dlg()->GetGrid().GetItemImage(0, 0), CParcelsDlg::IMG_HIDDEN);
    EXPECT_EQ(Dlg()->GetSelected(), nullptr);
    TapCell(0, 1);
    EXPECT_EQ(Dlg()->GetGrid().GetRowCount(), 1);
}

TEST_F(ParcelsTest, TheBarShowsDescriptionAndOwner)
{
    Open("corpus/parcels-1.0.xml");
    if (HasFatalFailure())
        return;
    m_frame->ShowParcelTool(1, Parcel(L"Subdivision", L"Lot 1"));
    auto* bar = dynamic_cast<CParcelTool*>(m_frame->GetCreatedBarByTemplate(CParcelTool::IDD));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(m_frame->GetCurrentMode(), 22);
    EXPECT_EQ(bar->GetInfo(), CString(L"Parcel: Corner lot\nOwner: A. Owner"));
    m_frame->ShowParcelTool(1, Parcel(L"Subdivision", L"Lot 2"));
    EXPECT_EQ(bar->GetInfo(), CString(L"Parcel: "));
    TapAsPerson(bar->GetDlgItem(CParcelTool::IDC_CLOSE));
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
}

TEST_F(ParcelsTest, StoringABoundaryAsPointsAndAsAFigure)
{
    Open("parcels-boundary.xml");
    if (HasFatalFailure())
        return;
    // Two parcels under the one collection; Lot 7 selected by a tap.
    ASSERT_EQ(Dlg()->GetGrid().GetRowCount(), 3);
    TapCell(1, 1);
    ASSERT_EQ(Dlg()->GetSelected(), Parcel(L"Block A", L"Lot 7"));
    const int before = static_cast<int>(Points()->GetCount());
    CPrompt::ScriptAnswer(1);   // points only
    TapAsPerson(Dlg()->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    // The four corners and the arc's centre; the boundary closes on its
    // first corner, which is not stored twice.
    ASSERT_EQ(static_cast<int>(Points()->GetCount()), before + 5);
    CFigures* figures = ProjectFigures();
    const int figuresBefore = figures->GetFigureCount();
    EXPECT_NE(Points()->FindPointAt(1e-6, 5010.0, 1020.0, 0.0, 0), nullptr);   // the centre
    // The same boundary as a figure: the stored points are used again (the
    // same-place question answered "skip"), the figure closes.
    CPrompt::ScriptAnswer(0);   // points joined by a line
    CPrompt::ScriptAnswer(1);   // a point lies there already: do not store it again
    TapAsPerson(Dlg()->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    EXPECT_EQ(static_cast<int>(Points()->GetCount()), before + 5);
    ASSERT_EQ(figures->GetFigureCount(), figuresBefore + 1);
    const FigInfo* figure = figures->GetFigure(0);
    ASSERT_EQ(CFigures::CountNodes(figure), 6);
    EXPECT_EQ(figure->First()->next->next->nodeKind, 1);   // the arc's centre
    EXPECT_EQ(figure->Last()->point.GetIdTxt(), figure->First()->point.GetIdTxt());
    EXPECT_EQ(figure->ended, 1);
}

TEST_F(ParcelsTest, AnotherProjectAfterMarkingForgetsTheParcels)
{
    Open("corpus/parcels-1.0.xml");
    if (HasFatalFailure())
        return;
    TapCell(1, 0);
    ASSERT_NE(Dlg()->GetMarked(), nullptr);
    // The program's new-project step: the document is cleared first.
    ASSERT_TRUE(m_doc->OnNewDocument());
    CNewProjEngine engine;
    CString error;
    ASSERT_TRUE(engine.Init(L"\\VL Projects\\", m_app.GetUtil(), m_app.GetJobInfo(), &error));
    engine.SetProjectName(L"Other");
    ASSERT_TRUE(m_doc->NewProject(&engine));
    EXPECT_EQ(Dlg()->GetMarked(), nullptr);
    EXPECT_EQ(Dlg()->GetSelected(), nullptr);
    // The list on the new project's (empty) parcels.
    m_frame->SendMessage(WM_COMMAND, 1913, 0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(Dlg()->GetGrid().GetRowCount(), 0);
}

void ParcelsTest::Render(int w, int h)
{
    Open("parcels-boundary.xml", w, h);
    if (HasFatalFailure())
        return;
    const std::string shape = std::to_string(w) + "x" + std::to_string(h);
    TapCell(1, 1);
    EXPECT_TRUE(vl::ui::RenderToPng(Dlg(), ShotPath("parcels_list_" + shape + ".png")));
    Dlg()->HideModeless();
    m_frame->ShowParcelTool(1, Dlg()->GetSelected());
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("parcel_tool_" + shape + ".png")));
    m_frame->ShowParcelTool(0);
}

TEST_F(ParcelsTest, RendersInPortrait)
{
    Render(480, 640);
}

TEST_F(ParcelsTest, RendersInLandscape)
{
    Render(640, 480);
}

} // namespace
