// The antenna catalogue: the built-in table as the base library carries it,
// the entries the catalogue documents, lookups and the user-defined entry,
// and the antenna height of the GNSS configuration.
#include "Antenna.h"
#include "Encoding.h"
#include "GPSConfig.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace {

// The program's base texts and resources for a test's life.
class CatalogueResources {
public:
    CatalogueResources()
    {
        std::wstring error;
        m_library = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &error);
        // An ASSERT cannot be used in a constructor, so a failed load is only recorded here and
        // the test body goes on with a null base library.
        EXPECT_TRUE(m_library) << vl::enc::ToUtf8(error);
        vl::res::SetBase(m_library.get());
    }
    // The base pointer is withdrawn before m_library is destroyed, because members go after this
    // body. Tests declare this object first, so it outlives the catalogue or configuration made
    // after it.
    ~CatalogueResources() { vl::res::SetBase(nullptr); }

private:
    std::unique_ptr<vl::res::ResourceLibrary> m_library;
};

// Reads the table from the source tree, so tests using it need no built library. Binary mode keeps
// the bytes as stored; a file that cannot be opened gives an empty text.
std::string CatalogueSource()
{
    std::ifstream in(vl::test::SourceDir() + "/res/langbase/antennas.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Both values are in millimetres: the height tests below use the 89.0 of the grey cap as 0.089 m.
struct DocumentedPoint {
    const wchar_t* description;
    double vertical, radius;
};
struct DocumentedRow {
    int id;
    const wchar_t* name;
    double l1, l2;
    int editable, kind, fromReceiver;
    const wchar_t* record;   // without its trailing blanks
    // Order matters: the points are compared by index, and a profile selects its measuring point
    // by the same index.
    std::vector<DocumentedPoint> points;
};

// Shared by ids 101 and 195, which have equal offsets and differ in name and in the fromReceiver
// flag.
const wchar_t* const kAps = L"APSAPS-3        NONE Integrated GPS L1/L2+L2C, GLO L1/L2 ante IGS (  5) 11/05/18";

TEST(AntennaCatalogue, BuiltInTableFromTheBaseLibraryHoldsTheDocumentedRows)
{
    CatalogueResources resources;
    AntennaList catalogue;
    ASSERT_EQ(catalogue.GetLoadError(), "");
    ASSERT_EQ(catalogue.GetCount(), AntennaList::kRowCount);
    EXPECT_EQ(catalogue.IsValid(), 1);
    // With the count equal to the number of ids from 100 to 341, finding each id also proves that
    // none occurs twice.
    for (int id = 100; id <= 341; ++id)
        EXPECT_NE(catalogue.FindById(id), nullptr) << id;
    // Rows keep the order of the table, not of the ids: the third row is 185. A position must
    // therefore never be worked out as id minus 100.
    EXPECT_EQ(catalogue.GetAt(0)->AntennaId, 100);
    EXPECT_EQ(catalogue.GetAt(1)->AntennaId, 101);
    EXPECT_EQ(catalogue.GetAt(2)->AntennaId, 185);

    const DocumentedPoint mount{L"Bottom of antenna mount", 0, 0};
    const DocumentedPoint cap{L"Bottom of grey cap", -60.6, 89.0};
    const DocumentedRow rows[] = {
        {100, L"User Defined", 0, 0, 1, 1, 0, L"USER_DEFINED", {{L"", 0, 0}}},
        {101, L"Altus APS-3", 90.6, 81.2, 0, 1, 1, kAps, {mount, cap}},
        {194, L"Altus APS-3 (REL)", 113.5, 94.1, 0, 2, 0,
         L"APSAPS-3        NONE P/N:10015, ALTUS GNSS RCVR/ANT, PNL TO N NGS (  3) 08/10/07", {mount, cap}},
        {195, L"Altus APS-3 (ABS)", 90.6, 81.2, 0, 1, 0, kAps, {mount, cap}},
        {114, L"Triumph-1", 111.4, 105.7, 0, 2, 0,
         L"JAV_TRIUMPH-1   NONE G2T/G3T, TNC RF CONNECTOR TO NORTH       NGS (  3) 08/07/22",
         {mount, {L"Slant height point", -55, 88.8}, {L"Bottom of UHF/GSM Antenna", 182, 0}}},
        {127, L"AT502", 70, 70, 0, 0, 0,
         L"LEIAT502             Aero element L1/L2, External             NGS (  2) 99/06/14", {mount}},
        {131, L"AT504", 119, 119, 0, 0, 0,
         L"LEIAT504        LEIS D/M element, chokerings, +radome         NGS (  2) 04/01/07", {mount}},
        {254, L"GS18", 0, 0, 0, 0, 1,
         L"LEIGS18         NONE Internal geodetic multi-frequency antenn IGS (  5) 17/11/25",
         {mount, {L"Tripod height hook", 0, 0}}},
        {142, L"GPS702", 87.2, 78.8, 0, 2, 0,
         L"NOV702_3.00          GPS-702 Rev.3.00 L1/L2                   NGS (  2) 04/10/27",
         {{L"Tape measure station", -40, 100}}},
        {169, L"R8 GNSS", 103.9, 88.5, 0, 2, 0,
         L"TRMR8_GNSS      NONE Integrated Antenna (R8) Model 2-COPIED   NGS (  2) 06/05/22",
         {mount, {L"Center of bumper", -55, 91}}},
        {219, L"i80", 131.0, 107.8, 0, 1, 0,
         L"CHCI80          NONE Internal geodetic antenna. GPS: L1/L2/L5 IGS (  5) 16/03/18",
         {mount, {L"Aux H.I Tool", 0, 124}}},
        {201, L"SP80 (UHF)", 60.4, 67.6, 0, 1, 0,
         L"SPP91564_2      NONE SP80 with comm module       MMI to North NGS (  3) 13/09/09",
         {mount, {L"With 25cm base pole extension", 250, 0}, {L"With 15cm base pole extension", 150, 0},
          {L"Slant measurement height mark", -30, 98.6}}},
    };
    for (const DocumentedRow& row : rows) {
        SCOPED_TRACE(row.id);
        const Antenna* a = catalogue.FindById(row.id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->DisplayName, CString(row.name));
        EXPECT_DOUBLE_EQ(a->L1Offset, row.l1);
        EXPECT_DOUBLE_EQ(a->L2Offset, row.l2);
        EXPECT_EQ(a->UserEditable, row.editable);
        EXPECT_EQ(a->CalibrationKind, row.kind);
        EXPECT_EQ(a->FromReceiver, row.fromReceiver);
        // The full length is checked before trimming, since the record is padded with blanks to a
        // fixed width. Trimming is done on a copy, as the catalogue row is const here.
        EXPECT_EQ(a->NgsRecord.GetLength(), AntennaList::kNgsRecordLength);
        CString record = a->NgsRecord;
        record.TrimRight();
        EXPECT_EQ(record, CString(row.record));
        EXPECT_TRUE(a->NoteText.IsEmpty());
        // Stops the test on a wrong count, because the loop below dereferences a point for each
        // expected index and GetOffsetAt gives null outside the range.
        ASSERT_EQ(a->GetOffsetCount(), static_cast<int>(row.points.size()));
        for (size_t i = 0; i < row.points.size(); ++i) {
            const AntennaOffset* p = a->GetOffsetAt(static_cast<int>(i));
            EXPECT_EQ(p->PointDescription, CString(row.points[i].description));
            EXPECT_DOUBLE_EQ(p->VerticalToArp, row.points[i].vertical);
            EXPECT_DOUBLE_EQ(p->RadiusFromAxis, row.points[i].radius);
        }
    }
    // The receivers whose drivers read the offsets from the receiver.
    int fromReceiver = 0;
    // The flag is 0 or 1, so the sum is the number of such rows.
    for (int i = 0; i < catalogue.GetCount(); ++i)
        fromReceiver += catalogue.GetAt(i)->FromReceiver;
    EXPECT_EQ(fromReceiver, 29);
    // Names are no key: one row has none, and ids 118 and 203 share theirs. Only the id identifies
    // an antenna.
    EXPECT_TRUE(catalogue.FindById(311)->DisplayName.IsEmpty());
    EXPECT_EQ(catalogue.FindById(118)->DisplayName, CString(L"AS10"));
    EXPECT_EQ(catalogue.FindById(203)->DisplayName, CString(L"AS10"));
}

TEST(AntennaCatalogue, TableIsRefusedFieldByField)
{
    const std::string good = CatalogueSource();
    std::string error;
    // The unchanged table has to pass first; only then can a refusal below be put down to the one
    // edit made in that case.
    ASSERT_TRUE(AntennaList::CheckTable(good, error)) << error;
    // Changes the first match in a fresh copy, so the cases do not add up. The result is returned
    // by value, because replace gives a reference to the local text.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Each case spoils one thing and names a part of the expected message. The leading newline
    // ties a pattern to the start of a row. The first case puts a letter O into 70.0, and the last
    // turns row 142 into a comment, which leaves 241 of the 242 rows.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {replaced("\n127|AT502|70.0|", "\n127|AT502|7O.0|"), "offsets"},
        {replaced("\n127|AT502|70.0|70.0|0|0|0|", "\n127|AT502|70.0|70.0|0|3|0|"), "flags"},
        {replaced("\n131|AT504|", "\n127|AT504|"), "id repeated"},
        {replaced("\n131|AT504|", "\n342|AT504|"), "id"},
        {replaced("|given|Tape measure station|-40|100", "|given|Tape measure station|-40"), "wrong number"},
        {replaced("|given|Tape measure station|", "|sure|Tape measure station|"), "origin"},
        {replaced("\n142|", "\n#142|"), "holds 241"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_FALSE(AntennaList::CheckTable(c.text, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The constructor takes the same text without throwing: a refused table leaves no rows at
        // all, not those before the error, and the reason stays readable.
        AntennaList refused(c.text);
        EXPECT_EQ(refused.GetCount(), 0);
        EXPECT_FALSE(refused.GetLoadError().empty());
    }
}

TEST(AntennaCatalogue, LookupsAndTheUserDefinedEntry)
{
    AntennaList catalogue(CatalogueSource());
    ASSERT_EQ(catalogue.GetCount(), 242);
    // The neighbours of the valid range 100 to 341, and a negative id.
    for (int id : {99, 342, -1})
        EXPECT_EQ(catalogue.FindById(id), nullptr);
    EXPECT_EQ(catalogue.GetAntenna(342, 12.5, L"x", 1, 1), nullptr);

    // The user-defined entry has a single phase-centre value, which is written to both L1 and L2.
    // The returned pointer is the catalogue's own row, not a copy.
    Antenna* user = catalogue.GetAntenna(100, 12.5, L"Top of tribrach", 0, 0);
    ASSERT_EQ(user, catalogue.FindById(100));
    EXPECT_EQ(user->L1Offset, 12.5);
    EXPECT_EQ(user->L2Offset, 12.5);
    ASSERT_EQ(user->GetOffsetCount(), 1);
    EXPECT_EQ(user->GetOffsetAt(0)->PointDescription, CString(L"Top of tribrach"));
    // A second call overwrites; every holder of the pointer sees it.
    catalogue.GetAntenna(100, 30.0, L"Hook", 15.0, 2.0);
    EXPECT_EQ(user->L1Offset, 30.0);
    EXPECT_EQ(user->GetOffsetAt(0)->VerticalToArp, 15.0);
    EXPECT_EQ(user->GetOffsetAt(0)->RadiusFromAxis, 2.0);

    // Row 101 is not editable, so the values passed are ignored and the table's 90.6 and first
    // point remain.
    Antenna* fixed = catalogue.GetAntenna(101, 99.0, L"Ignored", 5, 5);
    EXPECT_EQ(fixed->L1Offset, 90.6);
    EXPECT_EQ(fixed->GetOffsetAt(0)->PointDescription, CString(L"Bottom of antenna mount"));

    EXPECT_EQ(fixed->GetOffsetAt(-1), nullptr);
    EXPECT_EQ(fixed->GetOffsetAt(fixed->GetOffsetCount()), nullptr);
    // Antenna 101 has points 0 and 1. Index 2 is one past the end and must not append a point; -1
    // must not touch an existing one.
    fixed->SetOffsetAt(2, L"None", 1, 1);
    fixed->SetOffsetAt(-1, L"None", 1, 1);
    EXPECT_EQ(fixed->GetOffsetCount(), 2);
    EXPECT_EQ(fixed->GetOffsetAt(1)->PointDescription, CString(L"Bottom of grey cap"));
}

TEST(AntennaCatalogue, AddAntennaPointsAndValidity)
{
    // The braces matter: with parentheses this line would declare a function instead of a list.
    AntennaList empty{std::string_view()};
    EXPECT_EQ(empty.IsValid(), 1);
    // Points without a description are left out: two blank ones and "Third" give one point, so its
    // index is 0 and not 2.
    Antenna* a = empty.AddAntenna(500, L"A", 1, 2, 0, 1, 0, L"", L"", L"", 0, 0, L"", 0, 0, L"Third", 1, 1);
    EXPECT_EQ(a->GetOffsetCount(), 1);
    Antenna* b = empty.AddAntenna(501, L"B", 1, 2, 0, 1, 0, L"", L"", L"One", 0, 0, L"Two", 1, 1, L"Three", 2, 2,
                                  L"Four", 3, 3);
    EXPECT_EQ(b->GetOffsetCount(), 4);
    EXPECT_EQ(empty.IsValid(), 1);
    // A second row with id 500 makes the whole list invalid, as does an id below 100 further down.
    empty.AddAntenna(500, L"Again", 0, 0, 0, 1, 0, L"", L"", L"", 0, 0);
    EXPECT_EQ(empty.IsValid(), 0);

    AntennaList low{std::string_view()};
    low.AddAntenna(99, L"Low", 0, 0, 0, 1, 0, L"", L"", L"", 0, 0);
    EXPECT_EQ(low.IsValid(), 0);
}

// The height of the GNSS configuration's active profile through its antenna
// and measuring point.
TEST(AntennaHeight, KindsSlantAndSign)
{
    CatalogueResources resources;
    CGPSConfig config;
    ProfileAntenna& a = config.GetActiveProfile()->Antenna;
    // The vertical leg of a 2 m slant to a point 89 mm off the axis: the root of 4 - 0.007921,
    // about 1.99802 m.
    const double root = std::sqrt(4.0 - 0.089 * 0.089);
    const struct {
        const char* name;
        int id, point;
        double height;
        // Expected results by kind: 0 is the height as entered, 2 is reduced to the vertical with
        // the point's offset added, 1 adds the L1 offset to that, and 3 gives 0 in these cases.
        // For the grey cap, kind 2 is 1.99802 - 0.0606 = 1.93742 m and kind 1 is 0.0906 more,
        // 2.02802 m. A negative height is worked out by its size and then negated: -(2.0 +
        // 0.0906).
        double kind0, kind1, kind2, kind3;
    } cases[] = {
        {"101 at the grey cap, 2.000 m slant", 101, 1, 2.0, 2.0, root - 0.0606 + 0.0906, root - 0.0606, 0.0},
        {"101 at the mount, vertical", 101, 0, 2.0, 2.0, 2.0906, 2.0, 0.0},
        {"slant shorter than the radius", 101, 1, 0.05, 0.05, 0.0, 0.0, 0.0},
        {"negative height keeps its sign", 101, 0, -2.0, -2.0, -2.0906, -2.0, 0.0},
        {"no such point", 101, 2, 2.0, 0.0, 0.0, 0.0, 0.0},
        {"no such antenna", 342, 0, 2.0, 0.0, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        a.Model = c.id;
        a.ModelOffset = c.point;
        a.Height = c.height;
        EXPECT_NEAR(config.GetAntennaHeight(0), c.kind0, 1e-12);
        EXPECT_NEAR(config.GetAntennaHeight(1), c.kind1, 1e-12);
        EXPECT_NEAR(config.GetAntennaHeight(2), c.kind2, 1e-12);
        EXPECT_NEAR(config.GetAntennaHeight(3), c.kind3, 1e-12);
    }
    // The user-defined antenna takes the profile's values before each use.
    a.Model = 100;
    a.ModelOffset = 0;
    a.Height = 1.5;
    // In millimetres, while Height is in metres: 1.5 + 0.100 for the point gives 1.6, and 0.060
    // more for L1 gives 1.66.
    a.User0APCL1 = 60.0;
    a.User0OffsetVert = 100.0;
    EXPECT_NEAR(config.GetAntennaHeight(1), 1.5 + 0.16, 1e-12);
    EXPECT_NEAR(config.GetAntennaHeight(2), 1.6, 1e-12);
}

// The user's values written from one thread while the reader thread
// computes heights: every height is one of the two whole states.
TEST(AntennaHeight, WritesUnderTheLockAreSeenWhole)
{
    CatalogueResources resources;
    CGPSConfig config;
    ProfileAntenna& a = config.GetActiveProfile()->Antenna;
    a.Model = 100;
    a.Height = 1.0;
    // Both threads work on the configuration's own list, so they meet on the same user-defined
    // row.
    AntennaList& catalogue = config.GetAntennaList();
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop.load(); ++i) {
            const bool odd = i % 2 != 0;
            // Writes either 0 and 0 or 100 and 100. No lock is taken here, so GetAntenna itself
            // has to make the change as one step for the reader.
            catalogue.GetAntenna(100, odd ? 100.0 : 0.0, L"", odd ? 100.0 : 0.0, 0.0);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        // Held to the end of the pass, over the search and both reads, and then released so that
        // the writer gets its turn.
        auto guard = catalogue.Lock();
        const Antenna* user = catalogue.FindById(100);
        const double sum = user->L1Offset + user->GetOffsetAt(0)->VerticalToArp;
        // A mix of the two states would add up to 100, which neither whole state gives.
        ASSERT_TRUE(sum == 0.0 || sum == 200.0) << sum;
    }
    // The flag must be set before the join, or the writer would loop on and the join would never
    // return.
    stop = true;
    writer.join();
}

}   // namespace
