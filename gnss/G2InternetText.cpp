// The texts of the internet correction services: source-table records,
// Base64, Digest, the caster's replies, chunked bodies, GGA sentences and
// the request lines. No sockets here.
#include "G2Internet.h"

#include <md5.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool IEquals(const std::string& a, const char* b)
{
    return Lower(a) == Lower(b);
}

std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

// MD5 of the bytes as 16 raw bytes.
void Md5Raw(const std::string& data, std::string& out)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    unsigned char digest[16];
    MD5Final(digest, &ctx);
    out.assign(reinterpret_cast<const char*>(digest), 16);
}

// MD5 of the bytes as 32 lower-case hexadecimal digits.
void Md5Hex(const std::string& data, std::string& out)
{
    std::string raw;
    Md5Raw(data, raw);
    out = G2Internet::DigestToText(reinterpret_cast<const unsigned char*>(raw.data()));
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// "ddmm.mmmmmmmm" with the minutes rounded to 8 decimals, carried into the
// degrees when they round to 60.
std::string DegreesMinutes(double value, int degreeDigits)
{
    const long long unitsPerDegree = 6000000000LL;   // minutes x 1e8
    const long long units = std::llround(std::fabs(value) * static_cast<double>(unitsPerDegree));
    const long long degrees = units / unitsPerDegree;
    const long long minuteUnits = units % unitsPerDegree;
    char text[48];
    std::snprintf(text, sizeof text, "%0*lld%02lld.%08lld", degreeDigits, degrees, minuteUnits / 100000000LL,
                  minuteUnits % 100000000LL);
    return text;
}

} // namespace

// ---- Mount points and the source table ----

void G2DataNTRIPMountpoint::UpdateFormatCode()
{
    CString format = m_Format;
    format.MakeUpper();
    auto has = [&](const wchar_t* s) { return format.Find(s) >= 0; };
    m_FormatCode = 0;
    if (has(L"RTCM 2") || has(L"RTCM2"))
        m_FormatCode = FORMAT_RTCM2;
    if (has(L"CMR"))
        m_FormatCode = FORMAT_CMR;
    if (has(L"LEICA"))
        m_FormatCode = FORMAT_LEICA;
    if (has(L"LEICA4G") || has(L"LEICA 4G"))
        m_FormatCode = FORMAT_LEICA4G;
    if (has(L"RTCM 3") || has(L"RTCM3"))
        m_FormatCode = FORMAT_RTCM3;
}

void G2DataNTRIPSourcetable::AddMountpoint(const G2DataNTRIPMountpoint& record)
{
    if (FindMountpoint(record.m_Mountpoint))
        return;
    auto copy = std::make_unique<G2DataNTRIPMountpoint>(record);
    copy->UpdateFormatCode();
    m_ByName.emplace(copy->m_Mountpoint.GetString(), copy.get());
    m_Records.push_back(std::move(copy));
}

void G2DataNTRIPSourcetable::RemoveAll()
{
    m_ByName.clear();
    m_Records.clear();
}

G2DataNTRIPMountpoint* G2DataNTRIPSourcetable::FindMountpoint(LPCTSTR name) const
{
    const auto found = m_ByName.find(name ? name : L"");
    return found == m_ByName.end() ? nullptr : found->second;
}

G2DataNTRIPMountpoint* G2DataNTRIPSourcetable::FindMountpointByChars(const char* name) const
{
    return FindMountpoint(CString(name ? name : ""));
}

void G2DataNTRIPSourcetable::UpdateMountpoint(const G2DataNTRIPMountpoint& record)
{
    for (auto& r : m_Records) {
        if (r->m_Mountpoint != record.m_Mountpoint)
            continue;
        const CString name = r->m_Mountpoint;
        *r = record;
        r->m_Mountpoint = name;
        r->UpdateFormatCode();
    }
}

G2DataNTRIPMountpoint* G2DataNTRIPSourcetable::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_Records[static_cast<size_t>(index)].get() : nullptr;
}

int G2Internet::GetDelimitedField(const std::string& text, char delimiter, int n, std::string& out)
{
    if (n < 0)
        return 0;
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const size_t next = text.find(delimiter, start);
        if (next == std::string::npos)
            return 0;
        start = next + 1;
    }
    const size_t end = text.find(delimiter, start);
    std::string field = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (field.empty())
        return 0;
    out = field;
    return 1;
}

namespace {

// The field's leading number (blanks and a '+' skipped; what follows the
// number is ignored, and no number reads as 0).
template <typename T>
int FieldNumber(std::string_view field, T& out)
{
    if (field.empty())
        return 0;
    size_t i = field.find_first_not_of(' ');
    if (i == std::string::npos)
        i = field.size();
    if (i < field.size() && field[i] == '+')
        ++i;
    T value = 0;
    std::from_chars(field.data() + i, field.data() + field.size(), value);
    out = value;
    return 1;
}

template <typename T>
int DelimitedNumber(const std::string& text, char delimiter, int n, T& out)
{
    std::string field;
    if (!G2Internet::GetDelimitedField(text, delimiter, n, field))
        return 0;
    return FieldNumber(field, out);
}

} // namespace

int G2Internet::GetDelimitedInt(const std::string& text, char delimiter, int n, int& out)
{
    return DelimitedNumber(text, delimiter, n, out);
}

int G2Internet::GetDelimitedDouble(const std::string& text, char delimiter, int n, double& out)
{
    return DelimitedNumber(text, delimiter, n, out);
}

int G2Internet::ParseSourceTableLine(const std::string& raw, G2DataNTRIPMountpoint& record)
{
    // A line ends at its first zero byte, as a receiver's modem text does.
    const std::string input = raw.substr(0, raw.find('\0'));
    std::string line;
    for (size_t i = 0; i < input.size(); ++i) {
        if (input.compare(i, 3, "\";\"") == 0) {
            line += ',';
            i += 2;
        } else {
            line += input[i];
        }
    }
    // The fields are found once: a caster's table holds thousands of lines
    // of nineteen fields each. A field that is missing or empty is left as
    // it was, as GetDelimitedField does.
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t end = line.find(';', start);
        fields.emplace_back(line.data() + start, (end == std::string::npos ? line.size() : end) - start);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    auto field = [&](int n) { return n < static_cast<int>(fields.size()) ? fields[n] : std::string_view(); };
    auto takeText = [&](int n, CString& out) {
        if (!field(n).empty())
            out = CString(std::string(field(n)).c_str());
    };
    const bool found = !field(1).empty();
    takeText(1, record.m_Mountpoint);
    takeText(2, record.m_Identifier);
    takeText(3, record.m_Format);
    takeText(4, record.m_FormatDetails);
    FieldNumber(field(5), record.m_Carrier);
    takeText(6, record.m_NavSystem);
    takeText(7, record.m_Network);
    takeText(8, record.m_Country);
    FieldNumber(field(9), record.m_Latitude);
    FieldNumber(field(10), record.m_Longitude);
    if (!FieldNumber(field(11), record.m_NmeaRequired))
        record.m_NmeaRequired = 1;
    FieldNumber(field(12), record.m_Solution);
    if (record.m_Solution == 1)
        record.m_NmeaRequired = 1;
    takeText(13, record.m_Generator);
    takeText(14, record.m_Compression);
    takeText(15, record.m_Authentication);
    takeText(16, record.m_Fee);
    takeText(17, record.m_Bitrate);
    takeText(18, record.m_Misc);
    record.UpdateFormatCode();
    return found ? 1 : 0;
}

std::string G2Internet::BuildSourceTableRequest(const char* user, const char* password)
{
    std::string request = "GET / HTTP/1.0\r\nUser-Agent: NTRIP Tessarine\r\n";
    if (user)
        request += "Authorization: Basic " + Base64Encode(std::string(user) + ":" + (password ? password : "")) +
                   "\r\n";
    request += "Accept: */*\r\nConnection: close\r\n\r\n";
    return request;
}

// ---- Small utilities ----

int G2Internet::IsIpAddress(const char* text)
{
    if (!text || !*text)
        return 0;
    const std::string s = text;
    if (s.find_first_not_of(".0123456789") != std::string::npos)
        return 0;
    int fields = 0;
    size_t start = 0;
    for (;;) {
        const size_t dot = s.find('.', start);
        const std::string part = s.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty() || part.size() > 3 || std::stoi(part) > 255)
            return 0;
        ++fields;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return fields == 4 ? 1 : 0;
}

int G2Internet::GetAddressByte(const char* address, int index)
{
    if (!IsIpAddress(address) || index < 0 || index > 3)
        return 0;
    std::string field;
    int value = 0;
    return GetDelimitedInt(address, '.', index, value) ? value : 0;
}

std::string G2Internet::Base64Encode(const std::string& bytes)
{
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += rest == 2 ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool G2Internet::Base64Decode(const std::string& text, std::string& bytes)
{
    if (text.size() % 4 != 0)
        return false;
    std::string out;
    for (size_t i = 0; i < text.size(); i += 4) {
        unsigned v = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            const char* p = c ? std::strchr(kBase64, c) : nullptr;
            if (c == '=' && k >= 2 && i + 4 == text.size()) {
                ++pad;
                v <<= 6;
                continue;
            }
            if (!p || pad)
                return false;
            v = (v << 6) | static_cast<unsigned>(p - kBase64);
        }
        out += static_cast<char>((v >> 16) & 0xFF);
        if (pad < 2)
            out += static_cast<char>((v >> 8) & 0xFF);
        if (pad < 1)
            out += static_cast<char>(v & 0xFF);
    }
    bytes = out;
    return true;
}

std::string G2Internet::DigestToText(const unsigned char digest[16])
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string G2Internet::HostOf(const std::string& text)
{
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

int G2Internet::IsSafeRequestText(const std::string& value)
{
    for (unsigned char c : value)
        if (c < 0x21 || c == 0x7F || c == ',' || c == '"')
            return 0;
    return 1;
}

// ---- Digest ----

bool G2Internet::ParseDigestChallenge(const std::string& params, G2DigestChallenge& out)
{
    // auth-param = token "=" ( token / quoted-string ), separated by commas.
    G2DigestChallenge result;
    size_t i = 0;
    const size_t n = params.size();
    auto skipSpace = [&] {
        while (i < n && (params[i] == ' ' || params[i] == '\t' || params[i] == '\r' || params[i] == '\n'))
            ++i;
    };
    while (i < n) {
        skipSpace();
        if (i < n && params[i] == ',') {
            ++i;
            continue;
        }
        if (i >= n)
            break;
        const size_t nameStart = i;
        while (i < n && params[i] != '=' && params[i] != ',' && params[i] != ' ' && params[i] != '\t')
            ++i;
        const std::string name = Lower(params.substr(nameStart, i - nameStart));
        skipSpace();
        if (i >= n || params[i] != '=') {
            if (name.empty())
                return false;
            continue;   // a bare token: nothing to take
        }
        ++i;
        skipSpace();
        std::string value;
        if (i < n && params[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = params[i++];
                if (c == '\\' && i < n) {
                    value += params[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed)
                return false;
        } else {
            const size_t start = i;
            while (i < n && params[i] != ',' && params[i] != ' ' && params[i] != '\t')
                ++i;
            value = params.substr(start, i - start);
        }
        if (name == "realm") {
            result.Realm = value;
            result.HasRealm = true;
        } else if (name == "nonce") {
            result.Nonce = value;
            result.HasNonce = true;
        } else if (name == "qop") {
            result.Qop = value;
        } else if (name == "opaque") {
            result.Opaque = value;
        } else if (name == "algorithm") {
            result.Algorithm = value;
        }
    }
    // qop may offer a list ("auth,auth-int"): take "auth" when offered.
    if (result.Qop.find(',') != std::string::npos) {
        std::string chosen;
        size_t start = 0;
        for (;;) {
            const size_t comma = result.Qop.find(',', start);
            std::string item = result.Qop.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            item.erase(0, item.find_first_not_of(" \t"));
            item.erase(item.find_last_not_of(" \t") + 1);
            if (chosen.empty() || IEquals(item, "auth"))
                chosen = item;
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        result.Qop = chosen;
    }
    if (result.Algorithm.empty())
        result.Algorithm = "MD5";
    out = result;
    return true;
}

std::string G2Internet::DigestHa1(const std::string& algorithm, const std::string& user, const std::string& realm,
                                  const std::string& password, const std::string& nonce, const std::string& cnonce)
{
    std::string ha1;
    if (IEquals(algorithm, "md5-sess")) {
        std::string first;
        Md5Hex(user + ":" + realm + ":" + password, first);
        Md5Hex(first + ":" + nonce + ":" + cnonce, ha1);
    } else {
        Md5Hex(user + ":" + realm + ":" + password, ha1);
    }
    return ha1;
}

std::string G2Internet::DigestResponse(const std::string& ha1, const std::string& nonce, const std::string& nc,
                                       const std::string& cnonce, const std::string& qop, const std::string& method,
                                       const std::string& uri)
{
    std::string ha2;
    std::string a2 = method + ":" + uri;
    if (IEquals(qop, "auth-int")) {
        std::string bodyHash;
        Md5Hex(std::string(), bodyHash);   // the request has no body
        a2 += ":" + bodyHash;
    }
    Md5Hex(a2, ha2);
    std::string response;
    if (qop.empty())
        Md5Hex(ha1 + ":" + nonce + ":" + ha2, response);
    else
        Md5Hex(ha1 + ":" + nonce + ":" + nc + ":" + cnonce + ":" + qop + ":" + ha2, response);
    return response;
}

int G2Internet::BuildNtripClientRequest(int kind, const std::string& mountpoint, const std::string& user,
                                        const std::string& password, std::string& out)
{
    if (!IsSafeRequestText(mountpoint) || (kind != 0 && (user.find_first_of("\r\n\"") != std::string::npos)))
        return 0;
    std::string auth;
    if (kind == 1) {
        auth = "Authorization: Basic " + Base64Encode(user + ":" + password) + "\r\n";
    } else if (kind == 2) {
        const std::string uri = "/" + mountpoint;
        const std::string nc = "00000001";
        const std::string cnonce = FreshCnonce();
        const std::string ha1 = DigestHa1(m_Digest.Algorithm, user, m_Digest.Realm, password, m_Digest.Nonce, cnonce);
        const std::string response = DigestResponse(ha1, m_Digest.Nonce, nc, cnonce, m_Digest.Qop, "GET", uri);
        auto quoted = [](const std::string& v) {
            std::string q;
            for (char c : v) {
                if (c == '"' || c == '\\')
                    q += '\\';
                q += c;
            }
            return q;
        };
        auth = "Authorization: Digest username=\"" + quoted(user) + "\", realm=\"" + quoted(m_Digest.Realm) +
               "\", nonce=\"" + quoted(m_Digest.Nonce) + "\", uri=\"" + uri + "\"";
        if (!m_Digest.Qop.empty())
            auth += ", qop=" + m_Digest.Qop + ", nc=" + nc + ", cnonce=\"" + cnonce + "\"";
        auth += ", response=\"" + response + "\"";
        if (!IEquals(m_Digest.Algorithm, "MD5"))
            auth += ", algorithm=" + m_Digest.Algorithm;
        if (!m_Digest.Opaque.empty())
            auth += ", opaque=\"" + quoted(m_Digest.Opaque) + "\"";
        auth += "\r\n";
    }
    out = "GET /" + mountpoint + " HTTP/1.0\r\nUser-Agent: NTRIP Tessarine\r\n" + auth +
          "Accept: */*\r\nConnection: close\r\n\r\n";
    return 1;
}

// ---- The caster's reply ----

G2NtripReply G2Internet::JudgeNtripReply(const std::string& header, bool firstDigestPass, bool digestEntry)
{
    G2NtripReply reply;
    const size_t firstLf = header.find('\n');
    if (firstLf == std::string::npos)
        return reply;   // the status line is not complete yet
    std::string status = header.substr(0, firstLf);
    if (!status.empty() && status.back() == '\r')
        status.pop_back();
    const std::string lowerStatus = Lower(status);
    if (lowerStatus.find("sourcetable") != std::string::npos) {
        // A source table where a stream was asked for: the mount point is
        // unknown, and the table is no correction data.
        reply.Kind = G2NtripReply::REFUSED;
        reply.TextId = 15621;
        reply.HeaderLength = static_cast<int>(firstLf + 1);
        return reply;
    }
    size_t end = std::string::npos;
    if (lowerStatus.rfind("icy ", 0) == 0) {
        end = firstLf + 1;   // version 1: the data follow the status line
        // A blank line right after it belongs to the header.
        if (header.compare(end, 2, "\r\n") == 0)
            end += 2;
    } else {
        const size_t blank = header.find("\r\n\r\n");
        const size_t blankLf = header.find("\n\n");
        if (blank != std::string::npos)
            end = blank + 4;
        if (blankLf != std::string::npos && (end == std::string::npos || blankLf + 2 < end))
            end = blankLf + 2;
        if (end == std::string::npos)
            return reply;
    }
    reply.HeaderLength = static_cast<int>(end);
    // Each header line, lower-cased for the tests (values are read from the
    // original text).
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < end) {
        size_t lf = header.find('\n', start);
        if (lf == std::string::npos || lf >= end)
            lf = end;
        std::string line = header.substr(start, lf - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
        start = lf + 1;
    }
    const bool http = lowerStatus.rfind("http/", 0) == 0;
    int code = 0;
    if (http) {
        const size_t space = status.find(' ');
        if (space != std::string::npos)
            code = std::atoi(status.c_str() + space + 1);
    } else if (lowerStatus.rfind("icy ", 0) == 0) {
        code = std::atoi(status.c_str() + 4);
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string lower = Lower(lines[i]);
        if (lower.rfind("content-type:", 0) == 0 && lower.find("gnss/sourcetable") != std::string::npos) {
            reply.Kind = G2NtripReply::REFUSED;
            reply.TextId = 15621;
            return reply;
        }
        if (lower.rfind("transfer-encoding:", 0) == 0 && lower.find("chunked") != std::string::npos)
            reply.Chunked = true;
        if (lower.rfind("www-authenticate:", 0) == 0) {
            std::string value = lines[i].substr(std::strlen("www-authenticate:"));
            value.erase(0, value.find_first_not_of(" \t"));
            if (Lower(value.substr(0, 7)) == "digest ") {
                G2DigestChallenge challenge;
                if (ParseDigestChallenge(value.substr(7), challenge) && challenge.HasRealm && challenge.HasNonce)
                    reply.Challenge = challenge;
            }
        }
    }
    if (code == 200) {
        reply.Kind = G2NtripReply::ACCEPTED;
        return reply;
    }
    if (code == 401 && firstDigestPass && digestEntry && reply.Challenge.HasNonce) {
        reply.Kind = G2NtripReply::CHALLENGED;
        return reply;
    }
    reply.Kind = G2NtripReply::REFUSED;
    switch (code) {
    case 401: reply.TextId = 15622; break;
    case 404: reply.TextId = 15621; break;
    case 409: reply.TextId = 15623; break;
    case 500: reply.TextId = 15624; break;
    case 501: reply.TextId = 15625; break;
    case 503: reply.TextId = 15626; break;
    default: reply.TextId = 15627; break;
    }
    return reply;
}

// ---- Chunked bodies ----

void G2ChunkDecoder::Reset()
{
    m_State = SIZE;
    m_Line.clear();
    m_Remaining = 0;
    m_EndSeen = 0;
}

G2ChunkDecoder::Result G2ChunkDecoder::Feed(const char* bytes, int length, std::string& out)
{
    constexpr size_t kMaxLine = 256;
    for (int i = 0; i < length; ++i) {
        const char c = bytes[i];
        switch (m_State) {
        case SIZE:
            if (c == '\n') {
                std::string line = m_Line;
                m_Line.clear();
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                const size_t semi = line.find(';');
                if (semi != std::string::npos)
                    line.resize(semi);
                while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
                    line.pop_back();
                if (line.empty() || line.size() > 15 ||
                    line.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                    m_State = FAILED;
                    return BROKEN;
                }
                m_Remaining = std::stoull(line, nullptr, 16);
                m_State = m_Remaining == 0 ? TRAILER : DATA;
                m_EndSeen = 0;
            } else {
                m_Line += c;
                if (m_Line.size() > kMaxLine) {
                    m_State = FAILED;
                    return BROKEN;
                }
            }
            break;
        case DATA: {
            const std::uint64_t take = std::min<std::uint64_t>(m_Remaining, static_cast<std::uint64_t>(length - i));
            out.append(bytes + i, static_cast<size_t>(take));
            m_Remaining -= take;
            i += static_cast<int>(take) - 1;
            if (m_Remaining == 0) {
                m_State = DATA_END;
                m_EndSeen = 0;
            }
            break;
        }
        case DATA_END:
            if (m_EndSeen == 0 && c == '\r') {
                m_EndSeen = 1;
            } else if (c == '\n') {
                m_State = SIZE;
            } else {
                m_State = FAILED;
                return BROKEN;
            }
            break;
        case TRAILER:
            // Trailer lines until an empty one.
            if (c == '\n') {
                std::string line = m_Line;
                m_Line.clear();
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (line.empty()) {
                    m_State = FINISHED;
                    return DONE;
                }
            } else {
                m_Line += c;
                if (m_Line.size() > kMaxLine) {
                    m_State = FAILED;
                    return BROKEN;
                }
            }
            break;
        case FINISHED:
            return DONE;
        case FAILED:
            return BROKEN;
        }
    }
    return m_State == FINISHED ? DONE : m_State == FAILED ? BROKEN : MORE;
}

// ---- GGA ----

std::string G2Internet::BuildGga(double latitude, double longitude, double height, int solutionType,
                                 int satellites, double age, const CString& stationId, int hour, int minute,
                                 int second)
{
    int quality = 1;
    if (solutionType == 32)
        quality = 2;
    else if (solutionType == 0x800)
        quality = 5;
    else if (solutionType == 0x8000)
        quality = 4;
    const std::string lat = DegreesMinutes(latitude, 2) + (latitude < 0.0 ? ",S" : ",N");
    const std::string lon = DegreesMinutes(longitude, 3) + (longitude < 0.0 ? ",W" : ",E");
    std::string ageStation = ",";
    const std::string station = Narrow(stationId);
    if (age != -1.0 && !station.empty()) {
        // The station's leading number.
        const long number = std::strtol(station.c_str(), nullptr, 10);
        char text[48];
        std::snprintf(text, sizeof text, "%.1f,%04d", age, static_cast<int>(number));
        ageStation = text;
    }
    char body[256];
    std::snprintf(body, sizeof body, "$GPGGA,%02d%02d%02d.00,%s,%s,%d,%02d,2.0,%.3f,M,0.000,M,%s", hour, minute,
                  second, lat.c_str(), lon.c_str(), quality, satellites, height, ageStation.c_str());
    unsigned char sum = 0;
    for (const char* p = body + 1; *p; ++p)
        sum ^= static_cast<unsigned char>(*p);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return std::string(body) + tail;
}

std::string G2Internet::BuildGga(double latitude, double longitude, double height, int solutionType,
                                 int satellites, double age, const CString& stationId)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (now == static_cast<std::time_t>(-1) || !gmtime_r(&now, &utc))
        return BuildGga(latitude, longitude, height, solutionType, satellites, age, stationId, -1, -1, -1);
    return BuildGga(latitude, longitude, height, solutionType, satellites, age, stationId, utc.tm_hour, utc.tm_min,
                    utc.tm_sec);
}

// ---- Server, TCP client and modem texts ----

int G2Internet::BuildNtripServerRequest(int version, const char* mountpoint, const char* password, std::string& out)
{
    if (!mountpoint || !password || (version != 1 && version != 2) || !IsSafeRequestText(mountpoint) ||
        !IsSafeRequestText(password))
        return 0;
    if (version == 1) {
        out = std::string("SOURCE ") + password + " /" + mountpoint + "\r\nSource-Agent: NTRIP Tessarine\r\n\r\n";
    } else {
        out = std::string("POST /") + mountpoint + " HTTP/1.0\r\nUser-Agent: NTRIP Tessarine\r\nAuthorization: Basic " +
              Base64Encode(std::string(mountpoint) + ":" + password) + "\r\nConnection: close\r\n\r\n";
    }
    return 1;
}

int G2Internet::BuildFixedSourceRequest(const char* mountpoint, std::string& out) const
{
    if (!mountpoint || m_FixedSourcePassword.empty())
        return 0;
    return BuildNtripServerRequest(1, mountpoint, m_FixedSourcePassword.c_str(), out);
}

int G2Internet::BuildFixedAuthRequest(const char* mountpoint, std::string& out) const
{
    if (!mountpoint || m_FixedAuthUser.empty() || !IsSafeRequestText(mountpoint))
        return 0;
    out = std::string("GET /") + mountpoint + " HTTP/1.0\r\nUser-Agent: NTRIP Tessarine\r\nAccept: */*\r\n" +
          "Connection: close\r\nAuthorization: Basic " + Base64Encode(m_FixedAuthUser + ":" + m_FixedAuthPassword) +
          "\r\n\r\n";
    return 1;
}

int G2Internet::SendUid(const char* userId, const char* secondId, std::string& out)
{
    if (!userId || !secondId)
        return 0;
    for (const char* s : {userId, secondId})
        for (const char* p = s; *p; ++p)
            if (static_cast<unsigned char>(*p) < 0x20 || *p == ',' || *p == '*' || *p == '$' || *p == 0x7F)
                return 0;
    std::string body = std::string("$GPUID,") + userId + "," + secondId;
    unsigned char sum = 0;
    for (size_t i = 1; i < body.size(); ++i)
        sum ^= static_cast<unsigned char>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    out = body + tail;
    return 1;
}

int G2Internet::JudgeServerReply(const std::string& reply, std::string& refusal)
{
    if (reply.compare(0, 4, "OK\r\n") == 0 || reply.compare(0, 12, "ICY 200 OK\r\n") == 0)
        return 1;
    std::string text;
    for (char c : reply)
        if (c == '\r' || c == '\n' || (c >= 0x20 && c <= 0x7E))
            text += c;
    const size_t error = text.find("ERROR - ");
    if (error != std::string::npos)
        text.erase(error, 8);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    refusal = text;
    return 0;
}
