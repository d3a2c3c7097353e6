// The text that names the figure segment a layout line was picked from:
// the figure's label by its feature, the segment's point names, and no
// text for a line typed as two names or a segment that is gone.
#include "../../points/tests/PointsTestApp.h"
#include "AutoLocPipeData.h"
#include "DXFObject.h"
#include "EdFcfDocBase.h"
#include "Figures.h"
#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AutoLocPipeDescribeTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        m_doc.m_pFigures = &m_figures;
        m_app.SetProject(&m_doc, L"\\VL Projects\\Job1\\");
    }
    void TearDown() override
    {
        m_app.SetProject(nullptr, L"");
        LangbaseTest::TearDown();
    }

    // A figure of three nodes "1", "2", "3" with map items 101, 102, 103,
    // the feature given (or none) and its number within that feature.
    FigInfo* AddFigure(FeatureControl* feature, int index)
    {
        FigInfo* figure = CFigures::NewFigInfo();
        figure->feature = feature;
        figure->index = static_cast<short>(index);
        SegmentPnt* previous = nullptr;
        for (int i = 1; i <= 3; ++i) {
            previous = CFigures::NewSegmentPnt(figure, Pnt(std::to_wstring(i).c_str(), i * 10.0, 0, 1),
                                               0, previous);
            previous->key = 100 + i;
        }
        m_figures.AddFigure(figure, 0);
        return figure;
    }

    CPointsTestApp m_app;
    CPointsTestDoc m_doc;
    CFigures m_figures;
};

TEST_F(AutoLocPipeDescribeTest, NamesTheFigureSegmentByItsFeature)
{
    FeatureControl coded;
    coded.m_strCode = L"EP";
    coded.m_strDescription = L"Edge of pavement";
    FeatureControl described;
    described.m_strDescription = L"Kerb";
    FeatureControl unnamed;
    FeatureControl percent;
    percent.m_strCode = L"P%s";

    const struct {
        const char* name;
        FeatureControl* feature;
        long link;   // the map item the line was picked at
        const wchar_t* text;
    } cases[] = {
        {"feature code", &coded, 101, L"EP:3 from 1 to 2"},
        {"description when the code is empty", &described, 102, L"Kerb:3 from 2 to 3"},
        {"no name: the plain label", &unnamed, 101, L"Line 3 from 1 to 2"},
        {"no feature", nullptr, 101, L"Line 3 from 1 to 2"},
        {"the last node has no following point", &coded, 103, L"EP:3 at 3"},
        {"a per-cent sign in the code stays text", &percent, 101, L"P%s:3 from 1 to 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_figures.ClearFigures();
        AddFigure(c.feature, 3);
        CAutoLocPipeData line;
        SegmentPnt node;
        node.key = c.link;
        line.SetSource(L"1", L"2", &node);
        CString text = L"kept";
        ASSERT_TRUE(line.Describe(text));
        EXPECT_EQ(text, CString(c.text));
    }
}

TEST_F(AutoLocPipeDescribeTest, NoSegmentLeavesTheText)
{
    AddFigure(nullptr, 1);
    CString text = L"kept";

    CAutoLocPipeData typed;   // two point names, no segment
    typed.SetSource(L"1", L"2", nullptr);
    EXPECT_FALSE(typed.Describe(text));

    CAutoLocPipeData picked;
    SegmentPnt node;
    node.key = 102;
    picked.SetSource(L"2", L"3", &node);
    picked.Reset();   // the link outlives a reset
    EXPECT_TRUE(picked.Describe(text));

    m_figures.ClearFigures();   // the figure was deleted since
    text = L"kept";
    EXPECT_FALSE(picked.Describe(text));
    EXPECT_EQ(text, CString(L"kept"));

    AddFigure(nullptr, 1);
    m_app.SetProject(nullptr, L"");   // no project
    EXPECT_FALSE(picked.Describe(text));
    EXPECT_EQ(text, CString(L"kept"));
}

} // namespace
