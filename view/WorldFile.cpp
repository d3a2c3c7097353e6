/*
 * Turns a world file's text into the place of a picture in project coordinates. The parsed numbers
 * go to PlaceImage, whose corners can still overflow, so IsPlacementFinite is asked before they
 * are used. Finding the file's name is separate and works on the path text alone, without touching
 * the disk.
 */
#include "WorldFile.h"

#include <charconv>
#include <cmath>

namespace {
bool IsSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}
} // namespace

int ParseWorldFile(std::string_view text, WorldFile& out)
{
    constexpr int kBadWorldFile = 15013;
    double values[6] = {};
    std::size_t at = 0;
    // A UTF-8 byte-order mark some editors write.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        at = 3;
    for (double& value : values) {
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        // std::from_chars accepts a minus sign but not a plus, so "+0.5" would be refused without
        // this step.
        if (at < text.size() && text[at] == '+')
            ++at;
        const char* begin = text.data() + at;
        const char* end = text.data() + text.size();
        const auto [stop, ec] = std::from_chars(begin, end, value);
        // std::from_chars also reads "inf" and "nan", hence the second test. Text that ends early
        // gives an error here.
        if (ec != std::errc() || !std::isfinite(value))
            return kBadWorldFile;
        at += static_cast<std::size_t>(stop - begin);
    }
    WorldFile w{values[0], values[1], values[2], values[3], values[4], values[5]};
    const double area = w.a * w.e - w.d * w.b;
    // Two products that overflow can give infinity or NaN, and NaN is not equal to 0.
    if (!std::isfinite(area) || area == 0.0)
        return kBadWorldFile;
    // Written only now, so a refused file leaves the caller's numbers as they were.
    out = w;
    return 0;
}

ImagePlacement PlaceImage(const WorldFile& w, int width, int height)
{
    const double W = width, H = height;
    // The outer corner of the upper-left pixel.
    const double ox = w.c - w.a / 2.0 - w.b / 2.0;
    const double oy = w.f - w.d / 2.0 - w.e / 2.0;
    // With a = 2, e = -2, c = 101, f = 199 and no rotation, (ox, oy) is (100, 200); column 10, row
    // 10 lies at (120, 180).
    const auto at = [&](double col, double row) { return HPoint{ox + col * w.a + row * w.b, oy + col * w.d + row * w.e, 0.0}; };
    ImagePlacement p;
    p.shell[0] = at(0, H);
    p.shell[1] = at(W, H);
    p.shell[2] = at(W, 0);
    p.shell[3] = at(0, 0);
    p.corner1X = p.shell[3].x;
    p.corner1Y = p.shell[3].y;
    p.corner2X = p.shell[1].x;
    p.corner2Y = p.shell[1].y;
    return p;
}

bool IsPlacementFinite(const ImagePlacement& place)
{
    for (const HPoint& p : place.shell)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

std::wstring WorldFilePath(const std::wstring& picturePath, const std::wstring& extension)
{
    std::wstring world;
    if (extension == L".jpg" || extension == L".jpeg")
        world = L".jgw";
    else if (extension == L".tif" || extension == L".tiff")
        world = L".tfw";
    else
        return {};
    const std::size_t dot = picturePath.rfind(L'.');
    const std::size_t slash = picturePath.find_last_of(L"\\/");
    // A dot before the last slash belongs to a folder name, so it must not cut the path there.
    const std::size_t cut = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash) ? dot
                                                                                                       : picturePath.size();
    return picturePath.substr(0, cut) + world;
}
