// Least form of the RTCM 3 transformation-message decoder each GNSS driver
// owns, until the coordinate-systems subsystem decodes the messages: received
// correction bytes go into a 4000-byte buffer (the oldest bytes dropped when
// it would overflow), complete RTCM 3 frames are found by their preamble
// 0xD3, their 10-bit length and their CRC-24Q, and the frames of the
// transformation messages 1021 to 1027 are kept whole.
#pragma once

#include "WinTypes.h"

#include <functional>
#include <mutex>
#include <vector>

class CRTCMTransformaitonMessages {
public:
    static constexpr int kBufferSize = 4000;

    CRTCMTransformaitonMessages() = default;
    virtual ~CRTCMTransformaitonMessages() = default;

    // Appends the bytes and takes every complete frame out of the buffer.
    void AddData(const BYTE* bytes, int count);
    // Forgets the kept messages and the buffered bytes.
    void Clear();

    // CRC-24Q (polynomial 0x1864CFB, start 0) of the bytes.
    static DWORD Crc24Q(const BYTE* bytes, int length);

    // Frames found since construction or Clear (every type).
    int GetFrameCount() const;
    // The kept transformation messages, each a whole frame (preamble to CRC).
    std::vector<std::vector<BYTE>> GetMessages() const;
    int GetBufferedCount() const;

    // Called for every frame found with its message type and whole frame
    // (the driver's thread, under the decoder's lock).
    std::function<void(int type, const BYTE* frame, int length)> OnFrame;

private:
    void Decode();

    mutable std::mutex m_Lock;
    std::vector<BYTE> m_Buffer;
    std::vector<std::vector<BYTE>> m_Messages;
    int m_Frames = 0;
};
