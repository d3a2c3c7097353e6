// Project file names: the project from its path, file getters with the full
// path and the bare name, raw encryption and its extensions, names typed by
// the user, and the refusal of names that would leave the project folder.
#include "ProjectFiles.h"

#include "TscStat.h"
#include "WinFile.h"
#include "WinTime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// kFolder has to stay kJob plus a backslash, and kProjects the part before the project name,
// because the getters are compared with them. The tables below spell the same folder out in full,
// so a change here means a change there too.
constexpr wchar_t kProjects[] = L"\\VL Projects\\";
constexpr wchar_t kJob[] = L"\\VL Projects\\Job1";
constexpr wchar_t kFolder[] = L"\\VL Projects\\Job1\\";

// EXPECT and not ASSERT, since a gtest ASSERT returns without a value and can't be used in a
// function that returns one. A refused path is reported, and the caller goes on with a value that
// has no project.
CProjectFiles Job1()
{
    CProjectFiles files;
    EXPECT_EQ(files.SetProjectFile(kJob), 1);
    return files;
}

TEST(ProjectFilesTest, ProjectPathGivesFolderNameAndProjectFiles)
{
    CProjectFiles files = Job1();
    // The argument picks the form: 1 gives the full path, which for the project folder ends in a
    // backslash, and 0 the bare name.
    EXPECT_EQ(files.GetProjectFile(1), CString(kFolder));
    EXPECT_EQ(files.GetProjectFile(0), CString(L"Job1"));
    EXPECT_EQ(files.GetDataPath(), CString(kProjects));
    // The result is the folder, the project name and then the given tail with nothing put between,
    // so the tail brings its own "." or "_".
    EXPECT_EQ(files.MakePathName(L".ini"), CString(L"\\VL Projects\\Job1\\Job1.ini"));
    EXPECT_EQ(files.MakePathName(L"_figures.dbf"), CString(L"\\VL Projects\\Job1\\Job1_figures.dbf"));

    // A trailing backslash names the same project.
    CProjectFiles again;
    ASSERT_EQ(again.SetProjectFile(L"\\VL Projects\\Job1\\"), 1);
    EXPECT_EQ(again.GetProjectFile(1), CString(kFolder));
    EXPECT_EQ(again.GetProjectFile(0), CString(L"Job1"));

    // An empty path clears the project and every derived name.
    ASSERT_EQ(files.SetProjectFile(L""), 1);
    EXPECT_TRUE(files.GetProjectFile(1).IsEmpty());
    EXPECT_TRUE(files.MakePathName(L".ini").IsEmpty());
    EXPECT_TRUE(files.GetRawFile(1).IsEmpty());
    EXPECT_TRUE(files.GetAutomapFile(1).IsEmpty());

    // A project path must end in a usable folder name.
    CProjectFiles bad = Job1();
    // None of the three leaves a folder name to use: a drive alone, a root alone, and "..", which
    // is a step up and not a name. The check after them shows that a refused path leaves the
    // former project in place.
    EXPECT_EQ(bad.SetProjectFile(L"C:"), 0);
    EXPECT_EQ(bad.SetProjectFile(L"\\"), 0);
    EXPECT_EQ(bad.SetProjectFile(L"\\VL Projects\\.."), 0);
    EXPECT_EQ(bad.GetProjectFile(0), CString(L"Job1"));
}

TEST(ProjectFilesTest, DefaultFileNamesFollowTheProject)
{
    CProjectFiles files = Job1();
    EXPECT_EQ(files.IsRawAssigned(), 0);
    EXPECT_EQ(files.GetRawEncrypt(), CProjectFiles::RAW_PLAIN);
    EXPECT_EQ(files.GetRawFile(1), CString(L"\\VL Projects\\Job1\\Job1.raw"));
    EXPECT_EQ(files.GetRawFile(0), CString(L"Job1.raw"));
    // No raw file was assigned, so its name is worked out at each call from the project and this
    // setting: Job1.raw becomes Job1.rae with nothing else set.
    files.SetRawEncrypt(CProjectFiles::RAW_ENCIPHERED);
    EXPECT_EQ(files.GetRawFile(0), CString(L"Job1.rae"));
    EXPECT_EQ(files.GetAutomapFile(1), CString(L"\\VL Projects\\Job1\\Job1_automap.csv"));
    EXPECT_EQ(files.GetAutomapFile(0), CString(L"Job1_automap.csv"));
    // Unlike the raw and automap files, a feature file has no default name.
    EXPECT_TRUE(files.GetFeatureFile(1).IsEmpty());

    // Names inside the project are kept bare and follow a new project path.
    ASSERT_EQ(files.SetRawFile(L"site.rae"), 1);
    ASSERT_EQ(files.SetAutomapFile(L"codes.csv"), 1);
    // Only the folder part changes: the assigned site.rae is now looked for in Job2 and keeps its
    // own name.
    ASSERT_EQ(files.SetProjectFile(L"\\VL Projects\\Job2"), 1);
    EXPECT_EQ(files.GetRawFile(1), CString(L"\\VL Projects\\Job2\\site.rae"));
    EXPECT_EQ(files.GetAutomapFile(1), CString(L"\\VL Projects\\Job2\\codes.csv"));

    // An empty name goes back to the default.
    ASSERT_EQ(files.SetRawFile(L""), 1);
    ASSERT_EQ(files.SetAutomapFile(L""), 1);
    EXPECT_EQ(files.IsRawAssigned(), 0);
    // The default comes from the current project, Job2, not from the one that was set when the
    // default was first asked for.
    EXPECT_EQ(files.GetAutomapFile(0), CString(L"Job2_automap.csv"));
}

TEST(ProjectFilesTest, TemplateCopyAndFeatureGettersGiveFullPathOrName)
{
    CProjectFiles files = Job1();
    // The template lies outside the Job1 folder, and its path comes back as given, not joined to
    // the project.
    files.SetAutomapTemplateFile(L"\\VL Projects\\survey.csv");
    files.SetUseTemplateFlag(1);
    EXPECT_EQ(files.GetAutomapTemplateFile(1), CString(L"\\VL Projects\\survey.csv"));
    EXPECT_EQ(files.GetAutomapTemplateFile(0), CString(L"survey.csv"));
    EXPECT_EQ(files.GetUseTemplateFlag(), 1);

    EXPECT_EQ(files.IsCopyRawFile(), 0);
    files.SetCopyRawFile(L"\\Data\\Old\\field.raw");
    EXPECT_EQ(files.IsCopyRawFile(), 1);
    EXPECT_EQ(files.GetCopyRawFile(1), CString(L"\\Data\\Old\\field.raw"));
    EXPECT_EQ(files.GetCopyRawFile(0), CString(L"field.raw"));
    // Both flags are set to 1 so that the zeros expected after InitProjectFiles show a real reset.
    files.SetRawCalculate(1);
    files.SetRawOverwrite(1);

    ASSERT_EQ(files.SetFeatureFile(L"\\Lists\\roads.fea"), 1);
    EXPECT_EQ(files.GetFeatureFile(1), CString(L"\\Lists\\roads.fea"));
    EXPECT_EQ(files.GetFeatureFile(0), CString(L"roads.fea"));
    ASSERT_EQ(files.SetFeatureFile(L"local.fea"), 1);
    // A bare name is joined to the project folder, whereas the path above, starting with a
    // backslash, was kept whole.
    EXPECT_EQ(files.GetFeatureFile(1), CString(L"\\VL Projects\\Job1\\local.fea"));

    // Resetting forgets everything.
    files.InitProjectFiles();
    EXPECT_TRUE(files.GetProjectFile(1).IsEmpty());
    EXPECT_EQ(files.GetUseTemplateFlag(), 0);
    EXPECT_EQ(files.IsCopyRawFile(), 0);
    EXPECT_EQ(files.GetRawCalculate(), 0);
    EXPECT_EQ(files.GetRawOverwrite(), 0);
    EXPECT_EQ(files.GetRawEncrypt(), CProjectFiles::RAW_PLAIN);
    EXPECT_TRUE(files.GetFeatureFile(1).IsEmpty());
    EXPECT_TRUE(files.GetAutomapTemplateFile(1).IsEmpty());
}

// Names from the project ".ini" and the project files dialog are joined to
// the project folder: only a bare name, or the project folder followed by
// one, may name the raw and automap files.
TEST(ProjectFilesTest, RawAndAutomapSettersAcceptOnlyNamesInsideTheProject)
{
    // One table serves both setters, so "x.raw" is also taken as an automap name: the setters
    // judge where a name leads, not its extension.
    const struct {
        const wchar_t* name;
        bool accepted;
    } cases[] = {
        {L"x.raw", true},
        {L"Job 1 backup.raw", true},
        {L"\\VL Projects\\Job1\\x.raw", true},
        {L"\\vl projects\\JOB1\\x.raw", true},      // the device ignores letter case
        {L"\\VL Projects/Job1/x.raw", true},        // either separator
        {L"..\\x.raw", false},
        {L"..", false},
        {L"a\\b.raw", false},
        {L"a/b.raw", false},
        {L"C:x.raw", false},
        {L"C:\\x.raw", false},
        {L"/x", false},
        {L"\\x.raw", false},
        {L"\\VL Projects\\Job1\\..\\x.raw", false},
        {L"\\VL Projects\\Job1\\sub\\x.raw", false},
        {L"\\VL Projects\\Job2\\x.raw", false},
        {L"\\VL Projects\\Job1\\", false},
        {L"x?.raw", false},
        {L"x\n.raw", false},
    };
    for (const auto& c : cases) {
        CProjectFiles files = Job1();
        // Known names go in first, so that after a refusal the getters can show that the old name
        // was kept and not cleared.
        ASSERT_EQ(files.SetRawFile(L"keep.raw"), 1);
        ASSERT_EQ(files.SetAutomapFile(L"keep.csv"), 1);
        // Narrowed one character at a time for the failure message, which works because the names
        // in the table are plain ASCII.
        const std::wstring name = c.name;
        EXPECT_EQ(files.SetRawFile(c.name), c.accepted ? 1 : 0) << std::string(name.begin(), name.end());
        EXPECT_EQ(files.SetAutomapFile(c.name), c.accepted ? 1 : 0) << std::string(name.begin(), name.end());
        if (c.accepted) {
            // The path is rebuilt from the project's own spelling: "\vl projects\JOB1\x.raw" is
            // kept as x.raw and comes back as "\VL Projects\Job1\x.raw".
            EXPECT_EQ(files.GetRawFile(1), CString(L"\\VL Projects\\Job1\\") + files.GetRawFile(0));
            EXPECT_EQ(files.GetRawFile(0), CProjectFiles::GetFileNameFromPath(c.name));
            EXPECT_EQ(files.GetAutomapFile(0), CProjectFiles::GetFileNameFromPath(c.name));
        } else {
            EXPECT_EQ(files.GetRawFile(0), CString(L"keep.raw"));
            EXPECT_EQ(files.GetAutomapFile(0), CString(L"keep.csv"));
        }
    }

    // Without a project only bare names are taken.
    CProjectFiles none;
    EXPECT_EQ(none.SetRawFile(L"x.raw"), 1);
    // With no folder to put in front, the full path is the bare name itself.
    EXPECT_EQ(none.GetRawFile(1), CString(L"x.raw"));
    EXPECT_EQ(none.SetRawFile(L"\\x.raw"), 0);
}

TEST(ProjectFilesTest, FeatureFileTakesFullPathsButNoRelativeClimb)
{
    // Two forms pass: a bare name, or a path from the root written with backslashes. A "." or ".."
    // part is refused anywhere in it, even where the path would still end in a valid place, as in
    // "\Lists\.\roads.fea".
    const struct {
        const wchar_t* path;
        bool accepted;
    } cases[] = {
        {L"\\Lists\\roads.fea", true},
        {L"roads.fea", true},
        {L"..\\roads.fea", false},
        {L"Lists\\roads.fea", false},
        {L"\\Lists\\..\\..\\roads.fea", false},
        {L"\\Lists\\.\\roads.fea", false},
        {L"C:\\roads.fea", false},
        {L"/Lists/roads.fea", false},
    };
    for (const auto& c : cases) {
        CProjectFiles files = Job1();
        ASSERT_EQ(files.SetFeatureFile(L"keep.fea"), 1);
        const std::wstring path = c.path;
        EXPECT_EQ(files.SetFeatureFile(c.path), c.accepted ? 1 : 0) << std::string(path.begin(), path.end());
        if (!c.accepted) {
            EXPECT_EQ(files.GetFeatureFile(0), CString(L"keep.fea"));
        }
    }
}

TEST(ProjectFilesTest, TypedRawAndAutomapNamesAreCheckedAndCompleted)
{
    // The encipher flag decides the extension, whatever was typed: "site.RAE" with 0 becomes
    // site.raw. Only the two raw extensions are replaced; any other is taken as part of the name,
    // so "site.txt" becomes site.txt.raw.
    const struct {
        const wchar_t* typed;
        int encipher;
        int result;
        const wchar_t* expected;
    } raw[] = {
        {L"site", 0, 1, L"site.raw"},
        {L"site", 1, 1, L"site.rae"},
        {L"  site.raw ", 1, 1, L"site.rae"},
        {L"site.RAE", 0, 1, L"site.raw"},
        {L"site.txt", 0, 1, L"site.txt.raw"},
        {L"", 0, 0, L""},
        {L"   ", 0, 0, L"   "},
        {L"..\\site.raw", 0, 0, L"..\\site.raw"},
        {L"sub\\site.raw", 0, 0, L"sub\\site.raw"},
        {L"C:site.raw", 0, 0, L"C:site.raw"},
    };
    for (const auto& c : raw) {
        CString name = c.typed;
        CString error;
        // The name goes in and out through the same argument. When refused it stays exactly as
        // typed, blanks included, and only the error text is filled.
        EXPECT_EQ(CProjectFiles::MakeValidRawfileName(name, c.encipher, error), c.result);
        EXPECT_EQ(name, CString(c.expected));
        EXPECT_EQ(error.IsEmpty(), c.result == 1);
    }

    // An extension already there counts in either letter case and keeps its spelling, so
    // "codes.CSV" is not rewritten as the raw names are.
    const struct {
        const wchar_t* typed;
        int result;
        const wchar_t* expected;
    } automap[] = {
        {L"codes", 1, L"codes.csv"},
        {L"codes.CSV", 1, L"codes.CSV"},
        {L"", 0, L""},
        {L"..\\codes.csv", 0, L"..\\codes.csv"},
        {L"/codes.csv", 0, L"/codes.csv"},
    };
    for (const auto& c : automap) {
        CString name = c.typed;
        CString error;
        EXPECT_EQ(CProjectFiles::MakeValidAutomapName(name, error), c.result);
        EXPECT_EQ(name, CString(c.expected));
        EXPECT_EQ(error.IsEmpty(), c.result == 1);
    }
}

TEST(ProjectFilesTest, EncipherFlipsRawExtensionAndTimeStampedNamesArePadded)
{
    // The flag states the extension wanted and does not toggle it: Job1.rae with 1 stays as it is.
    // A name without a raw extension comes back unchanged, where MakeValidRawfileName would add
    // one.
    EXPECT_EQ(CProjectFiles::SwapRawExtension(L"Job1.raw", 1), CString(L"Job1.rae"));
    EXPECT_EQ(CProjectFiles::SwapRawExtension(L"Job1.rae", 0), CString(L"Job1.raw"));
    EXPECT_EQ(CProjectFiles::SwapRawExtension(L"Job1.RAW", 1), CString(L"Job1.rae"));
    EXPECT_EQ(CProjectFiles::SwapRawExtension(L"Job1.rae", 1), CString(L"Job1.rae"));
    EXPECT_EQ(CProjectFiles::SwapRawExtension(L"Job1.txt", 1), CString(L"Job1.txt"));
    EXPECT_EQ(CProjectFiles::SwapRawExtension(L"Job1", 0), CString(L"Job1"));

    SYSTEMTIME t{};
    // A three-digit year and one-digit fields, so that each part of the name needs its leading
    // zeros: 987 gives 0987 and 5:06:07 gives 050607.
    t.wYear = 987;
    t.wMonth = 3;
    t.wDay = 4;
    t.wHour = 5;
    t.wMinute = 6;
    t.wSecond = 7;
    EXPECT_EQ(CProjectFiles::MakeTimeStampedRawName(L"Job1", 0, &t), CString(L"Job1_0987-03-04_050607.raw"));
    EXPECT_EQ(CProjectFiles::MakeTimeStampedRawName(L"Job1", 1, &t), CString(L"Job1_0987-03-04_050607.rae"));
    // An explicit null is not the same as leaving the time out, which reads the clock. Here each
    // field prints as -1, and the sign counts towards the width: the four-wide year gives -001,
    // the two-wide fields give -1.
    EXPECT_EQ(CProjectFiles::MakeTimeStampedRawName(L"Job1", 0, nullptr),
              CString(L"Job1_-001--1--1_-1-1-1.raw"));

    // The clock the program reads.
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 14;
    t.wHour = 17;
    t.wMinute = 45;
    t.wSecond = 9;
    // Has to be in scope while the name is made, because the call below passes no time and takes
    // it from this clock.
    vl::time::ScopedClockForTests clock(t);
    EXPECT_EQ(CProjectFiles::MakeTimeStampedRawName(L"Job1", 1), CString(L"Job1_2026-12-14_174509.rae"));
}

TEST(ProjectFilesTest, ProjectFolderAndEmptyFileAreCreated)
{
    CProjectFiles files = Job1();
    CString folder;
    // Needs a disk on which Job1 does not exist yet. The folder's path is handed back even when
    // the answer is 0.
    EXPECT_EQ(files.IsProjectFolderExist(&folder), 0);
    EXPECT_EQ(folder, CString(kFolder));

    CString error;
    // ASSERT, because the file checks below need the folder to be there.
    ASSERT_EQ(files.CreateProjectDirectory(error), 1) << std::string(CStringA(error));
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(files.IsProjectFolderExist(&folder), 1);

    const CString ini = files.MakePathName(L".ini");
    ASSERT_EQ(CProjectFiles::Create_File(ini, error), 1);
    EXPECT_EQ(CProjectFiles::IsFileExist(ini), 1);
    EXPECT_EQ(CProjectFiles::IsFileExist(kFolder), 0);   // a folder is no file

    // An existing file is kept as it is.
    ASSERT_TRUE(vl::file::WriteFileAtomically(ini, "[VERSION]\n"));
    ASSERT_EQ(CProjectFiles::Create_File(ini, error), 1);
    // Create_File answers 1 for a new file and for an existing one alike, so only the bytes read
    // back can tell that the content was not emptied.
    std::string bytes;
    ASSERT_TRUE(vl::file::ReadAllBytes(ini, bytes));
    EXPECT_EQ(bytes, "[VERSION]\n");

    // Failures come with a reason.
    CProjectFiles none;
    EXPECT_EQ(none.CreateProjectDirectory(error), 0);
    EXPECT_FALSE(error.IsEmpty());
    // Job1.ini is a file by now, so it can't serve as the folder of inner.ini.
    EXPECT_EQ(CProjectFiles::Create_File(L"\\VL Projects\\Job1\\Job1.ini\\inner.ini", error), 0);
    EXPECT_FALSE(error.IsEmpty());
    ASSERT_TRUE(vl::file::WriteFileAtomically(L"\\VL Projects\\Blocked", "file"));
    CProjectFiles blocked;
    // Accepted although a plain file holds that name: SetProjectFile judges the text of the path,
    // and the clash only comes up when the folder is to be created.
    ASSERT_EQ(blocked.SetProjectFile(L"\\VL Projects\\Blocked"), 1);
    EXPECT_EQ(blocked.CreateProjectDirectory(error), 0);
    // The reason must name the path that failed, not just say that something did.
    EXPECT_NE(error.Find(L"Blocked"), -1);
}

TEST(ProjectFilesTest, PathHelpers)
{
    EXPECT_EQ(CProjectFiles::IsAsciiOnly(L"\\VL Projects\\Job 1"), 1);
    // The "ö" lies above 127, so one such letter is enough for a 0. The empty text in the next
    // check has none and passes.
    EXPECT_EQ(CProjectFiles::IsAsciiOnly(L"\\VL Projects\\Jöb"), 0);
    EXPECT_EQ(CProjectFiles::IsAsciiOnly(L""), 1);
    EXPECT_EQ(CProjectFiles::GetFileNameFromPath(L"\\VL Projects\\Job1\\Job1.ini"), CString(L"Job1.ini"));
    // A trailing backslash is skipped first, so a folder path gives the folder's name and not an
    // empty text.
    EXPECT_EQ(CProjectFiles::GetFileNameFromPath(L"\\VL Projects\\Job1\\"), CString(L"Job1"));
    EXPECT_EQ(CProjectFiles::GetFileNameFromPath(L"name.txt"), CString(L"name.txt"));

    CString name = L"Job1_Scan";
    CString error;
    // The extension may come with or without its dot, and one already present is not added again:
    // the second call leaves Job1_Scan.xml as it is.
    EXPECT_EQ(CProjectFiles::AddExtension(name, L"xml", error), 1);
    EXPECT_EQ(name, CString(L"Job1_Scan.xml"));
    EXPECT_EQ(CProjectFiles::AddExtension(name, L".xml", error), 1);
    EXPECT_EQ(name, CString(L"Job1_Scan.xml"));
    name = L"..\\x";
    EXPECT_EQ(CProjectFiles::AddExtension(name, L"xml", error), 0);
    EXPECT_FALSE(error.IsEmpty());
}

TEST(TscStatTest, EightJobTextsInOrder)
{
    TscStat job;
    // The position in this array is the job text's index, so the order must match the JOB_
    // constants: "12" at index 5 is read back as JOB_PPM. The loop reads JOB_TEXT_COUNT entries,
    // so a larger count needs more texts here.
    const wchar_t* texts[] = {L"Ann, Bo", L"TS-15", L"SN 4711", L"21.5", L"1013", L"12", L"note one", L"note two"};
    for (int i = 0; i < TscStat::JOB_TEXT_COUNT; ++i)
        job.SetJobText(i, texts[i]);
    EXPECT_EQ(job.GetJobTexts()[TscStat::JOB_CREW], CString(L"Ann, Bo"));
    EXPECT_EQ(job.GetJobText(TscStat::JOB_PPM), CString(L"12"));
    EXPECT_EQ(job.GetJobText(TscStat::JOB_NOTE2), CString(L"note two"));
    // Index 8 is one past the last text. Reading outside the range gives an empty text, and
    // writing outside it, as with -1 below, is dropped.
    EXPECT_TRUE(job.GetJobText(8).IsEmpty());
    job.SetJobText(-1, L"ignored");

    TscStat copy = job;
    EXPECT_EQ(copy.SameJobTexts(job), 1);
    // One text that differs, 21.5 against 21.6, is enough to make the two unequal.
    copy.SetJobText(TscStat::JOB_TEMPERATURE, L"21.6");
    EXPECT_EQ(copy.SameJobTexts(job), 0);

    job.InitStatus();
    for (int i = 0; i < TscStat::JOB_TEXT_COUNT; ++i)
        EXPECT_TRUE(job.GetJobText(i).IsEmpty());
}

} // namespace
