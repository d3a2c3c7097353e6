/*
 * Reads a shapefile's main file record by record and turns the coordinates into project points and
 * figures, with the texts of the attribute table as descriptions, point names and feature codes.
 * Import drives the work: it checks the header, loads the table rows into memory, then repeats
 * record header, content and storing until the file ends, the user stops or a record fails. The
 * readers share one file position and the byte counters in the members, so they must run in the
 * order the format lays down. Table row r belongs to main file record r, by position alone.
 * Project flushing is off during the loop, so everything after that switch must pass through the
 * finishing steps.
 */
#include "ImportShape.h"

#include "AutomapCollectionVL.h"
#include "CgPointsVL.h"
#include "EdFcfDocBase.h"
#include "Encoding.h"
#include "FileRefusal.h"
#include "Figures.h"
#include "ImportShapeDlg.h"
#include "InputLimits.h"
#include "LoadStr.h"
#include "ModelServices.h"
#include "ProgressWnd.h"
#include "ProjectFigures.h"
#include "SvPnts.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int kFileCode = 9994;
constexpr int kVersion = 1000;
constexpr int kStraightLine = 2332;
constexpr int kDescriptionChars = 65;
constexpr int kCodeDescriptionChars = 50;
// Counted in bytes of the main file, not in records.
constexpr std::uint64_t kProgressStep = 1000;

// Types with imported false are listed too, so that a file of such a type passes the header check
// and is refused by its type name rather than as no shapefile.
struct ShapeTypeName {
    int code;
    const wchar_t* name;
    bool imported;
};
constexpr ShapeTypeName kShapeTypes[] = {
    {1, L"POINT", true},        {3, L"POLYLINE", true},    {5, L"POLYGON", true},     {8, L"MULTIPOINT", true},
    {11, L"POINTZ", true},      {13, L"POLYLINEZ", true},  {15, L"POLYGONZ", true},   {18, L"MULTIPOINTZ", true},
    {21, L"POINTM", false},     {23, L"POLYLINEM", false}, {25, L"POLYGONM", false},  {28, L"MULTIPOINTM", false},
    {31, L"MULTIPATCH", false},
};

// The pointer leads into the constant table and stays valid. A null shape, code 0, is not in the
// table and gives null like an unknown code.
const ShapeTypeName* FindType(int code)
{
    for (const ShapeTypeName& t : kShapeTypes)
        if (t.code == code)
            return &t;
    return nullptr;
}

// The file code and the record lengths are stored high byte first, the other numbers low byte
// first. Bytes 00 00 27 0A give 0x270A = 9994. Each byte is widened to unsigned before the shift,
// so a high byte of 0x80 or more does not shift into a sign bit.
std::int32_t Big32(const unsigned char* p)
{
    return static_cast<std::int32_t>((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                     (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]));
}

// Bytes E8 03 00 00 give 0x03E8 = 1000, the version the header must carry.
std::int32_t Little32(const unsigned char* p)
{
    return static_cast<std::int32_t>((std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) |
                                     (std::uint32_t(p[1]) << 8) | std::uint32_t(p[0]));
}

// Assembled from the highest byte down to the lowest, so the result depends neither on the
// machine's byte order nor on the alignment of p, which often lies at an odd multiple of 4 in a
// record.
double LittleDouble(const unsigned char* p)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    return std::bit_cast<double>(bits);
}

// All or nothing for the caller: a short read is false, although the file position has moved. A
// count of 0 succeeds without touching the file, which a field of width 0 needs.
bool ReadBytes(std::FILE* file, void* into, std::size_t count)
{
    return count == 0 || std::fread(into, 1, count, file) == count;
}

// Seeking beyond the end of a file is not an error in itself, so success here does not prove that
// the skipped bytes exist.
bool Skip(std::FILE* file, std::uint64_t count)
{
    return count == 0 || fseeko(file, static_cast<off_t>(count), SEEK_CUR) == 0;
}

// Text of a table value or name: its bytes up to the first zero byte, read
// as UTF-8 when they are valid UTF-8, else as Windows-1252 (the code page
// of the files most programs write without a ".cpg").
CString Text8(const char* bytes, std::size_t count)
{
    // The count bounds the search, because a field that fills its whole width has no zero byte
    // after it.
    std::size_t n = 0;
    while (n < count && bytes[n])
        ++n;
    const std::string_view view(bytes, n);
    const std::wstring text = vl::enc::IsValidUtf8(view) ? vl::enc::FromUtf8(view) : vl::enc::FromCp1252(view);
    return CString(text.c_str());
}

// The file's size, from any position (which it keeps).
std::uint64_t FileSize(std::FILE* file)
{
    // A result of 0 stands for a size that could not be found; ReadRecord then leaves out its
    // comparison with the file size.
    const off_t at = ftello(file);
    if (at < 0 || fseeko(file, 0, SEEK_END) != 0)
        return 0;
    const off_t end = ftello(file);
    fseeko(file, at, SEEK_SET);
    return end > 0 ? static_cast<std::uint64_t>(end) : 0;
}

// The table's path: the main file's up to its last "." and "dbf".
CString TablePath(const CString& path)
{
    // "site.shp" gives "site.dbf", and "site" without a dot gives "site.dbf" as well.
    const int dot = path.ReverseFind(L'.');
    return (dot < 0 ? path + L"." : path.Left(dot + 1)) + L"dbf";
}

// Closes the file on every return path of the functions that hold a FilePtr.
struct FileCloser {
    void operator()(std::FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Binary mode matters: in text mode Windows would translate line ends and could take a 0x1A byte
// for the end of the file. An empty path gives a null pointer, the same as a file that cannot be
// opened.
FilePtr OpenRead(const CString& path)
{
    return FilePtr(path.IsEmpty() ? nullptr : _tfopen(path, L"rb"));
}

} // namespace

CImportShape::CImportShape()
{
    Reset();
}

CImportShape::~CImportShape() = default;

// Import calls this first, so one object can read several files in turn without counters or fields
// of the previous one.
void CImportShape::Reset()
{
    m_ShapeType = 0;
    m_FileCode = -1;
    m_Version = 0;
    m_BytesRead = 0;
    m_BytesShown = 0;
    m_TableBytesRead = 0;
    m_FileSize = 0;
    m_TableHeaderLength = 0;
    m_Fields.clear();
}

// An unknown code leaves the type set before as it was. Acceptance only means that the code is
// known; IsSupportedType decides whether it is imported.
bool CImportShape::SetShapeType(int type)
{
    if (!FindType(type))
        return false;
    m_ShapeType = type;
    return true;
}

bool CImportShape::IsSupportedType(int type)
{
    const ShapeTypeName* t = FindType(type);
    return t && t->imported;
}

CString CImportShape::GetShapeTypeName(int type)
{
    const ShapeTypeName* t = FindType(type);
    return t ? CString(t->name) : CString(L"NULL SHAPE");
}

// m_FileSize is set before the first read and so is available even when the header is refused;
// Import uses it for the progress range before it looks at the result. The bytes not picked out
// here, such as the bounding box, are read only to bring the file to the first record.
bool CImportShape::ReadHeader(std::FILE* file)
{
    unsigned char header[100];
    m_FileSize = FileSize(file);
    if (!ReadBytes(file, header, sizeof header))
        return false;
    m_BytesRead += sizeof header;
    m_FileCode = Big32(header);
    m_Version = Little32(header + 28);
    if (m_FileCode != kFileCode || m_Version != kVersion)
        return false;
    return SetShapeType(Little32(header + 32));
}

// The first four bytes, the record's number, are ignored; Import counts the records itself. The
// length is given in 16-bit words: 10 words are 20 bytes, the content of a plain point. The
// widening to 64 bits comes before the doubling, so the largest length does not overflow.
bool CImportShape::ReadRecordHeader(std::FILE* file, std::uint64_t& contentBytes)
{
    unsigned char header[8];
    if (!ReadBytes(file, header, sizeof header))
        return false;
    m_BytesRead += sizeof header;
    const std::int32_t words = Big32(header + 4);
    contentBytes = words < 1 ? 0 : static_cast<std::uint64_t>(words) * 2;
    return true;
}

bool CImportShape::ReadRecord(std::FILE* file, std::uint64_t contentBytes, ShapeRecord& record)
{
    record = ShapeRecord();
    // The whole content is read at once: it is bounded by what the file
    // holds and by the points a record may carry, so a damaged length can
    // ask for neither more than the file nor more than the limit.
    if (m_FileSize && contentBytes > m_FileSize)
        return false;
    // Four bytes are the least that can hold the record's type, which is read before any other
    // check of the layout.
    if (contentBytes < 4 || contentBytes > vl::limits::kShapeRecordBytes)
        return false;
    std::vector<unsigned char> content(contentBytes);
    if (!ReadBytes(file, content.data(), content.size()))
        return false;
    m_BytesRead += contentBytes;
    const unsigned char* p = content.data();
    const std::uint64_t size = content.size();
    record.type = Little32(p);
    // Whether Z is read follows the file's type, the layout the record's.
    const bool fileHasZ = m_ShapeType == 11 || m_ShapeType == 13 || m_ShapeType == 15 || m_ShapeType == 18;
    // Copies x, y pairs from offset at and returns the offset behind them. It checks nothing, so
    // each caller must first prove that the pairs fit in the content. Three points from offset 48
    // end at 48 + 16 * 3 = 96.
    auto points = [&](std::uint64_t at, std::uint64_t count) {
        record.x.resize(count);
        record.y.resize(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            record.x[i] = LittleDouble(p + at + 16 * i);
            record.y[i] = LittleDouble(p + at + 16 * i + 8);
        }
        return at + 16 * count;
    };
    // Leaves hasZ false and still succeeds when the file's type has no Z. For three points ending
    // at offset 96 the content must reach 96 + 16 + 8 * 3 = 136 bytes.
    auto zValues = [&](std::uint64_t at, std::uint64_t count) {
        // The Z range, then one Z per point; the measures that may follow
        // are left unread.
        if (!fileHasZ || count == 0)
            return true;
        if (at + 16 + 8 * count > size)
            return false;
        record.z.resize(count);
        for (std::uint64_t i = 0; i < count; ++i)
            record.z[i] = LittleDouble(p + at + 16 + 8 * i);
        record.hasZ = true;
        return true;
    };
    // A count with its top bit set, or 0, holds no array.
    auto count = [](std::int32_t n) { return n <= 0 ? std::uint64_t(0) : static_cast<std::uint64_t>(n); };
    // Called on the spot, so that each case can return early and the check for finite numbers
    // below still follows.
    const bool read = [&] {
        switch (record.type) {
        case 1:
        case 11: {
            // 20 bytes for a type and one x, y pair, 28 with Z. A Z point in a file whose type has
            // no Z needs only the 20.
            const std::uint64_t need = 4 + 16 + (fileHasZ && record.type == 11 ? 8 : 0);
            if (size < need)
                return false;
            points(4, 1);
            if (fileHasZ && record.type == 11) {
                record.z.assign(1, LittleDouble(p + 20));
                record.hasZ = true;
            }
            return true;
        }
        case 3:
        case 5:
        case 13:
        case 15: {
            // Type 4, bounding box 32, part count 4 and point count 4 make 44 bytes before the
            // arrays.
            if (size < 44)
                return false;
            const std::uint64_t parts = count(Little32(p + 36));
            const std::uint64_t n = count(Little32(p + 40));
            // The counts are compared by division, so a huge count cannot overflow a product.
            // Parts must be tested first: only then is size - 44 - 4 * parts sure not to wrap
            // below zero. With 96 bytes and one part, (96 - 44 - 4) / 16 allows 3 points.
            if (parts > (size - 44) / 4 || n > (size - 44 - 4 * parts) / 16)
                return false;
            const std::uint64_t end = points(44 + 4 * parts, n);
            return record.type == 3 || record.type == 5 || zValues(end, n);
        }
        case 8:
        case 18: {
            // Type 4, bounding box 32 and point count 4; there are no parts here.
            if (size < 40)
                return false;
            const std::uint64_t n = count(Little32(p + 36));
            if (n > (size - 40) / 16)
                return false;
            const std::uint64_t end = points(40, n);
            return record.type == 8 || zValues(end, n);
        }
        // A null shape or a type that is not imported succeeds without coordinates, so it does not
        // end the import.
        default: return true;
        }
    }();
    // A coordinate that is no number, or an infinite one, makes no point:
    // the record is refused as a damaged one.
    const auto finite = [](const std::vector<double>& values) {
        // An empty list passes, so a record without Z is not refused for lacking it.
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    };
    return read && finite(record.x) && finite(record.y) && finite(record.z);
}

// The file must stand at its beginning. On success it stands at the flag byte of the first row,
// where ReadTableRecord has to start. A bad descriptor list leaves m_Fields empty.
bool CImportShape::ReadTableHeader(std::FILE* file)
{
    unsigned char header[32];
    if (!ReadBytes(file, header, sizeof header))
        return false;
    m_TableBytesRead = sizeof header;
    // The header length is stored low byte first. A table with two fields and nothing extra has 32
    // + 2 * 32 + 1 = 97 bytes.
    m_TableHeaderLength = std::uint32_t(header[8]) | (std::uint32_t(header[9]) << 8);
    m_Fields.clear();
    // The descriptors end within the header's length; a list running past
    // it is a damaged table.
    bool last = false;
    while (!last) {
        // The length is tested before each descriptor, so a list without its terminating byte
        // cannot run on into the rows.
        if (m_TableBytesRead >= m_TableHeaderLength || !ReadFieldDescriptor(file, last)) {
            m_Fields.clear();
            return false;
        }
    }
    // Rows begin at the header's length (a writer may put more after the
    // terminating byte).
    if (m_TableBytesRead < m_TableHeaderLength) {
        if (!Skip(file, m_TableHeaderLength - m_TableBytesRead))
            return false;
        m_TableBytesRead = m_TableHeaderLength;
    }
    return true;
}

bool CImportShape::ReadFieldDescriptor(std::FILE* file, bool& last)
{
    // The first byte is read alone because it is either the terminator 0x0D or the first character
    // of a name; only in the second case do 31 more bytes belong to it.
    unsigned char first = 0;
    if (!ReadBytes(file, &first, 1))
        return false;
    ++m_TableBytesRead;
    if (first == 0x0D) {
        last = true;
        return true;
    }
    unsigned char rest[31];
    if (m_TableBytesRead + sizeof rest > m_TableHeaderLength || !ReadBytes(file, rest, sizeof rest))
        return false;
    m_TableBytesRead += sizeof rest;
    // The name takes 11 bytes, the one already read and 10 of the rest. Indexes into rest are
    // therefore one lower than in the descriptor: type at byte 11, width at byte 16.
    char name[11];
    name[0] = static_cast<char>(first);
    std::memcpy(name + 1, rest, 10);
    auto info = std::make_unique<CShapeDBFRecordInfo>();
    info->m_Name = Text8(name, sizeof name);
    info->m_Type = CString(static_cast<wchar_t>(rest[10]));
    info->m_Width = rest[15];
    m_Fields.push_back(std::move(info));
    return true;
}

// The fields must still be those of ReadTableHeader, since their widths alone tell where the next
// row starts. A field index of -1 matches no column and gives an empty value.
bool CImportShape::ReadTableRecord(std::FILE* file, int field, CString& value, int nameField, CString* name)
{
    unsigned char flag = 0;
    // Any flag other than the end marker is accepted, so a row marked as deleted is still returned
    // and the rows after it keep their pairing with the records.
    if (!ReadBytes(file, &flag, 1) || flag == 0x1A)
        return false;
    ++m_TableBytesRead;
    std::string bytes, nameBytes;
    // Every field is read or skipped, wanted or not, so that the file ends at the next row's flag
    // byte.
    for (int i = 0; i < static_cast<int>(m_Fields.size()); ++i) {
        const std::size_t width = m_Fields[static_cast<std::size_t>(i)]->m_Width;
        if (i == field || (name && i == nameField)) {
            std::string& into = i == field ? bytes : nameBytes;
            into.resize(width);
            if (!ReadBytes(file, into.data(), width))
                return false;
            // When both indexes name the same column its bytes are read once, into bytes, and
            // copied; a second read would take the next column.
            if (name && i == nameField && i == field)
                nameBytes = bytes;
        } else if (!Skip(file, width)) {
            return false;
        }
        m_TableBytesRead += width;
    }
    value = Text8(bytes.data(), bytes.size());
    // Table values are padded with blanks to the field's width.
    value.Trim();
    if (name) {
        *name = Text8(nameBytes.data(), nameBytes.size());
        name->Trim();
    }
    return true;
}

bool CImportShape::ChooseAttribute(const CString& path, std::vector<TableRow>& rows)
{
    rows.clear();
    FilePtr table = OpenRead(TablePath(path));
    // A table that is missing or unreadable does not stop the import: with no rows, points get
    // empty descriptions and the project's own ids.
    if (!table || !ReadTableHeader(table.get()) || m_Fields.empty())
        return true;
    // An unattended run shows no dialog and takes the first field.
    int chosen = 0;
    CVLBaseApp* app = GetVLBaseApp();
    if (!(app && app->m_bUnattended)) {
        CImportShapeDlg dlg;
        // The dialog is given the address of the field list, so the list must stay unchanged until
        // DoModal has returned.
        dlg.SetFields(&m_Fields, GetShapeTypeName(m_ShapeType));
        if (dlg.DoModal() != IDOK)
            return false;
        chosen = dlg.GetChosenField();
    }
    // A field named NAME holds the points' names, whatever attribute was
    // chosen for the descriptions.
    int nameField = -1;
    // Case is ignored and the first match wins.
    for (std::size_t i = 0; i < m_Fields.size() && nameField < 0; ++i)
        if (m_Fields[i]->m_Name.CompareNoCase(L"NAME") == 0)
            nameField = static_cast<int>(i);
    // A negative choice means no attribute. The rows are still read when there is a NAME field:
    // with chosen -1 and nameField 2 each row has an empty text and a name.
    if (chosen < 0 && nameField < 0)
        return true;
    // No record is paired with a row beyond the count of records the main
    // file can hold, so a damaged table costs no more than that.
    const std::uint64_t maxRows = m_FileSize > 100 ? (m_FileSize - 100) / 8 : 0;
    TableRow row;
    // A record takes at least its 8-byte header, so a main file of 1,100 bytes allows (1,100 -
    // 100) / 8 = 125 rows. The limit is tested first, so no row is read beyond it.
    while (rows.size() < maxRows && ReadTableRecord(table.get(), chosen, row.text, nameField, &row.name))
        rows.push_back(row);
    return true;
}

// Returns 1 once the point is stored. figure is both input and output: null for the first node of
// a record, afterwards the figure that the next node is added to.
int CImportShape::StoreImportedPoint(double x, double y, double z, const CString& desc, bool figurePoint,
                                     FeatureControl* feature, FigInfo*& figure, const CString& name)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* points = app ? app->GetPnts() : nullptr;
    TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr;
    if (!points || !traverse)
        return 0;
    Pnt point;
    point.Clear();
    // The file's name when the project has no point of that name and takes
    // it as an id; else the next point id.
    const bool ownName = !name.IsEmpty() && !points->FindPoint(name) && points->IsValidPointName(name) == 1;
    if (!name.IsEmpty() && !ownName) {
        CString message, detail, third;
        points->GetErrorText(message, detail, third);   // the refusal is not shown
    }
    point.SetIdTxt(ownName ? name : traverse->GetPointId());
    point.x = x;
    point.y = y;
    point.z = z;
    point.SetDesc(desc);
    if (points->StorePoint(point, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, L"") != 1)
        return 0;
    // Only an id taken from the traverse control is handed back to it; a point stored under its
    // own name leaves the running id alone.
    if (!ownName)
        traverse->SetPointId(point.GetIdTxt(), 0, 0);
    if (figurePoint) {
        if (CFigures* figures = ProjectFigures()) {
            // Without a feature from the record's text, the figure gets the application's topo
            // feature.
            FeatureControl* use = feature ? feature : app->GetTopoFeature();
            FigInfo* added = figures->AddPointToFigure(point, kStraightLine, use, figure);
            if (added)
                figure = added;
        }
    }
    return 1;
}

// Returns 0 only when a point could not be stored. A record without coordinates, or of a type not
// handled here, counts as success.
int CImportShape::StoreRecord(const ShapeRecord& record, const TableRow& row, FeatureControl* feature, int& points)
{
    const CString& text = row.text;
    const std::size_t n = record.x.size();
    const CString shortText = text.Left(kDescriptionChars);
    auto elevation = [&](std::size_t i, double none) { return record.hasZ ? record.z[i] : none; };
    // Starts as null for each record, so nodes of two records do not end up in one figure.
    FigInfo* figure = nullptr;
    switch (record.type) {
    case 1:
    case 11:
        if (n == 0)
            return 1;
        // The row's name goes to single points only; the nodes of a line share one row, and one
        // name cannot identify them all.
        if (!StoreImportedPoint(record.x[0], record.y[0], elevation(0, 0.0), shortText, false, nullptr, figure,
                                row.name))
            return 0;
        ++points;
        return 1;
    case 3:
    case 13:
        points += static_cast<int>(n);
        for (std::size_t i = 0; i < n; ++i)
            if (!StoreImportedPoint(record.x[i], record.y[i], elevation(i, 0.0), shortText, true, feature, figure))
                return 0;
        return 1;
    case 5:
    case 15:
        // The ring's last point repeats its first: the figure is closed
        // instead.
        points += static_cast<int>(n);
        // Written as i + 1 < n because n is unsigned and n - 1 would wrap for an empty ring. A
        // square comes with 5 vertices: 4 are stored and closing the figure supplies the last
        // side.
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (!StoreImportedPoint(record.x[i], record.y[i], elevation(i, 0.0), text, true, feature, figure))
                return 0;
        // The figure is still null when the ring had no node to store or the project has no
        // figures.
        if (figure) {
            figure->name = text;
            if (CFigures* figures = ProjectFigures())
                figures->CloseFigure(figure);
        }
        return 1;
    case 8:
    case 18:
        points += static_cast<int>(n);
        // A multipoint without Z gets kUnsetElevation, while points, lines and polygons without Z
        // get 0.
        for (std::size_t i = 0; i < n; ++i)
            if (!StoreImportedPoint(record.x[i], record.y[i], elevation(i, kUnsetElevation), shortText, false,
                                    nullptr, figure))
                return 0;
        return 1;
    default: return 1;
    }
}

int CImportShape::Import(LPCTSTR path, CString& success, CString& error, CProgressWnd* progress)
{
    Reset();
    // A null path becomes an empty one, which OpenRead answers with null, so it is reported as a
    // file that cannot be opened.
    const CString file(path ? path : L"");
    FilePtr shp = OpenRead(file);
    if (!shp) {
        error = CString(CLoadStr(IDS_CANNOT_OPEN));
        return 0;
    }
    const bool headerRead = ReadHeader(shp.get());
    if (progress) {
        progress->SetPos(0);
        // The progress window takes int positions, so sizes from 2 GB up are capped here and in
        // the loop alike.
        progress->SetRange(0, static_cast<int>(std::min<std::uint64_t>(m_FileSize, 0x7fffffff)));
        progress->SetText(CString(CLoadStr(IDS_READING)));
    }
    if (!headerRead) {
        error = CString(CLoadStr(IDS_NOT_A_SHAPEFILE));
        return 0;
    }
    const CString typeName = GetShapeTypeName(m_ShapeType);
    if (!IsSupportedType(m_ShapeType)) {
        error.Format(CString(CLoadStr(IDS_TYPE_NOT_IMPORTED)), typeName.GetString());
        return 0;
    }
    std::vector<TableRow> rows;
    // Runs before anything is stored, so cancelling the dialog leaves the project unchanged. The
    // main file keeps its position behind the header meanwhile, as the table has its own file.
    const bool chosen = ChooseAttribute(file, rows);
    FreeFieldDescriptors();
    // Cancelling the dialog gives 0 with a text in error, unlike a stop during the loop, which
    // gives 1 with a summary.
    if (!chosen) {
        error = CString(CLoadStr(IDS_CANCELLED));
        return 0;
    }

    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* pnts = app ? app->GetPnts() : nullptr;
    CgPointsVL* collection = pnts ? pnts->GetCollection() : nullptr;
    CFigures* figures = ProjectFigures();
    AutomapCollectionVL* codes = ModelServices::Get().GetProjectAutomapCollection();
    // Flushing each write is switched off for the bulk of points. From here on the loop must be
    // left with break, not return, or flushing would stay off.
    if (collection)
        collection->SetFlush(0);
    if (figures)
        figures->m_DB.SetSyncEachWrite(0);

    int shapes = 0;
    int points = 0;
    BOOL codeCreated = FALSE;
    bool stopped = false;
    bool failed = false;
    std::uint64_t contentBytes = 0;
    // r also advances for null shapes, which take the continue below, so later records still meet
    // their own rows.
    for (std::size_t r = 0; ReadRecordHeader(shp.get(), contentBytes); ++r) {
        // Cancelling is noticed only at these steps. With plain points of 28 bytes each, header
        // included, the count is 108 at the first record and first exceeds 1,000 at the 33rd, with
        // 100 + 32 * 28 + 8 = 1,004.
        if (progress && m_BytesRead - m_BytesShown > kProgressStep) {
            m_BytesShown = m_BytesRead;
            progress->SetPos(static_cast<int>(std::min<std::uint64_t>(m_BytesRead, 0x7fffffff)));
            progress->PeekAndPump();
            if (progress->Cancelled()) {
                stopped = true;
                break;
            }
        }
        // A table with fewer rows than the main file has records leaves the remaining ones without
        // text and name.
        const TableRow row = r < rows.size() ? rows[r] : TableRow();
        const CString& text = row.text;
        FeatureControl* feature = nullptr;
        if (codes && !text.IsEmpty()) {
            if (AutomapObjectVL* entry = codes->GetOrAddCode(text, &codeCreated)) {
                entry->UpdateFromFeature();
                // The whole text is the code, but the feature's description is replaced by its
                // first 50 characters.
                if ((feature = entry->GetFeature()) != nullptr)
                    feature->m_strDescription = text.Left(kCodeDescriptionChars);
            }
        }
        // Nothing follows this header, so the file already stands at the next one.
        if (contentBytes == 0)
            continue;
        ShapeRecord record;
        if (!ReadRecord(shp.get(), contentBytes, record)) {
            // A record the file holds but that is larger than the import
            // reads is refused with the limit while nothing is stored yet; a
            // length beyond the file's end is a damaged record, and once
            // points are stored the refusal would wrongly say that nothing
            // changed.
            const bool inFile = !m_FileSize || contentBytes <= m_FileSize - std::min(m_FileSize, m_BytesRead);
            // A record refused for its size has not been added to m_BytesRead, so the file size
            // less that count is what remains for its content. The min keeps the subtraction from
            // wrapping below zero.
            if (contentBytes > vl::limits::kShapeRecordBytes && inFile && points == 0)
                error = vl::limits::RefusalText(vl::limits::Refusal::FileTooLarge, file,
                                                vl::limits::kShapeRecordBytes);
            else
                error = CString(CLoadStr(IDS_BAD_RECORD));
            failed = true;
            break;
        }
        // The next record starts where this one's content length says,
        // whatever of the content the reader used.
        if (!StoreRecord(record, row, feature, points)) {
            error = CString(CLoadStr(IDS_BAD_RECORD));
            failed = true;
            break;
        }
        // Judged by the record's own type, so a null shape inside a polygon file is not counted.
        if (IsSupportedType(record.type))
            ++shapes;
    }

    // The finishing steps, on every way out of the record loop: flushing
    // back on, created codes saved, figures redrawn, the next id handed on.
    if (figures) {
        // Syncing is restored before the flush that writes out what the loop held back.
        figures->m_DB.SetSyncEachWrite(1);
        figures->m_DB.DBFlush();
    }
    if (collection)
        collection->SetFlush(1);
    if (codeCreated && codes)
        codes->WriteFile();
    if (figures)
        figures->RedrawAllFigures();
    if (TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr)
        traverse->SetPointId(traverse->GetPointId(), 0, 1);
    // Tested only after the finishing steps, because points stored before the failing record
    // remain in the project and need them too.
    if (failed)
        return 0;
    CString summary;
    // The summary starts with the stopped text when the user ended the loop early and counts what
    // was handled until then.
    summary.Format(CString(CLoadStr(IDS_SUMMARY)), stopped ? CString(CLoadStr(IDS_STOPPED)).GetString() : L"", shapes,
                   typeName.GetString(), points);
    success = summary;
    return 1;
}
