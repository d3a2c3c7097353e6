// The average point report: its header, the point summary, the order of the
// observation lines (used GNSS, total station, user; unused after their
// heading), the signed number columns, and a page that xmllint accepts.
#include "../../points/tests/RawReplayTestSupport.h"

#include "CoordAvCollectionManager.h"
#include "LoadStr.h"
#include "PntAverageReport.h"

#include <cstdlib>
#include <filesystem>

namespace {

std::vector<CString> Lines(const CPntAverageReport& report)
{
    std::vector<CString> out;
    const CStringArray& lines = report.GetLines();
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
        out.push_back(lines[i]);
    return out;
}

class PntAverageReportTest : public RawReplayTest {
protected:
    void SetUp() override
    {
        RawReplayTest::SetUp();
        if (HasFatalFailure())
            return;
        WriteRaw({"JB,NMJob1,DT03-05-2024,TM07:08:09"});
        ASSERT_EQ(m_raw->ProcessFile(1, CString(), 1), 1);
        m_app.GetCoordAvManager()->Clear();
    }
};

TEST_F(PntAverageReportTest, HeaderOnlyWithoutAveragedPoints)
{
    CPntAverageReport report;
    report.BuildBody();
    const auto lines = Lines(report);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], CString());
    EXPECT_EQ(lines[1].Left(2 + CString(CLoadStr(16522)).GetLength()), L"--" + CString(CLoadStr(16522)));
    EXPECT_NE(lines[4].Find(L"03-05-2024"), -1);
    EXPECT_NE(lines[5].Find(L"07:08:09"), -1);
    // The labels line up: every value starts in the same column.
    EXPECT_EQ(lines[4].Find(L"03-05-2024"), lines[5].Find(L"07:08:09"));
    EXPECT_EQ(lines[10].Left(2 + CString(CLoadStr(16540)).GetLength()), L"--" + CString(CLoadStr(16540)));
}

TEST_F(PntAverageReportTest, SummaryAndObservationLinesInSourceOrder)
{
    CgPoint* p = Add(L"5", 11.0, 21.0, 2.0, L"peg");
    auto* entry = new CCoordAverager;
    entry->SetPoint(p);
    entry->AddObservation(Pnt(L"5", 20.0, 10.0, 1.0), 1, AVG_SOURCE_TS, L"2015-03-02T10:11:12");
    entry->AddObservation(Pnt(L"5", 22.0, 12.0, 3.0), 1, AVG_SOURCE_GNSS, L"2015-03-02T10:20:00")
        ->SetGnssDetails(1.2, 9, 0.01, 0.01, 0.02, L"Fixed");
    entry->AddObservation(Pnt(L"5", 21.0, 11.0, 2.0), 0, AVG_SOURCE_USER, L"2015-03-02T11:00:00");
    ASSERT_EQ(m_app.GetCoordAvManager()->AddAverager(entry), 1);
    // An entry without a point gives its empty line only.
    auto* loose = new CCoordAverager;
    loose->AddObservation(Pnt(L"9", 1.0, 1.0, 1.0), 1, AVG_SOURCE_USER, L"");
    ASSERT_EQ(m_app.GetCoordAvManager()->AddAverager(loose), 1);

    CPntAverageReport report;
    report.BuildBody();
    auto lines = Lines(report);
    ASSERT_EQ(lines.size(), 11u + 1 + 1 + 5 + 2 + 2);
    lines.erase(lines.begin(), lines.begin() + 11);
    // The entry without a point sorts first (empty name).
    EXPECT_EQ(lines[0], CString());
    EXPECT_EQ(lines[1], CString());
    // Summary: id, stored coordinates, description, deviations about them.
    EXPECT_EQ(lines[2].Left(CString(CLoadStr(27551)).GetLength() + 1), CString(CLoadStr(27551)) + L":");
    EXPECT_NE(lines[2].Find(L"5"), -1);
    EXPECT_NE(lines[2].Find(L"peg"), -1);
    EXPECT_NE(lines[3].Find(L"11.000"), -1);
    EXPECT_NE(lines[3].Find(L"1.000"), -1);   // SD north of 10 and 12 about 11
    EXPECT_NE(lines[6].Find(CString(CLoadStr(16531))), -1);   // standard method
    const CString prefix = L"-- " + CString(CLoadStr(16237));
    // GNSS first, then total station; the unused user observation after its heading.
    EXPECT_EQ(lines[7], prefix + L" 1   (2015-03-02 10:20:00)  dN: -1.000  dE: -1.000  dZ: -1.000  ");
    EXPECT_EQ(lines[8], prefix + L" 0   (2015-03-02 10:11:12)  dN:  1.000  dE:  1.000  dZ:  1.000  ");
    EXPECT_EQ(lines[9], CString(L"Unused Observations"));
    // A difference of exactly 0 has no leading blank.
    EXPECT_EQ(lines[10], prefix + L" 2   (2015-03-02 11:00:00)  dN: 0.000   dE: 0.000   dZ: 0.000   ");
}

TEST_F(PntAverageReportTest, WeightedEntryListsDeviationsAndThePagePassesXmllint)
{
    CgPoint* p = Add(L"A<1>", 10.0, 20.0, 1.0, L"a & b");
    auto* entry = new CCoordAverager;
    entry->SetPoint(p);
    entry->SetMethod(1);
    entry->AddObservation(Pnt(L"A<1>", 20.0, 10.0, 1.0), 1, AVG_SOURCE_GNSS, L"2015-03-02T10:11:12")
        ->SetGnssDetails(1.25, 9, 0.012, 0.015, 0.02, L"Fixed");
    ASSERT_EQ(m_app.GetCoordAvManager()->AddAverager(entry), 1);

    const wchar_t* path = L"\\VL Projects\\Job1\\average.html";
    const std::string page = vl::test::HostPath(path);
    CPntAverageReport report;
    report.Export(path, CLoadStr(16519), 1);
    ASSERT_EQ(report.IsWritten(), 1);
    const auto lines = Lines(report);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 3].Find(CString(CLoadStr(16530))), -1);   // weighted method
    EXPECT_EQ(lines.back(), L"-- " + CString(CLoadStr(16237)) + L" 0 " + CString(CLoadStr(16539)) +
                                L":  0.012,  0.015,  0.020 PDOP:  1.25");

    // A copy beside the screenshots, to look at.
    std::filesystem::create_directories(vl::test::BuildDir() + "/screenshots");
    std::filesystem::copy_file(page, vl::test::BuildDir() + "/screenshots/average_report.html",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string command = "xmllint --html --noout '" + page + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace
