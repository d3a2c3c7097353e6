// The localisation's ".loc" file (round trip, the reader's edge cases, each
// top-level element through xmllint), the summary for the raw file and the
// replay of localisation records.
#include "CoordsServices.h"
#include "DictionaryTestSupport.h"
#include "GPSPosition.h"
#include "Transform.h"

#include "Encoding.h"
#include "InputLimits.h"
#include "LangbaseTestSupport.h"
#include "../../foundation/tests/HostileFileSupport.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "RawLocalisation.h"
#include "ServiceSlot.h"
#include "TestSupport.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const wchar_t kLocFolder[] = L"\\VL Projects\\Loc1\\";
const wchar_t kLocFile[] = L"\\VL Projects\\Loc1\\Loc1.loc";

class LocDoc : public CVLBaseDoc {
public:
    CString GetProjectName() override { return L"Loc1"; }
    int IsProjectOpen() override { return 1; }
};

// The raw file as the localisation's summary reaches it: the heading and
// comment lines as the file shows them, the record values and datum text.
class LocRawSummary : public CCoordsServices {
public:
    int HasRawFile() override { return 1; }
    void WriteRawSummary(const CString& heading, const std::vector<CString>& lines, const RawLocalisation& values,
                         const CString& datum) override
    {
        comments.push_back("--" + vl::enc::ToUtf8(heading.GetString()));
        for (const CString& line : lines)
            comments.push_back("--" + vl::enc::ToUtf8(line.GetString()));
        records = values;
        datumText = datum;
        ++summaries;
    }
    std::vector<std::string> comments;
    RawLocalisation records;
    CString datumText;
    int summaries = 0;
};

// An open project "Loc1" with its raw file, metres, and the GNSS manager's
// converter in UTM zone 11 (NAD83).
class LocApp : public CVLBaseApp {
public:
    LocApp() { CGPSPosition::SetActive(&m_Gnss); }
    void CreateSurveyUtility() override
    {
        if (!m_pUtil)
            m_pUtil = new CSurveyUtility;
    }
    ~LocApp() override
    {
        delete m_pUtil;
        m_pUtil = nullptr;
    }
    CTransform* GetTransform() override { return &m_Transform; }
    CSurveyUtility* GetUtil() override { return static_cast<CSurveyUtility*>(UtilBase()); }
    CVLBaseDoc* GetProjDocBase() override { return &m_Doc; }
    CString GetProjectFolder() override { return m_Folder; }

    CGPSPosition m_Gnss;
    CTransform m_Transform;
    LocDoc m_Doc;
    CString m_Folder = kLocFolder;
};

class TransformFileTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::test::InstallDictionaries();
        CGPSPosition* p = &m_app.m_Gnss;
        ASSERT_EQ(p->OpenCoordSysDictionaries(0), 1);
        CString message;
        ASSERT_TRUE(p->SetCoordinateSystem(L"UTM83-11", 0, L"", &message)) << vl::enc::ToUtf8(message.GetString());
        std::filesystem::remove_all(vl::test::HostPath(kLocFolder));
        std::filesystem::create_directories(vl::test::HostPath(kLocFolder));
    }

    // GNSS control pairs around 34.2 N, 116.4 W.
    void AddPairs()
    {
        const double lat[] = {34.2000000000001, 34.2012345678901, 34.1987654321098};
        const double lon[] = {-116.4000000000001, -116.3987654321012, -116.4011111111119};
        for (int i = 0; i < 3; ++i) {
            CCtrlPnt p;
            p.ID.Format(L"C%d", i + 1);
            p.Description = L"control";
            p.Source_Y = lat[i];
            p.Source_X = lon[i];
            p.Source_Z = 1200.1234 + i;
            p.Local_X = 5000.0 + 100.0 * i + 0.00004;
            p.Local_Y = 10000.0 + 150.0 * i;
            p.Local_Z = 100.0 + i;
            p.Use_Vertical = i == 2 ? 0 : 1;
            m_app.m_Transform.m_Control.AddCopy(&p, CCtrlPnt::KIND_GEODETIC);
        }
    }
    std::string LocText() { return vl::test::ReadHostFile(vl::test::HostPath(kLocFile)); }
    void WriteLoc(const std::string& text)
    {
        std::ofstream(vl::test::HostPath(kLocFile), std::ios::binary) << text;
    }
    // The summary's comment lines, from its heading on.
    std::vector<std::string> BlockLines() const { return m_summary.comments; }
    std::string Utf8(const CString& text) { return vl::enc::ToUtf8(text.GetString()); }

    LocApp m_app;
    LocRawSummary m_summary;
    ScopedServices<CCoordsServices> m_installedSummary{&m_summary};
};

TEST_F(TransformFileTest, RoundTripKeepsEveryStoredValue)
{
    CTransform& t = m_app.m_Transform;
    AddPairs();
    CTransform::Settings s = t.GetSettings();
    s.Method = CTransform::METHOD_SIMILARITY;
    s.Similarity.CalculateSlope = 1;
    ASSERT_EQ(s.Similarity.Solve(&t.m_Control), 0);
    s.Helmert.Tx = 0.12345, s.Helmert.Rz = 0.0000123456789, s.Helmert.Scale = 1.5e-6;
    s.Helmert.RateTx = 0.01, s.Helmert.ReferenceEpoch = 2010.0;
    s.Scale.Method = CTransScale::METHOD_PICKED_POINT;
    s.Scale.ScaleGrid = 0.9996123456789, s.Scale.ScaleElev = 1.0001876543211;
    s.Scale.Latitude = 34.2, s.Scale.Longitude = -116.4, s.Scale.Height = 1200.5;
    t.SetSettings(s);
    t.m_RtsSimilarity.Rotation = 12.5;
    CCtrlPnt rts;
    rts.SourceID = L"S1", rts.SourceDescription = L"src", rts.Source_X = 1, rts.Source_Y = 2, rts.Source_Z = 3;
    rts.ID = L"D1", rts.Description = L"dst", rts.Local_X = 4, rts.Local_Y = 5, rts.Local_Z = 6;
    rts.Use_Vertical = 0;
    t.m_RtsControl.AddCopy(&rts, CCtrlPnt::KIND_GRID);
    ASSERT_EQ(t.WriteLocFile(), 1);

    CTransform read;
    ASSERT_EQ(read.ReadLocFile(kLocFile), 1);
    EXPECT_EQ(read.m_LoadedFromFile, 1);
    const CTransform::Settings r = read.GetSettings();
    EXPECT_EQ(r.Method, CTransform::METHOD_SIMILARITY);
    ASSERT_EQ(read.m_Control.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const CCtrlPnt* a = t.m_Control.GetAt(i);
        const CCtrlPnt* b = read.m_Control.GetAt(i);
        EXPECT_EQ(b->ID, a->ID);
        EXPECT_NEAR(b->Source_Y, a->Source_Y, 5e-14);
        EXPECT_NEAR(b->Source_X, a->Source_X, 5e-14);
        EXPECT_NEAR(b->Local_X, a->Local_X, 5e-5);
        EXPECT_NEAR(b->Local_Y, a->Local_Y, 5e-5);
        EXPECT_EQ(b->Use_Vertical, a->Use_Vertical);
        EXPECT_EQ(b->Description, L"control");
    }
    EXPECT_NEAR(r.Similarity.Rotation, s.Similarity.Rotation, 5e-14);
    EXPECT_NEAR(r.Similarity.Scale, s.Similarity.Scale, 5e-14);
    EXPECT_NEAR(r.Similarity.OriginX, s.Similarity.OriginX, 5e-5);
    EXPECT_NEAR(r.Similarity.SlopeY, s.Similarity.SlopeY, 5e-14);
    EXPECT_EQ(r.Similarity.CalculateSlope, 1);
    EXPECT_NEAR(r.Helmert.Tx, 0.12345, 1e-12);
    EXPECT_NEAR(r.Helmert.Rz, 0.0000123456789, 1e-15);
    EXPECT_NEAR(r.Helmert.Scale, 1.5e-6, 1e-15);
    // Rates and the reference epoch are not stored.
    EXPECT_EQ(r.Helmert.RateTx, 0.0);
    EXPECT_EQ(r.Helmert.ReferenceEpoch, 0.0);
    EXPECT_EQ(r.Scale.Method, CTransScale::METHOD_PICKED_POINT);
    EXPECT_NEAR(r.Scale.ScaleGrid, 0.9996123456789, 1e-14);
    EXPECT_NEAR(r.Scale.Height, 1200.5, 1e-9);
    EXPECT_EQ(r.Scale.BasePointValid, 0);
    EXPECT_NEAR(read.m_RtsSimilarity.Rotation, 12.5, 1e-12);
    ASSERT_EQ(read.m_RtsControl.GetCount(), 1);
    EXPECT_EQ(read.m_RtsControl.GetAt(0)->SourceDescription, L"src");
    EXPECT_EQ(read.m_RtsControl.GetAt(0)->Use_Vertical, 0);
    EXPECT_EQ(read.m_RtsControl.GetAt(0)->Kind, CCtrlPnt::KIND_GRID);

    // An empty rotate/translate/scale list writes no Control_Points.
    read.m_RtsControl.DeleteAllListItems();
    ASSERT_EQ(read.WriteLocFile(), 1);
    EXPECT_EQ(LocText().find("Control_Points"), std::string::npos);
    EXPECT_NE(LocText().find("<Rotate_Translate_Scale"), std::string::npos);
}

// Each top-level element is a well-formed document of its own for xmllint,
// and the two come in the order "zurudod_xml", "Tessarine".
TEST_F(TransformFileTest, TopLevelElementsPassXmllint)
{
    bool ok = false;
    vl::test::RunCommand("command -v xmllint", ok);
    if (!ok)
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    AddPairs();
    m_app.m_Transform.m_Control.GetAt(0)->Description = L"<a & \"b\"> é";
    ASSERT_EQ(m_app.m_Transform.WriteLocFile(), 1);
    const std::string text = LocText();
    const auto first = text.find("<zurudod_xml");
    const auto second = text.find("<Tessarine");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    ASSERT_LT(first, second);
    const std::string parts[] = {text.substr(first, second - first), text.substr(second)};
    for (const std::string& part : parts) {
        const std::string host = vl::test::HostPath(L"\\VL Projects\\Loc1\\part.xml");
        std::ofstream(host, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << part;
        vl::test::RunCommand("xmllint --noout '" + host + "' 2>&1", ok);
        EXPECT_TRUE(ok) << part;
    }
}

TEST_F(TransformFileTest, ReaderEdgeCases)
{
    // Only the point table: both pairs load, "YES" reads as 1 and "True" as
    // 0; the localisation becomes the similarity and the file is rewritten
    // with its settings.
    WriteLoc("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
             "<zurudod_xml version=\"1.0\"><table><record id=\"Localization Points\">"
             "<record id=\"P1\"><value name=\"Lat\" value=\"34.2\" /><value name=\"Lon\" value=\"-116.4\" />"
             "<value name=\"Local_X\" value=\"12.5abc\" /><value name=\"Use_Horizontal\" value=\"YES\" />"
             "<value name=\"Use_Vertical\" value=\"True\" /><value name=\"Description\" value=\"one\" /></record>"
             "<record id=\"P2\"><value name=\"Lat\" value=\"x\" /><value name=\"Description\" value=\"two\" />"
             "</record>"
             "<record id=\"P3\"><value name=\"Description\" value=\"dropped\" /><value name=\"Unknown\" value=\"1\" />"
             "</record>"
             "<value name=\"Units\" value=\"WGS84, Decimal Degrees, Metric\" /></record></table></zurudod_xml>\n");
    CTransform& t = m_app.m_Transform;
    ASSERT_EQ(t.ReadLocFile(), 1);
    ASSERT_EQ(t.m_Control.GetCount(), 2);
    const CCtrlPnt* p1 = t.m_Control.GetAt(0);
    EXPECT_EQ(p1->ID, L"P1");
    EXPECT_EQ(p1->Use_Horizontal, 1);
    EXPECT_EQ(p1->Use_Vertical, 0);
    EXPECT_EQ(p1->Local_X, 12.5);
    EXPECT_EQ(t.m_Control.GetAt(1)->Source_Y, 0.0);   // no number
    EXPECT_EQ(t.GetMethod(), CTransform::METHOD_SIMILARITY);
    EXPECT_EQ(t.GetSimilarity().Calculate, 1);
    EXPECT_NE(LocText().find("<Tessarine>"), std::string::npos);
    EXPECT_NE(BlockLines().size(), 0u);

    // Booleans: "True" reads as 1 and "yes" as 0; a missing attribute keeps
    // the value of the reset.
    WriteLoc("<zurudod_xml version=\"1.0\" />"
             "<Tessarine><Local_Transformation_Settings Method=\"3\" AllowPointAdjustment=\"yes\">"
             "<Similarity Calculate=\"True\" CalculateScale=\"yes\" Rotation=\"10\" />"
             "<Helmert Tx=\"1.5\" /></Local_Transformation_Settings></Tessarine>");
    ASSERT_EQ(t.ReadLocFile(), 1);
    const CTransform::Settings s = t.GetSettings();
    EXPECT_EQ(s.Method, CTransform::METHOD_HELMERT);
    EXPECT_EQ(t.m_AllowPointAdjustment, 0);
    EXPECT_EQ(s.Similarity.Calculate, 1);
    EXPECT_EQ(s.Similarity.CalculateScale, 0);
    EXPECT_EQ(s.Similarity.Rotation, 10.0);
    EXPECT_EQ(s.Similarity.Scale, 1.0);
    EXPECT_EQ(s.Helmert.Tx, 1.5);
    EXPECT_EQ(t.m_Control.GetCount(), 0);

    // A file that cannot be parsed changes nothing.
    WriteLoc("<Tessarine><Local_Transformation_Settings Method=\"2\"");
    EXPECT_EQ(t.ReadLocFile(), 0);
    EXPECT_EQ(t.GetMethod(), CTransform::METHOD_HELMERT);
}

// A file that holds no localisation (UTF-16 without its byte-order mark, a
// file past the size or value limits, text that is no XML) is told by name
// and leaves the pairs and settings as they were. The large files are
// written a piece at a time or sparse, never held by the test.
TEST_F(TransformFileTest, FilesWithoutALocalisationAreToldAndChangeNothing)
{
    CTransform& t = m_app.m_Transform;
    AddPairs();
    ASSERT_EQ(t.WriteLocFile(), 1);
    const std::string saved = LocText();
    const std::string host = vl::test::HostPath(kLocFile);
    const std::string utf16 = vl::test::Utf16WithoutMark(saved);
    const vl::test::HostileFile cases[] = {
        {"the saved file in UTF-16 without a byte-order mark", [&](std::ofstream& out) { out << utf16; }, 0,
         L"holds no localisation"},
        {"256 MB of one attribute",
         [](std::ofstream& out) { out << "<zurudod_xml version=\"1.0\"><table><record id=\""; }, 256u << 20,
         L"16 MB"},
        {"an attribute just past the value limit",
         [](std::ofstream& out) {
             out << "<zurudod_xml version=\"1.0\"><table><record id=\"";
             for (std::size_t i = 0; i <= vl::limits::kAttributeBytes; i += 4096)
                 out << std::string(4096, 'x');
             out << "\" /></table></zurudod_xml>";
         },
         0, L"1,048,576 bytes"},
        {"plain text", [](std::ofstream& out) { out << "C1,34.2,-116.4,5000,10000,100\n"; }, 0,
         L"holds no localisation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPrompt::ResetTestHook();
        vl::test::WriteHostileFile(host, c.write, c.sparseSize);
        EXPECT_EQ(t.ReadLocFile(kLocFile), 0);
        vl::test::ExpectOnePromptNaming(kLocFile, c.told);
        EXPECT_EQ(t.m_Control.GetCount(), 3);
    }
    // A project without a file says nothing.
    std::filesystem::remove(host);
    CPrompt::ResetTestHook();
    EXPECT_EQ(t.ReadLocFile(kLocFile), 0);
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_EQ(t.m_Control.GetCount(), 3);
}

// The raw block's comment lines byte for byte and the values of its HA and
// VA records: method 0 (no transformation) and method 2 with a pair whose id
// carries CR, LF and a comma.
TEST_F(TransformFileTest, RawBlock)
{
    CTransform& t = m_app.m_Transform;
    CSurveyUtility* util = m_app.GetUtil();
    CCtrlPnt p;
    p.ID = L"A,1\r\nSP,PN9";
    p.Source_Y = 34.2, p.Source_X = -116.4, p.Source_Z = 1200.0;
    p.Local_X = 5000.0, p.Local_Y = 10000.0, p.Local_Z = 100.0;
    t.m_Control.AddCopy(&p, CCtrlPnt::KIND_GEODETIC);
    double n = 0, e = 0, z = 0;
    ASSERT_EQ(m_app.m_Gnss.GeodeticToGrid(34.2, -116.4, 1200.0, &n, &e, &z), 1);
    DistanceFormat metres;
    metres.from = 1;
    const auto d = [&](double v) { return Utf8(util->FormatDistance(v, metres)); };
    const auto lat = Utf8(util->FormatAngle(34.2, 0, ANG_DEGREES, ANG_LATITUDE, -1));
    const auto lon = Utf8(util->FormatAngle(-116.4, 0, ANG_DEGREES, ANG_LONGITUDE, -1));
    const std::string tail = ",LocalX=" + d(5000.0) + ",LocalY=" + d(10000.0) + ",LocalZ=" + d(100.0) + ",Lat=" +
                             lat + ",Lon=" + lon + ",Hgt=" + d(1200.0);
    CString datum;
    CGPSPosition::DescribeVerticalDatum(0, L"", L"", 1, &datum);

    t.WriteRawSummary();
    const std::vector<std::string> none = {
        "--Local Transformation",
        "--  Transformation not applied",
        "--  Control: ID=A1SPPN9,Horz=Yes,Vert=Yes,ResidualX=" + d(e - 5000.0) + ",ResidualY=" + d(n - 10000.0) +
            ",ResidualZ=" + d(z - 100.0) + tail,
        "--  Scale: Grid=1.0000000000000,Elev=1.0000000000000,Combined=1.0000000000000,Lat=" +
            Utf8(util->FormatAngle(0.0, 0, ANG_DEGREES, ANG_LATITUDE, -1)) + ",Lon=" +
            Utf8(util->FormatAngle(0.0, 0, ANG_DEGREES, ANG_LONGITUDE, -1)) + ",Hgt=" + d(0.0),
    };
    EXPECT_EQ(BlockLines(), none);
    // Method 0: the records carry no transformation (the raw file writes
    // them with zeros).
    EXPECT_EQ(m_summary.summaries, 1);
    EXPECT_EQ(m_summary.records.method, CTransform::METHOD_NONE);
    EXPECT_EQ(m_summary.datumText, datum);

    // Method 2 after a solve on the one pair: the pair's residuals are 0.
    m_summary.comments.clear();
    ASSERT_EQ(t.ComputeParameters(CTransform::METHOD_SIMILARITY), 0);
    t.SetMethod(CTransform::METHOD_SIMILARITY);
    const CTransSimilarity m = t.GetSimilarity();
    t.WriteRawSummary();
    char similarity[120];
    std::snprintf(similarity, sizeof similarity, ",Scale=%.13f,TransZ=", 1.0);
    const std::vector<std::string> two = {
        "--Local Transformation",
        "--  Similarity: Calculate=Yes,CalcScale=Yes,CalcSlope=No,OriginX=" + d(e) + ",OriginY=" + d(n) +
            ",TransX=" + d(5000.0) + ",TransY=" + d(10000.0) + ",Rotation=" +
            Utf8(util->FormatAngle(0.0, 0, ANG_DEGREES, ANG_DEGREES, 6)) + similarity + d(100.0 - z) +
            ",SlopeX=0.000000,SlopeY=0.000000",
        "--  Control: ID=A1SPPN9,Horz=Yes,Vert=Yes,ResidualX=" + d(0.0) + ",ResidualY=" + d(0.0) +
            ",ResidualZ=" + d(0.0) + tail,
        none[3],
    };
    EXPECT_EQ(BlockLines(), two);
    const RawLocalisation& records = m_summary.records;
    EXPECT_EQ(records.method, CTransform::METHOD_SIMILARITY);
    EXPECT_EQ(records.originY, m.OriginY);
    EXPECT_EQ(records.originX, m.OriginX);
    EXPECT_EQ(records.translationY, m.TransY);
    EXPECT_EQ(records.translationX, m.TransX);
    EXPECT_EQ(records.translationZ, m.TransZ);
    EXPECT_NEAR(records.rotation, 0.0, 1e-13);
    EXPECT_NEAR(records.scale, 1.0, 1e-13);
    EXPECT_EQ(records.slopeX, 0.0);
    EXPECT_EQ(records.slopeY, 0.0);
    EXPECT_EQ(m_summary.datumText, datum);
}

// Without a raw file to write to the summary is not made.
TEST_F(TransformFileTest, NoRawFileNoSummary)
{
    struct NoRawFile : LocRawSummary {
        int HasRawFile() override { return 0; }
    } absent;
    ScopedServices<CCoordsServices> installed(&absent);
    m_app.m_Transform.WriteRawSummary();
    EXPECT_EQ(absent.summaries, 0);
}

// Grid coordinates in a project in feet: the records stay in metres and the
// step converts both ways; the unset elevation passes unchanged.
TEST_F(TransformFileTest, GridStepInFeet)
{
    m_app.GetUtil()->SetUnitLen(LEN_FEET);
    CTransform& t = m_app.m_Transform;
    CTransform::Settings s = t.GetSettings();
    s.Method = CTransform::METHOD_SIMILARITY;
    s.Similarity.OriginX = 0.3048 * 1000.0;
    s.Similarity.TransX = 100.0, s.Similarity.TransY = 200.0, s.Similarity.TransZ = 0.3048;
    s.Similarity.Rotation = 90.0;
    t.SetSettings(s);
    double x = 1010.0, y = 0.0, z = 10.0;   // 10 ft east of the origin
    ASSERT_EQ(t.TransformGrid(x, y, z), CTransform::TRANSFORM_DONE);
    EXPECT_NEAR(x, 100.0 / 0.3048, 1e-9);
    EXPECT_NEAR(y, 200.0 / 0.3048 - 10.0, 1e-9);   // turned clockwise to the south
    EXPECT_NEAR(z, 11.0, 1e-9);
    double unset = Pnt::kUnset;
    x = 1010.0, y = 0.0;
    t.TransformGrid(x, y, unset);
    EXPECT_EQ(unset, Pnt::kUnset);
}

// A save that fails is reported with the file name; the localisation stays.
TEST_F(TransformFileTest, FailedSaveIsReported)
{
    m_app.m_Folder = L"\\VL Projects\\Missing\\";
    m_app.m_Transform.ApplyRawHorizontal(1, 2, 3, 4, 5, 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_NE(CPrompt::Shown()[0].message.Find(L"\\VL Projects\\Missing\\Loc1.loc"), -1);
    EXPECT_EQ(m_app.m_Transform.GetMethod(), CTransform::METHOD_SIMILARITY);
    EXPECT_EQ(m_app.m_Transform.GetSimilarity().Rotation, 5.0);
}

TEST_F(TransformFileTest, ReplaySteps)
{
    CTransform& t = m_app.m_Transform;
    // All-zero vertical values change nothing and write nothing.
    t.ApplyRawVertical(0.0, 0.0, 0.0);
    EXPECT_EQ(t.GetMethod(), CTransform::METHOD_NONE);
    EXPECT_FALSE(std::filesystem::exists(vl::test::HostPath(kLocFile)));
    // Zeros with scale 1: an identity similarity, not solved again.
    t.ApplyRawHorizontal(0, 0, 0, 0, 0, 1);
    EXPECT_EQ(t.GetMethod(), CTransform::METHOD_SIMILARITY);
    EXPECT_EQ(t.GetSimilarity().Calculate, 0);
    EXPECT_TRUE(std::filesystem::exists(vl::test::HostPath(kLocFile)));
    t.ApplyRawVertical(1.5, 0.001, 0.002);
    EXPECT_EQ(t.GetSimilarity().TransZ, 1.5);
    EXPECT_EQ(t.GetSimilarity().SlopeX, 0.002);

    // After a file was read the replay leaves the localisation alone.
    ASSERT_EQ(t.ReadLocFile(), 1);
    t.ApplyRawHorizontal(9, 9, 9, 9, 9, 2);
    EXPECT_EQ(t.GetSimilarity().Scale, 1.0);
    EXPECT_EQ(t.GetSimilarity().TransZ, 1.5);
    // A reset lifts the block.
    t.Reset(0, 0);
    t.ApplyRawHorizontal(9, 9, 9, 9, 9, 2);
    EXPECT_EQ(t.GetSimilarity().Scale, 2.0);
}

// A declined reset asked from the menu still writes the file and the block.
TEST_F(TransformFileTest, DeclinedResetStillWrites)
{
    CTransform& t = m_app.m_Transform;
    t.SetMethod(CTransform::METHOD_SIMILARITY);
    CPrompt::ScriptAnswer(0);
    t.Reset(1, 1);
    EXPECT_EQ(t.GetMethod(), CTransform::METHOD_SIMILARITY);
    EXPECT_NE(LocText().find("Method=\"2\""), std::string::npos);
    EXPECT_FALSE(BlockLines().empty());
    CPrompt::ScriptAnswer(1);
    t.Reset(1, 1);
    EXPECT_EQ(t.GetMethod(), CTransform::METHOD_NONE);
    EXPECT_NE(LocText().find("Method=\"0\""), std::string::npos);
}

} // namespace
