// A smooth geoid grid over southern California for the coordinate
// benchmarks, written as ".byn" (millimetres) and ".gtx" (metres) with the
// same values, so that the program and PROJ read the same model.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace benchgeoid {

// A 0.25-degree grid over 30..37 N, 121..113 W with smooth values.
inline constexpr double kSouth = 30.0, kWest = -121.0, kStep = 0.25;
inline constexpr int kRows = 29, kCols = 33;

inline double GridValue(int r, int c)
{
    return -30.0 + 0.37 * r - 0.21 * c + 0.01 * r * c;
}

template <class T>
inline void PutBig(std::string& out, T v)
{
    unsigned char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    for (int i = sizeof v - 1; i >= 0; --i)
        out.push_back(static_cast<char>(b[i]));
}

template <class T>
inline void PutLittle(std::string& out, T v)
{
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The same grid as ".byn" (millimetres) and ".gtx" (metres).
inline void WriteGrids(const std::string& mapping)
{
    std::string byn(80, '\0');
    const std::int32_t bounds[4] = {static_cast<std::int32_t>(kSouth * 3600),
                                    static_cast<std::int32_t>((kSouth + kStep * (kRows - 1)) * 3600),
                                    static_cast<std::int32_t>(kWest * 3600),
                                    static_cast<std::int32_t>((kWest + kStep * (kCols - 1)) * 3600)};
    std::memcpy(&byn[0], bounds, sizeof bounds);
    const std::int16_t step = static_cast<std::int16_t>(kStep * 3600), four = 4, little = 1;
    std::memcpy(&byn[16], &step, 2);
    std::memcpy(&byn[18], &step, 2);
    const double factor = 1000.0;
    std::memcpy(&byn[24], &factor, 8);
    std::memcpy(&byn[32], &four, 2);
    std::memcpy(&byn[44], &little, 2);
    for (int r = kRows - 1; r >= 0; --r)
        for (int c = 0; c < kCols; ++c)
            PutLittle<std::int32_t>(byn, static_cast<std::int32_t>(std::lround(GridValue(r, c) * 1000.0)));
    std::ofstream(mapping + "/bench.byn", std::ios::binary) << byn;
    std::string gtx;
    PutBig(gtx, kSouth);
    PutBig(gtx, kWest + 360.0);
    PutBig(gtx, kStep);
    PutBig(gtx, kStep);
    PutBig<std::int32_t>(gtx, kRows);
    PutBig<std::int32_t>(gtx, kCols);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            PutBig<float>(gtx, static_cast<float>(std::lround(GridValue(r, c) * 1000.0) / 1000.0));
    std::ofstream(mapping + "/bench.gtx", std::ios::binary) << gtx;
}

} // namespace benchgeoid
