/*
 * Finds the format and the sample bytes of a WAV file without trusting the sizes it declares.
 * ReadWavHeader measures the file, tries WalkChunks and then Fallback, and both pass the format
 * through ParseFormat and the data size through ClampData. Reads go to absolute offsets, so no
 * step depends on where the previous one left the file position.
 */
#include "WaveFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Little-endian: 11 2B 00 00 gives 0x2B11, or 11025. The top byte is made unsigned first, since
// shifting it as an int could reach the sign bit.
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

bool Tag(const unsigned char* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// A short read counts as failure, so callers never look at bytes that were not filled.
bool ReadAt(std::FILE* f, std::uint64_t offset, unsigned char* out, std::size_t n)
{
    if (offset > static_cast<std::uint64_t>(LONG_MAX) || std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    return std::fread(out, 1, n, f) == n;
}

// The 16 bytes of a PCM format block.
bool ParseFormat(const unsigned char* p, WAVEFORMATEX& fmt)
{
    // The fields are filled before they are checked, so fmt may hold refused values when this
    // returns false. The file's own byte rate at offset 8 is not read.
    fmt.wFormatTag = U16(p);
    fmt.nChannels = U16(p + 2);
    fmt.nSamplesPerSec = U32(p + 4);
    fmt.wBitsPerSample = U16(p + 14);
    fmt.cbSize = 0;
    if (!vl::wave::IsPlayableFormat(fmt))
        return false;
    // The alignment must describe the samples; the byte rate follows from it.
    if (U16(p + 12) != fmt.nChannels * (fmt.wBitsPerSample / 8))
        return false;
    fmt.nBlockAlign = U16(p + 12);
    // For 16-bit stereo at 22050 a second the alignment is 4 and the rate 88200.
    fmt.nAvgBytesPerSec = fmt.nSamplesPerSec * fmt.nBlockAlign;
    return true;
}

DWORD ClampData(std::uint64_t declared, std::uint64_t offset, std::uint64_t fileSize, WORD align)
{
    // With 5000 bytes declared at offset 44 of a 1045-byte file, 1001 remain, and an alignment of
    // 2 cuts them to 1000. The result never exceeds the declared 32-bit size, so the cast loses
    // nothing.
    std::uint64_t n = offset <= fileSize ? std::min(declared, fileSize - offset) : 0;
    n -= n % (align ? align : 1);   // whole frames only
    return static_cast<DWORD>(n);
}

bool WalkChunks(std::FILE* f, std::uint64_t fileSize, vl::wave::WavInfo& info)
{
    unsigned char head[12];
    if (fileSize < 12 || !ReadAt(f, 0, head, 12) || !Tag(head, "RIFF") || !Tag(head + 8, "WAVE"))
        return false;
    // The RIFF size may be wrong (a recording cut short); the file's size rules.
    bool haveFormat = false;
    std::uint64_t at = 12;
    // The limit on chunks bounds the work on a file made of many tiny ones.
    for (int chunks = 0; chunks < 1024 && at + 8 <= fileSize; ++chunks) {
        unsigned char ch[8];
        if (!ReadAt(f, at, ch, 8))
            return false;
        const std::uint64_t size = U32(ch + 4);
        const std::uint64_t body = at + 8;
        if (Tag(ch, "fmt ")) {
            unsigned char fmt[16];
            if (size < 16 || body + size > fileSize || !ReadAt(f, body, fmt, 16) || !ParseFormat(fmt, info.format))
                return false;
            haveFormat = true;
        } else if (Tag(ch, "data")) {
            // The alignment needed to cut the data size comes from the format, so data before it
            // is refused.
            if (!haveFormat)
                return false;
            info.dataOffset = body;
            info.dataSize = ClampData(size, body, fileSize, info.format.nBlockAlign);
            return true;
        } else if (body + size > fileSize) {
            return false;
        }
        // A chunk of 5 bytes at offset 12 puts the next at 26: 8 for its header, 5 for the body, 1
        // of padding.
        at = body + size + (size & 1);
    }
    return false;
}

bool Fallback(std::FILE* f, std::uint64_t fileSize, vl::wave::WavInfo& info)
{
    unsigned char h[vl::wave::kFallbackHeaderSize];
    if (fileSize < sizeof h || !ReadAt(f, 0, h, sizeof h))
        return false;
    if (!Tag(h, "RIFF") || !Tag(h + 12, "WAVE") || !Tag(h + 17, "fmt ") || !Tag(h + 44, "data"))
        return false;
    if (U32(h + 21) < 16 || !ParseFormat(h + 25, info.format))
        return false;
    info.dataOffset = sizeof h;
    info.dataSize = ClampData(U32(h + 52), sizeof h, fileSize, info.format.nBlockAlign);
    return true;
}

} // namespace

bool vl::wave::IsPlayableFormat(const WAVEFORMATEX& f)
{
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
           (f.nChannels == 1 || f.nChannels == 2) && f.nSamplesPerSec >= 8000 && f.nSamplesPerSec <= 48000;
}

bool vl::wave::ReadWavHeader(std::FILE* f, WavInfo& info)
{
    if (!f || std::fseek(f, 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(f);
    if (end < 0)
        return false;
    const auto fileSize = static_cast<std::uint64_t>(end);
    WavInfo found;
    // The walk may have stored a format before it failed, so the fallback starts from a fresh
    // WavInfo. The caller's info is written only on success.
    if (!WalkChunks(f, fileSize, found) && !Fallback(f, fileSize, (found = WavInfo{})))
        return false;
    info = found;
    return true;
}
