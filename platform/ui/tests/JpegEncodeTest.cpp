// JPEG pictures written with libjpeg directly are the bytes Qt's own JPEG
// writer makes of the same picture at the same quality: for pixels given
// as they are (a camera frame) and for a bitmap, at several sizes (edges
// that are not a multiple of the 16-pixel blocks among them) and qualities.

#include "Gdi.h"
#include "detail/GdiImpl.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// A picture with smooth parts and noise, so that every table is used.
std::vector<std::uint32_t> Picture(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / width);
            const std::uint32_t g = static_cast<std::uint32_t>(y * 255 / height);
            const std::uint32_t b = (x / 7 + y / 5) % 2 ? random() & 0xFF : static_cast<std::uint32_t>((x + y) & 0xFF);
            pixels[static_cast<std::size_t>(y) * width + x] = r << 16 | g << 8 | b;
        }
    return pixels;
}

// What Qt's JPEG writer makes of the pixels (as an RGB32 image), of the
// density given or else Qt's own.
std::string QtJpeg(const std::vector<std::uint32_t>& pixels, int width, int height, int quality,
                   int dotsPerMeter = 0)
{
    QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height, width * 4, QImage::Format_RGB32);
    if (dotsPerMeter > 0) {
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter + 7);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPG", quality));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TEST(JpegEncodeTest, TheBytesAreQtsForPixelsAndForABitmap)
{
    struct Case {
        int width, height, quality;
    };
    for (const Case c : {Case {640, 480, 80}, Case {641, 479, 80}, Case {17, 9, 80}, Case {320, 240, 95},
                         Case {200, 150, 10}, Case {1, 1, 80}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " q" + std::to_string(c.quality));
        const std::vector<std::uint32_t> pixels = Picture(c.width, c.height, static_cast<unsigned>(c.width));
        const std::string qt = QtJpeg(pixels, c.width, c.height, c.quality);
        ASSERT_GT(qt.size(), 100u);
        EXPECT_EQ(CBitmap::EncodeJpeg(pixels.data(), c.width, c.height, c.quality), qt);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateBitmap(c.width, c.height, 1, 32, pixels.data()));
        EXPECT_EQ(bitmap.EncodeJpeg(c.quality), qt);
    }
}

// The density goes in dots an inch or a centimetre as Qt writes it.
TEST(JpegEncodeTest, TheDensityIsQts)
{
    const std::vector<std::uint32_t> pixels = Picture(32, 24, 3);
    for (const int dotsPerMeter : {2835, 3780, 3937, 4000, 1000, 11811, 5905, 39}) {
        SCOPED_TRACE(dotsPerMeter);
        EXPECT_EQ(vl::ui::detail::EncodeJpegPixels(pixels.data(), 32, 24, 32 * 4, 80, dotsPerMeter, dotsPerMeter + 7),
                  QtJpeg(pixels, 32, 24, 80, dotsPerMeter));
    }
}

TEST(JpegEncodeTest, NothingIsWrittenForAnEmptyPicture)
{
    const std::uint32_t pixel = 0;
    EXPECT_TRUE(CBitmap::EncodeJpeg(nullptr, 4, 4, 80).empty());
    EXPECT_TRUE(CBitmap::EncodeJpeg(&pixel, 0, 1, 80).empty());
    EXPECT_TRUE(CBitmap::EncodeJpeg(&pixel, 1, -1, 80).empty());
    EXPECT_TRUE(CBitmap().EncodeJpeg(80).empty());
}

} // namespace
