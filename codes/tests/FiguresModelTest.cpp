// The figures model: points joining figures by line command (the rules for
// duplicates, short steps, arcs and splines), closing, cutting segments,
// deleting figures (also one of two with the same number), feature indexes;
// the figures table: loading against the point store (records that name no
// point or carry values the model cannot hold), write-through of every
// change, older tables upgraded, a failed table reported; the Chain element.
#include "Figures.h"

#include "AutomapFile.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "Encoding.h"
#include "FStream.h"
#include "FigureDB.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "ServiceSlot.h"
#include "ShpLibrary.h"
#include "SvPnts.h"
#include "TestSupport.h"
#include "Vaultrec.h"
#include "WinFile.h"
#include "../../foundation/tests/FoundationTestApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const wchar_t* const kFigProjectDbf = L"\\VL Projects\\Job1\\Job1.dbf";
const wchar_t* const kFigTablePath = L"\\VL Projects\\Job1\\Job1_figures.dbf";

struct FigPt {
    const wchar_t* id;
    double e, n;
};

SegmentRec FigRecord(int figure, int sequence, int kind, const wchar_t* id, const wchar_t* code = L"EP",
                     const wchar_t* desc = L"Edge", int index = 1)
{
    SegmentRec r;
    r.figure = figure;
    r.sequence = sequence;
    r.kind = kind;
    r.pointId = id;
    r.code = code;
    r.description = desc;
    r.index = index;
    return r;
}

// Point ids of a figure's nodes, "1 2 3".
std::string NodeIds(const FigInfo* figure)
{
    std::string out;
    for (const SegmentPnt* v = figure ? figure->First() : nullptr; v; v = v->next) {
        if (!out.empty())
            out += ' ';
        out += vl::enc::ToUtf8(v->point.GetIdTxt().GetString());
    }
    return out;
}

std::vector<int> NodeKinds(const FigInfo* figure)
{
    std::vector<int> out;
    for (const SegmentPnt* v = figure ? figure->First() : nullptr; v; v = v->next)
        out.push_back(v->nodeKind);
    return out;
}

// Points services that turn the chain point codes on.
class ChainCodesOn : public CPointsServices {
public:
    int GetChainPointCodes() override { return 1; }
};

class FiguresModelTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(vl::file::CreateDirectories(L"\\VL Projects\\Job1"));
        std::remove(vl::test::HostPath(kFigTablePath).c_str());
        for (const FigPt& p : std::vector<FigPt>{{L"1", 0, 0},    {L"2", 10, 0},  {L"3", 10, 10}, {L"4", 0, 10},
                                                 {L"5", 20, 0},   {L"6", 20, 10}, {L"12", 5, 5},  {L"13", 6, 6},
                                                 {L"14", 7, 7}})
            m_points.AddPoint(std::make_unique<CgPoint>(p.id, p.e, p.n, 100.0));
        m_store.SetCollection(&m_points);
        m_feature.m_strCode = L"EP";
    }
    void TearDown() override
    {
        m_store.ReleaseCollection();
        LangbaseTest::TearDown();
    }

    Pnt P(const wchar_t* id)
    {
        Pnt p;
        if (CgPoint* point = m_store.FindPoint(id))
            point->getPnt(p);
        return p;
    }
    // A table holding exactly these records, written with the table's own
    // writer.
    static void WriteTable(const std::vector<SegmentRec>& records)
    {
        std::remove(vl::test::HostPath(kFigTablePath).c_str());
        FigureDB db;
        ASSERT_EQ(db.DBCreate(kFigTablePath), 1);
        for (const SegmentRec& r : records)
            ASSERT_EQ(db.RecAdd(r, 0), 1);
        db.DBClose();
    }
    // The records as another reader of the file finds them (what is on the
    // disk), or as the model's own table has them.
    static std::vector<SegmentRec> ReadTable(FigureDB* own = nullptr)
    {
        FigureDB fresh;
        FigureDB& db = own ? *own : fresh;
        int version = 0;
        if (!own)
            EXPECT_EQ(fresh.DBOpen(kFigTablePath, &version), 1);
        std::vector<SegmentRec> out;
        for (int more = db.RecFirst(); more; more = db.RecNext()) {
            SegmentRec r;
            db.RecGet(r);
            out.push_back(r);
        }
        return out;
    }
    // "figure:sequence:kind:id" of every record in table order.
    static std::vector<std::string> TableKeys(FigureDB* own = nullptr)
    {
        std::vector<std::string> out;
        for (const SegmentRec& r : ReadTable(own))
            out.push_back(std::to_string(r.figure) + ":" + std::to_string(r.sequence) + ":" + std::to_string(r.kind) +
                          ":" + vl::enc::ToUtf8(r.pointId.GetString()));
        return out;
    }
    // A fresh model over the same table and store.
    std::unique_ptr<CFigures> Reloaded()
    {
        auto figures = std::make_unique<CFigures>();
        EXPECT_EQ(figures->LoadFiguresTable(&m_store, kFigProjectDbf), 1);
        return figures;
    }

    CFoundationTestApp m_app;
    CgPointsVL m_points;
    CSvPnts m_store;
    FeatureControl m_feature;
    CFigures m_figures;
};

// The rules by which a point joins a figure, case by case: each row starts
// a figure (or an empty one the figure list made), adds points by command
// and expects the node kinds.
TEST_F(FiguresModelTest, PointsJoinFiguresByTheLineCommandRules)
{
    struct Add {
        Pnt point;
        int command;
        int largeArc;
    };
    const Pnt p1 = P(L"1"), p2 = P(L"2"), p3 = P(L"3"), p4 = P(L"4");
    Pnt p1Twin = p1;
    p1Twin.SetIdTxt(L"1b");                 // another id at the same place
    Pnt nearP1(L"1c", p1.x + 4e-6, p1.y, 0);  // within 1e-5 of 1
    Pnt farP1(L"1d", p1.x + 2e-5, p1.y, 0);   // just beyond 1e-5
    Pnt arcNear(L"1e", p1.x + 5e-4, p1.y, 0); // within 0.001 of 1
    struct Row {
        const char* name;
        bool emptyFigure;
        std::vector<Add> adds;
        std::vector<int> kinds;
    } rows[] = {
        {"a new figure started by 2334 or 2336 has a straight first node", false,
         {{p1, 2334, 0}, {p2, 2334, 0}, {p3, 2332, 0}}, {0, 3, 0}},
        {"2336 makes a short arc's centre, with large arc a long one's", false,
         {{p1, 2336, 0}, {p2, 2336, 0}, {p3, 2332, 0}, {p4, 2336, 1}, {p1, 2332, 0}}, {0, 1, 0, 2, 0}},
        {"2333 starts a spline figure and continues it", false, {{p1, 2333, 0}, {p2, 2333, 0}}, {6, 6}},
        {"an empty figure takes no arc point", true, {{p1, 2334, 0}, {p2, 2336, 0}}, {}},
        {"an empty figure takes a straight point as its first node", true, {{p1, 2332, 0}, {p2, 2332, 0}}, {0, 0}},
        {"an empty figure takes a spline point as its first node", true, {{p1, 2333, 0}}, {6}},
        {"the same id twice adds one node", false, {{p1, 2332, 0}, {p1, 2332, 0}}, {0}},
        {"two ids at one place add two straight nodes", false, {{p1, 2332, 0}, {p1Twin, 2332, 0}}, {0, 0}},
        {"a spline point within 1e-5 is dropped", false, {{p1, 2332, 0}, {nearP1, 2333, 0}, {p1Twin, 2333, 0}},
         {0}},
        {"a spline point 2e-5 away is kept", false, {{p1, 2332, 0}, {farP1, 2333, 0}}, {0, 6}},
        {"an arc point right after an arc point is ignored", false,
         {{p1, 2332, 0}, {p2, 2334, 0}, {p3, 2336, 0}, {p3, 2334, 0}, {p4, 2332, 0}}, {0, 3, 0}},
        {"an arc point within 0.001 is ignored", false, {{p1, 2332, 0}, {arcNear, 2334, 0}}, {0}},
        {"any other command adds a straight node without checks", false, {{p1, 2332, 0}, {p1, 9999, 0}}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFigures figures;
        FigInfo* figure = nullptr;
        if (row.emptyFigure) {
            figure = CFigures::NewFigInfo();
            figures.AddFigure(figure, 0);
        }
        for (const Add& add : row.adds) {
            FigInfo* got = figures.AddPointToFigure(add.point, add.command, &m_feature, figure, add.largeArc);
            ASSERT_NE(got, nullptr);
            if (figure) {
                EXPECT_EQ(got, figure);
            }
            figure = got;
        }
        EXPECT_EQ(NodeKinds(figure), row.kinds);
        EXPECT_EQ(figure->Count(), static_cast<int>(row.kinds.size()));
        EXPECT_EQ(figures.GetFigureCount(), 1);
        int sequence = 0;
        for (const SegmentPnt* v = figure->First(); v; v = v->next)
            EXPECT_EQ(v->sequence, ++sequence);
    }
    EXPECT_EQ(m_figures.AddPointToFigure(p1, 0, &m_feature, nullptr), nullptr);
    EXPECT_EQ(m_figures.GetFigureCount(), 0);
}

// A new figure: the next free number, the feature's next index, the
// feature's code as description, state 1, open; figure number 0 is never
// found; indexes 1, 2 and 5 give 6.
TEST_F(FiguresModelTest, NewFiguresAreNumberedAndIndexedByFeature)
{
    FigInfo* a = m_figures.AddPointToFigure(P(L"1"), 2332, &m_feature, nullptr);
    FigInfo* b = m_figures.AddPointToFigure(P(L"2"), 2332, &m_feature, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->number, 1);
    EXPECT_EQ(b->number, 2);
    EXPECT_EQ(a->index, 1);
    EXPECT_EQ(b->index, 2);
    EXPECT_EQ(a->name, CString(L"EP"));
    EXPECT_EQ(a->state, 1u);
    EXPECT_EQ(a->ended, 0);
    EXPECT_EQ(CFigures::GetFigureDisplayName(b), CString(L"EP:2"));
    b->index = 5;
    EXPECT_EQ(m_figures.GetNextFeatureIndex(&m_feature), 6);
    EXPECT_EQ(m_figures.GetNextFeatureIndex(nullptr), 0);
    FeatureControl other;
    EXPECT_EQ(m_figures.GetNextFeatureIndex(&other), 1);
    FigInfo* zero = CFigures::NewFigInfo();
    m_figures.AddFigure(zero, 0);
    EXPECT_EQ(m_figures.FindFigure(0), nullptr);
    m_figures.SetCurrentFigure(2);
    EXPECT_EQ(m_figures.GetCurrentFigure(), b);
    m_figures.SetCurrentFigure(99);
    EXPECT_EQ(m_figures.GetCurrentFigure(), nullptr);
}

// Closing: a figure of three nodes gets its first point again and is
// closed and ended; one whose last point already is its first gets no node
// but is marked all the same; fewer than three nodes are refused with the
// message.
TEST_F(FiguresModelTest, ClosingAFigure)
{
    FigInfo* f = m_figures.AddPointToFigure(P(L"1"), 2332, &m_feature, nullptr);
    m_figures.AddPointToFigure(P(L"2"), 2332, &m_feature, f);
    CPrompt::ScriptAnswer(0);
    m_figures.CloseFigure(f);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(22288)));
    EXPECT_EQ(f->closed, 0);
    EXPECT_EQ(f->Count(), 2);

    m_figures.AddPointToFigure(P(L"3"), 2332, &m_feature, f);
    m_figures.CloseFigure(f);
    EXPECT_EQ(NodeIds(f), "1 2 3 1");
    EXPECT_EQ(f->closed, 1);
    EXPECT_EQ(f->ended, 1);
    EXPECT_EQ(CFigures::EndsMeet(f), 1);

    FigInfo* g = m_figures.AddPointToFigure(P(L"4"), 2332, &m_feature, nullptr);
    for (const wchar_t* id : {L"5", L"6", L"4"})
        m_figures.AddPointToFigure(P(id), 2332, &m_feature, g);
    m_figures.CloseFigure(g);
    EXPECT_EQ(NodeIds(g), "4 5 6 4");
    EXPECT_EQ(g->closed, 1);
    EXPECT_EQ(g->ended, 1);
}

// Cutting segments: the first segment of a two-node figure deletes the
// figure; the middle segment of a four-node figure leaves two figures of
// two nodes, the second with a new number and the same feature; an arc cut
// out of the middle takes its centre with it. The table follows each cut.
TEST_F(FiguresModelTest, DeletingSegmentsCutsFiguresAndTheirRecords)
{
    ASSERT_EQ(m_figures.LoadFiguresTable(&m_store, kFigProjectDbf), 1);
    FigInfo* two = m_figures.AddPointToFigure(P(L"1"), 2332, &m_feature, nullptr);
    m_figures.AddPointToFigure(P(L"2"), 2332, &m_feature, two);
    m_figures.DeleteSegment(two->First());
    EXPECT_EQ(m_figures.GetFigureCount(), 0);
    EXPECT_TRUE(TableKeys().empty());

    FigInfo* four = m_figures.AddPointToFigure(P(L"1"), 2332, &m_feature, nullptr);
    for (const wchar_t* id : {L"2", L"3", L"4"})
        m_figures.AddPointToFigure(P(id), 2332, &m_feature, four);
    m_figures.DeleteSegment(four->First()->next);
    ASSERT_EQ(m_figures.GetFigureCount(), 2);
    FigInfo* second = m_figures.GetFigure(0);
    EXPECT_EQ(NodeIds(four), "1 2");
    EXPECT_EQ(NodeIds(second), "3 4");
    EXPECT_NE(second->number, four->number);
    EXPECT_EQ(second->feature, &m_feature);
    EXPECT_EQ(second->index, 2);
    EXPECT_EQ(TableKeys(), (std::vector<std::string>{"1:1:0:1", "1:2:0:2", "2:1:0:3", "2:2:0:4"}));

    // 1 2 (3 centre) 4 5: cutting the arc 2-4 leaves 1 2 and 4 5.
    FigInfo* arc = m_figures.AddPointToFigure(P(L"1"), 2332, &m_feature, nullptr);
    m_figures.AddPointToFigure(P(L"2"), 2332, &m_feature, arc);
    m_figures.AddPointToFigure(P(L"3"), 2336, &m_feature, arc);
    m_figures.AddPointToFigure(P(L"4"), 2332, &m_feature, arc);
    m_figures.AddPointToFigure(P(L"5"), 2332, &m_feature, arc);
    m_figures.DeleteSegment(arc->First()->next);
    EXPECT_EQ(NodeIds(arc), "1 2");
    EXPECT_EQ(NodeIds(m_figures.GetFigure(0)), "4 5");
    EXPECT_EQ(NodeKinds(m_figures.GetFigure(0)), (std::vector<int>{0, 0}));

    // What the table holds loads as the same figures.
    auto again = Reloaded();
    std::vector<std::string> loaded;
    for (int i = again->GetFigureCount() - 1; i >= 0; --i)
        loaded.push_back(NodeIds(again->GetFigure(i)));
    EXPECT_EQ(loaded, (std::vector<std::string>{"1 2", "3 4", "1 2", "4 5"}));
}

// A figure's records may lie apart in the table (a point stored to it after
// another figure was started): it loads as one figure, its nodes in table
// order, and deleting it takes all its records and leaves the other.
TEST_F(FiguresModelTest, AFigureWhoseRecordsLieApartLoadsAsOne)
{
    WriteTable({FigRecord(7, 1, 0, L"1"), FigRecord(7, 2, 0, L"2"), FigRecord(9, 1, 0, L"3"),
                FigRecord(7, 3, 0, L"4")});
    ASSERT_EQ(m_figures.LoadFiguresTable(&m_store, kFigProjectDbf), 1);
    ASSERT_EQ(m_figures.GetFigureCount(), 2);
    FigInfo* seven = m_figures.GetFigure(1);   // met first, listed last
    ASSERT_EQ(seven->number, 7);
    EXPECT_EQ(NodeIds(seven), "1 2 4");
    EXPECT_EQ(seven->Last()->sequence, 3);
    EXPECT_EQ(seven->Last()->owner, seven);
    EXPECT_EQ(m_figures.GetFigure(0)->number, 9);
    m_figures.SetCurrentFigure(7);
    m_figures.DeleteFigure(seven, 1);
    ASSERT_EQ(m_figures.GetFigureCount(), 1);
    EXPECT_EQ(m_figures.GetCurrentFigure(), nullptr);
    EXPECT_EQ(TableKeys(), (std::vector<std::string>{"9:1:0:3"}));
    EXPECT_EQ(Reloaded()->GetFigureCount(), 1);
}

// Loading: records (7,1) (7,2) (9,1) (7,3) (7,4) are two figures, the one
// met first listed last; each figure takes number, index, source, ended
// and description from its first record and its feature from the code; a record whose point is not
// stored gives no node and stays in the table; the points' geometry
// follows their nodes' kinds.
TEST_F(FiguresModelTest, LoadingBuildsFiguresFromTheRecords)
{
    SegmentRec ended = FigRecord(9, 1, 6, L"3", L"TC", L"Top", 3);
    ended.ended = 1;
    WriteTable({FigRecord(7, 1, 0, L"1"), FigRecord(7, 2, 0, L"2"), ended, FigRecord(7, 3, 0, L"99"),
                FigRecord(7, 4, 0, L"4")});
    ASSERT_EQ(m_figures.LoadFiguresTable(&m_store, kFigProjectDbf), 1);
    ASSERT_EQ(m_figures.GetFigureCount(), 2);
    EXPECT_EQ(NodeIds(m_figures.GetFigure(1)), "1 2 4");
    EXPECT_EQ(NodeIds(m_figures.GetFigure(0)), "3");
    const FigInfo* nine = m_figures.GetFigure(0);
    EXPECT_EQ(nine->number, 9);
    EXPECT_EQ(nine->index, 3);
    EXPECT_EQ(nine->ended, 1);
    EXPECT_EQ(nine->name, CString(L"Top"));
    EXPECT_EQ(nine->state, 1u);
    EXPECT_EQ(m_figures.GetFigure(1)->Last()->sequence, 4);
    EXPECT_EQ(m_store.FindPoint(L"3")->getPointGeometry(), 2);
    EXPECT_EQ(m_store.FindPoint(L"1")->getPointGeometry(), 1);
    EXPECT_EQ(ReadTable().size(), 5u);
    EXPECT_TRUE(CPrompt::Shown().empty());
}

// The table is outside input: unknown kinds, sequences of 0 or less, an
// arc kind on a first node, an arc centre after an arc centre, numbers the
// model cannot hold and codes longer than any library key load without
// harm; every record stays in the table.
TEST_F(FiguresModelTest, HostileRecordsLoadWithoutHarm)
{
    const std::wstring longCode(300, L'K');
    WriteTable({FigRecord(1, 1, 1, L"1"), FigRecord(1, 2, 42, L"2"), FigRecord(1, 3, 3, L"3"),
                FigRecord(1, 4, 2, L"4"), FigRecord(1, 5, -7, L"5"), FigRecord(2, 0, 0, L"1"),
                FigRecord(2, -3, 0, L"2"), FigRecord(2, 1, 0, L"3", longCode.c_str()),
                FigRecord(40000, 1, 0, L"4"), FigRecord(-5, 1, 0, L"5")});
    ASSERT_EQ(m_figures.LoadFiguresTable(&m_store, kFigProjectDbf), 1);
    ASSERT_EQ(m_figures.GetFigureCount(), 2);
    EXPECT_EQ(NodeKinds(m_figures.GetFigure(1)), (std::vector<int>{0, 0, 3, 0, 0}));
    EXPECT_EQ(NodeIds(m_figures.GetFigure(0)), "3");
    EXPECT_EQ(ReadTable().size(), 10u);
    m_figures.RedrawAllFigures();
    for (int i = 0; i < m_figures.GetFigureCount(); ++i)
        (void)CFigures::GetFigureDisplayName(m_figures.GetFigure(i));
}

// Every change is in the table at once: added nodes, a split, spline mode,
// a removed end node, a deleted figure; a new figure, an ended one and any
// cut are on the disk at once (the nodes added in between with them); a
// fresh load sees it all.
TEST_F(FiguresModelTest, ChangesAreWrittenThroughAtOnce)
{
    ASSERT_EQ(m_figures.LoadFiguresTable(&m_store, kFigProjectDbf), 1);
    FigInfo* f = m_figures.AddPointToFigure(P(L"1"), 2332, &m_feature, nullptr);
    EXPECT_EQ(TableKeys(), (std::vector<std::string>{"1:1:0:1"}));
    m_figures.AddPointToFigure(P(L"2"), 2332, &m_feature, f);
    m_figures.AddPointToFigure(P(L"3"), 2334, &m_feature, f);
    m_figures.AddPointToFigure(P(L"4"), 2332, &m_feature, f);
    m_figures.AddPointToFigure(P(L"5"), 2332, &m_feature, f);
    const std::vector<std::string> five{"1:1:0:1", "1:2:0:2", "1:3:3:3", "1:4:0:4", "1:5:0:5"};
    EXPECT_EQ(TableKeys(&m_figures.m_DB), five);
    m_figures.SaveFigureMarked(f, 1);
    EXPECT_EQ(TableKeys(), five);
    m_figures.SplineOn(f);
    EXPECT_EQ(TableKeys(), (std::vector<std::string>{"1:1:6:1", "1:2:6:2", "1:3:3:3", "1:4:6:4", "1:5:6:5"}));
    m_figures.SplineOff(f);
    FigInfo* tail = m_figures.SplitFigureAt(f->Last()->prev);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(TableKeys(), (std::vector<std::string>{"1:1:0:1", "1:2:0:2", "1:3:3:3", "2:1:0:4", "2:2:0:5"}));
    m_figures.RemoveNode(f->Last(), 1);
    m_figures.SaveFigureMarked(tail, 0);
    EXPECT_EQ(TableKeys(), (std::vector<std::string>{"1:1:0:1", "1:2:0:2", "2:1:0:4", "2:2:0:5"}));
    EXPECT_EQ(ReadTable().back().ended, 1);
    auto again = Reloaded();
    ASSERT_EQ(again->GetFigureCount(), 2);
    EXPECT_EQ(again->FindFigure(2)->ended, 1);
    m_figures.DeleteFigure(tail, 1);
    EXPECT_EQ(TableKeys(), (std::vector<std::string>{"1:1:0:1", "1:2:0:2"}));
}

// A kill of the program between syncs loses no node: a child process adds
// points to a figure (its records go to the table unsynced), rewrites one of
// them and dies without closing anything; the table it leaves loads whole.
TEST_F(FiguresModelTest, AKilledProgramLeavesEveryNodeInTheTable)
{
    ASSERT_EQ(m_figures.LoadFiguresTable(&m_store, kFigProjectDbf), 1);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FigInfo* f = nullptr;
        for (const wchar_t* id : {L"1", L"2", L"3", L"4", L"5", L"6"})
            f = m_figures.AddPointToFigure(P(id), 2332, &m_feature, f);
        bool ok = f && f->Count() == 6;
        if (ok) {
            f->First()->next->nodeKind = 6;
            ok = m_figures.SaveSegment(f->First()->next) == 1;
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(TableKeys(), (std::vector<std::string>{"1:1:0:1", "1:2:6:2", "1:3:0:3", "1:4:0:4", "1:5:0:5",
                                                     "1:6:0:6"}));
    auto again = Reloaded();
    ASSERT_EQ(again->GetFigureCount(), 1);
    EXPECT_EQ(NodeIds(again->GetFigure(0)), "1 2 3 4 5 6");
}

// Opening: no table gives a new empty one and no message; a table of
// version 2 is upgraded and loaded; one that will not open although it is
// of version 3 or newer is reported (texts 22226, 22227) and loads nothing.
TEST_F(FiguresModelTest, TablesAreCreatedUpgradedOrReported)
{
    ASSERT_EQ(m_figures.LoadFiguresTable(&m_store, kFigProjectDbf), 1);
    EXPECT_TRUE(vl::file::Exists(kFigTablePath));
    EXPECT_EQ(m_figures.GetFigureCount(), 0);
    EXPECT_TRUE(CPrompt::Shown().empty());
    m_figures.ClearFigures();

    // A version 2 table as another xBase writer makes it.
    const std::string host = vl::test::HostPath(kFigTablePath);
    std::remove(host.c_str());
    ASSERT_TRUE(vl::shp::ShpLoad()) << vl::shp::ShpLoadError();
    DBFHandle dbf = DBFCreate(host.c_str());
    ASSERT_NE(dbf, nullptr);
    DBFAddField(dbf, "FIG_NUM", FTInteger, 9, 0);
    DBFAddField(dbf, "SEQ", FTInteger, 9, 0);
    DBFAddField(dbf, "KIND", FTInteger, 4, 0);
    DBFAddField(dbf, "PNT_ID", FTString, 40, 0);
    DBFAddField(dbf, "DESC", FTString, 128, 0);
    DBFAddField(dbf, "CODE", FTString, 64, 0);
    DBFAddField(dbf, "FIG_INDEX", FTInteger, 9, 0);
    DBFAddField(dbf, "SOURCE", FTInteger, 4, 0);
    DBFAddField(dbf, "ENDED", FTInteger, 4, 0);
    const char* ids[] = {"1", "2", "3"};
    for (int i = 0; i < 3; ++i) {
        DBFWriteIntegerAttribute(dbf, i, 0, 5);
        DBFWriteIntegerAttribute(dbf, i, 1, i + 1);
        DBFWriteIntegerAttribute(dbf, i, 2, 0);
        DBFWriteStringAttribute(dbf, i, 3, ids[i]);
        DBFWriteStringAttribute(dbf, i, 4, "Kerb");
        DBFWriteStringAttribute(dbf, i, 5, "KB");
        DBFWriteIntegerAttribute(dbf, i, 6, 2);
        DBFWriteIntegerAttribute(dbf, i, 7, 0);
        DBFWriteIntegerAttribute(dbf, i, 8, 1);
    }
    DBFClose(dbf);
    ASSERT_EQ(m_figures.LoadFiguresTable(&m_store, kFigProjectDbf), 1);
    ASSERT_EQ(m_figures.GetFigureCount(), 1);
    EXPECT_EQ(NodeIds(m_figures.GetFigure(0)), "1 2 3");
    EXPECT_EQ(m_figures.GetFigure(0)->index, 2);
    EXPECT_EQ(m_figures.GetFigure(0)->ended, 1);
    EXPECT_TRUE(CPrompt::Shown().empty());
    int version = 0;
    FigureDB check;
    EXPECT_EQ(check.DBOpen(kFigTablePath, &version), 1);
    check.DBClose();

    // A table of a newer program.
    SegmentRec r = FigRecord(1, 1, 0, L"1");
    WriteTable({r});
    {
        Code4 cb;
        DATA4* newer = d4open(&cb, vl::enc::ToUtf8(kFigTablePath).c_str());
        ASSERT_NE(newer, nullptr) << cb.errorText;
        ASSERT_EQ(d4go(newer, 1), r4success);
        f4assignInt(d4field(newer, "VERSION"), 4);
        ASSERT_EQ(d4close(newer), r4success);
    }
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(m_figures.LoadFiguresTable(&m_store, kFigProjectDbf), 0);
    EXPECT_EQ(m_figures.GetFigureCount(), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(22226)));
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(22227)));
}

// The Chain element: names from the code and index, or from the
// description with a blank after the index; desc, code and the surface
// attribute; point entries with the point's code when the setting is on;
// every text escaped.
TEST_F(FiguresModelTest, FiguresAreWrittenAsChains)
{
    m_store.FindPoint(L"12")->setCode(L"TC");
    m_store.FindPoint(L"13")->setCode(L"");
    m_store.FindPoint(L"14")->setCode(CLoadStr(22087));
    m_figures.LoadFiguresTable(&m_store, kFigProjectDbf);
    FeatureControl edge;
    edge.m_strDescription = L"Edge";
    edge.m_nDtmExclude = 1;
    FeatureControl quoted;
    quoted.m_strCode = L"A<&\"B";

    FigInfo* ep = m_figures.AddPointToFigure(P(L"12"), 2332, &m_feature, nullptr);
    ep->index = 4;
    m_figures.AddPointToFigure(P(L"13"), 2332, &m_feature, ep);
    m_figures.AddPointToFigure(P(L"14"), 2332, &m_feature, ep);
    FigInfo* edge4 = m_figures.AddPointToFigure(P(L"12"), 2332, &edge, nullptr);
    edge4->index = 4;
    edge4->name = L"Kerb line";
    FigInfo* same = m_figures.AddPointToFigure(P(L"12"), 2332, &edge, nullptr);
    same->index = 1;
    same->name = L"EDGE";
    FigInfo* none = CFigures::NewFigInfo();
    none->index = 3;
    none->name = L"loose";
    FigInfo* hostile = m_figures.AddPointToFigure(P(L"12"), 2332, &quoted, nullptr);
    hostile->name = L"x\"><Evil/>";

    auto xml = [&](const FigInfo* f) {
        FStream s;
        m_figures.WriteFigureXml(s, f);
        return s.str();
    };
    EXPECT_EQ(xml(ep), "<Chain name=\"EP4\" desc=\"EP\" code=\"EP\" DTMAttribute=\"spotandbreak\">12 13 14</Chain>");
    EXPECT_EQ(xml(edge4),
              "<Chain name=\"Edge4 \" desc=\"Kerb line\" code=\"Edge\" DTMAttribute=\"donotinclude\">12</Chain>");
    EXPECT_EQ(xml(same), "<Chain name=\"Edge1 \" code=\"Edge\" DTMAttribute=\"donotinclude\">12</Chain>");
    EXPECT_EQ(xml(none), "<Chain name=\"&quot;&quot;:3 loose\" code=\"\" DTMAttribute=\"spotandbreak\"></Chain>");
    EXPECT_EQ(xml(hostile), "<Chain name=\"A&lt;&amp;&quot;B1\" desc=\"x&quot;&gt;&lt;Evil/&gt;\" "
                            "code=\"A&lt;&amp;&quot;B\" DTMAttribute=\"spotandbreak\">12</Chain>");
    delete none;

    ChainCodesOn codesOn;
    ScopedServices<CPointsServices> installed(&codesOn);
    EXPECT_EQ(xml(ep),
              "<Chain name=\"EP4\" desc=\"EP\" code=\"EP\" DTMAttribute=\"spotandbreak\">TC12 NODESC13 NODESC14</Chain>");

    // The chains of every figure validate against the LandXML 1.0 schema.
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.0\" date=\"2026-01-01\" "
                      "time=\"00:00:00\" version=\"1.0\"><Units><Metric linearUnit=\"meter\" areaUnit=\"squareMeter\" "
                      "volumeUnit=\"cubicMeter\" "
                      "temperatureUnit=\"celsius\" pressureUnit=\"milliBars\"/></Units><Surfaces><Surface name=\"S\"><SourceData>";
    for (int i = 0; i < m_figures.GetFigureCount(); ++i)
        doc += xml(m_figures.GetFigure(i));
    doc += "</SourceData></Surface></Surfaces></LandXML>\n";
    const std::string file = vl::test::HostPath(L"\\chains.xml");
    vl::test::WriteHostFile(file, doc);
    bool ok = false;
    const std::string out = vl::test::RunCommand("xmllint --noout --schema '" + vl::test::SourceDir() +
                                                     "/testdata/landxml/LandXML-1.0.xsd' '" + file + "' 2>&1",
                                                 ok);
    EXPECT_TRUE(ok) << out;
}

} // namespace

// A holder told that the whole model goes forgets it and so does not
// unregister when it is destroyed; a second clear of the same model (a
// project closed after its bars were destroyed) must not call it again.
TEST_F(FiguresModelTest, AClearedModelForgetsItsNodeHolders)
{
    struct CountingHolder : CFigureNodeHolder {
        int told = 0;
        void OnNodeFreed(const SegmentPnt* node) override
        {
            if (!node)
                ++told;
        }
    };
    CFigures figures;
    CountingHolder first;
    CountingHolder second;
    figures.AddNodeHolder(&first);
    figures.AddNodeHolder(&second);
    figures.ClearFigures();
    EXPECT_EQ(first.told, 1);
    EXPECT_EQ(second.told, 1);
    figures.ClearFigures();
    EXPECT_EQ(first.told, 1);
    EXPECT_EQ(second.told, 1);
    // Registered again after the clear, a holder is told again.
    figures.AddNodeHolder(&first);
    figures.ClearFigures();
    EXPECT_EQ(first.told, 2);
    EXPECT_EQ(second.told, 1);
}
