// CR5 files read back with Python's struct module: the header, the plain and
// the sequential layouts, the point numbers, the descriptions, and the files
// that are refused.
#include "FileExportTestSupport.h"

#include "ExportCR5.h"
#include "LoadStr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The file as Python reads it: the header "<30sii" as job bytes, last number
// and layout, then one line per "<iddd17s" record.
std::string Cr5Read(const std::string& hostPath)
{
    const std::string script = hostPath + ".py";
    std::FILE* file = std::fopen(script.c_str(), "w");
    if (!file)
        return std::string();
    std::fputs("import struct,sys\n"
               "d=open(sys.argv[1],'rb').read()\n"
               "j,last,lay=struct.unpack_from('<30sii',d,0)\n"
               "print(repr(j),last,lay)\n"
               "assert (len(d)-38)%45==0\n"
               "for o in range(38,len(d),45):\n"
               "  n,y,x,z,s=struct.unpack_from('<iddd17s',d,o)\n"
               "  print(n,y,x,z,repr(s))\n",
               file);
    std::fclose(file);
    return vl::filetest::Run("python3 " + vl::filetest::Quote(script) + " " + vl::filetest::Quote(hostPath));
}

class ExportCR5Test : public FileExportTest {
protected:
    int Write(bool sequential, const wchar_t* name)
    {
        CExportCR5 cr5;
        m_error = L"unset";
        const int ok = sequential ? cr5.WriteSequential(&m_store, Path(name).c_str(), m_error)
                                  : cr5.Write(&m_store, Path(name).c_str(), m_error);
        m_notice = cr5.GetNotice();
        return ok;
    }
    CString m_error, m_notice;
};

TEST_F(ExportCR5Test, PointNumbers)
{
    const struct {
        const wchar_t* id;
        int number;
    } cases[] = {{L"12", 12},  {L"-3", -3},   {L"0", 0},     {L"2147483647", 2147483647},
                 {L"012", -1}, {L"12.0", -1}, {L"1e3", -1},  {L"12A", -1},
                 {L" 12", -1}, {L"", -1},     {L"-1", -1},   {L"2147483648", -1},
                 {L"A1", -1},  {L"-0", -1},   {L"+5", -1},   {L"12 ", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CExportCR5::PointNumber(c.id), c.number) << vl::enc::ToUtf8(c.id);
}

// Points 1, 2, 5: records 1, 2, 5 in the plain file; 1, 2, two
// placeholders and 5 in the sequential one; both headers name 5.
TEST_F(ExportCR5Test, PlainAndSequentialLayouts)
{
    Store(L"1", 100.5, 200.25, 10, L"IRON PIN");
    Store(L"2", 101, 201, 11, L"Bäume");
    Store(L"5", 105, 205, 15, L"ABCDEFGHIJKLMNOPQRST");
    ASSERT_EQ(Write(false, L"plain.cr5"), 1);
    ASSERT_EQ(Write(true, L"seq.cr5"), 1);
    EXPECT_EQ(m_notice, CString());
    EXPECT_EQ(Cr5Read(Host(L"plain.cr5")),
              "b'Job1\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"
              "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00' 5 -1\n"
              "1 100.5 200.25 10.0 b'IRON PIN\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00'\n"
              "2 101.0 201.0 11.0 b'B\\xe4ume\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00'\n"
              "5 105.0 205.0 15.0 b'ABCDEFGHIJKLMNOP\\x00'\n");
    const std::string placeholder = "-1 5000.0 5000.0 100.0 b'" + [] {
        std::string z;
        for (int i = 0; i < 17; ++i)
            z += "\\x00";
        return z;
    }() + "'\n";
    const std::string seq = Cr5Read(Host(L"seq.cr5"));
    EXPECT_NE(seq.find("' 5 1\n1 100.5"), std::string::npos) << seq;
    EXPECT_NE(seq.find("\n2 101.0 201.0 11.0 b'B\\xe4ume"), std::string::npos);
    EXPECT_NE(seq.find(placeholder + placeholder + "5 105.0"), std::string::npos) << seq;
    EXPECT_EQ(std::filesystem::file_size(Host(L"seq.cr5")), 38u + 5 * 45u);
}

// A last record whose id is no number gives -1 in the header and no record;
// the sequential layout sorts, and leaves out (and counts) the numbers it
// has no room for.
TEST_F(ExportCR5Test, NumbersOutOfOrderAndNotNumbers)
{
    Store(L"5", 5, 5, 5);
    Store(L"3", 3, 3, 3);
    Store(L"1", 1, 1, 1);
    Store(L"0", 0, 0, 0);
    Store(L"-4", 4, 4, 4);
    Store(L"A1", 9, 9, 9);
    ASSERT_EQ(Write(true, L"seq.cr5"), 1);
    const std::string seq = Cr5Read(Host(L"seq.cr5"));
    EXPECT_NE(seq.find("' -1 1\n1 1.0"), std::string::npos) << seq;
    EXPECT_NE(seq.find("\n3 3.0 3.0 3.0"), std::string::npos) << seq;
    EXPECT_EQ(std::filesystem::file_size(Host(L"seq.cr5")), 38u + 5 * 45u);
    CString expected;
    expected.Format(CString(CLoadStr(62441)), 2);
    EXPECT_EQ(m_notice, expected);

    ASSERT_EQ(Write(false, L"plain.cr5"), 1);
    const std::string plain = Cr5Read(Host(L"plain.cr5"));
    EXPECT_NE(plain.find("' -1 -1\n5 5.0"), std::string::npos) << plain;
    EXPECT_NE(plain.find("\n0 0.0 0.0 0.0"), std::string::npos) << plain;
    EXPECT_NE(plain.find("\n-4 4.0 4.0 4.0"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("9.0"), std::string::npos);
}

// Refusals: no file is written, and an existing file stays as it was.
TEST_F(ExportCR5Test, RefusedFiles)
{
    ASSERT_EQ(Write(true, L"none.cr5"), 0);
    EXPECT_EQ(m_error, CString(CLoadStr(16345)));
    EXPECT_FALSE(std::filesystem::exists(Host(L"none.cr5")));

    Store(L"1", 1, 1, 1);
    vl::test::WriteHostFile(Host(L"kept.cr5"), "mine");
    ASSERT_EQ(Write(false, L"kept.cr5"), 0);
    EXPECT_EQ(m_error, CString(CLoadStr(16346)));
    EXPECT_EQ(Bytes(L"kept.cr5"), "mine");

    CExportCR5 cr5;
    CString error = L"unset";
    EXPECT_EQ(cr5.Write(&m_store, L"", error), 0);
    EXPECT_EQ(error, CString(CLoadStr(16344)));
    error = L"unset";
    EXPECT_EQ(cr5.Write(nullptr, Path(L"x.cr5").c_str(), error), 0);
    EXPECT_EQ(error, CString(L"unset"));

    // A number that would need a record for ten million others first.
    Store(L"10000001", 1, 1, 1);
    ASSERT_EQ(Write(true, L"huge.cr5"), 0);
    CString tooLarge;
    tooLarge.Format(CString(CLoadStr(62440)), 10000001, 10000000);
    EXPECT_EQ(m_error, tooLarge);
    EXPECT_FALSE(std::filesystem::exists(Host(L"huge.cr5")));
    ASSERT_EQ(Write(false, L"plain.cr5"), 1);

    Store(L"2", 2, 2, 2, L"\u8868");
    ASSERT_EQ(Write(false, L"changed.cr5"), 1);
    CString changed;
    changed.Format(CString(CLoadStr(62442)), 1);
    EXPECT_EQ(m_notice, changed);
}

} // namespace
