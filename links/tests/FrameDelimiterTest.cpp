// Frames cut from byte streams by every frame mode. Each case is fed byte by
// byte and as two chunks cut at every position: the frames must be the same.
#include "FrameDelimiter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vl::links::FrameCutter;
using vl::links::Terminators;

struct Collect {
    std::vector<std::string> frames;
    // Copies the bytes by length, so a frame keeps its zero bytes and does not depend on the
    // cutter's buffer afterwards.
    bool Deliver(const std::uint8_t* bytes, int length)
    {
        frames.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        return true;
    }
    bool AfterByte() { return false; }
};

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

std::string Filler(int count, char c = 'x') { return std::string(static_cast<std::size_t>(count), c); }

// A binary log: AA 44 12, header length h, message length m at bytes 8-9,
// h + m + 4 bytes in all.
std::string BinaryLog(int h, int m)
{
    // The message length goes in low byte first. The header length has one byte, so h must stay
    // below 256.
    std::string s = Bytes({0xAA, 0x44, 0x12, h, 1, 2, 3, 4, m & 0xFF, m >> 8});
    // Fills up to the whole length: for h = 28 and m = 72 that is 104 bytes, 10 written above and
    // 94 of filler. A whole length under 10 would make the count negative, which Filler turns into
    // a huge size.
    s += Filler(h + m + 4 - static_cast<int>(s.size()), 'b');
    return s;
}

// CRC-16/XMODEM written out here: polynomial 0x1021 fed most significant
// bit first, start 0, no final XOR.
std::uint16_t Xmodem(const std::string& bytes, std::size_t from)
{
    std::uint16_t crc = 0;
    for (std::size_t i = from; i < bytes.size(); ++i)
        for (int bit = 7; bit >= 0; --bit) {
            // The register's top bit is compared with the incoming bit before the shift, which
            // pushes that top bit out.
            const bool top = ((crc >> 15) & 1) != (((static_cast<unsigned char>(bytes[i]) >> bit) & 1) != 0);
            crc = static_cast<std::uint16_t>(crc << 1);
            if (top)
                crc ^= 0x1021;
        }
    return crc;
}

// A "$@" block: sync, CRC over the id to the end, id, whole length, body.
// The length word may be given a false value; the CRC may be spoilt.
std::string SbfBlock(int id, const std::string& body, int lengthWord = -1, bool spoilCrc = false)
{
    // The header takes 8 bytes: sync 2, CRC 2, id 2, length 2. A body of 12 gives a block of 20.
    const int whole = 8 + static_cast<int>(body.size());
    // Any negative value means the true length; 0 would be written as a false one.
    const int word = lengthWord >= 0 ? lengthWord : whole;
    std::string s = "$@" + Bytes({0, 0, id & 0xFF, id >> 8, word & 0xFF, word >> 8}) + body;
    // The CRC is taken after the length word is in place, so a block with a false length still has
    // a CRC that matches its real bytes. Spoiling flips one bit in each CRC byte, so the result
    // can never match by chance.
    const std::uint16_t crc = static_cast<std::uint16_t>(Xmodem(s, 4) ^ (spoilCrc ? 0x0101 : 0));
    // The CRC is stored low byte first, like the id and the length.
    s[2] = static_cast<char>(crc & 0xFF);
    s[3] = static_cast<char>(crc >> 8);
    return s;
}

// One row of the table: Feed runs the input through a cutter in the given mode, and the result
// must equal frames in number, order and content.
struct Case {
    const char* name;
    int mode;
    std::string terminators;
    std::string input;
    std::vector<std::string> frames;   // empty frames included
};

std::vector<Case> Cases()
{
    const std::string mode32Block = SbfBlock(4007, Filler(12));
    // This block is 24 bytes and the next 32. The false length 72 used below therefore covers the
    // damaged block (24), this one (24) and 24 bytes of the next, ending inside it; both must
    // still come out.
    const std::string pvt = SbfBlock(4007, Filler(16, 'p'));
    const std::string cov = SbfBlock(5906, Filler(24, 'c'));
    std::string tenEpochs;
    // Ten blocks make 240 bytes, 264 with the damaged one before them, so the false length 2400 is
    // never reached by the input.
    for (int i = 0; i < 10; ++i)
        tenEpochs += pvt;
    // The third byte is the complement of the second: 0x07 and 0xF8. The case below puts 5E 07 07
    // in front, which fails that test and must not swallow this packet.
    const std::string mode64Packet = Bytes({0x5E, 0x07, 0xF8, 0x02, 0xAA, 0xBB, 0xCC});
    const std::string bracket = std::string("[B]") + Bytes({10, 0}) + Filler(13);
    const std::string bin = std::string("$BIN") + Bytes({1, 2, 52, 0}) + Filler(52) + "ck\r\n";
    // The first LF is byte 11 and must not end the packet; the one appended below is byte 27 and
    // does.
    std::string dollar = std::string("$$") + Bytes({1, 2, 3, 20}) + Filler(4) + "\n" + Filler(15);
    dollar += "\n";
    const std::string hash = Bytes({'#', 0x05, 0xFA, 0x03}) + Filler(7);
    const std::string log = BinaryLog(28, 72);
    // Mode 2 leaves the terminator out of the frame, mode 4 keeps it. The last two rows mark the
    // size limit: 1998 characters and a CR make 1999 bytes and arrive, one more makes 2000 and
    // gives the overrun notice instead, after which the next line arrives whole.
    return {
        {"text line, LF adds nothing, lone CR is empty", 2, "\r", "ABC\r\n\r", {"ABC", ""}},
        {"text drops control bytes", 2, "\r", Bytes({'A', 0x01, 'B', 0x7F, '\r'}), {"AB"}},
        {"lone ACK, then ? NAK", 4, Bytes({'\r', 0x06, 0x15}), Bytes({0x06, '?', 0x15}),
         {Bytes({0x06}), Bytes({'?', 0x15})}},
        {"ETX stays in the frame", 4, Bytes({0x03}), Bytes({'A', 'B', 0x03}), {Bytes({'A', 'B', 0x03})}},
        {"single bytes", 8, "\r", "ab", {"a", "b"}},
        {"STX packet", 16, "\r", Bytes({0x02, 0x11, 0x22, 0x01, 0xDD, 0xCC, 0x03}),
         {Bytes({0x02, 0x11, 0x22, 0x01, 0xDD, 0xCC, 0x03})}},
        {"STX packet without ETX resynchronises", 16, "\r",
         Bytes({0x02, 0x11, 0x22, 0x01, 0xDD, 0xCC, 0x04, 0x06}), {Bytes({0x06})}},
        {"STX packet found after a false start", 16, "\r",
         Bytes({0x02, 0x02, 0x00, 0x00, 0x00, 0x05, 0x03}),
         {Bytes({0x02, 0x00, 0x00, 0x00, 0x05, 0x03})}},
        {"binary block, prompt, CR line", 32, "\r", mode32Block + "R>" + "LINE\r",
         {mode32Block, "R>", "LINE"}},
        // A damaged block is lost alone: the blocks and lines behind it,
        // those its length word spans too, arrive.
        {"block with a spoilt CRC", 32, "\r", pvt + SbfBlock(4007, Filler(16, 'q'), -1, true) + cov + "LINE\r",
         {pvt, cov, "LINE"}},
        {"length word beyond the frame", 32, "\r", SbfBlock(4007, Filler(16, 'q'), 2400) + tenEpochs,
         std::vector<std::string>(10, pvt)},
        {"length word of a bare header", 32, "\r", SbfBlock(4007, Filler(16, 'q'), 8) + pvt + cov, {pvt, cov}},
        {"length word below the header", 32, "\r", SbfBlock(4007, Filler(16, 'q'), 4) + pvt, {pvt}},
        {"length word spanning the next blocks", 32, "\r", SbfBlock(4007, Filler(16, 'q'), 72) + pvt + cov + "A>",
         {pvt, cov, "A>"}},
        {"5E packet; wrong complement empties", 64, "\r",
         Bytes({0x5E, 0x07, 0x07}) + mode64Packet, {mode64Packet}},
        {"ASCII log line with LF terminator, then binary log after garbage", 128, "\n",
         "#LOG;1,2\r\nxyz" + log, {"#LOG;1,2", log}},
        {"bracket text and binary", 256, "\r", "[AC]x\x01y\r" + bracket, {"[AC]xy", bracket}},
        {"LF text and binary log", 1024, "\r", "$GPGGA,1\r\n" + log, {"$GPGGA,1", log}},
        {"55 AB packets", 2048, "\r", Bytes({0x55, 0xAB, 0x03, '$', 0x01, 0x55, 0xAB, 0x03, 0x41, 0x01, 0x02}),
         {Bytes({0x55, 0xAB, 0x03, '$', 0x01}), Bytes({0x55, 0xAB, 0x03, 0x41, 0x01, 0x02})}},
        {"$BIN block and text", 4096, "\r", bin + "$GP\tGGA\r", {bin, "$GPGGA"}},
        {"$$ packet completes at the first LF after 27 bytes", 8192, "\r", dollar, {dollar}},
        {"# packet and CR LF line", 16384, "\r", hash + "OK\r\n" + log, {hash, "OK\r\n", log}},
        {"CR LF line with a TAB never completes", 16384, "\r", "A\tB\r\n", {}},
        {"unknown mode", 3, "\r", "ABC\r", {}},
        {"1999 bytes delivered", 4, "\r", Filler(1998) + "\r", {Filler(1998) + "\r"}},
        {"2000 bytes overrun", 4, "\r", Filler(1999) + "\rA\r", {"COM_OVERRUN_MESSAGE", "A\r"}},
    };
}

// Each call has its own cutter and sink, so no half-read frame passes from one feeding to the
// next. The cuts must rise and lie within the input, since each chunk runs from the last cut to
// the next.
std::vector<std::string> Feed(const Case& c, const std::vector<int>& cuts)
{
    Terminators t;
    // Slots the case does not name must hold zero rather than their default characters. The copy
    // below has no bound of its own: the terminators must fit the array.
    std::fill(std::begin(t.chars), std::end(t.chars), 0);
    std::copy(c.terminators.begin(), c.terminators.end(), t.chars);
    FrameCutter cutter;
    Collect sink;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.input.data());
    int from = 0;
    for (int cut : cuts) {
        cutter.Chunk(c.mode, bytes + from, cut - from, t, sink);
        from = cut;
    }
    // Hands over what lies behind the last cut; with no cuts this is the whole input in one chunk.
    cutter.Chunk(c.mode, bytes + from, static_cast<int>(c.input.size()) - from, t, sink);
    return sink.frames;
}

// The block cases rest on this helper: if it were wrong, their good blocks would carry bad CRCs
// and the failures would point at the cutter.
TEST(FrameDelimiter, BlockCrcOfTheTestIsXmodem)
{
    // The published check value of CRC-16/XMODEM.
    EXPECT_EQ(Xmodem("123456789", 0), 0x31C3);
}

TEST(FrameDelimiter, FramesDoNotDependOnChunking)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.input.size());
        EXPECT_EQ(Feed(c, {}), c.frames);
        // Cuts at 1 to n - 1 give n chunks of one byte each.
        std::vector<int> everyByte;
        for (int i = 1; i < n; ++i)
            everyByte.push_back(i);
        EXPECT_EQ(Feed(c, everyByte), c.frames);
        // Two chunks, cut at each inner position in turn. ASSERT ends the test at the first bad
        // cut, so the cases after it are not run.
        for (int cut = 1; cut < n; ++cut)
            ASSERT_EQ(Feed(c, {cut}), c.frames) << "cut at " << cut;
    }
}

// A change of mode between chunks drops the half-read frame.
TEST(FrameDelimiter, ModeChangeDropsThePartialFrame)
{
    Terminators t;
    FrameCutter cutter;
    Collect sink;
    const std::string first = "HALF";
    const std::string second = "NEW\r";
    cutter.Chunk(2, reinterpret_cast<const std::uint8_t*>(first.data()), 4, t, sink);
    // Had the first four bytes been kept, the frame would read "HALFNEW" and a CR.
    cutter.Chunk(4, reinterpret_cast<const std::uint8_t*>(second.data()), 4, t, sink);
    EXPECT_EQ(sink.frames, std::vector<std::string>{"NEW\r"});
}

// Mode 1 hands each chunk over whole.
TEST(FrameDelimiter, RawModeDeliversEachChunk)
{
    Terminators t;
    FrameCutter cutter;
    Collect sink;
    const std::string chunk = "ab\rcd";
    // The CR in the middle is an ordinary byte here: five bytes go in and one frame of five comes
    // out.
    cutter.Chunk(1, reinterpret_cast<const std::uint8_t*>(chunk.data()), 5, t, sink);
    EXPECT_EQ(sink.frames, std::vector<std::string>{"ab\rcd"});
}

} // namespace
