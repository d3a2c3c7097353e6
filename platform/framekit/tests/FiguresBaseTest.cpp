// The figures model's base: list order and ownership, free figure numbers,
// a figure's node records written to the table and cut back when the figure
// shrinks; the segment-array form of a figure.
#include "FiguresBase.h"
#include "FigureSegments.h"

#include "DevicePath.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const wchar_t* const kBaseFigTable = L"\\VL Projects\\Job1\\Job1_figures.dbf";

std::unique_ptr<FigInfo> BaseFigure(short number, int nodes)
{
    auto f = std::make_unique<FigInfo>();
    f->number = number;
    f->index = 1;
    f->name = L"Kerb";
    for (int i = 0; i < nodes; ++i) {
        SegmentPnt* n = f->Append(i, 2.0 * i, 0, i == 1 ? 3 : 0, 0, 0);
        n->point.SetIdTxt(std::to_wstring(100 + i).c_str());
    }
    return f;
}

} // namespace

TEST(FiguresBase, ListIsNewestFirstAndNumbersAreFoundFree)
{
    CFiguresBase base;
    EXPECT_EQ(base.m_ImmediateUpdate, 1);
    EXPECT_EQ(base.GetNextNumAvailFrom(0), 1);
    FigInfo* a = base.AddFigureToList(BaseFigure(1, 2));
    FigInfo* b = base.AddFigureToList(BaseFigure(2, 0));
    base.AddFigureToList(BaseFigure(4, 1));
    ASSERT_EQ(base.GetFigureCount(), 3);
    EXPECT_EQ(base.GetFigure(0)->number, 4);
    EXPECT_EQ(base.GetFigure(2), a);
    EXPECT_EQ(base.GetFigure(3), nullptr);
    EXPECT_EQ(base.FindFigure(2), b);
    EXPECT_EQ(base.GetNextNumAvailFrom(1), 3);
    EXPECT_EQ(base.GetNextNumAvailFrom(4), 5);
    EXPECT_EQ(CFiguresBase::GetLastSegment(a)->point.GetIdTxt(), CString(L"101"));
    EXPECT_EQ(CFiguresBase::GetLastSegment(b), nullptr);

    base.m_pCurFigure = b;
    std::unique_ptr<FigInfo> taken = base.RemoveFigureFromList(b);
    EXPECT_EQ(taken.get(), b);
    EXPECT_EQ(base.m_pCurFigure, nullptr);
    EXPECT_EQ(base.RemoveFigureFromList(b), nullptr);
    EXPECT_EQ(base.GetNextNumAvailFrom(1), 2);
}

TEST(FiguresBase, SavingAFigureWritesItsNodesAndDropsRecordsBeyondItsEnd)
{
    vl::test::WriteHostFile(vl::path::ToHost(L"\\VL Projects\\Job1\\Job1.ini"), "");
    CFiguresBase base;
    ASSERT_EQ(base.m_DB.DBCreate(kBaseFigTable), 1);
    FigInfo* f = base.AddFigureToList(BaseFigure(5, 3));
    ASSERT_EQ(base.SaveFigure(f, L"KB"), 1);
    EXPECT_EQ(base.m_DB.RecCount(), 3);
    EXPECT_EQ(CFiguresBase::GetLastSegment(f)->sequence, 3);
    SegmentRec r;
    ASSERT_EQ(base.m_DB.RecFind(5, 2), 1);
    ASSERT_EQ(base.m_DB.RecGet(r), 1);
    EXPECT_EQ(r.kind, 3);
    EXPECT_EQ(r.pointId, CString(L"101"));
    EXPECT_EQ(r.code, CString(L"KB"));

    // The figure is saved again with one node fewer: the record of the
    // node it lost goes too.
    base.FreeFigures();
    f = base.AddFigureToList(BaseFigure(5, 2));
    ASSERT_EQ(base.SaveFigure(f, L"KB"), 1);
    EXPECT_EQ(base.m_DB.RecCount(), 2);
    EXPECT_EQ(base.m_DB.RecFind(5, 3), 0);

    f->Last()->nodeKind = 6;
    ASSERT_EQ(base.SaveSegment(f->Last(), L"KB"), 1);
    ASSERT_EQ(base.m_DB.RecFind(5, 2), 1);
    ASSERT_EQ(base.m_DB.RecGet(r), 1);
    EXPECT_EQ(r.kind, 6);
}

TEST(FigureSegments, SegmentsAreAppendedInsertedAndReset)
{
    Figure figure;
    figure.number = 3;
    EXPECT_EQ(figure.GetSegCount(), 0);
    EXPECT_EQ(figure.GetSegment(0), nullptr);
    FigSeg line;
    line.ids[FigSeg::kStart] = L"1";
    line.ids[FigSeg::kEnd] = L"2";
    ASSERT_EQ(figure.AppendSegment(line), 1);
    FigSeg arc;
    arc.kind = 1;
    arc.ids[FigSeg::kMiddle] = L"C";
    ASSERT_EQ(figure.AppendSegment(arc), 1);
    EXPECT_EQ(figure.InsertNewSegment(-1), 0);
    EXPECT_EQ(figure.InsertNewSegment(3), 0);
    ASSERT_EQ(figure.InsertNewSegment(1), 1);
    ASSERT_EQ(figure.GetSegCount(), 3);
    EXPECT_EQ(figure.GetSegment(0)->ids[FigSeg::kEnd], CString(L"2"));
    EXPECT_TRUE(figure.GetSegment(1)->ids[FigSeg::kStart].IsEmpty());
    EXPECT_EQ(figure.GetSegment(1)->startStation, FigSeg::kUnset);
    EXPECT_EQ(figure.GetSegment(2)->kind, 1);
    ASSERT_EQ(figure.InsertNewSegment(3), 1);   // at the count: appends
    align_figseg::InitAlignFigSeg(*figure.GetSegment(2));
    EXPECT_EQ(figure.GetSegment(2)->kind, 0);
    EXPECT_TRUE(figure.GetSegment(2)->ids[FigSeg::kMiddle].IsEmpty());
    figure.InitFigure();
    EXPECT_EQ(figure.GetSegCount(), 0);
    EXPECT_EQ(figure.number, 0);
}
