/*
 * Writes the project's numbered points as one CR5 file. Write and WriteSequential differ in a
 * single flag passed to WriteFile, which checks the request, collects the points with their
 * numbers, sorts and thins them for the sequential layout, and then writes header and records. The
 * records pass through a memory buffer into an AtomicFile, which takes the final name at the
 * commit at the end. Failures come back as 0; a success also sets the notice that GetNotice hands
 * out.
 */
#include "ExportCR5.h"

#include "Encoding.h"
#include "ImportExportTexts.h"
#include "LoadStr.h"
#include "ProjectPointWalk.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "WinFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <memory>
#include <string>
#include <vector>

namespace {

// The name field is 30 bytes wide whatever the name fills, so the two header integers stand at
// offsets 30 and 34 and end at 38, kHeaderBytes.
constexpr int kCr5JobNameBytes = 30;
constexpr int kCr5JobNameUsed = 10;
constexpr int kCr5DescriptionUsed = 16;
constexpr std::size_t kCr5WriteChunk = 1 << 20;

// Writes the low byte first by shifting, so the host's byte order does not matter and the target
// needs no alignment. The unsigned form makes -1 four bytes of FF.
void Cr5PutInt(char* at, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Copies the bit pattern instead of converting the value. 100.0 is 0x4059000000000000 and is
// stored as six zero bytes, then 59 and 40.
void Cr5PutDouble(char* at, double value)
{
    std::uint64_t u = 0;
    std::memcpy(&u, &value, sizeof u);
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Windows-1252 bytes of the text, at most `used` of them, into a zeroed field.
// True when a character had no Windows-1252 form (it became "?").
bool Cr5PutText(char* at, const CString& text, int used)
{
    const std::wstring_view wide(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    // ASCII (most texts) is the same in Windows-1252.
    if (std::all_of(wide.begin(), wide.end(), [](wchar_t c) { return c >= 0 && c < 0x80; })) {
        // A longer text is cut without a mark, and no terminator is written: the field's zeros
        // beyond the text come from the caller.
        const std::size_t n = std::min<std::size_t>(wide.size(), static_cast<std::size_t>(used));
        for (std::size_t i = 0; i < n; ++i)
            at[i] = static_cast<char>(wide[i]);
        return false;
    }
    const std::string bytes = vl::enc::ToCp1252(wide);
    std::memcpy(at, bytes.data(), std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(used)));
    // More question marks than the text itself had means that characters were replaced. The count
    // covers the whole text, also what the cut leaves out.
    return std::count(bytes.begin(), bytes.end(), '?') != std::count(wide.begin(), wide.end(), L'?');
}

// The records pile up here and go to the file in large writes.
class Cr5RecordWriter {
public:
    // The buffer is below the chunk size whenever a record is added, so room for one chunk and one
    // record spares it from growing again.
    explicit Cr5RecordWriter(FILE* file) : m_file(file) { m_buffer.reserve(kCr5WriteChunk + CExportCR5::kRecordBytes); }
    // The pointer is good until the next call on the writer, because growing or flushing can move
    // or empty the buffer. The caller fills the record first and then calls Done, which may flush
    // it.
    char* Next()
    {
        const std::size_t at = m_buffer.size();
        m_buffer.resize(at + CExportCR5::kRecordBytes);
        return m_buffer.data() + at;
    }
    void Append(const char* bytes, std::size_t size)
    {
        m_buffer.append(bytes, size);
        if (m_buffer.size() >= kCr5WriteChunk)
            Flush();
    }
    void Done()
    {
        if (m_buffer.size() >= kCr5WriteChunk)
            Flush();
    }
    // A failed write is remembered, so each later Flush reports it too. The buffer is emptied even
    // then, which keeps memory bounded.
    bool Flush()
    {
        if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
            m_ok = false;
        m_buffer.clear();
        return m_ok;
    }
    bool Ok() const { return m_ok; }

private:
    FILE* m_file;
    std::string m_buffer;
    bool m_ok = true;
};

struct Cr5NumberedPoint {
    int number;
    CgPoint* point;
};

// One point's record; true when its description lost characters.
bool Cr5PointRecord(char* at, int number, const CgPoint& point)
{
    // The zeros are needed below the description, of which Cr5PutText fills 16 bytes at most. The
    // offsets follow from the sizes: 4 + 3 * 8 = 28, and 28 + 17 = 45.
    std::memset(at, 0, CExportCR5::kRecordBytes);
    Cr5PutInt(at, number);
    Cr5PutDouble(at + 4, point.getNorthing());
    Cr5PutDouble(at + 12, point.getEasting());
    Cr5PutDouble(at + 20, point.getElevation());
    return Cr5PutText(at + 28, point.getDesc(), kCr5DescriptionUsed);
}

CString Cr5ProjectName()
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    return doc ? doc->GetProjectName() : CString();
}

} // namespace

int CExportCR5::PointNumber(const CString& id)
{
    // The id read as a number and printed again gives the id back exactly
    // when it is the canonical decimal text of a 32-bit integer: an optional
    // minus, then "0" alone or digits without a leading zero (and not "-0").
    const std::wstring_view text(id.GetString(), static_cast<std::size_t>(id.GetLength()));
    const bool negative = !text.empty() && text[0] == L'-';
    const std::wstring_view digits = text.substr(negative ? 1 : 0);
    // The length limit keeps the sum below far inside a long long. A ten-digit text such as
    // "4294967296" still passes here and is refused by the range check.
    if (digits.empty() || digits.size() > 10 || (digits[0] == L'0' && (digits.size() > 1 || negative)))
        return -1;
    long long value = 0;
    for (const wchar_t c : digits) {
        if (c < L'0' || c > L'9')
            return -1;
        value = value * 10 + (c - L'0');
    }
    if (negative)
        value = -value;
    // Checked after the sign is applied, because -2147483648 is a valid number and 2147483648 is
    // not.
    if (value < -2147483648LL || value > 2147483647LL)
        return -1;
    return static_cast<int>(value);
}

int CExportCR5::Write(CSvPnts* points, LPCTSTR path, CString& error)
{
    return WriteFile(points, path, error, false);
}

int CExportCR5::WriteSequential(CSvPnts* points, LPCTSTR path, CString& error)
{
    return WriteFile(points, path, error, true);
}

int CExportCR5::WriteFile(CSvPnts* points, LPCTSTR path, CString& error, bool sequential)
{
    // Cleared before anything can fail, so a refused export does not show the notice of an earlier
    // one.
    m_notice.Empty();
    CCgPointDB* db = ProjectPointDatabase(points);
    if (!db)
        return 0;
    if (!path || !*path) {
        error = CLoadStr(vl::io::IDS_CR5_NO_PATH);
        return 0;
    }
    const long count = db->RecCount();
    if (count == 0) {
        error = CLoadStr(vl::io::IDS_CR5_NO_POINTS);
        return 0;
    }
    const int lastNumber = PointNumber(db->RecName(count));
    // An early answer that saves the work; CommitNew decides again at the end.
    if (vl::file::Exists(path)) {
        error = CLoadStr(vl::io::IDS_CR5_FILE_EXISTS);
        return 0;
    }

    // The points that go out, with their numbers.
    std::vector<Cr5NumberedPoint> chosen;
    chosen.reserve(static_cast<std::size_t>(count));
    ForEachProjectPoint(points, [&](CgPoint& point) {
        const int number = PointNumber(point.getNameRef());
        // The points are kept by pointer and read again in the write loop, so they must stay in
        // place until then. Points dropped here do not enter leftOut.
        if (number != -1)
            chosen.push_back({number, &point});
        return true;
    });
    int leftOut = 0;
    if (sequential) {
        const auto byNumber = [](const Cr5NumberedPoint& a, const Cr5NumberedPoint& b) { return a.number < b.number; };
        // Points mostly come in number order already.
        if (!std::is_sorted(chosen.begin(), chosen.end(), byNumber))
            std::stable_sort(chosen.begin(), chosen.end(), byNumber);
        std::vector<Cr5NumberedPoint> kept;
        kept.reserve(chosen.size());
        for (const Cr5NumberedPoint& p : chosen) {
            // Relies on the order: equal numbers are neighbours, and the stable sort leaves the
            // one stored first in front. Numbers 5, 2, 0, 2 become 0, 2, 2, 5; 2 and 5 are kept
            // and leftOut is 2.
            if (p.number <= 0 || (!kept.empty() && kept.back().number == p.number))
                ++leftOut;
            else
                kept.push_back(p);
        }
        chosen.swap(kept);
        if (!chosen.empty() && chosen.back().number > kMaxSequentialNumber) {
            error.Format(CString(CLoadStr(vl::io::IDS_CR5_NUMBER_TOO_LARGE)), chosen.back().number,
                         kMaxSequentialNumber);
            return 0;
        }
    }

    // The file appears whole or not at all: a kill or a failed write leaves
    // no file of that name to block the next export.
    vl::file::AtomicFile output;
    FILE* file = output.Open(path, L"wb");
    if (!file) {
        error = CLoadStr(vl::io::IDS_CR5_CANNOT_CREATE);
        return 0;
    }
    char header[kHeaderBytes] = {};
    Cr5PutText(header, Cr5ProjectName(), kCr5JobNameUsed);
    Cr5PutInt(header + kCr5JobNameBytes, lastNumber);
    Cr5PutInt(header + kCr5JobNameBytes + 4, sequential ? 1 : -1);
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;

    char placeholder[kRecordBytes] = {};
    Cr5PutInt(placeholder, -1);
    Cr5PutDouble(placeholder + 4, 5000.0);
    Cr5PutDouble(placeholder + 12, 5000.0);
    Cr5PutDouble(placeholder + 20, 100.0);

    int changed = 0;
    Cr5RecordWriter out(file);
    int written = 0;
    for (const Cr5NumberedPoint& p : chosen) {
        if (sequential) {
            // Fills the gap up to the point's number. For points 2 and 5 it writes one
            // placeholder, record 2, two placeholders and record 5. The loop ends because the kept
            // numbers are positive and strictly rising.
            while (p.number != written + 1) {
                out.Append(placeholder, kRecordBytes);
                ++written;
            }
            written = p.number;
        }
        if (Cr5PointRecord(out.Next(), p.number, *p.point))
            ++changed;
        out.Done();
    }
    // Flush stands first so that it runs even after a failed header write.
    ok = out.Flush() && ok;
    // GetLastError is read before Abort can change it, and it counts only when the writes
    // succeeded, since otherwise CommitNew was not called.
    if (!ok || !output.CommitNew()) {
        // A file made under that name meanwhile is refused as one there
        // before.
        const bool exists = ok && GetLastError() == ERROR_FILE_EXISTS;
        output.Abort();
        error = CLoadStr(exists ? vl::io::IDS_CR5_FILE_EXISTS : vl::io::IDS_CR5_CANNOT_CREATE);
        return 0;
    }
    CString notice;
    if (leftOut > 0)
        notice.Format(CString(CLoadStr(vl::io::IDS_CR5_LEFT_OUT)), leftOut);
    if (changed > 0) {
        CString more;
        more.Format(CString(CLoadStr(vl::io::IDS_CHARACTERS_REPLACED)), changed);
        notice += notice.IsEmpty() ? more : L" " + more;
    }
    m_notice = notice;
    return 1;
}
