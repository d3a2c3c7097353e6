// The resource-library container reader ("langbase.dll", the language
// libraries): Deserialize on the bytes as they are, then on the bytes with a
// repaired header (magic, format version, payload size and checksum made to
// fit), so that mutations of the sections get past the checksum, and the same
// repaired file through ResourceLibrary::LoadHost.
//
// Promises checked: a refused file always has an error text naming the file;
// whatever the reader accepts, the writer writes back into bytes the reader
// accepts again with the same contents, and the loader finds every text,
// template, image, sound, menu and binary resource the reader saw.
#include "FuzzSupport.h"

#include "DevicePath.h"
#include "ResourceFormat.h"
#include "ResourceLibrary.h"

#include <cstring>
#include <string>

namespace {

constexpr wchar_t kLibraryPath[] = L"\\Programs\\Veltrano\\fuzz.dll";

void PutU32(std::string& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool Same(const vl::res::LibraryContents& a, const vl::res::LibraryContents& b)
{
    return a.version == b.version && a.texts == b.texts && a.templates == b.templates && a.images == b.images &&
           a.sounds == b.sounds && a.menus == b.menus && a.binaries == b.binaries;
}

// Reads bytes; when they are accepted, checks the write-and-read-back promise.
bool ReadAndCheck(std::string_view bytes, vl::res::LibraryContents& out)
{
    std::wstring error;
    if (!vl::res::Deserialize(bytes, "fuzz.dll", out, &error)) {
        VL_FUZZ_CHECK(error.find(L"fuzz.dll") != std::wstring::npos);
        return false;
    }
    const std::string written = vl::res::Serialize(out);
    vl::res::LibraryContents again;
    error.clear();
    VL_FUZZ_CHECK(vl::res::Deserialize(written, "fuzz.dll", again, &error));
    VL_FUZZ_CHECK(Same(out, again));
    VL_FUZZ_CHECK(vl::res::Serialize(again) == written);
    return true;
}

void CheckLoader(const std::string& bytes, const vl::res::LibraryContents& expected, bool accepted)
{
    const std::string host = vl::path::ToHost(kLibraryPath);
    vl::fuzz::WriteHostFile(host, bytes);
    std::wstring error;
    auto lib = vl::res::ResourceLibrary::LoadHost(host, &error);
    VL_FUZZ_CHECK(static_cast<bool>(lib) == accepted);
    if (!lib) {
        VL_FUZZ_CHECK(!error.empty());
        return;
    }
    VL_FUZZ_CHECK(lib->VersionText() == expected.version);
    VL_FUZZ_CHECK(lib->TextCount() == expected.texts.size());
    for (const auto& [id, text] : expected.texts) {
        const std::wstring* found = lib->Text(id);
        VL_FUZZ_CHECK(found && *found == text);
    }
    for (const auto& [id, t] : expected.templates) {
        const vl::res::DialogTemplate* found = lib->Template(id);
        VL_FUZZ_CHECK(found && *found == t);
        for (const vl::res::DialogControl& c : t.controls)
            VL_FUZZ_CHECK(found->Control(c.id) != nullptr);
    }
    for (const auto& [id, png] : expected.images)
        VL_FUZZ_CHECK(lib->Image(id) && *lib->Image(id) == png);
    for (const auto& [id, wav] : expected.sounds)
        VL_FUZZ_CHECK(lib->Sound(id) && *lib->Sound(id) == wav);
    for (const auto& [id, menu] : expected.menus)
        VL_FUZZ_CHECK(lib->GetMenu(id) && *lib->GetMenu(id) == menu);
    for (const auto& [key, data] : expected.binaries)
        VL_FUZZ_CHECK(lib->Binary(key.first, key.second) && *lib->Binary(key.first, key.second) == data);
    // Lookups of numbers the library does not hold.
    lib->Text(0);
    lib->Template(0xFFFFFFFFu);
    lib->Binary(L"", 1);
    lib->Binary(L"binary", 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    vl::res::LibraryContents contents;
    ReadAndCheck(raw, contents);

    if (size < vl::res::kHeaderSize)
        return 0;
    std::string fixed(raw);
    std::memcpy(fixed.data(), vl::res::kMagic.data(), vl::res::kMagic.size());
    PutU32(fixed, 8, vl::res::kFormatVersion);
    PutU32(fixed, 16, static_cast<std::uint32_t>(size - vl::res::kHeaderSize));
    PutU32(fixed, 20, vl::res::Crc32(std::string_view(fixed).substr(vl::res::kHeaderSize)));
    const bool accepted = ReadAndCheck(fixed, contents);
    CheckLoader(fixed, contents, accepted);
    return 0;
}
