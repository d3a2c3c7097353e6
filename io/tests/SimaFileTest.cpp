// SIMA files: the records the export writes, their code-page-932 bytes as
// iconv reads them, and the import of such files (encodings, line ends,
// fields, refused ids) back into a project.
#include "FileExportTestSupport.h"

#include "CoordsServices.h"
#include "LoadStr.h"
#include "SimaFile.h"
#include "SurveyUtility.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SimaFileTest : public FileExportTest {
protected:
    int Export(const wchar_t* name = L"out.sim")
    {
        SimaFile sima;
        m_error.Empty();
        const int ok = sima.Export(Path(name).c_str(), L"Job1", &m_error);
        m_notice = sima.GetNotice();
        return ok;
    }
    int Import(const std::string& bytes)
    {
        vl::test::WriteHostFile(Host(L"in.sim"), bytes);
        SimaFile sima;
        return sima.Import(Path(L"in.sim").c_str());
    }
    void Expect(const wchar_t* id, double n, double e, double z, const wchar_t* desc)
    {
        CgPoint* p = Find(id);
        ASSERT_NE(p, nullptr) << vl::enc::ToUtf8(id);
        EXPECT_DOUBLE_EQ(p->getNorthing(), n);
        EXPECT_DOUBLE_EQ(p->getEasting(), e);
        EXPECT_DOUBLE_EQ(p->getElevation(), z);
        EXPECT_EQ(p->getDesc(), CString(desc));
    }

    FileExportCoords m_coords;
    ScopedServices<CCoordsServices> m_installed{&m_coords};
    CString m_error, m_notice;
};

// The header alone for an empty project, "Z01,0," for a JGD2K system; the
// point records in the coordinate order, notes after the elevation, LF
// line ends, and the bytes in code page 932.
TEST_F(SimaFileTest, ExportedRecords)
{
    ASSERT_EQ(Export(), 1);
    EXPECT_EQ(Bytes(L"out.sim"), "G00,4,Job1,\nZ00,\nZ01,\n");
    m_coords.m_Key = L"JGD2K-09";
    ASSERT_EQ(Export(), 1);
    EXPECT_EQ(Bytes(L"out.sim"), "G00,4,Job1,\nZ00,\nZ01,0,\n");

    Store(L"1", 100.5, 200.25, 10, L"\u8868\u793a", L"N1");
    Store(L"2", -3, 4, Pnt::kUnset, L"CP");
    Store(L"3", 7, 8, 0, L"\u00e9t\u00e9");
    const struct {
        int order;
        const char* bytes;
    } cases[] = {
        {1, "A01,1,\x95\x5c\x8e\xa6,100.500000,200.250000,+10.000000,N1,\nA01,2,CP,-3.000000,4.000000,-99999999.000000,\n"
            "A01,3,?t?,7.000000,8.000000,0.000000,\n"},
        {4, "A01,1,\x95\x5c\x8e\xa6,100.500000,200.250000,+10.000000,N1,\nA01,2,CP,-3.000000,4.000000,-99999999.000000,\n"
            "A01,3,?t?,7.000000,8.000000,0.000000,\n"},
        {2, "A01,1,\x95\x5c\x8e\xa6,200.250000,100.500000,+10.000000,N1,\nA01,2,CP,4.000000,-3.000000,-99999999.000000,\n"
            "A01,3,?t?,8.000000,7.000000,0.000000,\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        m_app.GetUtil()->SetCoordinateOrder(c.order);
        ASSERT_EQ(Export(), 1);
        EXPECT_EQ(Bytes(L"out.sim"), std::string("G00,4,Job1,\nZ00,\nZ01,0,\nA00,\n") + c.bytes + "A99,\nG99\n");
    }
    m_app.GetUtil()->SetCoordinateOrder(1);
    CString changed;
    changed.Format(CString(CLoadStr(62442)), 1);
    EXPECT_EQ(m_notice, changed);
    // iconv reads the description back.
    const std::string text =
        vl::filetest::Run("iconv -f CP932 -t UTF-8 " + vl::filetest::Quote(Host(L"out.sim")));
    EXPECT_NE(text.find("A01,1,\xE8\xA1\xA8\xE7\xA4\xBA,"), std::string::npos) << text;

    // Ids with letters: running numbers after one notice.
    Store(L"B7", 1, 1, 1);
    CPrompt::ResetTestHook();
    ASSERT_EQ(Export(), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"SIMA File Export"));
    EXPECT_NE(Bytes(L"out.sim").find("\nA01,4,,1.000000,1.000000,+1.000000,\nA99,"), std::string::npos);
}

// What the import takes from each line: the A01 records alone, trimmed ids
// and descriptions, the first coordinate as the northing for the orders 1
// and 4, empty or "." elevations, fields that are not numbers, and the line
// ends of either system.
TEST_F(SimaFileTest, ImportedFields)
{
    m_app.GetUtil()->SetCoordinateOrder(4);
    const std::string file = "G00,4,Other,\n"
                             "\n"
                             "A01, 11 , Kerb ,100.5,200.5,10.25,note,\n"
                             "A01,12,\x95\x5c,1,2,,\r\n"
                             "A01,13,,3,4,.\r\n"
                             "A01,14,x,5,6,7\r\n"
                             "A01,15,y,1e3,abc,8\n"
                             "A01 ,16,z,1,2,3\n"
                             "A01,17,last,9,10,11";
    EXPECT_EQ(Import(file), 6);
    Expect(L"11", 100.5, 200.5, 10.25, L"Kerb");
    Expect(L"12", 1, 2, 0, L"\u8868");       // no elevation: a 2D point at 0
    Expect(L"13", 3, 4, 0, L"");
    Expect(L"14", 5, 6, 7, L"x");            // CR LF: the last field still reads
    Expect(L"15", Pnt::kUnset, Pnt::kUnset, 8, L"y");
    EXPECT_EQ(Find(L"16"), nullptr);
    Expect(L"17", 9, 10, 11, L"last");

    m_app.GetUtil()->SetCoordinateOrder(2);
    EXPECT_EQ(Import("A01,21,,1,2,3\n"), 1);
    Expect(L"21", 2, 1, 3, L"");
    m_app.GetUtil()->SetCoordinateOrder(1);

    // A mark chooses the encoding.
    EXPECT_EQ(Import("\xEF\xBB\xBF" "A01,31,\xE8\xA1\xA8,1,2,3\n"), 1);
    Expect(L"31", 1, 2, 3, L"\u8868");
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("A01,32,d,1,2,3\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    EXPECT_EQ(Import(utf16), 1);
    Expect(L"32", 1, 2, 3, L"d");

    SimaFile sima;
    EXPECT_EQ(sima.Import(Path(L"missing.sim").c_str()), -1);
}

// Ids that exist, and ids too long to keep, ask once a line: the first
// answer goes on, the second stops; nothing is overwritten.
TEST_F(SimaFileTest, ExistingIdsAsk)
{
    Store(L"1", 1, 1, 1, L"mine");
    Store(L"2", 2, 2, 2, L"mine");
    // An id longer than the database keeps asks too.
    const std::string file = "A01,1,new,9,9,9\nA01,2,new,9,9,9\nA01," + std::string(33, '7') +
                             ",long,9,9,9\nA01,3,new,9,9,9\n";
    CPrompt::ScriptAnswer(1);
    CPrompt::ScriptAnswer(1);
    CPrompt::ScriptAnswer(1);
    EXPECT_EQ(Import(file), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 3u);
    CString asked;
    asked.Format(CString(CLoadStr(25110)), 2);
    EXPECT_EQ(CPrompt::Shown()[1].message, asked);
    EXPECT_EQ(Find(L"1")->getDesc(), CString(L"mine"));

    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(Import("A01,1,x,1,1,1\nA01,4,x,1,1,1\n"), 0);
    EXPECT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(Find(L"4"), nullptr);
}

// A full disk: the first point that cannot be written ends the import with
// the system's reason instead of the question about an id that exists; the
// points stored before are in the database when it is opened again.
TEST_F(SimaFileTest, AFullDiskStopsWithItsReason)
{
    EXPECT_EQ(Import("A01,1,a,1,2,3\nA01,2,b,4,5,6\n"), 2);
    vl::filetest::ExpectFullDiskStop([&] { return Import("A01,3,c,1,2,3\nA01,4,d,4,5,6\n"); });
    EXPECT_EQ(CPrompt::Shown().at(0).title, CString(CLoadStr(16327)));
    ResetPoints();
    ASSERT_EQ(m_points->OpenDatabase(kDatabase), 1);
    ASSERT_EQ(m_points->LoadFromDatabase(), 1);
    m_doc.m_pPoints = m_points.get();
    EXPECT_NE(Find(L"1"), nullptr);
    EXPECT_NE(Find(L"2"), nullptr);
    EXPECT_EQ(Find(L"3"), nullptr);
}

// A project exported and imported into another gives the same points,
// whichever coordinate order both run with: the export writes the first
// coordinate as the one the import reads first.
TEST_F(SimaFileTest, RoundTrip)
{
    for (int order = 1; order <= 5; ++order) {
        SCOPED_TRACE(order);
        m_app.GetUtil()->SetCoordinateOrder(order);
        ResetPoints();
        std::filesystem::remove(vl::test::HostPath(kDatabase));
        ASSERT_EQ(m_points->OpenDatabase(kDatabase), 1);
        m_doc.m_pPoints = m_points.get();
        Store(L"1", 100.123456, 200.654321, 10.5, L"\u8868 A", L"N1");
        Store(L"2", -3, 4, Pnt::kUnset, L"CB, grate");
        ASSERT_EQ(Export(L"trip.sim"), 1);
        const std::string bytes = Bytes(L"trip.sim");
        ResetPoints();
        std::filesystem::remove(vl::test::HostPath(kDatabase));
        ASSERT_EQ(m_points->OpenDatabase(kDatabase), 1);
        m_doc.m_pPoints = m_points.get();
        EXPECT_EQ(Import(bytes), 2);
        Expect(L"1", 100.123456, 200.654321, 10.5, L"\u8868 A");
        // A point without an elevation comes back as a 2D point, at 0; a
        // comma of a description as the full-width comma, the coordinates
        // in place.
        EXPECT_NE(bytes.find("A01,2,CB\x81\x43 grate,"), std::string::npos) << bytes;
        Expect(L"2", -3, 4, 0, L"CB\uFF0C grate");
    }
    m_app.GetUtil()->SetCoordinateOrder(1);
}

} // namespace
