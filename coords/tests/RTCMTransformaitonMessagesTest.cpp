// The RTCM 3 frame search of the transformation-message decoder, over
// recorded correction streams and frames built here.
#include "G2Base.h"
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

// A frame of the given type with its CRC-24Q.
std::vector<BYTE> Frame(int type, int payloadLength)
{
    std::vector<BYTE> frame = {0xD3, static_cast<BYTE>(payloadLength >> 8), static_cast<BYTE>(payloadLength)};
    for (int i = 0; i < payloadLength; ++i)
        frame.push_back(static_cast<BYTE>(i * 7));
    frame[3] = static_cast<BYTE>(type >> 4);
    frame[4] = static_cast<BYTE>(((type & 0x0F) << 4) | (frame[4] & 0x0F));
    const DWORD crc = CRTCMTransformaitonMessages::Crc24Q(frame.data(), static_cast<int>(frame.size()));
    frame.push_back(static_cast<BYTE>(crc >> 16));
    frame.push_back(static_cast<BYTE>(crc >> 8));
    frame.push_back(static_cast<BYTE>(crc));
    return frame;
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
            EXPECT_TRUE(decoder.GetMessages().empty());   // no transformation messages in these
        }
    }
}

TEST(RTCMTransformaitonMessages, KeepsTransformationMessagesWithAGoodCrc)
{
    EXPECT_EQ(CRTCMTransformaitonMessages::Crc24Q(reinterpret_cast<const BYTE*>("123456789"), 9), 0xCDE703u);
    CRTCMTransformaitonMessages decoder;
    const std::vector<BYTE> f1023 = Frame(1023, 30);
    const std::vector<BYTE> f1025 = Frame(1025, 12);
    std::vector<BYTE> bad = f1025;
    bad[8] ^= 0x40;
    const std::vector<BYTE> f1005 = Frame(1005, 19);
    std::vector<BYTE> stream = {0x00, 0xD3, 0xFF};   // noise, a false preamble
    for (const std::vector<BYTE>* f : std::initializer_list<const std::vector<BYTE>*>{&f1023, &bad, &f1005})
        stream.insert(stream.end(), f->begin(), f->end());
    decoder.AddData(stream.data(), static_cast<int>(stream.size()));
    EXPECT_EQ(decoder.GetFrameCount(), 2);
    const auto kept = decoder.GetMessages();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], f1023);
    decoder.Clear();
    EXPECT_TRUE(decoder.GetMessages().empty());
    EXPECT_EQ(decoder.GetFrameCount(), 0);

    // Through the driver's feed.
    G2Base driver;
    EXPECT_EQ(driver.FeedRtcmTransformationData(f1023.data(), static_cast<int>(f1023.size())), 1);
    EXPECT_EQ(driver.GetRtcmTransformationMessages()->GetMessages().size(), 1u);
}

TEST(RTCMTransformaitonMessages, DropsTheOldestBytesPastItsBuffer)
{
    const std::vector<BYTE> first = Frame(1021, 40);
    const std::vector<BYTE> last = Frame(1027, 40);
    // A cut frame, then more than the buffer holds: the cut frame's start is
    // dropped, the frame at the end is found.
    CRTCMTransformaitonMessages decoder;
    decoder.AddData(first.data(), 20);
    std::vector<BYTE> block(first.begin() + 20, first.end());
    block.insert(block.end(), CRTCMTransformaitonMessages::kBufferSize, 0x00);
    block.insert(block.end(), last.begin(), last.end());
    decoder.AddData(block.data(), static_cast<int>(block.size()));
    const auto kept = decoder.GetMessages();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], last);

    // Within the buffer the cut frame is completed.
    CRTCMTransformaitonMessages whole;
    whole.AddData(first.data(), 20);
    whole.AddData(first.data() + 20, static_cast<int>(first.size()) - 20);
    EXPECT_EQ(whole.GetMessages().size(), 1u);
}

} // namespace
