// The ASCII output formats and the export settings: built-ins at every
// construction and load, the stored formats and values as the settings file
// gives them, the name rules and the code tables.
#include "AsciiOutFormatCollection.h"
#include "AsciiOutSpec.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::unique_ptr<TiXmlElement> ParseXml(const std::string& xml)
{
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    // The document dies at return, so the root is cloned and the caller owns the clone. Text that
    // yields no root element gives a null pointer, the only sign of failure a caller gets.
    return std::unique_ptr<TiXmlElement>(doc.RootElement() ? doc.RootElement()->Clone()->ToElement() : nullptr);
}

std::string PrintedXml(const TiXmlElement& root)
{
    TiXmlPrinter printer;
    // Stream printing leaves out indentation and line breaks, so the expected strings in the tests
    // can be written as one unbroken run of elements.
    printer.SetStreamPrinting();
    root.Accept(&printer);
    return printer.CStr();
}

// Name and fields go into the markup unescaped, so a caller must not pass characters such as & or
// <. Further elements go in through rest, after the field list.
std::string StoredFormat(const std::string& name, const std::string& fields, const std::string& rest = "")
{
    return "<AsciiOutputFormat><FormatName>" + name + "</FormatName><FieldDefines>" + fields +
           "</FieldDefines>" + rest + "</AsciiOutputFormat>";
}

std::vector<CString> Names(const CAsciiOutFormatCollection& formats)
{
    std::vector<CString> out;
    for (int i = 0; i < formats.GetCount(); ++i)
        out.push_back(formats.GetAt(i)->m_Name);
    return out;
}

using AsciiOutSettingsTest = LangbaseTest;

TEST_F(AsciiOutSettingsTest, StoredFormatsLoadAfterTheBuiltIns)
{
    const std::vector<CString> builtIns = {L"Standard", L"Extended", L"CST"};
    const struct {
        const char* what;
        std::string section;   // empty: no "AsciiOutputFormats" element
        std::vector<CString> names;
        // These three expectations apply to the last format in the collection. In the "no element"
        // case that is the built-in CST, so 1,2,3,4 are its fields; in the others it is the last
        // stored format that was kept.
        std::vector<int> lastFields;
        int lastSort, lastTime;
    } cases[] = {
        {"no element", "", builtIns, {1, 2, 3, 4}, 1000, 2000},
        {"empty pieces are skipped", StoredFormat("A", "1,,5"), {L"Standard", L"Extended", L"CST", L"A"}, {1, 5},
         1000, 2000},
        {"a word reads 0", StoredFormat("A", "1,x,5", "<SortDefine>1001</SortDefine><GNSSTimeDefine>2001"
                                                      "</GNSSTimeDefine>"),
         {L"Standard", L"Extended", L"CST", L"A"}, {1, 0, 5}, 1001, 2001},
        {"no fields", StoredFormat("A", ""), {L"Standard", L"Extended", L"CST", L"A"}, {}, 1000, 2000},
        {"bad names dropped, 25 characters kept",
         StoredFormat("A.B", "1") + StoredFormat("", "1") + StoredFormat(std::string(26, 'n'), "1") +
             StoredFormat(std::string(25, 'n'), "2"),
         {L"Standard", L"Extended", L"CST", CString(std::wstring(25, L'n'))}, {2}, 1000, 2000},
        {"standard beside the built-in", StoredFormat("standard", "6"),
         {L"Standard", L"Extended", L"CST", L"standard"}, {6}, 1000, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAsciiOutFormatCollection formats(nullptr);
        formats.Add(new CAsciiOutFormat(*formats.GetAt(0)));   // replaced by the load
        if (c.section.empty()) {
            // A second, untouched collection shows that construction alone gives the built-ins.
            // The load with a null element must then bring the first collection to the same three
            // names.
            CAsciiOutFormatCollection fresh(nullptr);
            EXPECT_EQ(Names(fresh), c.names);
            formats.LoadXml(nullptr, 2.2);
        } else {
            auto e = ParseXml("<AsciiOutputFormats>" + c.section + "</AsciiOutputFormats>");
            EXPECT_EQ(formats.LoadXml(e.get(), 2.2), 1);
        }
        EXPECT_EQ(Names(formats), c.names);
        const CAsciiOutFormat* last = formats.GetAt(formats.GetCount() - 1);
        EXPECT_EQ(last->m_Fields, c.lastFields);
        EXPECT_EQ(last->m_Sort, c.lastSort);
        EXPECT_EQ(last->m_GnssTime, c.lastTime);
        // The three built-ins do not count as user formats. In the bad names case four formats are
        // stored and one is kept, so the collection holds 4 and the user count is 1.
        EXPECT_EQ(formats.CountUserFormats(), formats.GetCount() - 3);
    }
    // Two names that differ only in case: Find gives the built-in.
    auto e = ParseXml("<AsciiOutputFormats>" + StoredFormat("standard", "6") + "</AsciiOutputFormats>");
    CAsciiOutFormatCollection formats(nullptr);
    formats.LoadXml(e.get(), 2.2);
    // Start value that neither call may leave behind: a hit must write the position and a miss
    // must write -1. The stored "standard" sits at 3, so 0 proves that the built-in is met first.
    int index = -5;
    ASSERT_NE(formats.Find(L"STANDARD", &index), nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(formats.Find(L"none", &index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST_F(AsciiOutSettingsTest, SavingWritesUserFormatsOnly)
{
    CAsciiOutFormatCollection formats(nullptr);
    TiXmlElement root("TSettings");
    // With nothing but built-ins the save returns 0 and adds no empty section to the parent.
    EXPECT_EQ(formats.SaveXml(&root), 0);
    EXPECT_EQ(PrintedXml(root), "<TSettings />");

    auto* user = new CAsciiOutFormat;
    const std::vector<int> ids = {1, 0, 38};
    // The sharp s must come out as the UTF-8 bytes C3 9F. The expected literal is split right
    // after \x9f because the following e is a hex digit and would be read as part of the escape.
    user->Set(L"Stra\u00dfe", &ids, 0, 1001, 2001);
    ASSERT_EQ(formats.Add(user), 1);
    EXPECT_EQ(formats.SaveXml(&root), 1);
    // Without the settings store's own copy of the format the default codes
    // are written.
    EXPECT_EQ(PrintedXml(root), "<TSettings><AsciiOutputFormats><AsciiOutputFormat><FormatName>Stra\xc3\x9f"
                                "e</FormatName><FieldDefines>1,0,38</FieldDefines><SortDefine>1000</SortDefine>"
                                "<GNSSTimeDefine>2000</GNSSTimeDefine></AsciiOutputFormat></AsciiOutputFormats>"
                                "</TSettings>");
    // Read back: the built-ins, then the user format.
    CAsciiOutFormatCollection back(nullptr);
    // The load takes the AsciiOutputFormats element itself, not the settings root around it. The 0
    // among the field ids must survive the round trip.
    back.LoadXml(root.FirstChildElement("AsciiOutputFormats"), 2.2);
    ASSERT_EQ(back.GetCount(), 4);
    EXPECT_EQ(back.GetAt(3)->m_Fields, ids);

    // A copy is independent, and copying onto itself changes nothing.
    CAsciiOutFormatCollection copy(nullptr);
    copy.CopyFrom(formats);
    // If a copy emptied its target before reading the source, copying onto itself would lose
    // everything and the count of 3 below would fail.
    copy.CopyFrom(copy);
    copy.RemoveAt(3);
    // Position 9 is past the end and must be ignored: 4 formats less the one at position 3 leaves
    // 3, while the source keeps its 4.
    copy.RemoveAt(9);
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(formats.GetCount(), 4);

    // The whole file as the settings store would write it is well-formed XML.
    const std::string path = vl::test::BuildDir() + "/ascii_out_settings.xml";
    TiXmlDocument doc;
    // TinyXML inserts a clone here, so root stays a separate object on the stack and is not freed
    // by the document.
    doc.InsertEndChild(root);
    ASSERT_TRUE(doc.SaveFile(path.c_str()));
    bool ran = false;
    const std::string report = vl::test::RunCommand("xmllint --noout '" + path + "' 2>&1", ran);
    EXPECT_TRUE(ran) << report;
    std::filesystem::remove(path);
}

TEST_F(AsciiOutSettingsTest, NameRules)
{
    CAsciiOutFormatCollection formats(nullptr);
    const struct {
        std::wstring name;
        bool withCollection;
        UINT message;   // 0: accepted
    } cases[] = {
        {L"", false, 16062},
        {std::wstring(25, L'x'), false, 0},
        {std::wstring(26, L'x'), false, 16063},
        {L"A.B", false, 16064},
        {L"A%", false, 16064},
        {L"Tab\tName", false, 16064},
        {L"Stra\u00dfe 2", false, 0},
        {L"extended", false, 0},
        {L"extended", true, 16065},
        {L"Mine", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.name));
        // Filled beforehand so that an accepted name is seen to clear the message, not merely
        // leave it alone.
        CString message = L"old";
        // The check for a name already in use needs the collection. With null, "extended" passes;
        // with the collection it is refused with 16065, although the built-in is spelled
        // "Extended".
        const bool ok = ValidateFormatName(c.name.c_str(), c.withCollection ? &formats : nullptr, &message);
        EXPECT_EQ(ok, c.message == 0);
        EXPECT_EQ(message, c.message ? CString(CLoadStr(c.message)) : CString());
        // If the text for an id could not be loaded, both sides of the comparison above would be
        // empty and agree. This line catches that.
        EXPECT_FALSE(c.message && message.IsEmpty());
    }
    // Built-in names are always accepted by the collection.
    EXPECT_TRUE(formats.AcceptName(L"cst", nullptr));
}

TEST_F(AsciiOutSettingsTest, SpecificationValuesAndCodes)
{
    CAsciiOutFormatCollection formats(nullptr);
    const struct {
        const char* what;
        const char* xml;
        int precision, delimiter, angle, header, averaged;
        const wchar_t* format;
    } cases[] = {
        {"defaults", "<AsciiOutputSpec/>", 3, 0, 1, 0, 0, L"Standard"},
        {"all valid", "<AsciiOutputSpec><PrecDef>7</PrecDef><DelimType>1</DelimType><AngularFormat>0</AngularFormat>"
                      "<IncludeHeader>true</IncludeHeader><IncludeAvgMeas>TRUE</IncludeAvgMeas>"
                      "<OutputFormat>cst</OutputFormat></AsciiOutputSpec>",
         7, 1, 0, 1, 1, L"cst"},
        {"refused values leave the defaults",
         "<AsciiOutputSpec><PrecDef>8</PrecDef><DelimType>2</DelimType><AngularFormat>-1</AngularFormat>"
         "<IncludeHeader>yes</IncludeHeader><OutputFormat>Missing</OutputFormat></AsciiOutputSpec>",
         3, 0, 1, 0, 0, L"Standard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The specification looks format names up in this collection: "cst" is found regardless of
        // case and kept as spelled in the file, while "Missing" leaves Standard in place.
        CAsciiOutSpec spec(&formats);
        auto e = ParseXml(c.xml);
        // The load returns 1 even when values in the element are refused, so its result does not
        // tell whether the defaults were replaced.
        EXPECT_EQ(spec.LoadXml(e.get(), 2.2), 1);
        EXPECT_EQ(spec.m_Precision, c.precision);
        EXPECT_EQ(spec.m_Delimiter, c.delimiter);
        EXPECT_EQ(spec.m_AngularFormat, c.angle);
        EXPECT_EQ(spec.m_IncludeHeader, c.header);
        EXPECT_EQ(spec.m_IncludeAvgMeas, c.averaged);
        EXPECT_EQ(spec.m_OutputFormat, CString(c.format));
        EXPECT_EQ(spec.m_Selection, CString(L"All"));
    }
    // Precision code 7 is 12 decimals, shown "12"; 8 is refused.
    CAsciiOutSpec spec(&formats);
    CString text, message;
    EXPECT_EQ(spec.SetPrecision(7, &message), 1);
    EXPECT_EQ(spec.GetDecimals(), 12);
    EXPECT_TRUE(CAsciiOutSpec::PrecisionText(7, &text));
    EXPECT_EQ(text, CString(L"12"));
    EXPECT_EQ(spec.SetPrecision(8, &message), 0);
    EXPECT_EQ(message, CString(CLoadStr(16056)));
    // The refused 8 must not disturb the 7 set before it.
    EXPECT_EQ(spec.m_Precision, 7);
    EXPECT_FALSE(CAsciiOutSpec::PrecisionText(8, &text));
    // An unknown code gives 0 decimals, so the number alone does not show that the code was
    // invalid.
    EXPECT_EQ(CAsciiOutSpec::DecimalsOf(8), 0);
    wchar_t delimiter = 0;
    EXPECT_TRUE(CAsciiOutSpec::DelimiterText(1, &text, &delimiter));
    EXPECT_EQ(delimiter, L' ');
    EXPECT_FALSE(CAsciiOutSpec::DelimiterText(2, &text, &delimiter));
    EXPECT_FALSE(CAsciiOutSpec::EncodingText(2, &text));
    // Set stores unchecked, then reports the first failing check.
    EXPECT_EQ(spec.Set(L"1-5", 3, 0, 2, 1, 0, L"Missing", &formats, &message), 0);
    EXPECT_EQ(message, CString(CLoadStr(16058)));
    EXPECT_EQ(spec.Set(L"1-5", 3, 0, 0, 1, 0, L"Missing", &formats, &message), 0);
    EXPECT_EQ(message, CString(CLoadStr(16060)));
    // The 2 is refused with an empty message, so callers must go by the return value and not by
    // whether there is a text.
    EXPECT_EQ(spec.Set(L"1-5", 3, 0, 0, 1, 2, L"Extended", &formats, &message), 0);
    EXPECT_EQ(message, CString());
    // This call must succeed because the values it leaves in the specification are the ones
    // written to XML below.
    EXPECT_EQ(spec.Set(L"1-5", 3, 0, 0, 1, 1, L"Extended", &formats, &message), 1);

    // Saved and read back: the same values, the selection not stored.
    TiXmlElement root("TSettings");
    ASSERT_EQ(spec.SaveXml(&root), 1);
    EXPECT_EQ(PrintedXml(root), "<TSettings><AsciiOutputSpec><PrecDef>3</PrecDef><DelimType>0</DelimType>"
                                "<AngularFormat>0</AngularFormat><IncludeHeader>TRUE</IncludeHeader>"
                                "<IncludeAvgMeas>TRUE</IncludeAvgMeas><OutputFormat>Extended</OutputFormat>"
                                "</AsciiOutputSpec></TSettings>");
}

// Settings files a person can be handed: many formats and long field lists
// load (bounded by the settings file's size limit) without harm.
TEST_F(AsciiOutSettingsTest, LargeStoredSectionsLoad)
{
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += StoredFormat("F" + std::to_string(i), "1,2");
    std::string ids;
    // Each id is followed by a comma, so the list ends with an empty piece. It is skipped, which
    // gives 100000 fields and not 100001.
    for (int i = 0; i < 100000; ++i)
        ids += std::to_string(i % 70) + ",";
    many += StoredFormat("Long", ids);
    auto e = ParseXml("<AsciiOutputFormats>" + many + "</AsciiOutputFormats>");
    CAsciiOutFormatCollection formats(nullptr);
    ASSERT_EQ(formats.LoadXml(e.get(), 2.2), 1);
    // The 3 built-ins, F0 to F9999 and Long make 10004. Long was added last, so it is the format
    // looked at below.
    ASSERT_EQ(formats.GetCount(), 3 + 10001);
    EXPECT_EQ(formats.GetAt(formats.GetCount() - 1)->GetFieldCount(), 100000);
    // The valid positions run from 0 to 99999; one past the end answers -1, which cannot be
    // confused with a stored 0.
    EXPECT_EQ(formats.GetAt(formats.GetCount() - 1)->GetFieldId(100000), -1);
}

} // namespace
