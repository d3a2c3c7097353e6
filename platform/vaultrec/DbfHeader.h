// Checks the header of an xBase (.dbf) table against the file's real size
// before anything trusts it. Tables come from outside (projects are copied
// between devices, feature tables from other programs), so the record count,
// header length, record length and field descriptors are all verified: a
// table whose header promises more bytes than the file holds, whose fields
// overrun the record or whose descriptors are malformed is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl::dbf {

struct FieldDesc {
    std::string name;   // up to 10 characters (11 accepted when reading)
    char type = 'C';    // C, N, F, L or D
    int width = 0;      // bytes in the record
    int decimals = 0;   // N and F only
    int offset = 0;     // from the start of the record (byte 0 is the deletion flag)
};

struct HeaderInfo {
    std::uint32_t recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    std::vector<FieldDesc> fields;
};

// Field types the engine reads and writes: text, number, float, logical and
// date (kept as its 8 characters).
bool IsSupportedFieldType(char type);

// Checks `header` (the file's first bytes, at least its whole header when the
// file has one) for a file of `fileSize` bytes. On success fills `out` and
// returns true; otherwise `error` receives a clear reason. Records beyond the
// count (an append that did not reach the header) are allowed; fewer bytes
// than the header promises are not.
bool CheckHeader(std::string_view header, std::uint64_t fileSize, HeaderInfo& out, std::string& error);

// Reads the header of a host file and checks it as above.
bool CheckFile(const std::string& hostPath, HeaderInfo& out, std::string& error);

} // namespace vl::dbf
