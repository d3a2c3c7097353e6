// The texts of the internet corrections: source-table records, the caster's
// replies, Digest, chunked bodies, GGA sentences (read back by gpsd's
// decoder) and the request lines, with the texts that must be refused.
#include "G2Internet.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <md5.h>

#include <fstream>

namespace {

struct TableRow {
    const char* name;
    const char* line;
    bool found;
    const wchar_t* mount;
    const wchar_t* format;
    int formatCode, carrier, nmea, solution;
    double latitude, longitude;
    const wchar_t* compression;
};

TEST(G2InternetSourceTable, RecordLinesAsTheCasterWritesThem)
{
    const TableRow rows[] = {
        {"the MP1 record", "STR;MP1;Frankfurt;RTCM 3.2;1004(1);2;GPS;NET;DEU;50.10;8.60;1;1;gen;none;B;N;9600;misc",
         true, L"MP1", L"RTCM 3.2", 2, 2, 1, 1, 50.10, 8.60, L"none"},
        {"empty NMEA field, solution 0", "STR;A;;RTCM 2.3;;1;;;;1.0;2.0;;0;;;;;;", true, L"A", L"RTCM 2.3", 1, 1,
         1, 0, 1.0, 2.0, L"none"},
        {"NMEA 0, solution 0", "STR;B;;CMR+;;;;;;;;0;0", true, L"B", L"CMR+", 4, 2, 0, 0, 0.0, 0.0, L"none"},
        {"lower-case rtcm 3.1", "STR;C;;rtcm 3.1;;;;;;;;0;0", true, L"C", L"rtcm 3.1", 2, 2, 0, 0, 0.0, 0.0,
         L"none"},
        {"CMR with RTCM3", "STR;D;;CMR RTCM3;;;;;;;;0;0", true, L"D", L"CMR RTCM3", 2, 2, 0, 0, 0.0, 0.0, L"none"},
        {"Leica 4G", "STR;E;;LEICA 4G;;;;;;;;0;0", true, L"E", L"LEICA 4G", 512, 2, 0, 0, 0.0, 0.0, L"none"},
        {"quote-semicolon-quote becomes a comma", "STR;F;\"a\";\"b\";RTCM3;;;;;;;;0;0", true, L"F", L"RTCM3", 2,
         2, 0, 0, 0.0, 0.0, L"none"},
        {"no mount point", "STR;;x;RTCM3", false, L"", L"RTCM3", 2, 2, 1, 1, 0.0, 0.0, L"none"},
    };
    for (const TableRow& r : rows) {
        SCOPED_TRACE(r.name);
        G2DataNTRIPMountpoint record;
        EXPECT_EQ(G2Internet::ParseSourceTableLine(r.line, record), r.found ? 1 : 0);
        EXPECT_EQ(record.m_Mountpoint, CString(r.mount));
        EXPECT_EQ(record.m_Format, CString(r.format));
        EXPECT_EQ(record.m_FormatCode, r.formatCode);
        EXPECT_EQ(record.m_Carrier, r.carrier);
        EXPECT_EQ(record.m_NmeaRequired, r.nmea);
        EXPECT_EQ(record.m_Solution, r.solution);
        EXPECT_DOUBLE_EQ(record.m_Latitude, r.latitude);
        EXPECT_DOUBLE_EQ(record.m_Longitude, r.longitude);
        EXPECT_EQ(record.m_Compression, CString(r.compression));
    }
}

TEST(G2InternetSourceTable, DuplicatesKeepTheFirstAndUpdatesKeepTheName)
{
    G2DataNTRIPSourcetable table;
    G2DataNTRIPMountpoint a, b;
    G2Internet::ParseSourceTableLine("STR;MP1;first;RTCM 3;;2", a);
    G2Internet::ParseSourceTableLine("STR;MP1;second;CMR;;2", b);
    table.AddMountpoint(a);
    table.AddMountpoint(b);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.FindMountpointByChars("MP1")->m_Identifier, CString(L"first"));
    EXPECT_EQ(table.FindMountpoint(L"mp1"), nullptr);
    table.UpdateMountpoint(b);
    EXPECT_EQ(table.GetAt(0)->m_Identifier, CString(L"second"));
    EXPECT_EQ(table.GetAt(0)->m_FormatCode, G2DataNTRIPMountpoint::FORMAT_CMR);
}

TEST(G2InternetText, DelimitedFieldsBase64AndAddresses)
{
    std::string out = "kept";
    EXPECT_EQ(G2Internet::GetDelimitedField("a;b;;d", ';', 3, out), 1);
    EXPECT_EQ(out, "d");
    EXPECT_EQ(G2Internet::GetDelimitedField("a;b;;d", ';', 2, out), 0);
    EXPECT_EQ(G2Internet::GetDelimitedField("a;b;;d", ';', 9, out), 0);
    EXPECT_EQ(out, "d");

    EXPECT_EQ(G2Internet::Base64Encode("user:pass"), "dXNlcjpwYXNz");
    EXPECT_EQ(G2Internet::Base64Encode("ab"), "YWI=");
    std::string bytes;
    EXPECT_TRUE(G2Internet::Base64Decode("YWI=", bytes));
    EXPECT_EQ(bytes, "ab");
    EXPECT_FALSE(G2Internet::Base64Decode("YWI", bytes));
    EXPECT_FALSE(G2Internet::Base64Decode("Y!I=", bytes));

    EXPECT_EQ(G2Internet::IsIpAddress("192.168.0.255"), 1);
    EXPECT_EQ(G2Internet::IsIpAddress("192.168.0.256"), 0);
    EXPECT_EQ(G2Internet::IsIpAddress("1.2.3"), 0);
    EXPECT_EQ(G2Internet::IsIpAddress("caster.example"), 0);
    EXPECT_EQ(G2Internet::GetAddressByte("10.20.30.40", 2), 30);
    EXPECT_EQ(G2Internet::GetAddressByte("10.20.30.40", 4), 0);
    EXPECT_EQ(G2Internet::HostOf("http://caster.example"), "caster.example");
}

struct ReplyRow {
    const char* name;
    const char* header;
    bool firstDigestPass;
    G2NtripReply::Verdict kind;
    int textId;
    bool chunked;
};

TEST(G2InternetReply, TheCastersAnswersJudged)
{
    const ReplyRow rows[] = {
        {"version 1 acceptance", "ICY 200 OK\r\n", false, G2NtripReply::ACCEPTED, 0, false},
        {"a status line cut in two", "ICY 20", false, G2NtripReply::INCOMPLETE, 0, false},
        {"HTTP header not yet ended", "HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\n", false,
         G2NtripReply::INCOMPLETE, 0, false},
        {"version 2 chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", false,
         G2NtripReply::ACCEPTED, 0, true},
        {"source table to a mount point", "SOURCETABLE 200 OK\r\n\r\nSTR;X\r\n", false, G2NtripReply::REFUSED,
         15621, false},
        {"version 2 source table", "HTTP/1.1 200 OK\r\nContent-Type: gnss/sourcetable\r\n\r\n", false,
         G2NtripReply::REFUSED, 15621, false},
        {"wrong password", "HTTP/1.0 401 Unauthorized\r\n\r\n", false, G2NtripReply::REFUSED, 15622, false},
        {"unknown mount point", "HTTP/1.1 404 Not Found\r\n\r\n", false, G2NtripReply::REFUSED, 15621, false},
        {"in use", "HTTP/1.1 409 Conflict\r\n\r\n", false, G2NtripReply::REFUSED, 15623, false},
        {"server error", "HTTP/1.1 500 Internal\r\n\r\n", false, G2NtripReply::REFUSED, 15624, false},
        {"not implemented", "HTTP/1.1 501 Not Implemented\r\n\r\n", false, G2NtripReply::REFUSED, 15625, false},
        {"unavailable", "HTTP/1.1 503 Unavailable\r\n\r\n", false, G2NtripReply::REFUSED, 15626, false},
        {"a challenge on the first Digest pass",
         "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"a b\", nonce=\"n=\", qop=\"auth\"\r\n\r\n",
         true, G2NtripReply::CHALLENGED, 0, false},
    };
    for (const ReplyRow& r : rows) {
        SCOPED_TRACE(r.name);
        const G2NtripReply reply = G2Internet::JudgeNtripReply(r.header, r.firstDigestPass, r.firstDigestPass);
        EXPECT_EQ(reply.Kind, r.kind);
        EXPECT_EQ(reply.TextId, r.textId);
        EXPECT_EQ(reply.Chunked, r.chunked);
    }
    // The bytes after the header are data.
    const std::string withData = "ICY 200 OK\r\n\xD3\x00\x13";
    EXPECT_EQ(G2Internet::JudgeNtripReply(withData, false, false).HeaderLength, 12);
}

TEST(G2InternetDigest, ChallengeValuesKeepTheirCaseBlanksAndPadding)
{
    G2DigestChallenge c;
    ASSERT_TRUE(G2Internet::ParseDigestChallenge(
        "realm=\"NTRIP Caster, Region 2\", qop=\"auth,auth-int\", nonce=\"QUJDRA==\", opaque=\"Op\\\"q\"", c));
    EXPECT_EQ(c.Realm, "NTRIP Caster, Region 2");
    EXPECT_EQ(c.Nonce, "QUJDRA==");
    EXPECT_EQ(c.Qop, "auth");
    EXPECT_EQ(c.Opaque, "Op\"q");
    EXPECT_EQ(c.Algorithm, "MD5");
    EXPECT_FALSE(G2Internet::ParseDigestChallenge("realm=\"unterminated", c));

    // RFC 2617's worked example.
    const std::string ha1 = G2Internet::DigestHa1("MD5", "Mufasa", "testrealm@host.com", "Circle Of Life",
                                                  "dcd98b7102dd2f0e8b11d0f600bfb0c093", "0a4f113b");
    EXPECT_EQ(G2Internet::DigestResponse(ha1, "dcd98b7102dd2f0e8b11d0f600bfb0c093", "00000001", "0a4f113b", "auth",
                                         "GET", "/dir/index.html"),
              "6629fae49393a05397450978507c4ef1");
}

TEST(G2InternetDigest, EveryRequestHasAFreshClientNonce)
{
    G2Internet net;
    G2DigestChallenge challenge;
    ASSERT_TRUE(G2Internet::ParseDigestChallenge("realm=\"r\", nonce=\"n\", qop=\"auth\"", challenge));
    net.SetDigestChallenge(challenge);
    std::string a, b;
    ASSERT_EQ(net.BuildNtripClientRequest(2, "MP1", "user", "pw", a), 1);
    ASSERT_EQ(net.BuildNtripClientRequest(2, "MP1", "user", "pw", b), 1);
    auto cnonce = [](const std::string& r) {
        const size_t at = r.find("cnonce=\"");
        return at == std::string::npos ? std::string() : r.substr(at + 8, 16);
    };
    EXPECT_EQ(cnonce(a).size(), 16u);
    EXPECT_NE(cnonce(a), cnonce(b));
}

TEST(G2InternetChunks, DecodedAcrossAnySplit)
{
    const std::string body = "5\r\nhello\r\n0006\r\n world\r\n0\r\n\r\n";
    for (size_t step = 1; step <= body.size(); ++step) {
        SCOPED_TRACE(step);
        G2ChunkDecoder d;
        std::string out;
        G2ChunkDecoder::Result r = G2ChunkDecoder::MORE;
        for (size_t at = 0; at < body.size(); at += step)
            r = d.Feed(body.data() + at, static_cast<int>(std::min(step, body.size() - at)), out);
        EXPECT_EQ(r, G2ChunkDecoder::DONE);
        EXPECT_EQ(out, "hello world");
    }
    const char* broken[] = {"5\r\nhelloXX", "zz\r\n", "5\r\nhel"};
    const G2ChunkDecoder::Result want[] = {G2ChunkDecoder::BROKEN, G2ChunkDecoder::BROKEN, G2ChunkDecoder::MORE};
    for (int i = 0; i < 3; ++i) {
        G2ChunkDecoder d;
        std::string out;
        EXPECT_EQ(d.Feed(broken[i], static_cast<int>(std::strlen(broken[i])), out), want[i]) << broken[i];
    }
}

struct GgaRow {
    const char* name;
    double latitude, longitude, height;
    int solution;
    double age;
    const wchar_t* station;
    const char* expected;
};

TEST(G2InternetGga, SentencesAsTheCasterReadsThem)
{
    const GgaRow rows[] = {
        {"RTK fixed, station 0012", 47.5, 8.25, 412.3456, 0x8000, 1.25, L"12",
         "4730.00000000,N,00815.00000000,E,4,12,2.0,412.346,M,0.000,M,1.2,0012*"},
        {"south and west", -33.8568, -151.2153, 5.0, 32, -1.0, L"12",
         "3351.40800000,S,15112.91800000,W,2,12,2.0,5.000,M,0.000,M,,*"},
        {"minutes rounding to 60", 47.99999999995, 8.0, 0.0, 0x800, 2.0, L"",
         "4800.00000000,N,00800.00000000,E,5,12,2.0,0.000,M,0.000,M,,*"},
        {"autonomous", 1.0, 1.0, 1.0, 8, 3.0, L"7x",
         "0100.00000000,N,00100.00000000,E,1,12,2.0,1.000,M,0.000,M,3.0,0007*"},
    };
    // gpsd takes the date from a ZDA sentence and reports a fix per second.
    std::string all = "$GPZDA,101500.00,14,03,2026,00,00*63\r\n";
    int second = 1;
    for (const GgaRow& r : rows) {
        SCOPED_TRACE(r.name);
        ++second;
        const std::string gga = G2Internet::BuildGga(r.latitude, r.longitude, r.height, r.solution, 12, r.age,
                                                     r.station, 10, 15, second);
        EXPECT_EQ(gga.substr(0, 17), "$GPGGA,1015" + std::string(second < 10 ? "0" : "") +
                                         std::to_string(second) + ".00,");
        EXPECT_EQ(gga.substr(17, gga.find('*') - 16), r.expected);
        ASSERT_EQ(gga.substr(gga.size() - 2), "\r\n");
        all += gga;
    }
    // gpsd's decoder takes every sentence (a wrong checksum is dropped).
    bool ok = false;
    vl::test::RunCommand("command -v gpsdecode", ok);
    if (!ok)
        GTEST_SKIP() << "gpsdecode (gpsd-clients) is not installed";
    const std::string file = vl::test::DeviceRoot() + "/gga.nmea";
    vl::test::WriteHostFile(file, all);
    const std::string json = vl::test::RunCommand("gpsdecode -D 2 < '" + file + "' 2>&1", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(json.find("bad checksum"), std::string::npos) << json;
    size_t count = 0;
    for (size_t at = 0; (at = json.find("\"class\":\"TPV\"", at)) != std::string::npos; ++at)
        ++count;
    EXPECT_GE(count, 3u) << json;
    EXPECT_NE(json.find("\"lat\":-33.856800000"), std::string::npos) << json;
    EXPECT_NE(json.find("\"lon\":-151.215300000"), std::string::npos) << json;
}

TEST(G2InternetRequests, LinesAsSentAndForgedTextsRefused)
{
    G2Internet net;
    std::string out;
    ASSERT_EQ(net.BuildNtripClientRequest(1, "MP1", "user", "pass", out), 1);
    EXPECT_EQ(out, "GET /MP1 HTTP/1.0\r\nUser-Agent: NTRIP Tessarine\r\nAuthorization: Basic dXNlcjpwYXNz\r\n"
                   "Accept: */*\r\nConnection: close\r\n\r\n");
    ASSERT_EQ(net.BuildNtripClientRequest(0, "MP1", "", "", out), 1);
    EXPECT_EQ(out.find("Authorization"), std::string::npos);
    EXPECT_EQ(G2Internet::BuildSourceTableRequest("", "x"),
              "GET / HTTP/1.0\r\nUser-Agent: NTRIP Tessarine\r\nAuthorization: Basic Ong=\r\nAccept: */*\r\n"
              "Connection: close\r\n\r\n");
    ASSERT_EQ(G2Internet::BuildNtripServerRequest(1, "BASE", "pw", out), 1);
    EXPECT_EQ(out, "SOURCE pw /BASE\r\nSource-Agent: NTRIP Tessarine\r\n\r\n");
    ASSERT_EQ(G2Internet::BuildNtripServerRequest(2, "BASE", "pw", out), 1);
    EXPECT_NE(out.find("POST /BASE HTTP/1.0\r\n"), std::string::npos);
    EXPECT_NE(out.find("Authorization: Basic " + G2Internet::Base64Encode("BASE:pw") + "\r\n"), std::string::npos);
    EXPECT_EQ(G2Internet::SendUid("U1", "S2", out), 1);
    EXPECT_EQ(out, "$GPUID,U1,S2*4A\r\n");
    ASSERT_EQ(net.BuildFixedSourceRequest("BASE", out), 1);
    EXPECT_EQ(out, "SOURCE rtv9kmp4 /BASE\r\nSource-Agent: NTRIP Tessarine\r\n\r\n");
    EXPECT_EQ(net.BuildFixedAuthRequest("BASE", out), 0);   // no credentials in the settings
    net.SetFixedAuthCredentials("u", "p");
    ASSERT_EQ(net.BuildFixedAuthRequest("BASE", out), 1);
    EXPECT_EQ(out, "GET /BASE HTTP/1.0\r\nUser-Agent: NTRIP Tessarine\r\nAccept: */*\r\nConnection: close\r\n"
                   "Authorization: Basic dTpw\r\n\r\n");

    const char* forged[] = {"MP1\r\nX-Evil: 1", "MP 1", "MP,1", "MP\"1", "MP\n"};
    for (const char* mount : forged) {
        SCOPED_TRACE(mount);
        out = "untouched";
        EXPECT_EQ(net.BuildNtripClientRequest(1, mount, "user", "pass", out), 0);
        EXPECT_EQ(G2Internet::BuildNtripServerRequest(1, mount, "pw", out), 0);
        EXPECT_EQ(net.BuildFixedSourceRequest(mount, out), 0);
        EXPECT_EQ(G2Internet::SendUid(mount, "S", out), strchr(mount, ',') || strchr(mount, '\n') ? 0 : 1);
        EXPECT_EQ(net.AddNtripClient("127.0.0.1", 2101, mount, "u", "p", 1, 1.0, 1, 3, 1), 0);
    }
    EXPECT_EQ(out.find("X-Evil"), std::string::npos);
    EXPECT_EQ(net.AddNtripClient("127.0.0.1", 2101, "MP1", "u\"", "p", 1, 1.0, 2, 3, 1), 0);
    EXPECT_EQ(net.AddNtripClient(std::string(200, 'h').c_str(), 2101, "MP1", "u", "p", 1, 1.0, 1, 3, 1), 0);
    EXPECT_EQ(net.AddNtripClient(std::string(199, 'h').c_str(), 2101, "MP1", "u", "p", 1, 1.0, 1, 3, 1), 1);
    EXPECT_EQ(net.GetNtripClientCount(), 1);
    EXPECT_EQ(net.SetNtripServer(nullptr, 2101, std::string(101, 'm').c_str(), nullptr), 0);
    EXPECT_EQ(net.SetNtripServer("host", 2101, "BASE", "pw"), 1);
    EXPECT_EQ(net.SetNtripServer(nullptr, 2102, nullptr, nullptr), 1);
    EXPECT_EQ(net.GetServer().Mountpoint, "BASE");
    EXPECT_EQ(net.GetServer().Port, 2102);
}

TEST(G2InternetRequests, ServerRepliesJudged)
{
    std::string refusal;
    EXPECT_EQ(G2Internet::JudgeServerReply("ICY 200 OK\r\nServer: x\r\n", refusal), 1);
    EXPECT_EQ(G2Internet::JudgeServerReply("OK\r\n", refusal), 1);
    EXPECT_EQ(G2Internet::JudgeServerReply("ERROR - Bad Password\r\n", refusal), 0);
    EXPECT_EQ(refusal, "Bad Password");
}

} // namespace
