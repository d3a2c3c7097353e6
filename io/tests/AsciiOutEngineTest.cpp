// The ASCII export engine over a project's raw file and point database:
// which records go out, their order, the header, the encodings, the
// failures, and files that a CSV reader splits into the same columns.
#include "../../raw/reduce/tests/ProjectRawTestSupport.h"

#include "AsciiOutEngine.h"
#include "AsciiOutFormatCollection.h"
#include "AsciiOutSpec.h"
#include "CgPointDB.h"
#include "CoordAvCollectionManager.h"
#include "LoadStr.h"
#include "ModelServices.h"
#include "ProgressWnd.h"
#include "RawRecord.h"

#include <filesystem>

namespace {

constexpr const wchar_t* kEngineDbf = L"\\VL Projects\\Job1\\Job1.dbf";
constexpr const wchar_t* kEngineOut = L"\\VL Projects\\Job1\\out.txt";

class UnicodeOutput : public CModelServices {
public:
    int GetEncodingType() override { return 1; }
};

// The encoding setting as the export dialog and the export's question set it.
class SettableEncoding : public CModelServices {
public:
    int GetEncodingType() override { return m_type; }
    void SetEncodingType(int type) override { m_type = type; }
    int m_type = 0;
};

class AsciiOutEngineTest : public ProjectRawTest {
protected:
    void SetUp() override
    {
        ProjectRawTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::remove(vl::test::HostPath(kEngineDbf));
        std::filesystem::remove(vl::test::HostPath(kEngineOut));
        ASSERT_EQ(m_points->OpenDatabase(kEngineDbf), 1);
        m_app.GetCoordAvManager()->Clear();
        m_spec.m_Precision = 2;
        m_spec.m_AngularFormat = 0;
    }
    void TearDown() override
    {
        m_app.GetCoordAvManager()->Clear();
        ProjectRawTest::TearDown();
    }
    void Store(const wchar_t* id, double n, double e, double z, const wchar_t* desc = L"")
    {
        Pnt value(id, e, n, z);
        value.SetDesc(desc);
        ASSERT_EQ(m_store.StorePoint(value, 1, 0, 6, 0, 0, 1, 0, 0, 0, 1, L""), 1) << id;
    }
    // A user format of these fields, chosen in the export settings.
    void UseFormat(std::vector<int> fields, int sort = vl::asciiout::SORT_DEFAULT)
    {
        auto* f = new CAsciiOutFormat;
        f->Set(L"Mine", &fields, 0, sort, vl::asciiout::TIME_GPS_WEEK);
        m_formats.Add(f);
        m_spec.m_OutputFormat = L"Mine";
    }
    int Export(CProgressWnd* progress = nullptr, const wchar_t* path = kEngineOut)
    {
        CAsciiOutEngine engine;
        m_summary = m_error = L"unset";
        return engine.ExportAscii(path, kRawPath, &m_spec, &m_store, &m_summary, &m_error, progress);
    }
    std::string Output() const { return vl::test::ReadHostFile(vl::test::HostPath(kEngineOut)); }

    CAsciiOutFormatCollection m_formats{nullptr};
    CAsciiOutSpec m_spec{&m_formats};
    CString m_summary, m_error;
};

// Standard and Extended come from the database alone: a missing raw file
// fails only the other formats.
TEST_F(AsciiOutEngineTest, BuiltInsNeverReadTheRawFile)
{
    Store(L"1", 100, 200, 10, L"FENCE");
    std::filesystem::remove(vl::test::HostPath(kRawPath));
    m_spec.m_OutputFormat = L"Standard";
    EXPECT_EQ(Export(), 1);
    EXPECT_EQ(Output(), "1,100.00,200.00,10.00,FENCE\n");
    EXPECT_EQ(m_summary, CString(L"Lines written: 1"));

    UseFormat({1, 5});
    EXPECT_EQ(Export(), 0);
    CString expected;
    expected.Format(CString(CLoadStr(16043)), L"Job1.raw");
    EXPECT_EQ(m_error, expected);
    EXPECT_EQ(m_summary, CString(L"Lines written: 0"));
}

// Which raw records make lines: the later record of an id, never a later
// stored point; database points without raw records; the selection.
TEST_F(AsciiOutEngineTest, RecordsTheExportKeeps)
{
    Store(L"A", 1, 1, 1, L"db");
    Store(L"B", 2, 2, 2, L"db");
    Store(L"C", 3, 3, 3, L"onlydb");
    Store(L"D", 4, 4, 4, L"db");
    WriteRaw({"JB,NMJob1,DT03-05-2024,TM07:08:09",
              "GS,PNA,N 1.0000,E 1.0000,EL1.0000,--first",
              "GS,PNA,N 1.0000,E 1.0000,EL1.0000,--second",
              "GS,PNB,N 2.0000,E 2.0000,EL2.0000,--observed",
              "SP,PNB,N 2.0000,E 2.0000,EL2.0000,--stored",
              "GS,PNGONE,N 9.0000,E 9.0000,EL9.0000,--notindb",
              "GS,PN,N 9.0000,E 9.0000,EL9.0000,--noid"});
    UseFormat({1, 38});
    const struct {
        const wchar_t* selection;
        const char* expected;
    } cases[] = {
        // The raw records refreshed from the database in raw order, the
        // empty id kept with "All"; the database-only point at the end.
        {L"aLL", "A,GNSS Point\nB,GNSS Point\n,GNSS Point\nC,\nD,\n"},
        {L"A,C", "A,GNSS Point\nC,\n"},
        {L"B-D", "B,GNSS Point\nC,\nD,\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.selection));
        m_spec.m_Selection = c.selection;
        ASSERT_EQ(Export(), 1);
        EXPECT_EQ(Output(), c.expected);
    }
}

// Extended writes each database point's line as the walk over the table
// reaches it: the lines are those of a user format of the same fields,
// which goes through the merged list of records, for every selection; a
// second table record of an id writes no second line.
TEST_F(AsciiOutEngineTest, ExtendedLinesAreThoseOfTheMergedRecords)
{
    Store(L"1", 100, 200, 10, L"FENCE");
    Store(L"2", 5, 6, 7, L"TREE, OAK");
    Store(L"10", 1, 2, 3);
    CgPointRecord again;
    again.name = L"2", again.east = 6, again.north = 5, again.elev = 7, again.code = L"TREE, OAK";
    ASSERT_EQ(m_points->GetDatabase()->RecAdd(again, 0), 1);
    ASSERT_EQ(m_points->GetDatabase()->RecCount(), 4);
    WriteRaw({"JB,NMJob1,DT03-05-2024,TM07:08:09"});
    const std::vector<int> extended = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const struct {
        const wchar_t* selection;
        int lines;
    } cases[] = {{L"All", 3}, {L"1-2", 2}, {L"10", 1}, {L"3-9", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.selection));
        m_spec.m_Selection = c.selection;
        m_spec.m_OutputFormat = L"Extended";
        ASSERT_EQ(Export(), 1);
        const std::string direct = Output();
        CString summary;
        summary.Format(L"Lines written: %d", c.lines);
        EXPECT_EQ(m_summary, summary);
        int index = -1;
        if (m_formats.Find(L"Mine", &index))
            m_formats.RemoveAt(index);
        UseFormat(extended);
        ASSERT_EQ(Export(), 1);
        EXPECT_EQ(Output(), direct);
        EXPECT_EQ(m_summary, summary);
    }
    m_spec.m_Selection = L"All";
    m_spec.m_OutputFormat = L"Extended";
    ASSERT_EQ(Export(), 1);
    EXPECT_EQ(Output(), "1,100.00,200.00,10.00,FENCE,,,,,,,\n2,5.00,6.00,7.00,\"TREE, OAK\",,,,,,,\n"
                        "10,1.00,2.00,3.00,,,,,,,,\n");
}

// Averaged points: with the averaged columns the measurements go out with
// their numbers and the final coordinates; without, the point goes once.
TEST_F(AsciiOutEngineTest, AveragedMeasurements)
{
    Store(L"AV", 10, 20, 30, L"avg");
    auto* entry = new CCoordAverager;
    entry->SetPoint(Find(L"AV"));
    ASSERT_EQ(m_app.GetCoordAvManager()->AddAverager(entry), 1);
    WriteRaw({"PA,PNAV,TI1", "GS,PN,N 10.1000,E 20.0000,EL30.0000,--m",
              "PA,PNAV,TI2", "GS,PN,N 9.9000,E 20.0000,EL30.0000,--m",
              "PA,PNAV,TI3", "GS,PN,N 10.0000,E 20.1000,EL30.0000,--m",
              "GS,PNAV,N 10.0000,E 20.0000,EL30.0000,--avg"});
    UseFormat({1, 2});
    m_spec.m_IncludeAvgMeas = 1;
    m_spec.m_IncludeHeader = 1;
    m_spec.m_Delimiter = 1;
    ASSERT_EQ(Export(), 1);
    // The header loses its blanks with the blank delimiter; a value holding
    // the delimiter is quoted.
    const std::string north = vl::enc::ToUtf8(GetAsciiFieldName(2).wstr());
    EXPECT_EQ(Output(), "Point " + north + " Northing(FinalAveraged) Easting(FinalAveraged) Elevation(FinalAveraged)\n"
                        "\"AV AVGMEAS:1\" 10.10 10.00 20.00 30.00\n"
                        "\"AV AVGMEAS:2\" 9.90 10.00 20.00 30.00\n"
                        "\"AV AVGMEAS:3\" 10.00 10.00 20.00 30.00\n");
    m_spec.m_IncludeAvgMeas = 0;
    m_spec.m_IncludeHeader = 0;
    m_spec.m_Delimiter = 0;
    ASSERT_EQ(Export(), 1);
    EXPECT_EQ(Output(), "AV,10.00\n");
}

// Sort by point id compares the lower-cased ids byte by byte (as
// "LC_ALL=C sort" does); sort 1002 orders the same way.
TEST_F(AsciiOutEngineTest, SortByPointId)
{
    for (const wchar_t* id : {L"b2", L"B10", L"a", L"Z"})
        Store(id, 1, 1, 1);
    WriteRaw({"JB,NMJob1,DT03-05-2024,TM07:08:09"});
    for (int sort : {vl::asciiout::SORT_DEFAULT, vl::asciiout::SORT_POINT_ID, vl::asciiout::SORT_MEASUREMENT_TYPE}) {
        SCOPED_TRACE(sort);
        m_formats.RemoveAt(3);
        UseFormat({1}, sort);
        ASSERT_EQ(Export(), 1);
        EXPECT_EQ(Output(), sort == vl::asciiout::SORT_DEFAULT ? "b2\nB10\na\nZ\n" : "a\nB10\nb2\nZ\n");
    }
}

// A code holding the delimiter or a double quote is quoted, so that a CSV
// reader finds the same columns; the plain and Unicode encodings byte for
// byte (LF line ends, the UTF-8 byte-order mark with Unicode).
TEST_F(AsciiOutEngineTest, QuotingAndEncodings)
{
    Store(L"1", 100, 200, 10, L"TREE, OAK \"big\"");
    Store(L"2", 5, 6, 7, L"Stra\u00dfe");
    m_spec.m_OutputFormat = L"Standard";
    ASSERT_EQ(Export(), 1);
    EXPECT_EQ(Output(), "1,100.00,200.00,10.00,\"TREE, OAK \"\"big\"\"\"\n2,5.00,6.00,7.00,Stra\xdf" "e\n");
    {
        UnicodeOutput unicode;
        ScopedServices<CModelServices> installed(&unicode);
        ASSERT_EQ(Export(), 1);
    }
    const std::string utf8 = Output();
    EXPECT_EQ(utf8, "\xEF\xBB\xBF" "1,100.00,200.00,10.00,\"TREE, OAK \"\"big\"\"\"\n2,5.00,6.00,7.00,Stra\xc3\x9f" "e\n");
    bool ok = false;
    const std::string columns = vl::test::RunCommand(
        "python3 -c \"import csv,sys; print([len(r) for r in csv.reader(open(sys.argv[1], encoding='utf-8-sig'))])\" '" +
            vl::test::HostPath(kEngineOut) + "'",
        ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(columns, "[5, 5]\n");
}

// With the plain encoding, the values it cannot hold are counted once
// before anything is written: Cancel writes nothing, UTF-8 writes the file
// in UTF-8 (Python reads the ids back) and makes UTF-8 the setting, so the
// next export asks nothing. A character the code page holds asks nothing.
TEST_F(AsciiOutEngineTest, ValuesThePlainEncodingCannotHoldAskFirst)
{
    Store(L"\u6771" L"333", 100, 200, 10, L"\u6771 gate");
    Store(L"2", 5, 6, 7, L"Stra\u00dfe");
    m_spec.m_OutputFormat = L"Standard";
    SettableEncoding encoding;
    ScopedServices<CModelServices> installed(&encoding);
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(Export(), 0);
    EXPECT_EQ(m_error, CString(CLoadStr(16039)));
    EXPECT_FALSE(std::filesystem::exists(vl::test::HostPath(kEngineOut)));
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    CString asked;
    asked.Format(CString(CLoadStr(62463)), 2);
    EXPECT_EQ(CPrompt::Shown()[0].message, asked);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"ASCII Export"));
    EXPECT_EQ(CPrompt::Shown()[0].labels[0], CString(L"UTF-8"));
    EXPECT_EQ(CPrompt::Shown()[0].labels[1], CString(L"Cancel"));
    EXPECT_EQ(encoding.m_type, 0);

    CPrompt::ScriptAnswer(1);
    EXPECT_EQ(Export(), 1);
    EXPECT_EQ(m_summary, CString(L"Lines written: 2"));
    EXPECT_EQ(encoding.m_type, 1);
    bool ok = false;
    const std::string ids = vl::test::RunCommand(
        "python3 -c \"import csv,sys; print(ascii(sorted(r[0] for r in csv.reader(open(sys.argv[1], "
        "encoding='utf-8-sig')))))\" '" + vl::test::HostPath(kEngineOut) + "'",
        ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ids, "['2', '\\u6771333']\n");
    EXPECT_EQ(Export(), 1);
    EXPECT_EQ(CPrompt::Shown().size(), 2u);

    // The plain code page holds the sharp s.
    encoding.m_type = 0;
    m_spec.m_Selection = L"2";
    EXPECT_EQ(Export(), 1);
    EXPECT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(Output(), "2,5.00,6.00,7.00,Stra\xdf" "e\n");
}

// A user format without fields (none chosen, or only empty ones) is
// refused with its name before any file is written, not written as one
// empty line a point.
TEST_F(AsciiOutEngineTest, AFormatWithoutFieldsIsRefused)
{
    Store(L"1", 1, 2, 3);
    Store(L"2", 4, 5, 6);
    for (const std::vector<int>& fields : {std::vector<int>{}, std::vector<int>{0, 0}}) {
        int index = -1;
        if (m_formats.Find(L"Mine", &index))
            m_formats.RemoveAt(index);
        UseFormat(fields);
        EXPECT_EQ(Export(), 0);
        CString refused;
        refused.Format(CString(CLoadStr(62466)), L"Mine");
        EXPECT_EQ(m_error, refused);
        EXPECT_FALSE(std::filesystem::exists(vl::test::HostPath(kEngineOut)));
    }
}

// Cancelling before the file is opened writes nothing; an unwritable path
// fails with its message and a summary of 0 lines.
TEST_F(AsciiOutEngineTest, CancelAndUnwritablePath)
{
    Store(L"1", 1, 2, 3);
    WriteRaw({"GS,PN1,N 1.0000,E 2.0000,EL3.0000,--x"});
    UseFormat({1});
    {
        CProgressWnd progress(nullptr, L"ASCII Export");
        CWnd* button = progress.GetDlgItem(CProgressWnd::IDC_PROGRESS_CANCEL);
        progress.PostMessage(WM_COMMAND, MAKELONG(CProgressWnd::IDC_PROGRESS_CANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
        EXPECT_EQ(Export(&progress), 0);
        EXPECT_EQ(m_error, CString(CLoadStr(16039)));
        EXPECT_FALSE(std::filesystem::exists(vl::test::HostPath(kEngineOut)));
        progress.DestroyWindow();
    }
    EXPECT_EQ(Export(nullptr, L"\\VL Projects\\No Such Folder\\out.txt"), 0);
    EXPECT_EQ(m_error, CString(CLoadStr(16041)));
    EXPECT_EQ(m_summary, CString(L"Lines written: 0"));
}

} // namespace
