#include "RTCMTransformaitonMessages.h"

#include <algorithm>

namespace {

constexpr BYTE kPreamble = 0xD3;
constexpr int kHeader = 3;
constexpr int kCrc = 3;

} // namespace

DWORD CRTCMTransformaitonMessages::Crc24Q(const BYTE* bytes, int length)
{
    DWORD crc = 0;
    for (int i = 0; i < length; ++i) {
        crc ^= static_cast<DWORD>(bytes[i]) << 16;
        for (int k = 0; k < 8; ++k) {
            crc <<= 1;
            if (crc & 0x1000000)
                crc ^= 0x1864CFB;
        }
    }
    return crc & 0xFFFFFF;
}

void CRTCMTransformaitonMessages::AddData(const BYTE* bytes, int count)
{
    if (!bytes || count <= 0)
        return;
    std::lock_guard<std::mutex> lock(m_Lock);
    if (count >= kBufferSize) {
        m_Buffer.assign(bytes + count - kBufferSize, bytes + count);
    } else {
        const std::size_t total = m_Buffer.size() + static_cast<std::size_t>(count);
        if (total > static_cast<std::size_t>(kBufferSize))
            m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(total - kBufferSize));
        m_Buffer.insert(m_Buffer.end(), bytes, bytes + count);
    }
    Decode();
}

void CRTCMTransformaitonMessages::Decode()
{
    std::size_t at = 0;
    const std::size_t size = m_Buffer.size();
    while (at < size) {
        if (m_Buffer[at] != kPreamble) {
            ++at;
            continue;
        }
        if (size - at < static_cast<std::size_t>(kHeader))
            break;   // wait for the header
        // Six reserved bits are 0 in a frame; anything else is not a preamble.
        if (m_Buffer[at + 1] & 0xFC) {
            ++at;
            continue;
        }
        const int length = ((m_Buffer[at + 1] & 0x03) << 8) | m_Buffer[at + 2];
        const std::size_t frame = static_cast<std::size_t>(kHeader + length + kCrc);
        if (size - at < frame)
            break;   // wait for the rest of the frame
        const BYTE* p = m_Buffer.data() + at;
        const DWORD crc = (static_cast<DWORD>(p[kHeader + length]) << 16) |
                          (static_cast<DWORD>(p[kHeader + length + 1]) << 8) | p[kHeader + length + 2];
        if (Crc24Q(p, kHeader + length) != crc) {
            ++at;
            continue;
        }
        const int type = length >= 2 ? (p[kHeader] << 4) | (p[kHeader + 1] >> 4) : 0;
        ++m_Frames;
        if (OnFrame)
            OnFrame(type, p, static_cast<int>(frame));
        if (type >= 1021 && type <= 1027)
            m_Messages.emplace_back(p, p + frame);
        at += frame;
    }
    m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(at));
}

void CRTCMTransformaitonMessages::Clear()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Buffer.clear();
    m_Messages.clear();
    m_Frames = 0;
}

int CRTCMTransformaitonMessages::GetFrameCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Frames;
}

std::vector<std::vector<BYTE>> CRTCMTransformaitonMessages::GetMessages() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Messages;
}

int CRTCMTransformaitonMessages::GetBufferedCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return static_cast<int>(m_Buffer.size());
}
