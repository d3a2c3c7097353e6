// JPEG pictures written with libjpeg directly (the library Qt's own JPEG
// writer uses), from 32-bit pixels 0xAARRGGBB as they lie in memory: the
// library reads them as blue, green, red and a byte it skips, so no row is
// converted first. The settings are those of Qt's writer for an RGB picture:
// baseline, the standard Huffman tables, the quality's scaled tables forced
// to baseline and a JFIF header with the picture's density in dots an inch
// or a centimetre, whichever holds it more nearly as a whole number; the
// bytes are the ones Qt writes. Going
// through QImage::save instead builds Qt's image-plugin machinery and copies
// each row to RGB for every picture.
#include "GdiImpl.h"

#include <cstdio>   // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace vl::ui::detail {

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

// The library's own handler ends the process: a failure leaves by the jump
// instead, and the write gives nothing.
[[noreturn]] void LeaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->escape, 1);
}

void NoMessages(j_common_ptr) {}

// The compression itself, with nothing that has a destructor in its frame
// (a failure leaves it by longjmp). The bytes are the library's malloc'd
// buffer, which the caller frees.
bool Compress(const std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride, int quality,
              int dotsPerMeterX, int dotsPerMeterY, unsigned char** bytes, unsigned long* size)
{
    jpeg_compress_struct info {};
    JpegError error {};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = LeaveOnError;
    error.manager.output_message = NoMessages;
    if (setjmp(error.escape)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, bytes, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    const double inches = dotsPerMeterX * 0.0254, centimetres = dotsPerMeterX / 100.0;
    const int inchMiss = static_cast<int>(std::fabs(inches - std::round(inches)) * 100);
    const int centimetreMiss = static_cast<int>(std::fabs(centimetres - std::round(centimetres)) * 2.54 * 100);
    if (inchMiss < centimetreMiss) {
        info.density_unit = 1;
        info.X_density = static_cast<UINT16>(std::lround(dotsPerMeterX * 0.0254));
        info.Y_density = static_cast<UINT16>(std::lround(dotsPerMeterY * 0.0254));
    } else {
        info.density_unit = 2;
        info.X_density = static_cast<UINT16>((dotsPerMeterX + 50) / 100);
        info.Y_density = static_cast<UINT16>((dotsPerMeterY + 50) / 100);
    }
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const auto* first = reinterpret_cast<const unsigned char*>(pixels);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(first + static_cast<std::ptrdiff_t>(info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

std::string EncodeJpegPixels(const std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride, int quality,
                             int dotsPerMeterX, int dotsPerMeterY)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "0xAARRGGBB lies in memory as B, G, R, A");
    if (!pixels || width <= 0 || height <= 0 || stride < static_cast<std::ptrdiff_t>(width) * 4)
        return std::string();
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    std::string out;
    if (Compress(pixels, width, height, stride, std::clamp(quality, 0, 100), dotsPerMeterX, dotsPerMeterY, &bytes,
                 &size) && bytes)
        out.assign(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return out;
}

} // namespace vl::ui::detail
