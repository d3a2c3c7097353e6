// The Qelmor driver's correction link against a scripted receiver: the
// internal radio read and written, the modem's set-up chain, its source
// table with the retries, the "$$GC" body byte for byte with the values the
// modem cannot take refused, corrections to the modem, the mount point, the
// rover and reference-station modes, and the secrets kept out of the trace.
#include "QelmorTranscript.h"

#include "G2CHC.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace qelmortest;

// Runs the driver against a scripted clock and compares the commands sent, the pauses taken and
// the results returned with fixed expectations. A test first puts its settings into the rig's
// profile, because the driver reads them during the call. The script then sees the text of each
// command and answers Ack, Nak or Silent; it can also hand the driver data, as the radio tests do
// through SetInfo. Afterwards the commands are read back by label and by data, while Wire shows
// raw bytes for writes that wait for no answer. Clearing the clock or building a new rig keeps one
// phase out of the next one's counts.
constexpr unsigned kLinkPacketModel = 0x80000020;

// The block starts zeroed, so bytes not named here compare equal between two blocks. The int
// parameters let callers write 0x81 plainly; each is cut to one byte, so 256 would become 0.
G2Qelmor::DeviceBlock QmRadioBlock(int mode, int source, int channel, int power, int rate)
{
    G2Qelmor::DeviceBlock block{};
    block[G2Qelmor::RADIO_MODE] = BYTE(mode);
    block[G2Qelmor::RADIO_SOURCE] = BYTE(source);
    block[G2Qelmor::RADIO_CHANNEL] = BYTE(channel);
    block[G2Qelmor::RADIO_POWER] = BYTE(power);
    block[G2Qelmor::RADIO_RATE] = BYTE(rate);
    return block;
}

bool QmHasStatus(QmRig& rig, const wchar_t* text)
{
    // The list is kept in a local so that begin and end belong to the same container. The match is
    // on the whole text, at any position, so the order of the messages is not tested.
    const auto statuses = rig.scope.services.Statuses();
    return std::find(statuses.begin(), statuses.end(), CString(text)) != statuses.end();
}

// Reading the radio whose settings already match: nothing is written, the
// block is read, and the dialog's lists are rebuilt with its values.
TEST(QelmorRadio, ReadWithMatchingBytes)
{
    QmRig rig(kLinkPacketModel);
    // This selects the radio branch of SetupDataLink; the modem tests set 8 instead. It has to be
    // in place before the call.
    rig.profile->Correction.Mode = 4;
    const auto block = QmRadioBlock(1, 0, 5, 0x81, 2);
    // The driver already holds the block that the script will deliver, so the comparison finds no
    // difference and there is no reason to write.
    rig.driver.SetInfo(block);
    rig.clock.SetScript([&](const std::string& c) {
        if (QmLabel(c) == "$$VC/0")
            rig.driver.SetInfo(block);
        // The block is stored before the Ack is returned, so the settings are already there when
        // the driver's wait for "$$VC/0" ends.
        return QmReply::Ack;
    });
    EXPECT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 1);
    // The whole sequence is compared, so a stray "$$VC/7" write anywhere in it would fail the
    // test. The 8000 ms pause that follows a write is then checked to be absent as well.
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"app 7", "app 2", "$$VC/0", "app 7 7 7 7 7 7 7 7 7", "app 7"}));
    const auto pauses = rig.clock.Pauses();
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 8000u), 0);
    G2DataRadioConfig& radio = rig.driver.Radio();
    EXPECT_EQ(radio.m_Channels.GetCount(), 16);
    EXPECT_EQ(radio.GetSelectedChannel(), 5);
    EXPECT_EQ(radio.m_LinkRates.GetSelectedValue(-1), 2);
    EXPECT_EQ(radio.m_Powers.GetSelectedValue(-1), 0x81);
    EXPECT_TRUE(QmHasStatus(rig, L"Reading the radio settings..."));
    EXPECT_EQ(rig.driver.IsLinkActive(), 1);
}

// A changed channel goes as the seven-byte body, then eight seconds pass;
// writing the settings chosen in the dialog takes channel, power and rate.
TEST(QelmorRadio, WriteChangedSettings)
{
    QmRig rig(kLinkPacketModel);
    rig.driver.SetInfo(QmRadioBlock(1, 0, 5, 0x81, 2));
    // The driver holds channel 5 and the other four bytes are equal, so one differing byte is
    // enough to cause a write.
    EXPECT_EQ(rig.driver.WriteRadioSettings(QmRadioBlock(1, 0, 7, 0x81, 2)), 1);
    const auto commands = rig.clock.Commands();
    ASSERT_EQ(commands.size(), 1u);
    // The order is mode, source, 0xFF, channel, power, rate, 0xFF. The two 0xFF bytes come from
    // none of the five settings.
    EXPECT_EQ(QmData(commands[0]), QmBytes({1, 0, 0xFF, 7, 0x81, 2, 0xFF}));
    EXPECT_EQ(rig.clock.Pauses(), (std::vector<DWORD>{8000}));
    // After the Ack the driver's own copy must show channel 7; otherwise the next comparison would
    // start from the old channel 5.
    EXPECT_EQ(rig.driver.GetDeviceInfo()[G2Qelmor::RADIO_CHANNEL], 7);

    rig.clock.Clear();
    rig.profile->Correction.Mode = 4;
    G2DataRadioConfig& radio = rig.driver.Radio();
    rig.clock.SetScript([&](const std::string& c) {
        if (QmLabel(c) == "$$VC/0")
            rig.driver.SetInfo(QmRadioBlock(1, 0, 7, 0x81, 2));
        return QmReply::Ack;
    });
    // Kind 3 reads and kind 4 writes. The read comes first because it rebuilds the lists from
    // which the channel, power and rate are selected below.
    EXPECT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 1);
    radio.SelectChannel(9);
    radio.m_Powers.SelectByValue(0x82);
    radio.m_LinkRates.SelectByValue(1);
    // Drops the commands of the read, so that the search below sees only what the write sends.
    rig.clock.Clear();
    EXPECT_EQ(rig.driver.SetupDataLink(4, 0, nullptr), 1);
    std::string written;
    // If no "$$VC/7" was sent, the string stays empty and the comparison fails. With several, the
    // last one counts.
    for (const std::string& c : rig.clock.Commands())
        if (QmLabel(c) == "$$VC/7")
            written = QmData(c);
    // Channel 9, power 0x82 and rate 1 come from the dialog's selections; mode 1 and source 0 are
    // carried over from the block the receiver reported.
    EXPECT_EQ(written, QmBytes({1, 0, 0xFF, 9, 0x82, 1, 0xFF}));
    EXPECT_TRUE(QmHasStatus(rig, L"Writing the radio settings..."));

    // A refused write fails the link set-up, which still restarts outputs.
    rig.clock.SetScript([](const std::string& c) { return QmLabel(c) == "$$VC/7" ? QmReply::Nak : QmReply::Ack; });
    // Channel 3 differs from the 9 just written, so this run has something to write and reaches
    // the refusal.
    radio.SelectChannel(3);
    rig.clock.Clear();
    EXPECT_EQ(rig.driver.SetupDataLink(4, 0, nullptr), 0);
    EXPECT_EQ(rig.Sent().back(), "app 7");
}

// The "$$GC" body, byte for byte; the Base64 is what Python decodes.
TEST(QelmorModem, ConnectionBody)
{
    // The numeric values are chosen so that splitting and byte order show in the result, and each
    // text is shorter than its field so that the padding shows too.
    G2Qelmor::ModemConnection s;
    s.Mode = 1;
    s.UserId = "1234567";
    s.StationId = "089";
    s.Port = 2101;
    s.Apn = "internet.example";
    s.User = "rover7";
    s.Password = "p:ss";
    s.MountPoint = "RTCM3";
    s.Host = "caster.example.org";
    // The buffer is left uninitialised on purpose of the check: all 160 bytes are compared below,
    // so the builder itself has to write the zeros between and after the values.
    BYTE body[G2Qelmor::kModemConnectionBody];
    CString error;
    ASSERT_TRUE(G2Qelmor::BuildModemConnectionBody(s, body, error));
    const std::string b64 = "cm92ZXI3OnA6c3M=";   // "rover7:p:ss"
    // Each replace puts in as many bytes as it takes out, so the length stays 160. The text fields
    // start at 29, 59 and 89 with 30 bytes each, and the host takes the 40 bytes from 120 to the
    // end. These widths are the limits that the refusal test probes.
    std::string expected(160, '\0');
    expected[0] = 1;
    // The seven digits are split into 1234 and 567. 1234 is 0x04D2 and goes high byte first as
    // 0x04, 0xD2; 567 is 0x237, of which byte 4 carries 0x37. The station "089" is read as
    // decimal, giving 89. The port 2101 is 0x0835, again high byte first.
    expected[2] = char(1234 >> 8);
    expected[3] = char(1234 & 0xFF);
    expected[4] = char(567 & 0xFF);
    expected[5] = 89;
    expected[10] = char(2101 >> 8);
    expected[11] = char(2101 & 0xFF);
    expected.replace(29, s.Apn.size(), s.Apn);
    expected.replace(59, b64.size(), b64);
    expected.replace(89, 5, "RTCM3");
    expected[119] = 1;
    expected.replace(120, s.Host.size(), s.Host);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body), 160), expected);

    // A six-digit user id (or a station id not of three digits) sends no ids.
    for (const auto& ids : {std::pair<std::string, std::string>{"123456", "089"}, {"1234567", "89"}}) {
        // The same body is used again and still holds the ids of the call before, so zeros in
        // bytes 2 to 5 show that they are rewritten. One unusable id drops both, even though the
        // other is well formed.
        s.UserId = ids.first;
        s.StationId = ids.second;
        ASSERT_TRUE(G2Qelmor::BuildModemConnectionBody(s, body, error));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(body + 2), 4), std::string(4, '\0')) << ids.first;
    }
    // The credentials as a peer decodes them.
    std::string decoded;
    // The credentials are read as a C string from offset 59. That works because accepted Base64 is
    // at most 28 characters in a field of 30, which leaves a NUL. The Base64 alphabet has no
    // spaces or quotes, so the argument goes to the shell unquoted.
    if (FILE* p = ::popen(("python3 -c 'import base64,sys; sys.stdout.write(base64.b64decode(sys.argv[1]).decode())' " +
                           std::string(reinterpret_cast<const char*>(body + 59)))
                              .c_str(),
                          "r")) {
        char line[64] = {};
        while (std::fgets(line, sizeof line, p))
            decoded += line;
        // A non-zero exit, as when python3 is not found, discards the output and leads to the skip
        // below.
        if (::pclose(p) != 0)
            decoded.clear();
    }
    // The skip leaves the test function, so it stands after the byte checks, which need no Python.
    if (decoded.empty())
        GTEST_SKIP() << "python3 is not there to decode the Base64";
    EXPECT_EQ(decoded, "rover7:p:ss");

}

// A value the modem's field cannot hold whole is refused with a message and
// nothing is sent; at the field's size it goes.
TEST(QelmorModem, OverlongValuesAreRefused)
{
    // Each pair sits on both sides of a limit. For the credentials the colon counts and Base64
    // turns every started group of 3 bytes into 4 characters: 10 + 1 + 10 = 21 bytes give 28,
    // which fits into 30, while 10 + 1 + 11 = 22 bytes give 32, which does not.
    struct Case {
        const char* what;
        std::string apn, user, password, mount, host;
        bool sent;
    } cases[] = {
        {"APN of 30", std::string(30, 'a'), "u", "p", "M", "h", true},
        {"APN of 31", std::string(31, 'a'), "u", "p", "M", "h", false},
        {"mount point of 31", "a", "u", "p", std::string(31, 'm'), "h", false},
        {"host of 40", "a", "u", "p", "M", std::string(40, 'h'), true},
        {"host of 41", "a", "u", "p", "M", std::string(41, 'h'), false},
        {"credentials of 21 (28 in Base64)", "a", std::string(10, 'u'), std::string(10, 'p'), "M", "h", true},
        {"credentials of 22 (32 in Base64)", "a", std::string(10, 'u'), std::string(11, 'p'), "M", "h", false},
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps the counts of commands and errors from adding up.
        QmRig rig(kLinkPacketModel);
        SetProfileText(rig.profile->GSM.APN, c.apn.c_str());
        SetProfileText(rig.profile->NTRIP.Username, c.user.c_str());
        SetProfileText(rig.profile->NTRIP.Password, c.password.c_str());
        SetProfileText(rig.profile->NTRIP.IPAddress, c.host.c_str());
        // The modem calls return 0 for success and 1 for a refusal, the reverse of SetupDataLink,
        // which returns 1 for success.
        EXPECT_EQ(rig.driver.SetModemConnection(0, "", "", c.mount), c.sent ? 0 : 1) << c.what;
        EXPECT_EQ(rig.clock.Commands().size(), c.sent ? 1u : 0u) << c.what;
        EXPECT_EQ(rig.scope.services.Errors().empty(), c.sent) << c.what;
    }

    QmRig rig(kLinkPacketModel);
    EXPECT_EQ(rig.driver.SelectModemMountpoint(std::string(31, 'm')), 1);
    // The login frame has 50 bytes for the password, so 51 is the shortest that must be refused.
    SetProfileText(rig.profile->GSM.Password, std::string(51, 'p').c_str());
    EXPECT_EQ(rig.driver.SetModemLogin(), 1);
    EXPECT_TRUE(rig.clock.Commands().empty());
    // One message for each of the two refusals; the same rig then accepts a mount point of 30, so
    // a refusal does not block later calls.
    EXPECT_EQ(rig.scope.services.Errors().size(), 2u);
    EXPECT_EQ(rig.driver.SelectModemMountpoint(std::string(30, 'm')), 0);
    const auto commands = rig.clock.Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(QmData(commands[0]), std::string(1, '\0') + std::string(30, 'm'));
}

// The modem's passwords reach the receiver but never the trace.
TEST(QelmorModem, SecretsStayOutOfTheTrace)
{
    QmTraceHost tracing;
    // The directory has to exist before the rig is built with a trace path inside it.
    std::filesystem::create_directories(vl::test::HostPath(L"\\QmTrace"));
    QmRig rig(kLinkPacketModel, 4, L"\\QmTrace\\TraceGNSS.txt");
    ASSERT_TRUE(rig.opened);
    SetProfileText(rig.profile->GSM.Username, "field");
    SetProfileText(rig.profile->GSM.Password, "gsmSecret1");
    SetProfileText(rig.profile->NTRIP.Username, "rover");
    SetProfileText(rig.profile->NTRIP.Password, "ntripSecret2");
    EXPECT_EQ(rig.driver.SetModemLogin(), 0);
    EXPECT_EQ(rig.driver.SetModemConnection(0, "", "", "RTCM3"), 0);
    const auto commands = rig.clock.Commands();
    ASSERT_EQ(commands.size(), 2u);
    // The body is two NUL-padded fields of 50 bytes: 5 + 45 for the user and 10 + 40 for the
    // password, which makes the 100 of "$$GA/100".
    EXPECT_EQ(QmData(commands[0]), "field" + std::string(45, '\0') + "gsmSecret1" + std::string(40, '\0'));
    rig.driver.GetPort()->ClosePort();
    const std::string trace = vl::test::ReadHostFile(vl::test::HostPath(L"\\QmTrace\\TraceGNSS.txt"));
    EXPECT_EQ(trace.find("gsmSecret1"), std::string::npos);
    // The NTRIP password travels inside the Base64 credentials, so that encoded form is what must
    // not appear.
    EXPECT_EQ(trace.find(G2Internet::Base64Encode("rover:ntripSecret2")), std::string::npos);
    // The markers prove that the frames were traced at all, so the searches above do not succeed
    // merely on an empty file. The sizes are whole frames: 100 + 9 and 160 + 9 bytes, the 9 being
    // the framing.
    EXPECT_NE(trace.find("[secret: 109 bytes]"), std::string::npos) << trace;
    EXPECT_NE(trace.find("[secret: 169 bytes]"), std::string::npos) << trace;
}

// The modem's chain by its mode, stopping at the first refusal.
TEST(QelmorModem, SetupChain)
{
    struct Case {
        const char* what;
        int mobileMode, kind;
        const char* refused;   // the label the receiver refuses, or none
        std::vector<std::string> modem;   // the "$$G." frames in order
        std::string record;   // the record before the station-server login
        int result;
    } cases[] = {
        {"NTRIP client", 8, 1, nullptr, {"$$GA/0", "$$GA/100", "$$GC/0", "$$GC/160", "$$GK/1"}, "", 1},
        {"station server, rover", 4096, 1, nullptr, {"$$GA/0", "$$GA/100", "$$GC/0", "$$GC/160", "$$GK/1"},
         QmBytes({7, 4, 6, 1, 3, 0}), 1},
        {"login refused (five tries)", 8, 1, "$$GA/100",
         {"$$GA/0", "$$GA/100", "$$GA/100", "$$GA/100", "$$GA/100", "$$GA/100"}, "", 0},
        {"unknown mode", 1, 1, nullptr, {"$$GA/0", "$$GA/100", "$$GC/0"}, "", 0},
    };
    for (const Case& c : cases) {
        QmRig rig(kLinkPacketModel);
        rig.profile->Correction.Mode = 8;
        rig.profile->Mobile.Mode = c.mobileMode;
        SetProfileText(rig.profile->intRTK.UserID, "1234567");
        SetProfileText(rig.profile->intRTK.StationID, "089");
        // One entry is put in beforehand so that the count of 0 checked at the end shows that the
        // set-up empties the table, also when it fails.
        rig.driver.Table().AddMountpoint(G2DataNTRIPMountpoint());
        std::string record;
        rig.clock.SetScript([&](const std::string& cmd) {
            const std::string label = QmLabel(cmd);
            // Several commands share the label "app 7". The size picks those with a six-byte
            // record and is tested before the third byte is read; that byte, 6, tells this record
            // from the one with 0xFF that stops the outputs.
            if (label == "app 7" && cmd.size() == 19 && QmData(cmd)[2] == 6)
                record = QmData(cmd);
            // The null test comes first, because a std::string must not be compared with a null
            // pointer.
            return c.refused && label == c.refused ? QmReply::Nak : QmReply::Ack;
        });
        EXPECT_EQ(rig.driver.SetupDataLink(c.kind, 0, nullptr), c.result) << c.what;
        std::vector<std::string> modem;
        std::string body;
        for (const std::string& cmd : rig.clock.Commands()) {
            const std::string label = QmLabel(cmd);
            if (label.rfind("$$G", 0) == 0)
                modem.push_back(label);
            if (label == "$$GC/160")
                body = QmData(cmd);
        }
        EXPECT_EQ(modem, c.modem) << c.what;
        EXPECT_EQ(record, c.record) << c.what;
        EXPECT_EQ(rig.driver.Table().GetCount(), 0) << c.what;
        // The refused login and the unknown mode stop before the connection body is sent, so there
        // is nothing to look at in those cases.
        if (!body.empty()) {
            EXPECT_EQ(body[0], c.mobileMode == 4096 ? 1 : 0) << c.what;
            // Without a chosen mount point the field holds a single space. The length 2 is given
            // explicitly so that the NUL after it is compared too.
            EXPECT_EQ(body.substr(89, 2), std::string(" \0", 2)) << c.what;
        }
        EXPECT_TRUE(QmHasStatus(rig, L"Configuring GPRS connection")) << c.what;
    }
}

// The source table through the modem: an earlier table is reused; else
// the modem is cycled, tested until it answers, and the table asked for up
// to four times while the receiver refuses quickly.
TEST(QelmorModem, SourceTable)
{
    QmRig rig(kLinkPacketModel);
    rig.profile->Correction.Mode = 8;
    rig.driver.Table().AddMountpoint(G2DataNTRIPMountpoint());
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    EXPECT_TRUE(rig.clock.Commands().empty());
    EXPECT_TRUE(rig.clock.Pauses().empty());

    struct Case {
        const char* what;
        // How many "$$GT/0" tests are refused before the first Ack. The driver gives up after 30,
        // so 30 here means that the modem never becomes ready.
        int testsRefused;
        QmReply table;   // every source-table request's answer
        int requests;
        int result;
    } cases[] = {
        {"answered at once", 0, QmReply::Ack, 1, 1},
        {"modem ready after three tests", 2, QmReply::Ack, 1, 1},
        {"quick refusals: four requests", 0, QmReply::Nak, 4, 0},
        {"no reply in 45 s: one request", 0, QmReply::Silent, 1, 0},
        {"modem never ready", 30, QmReply::Ack, 0, 0},
    };
    for (const Case& c : cases) {
        QmRig r(kLinkPacketModel);
        r.profile->Correction.Mode = 8;
        int tests = 0;
        r.clock.SetScript([&](const std::string& cmd) {
            const std::string label = QmLabel(cmd);
            // With 2 refusals, tests 1 and 2 get a Nak and the third an Ack.
            if (label == "$$GT/0")
                return ++tests > c.testsRefused ? QmReply::Ack : QmReply::Nak;
            if (label == "$$GB/0")
                return c.table;
            return QmReply::Ack;
        });
        EXPECT_EQ(r.driver.GetNtripSourceTable(0), c.result) << c.what;
        const auto sent = r.clock.Commands();
        const auto pauses = r.clock.Pauses();
        const auto labels = QmLabels(sent);
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "$$GB/0"), c.requests) << c.what;
        // The accepted test counts too: 0 refusals give 1 test and 2 give 3, while 30 stay at 30
        // because of the driver's limit.
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "$$GT/0"), std::min(c.testsRefused + 1, 30)) << c.what;
        // Guards the fixed indexes 1 and 2 below.
        ASSERT_GE(labels.size(), 3u);
        EXPECT_EQ(labels[1], "$$GK/1") << c.what;
        EXPECT_EQ(QmData(sent[1]), std::string(1, '\0')) << "power off first";
        EXPECT_EQ(labels[2], "$$GK/1") << c.what;
        EXPECT_EQ(pauses.front(), 12000u) << c.what;
        // The 10000 ms pause lies between requests: four requests have three pauses and one has
        // none. The max keeps the case without requests at 0 instead of -1.
        EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 10000u), std::max(0, c.requests - 1)) << c.what;
        EXPECT_EQ(labels.back(), "app 7") << "outputs restarted";
        // The timeouts are recorded in step with the commands, so the same index serves both
        // lists.
        for (std::size_t i = 0; i < labels.size(); ++i)
            if (labels[i] == "$$GB/0")
                EXPECT_EQ(r.clock.Timeouts()[i], 45000u);
    }
}

// The tilt model with the other make's modem: after eight seconds a
// connection to the mount point "test", no modem tests, then the table.
TEST(QelmorModem, SourceTableWithoutModemTests)
{
    QmRig rig(0x80840001);
    rig.profile->Correction.Mode = 8;
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    const auto sent = rig.clock.Commands();
    std::vector<std::string> modem;
    for (const std::string& c : sent)
        if (QmLabel(c).rfind("$$G", 0) == 0)
            modem.push_back(QmLabel(c));
    EXPECT_EQ(modem, (std::vector<std::string>{"$$GK/1", "$$GK/1", "$$GC/160", "$$GB/0"}));
    const auto connection = std::find_if(sent.begin(), sent.end(), [](const std::string& c) {
        return QmLabel(c) == "$$GC/160";
    });
    ASSERT_NE(connection, sent.end());
    EXPECT_EQ(QmData(*connection).substr(89, 5), std::string("test\0", 5));
    const auto pauses = rig.clock.Pauses();
    // Only the first three pauses are fixed, and the range needs at least that many. The 8000 ms
    // wait stands where other models test the modem.
    EXPECT_EQ(std::vector<DWORD>(pauses.begin(), pauses.begin() + 3), (std::vector<DWORD>{12000, 8000, 1000}));
}

// Corrections to the modem: at most 389 bytes in one "$$GI" frame after the
// byte 2; a frame of 390 is refused with nothing written, and a longer
// delivery goes in several frames.
TEST(QelmorModem, CorrectionsToTheModem)
{
    QmRig rig(kLinkPacketModel);
    ASSERT_TRUE(rig.opened);
    std::string corrections(1000, '\0');
    // Because 7 is odd, the pattern repeats only after 256 bytes. Neither 389 nor 778 is a
    // multiple of 256, so a frame cut from the wrong offset would show.
    for (std::size_t i = 0; i < corrections.size(); ++i)
        corrections[i] = char(i * 7);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(corrections.data());
    // The expected frame comes from the driver's own BuildOwnFrame, so this test checks the
    // splitting and the leading byte 2, not the framing itself.
    auto frame = [&](std::size_t at, std::size_t n) {
        std::vector<BYTE> body = {2};
        body.insert(body.end(), bytes + at, bytes + at + n);
        const std::vector<BYTE> f = G2Qelmor::BuildOwnFrame("GI", body.data(), int(body.size()));
        return std::string(f.begin(), f.end());
    };
    EXPECT_EQ(rig.driver.SendModemCorrections(bytes, 390), 0);
    EXPECT_EQ(rig.driver.SendModemCorrections(bytes, 389), 1);
    // 399 is 389 data bytes, the leading byte 2 and 9 bytes of framing.
    EXPECT_EQ(rig.Wire(399), frame(0, 389)) << "the refused 390 bytes left nothing on the line";
    rig.ClearWire(399);
    EXPECT_EQ(rig.driver.WriteCorrections(corrections.data(), 1000), 1);
    // Three frames need 3 * 9 bytes of framing, three leading bytes and the 1000 data bytes, split
    // as 389 + 389 + 222.
    EXPECT_EQ(rig.Wire(3 * 9 + 3 + 1000), frame(0, 389) + frame(389, 389) + frame(778, 222));
    EXPECT_TRUE(rig.clock.Commands().empty()) << "written without waiting";
}

// NTRIP through the modem: the mount point by model, then the GGA record.
TEST(QelmorModem, MountPointByModel)
{
    struct Case {
        unsigned model;
        int sendGga;
        std::vector<std::string> sent;
    } cases[] = {
        {0x80000020, 1, {"app 7", "$$GB/31", "app 7 7 7 7 7 7 7 7 7", "app 7", "app 7"}},
        {0x80480001, 1, {"unlogall thisport", "$$GC/160"}},
        {0x80000001, 0, {"app 7", "$$GB/31", "app 7 7 7 7 7 7 7 7 7", "app 7", "app 7"}},
    };
    for (const Case& c : cases) {
        QmRig rig(c.model);
        rig.profile->Correction.Mode = 8;
        EXPECT_EQ(rig.driver.ConnectNtrip(L"RTCM3", 2, c.sendGga), 1);
        auto sent = rig.clock.Commands();
        auto labels = QmLabels(sent);
        // For these models only the first two commands are compared. If fewer were sent, resize
        // would add empty labels and the comparison would still fail.
        if (G2Qelmor::IsNovatelModel(c.model))
            labels.resize(2);
        EXPECT_EQ(labels, c.sent) << std::hex << c.model;
        if (!G2Qelmor::IsNovatelModel(c.model)) {
            EXPECT_EQ(QmData(sent[1]), std::string(1, '\0') + "RTCM3" + std::string(25, '\0'));
            // With GGA wanted, the last record requests it; without, the last record is the one
            // that stops the outputs.
            EXPECT_EQ(QmData(sent.back()), c.sendGga ? QmBytes({7, 4, 6, 1, 5, 0}) : QmBytes({7, 4, 0xFF, 1, 0, 0}));
        }
    }
}

// Rover mode: only leaving the reference station sends anything.
TEST(QelmorStation, RoverMode)
{
    QmRig rig(0x80480001);
    for (int format : {0, 1, 2, 0x2000}) {
        EXPECT_EQ(rig.driver.SetRoverMode(format), 1);
        // The clock is not cleared between formats, so a command sent for an earlier one would
        // still be seen.
        EXPECT_TRUE(rig.clock.Commands().empty()) << format;
    }
    EXPECT_EQ(rig.driver.SetRoverMode(-1), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"fix none", "interfacemode com2 auto novatel",
                                                    "interfacemode com3 auto novatel"}));
    QmRig packet(kLinkPacketModel);
    EXPECT_EQ(packet.driver.SetRoverMode(-1), 1);
    const auto commands = packet.clock.Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(QmData(commands[0]), QmBytes({7, 4, 0xFF, 1, 0, 0}));
}

// Format 0x2000 on a NovAtel-style model: the station id line before and
// after the interface line.
TEST(QelmorStation, NovatelReferenceLines)
{
    QmRig rig(0x80480008, 16);
    rig.profile->Correction.Message = 0x2000;
    EXPECT_EQ(rig.driver.SetBaseMode(47.5, 8.25, 500.0, 12, 0), 1);
    char fix[80];
    // The height sent is the point's height plus the antenna height, taken from the configuration
    // so that the test does not depend on its value.
    std::snprintf(fix, sizeof fix, "fix position 47.5000000000 8.2500000000 %.3f", 500.0 + rig.config.GetAntennaHeight(1));
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{
                              fix, "dgpstxid rtcmv3 \"12\"",
                              "interfacemode com2 none rtcmv3 off", "dgpstxid rtcmv3 \"12\"",
                              "log com2 rtcm1006 ontime 10", "log com2 rtcm1008 ontime 10",
                              "log com2 rtcm1033 ontime 10", "log com2 rtcm1074 ontime 1", "log com2 rtcm1084 ontime 1",
                              "log com2 rtcm1094 ontime 1", "log com2 rtcm1124 ontime 1"}));
}

// A packet model: outputs off, the reference record, the correction output
// record of the format; an id the record cannot carry is refused.
TEST(QelmorStation, PacketReferenceRecords)
{
    // The record's second byte counts the bytes after it: 8 in the ten-byte records and 12 in the
    // longer one for 0x2000. The unlisted format 77 still sends a record, with 0 as its third
    // byte, and the call succeeds.
    struct Case {
        int format, rtcm;
        std::string record;
    } cases[] = {
        {1, 2, QmBytes({7, 8, 3, 1, 3, 0, 10, 0, 0, 0})},
        {1, 4, QmBytes({7, 8, 3, 1, 3, 0, 11, 0, 0, 0})},
        {2, 1, QmBytes({7, 8, 3, 1, 3, 0, 33, 0, 0, 0})},
        {4, 1, QmBytes({7, 8, 2, 1, 3, 0, 2, 0, 0, 0})},
        {8, 1, QmBytes({7, 8, 2, 1, 3, 0, 0, 0, 0, 0})},
        {0x1000, 1, QmBytes({7, 8, 2, 1, 3, 0, 3, 0, 0, 0})},
        {0x2000, 1, QmBytes({7, 12, 3, 1, 3, 0, 49, 0, 0, 0, 0xFF, 0xFF, 38, 0})},
        {77, 1, QmBytes({7, 8, 0, 1, 3, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        QmRig rig(kLinkPacketModel, 16);
        rig.profile->Correction.Message = c.format;
        rig.profile->Correction.MsgRTCM = c.rtcm;
        EXPECT_EQ(rig.driver.SetBaseMode(47.5, 8.25, 500.0, 300, 0), 1);
        const auto commands = rig.clock.Commands();
        ASSERT_EQ(commands.size(), 3u);
        EXPECT_EQ(QmData(commands[0]), QmBytes({7, 4, 0xFF, 1, 0, 0}));
        // Built with the same function from the expected inputs, so this checks the id, position
        // and raised height that the driver passes on, not the record's layout.
        const std::vector<BYTE> reference =
            G2CHC::BuildReferenceRecord(300, 47.5, 8.25, 500.0 + rig.config.GetAntennaHeight(1));
        EXPECT_EQ(QmData(commands[1]), std::string(reference.begin(), reference.end()));
        EXPECT_EQ(QmData(commands[2]), c.record) << c.format;
    }
    QmRig rig(kLinkPacketModel, 16);
    EXPECT_EQ(rig.driver.SetBaseMode(47.5, 8.25, 500.0, 70000, 0), 0);
    // The id is checked before the first command, so a refusal leaves the outputs running.
    EXPECT_TRUE(rig.clock.Commands().empty());
    EXPECT_FALSE(rig.scope.services.Errors().empty());
}

// Stopping the link: the modem's connection cleared where the model has a
// modem, the modem switched off on a modem link.
TEST(QelmorStation, StopDataLink)
{
    QmRig rig(kLinkPacketModel);
    rig.profile->Correction.Mode = 8;
    // Two settings decide separately: bit 8 of the model's link modes brings the "$$GC/160" that
    // clears the connection, and the profile's correction mode 8 brings the "$$GK/1" that switches
    // the modem off.
    rig.config.GetActiveModel()->LinkModes = 8 | 4;
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"$$GC/160", "$$GK/1"}));
    EXPECT_EQ(rig.driver.IsLinkActive(), 0);
    rig.config.GetActiveModel()->LinkModes = 4;
    rig.profile->Correction.Mode = 4;
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    // No Clear stands between the two stops, so this relies on Sent having dropped the commands it
    // returned before.
    EXPECT_TRUE(rig.Sent().empty());
}

}   // namespace
