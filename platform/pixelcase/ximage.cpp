#include "ximage.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sys/mman.h>

namespace {
std::atomic<int> g_LimitMb{1024};
}

void CxImage::AdviseLargePages(void* memory, std::size_t bytes)
{
    constexpr std::uintptr_t kHuge = 2u * 1024u * 1024u;
    const auto begin = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHuge - 1);
    if (memory && last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

struct CxImage::Impl {
    QImage image;
    std::string error;
};

CxImage::CxImage() : m(std::make_unique<Impl>()) {}
CxImage::~CxImage() = default;

void CxImage::SetAllocationLimitMb(int megabytes)
{
    g_LimitMb = std::max(1, megabytes);
}

int CxImage::GetAllocationLimitMb()
{
    return g_LimitMb;
}

std::uint64_t CxImage::DecodedBytes(std::uint64_t width, std::uint64_t height)
{
    return width * height * 4u;
}

bool CxImage::Load(const std::string& hostPath)
{
    Destroy();
    QImageReader reader(QString::fromStdString(hostPath));
    reader.setAutoTransform(false);
    // Qt refuses, before decoding, a picture above its limit; its own
    // default (128 MB) would refuse an 8,000 x 8,000 photo.
    reader.setAllocationLimit(g_LimitMb);
    const QSize size = reader.size();
    if (size.isValid()) {
        const std::uint64_t bytes = DecodedBytes(static_cast<std::uint64_t>(size.width()),
                                                 static_cast<std::uint64_t>(size.height()));
        if (bytes > static_cast<std::uint64_t>(g_LimitMb.load()) * 1024u * 1024u) {
            m->error = "picture larger than the allocation limit";
            return false;
        }
    }
    // The picture is decoded into an image made here, whose memory the
    // system may back with large pages (a photo of 8,000 x 8,000 pixels
    // otherwise costs tens of thousands of page faults).
    QImage image;
    const QImage::Format format = reader.imageFormat();
    if (size.isValid() && format != QImage::Format_Invalid) {
        image = QImage(size, format);
        if (!image.isNull())
            AdviseLargePages(image.bits(), static_cast<std::size_t>(image.sizeInBytes()));
    }
    if (!reader.read(&image) || image.isNull()) {
        m->error = reader.errorString().toStdString();
        if (m->error.empty())
            m->error = "picture could not be decoded";
        return false;
    }
    // Rows are copied out of 32-bit or 24-bit pixels; other layouts
    // (palettes, grey, 16-bit) are converted once.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_RGB888)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        m->error = "picture could not be converted";
        return false;
    }
    m->image = std::move(image);
    return true;
}

bool CxImage::IsValid() const
{
    return !m->image.isNull();
}

void CxImage::Destroy()
{
    m->image = QImage();
    m->error.clear();
}

std::uint32_t CxImage::GetWidth() const
{
    return static_cast<std::uint32_t>(std::max(0, m->image.width()));
}

std::uint32_t CxImage::GetHeight() const
{
    return static_cast<std::uint32_t>(std::max(0, m->image.height()));
}

const std::string& CxImage::GetLastError() const
{
    return m->error;
}

bool CxImage::CopyRowRgb(std::uint32_t topRow, std::uint8_t* out) const
{
    if (!out || topRow >= GetHeight())
        return false;
    const int w = m->image.width();
    const uchar* row = m->image.constScanLine(static_cast<int>(topRow));
    if (m->image.format() == QImage::Format_RGB888) {
        std::memcpy(out, row, static_cast<std::size_t>(w) * 3u);
        return true;
    }
    const auto* px = reinterpret_cast<const QRgb*>(row);
    // Four bytes (red, green, blue, and a byte the next pixel overwrites)
    // are stored at once for all but the last pixel.
    int x = 0;
    for (; x + 1 < w; ++x) {
        const std::uint32_t v = px[x];
        const std::uint8_t rgb[4] = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                                     static_cast<std::uint8_t>(v), 0};
        std::memcpy(out, rgb, 4);
        out += 3;
    }
    if (x < w) {
        const QRgb v = px[x];
        out[0] = static_cast<std::uint8_t>(qRed(v));
        out[1] = static_cast<std::uint8_t>(qGreen(v));
        out[2] = static_cast<std::uint8_t>(qBlue(v));
    }
    return true;
}

CxRgb CxImage::GetPixelColor(long x, long y) const
{
    const long w = GetWidth(), h = GetHeight();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return {};
    const QRgb v = m->image.pixel(static_cast<int>(x), static_cast<int>(h - 1 - y));
    return CxRgb{static_cast<std::uint8_t>(qRed(v)), static_cast<std::uint8_t>(qGreen(v)),
                 static_cast<std::uint8_t>(qBlue(v)), static_cast<std::uint8_t>(qAlpha(v))};
}
