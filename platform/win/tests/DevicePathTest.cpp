/*
 * Checks how device paths turn into host paths and back: names found without regard to case, paths
 * and links out of the device root refused, and helpers that work on the text alone. The tests lay
 * out real files and links under the device root, then ask for them in other spellings, in places
 * through the file functions as well. They need a host file system that tells upper from lower
 * case, since some names differ in nothing else.
 */
#include "DevicePath.h"
#include "TestSupport.h"
#include "WinFile.h"
#include "WinTypes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using vl::test::DeviceRoot;
using vl::test::ReadHostFile;
using vl::test::WriteHostFile;

namespace {

std::string Host(const std::string& rel) { return DeviceRoot() + "/" + rel; }

// A folder outside the device root, removed after the test.
class OutsideFolder {
public:
    OutsideFolder()
    {
        std::string tmpl = (fs::temp_directory_path() / "vloutside-XXXXXX").string();
        // Stays empty when no folder could be made, so a test has to check path before it builds
        // names from it.
        path = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~OutsideFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

} // namespace

TEST(DevicePath, FindsExistingNamesWithoutRegardToCase)
{
    WriteHostFile(Host("Programs/Tessar.ini"), "x");
    WriteHostFile(Host("VL Projects/Job1/Data/Points.CSV"), "y");
    // The literal is split before "es" because a hex escape takes in every hex digit that follows,
    // and "e" is one.
    WriteHostFile(Host("Donn\xC3\xA9" "es/\xC3\x89t\xC3\xA9.txt"), "z");   // "Données/Été.txt"

    struct Case {
        const wchar_t* device;
        std::string host;
    } cases[] = {
        {L"\\Programs\\tessar.ini", "Programs/Tessar.ini"},
        {L"\\programs\\TESSAR.INI", "Programs/Tessar.ini"},
        {L"/vl projects/JOB1/data/points.csv", "VL Projects/Job1/Data/Points.CSV"},
        {L"vl projects\\job1\\DATA\\points.csv", "VL Projects/Job1/Data/Points.CSV"},
        {L"\\DONN\u00C9ES\\\u00E9T\u00C9.TXT", "Donn\xC3\xA9" "es/\xC3\x89t\xC3\xA9.txt"},
        // Missing names are kept as written, below the existing folders found.
        {L"\\programs\\New Folder\\a.TXT", "Programs/New Folder/a.TXT"},
        // ".." and "." inside the root are fine.
        {L"\\VL Projects\\Job1\\..\\.\\job1\\data\\..\\Data\\points.csv", "VL Projects/Job1/Data/Points.CSV"},
        {L"\\", ""},
    };
    for (const Case& c : cases) {
        vl::path::Resolved r = vl::path::Resolve(c.device);
        ASSERT_TRUE(r.ok) << c.host;
        // The root itself comes back without a closing slash, which Host("") would add.
        EXPECT_EQ(r.hostPath, c.host.empty() ? DeviceRoot() : Host(c.host));
    }

    // The runtime's open goes through the same lookup.
    FILE* f = _tfopen(L"\\PROGRAMS\\tessar.INI", L"r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
}

TEST(DevicePath, PrefersTheExactSpellingThenTheFirstInByteOrder)
{
    WriteHostFile(Host("readme.txt"), "lower");
    WriteHostFile(Host("README.txt"), "upper");
    EXPECT_EQ(vl::path::ToHost(L"\\readme.txt"), Host("readme.txt"));
    EXPECT_EQ(vl::path::ToHost(L"\\README.txt"), Host("README.txt"));
    // With no exact match the first name in byte order wins: 'R' (0x52) sorts before 'r' (0x72),
    // so README.txt is chosen whatever order the folder is read in.
    EXPECT_EQ(vl::path::ToHost(L"\\ReadMe.TXT"), Host("README.txt"));
}

TEST(DevicePath, RefusesPathsThatLeaveTheRoot)
{
    // Depth is what counts: "\a\..\..\x" goes to 1, 0 and then -1, so it is refused although no
    // folder "a" exists. A colon at any place is a bad name instead, with an error code of its
    // own.
    struct Case {
        const wchar_t* path;
        DWORD error;
    } cases[] = {
        {L"\\..\\etc\\passwd", ERROR_ACCESS_DENIED},
        {L"..", ERROR_ACCESS_DENIED},
        {L"\\a\\..\\..\\x", ERROR_ACCESS_DENIED},
        {L"/a/b/../../../x", ERROR_ACCESS_DENIED},
        {L"C:\\x", ERROR_INVALID_NAME},
        {L"c:x", ERROR_INVALID_NAME},
        {L"\\a\\b:c", ERROR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        // Cleared first, so the code checked below comes from this call and not from the case
        // before.
        SetLastError(ERROR_SUCCESS);
        vl::path::Resolved r = vl::path::Resolve(c.path);
        EXPECT_FALSE(r.ok) << r.hostPath;
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(vl::path::ToHost(c.path), "");
    }
    errno = 0;
    EXPECT_EQ(_tfopen(L"\\..\\etc\\passwd", L"r"), nullptr);
    EXPECT_EQ(errno, EACCES);
}

TEST(DevicePath, RefusesLinksLeadingOutOfTheRoot)
{
    OutsideFolder outside;
    ASSERT_FALSE(outside.path.empty());
    WriteHostFile(outside.path + "/secret.txt", "secret");
    WriteHostFile(Host("Real/inside.txt"), "inside");
    fs::create_symlink(outside.path, Host("Out"));
    // The target does not exist yet. An open for writing that followed this link would create it
    // outside the root.
    fs::create_symlink(outside.path + "/missing.txt", Host("dangling.txt"));
    // Read from inside Real, the first ".." is the device root and the second the temporary
    // folder, where the outside folder also lies.
    fs::create_symlink("../../" + fs::path(outside.path).filename().string(), Host("Real/up"));
    fs::create_symlink("Real", Host("In"));
    fs::create_symlink(Host("Real/inside.txt"), Host("abs-inside.txt"));

    // Covers the link itself, a file behind it, a new name behind it and spellings in another
    // case.
    for (const wchar_t* p : {L"\\Out", L"\\out\\secret.txt", L"\\OUT\\new.txt", L"\\dangling.txt",
                             L"\\Real\\up\\secret.txt", L"\\real\\UP"}) {
        SetLastError(ERROR_SUCCESS);
        vl::path::Resolved r = vl::path::Resolve(p);
        EXPECT_FALSE(r.ok) << r.hostPath;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
    // Nothing can be read or created through them.
    EXPECT_EQ(_tfopen(L"\\out\\secret.txt", L"r"), nullptr);
    EXPECT_EQ(_tfopen(L"\\dangling.txt", L"w"), nullptr);
    EXPECT_FALSE(fs::exists(outside.path + "/missing.txt"));

    // Links that stay inside work, with the case-insensitive lookup through them.
    EXPECT_EQ(vl::path::ToHost(L"\\in\\INSIDE.txt"), Host("In/inside.txt"));
    // The result names the link, not its target: the check above expects In/inside.txt, not
    // Real/inside.txt.
    EXPECT_EQ(vl::path::ToHost(L"\\ABS-inside.txt"), Host("abs-inside.txt"));
    std::wstring text;
    EXPECT_TRUE(vl::file::ReadAllText(L"\\abs-inside.txt", text));
    EXPECT_EQ(text, L"inside");

    // The links themselves can still be removed; their targets stay.
    EXPECT_TRUE(DeleteFile(L"\\DANGLING.txt"));
    EXPECT_TRUE(vl::file::DeleteTree(L"\\out"));
    // symlink_status looks at the link itself. A plain exists would follow it and call the
    // dangling link missing even before its removal.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Host("Out"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Host("dangling.txt"))));
    EXPECT_EQ(ReadHostFile(outside.path + "/secret.txt"), "secret");
}

TEST(DevicePath, FromHostGivesTheDevicePath)
{
    EXPECT_EQ(vl::path::FromHost(DeviceRoot()), L"\\");
    EXPECT_EQ(vl::path::FromHost(Host("VL Projects/Job1/a.ini")), L"\\VL Projects\\Job1\\a.ini");
    EXPECT_EQ(vl::path::FromHost(Host("Donn\xC3\xA9" "es")), L"\\Donn\u00E9es");
    EXPECT_EQ(vl::path::FromHost("/etc/passwd"), L"");
    EXPECT_EQ(vl::path::FromHost(DeviceRoot() + "x/y"), L"");   // a sibling sharing the prefix
}

TEST(DevicePath, LexicalHelpers)
{
    // Works on the text alone: "." drops out and ".." takes "b" with it, though none of these
    // folders exist.
    EXPECT_EQ(vl::path::Normalize(L"\\a\\.\\b\\..\\c"), L"\\a\\c");
    EXPECT_EQ(vl::path::Normalize(L"/a//b/"), L"\\a\\b");
    EXPECT_EQ(vl::path::Normalize(L"a/b"), L"a\\b");
    EXPECT_EQ(vl::path::Normalize(L"\\a\\.."), L"\\");
    EXPECT_EQ(vl::path::Normalize(L"\\..\\x"), L"\\..\\x");   // still refused by Resolve

    EXPECT_EQ(vl::path::Parent(L"\\a\\b.txt"), L"\\a");
    EXPECT_EQ(vl::path::Parent(L"\\b.txt"), L"\\");
    EXPECT_EQ(vl::path::Parent(L"b.txt"), L"");
    EXPECT_EQ(vl::path::FileName(L"\\a\\b.txt"), L"b.txt");
    EXPECT_EQ(vl::path::FileName(L"b.txt"), L"b.txt");
    EXPECT_EQ(vl::path::Join(L"\\a", L"b.txt"), L"\\a\\b.txt");
    // However many separators the two parts bring along, one is left between them.
    EXPECT_EQ(vl::path::Join(L"\\a\\", L"\\b.txt"), L"\\a\\b.txt");
    EXPECT_EQ(vl::path::Join(L"\\", L"b.txt"), L"\\b.txt");

    EXPECT_TRUE(vl::path::IsBareFileName(L"Job 1.ini"));
    for (const wchar_t* bad : {L"", L".", L"..", L"a\\b", L"a/b", L"C:", L"a*b", L"a?b", L"a\"b"})
        EXPECT_FALSE(vl::path::IsBareFileName(bad)) << bad;

    // The last pair is U+0178 and U+00FF, whose codes lie far apart, so folding by a fixed
    // distance between cases would miss it.
    EXPECT_TRUE(vl::path::EqualNoCase(L"\u00C9T\u00C9 \u0160\u0178", L"\u00E9t\u00E9 \u0161\u00FF"));
    EXPECT_FALSE(vl::path::EqualNoCase(L"a", L"b"));
}
