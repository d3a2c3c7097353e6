// The extended SET/GET receivers' byte stream cut into frames: text lines
// ended by CR, NovAtel binary logs led by 0xAA 0x44 0x12, and "@GERTCM"
// frames carrying one RTCM 3 message. The bytes wait in a fixed buffer of
// the driver; consumed frames are moved out, so no frame costs an
// allocation. A frame that can never complete (a length field that is no
// positive number, a wrong tail, a log longer than the buffer) loses its
// first byte and the scan goes on, so it cannot hold up what follows.
//
// A stream of junk and broken frames offers a possible frame start every
// few bytes. Looking at them one by one costs far more than reading the
// bytes, so the text path first classifies the bytes 64 at a time into bit
// masks and walks over every stretch the byte-by-byte rules would only
// throw away (see LastPlainLanding); it stops before anything that could
// make a frame, and the byte rules take over there.
#include "G2Kestrin2.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace kestrin2;

namespace {

constexpr char kRtcmHead[] = "@GERTCM";
constexpr int kRtcmHeadLength = 7;
constexpr int kRtcmCommaWindow = 25;

bool Usable(BYTE b) { return (b >= 0x20 && b <= 0x7E) || b >= 0xAA; }

WORD K2Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

// ---- Byte classes, 64 bytes at a time ----

// The bits below bit n (n from 0 to 64).
inline std::uint64_t K2BelowBit(int n) { return n >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1; }

// One bit per byte of a 64-byte block (bit i: byte i).
struct K2Classes {
    std::uint64_t control = 0;   // below 0x20
    std::uint64_t text = 0;      // 0x20 to 0x7E
    std::uint64_t high = 0;      // 0xAA and above
    std::uint64_t cr = 0;
    std::uint64_t at = 0;        // '@'  
    std::uint64_t comma = 0;
};

constexpr int kK2ClassifiedBytes = 64;

struct K2ClassifyPlain {
    void operator()(const BYTE* p, K2Classes& k) const
    {
        k = K2Classes();
        for (int i = 0; i < 64; ++i) {
            const std::uint64_t bit = std::uint64_t(1) << i;
            const BYTE b = p[i];
            if (b < 0x20)
                k.control |= bit;
            else if (b <= 0x7E)
                k.text |= bit;
            else if (b >= 0xAA)
                k.high |= bit;
            if (b == '\r')
                k.cr |= bit;
            if (b == ',')
                k.comma |= bit;
            if (b == '@')
                k.at |= bit;
        }
    }
};

#if defined(__x86_64__)
struct K2ClassifyAvx512 {
    __attribute__((target("avx512bw"))) void operator()(const BYTE* p, K2Classes& k) const
    {
        const __m512i v = _mm512_loadu_si512(p);
        const __m512i space = _mm512_set1_epi8(0x20);
        k.control = _mm512_cmplt_epu8_mask(v, space);
        k.text = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, space), _mm512_set1_epi8(0x5F));
        k.high = _mm512_cmpge_epu8_mask(v, _mm512_set1_epi8(char(0xAA)));
        k.cr = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r'));
        k.comma = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(','));
        k.at = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('@'));
    }
};

struct K2ClassifyAvx2 {
    __attribute__((target("avx2"))) static std::uint64_t Bits(__m256i m, int half)
    {
        return std::uint64_t(std::uint32_t(_mm256_movemask_epi8(m))) << (32 * half);
    }
    __attribute__((target("avx2"))) void operator()(const BYTE* p, K2Classes& k) const
    {
        k = K2Classes();
        for (int half = 0; half < 2; ++half) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
            const __m256i t = _mm256_sub_epi8(v, _mm256_set1_epi8(0x20));
            // Unsigned "at most" and "at least" through the unsigned minimum and maximum.
            k.control |= Bits(_mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(0x1F)), v), half);
            k.text |= Bits(_mm256_cmpeq_epi8(_mm256_min_epu8(t, _mm256_set1_epi8(0x5E)), t), half);
            k.high |= Bits(_mm256_cmpeq_epi8(_mm256_max_epu8(v, _mm256_set1_epi8(char(0xAA))), v), half);
            k.cr |= Bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')), half);
            k.comma |= Bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(',')), half);
            k.at |= Bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('@')), half);
        }
    }
};
#endif

// The classes of the block of frame at `base`; bytes at fill and beyond
// are neither read nor marked.
template <class Classify>
inline void K2ClassifyBlock(const Classify& classify, const BYTE* frame, int base, int fill, K2Classes& k)
{
    if (fill - base >= kK2ClassifiedBytes) {
        classify(frame + base, k);
        return;
    }
    BYTE tail[kK2ClassifiedBytes] = {};
    std::memcpy(tail, frame + base, std::size_t(fill - base));
    classify(tail, k);
    const std::uint64_t in = K2BelowBit(fill - base);
    k.control &= in;
    k.text &= in;
    k.high &= in;
    k.cr &= in;
    k.at &= in;
    k.comma &= in;
}

// The seven bytes of a head as the low bytes of a word read in the
// machine's byte order, and their mask.
constexpr std::uint64_t K2HeadWord(bool mask)
{
    std::uint64_t word = 0;
    for (int i = 0; i < kRtcmHeadLength; ++i) {
        const std::uint64_t byte = mask ? 0xFF : std::uint64_t(BYTE(kRtcmHead[i]));
        word |= std::endian::native == std::endian::little ? byte << (8 * i) : byte << (8 * (7 - i));
    }
    return word;
}
constexpr std::uint64_t kK2HeadWord = K2HeadWord(false);
constexpr std::uint64_t kK2HeadMask = K2HeadWord(true);

inline int K2Lowest(std::uint64_t bits) { return __builtin_ctzll(bits); }
inline int K2Highest(std::uint64_t bits) { return 63 - __builtin_clzll(bits); }
// The bits above bit n (n from -1 to 63).
inline std::uint64_t K2Above(int n) { return n >= 63 ? 0 : ~std::uint64_t(0) << (n + 1); }
inline std::uint64_t K2Below(int n) { return n <= 0 ? 0 : K2BelowBit(n); }

// ---- The walk over bytes that make no frame ----
//
// Text starting at p (a byte from 0x20 to 0x7E that is no "@GERTCM" frame
// the byte rules would take) runs to the next byte that ends text: a byte
// below 0x20, or for an older model one above 0x7E. That byte, when not a
// CR (a line) and not 0xAA or above (a possible binary log), starts a run
// of unusable bytes that goes to the next usable byte, where the scan
// begins again: call it a landing. A landing that is plain text again, or
// an "@GERTCM" head without its two commas in the 25 bytes that decide
// (dropped, then read as text: the same next landing), leads to the next
// landing without making anything. The landings are the usable bytes whose
// run of unusable bytes before them holds a byte that ends text; in bit
// masks, with U the usable bytes, X the unusable ones and E those of X
// that end text:
//   any model:  landing = U & "an E in the X-run just before"
//   E = X (older models, every unusable byte ends text): U & (X << 1)
//   E = bytes below 0x20: U & ((E << 1) + (X & ~E)), the sum carrying the
//       mark of a control byte through the unusable bytes above it.
// LastPlainLanding answers the last landing before the first thing that
// needs the byte rules (a CR; a landing on 0xAA or above, or on an
// "@GERTCM" head that may be a frame; any byte of 0xAA and above for an
// older model), or p when there is none: the byte rules reach that landing
// through the same steps without making anything, so the scan may resume
// there.
template <class Classify>
inline int LastPlainLandingWith(const BYTE* frame, int p, int fill, bool olderModel)
{
    const Classify classify;
    int last = p;
    int word = p / 64;
    K2Classes now, next;
    K2ClassifyBlock(classify, frame, 64 * word, fill, now);
    bool nextDone = false;
    std::uint64_t carry = 0;   // the sum's carry into this block
    std::uint64_t lastUnusable = 0;   // the byte before this block: unusable (older) or control
    for (;; ++word) {
        const int base = 64 * word;
        const bool more = base + 64 < fill;
        // The next block, classified when a comma window reaches into it or
        // the walk goes on there.
        const auto nextComma = [&]() -> std::uint64_t {
            if (!more)
                return 0;
            if (!nextDone) {
                K2ClassifyBlock(classify, frame, base + 64, fill, next);
                nextDone = true;
            }
            return next.comma;
        };
        // Only bytes after p and before fill count.
        std::uint64_t valid = K2Below(fill - base);
        if (base <= p)
            valid &= K2Above(p - base);
        const std::uint64_t usable = (now.text | now.high) & valid;
        const std::uint64_t unusable = ~(now.text | now.high) & valid;
        std::uint64_t landing;
        if (olderModel) {
            landing = usable & ((unusable << 1) | lastUnusable);
            lastUnusable = unusable >> 63;
        } else {
            const std::uint64_t control = now.control & valid;
            const std::uint64_t mark = (control << 1) | lastUnusable;
            const std::uint64_t rest = unusable & ~control;
            const std::uint64_t sum1 = mark + rest;
            const std::uint64_t sum = sum1 + carry;
            carry = (sum1 < mark || sum < sum1) ? 1 : 0;
            landing = usable & sum;
            lastUnusable = control >> 63;
        }
        std::uint64_t stop = (now.cr & valid) | (landing & now.high);
        if (olderModel)
            stop |= now.high & valid;
        // Heads among the landings: plain text unless all 25 deciding bytes
        // are in and hold at most one comma after the head's seven. The
        // head is compared as one word of its seven bytes.
        for (std::uint64_t h = landing & now.at; h; h &= h - 1) {
            const int bit = K2Lowest(h);
            const int at = base + bit;
            if (fill - at < kRtcmCommaWindow) {
                // Near the end: a head waits there for its deciding bytes.
                if (fill - at >= kRtcmHeadLength && std::memcmp(frame + at, kRtcmHead, kRtcmHeadLength) == 0)
                    stop |= std::uint64_t(1) << bit;
                continue;
            }
            std::uint64_t word;
            std::memcpy(&word, frame + at, sizeof word);
            const bool head = (word & kK2HeadMask) == kK2HeadWord;
            // The commas of bytes at + 7 to at + 24, from this block and the next.
            const unsigned __int128 commas =
                now.comma | (unsigned __int128)(bit + kRtcmCommaWindow > 64 ? nextComma() : 0) << 64;
            const std::uint64_t window =
                std::uint64_t(commas >> (bit + kRtcmHeadLength)) & K2BelowBit(kRtcmCommaWindow - kRtcmHeadLength);
            stop |= std::uint64_t(head && (window & (window - 1)) != 0) << bit;   // two or more
        }
        if (stop) {
            const std::uint64_t before = landing & K2Below(K2Lowest(stop));
            return before ? base + K2Highest(before) : last;
        }
        if (landing)
            last = base + K2Highest(landing);
        if (!more)
            return last;
        if (!nextDone)
            K2ClassifyBlock(classify, frame, base + 64, fill, next);
        now = next;
        nextDone = false;
    }
}

// One walker for each kind of processor, the classifier inlined in it.
#if defined(__x86_64__)
__attribute__((target("avx512bw"), flatten)) int LastPlainLandingAvx512(const BYTE* frame, int p, int fill, bool olderModel)
{
    return LastPlainLandingWith<K2ClassifyAvx512>(frame, p, fill, olderModel);
}

__attribute__((target("avx2"), flatten)) int LastPlainLandingAvx2(const BYTE* frame, int p, int fill, bool olderModel)
{
    return LastPlainLandingWith<K2ClassifyAvx2>(frame, p, fill, olderModel);
}
#endif

int LastPlainLandingPlain(const BYTE* frame, int p, int fill, bool olderModel)
{
    return LastPlainLandingWith<K2ClassifyPlain>(frame, p, fill, olderModel);
}

using K2Walker = int (*)(const BYTE*, int, int, bool);

// The walker of a classifier (kClassify...), plain C++ when the processor
// lacks what it needs.
K2Walker K2WalkerFor(int classifier)
{
#if defined(__x86_64__)
    const bool avx512 = __builtin_cpu_supports("avx512bw");
    const bool avx2 = __builtin_cpu_supports("avx2");
    if (classifier == kClassifyBest)
        classifier = avx512 ? kClassifyAvx512 : avx2 ? kClassifyAvx2 : kClassifyPlain;
    if (classifier == kClassifyAvx512 && avx512)
        return LastPlainLandingAvx512;
    if (classifier == kClassifyAvx2 && avx2)
        return LastPlainLandingAvx2;
#else
    (void)classifier;
#endif
    return LastPlainLandingPlain;
}

const K2Walker kK2BestWalker = K2WalkerFor(kClassifyBest);

}   // namespace

int kestrin2::CutFrames(BYTE* frame, int fill, bool olderModel, FrameSink& sink, int& result, int classifier)
{
    const K2Walker LastPlainLanding = classifier == kClassifyBest ? kK2BestWalker : K2WalkerFor(classifier);
    const int limit = olderModel ? 0x7E : 0xFF;
    // Frames are consumed by advancing the start.
    int start = 0;
    auto consume = [&start](int n) { start += n; };
    while (start < fill) {
        BYTE* b = frame + start;
        const int left = fill - start;
        if (!Usable(b[0])) {
            // A run of bytes that start nothing goes in one move; a single
            // one at the end waits, as it would one by one.
            int run = 1;
            while (run < left && !Usable(b[run]))
                ++run;
            if (run == left)
                --run;
            if (run == 0)
                break;
            consume(run);
            continue;
        }
        if (b[0] >= 0xAA) {
            if (left < 3)
                break;
            if (b[1] != 0x44) {
                consume(1);
                continue;
            }
            if (b[2] != 0x12) {
                consume(2);
                continue;
            }
            if (left < 10)
                break;
            const int header = b[3];
            const int total = header + K2Le16(b + 8) + 4;
            if (header < kestrin::kHeaderMinimum || total > G2Kestrin2::kFrameBufferSize) {
                consume(1);
                continue;
            }
            if (left < total)
                break;
            result |= sink.BinaryLog(b, total);
            consume(total);
            continue;
        }
        // A text line, or an "@GERTCM" frame once its head is in.
        const bool rtcm = left > kRtcmHeadLength - 1 && std::memcmp(b, kRtcmHead, kRtcmHeadLength) == 0;
        if (rtcm) {
            int first = -1, second = -1;
            const int window = left < kRtcmCommaWindow ? left : kRtcmCommaWindow;
            for (int i = kRtcmHeadLength; i < window && second < 0; ++i)
                if (b[i] == ',')
                    (first < 0 ? first : second) = i;
            if (second < 0) {
                if (left < kRtcmCommaWindow)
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
            if (!number || n <= 0 || total > G2Kestrin2::kFrameBufferSize) {
                consume(1);
                continue;
            }
            if (left < total)
                break;
            const int end = int(total);
            if (b[end - 5] != '*' || b[end - 2] != '\r' || b[end - 1] != '\n') {
                consume(1);
                continue;
            }
            int message = 0;
            for (int i = kRtcmHeadLength; i < kRtcmHeadLength + 4; ++i)
                message = message * 10 + (b[i] >= '0' && b[i] <= '9' ? b[i] - '0' : 0);
            result |= sink.RtcmFrame(message, b + second + 1, int(n));
            consume(end);
            continue;
        }
        // Stretches that make nothing are passed over in bulk.
        const int landing = LastPlainLanding(frame, start, fill, olderModel);
        if (landing > start) {
            start = landing;
            continue;
        }
        int i = 1;
        while (i < left && b[i] >= 0x20 && b[i] <= limit)
            ++i;
        if (i == left) {
            // A line still coming, unless it may yet turn into an "@GERTCM" frame.
            break;
        }
        if (b[i] == '\r') {
            b[i] = 0;
            result |= sink.Line(reinterpret_cast<const char*>(b), i);
            consume(i);
            continue;
        }
        // A control byte inside the line: the bytes before it never form one.
        consume(i);
    }
    return start;
}

namespace {

// The driver's own sink: lines, logs and RTCM frames to its readers.
class K2DriverSink : public FrameSink {
public:
    K2DriverSink(G2Kestrin2& driver, int& verdict) : m_driver(driver), m_verdict(verdict) {}
    int Line(const char* line, int length) override { return m_driver.ParseLine(line, length, m_verdict); }
    int BinaryLog(const BYTE* frame, int length) override { return m_driver.ParseBinaryLog(frame, length, m_verdict); }
    int RtcmFrame(int messageNumber, const BYTE* payload, int length) override
    {
        return m_driver.ForwardRtcmFrame(messageNumber, payload, length);
    }

private:
    G2Kestrin2& m_driver;
    int& m_verdict;
};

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

    int result = 0;
    K2DriverSink sink(*this, verdict);
    const int used = CutFrames(m_Frame, m_FrameFill, IsOlderKestrinModel(ModelCode()), sink, result);
    // The bytes left are moved to the buffer's front once, when the call ends.
    if (used > 0) {
        std::memmove(m_Frame, m_Frame + used, std::size_t(m_FrameFill - used));
        m_FrameFill -= used;
    }
    return result;
}

int G2Kestrin2::ForwardRtcmFrame(int messageNumber, const BYTE* payload, int length)
{
    m_RtcmTransformation.DecodeMessage(messageNumber, 12, payload, length);
    return 0;
}
