// The extended SET/GET receivers' byte stream cut into frames: text lines
// ended by CR, NovAtel binary logs led by 0xAA 0x44 0x12, and "@GERTCM"
// frames carrying one RTCM 3 message. The bytes wait in a fixed buffer of
// the driver; consumed frames are moved out, so no frame costs an
// allocation. A frame that can never complete (a length field that is no
// positive number, a wrong tail, a log longer than the buffer) loses its
// first byte and the scan goes on, so it cannot hold up what follows.
#include "G2Kestrin2.h"

#include <cstring>

using namespace kestrin2;

namespace {

constexpr char kRtcmHead[] = "@GERTCM";
constexpr int kRtcmHeadLength = 7;
constexpr int kRtcmCommaWindow = 25;

bool Usable(BYTE b) { return (b >= 0x20 && b <= 0x7E) || b >= 0xAA; }

WORD K2Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

}   // namespace

int G2Kestrin2::ParseData(const char* bytes, int length, int& verdict)
{
    if (bytes && length > 0) {
        if (length >= kFrameBufferSize) {
            std::memcpy(m_Frame, bytes + (length - kFrameBufferSize), kFrameBufferSize);
            m_FrameFill = kFrameBufferSize;
        } else {
            const int excess = m_FrameFill + length - kFrameBufferSize;
            if (excess > 0) {
                std::memmove(m_Frame, m_Frame + excess, std::size_t(m_FrameFill - excess));
                m_FrameFill -= excess;
            }
            std::memcpy(m_Frame + m_FrameFill, bytes, std::size_t(length));
            m_FrameFill += length;
        }
    }
    if (m_FrameFill == 0)
        return 0;

    const int limit = IsOlderKestrinModel(ModelCode()) ? 0x7E : 0xFF;
    // Frames are consumed by advancing the start; the bytes left are moved
    // to the buffer's front once, when the call ends.
    int start = 0;
    auto consume = [&start](int n) { start += n; };
    int result = 0;
    while (start < m_FrameFill) {
        BYTE* b = m_Frame + start;
        const int fill = m_FrameFill - start;
        if (!Usable(b[0])) {
            // A run of bytes that start nothing goes in one move; a single
            // one at the end waits, as it would one by one.
            int run = 1;
            while (run < fill && !Usable(b[run]))
                ++run;
            if (run == fill)
                --run;
            if (run == 0)
                break;
            consume(run);
            continue;
        }
        if (b[0] >= 0xAA) {
            if (fill < 3)
                break;
            if (b[1] != 0x44) {
                consume(1);
                continue;
            }
            if (b[2] != 0x12) {
                consume(2);
                continue;
            }
            if (fill < 10)
                break;
            const int header = b[3];
            const int total = header + K2Le16(b + 8) + 4;
            if (header < kestrin::kHeaderMinimum || total > kFrameBufferSize) {
                consume(1);
                continue;
            }
            if (fill < total)
                break;
            result |= ParseBinaryLog(b, total, verdict);
            consume(total);
            continue;
        }
        // A text line, or an "@GERTCM" frame once its head is in.
        const bool rtcm = fill > kRtcmHeadLength - 1 && std::memcmp(b, kRtcmHead, kRtcmHeadLength) == 0;
        if (rtcm) {
            int first = -1, second = -1;
            const int window = fill < kRtcmCommaWindow ? fill : kRtcmCommaWindow;
            for (int i = kRtcmHeadLength; i < window && second < 0; ++i)
                if (b[i] == ',')
                    (first < 0 ? first : second) = i;
            if (second < 0) {
                if (fill < kRtcmCommaWindow)
                    break;
                consume(1);
                continue;
            }
            long long n = 0;
            bool number = second - first - 1 > 0 && second - first - 1 < 20;
            for (int i = first + 1; number && i < second; ++i) {
                if (b[i] < '0' || b[i] > '9')
                    number = false;
                else
                    n = n * 10 + (b[i] - '0');
            }
            const long long total = second + 1 + n + 5;
            if (!number || n <= 0 || total > kFrameBufferSize) {
                consume(1);
                continue;
            }
            if (fill < total)
                break;
            const int end = int(total);
            if (b[end - 5] != '*' || b[end - 2] != '\r' || b[end - 1] != '\n') {
                consume(1);
                continue;
            }
            int message = 0;
            for (int i = kRtcmHeadLength; i < kRtcmHeadLength + 4; ++i)
                message = message * 10 + (b[i] >= '0' && b[i] <= '9' ? b[i] - '0' : 0);
            result |= ForwardRtcmFrame(message, b + second + 1, int(n));
            consume(end);
            continue;
        }
        int i = 1;
        while (i < fill && b[i] >= 0x20 && b[i] <= limit)
            ++i;
        if (i == fill) {
            // A line still coming, unless it may yet turn into an "@GERTCM" frame.
            break;
        }
        if (b[i] == '\r') {
            b[i] = 0;
            result |= ParseLine(reinterpret_cast<const char*>(b), i, verdict);
            consume(i);
            continue;
        }
        // A control byte inside the line: the bytes before it never form one.
        consume(i);
    }
    if (start > 0) {
        std::memmove(m_Frame, m_Frame + start, std::size_t(m_FrameFill - start));
        m_FrameFill -= start;
    }
    return result;
}

int G2Kestrin2::ForwardRtcmFrame(int messageNumber, const BYTE* payload, int length)
{
    m_RtcmTransformation.DecodeMessage(messageNumber, 12, payload, length);
    return 0;
}
