// The RTCM 3 frame search of the transformation-message decoder over
// recorded correction streams.
#include "RTCMTransformaitonMessages.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A recorded stream, kept as hexadecimal text beside the other test data.
std::vector<BYTE> ReadStream(const char* name)
{
    std::ifstream in(vl::test::SourceDir() + "/testdata/gnss/" + name + ".hex");
    std::vector<BYTE> bytes;
    int high = -1;
    for (char c; in.get(c);) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                      : -1;
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<BYTE>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

// The message types of a stream of whole frames (after the receiver's text
// replies that may lead it), walked frame by frame by their lengths; the
// bytes of a frame cut at the end are left in tail.
std::vector<int> WalkFrames(const std::vector<BYTE>& stream, std::size_t& tail)
{
    std::vector<int> types;
    std::size_t at = std::find(stream.begin(), stream.end(), BYTE{0xD3}) - stream.begin();
    while (at + 3 <= stream.size()) {
        EXPECT_EQ(stream[at], 0xD3) << "at " << at;
        const std::size_t length = ((stream[at + 1] & 3u) << 8) | stream[at + 2];
        if (at + 6 + length > stream.size())
            break;
        types.push_back((stream[at + 3] << 4) | (stream[at + 4] >> 4));
        at += 6 + length;
    }
    tail = stream.size() - at;
    return types;
}

TEST(RTCMTransformaitonMessages, FindsEveryFrameOfTheRecordedStreams)
{
    for (const char* name : {"testglo.rtcm3", "GMSD7_20121014-head.rtcm3"}) {
        SCOPED_TRACE(name);
        const std::vector<BYTE> stream = ReadStream(name);
        ASSERT_GT(stream.size(), 10000u);
        std::size_t tail = 0;
        const std::vector<int> expected = WalkFrames(stream, tail);
        ASSERT_GT(expected.size(), 20u);

        // Blocks cut frames; the next block completes them. (The internet
        // client hands over at most 1000 bytes at a time.)
        for (int block : {1, 97, 1000}) {
            CRTCMTransformaitonMessages decoder;
            std::vector<int> found;
            decoder.OnFrame = [&](int type, const BYTE*, int) { found.push_back(type); };
            for (std::size_t at = 0; at < stream.size(); at += block) {
                const int count = static_cast<int>(std::min<std::size_t>(block, stream.size() - at));
                decoder.AddData(stream.data() + at, count);
            }
            EXPECT_EQ(found, expected) << "blocks of " << block;
            EXPECT_EQ(decoder.GetFrameCount(), static_cast<int>(expected.size()));
            EXPECT_EQ(decoder.GetBufferedCount(), static_cast<int>(tail));
            EXPECT_EQ(decoder.GetPresence(), 0u);   // no transformation messages in these
        }
    }
}

} // namespace
