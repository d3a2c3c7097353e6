// The raw file on a full disk and under a killed program: a record that did
// not reach the file whole is taken off again, and a file that ends inside a
// record is set aside in a copy and cut back to its last whole record when it
// is opened, so the next record always reads back as itself.
#include "RawTestSupport.h"
#include "KillMidway.h"

#include <filesystem>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using rawtest::RawTest;

// Plain UTF-8, plain UTF-16LE and enciphered files.
struct SafetyKind {
    const wchar_t* path;
    int encipher;
    int encoding;
};
constexpr SafetyKind kSafetyKinds[] = {
    {L"\\VL Projects\\Job1\\Job1.raw", 0, 2},
    {L"\\VL Projects\\Job1\\Wide.raw", 0, 3},
    {L"\\VL Projects\\Job1\\Job1.rae", 1, 2},
};

class RawFileSafetyTest : public RawTest {
protected:
    void Start(const SafetyKind& kind)
    {
        m_services.encoding = kind.encoding;
        m_services.warnings.clear();
        NewFile(kind.path, kind.encipher);
        ASSERT_EQ(m_raw.WriteLine(L"--%s", L"first"), 1);
        ASSERT_EQ(m_raw.WriteLine(L"--%s", L"second"), 1);
    }
    std::vector<CString> Records() { return rawtest::ReadBack(m_raw); }
    // The copies of damaged files in the project folder.
    std::vector<std::string> DamagedCopies(const wchar_t* path)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::path(Host(path)).parent_path()))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                names.push_back(entry.path().string());
        return names;
    }
};

const std::vector<CString> kFirstTwo = {L"--first", L"--second"};
const std::vector<CString> kFirstTwoAndNext = {L"--first", L"--second", L"--next"};

// The disk fills in the middle of a record: the append reports failure,
// leaves the file as it was, and once there is room again the next record
// stands on its own.
TEST_F(RawFileSafetyTest, AppendCutShortByAFullDiskIsTakenOffAgain)
{
    for (const SafetyKind& kind : kSafetyKinds) {
        SCOPED_TRACE(testing::Message() << CString(kind.path).ToUtf8());
        Start(kind);
        const std::string before = Bytes(kind.path);
        for (const std::uint64_t room : {0u, 1u, 5u}) {
            vl::test::FileSizeLimit full(before.size() + room);
            EXPECT_EQ(m_raw.WriteLine(L"--%s", L"a record the disk has no room for"), 0) << room;
        }
        EXPECT_EQ(Bytes(kind.path), before);
        EXPECT_EQ(m_raw.WriteLine(L"--%s", L"next"), 1);
        EXPECT_EQ(Records(), kFirstTwoAndNext);
        EXPECT_TRUE(m_services.warnings.empty());
    }
}

// A record group (one stored point's records) reaches the file at its end,
// whole; a group whose end finds the disk full leaves the file as it was,
// and the next record stands on its own.
TEST_F(RawFileSafetyTest, RecordGroupReachesTheFileWholeOrNotAtAll)
{
    const std::vector<CString> withGroup = {L"--first", L"--second", L"--a", L"--b"};
    for (const SafetyKind& kind : kSafetyKinds) {
        SCOPED_TRACE(testing::Message() << CString(kind.path).ToUtf8());
        Start(kind);
        const std::string before = Bytes(kind.path);
        m_raw.BeginRecordGroup();
        EXPECT_EQ(m_raw.WriteLine(L"--%s", L"a"), 1);
        EXPECT_EQ(m_raw.WriteLine(L"--%s", L"b"), 1);
        EXPECT_EQ(Bytes(kind.path), before) << "records reached the file before the group ended";
        EXPECT_EQ(m_raw.EndRecordGroup(), 1);
        EXPECT_EQ(m_raw.m_pFile, nullptr);
        EXPECT_EQ(Records(), withGroup);

        const std::string grouped = Bytes(kind.path);
        m_raw.BeginRecordGroup();
        m_raw.WriteLine(L"--%s", L"c");
        m_raw.WriteLine(L"--%s", L"d");
        {
            vl::test::FileSizeLimit full(grouped.size() + 5);
            EXPECT_EQ(m_raw.EndRecordGroup(), 0);
        }
        EXPECT_EQ(Bytes(kind.path), grouped);
        EXPECT_EQ(m_raw.WriteLine(L"--%s", L"next"), 1);
        std::vector<CString> expected = withGroup;
        expected.push_back(L"--next");
        EXPECT_EQ(Records(), expected);
    }
}

// A record group far larger than the stream's buffer still syncs the file
// once, at its end, and every record reads back whole.
TEST_F(RawFileSafetyTest, LargeRecordGroupSyncsOnce)
{
    for (const SafetyKind& kind : kSafetyKinds) {
        SCOPED_TRACE(testing::Message() << CString(kind.path).ToUtf8());
        Start(kind);
        std::vector<CString> expected = kFirstTwo;
        const unsigned long before = vl::file::detail::StreamSyncCount();
        m_raw.BeginRecordGroup();
        for (int i = 0; i < 3000; ++i) {
            CString id;
            id.Format(L"AP,PN%d,N 5000020.1234,E 612452.2315,EL100.0000,--TOPO", i);
            ASSERT_EQ(m_raw.WriteRecord(id.wstr()), 1);
            expected.push_back(id);
        }
        EXPECT_EQ(m_raw.EndRecordGroup(), 1);
        EXPECT_EQ(vl::file::detail::StreamSyncCount() - before, 1u);
        EXPECT_EQ(Records(), expected);
    }
}

// A bulk operation's group, far larger than the stream's buffer, killed in
// its middle (the child stops at a known record, tells the test through a
// pipe and is killed there): the file holds the records before the group
// and a run of the group's records, every one whole, and opens without a
// torn end to set aside.
TEST_F(RawFileSafetyTest, LargeRecordGroupKilledInItsMiddleLeavesWholeRecords)
{
    constexpr int kKilledAt = 1500;
    auto record = [](int i) {
        CString text;
        text.Format(L"AP,PN%d,N %d.1234,E 612452.2315,EL100.0000,--%s", i, 5000000 + 7 * i,
                    i % 3 ? L"TOPO" : L"KERB \u00e9");
        return text;
    };
    for (const SafetyKind& kind : kSafetyKinds) {
        SCOPED_TRACE(testing::Message() << CString(kind.path).ToUtf8());
        Start(kind);
        const KillMidwayResult result = RunChildAndKillAt(kKilledAt, [&](int i) {
            if (i == 0)
                m_raw.BeginRecordGroup();
            return m_raw.WriteRecord(record(i).wstr()) == 1;
        });
        ASSERT_EQ(result, KillMidwayResult::Killed) << "the child ended before it reached the record";

        const std::string killed = Bytes(kind.path);
        m_services.warnings.clear();
        ASSERT_EQ(m_raw.SetFile(kind.path, 1), 1);
        EXPECT_TRUE(m_services.warnings.empty()) << "a torn end was set aside";
        EXPECT_EQ(Bytes(kind.path).size(), killed.size());
        const std::vector<CString> records = Records();
        ASSERT_GT(records.size(), kFirstTwo.size() + 100) << "no buffer of the group reached the file";
        ASSERT_LE(records.size(), kFirstTwo.size() + kKilledAt);
        for (std::size_t i = 0; i < records.size(); ++i)
            ASSERT_EQ(records[i], i < 2 ? kFirstTwo[i] : record(static_cast<int>(i - 2))) << i;
    }
}

// A failed append during a reading run (the file held open) is taken off
// too, and the run reads on where it was.
TEST_F(RawFileSafetyTest, FailedAppendDuringAReadingRunKeepsTheRunsPlace)
{
    Start(kSafetyKinds[0]);
    const std::string before = Bytes(kSafetyKinds[0].path);
    ASSERT_EQ(m_raw.Open(1), 1);
    fseek(m_raw.m_pFile, 0, SEEK_SET);
    std::wstring line;
    ASSERT_TRUE(vl::file::ReadLine(m_raw.m_pFile, line));
    const long place = ftell(m_raw.m_pFile);
    {
        vl::test::FileSizeLimit full(before.size() + 3);
        EXPECT_EQ(m_raw.WriteLine(L"--%s", L"no room"), 0);
    }
    ASSERT_NE(m_raw.m_pFile, nullptr);
    EXPECT_EQ(ftell(m_raw.m_pFile), place);
    ASSERT_TRUE(vl::file::ReadLine(m_raw.m_pFile, line));
    EXPECT_EQ(line, L"--second");
    m_raw.Close();
    EXPECT_EQ(Bytes(kSafetyKinds[0].path), before);
}

// The program is killed at every few bytes of a record: when the file is
// next opened, a torn end is kept in a copy beside the file, cut off, and
// the surveyor is told once; the record written next reads back as itself.
TEST_F(RawFileSafetyTest, RecordTornByAKillIsSetAsideAtTheNextOpen)
{
    for (const SafetyKind& kind : kSafetyKinds) {
        Start(kind);
        const std::string before = Bytes(kind.path);
        for (const std::uint64_t written : {1u, 7u, 17u}) {
            SCOPED_TRACE(testing::Message() << CString(kind.path).ToUtf8() << " killed after " << written);
            m_services.warnings.clear();
            ASSERT_TRUE(vl::test::RunKilledAtFileSize(before.size() + written, [&] {
                m_raw.WriteLine(L"--%s", L"a record cut short by the kill");
            }));
            const std::string torn = Bytes(kind.path);
            ASSERT_EQ(torn.size(), before.size() + written);

            ASSERT_EQ(m_raw.SetFile(kind.path, 1), 1);
            EXPECT_EQ(Bytes(kind.path), before);
            ASSERT_EQ(m_services.warnings.size(), 1u);
            const std::vector<std::string> copies = DamagedCopies(kind.path);
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(vl::test::ReadHostFile(copies[0]), torn);
            EXPECT_NE(m_services.warnings[0].Find(fs::path(copies[0]).filename().wstring().c_str()), -1)
                << m_services.warnings[0].ToUtf8();
            fs::remove(copies[0]);

            EXPECT_EQ(Records(), kFirstTwo);
            EXPECT_EQ(m_services.warnings.size(), 1u) << "told once";
        }
        EXPECT_EQ(m_raw.WriteLine(L"--%s", L"next"), 1);
        EXPECT_EQ(Records(), kFirstTwoAndNext);
    }
}

// Without room for the copy nothing is cut and nothing is added: the file
// stays as it is and the surveyor is told why, once.
TEST_F(RawFileSafetyTest, TornEndWithoutRoomForItsCopyKeepsTheFile)
{
    const SafetyKind& kind = kSafetyKinds[0];
    Start(kind);
    const std::string torn = Bytes(kind.path) + "--tor";
    vl::test::WriteHostFile(Host(kind.path), torn);
    m_services.warnings.clear();
    {
        vl::test::FileSizeLimit full(0);
        EXPECT_EQ(m_raw.SetFile(kind.path, 1), 0);
        ASSERT_EQ(m_services.warnings.size(), 1u);
        EXPECT_NE(m_services.warnings[0].Find(L"no copy"), -1) << m_services.warnings[0].ToUtf8();
    }
    EXPECT_EQ(Bytes(kind.path), torn);
    EXPECT_TRUE(DamagedCopies(kind.path).empty());

    ASSERT_EQ(m_raw.SetFile(kind.path, 1), 1);
    EXPECT_EQ(m_services.warnings.size(), 2u);
    EXPECT_EQ(m_raw.WriteLine(L"--%s", L"next"), 1);
    EXPECT_EQ(Records(), kFirstTwoAndNext);
}

// An edit saved through a temporary file and killed before its rename left
// that file beside the raw file: opening the raw file removes it, and
// nothing else there.
TEST_F(RawFileSafetyTest, OpeningRemovesWhatAKilledEditLeft)
{
    Start(kSafetyKinds[0]);
    m_raw.Close();
    const std::string folder = fs::path(Host(kSafetyKinds[0].path)).parent_path().string();
    vl::test::WriteHostFile(folder + "/.Job1.raw.0123456789abcdef.tmp", "--first\n--second\n--edit");
    vl::test::WriteHostFile(folder + "/.Job1.ini.0123456789abcdef.tmp", "keep");
    ASSERT_EQ(m_raw.SetFile(kSafetyKinds[0].path, 1), 1);
    EXPECT_FALSE(fs::exists(folder + "/.Job1.raw.0123456789abcdef.tmp"));
    EXPECT_TRUE(fs::exists(folder + "/.Job1.ini.0123456789abcdef.tmp"));
    EXPECT_EQ(Records(), kFirstTwo);
}

} // namespace
