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
    std::uint64_t other = 0;     // 0x7F to 0xA9: unusable, yet no end of text for a newer model
    std::uint64_t special = 0;   // CR, and 0xAA and above: what may stop the walk
    std::uint64_t at = 0;        // '@'
};

constexpr int kK2ClassifiedBytes = 64;

// Two commas closer than this are the only way a head gets the two commas
// its deciding bytes need.
constexpr int kK2CommaReach = kRtcmCommaWindow - kRtcmHeadLength - 1;
// The carry-less factor that marks a byte with the parity of the commas in
// the kK2CommaReach bytes before it.
constexpr std::uint64_t kK2CommaSpread = ((std::uint64_t(1) << (kK2CommaReach + 1)) - 1) & ~std::uint64_t(1);

// Each classifier gives a block's kinds of bytes (all but '@') and the
// bytes equal to one; the walk asks for '@' only where a head matters.
template <class KindsOf>
struct K2Classify : KindsOf {
    using Kinds = KindsOf;
    void operator()(const BYTE* p, K2Classes& k) const
    {
        this->ByKind(p, k);
        k.at = this->Equal(p, '@');
    }
    std::uint64_t Commas(const BYTE* p) const { return this->Equal(p, ','); }
};

struct K2KindsPlain {
    void ByKind(const BYTE* p, K2Classes& k) const
    {
        k = K2Classes();
        for (int i = 0; i < 64; ++i) {
            const std::uint64_t bit = std::uint64_t(1) << i;
            const BYTE b = p[i];
            if (b < 0x20)
                k.control |= bit;
            else if (b >= 0x7F && b < 0xAA)
                k.other |= bit;
            if (b == '\r' || b >= 0xAA)
                k.special |= bit;
        }
    }
    std::uint64_t Equal(const BYTE* p, char c) const
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < 64; ++i)
            bits |= std::uint64_t(p[i] == BYTE(c)) << i;
        return bits;
    }
    // The carry-less product of x and kK2CommaSpread (low and high word).
    static void Spread(std::uint64_t x, std::uint64_t& lo, std::uint64_t& hi)
    {
        lo = hi = 0;
        for (int d = 1; d <= kK2CommaReach; ++d) {
            lo ^= x << d;
            hi ^= x >> (64 - d);
        }
    }
};

// Whether the commas of each block and the next hold two close enough to
// share a head's deciding bytes, block after block: made from the commas
// of the first block and their spread, then given the commas of each next
// block.
template <class Kinds>
struct K2CommaPairs {
    std::uint64_t closeHere, spreadHi;   // this block's commas with a close one before them in it; its spread
    K2CommaPairs(std::uint64_t comma, std::uint64_t spreadLo, std::uint64_t hi)
        : closeHere(comma & spreadLo), spreadHi(hi)
    {
    }
    bool Next(std::uint64_t nextComma)
    {
        std::uint64_t nextLo, nextHi;
        Kinds::Spread(nextComma, nextLo, nextHi);
        const bool pair = (closeHere | (nextComma & (spreadHi ^ nextLo))) != 0;
        closeHere = nextComma & nextLo;
        spreadHi = nextHi;
        return pair;
    }
};

using K2ClassifyPlain = K2Classify<K2KindsPlain>;

#if defined(__x86_64__)
struct K2KindsAvx512 {
    __attribute__((target("avx512bw"))) void ByKind(const BYTE* p, K2Classes& k) const
    {
        const __m512i v = _mm512_loadu_si512(p);
        k.control = _mm512_cmplt_epu8_mask(v, _mm512_set1_epi8(0x20));
        k.other = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(0x7F)), _mm512_set1_epi8(0x2B));
        k.special = _kor_mask64(_mm512_cmpge_epu8_mask(v, _mm512_set1_epi8(char(0xAA))),
                                _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r')));
    }
    __attribute__((target("avx512bw"))) std::uint64_t Equal(const BYTE* p, char c) const
    {
        return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), _mm512_set1_epi8(c));
    }
    __attribute__((target("pclmul"))) static void Spread(std::uint64_t x, std::uint64_t& lo, std::uint64_t& hi)
    {
        const __m128i q = _mm_clmulepi64_si128(_mm_cvtsi64_si128((long long)x),
                                               _mm_cvtsi64_si128((long long)kK2CommaSpread), 0);
        lo = std::uint64_t(_mm_cvtsi128_si64(q));
        hi = std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(q, q)));
    }
};
using K2ClassifyAvx512 = K2Classify<K2KindsAvx512>;

struct K2KindsAvx2 {
    __attribute__((target("avx2"))) static std::uint64_t Bits(__m256i m, int half)
    {
        return std::uint64_t(std::uint32_t(_mm256_movemask_epi8(m))) << (32 * half);
    }
    __attribute__((target("avx2"))) void ByKind(const BYTE* p, K2Classes& k) const
    {
        k = K2Classes();
        for (int half = 0; half < 2; ++half) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
            const __m256i t = _mm256_sub_epi8(v, _mm256_set1_epi8(0x7F));
            // Unsigned "at most" and "at least" through the unsigned minimum and maximum.
            k.control |= Bits(_mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(0x1F)), v), half);
            k.other |= Bits(_mm256_cmpeq_epi8(_mm256_min_epu8(t, _mm256_set1_epi8(0x2A)), t), half);
            k.special |= Bits(_mm256_or_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(v, _mm256_set1_epi8(char(0xAA))), v),
                                              _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'))),
                              half);
        }
    }
    __attribute__((target("avx2"))) std::uint64_t Equal(const BYTE* p, char c) const
    {
        std::uint64_t bits = 0;
        for (int half = 0; half < 2; ++half)
            bits |= Bits(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half)),
                                           _mm256_set1_epi8(c)),
                         half);
        return bits;
    }
    static void Spread(std::uint64_t x, std::uint64_t& lo, std::uint64_t& hi) { K2KindsAvx512::Spread(x, lo, hi); }
};
using K2ClassifyAvx2 = K2Classify<K2KindsAvx2>;

// The same in vector registers, where the carry-less product is.
struct K2CommaPairsClmul {
    __m128i closeHere, spreadHi;
    __attribute__((target("sse4.1"))) K2CommaPairsClmul(std::uint64_t comma, std::uint64_t spreadLo,
                                                         std::uint64_t hi)
        : closeHere(_mm_cvtsi64_si128((long long)(comma & spreadLo))), spreadHi(_mm_cvtsi64_si128((long long)hi))
    {
    }
    __attribute__((target("pclmul,sse4.1"))) bool Next(std::uint64_t nextComma)
    {
        const __m128i next = _mm_cvtsi64_si128((long long)nextComma);
        const __m128i spread = _mm_clmulepi64_si128(next, _mm_cvtsi64_si128((long long)kK2CommaSpread), 0);
        // Only the low words count: the high words of both sides are 0.
        const __m128i pairs = _mm_or_si128(closeHere, _mm_and_si128(next, _mm_xor_si128(spreadHi, spread)));
        closeHere = _mm_and_si128(next, spread);
        spreadHi = _mm_srli_si128(spread, 8);
        return !_mm_testz_si128(pairs, pairs);
    }
};
template <>
struct K2CommaPairs<K2KindsAvx512> : K2CommaPairsClmul {
    using K2CommaPairsClmul::K2CommaPairsClmul;
};
template <>
struct K2CommaPairs<K2KindsAvx2> : K2CommaPairsClmul {
    using K2CommaPairsClmul::K2CommaPairsClmul;
};
#endif

// Keeps the classes of the bytes in `bits` only.
inline void K2Keep(K2Classes& k, std::uint64_t bits)
{
    k.control &= bits;
    k.other &= bits;
    k.special &= bits;
    k.at &= bits;
}

// The 64 bytes of frame at `base`, in `tail` with null bytes after them
// when fill comes first (a null byte is a control byte: it adds no class
// the walk reads beyond fill, where nothing is usable).
inline const BYTE* K2Block(const BYTE* frame, int base, int fill, BYTE* tail)
{
    if (fill - base >= kK2ClassifiedBytes)
        return frame + base;
    std::memset(tail, 0, kK2ClassifiedBytes);
    if (fill > base)
        std::memcpy(tail, frame + base, std::size_t(fill - base));
    return tail;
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

// The heads among `heads` (bits of the block at base) that may be frames
// for the byte rules: all 25 deciding bytes in and two commas after the
// head's seven, or the head cut by the end where it waits for them. The
// head is compared as one word of its seven bytes.
std::uint64_t K2HeadStops(const BYTE* frame, int base, int fill, std::uint64_t heads, std::uint64_t comma,
                          std::uint64_t nextComma)
{
    std::uint64_t stop = 0;
    for (std::uint64_t h = heads; h; h &= h - 1) {
        const int bit = K2Lowest(h);
        const int at = base + bit;
        if (fill - at < kRtcmCommaWindow) {
            if (fill - at >= kRtcmHeadLength && std::memcmp(frame + at, kRtcmHead, kRtcmHeadLength) == 0)
                stop |= std::uint64_t(1) << bit;
            continue;
        }
        std::uint64_t word;
        std::memcpy(&word, frame + at, sizeof word);
        const bool head = (word & kK2HeadMask) == kK2HeadWord;
        // The commas of bytes at + 7 to at + 24, from this block and the next.
        const unsigned __int128 commas = comma | (unsigned __int128)nextComma << 64;
        const std::uint64_t window =
            std::uint64_t(commas >> (bit + kRtcmHeadLength)) & K2BelowBit(kRtcmCommaWindow - kRtcmHeadLength);
        stop |= std::uint64_t(head && (window & (window - 1)) != 0) << bit;   // two or more
    }
    return stop;
}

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
//
// Heads are common in junk, and looking at each costs more than the rest of
// the walk; a block's heads (and, in the blocks passed in bulk, its '@'
// bytes) are looked at only when two commas lie close enough together to
// share a head's deciding bytes. Marking each comma with the parity of the
// commas in the reach before it (a carry-less product) finds such a pair:
// the first comma that has a close one before it has exactly one.
//
// What the walk carries from block to block.
struct K2Walk {
    // What enters the block's bit 0: for an older model, whether the byte
    // before it is unusable; else the mark of a control byte just before
    // it, or the sum's carry out of the block before (never both: a carry
    // out of a block whose last byte is a control byte needs a mark and a
    // carry into every byte of it, and so the same into the block before).
    std::uint64_t in = 0;
    int lastLanding = -1;            // the last landing so far, -1 for none
    std::uint64_t comma = 0;         // this block's commas, and their spread
    std::uint64_t spreadLo = 0, spreadHi = 0;
};

// The landings of a block and where the walk may have to stop in it (a
// CR, or 0xAA and above where the byte rules look at it); `in` becomes
// what enters the next block.
template <bool kOlder>
inline std::uint64_t K2Landings(const K2Classes& now, std::uint64_t usable, std::uint64_t& in, std::uint64_t& stop)
{
    const std::uint64_t unusable = now.control | now.other;
    std::uint64_t landing;
    if constexpr (kOlder) {
        landing = usable & ((unusable << 1) | in);
        in = unusable >> 63;
        stop = now.special;
    } else {
        std::uint64_t sum;
        const bool over = __builtin_add_overflow((now.control << 1) | in, now.other, &sum);
        landing = usable & sum;
        in = (now.control >> 63) + std::uint64_t(over);   // never both
        stop = now.special & (landing | unusable);
    }
    return landing;
}

// Whether two commas among this block's and the next's lie close enough to
// share a head's deciding bytes (the spreads are those of the commas).
inline bool K2CommaPair(std::uint64_t comma, std::uint64_t spreadLo, std::uint64_t spreadHi, std::uint64_t nextComma,
                        std::uint64_t nextLo)
{
    return ((comma & spreadLo) | (nextComma & (spreadHi ^ nextLo))) != 0;
}

// One block of the walk: true with the answer when it ends there.
template <class Classify, bool kOlder>
inline bool K2WalkBlock(K2Walk& w, const BYTE* frame, int base, int fill, const K2Classes& now, std::uint64_t valid,
                        std::uint64_t nextComma, int& answer)
{
    std::uint64_t stop;
    const std::uint64_t landing = K2Landings<kOlder>(now, ~(now.control | now.other) & valid, w.in, stop);
    std::uint64_t nextLo, nextHi;
    Classify::Spread(nextComma, nextLo, nextHi);
    if (const std::uint64_t heads = landing & now.at) {
        if (K2CommaPair(w.comma, w.spreadLo, w.spreadHi, nextComma, nextLo) || base + 64 + kRtcmCommaWindow > fill)
            stop |= K2HeadStops(frame, base, fill, heads, w.comma, nextComma);
    }
    if (stop) {
        const std::uint64_t before = landing & K2Below(K2Lowest(stop));
        answer = before ? base + K2Highest(before) : -1;
        return true;
    }
    if (landing)
        w.lastLanding = base + K2Highest(landing);
    w.comma = nextComma;
    w.spreadLo = nextLo;
    w.spreadHi = nextHi;
    return false;
}

// Keeps a value in a general register from here on: the compiler would
// else move the masks back and forth between mask and general registers.
template <class T>
inline void K2InRegister(T& value)
{
#if defined(__GNUC__)
    asm("" : "+r"(value));
#else
    (void)value;
#endif
}

// Whole blocks followed by a whole block, from base, passed with the least
// work while none may stop the walk (no stop, and no head with a comma
// pair near it). Answers the first block that may, or the first without a
// whole block after it, with w as it enters that block.
template <class Classify, bool kOlder>
inline int K2PassBlocks(K2Walk& w, const BYTE* frame, int base, int fill)
{
    const Classify classify;
    // What enters this block, and the block before.
    std::uint64_t in = w.in, lastIn = w.in;
    K2CommaPairs<typename Classify::Kinds> pairs(w.comma, w.spreadLo, w.spreadHi);
    const BYTE* q = frame + base;
    const BYTE* const end = frame + fill - 2 * kK2ClassifiedBytes;
    for (; q <= end; q += 64) {
        K2Classes now;
        classify.ByKind(q, now);
        std::uint64_t nextComma = classify.Commas(q + 64);
        K2InRegister(now.control);
        K2InRegister(now.other);
        K2InRegister(now.special);
        K2InRegister(nextComma);
        std::uint64_t nextIn = in, stop;
        const std::uint64_t landing = K2Landings<kOlder>(now, ~(now.control | now.other), nextIn, stop);
        if (stop)
            break;
        // A head matters only near a comma pair.
        if (pairs.Next(nextComma) && (landing & classify.Equal(q, '@')) != 0)
            break;
        lastIn = in;
        in = nextIn;
    }
    const int at = int(q - frame);
    if (at == base)
        return at;
    // The block at `at` is whole: the last one passed read its commas.
    w.comma = classify.Commas(q);
    Classify::Spread(w.comma, w.spreadLo, w.spreadHi);
    // The last landing passed: found again in the last block passed, which
    // mostly has one, else in all of them.
    const auto landingsAt = [&](int block, std::uint64_t& blockIn) {
        K2Classes k;
        classify.ByKind(frame + block, k);
        std::uint64_t stop;
        return K2Landings<kOlder>(k, ~(k.control | k.other), blockIn, stop);
    };
    if (const std::uint64_t landing = landingsAt(at - 64, lastIn)) {
        w.lastLanding = at - 64 + K2Highest(landing);
    } else {
        for (int block = base; block < at - 64; block += 64)
            if (const std::uint64_t blockLanding = landingsAt(block, w.in))
                w.lastLanding = block + K2Highest(blockLanding);
    }
    w.in = in;
    return at;
}

template <class Classify, bool kOlder>
inline int LastPlainLandingWith(const BYTE* frame, int p, int fill)
{
    const Classify classify;
    BYTE tail[kK2ClassifiedBytes];
    int base = 64 * (p / 64);
    K2Walk w;
    // Only bytes after p count.
    std::uint64_t from = K2Above(p - base);
    w.comma = classify.Commas(K2Block(frame, base, fill, tail)) & from & K2BelowBit(fill - base);
    Classify::Spread(w.comma, w.spreadLo, w.spreadHi);
    int answer = -1;
    K2Classes now;
    bool ended = false;
    // Blocks followed by a whole block, read where they are.
    for (; base + 2 * kK2ClassifiedBytes <= fill; base += 64, from = ~std::uint64_t(0)) {
        if (from == ~std::uint64_t(0)) {
            base = K2PassBlocks<Classify, kOlder>(w, frame, base, fill);
            if (base + 2 * kK2ClassifiedBytes > fill)
                break;
        }
        classify(frame + base, now);
        K2Keep(now, from);
        if (K2WalkBlock<Classify, kOlder>(w, frame, base, fill, now, from, classify.Commas(frame + base + 64),
                                          answer)) {
            ended = true;
            break;
        }
    }
    // The one or two blocks left.
    for (; !ended && base < fill; base += 64, from = ~std::uint64_t(0)) {
        classify(K2Block(frame, base, fill, tail), now);
        K2Keep(now, from);
        const std::uint64_t nextComma =
            base + 64 < fill ? classify.Commas(K2Block(frame, base + 64, fill, tail)) & K2BelowBit(fill - base - 64)
                             : 0;
        ended = K2WalkBlock<Classify, kOlder>(w, frame, base, fill, now, from & K2BelowBit(fill - base), nextComma,
                                              answer);
    }
    if (answer >= 0)
        return answer;
    return w.lastLanding >= 0 ? w.lastLanding : p;
}

template <class Classify>
inline int LastPlainLandingFor(const BYTE* frame, int p, int fill, bool olderModel)
{
    return olderModel ? LastPlainLandingWith<Classify, true>(frame, p, fill)
                      : LastPlainLandingWith<Classify, false>(frame, p, fill);
}

// One walker for each kind of processor, the classifier inlined in it.
#if defined(__x86_64__)
__attribute__((target("avx512bw,pclmul,bmi,bmi2"), flatten)) int LastPlainLandingAvx512(const BYTE* frame, int p,
                                                                                       int fill, bool olderModel)
{
    return LastPlainLandingFor<K2ClassifyAvx512>(frame, p, fill, olderModel);
}

__attribute__((target("avx2,pclmul,bmi,bmi2"), flatten)) int LastPlainLandingAvx2(const BYTE* frame, int p,
                                                                                 int fill, bool olderModel)
{
    return LastPlainLandingFor<K2ClassifyAvx2>(frame, p, fill, olderModel);
}
#endif

int LastPlainLandingPlain(const BYTE* frame, int p, int fill, bool olderModel)
{
    return LastPlainLandingFor<K2ClassifyPlain>(frame, p, fill, olderModel);
}

using K2Walker = int (*)(const BYTE*, int, int, bool);

// The walker of a classifier (kClassify...), plain C++ when the processor
// lacks what it needs.
K2Walker K2WalkerFor(int classifier)
{
#if defined(__x86_64__)
    const bool clmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("bmi") &&
                       __builtin_cpu_supports("bmi2");
    const bool avx512 = clmul && __builtin_cpu_supports("avx512bw");
    const bool avx2 = clmul && __builtin_cpu_supports("avx2");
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

int kestrin2::CutFrames(const BYTE* frame, int fill, bool olderModel, FrameSink& sink, int& result, int classifier)
{
    const K2Walker LastPlainLanding = classifier == kClassifyBest ? kK2BestWalker : K2WalkerFor(classifier);
    const int limit = olderModel ? 0x7E : 0xFF;
    // Frames are consumed by advancing the start.
    int start = 0;
    auto consume = [&start](int n) { start += n; };
    while (start < fill) {
        const BYTE* b = frame + start;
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

// Passes everything on and keeps where the last line ended (at its CR).
class K2LineEndSink : public FrameSink {
public:
    explicit K2LineEndSink(FrameSink& sink) : m_sink(sink) {}
    const BYTE* lineEnd = nullptr;
    int Line(const char* line, int length) override
    {
        lineEnd = reinterpret_cast<const BYTE*>(line) + length;
        return m_sink.Line(line, length);
    }
    int BinaryLog(const BYTE* frame, int length) override { return m_sink.BinaryLog(frame, length); }
    int RtcmFrame(int messageNumber, const BYTE* payload, int length) override
    {
        return m_sink.RtcmFrame(messageNumber, payload, length);
    }

private:
    FrameSink& m_sink;
};

}   // namespace

void kestrin2::FeedFrames(BYTE* buffer, int& fill, const BYTE* bytes, int length, bool olderModel, FrameSink& sink,
                          int& result, int classifier)
{
    constexpr int kSize = G2Kestrin2::kFrameBufferSize;
    const BYTE* frame = buffer;
    int frameFill = fill;
    if (bytes && length > 0) {
        if (length >= kSize) {
            // What waited is pushed out whole: the call's last bytes are framed in place.
            frame = bytes + (length - kSize);
            frameFill = kSize;
        } else if (fill == 0) {
            frame = bytes;
            frameFill = length;
        } else {
            const int excess = fill + length - kSize;
            if (excess > 0) {
                std::memmove(buffer, buffer + excess, std::size_t(fill - excess));
                fill -= excess;
            }
            std::memcpy(buffer + fill, bytes, std::size_t(length));
            fill += length;
            frameFill = fill;
        }
    }
    if (frameFill == 0)
        return;
    K2LineEndSink seen(sink);
    const int used = CutFrames(frame, frameFill, olderModel, seen, result, classifier);
    // What waits goes to the buffer's front once, when the call ends.
    const int left = frameFill - used;
    if (frame == buffer) {
        if (used > 0)
            std::memmove(buffer, buffer + used, std::size_t(left));
    } else if (left > 0) {
        std::memcpy(buffer, frame + used, std::size_t(left));
    }
    fill = left;
    // A CR that ended a line waits only as the last byte, in the null byte
    // the line leaves in its place.
    if (left > 0 && seen.lineEnd == frame + used)
        buffer[0] = 0;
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
    int result = 0;
    K2DriverSink sink(*this, verdict);
    FeedFrames(m_Frame, m_FrameFill, reinterpret_cast<const BYTE*>(bytes), length, IsOlderKestrinModel(ModelCode()),
               sink, result);
    return result;
}

int G2Kestrin2::ForwardRtcmFrame(int messageNumber, const BYTE* payload, int length)
{
    m_RtcmTransformation.DecodeMessage(messageNumber, 12, payload, length);
    return 0;
}
