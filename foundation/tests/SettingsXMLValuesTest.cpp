// The element-per-value encoding every settings section uses.
#include "SettingsXML.h"

#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

using vl::test::PrintCompact;

// Checks that CSettingsXML turns numbers, flags and text into child elements and back the same way
// under the C locale and a comma-decimal one. Writers add a child to a parent element, and the
// result is compared as compact XML; readers get a parent parsed from text and fill a variable set
// beforehand, so a failed read shows as an unchanged value. The SettingsValues cases run once per
// locale through LocaleTest. The plain SettingsValueKinds cases run once and cover narrowing, null
// arguments, buffer sizes and attributes.
class SettingsValues : public vl::test::LocaleTest {};

TEST_P(SettingsValues, WritesEachKindInItsFixedTextForm)
{
    struct Case {
        const char* what;
        std::function<bool(TiXmlElement*)> write;
        const char* xml;
    };
    // WriteBool gives TRUE for 1 alone: 2 is nonzero and still becomes FALSE. The split literals
    // matter, because a hex escape takes every hex digit that follows: "\xBCd" or L"\x01b" in one
    // piece would be a single character.
    const Case cases[] = {
        {"real 1.5", [](TiXmlElement* p) { return CSettingsXML::WriteDouble(p, L"H", 1.5); }, "<H>1.500000000000</H>"},
        {"real rounded to 12 decimals", [](TiXmlElement* p) { return CSettingsXML::WriteDouble(p, L"H", -2.0 / 3.0); },
         "<H>-0.666666666667</H>"},
        {"large real", [](TiXmlElement* p) { return CSettingsXML::WriteDouble(p, L"H", 1234567.25); },
         "<H>1234567.250000000000</H>"},
        {"integer", [](TiXmlElement* p) { return CSettingsXML::WriteInt(p, L"N", -42); }, "<N>-42</N>"},
        {"yes/no 1", [](TiXmlElement* p) { return CSettingsXML::WriteBool(p, L"B", 1); }, "<B>TRUE</B>"},
        {"yes/no 2", [](TiXmlElement* p) { return CSettingsXML::WriteBool(p, L"B", 2); }, "<B>FALSE</B>"},
        {"yes/no 0", [](TiXmlElement* p) { return CSettingsXML::WriteBool(p, L"B", 0); }, "<B>FALSE</B>"},
        {"wide text as UTF-8, escaped",
         [](TiXmlElement* p) { return CSettingsXML::WriteString(p, L"S", L"Nord & S\u00FCd <1>"); },
         "<S>Nord &amp; S\xC3\xBC" "d &lt;1&gt;</S>"},
        {"control characters dropped", [](TiXmlElement* p) { return CSettingsXML::WriteString(p, L"S", L"a\x01" L"b"); },
         "<S>ab</S>"},
        {"8-bit text unchanged", [](TiXmlElement* p) { return CSettingsXML::WriteCharString(p, L"C", "PIN 1234"); },
         "<C>PIN 1234</C>"},
    };
    for (const Case& c : cases) {
        // A new parent for each row, so the printed text holds just this row's child; a second or
        // stray element would fail the comparison.
        TiXmlElement parent("P");
        EXPECT_TRUE(c.write(&parent)) << c.what;
        EXPECT_EQ(PrintCompact(parent), std::string("<P>") + c.xml + "</P>") << c.what;
    }
}

// Runs all three readers on the same text. Numbers take the longest leading part that parses, so
// "12.5m" gives 12.5 and 12, and "abc" gives 0 with success. ReadInt stops at the exponent:
// "+7.5e2" is 750 as a real but 7 as an integer. ReadBool takes "true", "TRUE" and "FALSE" but not
// "False" or "1".
TEST_P(SettingsValues, ReadsEachKindAndLeavesTheValueWhenTheReadFails)
{
    struct Case {
        const char* xml;          // child element "V" of the parent, or nothing
        bool realOk;
        double real;
        bool intOk;
        int integer;
        bool boolOk;
        int yesNo;
    };
    // No successful row yields 9, so a 9 left in a variable proves that the reader did not touch
    // it.
    constexpr double kKept = 9.0;
    const Case cases[] = {
        {"<V>1.500000000000</V>", true, 1.5, true, 1, false, 9},
        {"<V>-0.25</V>", true, -0.25, true, 0, false, 9},
        {"<V>12.5m</V>", true, 12.5, true, 12, false, 9},
        {"<V>abc</V>", true, 0.0, true, 0, false, 9},
        {"<V>true</V>", true, 0.0, true, 0, true, 1},
        {"<V>TRUE</V>", true, 0.0, true, 0, true, 1},
        {"<V>FALSE</V>", true, 0.0, true, 0, true, 0},
        {"<V>False</V>", true, 0.0, true, 0, false, 9},
        {"<V>1</V>", true, 1.0, true, 1, false, 9},
        {"<V>+7.5e2</V>", true, 750.0, true, 7, false, 9},
        {"<V>0x10</V>", true, 0.0, true, 0, false, 9},
        {"<V>nan</V>", true, 0.0, true, 0, false, 9},
        {"<V>1e999</V>", true, 1.7976931348623157e308, true, 1, false, 9},
        // An element without text, and a missing element, read nothing.
        {"<V></V>", false, kKept, false, 9, false, 9},
        {"<V />", false, kKept, false, 9, false, 9},
        {"", false, kKept, false, 9, false, 9},
    };
    for (const Case& c : cases) {
        TiXmlDocument doc;
        // The document owns the parsed elements and must outlive parent. The row with empty text
        // still has a P element, so its reads fail on the missing child and not on a null parent.
        TiXmlElement* parent = vl::test::ParseElement(doc, (std::string("<P>") + c.xml + "</P>").c_str());
        ASSERT_NE(parent, nullptr) << c.xml;
        double real = kKept;
        int integer = 9;
        int yesNo = 9;
        EXPECT_EQ(CSettingsXML::ReadDouble(parent, L"V", &real), c.realOk) << c.xml;
        EXPECT_EQ(CSettingsXML::ReadInt(parent, L"V", &integer), c.intOk) << c.xml;
        EXPECT_EQ(CSettingsXML::ReadBool(parent, L"V", &yesNo), c.boolOk) << c.xml;
        EXPECT_DOUBLE_EQ(real, c.real) << c.xml;
        EXPECT_EQ(integer, c.integer) << c.xml;
        EXPECT_EQ(yesNo, c.yesNo) << c.xml;
    }
}

TEST_P(SettingsValues, RealsReadBackExactlyAsWritten)
{
    for (double v : {0.1, -1234.000000000001, 99999.123456789012, 1e-12, 6378137.0}) {
        TiXmlElement parent("P");
        ASSERT_TRUE(CSettingsXML::WriteDouble(&parent, L"V", v));
        double back = 0;
        ASSERT_TRUE(CSettingsXML::ReadDouble(&parent, L"V", &back));
        // Twelve decimals are off by at most 5e-13. Doubles near 99999 lie about 1.5e-11 apart, so
        // for that value the tolerance accepts only the identical double.
        EXPECT_NEAR(back, v, 1e-12) << v;
    }
}

// LocaleName calls everything but "C" CommaLocale, so a third locale would need a name of its own:
// GoogleTest demands unique names.
INSTANTIATE_TEST_SUITE_P(Locales, SettingsValues, ::testing::Values("C", vl::test::kCommaLocale),
                         vl::test::LocaleName);

TEST(SettingsValueKinds, ShortKeepsSixteenBits)
{
    TiXmlDocument doc;
    TiXmlElement* parent = vl::test::ParseElement(doc, "<P><A>-300</A><B>70000</B></P>");
    short a = 0;
    short b = 0;
    EXPECT_TRUE(CSettingsXML::ReadShort(parent, L"A", &a));
    EXPECT_TRUE(CSettingsXML::ReadShort(parent, L"B", &b));
    EXPECT_EQ(a, -300);
    // The read succeeds although 70000 does not fit; the low 16 bits remain, 4464.
    EXPECT_EQ(b, static_cast<short>(70000 - 65536));
}

TEST(SettingsValueKinds, NonFiniteRealsAndNullParentsWriteNothing)
{
    TiXmlElement parent("P");
    EXPECT_FALSE(CSettingsXML::WriteDouble(&parent, L"V", std::nan("")));
    EXPECT_FALSE(CSettingsXML::WriteDouble(&parent, L"V", HUGE_VAL));
    // The refused writes must not leave an empty V behind. This check has to come before
    // AddElement puts a real child there.
    EXPECT_EQ(parent.FirstChild(), nullptr);
    EXPECT_FALSE(CSettingsXML::WriteInt(nullptr, L"V", 1));
    EXPECT_FALSE(CSettingsXML::WriteString(nullptr, L"V", L"x"));
    EXPECT_EQ(CSettingsXML::AddElement(L"V", nullptr), nullptr);
    TiXmlElement* added = CSettingsXML::AddElement(L"V", &parent);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(parent.FirstChildElement("V"), added);
}

TEST(SettingsValueKinds, WideTextReadsWhole)
{
    struct Case {
        std::wstring text;
    };
    // The second row takes 600 bytes as UTF-8, two for each character, and the third mixes
    // three-byte and four-byte characters.
    const Case cases[] = {
        {std::wstring(259, L'x')},
        {std::wstring(300, L'\u00E9')},   // beyond the device's 259-character buffer
        {L"\u5317\u4EAC \U0001F600"},
        {L""},
    };
    for (const Case& c : cases) {
        TiXmlElement parent("P");
        ASSERT_TRUE(CSettingsXML::WriteString(&parent, L"S", c.text.c_str()));
        // Starts as "old" so that the empty row proves a successful read replaces the text with
        // nothing, whereas a missing element, below, keeps it.
        CString back = L"old";
        ASSERT_TRUE(CSettingsXML::ReadString(&parent, L"S", &back));
        EXPECT_EQ(back.wstr(), c.text);
    }
    TiXmlElement parent("P");
    CString untouched = L"old";
    EXPECT_FALSE(CSettingsXML::ReadString(&parent, L"S", &untouched));
    EXPECT_EQ(untouched, L"old");
}

TEST(SettingsValueKinds, CharStringReadRespectsTheCallersBuffer)
{
    TiXmlElement parent("P");
    ASSERT_TRUE(CSettingsXML::WriteCharString(&parent, L"C", "ABCDEFGH"));

    // Eight characters and the terminator: nine bytes is the smallest array that works.
    char fits[9];
    ASSERT_TRUE(CSettingsXML::ReadCharString(&parent, L"C", fits));   // size taken from the array
    EXPECT_STREQ(fits, "ABCDEFGH");
    char tooSmall[8] = "keep";
    EXPECT_FALSE(CSettingsXML::ReadText(&parent, L"C", tooSmall));
    EXPECT_STREQ(tooSmall, "keep");

    // One byte short: nothing is written past the buffer, nothing changes.
    char guard[16];
    // Fifteen marks and a terminator, so that a single byte written by the refused read would show
    // in the comparison.
    std::memset(guard, '#', sizeof guard);
    guard[sizeof guard - 1] = '\0';
    EXPECT_FALSE(CSettingsXML::ReadCharString(&parent, L"C", guard, 8));
    EXPECT_EQ(std::string(guard), std::string(15, '#'));
    EXPECT_FALSE(CSettingsXML::ReadCharString(&parent, L"C", guard, 0));

    std::string owned;
    ASSERT_TRUE(CSettingsXML::ReadCharString(&parent, L"C", &owned));
    EXPECT_EQ(owned, "ABCDEFGH");
    EXPECT_FALSE(CSettingsXML::ReadCharString(&parent, L"Missing", &owned));
}

TEST(SettingsValueKinds, AttributeMissingReadsEmptyButNullElementFails)
{
    TiXmlElement e("E");
    ASSERT_TRUE(CSettingsXML::SetAttribute(&e, L"Name", L"Prism \u00E9"));
    EXPECT_STREQ(e.Attribute("Name"), "Prism \xC3\xA9");
    CString value = L"old";
    EXPECT_TRUE(CSettingsXML::GetAttribute(&e, L"Name", &value));
    EXPECT_EQ(value, L"Prism \u00E9");
    EXPECT_TRUE(CSettingsXML::GetAttribute(&e, L"Other", &value));
    EXPECT_EQ(value, L"");
    // Reset, because the missing attribute above succeeded and emptied the value; the last check
    // then shows that the null element left it alone.
    value = L"old";
    EXPECT_FALSE(CSettingsXML::GetAttribute(nullptr, L"Name", &value));
    EXPECT_FALSE(CSettingsXML::GetAttribute(&e, L"Name", nullptr));
    EXPECT_FALSE(CSettingsXML::SetAttribute(nullptr, L"Name", L"x"));
    EXPECT_EQ(value, L"old");
}

} // namespace
