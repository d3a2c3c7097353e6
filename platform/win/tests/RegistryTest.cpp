#include "WinRegistry.h"
#include "DevicePath.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kAppKey[] = L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano";

std::string RegistryText() { return vl::test::ReadHostFile(vl::test::DeviceRoot() + "/Windows/Registry.txt"); }

} // namespace

TEST(Registry, ValuesSurviveARestart)
{
    // Text that could break a line or the format, and characters outside the BMP.
    const std::wstring tricky = L"a\"b\\c\nd\re\tf %{41} \u2028 \u00e9\U0001F600 [x] \"=sz:\"";
    ASSERT_TRUE(vl::reg::SetString(HKEY_LOCAL_MACHINE, kAppKey, L"InstallLoc", L"\\"));
    ASSERT_TRUE(vl::reg::SetString(HKEY_LOCAL_MACHINE, kAppKey, L"Tricky", tricky));
    ASSERT_TRUE(vl::reg::SetString(HKEY_LOCAL_MACHINE, kAppKey, L"Empty", L""));
    ASSERT_TRUE(vl::reg::SetDword(HKEY_LOCAL_MACHINE, kAppKey, L"Count", 42));
    ASSERT_TRUE(vl::reg::SetDword(HKEY_CURRENT_USER, L"Odd\\Name%{7}\\\u00c9t\u00e9", L"", 0xFFFFFFFF));

    HKEY k;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kAppKey, 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    const BYTE blob[] = {0x00, 0xFF, 0x0A, 0x0D, 0x22};
    EXPECT_EQ(RegSetValueEx(k, L"Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    const BYTE odd[] = {'a', 0, 0};   // REG_SZ data that is not whole characters
    EXPECT_EQ(RegSetValueEx(k, L"Odd", 0, REG_SZ, odd, sizeof odd), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(k, L"Multi", 0, REG_MULTI_SZ, blob, 2), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    ASSERT_TRUE(vl::reg::SetString(HKEY_LOCAL_MACHINE, L"System\\Empty\\Key", L"x", L"y"));
    HKEY gone;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"System\\Empty\\Key", 0, 0, &gone), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(gone, L"x"), ERROR_SUCCESS);   // leaves an empty key
    RegCloseKey(gone);

    // The documented text form; no line of it is broken.
    const std::string text = RegistryText();
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine Software, Inc.\\Veltrano]\n"), std::string::npos);
    EXPECT_NE(text.find("\"InstallLoc\"=sz:\"\\\\\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"Count\"=dword:0000002a\n"), std::string::npos);
    EXPECT_NE(text.find("\"Blob\"=hex:00,ff,0a,0d,22\n"), std::string::npos);
    EXPECT_NE(text.find("\"Multi\"=hex(7):00,ff\n"), std::string::npos);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Odd\\Name%{25}{7}\\\xc3\x89t\xc3\xa9]\n"), std::string::npos);
    EXPECT_NE(text.find("\"Tricky\"=sz:\"a\\\"b\\\\c\\nd\\re\\tf %{41} \\u{2028} "), std::string::npos);
    std::vector<std::string> files;   // no temporary file left behind
    for (auto& e : fs::directory_iterator(vl::test::DeviceRoot() + "/Windows"))
        files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"Registry.txt"});

    vl::reg::ReloadForTests();

    std::wstring s;
    EXPECT_TRUE(vl::reg::GetString(HKEY_LOCAL_MACHINE, kAppKey, L"InstallLoc", s));
    EXPECT_EQ(s, L"\\");
    EXPECT_TRUE(vl::reg::GetString(HKEY_LOCAL_MACHINE, kAppKey, L"Tricky", s));
    EXPECT_EQ(s, tricky);
    EXPECT_TRUE(vl::reg::GetString(HKEY_LOCAL_MACHINE, kAppKey, L"Empty", s));
    EXPECT_EQ(s, L"");
    DWORD d = 0;
    EXPECT_TRUE(vl::reg::GetDword(HKEY_LOCAL_MACHINE, kAppKey, L"Count", d));
    EXPECT_EQ(d, 42u);
    EXPECT_TRUE(vl::reg::GetDword(HKEY_CURRENT_USER, L"Odd\\Name%{7}\\\u00c9t\u00e9", nullptr, d));
    EXPECT_EQ(d, 0xFFFFFFFFu);
    EXPECT_FALSE(vl::reg::GetDword(HKEY_LOCAL_MACHINE, kAppKey, L"InstallLoc", d));   // wrong type

    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kAppKey, 0, KEY_READ, &k), ERROR_SUCCESS);
    struct Want {
        const wchar_t* name;
        DWORD type;
        std::vector<BYTE> data;
    } wants[] = {
        {L"Blob", REG_BINARY, {blob, blob + sizeof blob}},
        {L"Odd", REG_SZ, {odd, odd + sizeof odd}},
        {L"Multi", REG_MULTI_SZ, {blob, blob + 2}},
    };
    for (const auto& w : wants) {
        BYTE buf[16] = {};
        DWORD type = 0, size = sizeof buf;
        ASSERT_EQ(RegQueryValueEx(k, w.name, nullptr, &type, buf, &size), ERROR_SUCCESS) << w.name;
        EXPECT_EQ(type, w.type) << w.name;
        EXPECT_EQ(std::vector<BYTE>(buf, buf + size), w.data) << w.name;
    }
    RegCloseKey(k);
    HKEY empty;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"System\\Empty\\Key", 0, 0, &empty), ERROR_SUCCESS);
    RegCloseKey(empty);
}

TEST(Registry, QueryReportsTheSizeNeeded)
{
    ASSERT_TRUE(vl::reg::SetString(HKEY_LOCAL_MACHINE, kAppKey, L"Name", L"Veltrano"));
    HKEY k;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kAppKey, 0, KEY_READ, &k), ERROR_SUCCESS);
    const DWORD need = 9 * sizeof(wchar_t);   // with the terminating zero

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueEx(k, L"Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, need);

    wchar_t buf[16] = {};
    size = need - 1;
    EXPECT_EQ(RegQueryValueEx(k, L"Name", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, need);
    size = need;
    EXPECT_EQ(RegQueryValueEx(k, L"Name", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(buf), L"Veltrano");
    EXPECT_EQ(size, need);

    EXPECT_EQ(RegQueryValueEx(k, L"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueEx(k, L"Name", nullptr, &type, reinterpret_cast<BYTE*>(buf), nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(k);

    HKEY missing;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Nobody", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(std::uintptr_t{0x1234})), ERROR_INVALID_HANDLE);
}

TEST(Registry, KeysAndValueNamesIgnoreLetterCase)
{
    HKEY k;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, L"System\\GWE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                             &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    DWORD v = 7;
    RegSetValueEx(k, L"Animate", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v);
    RegCloseKey(k);

    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, L"SYSTEM\\gwe", 0, nullptr, 0, 0, nullptr, &k, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(k);
    DWORD d = 0;
    EXPECT_TRUE(vl::reg::GetDword(HKEY_LOCAL_MACHINE, L"system\\Gwe", L"ANIMATE", d));
    EXPECT_EQ(d, 7u);
    EXPECT_TRUE(vl::reg::SetDword(HKEY_LOCAL_MACHINE, L"SYSTEM\\GWE", L"animate", 8));   // same value

    // Names keep the case they were created with.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"system", 0, 0, &k), ERROR_SUCCESS);
    wchar_t name[32];
    DWORD length = 32;
    EXPECT_EQ(RegEnumKeyEx(k, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(name), L"GWE");
    EXPECT_EQ(length, 3u);
    length = 32;
    EXPECT_EQ(RegEnumKeyEx(k, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(k);
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"system\\gwe", 0, 0, &k), ERROR_SUCCESS);
    length = 32;
    DWORD type = 0, size = sizeof d;
    EXPECT_EQ(RegEnumValue(k, 0, name, &length, nullptr, &type, reinterpret_cast<BYTE*>(&d), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(name), L"Animate");
    EXPECT_EQ(d, 8u);
    length = 3;   // no room for the terminating zero
    EXPECT_EQ(RegEnumValue(k, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    RegCloseKey(k);
}

TEST(Registry, DeletingKeysAndValues)
{
    ASSERT_TRUE(vl::reg::SetString(HKEY_LOCAL_MACHINE, L"A\\B\\C", L"v", L"1"));
    ASSERT_TRUE(vl::reg::SetString(HKEY_LOCAL_MACHINE, L"A\\B", L"w", L"2"));
    HKEY c, a;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"A\\B\\C", 0, 0, &c), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"A", 0, 0, &a), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteValue(c, L"V"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(c, L"v"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(a, L"b"), ERROR_SUCCESS);   // with everything below it
    EXPECT_EQ(RegDeleteKey(a, L"b"), ERROR_FILE_NOT_FOUND);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(c, L"v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    RegCloseKey(c);
    RegCloseKey(a);

    vl::reg::ReloadForTests();
    HKEY k;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"A\\B", 0, 0, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"A", 0, 0, &k), ERROR_SUCCESS);
    RegCloseKey(k);
}

TEST(Registry, FollowsTheDeviceRoot)
{
    const std::string first = vl::test::DeviceRoot();
    const std::string second = first + "/other-root";
    fs::create_directories(second);
    ASSERT_TRUE(vl::reg::SetDword(HKEY_LOCAL_MACHINE, kAppKey, L"Which", 1));

    vl::path::SetDeviceRoot(second);
    DWORD d = 0;
    EXPECT_FALSE(vl::reg::GetDword(HKEY_LOCAL_MACHINE, kAppKey, L"Which", d));
    ASSERT_TRUE(vl::reg::SetDword(HKEY_LOCAL_MACHINE, kAppKey, L"Which", 2));
    EXPECT_TRUE(fs::exists(second + "/Windows/Registry.txt"));

    vl::path::SetDeviceRoot(first);
    EXPECT_TRUE(vl::reg::GetDword(HKEY_LOCAL_MACHINE, kAppKey, L"Which", d));
    EXPECT_EQ(d, 1u);
}

TEST(Registry, TemporaryFilesOfEndedSavesAreRemoved)
{
    const std::string root = vl::test::DeviceRoot() + "/fresh-root";
    const std::string folder = root + "/Windows/";
    fs::create_directories(folder);
    const std::string alive = "Registry.txt.tmp" + std::to_string(::getppid());
    for (const std::string name : {"Registry.txt.tmp999999999", "Registry.txt.tmpabc", "Registry.txt.tmp", "Other.tmp1",
                                   alive.c_str()})
        vl::test::WriteHostFile(folder + name, "x");
    vl::path::SetDeviceRoot(root);
    DWORD d = 0;
    EXPECT_FALSE(vl::reg::GetDword(HKEY_LOCAL_MACHINE, kAppKey, L"Which", d));
    vl::path::SetDeviceRoot(vl::test::DeviceRoot());
    EXPECT_FALSE(fs::exists(folder + "Registry.txt.tmp999999999"));
    for (const std::string name : {"Registry.txt.tmpabc", "Registry.txt.tmp", "Other.tmp1", alive.c_str()})
        EXPECT_TRUE(fs::exists(folder + name)) << name;
}

TEST(Registry, DamagedLinesAreSkipped)
{
    vl::test::WriteHostFile(vl::test::DeviceRoot() + "/Windows/Registry.txt",
                            "\"Orphan\"=dword:00000001\r\n"
                            "[HKEY_LOCAL_MACHINE\\Good]\r\n"
                            "\"Before\"=dword:00000005\r\n"
                            "\"Broken\"=dword:12\r\n"
                            "\"Unclosed\"=sz:\"abc\r\n"
                            "garbage line\r\n"
                            "\"After\"=sz:\"ok\"\r\n"
                            "[HKEY_NOWHERE\\X]\r\n"
                            "\"Lost\"=dword:00000001\r\n");
    vl::reg::ReloadForTests();
    DWORD d = 0;
    std::wstring s;
    EXPECT_TRUE(vl::reg::GetDword(HKEY_LOCAL_MACHINE, L"Good", L"Before", d));
    EXPECT_EQ(d, 5u);
    EXPECT_TRUE(vl::reg::GetString(HKEY_LOCAL_MACHINE, L"Good", L"After", s));
    EXPECT_EQ(s, L"ok");
    EXPECT_FALSE(vl::reg::GetDword(HKEY_LOCAL_MACHINE, L"Good", L"Broken", d));
    EXPECT_FALSE(vl::reg::GetString(HKEY_LOCAL_MACHINE, L"Good", L"Unclosed", s));
}

TEST(Registry, ConcurrentWritersLoseNothing)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 10; ++i)
                vl::reg::SetDword(HKEY_LOCAL_MACHINE, kAppKey, (L"T" + std::to_wstring(t * 100 + i)).c_str(),
                                  static_cast<DWORD>(t * 100 + i));
        });
    for (auto& th : threads)
        th.join();
    vl::reg::ReloadForTests();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i) {
            DWORD d = 0;
            ASSERT_TRUE(vl::reg::GetDword(HKEY_LOCAL_MACHINE, kAppKey, (L"T" + std::to_wstring(t * 100 + i)).c_str(), d));
            EXPECT_EQ(d, static_cast<DWORD>(t * 100 + i));
        }
}

// Setting a value to what it holds leaves the file as it is (no rewrite, so
// no synced write at each start); a different value, type or size rewrites it.
TEST(Registry, UnchangedValuesAreNotWrittenAgain)
{
    const std::string file = vl::test::DeviceRoot() + "/Windows/Registry.txt";
    // A save renames a new file over the old one; the old file is held open
    // so that its inode cannot be reused and a rewrite always shows.
    auto rewritten = [&](int held) {
        struct stat now {}, then {};
        return ::stat(file.c_str(), &now) != 0 || ::fstat(held, &then) != 0 || now.st_ino != then.st_ino;
    };
    ASSERT_TRUE(vl::reg::SetString(HKEY_LOCAL_MACHINE, kAppKey, L"Units", L"metres"));
    ASSERT_TRUE(vl::reg::SetDword(HKEY_LOCAL_MACHINE, kAppKey, L"Count", 7));
    int held = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    EXPECT_TRUE(vl::reg::SetString(HKEY_LOCAL_MACHINE, kAppKey, L"units", L"metres"));
    EXPECT_TRUE(vl::reg::SetDword(HKEY_LOCAL_MACHINE, kAppKey, L"Count", 7));
    EXPECT_FALSE(rewritten(held)) << "an unchanged value rewrote the file";
    ::close(held);

    struct Change {
        const char* what;
        std::function<bool()> set;
    };
    const Change changes[] = {
        {"another value", [] { return vl::reg::SetDword(HKEY_LOCAL_MACHINE, kAppKey, L"Count", 8); }},
        {"another type", [] { return vl::reg::SetString(HKEY_LOCAL_MACHINE, kAppKey, L"Count", L"8"); }},
        {"a longer text", [] { return vl::reg::SetString(HKEY_LOCAL_MACHINE, kAppKey, L"Units", L"metres2"); }},
    };
    for (const Change& c : changes) {
        held = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_TRUE(c.set()) << c.what;
        EXPECT_TRUE(rewritten(held)) << c.what << " was not written";
        ::close(held);
    }
    EXPECT_NE(RegistryText().find("\"Units\"=sz:\"metres2\"\n"), std::string::npos);
}

// Another program (a simulator mapping its port) rewrites the file while
// this one runs: its value is read from then on and kept by the next change
// made here.
TEST(Registry, AFileAnotherProgramRewroteIsReadAgain)
{
    ASSERT_TRUE(vl::reg::SetString(HKEY_LOCAL_MACHINE, kAppKey, L"Ours", L"1"));
    const std::string file = vl::test::DeviceRoot() + "/Windows/Registry.txt";
    const std::string temporary = file + ".other";
    vl::test::WriteHostFile(temporary, RegistryText() + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine Software, "
                                                        "Inc.\\Veltrano\\SerialPorts]\n\"COM4:\"=sz:\"/dev/pts/9\"\n");
    ASSERT_EQ(::rename(temporary.c_str(), file.c_str()), 0);

    std::wstring s;
    EXPECT_TRUE(vl::reg::GetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano\\SerialPorts",
                                   L"COM4:", s));
    EXPECT_EQ(s, L"/dev/pts/9");
    ASSERT_TRUE(vl::reg::SetString(HKEY_LOCAL_MACHINE, kAppKey, L"Later", L"2"));
    const std::string text = RegistryText();
    EXPECT_NE(text.find("\"COM4:\"=sz:\"/dev/pts/9\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Later\"=sz:\"2\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"Ours\"=sz:\"1\"\n"), std::string::npos);
}
