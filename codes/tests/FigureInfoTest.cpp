// The information text of a figure segment and its figure, with the texts
// of the built base library: straight segments with and without a grade,
// arcs, the open figure's lengths and a closed figure's areas.
#include "Figures.h"

#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "../../foundation/tests/FoundationTestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

struct InfoNode {
    double x, y, z;
    int kind;
};

void MakeInfoFigure(FigInfo& f, std::initializer_list<InfoNode> nodes, int closed = 0)
{
    int id = 0;
    for (const InfoNode& n : nodes) {
        SegmentPnt* v = f.Append(n.x, n.y, n.z, static_cast<short>(n.kind), 0, 0);
        CString text;
        text.Format(L"%d", ++id);
        v->point.SetIdTxt(text);
    }
    f.closed = closed;
}

bool HasText(const CString& info, UINT id)
{
    CString text = CLoadStr(id);
    // Formatted texts: the part before the first conversion.
    const int cut = text.Find(L'%');
    if (cut >= 0)
        text = text.Left(cut);
    return !text.IsEmpty() && info.Find(text) >= 0;
}

class FigureInfoTest : public LangbaseTest {
protected:
    CFoundationTestApp m_app;
};

TEST_F(FigureInfoTest, StraightSegmentsWithAndWithoutAGrade)
{
    FigInfo f;
    MakeInfoFigure(f, {{0, 0, 10, 0}, {30, 40, 12, 0}, {30, 40.0005, 13, 0}, {60, 80, -99999999.0, 0}});
    const CString first = CFigures::GetFigureInfoText(f.First());
    EXPECT_TRUE(HasText(first, 22272)) << first.GetString();
    EXPECT_GE(first.Find(L"4.0%"), 0) << first.GetString();   // 2 m over 50 m
    EXPECT_TRUE(HasText(first, 22276));
    // A plan length of 0.001 or less has no grade.
    const CString tiny = CFigures::GetFigureInfoText(f.First()->next);
    EXPECT_TRUE(HasText(tiny, 22276));
    EXPECT_GE(tiny.Find(CString(CLoadStr(22275))), 0);
    EXPECT_LT(tiny.Find(L"%"), 0);
    // An unset elevation at an end: no grade line.
    const CString unset = CFigures::GetFigureInfoText(f.Last()->prev);
    EXPECT_TRUE(HasText(unset, 22273));
    EXPECT_FALSE(HasText(unset, 22276));
    // A last node: nothing.
    EXPECT_TRUE(CFigures::GetFigureInfoText(f.Last()).IsEmpty());
    // The open figure's lengths close every text.
    EXPECT_TRUE(HasText(first, 22285));
}

TEST_F(FigureInfoTest, ArcsAndTheFiguresSlopeLength)
{
    FigInfo f;
    // A quarter arc of radius 10 about a centre far above; 3 m of climb.
    MakeInfoFigure(f, {{0, 10, 100, 0}, {0, 0, 500, 1}, {10, 0, 103, 0}});
    const CString arc = CFigures::GetFigureInfoText(f.First());
    EXPECT_TRUE(HasText(arc, 22262)) << arc.GetString();   // turning right
    EXPECT_TRUE(HasText(arc, 22264));
    EXPECT_GE(arc.Find(L"15.708"), 0) << arc.GetString();
    // The figure's slope length climbs 3 m, not the 400 m to the centre.
    CString slope;
    slope.Format(L"%.3f", std::sqrt(std::pow(10 * M_PI / 2, 2) + 9.0));
    EXPECT_GE(arc.Find(slope), 0) << arc.GetString();
    // An arc through a point without its end node: nothing.
    FigInfo g;
    MakeInfoFigure(g, {{0, 0, 0, 0}, {5, 5, 0, 3}});
    EXPECT_TRUE(CFigures::GetFigureInfoText(g.First()).IsEmpty());
}

// A text with its value, as the information text gives it.
bool HasValue(const CString& info, UINT id, double value)
{
    CString text;
    text.Format(CString(CLoadStr(id)).GetString(), value);
    return info.Find(text) >= 0;
}

TEST_F(FigureInfoTest, ClosedFiguresShowTheirAreas)
{
    // 100 m2 and, from 1e9 m2 on, hectares only.
    struct Case {
        double side;
        bool large;
    } cases[] = {{10.0, false}, {std::sqrt(2e9), true}};
    for (const Case& c : cases) {
        const double s = c.side, area = s * s;
        FigInfo f;
        MakeInfoFigure(f, {{0, 0, 0, 0}, {0, s, 0, 0}, {s, s, 0, 0}, {s, 0, 0, 0}, {0, 0, 0, 0}}, 1);
        const CString info = CFigures::GetFigureInfoText(f.First());
        SCOPED_TRACE(info.GetString());
        EXPECT_EQ(HasValue(info, 16890, area), !c.large);
        EXPECT_EQ(HasValue(info, 16892, area), !c.large);
        EXPECT_TRUE(HasValue(info, c.large ? 16894 : 16891, area * 1e-4));
        EXPECT_TRUE(HasValue(info, c.large ? 16895 : 16893, area * 1e-4));
        EXPECT_TRUE(HasValue(info, 16896, 4 * s));
    }
}

} // namespace
