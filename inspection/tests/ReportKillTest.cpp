// An inspection report killed while it is written: the child writing the
// event's JSON report stops before a write of the file or before its rename
// and is killed there. The report written before is found whole, and the
// project's open sweeps the temporaries from the event's report folder.
#include "ConstInspManager.h"
#include "ExportTemporaries.h"
#include "InspectionTestApp.h"

#include "../../raw/tests/KillAtHandOver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

class ReportKillTest : public InspProjectTest {
protected:
    void TearDown() override
    {
        killat::Reset();
        InspProjectTest::TearDown();
    }
};

TEST_F(ReportKillTest, AKilledJsonReportLeavesTheOldReportWhole)
{
    ConstInspManager manager;
    AddEvent(manager, L"E1", L"Ann");
    manager.GetEvents()->SetCurrent(manager.GetEvents()->GetAt(0));
    AddCode(L"CURB", L"Curb", L"m", 1);
    for (int i = 1; i <= 200; ++i)
        AddPoint(std::to_wstring(i).c_str(), L"CURB", L"E1", i, 2.0 * i, 0.5 * i);
    ASSERT_EQ(manager.CollectEventPoints(L"E1"), 1);
    const CString folder = CString(kInspFolder) + L"Event Reports\\E1\\";
    std::filesystem::create_directories(InspHost(folder));
    const CString path = folder + L"Bridge_E1_01.json";
    const std::string host = InspHost(path);
    // The name of the KML beside it changes what is written.
    const auto write = [&](const wchar_t* kml) { return manager.WriteJsonReport(path, kml); };
    ASSERT_EQ(write(L"Bridge_E1_01.kml"), 1);
    const std::string old = vl::test::ReadHostFile(host);
    const killat::Point points[] = {{false, 0}, {true, 0}};
    for (const killat::Point& point : points) {
        SCOPED_TRACE(testing::Message() << (point.atRename ? "at rename " : "at write ") << point.index);
        ASSERT_TRUE(killat::KillAt(point, [&] { write(L"Other.kml"); })) << "the report never reached the point";
        EXPECT_EQ(vl::test::ReadHostFile(host), old);
    }
    vl::io::RemoveExportTemporaries(kInspFolder);
    static const std::regex leftover(R"(^\..+\.[0-9a-f]{16}\.tmp$)");
    for (const auto& e : std::filesystem::directory_iterator(InspHost(folder)))
        EXPECT_FALSE(std::regex_match(e.path().filename().string(), leftover)) << e.path();
    ASSERT_EQ(write(L"Other.kml"), 1);
    EXPECT_NE(vl::test::ReadHostFile(host), old);
}

} // namespace
