// The CST baseline lines: the number readers, the geocentric conversion, and
// the 38 columns a run of records gives (epochs, duration, satellite split,
// precision, fixed columns, values carried from line to line).
#include "../../raw/reduce/tests/ProjectRawTestSupport.h"

#include "AsciiOutFormatCollection.h"
#include "AsciiOutSpec.h"
#include "ExportXyzCst.h"
#include "RawRecord.h"
#include "SurveyUtilityBase.h"

#include <cmath>

namespace {

// WGS84 geocentric coordinates by the closed form.
void ClosedFormEcef(double latDeg, double lonDeg, double h, double out[3])
{
    // e2 is the first eccentricity squared, derived from the flattening f, so the ellipsoid is
    // fixed by a and f alone.
    const double a = 6378137.0, f = 1.0 / 298.257223563, e2 = f * (2.0 - f);
    const double lat = latDeg * M_PI / 180.0, lon = lonDeg * M_PI / 180.0;
    // n is the length of the ellipsoid normal from the surface to the polar axis. It grows with
    // latitude, and the z component needs it shortened by 1 - e2 because the normal does not pass
    // through the centre.
    const double n = a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
    out[0] = (n + h) * std::cos(lat) * std::cos(lon);
    out[1] = (n + h) * std::cos(lat) * std::sin(lon);
    out[2] = (n * (1.0 - e2) + h) * std::sin(lat);
}

// Splits at every comma and keeps empty fields, so 37 commas give 38 entries and an empty line
// gives one empty entry. Quotes have no special meaning: a comma inside a value would shift the
// indexes after it.
std::vector<std::wstring> Columns(const CString& line)
{
    std::vector<std::wstring> out;
    std::wstring s = line.wstr();
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = s.find(L',', start);
        out.push_back(s.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos)
            return out;
        start = comma + 1;
    }
}

TEST(ExportXyzCstReaders, NumbersAndAngles)
{
    // A number is read from the start of the text up to the first character that cannot belong to
    // it: "1:02:03" gives 1, and text with no leading number gives 0.
    const struct {
        const wchar_t* text;
        double number;
    } numbers[] = {{L"", 0.0}, {L"12.5m", 12.5}, {L"1:02:03", 1.0}, {L"7", 7.0}, {L"x", 0.0}, {L"-3.25", -3.25}};
    for (const auto& c : numbers)
        EXPECT_DOUBLE_EQ(CExportXyzCst::ParseNumber(c.text), c.number) << vl::enc::ToUtf8(c.text);

    // position is both input and output. The first run, "12", leaves it at 4, just past the run;
    // the next call skips "cd" and reads on to the end at 9. With no digits left the result is
    // empty and position stays there.
    int position = 0;
    EXPECT_EQ(CExportXyzCst::NextDigitRun(L"ab12cd345", position), CString(L"12"));
    EXPECT_EQ(position, 4);
    EXPECT_EQ(CExportXyzCst::NextDigitRun(L"ab12cd345", position), CString(L"345"));
    EXPECT_EQ(CExportXyzCst::NextDigitRun(L"ab12cd345", position), CString());
    EXPECT_EQ(position, 9);

    // Three parts are needed: "47 15" gives 0, not 47.25. The sign covers the whole angle, so the
    // first negative case is -(47 + 15/60 + 30.12345/3600), not -47 plus the minutes and seconds.
    const struct {
        const wchar_t* text;
        double degrees;
    } angles[] = {
        {L"47 15 30.12345", 47.258367625},
        {L"47 15 30", 47.0 + 15.0 / 60.0 + 30.0 / 3600.0},
        {L"47 15", 0.0},
        {L"", 0.0},
        // The hemisphere: a leading "-" or a trailing S or W.
        {L"-47 15 30.12345", -47.258367625},
        {L"47 15 30.12345 S", -47.258367625},
        {L"8 30 0.0w", -8.5},
        {L"8 30 0.0 E", 8.5},
    };
    for (const auto& c : angles)
        EXPECT_NEAR(CExportXyzCst::ParseDmsText(c.text), c.degrees, 1e-12) << vl::enc::ToUtf8(c.text);

    // The nonzero starting values differ from the expected results, so outputs left untouched
    // would fail the comparisons.
    double x = 1, y = 2, z = 3;
    ASSERT_EQ(CExportXyzCst::GeodeticToEcef(47.25, 8.5, 550.123, x, y, z), 1);
    double expected[3];
    ClosedFormEcef(47.25, 8.5, 550.123, expected);
    // The values cs2cs gives for EPSG:4979 to EPSG:4978.
    EXPECT_NEAR(x, 4290047.28305213, 1e-6);
    EXPECT_NEAR(y, 641151.86228725, 1e-6);
    EXPECT_NEAR(z, 4661079.34858026, 1e-6);
    EXPECT_NEAR(x, expected[0], 1e-6);
    EXPECT_NEAR(y, expected[1], 1e-6);
    EXPECT_NEAR(z, expected[2], 1e-6);
}

// Record fills m_records, and Lines then runs them in order through one exporter, with m_spec
// supplying the format and decimals.
class ExportXyzCstTest : public ProjectRawTest {
protected:
    // A GNSS record of the point id with its position, time and baseline.
    CRawRecord* Record(const wchar_t* id, const wchar_t* time, const wchar_t* model, const wchar_t* refLat = L"47 15 30",
                       const wchar_t* refLon = L"8 30 0")
    {
        Add(id, 1, 1, 1);
        auto* r = new CRawRecord;
        r->m_Name = id;
        r->SetPointRecord(1);
        r->m_Latitude = 47.25;
        r->m_Longitude = 8.5;
        r->m_EllipsoidHeight = 550.123;
        r->m_Texts[CRawRecord::T_EPOCH_TIME] = time;
        r->m_Texts[CRawRecord::T_JOB_DATE] = L"03-05-2024";
        // The date comes out with slashes in place of the dashes. Stop minus start is 3725
        // seconds, which the duration column shows as 1:02:05.
        r->m_Texts[CRawRecord::T_START_SEC] = L"100000";
        r->m_Texts[CRawRecord::T_STOP_SEC] = L"103725";
        r->m_Texts[CRawRecord::T_SV_MIN] = L"7";
        r->m_Texts[CRawRecord::T_REF_ID] = L"BASE";
        r->m_Texts[CRawRecord::T_REF_LAT] = refLat;
        r->m_Texts[CRawRecord::T_REF_LON] = refLon;
        r->m_Texts[CRawRecord::T_REF_HGT] = L"500";
        r->m_Texts[CRawRecord::T_ANT_MEAS] = L"1.8";
        // The components 3, 4 and 12 give a whole slope distance: the square root of 9 + 16 + 144
        // is 13.
        r->m_Texts[CRawRecord::T_BL_DX] = L"3";
        r->m_Texts[CRawRecord::T_BL_DY] = L"4";
        r->m_Texts[CRawRecord::T_BL_DZ] = L"12";
        r->m_Texts[CRawRecord::T_BL_HP] = L"0.3";
        r->m_Texts[CRawRecord::T_BL_VP] = L"0.4";
        r->m_Texts[CRawRecord::T_CV_XX] = L"1e-6";
        r->m_Texts[CRawRecord::T_CV_SCALE] = L"0.5";
        r->m_Texts[CRawRecord::T_INSTRUMENT_MODEL] = model;
        m_records.Add(r);
        return r;
    }
    std::vector<std::vector<std::wstring>> Lines(CExportXyzCst& cst)
    {
        // The exporter carries values from one record to the next, so the order of the records
        // matters and a separate run needs a new exporter. Records that FillFromRecord turns down
        // add no line.
        std::vector<std::vector<std::wstring>> out;
        for (int i = 0; i < m_records.GetSize(); ++i)
            if (cst.FillFromRecord(m_records, i, m_spec, &m_store, true))
                out.push_back(Columns(cst.BuildLine(m_spec.GetDecimals())));
        return out;
    }

    // Declared before m_spec, which holds its address: members are built in declaration order and
    // destroyed in reverse, so the formats outlive the spec.
    CAsciiOutFormatCollection m_formats{nullptr};
    CAsciiOutSpec m_spec{&m_formats};
    CRawRecordCollection m_records;
};

TEST_F(ExportXyzCstTest, ColumnsOfARun)
{
    m_spec.m_OutputFormat = L"CST";
    m_spec.m_Precision = 7;
    Record(L"P1", L"23:59:30.0", L"");
    // This record differs from the first in two carried values: it has a receiver model, and its
    // reference latitude is zero.
    Record(L"P2", L"10:00:00", L"Rover X", L"0", L"8 30 0");
    Record(L"P3", L"", L"Rover X");   // no time: never written
    CExportXyzCst cst;
    cst.m_JobName = L"Job1";
    const auto lines = Lines(cst);
    ASSERT_EQ(lines.size(), 2u);
    double rover[3], reference[3];
    ClosedFormEcef(47.25, 8.5, 550.123, rover);
    ClosedFormEcef(47.0 + 15.0 / 60.0 + 30.0 / 3600.0, 8.5, 500.0, reference);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& c = lines[i];
        // Stops the test here on a wrong count, since the indexes below would run past the end of
        // the vector.
        ASSERT_EQ(c.size(), 38u);
        EXPECT_EQ(c[0], L"Job1");
        EXPECT_EQ(c[10], L"Job1");
        EXPECT_EQ(c[1], L"BASE");
        // Fixed columns 3 to 7, 14 and 16.
        EXPECT_EQ(c[2], L"--------");
        EXPECT_EQ(c[3], L"-----");
        EXPECT_EQ(c[4], L"--------");
        EXPECT_EQ(c[5], L"--------");
        EXPECT_EQ(c[6], L"-----");
        EXPECT_EQ(c[13], L"-----");
        EXPECT_EQ(c[15], L"          ");
        // The first record's empty receiver model stays for the whole file.
        EXPECT_EQ(c[12], L"");
        EXPECT_EQ(c[14], L"");
        // Precision code 7: 12 decimals in columns 17, 24 and 35.
        EXPECT_EQ(c[16], L"1.800000000000");
        EXPECT_EQ(c[23], L"13.000000000000");
        EXPECT_EQ(c[34], L"0.500000000000");
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(std::stod(c[17 + k]), rover[k], 1e-6);
            // A zero reference latitude repeats the previous reference.
            EXPECT_NEAR(std::stod(c[7 + k]), reference[k], 1e-6);
        }
        // The baseline component has eight decimals here, although precision code 7 gives twelve
        // elsewhere.
        EXPECT_EQ(c[20], L"3.00000000");
        EXPECT_EQ(c[26], L"1:02:05");
        EXPECT_EQ(c[27], L"7");
        EXPECT_EQ(c[28], L"1e-6");
        EXPECT_EQ(c[29], L"");   // a cofactor the record lacks is empty
        EXPECT_EQ(c[35], L"0.500000");
        // The 7 satellites are split into 4 and 3; the last column is the GLONASS count.
        EXPECT_EQ(c[36], L"4");
        EXPECT_EQ(c[37], L"3");
    }
    EXPECT_EQ(lines[0][11], L"P1");
    // The fraction after the "." is dropped. The end is the start plus the duration, and its hours
    // do not wrap at midnight: 23:59:30 plus 1:02:05 gives 25:01:35 under the same date.
    EXPECT_EQ(lines[0][24], L"03/05/2024 23:59:30");
    EXPECT_EQ(lines[0][25], L"03/05/2024 25:01:35");
    // A time without "." is taken whole.
    EXPECT_EQ(lines[1][24], L"03/05/2024 10:00:00");
    EXPECT_EQ(lines[1][25], L"03/05/2024 11:02:05");
}

// The rover height of a feet project gives the same geocentric position as
// in metres.
TEST_F(ExportXyzCstTest, FeetProjectGivesTheMetreResult)
{
    m_spec.m_OutputFormat = L"CST";
    m_spec.m_Precision = 7;
    Record(L"P1", L"12:00:00.0", L"R");
    CSurveyUtilityBase* util = GetVLBaseApp()->UtilBase();
    ASSERT_NE(util, nullptr);
    CExportXyzCst metres;
    const auto inMetres = Lines(metres);
    // The records stay as they are; just the unit setting changes between the two runs.
    util->SetUnitLen(LEN_FEET);
    CExportXyzCst feet;
    const auto inFeet = Lines(feet);
    // Restored before the assertions, because a failing ASSERT leaves the function at once and
    // would skip it.
    util->SetUnitLen(LEN_METERS);
    ASSERT_EQ(inMetres.size(), 1u);
    ASSERT_EQ(inFeet.size(), 1u);
    for (int k = 17; k < 20; ++k)
        EXPECT_NEAR(std::stod(inFeet[0][k]), std::stod(inMetres[0][k]), 1e-6);
}

// The header is comma-separated whatever the delimiter, word for word.
TEST(ExportXyzCstHeader, HeaderLine)
{
    // Binary mode keeps the line end a single "\n", which the last check relies on.
    const std::string path = vl::test::BuildDir() + "/cst_header.txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    CExportXyzCst::WriteHeader(f);
    // Closing flushes the buffered header, so it must come before the file is read back.
    std::fclose(f);
    const std::string header = vl::test::ReadHostFile(path);
    std::remove(path.c_str());
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), 37);
    EXPECT_NE(header.find("Antenna Hegiht(rov),"), std::string::npos);
    // These are two neighbouring headings, columns 24 and 25, with a space after the comma between
    // them.
    EXPECT_NE(header.find("Slope Distance, First Common Epoch,"), std::string::npos);
    // The expected ending is 24 characters long, counting the newline.
    EXPECT_EQ(header.substr(header.size() - 24), "Num of GLONASS Sat.Used\n");
}

} // namespace
