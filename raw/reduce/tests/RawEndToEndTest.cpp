// End to end: a small survey written through the record writers into a new
// project's raw file (plain and enciphered), reprocessed into a fresh
// project whose point database GDAL reads, and a line corrected in the
// viewer with a numbered backup.
#include "ProjectRawTestSupport.h"
#include "../../../totalstation/tests/PointsTestInstruments.h"
#include "../../../setup/tests/LentTraverseCtrl.h"

#include "CgPointsVL.h"
#include "Prompt.h"
#include "RawToolbar.h"
#include "SurveyUtility.h"
#include "DevicePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

void FixedClock(SYSTEMTIME* t)
{
    *t = SYSTEMTIME{};
    t->wYear = 2024;
    t->wMonth = 3;
    t->wDay = 5;
    t->wHour = 7;
    t->wMinute = 8;
    t->wSecond = 9;
}

class RawEndToEndTest : public ProjectRawTest, public ::testing::WithParamInterface<int> {
public:
    CLentTraverseCtrl m_traverse{m_app};

    // The reprocessing computes the shots with the program's drivers.
    CPointsTestInstruments m_instruments{m_app, nullptr};

    // Writes the survey the way the program's surveying code does.
    void WriteSurvey()
    {
        m_raw->SetClock(&FixedClock);
        m_app.GetT2()->SetTargetHeight(1.5, 4);   // the instrument height the driver holds
        ASSERT_EQ(m_raw->WriteJobHeader(0), 1);
        m_raw->WriteMode(0, LEN_METERS, ANG_DMS, 1.0, 0);
        Pnt station(L"1", 2000.0, 1000.0, 100.0);
        station.SetDesc(L"STN");
        Pnt backsight(L"2", 2000.0, 1100.0, 100.0);
        backsight.SetDesc(L"BS");
        m_raw->WriteStorePoint(station);
        m_raw->WriteStorePoint(backsight);
        m_raw->WriteHeights(1.5, 1.8, 1);
        m_raw->WriteSetup(&station, &backsight, 0.0, 0.0, 90.0, 100.0, 0.0, 0);
        Pnt shot(L"5", 2010.0, 1000.0, 99.7);
        shot.SetDesc(L"fence");
        const double reading[4] = {90.0, 90.0, 10.0, 1.8};
        m_raw->WriteSideShot(station, shot, reading, 0);
        Pnt extra(L"9", 2050.0, 1050.0, 101.0);
        extra.SetDesc(L"temp");
        m_raw->WriteStorePoint(extra);
        m_raw->WriteDeletedPoint(L"9");
        m_raw->Close();
    }
    CString RawName() const
    {
        return GetParam() ? L"\\VL Projects\\Job1\\Job1.rae" : L"\\VL Projects\\Job1\\Job1.raw";
    }
};

TEST_P(RawEndToEndTest, WrittenReprocessedReadByGdalAndEdited)
{
    const bool enciphered = GetParam() != 0;
    m_raw->m_Encipher = enciphered ? 1 : 0;
    ASSERT_EQ(m_raw->SetFile(RawName(), 5), 1);
    WriteSurvey();
    const std::string written = vl::test::ReadHostFile(vl::test::HostPath(RawName().GetString()));
    if (!enciphered) {
        EXPECT_EQ(written, vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/raw/survey_golden.raw"));
    } else {
        // Records, not lines: nothing of the text shows.
        EXPECT_EQ(written.find("SS,"), std::string::npos);
    }

    // A fresh project: its point database starts empty.
    std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Job2"));
    ResetPoints();
    ASSERT_EQ(m_points->OpenDatabase(L"\\VL Projects\\Job2\\Job2.dbf"), 1);
    ASSERT_EQ(m_raw->SetFile(RawName(), 2), 1);
    ASSERT_TRUE(Find(L"5"));
    EXPECT_NEAR(Find(L"5")->getEasting(), 2010.0, 1e-6);
    EXPECT_NEAR(Find(L"5")->getElevation(), 99.7, 1e-6);
    EXPECT_FALSE(Find(L"9"));
    m_points->CloseDatabase();

    bool ok = false;
    vl::test::RunCommand("ogrinfo --version >/dev/null 2>&1", ok);
    if (ok) {
        const std::string all = vl::test::RunCommand(
            "ogrinfo -ro -al '" + vl::path::ToHost(L"\\VL Projects\\Job2\\Job2.dbf") + "' 2>&1", ok);
        ASSERT_TRUE(ok) << all;
        // The deleted point's record is marked deleted; GDAL lists the live ones.
        std::size_t features = 0;
        for (std::size_t at = all.find("OGRFeature("); at != std::string::npos; at = all.find("OGRFeature(", at + 1))
            ++features;
        EXPECT_EQ(features, 3u) << all;
        EXPECT_NE(all.find("= fence"), std::string::npos) << all;
        EXPECT_NE(all.find("2010"), std::string::npos) << all;
        EXPECT_EQ(all.find("= temp"), std::string::npos) << all;
    } else {
        std::printf("ogrinfo is not installed (scripts/setup installs gdal-bin): the database was not read by GDAL\n");
    }

    // The viewer: correct the side shot's description and save.
    ASSERT_EQ(m_raw->SetFile(RawName(), 5), 1);
    CRawToolbar viewer;
    ASSERT_EQ(viewer.ShowModeless(1), 1);
    viewer.LoadRawFile();
    int row = -1;
    for (int i = 0; i < viewer.GetLineCount(); ++i)
        if (viewer.GetLine(i).Left(3) == L"SS,")
            row = i;
    ASSERT_GE(row, 0);
    const CString before = viewer.GetLine(row);
    viewer.GetGrid().SetSelectedRange(row, 0, row, 0);
    viewer.OnEditLine();
    CString edited = before;
    edited.Replace(L"--fence", L"--fence post");
    viewer.GetEdit().SetWindowText(edited);
    CPrompt::ScriptAnswer(1);
    viewer.OnApplyEdit();
    viewer.CloseModeless();
    // The numbered backup holds the file as it was (names are found without
    // regard to letter case, as on the device).
    std::string backup;
    for (const auto& e : std::filesystem::directory_iterator(vl::test::HostPath(L"\\VL Projects\\Job1"))) {
        std::string name = e.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name == (enciphered ? "job1_bak1.rae" : "job1_bak1.raw"))
            backup = vl::test::ReadHostFile(e.path().string());
    }
    EXPECT_EQ(backup, written);
    ASSERT_EQ(m_raw->SetFile(RawName(), 5), 1);
    const std::vector<CString> lines = m_raw->GetViewerLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(viewer.GetLineCount()));
    EXPECT_EQ(lines[static_cast<std::size_t>(row)], CString(L"--Edited, was: ") + before);
    EXPECT_EQ(lines[static_cast<std::size_t>(row) + 1], edited);
}

INSTANTIATE_TEST_SUITE_P(PlainAndEnciphered, RawEndToEndTest, ::testing::Values(0, 1));

} // namespace
