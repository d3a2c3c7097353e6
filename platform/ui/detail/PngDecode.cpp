// PNG pictures read with libpng directly, into the QImage Qt's own PNG reader
// makes of the same bytes: the same format for each colour type, the same
// colour table, the same pixels. Going through QImageReader instead builds
// Qt's image-plugin factory (it lists and opens every image-format plugin on
// disk) and its handler machinery, which for the few small icons of a start
// costs more than decoding them.
//
// What Qt's reader gives, for each kind of PNG:
//   grey 1 bit                  Format_Mono, white and black (tRNS: clear)
//   grey 2/4 bit, grey 8 + tRNS Format_Indexed8, a grey ramp (tRNS: clear)
//   grey 8 bit                  Format_Grayscale8
//   palette 1 bit               Format_Mono, the file's palette
//   palette 2/4/8 bit           Format_Indexed8, the file's palette, indices
//                               past its end made 0
//   grey + alpha, RGB + tRNS,   Format_ARGB32
//   RGBA (8 bit)
//   RGB (8 bit)                 Format_RGB32
// Qt applies no gamma (it records the file's gamma and chromaticities as the
// image's colour space, which nothing here reads). 16-bit pictures, and
// anything this reader refuses, are left to Qt's reader.
#include "GdiImpl.h"

#include <png.h>

#include <QImage>
#include <QSysInfo>

#include <cstdint>
#include <cstring>

namespace vl::ui::detail {

namespace {

// Qt's image readers refuse a picture of more than 128 MiB of pixels (their
// default allocation limit); so does this one.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{128} << 20;

struct PngSource {
    const png_byte* data;
    std::size_t size;
    std::size_t at;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->at)
        png_error(png, "truncated");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

// Errors jump back to DecodePngInto; warnings (a damaged ancillary chunk,
// which libpng skips) are not shown.
[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// What the rows are read into, chosen from the header.
struct PngLayout {
    QImage::Format format = QImage::Format_Invalid;
    int colours = 0;          // colour table entries (indexed formats)
    bool greyRamp = false;    // the table is a grey ramp, else the palette
    bool paletteIndices = false;   // indices past the palette's end become 0
};

// Sets libpng's transforms for the picture's colour type and says what it
// gives; false for what is left to Qt's reader.
bool ChooseLayout(png_structp png, png_infop info, PngLayout& layout)
{
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
    if (depth > 8)
        return false;
    png_set_interlace_handling(png);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (type == PNG_COLOR_TYPE_GRAY) {
        if (depth == 1) {
            // Qt's Mono table is white, black: the bits are inverted.
            png_set_invert_mono(png);
            layout.format = QImage::Format_Mono;
            layout.colours = 2;
            layout.greyRamp = true;
        } else if (depth == 8 && !hasTrns) {
            layout.format = QImage::Format_Grayscale8;
        } else {
            if (depth < 8)
                png_set_packing(png);
            layout.format = QImage::Format_Indexed8;
            layout.colours = 1 << depth;
            layout.greyRamp = true;
        }
    } else if (type == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &palette, &paletteSize) &&
               paletteSize <= 256) {
        if (depth != 1)
            png_set_packing(png);
        layout.format = depth == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
        layout.colours = depth == 1 ? 2 : paletteSize;
        layout.paletteIndices = depth != 1;
    } else {
        png_set_expand(png);
        if (type == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        layout.format = QImage::Format_ARGB32;
        if (!(type & PNG_COLOR_MASK_ALPHA) && !hasTrns) {
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
            layout.format = QImage::Format_RGB32;
        }
        // Qt's 32-bit pixels are B, G, R, A in memory on little-endian machines.
        png_set_bgr(png);
    }
    png_read_update_info(png, info);
    return true;
}

// The colour table as Qt's reader sets it.
void SetColourTable(png_structp png, png_infop info, const PngLayout& layout, QImage& image)
{
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p trnsColour = nullptr;
    const bool hasTrns = png_get_tRNS(png, info, &alpha, &alphaCount, &trnsColour) != 0;
    image.setColorCount(layout.colours);
    if (layout.greyRamp) {
        if (layout.format == QImage::Format_Mono) {
            image.setColor(1, qRgb(0, 0, 0));
            image.setColor(0, qRgb(255, 255, 255));
            if (hasTrns && trnsColour) {
                if (trnsColour->gray == 0)
                    image.setColor(1, qRgba(0, 0, 0, 0));
                else if (trnsColour->gray == 1)
                    image.setColor(0, qRgba(255, 255, 255, 0));
            }
            return;
        }
        for (int i = 0; i < layout.colours; ++i) {
            const int c = i * 255 / (layout.colours - 1);
            image.setColor(i, qRgba(c, c, c, 0xff));
        }
        if (hasTrns && trnsColour && trnsColour->gray < layout.colours)
            image.setColor(trnsColour->gray, 0);
        return;
    }
    png_colorp palette = nullptr;
    int paletteSize = 0;
    png_get_PLTE(png, info, &palette, &paletteSize);
    int i = 0;
    if (hasTrns && alpha) {
        for (; i < alphaCount && i < paletteSize; ++i)
            image.setColor(i, qRgba(palette[i].red, palette[i].green, palette[i].blue, alpha[i]));
    }
    for (; i < paletteSize; ++i)
        image.setColor(i, qRgba(palette[i].red, palette[i].green, palette[i].blue, 0xff));
}

// Makes the image the rows are read into (false when it is too large).
bool AllocatePng(png_structp png, png_infop info, const PngLayout& layout, QImage* image)
{
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
        return false;
    const int bits = layout.format == QImage::Format_Mono ? 1 : layout.format == QImage::Format_Indexed8 ||
                                                                        layout.format == QImage::Format_Grayscale8
                                                                    ? 8
                                                                    : 32;
    const std::uint64_t rowBytes = ((std::uint64_t{width} * bits + 31) / 32) * 4;
    if (rowBytes * height > kMaxImageBytes)
        return false;
    *image = QImage(static_cast<int>(width), static_cast<int>(height), layout.format);
    if (image->isNull())
        return false;
    if (layout.colours > 0)
        SetColourTable(png, info, layout, *image);
    return true;
}

// The decoding proper. A libpng error jumps back to the setjmp below: the
// function keeps no object with a destructor of its own, so the jump passes
// over none, and *image is left half written (the caller drops it).
bool DecodePngInto(png_structp png, png_infop info, PngSource* source, QImage* image)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, ReadPngBytes);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    // As Qt's reader: accept the streams some encoders write with a window
    // larger than they declare.
    png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    PngLayout layout;
    if (!ChooseLayout(png, info, layout) || !AllocatePng(png, info, layout, image))
        return false;
    const int passes = png_set_interlace_handling(png);
    const int height = image->height();
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
            png_read_row(png, image->scanLine(y), nullptr);
    png_read_end(png, nullptr);
    if (layout.paletteIndices) {
        const int count = image->colorCount();
        const int width = image->width();
        for (int y = 0; y < height; ++y) {
            uchar* row = image->scanLine(y);
            for (int x = 0; x < width; ++x)
                if (row[x] >= count)
                    row[x] = 0;
        }
    }
    // The density a pHYs chunk gives in pixels per metre (QImage keeps its
    // own where it is 0).
    image->setDotsPerMeterX(static_cast<int>(png_get_x_pixels_per_meter(png, info)));
    image->setDotsPerMeterY(static_cast<int>(png_get_y_pixels_per_meter(png, info)));
    return true;
}

} // namespace

bool DecodePng(QImage& image, const void* data, std::size_t size)
{
    // The byte order the transforms above give is that of little-endian
    // machines; elsewhere Qt's reader does the work.
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{static_cast<const png_byte*>(data), size, 0};
    QImage decoded;
    const bool ok = DecodePngInto(png, info, &source, &decoded);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        return false;
    image = std::move(decoded);
    return true;
}

} // namespace vl::ui::detail
