// Exports killed at their hand-over points: a child process runs the export
// and stops itself at a write to the file or at a rename (KillAtHandOver.h),
// and is killed there. Whatever the point, the file the surveyor had is
// found whole (or for a shapefile set, the old set or the new one whole),
// and the sweep of the project's open leaves no temporary behind. The stop is an event in
// the child, never a time, so every kill lands at the same point however
// loaded the machine is.
#include "FileExportTestSupport.h"

#include "AsciiOutEngine.h"
#include "AsciiOutFormatCollection.h"
#include "AsciiOutSpec.h"
#include "DictionaryTestSupport.h"
#include "ExportCR5.h"
#include "ExportFieldBook.h"
#include "ExportShapefiles.h"
#include "ExportTemporaries.h"
#include "FeatureDB.h"
#include "KmlFile.h"
#include "SimaFile.h"

#include "../../raw/tests/KillAtHandOver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The temporaries and set markers of saves in the folder, by the program's
// pattern ".<name>.<16 hex digits>.tmp" / ".set".
std::vector<std::string> Leftovers(const std::string& folder)
{
    static const std::regex pattern(R"(^\..+\.[0-9a-f]{16}\.(tmp|set)$)");
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (std::regex_match(e.path().filename().string(), pattern))
            found.push_back(e.path().filename().string());
    return found;
}

std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// The number of points of a whole PointZ set (the .shp's records of 36
// bytes, as long as its header says, the .shx's entries and the .dbf's
// records all agreeing), or -1 for a set that is missing, cut or mixed.
long WholeSetCount(const std::string& shp, const std::string& shx, const std::string& dbf)
{
    if (shp.size() < 100 || shx.size() < 100 || dbf.size() < 32 || (shx.size() - 100) % 8 != 0)
        return -1;
    const std::size_t n = (shx.size() - 100) / 8;
    if (shp.size() != 100 + 36 * n || BigEndian32(shp, 24) * 2u != shp.size() ||
        BigEndian32(shx, 24) * 2u != shx.size() || LittleEndian32(dbf, 4) != n)
        return -1;
    const std::size_t header = static_cast<unsigned char>(dbf[8]) | static_cast<unsigned char>(dbf[9]) << 8;
    const std::size_t record = static_cast<unsigned char>(dbf[10]) | static_cast<unsigned char>(dbf[11]) << 8;
    if (dbf.size() != header + record * n + 1)
        return -1;
    return static_cast<long>(n);
}

class ExportKillTest : public FileExportTest {
public:
    void SetUp() override
    {
        FileExportTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::test::InstallDictionaries(L"\\Programs\\Veltrano", true);
        fs::remove_all(vl::test::HostPath(L"\\VL Projects\\Job1\\Shapefile Export"));
        // Enough points that each file takes more than one write.
        for (int i = 1; i <= kPoints; ++i)
            AddPoint();
    }
    void TearDown() override
    {
        killat::Reset();
        FileExportTest::TearDown();
    }
    void AddPoint()
    {
        ++m_count;
        const std::wstring id = std::to_wstring(m_count);
        Store(id.c_str(), 5000.0 + m_count, 2000.0 + 0.5 * m_count, 100.0 + m_count, L"FENCE POST", L"note");
    }
    // The project's sweep on open, and nothing is left behind.
    void OpenAndExpectNoLeftovers()
    {
        vl::io::RemoveExportTemporaries(kFolder);
        EXPECT_EQ(Leftovers(Host(L"")), std::vector<std::string>{});
        EXPECT_EQ(Leftovers(Host(L"Shapefile Export")), std::vector<std::string>{});
    }

    static constexpr int kPoints = 400;
    static constexpr int kKills = 100;
    int m_count = 0;
    FileExportCoords m_coords;
    ScopedServices<CCoordsServices> m_installed{&m_coords};
    CAsciiOutFormatCollection m_formats{nullptr};
    CAsciiOutSpec m_spec{&m_formats};
};

struct SingleFileExport {
    const char* name;
    const wchar_t* file;
    bool refusesExisting;   // the export writes no file over one there
    std::function<int(ExportKillTest&, const std::wstring& path)> run;   // 1 when written
};

// Files replaced whole: a kill before a write of the file or before its
// rename leaves the old file as it was (no file where the export makes only
// new ones), and the open's sweep takes the temporary; a rename that fails
// is reported as a failed export.
TEST_F(ExportKillTest, KilledExportsLeaveTheOldFileWhole)
{
    static const SYSTEMTIME kNow = {2025, 3, 0, 1, 14, 15, 2, 0};
    const SingleFileExport exports[] = {
        {"ASCII", L"points.csv", false,
         [](ExportKillTest& t, const std::wstring& path) {
             t.m_spec.m_OutputFormat = L"Standard";
             CAsciiOutEngine engine;
             CString summary, error;
             return engine.ExportAscii(path.c_str(), L"", &t.m_spec, &t.m_store, &summary, &error, nullptr);
         }},
        {"KML", L"points.kml", false,
         [](ExportKillTest&, const std::wstring& path) {
             KmlFile kml;
             CString error;
             return kml.Export(path.c_str(), L"Job1", &error);
         }},
        {"SIMA", L"points.sim", false,
         [](ExportKillTest&, const std::wstring& path) {
             SimaFile sima;
             CString error;
             return sima.Export(path.c_str(), L"Job1", &error);
         }},
        {"CR5", L"points.cr5", true,
         [](ExportKillTest& t, const std::wstring& path) {
             CExportCR5 cr5;
             CString error;
             return cr5.Write(&t.m_store, path.c_str(), error);
         }},
        {"FieldBook", L"points.fbk", false,
         [](ExportKillTest&, const std::wstring& path) {
             CString error;
             return ExportFieldBook(path.c_str(), L"Job1", &error, &kNow);
         }},
    };
    const killat::Point points[] = {{false, 0}, {false, 1}, {true, 0}};
    // Each export is checked on its own: a failure of one stops only its
    // kills.
    const auto check = [&](const SingleFileExport& e) {
        SCOPED_TRACE(e.name);
        const std::wstring path = Path(e.file);
        const std::string host = Host(e.file);
        fs::remove(host);
        if (!e.refusesExisting)
            ASSERT_EQ(e.run(*this, path), 1);
        for (int i = 0; i < kKills; ++i) {
            const killat::Point& point = points[i % std::size(points)];
            SCOPED_TRACE(testing::Message() << "kill " << i << (point.atRename ? " at rename " : " at write ")
                                            << point.index);
            const bool existed = fs::exists(host);
            const std::string old = existed ? vl::test::ReadHostFile(host) : std::string();
            AddPoint();   // the killed export would write other bytes
            ASSERT_TRUE(killat::KillAt(point, [&] { e.run(*this, path); })) << "the export never reached the point";
            ASSERT_EQ(fs::exists(host), existed);
            if (existed)
                ASSERT_EQ(vl::test::ReadHostFile(host), old);
            OpenAndExpectNoLeftovers();
        }
        // An export whose file cannot be put in place says so and leaves
        // the old file (or none) and no temporary.
        const bool existed = fs::exists(host);
        const std::string old = existed ? vl::test::ReadHostFile(host) : std::string();
        AddPoint();
        killat::failRenames = true;
        const int failed = e.run(*this, path);
        killat::failRenames = false;
        EXPECT_EQ(failed, 0);
        ASSERT_EQ(fs::exists(host), existed);
        if (existed)
            EXPECT_EQ(vl::test::ReadHostFile(host), old);
        EXPECT_EQ(Leftovers(Host(L"")), std::vector<std::string>{});
        // The next export writes the file whole.
        ASSERT_EQ(e.run(*this, path), 1);
        const std::string written = vl::test::ReadHostFile(host);
        fs::remove(host);
        ASSERT_EQ(e.run(*this, path), 1);
        EXPECT_EQ(vl::test::ReadHostFile(host), written);
    };
    for (const SingleFileExport& e : exports)
        check(e);
}

// A shapefile's .shp, .shx and .dbf are replaced as one set: a kill before
// any of its renames leaves, once the open's sweep has run, the new set
// whole (the set was decided before its first rename), never a mix, and no
// temporary or marker.
TEST_F(ExportKillTest, KilledShapefileExportsLeaveOneWholeSet)
{
    const std::string folder = Host(L"Shapefile Export") + "/";
    const auto run = [] {
        CFeatureDB db;
        return ExportShapefiles(&db, vl::io::SHAPE_POINTS, 0);
    };
    ASSERT_EQ(run(), 1);
    const auto count = [&] {
        return WholeSetCount(vl::test::ReadHostFile(folder + "Job1.shp"), vl::test::ReadHostFile(folder + "Job1.shx"),
                             vl::test::ReadHostFile(folder + "Job1.dbf"));
    };
    ASSERT_EQ(count(), kPoints) << fs::file_size(folder + "Job1.shp") << " " << fs::file_size(folder + "Job1.shx") << " "
                                << fs::file_size(folder + "Job1.dbf");
    for (int i = 0; i < kKills; ++i) {
        const int rename = i % 3;
        SCOPED_TRACE(testing::Message() << "kill " << i << " at rename " << rename);
        AddPoint();
        ASSERT_TRUE(killat::KillAt({true, rename}, [&] { run(); })) << "the export never reached the point";
        OpenAndExpectNoLeftovers();
        ASSERT_EQ(count(), m_count);
    }
}

} // namespace
