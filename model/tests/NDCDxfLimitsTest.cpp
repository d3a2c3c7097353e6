// The DXF reader's limits: a line longer than any DXF value, block inserts
// that would place more items than a handheld holds, and blocks nested too
// deep are refused with a message naming the limit, from a file and from
// memory alike, and the refused read leaves nothing behind.
#include "NDCDxf.h"

#include "DXFCollectionVL.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "RenderHull.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"
#include "../../foundation/tests/KWDialogTestSupport.h"
#include "ModelTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Blocks B0 (`lines` lines) to B<levels>, each inserting the one below
// `inserts` times, and one insert of the highest in the entities. The block
// names start with the prefix: the block library is shared by every drawing
// of the run, and a block of a name read before would grow.
std::string NestedBlocks(int levels, int lines, int inserts, const std::string& prefix = "")
{
    const std::string b = "\n2\n" + prefix + "B";
    std::string out = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0" + b + "0\n70\n0\n10\n0\n20\n0\n30\n0\n";
    for (int i = 0; i < lines; ++i)
        out += "0\nLINE\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n30\n0\n11\n" + std::to_string(i) +
               "\n21\n1\n31\n0\n";
    out += "0\nENDBLK\n8\n0\n";
    for (int l = 1; l <= levels; ++l) {
        out += "0\nBLOCK\n8\n0" + b + std::to_string(l) + "\n70\n0\n10\n0\n20\n0\n30\n0\n";
        for (int i = 0; i < inserts; ++i)
            out += "0\nINSERT\n8\n0" + b + std::to_string(l - 1) + "\n10\n" + std::to_string(i * 10) +
                   "\n20\n0\n30\n0\n";
        out += "0\nENDBLK\n8\n0\n";
    }
    out += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\nSYMBOLS" + b + std::to_string(levels) +
           "\n10\n0\n20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n";
    return out;
}

std::string TextOfLength(std::size_t n)
{
    return "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\nNOTES\n10\n0\n20\n0\n40\n1\n1\n" + std::string(n, 'A') +
           "\n0\nENDSEC\n0\nEOF\n";
}

class DxfLimits : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = vl::test::LoadLangbase();
        ASSERT_TRUE(base);
        vl::res::SetBase(base.get());
        scene.SetOrigin({500000.0, 4000000.0, 0.0});
    }
    void TearDown() override { vl::res::SetBase(nullptr); }

    std::unique_ptr<vl::res::ResourceLibrary> base;
    ModelTestApp app;
    NDCModel& scene = app.m_Scene;
};

TEST_F(DxfLimits, DrawingsBeyondTheLimitsAreRefusedNamingTheLimit)
{
    struct Case {
        const char* what;
        std::function<std::string(const std::string& prefix)> text;
        const char* layer;   // a layer the drawing makes
        CString error;       // empty: read
    } cases[] = {
        {"a line one character over the limit", [](const std::string&) { return TextOfLength(65537); }, "NOTES",
         L"The DXF file could not be read: line 16 is longer than 65536 characters."},
        {"a line at the limit", [](const std::string&) { return TextOfLength(65536); }, "NOTES", CString()},
        {"inserts placing 1.1 million items", [](const std::string& p) { return NestedBlocks(5, 10, 10, p); },
         "SYMBOLS", L"The DXF file could not be read: its block inserts place more than 500000 items on the map."},
        {"inserts placing 222,000 items", [](const std::string& p) { return NestedBlocks(4, 10, 10, p); },
         "SYMBOLS", CString()},
        {"blocks nested 17 deep", [](const std::string& p) { return NestedBlocks(17, 1, 1, p); }, "SYMBOLS",
         L"The DXF file could not be read: its blocks are nested more than 16 levels deep."},
        {"blocks nested 30 deep", [](const std::string& p) { return NestedBlocks(30, 1, 1, p); }, "SYMBOLS",
         L"The DXF file could not be read: its blocks are nested more than 16 levels deep."},
        {"blocks nested 16 deep", [](const std::string& p) { return NestedBlocks(16, 1, 1, p); }, "SYMBOLS",
         CString()},
    };
    int drawing = 0;
    const std::wstring path = L"\\VL Projects\\limits.dxf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool fromFile : {true, false}) {
            const std::string text = c.text("D" + std::to_string(++drawing));
            vl::test::WriteHostFile(vl::test::HostPath(path), text);
            DXFCollectionVL dxf;
            // A drawing read before stays whatever this one does.
            ASSERT_EQ(dxf.GetReader()->ReadDxfText(&scene, L"keep.dxf",
                                                   "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nKEEP\n10\n1\n20\n1\n"
                                                   "0\nENDSEC\n0\nEOF\n"),
                      1);
            CString error;
            const int result = fromFile ? dxf.GetReader()->ReadDxf(&scene, path.c_str(), &error)
                                        : dxf.GetReader()->ReadDxfText(&scene, L"limits.dxf", text, &error);
            EXPECT_EQ(result, c.error.IsEmpty() ? 1 : 0) << fromFile;
            EXPECT_EQ(error, c.error) << fromFile;
            EXPECT_EQ(dxf.FindLayer(CString(c.layer)) != nullptr, c.error.IsEmpty()) << fromFile;
            EXPECT_NE(dxf.FindLayer(L"KEEP"), nullptr);
            EXPECT_EQ(rh::OpenDepth(), 0);
            dxf.CacheUnload();
        }
    }
}

} // namespace
