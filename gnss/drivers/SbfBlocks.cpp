// Bounds-checked reading of binary blocks and the reply-line verdict rules.
#include "SbfBlocks.h"

#include <cmath>
#include <cstring>

namespace sbf {

// A NaN compares false here, so it passes as an ordinary value.
bool IsDoNotUse(double value) { return std::fabs(value - kDoNotUse) < 1.0; }

std::uint16_t Crc16(const BYTE* bytes, std::size_t count)
{
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Each byte enters at the top of the register, so bits are consumed from the most
        // significant down.
        crc = static_cast<std::uint16_t>(crc ^ (bytes[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

Block::Block(const BYTE* frame, int length)
{
    if (!frame || length < kHeaderSize || frame[0] != 0x24 || frame[1] != 0x40)
        return;
    const int declared = frame[6] | frame[7] << 8;
    // The delivered buffer may be longer than the block. Reads are then bounded by the declared
    // length, not by the bytes delivered.
    if (declared < kHeaderSize || declared > length)
        return;
    // Only the pointer is kept, so the frame must outlive this object.
    m_Bytes = frame;
    m_Length = declared;
    // With revision 1, block 4007 arrives as 0x2FA7, and the mask leaves 0x0FA7, which is 4007.
    m_Number = (frame[4] | frame[5] << 8) & 0x1FFF;
    m_Sound = true;
}

bool Block::CrcMatches() const
{
    if (!m_Sound)
        return false;
    return Crc16(m_Bytes + 4, std::size_t(m_Length - 4)) == std::uint16_t(m_Bytes[2] | m_Bytes[3] << 8);
}

bool Block::Has(long offset, long size) const
{
    // Subtracting after the offset check avoids the overflow that offset + size could give. A size
    // of 0 at the very end is accepted.
    return m_Sound && offset >= 0 && size >= 0 && offset <= m_Length && size <= m_Length - offset;
}

std::uint8_t Block::U8(long offset) const
{
    if (!Has(offset, 1)) {
        m_Faulted = true;
        return 0;
    }
    return m_Bytes[offset];
}

std::uint16_t Block::U16(long offset) const
{
    if (!Has(offset, 2)) {
        m_Faulted = true;
        return 0;
    }
    return static_cast<std::uint16_t>(m_Bytes[offset] | m_Bytes[offset + 1] << 8);
}

std::uint32_t Block::U32(long offset) const
{
    if (!Has(offset, 4)) {
        m_Faulted = true;
        return 0;
    }
    const BYTE* p = m_Bytes + offset;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

float Block::F4(long offset) const
{
    // An outside read faults in U32 and comes back as zero bits, which is 0.0f.
    const std::uint32_t bits = U32(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double Block::F8(long offset) const
{
    if (!Has(offset, 8)) {
        m_Faulted = true;
        return 0.0;
    }
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | m_Bytes[offset + i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

CString Block::Text(long offset, long count) const
{
    if (!Has(offset, count)) {
        m_Faulted = true;
        return CString();
    }
    const BYTE* p = m_Bytes + offset;
    long n = 0;
    // Text that fills the field without a zero byte is taken whole.
    while (n < count && p[n] != 0)
        ++n;
    return CString::FromLatin1(std::string_view(reinterpret_cast<const char*>(p), std::size_t(n)));
}

bool IsPromptLine(const CString& line)
{
    return line.GetLength() >= 5 && line[4] == L'>' &&
           (line.Find(L"COM") >= 0 || line.Find(L"USB") >= 0 || line.Find(L"IP1") >= 0);
}

int JudgeReplyLine(const CString& line, bool antennaCheck, int& verdict, int& status)
{
    int result = 0;
    if (line.Find(L"$R?") >= 0) {
        verdict = 1;
        // The discarded-commands notice sets the verdict to refused but does not settle the
        // command. A later echo can still turn it to 0 before the prompt.
        if (line.Find(L"$R? ASCII commands between prompts were discarded!") < 0) {
            status = 1;
            result = 1;
        }
    }
    if ((line.Find(L"$R:") >= 0 || line.Find(L"$R;") >= 0) && !antennaCheck)
        verdict = 0;
    if (IsPromptLine(line)) {
        // Without an echo or error line the verdict is still 2, and that is what the caller
        // receives.
        status = verdict;
        result = 1;
    }
    // This comes last so that it overrides even a prompt or an error line.
    if (line.Find(L"NMEAOnce") >= 0)
        result = 0;
    return result;
}

}   // namespace sbf
