// The binary blocks and the reply lines of the receivers that take the
// Halvorind command language, read the same way by both of its drivers.
//
// A block: "$@" (0x24 0x40), CRC-16 (u16), id (u16: bits 0-12 the block
// number, 13-15 the revision), whole length (u16), then the body; every
// value little-endian. The reader checks each read against the block's own
// length and the bytes delivered: a read outside them gives 0 and marks the
// block faulted, so a decoder reads first and applies only a sound block.
//
// A reply: an echo line "$R:" or "$R;" (accepted), an error line "$R?"
// (refused), body lines, and a prompt such as "COM3>" that ends it.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <cstddef>
#include <cstdint>

namespace sbf {

enum : int {
    PVT_GEODETIC = 4007, SAT_VISIBILITY = 4012, CHANNEL_STATUS = 4013, RECEIVER_STATUS = 4014, POS_CART = 4044,
    ASCII_IN = 4075, INPUT_LINK = 4090, LBAND_TRACKER_STATUS = 4201, LBAS1_DECODER_STATUS = 4202,
    RECEIVER_SETUP = 5902, POS_COV_GEODETIC = 5906, DIFF_CORR_IN = 5919, END_OF_PVT = 5921, BASE_STATION = 5949,
    CELLULAR_STATUS = 4055, BATTERY_STATUS = 4083
};
constexpr int kHeaderSize = 8;
// The receiver's do-not-use value of its float fields.
constexpr double kDoNotUse = -2e10;
bool IsDoNotUse(double value);

// CRC-16 with the polynomial 0x1021, start 0, no reflection (the "xmodem"
// form) over the bytes.
std::uint16_t Crc16(const BYTE* bytes, std::size_t count);

class Block {
public:
    // A frame as the port delivered it. Sound when it begins with "$@", is
    // at least a header long and its length field neither falls below the
    // header nor exceeds the bytes delivered.
    Block(const BYTE* frame, int length);

    bool IsSound() const { return m_Sound; }
    int Number() const { return m_Number; }
    int Length() const { return m_Length; }
    // The CRC field equals the CRC of the block from its id to its end.
    bool CrcMatches() const;

    // 1 when `size` bytes from `offset` lie inside the block.
    bool Has(long offset, long size) const;
    std::uint8_t U8(long offset) const;
    std::int8_t I8(long offset) const { return static_cast<std::int8_t>(U8(offset)); }
    std::uint16_t U16(long offset) const;
    std::int16_t I16(long offset) const { return static_cast<std::int16_t>(U16(offset)); }
    std::uint32_t U32(long offset) const;
    float F4(long offset) const;
    double F8(long offset) const;
    // `count` bytes from the offset up to the first zero byte as 8-bit text.
    CString Text(long offset, long count) const;
    // A read went outside the block.
    bool Faulted() const { return m_Faulted; }
    // Marks the block faulted (a count the decoder found inconsistent).
    void Fault() const { m_Faulted = true; }

private:
    const BYTE* m_Bytes = nullptr;
    int m_Length = 0;
    int m_Number = -1;
    bool m_Sound = false;
    mutable bool m_Faulted = false;
};

// The text rules that judge a reply line against the awaited command: the
// echo, the error line and the prompt. `verdict` is the reply verdict of the
// awaited command (2 pending, 0 accepted, 1 refused), kept between lines;
// `antennaCheck` tells that the awaited command's verdict comes from its
// listing instead of its echo. Returns 1 when the line settles the command,
// with `status` 0 or 1 (or 2: no echo came, the command keeps waiting).
int JudgeReplyLine(const CString& line, bool antennaCheck, int& verdict, int& status);

// The prompt line: at least 5 characters, the fifth '>', naming "COM",
// "USB" or "IP1".
bool IsPromptLine(const CString& line);

}   // namespace sbf
