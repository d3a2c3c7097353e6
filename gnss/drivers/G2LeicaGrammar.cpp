// The proprietary sentence grammar: field cutting, numbers, angles, dates
// and the small text tables both Leica drivers read replies with.
#include "G2LeicaGrammar.h"

#include "G2Data.h"

#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace leica {

namespace {

// The leading decimal integer of a field (blanks, sign, digits), saturated
// at the limits; 0 without digits.
long long LcLeadingInteger(std::string_view text, long long lowest, long long highest)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long magnitude = 0;
    const long long limit = negative ? -(lowest + 1) + 1 : highest;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    return negative ? -magnitude : magnitude;
}

std::atomic<long> g_LcPreviousTpvGate{kTpvGateAtStart};

const wchar_t* const kLcModelNames[] = {
    L"SR510",        L"SR520",       L"SR530",        L"SR540",           L"GS50",        L"RS500",
    L"MC500",        L"GS50+",       L"GX1210",       L"GX1220",          L"GX1230",      L"GRX1200",
    L"GRX1200 Pro",  L"GRX1200 Lite", L"MNS1210",     L"MNS1230",         L"RX1250",      L"GTX1230",
    L"AGRS",         L"RX1250X",     L"GX1230 GG",    L"GRX1200 GG Pro",  L"MNS1200 GG",  L"MNS1230 MPC",
    L"RX900",        L"ZGP800C",     L"GX1220 GG",    L"MNS1230 GG MPC",  L"RX1250T",     L"RX1250GC",
    L"RX1250XC",     L"RX1250TC",    L"RX900C",       L"RX900CS",         L"RX900CSC",
};

bool LcTwoDigits(std::string_view text, std::size_t at, int& out)
{
    if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9')
        return false;
    out = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return true;
}

}   // namespace

SentenceFields::SentenceFields(std::string_view sentence)
{
    if (sentence.empty())
        return;
    m_Fields.reserve(32);
    std::size_t start = 0;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < sentence.size(); ++i) {
        const char c = sentence[i];
        if (quoted) {
            if (c == '"')
                quoted = false;
        } else if (depth == 0 && (c == ',' || c == ';' || c == '*')) {
            m_Fields.push_back(sentence.substr(start, i - start));
            start = i + 1;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        } else if (c == '"' && depth == 0) {
            quoted = true;
        }
    }
    m_Fields.push_back(sentence.substr(start));
}

std::string_view SentenceFields::View(int n) const
{
    if (n < 1 || n > Count())
        return std::string_view();
    std::string_view field = m_Fields[static_cast<std::size_t>(n - 1)];
    if (field.size() >= 2 && field.front() == '{' && field.back() == '}')
        field = field.substr(1, field.size() - 2);
    return field;
}

bool SentenceFields::Text(int n, CString& out) const
{
    const std::string_view field = View(n);
    if (field.empty())
        return false;
    out = Widen(field);
    return true;
}

bool SentenceFields::Int(int n, int& out) const
{
    const std::string_view field = View(n);
    if (field.empty())
        return false;
    out = static_cast<int>(LcLeadingInteger(field, INT_MIN, INT_MAX));
    return true;
}

bool SentenceFields::Long(int n, long& out) const
{
    // 32 bits, as on the device the sentences were made for.
    const std::string_view field = View(n);
    if (field.empty())
        return false;
    out = static_cast<long>(LcLeadingInteger(field, INT_MIN, INT_MAX));
    return true;
}

bool SentenceFields::UInt(int n, unsigned& out) const
{
    const std::string_view field = View(n);
    if (field.empty())
        return false;
    out = static_cast<unsigned>(LcLeadingInteger(field, 0, UINT_MAX));
    return true;
}

bool SentenceFields::Double(int n, double& out) const
{
    std::string_view field = View(n);
    if (field.empty())
        return false;
    while (!field.empty() && field.front() == ' ')
        field.remove_prefix(1);
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
    out = result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
    return true;
}

CString Widen(std::string_view text)
{
    std::wstring wide(text.size(), L'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return CString(wide.c_str(), static_cast<int>(wide.size()));
}

double NmeaAngleToDegrees(double value)
{
    const double magnitude = std::fabs(value);
    const double whole = std::floor(magnitude / 100.0);
    const double degrees = whole + (magnitude - 100.0 * whole) / 60.0;
    return value < 0.0 ? -degrees : degrees;
}

std::string FormatNmeaAngle(double degrees)
{
    const double magnitude = std::fabs(degrees);
    double whole = std::floor(magnitude);
    double minutes = (magnitude - whole) * 60.0;
    // Minutes that round to 60 at ten decimals belong to the next degree.
    if (minutes >= 59.99999999995) {
        whole += 1.0;
        minutes = 0.0;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s%.0f%013.10f", degrees < 0.0 ? "-" : "", whole, minutes);
    return text;
}

COleDateTime SentenceDateTime(std::string_view date, std::string_view time)
{
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    COleDateTime value;
    if (!LcTwoDigits(date, 0, day) || !LcTwoDigits(date, 2, month) || !LcTwoDigits(date, 4, year) ||
        !LcTwoDigits(time, 0, hour) || !LcTwoDigits(time, 2, minute) || !LcTwoDigits(time, 4, second) ||
        value.SetDateTime(2000 + year, month, day, hour, minute, second) != 0) {
        value = COleDateTime();
        value.SetStatus(COleDateTime::invalid);
    }
    return value;
}

CString ModelIndexName(int index)
{
    constexpr int count = static_cast<int>(sizeof kLcModelNames / sizeof kLcModelNames[0]);
    return index >= 0 && index < count ? CString(kLcModelNames[index]) : CString(L"Unknown");
}

CString PowerLevelText(int level)
{
    if (level == -1)
        return L"None";
    if (level < 0 || level > 10)
        return L"Error";
    CString text;
    text.Format(L"%d%%", level * 10);
    return text;
}

long PreviousTpvGate() { return g_LcPreviousTpvGate.load(); }

void SetPreviousTpvGate(long value) { g_LcPreviousTpvGate.store(value); }

std::string WithChecksum(std::string_view sentence)
{
    unsigned char sum = 0;
    for (std::size_t i = 1; i < sentence.size(); ++i)
        sum ^= static_cast<unsigned char>(sentence[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return std::string(sentence) + tail;
}

bool IsSentenceFieldValue(std::string_view value)
{
    for (const char c : value) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == ',' || c == '*' || c == '$' || c == '\\' || c == '|')
            return false;
    }
    return true;
}

void ReadCorrectionStatus(const SentenceFields& f, G2DataCorrection& correction,
                          const wchar_t* (*formatText)(int))
{
    int present = 0;
    if (f.Int(3, present) && present > 0) {
        double age = 0.0;
        int percent = 0, kind = 0, format = 0;
        if (f.Double(6, age))
            correction.m_Age = age * 0.001;
        if (f.Int(7, percent))
            correction.m_LinkQuality = percent / 100;
        if (f.Int(8, kind) && kind > 0 && f.Int(9, format))
            correction.m_Format = formatText(format);
    } else {
        correction.m_Age = -1.0;
        correction.m_Format.Empty();
    }
}

void ReadReferencePosition(const SentenceFields& f, G2DataCorrection& correction)
{
    double value = 0.0;
    if (f.Double(6, value))
        correction.m_StationPosition.m_Latitude = NmeaAngleToDegrees(value);
    if (f.Double(7, value))
        correction.m_StationPosition.m_Longitude = NmeaAngleToDegrees(value);
    if (f.Double(8, value))
        correction.m_StationPosition.m_Height = value;
}

}   // namespace leica
