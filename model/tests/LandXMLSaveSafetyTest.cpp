// Saving LandXML over a file the program did not write, on a full disk and
// under a killed program: the original is never lost, its ".bak" is always a
// whole copy (one cut short is made again), and the temporary files of saves
// that failed or were killed go at the next save.
#include "LandXMLTestSupport.h"

#include "ModelTestApp.h"
#include "WinFile.h"

#include <filesystem>

namespace {

using namespace vl::test;
using namespace vl::test::landxml;

class LandXMLSaveSafetyTest : public LandXMLTest {
protected:
    void SetUp() override
    {
        LandXMLTest::SetUp();
        m_doc.BuildSegmentTree(0, false);
        auto* points = m_doc.AdoptPoints(new CgPointsVL(&m_doc));
        points->SetName(L"Job1");
        for (int i = 1; i <= 10; ++i)
            points->AddPoint(std::make_unique<CgPoint>(std::to_wstring(i).c_str(), 1000.0 + i, 5000.0 + i, 100.0));
    }
    // The program keeps no ".bak" of a file it wrote itself in this run, so
    // each case saves over a file of its own.
    void UseFile(const std::wstring& name) { m_path = L"\\VL Projects\\Job1\\" + name; }
    bool Save() { return m_doc.WriteLandXMLFile(m_path.c_str(), 1, 1, 0, 1, 1, 1); }
    std::string Host() const { return HostPath(m_path); }
    void PutFile(const std::string& bytes) const { Put(m_path, bytes); }
    void PutBackup(const std::string& bytes) const { Put(m_path + L".bak", bytes); }
    // A LandXML file from elsewhere of about `bytes` bytes.
    static std::string Original(std::size_t bytes)
    {
        std::string text = "<?xml version=\"1.0\"?>\n<LandXML version=\"1.2\"><CgPoints>\n";
        for (int i = 0; text.size() < bytes; ++i)
            text += "<CgPoint name=\"P" + std::to_string(i) + "\">5000.0 1000.0 100.0</CgPoint>\n";
        return text + "</CgPoints></LandXML>\n";
    }
    // Names in the project folder other than the saved files and their ".bak".
    static std::vector<std::string> Leftovers()
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(HostPath(L"\\VL Projects\\Job1"))) {
            const std::string name = e.path().filename().string();
            if (name.front() == '.')
                names.push_back(name);
        }
        return names;
    }

    ModelTestApp m_app;
    LXDocVL m_doc;
    std::wstring m_path;
};

// The disk fills while the original is copied: the save fails, the original
// and no part of a ".bak" remain; a ".bak" cut short by an earlier version is
// made again before the original is replaced.
TEST_F(LandXMLSaveSafetyTest, FullDiskDuringTheBackupKeepsTheOriginal)
{
    const std::string original = Original(280000);
    UseFile(L"design.xml");
    PutFile(original);
    {
        FileSizeLimit full(61440);
        EXPECT_FALSE(Save());
    }
    EXPECT_EQ(ReadHostFile(Host()), original);
    EXPECT_FALSE(std::filesystem::exists(Host() + ".bak"));
    EXPECT_TRUE(Leftovers().empty());

    PutBackup(original.substr(0, 61440));
    ASSERT_TRUE(Save());
    EXPECT_EQ(ReadHostFile(Host() + ".bak"), original);
    EXPECT_NE(ReadHostFile(Host()), original);
    EXPECT_TRUE(Leftovers().empty());
}

// Killed while the original is copied (at several points) or while the new
// file is written: the original is still there, the ".bak" is absent or
// whole, and the next save removes what the killed one left and completes.
TEST_F(LandXMLSaveSafetyTest, KilledSaveLosesNothingAndItsLeftoversGoAtTheNextSave)
{
    const std::string original = Original(200000);
    for (const std::uint64_t at : {0u, 4096u, 150000u}) {
        SCOPED_TRACE(at);
        UseFile(L"design" + std::to_wstring(at) + L".xml");
        PutFile(original);
        ASSERT_TRUE(RunKilledAtFileSize(at, [&] { Save(); }));
        EXPECT_EQ(ReadHostFile(Host()), original);
        EXPECT_FALSE(std::filesystem::exists(Host() + ".bak"));
        EXPECT_FALSE(Leftovers().empty()) << "the killed save's temporary file";

        ASSERT_TRUE(Save());
        EXPECT_EQ(ReadHostFile(Host() + ".bak"), original);
        EXPECT_TRUE(Leftovers().empty());
    }

    // The copy is whole; the kill comes while the new file is written.
    const std::string small = Original(1000);
    UseFile(L"small.xml");
    PutFile(small);
    PutBackup(small);
    for (int i = 1; i <= 3000; ++i)
        m_doc.GetProjectPoints()->AddPoint(std::make_unique<CgPoint>((L"N" + std::to_wstring(i)).c_str(), 1.0, 2.0, 3.0));
    ASSERT_TRUE(RunKilledAtFileSize(small.size() + 100, [&] { Save(); }));
    EXPECT_EQ(ReadHostFile(Host()), small);
    EXPECT_EQ(ReadHostFile(Host() + ".bak"), small);
    ASSERT_TRUE(Save());
    EXPECT_EQ(ReadHostFile(Host() + ".bak"), small);
    EXPECT_TRUE(Leftovers().empty());
}

} // namespace
