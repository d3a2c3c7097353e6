#include "FileXML.h"

#include "SettingsTestSupport.h"
#include "WinFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

using vl::test::Host;
using vl::test::ReadDeviceFile;
using vl::test::WriteDeviceFile;

namespace {

constexpr wchar_t kFile[] = L"\\Data\\Localise.loc";

// ---- Attribute encodings, under the C locale and a comma-decimal one ----

class FileXMLAttributes : public vl::test::LocaleTest {};

TEST_P(FileXMLAttributes, WritesTypedAttributesInTheFixedTextForms)
{
    struct Case {
        const char* what;
        std::function<int(TiXmlElement*)> set;
        const char* text;
    };
    const Case cases[] = {
        {"real, 3 decimals", [](TiXmlElement* e) { return CFileXML::SetAttributeDouble(e, L"v", 1.5, 3); }, "1.500"},
        {"real, rounded", [](TiXmlElement* e) { return CFileXML::SetAttributeDouble(e, L"v", -2.0005, 2); }, "-2.00"},
        {"real, 0 decimals", [](TiXmlElement* e) { return CFileXML::SetAttributeDouble(e, L"v", 1234.56, 0); }, "1235"},
        {"integer", [](TiXmlElement* e) { return CFileXML::SetAttributeInt(e, L"v", -42); }, "-42"},
        {"yes/no 1", [](TiXmlElement* e) { return CFileXML::SetAttributeBool(e, L"v", 1); }, "TRUE"},
        {"yes/no 2", [](TiXmlElement* e) { return CFileXML::SetAttributeBool(e, L"v", 2); }, "FALSE"},
        {"yes/no 0", [](TiXmlElement* e) { return CFileXML::SetAttributeBool(e, L"v", 0); }, "FALSE"},
        {"text", [](TiXmlElement* e) { return CFileXML::SetAttribute(e, L"v", L"Z\u00FCrich \u5317"); },
         "Z\xC3\xBCrich \xE5\x8C\x97"},
    };
    for (const Case& c : cases) {
        TiXmlElement e("E");
        EXPECT_EQ(c.set(&e), 1) << c.what;
        ASSERT_NE(e.Attribute("v"), nullptr) << c.what;
        EXPECT_STREQ(e.Attribute("v"), c.text) << c.what;
    }
}

TEST_P(FileXMLAttributes, ReadsTheLeadingNumberAndTrueInAnyCase)
{
    struct Case {
        const char* text;
        double real;
        int integer;
        int yesNo;
    };
    const Case cases[] = {
        {"1.5", 1.5, 1, 0},
        {" -12.25m", -12.25, -12, 0},
        {"2.5e3", 2500.0, 2, 0},
        {"abc", 0.0, 0, 0},
        {"", 0.0, 0, 0},
        {"TRUE", 0.0, 0, 1},
        {"tRuE", 0.0, 0, 1},
        {"true ", 0.0, 0, 0},
        {"1", 1.0, 1, 0},
    };
    for (const Case& c : cases) {
        TiXmlElement e("E");
        e.SetAttribute("v", c.text);
        double real = -1;
        int integer = -1;
        int yesNo = -1;
        EXPECT_TRUE(CFileXML::GetAttributeDouble(&e, L"v", &real)) << c.text;
        EXPECT_TRUE(CFileXML::GetAttributeInt(&e, L"v", &integer)) << c.text;
        EXPECT_TRUE(CFileXML::GetAttributeBool(&e, L"v", &yesNo)) << c.text;
        EXPECT_DOUBLE_EQ(real, c.real) << c.text;
        EXPECT_EQ(integer, c.integer) << c.text;
        EXPECT_EQ(yesNo, c.yesNo) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, FileXMLAttributes, ::testing::Values("C", vl::test::kCommaLocale),
                         vl::test::LocaleName);

TEST(FileXML, MissingAttributeLeavesTheOutputUntouched)
{
    TiXmlElement e("E");
    CString text = L"keep";
    double real = 7.0;
    int integer = 7;
    int yesNo = 7;
    EXPECT_FALSE(CFileXML::GetAttribute(&e, L"v", &text));
    EXPECT_FALSE(CFileXML::GetAttributeDouble(&e, L"v", &real));
    EXPECT_FALSE(CFileXML::GetAttributeInt(&e, L"v", &integer));
    EXPECT_FALSE(CFileXML::GetAttributeBool(&e, L"v", &yesNo));
    EXPECT_EQ(text, L"keep");
    EXPECT_EQ(real, 7.0);
    EXPECT_EQ(integer, 7);
    EXPECT_EQ(yesNo, 7);
    EXPECT_FALSE(CFileXML::GetAttributeInt(nullptr, L"v", &integer));
    EXPECT_EQ(CFileXML::SetAttributeInt(nullptr, L"v", 1), 0);
    // A value that is not a number never reaches the file.
    EXPECT_EQ(CFileXML::SetAttributeDouble(&e, L"v", std::nan(""), 3), 0);
    EXPECT_EQ(e.Attribute("v"), nullptr);
}

TEST(FileXML, FindsChildrenAndSiblingsByName)
{
    TiXmlDocument doc;
    TiXmlElement* root = vl::test::ParseElement(doc, "<R><A n='1'/><B/><A n='2'/><A n='3'/></R>");
    ASSERT_NE(root, nullptr);
    std::string seen;
    for (TiXmlElement* a = CFileXML::FindChildElement(L"A", root); a; a = CFileXML::NextSiblingElement(L"A", a))
        seen += a->Attribute("n");
    EXPECT_EQ(seen, "123");
    EXPECT_EQ(CFileXML::FindChildElement(L"C", root), nullptr);
    EXPECT_EQ(CFileXML::FindChildElement(L"A", nullptr), nullptr);
    EXPECT_EQ(CFileXML::NextSiblingElement(L"A", nullptr), nullptr);
}

// ---- The file ----

TEST(FileXML, OpenOfAMissingFileLeavesNoPathSoSaveFails)
{
    CFileXML file;
    EXPECT_EQ(file.Open(L"\\Data\\Missing.xml"), nullptr);
    EXPECT_TRUE(file.GetPath().IsEmpty());
    EXPECT_EQ(file.GetDocument(), nullptr);
    EXPECT_EQ(file.Save(), 0);

    // A folder that does not exist is not made: the save reports the failure.
    ASSERT_NE(file.New(L"\\NoSuchFolder\\a.xml"), nullptr);
    EXPECT_EQ(file.Save(), 0);
}

TEST(FileXML, NewDocumentSavesAWellFormedFileThatOpensAgain)
{
    ASSERT_TRUE(vl::file::CreateDirectories(L"\\Data"));
    CFileXML file;
    TiXmlDocument* doc = file.New(kFile);
    ASSERT_NE(doc, nullptr);
    TiXmlElement* root = new TiXmlElement("zurudod_xml");
    doc->LinkEndChild(root);
    CFileXML::SetAttribute(root, L"Name", L"Site <A> & \"B\" \u00E9");
    CFileXML::SetAttributeDouble(root, L"Scale", 0.25, 4);
    CFileXML::SetAttributeBool(root, L"Vertical", 1);
    ASSERT_EQ(file.Save(), 1);

    EXPECT_EQ(ReadDeviceFile(kFile),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<zurudod_xml Name='Site &lt;A&gt; &amp; &quot;B&quot; \xC3\xA9' Scale=\"0.2500\" "
              "Vertical=\"TRUE\" />\n");
    VL_EXPECT_XMLLINT_OK(Host(kFile));

    CFileXML again;
    TiXmlDocument* read = again.Open(kFile);
    ASSERT_NE(read, nullptr);
    CString name;
    double scale = 0;
    EXPECT_TRUE(CFileXML::GetAttribute(read->RootElement(), L"Name", &name));
    EXPECT_TRUE(CFileXML::GetAttributeDouble(read->RootElement(), L"Scale", &scale));
    EXPECT_EQ(name, L"Site <A> & \"B\" \u00E9");
    EXPECT_DOUBLE_EQ(scale, 0.25);
}

TEST(FileXML, OpenReadsAByteOrderMarkAndCrLfLineEnds)
{
    WriteDeviceFile(kFile, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<R>\r\n  <V>a\xC3\xA9</V>\r\n</R>\r\n");
    CFileXML file;
    TiXmlDocument* doc = file.Open(kFile);
    ASSERT_NE(doc, nullptr);
    TiXmlElement* v = CFileXML::FindChildElement(L"V", doc->RootElement());
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->GetText(), "a\xC3\xA9");
}

TEST(FileXML, OpenOfAFileThatDoesNotParseFails)
{
    WriteDeviceFile(kFile, "<R><V>1</V>");
    CFileXML file;
    EXPECT_EQ(file.Open(kFile), nullptr);
    EXPECT_TRUE(file.GetPath().IsEmpty());
}

// A damaged file whose last byte announces a longer UTF-8 sequence: the
// parser must stop at the end of the bytes (the sanitizer build sees any read
// past them), and a whole sequence at the end still reads as its character.
TEST(FileXML, ParseStopsAtTheEndOfBytesThatEndInALeadByte)
{
    for (const char* tail : {"\xC3", "\xE2", "\xF3", "\xF3\x80"}) {
        for (const char* head : {"<?xml cl", "<R a", "<R><V>x", "<R x=\"1\" "}) {
            // No element is complete, so none may come out (TinyXML takes an
            // unfinished declaration alone as an empty document).
            TiXmlDocument doc;
            const bool parsed = vl::xml::ParseDocument(doc, std::string(head) + tail);
            EXPECT_TRUE(!parsed || !doc.RootElement()) << head;
        }
    }
    TiXmlDocument doc;
    ASSERT_TRUE(vl::xml::ParseDocument(doc, "<R><V>\xF0\x9F\x93\x90</V></R>"));
    EXPECT_STREQ(doc.RootElement()->FirstChildElement("V")->GetText(), "\xF0\x9F\x93\x90");
}

// The bytes of a file parsed in memory give the very document, and the very
// error, that TinyXML's own file load gives for them (the bytes behind four
// line ends, as the parse has always seen them): line ends, byte-order mark,
// encodings, a zero byte and errors with their places.
TEST(FileXML, ParseOfTheBytesMatchesTheLibraryFileLoad)
{
    const std::string cases[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<R>\n    <V>a\xC3\xA9</V>\n</R>\n",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<R>\r\n  <V>a\xC3\xA9</V>\r\n</R>\r\n",
        "<R>\r<V>mac\rline\r\n</V></R>\r",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<R a=\"\xE9t\xE9\"><V>\xC4\xD6</V></R>\n",
        "<R><V>x</V></R>\n<More/>\n",
        std::string("<R><V>cut", 9) + std::string("\0</V></R>", 9),
        "<R>\n  <V>open\n</R>\n",
        "<R a=\"1\" a=\"2\"/>",
        "\n\n<R><!-- note --><![CDATA[<x>]]></R>",
        "",
        "not xml at all",
    };
    for (const std::string& bytes : cases) {
        TiXmlDocument expected;
        std::string padded = bytes + "\n\n\n\n";
        std::unique_ptr<FILE, int (*)(FILE*)> memory(fmemopen(padded.data(), padded.size(), "rb"), &std::fclose);
        ASSERT_TRUE(memory);
        expected.LoadFile(memory.get());

        TiXmlDocument parsed;
        EXPECT_EQ(vl::xml::ParseDocument(parsed, bytes), !expected.Error()) << bytes;
        EXPECT_EQ(vl::xml::PrintDocument(parsed), vl::xml::PrintDocument(expected)) << bytes;
        EXPECT_EQ(parsed.ErrorId(), expected.ErrorId()) << bytes;
        EXPECT_EQ(parsed.ErrorRow(), expected.ErrorRow()) << bytes;
        EXPECT_EQ(parsed.ErrorCol(), expected.ErrorCol()) << bytes;

        // From a file: the same document, and the bytes handed back as read.
        if (bytes.empty())
            continue;
        WriteDeviceFile(kFile, bytes);
        TiXmlDocument loaded;
        std::string read;
        EXPECT_EQ(vl::xml::LoadDocument(loaded, kFile, nullptr, &read), !expected.Error()) << bytes;
        EXPECT_EQ(vl::xml::PrintDocument(loaded), vl::xml::PrintDocument(expected)) << bytes;
        EXPECT_EQ(loaded.ErrorRow(), expected.ErrorRow()) << bytes;
        EXPECT_EQ(read, bytes);
    }
}

// A save of the bytes the file holds writes nothing: no temporary file is
// made and the file keeps its inode and time (a file holding passwords that
// is open to others is closed to them, as a write would leave it). Other
// bytes replace it.
TEST(FileXML, SaveOfTheBytesTheFileHoldsWritesNothing)
{
    ASSERT_TRUE(vl::file::CreateDirectories(L"\\Data"));
    TiXmlDocument document;
    ASSERT_TRUE(vl::xml::ParseDocument(document, "<R><V>1</V></R>"));
    ASSERT_TRUE(vl::xml::SaveDocument(document, kFile, true));
    const std::string host = Host(kFile);
    const timespec old[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), old, 0), 0);
    struct stat before {};
    ASSERT_EQ(stat(host.c_str(), &before), 0);

    vl::test::FolderCreations made(Host(L"\\Data"));
    const unsigned long syncs = vl::file::detail::StreamSyncCount();
    ASSERT_TRUE(vl::xml::SaveDocument(document, kFile, true));
    struct stat after {};
    ASSERT_EQ(stat(host.c_str(), &after), 0);
    EXPECT_TRUE(made.Made().empty());
    EXPECT_EQ(vl::file::detail::StreamSyncCount(), syncs);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, 1000);

    ASSERT_EQ(chmod(host.c_str(), 0644), 0);
    ASSERT_TRUE(vl::xml::SaveDocument(document, kFile, true));
    EXPECT_TRUE(made.Made().empty());
    ASSERT_EQ(stat(host.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    EXPECT_EQ(after.st_ino, before.st_ino);

    document.RootElement()->FirstChildElement("V")->FirstChild()->SetValue("2");
    ASSERT_TRUE(vl::xml::SaveDocument(document, kFile, true));
    EXPECT_EQ(made.Made().size(), 1u);
    EXPECT_EQ(ReadDeviceFile(kFile), "<R>\n    <V>2</V>\n</R>\n");
}

} // namespace
