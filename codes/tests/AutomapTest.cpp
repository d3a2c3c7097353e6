// The project's automap file: the header of a new file, the reader's columns
// and rules, the encodings, and the writer.
#include "AutomapCollectionVL.h"
#include "AutomapFile.h"

#include "DevicePath.h"
#include "Encoding.h"
#include "InputLimits.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"
#include "WinFile.h"

#include "LangbaseTestSupport.h"
#include "../../foundation/tests/FoundationTestApp.h"
#include "../../foundation/tests/HostileFileSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr wchar_t kFile[] = L"\\VL Projects\\Job1\\Job1_automap.csv";
const std::string kHeader(CEdFcfDoc::kHeader);

class AutomapTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(vl::file::CreateDirectories(L"\\VL Projects\\Job1"));
        m_doc.SetAutomapSource([this] { return &m_automap; });
    }
    void TearDown() override
    {
        LangbaseTest::TearDown();
    }

    static void Write(const std::string& bytes, const wchar_t* path = kFile)
    {
        ASSERT_TRUE(vl::file::WriteFileAtomically(path, bytes));
    }
    static std::string Read(const wchar_t* path = kFile)
    {
        std::string bytes;
        EXPECT_TRUE(vl::file::ReadAllBytes(path, bytes));
        return bytes;
    }
    // Loads header + lines and gives the entry of the code (null when absent).
    FeatureControl* Load(const std::string& lines, const CString& code)
    {
        Write(kHeader + lines);
        EXPECT_EQ(m_doc.LoadFile(kFile), 1);
        return m_doc.FindFeatNotDefault(code);
    }

    CFoundationTestApp m_app;
    AutomapCollectionVL m_automap;
    CEdFcfDoc m_doc;
};

TEST_F(AutomapTest, NewFileHoldsExactlyTheHeaderAndYieldsNoCodes)
{
    const std::string golden =
        "KEY,DESC_TEXT,DESC_LAYER,SYMBOL,SYM_SCALE,SYM_LAYER,SYM_TRIM,MOVE_DESC,MOVE_NUM,MOVE_ELEV,MOVE_NODE,CONNECT,"
        "LINE_LAYER,LINE_TYPE,COLOR,2D,LINES,PLINE_WIDTH,LEGAL_DESC,DATA,MARKER_SYMBOL,MARKER_SIZE,MARKER_COLOUR,"
        "DTM_EXCLUDE,UNIT,UNIT_GEOMETRY,UNIT_SCALE\n";
    ASSERT_EQ(golden.size(), 254u);
    EXPECT_EQ(kHeader, golden);

    ASSERT_EQ(CEdFcfDoc::CreateHeaderFile(kFile), 1);
    EXPECT_EQ(Read(), kHeader);   // 8-bit, no byte-order mark, LF only

    // An existing file is never replaced.
    Write(kHeader + "TREE,Tree\n");
    EXPECT_EQ(CEdFcfDoc::CreateHeaderFile(kFile), 0);
    EXPECT_EQ(Read(), kHeader + "TREE,Tree\n");
    EXPECT_EQ(CEdFcfDoc::CreateHeaderFile(L"\\VL Projects\\Missing\\x.csv"), -1);

    Write(kHeader);
    ASSERT_EQ(m_doc.LoadFile(kFile), 1);
    EXPECT_EQ(m_doc.GetCount(), 1);                 // the default entry alone
    EXPECT_EQ(m_doc.GetListStrings().size(), 1u);
    EXPECT_EQ(m_automap.GetCount(), 0);
    EXPECT_EQ(m_automap.GetHeader(), CString(vl::enc::FromUtf8(kHeader)));
    EXPECT_EQ(m_automap.GetFilePath(), CString(kFile));
    ASSERT_NE(m_doc.GetDefaultFeature(), nullptr);
    EXPECT_EQ(m_doc.FindFeat(L"TREE"), m_doc.GetDefaultFeature());
    EXPECT_EQ(m_doc.GetDefaultFeature()->m_strDescription, CString(CLoadStr(22087)));
}

// Each line gives a code's values by the column table: widths, defaults,
// and columns read only when the line has enough commas.
TEST_F(AutomapTest, ColumnsAreReadByTheTable)
{
    const CString key60(L'K', 60);
    const std::string lines =
        "CODE\n"                                                          // no comma: all defaults
        "EP,Edge of pavement,,,,,,,,,,1\n"                                // 11 commas: no layer
        "FENCE,\"Wire, barbed, 4 strand\",,,,,,,,,,1,FENCES,,3,,0,,,,5,0.125,7,1,M,2,0.5,,,,,9\n"
        "CURB,Curb,,,,,,,,,,1,CURBS,,,,1,,,,,,,,,,\n"                      // empty numbers are absent
        "WALL,Wall,,,,,,,,,,1,WALLS,,x1,,\n"                              // not a number: 0
        "POLE,Pole,,,,,,,,,,0,POLES,,12,,0\n"
        + std::string(60, 'K') + ",Long\n";
    const float defaultSize = CEdFcfDoc::DefaultMarkerSize();
    ASSERT_EQ(defaultSize, 0.5f);   // the standard screen

    FeatureControl* code = Load(lines, L"CODE");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->m_strSequence, CString(L"1"));
    EXPECT_TRUE(code->m_strDescription.IsEmpty());
    EXPECT_EQ(code->m_cConnect, L'n');
    EXPECT_EQ(code->m_nSmooth, 0);
    EXPECT_EQ(code->m_strLineLayer, CString(L"0"));
    EXPECT_EQ(code->m_nLineColour, 0);
    EXPECT_EQ(code->m_nMarkerSymbol, 2);
    EXPECT_EQ(code->m_fMarkerSize, defaultSize);
    EXPECT_EQ(code->m_nMarkerColour, 0);
    EXPECT_EQ(code->m_nDtmExclude, 0);
    EXPECT_EQ(code->m_dUnitScale, 1.0);
    EXPECT_EQ(code->m_nColumn31, 0);

    FeatureControl* ep = m_doc.FindFeatNotDefault(L"EP");
    ASSERT_NE(ep, nullptr);
    EXPECT_EQ(ep->m_strSequence, CString(L"2"));
    EXPECT_EQ(ep->m_strDescription, CString(L"Edge of pavement"));
    EXPECT_TRUE(ep->IsConnected());
    EXPECT_EQ(ep->m_nSmooth, 1);                     // LINES absent: smooth
    EXPECT_EQ(ep->m_strLineLayer, CString(L"0"));    // fewer than 12 commas
    EXPECT_EQ(ep->m_nMarkerSymbol, 2);

    FeatureControl* fence = m_doc.FindFeatNotDefault(L"FENCE");
    ASSERT_NE(fence, nullptr);
    EXPECT_EQ(fence->m_strDescription, CString(L"Wire, barbed, 4 strand"));
    EXPECT_EQ(fence->m_cConnect, L'y');
    EXPECT_EQ(fence->m_nSmooth, 1);                  // CONNECT 1, LINES 0
    EXPECT_EQ(fence->m_strLineLayer, CString(L"FENCES"));
    EXPECT_EQ(fence->m_nLineColour, 3);
    EXPECT_EQ(fence->m_nMarkerSymbol, 5);
    EXPECT_EQ(fence->m_fMarkerSize, 0.12f);          // four characters of 0.125
    EXPECT_EQ(fence->m_nMarkerColour, 7);
    EXPECT_EQ(fence->m_nDtmExclude, 1);
    EXPECT_EQ(fence->m_strUnit, CString(L"M"));
    EXPECT_EQ(fence->m_nUnitGeometry, 2);
    EXPECT_EQ(fence->m_dUnitScale, 0.5);
    EXPECT_EQ(fence->m_nColumn31, 9);

    FeatureControl* curb = m_doc.FindFeatNotDefault(L"CURB");
    ASSERT_NE(curb, nullptr);
    EXPECT_EQ(curb->m_nSmooth, 0);                   // CONNECT 1, LINES 1: straight
    EXPECT_EQ(curb->m_nMarkerSymbol, 2);             // present but empty
    EXPECT_EQ(curb->m_fMarkerSize, defaultSize);
    EXPECT_EQ(curb->m_dUnitScale, 1.0);

    FeatureControl* wall = m_doc.FindFeatNotDefault(L"WALL");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->m_nLineColour, 0);

    FeatureControl* pole = m_doc.FindFeatNotDefault(L"POLE");
    ASSERT_NE(pole, nullptr);
    EXPECT_EQ(pole->m_cConnect, L'n');
    EXPECT_EQ(pole->m_nSmooth, 0);                   // CONNECT 0 ignores LINES
    EXPECT_EQ(pole->m_nLineColour, 12);

    EXPECT_EQ(m_doc.FindFeatNotDefault(key60), nullptr);
    FeatureControl* longKey = m_doc.FindFeatNotDefault(key60.Left(50));
    ASSERT_NE(longKey, nullptr);
    EXPECT_EQ(longKey->m_strSequence, CString(L"7"));

    EXPECT_EQ(m_doc.GetCount(), 8);
    EXPECT_EQ(m_automap.GetCount(), 7);
    // The list texts are sorted by code.
    ASSERT_EQ(m_doc.GetListStrings().size(), 8u);
    EXPECT_EQ(m_doc.GetListStrings()[0], CString(L"CODE"));
    EXPECT_EQ(m_doc.GetListStrings()[1], CString(L"CURB - Curb"));
}

// Numbers that do not fit their member read as 0, like text that is no
// number, so no infinity or NaN reaches the map's styles.
TEST_F(AutomapTest, RealsOutOfRangeReadAsZero)
{
    FeatureControl* big = Load("BIG,Big,,,,,,,,,,0,L,,1,,0,,,,1,9e99,1,0,U,1,1e999\n"
                               "NAN,NaN,,,,,,,,,,0,L,,1,,0,,,,1,nan,1,0,U,1,inf\n",
                               L"BIG");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->m_fMarkerSize, 0.0f);
    EXPECT_EQ(big->m_dUnitScale, 0.0);
    FeatureControl* nan = m_doc.FindFeatNotDefault(L"NAN");
    ASSERT_NE(nan, nullptr);
    EXPECT_EQ(nan->m_fMarkerSize, 0.0f);
    EXPECT_EQ(nan->m_dUnitScale, 0.0);
}

// Numbers in the file are read and written with a decimal point whatever
// the user's locale.
TEST_F(AutomapTest, NumbersIgnoreTheLocale)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    FeatureControl* code = Load("CODE,Code,,,,,,,,,,0,L,,1,,0,,,,1,1.25,1,0,U,1,2.5\n", L"CODE");
    AutomapObjectVL* entry = m_automap.Lookup(L"CODE");
    const bool set = entry && entry->SetFieldFloat(22, 0.75);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->m_fMarkerSize, 1.25f);
    EXPECT_EQ(code->m_dUnitScale, 2.5);
    ASSERT_TRUE(set);
    EXPECT_EQ(entry->GetField(22), CString(L"0.750000"));
}

TEST_F(AutomapTest, LaterLineWithTheSameKeyWinsAndBlankLinesAddNoCode)
{
    FeatureControl* tree = Load("TREE,First\n\nTREE,Second\nBUSH,Bush\n", L"TREE");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->m_strDescription, CString(L"Second"));
    EXPECT_EQ(tree->m_strSequence, CString(L"3"));   // running number in file order
    EXPECT_EQ(m_doc.GetCount(), 5);                  // default + four lines
    EXPECT_EQ(m_automap.GetCount(), 2);
    AutomapObjectVL* entry = m_automap.Lookup(L"TREE");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetFeature(), tree);
    EXPECT_EQ(entry->GetField(2), CString(L"Second"));
    EXPECT_EQ(m_automap.Lookup(L""), nullptr);

    // A second load starts afresh.
    tree = Load("OAK,Oak\n", L"OAK");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(m_automap.GetCount(), 1);
    EXPECT_EQ(m_automap.Lookup(L"TREE"), nullptr);
    EXPECT_EQ(m_doc.FindFeatNotDefault(L"TREE"), nullptr);
}

// A line of any length is one entry: a line read in pieces would come back
// as entries of its own and be written back as separate lines.
TEST_F(AutomapTest, LongLinesAreReadWhole)
{
    const std::string longDesc(5000, 'd');
    const std::string line = "LONG," + longDesc + ",,,,,,,,,,1,LAYER";
    Load(line + "\nNEXT,Next\n", L"LONG");
    FeatureControl* code = m_doc.FindFeatNotDefault(L"LONG");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->m_strDescription.GetLength(), 255);   // the column's own limit
    EXPECT_EQ(code->m_strLineLayer, CString(L"LAYER"));
    EXPECT_EQ(code->m_cConnect, L'y');
    ASSERT_NE(m_doc.FindFeatNotDefault(L"NEXT"), nullptr);
    EXPECT_EQ(m_doc.FindFeatNotDefault(L"NEXT")->m_strSequence, CString(L"2"));
    EXPECT_EQ(m_doc.GetCount(), 3);
    // Written back, the line is still one line.
    ASSERT_TRUE(m_automap.WriteFileEncoded(kFile, 0));
    const std::string written = Read();
    EXPECT_NE(written.find("\n" + line + ","), std::string::npos);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 3);   // header and two codes
}

// The byte-order mark tells the encoding; without one the file is 8-bit.
TEST_F(AutomapTest, EncodingsReadTheSame)
{
    const std::wstring text = vl::enc::FromUtf8(kHeader) + L"B\u00D6,B\u00F6schung \u00B0,,,,,,,,,,1,LAYER\u00C4\n";
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"8-bit", vl::enc::ToCp1252(text)},
        {"UTF-8", "\xEF\xBB\xBF" + vl::enc::ToUtf8(text)},
        {"UTF-16LE", "\xFF\xFE" + vl::enc::ToUtf16LE(text)},
        {"UTF-16LE CR LF",
         "\xFF\xFE" + vl::enc::ToUtf16LE(L"KEY,DESC\r\nB\u00D6,B\u00F6schung \u00B0,,,,,,,,,,1,LAYER\u00C4\r\n")},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        Write(f.bytes);
        ASSERT_EQ(m_doc.LoadFile(kFile), 1);
        FeatureControl* entry = m_doc.FindFeatNotDefault(L"B\u00D6");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_strDescription, CString(L"B\u00F6schung \u00B0"));
        EXPECT_EQ(entry->m_strLineLayer, CString(L"LAYER\u00C4"));
        EXPECT_TRUE(entry->IsConnected());
        EXPECT_EQ(m_automap.GetCount(), 1);
    }
}

TEST_F(AutomapTest, OnlyCsvFilesAreLoadedAndAMissingFileIsReported)
{
    Load("TREE,Tree\n", L"TREE");

    EXPECT_EQ(m_doc.LoadFile(L"\\VL Projects\\Job1\\Job1_automap.txt"), 0);
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_EQ(m_doc.LoadFile(L"\\VL Projects\\Job1\\missing.CSV"), -1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(21814)));
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(21815)));
    EXPECT_FALSE(CPrompt::Shown()[0].message.IsEmpty());
    // Nothing changed.
    EXPECT_NE(m_doc.FindFeatNotDefault(L"TREE"), nullptr);
    EXPECT_EQ(m_automap.GetCount(), 1);
    EXPECT_EQ(m_automap.GetFilePath(), CString(kFile));

    // A name that holds ".csv" anywhere, in any case, is read.
    const wchar_t upper[] = L"\\VL Projects\\Job1\\CODES.CSV.bak";
    Write(kHeader + "OAK,Oak\n", upper);
    EXPECT_EQ(m_doc.LoadFile(upper), 1);
    EXPECT_NE(m_doc.FindFeatNotDefault(L"OAK"), nullptr);
}

// Code libraries past the input limits are refused by name and limit, and
// the codes already loaded stay. The files are written a piece at a time (a
// sparse file for the line without an end), never held by the test.
TEST_F(AutomapTest, FilesPastTheLimitsAreRefusedAndTheCodesStay)
{
    Load("TREE,Tree\n", L"TREE");
    const wchar_t hostile[] = L"\\VL Projects\\Job1\\hostile.csv";
    const std::string host = vl::test::HostPath(hostile);
    const vl::test::HostileFile cases[] = {
        {"one line of 256 MB", [](std::ofstream&) {}, 256u << 20, L"65,536 characters"},
        {"one line just past the limit",
         [](std::ofstream& out) { out << kHeader << "LONG," << std::string(vl::limits::kLineChars, 'd') << "\n"; }, 0,
         L"65,536 characters"},
        {"one code too many",
         [](std::ofstream& out) {
             out << kHeader;
             for (std::size_t i = 0; i <= vl::limits::kCodes; ++i)
                 out << "C" << i << ",Code " << i << "\n";
         },
         0, L"20,000 entries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPrompt::ResetTestHook();
        vl::test::WriteHostileFile(host, c.write, c.sparseSize);
        EXPECT_EQ(m_doc.LoadFile(hostile), -1);
        vl::test::ExpectOnePromptNaming(hostile, c.told);
        EXPECT_NE(m_doc.FindFeatNotDefault(L"TREE"), nullptr);
        EXPECT_EQ(m_automap.GetCount(), 1);
        EXPECT_EQ(m_automap.GetFilePath(), CString(kFile));
    }
    std::filesystem::remove(host);
}

TEST_F(AutomapTest, RecordsKeepTheLineAndFieldsAreEditedInPlace)
{
    AutomapObjectVL entry;
    entry.SetRecord(L"TREE");
    EXPECT_EQ(entry.GetRecord(), CString(L"TREE") + CString(L',', 31));
    EXPECT_EQ(entry.CountFields(), 32);
    ASSERT_TRUE(entry.SetFieldText(13, L"VEG"));
    EXPECT_EQ(entry.GetRecord(), CString(L"TREE") + CString(L',', 12) + L"VEG" + CString(L',', 19));
    ASSERT_TRUE(entry.SetFieldInt(12, 1));
    ASSERT_TRUE(entry.SetFieldFloat(22, 0.25));
    EXPECT_EQ(entry.GetField(12), CString(L"1"));
    EXPECT_EQ(entry.GetField(22), CString(L"0.250000"));
    EXPECT_EQ(entry.CountFields(), 32);
    EXPECT_FALSE(entry.SetField(33, L"x"));

    // 40 fields stay 40; line ends are dropped; quoted commas separate nothing.
    entry.SetRecord(CString(L"A") + CString(L',', 39) + L"\r\n");
    EXPECT_EQ(entry.CountFields(), 40);
    EXPECT_EQ(entry.GetRecord().Right(1), CString(L","));
    entry.SetRecord(L"F,\"a, b\",x\n");
    EXPECT_EQ(entry.CountFields(), 32);
    EXPECT_EQ(entry.GetField(2), CString(L"\"a, b\""));
    ASSERT_TRUE(entry.SetField(3, L"y"));
    EXPECT_EQ(entry.GetRecord().Left(12), CString(L"F,\"a, b\",y,,"));
}

// The writer puts back the header as read and every entry's line, in the
// collection's order and the program's text encoding; reading the result
// gives the same codes.
TEST_F(AutomapTest, WriteFileRoundTripsAndReplacesTheFileWhole)
{
    Load("TREE,\"Tree, deciduous\",,,,,,,,,,1,VEG,,3\nBUSH,Bush\n", L"TREE");
    ASSERT_TRUE(m_automap.WriteFile());
    // Written as text, so line ends are CR LF as on the device.
    std::string header = kHeader;
    header.insert(header.size() - 1, "\r");
    const std::string written = Read();
    EXPECT_EQ(written, header + "BUSH,Bush" + std::string(30, ',') + "\r\n" +
                           "TREE,\"Tree, deciduous\",,,,,,,,,,1,VEG,,3" + std::string(17, ',') + "\r\n");
    ASSERT_EQ(m_doc.LoadFile(kFile), 1);
    FeatureControl* tree = m_doc.FindFeatNotDefault(L"TREE");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->m_strDescription, CString(L"Tree, deciduous"));
    EXPECT_EQ(tree->m_strLineLayer, CString(L"VEG"));
    EXPECT_EQ(tree->m_nLineColour, 3);
    ASSERT_TRUE(m_automap.WriteFile());
    EXPECT_EQ(Read(), written);   // written again: the same file

    // The text encodings of the program's setting.
    ASSERT_TRUE(m_automap.WriteFileEncoded(nullptr, 2));
    EXPECT_EQ(Read().substr(0, 3), "\xEF\xBB\xBF");
    ASSERT_TRUE(m_automap.WriteFileEncoded(nullptr, 3));
    const std::string utf16 = Read();
    EXPECT_EQ(utf16.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(vl::enc::FromUtf16LE(utf16.substr(2)).substr(0, 4), L"KEY,");
    ASSERT_EQ(m_doc.LoadFile(kFile), 1);
    ASSERT_NE(m_doc.FindFeatNotDefault(L"TREE"), nullptr);
    EXPECT_EQ(m_doc.FindFeatNotDefault(L"TREE")->m_strDescription, CString(L"Tree, deciduous"));
    EXPECT_EQ(m_automap.GetCount(), 2);

    // Text that 8-bit cannot hold is written as UTF-8 rather than lost.
    Write("\xEF\xBB\xBF" + kHeader + vl::enc::ToUtf8(L"\u0414OM,\u0414\u043e\u043c \u00f6\n"));
    ASSERT_EQ(m_doc.LoadFile(kFile), 1);
    ASSERT_TRUE(m_automap.WriteFileEncoded(nullptr, 0));
    EXPECT_EQ(Read().substr(0, 3), "\xEF\xBB\xBF");
    ASSERT_EQ(m_doc.LoadFile(kFile), 1);
    ASSERT_NE(m_doc.FindFeatNotDefault(L"\u0414OM"), nullptr);
    EXPECT_EQ(m_doc.FindFeatNotDefault(L"\u0414OM")->m_strDescription, CString(L"\u0414\u043e\u043c \u00f6"));
    // Text that fits stays 8-bit.
    Write("\xEF\xBB\xBF" + kHeader + vl::enc::ToUtf8(L"B\u00D6,B\u00f6schung \u20ac\n"));
    ASSERT_EQ(m_doc.LoadFile(kFile), 1);
    ASSERT_TRUE(m_automap.WriteFileEncoded(nullptr, 0));
    EXPECT_EQ(Read(), header + "B\xD6,B\xF6schung \x80" + std::string(30, ',') + "\r\n");

    // A header read from a file that ended without a line break still ends
    // its line.
    Write("KEY,DESC");
    ASSERT_EQ(m_doc.LoadFile(kFile), 1);
    EXPECT_EQ(m_automap.GetHeader(), CString(L"KEY,DESC"));
    auto* added = new AutomapObjectVL;
    added->SetRecord(L"OAK,Oak");
    m_automap.MapSetAt(L"OAK", added);
    ASSERT_TRUE(m_automap.WriteFile());
    EXPECT_EQ(Read(), "KEY,DESC\r\nOAK,Oak" + std::string(30, ',') + "\r\n");

    // A file that cannot be written is reported, and nothing is left behind.
    const std::string before = Read();
    ASSERT_TRUE(vl::file::CreateDirectories(L"\\VL Projects\\Job1\\folder.csv"));
    EXPECT_FALSE(m_automap.WriteFile(L"\\VL Projects\\Job1\\folder.csv"));
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(27445)));
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(27446)));
    EXPECT_EQ(Read(), before);
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(vl::path::ToHost(L"\\VL Projects\\Job1"))) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2);   // the automap file and the folder
}

TEST_F(AutomapTest, DefaultMarkerSizeFollowsDeviceAndScreen)
{
    EXPECT_EQ(CEdFcfDoc::DefaultMarkerSize(), 0.5f);
    m_app.GetHiDpi()->SetDensity(192, 192);
    EXPECT_EQ(CEdFcfDoc::DefaultMarkerSize(), 1.0f);
    m_app.SetDeviceType(1947);
    EXPECT_FLOAT_EQ(CEdFcfDoc::DefaultMarkerSize(), 0.4f);
    FeatureControl* code = Load("CODE\n", L"CODE");
    ASSERT_NE(code, nullptr);
    EXPECT_FLOAT_EQ(code->m_fMarkerSize, 0.4f);
    m_app.SetDeviceType(0);
    m_app.GetHiDpi()->SetDensity(96, 96);
}

} // namespace
