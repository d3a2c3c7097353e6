// The resource library's checksum: CRC-32 of the reflected polynomial
// 0xEDB88320 (0x04C11DB7 written high bit first), initial and final XOR
// 0xFFFFFFFF, the check value of "123456789" being 0xCBF43926.
//
// Crc32 takes the carry-less multiplication path on x86-64 processors with
// PCLMULQDQ and SSE4.1 (decided once, at run time) and the table path
// elsewhere; both give the same value for every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vl::res {

std::uint32_t Crc32(std::string_view bytes);

namespace crc32 {

// The running register (before the final XOR) after the n bytes at p, from
// the register state; eight bytes a step through sliced tables.
std::uint32_t TableUpdate(std::uint32_t state, const unsigned char* p, std::size_t n);
// The checksum by the tables alone.
std::uint32_t TableCrc(std::string_view bytes);

// Whether this processor can take FoldedCrc.
bool HasFolding();
// The checksum by folding the bytes 512 bits at a time with carry-less
// multiplication; only where HasFolding() holds.
std::uint32_t FoldedCrc(std::string_view bytes);

// Folding a 128-bit lane forward by D bits multiplies its low 64 bits by
// x^(D+32) mod P and its high 64 bits by x^(D-32) mod P. Each constant is
// the remainder bit-reflected in 32 bits and shifted left by one, the form
// the reflected lanes multiply by.
struct FoldConstants {
    std::uint64_t low;
    std::uint64_t high;
};
inline constexpr FoldConstants kFold512 = {0x154442BD4u, 0x1C6E41596u};   // x^544, x^480
inline constexpr FoldConstants kFold128 = {0x1751997D0u, 0x0CCAA009Eu};   // x^160, x^96

} // namespace crc32
} // namespace vl::res
