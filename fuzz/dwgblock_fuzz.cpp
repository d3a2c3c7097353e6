// The drawing converter's shared block: vl::io::ReadConverterBlock on the
// input as the block's bytes (of any length), the error text of the code it
// reads, and the naming rule of the converted drawing on the input as a path.
//
// Promises checked: the two values are the little-endian 32-bit fields at
// offsets 0 and 8 when the input reaches them, else 0; the error text is
// empty exactly for the codes 0 and 1; a name the rule gives ends in ".dxf"
// and names no existing file.
#include "FuzzSupport.h"

#include "DwgConverter.h"

#include <cstdint>
#include <string>

namespace {

int Field(const std::uint8_t* data, std::size_t size, std::size_t offset)
{
    if (size < offset + 4)
        return 0;
    return static_cast<int>(static_cast<std::uint32_t>(data[offset]) |
                            static_cast<std::uint32_t>(data[offset + 1]) << 8 |
                            static_cast<std::uint32_t>(data[offset + 2]) << 16 |
                            static_cast<std::uint32_t>(data[offset + 3]) << 24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const vl::io::ConverterBlock block = vl::io::ReadConverterBlock(data, size);
    VL_FUZZ_CHECK(block.errorCode == Field(data, size, 0));
    VL_FUZZ_CHECK(block.progress == Field(data, size, 8));

    CDwgConverter converter;
    CString text = L"unset";
    converter.GetErrorText(block.errorCode, &text);
    VL_FUZZ_CHECK(text.IsEmpty() == (block.errorCode == 0 || block.errorCode == 1));

    // The input as a device path (bytes as Latin-1 characters, NUL cut).
    std::wstring path;
    for (std::size_t i = 0; i < size && i < 512 && data[i]; ++i)
        path += static_cast<wchar_t>(data[i]);
    CString dxf;
    if (vl::io::MakeDxfName(CString(path.c_str()), CString(L"\\VL Projects\\Fuzz"), &dxf)) {
        VL_FUZZ_CHECK(vl::io::PathHasExtension(dxf, L"dxf"));
        VL_FUZZ_CHECK(!vl::io::DrawingPathExists(dxf));
    }
    return 0;
}
