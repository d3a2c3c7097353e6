// The framer's walk over bytes that make no frame must cut exactly what the
// byte-by-byte rules cut: the same lines, logs and RTCM frames in the same
// order, and the same bytes left waiting. The rules are kept here one byte
// at a time as the reference, and both cut the same streams: junk full of
// broken heads, frames split across chunks, heads cut at the buffer's end.
#include "G2Kestrin2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// What a sink was given, in order, as text.
class K2RecordingSink : public kestrin2::FrameSink {
public:
    std::vector<std::string> events;
    int Line(const char* line, int length) override
    {
        events.push_back("L" + std::string(line, std::size_t(length)));
        return 1;
    }
    int BinaryLog(const BYTE* frame, int length) override
    {
        events.push_back("B" + std::string(reinterpret_cast<const char*>(frame), std::size_t(length)));
        return 0;
    }
    int RtcmFrame(int messageNumber, const BYTE* payload, int length) override
    {
        events.push_back("R" + std::to_string(messageNumber) + ":" +
                         std::string(reinterpret_cast<const char*>(payload), std::size_t(length)));
        return 0;
    }
};

// The framing rules one byte at a time.
int K2ReferenceCut(BYTE* b0, int fill, bool older, kestrin2::FrameSink& sink)
{
    const int limit = older ? 0x7E : 0xFF;
    const auto usable = [](BYTE b) { return (b >= 0x20 && b <= 0x7E) || b >= 0xAA; };
    int start = 0;
    while (start < fill) {
        BYTE* b = b0 + start;
        const int left = fill - start;
        if (!usable(b[0])) {
            int run = 1;
            while (run < left && !usable(b[run]))
                ++run;
            if (run == left)
                --run;
            if (run == 0)
                break;
            start += run;
            continue;
        }
        if (b[0] >= 0xAA) {
            if (left < 3)
                break;
            if (b[1] != 0x44) {
                start += 1;
                continue;
            }
            if (b[2] != 0x12) {
                start += 2;
                continue;
            }
            if (left < 10)
                break;
            const int total = b[3] + (b[8] | b[9] << 8) + 4;
            if (b[3] < 20 || total > G2Kestrin2::kFrameBufferSize) {
                start += 1;
                continue;
            }
            if (left < total)
                break;
            sink.BinaryLog(b, total);
            start += total;
            continue;
        }
        if (left >= 7 && std::memcmp(b, "@GERTCM", 7) == 0) {
            int first = -1, second = -1;
            for (int i = 7; i < std::min(left, 25) && second < 0; ++i)
                if (b[i] == ',')
                    (first < 0 ? first : second) = i;
            if (second < 0) {
                if (left < 25)
                    break;
                start += 1;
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
                start += 1;
                continue;
            }
            if (left < total)
                break;
            const int end = int(total);
            if (b[end - 5] != '*' || b[end - 2] != '\r' || b[end - 1] != '\n') {
                start += 1;
                continue;
            }
            int message = 0;
            for (int i = 7; i < 11; ++i)
                message = message * 10 + (b[i] >= '0' && b[i] <= '9' ? b[i] - '0' : 0);
            sink.RtcmFrame(message, b + second + 1, int(n));
            start += end;
            continue;
        }
        int i = 1;
        while (i < left && b[i] >= 0x20 && b[i] <= limit)
            ++i;
        if (i == left)
            break;
        if (b[i] == '\r') {
            b[i] = 0;
            sink.Line(reinterpret_cast<const char*>(b), i);
        }
        start += i;
    }
    return start;
}

// The stream's chunks, each a call.
std::vector<std::string> K2Chunks(const std::string& stream, const std::vector<int>& chunks)
{
    std::vector<std::string> out;
    for (std::size_t at = 0, c = 0; at < stream.size(); ++c) {
        const std::size_t n = std::min<std::size_t>(std::size_t(chunks[c % chunks.size()]), stream.size() - at);
        out.push_back(stream.substr(at, n));
        at += n;
    }
    return out;
}

// The chunks fed the way the driver fed its buffer with the byte rules:
// each call appended (the last kFrameBufferSize bytes kept when they
// overflow it) and cut in place, the rest moved to the front; the events
// and the bytes left at the end.
std::vector<std::string> K2ReferenceFeed(const std::vector<std::string>& calls, bool older, std::string& left)
{
    constexpr int kSize = G2Kestrin2::kFrameBufferSize;
    K2RecordingSink sink;
    std::vector<BYTE> buffer(kSize);
    int fill = 0;
    for (const std::string& call : calls) {
        const int n = int(call.size());
        if (n >= kSize) {
            std::memcpy(buffer.data(), call.data() + (n - kSize), std::size_t(kSize));
            fill = kSize;
        } else {
            const int excess = std::max(0, fill + n - kSize);
            std::memmove(buffer.data(), buffer.data() + excess, std::size_t(fill - excess));
            fill -= excess;
            std::memcpy(buffer.data() + fill, call.data(), std::size_t(n));
            fill += n;
        }
        const int used = K2ReferenceCut(buffer.data(), fill, older, sink);
        std::memmove(buffer.data(), buffer.data() + used, std::size_t(fill - used));
        fill -= used;
    }
    left.assign(reinterpret_cast<const char*>(buffer.data()), std::size_t(fill));
    return sink.events;
}

// The chunks through the framer's feed with one classifier.
std::vector<std::string> K2FastFeed(const std::vector<std::string>& calls, bool older, int classifier,
                                    std::string& left)
{
    K2RecordingSink sink;
    std::vector<BYTE> buffer(G2Kestrin2::kFrameBufferSize);
    int fill = 0;
    for (const std::string& call : calls) {
        int result = 0;
        kestrin2::FeedFrames(buffer.data(), fill, reinterpret_cast<const BYTE*>(call.data()), int(call.size()), older,
                             sink, result, classifier);
    }
    left.assign(reinterpret_cast<const char*>(buffer.data()), std::size_t(fill));
    return sink.events;
}

// Every classifier (those the processor lacks fall back to plain C++), both
// kinds of model.
void K2ExpectSameCuts(const std::string& stream, const std::vector<int>& chunks, const char* what)
{
    const std::vector<std::string> calls = K2Chunks(stream, chunks);
    for (const bool older : {false, true}) {
        std::string reference;
        const auto slow = K2ReferenceFeed(calls, older, reference);
        for (const int classifier : {kestrin2::kClassifyPlain, kestrin2::kClassifyAvx2, kestrin2::kClassifyAvx512}) {
            std::string ours;
            const auto fast = K2FastFeed(calls, older, classifier, ours);
            ASSERT_EQ(fast, slow) << what << (older ? " (older model)" : "") << " classifier " << classifier;
            ASSERT_EQ(ours, reference) << what << (older ? " (older model)" : "") << " classifier " << classifier;
        }
    }
}

std::string K2Rtcm(const std::string& payload)
{
    return "@GERTCM1021," + std::to_string(payload.size()) + "," + payload + "*5A\r\n";
}

std::string K2Log(int bodyLength)
{
    std::string log("\xAA\x44\x12\x1C", 4);
    log += std::string(4, '\x01');
    log += char(bodyLength & 0xFF);
    log += char(bodyLength >> 8);
    log += std::string(std::size_t(0x1C - 10), '\x02');
    log += std::string(std::size_t(bodyLength) + 4, '\x03');
    return log;
}

TEST(Kestrin2Framer, JunkAndFragmentsAreCutAsByteByByte)
{
    // The benchmark's junk: a head, a binary header and bytes that start
    // nothing, over and over, with a line and frames in the middle and a
    // head cut at the end.
    std::string junk;
    for (int i = 0; junk.size() < 30000; ++i)
        junk += i % 3 == 0 ? std::string("@GERTCM1021,") : i % 3 == 1 ? std::string("\xAA\x44\x12\x05", 4)
                                                                      : std::string("\x01\x02\x03\x7F\x80\x90", 6);
    const std::string middle = "$GPGGA,1,2*00\r\n" + K2Rtcm("0123456789") + K2Log(8) + "#BESTPOSA;x\r\n";
    const std::string stream = junk + middle + junk + "@GERTCM1021,5,ab";
    for (const std::vector<int>& chunks : {std::vector<int>{4096}, std::vector<int>{1, 7, 64, 65, 200},
                                           std::vector<int>{G2Kestrin2::kFrameBufferSize}})
        K2ExpectSameCuts(stream, chunks, "junk");
}

TEST(Kestrin2Framer, FramesAfterUnusableRunsAcrossBlockEdgesAreCut)
{
    // A control byte, a run of unusable bytes above 0x7E that may cross
    // the edge of a 64-byte block, then a frame: the frame is found
    // wherever the edge falls, also when its CR comes blocks later, after
    // payload bytes where the scan of plain text would begin again.
    for (int text = 1; text < 140; ++text)
        for (const int run : {1, 5, 70}) {
            const std::string lead = std::string(std::size_t(text), 'a') + "\x01" + std::string(std::size_t(run), '\x90');
            for (const std::string& frame :
                 {K2Rtcm("0123456789"), K2Rtcm(std::string(40, 'p') + "\x01" + std::string(50, 'q')), K2Log(12),
                  std::string("$GPGGA,1*00\r\n")})
                K2ExpectSameCuts(lead + frame + "tail\r\n", {G2Kestrin2::kFrameBufferSize}, "edge");
        }
}

TEST(Kestrin2Framer, HeadInsideTextAtABlockStartIsNoFrame)
{
    // An "@GERTCM" frame at the start of a 64-byte block, inside a text
    // line begun blocks before (after a control byte that ends the first
    // block): the line ends at a control byte that closes the block, and
    // the next block starts with a frame of its own, inside the first
    // one's payload. The inner frame is cut, the outer one is not: its
    // first byte starts nothing, whatever follows its block.
    const std::string lead = std::string(63, 'a') + "\x01" + std::string(64, 'x');
    const std::string inner = "@GERTCM1021,5,abcde*5A\r\n";
    const std::string outer = "@GERTCM1021,73," + std::string(48, 'p') + "\x01" + inner + "*5A\r\n";
    std::string tail;
    for (int i = 0; i < 30; ++i)
        tail += "tail\r\n";
    K2ExpectSameCuts(lead + outer + tail, {G2Kestrin2::kFrameBufferSize}, "head in text");
}

TEST(Kestrin2Framer, RandomStreamsAreCutAsByteByByte)
{
    const std::string pieces[] = {
        "@GERTCM1021,", "@GERTCM1021,10,", "@GERTCM", "@GER", "@GERTCM1021,0,*00\r\n", "@GERTCM1021,x,",
        K2Rtcm("abc,def"), K2Rtcm(std::string(30, ',')), std::string("\xAA\x44\x12", 3), std::string("\xAA\x44", 2),
        K2Log(0), K2Log(40), std::string("\xAA\x44\x12\x05\x00\x00\x00\x00\x10\x00", 10), "\r", "\n", "\r\n",
        "text", "@", ",", ",,", "$GPGSA,A,3*00\r\n", std::string("\x00", 1), "\x01", "\x7F", "\x90", "\xA9",
        "\xAA", "\xB0", "\xFF", "@@GERTCM1021,,", "T\r",
    };
    std::mt19937 random(20241219);
    for (int round = 0; round < 300; ++round) {
        std::string stream;
        const int count = 5 + int(random() % 400);
        for (int i = 0; i < count; ++i)
            stream += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        std::vector<int> chunks;
        for (int i = 0; i < 4; ++i)
            chunks.push_back(1 + int(random() % 300));
        K2ExpectSameCuts(stream, chunks, ("round " + std::to_string(round)).c_str());
    }
}

TEST(Kestrin2Framer, RandomBytesAreCutAsByteByByte)
{
    std::mt19937 random(7);
    const std::string alphabet("@GERTCM1021,*\r\n\x01\x7F\xAA\x44\x12\x90\xB0 a", 22);
    for (int round = 0; round < 200; ++round) {
        std::string stream(std::size_t(1 + random() % 3000), ' ');
        for (char& c : stream)
            c = random() % 4 == 0 ? char(random() % 256) : alphabet[random() % alphabet.size()];
        K2ExpectSameCuts(stream, {int(1 + random() % 500), int(1 + random() % 70)},
                         ("bytes " + std::to_string(round)).c_str());
    }
}

}   // namespace

namespace {

TEST(Kestrin2Framer, CallsFramedInPlaceOrAfterWaitingBytesCutAsByteByByte)
{
    // Frames cut between what waits in the buffer and the next call's
    // bytes at every place; calls that bring a whole buffer or more (what
    // waited is pushed out, and so is the front of the call); a head, a
    // log and a line cut by the end of a call framed in place.
    constexpr int kSize = G2Kestrin2::kFrameBufferSize;
    const std::string frames = K2Rtcm("0123456789") + K2Log(12) + "$GPGGA,1,2*00\r\n";
    for (int cut = 1; cut < int(frames.size()); ++cut)
        K2ExpectSameCuts("junk\x01" + frames + frames, {5 + cut, 4096}, "seam");
    std::string filler;
    while (filler.size() < std::size_t(kSize))
        filler += "$GPGSA,A,3*00\r\n\x01\x90";
    const std::string big = filler + frames + filler + frames;
    struct Case {
        const char* what;
        std::string stream;
        std::vector<int> chunks;
    };
    const Case cases[] = {
        {"40,001 bytes", big, {kSize + 1}},
        {"a call after waiting bytes that brings a whole buffer", big, {kSize - 7, kSize}},
        {"a whole buffer's front cuts a frame", std::string(9, 'x') + frames + filler, {kSize + 9 + 20}},
        {"twice a buffer", big + big, {2 * kSize + 3}},
        {"a head cut by the end", frames + "@GERTCM1021,5,ab", {int(frames.size()) + 9, 4096}},
        {"a log header cut by the end", frames + K2Log(12).substr(0, 6), {4096}},
        {"a CR at the end", frames + "T\r", {int(frames.size()) + 2, 1}},
        {"a whole buffer ending in a CR", filler.substr(0, std::size_t(kSize - 2)) + "T\r" + frames, {kSize, 64}},
    };
    for (const Case& c : cases)
        K2ExpectSameCuts(c.stream, c.chunks, c.what);
}

}   // namespace
