#include "FileXML.h"

#include "DevicePath.h"
#include "Encoding.h"
#include "WinFile.h"
#include "WinFormat.h"
#include "WinNumber.h"

#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>
#include <string>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl::xml {

std::string ToUtf8(LPCTSTR text)
{
    return text ? vl::enc::ToUtf8(text) : std::string();
}

std::string ToXmlText(LPCTSTR text)
{
    if (!text)
        return {};
    std::wstring kept;
    for (const wchar_t* p = text; *p; ++p) {
        const auto c = static_cast<std::uint32_t>(*p);
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (allowed)
            kept.push_back(*p);
    }
    return vl::enc::ToUtf8(kept);
}

std::string FormatFixed(double value, int decimals)
{
    return vl::fmt::FormatA("%.*f", decimals, value);
}

std::string FormatInt(int value)
{
    return vl::fmt::FormatA("%d", value);
}

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips leading white space and a sign; true when the sign was "-".
bool TakeSign(std::string_view& text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    text.remove_prefix(i);
    return negative;
}

} // namespace

bool ParseLeadingDouble(std::string_view text, double* value)
{
    const bool negative = TakeSign(text);
    // Digits or a point followed by a digit; "nan", "inf" and hex forms are
    // not numbers in a settings file.
    const bool startsNumber = !text.empty() && (IsDigit(text[0]) || (text[0] == '.' && text.size() > 1 && IsDigit(text[1])));
    if (!startsNumber)
        return false;
    double v = 0.0;
    const bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (!hex && !vl::num::ParseDouble(text, v))
        return false;
    if (!std::isfinite(v))
        v = DBL_MAX;   // too large: the largest finite value
    *value = negative ? -v : v;
    return true;
}

bool ParseLeadingInt(std::string_view text, int* value)
{
    const bool negative = TakeSign(text);
    if (text.empty() || !IsDigit(text[0]))
        return false;
    long long v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        v = LLONG_MAX;
    if (negative)
        v = v == LLONG_MAX ? LLONG_MIN : -v;
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    *value = static_cast<int>(v);
    return true;
}

bool EqualsNoCaseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

namespace {

// Deepest element nesting a document may have. TinyXML parses nested
// elements by recursion, so a file of tens of thousands of nested elements
// would overflow the stack; no document of ours comes near this depth.
constexpr int kMaxDocumentDepth = 256;

// Whether the document's elements nest deeper than the limit: a cheap scan
// of the tags (comments, declarations, processing instructions and CDATA
// sections skipped, quoted attribute values honoured), before parsing.
bool NestsTooDeeply(std::string_view xml)
{
    int depth = 0;
    std::size_t i = 0;
    const auto skipPast = [&](std::string_view end) {
        const std::size_t at = xml.find(end, i);
        i = at == std::string_view::npos ? xml.size() : at + end.size();
    };
    while ((i = xml.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(i);
        if (rest.substr(0, 4) == "<!--") {
            skipPast("-->");
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            skipPast("]]>");
        } else if (rest.substr(0, 2) == "<?") {
            skipPast("?>");
        } else if (rest.substr(0, 2) == "<!") {
            skipPast(">");
        } else if (rest.substr(0, 2) == "</") {
            --depth;
            skipPast(">");
        } else {
            // A start tag: to its end, past quoted values; "/>" closes it.
            char quote = 0;
            std::size_t j = i + 1;
            for (; j < xml.size(); ++j) {
                const char c = xml[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            const bool empty = j < xml.size() && j > i + 1 && xml[j - 1] == '/';
            if (!empty && ++depth > kMaxDocumentDepth)
                return true;
            i = j + 1;
        }
    }
    return false;
}

} // namespace

namespace {

// AttributeTooLong when a quoted value inside a tag, or the text between two
// tags, is longer than the limit (TinyXML would hold it several times over).
// The runs between the characters that end them are skipped with memchr.
vl::limits::Refusal LongestValueRefusal(std::string_view xml)
{
    constexpr std::size_t kLimit = vl::limits::kAttributeBytes;
    const char* const data = xml.data();
    const std::size_t size = xml.size();
    const auto next = [&](char c, std::size_t from) {
        const void* at = from < size ? std::memchr(data + from, c, size - from) : nullptr;
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - data) : size;
    };
    // A run [from, end) that began at runStart is too long when its last
    // character lies more than the limit past runStart.
    const auto tooLong = [](std::size_t runStart, std::size_t from, std::size_t end) {
        return end > from && end - 1 - runStart > kLimit;
    };
    std::size_t runStart = 0;   // where the current text or value began
    std::size_t i = 0;
    while (i < size) {
        // Text up to the next tag.
        const std::size_t open = next('<', i);
        if (tooLong(runStart, i, open))
            return vl::limits::Refusal::AttributeTooLong;
        if (open == size)
            break;
        // The tag, its quoted values included, up to its '>'.
        i = open + 1;
        while (i < size) {
            const char c = data[i];
            if (c == '"' || c == '\'') {
                runStart = i + 1;
                const std::size_t close = next(c, runStart);
                if (tooLong(runStart, runStart, close))
                    return vl::limits::Refusal::AttributeTooLong;
                i = close + 1;
            } else if (c == '>') {
                runStart = ++i;
                break;
            } else {
                ++i;
            }
        }
    }
    return vl::limits::Refusal::None;
}

// Parses the bytes, followed by four line ends, as TiXmlDocument::LoadFile
// (FILE*) does once it has read them: the document is emptied, the text ends
// at its first zero byte, CR LF and a lone CR become LF, and the result is
// parsed with the encoding detected (a UTF-8 byte-order mark or the
// declaration). The bytes are checked for depth first; their values too
// unless the caller checked them already.
bool ParseBytes(TiXmlDocument& document, std::string_view bytes, bool valuesChecked)
{
    if (NestsTooDeeply(bytes) || (!valuesChecked && LongestValueRefusal(bytes) != vl::limits::Refusal::None)) {
        document.SetError(TiXmlBase::TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    document.Clear();
    const void* zero = std::memchr(bytes.data(), '\0', bytes.size());
    const std::size_t end = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data()) : bytes.size();
    std::string text;
    text.reserve(end + 4);
    for (std::size_t i = 0; i < end;) {
        const void* cr = std::memchr(bytes.data() + i, '\r', end - i);
        const std::size_t at = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data()) : end;
        text.append(bytes.data() + i, at - i);
        if (at == end)
            break;
        text.push_back('\n');
        i = at + 1 < end && bytes[at + 1] == '\n' ? at + 2 : at + 1;
    }
    // TinyXML steps over a UTF-8 sequence by the length its lead byte
    // announces; a damaged file ending in a lead byte would make it step over
    // the end of its buffer and read the memory behind it. Line ends after
    // the document change nothing that it reads and keep every step inside;
    // behind a zero byte, which ends the text, zero bytes do the same. (A CR
    // ending the bytes took the first line end with it.)
    if (zero)
        text.append(4, '\0');
    else
        text.append(end > 0 && bytes[end - 1] == '\r' ? 3 : 4, '\n');
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

} // namespace

bool LoadDocument(TiXmlDocument& document, std::wstring_view devicePath, vl::limits::Refusal* refusal)
{
    return LoadDocument(document, devicePath, refusal, nullptr);
}

bool LoadDocument(TiXmlDocument& document, std::wstring_view devicePath, vl::limits::Refusal* refusal,
                  std::string* bytesRead)
{
    if (refusal)
        *refusal = vl::limits::Refusal::None;
    if (bytesRead)
        bytesRead->clear();
    const std::string host = vl::path::ToHost(devicePath);
    if (host.empty())
        return false;
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A larger file is refused unread; one that grows meanwhile is read up
    // to one byte past the limit.
    struct stat st {};
    const bool known = fstat(fd, &st) == 0;
    const bool tooLarge = known && st.st_size > 0 &&
                          static_cast<unsigned long long>(st.st_size) > vl::limits::kXmlFileBytes;
    std::string bytes;
    bool failed = false;
    if (!tooLarge) {
        // Room for the whole file and one byte more, so that a file read
        // whole ends with a read of nothing.
        std::size_t room = known && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 16384;
        bytes.resize(room);
        std::size_t have = 0;
        while (have <= vl::limits::kXmlFileBytes) {
            if (have == bytes.size())
                bytes.resize(std::min<std::size_t>(bytes.size() * 2, vl::limits::kXmlFileBytes + 1));
            const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failed = true;
            if (n <= 0)
                break;
            have += static_cast<std::size_t>(n);
        }
        bytes.resize(have);
    }
    ::close(fd);
    if (failed)
        return false;
    if (bytes.empty() && !tooLarge) {
        // Its "document empty" error.
        document.Clear();
        document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    vl::limits::Refusal why = tooLarge || bytes.size() > vl::limits::kXmlFileBytes ? vl::limits::Refusal::FileTooLarge
                                                                                   : LongestValueRefusal(bytes);
    if (why != vl::limits::Refusal::None) {
        if (refusal)
            *refusal = why;
        document.SetError(TiXmlBase::TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    const bool parsed = ParseBytes(document, bytes, true);
    if (bytesRead)
        *bytesRead = std::move(bytes);
    return parsed;
}

bool ParseDocument(TiXmlDocument& document, std::string bytes)
{
    return ParseBytes(document, bytes, false);
}

std::string PrintDocument(const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}

namespace {

// Writes the bytes to the new file's descriptor, not through the stream's
// buffer (which holds nothing yet): a write the disk refuses stops at once
// with errno saying why, and the stream never copies from bytes it was not
// given on its error path. The commit then syncs the descriptor.
bool WriteAllBytes(FILE* stream, const std::string& bytes)
{
    const int fd = vl::file::detail::DescriptorOf(stream);
    if (fd < 0)
        return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool SaveDocument(const TiXmlDocument& document, std::wstring_view devicePath, bool ownerOnly)
{
    if (devicePath.empty())
        return false;
    const std::string bytes = PrintDocument(document);
    const std::wstring path(devicePath);
    // A save of what the file already holds (settings are written back at
    // every exit, mostly unchanged) leaves it alone: the file on the disk is
    // read and compared before any temporary file is made.
    if (vl::file::HoldsBytes(path.c_str(), bytes)) {
        // The file is left readable by its owner only, as a write leaves it.
        if (!ownerOnly)
            return true;
        const std::string host = vl::path::ToHost(devicePath);
        struct stat st {};
        return stat(host.c_str(), &st) == 0 &&
               ((st.st_mode & (S_IRWXG | S_IRWXO)) == 0 || chmod(host.c_str(), S_IRUSR | S_IWUSR) == 0);
    }
    vl::file::AtomicFile file;
    FILE* stream = file.Open(path.c_str(), L"wb");
    if (!stream)
        return false;
    if (ownerOnly && fchmod(vl::file::detail::DescriptorOf(stream), S_IRUSR | S_IWUSR) != 0) {
        file.Abort();
        return false;
    }
    if (!WriteAllBytes(stream, bytes)) {
        // errno tells why (a full disk, a file size limit); the abort
        // leaves it as it is.
        const int reason = errno;
        file.Abort();
        errno = reason;
        return false;
    }
    return file.Commit();
}

} // namespace vl::xml

namespace {

// Stored text of an attribute, or null when the element or attribute is missing.
const char* AttributeText(const TiXmlElement* element, LPCTSTR name)
{
    if (!element || !name)
        return nullptr;
    return element->Attribute(vl::xml::ToUtf8(name).c_str());
}

} // namespace

CFileXML::~CFileXML()
{
    Close();
}

TiXmlDocument* CFileXML::Open(LPCTSTR path)
{
    Close();
    m_path = path ? path : _T("");
    m_document = new TiXmlDocument;
    m_refusal = vl::limits::Refusal::None;
    // Saves go through a temporary beside the file: one a killed save left
    // goes now.
    if (!m_path.IsEmpty())
        vl::file::RemoveStaleTemporaries(m_path.GetString());
    if (m_path.IsEmpty() || !vl::xml::LoadDocument(*m_document, m_path.GetString(), &m_refusal)) {
        Close();
        return nullptr;
    }
    return m_document;
}

TiXmlDocument* CFileXML::New(LPCTSTR path)
{
    Close();
    m_path = path ? path : _T("");
    m_document = new TiXmlDocument;
    m_document->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    return m_document;
}

int CFileXML::Save()
{
    if (m_path.IsEmpty() || !m_document)
        return 0;
    return vl::xml::SaveDocument(*m_document, m_path.GetString()) ? 1 : 0;
}

void CFileXML::Close()
{
    m_path.Empty();
    delete m_document;
    m_document = nullptr;
}

TiXmlElement* CFileXML::FindChildElement(LPCTSTR name, TiXmlNode* parent)
{
    if (!parent || !name)
        return nullptr;
    return parent->FirstChildElement(vl::xml::ToUtf8(name).c_str());
}

TiXmlElement* CFileXML::NextSiblingElement(LPCTSTR name, TiXmlElement* element)
{
    if (!element || !name)
        return nullptr;
    return element->NextSiblingElement(vl::xml::ToUtf8(name).c_str());
}

int CFileXML::SetAttribute(TiXmlElement* element, LPCTSTR name, LPCTSTR value)
{
    if (!element || !name)
        return 0;
    element->SetAttribute(vl::xml::ToUtf8(name).c_str(), vl::xml::ToXmlText(value).c_str());
    return 1;
}

int CFileXML::SetAttributeDouble(TiXmlElement* element, LPCTSTR name, double value, int decimals)
{
    // A value that is not a number would reach the file as "nan"; refuse it.
    if (!element || !name || !std::isfinite(value))
        return 0;
    element->SetAttribute(vl::xml::ToUtf8(name).c_str(), vl::xml::FormatFixed(value, decimals).c_str());
    return 1;
}

int CFileXML::SetAttributeInt(TiXmlElement* element, LPCTSTR name, int value)
{
    if (!element || !name)
        return 0;
    element->SetAttribute(vl::xml::ToUtf8(name).c_str(), vl::xml::FormatInt(value).c_str());
    return 1;
}

int CFileXML::SetAttributeBool(TiXmlElement* element, LPCTSTR name, int value)
{
    if (!element || !name)
        return 0;
    element->SetAttribute(vl::xml::ToUtf8(name).c_str(), value == 1 ? "TRUE" : "FALSE");
    return 1;
}

bool CFileXML::GetAttribute(const TiXmlElement* element, LPCTSTR name, CString* value)
{
    const char* text = AttributeText(element, name);
    if (!text || !value)
        return false;
    *value = CString::FromUtf8(text);
    return true;
}

bool CFileXML::GetAttributeDouble(const TiXmlElement* element, LPCTSTR name, double* value)
{
    const char* text = AttributeText(element, name);
    if (!text || !value)
        return false;
    double v = 0;
    if (!vl::xml::ParseLeadingDouble(text, &v))
        v = 0;
    *value = v;
    return true;
}

bool CFileXML::GetAttributeInt(const TiXmlElement* element, LPCTSTR name, int* value)
{
    const char* text = AttributeText(element, name);
    if (!text || !value)
        return false;
    int v = 0;
    if (!vl::xml::ParseLeadingInt(text, &v))
        v = 0;
    *value = v;
    return true;
}

bool CFileXML::GetAttributeBool(const TiXmlElement* element, LPCTSTR name, int* value)
{
    const char* text = AttributeText(element, name);
    if (!text || !value)
        return false;
    *value = vl::xml::EqualsNoCaseAscii(text, "true") ? 1 : 0;
    return true;
}
