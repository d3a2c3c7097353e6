#include "FrameDelimiter.h"

#include <cstring>

namespace vl::links {

namespace {

constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEtx = 0x03;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;

inline bool Printable(std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }

inline void Store(PartialFrame& f, std::uint8_t b)
{
    f.data[f.length++] = b;
}

inline void TakeOffLast(PartialFrame& f)
{
    if (f.length > 0)
        f.data[--f.length] = 0;
}

inline int U16(const PartialFrame& f, int at)
{
    return f.data[at] | (f.data[at + 1] << 8);
}

// Moves the last `count` bytes of the frame to its front.
inline void RestartWithTail(PartialFrame& f, int count)
{
    std::memmove(f.data, f.data + f.length - count, static_cast<std::size_t>(count));
    f.length = count;
    f.firstBracket = -1;
}

inline bool BeginsAA4412(const PartialFrame& f)
{
    return f.length >= 3 && f.data[0] == 0xAA && f.data[1] == 0x44 && f.data[2] == 0x12;
}

// The binary log rule: header length h at byte 3, message length m at bytes
// 8 and 9, then a 32-bit CRC. The message length is read only once it has
// arrived.
inline bool BinaryLogComplete(const PartialFrame& f)
{
    if (f.length < 10)
        return false;
    const int h = f.data[3];
    const int m = U16(f, 8);
    return h != 0 && f.length >= h && m != 0 && f.length == h + m + 4;
}

bool StxPacket(std::uint8_t b, PartialFrame& f)
{
    Store(f, b);
    for (;;) {
        if (f.length == 0)
            return false;
        const std::uint8_t first = f.data[0];
        if (first == kAck || first == kNak)
            return true;
        if (first != kStx) {
            f.length = 0;
            return false;
        }
        if (f.length < 4)
            return false;
        const int whole = f.data[3] + 6;
        if (f.length < whole)
            return false;
        if (f.length == whole && f.data[f.length - 1] == kEtx)
            return true;
        // Not a packet: resynchronise on the next byte. A frame that is
        // already longer than the length byte now asks for is shifted on too,
        // so framing never waits for a length it has passed.
        std::memmove(f.data, f.data + 1, static_cast<std::size_t>(f.length - 1));
        --f.length;
    }
}

// CRC-16 with the polynomial 0x1021, start 0, no reflection, as a "$@"
// block carries it over its bytes from the id to its end.
std::uint16_t BlockCrc(const std::uint8_t* bytes, int count)
{
    std::uint16_t crc = 0;
    for (int i = 0; i < count; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ (bytes[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

constexpr int kBlockHeader = 8;

// A block that failed its checks loses its first byte; the rest is read
// again, ahead of any bytes still waiting, so that the blocks and lines it
// held are found. All bytes of the frame came from the replay buffer when it
// is in use, so they fit in front of what is left of it.
void ReplayAfterFirstByte(PartialFrame& f)
{
    const int count = f.length - 1;
    // (A caller that never read earlier bytes back loses them here.)
    if (!f.Replaying() || f.replayAt < count)
        f.replayAt = f.replayLength = count;
    f.replayAt -= count;
    std::memcpy(f.replay + f.replayAt, f.data + 1, static_cast<std::size_t>(count));
    f.length = 0;
    f.data[0] = 0;
    f.binaryBlock = false;
}

bool Prompt(std::uint8_t b, PartialFrame& f)
{
    if (f.binaryBlock) {
        Store(f, b);
        if (f.length < kBlockHeader)
            return false;
        // A block is at least its header long and fits the frame; its CRC
        // covers the id to the end. A length word or CRC damaged on the
        // link would otherwise hold the frame open over the blocks behind it.
        const int whole = U16(f, 6);
        if (whole < kBlockHeader || whole >= kFrameCapacity) {
            ReplayAfterFirstByte(f);
            return false;
        }
        if (f.length < whole)
            return false;
        if (BlockCrc(f.data + 4, whole - 4) != U16(f, 2)) {
            ReplayAfterFirstByte(f);
            return false;
        }
        f.binaryBlock = false;
        return true;
    }
    if (b >= 0x20)
        Store(f, b);
    // "$@" starts a block, at the start of a frame or after text that no
    // line end closed (the tail of a damaged block read again).
    if (f.length >= 2 && f.data[f.length - 2] == 0x24 && f.data[f.length - 1] == 0x40 && b == 0x40) {
        RestartWithTail(f, 2);
        f.binaryBlock = true;
        return false;
    }
    return b == kCr || b == '>';
}

bool Packet5E(std::uint8_t b, PartialFrame& f)
{
    Store(f, b);
    if (f.data[0] != 0x5E) {
        f.length = 0;
        return false;
    }
    if (f.length >= 3 && f.data[1] + f.data[2] != 255) {
        f.length = 0;
        return false;
    }
    return f.length >= 5 && f.length == f.data[3] + 5;
}

bool AsciiBinary(std::uint8_t b, PartialFrame& f, const Terminators& t)
{
    bool restarted = false;
    if (f.length >= 2 && f.data[f.length - 2] == 0xAA && f.data[f.length - 1] == 0x44 && b == 0x12) {
        RestartWithTail(f, 2);
        restarted = true;
    }
    if (restarted || BeginsAA4412(f)) {
        Store(f, b);
        return f.length >= 4 && BinaryLogComplete(f);
    }
    if (b >= 0x20)
        Store(f, b);
    return t.Matches(b);
}

bool Bracket(std::uint8_t b, PartialFrame& f, const Terminators& t)
{
    Store(f, b);
    f.data[f.length] = 0;
    if (b == ']' && f.firstBracket < 0)
        f.firstBracket = f.length - 1;
    if (f.length >= 4 && f.data[0] == '[' && f.firstBracket > 0 && f.data[f.firstBracket - 1] == 'B') {
        const int k = f.firstBracket + 1;
        if (f.length - k < 9)
            return false;
        // A stated length that this frame has already passed, or one no
        // frame can hold, ends the frame now: the parser drops it and the
        // next frame starts in step, instead of swallowing what follows.
        const int total = U16(f, k) + k + 5;
        return f.length >= total || total > kFrameCapacity;
    }
    if (b < 0x20)
        TakeOffLast(f);
    return t.Matches(b);
}

bool LfBinary(std::uint8_t b, PartialFrame& f)
{
    if (f.length >= 1997)
        f.length = 1996;
    Store(f, b);
    f.data[f.length] = 0;
    if (f.data[0] == 0xAA) {
        if (f.length < 4)
            return false;
        if (f.data[1] == 0x44 && f.data[2] == 0x12) {
            if (f.length < 10)
                return false;
            const int h = f.data[3];
            const int m = U16(f, 8);
            return f.length >= h && f.length == h + m + 4;
        }
        f.length = 0;
        f.data[0] = 0;
        return false;
    }
    if (b >= 0x20)
        return false;
    if (b == 0x12 && f.length >= 4 && f.data[f.length - 3] == 0xAA && f.data[f.length - 2] == 0x44) {
        RestartWithTail(f, 3);
        f.data[f.length] = 0;
        return false;
    }
    TakeOffLast(f);
    return b == kLf;
}

bool Packet55AB(std::uint8_t b, PartialFrame& f)
{
    Store(f, b);
    if (f.data[0] != 0x55 || (f.length >= 2 && f.data[1] != 0xAB)) {
        f.length = 0;
        return false;
    }
    if (f.length == 5 && f.data[2] == 3 && f.data[3] == '$')
        return true;
    return f.length >= 3 && f.length == f.data[2] + 3;
}

bool BinBlock(std::uint8_t b, PartialFrame& f, const Terminators& t)
{
    Store(f, b);
    if (f.length >= 4 && std::memcmp(f.data, "$BIN", 4) == 0) {
        if (f.length < 8)
            return false;
        return f.length == U16(f, 6) + 12;
    }
    if (!Printable(b))
        TakeOffLast(f);
    return t.Matches(b);
}

bool DollarPacket(std::uint8_t b, PartialFrame& f)
{
    Store(f, b);
    if (f.length > 2 && f.data[f.length - 2] == '$' && f.data[f.length - 1] == '$')
        RestartWithTail(f, 2);
    return f.length >= 7 && f.data[0] == '$' && f.data[1] == '$' && f.length >= f.data[5] + 7 && b == kLf;
}

bool HashPacket(std::uint8_t b, PartialFrame& f)
{
    Store(f, b);
    const int n = f.length;
    if (n > 3 && f.data[n - 3] == '#' && f.data[n - 2] + f.data[n - 1] == 255)
        RestartWithTail(f, 3);
    if (f.data[0] == '#') {
        if (f.length >= 3 && f.data[1] + f.data[2] != 255) {
            f.length = 0;
            return false;
        }
        return f.length >= 5 && f.length == f.data[3] + 8;
    }
    if (f.length > 3 && f.data[f.length - 3] == 0xAA && f.data[f.length - 2] == 0x44 && f.data[f.length - 1] == 0x12)
        RestartWithTail(f, 3);
    if (BeginsAA4412(f))
        return f.length >= 4 && BinaryLogComplete(f);
    if (b != kLf || f.length < 2 || f.data[f.length - 2] != kCr)
        return false;
    for (int i = 0; i < f.length - 2; ++i)
        if (!Printable(f.data[i]))
            return false;
    return true;
}

} // namespace

bool IsKnownFrameMode(int mode)
{
    switch (mode) {
    case kModeRaw: case kModeText: case kModeToTerminator: case kModeSingleByte: case kModeStxPacket:
    case kModePrompt: case kMode5EPacket: case kModeAsciiBinary: case kModeBracket: case kModeLfBinary:
    case kMode55ABPacket: case kModeBinBlock: case kModeDollarPacket: case kModeHashPacket:
        return true;
    default:
        return false;
    }
}

bool DelimitByte(int mode, std::uint8_t b, PartialFrame& f, const Terminators& t)
{
    if (f.length >= kFrameCapacity)
        return false;
    switch (mode) {
    case kModeText:
        if (Printable(b))
            Store(f, b);
        return t.Matches(b);
    case kModeToTerminator:
        Store(f, b);
        return t.Matches(b);
    case kModeSingleByte:
        Store(f, b);
        return true;
    case kModeStxPacket:
        return StxPacket(b, f);
    case kModePrompt:
        return Prompt(b, f);
    case kMode5EPacket:
        return Packet5E(b, f);
    case kModeAsciiBinary:
        return AsciiBinary(b, f, t);
    case kModeBracket:
        return Bracket(b, f, t);
    case kModeLfBinary:
        return LfBinary(b, f);
    case kMode55ABPacket:
        return Packet55AB(b, f);
    case kModeBinBlock:
        return BinBlock(b, f, t);
    case kModeDollarPacket:
        return DollarPacket(b, f);
    case kModeHashPacket:
        return HashPacket(b, f);
    default:
        return false;
    }
}

} // namespace vl::links
