// A DXF export over an earlier one, on a full disk and under a killed
// program: the earlier export stays whole until the new one is complete.
#include "NDCDxf.h"

#include "../../foundation/tests/FoundationTestApp.h"
#include "DXFCollectionVL.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

namespace {

// Points only, as many as a case asks for.
class SafetyPointSource : public NDCDxfExportSource {
public:
    int GetPointCount() override { return count; }
    // Coordinates follow from the index, so the points differ from each other: index 0 gives id
    // "1" at 1000 east and 5000 north, index 19 gives id "20" at 1019 and 5019.
    bool GetPoint(int index, Point& out) override
    {
        out.id = std::to_wstring(index + 1).c_str();
        out.easting = 1000.0 + index;
        out.northing = 5000.0 + index;
        out.elevation = 100.0;
        out.description = L"KERB";
        return true;
    }
    int GetFigureCount() override { return 0; }
    bool GetFigure(int, Figure&) override { return false; }
    bool FindFeature(const CString&, Feature&) override { return false; }
    std::vector<AutomapLayer> GetAutomapLayers() override { return {}; }

    int count = 0;
};

class DxfExportSafety : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects")); }
    // Returns what WriteDxf returns, which the cases expect to be 1 for a complete export and 0
    // for a failed one. The point count sets how large the output gets.
    int Export(int points)
    {
        source.count = points;
        return dxf.GetReader()->WriteDxf(kPath, 0, 1, 1, nullptr, 1, nullptr, 1, nullptr, 0, nullptr, L"0.5", 0, 0,
                                         source);
    }
    static std::string Output() { return vl::test::ReadHostFile(vl::test::HostPath(kPath)); }
    // Counts whatever lies in the export folder, so a leftover temporary file shows as a number
    // above 1. The folder must exist, which SetUp sees to, because the iterator throws on a
    // missing one.
    static std::size_t FolderEntries()
    {
        const std::filesystem::directory_iterator entries(vl::test::HostPath(L"\\VL Projects"));
        return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
    }

    static constexpr const wchar_t* kPath = L"\\VL Projects\\export.dxf";
    CFoundationTestApp app;
    DXFCollectionVL dxf;
    SafetyPointSource source;
};

TEST_F(DxfExportSafety, FullDiskLeavesTheEarlierExportWhole)
{
    ASSERT_EQ(Export(20), 1);
    const std::string earlier = Output();
    ASSERT_NE(earlier.find("EOF"), std::string::npos);
    // With no room the first byte already fails; with 4096 bytes the export fails part way
    // through. The limit object lives for one pass only, so the export after the loop is expected
    // to succeed.
    for (const std::uint64_t room : {0u, 4096u}) {
        vl::test::FileSizeLimit full(room);
        EXPECT_EQ(Export(500), 0) << room;
    }
    EXPECT_EQ(Output(), earlier);
    EXPECT_EQ(FolderEntries(), 1u) << "no temporary file stays";
    EXPECT_EQ(Export(500), 1);
    EXPECT_GT(Output().size(), earlier.size());
}

TEST_F(DxfExportSafety, KilledExportLeavesTheEarlierOneAndTheNextExportClearsUp)
{
    ASSERT_EQ(Export(20), 1);
    const std::string earlier = Output();
    // The kill comes at the first byte, part way, and 10 bytes past the size of the earlier
    // export. The last needs an export larger than the earlier one, hence 500 points against 20.
    for (const std::uint64_t at : std::initializer_list<std::uint64_t>{1, 4096, earlier.size() + 10}) {
        ASSERT_TRUE(vl::test::RunKilledAtFileSize(at, [&] { Export(500); })) << at;
        EXPECT_EQ(Output(), earlier) << at;
    }
    // A killed program cannot tidy up after itself, so something besides the export stays in the
    // folder until the next export brings the count back to 1.
    EXPECT_GT(FolderEntries(), 1u);
    ASSERT_EQ(Export(500), 1);
    EXPECT_EQ(FolderEntries(), 1u);
    EXPECT_NE(Output(), earlier);
}

} // namespace
