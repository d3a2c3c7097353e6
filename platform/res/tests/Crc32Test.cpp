#include "Crc32.h"
#include "ResourceFormat.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace vl::res;

namespace {

// x^k mod P, P = x^32 + 0x04C11DB7 written high bit first, by shifting one
// coefficient at a time.
std::uint32_t SlowPowerOfX(unsigned k)
{
    std::uint64_t r = 1;
    for (unsigned i = 0; i < k; ++i) {
        r <<= 1;
        if (r >> 32)
            r ^= 0x104C11DB7u;
    }
    return static_cast<std::uint32_t>(r);
}

// A remainder in the form the folding multiplies by: reflected, shifted by one.
std::uint64_t ReflectedShifted(std::uint32_t v)
{
    std::uint64_t r = 0;
    for (int i = 0; i < 32; ++i)
        if (v >> i & 1)
            r |= std::uint64_t(1) << (31 - i);
    return r << 1;
}

std::string RandomCrcBytes(std::size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(gen() & 0xFF);
    return s;
}

} // namespace

// The container's checksum is the standard CRC-32 (the check values of the
// common catalogue), whatever the length's remainder of eight or sixteen.
TEST(Crc32, CheckValuesOfEveryPath)
{
    const struct {
        std::string_view text;
        std::uint32_t crc;
    } checks[] = {
        {"", 0u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto& c : checks) {
        EXPECT_EQ(crc32::TableCrc(c.text), c.crc) << c.text;
        EXPECT_EQ(Crc32(c.text), c.crc) << c.text;
    }
    // Long enough for the folding lanes: a megabyte of zero bytes, whose
    // checksum any CRC-32 of this polynomial gives.
    const std::string zeros(1 << 20, '\0');
    EXPECT_EQ(crc32::TableCrc(zeros), 0xA738EA1Cu);
    EXPECT_EQ(Crc32(zeros), 0xA738EA1Cu);
}

TEST(Crc32, FoldingConstantsAreThePowersOfX)
{
    EXPECT_EQ(crc32::kFold512.low, ReflectedShifted(SlowPowerOfX(512 + 32)));
    EXPECT_EQ(crc32::kFold512.high, ReflectedShifted(SlowPowerOfX(512 - 32)));
    EXPECT_EQ(crc32::kFold128.low, ReflectedShifted(SlowPowerOfX(128 + 32)));
    EXPECT_EQ(crc32::kFold128.high, ReflectedShifted(SlowPowerOfX(128 - 32)));
}

// Every split of head, lanes and tail: each length to 300 at each offset
// from a 16-byte boundary, then lengths where the four lanes run long.
TEST(Crc32, FoldedAgreesWithTablesAtEveryLengthAndAlignment)
{
    if (!crc32::HasFolding())
        GTEST_SKIP() << "this processor has no carry-less multiplication";
    const std::string data = RandomCrcBytes((1 << 21) + 64, 7);
    const char* base = data.data() + (16 - reinterpret_cast<std::uintptr_t>(data.data()) % 16) % 16;
    for (std::size_t offset = 0; offset < 16; ++offset)
        for (std::size_t n = 0; n <= 300; ++n) {
            const std::string_view bytes(base + offset, n);
            ASSERT_EQ(crc32::FoldedCrc(bytes), crc32::TableCrc(bytes)) << "offset " << offset << ", " << n << " bytes";
        }
    for (std::size_t n : {4096u, 4096u + 63u, 65537u, 1000003u, 1u << 21})
        for (std::size_t offset : {0u, 1u, 8u, 15u}) {
            const std::string_view bytes(base + offset, n);
            EXPECT_EQ(crc32::FoldedCrc(bytes), crc32::TableCrc(bytes)) << "offset " << offset << ", " << n << " bytes";
        }
}

TEST(Crc32, FoldedAgreesWithTablesOnTheBuiltLibrary)
{
    const std::string library = vl::test::ReadHostFile(VL_LANGBASE_PATH);
    ASSERT_GT(library.size(), 1u << 20);
    const std::string_view payload = std::string_view(library).substr(kHeaderSize);
    const std::uint32_t stored = static_cast<std::uint32_t>(static_cast<unsigned char>(library[20])) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(library[21])) << 8 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(library[22])) << 16 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(library[23])) << 24;
    EXPECT_EQ(crc32::TableCrc(payload), stored);
    EXPECT_EQ(Crc32(payload), stored);
    if (crc32::HasFolding()) {
        EXPECT_EQ(crc32::FoldedCrc(payload), stored);
    }
}
