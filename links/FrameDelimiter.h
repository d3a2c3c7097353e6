// The frame delimiter of the instrument links: cuts a received byte stream
// into frames, one byte at a time, by the link's frame mode.
//
// Each mode knows one device family's message shapes (text lines, text with a
// prompt, binary packets with a length field, or a mix). DelimitByte appends
// the byte to the partial frame (or drops it) and answers whether the frame
// is complete. It never allocates: the partial frame is a fixed buffer of
// kFrameCapacity bytes plus a terminating zero. The caller delivers the frame
// when it is complete or has reached kFrameCapacity bytes (an overrun), and
// then calls Clear(). In mode 32 a block that fails its checks (a length
// outside the header and the capacity, or a CRC that does not match) leaves
// its bytes after the first in the frame's replay buffer: the caller feeds
// them again before the next byte of the stream (FrameCutter does).
#pragma once

#include <cstdint>

namespace vl::links {

// Frame modes (single bits).
enum FrameMode : int {
    kModeRaw = 1,            // each read is one frame (not delimited here)
    kModeText = 2,           // printable text line up to a terminator
    kModeToTerminator = 4,   // any bytes up to and including a terminator
    kModeSingleByte = 8,
    kModeStxPacket = 16,     // STX packet or lone ACK/NAK
    kModePrompt = 32,        // text line, ">" prompt or "$@" binary block
    kMode5EPacket = 64,
    kModeAsciiBinary = 128,  // text line or AA 44 12 binary log
    kModeBracket = 256,      // text line or "[..B]" binary block
    kModeLfBinary = 1024,    // LF-ended text or AA 44 12 binary log
    kMode55ABPacket = 2048,
    kModeBinBlock = 4096,    // text line or "$BIN" block
    kModeDollarPacket = 8192,
    kModeHashPacket = 16384, // "#" packet, AA 44 12 binary log or CR LF line
};

inline constexpr int kFrameCapacity = 2000;

struct PartialFrame {
    std::uint8_t data[kFrameCapacity + 1] = {};
    int length = 0;
    // Mode 32: inside a "$@" binary block (survives between frames until the
    // block completes or the partial frame is dropped).
    bool binaryBlock = false;
    // Mode 256: position of the first "]" in the frame, -1 while none.
    int firstBracket = -1;
    // Mode 32: the bytes of a "$@" block that failed its checks, after its
    // first byte, to be read again (bytes replayAt to replayLength - 1): the
    // frames that follow a damaged block are found in them.
    std::uint8_t replay[kFrameCapacity] = {};
    int replayAt = 0;
    int replayLength = 0;

    // Empties the frame (after a delivery or an overrun); bytes waiting to
    // be read again stay.
    void Clear()
    {
        length = 0;
        data[0] = 0;
        binaryBlock = false;
        firstBracket = -1;
    }
    // Empties the frame and drops the bytes waiting to be read again (a
    // change of mode, a dropped frame).
    void Reset()
    {
        Clear();
        replayAt = replayLength = 0;
    }
    bool Replaying() const { return replayAt < replayLength; }
};

// Up to four terminator characters, the list ending at the first zero.
struct Terminators {
    char chars[5] = {'\r', 0, 0, 0, 0};

    bool Matches(std::uint8_t b) const
    {
        for (int i = 0; i < 4 && chars[i]; ++i)
            if (static_cast<std::uint8_t>(chars[i]) == b)
                return true;
        return false;
    }
};

// Feeds one byte; true when the frame is complete. Must not be called with a
// full frame (length == kFrameCapacity). An unknown mode (and mode 1) stores
// nothing and never completes a frame.
bool DelimitByte(int mode, std::uint8_t b, PartialFrame& frame, const Terminators& terminators);

// True for the modes DelimitByte knows (mode 1 included).
bool IsKnownFrameMode(int mode);

inline constexpr char kOverrunNotice[] = "COM_OVERRUN_MESSAGE";

// Cuts the chunks a link reads into frames, as the port's reader does. The
// sink is called for each frame: sink.Deliver(bytes, length) with a complete
// frame (length 0 for an empty one, which the sink counts as activity only)
// or with the overrun notice once a frame reaches kFrameCapacity bytes;
// sink.Deliver returns false to stop at once (the reader is stopping). After
// each byte of a framed mode sink.AfterByte() runs (the inactivity check);
// when it returns true the partial frame is dropped.
//
// The partial frame is dropped when the mode changes between chunks. Frames
// never depend on where the stream was cut into chunks.
class FrameCutter {
public:
    template <class Sink>
    bool Chunk(int mode, const std::uint8_t* bytes, int count, const Terminators& terminators, Sink& sink)
    {
        if (mode != m_lastMode) {
            m_frame.Reset();
            m_lastMode = mode;
        }
        if (mode == kModeRaw) {
            if (count >= kFrameCapacity)
                return sink.Deliver(reinterpret_cast<const std::uint8_t*>(kOverrunNotice),
                                    static_cast<int>(sizeof(kOverrunNotice) - 1));
            return sink.Deliver(bytes, count);
        }
        for (int i = 0; i < count; ++i) {
            if (!Step(mode, bytes[i], terminators, sink))
                return false;
            // The bytes a damaged block gave back are read before the next
            // byte of the stream.
            while (m_frame.Replaying())
                if (!Step(mode, m_frame.replay[m_frame.replayAt++], terminators, sink))
                    return false;
            m_frame.replayAt = m_frame.replayLength = 0;
            if (sink.AfterByte())
                m_frame.Clear();
        }
        return true;
    }

    // Drops the partial frame.
    void Drop() { m_frame.Reset(); }
    const PartialFrame& Frame() const { return m_frame; }

private:
    // One byte into the frame; a complete frame or an overrun is delivered.
    // False when the sink stops.
    template <class Sink> bool Step(int mode, std::uint8_t b, const Terminators& terminators, Sink& sink)
    {
        const bool complete = DelimitByte(mode, b, m_frame, terminators);
        if (!complete && m_frame.length < kFrameCapacity)
            return true;
        bool go;
        if (m_frame.length >= kFrameCapacity)
            go = sink.Deliver(reinterpret_cast<const std::uint8_t*>(kOverrunNotice),
                              static_cast<int>(sizeof(kOverrunNotice) - 1));
        else
            go = sink.Deliver(m_frame.data, m_frame.length);
        m_frame.Clear();
        return go;
    }

    PartialFrame m_frame;
    int m_lastMode = 0;
};

} // namespace vl::links
