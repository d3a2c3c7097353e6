// Saves killed between writing their temporary and renaming it over the file
// leave that temporary behind; the next load of the file sweeps every one of
// them and nothing of any other file. The child is stopped inside the save
// (its rename), so each kill lands at the same point however loaded the
// machine is.
#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "CalculatorDlg.h"
#include "FileXML.h"
#include "PatternFile.h"
#include "TemplateFile.h"

#include "../../foundation/tests/FoundationTestApp.h"
#include "../../raw/tests/KillMidway.h"
#include "TestSupport.h"
#include "WinFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Set in a child only: its next rename tells the parent and waits to be killed.
int g_stopAtRename = -1;

} // namespace

// Every rename of this test program passes through here.
extern "C" int rename(const char* from, const char* to) noexcept
{
    if (g_stopAtRename >= 0)
        TellAndAwaitKill(g_stopAtRename);
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

// Runs the save in a child and kills it at its rename: true when it got there.
bool KillAtRename(const std::function<bool()>& save)
{
    return RunChildAndKillWhenTold([&](int told) {
               g_stopAtRename = told;
               save();
           }) == KillMidwayResult::Killed;
}

// Temporaries of the named file in the folder, by the savers' pattern
// ".<name>.<16 hex digits>.tmp".
int TemporariesOf(const std::string& folder, const std::string& name)
{
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string entry = e.path().filename().string();
        const std::string head = "." + name + ".";
        if (entry.size() == head.size() + 16 + 4 && entry.rfind(head, 0) == 0 &&
            entry.compare(entry.size() - 4, 4, ".tmp") == 0)
            ++n;
    }
    return n;
}

struct KilledSaver {
    const char* name;       // the file's name in the project folder
    // Saves generation n: the killed saves write other bytes than the first,
    // since a save of what the file already holds leaves it alone.
    std::function<bool(const CString&, int)> save;
    std::function<bool(const CString&)> load;   // true when the file read whole
};

class SaveKillLoopTest : public ::testing::Test {
protected:
    CFoundationTestApp m_app;
};

TEST_F(SaveKillLoopTest, KilledSavesLeaveNothingOnceTheFileIsLoaded)
{
    constexpr int kKills = 20;
    const wchar_t folder[] = L"\\VL Projects\\Kills";
    const std::string hostFolder = vl::test::HostPath(folder);
    std::filesystem::remove_all(hostFolder);
    std::filesystem::create_directories(hostFolder);

    AutomapCollectionVL automap;
    CEdFcfDoc codes;
    codes.SetAutomapSource([&automap] { return &automap; });
    const KilledSaver savers[] = {
        {"CalcStack.bin",
         [](const CString& path, int n) {
             CalcStack stack;
             stack.Push(12.5 + n, CalcStack::METRES);
             return stack.Write(path);
         },
         [](const CString& path) {
             CalcStack stack;
             return stack.Read(path) && stack.value[0] == 12.5;
         }},
        {"Job1.loc",
         [](const CString& path, int n) {
             CFileXML file;
             TiXmlDocument* doc = file.CreateDocument(path);
             auto* root = new TiXmlElement("zurudod_xml");
             root->SetAttribute("save", n);
             doc->LinkEndChild(root);
             return file.Save() == 1;
         },
         [](const CString& path) {
             CFileXML file;
             return file.Load(path) && CFileXML::FindChildElement(L"zurudod_xml", file.GetDocument());
         }},
        {"Kerb.tpl",
         [](const CString& path, int n) {
             CTemplateFile t(1);
             t.ReadBytes("Points_Start\n  Point,A,1,2,3,a" + std::to_string(n) + "\nPoints_End\n");
             return t.Write(path) == 1;
         },
         [](const CString& path) {
             CTemplateFile t(1);
             return t.Read(path) == 1 && t.GetPointCount() == 1;
         }},
        {"Job1_automap.csv",
         [&automap](const CString& path, int n) {
             automap.SetHeader(L"KEY,DESC\n");
             auto* tree = new AutomapObjectVL;
             CString record;
             record.Format(L"TREE,Tree %d", n);
             tree->SetRecord(record);
             automap.MapSetAt(L"TREE", tree);
             return automap.WriteFileEncoded(path, 0);
         },
         [&codes](const CString& path) { return codes.LoadFile(path) == 1 && codes.FindFeatNotDefault(L"TREE"); }},
        {"Kerb.pat",
         [](const CString& path, int n) {
             PatternPoint p;
             p.x = 1.0 + n, p.y = 2.0, p.xSet = p.ySet = 1;
             return CPatternFile::Write(path, {p});
         },
         [](const CString& path) { return CPatternFile::Read(path).size() == 1; }},
    };
    // A temporary of another file beside them: no load sweeps it.
    const std::string other = hostFolder + "/.Other.csv.0123456789abcdef.tmp";
    vl::test::WriteHostFile(other, "another file's save");
    for (const KilledSaver& s : savers) {
        SCOPED_TRACE(s.name);
        const CString path = CString(folder) + L"\\" + CString(s.name);
        ASSERT_TRUE(s.save(path, 0));
        for (int i = 0; i < kKills; ++i)
            ASSERT_TRUE(KillAtRename([&] { return s.save(path, 1); })) << "kill " << i;
        EXPECT_EQ(TemporariesOf(hostFolder, s.name), kKills);
        EXPECT_TRUE(s.load(path));
        EXPECT_EQ(TemporariesOf(hostFolder, s.name), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(other));
}

} // namespace
