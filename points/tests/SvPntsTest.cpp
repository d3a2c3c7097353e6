// The point store: id rules and their messages, storing (overwrite, kept
// role/DTM/type, geometry, refused ids, the add latch, the staking list),
// the undo history and undo-point, deleting (setup points, files), stepping
// in record order, the nearest point and transforming selected points.
#include "PointsTestSupport.h"
#include "../../raw/tests/KillMidway.h"

#include "CgPointDB.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "PointStoreBatch.h"
#include "Prompt.h"
#include "StakingListVL.h"
#include "Transform.h"

#include <gtest/gtest.h>

#include <memory>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using pointstest::PointsTest;

class SvPntsTest : public PointsTest {
protected:
    CString Text(UINT id) { return CString(CLoadStr(id)); }
    static bool HostExists(const wchar_t* device) { return std::filesystem::exists(vl::test::HostPath(device)); }
    static void Touch(const wchar_t* device) { vl::test::WriteHostFile(vl::test::HostPath(device), "x"); }
};

TEST_F(SvPntsTest, IdRules)
{
    struct Case {
        const wchar_t* id;
        int alphaNumeric;
        int valid;
        int kind;              // pending error kind after the check
        const wchar_t* detail;
    };
    const CString max32(L'A', 32);
    const CString over32(L'A', 33);
    const Case cases[] = {
        {max32.GetString(), 1, 1, 0, L""},
        {over32.GetString(), 1, 0, CSvPnts::ERR_TOO_LONG, L""},
        {L"12A", 0, 0, CSvPnts::ERR_NOT_INTEGER, L"12A"},
        {L"12A", 1, 1, 0, L""},
        {L"1200", 0, 1, 0, L""},
        {L"A B", 1, 1, 0, L""},
        {L"A-B_C", 1, 1, 0, L""},
        {L"P\u00e9", 1, 0, CSvPnts::ERR_NOT_ASCII, L"P\u00e9"},
        {L"A/B", 1, 0, CSvPnts::ERR_BAD_CHAR, L""},
        {L"..", 1, 0, CSvPnts::ERR_BAD_CHAR, L""},
        {L"1,2", 1, 0, CSvPnts::ERR_BAD_CHAR, L""},
        {L"", 1, 0, 0, L""},   // refused without an error
    };
    for (const Case& c : cases) {
        m_app.m_AlphaNumericIds = c.alphaNumeric;
        EXPECT_EQ(m_store.IsValidPointName(c.id), c.valid) << CStringA(c.id).GetString();
        CString message, detail, third = L"x";
        int kind = -1;
        EXPECT_EQ(m_store.GetErrorText(message, detail, third, &kind), c.kind ? 1 : 0);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(detail, CString(c.detail));
        EXPECT_TRUE(third.IsEmpty());
        EXPECT_EQ(message.IsEmpty(), c.kind == 0);
        // The error is cleared by reading it.
        EXPECT_EQ(m_store.GetErrorText(message, detail, third), 0);
    }
    m_app.m_AlphaNumericIds = 1;
    m_store.IsValidPointName(over32);
    CString message, detail, third;
    ASSERT_EQ(m_store.GetErrorText(message, detail, third), 1);
    EXPECT_EQ(message, Text(CSvPnts::IDS_ERR_TOO_LONG));
}

TEST_F(SvPntsTest, CheckNewPointIdMessagesAndExistingIds)
{
    ASSERT_EQ(Store(L"7", 1, 2, 3), 1);
    ASSERT_EQ(Store(L"8", 1, 2, 3), 1);
    struct Case {
        const wchar_t* id;
        int answer;            // scripted answer to the existing-id question
        int result;
        const wchar_t* idAfter;
        int overwrite;
        UINT message;          // text of the shown message (0: none)
    };
    const Case cases[] = {
        {L"", -1, 0, L"", 0, CSvPnts::IDS_EMPTY_ID},
        {L" 9", -1, 0, L" 9", 0, CSvPnts::IDS_ID_SPACE},
        {L"9 ", -1, 0, L"9 ", 0, CSvPnts::IDS_ID_SPACE},
        {L"9 A", -1, 1, L"9 A", 0, 0},
        {L"10", -1, 1, L"10", 0, 0},
        {L"7", 1, 1, L"7", 1, 0},                          // overwrite
        {L"7", CPrompt::IDC_THIRD_BUTTON, 1, L"9", 0, 0},  // next free id (8 is taken)
        {L"7", 0, 0, L"7", 0, 0},                          // cancel
    };
    for (const Case& c : cases) {
        CPrompt::ResetTestHook();
        if (c.answer >= 0)
            CPrompt::ScriptAnswer(c.answer);
        CString id = c.id;
        int overwrite = 0;
        EXPECT_EQ(m_store.CheckNewPointId(id, &overwrite, 1), c.result) << CStringA(c.id).GetString();
        EXPECT_EQ(id, CString(c.idAfter));
        EXPECT_EQ(overwrite, c.overwrite);
        const auto& shown = CPrompt::Shown();
        if (c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].message, Text(c.message));
            EXPECT_EQ(shown[0].title, Text(CSvPnts::IDS_NEW_ID_TITLE));
        } else if (c.answer >= 0) {
            ASSERT_EQ(shown.size(), 1u);
            CString expected;
            expected.Format(CLoadStr(CSvPnts::IDS_ID_EXISTS), L"7", L"9");
            EXPECT_EQ(shown[0].message, expected);
            EXPECT_EQ(shown[0].labels[0], Text(CSvPnts::IDS_OVERWRITE));
            EXPECT_EQ(shown[0].labels[2], Text(CSvPnts::IDS_NEXT_FREE));
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }

    // The id range; silent refusals with messages off.
    m_app.m_PointIDRangeMin = L"100";
    m_app.m_PointIDRangeMax = L"199";
    CPrompt::ResetTestHook();
    CString id = L"200";
    EXPECT_EQ(m_store.CheckNewPointId(id, nullptr, 1), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    CString expected;
    expected.Format(CLoadStr(CSvPnts::IDS_OUT_OF_RANGE), L"200", L"100", L"199");
    EXPECT_EQ(CPrompt::Shown()[0].message, expected);
    CPrompt::ResetTestHook();
    EXPECT_EQ(m_store.CheckNewPointId(id, nullptr, 0), 0);
    EXPECT_TRUE(CPrompt::Shown().empty());
    id = L"150";
    EXPECT_EQ(m_store.CheckNewPointId(id, nullptr, 0), 1);
}

TEST_F(SvPntsTest, NextFreeNameStepsByTheInterval)
{
    for (const wchar_t* id : {L"10", L"12", L"14"})
        ASSERT_EQ(Store(id, 0, 0, 0), 1);
    EXPECT_EQ(m_store.NextFreeName(L"11"), CString(L"11"));
    m_app.m_PointIDInterval = 2;
    EXPECT_EQ(m_store.NextFreeName(L"10"), CString(L"16"));
    m_app.m_PointIDInterval = 1;
    EXPECT_EQ(m_store.NextFreeName(L"10"), CString(L"11"));
}

TEST_F(SvPntsTest, OverwriteRulesAndKeptAttributes)
{
    Pnt first(L"5", 100.0, 200.0, 10.0);
    first.SetDesc(L"IP");
    ASSERT_EQ(m_store.StorePoint(first, 1, 0, 4, 2, 7, 1, 12, 0, 1, 0, L"E1"), 1);
    CgPoint* stored = P(L"5");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getRole(), 4);
    EXPECT_EQ(stored->getDTMAttribute(), 2);
    EXPECT_EQ(stored->getPntSurv(), 7);
    EXPECT_EQ(stored->getZoneNumber(), 12);
    EXPECT_EQ(stored->getEventID(), CString(L"E1"));

    // Overwrite 0: nothing changes, the undo history included.
    Pnt moved(L"5", 1.0, 2.0, 3.0);
    EXPECT_EQ(m_store.StorePoint(moved, 0, 0, 9, 9, 9, 1, 0, 0, 1, 0, L""), 0);
    EXPECT_EQ(stored->getEasting(), 100.0);
    EXPECT_EQ(stored->getRole(), 4);
    EXPECT_EQ(m_store.GetUndoName(0), CString(L"5"));
    EXPECT_EQ(m_store.GetUndoName(1), CString());

    // Overwrite with role, DTM attribute and type 0 keeps the stored ones;
    // zone 0 keeps the zone.
    EXPECT_EQ(m_store.StorePoint(moved, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, L""), 1);
    EXPECT_EQ(P(L"5"), stored);
    EXPECT_EQ(stored->getEasting(), 1.0);
    EXPECT_EQ(stored->getRole(), 4);
    EXPECT_EQ(stored->getDTMAttribute(), 2);
    EXPECT_EQ(stored->getPntSurv(), 7);
    EXPECT_EQ(stored->getZoneNumber(), 12);
    CgPointRecord record;
    ASSERT_EQ(m_points.GetDatabase()->RecFind(L"5"), 1);
    ASSERT_EQ(m_points.GetDatabase()->RecGet(record), 1);
    EXPECT_EQ(record.east, 1.0);
}

// Role, point type, DTM attribute, geometry and zone are written to the
// point's database record, on an overwrite too, and read back on opening.
TEST_F(SvPntsTest, SurveyAttributesReachTheDatabaseOnStoreAndOverwrite)
{
    struct Case {
        int role, dtm, type, zone, lineCommand;
        const wchar_t *pntSurv, *dtmText, *geometry;
    };
    const Case cases[] = {
        {4, 2, 7, 12, CSvPnts::LINE_SPLINE, L"7", L"2", L"2"},   // new point
        {6, 3, 8, 13, 0, L"8", L"3", L"1"},                      // overwritten
        {1, -1, 5, 14, 0, L"5", L"", L"1"},                      // no DTM attribute
    };
    for (const Case& c : cases) {
        ASSERT_EQ(m_store.StorePoint(Pnt(L"7", 10, 20, 30), 1, 0, c.role, c.dtm, c.type, 1, c.zone, c.lineCommand, 1,
                                     0, L""),
                  1);
        CgPointRecord record;
        ASSERT_EQ(m_points.GetDatabase()->RecFind(L"7"), 1);
        ASSERT_EQ(m_points.GetDatabase()->RecGet(record), 1);
        EXPECT_EQ(record.role, c.role) << c.role;
        EXPECT_EQ(record.pntSurv, CString(c.pntSurv)) << c.role;
        EXPECT_EQ(record.dtmAttrib, CString(c.dtmText)) << c.role;
        EXPECT_EQ(record.pntGeo, CString(c.geometry)) << c.role;
        EXPECT_EQ(record.zoneNumber, c.zone) << c.role;
    }
    // Read back from the file by a second collection on the same table.
    ASSERT_EQ(m_store.StorePoint(Pnt(L"8", 1, 2, 3), 1, 0, 6, 3, 8, 1, 13, CSvPnts::LINE_SPLINE, 1, 0, L""), 1);
    CgPointsVL reopened;
    ASSERT_EQ(reopened.OpenDatabase(kDbf), 1);
    ASSERT_EQ(reopened.LoadPoints(), 1);
    CgPoint* point = reopened.FindByName(L"8");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->getRole(), 6);
    EXPECT_EQ(point->getDTMAttribute(), 3);
    EXPECT_EQ(point->getPntSurv(), 8);
    EXPECT_EQ(point->getPointGeometry(), 2);
    EXPECT_EQ(point->getZoneNumber(), 13);
    ASSERT_NE(reopened.FindByName(L"7"), nullptr);
    EXPECT_EQ(reopened.FindByName(L"7")->getZoneNumber(), 14);
    EXPECT_EQ(reopened.FindByName(L"7")->getDTMAttribute(), P(L"7")->getDTMAttribute());
}

TEST_F(SvPntsTest, GeometryFollowsTheLineCommand)
{
    const struct {
        int lineCommand;
        int geometry;
    } cases[] = {{0, 1}, {CSvPnts::LINE_STRAIGHT, 1}, {CSvPnts::LINE_SPLINE, 2}, {CSvPnts::LINE_POINT_ON_ARC, 2},
                 {CSvPnts::LINE_ARC, 1}};
    int n = 0;
    for (const auto& c : cases) {
        const CString id = CString(L"G") + CString(std::to_wstring(++n).c_str());
        // The geometry argument (5) never counts.
        ASSERT_EQ(m_store.StorePoint(Pnt(id, 1, 1, 1), 1, 0, 0, 0, 0, 5, 0, c.lineCommand, 0, 0, L""), 1);
        EXPECT_EQ(P(id)->getPointGeometry(), c.geometry) << c.lineCommand;
    }
}

// Ids that would split a raw record are refused whoever stores them. (A NUL
// never reaches the store: a point value's id ends at it.)
TEST_F(SvPntsTest, IdsBreakingRawRecordsAreRefused)
{
    for (const wchar_t* id : {L"1,2", L"A\rB", L"A\nB", L"A\r\n"}) {
        EXPECT_EQ(m_store.StorePoint(Pnt(id, 1, 2, 3), 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, L""), 0);
        int kind = 0;
        CString message, detail, third;
        EXPECT_EQ(m_store.GetErrorText(message, detail, third, &kind), 1);
        EXPECT_EQ(kind, CSvPnts::ERR_BAD_CHAR);
    }
    EXPECT_EQ(m_store.GetPointCount(), 0);
    EXPECT_EQ(m_store.GetUndoName(0), CString());
    // Other punctuation from an import is stored as it is.
    EXPECT_EQ(Store(L"1.5", 1, 2, 3), 1);
}

// A failed add sets the latch: new points are refused from then on (and
// none reaches the staking list), stored points still update, until an
// import clears it.
TEST_F(SvPntsTest, FailedAddSetsTheLatch)
{
    ASSERT_EQ(Store(L"1", 1, 2, 3), 1);
    StakingListVL* list = m_app.GetStakingList();
    ASSERT_NE(list, nullptr);
    const int listed = list->GetCount();
    CCgPointDB* db = m_points.GetDatabase();
    db->DBClose();
    EXPECT_EQ(Store(L"2", 1, 2, 3, StakingListVL::ROLE_TO_STAKE), 0);
    EXPECT_EQ(m_store.GetAddRefused(), 1);
    EXPECT_EQ(P(L"2"), nullptr);
    EXPECT_EQ(list->GetCount(), listed);
    EXPECT_EQ(m_store.GetUndoName(0), CString(L"1"));

    ASSERT_EQ(db->DBOpen(kDbf), 1);
    EXPECT_EQ(Store(L"3", 1, 2, 3), 0);
    EXPECT_EQ(P(L"3"), nullptr);
    EXPECT_EQ(Store(L"1", 5, 6, 7), 1);
    EXPECT_EQ(P(L"1")->getEasting(), 5.0);

    m_store.SetAddRefused(0);
    EXPECT_EQ(Store(L"3", 1, 2, 3, StakingListVL::ROLE_TO_STAKE), 1);
    EXPECT_EQ(list->GetCount(), listed + 1);
    EXPECT_GT(P(L"3")->GetStakeOrder(), 0);
}

TEST_F(SvPntsTest, UndoHistoryAndUndoPoint)
{
    for (int i = 1; i <= 11; ++i)
        ASSERT_EQ(Store(CString(std::to_wstring(i).c_str()), i, i, i), 1);
    for (int i = 0; i < CSvPnts::kUndoDepth; ++i)
        EXPECT_EQ(m_store.GetUndoName(i), CString(std::to_wstring(11 - i).c_str())) << i;
    m_store.PushUndoName(L"");
    EXPECT_EQ(m_store.GetUndoName(0), CString(L"11"));

    // The same id stored twice stands twice; the first undo deletes it (one
    // DP record), the second finds nothing and only drops the entry.
    m_store.ClearUndoHistory();
    ASSERT_EQ(Store(L"A", 1, 1, 1), 1);
    ASSERT_EQ(Store(L"A", 2, 2, 2), 1);
    EXPECT_EQ(m_store.GetUndoName(1), CString(L"A"));
    CPrompt::ScriptAnswer(1);
    m_store.UndoLastPoint();
    EXPECT_EQ(P(L"A"), nullptr);
    CPrompt::ScriptAnswer(1);
    m_store.UndoLastPoint();
    EXPECT_EQ(m_store.GetUndoName(0), CString());
    EXPECT_EQ(RawLinesStartingWith("DP,"), std::vector<std::string>{"DP,PNA"});
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    CString ask;
    ask.Format(CLoadStr(CSvPnts::IDS_UNDO_ASK), L"A");
    EXPECT_EQ(CPrompt::Shown()[0].message, ask);
    EXPECT_EQ(CPrompt::Shown()[0].helpTopic, CString(L"Undo_Point.htm"));

    // Declined: nothing changes. Empty history: a notice only.
    ASSERT_EQ(Store(L"B", 1, 1, 1), 1);
    CPrompt::ScriptAnswer(0);
    m_store.UndoLastPoint();
    EXPECT_NE(P(L"B"), nullptr);
    EXPECT_EQ(m_store.GetUndoName(0), CString(L"B"));
    m_store.ClearUndoHistory();
    CPrompt::ResetTestHook();
    m_store.UndoLastPoint();
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, Text(CSvPnts::IDS_UNDO_EMPTY));
    EXPECT_NE(P(L"B"), nullptr);
}

TEST_F(SvPntsTest, DeletingASetupPointAsks)
{
    ASSERT_EQ(Store(L"OCC", 1, 1, 1), 1);
    ASSERT_EQ(Store(L"BS", 2, 2, 2, 0, L"CP"), 1);
    ASSERT_EQ(Store(L"FREE", 3, 3, 3), 1);
    Touch(L"\\VL Projects\\Job1\\OCC.jpg");
    TraverseCtrlBase* traverse = m_app.GetTraverseCtrlBase();
    ASSERT_NE(traverse, nullptr);
    traverse->GetOrientation()->SetStationPoint(P(L"OCC"));
    traverse->GetOrientation()->SetBacksightPoint(P(L"BS"));

    // Declined: the point and its photo stay.
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(m_store.DeletePoint(P(L"OCC"), 1), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    CString expected;
    expected.Format(CLoadStr(CSvPnts::IDS_DELETE_OCCUPIED), L"OCC");
    EXPECT_EQ(CPrompt::Shown()[0].message, expected);
    EXPECT_EQ(CPrompt::Shown()[0].title, Text(CSvPnts::IDS_DELETE_TITLE));
    EXPECT_NE(P(L"OCC"), nullptr);
    EXPECT_TRUE(HostExists(L"\\VL Projects\\Job1\\OCC.jpg"));

    // The backsight point with a code: text 15304.
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(m_store.DeletePoint(P(L"BS"), 1), 0);
    expected.Format(CLoadStr(CSvPnts::IDS_DELETE_BACKSIGHT_CODE), L"BS", L"CP");
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, expected);

    // A point the setup does not use goes without a question.
    CPrompt::ResetTestHook();
    EXPECT_EQ(m_store.DeletePoint(P(L"FREE"), 1), 1);
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_EQ(P(L"FREE"), nullptr);
    EXPECT_EQ(m_app.Answers().m_SetupLost, 0);

    // Accepted: the point, its photo and the setup go.
    CPrompt::ScriptAnswer(1);
    EXPECT_EQ(m_store.DeletePoint(P(L"OCC"), 1), 1);
    EXPECT_EQ(P(L"OCC"), nullptr);
    EXPECT_FALSE(HostExists(L"\\VL Projects\\Job1\\OCC.jpg"));
    EXPECT_EQ(traverse->GetOrientation()->GetStationPoint(), nullptr);
    EXPECT_EQ(traverse->GetOrientation()->GetBacksightPoint(), nullptr);
    EXPECT_EQ(m_points.GetDatabase()->RecFind(L"OCC"), 0);
    // The instrument bar is told the setup is lost.
    EXPECT_EQ(m_app.Answers().m_SetupLost, 1);
}

// A point's photo and voice note are named only from an id that passes the
// id rules, inside the project folder; an id from outside that names
// another folder never reaches a file there.
TEST_F(SvPntsTest, PointFilesStayInTheProjectFolder)
{
    struct Case {
        const wchar_t* id;
        CSvPnts::PointFile kind;
        const wchar_t* path;   // empty: refused
    };
    const Case cases[] = {
        {L"12", CSvPnts::PointFile::Photo, L"\\VL Projects\\Job1\\12.jpg"},
        {L"P 1", CSvPnts::PointFile::VoiceNote, L"\\VL Projects\\Job1\\VoiceNote_P 1.wav"},
        {L"..\\victim", CSvPnts::PointFile::Photo, L""},
        {L"../victim", CSvPnts::PointFile::VoiceNote, L""},
        {L"a:b", CSvPnts::PointFile::Photo, L""},
        {L"..", CSvPnts::PointFile::Photo, L""},
        {L"", CSvPnts::PointFile::Photo, L""},
    };
    for (const Case& c : cases) {
        CString path = L"old";
        EXPECT_EQ(m_store.PointFilePath(c.id, c.kind, path), *c.path ? 1 : 0) << CStringA(c.id).GetString();
        EXPECT_EQ(path, CString(c.path));
    }
    CString path;
    EXPECT_EQ(CSvPnts::PointFilePathIn(CString(), L"12", CSvPnts::PointFile::Photo, path), 0);

    // A replayed point whose id climbs out of the folder.
    Touch(L"\\VL Projects\\victim.jpg");
    Touch(L"\\VL Projects\\VoiceNote_..\\victim.wav");
    Touch(L"\\VL Projects\\Job1\\7.jpg");
    Touch(L"\\VL Projects\\Job1\\VoiceNote_7.wav");
    ASSERT_EQ(Store(L"..\\victim", 1, 1, 1), 1);
    ASSERT_EQ(Store(L"7", 2, 2, 2), 1);
    EXPECT_EQ(m_store.DeletePoint(P(L"..\\victim"), 1), 1);
    EXPECT_TRUE(HostExists(L"\\VL Projects\\victim.jpg"));
    EXPECT_EQ(m_store.DeletePoint(P(L"7"), 1), 1);
    EXPECT_FALSE(HostExists(L"\\VL Projects\\Job1\\7.jpg"));
    EXPECT_FALSE(HostExists(L"\\VL Projects\\Job1\\VoiceNote_7.wav"));
}

TEST_F(SvPntsTest, SteppingInRecordOrder)
{
    Pnt value;
    EXPECT_EQ(m_store.NextPoint(value), 0);   // empty database
    EXPECT_EQ(m_store.FirstPoint(), nullptr);
    for (const wchar_t* id : {L"C", L"A", L"B"})
        ASSERT_EQ(Store(id, 1, 1, 1), 1);
    EXPECT_EQ(m_store.FirstPoint(), P(L"C"));
    EXPECT_EQ(m_store.LastPoint(), P(L"B"));

    // An empty id starts at the first record, forwards and backwards.
    value = Pnt();
    ASSERT_EQ(m_store.PreviousPoint(value), 1);
    EXPECT_EQ(value.GetIdTxt(), CString(L"C"));
    EXPECT_EQ(value.m_Stored, 1);
    EXPECT_EQ(value.m_pPoint, P(L"C"));
    ASSERT_EQ(m_store.NextPoint(value), 1);
    EXPECT_EQ(value.GetIdTxt(), CString(L"A"));
    ASSERT_EQ(m_store.NextPoint(value), 1);
    EXPECT_EQ(value.GetIdTxt(), CString(L"B"));
    // At the end: 0 and the value as it was.
    const Pnt last = value;
    EXPECT_EQ(m_store.NextPoint(value), 0);
    EXPECT_EQ(value, last);
    ASSERT_EQ(m_store.PreviousPoint(value), 1);
    EXPECT_EQ(value.GetIdTxt(), CString(L"A"));
    // An id that is not stored.
    Pnt missing(L"Z", 0, 0, 0);
    EXPECT_EQ(m_store.NextPoint(missing), 0);
    EXPECT_EQ(missing.GetIdTxt(), CString(L"Z"));
}

TEST_F(SvPntsTest, NearestPoint)
{
    // Two points at the same distance: the first in map order wins.
    ASSERT_EQ(Store(L"A", 10, 0, 0), 1);
    ASSERT_EQ(Store(L"B", -10, 0, 0), 1);
    ASSERT_EQ(Store(L"S", 1, 0, 0, StakingListVL::ROLE_STAKED), 1);
    ASSERT_EQ(Store(L"K", 0, 1, 0, StakingListVL::ROLE_KEEP), 1);
    EXPECT_EQ(m_store.FindNearestPoint(0, 0, L"", 0, 0), P(L"S"));
    EXPECT_EQ(m_store.FindNearestPoint(0, 0, L"S", 0, 0), P(L"K"));
    EXPECT_EQ(m_store.FindNearestPoint(0, 0, L"", 0, 1), P(L"A"));
    EXPECT_EQ(m_store.FindNearestPoint(0, 0, L"A", 0, 1), P(L"B"));
    EXPECT_EQ(m_store.FindNearestPoint(0, 0, L"", StakingListVL::ROLE_KEEP, 0), P(L"K"));
    EXPECT_EQ(m_store.FindNearestPoint(0, 0, L"", 99, 0), nullptr);
}

TEST_F(SvPntsTest, RenamePoint)
{
    ASSERT_EQ(Store(L"1", 1, 1, 1), 1);
    ASSERT_EQ(Store(L"2", 2, 2, 2), 1);
    EXPECT_EQ(m_store.RenamePoint(L"1", L"2"), 0);
    EXPECT_EQ(m_store.RenamePoint(L"9", L"10"), 0);
    CgPoint* point = P(L"1");
    EXPECT_EQ(m_store.RenamePoint(L"1", L"3"), 1);
    EXPECT_EQ(P(L"1"), nullptr);
    EXPECT_EQ(P(L"3"), point);
    EXPECT_EQ(m_points.GetDatabase()->RecFind(L"3"), 1);
}

// The rest of the program hears of a renamed and a deleted point (its
// figures follow), not of a refused rename.
TEST_F(SvPntsTest, RenamedAndDeletedPointsAreReported)
{
    for (const wchar_t* id : {L"1", L"2", L"3"})
        ASSERT_EQ(Store(id, 10.0 * id[0], 5, 1), 1);
    const CPointsTestAnswers& answers = m_app.Answers();
    EXPECT_EQ(m_store.RenamePoint(L"2", L"20"), 1);
    EXPECT_EQ(m_store.RenamePoint(L"3", L"1"), 0);
    EXPECT_EQ(m_store.DeletePoint(P(L"20"), 0), 1);
    const std::vector<std::pair<CString, CString>> renamed{{L"2", L"20"}};
    EXPECT_EQ(answers.m_Renamed, renamed);
    EXPECT_EQ(answers.m_Deleted, std::vector<CString>{L"20"});
    EXPECT_EQ(answers.m_SetupLost, 0);
}

// Points the localisation does not transform are skipped (no AP record) and
// counted in the report.
TEST_F(SvPntsTest, TransformSelectedPointsSkipsUntransformed)
{
    for (const wchar_t* id : {L"1", L"2", L"3"})
        ASSERT_EQ(Store(id, 1, 1, 1), 1);
    CCgPointDB* db = m_points.GetDatabase();
    ASSERT_EQ(db->RelateCreate(), 1);
    CGridCtrl grid;
    grid.SetRowCount(4);
    grid.SetColumnCount(3);
    grid.SetSelectedRange(1, 0, 2, 2);   // points 1 and 2

    CTransform* transform = m_app.GetTransform();
    ASSERT_NE(transform, nullptr);
    transform->SetMethod(5);   // no method this program applies
    EXPECT_EQ(m_store.TransformSelectedPoints(&grid), 0);
    EXPECT_TRUE(RawLinesStartingWith("AP,").empty());
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    CString skipped;
    skipped.Format(CLoadStr(CSvPnts::IDS_TRANSFORM_SKIPPED), 2);
    EXPECT_EQ(CPrompt::Shown()[0].message, Text(CSvPnts::IDS_TRANSFORMED_NONE) + L"\n" + skipped);
    EXPECT_EQ(CPrompt::Shown()[0].title, Text(CSvPnts::IDS_TRANSFORM_RESULT_TITLE));

    CPrompt::ResetTestHook();
    transform->SetMethod(CTransform::METHOD_SIMILARITY);
    EXPECT_EQ(m_store.TransformSelectedPoints(&grid), 2);
    const std::vector<std::string> ap = RawLinesStartingWith("AP,");
    ASSERT_EQ(ap.size(), 2u);
    EXPECT_EQ(ap[0].rfind("AP,PN1,", 0), 0u);
    EXPECT_EQ(ap[1].rfind("AP,PN2,", 0), 0u);
    CString many;
    many.Format(CLoadStr(CSvPnts::IDS_TRANSFORMED_MANY), 2);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, many);
}

// A computed point where a stored point lies asks once per run.
TEST_F(SvPntsTest, ComputedPointAtAStoredPosition)
{
    ASSERT_EQ(Store(L"1", 5, 5, 5), 1);
    m_app.GetTraverseCtrlBase()->SetPointId(L"100", 0, 1);
    Pnt same(L"", 5, 5, 5);
    CPrompt::ScriptAnswer(1);   // skip coinciding points
    EXPECT_EQ(m_store.StoreComputedPoint(same, L"note"), 1);
    EXPECT_EQ(P(L"100"), nullptr);
    Pnt again(L"", 5, 5, 5);
    EXPECT_EQ(m_store.StoreComputedPoint(again, nullptr), 1);
    EXPECT_EQ(CPrompt::Shown().size(), 1u);

    Pnt other(L"", 6, 6, 6);
    EXPECT_EQ(m_store.StoreComputedPoint(other, L"from a line"), 1);
    ASSERT_NE(P(L"100"), nullptr);
    EXPECT_EQ(P(L"100")->getNote(), CString(L"from a line"));
    EXPECT_EQ(m_app.GetTraverseCtrlBase()->GetPointId(), CString(L"101"));
}

// A bulk store (points and a raw record for each, as an import writes them)
// killed in its middle: the child stops before a known point, tells the test
// through a pipe and is killed there, before the batch's sync. The table and
// the raw file read whole: what was stored before the batch, then the
// batch's points so far, each complete, the table's record count matching
// its length. After a batch that ends, single stores are synced again.
TEST_F(SvPntsTest, ABulkStoreKilledInItsMiddleLeavesWholeFiles)
{
    constexpr int kKilledAt = 700;
    ASSERT_EQ(Store(L"BEFORE", 1, 2, 3), 1);
    CTDSRaw* raw = m_app.GetZIRRaw();
    ASSERT_EQ(raw->WriteLine(L"--%s", L"before"), 1);
    auto east = [](int i) { return 612000.0 + 0.125 * i; };
    std::unique_ptr<CPointStoreBatch> batch;
    const KillMidwayResult result = RunChildAndKillAt(kKilledAt, [&](int i) {
        if (!batch)
            batch = std::make_unique<CPointStoreBatch>(raw, &m_points);
        CString id;
        id.Format(L"B%d", i);
        return Store(id, east(i), 5000000.0, 100.0, 0, L"KERB") == 1 &&
               raw->WriteLine(L"--stored %s at E %.3f", id, east(i)) == 1;
    });
    ASSERT_EQ(result, KillMidwayResult::Killed) << "the child ended before it reached the point";

    // The table's header: the record count, the header's and a record's length.
    const std::string table = vl::test::ReadHostFile(vl::test::HostPath(kDbf));
    ASSERT_GE(table.size(), 32u);
    auto byte = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(table[at])); };
    const std::size_t count = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
    const std::size_t records = table.size() - (byte(8) | byte(9) << 8);
    EXPECT_EQ(count, 1u + kKilledAt);
    EXPECT_EQ(records / (byte(10) | byte(11) << 8), count);
    CgPointsVL reopened;
    ASSERT_EQ(reopened.OpenDatabase(kDbf), 1);
    ASSERT_EQ(reopened.LoadPoints(), 1);
    EXPECT_EQ(reopened.GetCount(), 1u + kKilledAt);
    ASSERT_NE(reopened.FindByName(L"BEFORE"), nullptr);
    for (int i = 0; i < kKilledAt; ++i) {
        CString id;
        id.Format(L"B%d", i);
        const CgPoint* point = reopened.FindByName(id);
        ASSERT_NE(point, nullptr) << i;
        EXPECT_EQ(point->getEasting(), east(i)) << i;
        EXPECT_EQ(point->getCode(), CString(L"KERB")) << i;
    }
    // The raw file: its records before the batch and a run of the batch's,
    // every one whole (the last line ends with its line break).
    const std::string text = vl::test::ReadHostFile(vl::test::HostPath(kRaw));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = RawLines();
    ASSERT_GT(lines.size(), 100u);
    EXPECT_EQ(lines[0], "--before");
    for (std::size_t i = 1; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], vl::fmt::FormatA("--stored B%d at E %.3f", static_cast<int>(i - 1),
                                            east(static_cast<int>(i - 1))))
            << i;

    // This process's batch ends: flushing is on again for single stores.
    {
        CPointStoreBatch batch(raw, &m_points);
        EXPECT_EQ(m_points.GetFlush(), 0);
        EXPECT_EQ(batch.End(), 1);
    }
    EXPECT_EQ(m_points.GetFlush(), 1);
}

} // namespace
