// The KML export read back by outside readers: placemark names, escaped
// texts, heights, points without a position, units, the converter's
// failures, and the positions against PROJ's cs2cs.
#include "FileExportTestSupport.h"

#include "CoordsServices.h"
#include "DictionaryTestSupport.h"
#include "KmlFile.h"
#include "LoadStr.h"
#include "SurveyUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

// Exports the project's points to KML and checks the result as text, through GDAL and a schema,
// and against PROJ. Tests store points with the base fixture, call Export, and pick names or
// coordinates out of the written file with Matches. The coordinate system comes from m_coords,
// which is installed as the service, so setting its key changes the system for the next export.
// Prompts are reset around each test but not between its exports, so a count of shown messages
// covers the test so far.
class KmlFileTest : public FileExportTest {
protected:
    void SetUp() override
    {
        FileExportTest::SetUp();
        vl::test::InstallDictionaries(L"\\Programs\\Veltrano", true);
    }
    // Uses a fresh KmlFile for each call and empties m_error first, so neither state nor a message
    // from an earlier export can reach the next result.
    int Export(const wchar_t* name = L"out.kml")
    {
        KmlFile kml;
        m_error.Empty();
        return kml.Export(Path(name).c_str(), L"Job1", &m_error);
    }
    // Gives the first capture group of each match in file order, so the pattern must contain a
    // group.
    std::vector<std::string> Matches(const std::string& pattern, const wchar_t* name = L"out.kml")
    {
        // The regex iterators point into this string, so it has to be a named variable that
        // outlives the loop.
        const std::string text = Bytes(name);
        std::vector<std::string> found;
        const std::regex re(pattern);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1]);
        return found;
    }

    FileExportCoords m_coords;
    // Must stay below m_coords: members are destroyed in reverse order, so the object behind this
    // pointer outlives the installation.
    ScopedServices<CCoordsServices> m_installed{&m_coords};
    CString m_error;
};

TEST_F(KmlFileTest, EmptyProjectGivesAnEmptyFile)
{
    ASSERT_EQ(Export(), 1);
    // Without points not even the XML frame is written, yet the export still returns 1.
    EXPECT_EQ(Bytes(L"out.kml"), "");
    EXPECT_TRUE(CPrompt::Shown().empty());
    // Longitude comes first, with six decimals throughout. Only a height above 0 gets a plus sign:
    // 12.3 gives +12.300000, 0 gives 0.000000.
    EXPECT_EQ(KmlFile::FormatCoordinates(-117.5, 33.25, 12.3), "-117.500000,33.250000,+12.300000");
    EXPECT_EQ(KmlFile::FormatCoordinates(0, 0, 0), "0.000000,0.000000,0.000000");
    EXPECT_EQ(KmlFile::FormatCoordinates(1, 2, -3.5), "1.000000,2.000000,-3.500000");
}

// Numeric ids name their placemarks; one id with a letter turns every name
// into a running number, after one notice.
TEST_F(KmlFileTest, PlacemarkNames)
{
    // Store takes the northing before the easting.
    Store(L"1", 3700000, 500000, 10);
    Store(L"2", 3700010, 500010, 11);
    Store(L"10", 3700020, 500020, 12);
    ASSERT_EQ(Export(), 1);
    // The first name belongs to the element around the placemarks. The ids follow in the order
    // stored; sorted as text, 10 would come before 2.
    EXPECT_EQ(Matches("<name>([^<]*)</name>"), (std::vector<std::string>{"Points", "1", "2", "10"}));
    EXPECT_TRUE(CPrompt::Shown().empty());

    // Starts again with an empty database by the steps of the base SetUp. The document holds a
    // plain pointer, so it is set again from m_points.
    ResetPoints();
    std::filesystem::remove(vl::test::HostPath(kDatabase));
    ASSERT_EQ(m_points->OpenDatabase(kDatabase), 1);
    m_doc.m_pPoints = m_points.get();
    Store(L"1", 3700000, 500000, 10);
    Store(L"A1", 3700010, 500010, 11);
    ASSERT_EQ(Export(), 1);
    // A1 becomes 2, its place in the count.
    EXPECT_EQ(Matches("<name>([^<]*)</name>"), (std::vector<std::string>{"Points", "1", "2"}));
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"KML File Export"));
    EXPECT_EQ(CPrompt::Shown()[0].message,
              CString(L"Point ID must be numerical for KML format. Point ID has been converted to numbers only."));
}

// The document as outside readers take it: GDAL reads every name, the
// description unescaped and 3D points; the KML 2.2 schema objects to the
// "descriptions" element alone; a point above the ellipsoid has "+", a
// point without a northing sits at 0, 0, 0; the positions match cs2cs.
TEST_F(KmlFileTest, OutsideReadersTakeTheDocument)
{
    Store(L"1", 3700000, 500000, 12.3, L"Fence & <gate>");
    Store(L"2", 3712345.678, 423456.789, -4.25, L"K\u00f6nig");
    // Only the northing is unset here; the easting and height are valid, yet all three written
    // coordinates must be 0.
    Store(L"3", Pnt::kUnset, 500000, 5, L"lost");
    ASSERT_EQ(Export(), 1);
    const std::string host = Host(L"out.kml");
    const std::string text = Bytes(L"out.kml");
    EXPECT_NE(text.find("<description>Fence &amp; &lt;gate&gt;</description>"), std::string::npos);
    EXPECT_NE(text.find("<description>K\xC3\xB6nig</description>"), std::string::npos);
    const std::vector<std::string> coordinates = Matches("<coordinates>([^<]*)</coordinates>");
    ASSERT_EQ(coordinates.size(), 3u);
    EXPECT_NE(coordinates[0].find(",+12.300000"), std::string::npos) << coordinates[0];
    EXPECT_NE(coordinates[1].find(",-4.250000"), std::string::npos) << coordinates[1];
    EXPECT_EQ(coordinates[2], "0.000000,0.000000,0.000000");

    // Run leaves the status alone when the command cannot be started, so the -1 makes that case
    // fail too.
    int status = -1;
    const std::string info = vl::filetest::Run("ogrinfo -ro -al " + vl::filetest::Quote(host), &status);
    ASSERT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Name (String) = 1"), std::string::npos) << info;
    EXPECT_NE(info.find("Fence & <gate>"), std::string::npos) << info;
    EXPECT_NE(info.find("POINT Z ("), std::string::npos) << info;

    const std::string schema = vl::test::SourceDir() + "/testdata/kml22";
    // The catalog leads the schema's imports to local copies, as --nonet forbids fetching them. No
    // status is taken, because one validity error is expected.
    const std::string lint = vl::filetest::Run("XML_CATALOG_FILES=" + vl::filetest::Quote(schema + "/catalog.xml") +
                                               " xmllint --nonet --noout --schema " +
                                               vl::filetest::Quote(schema + "/ogckml22.xsd") + " " +
                                               vl::filetest::Quote(host));
    // Tells a schema that could not be loaded apart from a document that does not fit it.
    EXPECT_EQ(lint.find("failed to compile"), std::string::npos) << lint;
    std::size_t errors = 0;
    for (std::size_t at = lint.find("Schemas validity error"); at != std::string::npos;
         at = lint.find("Schemas validity error", at + 1))
        ++errors;
    EXPECT_EQ(errors, 1u) << lint;
    EXPECT_NE(lint.find("descriptions': This element is not expected"), std::string::npos) << lint;

    // Against PROJ: NAD83 / UTM zone 11N to WGS84 geographic 3D.
    const std::string proj = vl::filetest::Run(
        "printf '500000 3700000 12.3\\n423456.789 3712345.678 -4.25\\n' | cs2cs -f %.9f EPSG:26911 EPSG:4979");
    // cs2cs puts latitude first for EPSG:4979, while KML puts longitude first; hence x is compared
    // with lon and y with lat below.
    double lat[2] = {}, lon[2] = {}, h[2] = {};
    // %lf skips line breaks as well as blanks, so one call reads both output lines.
    ASSERT_EQ(std::sscanf(proj.c_str(), "%lf %lf %lf %lf %lf %lf", &lat[0], &lon[0], &h[0], &lat[1], &lon[1], &h[1]),
              6)
        << proj;
    // Covers the first two points only; the third has no position to compare.
    for (int i = 0; i < 2; ++i) {
        double x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(coordinates[static_cast<std::size_t>(i)].c_str(), "%lf,%lf,%lf", &x, &y, &z), 3);
        // Six decimals alone can round by 5e-7 degrees. The 2e-6 allowed is about 0.2 m on the
        // ground.
        EXPECT_NEAR(x, lon[i], 2e-6) << i;
        EXPECT_NEAR(y, lat[i], 2e-6) << i;
        EXPECT_NEAR(z, h[i], 1e-6) << i;
    }
}

// A project in feet puts the same point at the same place; a system the
// converter cannot use is told once for all its points.
TEST_F(KmlFileTest, FeetAndConverterFailures)
{
    Store(L"1", 3700000, 500000, 12.3);
    ASSERT_EQ(Export(L"metres.kml"), 1);
    ResetPoints();
    std::filesystem::remove(vl::test::HostPath(kDatabase));
    ASSERT_EQ(m_points->OpenDatabase(kDatabase), 1);
    m_doc.m_pPoints = m_points.get();
    const double foot = 0.3048;
    // 3700000 m becomes about 12139107.61 ft. The export has to turn it back into metres before
    // converting to latitude and longitude.
    Store(L"1", 3700000 / foot, 500000 / foot, 12.3 / foot);
    m_app.GetUtil()->SetUnitLen(LEN_FEET, 0);
    ASSERT_EQ(Export(L"feet.kml"), 1);
    m_app.GetUtil()->SetUnitLen(LEN_METERS, 0);
    // Compared as text, so both files must agree to the last of the six decimals.
    EXPECT_EQ(Matches("<coordinates>([^<]*)</coordinates>", L"feet.kml"),
              Matches("<coordinates>([^<]*)</coordinates>", L"metres.kml"));

    Store(L"2", 3700010, 500010, 1);
    m_coords.m_Key = L"NO-SUCH-SYSTEM";
    // Failed conversions do not fail the export: it still returns 1 and writes the file.
    ASSERT_EQ(Export(L"failed.kml"), 1);
    // One message for two failed points, which also shows that the metre and feet exports gave
    // none.
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Job1"));
    // Position 0 means the message starts with this text; more may follow it.
    EXPECT_EQ(CPrompt::Shown()[0].message.Find(
                  L"Points not converted to latitude and longitude (written with the converter's values): 2."),
              0)
        << vl::enc::ToUtf8(CPrompt::Shown()[0].message.GetString());
    // The outer name and two placemarks: points that were not converted are still written.
    EXPECT_EQ(Matches("<name>([^<]*)</name>", L"failed.kml").size(), 3u);

    // A folder that does not exist gives 0, with the reason in m_error.
    EXPECT_EQ(Export(L"..\\..\\No Such Folder\\x.kml"), 0);
    EXPECT_EQ(m_error, CString(CLoadStr(62445)));
}

} // namespace
