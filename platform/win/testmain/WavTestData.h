// Test support: WAV files built in memory.
#pragma once

#include <cstdint>
#include <string>

namespace vl::test {

inline void PutLE(std::string& s, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The little-endian 32-bit number at an offset.
inline std::uint32_t U32At(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s.at(at + static_cast<std::size_t>(i)));
    return v;
}

// A chunk: tag, size, body (padded to an even length).
inline std::string Chunk(const std::string& tag, const std::string& body)
{
    std::string s = tag;
    PutLE(s, static_cast<std::uint32_t>(body.size()), 4);
    s += body;
    if (body.size() % 2)
        s.push_back('\0');
    return s;
}

// The 16 bytes of a PCM format block; alignment and byte rate follow from the
// others unless given.
inline std::string FormatBlock(int channels, std::uint32_t rate, int bits, int tag = 1, int align = -1)
{
    const int a = align >= 0 ? align : channels * (bits / 8);
    std::string s;
    PutLE(s, static_cast<std::uint32_t>(tag), 2);
    PutLE(s, static_cast<std::uint32_t>(channels), 2);
    PutLE(s, rate, 4);
    PutLE(s, rate * static_cast<std::uint32_t>(a), 4);
    PutLE(s, static_cast<std::uint32_t>(a), 2);
    PutLE(s, static_cast<std::uint32_t>(bits), 2);
    return s;
}

// A canonical 44-byte-header WAV file holding the samples.
inline std::string WavFile(int channels, std::uint32_t rate, int bits, const std::string& samples)
{
    const std::string body = "WAVE" + Chunk("fmt ", FormatBlock(channels, rate, bits)) + Chunk("data", samples);
    std::string s = "RIFF";
    PutLE(s, static_cast<std::uint32_t>(body.size()), 4);
    return s + body;
}

// n bytes of a ramp (distinct neighbours, so lost or repeated bytes show).
inline std::string Ramp(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

} // namespace vl::test
