/*
 * Checks the wide string class CString and its 8-bit counterpart CStringA by comparing results
 * with literal text, return values and positions. The cases run from construction and byte
 * encodings through searching, editing and tokenizing to case mapping, comparison and formatting.
 * Tests share no strings, but within a test later lines often go on with the text that earlier
 * ones left, so moving a line can change what the next should expect. Where many inputs share one
 * rule, a local table of cases is looped over, and a trace message names the row that failed.
 */
#include "WinString.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <unordered_set>
#include <vector>

namespace {

TEST(CString, ConstructsFromWideAndEightBitText)
{
    EXPECT_EQ(CString(L"abc"), L"abc");
    // The casts pick the wide or the 8-bit constructor, while the bare nullptr further down has to
    // compile without being ambiguous. A null pointer gives an empty string in all three forms.
    EXPECT_EQ(CString(static_cast<const wchar_t*>(nullptr)).GetLength(), 0);
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)).GetLength(), 0);
    EXPECT_EQ(CString(nullptr).GetLength(), 0);
    EXPECT_EQ(CString(L"abcdef", 3), L"abc");
    EXPECT_EQ(CString(L'x', 3), L"xxx");
    EXPECT_EQ(CString(std::wstring(L"w")), L"w");
    // 8-bit text is UTF-8 when valid, else Windows-1252.
    EXPECT_EQ(CString("\xC3\xA9t\xC3\xA9"), L"\u00E9t\u00E9");
    // 0xE9 would open a three-byte UTF-8 sequence, but 't' cannot continue one, so the whole text
    // is read as Windows-1252, where 0x80 is the euro sign.
    EXPECT_EQ(CString("\xE9t\xE9 \x80"), L"\u00E9t\u00E9 \u20AC");
    EXPECT_EQ(CString(std::string("N\xC2\xB0")), L"N\u00B0");
    CString s;
    s = L'q';
    EXPECT_EQ(s, L"q");
    s = "plain";
    EXPECT_EQ(s, L"plain");
    // The implicit LPCTSTR conversion reaches C functions.
    EXPECT_EQ(std::wcslen(CString(L"four")), 4u);
}

TEST(CString, ConvertsToAndFromByteEncodings)
{
    const CString text(L"\u00C5ngstr\u00F6m \u20AC \u4E2D");
    EXPECT_EQ(text.ToUtf8(), "\xC3\x85ngstr\xC3\xB6m \xE2\x82\xAC \xE4\xB8\xAD");
    EXPECT_EQ(CString::FromUtf8(text.ToUtf8()), text);
    // Windows-1252 has bytes for the first letters and the euro sign but not for U+4E2D, which
    // turns into '?'. That direction loses text, unlike the UTF-8 round trip above.
    EXPECT_EQ(text.ToAnsi(), "\xC5ngstr\xF6m \x80 ?");
    EXPECT_EQ(CString::FromAnsi("\xC5\x80"), L"\u00C5\u20AC");
    // The two single-byte encodings differ for 0x80: Windows-1252 gives U+20AC, while Latin-1
    // keeps the byte's value as the code point, U+0080.
    EXPECT_EQ(CString::FromLatin1("\xC5\x80"), L"\u00C5\u0080");
    // An explicit encoding wins over the UTF-8 guess: these bytes are valid UTF-8.
    EXPECT_EQ(CString::FromAnsi("\xC3\xA9"), L"\u00C3\u00A9");
}

TEST(CString, AccessAndConcatenation)
{
    CString s(L"abc");
    EXPECT_EQ(s[0], L'a');
    EXPECT_EQ(s[std::size_t{2}], L'c');   // any integer index type
    EXPECT_EQ(s.GetAt(3), L'\0');          // out of range reads 0
    s.SetAt(1, L'B');
    s.SetAt(7, L'!');                      // ignored
    EXPECT_EQ(s, L"aBc");

    // Addition runs left to right, so every step has a CString on its left and can take wide or
    // 8-bit characters and text. The last operand is decoded as UTF-8, which makes its two final
    // bytes one letter.
    CString t = s + L"-" + CString(L"d") + L'e' + 'f' + "g\xC3\xA9";
    EXPECT_EQ(t, L"aBc-defg\u00E9");
    // Here the raw literal is on the left, which needs an operator of its own that takes the
    // pointer first.
    EXPECT_EQ(L"<" + s + L">", L"<aBc>");
    t += L'x';
    t += 'y';
    t += "z";
    t += CString(L"!");
    EXPECT_EQ(t, L"aBc-defg\u00E9xyz!");
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, MidLeftRightClampLikeWindows)
{
    const CString s(L"abcdef");
    // mid2 is the expected result of Mid with a count, mid1 that of Mid without one. A negative
    // start counts as 0 without shortening the count, so (-2, 3) gives "abc" and not "a"; a
    // negative count gives an empty string, and a start at or past the end does too.
    struct Case { int first; int count; const wchar_t* mid2; const wchar_t* mid1; };
    const Case cases[] = {
        {0, 3, L"abc", L"abcdef"},
        {2, 2, L"cd", L"cdef"},
        {4, 10, L"ef", L"ef"},
        {-2, 3, L"abc", L"abcdef"},
        {6, 1, L"", L""},
        {9, 1, L"", L""},
        {1, -1, L"", L"bcdef"},
        {0, 6, L"abcdef", L"abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << "," << c.count);
        EXPECT_EQ(s.Mid(c.first, c.count), c.mid2);
        EXPECT_EQ(s.Mid(c.first), c.mid1);
    }
    EXPECT_EQ(s.Left(2), L"ab");
    EXPECT_EQ(s.Left(-1), L"");
    EXPECT_EQ(s.Left(99), L"abcdef");
    EXPECT_EQ(s.Right(2), L"ef");
    EXPECT_EQ(s.Right(-1), L"");
    EXPECT_EQ(s.Right(99), L"abcdef");
}

TEST(CString, FindReverseFindFindOneOf)
{
    // Positions for the checks below: a=0, comma=1, b=2, semicolon=3, c=4, comma=5, d=6, so the
    // length is 7.
    const CString s(L"a,b;c,d");
    EXPECT_EQ(s.Find(L','), 1);
    EXPECT_EQ(s.Find(L',', 2), 5);
    EXPECT_EQ(s.Find(L',', 6), -1);
    // A negative start is refused here and not moved to 0 as Mid does. A start equal to the length
    // finds no character either, yet it is still valid for empty text.
    EXPECT_EQ(s.Find(L'a', -1), -1);
    EXPECT_EQ(s.Find(L'a', 7), -1);
    EXPECT_EQ(s.Find(L"c,d"), 4);
    EXPECT_EQ(s.Find(L"c,d", 5), -1);
    EXPECT_EQ(s.Find(L"", 7), 7);            // empty text is found where the search starts
    EXPECT_EQ(s.Find(L"", 8), -1);
    EXPECT_EQ(s.Find(L"x"), -1);
    EXPECT_EQ(s.Find(CString(L"b;")), 2);
    EXPECT_EQ(s.ReverseFind(L','), 5);
    EXPECT_EQ(s.ReverseFind(L'x'), -1);
    // The result is the earliest position in the string that holds any of the characters: the
    // semicolon at 3 comes before the d at 6, whatever their order in the set.
    EXPECT_EQ(s.FindOneOf(L";d"), 3);
    EXPECT_EQ(s.FindOneOf(L"xyz"), -1);
    EXPECT_EQ(s.FindOneOf(L""), -1);
}

TEST(CString, ReplaceRemoveInsertDelete)
{
    // count is the number of replacements that Replace returns. Empty search text matches nothing
    // and returns 0, where a naive loop would find it at every position without advancing.
    struct Case { const wchar_t* from; const wchar_t* to; int count; const wchar_t* result; };
    const Case replaces[] = {
        {L"ab", L"X", 2, L"XcXc"},
        {L"abc", L"", 2, L""},
        {L"c", L"cc", 2, L"abccabcc"},       // the replacement is not searched again
        {L"", L"z", 0, L"abcabc"},
        {L"q", L"z", 0, L"abcabc"},
    };
    for (const Case& c : replaces) {
        SCOPED_TRACE(::testing::Message() << "replace " << CString(c.from).ToUtf8());
        CString s(L"abcabc");
        EXPECT_EQ(s.Replace(c.from, c.to), c.count);
        EXPECT_EQ(s, c.result);
    }
    CString s(L"aaa");
    // Find may report a match that overlaps an earlier one, whereas Replace goes on behind the
    // text it has matched: "aaa" holds one "aa" for it, and the last 'a' is left over.
    EXPECT_EQ(CString(L"aaaa").Find(L"aa", 1), 1);
    EXPECT_EQ(s.Replace(L"aa", L"b"), 1);    // non-overlapping, left to right
    EXPECT_EQ(s, L"ba");

    s = L"a.b.c";
    EXPECT_EQ(s.Replace(L'.', L'/'), 2);
    EXPECT_EQ(s, L"a/b/c");
    // Replacing a character by itself counts as no change, so the result is 0 although two slashes
    // are present.
    EXPECT_EQ(s.Replace(L'/', L'/'), 0);
    EXPECT_EQ(s.Remove(L'/'), 2);
    EXPECT_EQ(s, L"abc");

    // Insert returns the new length, not a position. An index below 0 inserts at the front and one
    // past the end appends, so -5 and 99 both work.
    EXPECT_EQ(s.Insert(1, L'-'), 4);
    EXPECT_EQ(s, L"a-bc");
    EXPECT_EQ(s.Insert(-5, L"<"), 5);
    EXPECT_EQ(s.Insert(99, L">"), 6);
    EXPECT_EQ(s, L"<a-bc>");
    // Delete also returns the resulting length, and its count defaults to 1. Here index 2 is the
    // '-' of "<a-bc>", which leaves 5 characters.
    EXPECT_EQ(s.Delete(2), 5);
    EXPECT_EQ(s, L"<abc>");
    EXPECT_EQ(s.Delete(3, 99), 3);
    EXPECT_EQ(s, L"<ab");
    // A negative index is taken as 0, so this removes the '<'. The next two calls, with an index
    // past the end and with a negative count, leave "ab" as it is and still return 2.
    EXPECT_EQ(s.Delete(-1, 1), 2);
    EXPECT_EQ(s.Delete(5, 1), 2);
    EXPECT_EQ(s.Delete(0, -1), 2);
    EXPECT_EQ(s, L"ab");
}

TEST(CString, TrimVariants)
{
    // The leading run includes a no-break space, U+00A0, which has to count as white space
    // together with blank, tab, CR and LF.
    const CString src(L" \t\u00A0xx-a b-xx \r\n");
    EXPECT_EQ(CString(src).Trim(), L"xx-a b-xx");
    EXPECT_EQ(CString(src).TrimLeft(), L"xx-a b-xx \r\n");
    EXPECT_EQ(CString(src).TrimRight(), L" \t\u00A0xx-a b-xx");
    EXPECT_EQ(CString(L"xx-a b-xx").Trim(L'x'), L"-a b-");
    EXPECT_EQ(CString(L"xx-a b-xx").TrimLeft(L'x'), L"-a b-xx");
    // The argument is a set of characters and not a suffix: from the right x, x and '-' go, and
    // trimming stops at the b. The order inside the set is irrelevant, as the next line shows.
    EXPECT_EQ(CString(L"xx-a b-xx").TrimRight(L"x-"), L"xx-a b");
    EXPECT_EQ(CString(L"xx-a b-xx").Trim(L"-x"), L"a b");
    EXPECT_EQ(CString(L"xx").Trim(L'x'), L"");
    // Null as the set trims nothing. The cast is needed to choose the pointer overload.
    EXPECT_EQ(CString(L"abc").Trim(static_cast<const wchar_t*>(nullptr)), L"abc");
}

TEST(CString, TokenizeSkipsDelimitersAndEndsWithMinusOne)
{
    struct Case { const wchar_t* text; const wchar_t* delims; std::vector<std::wstring> tokens; };
    const Case cases[] = {
        {L"a,b,,c", L",", {L"a", L"b", L"c"}},
        {L",,a;b,", L",;", {L"a", L"b"}},
        {L"  one two  ", L" ", {L"one", L"two"}},
        {L"", L",", {}},
        {L",,,", L",", {}},
        {L"whole", L"", {L"whole"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        const CString s(c.text);
        std::vector<std::wstring> got;
        int pos = 0;
        // The bound ends the loop even if Tokenize were never to report -1; the longest row needs
        // four calls, three tokens and the end.
        for (int guard = 0; guard < 10; ++guard) {
            CString tok = s.Tokenize(c.delims, pos);
            // The last token still comes back with a usable position, and the call after it
            // returns an empty string and sets -1. A caller therefore has to test the position
            // before using the token.
            if (pos == -1) {
                EXPECT_TRUE(tok.IsEmpty());
                break;
            }
            got.push_back(tok.wstr());
        }
        EXPECT_EQ(pos, -1);
        EXPECT_EQ(got, c.tokens);
    }
    // start moves one past the delimiter that ended the token.
    int pos = 0;
    EXPECT_EQ(CString(L"ab,cd").Tokenize(L",", pos), L"ab");
    EXPECT_EQ(pos, 3);
}

TEST(CString, SpanIncludingAndExcluding)
{
    const CString s(L"123abc456");
    EXPECT_EQ(s.SpanIncluding(L"0123456789"), L"123");
    EXPECT_EQ(s.SpanIncluding(L"abc"), L"");
    EXPECT_EQ(s.SpanIncluding(L"123abc456"), L"123abc456");
    // The span ends at the first character that is in the set. In "123abc456" that is the b at
    // index 4, although c is listed first.
    EXPECT_EQ(s.SpanExcluding(L"cb"), L"123a");
    EXPECT_EQ(s.SpanExcluding(L"xyz"), L"123abc456");
    EXPECT_EQ(s.SpanExcluding(L""), L"123abc456");
}

TEST(CString, GetBufferAndReleaseBuffer)
{
    CString s(L"old");
    wchar_t* p = s.GetBuffer(16);
    std::wcscpy(p, L"written by C");
    s.ReleaseBuffer();                       // up to the first NUL
    EXPECT_EQ(s, L"written by C");
    EXPECT_EQ(s.GetLength(), 12);

    // The requested size is a minimum and does not cut the text, so all 12 characters are still
    // there. Releasing with 7 then sets the length without looking for a NUL.
    p = s.GetBuffer(4);                      // smaller than the text: the text is the buffer
    p[0] = L'W';
    s.ReleaseBuffer(7);
    EXPECT_EQ(s, L"Written");

    // This call does set the length, cutting "Written" to "Wri" before the third character is
    // overwritten.
    p = s.GetBufferSetLength(3);
    p[2] = L'X';
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"WrX");

    // A buffer filled to its full size, terminator included.
    CString t;
    p = t.GetBuffer(5);
    // Six characters are copied into a buffer requested for five, since the size leaves out the
    // terminator. Room for it has to be provided on top.
    std::wmemcpy(p, L"12345", 6);
    t.ReleaseBuffer();
    EXPECT_EQ(t, L"12345");

    CStringA a;
    char* b = a.GetBuffer(8);
    std::memcpy(b, "bytes\0zz", 8);
    a.ReleaseBuffer();
    EXPECT_EQ(a, "bytes");
}

TEST(CString, CaseMappingAndCaseInsensitiveCompare)
{
    // Upper case of U+00FF is U+0178, outside the Latin-1 range, so a fixed offset between cases
    // is not enough.
    EXPECT_EQ(CString(L"\u00E5ngstr\u00F6m \u00E6\u00F8 \u0142\u00F3d\u017A \u00FF").MakeUpper(),
              L"\u00C5NGSTR\u00D6M \u00C6\u00D8 \u0141\u00D3D\u0179 \u0178");
    EXPECT_EQ(CString(L"\u00C9COLE \u0150Z").MakeLower(), L"\u00E9cole \u0151z");
    EXPECT_EQ(CString(L"abc").MakeReverse(), L"cba");

    struct Case { const wchar_t* a; const wchar_t* b; int sign; };
    const Case cases[] = {
        {L"\u00C9cole", L"\u00E9COLE", 0},
        {L"\u00C6r\u00F8", L"\u00E6R\u00D8", 0},
        {L"\u0141\u00F3d\u017A", L"\u0142\u00D3D\u0179", 0},
        {L"abc", L"ABD", -1},
        {L"B", L"a", 1},
        {L"ab", L"AB ", -1},
        {L"_", L"A", -1},                     // folding to lower case puts '_' before letters
        {L"\u00E9", L"f", 1},                 // by code point, not by dictionary order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.a).ToUtf8() + " / " + CString(c.b).ToUtf8());
        const int r = CString(c.a).CompareNoCase(c.b);
        // Reduces the result to -1, 0 or 1, so that the rows rely on its sign and not on its size.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
    EXPECT_GT(CString(L"a").Compare(L"B"), 0);
    EXPECT_EQ(CString(L"x").Compare(nullptr), 1);
}

TEST(CString, BuiltInCaseTableAgreesWithTheSystemMapping)
{
    if (!vl::str::detail::HaveSystemCaseMapping())
        GTEST_SKIP() << "the C.UTF-8 locale is not installed; the built-in table is in use";
    // The range ends with U+017F, the last code point of Latin Extended-A, and both directions are
    // compared for each of its 384 code points.
    for (wchar_t c = 0; c < 0x180; ++c) {
        EXPECT_EQ(vl::str::detail::TableUpper(c), vl::str::detail::SystemUpper(c)) << std::hex << int(c);
        EXPECT_EQ(vl::str::detail::TableLower(c), vl::str::detail::SystemLower(c)) << std::hex << int(c);
    }
}

TEST(CString, ComparisonOperatorsAndHashing)
{
    const CString a(L"apple");
    const CString b(L"banana");
    EXPECT_TRUE(a == L"apple");
    EXPECT_TRUE(L"apple" == a);
    EXPECT_TRUE(a != L"Apple");
    EXPECT_TRUE(L"Apple" != a);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b >= L"banana");
    EXPECT_TRUE(L"aardvark" < a);
    EXPECT_TRUE(a > L"Zebra");                // by code point: lower case after upper case
    EXPECT_TRUE(a == std::wstring(L"apple"));

    std::map<CString, int> ordered{{L"b", 2}, {L"a", 1}, {L"C", 3}};
    EXPECT_EQ(ordered.begin()->first, L"C");
    // The third element equals the first, so the set keeps two. That needs equal strings to have
    // equal hashes, and hashing to go by text and not by address.
    std::unordered_set<CString> set{a, b, CString(L"apple")};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.count(L"banana"), 1u);
}

TEST(CString, FormatAndAppendFormat)
{
    CString s;
    s.Format(L"%s=%.2f (%d)", CString(L"x"), 1.005, 7);
    // 1.005 has no exact binary form and is stored slightly below that value, so two decimals give
    // 1.00 and not 1.01.
    EXPECT_EQ(s, L"x=1.00 (7)");
    s.AppendFormat(L"; %S", "\xE9");
    EXPECT_EQ(s, L"x=1.00 (7); \u00E9");
    // The string itself may be an argument of its own Format.
    s = L"ab";
    // Both arguments point to the text that is about to be replaced, so the result has to be
    // complete before the old text goes.
    s.Format(L"%s%s", s, s);
    EXPECT_EQ(s, L"abab");
    s.AppendFormat(L"[%s]", s);
    EXPECT_EQ(s, L"abab[abab]");
    // ... and so may its text be the format.
    s = L"<%d>";
    s.Format(s, 5);
    EXPECT_EQ(s, L"<5>");
}

TEST(CString, FormatReusesTheBufferWhenTheTextFits)
{
    CString s;
    s.Format(L"Serial number %d, battery %.0f%%, %S", 123456, 87.4, "ascii text");
    const CString expected = s;
    // The pointer is kept for comparison: formatting the same text again has to write into the
    // same storage, so a new allocation in the loop would show up as a different address.
    const wchar_t* buffer = s.GetString();
    for (int i = 0; i < 3; ++i) {
        s.Format(L"Serial number %d, battery %.0f%%, %S", 123456, 87.4, "ascii text");
        EXPECT_EQ(s.GetString(), buffer);
        EXPECT_EQ(s, expected);
    }
    EXPECT_EQ(s, L"Serial number 123456, battery 87%, ascii text");
    // 8-bit text outside ASCII is still decoded, padded to the width.
    s.Format(L"[%6S|%-4d|%05x]", "\xE9t\xE9", -12, 255);
    EXPECT_EQ(s, L"[   \u00E9t\u00E9|-12 |000ff]");
    s.SetString(L"kept");
    EXPECT_EQ(s, L"kept");
    s.SetString(nullptr);
    EXPECT_EQ(s, L"");
}

TEST(CStringA, EightBitCounterpart)
{
    CStringA a(CString(L"\u00E9t\u00E9 \u20AC \u4E2D"));
    EXPECT_EQ(a.str(), "\xE9t\xE9 \x80 ?");
    // Widening the bytes again restores the letters and the euro sign, but the '?' stays: the
    // original character was lost on the way in.
    EXPECT_EQ(CString(a), L"\u00E9t\u00E9 \u20AC ?");

    CStringA b("$GPGGA,123");
    EXPECT_EQ(b.GetLength(), 10);
    EXPECT_EQ(b.Find(','), 6);
    EXPECT_EQ(b.Find("123"), 7);
    EXPECT_EQ(b.Find(',', 7), -1);
    EXPECT_EQ(b.Mid(1, 5), "GPGGA");
    EXPECT_EQ(b.Mid(7), "123");
    EXPECT_EQ(b.Left(1), "$");
    EXPECT_EQ(b.Right(3), "123");
    EXPECT_EQ(b[0], '$');
    b += "*";
    b += '4';
    b += CStringA("7");
    EXPECT_EQ(b, "$GPGGA,123*47");
    EXPECT_TRUE("$GPGGA,123*47" == b);
    // As a signed char 0xE9 would be -23 and sort before 'a' (97); unsigned it is 233 and sorts
    // after it.
    EXPECT_TRUE(CStringA("a") < CStringA("\xE9"));   // bytes compare unsigned
    EXPECT_LT(CStringA("a").Compare("\xE9"), 0);
    EXPECT_STREQ(static_cast<const char*>(b), "$GPGGA,123*47");

    CStringA f;
    // The 8-bit argument passes through byte for byte, while the wide one is converted to
    // Windows-1252; both end up as 0xE9.
    f.Format("%s,%ls,%02X", "raw\xE9", L"\u00E9", 0x4F);
    EXPECT_EQ(f.str(), "raw\xE9,\xE9,4F");
    EXPECT_TRUE(CStringA().IsEmpty());
}

} // namespace
