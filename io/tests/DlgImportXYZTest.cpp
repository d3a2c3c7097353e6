// The ASCII coordinate import line by line: the four layouts, empty and
// quoted comma fields, descriptions and notes, automatic ids, bad lines and
// the question they ask, overwriting, raw records, and the line reader's
// limits.
#include "../../raw/reduce/tests/ProjectRawTestSupport.h"

#include "DlgImportXYZ.h"
#include "LoadStr.h"
#include "FileExportTestSupport.h"
#include "TextFields.h"

#include <filesystem>

namespace {

constexpr const wchar_t* kImportDbf = L"\\VL Projects\\Job1\\Job1.dbf";
constexpr const wchar_t* kImportFile = L"\\VL Data\\points.csv";

class DlgImportXYZTest : public ProjectRawTest {
protected:
    void SetUp() override
    {
        ProjectRawTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Data"));
        std::filesystem::remove(vl::test::HostPath(kImportDbf));
        ASSERT_EQ(m_points->OpenDatabase(kImportDbf), 1);
        WriteRaw({"JB,NMJob1,DT03-05-2024,TM07:08:09"});
    }
    int Import(const std::string& text, int layout, wchar_t delimiter = L',', BOOL raw = TRUE, BOOL overwrite = FALSE)
    {
        vl::test::WriteHostFile(vl::test::HostPath(kImportFile), text);
        CDlgImportXYZ dlg;
        dlg.m_strFileName = kImportFile;
        dlg.m_nLayout = layout;
        dlg.m_cDelimiter = delimiter;
        dlg.m_bRawRecords = raw;
        dlg.m_bOverwrite = overwrite;
        return dlg.ImportFile();
    }
    std::vector<UINT> PromptTexts() const
    {
        std::vector<UINT> out;
        for (const auto& p : CPrompt::Shown())
            for (UINT id : {25110u, 25112u, 16302u})
                if (p.message.Find(CString(CLoadStr(id)).Left(12)) == 0)
                    out.push_back(id);
        return out;
    }
};

struct ImportCase {
    const char* what;
    int layout;
    wchar_t delimiter;
    std::string text;
    int stored;
    const wchar_t* id;   // the point looked at
    double n, e, z;      // -1: unset
    const wchar_t* desc;
    const wchar_t* note;
    std::vector<UINT> prompts;
};

TEST_F(DlgImportXYZTest, LinesAsPoints)
{
    const double unset = Pnt::kUnset;
    const ImportCase cases[] = {
        {"empty elevation keeps the description in its column", 1, L',', "P1,100,200,,TREE\n", 1, L"P1", 100, 200,
         0.0, L"TREE", L"", {}},
        {"layout 3, blank delimiter: the rest of the line split", 3, L' ',
         "7 5000 1000 12.5 OAK big tree by the gate\n", 1, L"7", 5000, 1000, 12.5, L"OAK", L"big tree by the gate",
         {}},
        {"layout 3: a word elevation is the description", 3, L',', "7,5000,1000,TREE\n", 1, L"7", 5000, 1000, 0.0,
         L"TREE", L"", {}},
        {"a full stop elevation stays unset", 1, L',', "P2,1,2,.,X\n", 1, L"P2", 1, 2, 0.0, L"X", L"", {}},
        {"a word coordinate in layout 1 stays unset", 1, L',', "P3,abc,200,5\n", 1, L"P3", unset, 200, 5, L"", L"",
         {}},
        {"a word coordinate in layout 3 is a bad line", 3, L',', "P3,abc,200,5\n", 0, nullptr, 0, 0, 0, L"", L"",
         {25112}},
        {"two fields are a bad line", 1, L',', "P4,100\n", 0, nullptr, 0, 0, 0, L"", L"", {25112}},
        {"a leading comma: no id field", 1, L',', ",5000,1000,12\n", 1, L"5000", 1000, 12, 0.0, L"", L"", {}},
        {"layouts 0 and 2 skip the first line", 0, L',', "P5,1,2,3\nP6,4,5,6\n", 1, L"P6", 4, 5, 6, L"", L"", {}},
        {"layout 2", 2, L',', "P5,1,2,3\nP6,4,5,6,FENCE post\n", 1, L"P6", 4, 5, 6, L"FENCE", L"post", {}},
        {"a quoted description with the delimiter is one field", 1, L',',
         "Q1,1,2,3,\"TREE, OAK \"\"big\"\"\",a note\n", 1, L"Q1", 1, 2, 3, L"TREE, OAK \"big\"", L"a note", {}},
        {"empty lines are not counted", 1, L',', "\n\nP7,1,2,3\n\n", 1, L"P7", 1, 2, 3, L"", L"", {}},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPoints();
        std::filesystem::remove(vl::test::HostPath(kImportDbf));
        ASSERT_EQ(m_points->OpenDatabase(kImportDbf), 1);
        CPrompt::ResetTestHook();
        CPrompt::ScriptAnswer(1);
        EXPECT_EQ(Import(c.text, c.layout, c.delimiter), c.stored);
        EXPECT_EQ(PromptTexts(), c.prompts);
        if (!c.id)
            continue;
        const CgPoint* p = Find(c.id);
        ASSERT_NE(p, nullptr);
        EXPECT_DOUBLE_EQ(p->getNorthing(), c.n);
        EXPECT_DOUBLE_EQ(p->getEasting(), c.e);
        EXPECT_DOUBLE_EQ(p->getElevation(), c.z);
        EXPECT_EQ(p->getDesc(), CString(c.desc));
        EXPECT_EQ(p->getNote(), CString(c.note));
        // Without a feature-code library that excludes the code, a surface
        // point.
        EXPECT_EQ(p->getDTMAttribute(), 1);
    }
}

// Blank and non-ASCII ids get automatic ids past the taken ones, and the
// notice about replaced ids comes once.
TEST_F(DlgImportXYZTest, AutomaticIds)
{
    Add(L"VL_Auto_1", 0, 0, 0);
    const int stored = Import("  ,1,2,3\nSt\xc3\xa4" "dt,4,5,6\n\xc3\xa9,7,8,9\n", 1);
    EXPECT_EQ(stored, 3);
    EXPECT_NE(Find(L"VL_Auto_2"), nullptr);
    EXPECT_NE(Find(L"VL_Auto_3"), nullptr);
    EXPECT_NE(Find(L"VL_Auto_4"), nullptr);
    EXPECT_EQ(PromptTexts(), std::vector<UINT>({16302}));
}

// Importing the same file twice with overwriting off asks on the first line
// (with its number, empty lines not counted); stopping ends the import.
TEST_F(DlgImportXYZTest, OverwriteOffAsksAndRawRecords)
{
    EXPECT_EQ(Import("\nA1,1,2,3,FENCE\nA2,4,5,6\n", 1), 2);
    const std::string raw = ReadRaw();
    EXPECT_NE(raw.find("--Import Coordinate File: \\VL Data\\points.csv"), std::string::npos);
    EXPECT_NE(raw.find("SP,PNA1,N 1.0000,E 2.0000,EL3.0000,--FENCE"), std::string::npos);
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);   // stop
    EXPECT_EQ(Import("\nA1,1,2,3,FENCE\nA2,4,5,6\n", 1), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    CString expected;
    expected.Format(CString(CLoadStr(25110)), 1);
    EXPECT_EQ(CPrompt::Shown()[0].message, expected);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(25111)));
    // With raw records off only the comment is written.
    const std::size_t before = ReadRaw().size();
    EXPECT_EQ(Import("B1,1,2,3\n", 1, L',', FALSE), 1);
    const std::string added = ReadRaw().substr(before);
    EXPECT_NE(added.find("--Import Coordinate File"), std::string::npos);
    EXPECT_EQ(added.find("SP,"), std::string::npos);
    // The next total-station shot follows the last stored point.
    EXPECT_EQ(m_app.GetTraverseCtrlBase()->GetPointId(), CString(L"B2"));
}

// A point store that refuses new points after a failed database write
// refuses the import's points: the import says so once and stops, and lifts
// the refusal when it ends, so that the next import stores again.
TEST_F(DlgImportXYZTest, RefusedAddsEndWithTheImport)
{
    m_store.SetAddRefused(1);
    EXPECT_EQ(Import("R1,1,2,3\nR2,1,2,3\n", 1), 0);
    CString notStored;
    notStored.Format(CString(CLoadStr(62462)), 1, CString(CLoadStr(62461)).GetString());
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, notStored);
    EXPECT_EQ(m_store.GetAddRefused(), 0);
    EXPECT_EQ(Import("R1,1,2,3\n", 1), 1);
    EXPECT_NE(Find(L"R1"), nullptr);
}

// A full disk: the first point that cannot be written ends the import with
// the system's reason, not as an id that exists; the points stored before
// are in the database when it is opened again.
TEST_F(DlgImportXYZTest, AFullDiskStopsWithItsReason)
{
    EXPECT_EQ(Import("K1,1,2,3\nK2,4,5,6\n", 1), 2);
    vl::filetest::ExpectFullDiskStop([&] { return Import("F1,1,2,3\nF2,4,5,6\nF3,7,8,9\n", 1); });
    ResetPoints();
    ASSERT_EQ(m_points->OpenDatabase(kImportDbf), 1);
    ASSERT_EQ(m_points->LoadFromDatabase(), 1);
    EXPECT_NE(Find(L"K1"), nullptr);
    EXPECT_NE(Find(L"K2"), nullptr);
    EXPECT_EQ(Find(L"F1"), nullptr);
}

// The line reader: a line over the limit is one bad line, never two; the
// comma filling grows the line however many commas it holds.
TEST_F(DlgImportXYZTest, LongLinesAndManyCommas)
{
    std::string text = "L1," + std::string(70000, '1') + ",2,3\nL2,1,2,3\n";
    CPrompt::ScriptAnswer(1);
    EXPECT_EQ(Import(text, 1), 1);
    EXPECT_EQ(PromptTexts(), std::vector<UINT>({25112}));
    EXPECT_NE(Find(L"L2"), nullptr);

    std::wstring commas(100000, L',');
    FillEmptyFields(commas);
    EXPECT_EQ(commas.size(), 100000u + 99998u);
    std::wstring shortLine = L",,";
    FillEmptyFields(shortLine);
    EXPECT_EQ(shortLine, L",,");
    std::wstring line = L",,a,,\"x,,y\",,";
    FillEmptyFields(line);
    EXPECT_EQ(line, L",,a, ,\"x,,y\", ,");
}

} // namespace
