// The drawing converter as the program runs it: against a scripted stand-in
// of the converter (its progress, error codes, a crash, a converter that
// stops reporting and is cancelled, the arguments it gets), and against the
// real converter of the program folder (a DGN drawing made by GDAL becomes a
// DXF drawing that ezdxf's audit passes; DWG is refused).
#include "DwgConverter.h"

#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "ProgressWnd.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VLBaseApp.h"
#include "WndFind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* kProgramFolder = L"\\Programs\\Veltrano";
constexpr const wchar_t* kProjectFolder = L"\\VL Projects\\Job1";

class ConverterApp : public CVLBaseApp {
public:
    CString GetExeDir() override { return kProgramFolder; }
    CString GetProjectFolder() override { return kProjectFolder; }
};

// Finds the progress window and taps its Cancel button, from a timer that
// fires while the conversion pumps.
class CancelTapper : public CWnd {
public:
    void OnTimer(UINT_PTR) override
    {
        CWnd* progress = CWnd::FromHandle(::FindWindow(L"CProgressWnd", nullptr));
        CWnd* cancel = progress ? progress->GetDlgItem(CProgressWnd::IDC_PROGRESS_CANCEL) : nullptr;
        if (!cancel || !cancel->IsWindowVisible())
            return;
        vl::ui::test::Tap(cancel, POINT{4, 4});
        tapped = true;
        KillTimer(1);
    }
    bool tapped = false;
};

class DwgConverterTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(vl::test::HostPath(kProgramFolder));
        std::filesystem::create_directories(vl::test::HostPath(kProjectFolder));
        std::filesystem::create_directories(vl::test::HostPath(L"\\Data"));
        m_script = vl::test::HostPath(L"\\converter-script.txt");
        setenv("VL_DWGCONVERT_SCRIPT", m_script.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VL_DWGCONVERT_SCRIPT");
        LangbaseTest::TearDown();
    }
    // Puts a converter into the program folder under the converter's name.
    static void Install(const char* program)
    {
        const std::string target = vl::test::HostPath(std::wstring(kProgramFolder) + L"\\DwgConvert.exe");
        std::filesystem::copy_file(program, target, std::filesystem::copy_options::overwrite_existing);
    }
    void Script(const std::string& steps) const { vl::test::WriteHostFile(m_script, steps); }
    // The arguments the stand-in got.
    std::vector<std::string> Arguments() const
    {
        const std::string all = vl::test::ReadHostFile(m_script + ".argv");
        std::vector<std::string> out;
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t end = all.find('\0', at);
            out.push_back(all.substr(at, end - at));
            at = end == std::string::npos ? all.size() : end + 1;
        }
        return out;
    }
    static CString Project(const wchar_t* name) { return CString(kProjectFolder) + L"\\" + name; }
    static void Put(const CString& path, const std::string& bytes)
    {
        vl::test::WriteHostFile(vl::test::HostPath(path.GetString()), bytes);
    }
    static bool HasTool(const std::string& command)
    {
        bool ok = false;
        vl::test::RunCommand(command + " >/dev/null 2>&1", ok);
        return ok;
    }

    ConverterApp m_app;
    std::string m_script;
};

TEST(DwgConverterNames, ExtensionsAndBlockValues)
{
    const struct {
        const wchar_t* path;
        const wchar_t* extension;
        int expected;
    } cases[] = {{L"a.DWG", L"dwg", 1}, {L"dwg", L"dwg", 1}, {L"wg", L"wg", 0},
                 {L"a.dxf", L"dx", 0}, {L"a.dxf", L".dxf", 0}, {L"a.dgn", L"dwg", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(vl::io::PathHasExtension(c.path, c.extension), c.expected) << CStringA(c.path).GetString();

    // Error code at 0 and progress at 8, little-endian; bytes the block
    // does not reach read as 0.
    unsigned char block[518] = {};
    block[0] = 0xFE;
    block[1] = 0xFF;
    block[2] = 0xFF;
    block[3] = 0xFF;
    block[8] = 100;
    const vl::io::ConverterBlock read = vl::io::ReadConverterBlock(block, sizeof block);
    EXPECT_EQ(read.errorCode, -2);
    EXPECT_EQ(read.progress, 100);
    EXPECT_EQ(vl::io::ReadConverterBlock(block, 11).progress, 0);
    EXPECT_EQ(vl::io::ReadConverterBlock(nullptr, 0).errorCode, 0);
}

// A drawing named Site.DWG, with site.dxf and site-01.dxf in the project
// folder, becomes site-02.dxf there; ".dwg" twice in the name gives no name.
TEST_F(DwgConverterTest, BackgroundDrawingGetsTheNextFreeDxfName)
{
    Install(VL_DWGCONVERT_DOUBLE);
    const std::string written = vl::test::HostPath(L"\\written.dxf");
    vl::test::WriteHostFile(written, "0\nEOF\n");
    Script("progress 50\ncopy " + written + "\nprogress 100\n");
    Put(L"\\Data\\Site.DWG", "drawing");
    Put(Project(L"site.dxf"), "older");
    Put(Project(L"site-01.dxf"), "older");
    CDwgConverter converter;
    CString dxf, error;
    ASSERT_EQ(converter.ConvertToDxf(L"\\Data\\Site.DWG", &dxf, &error), 1) << CStringA(error).GetString();
    EXPECT_EQ(dxf, Project(L"site-02.dxf"));   // the name in lower case
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(Project(L"site-02.dxf").GetString())), "0\nEOF\n");
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(Project(L"site.dxf").GetString())), "older");
    // The notice before the conversion.
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"DXF Converter"));
    EXPECT_EQ(CPrompt::Shown()[0].soundKind, 4);

    Put(L"\\Data\\a.dwg.dwg", "drawing");
    EXPECT_EQ(converter.ConvertToDxf(L"\\Data\\a.dwg.dwg", &dxf, &error), 0);
    EXPECT_EQ(error, CString(CLoadStr(CDwgConverter::IDS_NO_FREE_NAME)));
    EXPECT_EQ(converter.ConvertToDxf(L"\\Data\\none.dwg", &dxf, &error), 0);
    CString missing;
    missing.Format(CString(CLoadStr(CDwgConverter::IDS_SOURCE_MISSING)), L"\\Data\\none.dwg");
    EXPECT_EQ(error, missing);
    EXPECT_EQ(converter.ConvertToDxf(L"\\Data\\plan.dxf", &dxf, &error), 0);
    EXPECT_EQ(error, CString(CLoadStr(CDwgConverter::IDS_NOT_A_DRAWING)));
}

// What the converter reports decides the result: its error codes, an end
// without progress 100, a crash, and no converter in the program folder.
TEST_F(DwgConverterTest, ErrorCodesProgressAndCrash)
{
    Put(L"\\Data\\site.dwg", "drawing");
    CDwgConverter converter;
    CString error;
    EXPECT_EQ(converter.Convert(L"\\Data\\site.dwg", Project(L"site.dxf"), &error), 0);
    CString notInstalled;
    notInstalled.Format(CString(CLoadStr(CDwgConverter::IDS_NO_CONVERTER)), L"DWG");
    EXPECT_EQ(error, notInstalled);

    Install(VL_DWGCONVERT_DOUBLE);
    CString code2;
    code2.Format(CString(CLoadStr(CDwgConverter::IDS_CONVERTER_ERROR)), 2);
    const struct {
        const char* steps;
        int result;
        CString error;
    } cases[] = {
        {"progress 10\nerror 1\n", 0, CString()},
        {"error 2\nprogress 30\n", 0, code2},
        {"error 3\n", 0, CString(CLoadStr(CDwgConverter::IDS_FORMAT_NOT_INSTALLED))},
        {"progress 40\nerror 4\nexit 4\n", 0, CString(CLoadStr(CDwgConverter::IDS_NOT_READABLE))},
        {"progress 20\nprogress 90\n", 1, CString()},   // ends without 100
        {"progress 100\n", 1, CString()},
        {"progress 30\ncrash\n", 1, CString()},          // the callers find no file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        Script(c.steps);
        error = L"stale";
        EXPECT_EQ(converter.Convert(L"\\Data\\site.dwg", Project(L"site.dxf"), &error), c.result);
        if (c.result == 0)
            EXPECT_EQ(error, c.error);
    }
    // A crash leaves no file: the conversion fails with the text that says so.
    Script("progress 30\ncrash\n");
    CString dxf;
    EXPECT_EQ(converter.ConvertToDxf(L"\\Data\\site.dwg", &dxf, &error), 0);
    CString nothing;
    nothing.Format(CString(CLoadStr(CDwgConverter::IDS_NOTHING_WRITTEN)), L"dwg");
    EXPECT_EQ(error, nothing + L"\r\n\r\n" + CString(CLoadStr(CDwgConverter::IDS_CONVERT_ELSEWHERE)));
}

// Each path arrives as one argument, whatever quotes, blanks and accents it
// holds; a DWG target gets its ".dwg", an old file there goes first, and a
// failed conversion leaves none.
TEST_F(DwgConverterTest, PathsArriveWholeAndOldTargetsGo)
{
    Install(VL_DWGCONVERT_DOUBLE);
    const CString odd = L"\\Data\\my \"best\" plan é.dxf";
    Put(odd, "0\nEOF\n");
    Put(L"\\Data\\out.dwg", "old drawing");
    Script("error 3\n");
    CDwgConverter converter;
    CString error;
    EXPECT_EQ(converter.ConvertDxfToDwg(odd, L"\\Data\\out", &error), 0);
    EXPECT_EQ(error, CString(CLoadStr(CDwgConverter::IDS_FORMAT_NOT_INSTALLED)));
    const std::vector<std::string> expected = {"-InputFile=" + vl::test::HostPath(odd.GetString()),
                                               "-OutputFile=" + vl::test::HostPath(L"\\Data\\out.dwg")};
    EXPECT_EQ(Arguments(), expected);
    EXPECT_FALSE(std::filesystem::exists(vl::test::HostPath(L"\\Data\\out.dwg")));
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().title, CString(L"DWG Converter"));

    // A converter that ends well and wrote the file.
    const std::string written = vl::test::HostPath(L"\\written.dwg");
    vl::test::WriteHostFile(written, "new drawing");
    Script("copy " + written + "\nprogress 100\n");
    EXPECT_EQ(converter.ConvertDxfToDwg(odd, L"\\Data\\out.DWG", &error), 1);
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(L"\\Data\\out.DWG")), "new drawing");
    // Only DXF drawings are converted to DWG, silently refused otherwise.
    error.Empty();
    EXPECT_EQ(converter.ConvertDxfToDwg(L"\\Data\\out.DWG", L"\\Data\\x.dwg", &error), 0);
    EXPECT_TRUE(error.IsEmpty());
}

// Cancel while the converter has stopped reporting: the conversion ends at
// once with an empty text; the converter is left to finish, and is reaped.
TEST_F(DwgConverterTest, CancelLeavesTheConverterToFinish)
{
    Install(VL_DWGCONVERT_DOUBLE);
    const std::string release = vl::test::HostPath(L"\\release");
    const std::string written = vl::test::HostPath(L"\\written.dxf");
    vl::test::WriteHostFile(written, "0\nEOF\n");
    Script("progress 10\nwait " + release + "\ncopy " + written + "\nprogress 100\n");
    Put(L"\\Data\\site.dgn", "drawing");
    CancelTapper tapper;
    ASSERT_TRUE(tapper.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    tapper.SetTimer(1, 50);
    CDwgConverter converter;
    CString error = L"stale";
    EXPECT_EQ(converter.Convert(L"\\Data\\site.dgn", Project(L"site.dxf"), &error), 0);
    EXPECT_TRUE(tapper.tapped);
    EXPECT_TRUE(error.IsEmpty());
    tapper.DestroyWindow();

    const std::string pid = vl::test::ReadHostFile(m_script + ".pid");
    ASSERT_FALSE(pid.empty());
    EXPECT_FALSE(std::filesystem::exists(vl::test::HostPath(Project(L"site.dxf").GetString())));
    vl::test::WriteHostFile(release, "");
    // Finished and reaped: its process entry goes.
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return !std::filesystem::exists("/proc/" + pid); }, 20000));
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(Project(L"site.dxf").GetString())), "0\nEOF\n");
}

// The converter of the program folder: a DGN drawing written by GDAL comes
// out as a DXF drawing that ezdxf's audit passes; DWG ends with code 3.
TEST_F(DwgConverterTest, RealConverterTurnsDgnIntoDxf)
{
    Install(VL_DWGCONVERT);
    Put(L"\\Data\\plan.dwg", "drawing");
    CDwgConverter converter;
    CString dxf, error;
    EXPECT_EQ(converter.ConvertToDxf(L"\\Data\\plan.dwg", &dxf, &error), 0);
    EXPECT_EQ(error, CString(CLoadStr(CDwgConverter::IDS_FORMAT_NOT_INSTALLED)));

    if (!HasTool("ogr2ogr --version") || !HasTool("/usr/bin/python3 -c 'import ezdxf'"))
        GTEST_SKIP() << "gdal-bin or python3-ezdxf is not installed";
    const std::string csv = vl::test::HostPath(L"\\Data\\lines.csv");
    vl::test::WriteHostFile(csv, "WKT,id\n\"LINESTRING (0 0,10 10,20 5)\",1\n\"POINT (5 5)\",2\n");
    bool ok = false;
    const std::string dgn = vl::test::HostPath(L"\\Data\\plan.dgn");
    const std::string made = vl::test::RunCommand("ogr2ogr -f DGN '" + dgn + "' '" + csv + "' 2>&1", ok);
    ASSERT_TRUE(ok) << made;
    ASSERT_EQ(converter.ConvertToDxf(L"\\Data\\plan.dgn", &dxf, &error), 1) << CStringA(error).GetString();
    const std::string host = vl::test::HostPath(dxf.GetString());
    const std::string audit = vl::test::RunCommand("/usr/bin/python3 -m ezdxf audit '" + host + "' 2>&1", ok);
    EXPECT_TRUE(ok) << audit;
    EXPECT_NE(audit.find("No errors found"), std::string::npos) << audit;
    const std::string info = vl::test::RunCommand("ogrinfo -ro -al '" + host + "' 2>/dev/null", ok);
    EXPECT_NE(info.find("LINESTRING (0 0,10 10,20 5)"), std::string::npos) << info;
}

} // namespace
