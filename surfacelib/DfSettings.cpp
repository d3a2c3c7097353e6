#include "DfSettings.h"

#include <cmath>
#include <mutex>

namespace {

struct Settings {
    double contourInterval = 2.0;
    double minElev = 0.0;
    double maxElev = 1000.0;
    int filterElev = 0;
    double gridSizeX = 0.0;
    double gridSizeY = 0.0;
    double maxSide = 0.0;      // 0: no limit
    int tinOrTgrid = 0;
};

constexpr double kSmallest = 0.001;

std::mutex g_lock;
Settings g_settings;

} // namespace

extern "C" {

double dfGetContourInterval()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_settings.contourInterval;
}

void dfSetContourInterval(double interval)
{
    if (!(interval >= kSmallest))   // also refuses NaN
        return;
    std::lock_guard<std::mutex> guard(g_lock);
    g_settings.contourInterval = interval;
}

double dfGetMinElev()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_settings.minElev;
}

void dfSetMinElev(double elevation)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_settings.minElev = elevation;
}

double dfGetMaxElev()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_settings.maxElev;
}

void dfSetMaxElev(double elevation)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_settings.maxElev = elevation;
}

int dfGetFilterElev()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_settings.filterElev;
}

void dfSetFilterElev(int on)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_settings.filterElev = on;
}

double dfGetGridSize()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_settings.gridSizeX;
}

void dfSetGridSize(double size)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_settings.gridSizeX = g_settings.gridSizeY = std::fabs(size);
}

double dfGetMaxside()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_settings.maxSide;
}

void dfSetMaxside(double side)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_settings.maxSide = side >= kSmallest ? side : 0.0;
}

int dfGetTinOrTgrid()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_settings.tinOrTgrid;
}

void dfSetTinOrTgrid(int value)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_settings.tinOrTgrid = value;
}

} // extern "C"
