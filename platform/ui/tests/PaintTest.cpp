// Device contexts and drawing objects: text layout and measuring, raster
// operations, the pixel rules of shapes, object selection, pictures from the
// resource libraries.

#include "Dc.h"
#include "Gdi.h"
#include "ResourceFormat.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "Wnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <cwchar>
#include <map>
#include <optional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

// Rectangles in failure messages.
static void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// ---- fixtures --------------------------------------------------------------------------

// A memory context with a bitmap of the given size, filled with a colour.
struct Canvas {
    CDC dc;
    CBitmap bitmap;
    CBitmap* original = nullptr;

    Canvas(int width, int height, COLORREF fill)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, width, height);
        original = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width, height, fill);
    }
    ~Canvas() { dc.SelectObject(original); }

    // The bounding box of pixels that differ from background, or an empty
    // rectangle.
    CRect Ink(COLORREF background, const CRect& within) const
    {
        CRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
        for (int y = within.top; y < within.bottom; ++y)
            for (int x = within.left; x < within.right; ++x)
                if (dc.GetPixel(x, y) != background) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box.left == INT32_MAX ? CRect() : box;
    }

    // The pixels of rows as characters: each colour is looked up in the
    // legend ("#" for the colour given for '#', ...), '?' for others.
    std::vector<std::string> Picture(const CRect& area, const std::vector<std::pair<char, COLORREF>>& legend) const
    {
        std::vector<std::string> rows;
        for (int y = area.top; y < area.bottom; ++y) {
            std::string row;
            for (int x = area.left; x < area.right; ++x) {
                const COLORREF c = dc.GetPixel(x, y);
                char ch = '?';
                for (const auto& [k, v] : legend)
                    if (v == c)
                        ch = k;
                row += ch;
            }
            rows.push_back(row);
        }
        return rows;
    }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Every test starts and ends on the standard screen.
class Paint : public ::testing::Test {
protected:
    void SetUp() override
    {
        vl::ui::SetLogicalDpi(96);
        vl::ui::SetScreenSize(480, 640);
    }
    void TearDown() override
    {
        vl::ui::SetLogicalDpi(96);
        vl::ui::SetScreenSize(480, 640);
        vl::res::SetCurrent(nullptr);
        vl::res::SetBase(nullptr);
    }
};

// A PNG of 8-bit RGBA pixels (0xAARRGGBB), stored without compression.
std::string MakePng(int width, int height, const std::vector<std::uint32_t>& argb)
{
    auto be32 = [](std::string& s, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            s += static_cast<char>((v >> shift) & 0xFF);
    };
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = argb[static_cast<std::size_t>(y * width + x)];
            raw += static_cast<char>((p >> 16) & 0xFF);
            raw += static_cast<char>((p >> 8) & 0xFF);
            raw += static_cast<char>(p & 0xFF);
            raw += static_cast<char>((p >> 24) & 0xFF);
        }
    }
    std::string z = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z += static_cast<char>(at + n >= raw.size() ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z += raw.substr(at, n);
        at += n;
        if (n == 0)
            break;
    }
    be32(z, (b << 16) | a);
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<std::uint32_t>(data.size()));
        const std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, vl::res::Crc32(body));
    };
    std::string ihdr;
    be32(ihdr, static_cast<std::uint32_t>(width));
    be32(ihdr, static_cast<std::uint32_t>(height));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
}

// The Windows meaning of a raster operation, channel by channel.
template <class F>
COLORREF PerChannel(COLORREF a, COLORREF b, F f)
{
    return RGB(static_cast<BYTE>(f(GetRValue(a), GetRValue(b))), static_cast<BYTE>(f(GetGValue(a), GetGValue(b))),
               static_cast<BYTE>(f(GetBValue(a), GetBValue(b))));
}

// Installs a resource library holding the given images.
// A 24-bit BMP of one colour (0xRRGGBB), rows bottom-up or top-down (a
// negative height).
std::string MakeBmp(int width, int height, bool topDown, std::uint32_t rgb)
{
    auto le = [](std::string& s, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const int stride = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixels = static_cast<std::uint32_t>(stride * height);
    std::string s = "BM";
    le(s, 54 + pixels, 4);
    le(s, 0, 4);
    le(s, 54, 4);
    le(s, 40, 4);
    le(s, static_cast<std::uint32_t>(width), 4);
    le(s, static_cast<std::uint32_t>(topDown ? -height : height), 4);
    le(s, 1, 2);
    le(s, 24, 2);
    le(s, 0, 4);
    le(s, pixels, 4);
    le(s, 2835, 4);
    le(s, 2835, 4);
    le(s, 0, 4);
    le(s, 0, 4);
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            le(row, rgb, 3);   // blue, green, red
        row.resize(static_cast<std::size_t>(stride), '\0');
        s += row;
    }
    return s;
}

std::unique_ptr<vl::res::ResourceLibrary> LibraryWithImages(const std::string& name,
                                                             const std::map<UINT, std::string>& images)
{
    vl::res::LibraryContents contents;
    contents.version = L"test";
    contents.images = images;
    const std::string path = vl::test::DeviceRoot() + "/" + name;
    vl::test::WriteHostFile(path, vl::res::Serialize(contents));
    std::wstring error;
    auto lib = vl::res::ResourceLibrary::LoadHost(path, &error);
    EXPECT_TRUE(lib) << std::string(error.begin(), error.end());
    return lib;
}

// ---- text ------------------------------------------------------------------------------

TEST_F(Paint, CalcRectWrapsBetweenWordsAndMeasuresTheLines)
{
    Canvas c(400, 200, kWhite);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, L"Tahoma"));
    c.dc.SelectObject(&font);
    TEXTMETRIC tm;
    ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
    const int h = tm.tmHeight;
    ASSERT_GT(h, 0);
    auto ext = [&](const wchar_t* s) { return static_cast<int>(c.dc.GetTextExtent(s, -1).cx); };
    const int tab = 8 * tm.tmAveCharWidth;

    struct Case {
        const char* name;
        const wchar_t* text;
        int width;          // of the rectangle given
        UINT format;
        int lines;
        int measuredWidth;  // expected right - left
    };
    const Case cases[] = {
        {"two words fit, the third wraps", L"alpha beta gamma", ext(L"alpha beta"), DT_WORDBREAK, 2,
         std::max(ext(L"alpha beta"), ext(L"gamma"))},
        {"one pixel less: a word per line", L"alpha beta gamma", ext(L"alpha beta") - 1, DT_WORDBREAK, 3,
         std::max({ext(L"alpha"), ext(L"beta"), ext(L"gamma")})},
        {"a word wider than the rectangle widens it", L"Extraordinarily", 20, DT_WORDBREAK, 1,
         ext(L"Extraordinarily")},
        {"narrow text narrows the rectangle", L"short", 300, DT_WORDBREAK | DT_CENTER, 1, ext(L"short")},
        {"line breaks without word break", L"one\r\ntwo\nthree", 300, DT_LEFT, 3,
         std::max({ext(L"one"), ext(L"two"), ext(L"three")})},
        {"line breaks and wrapping together", L"alpha beta\r\ngamma", ext(L"alpha"), DT_WORDBREAK, 3,
         std::max({ext(L"alpha"), ext(L"beta"), ext(L"gamma")})},
        {"single line ignores line breaks", L"one\r\ntwo", 10, DT_SINGLELINE | DT_VCENTER, 1, ext(L"onetwo")},
        {"& marks the next letter", L"&File", 300, DT_SINGLELINE, 1, ext(L"File")},
        {"&& is one ampersand", L"A&&B", 300, DT_SINGLELINE, 1, ext(L"A&B")},
        {"no prefix keeps the &", L"&File", 300, DT_SINGLELINE | DT_NOPREFIX, 1, ext(L"&File")},
        {"tabs expand to 8 average characters", L"a\tb", 300, DT_SINGLELINE | DT_EXPANDTABS, 1, tab + ext(L"b")},
        {"empty text is one empty line", L"", 300, DT_WORDBREAK, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RECT rc{10, 20, 10 + k.width, 25};
        const int height = c.dc.DrawText(k.text, -1, &rc, k.format | DT_CALCRECT);
        EXPECT_EQ(rc.left, 10);
        EXPECT_EQ(rc.top, 20);
        EXPECT_EQ(rc.right - rc.left, k.measuredWidth);
        EXPECT_EQ(rc.bottom - rc.top, k.lines * h);
        EXPECT_EQ(height, k.lines * h);
    }
    // Measuring draws nothing.
    EXPECT_TRUE(c.Ink(kWhite, CRect(0, 0, 400, 200)).IsRectEmpty());
}

TEST_F(Paint, WrappedTextDrawsOneLinePerRowInsideTheMeasuredRectangle)
{
    Canvas c(300, 120, kWhite);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, L"Tahoma"));
    c.dc.SelectObject(&font);
    c.dc.SetTextColor(kBlack);
    c.dc.SetBkMode(TRANSPARENT);
    TEXTMETRIC tm;
    c.dc.GetTextMetrics(&tm);
    const CString text = L"Backsight check within tolerance";
    CRect rc(5, 5, 5 + c.dc.GetTextExtent(L"Backsight check").cx, 5);
    c.dc.DrawText(text, &rc, DT_WORDBREAK | DT_CALCRECT);
    const int lines = rc.Height() / tm.tmHeight;
    ASSERT_GE(lines, 2);
    ASSERT_EQ(rc.Height(), lines * tm.tmHeight);
    c.dc.DrawText(text, &rc, DT_WORDBREAK);
    // Ink stays in the rectangle, and every line row has some.
    EXPECT_TRUE(c.Ink(kWhite, CRect(0, 0, 300, 120)).IsRectEmpty() == FALSE);
    const CRect all = c.Ink(kWhite, CRect(0, 0, 300, 120));
    EXPECT_GE(all.left, rc.left);
    EXPECT_LE(all.right, rc.right);
    EXPECT_GE(all.top, rc.top);
    EXPECT_LE(all.bottom, rc.bottom);
    for (int line = 0; line < lines; ++line) {
        SCOPED_TRACE(line);
        const CRect band(0, rc.top + line * tm.tmHeight, 300, rc.top + (line + 1) * tm.tmHeight);
        EXPECT_FALSE(c.Ink(kWhite, band).IsRectEmpty());
    }
}

TEST_F(Paint, DrawTextAlignsClipsAndElides)
{
    Canvas c(300, 100, kWhite);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, L"Tahoma"));
    c.dc.SelectObject(&font);
    c.dc.SetTextColor(kBlack);
    c.dc.SetBkMode(TRANSPARENT);
    TEXTMETRIC tm;
    c.dc.GetTextMetrics(&tm);

    // Centred on one line: the ink sits in the middle of the rectangle, and
    // the result runs from the rectangle's top to the text's bottom.
    CRect box(20, 10, 220, 50);
    const int result = c.dc.DrawText(L"Centre", -1, box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    const int top = box.top + (box.Height() - tm.tmHeight) / 2;
    EXPECT_EQ(result, top + tm.tmHeight - box.top);
    CRect ink = c.Ink(kWhite, CRect(0, 0, 300, 60));
    EXPECT_NEAR((ink.left + ink.right) / 2.0, (box.left + box.right) / 2.0, 2.0);
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + tm.tmHeight);

    // Right-aligned ink ends at the right edge.
    c.dc.FillSolidRect(0, 0, 300, 100, kWhite);
    c.dc.DrawText(L"Right", -1, box, DT_SINGLELINE | DT_RIGHT);
    ink = c.Ink(kWhite, CRect(0, 0, 300, 60));
    EXPECT_LE(ink.right, box.right);
    EXPECT_GE(ink.right, box.right - 3);

    // Too long for the rectangle: clipped at its edge, or (with no clipping)
    // cut short with an ellipsis only when asked for one.
    const wchar_t* longText = L"Occupied point 1001 orientation";
    const CRect narrow(10, 60, 80, 80);
    const CRect beyond(80, 55, 300, 100);
    c.dc.FillSolidRect(0, 0, 300, 100, kWhite);
    CRect r = narrow;
    c.dc.DrawText(longText, -1, r, DT_SINGLELINE);
    EXPECT_TRUE(c.Ink(kWhite, beyond).IsRectEmpty());
    r = narrow;
    c.dc.DrawText(longText, -1, r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_FALSE(c.Ink(kWhite, beyond).IsRectEmpty());
    c.dc.FillSolidRect(0, 0, 300, 100, kWhite);
    r = narrow;
    c.dc.DrawText(longText, -1, r, DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS);
    EXPECT_TRUE(c.Ink(kWhite, beyond).IsRectEmpty());
    EXPECT_FALSE(c.Ink(kWhite, narrow).IsRectEmpty());

    // An opaque background fills the text's box with the background colour.
    c.dc.FillSolidRect(0, 0, 300, 100, kWhite);
    c.dc.SetBkMode(OPAQUE);
    c.dc.SetBkColor(kRed);
    CRect o(0, 0, 300, 40);
    c.dc.DrawText(L"ii", -1, o, DT_SINGLELINE);
    EXPECT_EQ(c.dc.GetPixel(0, tm.tmHeight - 1), kRed);
    EXPECT_EQ(c.dc.GetPixel(0, tm.tmHeight), kWhite);
    EXPECT_EQ(c.dc.GetPixel(c.dc.GetTextExtent(L"ii", 2).cx, 0), kWhite);
}

TEST_F(Paint, TextExtentsScaleWithTheLogicalDensity)
{
    const CString sample = L"Station 12+345.678 m";
    struct Measure {
        LONG logHeight;
        CSize extent;
        LONG textHeight;
        LONG stockHeight;
    };
    auto measure = [&](int dpi) {
        vl::ui::SetLogicalDpi(dpi);
        CFont font;
        EXPECT_TRUE(font.CreatePointFont(100, L"Tahoma"));
        LOGFONT lf;
        font.GetLogFont(&lf);
        CClientDC dc(nullptr);
        dc.SelectObject(&font);
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        LOGFONT stock;
        CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)))->GetLogFont(&stock);
        return Measure{lf.lfHeight, dc.GetTextExtent(sample), tm.tmHeight, stock.lfHeight};
    };
    const Measure standard = measure(96);
    const Measure dense = measure(192);
    // 10 points: 13 pixels at 96 per inch, 27 at 192 (rounded halves up).
    EXPECT_EQ(standard.logHeight, -13);
    EXPECT_EQ(dense.logHeight, -27);
    EXPECT_EQ(standard.stockHeight, -12);
    EXPECT_EQ(dense.stockHeight, -24);
    const double widthRatio = static_cast<double>(dense.extent.cx) / standard.extent.cx;
    EXPECT_GT(widthRatio, 1.8);
    EXPECT_LT(widthRatio, 2.3);
    EXPECT_EQ(dense.extent.cy, dense.textHeight);
    EXPECT_GE(dense.textHeight, 2 * standard.textHeight - 2);
    EXPECT_LE(dense.textHeight, 2 * standard.textHeight + 4);

    // A context's own density decides a point font made for it.
    vl::ui::SetLogicalDpi(96);
    CClientDC screen(nullptr);
    EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSY), 96);
    CFont fromDc;
    fromDc.CreatePointFont(80, L"Tahoma", &screen);
    LOGFONT lf;
    fromDc.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -11);

    // A positive height is the whole cell: ascent plus descent fit in it.
    LOGFONT cell{};
    cell.lfHeight = 20;
    wcscpy(cell.lfFaceName, L"Tahoma");
    CFont cellFont;
    ASSERT_TRUE(cellFont.CreateFontIndirect(&cell));
    screen.SelectObject(&cellFont);
    TEXTMETRIC tm;
    screen.GetTextMetrics(&tm);
    EXPECT_LE(tm.tmHeight, 20);
    EXPECT_GE(tm.tmHeight, 18);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);

    // Bold is wider than regular.
    LOGFONT bold{};
    bold.lfHeight = -13;
    bold.lfWeight = FW_BOLD;
    wcscpy(bold.lfFaceName, L"Tahoma");
    CFont boldFont;
    boldFont.CreateFontIndirect(&bold);
    CFont regular;
    regular.CreatePointFont(100, L"Tahoma");
    screen.SelectObject(&regular);
    const LONG regularWidth = screen.GetTextExtent(sample).cx;
    screen.SelectObject(&boldFont);
    EXPECT_GT(screen.GetTextExtent(sample).cx, regularWidth);
}

// ---- raster operations ----------------------------------------------------------------------

TEST_F(Paint, BlitCombinesSourceAndDestinationBitByBit)
{
    const COLORREF dst = RGB(0x5A, 0xC3, 0xFF);
    const COLORREF src[4] = {kWhite, kBlack, RGB(0xF0, 0x0F, 0x33), RGB(0x80, 0x80, 0x80)};
    Canvas source(4, 1, kWhite);
    for (int x = 0; x < 4; ++x)
        source.dc.SetPixel(x, 0, src[x]);

    struct Case {
        const char* name;
        DWORD rop;
        COLORREF (*expected)(COLORREF s, COLORREF d);
    };
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, [](COLORREF s, COLORREF) { return s; }},
        {"SRCAND", SRCAND, [](COLORREF s, COLORREF d) { return PerChannel(s, d, [](int a, int b) { return a & b; }); }},
        {"SRCPAINT", SRCPAINT, [](COLORREF s, COLORREF d) { return PerChannel(s, d, [](int a, int b) { return a | b; }); }},
        {"SRCINVERT", SRCINVERT, [](COLORREF s, COLORREF d) { return PerChannel(s, d, [](int a, int b) { return a ^ b; }); }},
        {"SRCERASE", SRCERASE,
         [](COLORREF s, COLORREF d) { return PerChannel(s, d, [](int a, int b) { return a & ~b & 0xFF; }); }},
        {"NOTSRCCOPY", NOTSRCCOPY, [](COLORREF s, COLORREF) { return s ^ 0xFFFFFF; }},
        {"MERGEPAINT", MERGEPAINT,
         [](COLORREF s, COLORREF d) { return PerChannel(s, d, [](int a, int b) { return (~a & 0xFF) | b; }); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas target(6, 1, dst);
        ASSERT_TRUE(target.dc.BitBlt(1, 0, 4, 1, &source.dc, 0, 0, k.rop));
        EXPECT_EQ(target.dc.GetPixel(0, 0), dst);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.dc.GetPixel(1 + x, 0), k.expected(src[x], dst)) << "pixel " << x;
        EXPECT_EQ(target.dc.GetPixel(5, 0), dst);
    }

    // Operations with the selected brush and none with a source.
    Canvas target(3, 1, dst);
    CBrush brush(RGB(0x0F, 0xF0, 0x00));
    target.dc.SelectObject(&brush);
    target.dc.PatBlt(0, 0, 1, 1, PATCOPY);
    target.dc.PatBlt(1, 0, 1, 1, PATINVERT);
    target.dc.PatBlt(2, 0, 1, 1, DSTINVERT);
    EXPECT_EQ(target.dc.GetPixel(0, 0), RGB(0x0F, 0xF0, 0x00));
    EXPECT_EQ(target.dc.GetPixel(1, 0), RGB(0x5A ^ 0x0F, 0xC3 ^ 0xF0, 0xFF));
    EXPECT_EQ(target.dc.GetPixel(2, 0), dst ^ 0xFFFFFF);
    target.dc.PatBlt(0, 0, 2, 1, BLACKNESS);
    target.dc.PatBlt(2, 0, 1, 1, WHITENESS);
    EXPECT_EQ(target.dc.GetPixel(1, 0), kBlack);
    EXPECT_EQ(target.dc.GetPixel(2, 0), kWhite);
}

TEST_F(Paint, StretchedAndBlitAreasFollowClipOriginAndMirroring)
{
    // A 2x2 sprite: white keeps the picture under it with AND.
    Canvas sprite(2, 2, kWhite);
    sprite.dc.SetPixel(0, 0, kBlack);
    sprite.dc.SetPixel(1, 1, kBlue);
    const COLORREF pink = RGB(255, 0, 200);
    const std::vector<std::pair<char, COLORREF>> legend = {{'.', pink}, {'#', kBlack}, {'q', RGB(0, 0, 200)}};

    Canvas c(6, 4, pink);
    ASSERT_TRUE(c.dc.StretchBlt(1, 0, 4, 4, &sprite.dc, 0, 0, 2, 2, SRCAND));
    EXPECT_EQ(c.Picture(CRect(0, 0, 6, 4), legend), (std::vector<std::string>{
                                                        ".##...",
                                                        ".##...",
                                                        "...qq.",
                                                        "...qq.",
                                                    }));

    // Negative width mirrors; the clip rectangle and the viewport origin
    // place and limit the result.
    const std::vector<std::pair<char, COLORREF>> copy = {{'.', kRed}, {'#', kBlack}, {'w', kWhite}, {'b', kBlue}};
    Canvas m(6, 4, kRed);
    m.dc.SetViewportOrg(1, 1);
    m.dc.IntersectClipRect(0, 0, 3, 2);
    ASSERT_TRUE(m.dc.StretchBlt(3, 0, -4, 4, &sprite.dc, 0, 0, 2, 2, SRCCOPY));
    m.dc.SetViewportOrg(0, 0);
    EXPECT_EQ(m.Picture(CRect(0, 0, 6, 4), copy), (std::vector<std::string>{
                                                       "......",
                                                       ".w##..",
                                                       ".w##..",
                                                       "......",
                                                   }));

    // A plain copy from a bitmap keeps to the clip and the viewport origin,
    // and reads the source area asked for.
    Canvas o(6, 4, kRed);
    o.dc.SetViewportOrg(1, 1);
    o.dc.IntersectClipRect(0, 0, 3, 1);
    ASSERT_TRUE(o.dc.BitBlt(0, 0, 2, 2, &sprite.dc, 0, 0, SRCCOPY));
    o.dc.SetViewportOrg(0, 0);
    EXPECT_EQ(o.Picture(CRect(0, 0, 6, 4), copy), (std::vector<std::string>{
                                                       "......",
                                                       ".#w...",
                                                       "......",
                                                       "......",
                                                   }));
    Canvas column(3, 2, kRed);
    ASSERT_TRUE(column.dc.BitBlt(2, 0, 1, 2, &sprite.dc, 1, 0, SRCCOPY));
    EXPECT_EQ(column.Picture(CRect(0, 0, 3, 2), copy), (std::vector<std::string>{"..w", "..b"}));

    // Reading past the source's edge leaves the destination as it was.
    Canvas e(4, 1, kRed);
    e.dc.BitBlt(0, 0, 4, 1, &sprite.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(e.Picture(CRect(0, 0, 4, 1), copy), std::vector<std::string>{"#w.."});

    // Overlapping areas of one context copy as if through a buffer.
    Canvas s(5, 1, kWhite);
    s.dc.SetPixel(0, 0, kBlack);
    s.dc.SetPixel(1, 0, kBlue);
    s.dc.BitBlt(1, 0, 4, 1, &s.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(s.Picture(CRect(0, 0, 5, 1), copy), std::vector<std::string>{"##bww"});
}

TEST_F(Paint, TransparentPicturePixelsLeaveTheDestination)
{
    // 2x1: an opaque blue pixel and a fully transparent one.
    const std::string png = MakePng(2, 1, {0xFF0000FFu, 0x00FFFFFFu});
    CBitmap picture;
    ASSERT_TRUE(picture.LoadImageData(png));
    EXPECT_EQ(picture.GetSize(), CSize(2, 1));
    CDC source;
    source.CreateCompatibleDC(nullptr);
    CBitmap* old = source.SelectObject(&picture);
    for (DWORD rop : {SRCCOPY, SRCAND, SRCPAINT}) {
        Canvas c(2, 1, kRed);
        c.dc.BitBlt(0, 0, 2, 1, &source, 0, 0, rop);
        EXPECT_EQ(c.dc.GetPixel(1, 0), kRed) << rop;
    }
    Canvas c(2, 1, kRed);
    c.dc.BitBlt(0, 0, 2, 1, &source, 0, 0, SRCCOPY);
    EXPECT_EQ(c.dc.GetPixel(0, 0), kBlue);
    source.SelectObject(old);
    EXPECT_FALSE(picture.LoadImageData(std::string("not a picture")));
}

// ---- shapes ------------------------------------------------------------------------------

TEST_F(Paint, ShapesLeaveOutTheirRightAndBottomEdges)
{
    const std::vector<std::pair<char, COLORREF>> legend = {{'.', kWhite}, {'#', kBlack}, {'r', kRed}, {'b', kBlue}};
    Canvas c(9, 8, kWhite);
    CBrush red(kRed);
    c.dc.SelectObject(&red);
    c.dc.Rectangle(0, 0, 5, 4);                 // outline 0..4 x 0..3, red inside
    c.dc.MoveTo(0, 5);
    c.dc.LineTo(6, 5);                          // pixels 0..5
    CRect fill(6, 0, 8, 3);
    CBrush blue(kBlue);
    c.dc.FillRect(fill, &blue);                 // 6..7 x 0..2
    c.dc.SelectStockObject(NULL_PEN);
    c.dc.Rectangle(0, 6, 4, 8);                 // no pen: 0..2 x 6
    EXPECT_EQ(c.Picture(CRect(0, 0, 9, 8), legend), (std::vector<std::string>{
                                                        "#####.bb.",
                                                        "#rrr#.bb.",
                                                        "#rrr#.bb.",
                                                        "#####....",
                                                        ".........",
                                                        "######...",
                                                        "rrr......",
                                                        ".........",
                                                    }));
    EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(6, 5));

    // An ellipse stays inside its rectangle less the far edges.
    Canvas e(12, 10, kWhite);
    e.dc.Ellipse(1, 1, 11, 9);
    const CRect ink = e.Ink(kWhite, CRect(0, 0, 12, 10));
    EXPECT_EQ(ink, CRect(1, 1, 11, 9));
}

TEST_F(Paint, FramesBevelsFocusAndGradients)
{
    const COLORREF a = RGB(10, 20, 30);
    const COLORREF b = RGB(200, 210, 220);
    const std::vector<std::pair<char, COLORREF>> legend = {{'.', kWhite}, {'a', a}, {'b', b}};
    Canvas c(6, 4, kWhite);
    c.dc.Draw3dRect(0, 0, 5, 4, a, b);
    EXPECT_EQ(c.Picture(CRect(0, 0, 6, 4), legend), (std::vector<std::string>{
                                                        "aaaab.",
                                                        "a...b.",
                                                        "a...b.",
                                                        "bbbbb.",
                                                    }));
    // As on the device, filling with a colour leaves it as the background colour.
    EXPECT_EQ(c.dc.GetBkColor(), b);

    // A sunken edge: two rings in the 3-D colours, and BF_ADJUST gives the
    // inside.
    Canvas d(8, 8, kWhite);
    CRect r(0, 0, 8, 8);
    ASSERT_TRUE(d.dc.DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    EXPECT_EQ(r, CRect(2, 2, 6, 6));
    EXPECT_EQ(d.dc.GetPixel(0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(d.dc.GetPixel(7, 7), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(d.dc.GetPixel(1, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(d.dc.GetPixel(6, 6), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(d.dc.GetPixel(3, 3), kWhite);

    // A focus frame inverts every other pixel; drawing it again removes it.
    Canvas f(6, 5, kWhite);
    f.dc.DrawFocusRect(CRect(0, 0, 6, 5));
    EXPECT_EQ(f.dc.GetPixel(0, 0), kBlack);
    EXPECT_EQ(f.dc.GetPixel(1, 0), kWhite);
    EXPECT_EQ(f.dc.GetPixel(2, 2), kWhite);
    f.dc.DrawFocusRect(CRect(0, 0, 6, 5));
    EXPECT_TRUE(f.Ink(kWhite, CRect(0, 0, 6, 5)).IsRectEmpty());

    // A horizontal gradient starts at the first vertex's colour and runs
    // towards the second's.
    Canvas g(11, 2, kWhite);
    TRIVERTEX v[2];
    v[0].x = 0;
    v[0].y = 0;
    v[0].Red = 0x0000;
    v[0].Green = 0x8000;
    v[0].Blue = 0xFF00;
    v[1].x = 10;
    v[1].y = 2;
    v[1].Red = 0xC800;
    v[1].Green = 0x8000;
    v[1].Blue = 0x0000;
    GRADIENT_RECT mesh{0, 1};
    ASSERT_TRUE(g.dc.GradientFill(v, 2, &mesh, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(g.dc.GetPixel(0, 1), RGB(0, 0x80, 0xFF));
    EXPECT_EQ(g.dc.GetPixel(5, 0), RGB(100, 0x80, 0x7F));
    EXPECT_EQ(g.dc.GetPixel(9, 1), RGB(180, 0x80, 25));
    EXPECT_EQ(g.dc.GetPixel(10, 0), kWhite);

    // A vertical one runs down its rectangle, each row in one colour, from
    // the rectangle's top (not the canvas's); rows that round to the same
    // colour stay each at their own place.
    Canvas h(3, 12, kWhite);
    v[0].x = 1;
    v[0].y = 2;
    v[0].Red = 0x0000;
    v[0].Green = 0x0000;
    v[0].Blue = 0x4000;
    v[1].x = 3;
    v[1].y = 12;
    v[1].Red = 0x0500;
    v[1].Green = 0x0000;
    v[1].Blue = 0x4000;
    ASSERT_TRUE(h.dc.GradientFill(v, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(h.dc.GetPixel(0, 5), kWhite);
    EXPECT_EQ(h.dc.GetPixel(1, 1), kWhite);
    const COLORREF rows[] = {RGB(0, 0, 64), RGB(0, 0, 64), RGB(1, 0, 64), RGB(1, 0, 64), RGB(2, 0, 64),
                             RGB(2, 0, 64), RGB(3, 0, 64), RGB(3, 0, 64), RGB(4, 0, 64), RGB(4, 0, 64)};
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(h.dc.GetPixel(1, 2 + row), rows[row]) << "row " << row;
        EXPECT_EQ(h.dc.GetPixel(2, 2 + row), rows[row]) << "row " << row;
    }
    // Rows longer than the fill's stores of several pixels: each pixel of
    // the rectangle in its row's colour, none beside it.
    Canvas wide(26, 3, kWhite);
    v[0].x = 3;
    v[0].y = 0;
    v[1].x = 24;
    v[1].y = 3;
    ASSERT_TRUE(wide.dc.GradientFill(v, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 26; ++x)
            EXPECT_EQ(wide.dc.GetPixel(x, y), x >= 3 && x < 24 ? RGB(y * 5 / 3, 0, 64) : kWhite) << x << ", " << y;

    // Both kinds keep to the context's clip and its window origin.
    Canvas clipped(12, 12, kWhite);
    clipped.dc.SetViewportOrg(2, 1);
    clipped.dc.IntersectClipRect(0, 0, 4, 4);
    for (ULONG kind : {GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V}) {
        clipped.dc.FillSolidRect(-2, -1, 12, 12, kWhite);
        v[0].x = 0;
        v[0].y = 0;
        v[1].x = 10;
        v[1].y = 10;
        ASSERT_TRUE(clipped.dc.GradientFill(v, 2, &mesh, 1, kind));
        SCOPED_TRACE(kind);
        EXPECT_EQ(clipped.dc.GetPixel(0, 0), RGB(0, 0, 64));
        EXPECT_EQ(clipped.dc.GetPixel(3, 3), RGB(1, 0, 64));
        EXPECT_EQ(clipped.dc.GetPixel(4, 3), kWhite);
        EXPECT_EQ(clipped.dc.GetPixel(3, 4), kWhite);
    }
}

// ---- state -------------------------------------------------------------------------------

TEST_F(Paint, SelectingObjectsReturnsTheOldOnesAndSaveDcRestoresThem)
{
    Canvas c(10, 10, kWhite);
    CPen pen(PS_SOLID, 1, kRed);
    CPen* stockPen = c.dc.SelectObject(&pen);
    ASSERT_NE(stockPen, nullptr);
    EXPECT_EQ(stockPen, CPen::FromHandle(static_cast<HPEN>(GetStockObject(BLACK_PEN))));
    EXPECT_EQ(c.dc.SelectObject(stockPen), &pen);
    EXPECT_EQ(c.dc.GetCurrentPen(), stockPen);

    CFont font;
    font.CreatePointFont(120, L"Tahoma");
    const int saved = c.dc.SaveDC();
    EXPECT_EQ(saved, 1);
    c.dc.SelectObject(&pen);
    c.dc.SelectObject(&font);
    c.dc.SetTextColor(kRed);
    c.dc.SetViewportOrg(3, 4);
    c.dc.IntersectClipRect(0, 0, 1, 1);
    EXPECT_EQ(c.dc.SaveDC(), 2);
    c.dc.SetTextColor(kBlue);
    ASSERT_TRUE(c.dc.RestoreDC(saved));
    EXPECT_EQ(c.dc.GetCurrentPen(), stockPen);
    EXPECT_NE(c.dc.GetCurrentFont(), &font);
    EXPECT_EQ(c.dc.GetTextColor(), kBlack);
    EXPECT_EQ(c.dc.GetViewportOrg(), CPoint(0, 0));
    CRect clip;
    EXPECT_EQ(c.dc.GetClipBox(clip), SIMPLEREGION);
    EXPECT_EQ(clip, CRect(0, 0, 10, 10));
    EXPECT_FALSE(c.dc.RestoreDC(-1));   // nothing left to restore

    // A pen deleted while selected still draws; its handle is dead.
    {
        CPen doomed(PS_SOLID, 1, kBlue);
        c.dc.SelectObject(&doomed);
        HPEN handle = doomed;
        doomed.DeleteObject();
        EXPECT_EQ(CPen::FromHandle(handle), nullptr);
        c.dc.MoveTo(0, 9);
        c.dc.LineTo(5, 9);
        EXPECT_EQ(c.dc.GetPixel(2, 9), kBlue);
        c.dc.SelectStockObject(BLACK_PEN);
    }

    // Clip regions: exclusion, region selection and the region's removal.
    c.dc.ExcludeClipRect(0, 0, 10, 5);
    EXPECT_EQ(c.dc.GetClipBox(clip), SIMPLEREGION);
    EXPECT_EQ(clip, CRect(0, 5, 10, 10));
    CRgn rgn;
    rgn.CreateRectRgn(2, 2, 4, 4);
    EXPECT_EQ(c.dc.SelectClipRgn(&rgn), SIMPLEREGION);
    c.dc.FillSolidRect(0, 0, 10, 10, kRed);
    EXPECT_EQ(c.dc.GetPixel(2, 2), kRed);
    EXPECT_EQ(c.dc.GetPixel(4, 4), kWhite);
    EXPECT_FALSE(c.dc.PtVisible(5, 5));
    c.dc.SelectClipRgn(nullptr);
    EXPECT_TRUE(c.dc.PtVisible(5, 5));
    // A bitmap goes only into a memory context.
    CClientDC screen(nullptr);
    CBitmap other;
    other.CreateCompatibleBitmap(&screen, 2, 2);
    EXPECT_EQ(screen.SelectObject(&other), nullptr);
}

TEST_F(Paint, HandleOnlyFunctionsAndCObjectsAgree)
{
    // ::CreateCompatibleDC / DeleteDC pair with raw handles, as owner-drawn
    // code sometimes does.
    HDC mem = ::CreateCompatibleDC(nullptr);
    ASSERT_NE(mem, nullptr);
    CBitmap bitmap;
    CClientDC screen(nullptr);
    bitmap.CreateCompatibleBitmap(&screen, 3, 3);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(GetObjectType(old), static_cast<DWORD>(OBJ_BITMAP));
    HBRUSH brush = ::CreateSolidBrush(kRed);
    RECT r{0, 0, 2, 2};
    EXPECT_EQ(::FillRect(mem, &r, brush), 1);
    EXPECT_EQ(::GetPixel(mem, 1, 1), kRed);
    EXPECT_EQ(::GetPixel(mem, 2, 2), kBlack);   // a new bitmap starts black
    SIZE size{};
    EXPECT_TRUE(::GetTextExtentPoint32(mem, L"abc", 3, &size));
    EXPECT_GT(size.cx, 0);
    // A CDC attached for a while leaves the context to its maker.
    {
        CDC attached;
        ASSERT_TRUE(attached.Attach(mem));
        EXPECT_EQ(CDC::FromHandle(mem), &attached);
        attached.SetPixel(0, 2, kBlue);
        attached.Detach();
    }
    EXPECT_EQ(::GetPixel(mem, 0, 2), kBlue);
    ::SelectObject(mem, old);
    EXPECT_TRUE(::DeleteDC(mem));
    EXPECT_EQ(CDC::FromHandle(mem), nullptr);
    EXPECT_TRUE(::DeleteObject(brush));
    EXPECT_FALSE(::DeleteObject(brush));
    // Stock objects are never deleted.
    EXPECT_TRUE(::DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_NE(CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), nullptr);
    EXPECT_EQ(MulDiv(100, 96, 720), 13);
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

// ---- pictures ---------------------------------------------------------------------------

TEST_F(Paint, ImageListsCutStripsAndDrawMaskedImages)
{
    const COLORREF magenta = RGB(255, 0, 255);
    // A strip of two 2x2 images: the first red with a magenta corner, the
    // second blue.
    const std::uint32_t m = 0x00FF00FF, r = 0x00FF0000, b = 0x000000FF;
    const std::uint32_t bits[] = {m, r, b, b, r, r, b, b};
    CBitmap strip;
    ASSERT_TRUE(strip.CreateBitmap(4, 2, 1, 32, bits));
    CImageList list;
    ASSERT_TRUE(list.Create(2, 2, ILC_COLOR32 | ILC_MASK, 2, 1));
    EXPECT_EQ(list.Add(&strip, magenta), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    EXPECT_EQ(list.Add(&strip, magenta), 2);
    EXPECT_EQ(list.GetImageCount(), 4);
    EXPECT_TRUE(list.Remove(3));
    EXPECT_TRUE(list.Remove(2));
    EXPECT_FALSE(list.Remove(2));
    EXPECT_EQ(list.GetImageCount(), 2);

    const std::vector<std::pair<char, COLORREF>> legend = {{'.', kWhite}, {'r', kRed}, {'b', kBlue}, {'m', magenta}};
    Canvas c(6, 2, kWhite);
    ASSERT_TRUE(list.Draw(&c.dc, 0, CPoint(0, 0), ILD_NORMAL));
    ASSERT_TRUE(list.Draw(&c.dc, 1, CPoint(3, 0), ILD_TRANSPARENT));
    EXPECT_FALSE(list.Draw(&c.dc, 2, CPoint(0, 0), ILD_NORMAL));
    EXPECT_EQ(c.Picture(CRect(0, 0, 6, 2), legend), (std::vector<std::string>{
                                                        ".r.bb.",
                                                        "rr.bb.",
                                                    }));

    // Without ILC_MASK the mask colour is an ordinary colour.
    CImageList plain;
    plain.Create(2, 2, ILC_COLOR32, 1, 1);
    plain.Add(&strip, magenta);
    Canvas p(2, 2, kWhite);
    plain.Draw(&p.dc, 0, CPoint(0, 0), ILD_NORMAL);
    EXPECT_EQ(p.dc.GetPixel(0, 0), magenta);

    // A handle's object is the list itself; an icon holds one image.
    EXPECT_EQ(CImageList::FromHandle(list), &list);
    HICON icon = list.ExtractIcon(1);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(vl::ui::GetIconSize(icon), CSize(2, 2));
    Canvas i(2, 2, kWhite);
    EXPECT_TRUE(i.dc.DrawIcon(0, 0, icon));
    EXPECT_EQ(i.dc.GetPixel(1, 1), kBlue);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
}

TEST_F(Paint, PicturesComeFromTheLanguageLibraryBeforeTheBaseLibrary)
{
    const std::uint32_t clear = 0x00000000, red = 0xFFFF0000, green = 0xFF00FF00;
    auto base = LibraryWithImages("langbase.dll", {{594, MakePng(3, 2, {red, red, clear, red, red, red})},
                                                   {595, MakePng(1, 1, {red})}});
    auto language = LibraryWithImages("ResDEU.dll", {{595, MakePng(2, 1, {green, green})}});
    ASSERT_TRUE(base && language);
    vl::res::SetBase(base.get());
    vl::res::SetCurrent(language.get());

    CBitmap picture;
    ASSERT_TRUE(picture.LoadBitmap(594));
    BITMAP bm;
    ASSERT_EQ(picture.GetBitmap(&bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    CBitmap translated;
    ASSERT_TRUE(translated.LoadBitmap(595));
    EXPECT_EQ(translated.GetSize(), CSize(2, 1));
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(596));

    // Drawn scaled with its transparency: the clear pixel leaves white.
    Canvas c(6, 4, kWhite);
    ASSERT_TRUE(c.dc.DrawBitmap(&picture, CRect(0, 0, 6, 4)));
    EXPECT_EQ(c.dc.GetPixel(0, 0), kRed);
    EXPECT_EQ(c.dc.GetPixel(5, 0), kWhite);
    EXPECT_EQ(c.dc.GetPixel(5, 3), kRed);

    // Icons at a requested size; image lists cut from a bitmap resource.
    HICON icon = vl::ui::LoadIconResource(594, 32, 32);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(vl::ui::GetIconSize(icon), CSize(32, 32));
    DestroyIcon(icon);
    EXPECT_EQ(vl::ui::LoadIconResource(596), nullptr);
    CImageList list;
    ASSERT_TRUE(list.Create(594, 1, 0, CLR_NONE));
    EXPECT_EQ(list.GetImageCount(), 3);
    int cx = 0, cy = 0;
    list.GetIconSize(&cx, &cy);
    EXPECT_EQ(CSize(cx, cy), CSize(1, 2));
}

// Icons are decoded once per resource and size; a library swapped for
// another (a language change) shows its own picture, never the one decoded
// before.
TEST_F(Paint, IconsDecodedOnceFollowASwappedLibrary)
{
    const std::uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
    auto base = LibraryWithImages("langbase.dll", {{597, MakePng(2, 2, {red, red, red, red})}});
    auto other = LibraryWithImages("ResDEU.dll", {{597, MakePng(2, 2, {blue, blue, blue, blue})}});
    ASSERT_TRUE(base && other);
    vl::res::SetBase(base.get());
    for (int round = 0; round < 2; ++round) {
        HICON icon = vl::ui::LoadIconResource(597, 4, 4);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(vl::ui::GetIconSize(icon), CSize(4, 4));
        Canvas c(4, 4, kWhite);
        EXPECT_TRUE(c.dc.DrawIcon(0, 0, icon));
        EXPECT_EQ(c.dc.GetPixel(2, 2), kRed) << round;
        DestroyIcon(icon);
    }
    vl::res::SetCurrent(other.get());
    HICON swapped = vl::ui::LoadIconResource(597, 4, 4);
    ASSERT_NE(swapped, nullptr);
    Canvas c(4, 4, kWhite);
    EXPECT_TRUE(c.dc.DrawIcon(0, 0, swapped));
    EXPECT_EQ(c.dc.GetPixel(2, 2), kBlue);
    DestroyIcon(swapped);
    vl::res::SetCurrent(nullptr);
}

// A button's icon size is read from the picture's header, and the icon
// decodes at that size, for each picture kind the resources hold; bytes
// that are no picture give neither.
TEST_F(Paint, IconSizesComeFromThePictureHeaders)
{
    const std::uint32_t red = 0xFFFF0000;
    const std::string png = MakePng(3, 5, std::vector<std::uint32_t>(15, red));
    auto base = LibraryWithImages("langbase.dll", {{601, png},
                                                   {602, MakeBmp(2, 3, false, 0xFF0000)},
                                                   {603, MakeBmp(2, 3, true, 0xFF0000)},
                                                   {604, "not a picture at all, though long enough"},
                                                   {605, png.substr(0, 33)}});
    ASSERT_TRUE(base);
    vl::res::SetBase(base.get());
    struct Case {
        UINT id;
        CSize header;
        bool decodes;
    };
    for (const Case& k : {Case{601, CSize(3, 5), true}, Case{602, CSize(2, 3), true}, Case{603, CSize(2, 3), true},
                          Case{604, CSize(0, 0), false}, Case{605, CSize(3, 5), false}}) {
        EXPECT_EQ(vl::ui::IconResourceSize(k.id), k.header) << k.id;
        HICON icon = vl::ui::LoadIconResource(k.id);
        EXPECT_EQ(icon != nullptr, k.decodes) << k.id;
        if (!icon)
            continue;
        EXPECT_EQ(vl::ui::GetIconSize(icon), k.header) << k.id;
        Canvas c(4, 6, kWhite);
        EXPECT_TRUE(c.dc.DrawIcon(0, 0, icon));
        EXPECT_EQ(c.dc.GetPixel(1, 2), kRed) << k.id;
        DestroyIcon(icon);
    }
    // A size asked for is the size shown, whatever the picture's own.
    EXPECT_EQ(vl::ui::IconResourceSize(601, 24, 24), CSize(24, 24));
    EXPECT_EQ(vl::ui::IconResourceSize(604, 24, 24), CSize(0, 0));
}

// The same picture bytes loaded twice share one decoding; drawing into one
// bitmap made from them never changes the other or a later one.
TEST_F(Paint, PicturesDecodedOnceStayApartWhenDrawnInto)
{
    const std::string png = MakePng(2, 2, {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u});
    CBitmap first, second;
    ASSERT_TRUE(first.LoadImageData(png));
    ASSERT_TRUE(second.LoadImageData(png));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&first);
    dc.FillSolidRect(0, 0, 2, 2, kBlue);
    EXPECT_EQ(dc.GetPixel(1, 1), kBlue);
    dc.SelectObject(&second);
    EXPECT_EQ(dc.GetPixel(1, 1), kRed);
    CBitmap third;
    ASSERT_TRUE(third.LoadImageData(png));
    dc.SelectObject(&third);
    EXPECT_EQ(dc.GetPixel(1, 1), kRed);
    dc.SelectObject(old);
}

// ---- screen -------------------------------------------------------------------------------

TEST_F(Paint, ScreenMetricsFollowTheFrameAndTheDensity)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 640);
    vl::ui::SetScreenSize(640, 480);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    CClientDC screen(nullptr);
    EXPECT_EQ(screen.GetDeviceCaps(HORZRES), 640);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(CRect(work), CRect(0, 0, 640, 480));

    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    vl::ui::SetLogicalDpi(192);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 2 * caption);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 2 * scroll);
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);

    // A system colour brush follows the colour.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    const COLORREF before = GetSysColor(COLOR_BTNFACE);
    const int index = COLOR_BTNFACE;
    const COLORREF green = RGB(0, 128, 0);
    SetSysColors(1, &index, &green);
    Canvas c(1, 1, kWhite);
    c.dc.FillRect(CRect(0, 0, 1, 1), CBrush::FromHandle(face));
    EXPECT_EQ(c.dc.GetPixel(0, 0), green);
    SetSysColors(1, &index, &before);
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE | SYS_COLOR_INDEX_FLAG), face);
}

// ---- windows -----------------------------------------------------------------------------

// Pixels of a PNG file, read through a memory context.
struct PngPixels {
    CBitmap bitmap;
    CDC dc;
    CBitmap* old = nullptr;
    explicit PngPixels(const std::string& path)
    {
        EXPECT_TRUE(bitmap.LoadImageData(vl::test::ReadHostFile(path))) << path;
        dc.CreateCompatibleDC(nullptr);
        old = dc.SelectObject(&bitmap);
    }
    ~PngPixels() { dc.SelectObject(old); }
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
};

constexpr COLORREF kHeaderStart = RGB(0, 84, 166);
constexpr COLORREF kHeaderEnd = RGB(153, 180, 209);

// A stake-out screen painted the way the program's views paint: a header
// strip with a gradient, an ellipsis title and an icon from the resource
// library; labelled values; a compass ring with a needle drawn off-screen and
// copied in; a bottom bar of bevelled buttons.
class StakeoutView : public CWnd {
public:
    int paints = 0;
    CRect paintArea;
    COLORREF readBack = CLR_INVALID;    // GetPixel on the paint context
    COLORREF copied = CLR_INVALID;      // a window area copied into a bitmap
    CRect titleMeasure;
    // When set, each paint reads this client pixel back through a client
    // context: what the window shows there.
    std::optional<CPoint> probeAt;
    COLORREF probed = CLR_INVALID;

protected:
    // The view paints every pixel itself; it never erases separately.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

    void OnPaint() override
    {
        CPaintDC dc(this);
        ++paints;
        paintArea = dc.m_ps.rcPaint;
        CRect client;
        GetClientRect(client);
        const int w = client.Width();
        dc.FillSolidRect(client, GetSysColor(COLOR_WINDOW));

        // Header strip.
        TRIVERTEX v[2];
        v[0].x = 0;
        v[0].y = 0;
        v[0].Red = static_cast<COLOR16>(GetRValue(kHeaderStart) << 8);
        v[0].Green = static_cast<COLOR16>(GetGValue(kHeaderStart) << 8);
        v[0].Blue = static_cast<COLOR16>(GetBValue(kHeaderStart) << 8);
        v[1].x = w;
        v[1].y = 28;
        v[1].Red = static_cast<COLOR16>(GetRValue(kHeaderEnd) << 8);
        v[1].Green = static_cast<COLOR16>(GetGValue(kHeaderEnd) << 8);
        v[1].Blue = static_cast<COLOR16>(GetBValue(kHeaderEnd) << 8);
        GRADIENT_RECT mesh{0, 1};
        dc.GradientFill(v, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
        readBack = dc.GetPixel(1, 1);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap sprite;
        sprite.CreateCompatibleBitmap(&dc, 4, 4);
        CBitmap* oldSprite = memory.SelectObject(&sprite);
        memory.BitBlt(0, 0, 4, 4, &dc, 0, 0, SRCCOPY);
        copied = memory.GetPixel(1, 1);
        memory.SelectObject(oldSprite);

        CFont title;
        title.CreatePointFont(100, L"Tahoma");
        LOGFONT lf;
        title.GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        CFont bold;
        bold.CreateFontIndirect(&lf);
        CFont* oldFont = dc.SelectObject(&bold);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        int edge = w;
        if (HICON icon = vl::ui::LoadIconResource(570, 16, 16)) {
            edge -= 20;
            dc.DrawIconEx(edge, 6, icon, 16, 16);
            DestroyIcon(icon);
        }
        CString text;
        GetWindowText(text);
        CRect titleRect(4, 0, edge - 4, 28);
        titleMeasure = titleRect;
        dc.DrawText(text, titleMeasure, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
        dc.DrawText(text, titleRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);

        // Values.
        CFont body;
        body.CreatePointFont(100, L"Tahoma");
        dc.SelectObject(&body);
        dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        const wchar_t* rows[][2] = {{L"Point", L"1002"}, {L"Cut / fill", L"-0.214 m"}, {L"Go right", L"1.532 m"},
                                    {L"Go forward", L"12.870 m"}};
        int y = 40;
        for (const auto& row : rows) {
            CRect label(12, y, 150, y + 24);
            CRect value(150, y, w - 12, y + 24);
            dc.DrawText(row[0], -1, label, DT_SINGLELINE | DT_VCENTER);
            dc.DrawText(row[1], -1, value, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
            CPen rule(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
            CPen* oldPen = dc.SelectObject(&rule);
            dc.MoveTo(12, y + 25);
            dc.LineTo(w - 12, y + 25);
            dc.SelectObject(oldPen);
            y += 28;
        }

        // The compass, drawn off-screen and copied in one transfer.
        const CRect pic(0, 0, w - 24, 300);
        CDC off;
        off.CreateCompatibleDC(&dc);
        CBitmap buffer;
        buffer.CreateCompatibleBitmap(&dc, pic.Width(), pic.Height());
        CBitmap* oldBuffer = off.SelectObject(&buffer);
        off.FillSolidRect(pic, RGB(255, 255, 255));
        const CPoint c(pic.Width() / 2, 140);
        CPen ring(PS_SOLID, 2, RGB(0, 0, 0));
        off.SelectObject(&ring);
        off.SelectStockObject(NULL_BRUSH);
        off.Ellipse(c.x - 110, c.y - 110, c.x + 110, c.y + 110);
        CPen dark(PS_SOLID, 1, RGB(55, 55, 55));
        CBrush darkFill(RGB(55, 55, 55));
        off.SelectObject(&dark);
        off.SelectObject(&darkFill);
        const POINT right[] = {{c.x, c.y - 70}, {c.x + 36, c.y + 54}, {c.x, c.y + 30}};
        off.Polygon(right, 3);
        CPen light(PS_SOLID, 1, RGB(97, 97, 97));
        CBrush lightFill(RGB(97, 97, 97));
        off.SelectObject(&light);
        off.SelectObject(&lightFill);
        const POINT left[] = {{c.x, c.y - 70}, {c.x - 36, c.y + 54}, {c.x, c.y + 30}};
        off.Polygon(left, 3);
        off.SelectObject(&body);
        off.SetBkMode(TRANSPARENT);
        CRect north(c.x, c.y - 126, c.x, c.y - 126);
        off.DrawText(L"N", -1, north, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
        CBrush green(RGB(0, 128, 0));
        off.SelectObject(&green);
        off.SelectStockObject(NULL_PEN);
        off.Ellipse(pic.right - 44, 12, pic.right - 12, 44);
        off.SelectStockObject(BLACK_PEN);
        off.SelectStockObject(WHITE_BRUSH);
        CRect strip(0, pic.bottom - 30, pic.right, pic.bottom);
        off.DrawText(L"Distance to point 12.870 m", -1, strip, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        dc.BitBlt(12, 160, pic.Width(), pic.Height(), &off, 0, 0, SRCCOPY);
        off.SelectObject(oldBuffer);
        off.SelectStockObject(SYSTEM_FONT);
        off.SelectStockObject(BLACK_PEN);
        off.SelectStockObject(WHITE_BRUSH);

        // Bottom bar.
        CRect bar(0, client.bottom - 44, w, client.bottom);
        dc.FillSolidRect(bar, GetSysColor(COLOR_BTNFACE));
        const wchar_t* buttons[] = {L"Store", L"Measure", L"Options", L"Close"};
        const int bw = (w - 10) / 4;
        for (int i = 0; i < 4; ++i) {
            CRect b(5 + i * bw + 2, bar.top + 5, 5 + (i + 1) * bw - 2, bar.bottom - 5);
            dc.DrawEdge(b, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
            dc.SetBkMode(TRANSPARENT);
            dc.DrawText(buttons[i], -1, b, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
        dc.SelectObject(oldFont);
        if (probeAt) {
            CClientDC client(this);
            probed = client.GetPixel(*probeAt);
        }
    }
};

TEST_F(Paint, AWindowPaintsThroughItsPaintContextAndReadsItsPixelsBack)
{
    // The header's icon comes from the base library.
    const std::uint32_t o = 0x00000000, y = 0xFFFFD700;
    auto base = LibraryWithImages("langbase.dll", {{570, MakePng(4, 4, {o, y, y, o, y, y, y, y, y, y, y, y, o, y, y, o})}});
    vl::res::SetBase(base.get());

    StakeoutView view;
    const CString title = L"Stake out point 1002 from occupied point 1001 with backsight 1000 (Highway North)";
    ASSERT_TRUE(view.CreateEx(0, L"StakeoutView", title, WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0));
    // Kept with the build for a person to look at.
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    const std::string first = dir + "/paint-stakeout.png";
    ASSERT_TRUE(vl::ui::RenderToPng(&view, first));
    EXPECT_GT(view.paints, 0);
    EXPECT_EQ(view.paintArea, CRect(0, 0, 480, 640));
    // The paint context reads back what it drew, for GetPixel and for copies.
    EXPECT_EQ(view.readBack, kHeaderStart);
    EXPECT_EQ(view.copied, kHeaderStart);
    // The title did not fit: it was cut short and ends before the icon.
    EXPECT_GT(view.titleMeasure.Width(), 480 - 20 - 8);
    {
        PngPixels png(first);
        EXPECT_EQ(png.At(0, 10), kHeaderStart);
        EXPECT_EQ(png.At(468, 14), RGB(0xFF, 0xD7, 0x00));   // the icon's yellow
        EXPECT_EQ(png.At(240, 150), GetSysColor(COLOR_WINDOW));
        EXPECT_EQ(png.At(2, 639), GetSysColor(COLOR_BTNFACE));
    }

    // Drawing with a client context outside painting shows on the window
    // until the window paints that area again.
    {
        CClientDC dc(&view);
        dc.FillSolidRect(CRect(440, 120, 470, 150), kRed);
    }
    vl::ui::test::ProcessEvents();
    auto shown = [&](CPoint at) {
        view.probeAt = at;
        view.probed = CLR_INVALID;
        view.InvalidateRect(CRect(0, 0, 2, 2), FALSE);   // a paint elsewhere
        vl::ui::test::ProcessEvents();
        return view.probed;
    };
    EXPECT_EQ(shown(CPoint(450, 130)), kRed);
    EXPECT_EQ(shown(CPoint(438, 130)), GetSysColor(COLOR_WINDOW));
    view.Invalidate(FALSE);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(shown(CPoint(450, 130)), GetSysColor(COLOR_WINDOW));

    // A context kept open (GetDC now, ReleaseDC much later) shows what it
    // drew once the current event is handled.
    CDC* kept = view.GetDC();
    ASSERT_NE(kept, nullptr);
    kept->FillSolidRect(CRect(10, 400, 20, 410), kBlue);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(shown(CPoint(15, 405)), kBlue);
    view.ReleaseDC(kept);
    view.DestroyWindow();
}

TEST_F(Paint, PolyPolylineDrawsEachLineWithBothEndsAndHonoursTheClip)
{
    const std::vector<std::pair<char, COLORREF>> legend = {{'.', kWhite}, {'#', kBlack}, {'r', kRed}};
    Canvas c(9, 6, kWhite);
    CPen red(PS_SOLID, 1, kRed);
    c.dc.SelectObject(&red);
    // A two-segment line, a single point line (skipped) and a diagonal that
    // runs out of the picture.
    const POINT pts[] = {{0, 0}, {4, 0}, {4, 3}, {7, 7}, {6, 2}, {10, 6}};
    const DWORD counts[] = {3, 1, 2};
    EXPECT_TRUE(c.dc.PolyPolyline(pts, counts, 3));
    EXPECT_EQ(c.Picture(CRect(0, 0, 9, 6), legend), (std::vector<std::string>{
                                                        "rrrrr....",
                                                        "....r....",
                                                        "....r.r..",
                                                        "....r..r.",
                                                        "........r",
                                                        ".........",
                                                    }));
    // Inside a clip rectangle only the part within it is drawn.
    Canvas k(6, 3, kWhite);
    k.dc.SelectObject(&red);
    k.dc.IntersectClipRect(1, 0, 4, 3);
    const POINT row[] = {{0, 1}, {5, 1}};
    const DWORD one[] = {2};
    k.dc.PolyPolyline(row, one, 1);
    EXPECT_EQ(k.Picture(CRect(0, 0, 6, 3), legend), (std::vector<std::string>{
                                                         "......",
                                                         ".rrr..",
                                                         "......",
                                                     }));
}

// Lines wholly inside the picture are drawn without a test per pixel; lines
// that cross the clip are tested pixel by pixel. Both must light the same
// pixels: every line drawn whole and drawn through a clip three pixels in from
// each edge agrees inside the clip, in every direction (horizontal, vertical,
// steep and shallow, each way), with both ends and max(|dx|, |dy|) + 1
// pixels.
TEST_F(Paint, PolyPolylineLightsTheSamePixelsInsideAndAcrossTheClip)
{
    const COLORREF kInk = RGB(0, 0, 255);
    const POINT centre{20, 20};
    std::vector<POINT> ends;
    for (int dx = -9; dx <= 9; dx += 3)
        for (int dy = -19; dy <= 19; dy += 19)
            ends.push_back(POINT{centre.x + dx * 2, centre.y + dy});
    ends.push_back(POINT{centre.x + 19, centre.y + 7});
    ends.push_back(POINT{centre.x - 19, centre.y - 7});
    ends.push_back(POINT{centre.x + 7, centre.y - 19});
    ends.push_back(POINT{centre.x - 7, centre.y + 19});
    for (const POINT& end : ends) {
        const POINT pts[] = {centre, end};
        const DWORD one[] = {2};
        CPen pen(PS_SOLID, 1, kInk);
        Canvas whole(41, 41, kWhite), clipped(41, 41, kWhite);
        whole.dc.SelectObject(&pen);
        clipped.dc.SelectObject(&pen);
        clipped.dc.IntersectClipRect(3, 3, 38, 38);
        whole.dc.PolyPolyline(pts, one, 1);
        clipped.dc.PolyPolyline(pts, one, 1);
        int lit = 0;
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 41; ++x) {
                const bool inClip = x >= 3 && x < 38 && y >= 3 && y < 38;
                lit += whole.dc.GetPixel(x, y) == kInk;
                EXPECT_EQ(clipped.dc.GetPixel(x, y), inClip ? whole.dc.GetPixel(x, y) : kWhite)
                    << "line to " << end.x << "," << end.y << " at " << x << "," << y;
            }
        EXPECT_EQ(whole.dc.GetPixel(centre.x, centre.y), kInk);
        EXPECT_EQ(whole.dc.GetPixel(end.x, end.y), kInk) << end.x << "," << end.y;
        EXPECT_EQ(lit, std::max(std::abs(end.x - centre.x), std::abs(end.y - centre.y)) + 1)
            << end.x << "," << end.y;
    }
}

} // namespace
