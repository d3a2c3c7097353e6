// The feature list file and the attribute tables: blocks, headers and
// attribute records read as written; column names; hostile files refused or
// bounded; every way of storing a record (nothing, delete, create and append,
// rewrite, move) checked in the table files, which a GIS reader accepts; arcs
// broken into 6-degree chords in every quadrant.
#include "DXFObject.h"
#include "Encoding.h"
#include "FeatureDB.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "Vaultrec.h"
#include "WinFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr const char* kFeatureList =
    "lines before any block are ignored,\n"
    "$F1\n"
    "Tree,x,1,,,,TREES,\n"
    "1,Species,20,\n"
    "100,SPECIES,1,Oak,\n"
    "2,2nd Tree Height (m),2,100,-5,3.5,\n"
    "200,HEIGHT,1,\n"
    "3,Condition,2,1,Good,0,x,Poor,0,x,\n"
    "500,Protected,PROT,0,TRUE,\n"
    "1,Note,30\n"
    "$F3\n"
    "Skipped,,1,,,,,\n"
    "1,X,5,\n"
    "$F2\n"
    "Kerb line,,2,,,\n"
    "2,Depth,0,,,,\n"
    "3,Kind,2,1,Stone,2,x,Concrete,-1,x,Granite,Basalt,\n"
    "$\n"
    "1,Outside,5,\n"
    "$F3\n"
    "Old,,3,,,,old_figures_2019,\n";

std::string RunTool(const std::string& command)
{
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    pclose(p);
    return out;
}

std::vector<CString> AttributeNames(const FeatureDef& f)
{
    std::vector<CString> names;
    for (const FeatureAttr& a : *f.attributes)
        names.push_back(a.fieldName);
    return names;
}

class FeatureDBTest : public LangbaseTest {
protected:
    static constexpr const wchar_t* kFolder = L"\\VL Projects\\Attr\\";
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::remove_all(vl::test::HostPath(L"\\VL Projects\\Attr"));
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Attr"));
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Attr\\list.fea"), kFeatureList);
        ASSERT_EQ(m_db.LoadFeatures(L"\\VL Projects\\Attr\\list.fea", 1), 1);
        ASSERT_EQ(m_db.LoadFeatures(L"\\VL Projects\\Attr\\list.fea", 0), 1);
        m_db.SetProjectFolder(kFolder);
        m_db.SetListLoaded(1);
    }
    std::string Host(const wchar_t* name) const { return vl::test::HostPath(std::wstring(kFolder) + name); }
    // The table's records as "key|value|..." with trailing blanks removed.
    std::vector<std::string> Records(const wchar_t* name)
    {
        std::vector<std::string> rows;
        Code4 cb;
        DATA4* t = d4open(&cb, vl::enc::ToUtf8(std::wstring(kFolder) + name).c_str());
        if (!t)
            return rows;
        for (int rc = d4top(t); rc == r4success; rc = d4skip(t, 1)) {
            std::string row;
            for (int j = 1; j <= d4numFields(t); ++j)
            {
                std::string v = f4trimmed(d4fieldJ(t, j));
                v.erase(0, v.find_first_not_of(' ') == std::string::npos ? v.size() : v.find_first_not_of(' '));
                row += (j > 1 ? "|" : "") + v;
            }
            rows.push_back(row);
        }
        d4close(t);
        return rows;
    }
    FeatureDef& Tree() { return *m_db.GetFeature(0, 1); }
    void Choose(int chosen) { m_db.SetChosenFeature(chosen); }

    Code4 m_cb;
    CFeatureDB m_db{&m_cb};
};

TEST_F(FeatureDBTest, TheFileReadsAsItIsWritten)
{
    // Blocks 1 and 2; block 3 out of order is skipped whole, the later 3 is
    // taken; an attribute line after "$" belongs to no feature.
    ASSERT_EQ(m_db.GetFeatureCount(1), 3);
    const FeatureDef& tree = Tree();
    EXPECT_EQ(tree.name, L"Tree");
    EXPECT_EQ(tree.tableName, L"TREES");
    EXPECT_EQ(tree.shapeType, 11);
    EXPECT_EQ(AttributeNames(tree), (std::vector<CString>{L"SPECIES", L"HEIGHT", L"CONDITION", L"PROT", L"NOTE"}));
    const auto& a = *tree.attributes;
    EXPECT_EQ(a[0].mode, AttrRequired);
    EXPECT_EQ(a[0].text->maxLength, 20);
    EXPECT_EQ(a[0].text->held, L"Oak");
    EXPECT_EQ(a[1].number->decimals, 2);
    EXPECT_EQ(a[1].number->minimum, -5.0);
    EXPECT_EQ(a[1].number->maximum, 100.0);
    EXPECT_EQ(a[1].number->held, 3.5);
    ASSERT_EQ(a[2].choices->size(), 2u);
    EXPECT_EQ((*a[2].choices)[0].selected, 1);
    EXPECT_EQ((*a[2].choices)[1].selected, 0);
    EXPECT_EQ(a[3].fieldName, L"PROT");
    EXPECT_EQ(a[3].flag->held, 1);
    // The last field without a comma after it is no field.
    EXPECT_EQ(a[4].text->maxLength, 0);

    // Fewer than seven commas: no table name, the feature's name is used;
    // empty range fields give 0 to 0; sub-values after the last triple.
    const FeatureDef& kerb = *m_db.GetFeature(1, 1);
    EXPECT_EQ(kerb.tableName, L"Kerb line");
    EXPECT_EQ(kerb.shapeType, 13);
    const auto& k = *kerb.attributes;
    EXPECT_EQ(k[0].number->minimum, 0.0);
    EXPECT_EQ(k[0].number->maximum, 0.0);
    ASSERT_EQ(k[1].choices->size(), 2u);
    EXPECT_EQ((*k[1].choices)[0].value, L"Stone - Granite");
    EXPECT_EQ((*k[1].choices)[0].isDefault, 1);
    EXPECT_EQ((*k[1].choices)[1].value, L"Stone - Basalt");
    EXPECT_EQ((*k[1].choices)[1].isDefault, 0);
    EXPECT_EQ(m_db.GetFeature(2, 1)->shapeType, 15);

    // The figure list: "_figures" once, points become lines.
    ASSERT_EQ(m_db.GetFeatureCount(0), 3);
    EXPECT_EQ(m_db.GetFeature(0, 0)->tableName, L"TREES_figures");
    EXPECT_EQ(m_db.GetFeature(0, 0)->shapeType, 13);
    EXPECT_EQ(m_db.GetFeature(2, 0)->tableName, L"old_figures_2019");
    EXPECT_EQ(m_db.GetFeature(2, 0)->shapeType, 15);
}

TEST_F(FeatureDBTest, ColumnNamesFromAttributeNames)
{
    const struct {
        const wchar_t* name;
        const wchar_t* field;
    } cases[] = {
        {L"2nd Tree Height (m)", L"ND_TREE_HE"},
        {L"12 oaks", L"2_OAKS"},
        {L"Sub-base. depth", L"SUBBASE_DE"},
        {L"Abcdefghijklmno", L"ABCDEFGHIJ"},
        {L"a=b+c;d:e!f@g#h", L"ABCDEFGH"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFeatureDB::MakeFieldName(c.name), CString(c.field)) << CStringA(c.name).GetString();
}

TEST_F(FeatureDBTest, HostileFilesAreRefusedOrBounded)
{
    // A line past the line limit, written piece by piece: the file is
    // refused with a message.
    const std::string longPath = Host(L"long.fea");
    {
        std::ofstream out(longPath, std::ios::binary);
        out << "$F1\nTree,,1,\n1,";
        const std::string piece(1000, 'x');
        for (int i = 0; i < 100; ++i)
            out << piece;
        out << ",5,\n";
    }
    CPrompt::ResetTestHook();
    CFeatureDB db(&m_cb);
    EXPECT_EQ(db.LoadFeatures(CString(kFolder) + L"long.fea", 1), 0);
    EXPECT_EQ(db.GetFeatureCount(1), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_NE(CPrompt::Shown()[0].message.Find(L"long.fea"), -1);

    // A file past the size limit, sparse: refused unread.
    const std::string bigPath = Host(L"big.fea");
    {
        std::ofstream out(bigPath, std::ios::binary);
        out << "$F1\n";
    }
    std::filesystem::resize_file(bigPath, vl::limits::kFeatureListBytes + 1);
    EXPECT_EQ(db.LoadFeatures(CString(kFolder) + L"big.fea", 1), 0);

    // Counts of a billion are bounded by the fields the line has; names
    // that could leave the project folder skip their feature; U+015C stays
    // a letter.
    std::vector<FeatureDef> features;
    const auto report = vl::io::ParseFeatureList(
        "$F1\nList,,1,\n3,Kind,1000000000,1,A,1000000000,x,B,\n"
        "$F2\n..,,1,\n$F3\nA\\B,,1,\n$F4\nup,,1,,,,../x,\n$F5\n\xC5\x9C" "ed,,1,\n",
        1, features);
    EXPECT_EQ(report.refusal, vl::limits::Refusal::None);
    EXPECT_EQ(report.skippedNames, (std::vector<CString>{L"..", L"A\\B", L"up"}));
    ASSERT_EQ(features.size(), 2u);
    ASSERT_EQ((*features[0].attributes)[0].choices->size(), 1u);
    EXPECT_EQ((*(*features[0].attributes)[0].choices)[0].value, L"A - B");
    EXPECT_EQ(features[1].tableName, L"\x015C" L"ed");
    EXPECT_EQ(vl::io::IsSafeTableName(CString(std::wstring(201, L'a').c_str())), 0);
    EXPECT_EQ(vl::io::IsSafeTableName(CString(std::wstring(200, L'a').c_str())), 1);
    EXPECT_EQ(vl::io::IsSafeTableName(CString(std::wstring(100, L'\x015C').c_str())), 1);
    EXPECT_EQ(vl::io::IsSafeTableName(CString(std::wstring(101, L'\x015C').c_str())), 0);

    // The letter reaches the file system as itself.
    CFeatureDB letters(&m_cb);
    letters.SetProjectFolder(kFolder);
    FeatureDef named = features[1];
    ASSERT_EQ(letters.CreateFeatureTable(named, 1), 1);
    letters.CloseFeatureTable(named);
    EXPECT_TRUE(std::filesystem::exists(Host(L"\x015C" L"ed.dbf")));
}

TEST_F(FeatureDBTest, ListsReadAsUtf8OrWindows1252)
{
    std::vector<FeatureDef> features;
    vl::io::ParseFeatureList("$F1\nStra\xC3\x9F" "e,,1,\n", 1, features);
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].name, L"Stra\x00DF" L"e");
    vl::io::ParseFeatureList("$F1\nStra\xDF" "e \x80,,1,\n", 1, features);
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].name, L"Stra\x00DF" L"e \x20AC");
}

// The ways a stored point's record can go, one after the other on the same
// key, each checked in the table files.
TEST_F(FeatureDBTest, StoringWritesRewritesMovesAndDeletes)
{
    const struct {
        const char* step;
        int chosen;     // -1 none, else point feature index
        const char* species;
        std::vector<std::string> trees;
        std::vector<std::string> kerbs;
    } steps[] = {
        {"nothing", -1, "", {}, {}},
        {"create and append", 0, "Ash", {"P1|Ash|12.50|Good|T|"}, {}},
        {"rewrite", 0, "Elm", {"P1|Elm|12.50|Good|T|"}, {}},
        {"move", 1, "", {}, {"P1|0|Stone - Granite"}},
        {"delete", -1, "", {}, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        m_db.ResetEdit();
        m_db.FindFeatureRecord(L"P1", 1, nullptr);
        Choose(s.chosen);
        if (s.chosen == 0) {
            CFeatureDB::ResetToDefaults(&Tree());
            (*Tree().attributes)[0].text->held = s.species;
            (*Tree().attributes)[1].number->held = 12.5;
        } else if (s.chosen == 1) {
            CFeatureDB::ResetToDefaults(m_db.GetFeature(1, 1));
        }
        m_db.StoreAttributes(L"P1", 1);
        EXPECT_EQ(Records(L"TREES.dbf"), s.trees);
        EXPECT_EQ(Records(L"Kerb line.dbf"), s.kerbs);
        EXPECT_EQ(m_db.GetChosenFeature(), -1);
    }
    // Cancel leaves the tables and the edit: nothing is written.
    m_db.ResetEdit();
    Choose(-2);
    m_db.StoreAttributes(L"P1", 1);
    EXPECT_TRUE(Records(L"TREES.dbf").empty());
    EXPECT_TRUE(Records(L"Kerb line.dbf").empty());
    EXPECT_EQ(m_db.GetChosenFeature(), -2);
}

TEST_F(FeatureDBTest, TablesHaveTheKeyThenTheAttributeColumns)
{
    m_db.ResetEdit();
    Choose(0);
    m_db.StoreAttributes(L"P9", 1);
    const std::string info = RunTool("ogrinfo -so -al '" + Host(L"TREES.dbf") + "'");
    const auto at = [&](const char* text) { return info.find(text); };
    ASSERT_NE(at("NAME: String (32.0)"), std::string::npos) << info;
    EXPECT_LT(at("NAME: String (32.0)"), at("SPECIES: String (20.0)"));
    EXPECT_LT(at("SPECIES: String (20.0)"), at("HEIGHT: Real (7.2)"));
    EXPECT_LT(at("HEIGHT: Real (7.2)"), at("CONDITION: String (4.0)"));
    EXPECT_LT(at("CONDITION: String (4.0)"), at("PROT:"));
    // A text of length 0 still gets a column a table can hold.
    EXPECT_NE(at("NOTE: String (1.0)"), std::string::npos) << info;
    EXPECT_NE(at("Feature Count: 1"), std::string::npos) << info;
    // shapelib's own reader sees the same columns in the same order.
    const std::string dump = RunTool("dbfdump -h '" + Host(L"TREES.dbf") + "'");
    const auto in = [&](const char* text) { return dump.find(text); };
    ASSERT_NE(in("Field 0: Type=C/String, Title=`NAME', Width=32, Decimals=0"), std::string::npos) << dump;
    EXPECT_NE(in("Field 1: Type=C/String, Title=`SPECIES', Width=20"), std::string::npos) << dump;
    EXPECT_NE(in("Field 2: Type=N/Double, Title=`HEIGHT', Width=7, Decimals=2"), std::string::npos) << dump;
    EXPECT_NE(in("Field 3: Type=C/String, Title=`CONDITION', Width=4"), std::string::npos) << dump;
    EXPECT_NE(in("Field 4: Type=L/String, Title=`PROT', Width=1"), std::string::npos) << dump;

    // A list whose choices are all empty: a column of width 1.
    std::vector<FeatureDef> features;
    vl::io::ParseFeatureList("$F1\nEmpty,,1,\n3,Blank,2,0,,0,x,,0,x,\n", 1, features);
    ASSERT_EQ(m_db.CreateFeatureTable(features[0], 1), 1);
    m_db.CloseFeatureTable(features[0]);
    EXPECT_NE(RunTool("ogrinfo -so -al '" + Host(L"Empty.dbf") + "'").find("BLANK: String (1.0)"), std::string::npos);
}

TEST_F(FeatureDBTest, TheFirstEqualKeyIsFoundAndLetterCaseCounts)
{
    FeatureDef tree = Tree();
    ASSERT_EQ(m_db.CreateFeatureTable(tree, 1), 1);
    (*tree.attributes)[0].text->held = L"First";
    ASSERT_EQ(m_db.AppendFeatureRecord(tree, L"P1", 1), 1);
    (*tree.attributes)[0].text->held = L"Second";
    ASSERT_EQ(m_db.AppendFeatureRecord(tree, L"P1", 1), 1);
    m_db.CloseFeatureTable(tree);

    m_db.ResetEdit();
    EXPECT_EQ(m_db.FindFeatureRecord(L"p1", 1, nullptr), 0);
    ASSERT_EQ(m_db.FindFeatureRecord(L"P1", 1, nullptr), 1);
    EXPECT_EQ(m_db.GetFoundRecord(), 1);
    EXPECT_EQ((*Tree().attributes)[0].text->held, L"First");
    Choose(0);
    (*Tree().attributes)[0].text->held = L"Updated";
    m_db.StoreAttributes(L"P1", 1);
    const auto rows = Records(L"TREES.dbf");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, 11), "P1|Updated|");
    EXPECT_EQ(rows[1].substr(0, 10), "P1|Second|");

    // Deleting the point deletes its first record.
    m_db.DeleteAttributes(L"P1");
    ASSERT_EQ(Records(L"TREES.dbf").size(), 1u);
    EXPECT_EQ(Records(L"TREES.dbf")[0].substr(0, 10), "P1|Second|");
}

TEST_F(FeatureDBTest, AnUnreadableTableIsReportedOnce)
{
    vl::test::WriteHostFile(Host(L"TREES.dbf"), "not a table at all, not a table at all, not a table");
    vl::test::WriteHostFile(Host(L"Kerb line.dbf"), "damaged as well, damaged as well, damaged as well");
    CPrompt::ResetTestHook();
    EXPECT_EQ(m_db.FindFeatureRecord(L"P1", 1, nullptr), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(62430)));
    // Storing into it replaces nothing: the damaged file stays.
    m_db.ResetEdit();
    Choose(0);
    m_db.StoreAttributes(L"P1", 1);
    EXPECT_EQ(vl::test::ReadHostFile(Host(L"TREES.dbf")).substr(0, 10), "not a tabl");
}

// Arcs about a centre at the origin, from azimuth a1 to a2, by node kind:
// 1 the shorter way, 2 the longer way, 3 through a point on the arc.
struct ArcCase {
    double a1, a2;
    int kind;
    int chords;
    int direction;   // +1 azimuth increasing
};

TEST_F(FeatureDBTest, ArcsBecomeSixDegreeChordsInEveryQuadrant)
{
    const ArcCase cases[] = {
        {0, 90, 1, 15, 1},    {90, 0, 1, 15, -1},   {180, 270, 1, 15, 1}, {300, 250, 1, 9, -1},
        {10, 20, 1, 2, 1},    {20, 23, 1, 1, 1},    {45, 135, 2, 45, -1}, {200, 110, 2, 45, 1},
        {30, 30, 2, 60, 1},  {100, 190, 3, 15, 1}, {280, 190, 3, 15, -1},
    };
    const double r = 25.0;
    auto at = [&](double az, double z) {
        return Pnt(L"", 1000.0 + r * std::sin(az * M_PI / 180.0), 5000.0 + r * std::cos(az * M_PI / 180.0), z);
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a1 << " to " << c.a2 << " kind " << c.kind);
        FigInfo figure;
        const Pnt start = at(c.a1, 10.0), end = at(c.a2, 16.0);
        figure.Append(start.x, start.y, start.z, 0, 0, 0);
        if (c.kind == 3) {
            const double mid = c.a1 + c.direction * 45.0;
            const Pnt on = at(mid, 0.0);
            figure.Append(on.x, on.y, 0.0, 3, 2, 0);
        } else {
            figure.Append(1000.0, 5000.0, 0.0, static_cast<short>(c.kind), 2, 0);
        }
        figure.Append(end.x, end.y, end.z, 0, 0, 0);
        EXPECT_EQ(m_db.ArcChordCount(figure, 1), c.chords);
        std::vector<Pnt> v;
        ASSERT_EQ(m_db.FigureVertices(figure, v), 1);
        ASSERT_EQ(static_cast<int>(v.size()), c.chords + 1);
        EXPECT_EQ(m_db.CountSegmentVertices(figure), c.chords);
        double sweep = c.direction * (c.a2 - c.a1);
        while (sweep <= 0.0)
            sweep += 360.0;
        for (int k = 1; k < c.chords; ++k) {
            const double az = c.a1 + c.direction * 6.0 * k;
            const Pnt want = at(az, 10.0 + 6.0 * 6.0 * k / sweep);
            EXPECT_NEAR(v[k].x, want.x, 1e-6) << k;
            EXPECT_NEAR(v[k].y, want.y, 1e-6) << k;
            EXPECT_NEAR(v[k].z, want.z, 1e-9) << k;
        }
        EXPECT_EQ(v.front().x, start.x);
        EXPECT_EQ(v.back().y, end.y);
    }
    // One node; an arc node at the end is written as its own point.
    FigInfo single;
    single.Append(1.0, 2.0, 3.0, 0, 0, 0);
    std::vector<Pnt> v;
    EXPECT_EQ(m_db.FigureVertices(single, v), 1);
    EXPECT_EQ(v.size(), 1u);
    single.Append(4.0, 5.0, 6.0, 1, 2, 0);
    EXPECT_EQ(m_db.FigureVertices(single, v), 1);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1].x, 4.0);
    // A circle node ends the chain: the vertices before it are kept and the
    // figure counts as not written whole.
    single.Append(7.0, 8.0, 9.0, 7, 0, 0);
    single.Append(9.0, 8.0, 9.0, 0, 0, 0);
    EXPECT_EQ(m_db.FigureVertices(single, v), 0);
    EXPECT_EQ(v.size(), 1u);
}

} // namespace
