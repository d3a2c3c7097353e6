// The shapefile import's own readers, on files made at test time: damaged
// and hostile main files written byte by byte by Python's struct module,
// real files written by GDAL's ogr2ogr, and sparse files far larger than
// what the test holds in memory.
#include "ImportShape.h"

#include "FileRefusal.h"
#include "InputLimits.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Writes the damaged files named below into the folder given.
constexpr const char* kShapeWriter = R"PY(
import struct, sys, os
out = sys.argv[1]
def header(kind, code=9994, version=1000):
    return struct.pack('>7i', code, 0, 0, 0, 0, 0, 50) + struct.pack('<2i', version, kind) + struct.pack('<8d', *[0.0] * 8)
def record(number, content):
    return struct.pack('>2i', number, len(content) // 2) + content
def point(x, y):
    return struct.pack('<i2d', 1, x, y)
def polyz(xs, ys, zs, measures):
    n = len(xs)
    c = struct.pack('<i4d2i', 13, 0, 0, 0, 0, 1, n) + struct.pack('<i', 0)
    for x, y in zip(xs, ys):
        c += struct.pack('<2d', x, y)
    c += struct.pack('<2d', min(zs), max(zs)) + struct.pack('<%dd' % n, *zs)
    if measures:
        c += struct.pack('<2d', 0, 9) + struct.pack('<%dd' % n, *range(n))
    return c
def write(name, data):
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
write('nulls.shp', header(1) + record(1, point(1, 2)) + struct.pack('>2i', 2, 0) + record(3, struct.pack('<i', 0)) + record(4, point(7, 8)))
write('badcode.shp', header(1, code=9995) + record(1, point(1, 2)))
write('badversion.shp', header(1, version=999) + record(1, point(1, 2)))
write('badtype.shp', header(2) + record(1, point(1, 2)))
write('short.shp', header(1)[:60])
huge = struct.pack('<i4d2i', 3, 0, 0, 0, 0, 1, 1000000000) + struct.pack('<i2d', 0, 1, 2)
write('hugecount.shp', header(3) + record(1, huge))
manyparts = struct.pack('<i4d2i', 3, 0, 0, 0, 0, 0x7fffffff, 1) + struct.pack('<2d', 1, 2)
write('hugeparts.shp', header(3) + record(1, manyparts))
write('mafterz.shp', header(13) + record(1, polyz([1, 2], [3, 4], [5, 6], True)) + record(2, polyz([10, 20, 30], [40, 50, 60], [70, 80, 90], True)))
)PY";

// Drives CImportShape in two ways: ReadAll calls the header and record readers one by one and
// keeps what they return, while Error runs the whole import and hands back its message. SetUp
// writes the damaged files anew for each test, and Ogr adds well-formed ones where a test asks for
// them. Both python3 and ogr2ogr must be on the path.
class ImportShapeReaderTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
        // asked for here before going on.
        if (HasFatalFailure())
            return;
        m_dir = vl::test::HostPath(L"\\Data\\");
        std::filesystem::create_directories(m_dir);
        vl::test::WriteHostFile(m_dir + "write.py", kShapeWriter);
        bool ok = false;
        // The script takes the folder as its one argument. The 2>&1 brings Python's own error text
        // into out, which the assertion then prints.
        const std::string out = vl::test::RunCommand("python3 '" + m_dir + "write.py' '" + m_dir + "' 2>&1", ok);
        ASSERT_TRUE(ok) << out;
    }
    // ogr2ogr turns one WKT geometry with a name into a shapefile of that
    // geometry type.
    void Ogr(const std::string& name, const std::string& type, const std::string& wkt)
    {
        // The geometry stands in double quotes because WKT has commas of its own, which would
        // otherwise split it into several CSV columns.
        vl::test::WriteHostFile(m_dir + name + ".csv", "WKT,NAME\n\"" + wkt + "\",first\n");
        bool ok = false;
        // KEEP_GEOM_COLUMNS=NO keeps the WKT text from also becoming an attribute column, and -nlt
        // fixes the shape type instead of leaving it to GDAL.
        const std::string command = "ogr2ogr -f 'ESRI Shapefile' -oo KEEP_GEOM_COLUMNS=NO -nlt " + type + " '" +
                                    m_dir + name + ".shp' '" + m_dir + name + ".csv' 2>&1";
        const std::string out = vl::test::RunCommand(command, ok);
        ASSERT_TRUE(ok) << out;
    }
    // The types of every record (0 for a null shape) and the records read.
    struct Read {
        bool header = false;
        // Turns false only when a record's content is refused. A refused file header leaves it
        // true with no records, so a test must look at header or types as well.
        bool allRead = true;
        // Runs parallel to records: entry i of both belongs to the same record of the file.
        std::vector<int> types;
        std::vector<ShapeRecord> records;
    };
    Read ReadAll(const std::string& name)
    {
        Read read;
        std::FILE* f = std::fopen((m_dir + name).c_str(), "rb");
        EXPECT_NE(f, nullptr) << name;
        if (!f)
            return read;
        CImportShape shape;
        read.header = shape.ReadHeader(f);
        std::uint64_t bytes = 0;
        while (read.header && shape.ReadRecordHeader(f, bytes)) {
            ShapeRecord record;
            // A record of 0 bytes has no type field to read, so ReadRecord is passed over and the
            // default ShapeRecord stands in for it. This keeps later records at their own index.
            if (bytes > 0 && !shape.ReadRecord(f, bytes, record)) {
                read.allRead = false;
                // The refused record is not stored and reading ends there; the records before it
                // stay in the result.
                break;
            }
            read.types.push_back(record.type);
            read.records.push_back(record);
        }
        std::fclose(f);
        return read;
    }
    // Import takes the program's own path, not the host path that ReadAll opens. A return other
    // than 0 fails the test here, whatever the message says.
    CString Error(const wchar_t* name)
    {
        CImportShape shape;
        CString success, error;
        EXPECT_EQ(shape.Import((std::wstring(L"\\Data\\") + name).c_str(), success, error, nullptr), 0) << name;
        return error;
    }

    // Host path of \Data\. File names are appended to it directly, so it must end in a separator.
    std::string m_dir;
};

} // namespace

TEST_F(ImportShapeReaderTest, HeadersThatAreNoShapefileOrNotImportedAreRefused)
{
    // Were this text missing, the comparisons below could pass by matching one empty string with
    // another.
    ASSERT_FALSE(CString(CLoadStr(CImportShape::IDS_NOT_A_SHAPEFILE)).IsEmpty());
    // Each file breaks one thing: file code 9995 instead of 9994, version 999 instead of 1000,
    // shape type 2, which the format does not define, and 60 bytes of a 100-byte header.
    for (const char* name : {"badcode.shp", "badversion.shp", "badtype.shp", "short.shp"})
        EXPECT_FALSE(ReadAll(name).header) << name;
    for (const wchar_t* name : {L"badcode.shp", L"badversion.shp", L"badtype.shp", L"short.shp"})
        EXPECT_EQ(Error(name), CString(CLoadStr(CImportShape::IDS_NOT_A_SHAPEFILE)));
    EXPECT_EQ(Error(L"missing.shp"), CString(CLoadStr(CImportShape::IDS_CANNOT_OPEN)));

    // A measured file's points are known, but not imported.
    ASSERT_NO_FATAL_FAILURE(Ogr("measured", "POINTM", "POINT M (1 2 3)"));
    // 21 is the format's number for a measured point. The low-level readers accept it; the refusal
    // comes from Import, which names the type.
    EXPECT_EQ(ReadAll("measured.shp").types, std::vector<int>{21});
    CString expected;
    expected.Format(CString(CLoadStr(CImportShape::IDS_TYPE_NOT_IMPORTED)), L"POINTM");
    EXPECT_EQ(Error(L"measured.shp"), expected);
    // Shows that the message really has a place for the type name; without one, the comparison
    // above would still hold.
    EXPECT_NE(expected.Find(L"POINTM"), -1);
}

TEST_F(ImportShapeReaderTest, NullShapesAndMeasuresKeepEveryRecordInPlace)
{
    // A record without content and one of type 0 between two points.
    const Read nulls = ReadAll("nulls.shp");
    ASSERT_TRUE(nulls.allRead);
    // Record 2 gets its 0 from the default ShapeRecord, record 3 from its 4 bytes of content. The
    // check is an ASSERT because records[3] is indexed next.
    ASSERT_EQ(nulls.types, (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(nulls.records[3].x, std::vector<double>{7.0});
    EXPECT_EQ(nulls.records[3].y, std::vector<double>{8.0});

    // Measures after the elevations: the next record is still found.
    const Read measured = ReadAll("mafterz.shp");
    ASSERT_TRUE(measured.allRead);
    // The first record holds 144 bytes, the last 32 of them measures: a range of two doubles and
    // one double for each of its 2 points. A reader that stopped after the elevations would take
    // those 32 bytes for the next record header.
    ASSERT_EQ(measured.types, (std::vector<int>{13, 13}));
    EXPECT_EQ(measured.records[1].x, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(measured.records[1].y, (std::vector<double>{40, 50, 60}));
    EXPECT_EQ(measured.records[1].z, (std::vector<double>{70, 80, 90}));
}

TEST_F(ImportShapeReaderTest, RealFilesReadWithTheirElevations)
{
    // A failed ASSERT inside Ogr ends only Ogr, so each call is wrapped to stop the test as well.
    ASSERT_NO_FATAL_FAILURE(Ogr("pointz", "POINT25D", "POINT Z (500 600 12.5)"));
    ASSERT_NO_FATAL_FAILURE(Ogr("polygonz", "POLYGON25D", "POLYGON Z ((0 0 1,10 0 2,10 10 3,0 10 4,0 0 1))"));
    ASSERT_NO_FATAL_FAILURE(Ogr("multipoint", "MULTIPOINT", "MULTIPOINT ((1 2),(3 4))"));
    ASSERT_NO_FATAL_FAILURE(Ogr("lines", "MULTILINESTRING", "MULTILINESTRING ((0 0,1 1),(5 5,6 6,7 7))"));
    const Read point = ReadAll("pointz.shp");
    ASSERT_EQ(point.types, std::vector<int>{11});
    EXPECT_EQ(point.records[0].z, std::vector<double>{12.5});
    const Read polygon = ReadAll("polygonz.shp");
    ASSERT_EQ(polygon.types, std::vector<int>{15});
    // Four corners and the repeated first one make 5. Only counts are compared: the WKT ring runs
    // counterclockwise while outer rings in a shapefile run clockwise, so the corners may come
    // back in another order.
    EXPECT_EQ(polygon.records[0].x.size(), 5u);
    EXPECT_EQ(polygon.records[0].z.size(), 5u);
    const Read multi = ReadAll("multipoint.shp");
    ASSERT_EQ(multi.types, std::vector<int>{8});
    EXPECT_EQ(multi.records[0].y, (std::vector<double>{2, 4}));
    EXPECT_FALSE(multi.records[0].hasZ);
    // Both parts, in file order.
    const Read lines = ReadAll("lines.shp");
    ASSERT_EQ(lines.types, std::vector<int>{3});
    // The parts of 2 and 3 points come back as one run of 5 values.
    EXPECT_EQ(lines.records[0].x, (std::vector<double>{0, 1, 5, 6, 7}));
}

TEST_F(ImportShapeReaderTest, CountsBeyondTheRecordAndHugeFilesAreRefused)
{
    // A point count of 10^9 and a part count of 2^31-1 in records of a few
    // dozen bytes.
    for (const char* name : {"hugecount.shp", "hugeparts.shp"}) {
        const Read read = ReadAll(name);
        // The file header is sound, so the refusal must come from the record. In hugecount.shp it
        // has 64 bytes of content, while 10^9 points would take 16 GB.
        EXPECT_TRUE(read.header) << name;
        EXPECT_FALSE(read.allRead) << name;
    }
    EXPECT_EQ(Error(L"hugecount.shp"), CString(CLoadStr(CImportShape::IDS_BAD_RECORD)));

    // Sparse files of 5 GB whose record claims 4 GB of content, or just past
    // the record limit: refused with the limit, neither read into memory.
    const std::string good = vl::test::ReadHostFile(m_dir + "nulls.shp").substr(0, 100);
    // Record lengths are counted in 16-bit words: 0x7fffffff words are 4,294,967,294 bytes, and
    // half the limit plus 8 words is 16 bytes more than the limit.
    for (const std::uint32_t words : {0x7fffffffu, std::uint32_t(vl::limits::kShapeRecordBytes / 2 + 8)}) {
        std::string bytes = good;
        // The record header is big-endian: record number 1, then the word count, highest byte
        // first.
        const unsigned char header[8] = {0, 0, 0, 1, static_cast<unsigned char>(words >> 24),
                                         static_cast<unsigned char>(words >> 16),
                                         static_cast<unsigned char>(words >> 8), static_cast<unsigned char>(words)};
        bytes.append(reinterpret_cast<const char*>(header), sizeof header);
        // Shape type 1, little-endian. The length of 4 is given because the text would otherwise
        // end at its first zero byte.
        bytes += std::string("\x01\0\0\0", 4);
        vl::test::WriteHostFile(m_dir + "sparse.shp", bytes);
        // Extends the file with zeros that take no disk space where the file system supports
        // holes. At 5 GB the claimed content lies wholly inside the file, so the refusal cannot
        // come from a file that is too short.
        ASSERT_EQ(::truncate((m_dir + "sparse.shp").c_str(), 5LL * 1024 * 1024 * 1024), 0);
        EXPECT_FALSE(ReadAll("sparse.shp").allRead) << words;
        // The message gives the limit for one record, not the size of the file.
        CString expected = vl::limits::RefusalText(vl::limits::Refusal::FileTooLarge, L"\\Data\\sparse.shp",
                                                   vl::limits::kShapeRecordBytes);
        EXPECT_EQ(Error(L"sparse.shp"), expected);
    }
}
