// The GNSS survey report rebuilt from raw records: which records write which
// blocks, the column layout, the once-only sections, the repeated headings,
// and the page written by one pass over the project's raw file.
#include "FileExportTestSupport.h"

#include "CoordsServices.h"
#include "DictionaryTestSupport.h"
#include "ExportGnssReport.h"
#include "GPSPosition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CString GrLabel(const wchar_t* label, const wchar_t* value)
{
    return CExportReportBase::PadText(label, L" ", 26) + value;
}

CString GrRule(const wchar_t* heading)
{
    return CExportReportBase::PadText(heading, L"-", 61);
}

CString GrPad(const wchar_t* text, unsigned width)
{
    return CExportReportBase::PadText(text, L" ", width);
}

class ExportGnssReportTest : public FileExportTest {
protected:
    void SetUp() override
    {
        FileExportTest::SetUp();
        m_coords.m_Key.Empty();
    }
    std::vector<CString> Body(const std::vector<const wchar_t*>& lines)
    {
        m_report.Reset();
        for (const wchar_t* line : lines)
            m_report.Write(line);
        std::vector<CString> body;
        for (INT_PTR i = 0; i < m_report.GetLines().GetSize(); ++i)
            body.push_back(m_report.GetLines().GetAt(i));
        return body;
    }
    static bool Has(const std::vector<CString>& body, const CString& line)
    {
        return std::find(body.begin(), body.end(), line) != body.end();
    }

    FileExportCoords m_coords;
    ScopedServices<CCoordsServices> m_installed{&m_coords};
    CExportGnssReport m_report;
};

// Whole bodies of small raw files: each shows one rule of the report.
TEST_F(ExportGnssReportTest, RecordsWriteTheirBlocks)
{
    const CString adjusted = GrRule(L"--Adjusted Points");
    struct Case {
        const char* name;
        std::vector<const wchar_t*> raw;
        std::vector<CString> body;
    } cases[] = {
        {"nothing known", {L"SP,PN1,N 1.0,E 2.0,EL3.0,--x", L"XX,whatever", L""}, {}},
        // Without EP the point is a plain block: no id, the unit glued on,
        // a number that does not read printed as written.
        {"plain point in feet",
         {L"MO,AD0,UN0,SF1.0", L"GS,PN12,N 5000.00001,E 1000,EL100,--CP", L"GK,PN13,N abc,E 1,EL2,--"},
         {GrLabel(L"Distance Unit:", L"Feet"), GrLabel(L"Northing:", L"5000.0000ft"),
          GrLabel(L"Easting:", L"1000.0000ft"), GrLabel(L"Elevation:", L"100.0000ft"), GrLabel(L"Description:", L"CP"),
          GrLabel(L"Northing:", L"abcft"), GrLabel(L"Easting:", L"1.0000ft"), GrLabel(L"Elevation:", L"2.0000ft"),
          GrLabel(L"Description:", L"")}},
        // The method heading is written even without a single key; scale
        // factors have no heading of their own; unknown keys are passed over.
        {"transformation notes",
         {L"--  Similarity: ", L"--  Helmert: Tx=1.5,Bogus=3,Scale=1.000002", L"--  Scale: Grid=0.9996,Combined=0.9995"},
         {L"", GrRule(L"--Local Transformation"), L"", GrLabel(L"Method:", L"Similarity"), L"",
          GrRule(L"--Local Transformation"), L"", GrLabel(L"Method:", L"Helmert"), GrLabel(L"Tx:", L"1.5"),
          GrLabel(L"Scale:", L"1.000002"), GrLabel(L"Grid Factor:", L"0.9996"),
          GrLabel(L"Combined Factor:", L"0.9995")}},
        // Adjusted points are copied as written; one heading for a run.
        {"adjusted points",
         {L"AP,PN7,N 5000.1234,E 12.5,EL-3,--TOP", L"AP,PN8,N 1,E 2,EL3,--"},
         {L"", adjusted, L"", GrLabel(L"Point ID:", L"7"), GrLabel(L"Northing:", L"5000.1234"),
          GrLabel(L"Easting:", L"12.5"), GrLabel(L"Elevation:", L"-3"), GrLabel(L"Description:", L"TOP"), L"",
          GrLabel(L"Point ID:", L"8"), GrLabel(L"Northing:", L"1"), GrLabel(L"Easting:", L"2"),
          GrLabel(L"Elevation:", L"3"), GrLabel(L"Description:", L"")}},
        // A mount point change writes the reference of the same note.
        {"reference station",
         {L"--GNSS Statistics RT: RefID=0042,RefLat=N33,RefLon=W117,RefHgt=12.5,RefFormat=RTCM3,MountPoint=VRS"},
         {L"", GrRule(L"--Reference Information"), L"", GrLabel(L"Reference ID:", L"0042"),
          GrLabel(L"Mount Point:", L"VRS"), GrLabel(L"Reference Format:", L"RTCM3"), GrLabel(L"Latitude:", L"N33"),
          GrLabel(L"Longitude:", L"W117"), GrLabel(L"Ellipsoid Height:", L"12.5")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CString> body = Body(c.raw);
        ASSERT_EQ(body.size(), c.body.size());
        for (std::size_t i = 0; i < body.size(); ++i)
            EXPECT_EQ(body[i], c.body[i]) << i;
    }
}

// The project block once per pass; the unit at the first MO, the parameter
// sections only at the first MO after the first JB.
TEST_F(ExportGnssReportTest, ProjectUnitAndParametersOnce)
{
    vl::test::InstallDictionaries(L"\\Programs\\Veltrano", true);
    CGPSPosition library;
    ASSERT_EQ(library.OpenCoordSysDictionaries(0), 1);   // as the program does at its start
    m_coords.m_Key = L"UTM83-11";
    const std::vector<CString> body =
        Body({L"MO,AD0,UN1,SF1.0", L"JB,NMJob1,DT03-05-2024,TM07:08:09", L"JB,NMOther,DT01-01-2000,TM00:00:00",
              L"MO,AD0,UN2,SF1.0", L"MO,AD0,UN2,SF1.0"});
    CString vertical;
    CGPSPosition::DescribeVerticalDatum(0, L"", L"UTM83-11", 0, &vertical);
    ASSERT_GE(body.size(), 12u);
    const std::vector<CString> head = {GrLabel(L"Distance Unit:", L"Meters"),
                                       GrRule(L"--Project Information"),
                                       L"",
                                       GrLabel(L"Project Name:", L"Job1"),
                                       GrLabel(L"Creation Date:", L"03-05-2024"),
                                       GrLabel(L"Creation Time:", L"07:08:09"),
                                       GrLabel(L"Horizontal System:", L"UTM83-11"),
                                       GrLabel(L"Vertical System:", vertical),
                                       L"",
                                       GrRule(L"--Datum Parameters"),
                                       L""};
    for (std::size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(body[i], head[i]) << i;
    EXPECT_NE(vertical.Find(L"GRS 1980"), -1) << vl::enc::ToUtf8(vertical.GetString());
    EXPECT_FALSE(Has(body, GrLabel(L"Project Name:", L"Other")));
    EXPECT_FALSE(Has(body, GrLabel(L"Distance Unit:", L"Feet US")));
    EXPECT_TRUE(Has(body, GrRule(L"--Projection Parameters")));
    EXPECT_TRUE(Has(body, GrLabel(L"Scale reduction:", L"0.999600000")));
    EXPECT_TRUE(Has(body, GrRule(L"--Ellipsoid Parameters")));
    EXPECT_TRUE(Has(body, GrLabel(L"Equatorial radius (m):", L"6378137.000000")));
    EXPECT_EQ(std::count(body.begin(), body.end(), GrRule(L"--Datum Parameters")), 1);
}

// A stored point after EP: the statistics of the notes before it, the time
// up to its ".", SVMin cut to a whole number in a 20-wide column, the
// antenna block only when the antenna changed, the headings repeated after
// an adjusted point, and RH on both horizontal RMS lines.
TEST_F(ExportGnssReportTest, DetailedPointBlocks)
{
    const std::vector<CString> body = Body({
        L"MO,AD0,UN1,SF1.0",
        L"AH,DC0,MA1.8004,ME2,RA1.8",
        L"--Antenna: Meas=Bottom,NGS_ID=TRM  55971.00     NONE,NGS_L1=0.066,NGS_L2=0.058",
        L"--GNSS Statistics RT: Obs=5,Solution=Fixed,PDOPMax=1.456,SVMin=7.9,MountPoint=",
        L"EP,TM10:20:30.5000,LA33.1,LN-117.2,HT12.0,RN0.011,RE0.012,RV0.020,DH0.8,DV1.1,GM3,CL1",
        L"GS,PN100,N 5000.12345,E 1000,EL100,--FENCE",
        L"GS,PN101,N 1,E 2,EL3,--",
        L"AP,PN100,N 5000.1,E 1000,EL100,--FENCE",
        L"EP,TM11:00:00,LA33.1,LN-117.2,HT12.0,RH0.015,RV0.030,DH0.9,DV1.2,GM3,CL1",
        L"GS,PN102,N 7,E 8,EL9,--",
    });
    const CString sats = GrPad(L"7", 20);
    const std::vector<CString> first = {
        L"", GrRule(L"--Measured Points"), L"",
        GrPad(L"Antenna NGS_ID:", 16) + L"TRM 55971.00 NONE",
        GrPad(L"NGS_L1:", 16) + GrPad(L"0.066", 20) + GrPad(L"NGS_L2:", 16) + L"0.058",
        L"",
        GrPad(L"Point ID:", 16) + GrPad(L"100", 20) + GrPad(L"Description:", 16) + L"FENCE",
        GrPad(L"Antenna Height:", 16) + GrPad(L"1.800", 20) + GrPad(L"Solution:", 16) + L"Fixed",
        GrPad(L"No. Satellites:", 16) + sats + GrPad(L"No. Epochs:", 16) + L"5",
        GrPad(L"GPS Start Time:", 16) + L"10:20:30",
        GrPad(L"Northing:", 16) + GrPad(L"5000.1235", 20) + GrPad(L"RMS North:", 16) + L"0.011",
        GrPad(L"Easting:", 16) + GrPad(L"1000.0000", 20) + GrPad(L"RMS East:", 16) + L"0.012",
        GrPad(L"Elevation:", 16) + GrPad(L"100.0000", 20) + GrPad(L"RMS Elev:", 16) + L"0.020",
        L"    " + GrPad(L"HDOP:", 8) + L"0.8" + L"       " + GrPad(L"VDOP:", 8) + L"1.1" + L"      " +
            GrPad(L"PDOP:", 8) + L"1.46",
    };
    ASSERT_GE(body.size(), 1 + first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(body[1 + i], first[i]) << i;
    // The second point: same antenna, no antenna block, no new heading.
    EXPECT_EQ(body[1 + first.size()], L"");
    EXPECT_EQ(body[2 + first.size()], GrPad(L"Point ID:", 16) + GrPad(L"101", 20) + GrPad(L"Description:", 16));
    EXPECT_EQ(std::count(body.begin(), body.end(), GrPad(L"Antenna NGS_ID:", 16) + L"TRM 55971.00 NONE"), 1);
    EXPECT_EQ(std::count(body.begin(), body.end(), GrRule(L"--Measured Points")), 2);
    EXPECT_TRUE(Has(body, GrPad(L"Northing:", 16) + GrPad(L"7.0000", 20) + GrPad(L"RMS North:", 16) + L"0.015"));
    EXPECT_TRUE(Has(body, GrPad(L"Easting:", 16) + GrPad(L"8.0000", 20) + GrPad(L"RMS East:", 16) + L"0.015"));
    EXPECT_TRUE(Has(body, GrPad(L"Elevation:", 16) + GrPad(L"9.0000", 20) + GrPad(L"RMS Elev:", 16) + L"0.030"));
    EXPECT_TRUE(Has(body, GrPad(L"GPS Start Time:", 16) + L"11:00:00"));
}

// Export runs one pass over the project's raw file and writes the page; a
// page that cannot be written is answered 0 with the reason, and the
// report is empty again afterwards.
TEST_F(ExportGnssReportTest, ExportWritesThePageOfThePass)
{
    WriteRaw({"JB,NMJob1,DT03-05-2024,TM07:08:09", "MO,AD0,UN1,SF1.0", "GS,PN1,N 1,E 2,EL3,--A&B <C>"});
    CExportGnssReport report;
    ASSERT_EQ(report.Export(Path(L"report.html").c_str(), L"GNSS Survey Report", 0), 1);
    EXPECT_EQ(report.GetLines().GetSize(), 0);
    const std::string page = Bytes(L"report.html");
    EXPECT_NE(page.find("Project Name:             Job1"), std::string::npos);
    EXPECT_NE(page.find("Description:              A&amp;B &lt;C&gt;"), std::string::npos);
    int status = -1;
    const std::string lint = vl::filetest::Run("xmllint --html --noout " + vl::filetest::Quote(Host(L"report.html")),
                                               &status);
    EXPECT_EQ(status, 0) << lint;

    // An empty raw file: a page with an empty body.
    WriteRaw({});
    ASSERT_EQ(report.Export(Path(L"empty.html").c_str(), L"GNSS Survey Report", 0), 1);
    EXPECT_NE(Bytes(L"empty.html").find("<pre>\r\n</pre>"), std::string::npos);

    EXPECT_EQ(report.Export(L"\\No Such Folder\\report.html", L"GNSS Survey Report", 0), 0);
    EXPECT_EQ(report.GetError(), CString(CLoadStr(62444)));
    EXPECT_EQ(report.Export(Path(L"skipped.html").c_str(), L"GNSS Survey Report", 1), 0);
    EXPECT_FALSE(std::filesystem::exists(Host(L"skipped.html")));
}

} // namespace
