// The field book: the header by the project's units, the point lines with
// their quoted description and note, and the figure blocks with their curve
// and smooth-run markers.
#include "FileExportTestSupport.h"

#include "DXFObject.h"
#include "EdFcfDocBase.h"
#include "ExportFieldBook.h"
#include "Figures.h"
#include "SurveyUtility.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct FbNode {
    const wchar_t* id;
    short kind;
};

std::unique_ptr<FigInfo> FbFigure(const std::vector<FbNode>& nodes, FeatureControl* feature, short number)
{
    auto figure = std::make_unique<FigInfo>();
    figure->feature = feature;
    figure->number = number;
    for (const FbNode& n : nodes)
        figure->Append(0, 0, 0, n.kind, 0, 0)->point.SetIdTxt(n.id);
    return figure;
}

class ExportFieldBookTest : public FileExportTest {};

// Each figure's block: the straight segments write both ends, a point on an
// arc is announced by C3, a smooth run is wrapped in MCS and MCE (also when
// the figure ends inside it), an arc centre takes its two neighbours along.
TEST_F(ExportFieldBookTest, FigureBlocks)
{
    FeatureControl fence;
    fence.m_strCode = L"FENCE";
    const struct {
        const char* name;
        std::vector<FbNode> nodes;
        FeatureControl* feature;
        short number;
        const wchar_t* block;
    } cases[] = {
        {"no nodes", {}, &fence, 3, L""},
        {"one node", {{L"P1", 0}}, &fence, 3, L"BEG FENCE3\nEND FENCE3\n"},
        {"straight run", {{L"P1", 0}, {L"P2", 0}, {L"P3", 0}}, &fence, 0,
         L"BEG FENCE\nPT P1\nPT P2\nPT P2\nPT P3\nEND FENCE\n"},
        {"smooth run inside", {{L"P1", 0}, {L"P2", 6}, {L"P3", 6}, {L"P4", 0}}, &fence, 12,
         L"BEG FENCE12\nMCS\nPT P1\nPT P2\nPT P3\nPT P4\nMCE\nEND FENCE12\n"},
        {"smooth run at the end", {{L"P1", 0}, {L"P2", 6}, {L"P3", 6}}, &fence, 1,
         L"BEG FENCE1\nMCS\nPT P1\nPT P2\nPT P3\nMCE\nEND FENCE1\n"},
        {"point on an arc", {{L"P1", 0}, {L"P2", 3}, {L"P3", 0}}, &fence, 1,
         L"BEG FENCE1\nC3\nPT P1\nPT P2\nPT P3\nEND FENCE1\n"},
        {"arc centre", {{L"P1", 0}, {L"C", 1}, {L"P3", 0}, {L"P4", 0}}, &fence, 1,
         L"BEG FENCE1\nPT P1\nPT C\nPT P3\nEND FENCE1\n"},
        {"no code", {{L"P1", 0}, {L"P2", 0}}, nullptr, 7, L"BEG 7\nPT P1\nPT P2\nEND 7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto figure = FbFigure(c.nodes, c.feature, c.number);
        EXPECT_EQ(FieldBookFigureBlock(*figure), CString(c.block));
    }
}

// The whole file: the header by the unit, one line per point with a
// position, then the figures.
TEST_F(ExportFieldBookTest, HeaderPointsAndFigures)
{
    Store(L"1", 5000, 1000, 100.5, L"IP", L"found");
    Store(L"2", 5001, 1001, Pnt::kUnset, L"", L"N1");
    Store(L"3", 5002, 1002, 102, L"CP");
    Store(L"4", Pnt::kUnset, 1003, 103, L"lost");
    FeatureControl fence;
    fence.m_strCode = L"FENCE";
    CFigures figures;
    figures.AddFigureToList(FbFigure({{L"1", 0}, {L"3", 0}}, &fence, 2));
    m_doc.m_pFigures = &figures;
    SYSTEMTIME now{};
    now.wYear = 2024;
    now.wMonth = 3;
    now.wDay = 5;
    now.wHour = 7;
    now.wMinute = 8;
    now.wSecond = 9;
    CSurveyUtility* util = m_app.GetUtil();
    util->SetScale(0.99987, 0);

    const struct {
        int unit;
        const char* unitLine;
    } units[] = {{LEN_FEET, "UNIT FOOT DMS\n"}, {LEN_US_FEET, "UNIT USFOOT DMS\n"},
                 {LEN_METERS, "UNIT METER DMS\n"}, {LEN_MILLIMETERS, ""}};
    for (const auto& u : units) {
        SCOPED_TRACE(u.unitLine);
        util->SetUnitLen(u.unit, 0);
        CString error;
        ASSERT_EQ(ExportFieldBook(Path(L"job.fbk").c_str(), L"Job1", &error, &now), 1);
        EXPECT_EQ(Bytes(L"job.fbk"),
                  std::string("JOB Job1 ! DT03-05-2024 TM07:08:09\n") + u.unitLine +
                      "SCALE FACTOR 0.999870\n"
                      "EDM OFFSET 0.0000\nHORIZ ANGLE RIGHT\nVERT ANGLE ZENITH\n"
                      "NE SS 1 5000.000000 1000.000000 100.500000 \"IP found\"\n"
                      "NE SS 2 5001.000000 1001.000000 -99999999.000000 \" N1\"\n"
                      "NE SS 3 5002.000000 1002.000000 102.000000 \"CP\"\n"
                      "BEG FENCE2\nPT 1\nPT 3\nEND FENCE2\n");
    }
    m_doc.m_pFigures = nullptr;

    CString error;
    EXPECT_EQ(ExportFieldBook(L"\\No Such Folder\\job.fbk", L"Job1", &error, &now), 0);
    EXPECT_FALSE(error.IsEmpty());
}

} // namespace
