// The point set and its point database: stores, updates, time stamps,
// finding, unloading, LandXML text, and the markers in the map scene.
#include "CgPointsVL.h"

#include "CgPointDB.h"
#include "DevicePath.h"
#include "DoublePrecisionStore.h"
#include "Encoding.h"
#include "FStream.h"
#include "LXDocVL.h"
#include "ModelTestApp.h"
#include "Prompt.h"
#include "RenderHull.h"
#include "TestSupport.h"
#include "WinTime.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <string>

namespace {

// Runs points through the set's whole life: SavePoint writes a record and enters the point under
// its name, LoadFromDatabase rebuilds the set from the records, and both leave markers in the
// set's segment whose keys lead back to the points. Tests that need storage call OpenProject,
// which builds the document, its segment tree, the set and the database in that order; the others
// use a bare set. Time stamps are compared under a fixed clock, and the fast search FindPointAt is
// checked against the scan in FindNearestPoint.
const wchar_t* const kPointsVLPath = L"\\VL Projects\\Job1\\Job1.dbf";

// The date is fixed, so stamps differ only in their time. Month 3, day 5 and times such as 14, 7,
// 9 have single digits on purpose: they must come out padded, as 2024-03-05T14:07:09.
SYSTEMTIME ClockAt(int h, int m, int s)
{
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 5;
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(m);
    t.wSecond = static_cast<WORD>(s);
    return t;
}

// OpenProject is not part of SetUp because some tests must write the database file first or want a
// set without one.
class CgPointsVLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPrompt::ResetTestHook();
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.ini"), "");
    }
    void TearDown() override { CPrompt::ResetTestHook(); }

    // A project set under a built document, its database open.
    void OpenProject()
    {
        // The order matters: the segment tree has to stand before the set's segment is made in it,
        // and the set must exist before its database is opened.
        m_doc = std::make_unique<LXDocVL>();
        ASSERT_TRUE(m_doc->BuildSegmentTree(0, false));
        m_points = m_doc->AdoptPoints(new CgPointsVL(m_doc.get()));
        m_points->SetName(L"Job1");
        m_points->CreateSegment(L"Job1");
        ASSERT_EQ(m_points->OpenDatabase(kPointsVLPath), 1);
    }

    // Members are destroyed in reverse order, so the document goes before the application whose
    // scene it draws in. m_points is a plain pointer that the fixture never deletes.
    ModelTestApp m_app;
    std::unique_ptr<LXDocVL> m_doc;
    CgPointsVL* m_points = nullptr;
};

TEST_F(CgPointsVLTest, SavingStampsNewPointsKeepsStampsOnUpdateAndRefusesUnknownUpdates)
{
    OpenProject();
    {
        vl::time::ScopedClockForTests clock(ClockAt(14, 7, 9));
        // On the heap because a new name makes the set keep this very object, as the pointer
        // comparison below shows.
        auto* p = new CgPoint(L"100", 612345.123456, 5000123.654321, 101.5, L"IP");
        EXPECT_EQ(m_points->SavePoint(p, 0, 1), 1);
        EXPECT_EQ(p->getTimeStamp(), CString(L"2024-03-05T14:07:09"));
        EXPECT_EQ(m_points->FindByName(L"100"), p);
        EXPECT_EQ(p->GetOwner(), m_points);
    }
    {
        // An hour later the point is moved: its record keeps the first stamp.
        vl::time::ScopedClockForTests clock(ClockAt(15, 0, 0));
        // A local object will do here: the name is known, so the point already stored takes over
        // its values.
        CgPoint moved(L"100", 612346.0, 5000124.0, 102.0, L"IP moved");
        EXPECT_EQ(m_points->SavePoint(&moved, 0, 1), 1);
        EXPECT_EQ(m_points->FindByName(L"100")->getEasting(), 612346.0);
        // Update-only with a new name writes nothing.
        CgPoint unknown(L"200", 1.0, 2.0, 3.0);
        EXPECT_EQ(m_points->SavePoint(&unknown, 1, 1), 0);
        // Still 1: the second save updated the record of point 100 instead of adding another, and
        // the refused one added nothing.
        EXPECT_EQ(m_points->GetDatabase()->RecCount(), 1);
        EXPECT_EQ(m_points->FindByName(L"200"), nullptr);
        // A point with no record: 0 and no message.
        CgPoint stray(L"300", 1.0, 2.0, 3.0);
        EXPECT_EQ(m_points->UpdateRecord(&stray), 0);
        EXPECT_TRUE(CPrompt::Shown().empty());
    }
    CCgPointDB* db = m_points->GetDatabase();
    // RecGet takes no name; it reads the record that RecFind has just made current, so the two
    // calls belong together in this order.
    ASSERT_EQ(db->RecFind(L"100"), 1);
    CgPointRecord r;
    ASSERT_EQ(db->RecGet(r), 1);
    // The stamp is from 14:07:09 although the save at 15:00:00 replaced the description and the
    // coordinates in the same record.
    EXPECT_EQ(r.timeStamp, CString(L"2024-03-05T14:07:09"));
    EXPECT_EQ(r.desc, CString(L"IP moved"));
    EXPECT_EQ(r.east, 612346.0);
    // The update is in the file at once, as another reader sees it; inside
    // a batch (flushing off) it is there when flushing is turned on again.
    const std::string file = vl::path::ToHost(kPath);
    EXPECT_NE(vl::test::ReadHostFile(file).find("IP moved"), std::string::npos);
    m_points->SetFlush(0);
    CgPoint batched(L"100", 612347.0, 5000125.0, 103.0, L"IP batched");
    EXPECT_EQ(m_points->SavePoint(&batched, 0, 1), 1);
    m_points->SetFlush(1);
    EXPECT_NE(vl::test::ReadHostFile(file).find("IP batched"), std::string::npos);
}

TEST_F(CgPointsVLTest, TimeStampIsTheCLocale24HourForm)
{
    // Copied into a string because the next setlocale call may overwrite the buffer that the
    // returned pointer refers to.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    vl::time::ScopedClockForTests clock(ClockAt(23, 5, 59));
    // An EXPECT, not an ASSERT, so that a failure still reaches the line that restores the locale,
    // which is shared by the whole process.
    EXPECT_EQ(CgPointsVL::MakeTimeStamp(), CString(L"2024-03-05T23:05:59"));
    std::setlocale(LC_ALL, old.c_str());
}

TEST_F(CgPointsVLTest, LoadingGivesCodelessPointsTheirDescriptionAndDrawsThem)
{
    {
        CCgPointDB db;
        ASSERT_EQ(db.DBCreate(kPointsVLPath), 1);
        CgPointRecord a;
        a.name = L"1";
        a.desc = L"FENCE";
        a.east = 612345.0;
        a.north = 5000123.0;
        a.elev = 10.0;
        ASSERT_EQ(db.RecAdd(a), 1);
        // Starts as a copy of the first record, so it has the description FENCE as well as its own
        // code TREE; a load that overwrote existing codes would show.
        CgPointRecord b = a;
        b.name = L"2";
        b.code = L"TREE";
        b.east = 612346.5;
        ASSERT_EQ(db.RecAdd(b), 1);
        // Text beyond ASCII between plain fields.
        CgPointRecord c = a;
        // The code behind the accented description would come back shifted or cut if that text
        // took a different width in the record than the field allows.
        c.name = L"3";
        c.desc = L"B\u00f6schung oben";
        c.code = L"B1";
        ASSERT_EQ(db.RecAdd(c), 1);
    }
    OpenProject();
    ASSERT_EQ(m_points->LoadFromDatabase(), 1);
    ASSERT_EQ(m_points->GetCount(), 3u);
    // The record had no code, so its description FENCE became the code; point 2 below had one and
    // keeps TREE.
    EXPECT_EQ(m_points->FindByName(L"1")->getCode(), CString(L"FENCE"));
    EXPECT_EQ(m_points->FindByName(L"2")->getCode(), CString(L"TREE"));
    EXPECT_EQ(m_points->FindByName(L"2")->getDesc(), CString(L"FENCE"));
    EXPECT_EQ(m_points->FindByName(L"3")->getDesc(), CString(L"B\u00f6schung oben"));
    EXPECT_EQ(m_points->FindByName(L"3")->getCode(), CString(L"B1"));
    EXPECT_EQ(m_points->GetPointCount(), 3);

    // Each point has a marker at its position relative to the map's origin,
    // and the marker's key finds the point.
    CgPoint* second = m_points->FindByName(L"2");
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(GetMarkerDoubles(second->GetSegmentKey(), &x, &y, &z));
    // Markers hold offsets from the scene's origin. Adding it back must give the exact coordinate,
    // which plain floats could not promise: near 5,000,000 their step is 0.5.
    const HPoint origin = m_app.m_Scene.GetOrigin();
    EXPECT_EQ(x + origin.x, 612346.5);
    EXPECT_EQ(y + origin.y, 5000123.0);
    EXPECT_EQ(m_points->FindPointBySegment(second->GetSegmentKey()), second);
    EXPECT_EQ(rh::ShowOwnerByKey(second->GetSegmentKey()), m_points->GetSegmentKey());

    // Deleting removes the record, the map entry and the marker.
    const long marker = second->GetSegmentKey();
    m_points->DeletePoint(second);
    EXPECT_EQ(m_points->FindByName(L"2"), nullptr);
    EXPECT_EQ(m_points->GetDatabase()->RecFind(L"2"), 0);
    EXPECT_EQ(rh::ShowKeyType(marker), "invalid");
    EXPECT_EQ(m_points->FindPointBySegment(marker), nullptr);
}

TEST_F(CgPointsVLTest, EmptyDatabaseLoadsWithoutWork)
{
    OpenProject();
    EXPECT_EQ(m_points->LoadFromDatabase(), 1);
    EXPECT_EQ(m_points->GetCount(), 0u);
    // Never given a database: loading and saving both answer 0, whereas the open but empty one
    // above loads with 1.
    CgPointsVL unopened;
    EXPECT_EQ(unopened.LoadFromDatabase(), 0);
    CgPoint p(L"1", 1, 2, 3);
    EXPECT_EQ(unopened.SavePoint(&p, 0, 1), 0);
}

TEST_F(CgPointsVLTest, FindingByCoordinatesAndNearestNeighbour)
{
    CgPointsVL set;
    set.AddPoint(std::make_unique<CgPoint>(L"A", 100.0, 200.0, 10.0));
    // Each coordinate is only 0.00005 away from A, close enough to match the same query.
    set.AddPoint(std::make_unique<CgPoint>(L"B", 100.00005, 200.00005, 10.00005));
    set.AddPoint(std::make_unique<CgPoint>(L"C", 103.0, 204.0, 10.0));   // 5 from A
    set.AddPoint(std::make_unique<CgPoint>(L"D", 96.0, 196.0, 10.0));    // also 5.66 from A

    Pnt found;
    ASSERT_EQ(set.FindPointAtCoords(100.0, 200.0, 10.0, found), 1);
    EXPECT_EQ(found.GetIdTxt(), CString(L"A"));   // the first of two within tolerance
    // Elevation counts in this search: 10.01 is about 0.01 above both A and B, and that is already
    // too far.
    EXPECT_EQ(set.FindPointAtCoords(100.0, 200.0, 10.01, found), 0);

    CgPoint* a = set.FindByName(L"A");
    // B is nearest but a second A of the same name would be skipped:
    CgPoint sameName(L"A", 100.0, 200.0, 10.0);
    // The search skips by name, not by address: the stored A at distance 0 is passed over, and B,
    // less than 0.0001 away, is the answer.
    EXPECT_EQ(set.FindNearestOtherPoint(1.0, &sameName, 0), set.FindByName(L"B"));
    // B has to go first, or it would win every search below; then C at 5 (3 east, 4 north) is
    // nearest and D at 5.66 comes after it.
    set.DeletePoint(set.FindByName(L"B"));
    // Exactly at the limit counts; beyond it nothing is found.
    EXPECT_EQ(set.FindNearestOtherPoint(5.0, a, 0), set.FindByName(L"C"));
    EXPECT_EQ(set.FindNearestOtherPoint(4.999, a, 0), nullptr);
    // Northing comes before easting here, the reverse of FindPointAtCoords. No point is left out,
    // so A itself is found.
    EXPECT_EQ(set.FindNearestPoint(0.5, 200.0, 100.0, 10.0, 0), a);
}

TEST_F(CgPointsVLTest, FindPointAtAnswersAsTheFullScanDoesThroughStoresMovesAndDeletes)
{
    OpenProject();
    // A failed ASSERT inside OpenProject leaves only that function, so the test has to stop itself
    // before it uses m_points.
    if (HasFatalFailure())
        return;
    // Points on both sides of cell edges (0, 1 and -1 in both axes), one
    // far outside any survey and one without a plan position.
    struct At {
        const wchar_t* name;
        double e, n, z;
    };
    const At kAt[] = {
        {L"P1", 0.0004, 0.0004, 5.0},  {L"P2", -0.0004, -0.0003, 5.0}, {L"P3", 0.9996, 2.0, 7.0},
        {L"P4", 1.0003, 2.0, 7.5},     {L"P5", -1.0, -1.0, 1.0},        {L"P6", 1.0e12, 1.0e12, 0.0},
        {L"P7", CgPoint::kUnset, CgPoint::kUnset, 3.0},
    };
    for (const At& a : kAt) {
        auto* p = new CgPoint(a.name, a.e, a.n, a.z);
        ASSERT_EQ(m_points->SavePoint(p, 0, 1), 1);
    }
    // Rows are easting, northing, elevation like the points above; the searches take northing
    // first, hence q[1] before q[0] below.
    const double probes[][3] = {{0.0, 0.0, 5.0},   {1.0, 2.0, 7.0},   {-1.0005, -0.9995, 1.0},
                                {1.0e12, 1.0e12, 0}, {50.0, 50.0, 0.0}, {0.9999, 2.0001, 9.0}};
    // Both searches must return the same pointer, or both null, for each tolerance, probe and
    // mode: 60 comparisons a call. It fixes no expected point, so it can be run again after any
    // change to the set.
    auto agree = [&](const char* when) {
        // P2 lies exactly 0.0005 from the first probe (0.0004 and 0.0003), so the second tolerance
        // tests the limit itself; 5000 reaches across a great many cells.
        for (double tol : {0.001, 0.0005, 0.5, 3.0, 5000.0})
            for (const auto& q : probes)
                for (int mode : {0, 1})
                    EXPECT_EQ(m_points->FindPointAt(tol, q[1], q[0], q[2], mode),
                              m_points->FindNearestPoint(tol, q[1], q[0], q[2], mode))
                        << when << ": tolerance " << tol << " at " << q[0] << ", " << q[1] << " mode " << mode;
    };
    agree("stored");
    // P2 is 0.0005 away and P1 about 0.00057. Both have elevation 5 and the query 0, so mode 0
    // measures in plan only.
    EXPECT_EQ(m_points->FindPointAt(0.001, 0.0, 0.0, 0.0, 0), m_points->FindByName(L"P2"));   // nearer across the edge
    EXPECT_EQ(m_points->FindPointAt(0.0004, 0.0, 0.0, 0.0, 0), nullptr);
    // Asking with the unset value must not find P7, although its stored coordinates are equal to
    // the query's.
    EXPECT_EQ(m_points->FindPointAt(0.001, CgPoint::kUnset, CgPoint::kUnset, 3.0, 0), nullptr);

    // Moved by an update through another value of the same name, moved in
    // place and redrawn, renamed, deleted, and a new one stored.
    CgPoint moved(L"P3", 20.0, 30.0, 7.0);
    ASSERT_EQ(m_points->SavePoint(&moved, 0, 1), 1);
    CgPoint* p4 = m_points->FindByName(L"P4");
    // The setter changes the stored point directly, without SavePoint; DrawCoord comes before the
    // next search, which must then find P4 at -7.25 and no longer at 1.0003.
    p4->setEasting(-7.25);
    p4->DrawCoord();
    m_points->DeletePoint(m_points->FindByName(L"P1"));
    ASSERT_EQ(m_points->SavePoint(new CgPoint(L"P8", 50.0004, 49.9996, 0.0), 0, 1), 1);
    agree("changed");
    EXPECT_EQ(m_points->FindPointAt(0.001, 30.0, 20.0, 0.0, 0), m_points->FindByName(L"P3"));
    // P3 and P4 were both within 0.001 of this place before; a leftover entry for either would be
    // returned here.
    EXPECT_EQ(m_points->FindPointAt(0.001, 2.0, 1.0, 0.0, 0), nullptr);
    EXPECT_EQ(m_points->FindPointAt(0.001, 2.0, -7.25, 0.0, 0), p4);
    EXPECT_EQ(m_points->FindPointAt(0.001, 50.0, 50.0, 0.0, 0), m_points->FindByName(L"P8"));

    // Unloaded and loaded again from the database: the same answers.
    m_points->CacheUnload();
    // Unloading removed the set's segment, so a new one is made before loading draws the markers.
    // Pointers taken earlier, such as p4, are not used from here on.
    m_points->CreateSegment(L"Job1");
    ASSERT_EQ(m_points->LoadFromDatabase(), 1);
    agree("reloaded");
}

TEST_F(CgPointsVLTest, UnloadingClearsTheDrawnFlagAndTheSegment)
{
    LXDocVL doc;
    ASSERT_TRUE(doc.BuildSegmentTree(0, false));
    auto* set = new CgPointsVL(doc.GetCgPointsCollection());
    doc.GetCgPointsCollection()->GetMap().SetAt(L"file", set);
    set->setVisible(true);
    // Name and value alternate and a null ends the list, the form in which expat hands over
    // attributes.
    const char* attributes[] = {"name", "Control", "desc", "A&B", "zoneNumber", "0", "state", "proposed", nullptr};
    set->ReadAttributes(attributes);
    EXPECT_EQ(set->getName(), CString(L"Control"));
    EXPECT_EQ(set->getState(), 3);
    // A zone number of 0 counts as no zone, although the attribute was present.
    EXPECT_FALSE(set->hasValueZoneNumber());
    set->AddPoint(std::make_unique<CgPoint>(L"1", 10.0, 20.0, 1.0));
    // Must bring the open depth back to 0; a segment left open would take in whatever is drawn
    // next.
    set->CloseSegment();
    EXPECT_EQ(rh::OpenDepth(), 0);
    EXPECT_TRUE(set->HasState(Object::STATE_DRAWN));
    // Saved because GetSegmentKey answers 0 after unloading; the old key then proves that the
    // segment itself is gone, not just the set's note of it.
    const long segment = set->GetSegmentKey();
    ASSERT_NE(segment, 0);
    EXPECT_EQ(rh::ShowSegmentPath(segment).find("/lxdoc0/CgPoints Collection/Control") != std::string::npos, true)
        << rh::ShowSegmentPath(segment);

    set->CacheUnload();
    EXPECT_FALSE(set->HasState(Object::STATE_DRAWN));
    EXPECT_EQ(set->GetSegmentKey(), 0);
    EXPECT_EQ(rh::ShowKeyType(segment), "invalid");
    EXPECT_EQ(set->GetCount(), 0u);
    set->CacheUnload();   // again: still cleared (not turned over)
    EXPECT_FALSE(set->HasState(Object::STATE_DRAWN));
}

TEST_F(CgPointsVLTest, LandXmlTextReadsBackUnchanged)
{
    CgPointsVL set;
    set.setName(L"Job1");
    // Holds the characters that XML must escape in an attribute; the point's name adds an
    // apostrophe.
    set.setDesc(L"A&B <\"1\">");
    auto point = std::make_unique<CgPoint>(L"P'1", 612345.123456789, 5000123.000001, CgPoint::kUnset,
                                           L"A&B <\"1\">");
    set.AddPoint(std::move(point));
    FStream out;
    set.toXml(out);

    // Gathers the attributes of all elements in document order and all text in one string, so the
    // expected list also fixes the order of the elements.
    struct Reader {
        std::vector<std::pair<std::string, std::string>> attributes;
        std::string text;
    } reader;
    // The handlers capture nothing, as expat takes plain function pointers; the reader reaches
    // them through the user data pointer.
    XML_Parser parser = vl::xml::CreatePushParser(
        &reader,
        [](void* data, const XML_Char*, const XML_Char** atts) {
            auto* r = static_cast<Reader*>(data);
            for (int i = 0; atts[i]; i += 2)
                r->attributes.emplace_back(atts[i], atts[i + 1]);
        },
        [](void*, const XML_Char*) {},
        [](void* data, const XML_Char* s, int len) { static_cast<Reader*>(data)->text.append(s, static_cast<std::size_t>(len)); });
    ASSERT_NE(parser, nullptr);
    // The final 1 marks the end of the input, so an element left unclosed is an error as well.
    ASSERT_EQ(XML_Parse(parser, out.str().data(), static_cast<int>(out.str().size()), 1), XML_STATUS_OK) << out.str();
    XML_ParserFree(parser);
    // Compared as a whole: an attribute written for a value that was never set would fail just
    // like a missing one.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"desc", "A&B <\"1\">"}, {"name", "Job1"}, {"name", "P'1"}, {"desc", "A&B <\"1\">"}};
    EXPECT_EQ(reader.attributes, expected) << out.str();
    double n = 0, e = 0;
    // LandXML puts northing before easting. The elevation is unset, so only two numbers are read.
    ASSERT_EQ(std::sscanf(reader.text.c_str(), "%lf %lf", &n, &e), 2);
    // Exact equality means the text must carry enough digits to give the same double again; the
    // easting below needs 15.
    EXPECT_EQ(n, 5000123.000001);
    EXPECT_EQ(e, 612345.123456789);
}

TEST_F(CgPointsVLTest, GdalReadsTheStoredPoint)
{
    bool ok = false;
    // Only the exit status matters here, so the output is thrown away; without the tool the test
    // is skipped, not failed.
    vl::test::RunCommand("ogrinfo --version >/dev/null 2>&1", ok);
    if (!ok)
        GTEST_SKIP() << "ogrinfo is not installed (scripts/setup installs gdal-bin)";
    OpenProject();
    vl::time::ScopedClockForTests clock(ClockAt(9, 30, 0));
    // The fractions .25, .5 and .125 are exact in binary, so the decimal text expected below does
    // not depend on rounding.
    ASSERT_EQ(m_points->SavePoint(new CgPoint(L"7", 612345.25, 5000123.5, 99.125, L"MH"), 0, 1), 1);
    // Opened read-only by an outside program while the project still has the database open, so the
    // record must already be in the file; error output is kept for the failure message.
    const std::string all = vl::test::RunCommand("ogrinfo -ro -al '" + vl::path::ToHost(kPointsVLPath) + "' 2>&1", ok);
    ASSERT_TRUE(ok) << all;
    for (const char* line : {"NAME (String) = 7", "NORTH (Real) = 5000123.500000", "EAST (Real) = 612345.250000",
                             "ELEVATION (Real) = 99.125000", "TIMESTAMP (String) = 2024-03-05T09:30:00"})
        EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
}

} // namespace
