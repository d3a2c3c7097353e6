// The point store with the project's figures: a figure follows its points.
#include "InstrumentsTestSupport.h"

#include "Figures.h"
#include "ProjectFigures.h"

#include <gtest/gtest.h>

namespace {

using pointstest::InstrumentsTest;

class StoreFiguresTest : public InstrumentsTest {};

// A renamed point's node takes the new name, a deleted point's node goes
// and the figure closes up; a figure left with one node is deleted.
TEST_F(StoreFiguresTest, FiguresFollowRenamedAndDeletedPoints)
{
    for (const wchar_t* id : {L"1", L"2", L"3"}) {
        ASSERT_EQ(Store(id, 10.0 * id[0], 5, 1), 1);
        ASSERT_NE(AddShotToFigure(P(id)->getPnt(), 2332), 0) << CStringA(id).GetString();
    }
    CFigures& figures = m_instruments.Figures();
    ASSERT_EQ(figures.GetFigureCount(), 1);
    FigInfo* figure = figures.GetFigure(0);
    ASSERT_EQ(figure->Count(), 3);
    EXPECT_EQ(m_store.RenamePoint(L"2", L"20"), 1);
    EXPECT_EQ(figure->First()->next->point.GetIdTxt(), CString(L"20"));
    EXPECT_EQ(m_store.DeletePoint(P(L"20"), 0), 1);
    ASSERT_EQ(figure->Count(), 2);
    EXPECT_EQ(figure->First()->point.GetIdTxt(), CString(L"1"));
    EXPECT_EQ(figure->Last()->point.GetIdTxt(), CString(L"3"));
    EXPECT_EQ(figure->Last()->sequence, 2);
    EXPECT_EQ(m_store.DeletePoint(P(L"1"), 0), 1);
    EXPECT_EQ(figures.GetFigureCount(), 0);
}

} // namespace
