// The LandXML reader on damaged and hostile input: numbered keys whatever
// the language texts hold, markup items beyond the reader's limit, and a
// progress window that keeps handling messages while one long item is read.
// (bench/landxml_bench.cpp measures that the reading time of a long item
// grows linearly.)
#include "LandXMLTestSupport.h"

#include "ModelTestApp.h"
#include "ResourceFormat.h"
#include "UiTestHooks.h"
#include "Wnd.h"

namespace {

using namespace vl::test;
using namespace vl::test::landxml;

using LandXMLHostileInput = LandXMLTest;

// The keys of the grade surfaces of the document's first grade model.
std::vector<std::string> GradeSurfaceKeys(LXDocVL& doc)
{
    std::vector<std::string> keys;
    if (doc.GetGradeModels()->GetList().empty())
        return keys;
    for (auto& entry : doc.GetGradeModels()->GetList().front()->GetGradeSurfaces()->GetMap())
        keys.push_back(U8(entry.first));
    return keys;
}

// Grade surfaces without a name are keyed "Grade Surface <n>" by text 27855.
// Without the texts, or with a text that does not number (a damaged
// language library), the built-in text keys them; a translated text is used.
TEST_F(LandXMLHostileInput, NamelessGradeSurfacesAreNumberedWhateverTheTextsHold)
{
    ModelTestApp app;
    const std::string file = "<LandXML><GradeModel name='m'><GradeSurface/><GradeSurface name='Grade Surface 2'/>"
                             "<GradeSurface/><GradeSurface/></GradeModel></LandXML>";
    const std::vector<std::string> english = {"Grade Surface 1", "Grade Surface 2", "Grade Surface 3",
                                              "Grade Surface 4"};
    struct Case {
        const char* what;
        bool texts;
        const wchar_t* translated;   // text 27855 of a language library, or null
        std::vector<std::string> keys;
    } cases[] = {
        {"English texts", true, nullptr, english},
        {"no texts at all", false, nullptr, english},
        {"a text without a number", true, L"Grade Surface", english},
        {"an empty text", true, L"", english},
        {"a translated text", true, L"Stufe %d", {"Stufe 1", "Grade Surface 2", "Stufe 2", "Stufe 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<vl::res::ResourceLibrary> language;
        if (c.translated) {
            vl::res::LibraryContents contents;
            contents.version = L"1";
            contents.texts[27855] = c.translated;
            const std::string path = DeviceRoot() + "/language.dll";
            WriteHostFile(path, vl::res::Serialize(contents));
            std::wstring error;
            language = vl::res::ResourceLibrary::LoadHost(path, &error);
            ASSERT_TRUE(language) << vl::enc::ToUtf8(error);
        }
        vl::res::SetBase(c.texts ? m_langbase.get() : nullptr);
        vl::res::SetCurrent(language ? language.get() : nullptr);
        LXDocVL doc;
        LandXML reader;
        CString error;
        EXPECT_TRUE(reader.LoadFromMemory(file, &doc, nullptr, &error, nullptr)) << U8(error);
        EXPECT_EQ(GradeSurfaceKeys(doc), c.keys);
        vl::res::SetCurrent(nullptr);
        vl::res::SetBase(m_langbase.get());
    }
}

// An attribute value, a comment or a declaration longer than the markup limit
// stops the read with a message naming the line, from a file and from memory
// alike, and what came before stays; an item just within the limit is read.
TEST_F(LandXMLHostileInput, MarkupBeyondTheLimitStopsTheReadWithAMessage)
{
    ModelTestApp app;
    const std::string head = "<?xml version='1.0'?>\n<LandXML><CgPoints name='G'><CgPoint name='1'>1 2 3</CgPoint>\n";
    const std::string tail = "\n<CgPoint name='2'>4 5 6</CgPoint></CgPoints></LandXML>\n";
    const std::string over(LandXML::kMaxMarkupBytes + 1, 'x');
    const std::string within(LandXML::kMaxMarkupBytes - 100, 'x');
    const CString attributes =
        L"The LandXML file could not be read: the attributes of a CgPoint element at line 3 are longer than 1 MB.";
    const CString markup =
        L"The LandXML file could not be read: a comment or other markup at line 3 is longer than 1 MB.";
    struct Case {
        const char* what;
        std::string body;
        CString error;   // empty: the read succeeds
    } cases[] = {
        {"a long attribute", "<CgPoint name='3' desc='" + over + "'>7 8 9</CgPoint>", attributes},
        {"many attributes", "<CgPoint name='3' a='" + within + "' b='" + std::string(200, 'y') + "'/>", attributes},
        {"a long comment", "<!--" + over + "-->", markup},
        {"a long processing instruction", "<?note " + over + "?>", markup},
        {"an attribute within the limit", "<CgPoint name='3' desc='" + within + "'>7 8 9</CgPoint>", CString()},
        {"a comment within the limit", "<!--" + within + "-->", CString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = head + c.body + tail;
        for (bool fromFile : {true, false}) {
            LXDocVL doc;
            CString error;
            LandXML reader;
            const bool ok = fromFile ? reader.Load(Put(L"\\VL Projects\\Job1\\hostile.xml", bytes), &doc, nullptr,
                                                   &error, nullptr)
                                     : reader.LoadFromMemory(bytes, &doc, nullptr, &error, nullptr);
            EXPECT_EQ(ok, c.error.IsEmpty()) << fromFile;
            EXPECT_EQ(error, c.error) << fromFile;
            CgPointsVL* g = doc.GetCgPointsCollection()->GetMap().Find(L"G");
            ASSERT_NE(g, nullptr);
            EXPECT_NE(g->FindByName(L"1"), nullptr);
            EXPECT_EQ(g->FindByName(L"2") != nullptr, ok);
        }
    }
}

// The progress window handles messages while a long comment is read, before
// any element after it has stepped it.
class ProgressProbe : public CWnd {
public:
    LandXML* reader = nullptr;
    int handled = 0;
    int stepsSeen = -1;
    LRESULT OnProbe(WPARAM, LPARAM)
    {
        ++handled;
        stepsSeen = reader->GetProgressSteps();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
constexpr UINT kProgressProbeMessage = WM_APP + 49;
BEGIN_MESSAGE_MAP(ProgressProbe, CWnd)
    ON_MESSAGE(kProgressProbeMessage, &ProgressProbe::OnProbe)
END_MESSAGE_MAP()

TEST_F(LandXMLHostileInput, TheProgressWindowAnswersDuringALongItem)
{
    ModelTestApp app;
    ProgressProbe window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 480, 640), nullptr, 0));
    app.m_pMainWnd = &window;
    LandXML reader;
    window.reader = &reader;
    const std::string bytes = "<LandXML>" + std::string("<!--") + std::string(900000, 'x') +
                              "--><CgPoints name='G'><CgPoint name='1'>1 2 3</CgPoint></CgPoints></LandXML>";
    window.PostMessage(kProgressProbeMessage, 0, 0);
    LXDocVL doc;
    ASSERT_TRUE(reader.Load(Put(L"\\VL Projects\\Job1\\comment.xml", bytes), &doc, nullptr, nullptr, nullptr));
    EXPECT_EQ(window.handled, 1);
    EXPECT_EQ(window.stepsSeen, 0);   // handled inside the comment
    app.m_pMainWnd = nullptr;
    window.DestroyWindow();
}

} // namespace
