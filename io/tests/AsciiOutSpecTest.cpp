// The ASCII output formats and output settings as the settings store keeps
// them: copies hand over every value, choosing a format changes only
// "OutputFormat", and formats are found by their exact name.
#include "AsciiOutFormatCollection.h"
#include "AsciiOutSpec.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<TiXmlElement> Parse(const char* xml)
{
    TiXmlDocument doc;
    doc.Parse(xml);
    return std::unique_ptr<TiXmlElement>(doc.RootElement() ? doc.RootElement()->Clone()->ToElement() : nullptr);
}

std::string Printed(TiXmlElement& root)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    root.Accept(&printer);
    return printer.CStr();
}

TEST(AsciiOutSpec, ChoosingAFormatKeepsTheOtherValues)
{
    auto section = Parse("<AsciiOutputSpec><OutputFormat>PNEZD</OutputFormat><DelimType>2</DelimType>"
                         "<IncludeHeader>FALSE</IncludeHeader></AsciiOutputSpec>");
    CAsciiOutFormatCollection formats(nullptr);
    CAsciiOutSpec stored(&formats);
    ASSERT_EQ(stored.LoadXml(section.get(), 2.2), 1);
    EXPECT_EQ(stored.GetOutputFormatName(), CString(L"PNEZD"));

    CAsciiOutSpec copy(nullptr);
    copy.CopyFrom(stored);
    copy.SetOutputFormatName(L"Stra\u00dfe");
    EXPECT_EQ(stored.GetOutputFormatName(), CString(L"PNEZD"));   // the copy is its own

    TiXmlElement root("TSettings");
    ASSERT_EQ(copy.SaveXml(&root), 1);
    EXPECT_EQ(Printed(root), "<TSettings><AsciiOutputSpec><OutputFormat>Stra\xc3\x9f" "e</OutputFormat>"
                             "<DelimType>2</DelimType><IncludeHeader>FALSE</IncludeHeader></AsciiOutputSpec>"
                             "</TSettings>");

    // Output settings read from nothing gets the element when a format is chosen.
    CAsciiOutSpec empty(nullptr);
    EXPECT_EQ(empty.GetOutputFormatName(), CString());
    empty.SetOutputFormatName(L"CST");
    TiXmlElement root2("TSettings");
    ASSERT_EQ(empty.SaveXml(&root2), 1);
    EXPECT_EQ(Printed(root2), "<TSettings><AsciiOutputSpec><OutputFormat>CST</OutputFormat></AsciiOutputSpec>"
                              "</TSettings>");
}

TEST(AsciiOutFormatCollection, FormatsByNameAndCopies)
{
    auto section = Parse("<AsciiOutputFormats><AsciiOutputFormat><FormatName>CST</FormatName>"
                         "<SortDefine>P</SortDefine></AsciiOutputFormat><AsciiOutputFormat>"
                         "<FormatName>cst</FormatName></AsciiOutputFormat></AsciiOutputFormats>");
    CAsciiOutFormatCollection formats(nullptr);
    formats.LoadXml(section.get(), 2.2);
    EXPECT_EQ(formats.GetCount(), 2);
    EXPECT_EQ(formats.FindFormat(L"cst"), 1);
    EXPECT_EQ(formats.FindFormat(L"Cst"), -1);
    EXPECT_EQ(formats.GetFormatName(2), CString());
    EXPECT_EQ(formats.GetFormatName(-1), CString());

    CAsciiOutFormatCollection edited(nullptr);
    edited.CopyFrom(formats);
    edited.AddFormat(L"PNEZD", L"P,N,E,Z,D");
    EXPECT_EQ(edited.RemoveFormat(1), 1);
    EXPECT_EQ(edited.RemoveFormat(5), 0);
    EXPECT_EQ(formats.GetCount(), 2);
    TiXmlElement root("TSettings");
    ASSERT_EQ(edited.SaveXml(&root), 1);
    EXPECT_EQ(Printed(root), "<TSettings><AsciiOutputFormats><AsciiOutputFormat><FormatName>CST</FormatName>"
                             "<SortDefine>P</SortDefine></AsciiOutputFormat><AsciiOutputFormat>"
                             "<FormatName>PNEZD</FormatName><FieldDefines>P,N,E,Z,D</FieldDefines>"
                             "</AsciiOutputFormat></AsciiOutputFormats></TSettings>");

    // Without formats nothing is written.
    EXPECT_EQ(edited.RemoveFormat(0), 1);
    EXPECT_EQ(edited.RemoveFormat(0), 1);
    TiXmlElement root2("TSettings");
    EXPECT_EQ(edited.SaveXml(&root2), 0);
    EXPECT_EQ(root2.FirstChildElement(), nullptr);
}

} // namespace
