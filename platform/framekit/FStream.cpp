#include "FStream.h"

#include "Encoding.h"
#include "WinFile.h"

#include <charconv>
#include <cmath>
#include <cstring>

FStream::FStream() = default;

FStream::FStream(LPCTSTR path) : m_Path(path ? path : L""), m_File(true), m_Open(path && *path) {}

FStream::~FStream()
{
    if (m_File && m_Open)
        Close();
}

void FStream::write(const char* text)
{
    if (text)
        m_Buffer += text;
}

void FStream::write(const CString& text)
{
    m_Buffer += vl::enc::ToUtf8(std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}

bool FStream::Close()
{
    if (!m_File)
        return true;
    if (!m_Open)
        return false;
    m_Open = false;
    return vl::file::WriteFileAtomically(m_Path.c_str(), m_Buffer);
}

std::string StringObject::Escape(const CString& text)
{
    const std::string utf8 =
        vl::enc::ToUtf8(std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
    std::string out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\t': out += "&#x9;"; break;
        case '\n': out += "&#xA;"; break;
        case '\r': out += "&#xD;"; break;
        default:
            if (c >= 0x20)
                out += ch;   // other control characters cannot be held by XML
            break;
        }
    }
    return out;
}

std::string DoubleObject::Format(double value)
{
    if (!std::isfinite(value))
        return "0";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

bool DoubleObject::Parse(const CString& text, double* value)
{
    CString t = text;
    t.Trim();
    const std::string s = vl::enc::ToUtf8(std::wstring_view(t.GetString(), static_cast<std::size_t>(t.GetLength())));
    if (s.empty())
        return false;
    const char* first = s.data();
    if (*first == '+')
        ++first;
    double v = 0.0;
    const auto res = std::from_chars(first, s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return false;
    if (value)
        *value = v;
    return true;
}

namespace vl::xml {
int ParseEnumName(const CString& text, const char* const* names, int count)
{
    CString t = text;
    t.Trim();
    for (int i = 0; i < count; ++i)
        if (t.CompareNoCase(CString(names[i])) == 0)
            return i;
    return -1;
}
} // namespace vl::xml

namespace {
const char* const kStates[] = {"abandoned", "destroyed", "existing", "proposed"};
const char* const kDtm[] = {"null", "ignore", "breakline", "contour", "random"};
} // namespace

int EnumStateType::parseString(const CString& text) { return vl::xml::ParseEnumName(text, kStates, 4); }
const char* EnumStateType::toString(int value) { return value >= 0 && value < 4 ? kStates[value] : nullptr; }
int EnumDTMAttributeType::parseString(const CString& text) { return vl::xml::ParseEnumName(text, kDtm, 5); }
const char* EnumDTMAttributeType::toString(int value) { return value >= 0 && value < 5 ? kDtm[value] : nullptr; }
void EnumDTMAttributeType::streamOut(FStream& stream, int value)
{
    const char* name = value == kChainExcluded    ? "donotinclude"
                       : value == kChainBreakLine ? "spotandbreak"
                                                  : toString(value);
    if (name)
        stream.write(name);
}

namespace vl::xml {
namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

template <class T>
int ReadNumbers(const char* text, T* out, int max)
{
    if (!text)
        return 0;
    const char* p = text;
    const char* end = text + std::strlen(text);
    int n = 0;
    while (n < max) {
        while (p < end && IsBlank(*p))
            ++p;
        if (p == end)
            break;
        if (*p == '+')
            ++p;
        T v{};
        const auto res = std::from_chars(p, end, v);
        if (res.ec != std::errc() || (res.ptr < end && !IsBlank(*res.ptr)))
            break;
        out[n++] = v;
        p = res.ptr;
    }
    return n;
}
} // namespace

int ReadDoubles(const char* text, double* out, int max) { return ReadNumbers(text, out, max); }
int ReadIntegers(const char* text, long long* out, int max) { return ReadNumbers(text, out, max); }

namespace {
// Expat knows UTF-8, UTF-16, ISO-8859-1 and US-ASCII itself; files from
// Windows programs often declare their code page, which maps byte for byte.
int OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    const CString wanted(vl::enc::FromUtf8(name ? name : "").c_str());
    if (wanted.CompareNoCase(L"windows-1252") != 0 && wanted.CompareNoCase(L"cp1252") != 0)
        return XML_STATUS_ERROR;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const std::wstring w = vl::enc::FromCp1252(std::string_view(&byte, 1));
        info->map[b] = w.empty() ? -1 : static_cast<int>(w[0]);
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}
} // namespace

XML_Parser CreatePushParser(void* reader, XML_StartElementHandler start, XML_EndElementHandler end,
                            XML_CharacterDataHandler text)
{
    // No encoding given: the file's byte-order mark or declaration decides,
    // and a file with neither is UTF-8.
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return nullptr;
    XML_SetUnknownEncodingHandler(parser, &OnUnknownEncoding, nullptr);
    XML_SetUserData(parser, reader);
    XML_SetElementHandler(parser, start, end);
    XML_SetCharacterDataHandler(parser, text);
    return parser;
}
} // namespace vl::xml
