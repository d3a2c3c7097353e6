// xBase header validation.
#include "DbfHeader.h"

#include <cstdio>
#include <sys/stat.h>

namespace vl::dbf {

namespace {

constexpr std::size_t kFileHeaderSize = 32;
constexpr std::size_t kFieldDescSize = 32;
constexpr unsigned char kHeaderTerminator = 0x0D;

unsigned U8(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

} // namespace

bool IsSupportedFieldType(char type)
{
    return type == 'C' || type == 'N' || type == 'F' || type == 'L' || type == 'D';
}

bool CheckHeader(std::string_view h, std::uint64_t fileSize, HeaderInfo& out, std::string& error)
{
    out = HeaderInfo{};
    if (fileSize < kFileHeaderSize || h.size() < kFileHeaderSize) {
        error = "the file is too short to be a table";
        return false;
    }
    if (U8(h, 7) & 0x80) {
        error = "the record count is out of range";
        return false;
    }
    const std::uint32_t count = U8(h, 4) | (U8(h, 5) << 8) | (U8(h, 6) << 16) | (U8(h, 7) << 24);
    const int headerLength = static_cast<int>(U8(h, 8) | (U8(h, 9) << 8));
    const int recordLength = static_cast<int>(U8(h, 10) | (U8(h, 11) << 8));
    if (static_cast<std::size_t>(headerLength) < kFileHeaderSize + 1) {
        error = "the header length is too small";
        return false;
    }
    if (static_cast<std::uint64_t>(headerLength) > fileSize || static_cast<std::size_t>(headerLength) > h.size()) {
        error = "the header is longer than the file";
        return false;
    }
    if (recordLength < 1) {
        error = "the record length is zero";
        return false;
    }
    const std::uint64_t needed = static_cast<std::uint64_t>(headerLength) +
                                 static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(recordLength);
    if (needed > fileSize) {
        error = "the file is shorter than its record count says (truncated or damaged)";
        return false;
    }

    // Field descriptors follow the file header up to the terminator byte
    // (some writers leave further bytes after it).
    int offset = 1;   // byte 0 of a record is the deletion flag
    for (std::size_t at = kFileHeaderSize; at < static_cast<std::size_t>(headerLength); at += kFieldDescSize) {
        if (U8(h, at) == kHeaderTerminator)
            break;
        if (at + kFieldDescSize > static_cast<std::size_t>(headerLength)) {
            error = "the field list has no terminator";
            return false;
        }
        FieldDesc f;
        std::size_t n = 0;
        while (n < 11 && h[at + n] != '\0')
            ++n;
        f.name.assign(h.substr(at, n));
        // Names are stored padded with zeros (or, by some writers, blanks).
        while (!f.name.empty() && f.name.back() == ' ')
            f.name.pop_back();
        const std::string number = std::to_string(out.fields.size() + 1);
        if (f.name.empty()) {
            error = "field " + number + " has no name";
            return false;
        }
        f.type = static_cast<char>(U8(h, at + 11));
        if (!IsSupportedFieldType(f.type)) {
            error = "field " + number + " has an unsupported type";
            return false;
        }
        f.width = static_cast<int>(U8(h, at + 16));
        f.decimals = (f.type == 'N' || f.type == 'F') ? static_cast<int>(U8(h, at + 17)) : 0;
        if (f.width < 1) {
            error = "field " + number + " has width 0";
            return false;
        }
        if (f.decimals > 0 && f.decimals >= f.width) {
            error = "field " + number + " has more decimals than its width allows";
            return false;
        }
        f.offset = offset;
        offset += f.width;
        if (offset > recordLength) {
            error = "field " + number + " runs past the end of the record";
            return false;
        }
        out.fields.push_back(std::move(f));
    }
    out.recordCount = count;
    out.headerLength = headerLength;
    out.recordLength = recordLength;
    return true;
}

bool CheckFile(const std::string& hostPath, HeaderInfo& out, std::string& error)
{
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "the file does not exist";
        return false;
    }
    std::FILE* fp = std::fopen(hostPath.c_str(), "rb");
    if (!fp) {
        error = "the file cannot be read";
        return false;
    }
    // The header is at most 65535 bytes (its length is a 16-bit value).
    std::string head(65536, '\0');
    const std::size_t got = std::fread(head.data(), 1, head.size(), fp);
    std::fclose(fp);
    head.resize(got);
    return CheckHeader(head, static_cast<std::uint64_t>(st.st_size), out, error);
}

} // namespace vl::dbf
