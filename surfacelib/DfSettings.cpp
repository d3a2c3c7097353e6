/*
 * Reads and writes the one settings record in the engine state, with the engine lock held around
 * each access. Some setters do more than store: the filter setters raise filterSerial, and the
 * side limit drops results that were computed under the old limit. Refused contour intervals leave
 * the stored value alone and give no error.
 */
#include "DfSettings.h"

#include "DfSurfaceStore.h"

#include <cmath>
#include <mutex>

using vl::surf::engine;
using vl::surf::engine_lock;

namespace {

constexpr double kSmallest = 0.001;

// Returns a reference into shared state, so the caller must already hold engine_lock().
vl::surf::EngineSettings& Set() { return engine().settings; }

} // namespace

extern "C" {

double dfGetContourInterval()
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    return Set().contourInterval;
}

void dfSetContourInterval(double interval)
{
    if (!(interval >= kSmallest))   // also refuses NaN
        return;
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Set().contourInterval = interval;
}

double dfGetMinElev()
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    return Set().filterMin;
}

void dfSetMinElev(double elevation)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Set().filterMin = elevation;
    // The serial goes up even when the value is unchanged; the other two filter setters do the
    // same.
    engine().filterSerial.fetch_add(1, std::memory_order_release);
}

double dfGetMaxElev()
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    return Set().filterMax;
}

void dfSetMaxElev(double elevation)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Set().filterMax = elevation;
    engine().filterSerial.fetch_add(1, std::memory_order_release);
}

int dfGetFilterElev()
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    return Set().filterElev ? 1 : 0;
}

void dfSetFilterElev(int on)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Set().filterElev = on != 0;
    engine().filterSerial.fetch_add(1, std::memory_order_release);
}

double dfGetGridSize()
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    // This getter also writes: it brings the y size into line with the x size.
    Set().gridCellY = Set().gridCellX;
    return Set().gridCellX;
}

void dfSetGridSize(double size)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Set().gridCellX = Set().gridCellY = std::fabs(size);
}

double dfGetMaxside()
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    return Set().maxSideOn ? Set().maxSide : 0.0;
}

void dfSetMaxside(double side)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    // NaN fails this comparison too and so switches the limit off.
    const bool on = side >= kSmallest;
    Set().maxSide = on ? side : 0.0;
    Set().maxSideOn = on;
    // Elevation lookups and statistics follow the new limit.
    auto forget = [](vl::surf::Surface& s) {
        // Without a statistics block, fill_surface_statistics starts a new one with plan area 0
        // and measures again.
        s.index.reset();
        s.stats.reset();
    };
    forget(engine().dot);
    for (auto& s : engine().named)
        forget(*s);
}

int dfGetTinOrTgrid()
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    return Set().tinOrTgrid != 0 ? 1 : 0;
}

void dfSetTinOrTgrid(int value)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    // Stored as 2 but read back as 1: setting 5 keeps 2, and the getter gives 1.
    Set().tinOrTgrid = value != 0 ? 2 : 0;
}

double dfGetExportedMinElev()
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    return Set().exportedMin;
}

double dfGetExportedMaxElev()
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    return Set().exportedMax;
}

} // extern "C"

void vl::surf::restore_contour_interval(double interval)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    // 0 and 0.5 are stored; 0.0005 and NaN pass neither test and change nothing.
    if (interval == 0.0 || interval >= kSmallest)
        Set().contourInterval = interval;
}
