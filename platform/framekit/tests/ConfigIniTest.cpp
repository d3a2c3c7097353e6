#include "ConfigIni.h"

#include "DevicePath.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

class ConfigIniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config_freeAll();
        config_closeFile();
        fs::create_directories(Host(L"\\Programs\\Veltrano"));
    }
    void TearDown() override
    {
        config_freeAll();
        config_closeFile();
    }

    static std::string Host(const wchar_t* devicePath) { return vl::path::ToHost(devicePath); }

    // Names the file, opens it and reads its groups; the result of the read.
    static int Load(const wchar_t* devicePath)
    {
        config_freeAll();
        config_setIniFileName(devicePath);
        int ok = config_openIniFile() == 1 && config_loadAllGroups() == 1;
        config_closeFile();
        return ok;
    }

    static int Write(const wchar_t* devicePath)
    {
        config_setIniFileName(devicePath);
        int ok = config_openIniFileForWrite() == 1 && config_wrtAllGroupsToIniFile() == 1;
        config_freeAll();
        config_closeFile();
        return ok;
    }
};

const wchar_t* const kFile = L"\\Programs\\Veltrano\\Tessar.ini";

TEST_F(ConfigIniTest, AbsentAndUnreadableValuesGiveTheAbsentResultOfTheirKind)
{
    vl::test::WriteHostFile(Host(kFile), "[G]\n"
                                         "Empty=\n"
                                         "Word=abc\n"
                                         "Comma=1,5\n"
                                         "Partial=12abc\n"
                                         "Maybe=maybe\n");
    ASSERT_EQ(Load(kFile), 1);

    struct Case {
        const wchar_t* group;
        const wchar_t* key;
    };
    // Missing group, missing key, and values that do not read as the kind.
    const Case cases[] = {{L"NOGROUP", L"Key"}, {L"G", L"Missing"}, {L"G", L"Empty"},
                          {L"G", L"Word"},      {L"G", L"Comma"},   {L"G", L"Partial"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.group << "] " << c.key);
        EXPECT_EQ(config_getItemLongValue(c.group, c.key), -1);
        EXPECT_EQ(config_getItemDblValue(c.group, c.key), -99999999.0);
        int found = 7;
        EXPECT_EQ(config_getItemIntValue(c.group, c.key, &found), 0);
        EXPECT_EQ(found, 0);
    }
    EXPECT_EQ(config_getItemBoolValue(L"G", L"Missing"), -1);
    EXPECT_EQ(config_getItemBoolValue(L"G", L"Maybe"), -1);
    EXPECT_EQ(config_getItemBoolValue(L"G", L"Empty"), -1);
    EXPECT_TRUE(config_getItemValue(L"G", L"Missing").IsEmpty());
    EXPECT_TRUE(config_getItemValue(L"NOGROUP", L"Word").IsEmpty());
    EXPECT_EQ(config_getItemValue(L"G", L"Word"), L"abc");
}

TEST_F(ConfigIniTest, ReadsEveryKindAndFindsNamesWithoutRegardToCase)
{
    vl::test::WriteHostFile(Host(kFile), "; comment\n"
                                         "[Settings]\n"
                                         "Int=-42\n"
                                         "Zero=0\n"
                                         "Long=3616560\n"
                                         "Hex=0x372F30\n"
                                         "Real=0.25\n"
                                         "BoolOn=1\n"
                                         "BoolOff=0\n"
                                         "Text=a=b c \n"
                                         "Int=99\n"
                                         "[Other]\n"
                                         "Int=5\n");
    ASSERT_EQ(Load(kFile), 1);
    int found = 0;
    EXPECT_EQ(config_getItemIntValue(L"SETTINGS", L"int", &found), -42);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(config_getItemIntValue(L"Settings", L"Zero", &found), 0);
    EXPECT_EQ(found, 1) << "a stored 0 is there";
    EXPECT_EQ(config_getItemLongValue(L"Settings", L"Long"), 0x372F30);
    EXPECT_EQ(config_getItemLongValue(L"Settings", L"Hex"), 0x372F30);
    EXPECT_EQ(config_getItemDblValue(L"Settings", L"Real"), 0.25);
    EXPECT_EQ(config_getItemBoolValue(L"Settings", L"BoolOn"), 1);
    EXPECT_EQ(config_getItemBoolValue(L"Settings", L"BoolOff"), 0);
    EXPECT_EQ(config_getItemValue(L"Settings", L"Text"), L"a=b c ") << "the value is kept as written";
    EXPECT_EQ(config_getItemIntValue(L"Other", L"Int"), 5);
}

TEST_F(ConfigIniTest, WrittenFileHasTheFixedLayoutAndReadsBack)
{
    config_setItemValue(L"VERSION", L"VersionNumber", L" 11.5.0.692");
    config_setItemValue(L"SETTINGS", L"DataPath", L"\\VL Projects\\");
    config_setItemLongValue(L"SETTINGS", L"KeyPadBackGroundColor", 0x372F30);
    config_setItemBoolValue(L"SETTINGS", L"TraceLog", 0);
    config_setItemIntValue(L"SETTINGS", L"PointIDInterval", -5);
    config_setItemDblValue(L"SETTINGS", L"StationInterval", 10.0);
    config_setItemDblValue(L"SETTINGS", L"Third", 1.0 / 3.0);
    config_setItemDblValue(L"SETTINGS", L"Unset", -99999999.0);
    config_setItemValue(L"SETTINGS", L"Name", L"Jos\u00e9 \u65e5\u672c");
    config_setItemValue(L"CONSTRUCTION INSPECTION", L"Enable", L"x");
    config_setItemBoolValue(L"CONSTRUCTION INSPECTION", L"Enable", 0); // replaces in place
    ASSERT_EQ(Write(kFile), 1);

    const std::string expected = kBom + "[VERSION]\r\n"
                                        "VersionNumber= 11.5.0.692\r\n"
                                        "\r\n"
                                        "[SETTINGS]\r\n"
                                        "DataPath=\\VL Projects\\\r\n"
                                        "KeyPadBackGroundColor=3616560\r\n"
                                        "TraceLog=0\r\n"
                                        "PointIDInterval=-5\r\n"
                                        "StationInterval=10.0\r\n"
                                        "Third=0.3333333333333333\r\n"
                                        "Unset=-99999999.0\r\n"
                                        "Name=Jos\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\r\n"
                                        "\r\n"
                                        "[CONSTRUCTION INSPECTION]\r\n"
                                        "Enable=0\r\n";
    EXPECT_EQ(vl::test::ReadHostFile(Host(kFile)), expected);

    ASSERT_EQ(Load(kFile), 1);
    EXPECT_EQ(config_getItemValue(L"VERSION", L"VersionNumber"), L" 11.5.0.692");
    EXPECT_EQ(config_getItemValue(L"SETTINGS", L"DataPath"), L"\\VL Projects\\");
    EXPECT_EQ(config_getItemLongValue(L"SETTINGS", L"KeyPadBackGroundColor"), 0x372F30);
    EXPECT_EQ(config_getItemBoolValue(L"SETTINGS", L"TraceLog"), 0);
    EXPECT_EQ(config_getItemIntValue(L"SETTINGS", L"PointIDInterval"), -5);
    EXPECT_EQ(config_getItemDblValue(L"SETTINGS", L"Third"), 1.0 / 3.0);
    EXPECT_EQ(config_getItemDblValue(L"SETTINGS", L"Unset"), -99999999.0);
    EXPECT_EQ(config_getItemValue(L"SETTINGS", L"Name"), L"Jos\u00e9 \u65e5\u672c");
}

TEST_F(ConfigIniTest, LineBreaksInATextValueCannotForgeKeys)
{
    config_setItemValue(L"SETTINGS", L"RecentProject", L"Job\r\n[SETTINGS]\nLanguage=ResXXX.dll");
    config_setItemValue(L"SETTINGS", L"Language", L"");
    ASSERT_EQ(Write(kFile), 1);
    ASSERT_EQ(Load(kFile), 1);
    EXPECT_EQ(config_getItemValue(L"SETTINGS", L"RecentProject"), L"Job  [SETTINGS] Language=ResXXX.dll");
    EXPECT_EQ(config_getItemValue(L"SETTINGS", L"Language"), L"");
}

TEST_F(ConfigIniTest, CrLfLinesReadWithoutCarriageReturns)
{
    vl::test::WriteHostFile(Host(kFile), "[SETTINGS]\r\n"
                                         "Language=ResDEU.dll\r\n"
                                         "Empty=\r\n"
                                         "Real=2.5\r\n"
                                         "Flag=1\r\n"
                                         "Last=end\r\n");
    ASSERT_EQ(Load(kFile), 1);
    EXPECT_EQ(config_getItemValue(L"SETTINGS", L"Language"), L"ResDEU.dll");
    EXPECT_EQ(config_getItemValue(L"SETTINGS", L"Empty"), L"");
    EXPECT_EQ(config_getItemDblValue(L"SETTINGS", L"Real"), 2.5);
    EXPECT_EQ(config_getItemBoolValue(L"SETTINGS", L"Flag"), 1);
    EXPECT_EQ(config_getItemValue(L"SETTINGS", L"Last"), L"end");
}

TEST_F(ConfigIniTest, ReadsUtf16AndEightBitFiles)
{
    // UTF-16LE with its byte-order mark, CRLF line ends.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[A]\r\nKey=\xE9t\xE9\r\n"))
        utf16 += std::string{c, '\0'};
    vl::test::WriteHostFile(Host(kFile), utf16);
    ASSERT_EQ(Load(kFile), 1);
    EXPECT_EQ(config_getItemValue(L"A", L"Key"), L"\u00e9t\u00e9");

    // No mark and not UTF-8: the device's 8-bit code page.
    vl::test::WriteHostFile(Host(kFile), "[A]\nKey=\xE9t\xE9\n");
    ASSERT_EQ(Load(kFile), 1);
    EXPECT_EQ(config_getItemValue(L"A", L"Key"), L"\u00e9t\u00e9");
}

TEST_F(ConfigIniTest, FileNameMatchesWithoutRegardToCase)
{
    config_setItemValue(L"SETTINGS", L"Language", L"ResFRA.dll");
    ASSERT_EQ(Write(L"\\Programs\\Veltrano\\Tessar.ini"), 1);

    // The reader of the language choice spells the name in lower case.
    ASSERT_EQ(Load(L"\\programs\\veltrano\\tessar.ini"), 1);
    EXPECT_EQ(config_getItemValue(L"SETTINGS", L"Language"), L"ResFRA.dll");

    // Writing under the other spelling replaces the same file.
    config_setItemValue(L"SETTINGS", L"Language", L"ResDEU.dll");
    ASSERT_EQ(Write(L"\\Programs\\Veltrano\\tessar.ini"), 1);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Host(L"\\Programs\\Veltrano")))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Tessar.ini"});
    ASSERT_EQ(Load(kFile), 1);
    EXPECT_EQ(config_getItemValue(L"SETTINGS", L"Language"), L"ResDEU.dll");
}

TEST_F(ConfigIniTest, MissingFileDoesNotOpenAndUnfinishedWriteKeepsTheOldFile)
{
    config_setIniFileName(kFile);
    EXPECT_EQ(config_openIniFile(), 0);
    EXPECT_EQ(config_loadAllGroups(), 0);
    config_closeFile();

    vl::test::WriteHostFile(Host(kFile), "[A]\nKey=old\n");
    config_setItemValue(L"A", L"Key", L"new");
    config_setIniFileName(kFile);
    ASSERT_EQ(config_openIniFileForWrite(), 1);
    config_freeAll();
    config_closeFile(); // no write: the temporary file is dropped
    EXPECT_EQ(vl::test::ReadHostFile(Host(kFile)), "[A]\nKey=old\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(Host(L"\\Programs\\Veltrano")))
        ++entries;
    EXPECT_EQ(entries, 1);

    // A write that cannot replace its target reports the failure.
    fs::create_directories(Host(L"\\Programs\\Veltrano\\Folder.ini"));
    config_setItemValue(L"A", L"Key", L"new");
    EXPECT_EQ(Write(L"\\Programs\\Veltrano\\Folder.ini"), 0);
    EXPECT_TRUE(fs::is_directory(Host(L"\\Programs\\Veltrano\\Folder.ini")));
}

// The file is written as a UTF-8 text file (byte-order mark, CR LF); a write
// of the groups the file already holds makes no temporary file and leaves
// the file as it is, a changed value replaces it.
TEST_F(ConfigIniTest, WriteOfTheGroupsTheFileHoldsLeavesItAlone)
{
    auto fill = [](const wchar_t* value) {
        config_setItemValue(L"A", L"Key", value);
        config_setItemValue(L"B", L"Name", L"\u00E9t\u00E9");
    };
    fill(L"1");
    ASSERT_EQ(Write(kFile), 1);
    const std::string written = kBom + "[A]\r\nKey=1\r\n\r\n[B]\r\nName=\xC3\xA9t\xC3\xA9\r\n";
    ASSERT_EQ(vl::test::ReadHostFile(Host(kFile)), written);
    struct stat before {};
    ASSERT_EQ(::stat(Host(kFile).c_str(), &before), 0);

    vl::test::FolderCreations made(Host(L"\\Programs\\Veltrano"));
    fill(L"1");
    ASSERT_EQ(Write(kFile), 1);
    EXPECT_TRUE(made.Made().empty());
    struct stat after {};
    ASSERT_EQ(::stat(Host(kFile).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    fill(L"2");
    ASSERT_EQ(Write(kFile), 1);
    EXPECT_EQ(made.Made().size(), 1u);
    EXPECT_EQ(vl::test::ReadHostFile(Host(kFile)), kBom + "[A]\r\nKey=2\r\n\r\n[B]\r\nName=\xC3\xA9t\xC3\xA9\r\n");
}

TEST_F(ConfigIniTest, NumbersUseThePointUnderACommaDecimalLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    struct Restore {
        ~Restore() { std::setlocale(LC_ALL, "C"); }
    } restore;

    config_setItemDblValue(L"A", L"Height", 0.2);
    config_setItemDblValue(L"A", L"Scale", 0.9996);
    config_setItemIntValue(L"A", L"Int", 1234567);
    config_setItemLongValue(L"A", L"Long", -7);
    ASSERT_EQ(Write(kFile), 1);
    EXPECT_EQ(vl::test::ReadHostFile(Host(kFile)),
              kBom + "[A]\r\nHeight=0.2\r\nScale=0.9996\r\nInt=1234567\r\nLong=-7\r\n");

    vl::test::WriteHostFile(Host(kFile), "[A]\nHeight=1.5\nComma=1,5\n");
    ASSERT_EQ(Load(kFile), 1);
    EXPECT_EQ(config_getItemDblValue(L"A", L"Height"), 1.5);
    EXPECT_EQ(config_getItemDblValue(L"A", L"Comma"), -99999999.0);
}

} // namespace
