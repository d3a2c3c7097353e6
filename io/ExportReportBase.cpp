#include "ExportReportBase.h"

#include "Encoding.h"
#include "FrameKitRuntime.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <cstdio>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <string>
#include <string_view>

namespace {

// The pad texts of every report, made once for the whole run.
constexpr const wchar_t* kPadBlank = L" ";
constexpr const wchar_t* kPadDash = L"-";

// The page is written as bytes: UTF-8 with its byte-order mark and CR LF
// line ends (as a text stream with "ccs=UTF-8" writes it), whatever the
// text-encoding setting. The temporary file is forced to disk once, when the
// page is whole and takes its place.
constexpr const wchar_t* kOpenMode = L"wb";

// The page goes out in pieces of about this size.
constexpr std::size_t kPageChunk = 1 << 20;

// A character the page takes byte for byte: ASCII other than the markup
// characters.
bool PlainChar(wchar_t c)
{
    return c >= 0 && c < 0x80 && c != L'&' && c != L'<' && c != L'>' && c != L'"';
}

// Copies the leading characters of in[0, n) that go byte for byte (ASCII
// other than the markup characters) to `to`; the number copied. Eight
// characters are checked and narrowed at a time where the processor has
// SSE2, so a line of plain text costs a few instructions per eight
// characters.
std::size_t CopyPlainPrefix(const wchar_t* in, std::size_t n, char* to)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    static_assert(sizeof(wchar_t) == 4, "wide characters of 32 bits");
    const __m128i high = _mm_set1_epi32(~0x7F);
    const __m128i amp = _mm_set1_epi32(L'&');
    const __m128i lt = _mm_set1_epi32(L'<');
    const __m128i gt = _mm_set1_epi32(L'>');
    const __m128i quot = _mm_set1_epi32(L'"');
    const __m128i zero = _mm_setzero_si128();
    const auto special = [&](__m128i v) {
        const __m128i outside = _mm_xor_si128(_mm_cmpeq_epi32(_mm_and_si128(v, high), zero), _mm_set1_epi32(-1));
        return _mm_or_si128(_mm_or_si128(outside, _mm_cmpeq_epi32(v, amp)),
                            _mm_or_si128(_mm_cmpeq_epi32(v, lt), _mm_or_si128(_mm_cmpeq_epi32(v, gt),
                                                                               _mm_cmpeq_epi32(v, quot))));
    };
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 4));
        if (_mm_movemask_epi8(_mm_or_si128(special(a), special(b))) != 0)
            break;
        // Every value is below 0x80: both packs keep it as it is.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), bytes);
    }
#endif
    for (; i < n && PlainChar(in[i]); ++i)
        to[i] = static_cast<char>(in[i]);
    return i;
}

// Text as HTML shows it, appended to the page as UTF-8: the markup
// characters as entities. A report line that names a point "<A&B>" must come
// out as that name, not as markup that ends the preformatted block or runs in
// the browser. ASCII goes byte for byte; each run of other characters goes
// through the encoder.
void AppendEscaped(std::string& out, std::wstring_view in)
{
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        if (PlainChar(in[i])) {
            const std::size_t at = out.size();
            out.resize(at + (n - i));
            const std::size_t copied = CopyPlainPrefix(in.data() + i, n - i, out.data() + at);
            out.resize(at + copied);
            i += copied;
            continue;
        }
        std::size_t j = i;
        const wchar_t c = in[i];
        if (c < 0 || c >= 0x80) {
            while (j < n && (in[j] < 0 || in[j] >= 0x80))
                ++j;
            out += vl::enc::ToUtf8(in.substr(i, j - i));
            i = j;
            continue;
        }
        switch (c) {
        case L'&': out += "&amp;"; break;
        case L'<': out += "&lt;"; break;
        case L'>': out += "&gt;"; break;
        default: out += "&quot;"; break;
        }
        ++i;
    }
}

std::wstring_view View(const CString& text)
{
    return std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

// The small line under the title: the maker, the product name and the
// program's version text (which begins with a blank).
CString PageHeaderText()
{
    CString product, version;
    if (CVLBaseApp* app = GetVLBaseApp()) {
        product = app->GetProductName();
        version = app->GetVersionText();
    }
    return CString(L"Tessarine ") + product + L" Version: " + version;
}

} // namespace

// The open page: a temporary file beside the target, its bytes gathered and
// written in large pieces, and whether every write so far succeeded.
class CExportReportBase::PageFile {
public:
    vl::file::AtomicFile file;
    std::string bytes;
    bool ok = true;

    void FlushWhenFull()
    {
        if (bytes.size() >= kPageChunk)
            Flush();
    }
    void Flush()
    {
        if (ok && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size())
            ok = false;
        bytes.clear();
    }
};

CExportReportBase::CExportReportBase() = default;

CExportReportBase::~CExportReportBase() = default;

int CExportReportBase::Export(LPCTSTR path, LPCTSTR title, int /*flag*/)
{
    m_title = title ? title : L"";
    BuildBody();
    WriteHtml(path);
    return m_written;
}

int CExportReportBase::BuildBody()
{
    return 0;
}

void CExportReportBase::AddLine(LPCTSTR text)
{
    AddLine(std::wstring_view(text ? text : L""));
}

void CExportReportBase::AddLine(std::wstring_view text)
{
    if (m_page)
        PutLine(text);
    else
        m_lines.Add(CString(text));
}

void CExportReportBase::AppendLines(const CStringArray& lines)
{
    // A copy first: appending a report's own lines to itself doubles them.
    const CStringArray copy = lines;
    for (INT_PTR i = 0; i < copy.GetSize(); ++i)
        m_lines.Add(copy.GetAt(i));
}

void CExportReportBase::ClearLines()
{
    m_lines.RemoveAll();
}

CString CExportReportBase::PadText(LPCTSTR text, LPCTSTR pad, unsigned width)
{
    const std::wstring_view in(text ? text : L"");
    if (in.size() >= width || !pad || !*pad)
        return CString(std::wstring(in).c_str());
    const std::wstring_view fill(pad);
    std::wstring result;
    result.reserve(in.size() + (width - in.size()) * fill.size());
    result += in;
    for (std::size_t missing = width - in.size(); missing > 0; --missing)
        result += fill;
    return CString(result.c_str());
}

void CExportReportBase::WriteHtml(LPCTSTR path)
{
    if (!BeginPage(path))
        return;
    for (INT_PTR i = 0; i < m_lines.GetSize(); ++i)
        PutLine(View(m_lines.GetAt(i)));
    EndPage();
}

bool CExportReportBase::BeginPage(LPCTSTR path)
{
    m_written = 0;
    m_page.reset();
    auto page = std::make_unique<PageFile>();
    if (!path || !*path || !page->file.Open(path, kOpenMode))
        return false;
    page->bytes.reserve(kPageChunk + 4096);
    std::string& out = page->bytes;
    std::string title;
    AppendEscaped(title, View(m_title));
    out += vl::enc::kBomUtf8;
    out += "<html>\r\n<head>\r\n<title>";
    out += title;
    out += "</title>\r\n"
           "<style> html {min-width:800px;}\r\n"
           "html {min-width:800px;}\r\n"
           "body {font-size:14px;}\r\n"
           ".container {width:800px; margin:0 auto; position:relative; overflow:hidden;}</style>\r\n"
           "</head>\r\n"
           "<body>\r\n"
           "<div class='container'><h1><pre>";
    out += title;
    out += "<br><span style=\"font-size:60%\">";
    AppendEscaped(out, View(PageHeaderText()));
    out += "</span></pre></h1>\r\n<pre>\r\n";
    m_page = std::move(page);
    return true;
}

void CExportReportBase::PutLine(std::wstring_view text)
{
    AppendEscaped(m_page->bytes, text);
    m_page->bytes += "\r\n";
    m_page->FlushWhenFull();
}

bool CExportReportBase::EndPage()
{
    if (!m_page)
        return false;
    const std::unique_ptr<PageFile> page = std::move(m_page);
    page->bytes += "</pre>\r\n</div>\r\n</body>\r\n</html>\r\n";
    page->Flush();
    if (page->ok && page->file.Commit())
        m_written = 1;
    else
        page->file.Abort();
    return m_written == 1;
}

const CStringArray& CExportReportBase::GetLines() const
{
    return m_lines;
}

CString CExportReportBase::GetTitle() const
{
    return m_title;
}

LPCTSTR CExportReportBase::PadBlank()
{
    return kPadBlank;
}

LPCTSTR CExportReportBase::PadDash()
{
    return kPadDash;
}
