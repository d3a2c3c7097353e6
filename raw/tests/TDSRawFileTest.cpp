// File layer of the raw file object: encodings and byte-order marks, the
// one-time conversion of an older file, the enciphered variant checked with
// openssl, record cleaning and length limits, numbered backups of an edited
// file, and the record angle format.
#include "RawTestSupport.h"

#include "BlowFish.h"
#include "Encoding.h"
#include "Prompt.h"
#include "WinNumber.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using rawtest::RawTest;

constexpr const wchar_t* kRaw = L"\\VL Projects\\Job1\\Job1.raw";
constexpr const wchar_t* kRae = L"\\VL Projects\\Job1\\Job1.rae";

using rawtest::ReadBack;

TEST_F(RawTest, NoFileRefusesRecords)
{
    CTDSRaw raw;
    EXPECT_EQ(raw.Open(1), 0);
    EXPECT_EQ(raw.WriteLine(L"--%s", L"x"), 0);
    EXPECT_EQ(raw.SetFile(L"\\VL Projects\\Missing\\Job9.raw", 1), 0);
    EXPECT_TRUE(raw.GetFileName().IsEmpty());
}

// The first record creates the file with the byte-order mark of the
// program's encoding; the next open reads the mark and keeps it.
TEST_F(RawTest, FirstWriteSetsTheByteOrderMark)
{
    NewFile(kRaw);
    m_raw.WriteComment(L"Grüße");
    EXPECT_EQ(Bytes(kRaw), "\xEF\xBB\xBF--Gr\xC3\xBC\xC3\x9F" "e\r\n");
    ASSERT_EQ(m_raw.SetFile(kRaw, 1), 1);
    EXPECT_EQ(m_raw.GetEncoding(), 2);
    m_raw.WriteComment(L"b");
    EXPECT_EQ(Bytes(kRaw), "\xEF\xBB\xBF--Gr\xC3\xBC\xC3\x9F" "e\r\n--b\r\n");

    m_services.encoding = 3;
    NewFile(L"\\VL Projects\\Job1\\Wide.raw");
    m_raw.WriteComment(L"A");
    EXPECT_EQ(Bytes(L"\\VL Projects\\Job1\\Wide.raw"), std::string("\xFF\xFE-\0-\0A\0\r\0\n\0", 12));
    ASSERT_EQ(m_raw.SetFile(L"\\VL Projects\\Job1\\Wide.raw", 1), 1);
    EXPECT_EQ(m_raw.GetEncoding(), 3);
    EXPECT_EQ(ReadBack(m_raw), (std::vector<CString>{L"--A"}));
}

// An older file without a mark is converted to UTF-8 once, with the same
// lines; no conversion backup remains, and the name is kept in lower case.
TEST_F(RawTest, AnsiFileIsConvertedOnce)
{
    const std::string ansi = "SP,PN1,N 1.0000,E 2.0000,EL3.0000,--Stra\xDF" "e\r\n--second\r\n";
    vl::test::WriteHostFile(Host(L"\\VL Projects\\Job1\\Old.raw"), ansi);
    ASSERT_EQ(m_raw.SetFile(L"\\VL Projects\\Job1\\Old.raw", 1), 1);
    EXPECT_EQ(m_raw.GetFileName(), CString(L"\\vl projects\\job1\\old.raw"));
    EXPECT_EQ(m_raw.GetEncoding(), 2);
    const std::string converted = "\xEF\xBB\xBFSP,PN1,N 1.0000,E 2.0000,EL3.0000,--Stra\xC3\x9F" "e\r\n--second\r\n";
    EXPECT_EQ(Bytes(L"\\VL Projects\\Job1\\old.raw"), converted);
    for (const auto& entry : fs::directory_iterator(Host(L"\\VL Projects\\Job1")))
        EXPECT_EQ(entry.path().extension().string().find(".raw1"), std::string::npos) << entry.path();
    // Opened again: nothing to convert.
    ASSERT_EQ(m_raw.SetFile(L"\\VL Projects\\Job1\\Old.raw", 1), 1);
    EXPECT_EQ(Bytes(L"\\VL Projects\\Job1\\old.raw"), converted);
}

// A conversion that cannot make its backup leaves the file as it was, under
// its own name, and the file is used unconverted.
TEST_F(RawTest, FailedConversionKeepsTheFile)
{
    const std::string ansi = "--Stra\xDF" "e\r\n";
    vl::test::WriteHostFile(Host(L"\\VL Projects\\Job1\\old.raw"), ansi);
    // The backup's name (stamp of the fixed clock) is taken by a folder.
    fs::create_directories(Host(L"\\VL Projects\\Job1\\old202435789.raw1"));
    ASSERT_EQ(m_raw.SetFile(L"\\VL Projects\\Job1\\old.raw", 1), 1);
    EXPECT_EQ(m_raw.GetEncoding(), 1);
    EXPECT_EQ(Bytes(L"\\VL Projects\\Job1\\old.raw"), ansi);
    m_raw.WriteComment(L"next");
    EXPECT_EQ(Bytes(L"\\VL Projects\\Job1\\old.raw"), ansi + "--next\r\n");
}

// An enciphered file is never converted, though it has no byte-order mark.
TEST_F(RawTest, EncipheredFileIsNeverConverted)
{
    NewFile(kRae, 1);
    m_raw.WriteComment(L"one");
    const std::string before = Bytes(kRae);
    ASSERT_EQ(before.size(), 2u + 8u);
    ASSERT_EQ(m_raw.SetFile(kRae, 1), 1);
    EXPECT_EQ(Bytes(kRae), before);
    EXPECT_EQ(ReadBack(m_raw), (std::vector<CString>{L"--one"}));
}

// The same records written plain and enciphered: each enciphered record,
// found by its length prefix and deciphered by openssl's Blowfish (the
// 8-byte key twice makes openssl's 16-byte key), is the plain line filled
// with zeros to the block; the file reads back line for line.
TEST_F(RawTest, EncipheredRecordsMatchTheirPlainTwinUnderOpenssl)
{
    const std::vector<std::wstring> records = {
        L"JB,NMJob1,DT03-05-2024,TM07:08:09", L"SP,PN100,N 5000.1234,E 2000.5678,EL10.0000,--TREE",
        L"--Grüße aus Köln", L"DP,PN7", L"--exactly16chars", L""};
    NewFile(kRaw);
    for (const auto& r : records)
        m_raw.WriteLine(L"%s", r);
    const std::vector<std::string> plain = Lines(kRaw);
    ASSERT_EQ(plain.size(), records.size());
    NewFile(kRae, 1);
    for (const auto& r : records)
        m_raw.WriteLine(L"%s", r);
    const std::string bytes = Bytes(kRae);

    bool ok = false;
    vl::test::RunCommand("openssl version", ok);
    std::size_t at = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_LE(at + 2, bytes.size());
        const std::size_t length = static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
        EXPECT_EQ(length % 8, 0u);
        std::string padded = plain[i];
        padded.resize((padded.size() + 7) / 8 * 8, '\0');
        ASSERT_EQ(length, padded.size()) << plain[i];
        if (ok && length > 0) {
            const std::string cipherFile = vl::test::DeviceRoot() + "/record.bin";
            vl::test::WriteHostFile(cipherFile, bytes.substr(at + 2, length));
            bool run = false;
            const std::string deciphered = vl::test::RunCommand(
                "openssl enc -d -bf-cbc -K 4d617269676f6c644d617269676f6c64 -iv 0 -nopad -provider legacy "
                "-provider default -in '" + cipherFile + "'",
                run);
            ASSERT_TRUE(run);
            EXPECT_EQ(deciphered, padded) << plain[i];
        }
        at += 2 + length;
    }
    EXPECT_EQ(at, bytes.size());
    if (!ok)
        GTEST_SKIP() << "openssl is not installed: record layout checked without it";
    ASSERT_EQ(m_raw.SetFile(kRae, 1), 1);
    std::vector<CString> expected;
    for (const auto& r : records)
        expected.emplace_back(r);
    EXPECT_EQ(ReadBack(m_raw), expected);
}

// A length prefix this layer never writes ends the read as at end of file.
TEST_F(RawTest, DamagedEncipheredLengthEndsTheRead)
{
    for (const unsigned length : {4104u, 12u}) {
        NewFile(kRae, 1);
        m_raw.WriteComment(L"first");
        std::string bytes = Bytes(kRae);
        bytes += static_cast<char>(length & 0xFF);
        bytes += static_cast<char>(length >> 8);
        bytes += std::string(length, 'x');
        vl::test::WriteHostFile(Host(kRae), bytes);
        ASSERT_EQ(m_raw.SetFile(kRae, 1), 1);
        EXPECT_EQ(ReadBack(m_raw), (std::vector<CString>{L"--first"})) << length;
    }
}

// Line breaks and NUL in a value become blanks, so no value can start a
// record of its own; records are cut to 1,023 characters, in ".rae" files as
// well whatever their bytes.
TEST_F(RawTest, RecordsAreCleanedAndCut)
{
    NewFile(kRaw);
    Pnt point(L"5", 1.0, 2.0, 3.0);
    point.SetDesc(L"fence\r\nDP,PN1");
    point.SetNote(std::wstring(L"a\0b", 3).c_str());
    m_raw.WriteStorePoint(point);
    m_raw.WriteLine(L"%s", std::wstring(L"x\0y\rz", 5));
    m_raw.WriteComment(std::wstring(2000, L'a').c_str());
    const auto lines = Lines(kRaw);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "SP,PN5,N 2.0000,E 1.0000,EL3.0000,--fence  DP,PN1");
    EXPECT_EQ(lines[1], "--a");   // the note stops at its NUL, as a C string does
    EXPECT_EQ(lines[2], "x y z");
    EXPECT_EQ(lines[3], "--" + std::string(1021, 'a'));

    NewFile(kRae, 1);
    m_raw.WriteComment(std::wstring(1100, L'ä').c_str());   // 2 bytes each
    const std::string bytes = Bytes(kRae);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8, 2048);
    EXPECT_EQ(bytes.size(), 2u + 2048u);   // "--" and 1,021 characters of 2 bytes, filled up to the block
    ASSERT_EQ(m_raw.SetFile(kRae, 1), 1);
    const auto back = ReadBack(m_raw);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], CString(L"--" + std::wstring(1021, L'ä')));
}

// A record of the longest length, followed by another, reads back as the
// two records it is, in every file kind and whatever its characters.
TEST_F(RawTest, LongestRecordsReadBackWhole)
{
    const struct {
        const wchar_t* file;
        int encipher;
        int encoding;
        wchar_t fill;
    } cases[] = {
        {kRaw, 0, 2, L'a'},
        {kRaw, 0, 2, L'\u00E4'},
        {L"\\VL Projects\\Job1\\Wide.raw", 0, 3, L'\u20AC'},
        {kRae, 1, 2, L'a'},
        {kRae, 1, 2, L'\u00E4'},      // 2 bytes in UTF-8
        {kRae, 1, 2, L'\U0001F600'},  // 4 bytes in UTF-8
    };
    for (const auto& c : cases) {
        m_services.encoding = c.encoding;
        NewFile(c.file, c.encipher);
        const std::wstring longest = L"--" + std::wstring(CTDSRaw::kMaxRecordChars - 2, c.fill);
        m_raw.WriteComment(longest.substr(2).c_str());
        m_raw.WriteComment(L"next");
        ASSERT_EQ(m_raw.SetFile(c.file, 1), 1);
        EXPECT_EQ(ReadBack(m_raw), (std::vector<CString>{CString(longest), L"--next"}))
            << static_cast<int>(c.fill) << " enciphered " << c.encipher;
    }
}

// A line longer than any record (written by another program) is one record,
// cut to the longest length; the line after it is read as it is.
TEST_F(RawTest, OverlongForeignLineIsOneRecord)
{
    vl::test::WriteHostFile(Host(kRaw), "\xEF\xBB\xBF--" + std::string(3000, 'b') + "\r\n--after\r\n");
    ASSERT_EQ(m_raw.SetFile(kRaw, 1), 1);
    EXPECT_EQ(ReadBack(m_raw), (std::vector<CString>{CString(L"--" + std::wstring(1021, L'b')), L"--after"}));
}

// The edited file's old contents go to the first free numbered backup; the
// file then holds the edited lines; a ".rae" file is enciphered again.
TEST_F(RawTest, SaveEditedKeepsANumberedBackup)
{
    NewFile(kRaw);
    m_raw.WriteComment(L"old");
    vl::test::WriteHostFile(Host(L"\\VL Projects\\Job1\\Job1_bak1.raw"), "first backup");
    const std::string old = Bytes(kRaw);
    ASSERT_EQ(m_raw.SaveEditedLines({L"--edited", L"DP,PN4"}), 1);
    EXPECT_EQ(Bytes(L"\\VL Projects\\Job1\\Job1_bak1.raw"), "first backup");
    EXPECT_EQ(Bytes(L"\\VL Projects\\Job1\\Job1_bak2.raw"), old);
    EXPECT_EQ(Bytes(kRaw), "\xEF\xBB\xBF--edited\r\nDP,PN4\r\n");
    // Nothing else is left in the folder (no temporary file).
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Host(L"\\VL Projects\\Job1")))
        ++files;
    EXPECT_EQ(files, 3);

    NewFile(kRae, 1);
    m_raw.WriteComment(L"old");
    ASSERT_EQ(m_raw.SaveEditedLines({L"--new one"}), 1);
    // The first open took the name in lower case (a file without byte-order
    // mark is offered to the conversion, which leaves ".rae" files as they are).
    EXPECT_TRUE(fs::exists(Host(L"\\VL Projects\\Job1\\job1_bak1.rae")));
    ASSERT_EQ(m_raw.SetFile(kRae, 1), 1);
    EXPECT_EQ(ReadBack(m_raw), (std::vector<CString>{L"--new one"}));
}

// Without its backup the edited file is not touched.
TEST_F(RawTest, SaveEditedWithoutBackupChangesNothing)
{
    NewFile(kRaw);
    m_raw.WriteComment(L"old");
    const std::string old = Bytes(kRaw);
    // The first backup name is taken by a link to nowhere: the copy fails.
    fs::create_symlink("missing-target", Host(L"\\VL Projects\\Job1\\Job1_bak1.raw"));
    EXPECT_EQ(m_raw.SaveEditedLines({L"--edited"}), 0);
    EXPECT_EQ(Bytes(kRaw), old);
}

// Record angles by the project's angle unit, and back.
TEST_F(RawTest, AnglesByTheAngleUnit)
{
    const struct {
        int unit;
        double degrees;
        const wchar_t* text;
    } cases[] = {
        {ANG_GONS, 90.0, L"100.00000"},
        {ANG_RADIANS, 90.0, L"1.570796"},
        {ANG_DMS, 90.0 + 30.5 / 3600.0, L"90.00305"},
        {ANG_DMS, -(12.0 + 30.0 / 60.0), L"-12.30000"},
        {ANG_DEGREES, 45.0, L"45.00000"},
        {ANG_SECONDS, 45.0, L""},
    };
    for (const auto& c : cases) {
        Util()->SetUnitAng(c.unit, 0);
        const CString text = m_raw.FormatAngle(c.degrees, -1);
        EXPECT_EQ(text, CString(c.text)) << c.unit;
        if (*c.text) {
            EXPECT_NEAR(m_raw.ParseAngle(_wtof(text)), c.degrees, 1e-4) << c.unit;   // as many places as written
        }
    }
}

// A description equal to the default description text is cleared, in the
// caller's point too.
TEST_F(RawTest, DefaultDescriptionIsCleared)
{
    NewFile(kRaw);
    Pnt point(L"9", 1.0, 2.0, 3.0);
    point.SetDesc(L"NOCODE");
    m_raw.WriteAdjustedPoint(point);
    EXPECT_TRUE(point.GetDesc().IsEmpty());
    point.SetDesc(L"nocode");
    m_raw.WriteAdjustedPoint(point);
    EXPECT_EQ(point.GetDesc(), CString(L"nocode"));
    EXPECT_EQ(Lines(kRaw), (std::vector<std::string>{"AP,PN9,N 2.0000,E 1.0000,EL3.0000,--",
                                                     "AP,PN9,N 2.0000,E 1.0000,EL3.0000,--nocode"}));
}

// The record settings survive opening a project; only the defaults reset them.
TEST_F(RawTest, SettingsSurviveAProjectOpen)
{
    m_raw.m_EPRecord = 0;
    m_raw.m_TimeStamp = 1;
    m_raw.m_IncludeNotes = 0;
    NewFile(kRaw);
    EXPECT_EQ(m_raw.m_EPRecord, 0);
    EXPECT_EQ(m_raw.m_TimeStamp, 1);
    EXPECT_EQ(m_raw.m_IncludeNotes, 0);
    m_raw.ResetAll();
    EXPECT_EQ(m_raw.m_EPRecord, 1);
    EXPECT_EQ(m_raw.m_TimeStamp, 0);
    EXPECT_EQ(m_raw.m_IncludeNotes, 1);
}

// The cipher key is a setting: another key gives another file, which reads
// back under that key.
// Blowfish takes keys of 4 to 56 bytes: any other key is refused when it
// is set, and enciphered records go on being written with the key in force.
TEST_F(RawTest, CipherKeyOutsideBlowfishLengthsIsRefused)
{
    const struct {
        std::wstring key;
        bool taken;
    } cases[] = {
        {L"", false},
        {L"abc", false},
        {L"abcd", true},
        {std::wstring(56, L'k'), true},
        {std::wstring(57, L'k'), false},
        {std::wstring(28, L'\u00E4'), true},    // 56 bytes in UTF-8
        {std::wstring(29, L'\u00E4'), false},   // 58 bytes
    };
    for (const auto& c : cases) {
        CTDSRaw raw;
        EXPECT_EQ(raw.SetCipherKey(c.key.c_str()), c.taken) << c.key.size();
        EXPECT_EQ(raw.GetCipherKey(), CString(c.taken ? c.key.c_str() : CTDSRaw::DefaultCipherKey()));
    }
    CPrompt::ResetTestHook();
    EXPECT_FALSE(m_raw.SetCipherKey(L"abc"));
    NewFile(kRae, 1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m_raw.WriteLine(L"--%s", L"kept"), 1) << i;
    ASSERT_EQ(m_raw.SetFile(kRae, 1), 1);
    EXPECT_EQ(ReadBack(m_raw).size(), 10u);
    EXPECT_TRUE(CPrompt::Shown().empty());
}

// A write that fails is shown once, naming the file; the next failure after
// a write that worked is shown again. Without a raw file nothing is shown.
TEST_F(RawTest, FailedWriteIsShownOncePerRunOfFailures)
{
    CPrompt::ResetTestHook();
    CTDSRaw none;
    EXPECT_EQ(none.WriteLine(L"--%s", L"x"), 0);
    EXPECT_TRUE(CPrompt::Shown().empty());

    NewFile(kRaw);
    const std::string folder = vl::test::HostPath(L"\\VL Projects\\Job1");
    fs::remove_all(folder);
    EXPECT_EQ(m_raw.WriteLine(L"--%s", L"lost 1"), 0);
    EXPECT_EQ(m_raw.WriteLine(L"--%s", L"lost 2"), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_NE(vl::enc::ToUtf8(CPrompt::Shown()[0].message.GetString()).find("Job1.raw"), std::string::npos);
    EXPECT_NE(vl::enc::ToUtf8(CPrompt::Shown()[0].message.GetString()).find("could not be written"), std::string::npos);
    fs::create_directories(folder);
    EXPECT_EQ(m_raw.WriteLine(L"--%s", L"kept"), 1);
    fs::remove_all(folder);
    EXPECT_EQ(m_raw.WriteLine(L"--%s", L"lost 3"), 0);
    EXPECT_EQ(CPrompt::Shown().size(), 2u);
}

TEST_F(RawTest, CipherKeyIsASetting)
{
    NewFile(kRae, 1);
    m_raw.WriteComment(L"same text");
    const std::string standard = Bytes(kRae);
    m_raw.SetCipherKey(L"Other123");
    NewFile(L"\\VL Projects\\Job1\\Other.rae", 1);
    m_raw.WriteComment(L"same text");
    EXPECT_NE(Bytes(L"\\VL Projects\\Job1\\Other.rae"), standard);
    ASSERT_EQ(m_raw.SetFile(L"\\VL Projects\\Job1\\Other.rae", 1), 1);
    EXPECT_EQ(ReadBack(m_raw), (std::vector<CString>{L"--same text"}));
}

} // namespace
