#include "Encoding.h"

#include <gtest/gtest.h>

using namespace vl::enc;

TEST(Encoding, RoundTripsThroughUtf8AndUtf16)
{
    const std::wstring text = L"N 45\u00B012'30\" \u20AC \U0001F600 \u00E9t\u00E9";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(FromUtf16LE(ToUtf16LE(text)), text);
    EXPECT_EQ(ToUtf16LE(L"A\u00E9"), std::string("A\0\xE9\0", 4));
    // A non-BMP character is a surrogate pair in UTF-16.
    EXPECT_EQ(ToUtf16LE(L"\U0001F600"), std::string("\x3D\xD8\x00\xDE", 4));
}

TEST(Encoding, BrokenInputBecomesReplacementCharacters)
{
    EXPECT_EQ(FromUtf8("a\xC3"), L"a\uFFFD");
    EXPECT_EQ(FromUtf8("\xE2\x82x"), L"\uFFFDx");
    EXPECT_EQ(FromUtf8("\xC0\xAF"), L"\uFFFD");          // overlong '/'
    EXPECT_EQ(FromUtf16LE(std::string("\x00\xD8" "A\x00", 4)), L"\uFFFDA");
}

TEST(Encoding, SystemCodePageAndLatin1)
{
    EXPECT_EQ(FromCp1252("\x80\x96\xE9"), L"\u20AC\u2013\u00E9");
    EXPECT_EQ(ToCp1252(L"\u20AC\u2013\u00E9\u4E2D"), "\x80\x96\xE9?");
    EXPECT_EQ(FromLatin1("\x80\xE9"), L"\u0080\u00E9");
    // Narrow text is taken as UTF-8 when valid, else as the code page.
    EXPECT_EQ(FromNarrow("\xC3\xA9"), L"\u00E9");
    EXPECT_EQ(FromNarrow("\xE9t\xE9"), L"\u00E9t\u00E9");
}

// Each sequence checked at every place in a run of ASCII, so that it falls
// inside, at the edge of and after the eight-byte steps over plain text.
TEST(Encoding, ValidUtf8AnywhereInARun)
{
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC3", false},                 // cut short
        {"\xE2\x82", false},
        {"\xC0\xAF", false},            // overlong
        {"\xED\xA0\x80", false},       // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},                 // a lone continuation byte
        {"\xFF", false},
        {std::string("\0", 1), true},
    };
    for (const Case& c : cases)
        for (std::size_t before = 0; before <= 17; ++before)
            for (std::size_t after : {0, 1, 7, 8, 9}) {
                const std::string text = std::string(before, 'a') + c.bytes + std::string(after, 'z');
                EXPECT_EQ(IsValidUtf8(text), c.valid) << before << " " << after;
            }
    EXPECT_EQ(IsValidUtf8(std::string(64, 'x')), true);
}

TEST(Encoding, DetectsByteOrderMarks)
{
    EXPECT_EQ(DetectBom("\xEF\xBB\xBF" "abc"), Bom::Utf8);
    EXPECT_EQ(DetectBom("\xFF\xFE" "a"), Bom::Utf16LE);
    EXPECT_EQ(DetectBom("abc"), Bom::None);
    EXPECT_EQ(DetectBom(""), Bom::None);
}

// Code page 932: a double-byte character whose second byte is "\", the
// half-width katakana, characters it has no form for, and bytes that do not
// decode (a lead byte without its second byte, a cut character at the end).
TEST(Encoding, CodePage932)
{
    std::size_t replaced = 99;
    EXPECT_EQ(vl::enc::ToCp932(L"A\u8868\uff71,\u00e9\u20ac", &replaced), "A\x95\x5c\xb1,??");
    EXPECT_EQ(replaced, 2u);
    EXPECT_EQ(vl::enc::ToCp932(L"", &replaced), "");
    EXPECT_EQ(replaced, 0u);
    EXPECT_EQ(vl::enc::FromCp932("A\x95\x5c\xb1,"), L"A\u8868\uff71,");
    EXPECT_EQ(vl::enc::FromCp932("\x95"), L"\uFFFD");
    EXPECT_EQ(vl::enc::FromCp932("x\x81 y"), L"x\uFFFD y");
    // A long text grows the output room as it goes.
    const std::wstring many(5000, L'\u8868');
    EXPECT_EQ(vl::enc::FromCp932(vl::enc::ToCp932(many)), many);
}
