// PNG pictures read with libpng directly give what Qt's PNG reader gives:
// the same format, colour table, pixels and density, for every picture of the
// built resource library and for each colour type and bit depth; damaged
// bytes fail cleanly or fall back to Qt's reader with its verdict.

#include "Gdi.h"
#include "ResourceFormat.h"
#include "TestSupport.h"
#include "detail/GdiImpl.h"

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// What Qt's own PNG reader makes of the bytes (a null image when it refuses).
QImage QtPngRead(const std::string& bytes)
{
    // fromRawData copies nothing, so the caller's bytes must outlive the buffer and reader. Both
    // end with this function, and the returned image holds its own decoded pixels.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // With detection off, the reader is held to the named format and does not try other handlers
    // when the PNG one refuses.
    reader.setAutoDetectImageFormat(false);
    QImage image;
    // A failed read may leave something in the image, so its contents count only when read returns
    // true.
    return reader.read(&image) ? image : QImage();
}

// Empty when the two images agree in everything a caller sees.
std::string PngImageDifference(const QImage& ours, const QImage& qt)
{
    std::ostringstream out;
    if (ours.format() != qt.format())
        out << "format " << ours.format() << " against " << qt.format() << "; ";
    if (ours.size() != qt.size())
        out << "size " << ours.width() << "x" << ours.height() << " against " << qt.width() << "x" << qt.height()
            << "; ";
    // The pixel loop below compares resolved colours, so a reordered palette with matching indices
    // would pass there. Only this comparison catches it.
    if (ours.colorTable() != qt.colorTable())
        out << "colour table of " << ours.colorCount() << " against " << qt.colorCount() << "; ";
    if (ours.hasAlphaChannel() != qt.hasAlphaChannel())
        out << "alpha channel; ";
    if (ours.dotsPerMeterX() != qt.dotsPerMeterX() || ours.dotsPerMeterY() != qt.dotsPerMeterY())
        out << "density; ";
    // The loops take their bounds from the first image and use them on the second, so they are
    // valid only for equal sizes. Two null images have no rows and pass.
    if (ours.size() == qt.size()) {
        // Converting both sides to one non-premultiplied 32-bit format lets indexed, grey and
        // true-colour pictures share the same loop.
        const QImage a = ours.convertToFormat(QImage::Format_ARGB32);
        const QImage b = qt.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    out << "pixel (" << x << ", " << y << ") " << std::hex << a.pixel(x, y) << " against "
                        << b.pixel(x, y) << std::dec << "; ";
                    // The first differing pixel is enough; a decoding error would otherwise fill
                    // the message with thousands of entries.
                    return out.str();
                }
    }
    return out.str();
}

// ---- PNG bytes built chunk by chunk ------------------------------------------------

void PutBigEndian(std::string& s, std::uint32_t v)
{
    // The highest byte goes first, as PNG stores its integers: 13 becomes 00 00 00 0D.
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char>((v >> shift) & 0xFF);
}

// A chunk is length, type, body and CRC, so it is 12 bytes longer than its body. The offsets in
// the damage test rest on this. The type must have at least four characters.
std::string PngChunk(const char* type, const std::string& body)
{
    std::string chunk;
    PutBigEndian(chunk, static_cast<std::uint32_t>(body.size()));
    // The CRC covers type and body but not the length, while the length counts the body alone.
    const std::string typed = std::string(type, 4) + body;
    chunk += typed;
    PutBigEndian(chunk, static_cast<std::uint32_t>(
                            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
    return chunk;
}

struct PngShape {
    int type;    // PNG colour type
    int depth;
    int width;
    int height;
    bool interlaced;
    // Read only for colour type 3; other types get no PLTE chunk.
    int paletteSize;    // palette pictures
    // Valid for types 0, 2 and 3 only, as PNG forbids tRNS where the picture has an alpha channel.
    bool trns;
    // Inserted as it stands right after IHDR, ahead of any palette, so it must hold complete
    // chunks.
    std::string extra;  // chunks before IDAT
};

PngShape TestPngShape(int type, int depth, int width = 13, int height = 7, bool interlaced = false, int paletteSize = 0,
               bool trns = false, std::string extra = {})
{
    return PngShape{type, depth, width, height, interlaced, paletteSize, trns, std::move(extra)};
}

// Samples per pixel: a palette index counts as one, and whatever is not 0, 2, 3 or 4 is taken as
// type 6 with four.
int PngChannels(int type) { return type == 0 ? 1 : type == 2 ? 3 : type == 3 ? 1 : type == 4 ? 2 : 4; }

// A picture of the shape with pseudo-random rows (every filter, every value
// a sample may take: palette indices past the palette's end included).
std::string BuildTestPng(const PngShape& k, unsigned seed = 1)
{
    // The standard fixes this generator's sequence, so a seed gives the same values on each run.
    // Palette, transparency and rows draw from it in turn; an added draw changes all that follows.
    std::mt19937 random(seed);
    std::string ihdr;
    PutBigEndian(ihdr, static_cast<std::uint32_t>(k.width));
    PutBigEndian(ihdr, static_cast<std::uint32_t>(k.height));
    ihdr += static_cast<char>(k.depth);
    ihdr += static_cast<char>(k.type);
    // Compression and filter method; zero is the only value PNG defines for either.
    ihdr += '\0';
    ihdr += '\0';
    ihdr += static_cast<char>(k.interlaced ? 1 : 0);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += PngChunk("IHDR", ihdr);
    png += k.extra;
    if (k.type == 3) {
        std::string plte;
        for (int i = 0; i < 3 * k.paletteSize; ++i)
            plte += static_cast<char>(random() & 0xFF);
        png += PngChunk("PLTE", plte);
    }
    if (k.trns) {
        std::string trns;
        // The largest sample at this depth, for instance 15 at depth 4. Grey pictures use it as
        // the transparent value, so white pixels become transparent.
        const int sampleMax = (1 << k.depth) - 1;
        if (k.type == 3) {
            // One alpha byte per entry, the first fully transparent. The list stops early on
            // larger palettes: with 12 entries it has 7 bytes, and entries 7 to 11 stay opaque.
            for (int i = 0; i < k.paletteSize / 2 + 1; ++i)
                trns += static_cast<char>(i == 0 ? 0 : random() & 0xFF);
        } else {
            // Grey takes one key sample and true colour three, each two bytes wide whatever the
            // depth. The high byte is zero because transparency is used here with depths up to 8.
            for (int c = 0; c < (k.type == 0 ? 1 : 3); ++c) {
                trns += '\0';
                trns += static_cast<char>(k.type == 0 ? sampleMax & 0xFF : 0x40);
            }
        }
        png += PngChunk("tRNS", trns);
    }
    // Adam7 passes, or the whole picture as one pass.
    static const int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static const int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    std::string raw;
    for (int pass = 0; pass < (k.interlaced ? 7 : 1); ++pass) {
        // Rounds up, so a partly filled last step still counts. At width 19, pass 0 gives (19 + 7)
        // / 8 = 3 columns (0, 8, 16) and pass 1 gives (19 - 4 + 7) / 8 = 2 (4, 12).
        const int w = k.interlaced ? (k.width - kStart[pass][0] + kStep[pass][0] - 1) / kStep[pass][0] : k.width;
        const int h = k.interlaced ? (k.height - kStart[pass][1] + kStep[pass][1] - 1) / kStep[pass][1] : k.height;
        // A pass without pixels adds nothing to the stream, not even filter bytes.
        if (w <= 0 || h <= 0)
            continue;
        // Rows are padded to whole bytes: 11 pixels at depth 4 are 44 bits and take 6 bytes.
        const int rowBytes = (w * PngChannels(k.type) * k.depth + 7) / 8;
        for (int y = 0; y < h; ++y) {
            // Each row opens with its filter type, 0 to 4; a larger value would make the picture
            // invalid.
            raw += static_cast<char>(random() % 5);
            for (int i = 0; i < rowBytes; ++i)
                raw += static_cast<char>(random() & 0xFF);
        }
    }
    // Holds the buffer's capacity going into compress and the bytes written coming out, hence the
    // trim afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    png += PngChunk("IDAT", packed);
    png += PngChunk("IEND", "");
    return png;
}

std::string PngDensity(std::uint32_t x, std::uint32_t y)
{
    std::string body;
    PutBigEndian(body, x);
    PutBigEndian(body, y);
    // Unit 1 means pixels per metre, the unit QImage reports its density in.
    body += '\1';
    return PngChunk("pHYs", body);
}

} // namespace

// Every picture of the built resource library, read both ways.
TEST(PngDecode, EveryLibraryPictureMatchesQtsReader)
{
    std::ifstream file(vl::test::BuildDir() + "/bin/langbase.dll", std::ios::binary);
    ASSERT_TRUE(file);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    vl::res::LibraryContents contents;
    std::wstring error;
    ASSERT_TRUE(vl::res::Deserialize(bytes, "langbase.dll", contents, &error));
    // The pointers refer into contents, which must stay unchanged while the list is in use.
    std::vector<std::pair<std::string, const std::string*>> pictures;
    for (const auto& [id, png] : contents.images)
        pictures.emplace_back("image " + std::to_string(id), &png);
    for (const auto& [key, data] : contents.binaries)
        if (data.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0)
            pictures.emplace_back("binary " + std::to_string(key.second), &data);
    // Guards against a library that loads but yields few pictures, where the loop would pass
    // having checked almost nothing.
    ASSERT_GT(pictures.size(), 10u);
    for (const auto& [name, png] : pictures) {
        const QImage qt = QtPngRead(*png);
        ASSERT_FALSE(qt.isNull()) << name;
        QImage ours;
        ASSERT_TRUE(vl::ui::detail::DecodePng(ours, png->data(), png->size())) << name;
        EXPECT_EQ(PngImageDifference(ours, qt), "") << name;
        // The library's pictures have no colour-space or text chunks, so
        // that Qt's reader sets neither (the direct reader never does).
        EXPECT_EQ(ours.colorSpace(), qt.colorSpace()) << name;
        EXPECT_EQ(ours.textKeys(), qt.textKeys()) << name;
    }
}

// Each colour type and bit depth, with and without transparency, interlaced
// or not, and the chunks Qt reads (density) or leaves alone (gamma, text).
TEST(PngDecode, EachColourTypeMatchesQtsReader)
{
    std::string gamma;
    PutBigEndian(gamma, 80000);   // 1/1.25: Qt records it and changes no pixel
    std::vector<PngShape> shapes;
    for (int depth : {1, 2, 4, 8}) {
        shapes.push_back(TestPngShape(0, depth));
        shapes.push_back(TestPngShape(0, depth, 9, 5, false, 0, true));
        shapes.push_back(TestPngShape(3, depth, 11, 6, false, 1 << depth));
        // At depth 4 the palette has 16 / 2 + 1 = 9 entries, so random indices 9 to 15 lie past
        // its end. At depth 1 it has 2 and no index can.
        shapes.push_back(TestPngShape(3, depth, 11, 6, false, (1 << depth) / 2 + 1, true));   // indices past the end
    }
    // Covers that gap at depth 1: with a single entry, index 1 is past the end.
    shapes.push_back(TestPngShape(3, 1, 10, 3, false, 1));
    shapes.push_back(TestPngShape(2, 8));
    shapes.push_back(TestPngShape(2, 8, 13, 7, false, 0, true));
    shapes.push_back(TestPngShape(4, 8));
    shapes.push_back(TestPngShape(6, 8));
    shapes.push_back(TestPngShape(6, 8, 1, 1));
    shapes.push_back(TestPngShape(6, 8, 19, 17, true));
    shapes.push_back(TestPngShape(3, 4, 19, 17, true, 12, true));
    shapes.push_back(TestPngShape(0, 1, 19, 17, true));
    // Unequal densities make swapped axes show up.
    shapes.push_back(TestPngShape(2, 8, 5, 4, false, 0, false, PngChunk("gAMA", gamma) + PngDensity(3780, 2835)));
    // The explicit length keeps the NUL between keyword and text, where a plain literal would end.
    shapes.push_back(TestPngShape(6, 8, 5, 4, false, 0, false, PngChunk("tEXt", std::string("Title\0x", 7))));
    for (const PngShape& k : shapes) {
        const std::string png = BuildTestPng(k);
        const std::string name = "type " + std::to_string(k.type) + " depth " + std::to_string(k.depth) +
                                 (k.trns ? " tRNS" : "") + (k.interlaced ? " interlaced" : "") + " " +
                                 std::to_string(k.width) + "x" + std::to_string(k.height);
        const QImage qt = QtPngRead(png);
        ASSERT_FALSE(qt.isNull()) << name;
        QImage ours;
        ASSERT_TRUE(vl::ui::detail::DecodePng(ours, png.data(), png.size())) << name;
        EXPECT_EQ(PngImageDifference(ours, qt), "") << name;
    }
    // 16-bit samples are left to Qt's reader, which the decoding falls back to.
    for (int type : {0, 2, 6}) {
        const std::string png = BuildTestPng(TestPngShape(type, 16));
        QImage ours;
        // The direct reader must refuse these itself; were it to accept them, the fallback below
        // would go untested.
        EXPECT_FALSE(vl::ui::detail::DecodePng(ours, png.data(), png.size())) << type;
        QImage fallback;
        ASSERT_TRUE(vl::ui::detail::DecodeBytes(fallback, png.data(), png.size())) << type;
        EXPECT_EQ(PngImageDifference(fallback, QtPngRead(png)), "") << type;
    }
}

// Damaged bytes: refused without a crash, or read as Qt reads them; what
// the direct reader refuses goes to Qt's, so the verdict is always Qt's.
TEST(PngDecode, DamagedPicturesFailCleanlyOrMatchQtsReader)
{
    const std::string good = BuildTestPng(TestPngShape(6, 8, 13, 7, false, 0, false, PngChunk("tEXt", std::string("a\0b", 3))));
    // find lands on the type field, so stepping back 4 gives the chunk's start. The body begins 8
    // bytes after that.
    const std::size_t idat = good.find("IDAT") - 4;
    const std::size_t text = good.find("tEXt") - 4;
    auto flipped = [&](std::size_t at) {
        std::string s = good;
        // XOR with a nonzero value changes the byte whatever it held.
        s[at] = static_cast<char>(s[at] ^ 0x55);
        return s;
    };
    std::string huge = BuildTestPng(TestPngShape(6, 8, 1, 1));
    // Width and height sit at offset 16, after the 8-byte signature and IHDR's length and type.
    huge.replace(16, 8, std::string("\x00\x01\x00\x00\x00\x01\x00\x00", 8));   // 65536 x 65536
    // Type plus 13 body bytes, taken after the new size is in place so that the CRC matches it.
    // The refusal then does not come from a bad checksum.
    const std::string hugeBody = huge.substr(12, 17);
    huge.replace(29, 4, [&] {
        std::string crc;
        PutBigEndian(crc, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(hugeBody.data()),
                                                           static_cast<uInt>(hugeBody.size()))));
        return crc;
    }());
    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
    };
    // Offset 29 is the first byte of IHDR's CRC (8 + 4 + 4 + 13). Five bytes before the IEND type
    // is the last byte of IDAT's CRC, and the final 12 bytes are the whole empty IEND chunk.
    // Damage to the text chunk alone is survivable because PNG marks that chunk as ancillary.
    const Case cases[] = {
        {"signature only", good.substr(0, 8), false},
        {"header cut", good.substr(0, 20), false},
        {"image data cut", good.substr(0, idat + 20), false},
        {"end chunk missing", good.substr(0, good.size() - 12), false},
        {"header CRC wrong", flipped(29), false},
        {"image data damaged", flipped(idat + 8 + 4), false},
        {"image data CRC wrong", flipped(good.find("IEND") - 5), false},
        {"text chunk CRC wrong", flipped(text + 9), true},
        {"65536 x 65536 declared", huge, false},
    };
    for (const Case& k : cases) {
        const QImage qt = QtPngRead(k.bytes);
        EXPECT_EQ(!qt.isNull(), k.decodes) << k.name;
        QImage ours;
        // The two branches tie the direct reader to the expected verdict: accepting a picture Qt
        // refuses shows as a difference from the null image, and refusing a decodable one fails
        // the other branch.
        if (vl::ui::detail::DecodePng(ours, k.bytes.data(), k.bytes.size()))
            EXPECT_EQ(PngImageDifference(ours, qt), "") << k.name;
        else
            EXPECT_FALSE(k.decodes) << k.name;
        QImage any;
        EXPECT_EQ(vl::ui::detail::DecodeBytes(any, k.bytes.data(), k.bytes.size()), k.decodes) << k.name;
    }
}
