#include "Crc32.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#define VL_CRC32_FOLDING 1
#endif

namespace vl::res {
namespace crc32 {
namespace {

// CRC-32 tables for eight bytes a step: table k gives a byte's remainder
// after k more zero bytes.
constexpr std::array<std::array<std::uint32_t, 256>, 8> MakeTables()
{
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}
constexpr auto kTables = MakeTables();

#if VL_CRC32_FOLDING

// The reflected lanes: a 16-byte lane as loaded holds the polynomial whose
// highest coefficient is bit 0 of its first byte, so its low 64 bits are the
// upper half. PCLMULQDQ of two reflected operands yields their product times
// x, which the constants' shift by one makes up for (Crc32.h).

// The lane x moved forward by the distance k folds for, added to next.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next)
{
    const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

// The register after n bytes at p from state; p is 16-byte aligned, n a
// multiple of 16 and at least 64. Four lanes fold 64 bytes a step, then
// into one lane that takes the rest 16 bytes a step; the last lane's
// remainder is taken by the tables (its 16 bytes from a zero register).
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FoldAligned(std::uint32_t state, const unsigned char* p,
                                                                   std::size_t n)
{
    const auto* q = reinterpret_cast<const __m128i*>(p);
    // The register enters as an XOR over the first four bytes.
    __m128i x0 = _mm_xor_si128(_mm_load_si128(q), _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i x1 = _mm_load_si128(q + 1);
    __m128i x2 = _mm_load_si128(q + 2);
    __m128i x3 = _mm_load_si128(q + 3);
    q += 4;
    n -= 64;

    const __m128i k512 = _mm_set_epi64x(static_cast<long long>(kFold512.high), static_cast<long long>(kFold512.low));
    for (; n >= 64; n -= 64, q += 4) {
        x0 = Fold(x0, k512, _mm_load_si128(q));
        x1 = Fold(x1, k512, _mm_load_si128(q + 1));
        x2 = Fold(x2, k512, _mm_load_si128(q + 2));
        x3 = Fold(x3, k512, _mm_load_si128(q + 3));
    }

    const __m128i k128 = _mm_set_epi64x(static_cast<long long>(kFold128.high), static_cast<long long>(kFold128.low));
    __m128i x = Fold(x0, k128, x1);
    x = Fold(x, k128, x2);
    x = Fold(x, k128, x3);
    for (; n >= 16; n -= 16, ++q)
        x = Fold(x, k128, _mm_load_si128(q));

    alignas(16) unsigned char lane[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lane), x);
    return TableUpdate(0, lane, sizeof lane);
}

#endif

} // namespace

std::uint32_t TableUpdate(std::uint32_t c, const unsigned char* p, std::size_t n)
{
    const auto& t = kTables;
    for (; n >= 8; n -= 8, p += 8) {
        const std::uint32_t lo = c ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                      std::uint32_t(p[3]) << 24);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
            t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p)
        c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c;
}

std::uint32_t TableCrc(std::string_view bytes)
{
    return TableUpdate(0xFFFFFFFFu, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) ^
           0xFFFFFFFFu;
}

bool HasFolding()
{
#if VL_CRC32_FOLDING
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
#else
    return false;
#endif
}

std::uint32_t FoldedCrc(std::string_view bytes)
{
#if VL_CRC32_FOLDING
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    // The tables take the bytes before the first 16-byte boundary and the
    // tail after the last whole lane.
    const std::size_t head = (16 - reinterpret_cast<std::uintptr_t>(p) % 16) % 16;
    if (n < head + 64)
        return TableCrc(bytes);
    std::uint32_t c = TableUpdate(0xFFFFFFFFu, p, head);
    p += head;
    n -= head;
    const std::size_t body = n & ~std::size_t(15);
    c = FoldAligned(c, p, body);
    return TableUpdate(c, p + body, n - body) ^ 0xFFFFFFFFu;
#else
    return TableCrc(bytes);
#endif
}

} // namespace crc32

std::uint32_t Crc32(std::string_view bytes)
{
    return crc32::HasFolding() ? crc32::FoldedCrc(bytes) : crc32::TableCrc(bytes);
}

} // namespace vl::res
