// Geoid models: NRCan ".byn" and NGS ".bin" grids, read whole into memory
// and interpolated bilinearly. Every size and count in a header is checked
// against the bytes the file holds before use.
#include "GeoFrameInternal.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

struct cs_GeoidHeight_ {
    double south = 0, west = 0, dlat = 0, dlon = 0;   // degrees
    int rows = 0, cols = 0;                           // rows from the south
    std::vector<float> values;                        // NaN where the model has no value
};

namespace {

const long long kMaxCells = 200LL * 1000 * 1000;

template <class T>
T Read(const unsigned char* p, bool littleEndian)
{
    unsigned char b[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i)
        b[i] = littleEndian ? p[i] : p[sizeof(T) - 1 - i];
    T v;
    std::memcpy(&v, b, sizeof v);
    return v;
}

bool EndsWithNoCase(const std::string& name, const char* ending)
{
    const std::size_t n = std::strlen(ending);
    if (name.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i])
            return false;
    }
    return true;
}

// Rows and columns of a span, when the span is a whole number of steps.
bool Steps(double span, double step, int& count)
{
    if (!(step > 0) || !(span >= 0) || !std::isfinite(span / step))
        return false;
    const double n = span / step;
    if (std::fabs(n - std::round(n)) > 1e-6 || n + 1 > 1e8)
        return false;
    count = static_cast<int>(std::round(n)) + 1;
    return count >= 2;
}

// A grid lies on the earth: its corners and spacings are finite, its
// latitudes within the poles and its longitudes within one turn from a west
// edge between -360 and 360 degrees.
bool GridOnEarth(double south, double west, double dlat, double dlon, int rows, int cols)
{
    if (!std::isfinite(south) || !std::isfinite(west) || !(dlat > 0) || !(dlon > 0) || !std::isfinite(dlat) ||
        !std::isfinite(dlon) || rows < 2 || cols < 2)
        return false;
    const double north = south + dlat * (rows - 1), lonSpan = dlon * (cols - 1);
    constexpr double kSlack = 1e-9;
    return south >= -90 - kSlack && north <= 90 + kSlack && west >= -360 && west <= 360 &&
           lonSpan <= 360 + dlon + kSlack;
}

cs_GeoidHeight_* ReadByn(const unsigned char* data, std::size_t size)
{
    if (size < 80)
        return nullptr;
    const bool le = true;   // the header is little-endian
    double south = Read<std::int32_t>(data + 0, le), north = Read<std::int32_t>(data + 4, le);
    double west = Read<std::int32_t>(data + 8, le), east = Read<std::int32_t>(data + 12, le);
    double dlat = Read<std::int16_t>(data + 16, le), dlon = Read<std::int16_t>(data + 18, le);
    double factor = Read<double>(data + 24, le);
    const int sizeOf = Read<std::int16_t>(data + 32, le);
    const int byteOrder = Read<std::int16_t>(data + 44, le);
    const int scaled = Read<std::int16_t>(data + 46, le);
    if ((sizeOf != 2 && sizeOf != 4) || byteOrder < 0 || byteOrder > 1 || scaled < 0 || scaled > 1 ||
        !std::isfinite(factor))
        return nullptr;
    if (scaled == 1) {
        south *= 1000; north *= 1000; west *= 1000; east *= 1000; dlat *= 1000; dlon *= 1000;
    }
    if (factor == 0.0)
        factor = 1.0;   // written without a scale: the values are metres
    auto model = std::make_unique<cs_GeoidHeight_>();
    if (!Steps(north - south, dlat, model->rows) || !Steps(east - west, dlon, model->cols))
        return nullptr;
    const long long cells = static_cast<long long>(model->rows) * model->cols;
    if (cells > kMaxCells || static_cast<unsigned long long>(cells) * sizeOf > size - 80)
        return nullptr;
    if (!GridOnEarth(south / 3600.0, west / 3600.0, dlat / 3600.0, dlon / 3600.0, model->rows, model->cols))
        return nullptr;
    model->south = south / 3600.0;
    model->west = west / 3600.0;
    model->dlat = dlat / 3600.0;
    model->dlon = dlon / 3600.0;
    model->values.resize(static_cast<std::size_t>(cells));
    const bool dataLe = byteOrder == 1;
    const double nullValue = sizeOf == 2 ? 32767.0 : 9999.0 * factor;
    const unsigned char* p = data + 80;
    for (int row = 0; row < model->rows; ++row) {      // stored from the north
        float* out = &model->values[static_cast<std::size_t>(model->rows - 1 - row) * model->cols];
        for (int col = 0; col < model->cols; ++col, p += sizeOf) {
            const double raw = sizeOf == 2 ? Read<std::int16_t>(p, dataLe) : Read<std::int32_t>(p, dataLe);
            out[col] = raw == nullValue ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(raw / factor);
        }
    }
    return model.release();
}

cs_GeoidHeight_* ReadNgsBin(const unsigned char* data, std::size_t size)
{
    if (size < 44)
        return nullptr;
    for (bool le : {true, false}) {
        const double south = Read<double>(data, le), west = Read<double>(data + 8, le);
        const double dlat = Read<double>(data + 16, le), dlon = Read<double>(data + 24, le);
        const int rows = Read<std::int32_t>(data + 32, le), cols = Read<std::int32_t>(data + 36, le);
        const int kind = Read<std::int32_t>(data + 40, le);
        if (kind != 1 || !GridOnEarth(south, west, dlat, dlon, rows, cols))
            continue;
        const long long cells = static_cast<long long>(rows) * cols;
        if (cells > kMaxCells || static_cast<unsigned long long>(cells) * 4 > size - 44)
            return nullptr;
        auto model = std::make_unique<cs_GeoidHeight_>();
        model->south = south;
        model->west = west;
        model->dlat = dlat;
        model->dlon = dlon;
        model->rows = rows;
        model->cols = cols;
        model->values.resize(static_cast<std::size_t>(cells));
        const unsigned char* p = data + 44;
        for (std::size_t i = 0; i < model->values.size(); ++i, p += 4) {   // stored from the south
            const float v = Read<float>(p, le);
            model->values[i] = std::isfinite(v) && std::fabs(v) < 9999.0f ? v : std::numeric_limits<float>::quiet_NaN();
        }
        return model.release();
    }
    return nullptr;
}

} // namespace

cs_GeoidHeight_* CSgeoidFromBytes(const char* name, const unsigned char* data, std::size_t size)
{
    const std::string text = name ? name : "";
    if (!data)
        return nullptr;
    if (EndsWithNoCase(text, ".byn"))
        return ReadByn(data, size);
    if (EndsWithNoCase(text, ".bin"))
        return ReadNgsBin(data, size);
    return nullptr;
}

cs_GeoidHeight_* CSnewGeoidHeight(const char* path)
{
    if (!path)
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        geoframe::Fail(cs_GEOID_BAD, std::string("The geoid model ") + path + " cannot be opened.");
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cs_GeoidHeight_* model = CSgeoidFromBytes(path, bytes.data(), bytes.size());
    if (!model)
        geoframe::Fail(cs_GEOID_BAD, std::string("The geoid model ") + path + " is not a usable model.");
    return model;
}

int CScalcGeoidHeight(cs_GeoidHeight_* model, double* undulation, const double ll[2])
{
    if (!model || !undulation || !ll || !std::isfinite(ll[0]) || !std::isfinite(ll[1]))
        return -1;
    double lon = ll[0];
    const double span = model->dlon * (model->cols - 1);
    if (lon < model->west)
        lon += 360.0 * std::ceil((model->west - lon) / 360.0);
    if (lon > model->west + span && lon - 360.0 >= model->west)
        lon -= 360.0 * std::floor((lon - model->west) / 360.0);
    const double x = (lon - model->west) / model->dlon;
    const double y = (ll[1] - model->south) / model->dlat;
    if (!(x >= 0 && y >= 0 && x <= model->cols - 1 && y <= model->rows - 1))
        return geoframe::Fail(cs_GEOID_BAD, "The point lies outside the geoid model.");
    const int c = std::min(static_cast<int>(x), model->cols - 2);
    const int r = std::min(static_cast<int>(y), model->rows - 2);
    const double fx = x - c, fy = y - r;
    const auto at = [model](int row, int col) {
        return static_cast<double>(model->values[static_cast<std::size_t>(row) * model->cols + col]);
    };
    const double v = (1 - fy) * ((1 - fx) * at(r, c) + fx * at(r, c + 1)) +
                     fy * ((1 - fx) * at(r + 1, c) + fx * at(r + 1, c + 1));
    if (!std::isfinite(v))
        return geoframe::Fail(cs_GEOID_BAD, "The geoid model has no value at the point.");
    *undulation = v;
    return 0;
}

void CSdeleteGeoidHeight(cs_GeoidHeight_* model)
{
    delete model;
}
