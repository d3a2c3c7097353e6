// The resource-library container: the file format of "langbase.dll" and of
// the language libraries ("ResDEU.dll", ...). The files keep the names the
// program looks for, but they are data containers of this format and are
// never loaded as code.
//
// All numbers are little-endian. A "str" is a u32 byte count followed by that
// many bytes of UTF-8 (no terminator); a "blob" is a u32 byte count followed
// by the bytes.
//
// Header (32 bytes):
//   off size
//     0   8   magic "VLRESLIB"
//     8   4   format version, kFormatVersion
//    12   4   flags, 0
//    16   4   payload size: the number of bytes after the header; the file
//             is exactly 32 + payload size bytes long
//    20   4   CRC-32 (ISO-HDLC, as zlib/PNG) of the payload
//    24   4   section count
//    28   4   reserved, 0
// Payload:
//   section directory: section count x { u32 kind, u32 offset, u32 size },
//   offsets from the start of the file; then the sections. Each kind occurs
//   at most once; the version section is required.
//
// Sections (entries sorted by ascending number, no number twice):
//   1 version    str                    the library's version text
//   2 texts      u32 n, n x { u32 id, str text }
//   3 templates  u32 n, n x { u32 id, str title, str font, i32 font size,
//                u32 style, i32 width, i32 height, u32 m,
//                m x control { i32 id, u32 kind (ControlKind), str class
//                (Custom only, else empty), u32 style, u32 exstyle, str text,
//                i32 x, i32 y, i32 w, i32 h } }
//   4 images     u32 n, n x { u32 id, blob png }
//   5 sounds     u32 n, n x { u32 id, blob wav }
//   6 menus      u32 n, n x { u32 id, items }
//                items = u32 m, m x { u32 flags, u32 id, str text,
//                        and when flags has kMenuPopup: items }
//                at most kMaxMenuDepth popups nest inside each other
//   7 binaries   u32 n, n x { str type (upper case), u32 id, blob }
//                sorted by (type, id)
//
// Template sizes and control rectangles are pixels of the standard 480x640
// screen. A reader treats the file as untrusted: every count, length and
// offset is checked against the bytes actually present, and a fault is
// reported with the file's name, never by reading outside the buffer.
#pragma once

#include "Crc32.h"
#include "ResourceTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl::res {

inline constexpr std::string_view kMagic = "VLRESLIB";
inline constexpr std::uint32_t kFormatVersion = 1;
inline constexpr std::size_t kHeaderSize = 32;
inline constexpr int kMaxMenuDepth = 16;

enum class SectionKind : std::uint32_t {
    Version = 1,
    Texts = 2,
    Templates = 3,
    Images = 4,
    Sounds = 5,
    Menus = 6,
    Binaries = 7,
};

// Builds the container bytes of a library. Empty sections are left out.
std::string Serialize(const LibraryContents& contents);

// Where an entry of a section lies: its number and the offset of the bytes
// after the number (for binaries, after type and number: the data's length).
struct EntryRef {
    std::uint32_t id = 0;
    std::uint32_t offset = 0;
};
struct SectionIndex {
    std::uint32_t end = 0;          // offset just past the section
    std::vector<EntryRef> entries;  // by ascending number
};
struct BinaryRef {
    std::wstring type;   // upper case
    std::uint32_t id = 0;
    std::uint32_t offset = 0;
};
struct BinaryIndex {
    std::uint32_t end = 0;
    std::vector<BinaryRef> entries;   // by ascending (type, number)
};
// A checked container: the version text and where every entry lies.
struct LibraryIndex {
    std::wstring version;
    SectionIndex texts, templates, images, sounds, menus;
    BinaryIndex binaries;
};

// Checks container bytes exactly as Deserialize does (checksum, directory,
// every entry of every section) and records where the entries lie, decoding
// none but the version text. On failure returns false and sets *error as
// Deserialize does.
bool IndexLibrary(std::string_view bytes, const std::string& fileName, LibraryIndex& out, std::wstring* error);

// One entry of bytes that IndexLibrary accepted, decoded; false only when
// the entry does not fit in bytes (the same bytes always fit).
bool ReadText(std::string_view bytes, const SectionIndex& texts, const EntryRef& entry, std::wstring& out);
bool ReadTemplate(std::string_view bytes, const SectionIndex& templates, const EntryRef& entry, DialogTemplate& out);
bool ReadMenu(std::string_view bytes, const SectionIndex& menus, const EntryRef& entry, Menu& out);
// The blob at offset (an image, sound or binary entry's data), in place.
bool ReadBlob(std::string_view bytes, std::uint32_t sectionEnd, std::uint32_t offset, std::string_view& out);

// Reads container bytes. On failure returns false and sets *error to a text
// that names the file (fileName) and the fault.
bool Deserialize(std::string_view bytes, const std::string& fileName, LibraryContents& out,
                 std::wstring* error);

} // namespace vl::res
