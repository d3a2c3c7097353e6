// Test frames of the RTCM transformation messages, written from the field
// tables: each message is its 12-bit number, for 1021/1022 the two counted
// names, then its fields in table order with the widths below (negative:
// two's complement), raw values given by the test.
#pragma once

#include "RTCMTransformaitonMessages.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace rtcmtest {

using Bytes = std::vector<std::uint8_t>;
using Raw = std::vector<std::int64_t>;

// Field indices of 1021/1022 (after the names); the axes and quality
// indicators follow the rotation point of a 1022.
enum Datum { kSystemId, kUtilized, kPlate, kIndicator, kHeight, kLatitudeV, kLongitudeV, kExtentLatitude,
             kExtentLongitude, kDX, kDY, kDZ, kR1, kR2, kR3, kDS, kXP, kYP, kZP };
inline int AxesAt(bool is1022) { return is1022 ? 19 : 16; }   // source a, source b, target a, target b

inline std::vector<int> DatumWidths(bool is1022)
{
    std::vector<int> w = {8, 10, 5, 4, 2, -19, -20, 14, 14, -23, -23, -23, -32, -32, -32, -25};
    if (is1022)
        w.insert(w.end(), {-35, -35, -35});
    w.insert(w.end(), {24, 25, 24, 25, 3, 3});
    return w;
}

// 1023/1024: system id, the two shift indicators, origin, spacing, mean
// shifts, 16 residual triples, then methods, qualities and the trailing value.
enum Residual { kGridId, kHorizontalShift, kVerticalShift, kOrigin1, kOrigin2, kSpacing1, kSpacing2, kMean1, kMean2,
                kMeanHeight, kFirstResidual };
inline int ResidualAt(int point, int component) { return kFirstResidual + 3 * point + component; }
constexpr int kMethods = kFirstResidual + 48;   // horizontal, vertical, then the rest

inline std::vector<int> ResidualWidths(bool is1024)
{
    std::vector<int> w = {8, 1, 1, is1024 ? -25 : -21, is1024 ? 26 : -22, 12, 12, is1024 ? -10 : -8,
                          is1024 ? -10 : -8, -15};
    w.insert(w.end(), 48, -9);
    w.insert(w.end(), {2, 2, 3, 3, 6});
    return w;
}

// 1025: id, type, LaNO, LoNO, SNO, FE, FN; 1026: id, type, LaFO, LoFO, LaSP1,
// LaSP2, EFO, NFO; 1027: id, type, rectification, LaPC, LoPC, AzIL, ARSG,
// SIL, EPC, NPC.
inline std::vector<int> ProjectionWidths(int message)
{
    if (message == 1025)
        return {8, 6, -34, -35, 30, 36, -35};
    if (message == 1026)
        return {8, 6, -34, -35, -34, -34, 36, -35};
    return {8, 6, 1, -34, -35, 35, -26, 30, 36, -35};
}

inline std::vector<int> Widths(int message)
{
    if (message <= 1022)
        return DatumWidths(message == 1022);
    if (message <= 1024)
        return ResidualWidths(message == 1024);
    return ProjectionWidths(message);
}

// The body: message number, the names (1021/1022), the raw fields.
inline Bytes Body(int message, const Raw& raw, const std::string& source = "", const std::string& target = "")
{
    Bytes out;
    std::int64_t bit = 0;
    auto put = [&](std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i, ++bit) {
            if (bit % 8 == 0)
                out.push_back(0);
            out.back() |= static_cast<std::uint8_t>(((value >> i) & 1) << (7 - bit % 8));
        }
    };
    put(static_cast<std::uint64_t>(message), 12);
    if (message <= 1022)
        for (const std::string* name : {&source, &target}) {
            put(name->size(), 5);
            for (unsigned char c : *name)
                put(c, 8);
        }
    const std::vector<int> widths = Widths(message);
    for (std::size_t i = 0; i < widths.size(); ++i)
        put(static_cast<std::uint64_t>(i < raw.size() ? raw[i] : 0), std::abs(widths[i]));
    return out;
}

inline Bytes Frame(const Bytes& body)
{
    Bytes frame = {0xD3, static_cast<std::uint8_t>(body.size() >> 8), static_cast<std::uint8_t>(body.size())};
    frame.insert(frame.end(), body.begin(), body.end());
    const DWORD crc = CRTCMTransformaitonMessages::Crc24Q(frame.data(), static_cast<int>(frame.size()));
    for (int shift : {16, 8, 0})
        frame.push_back(static_cast<std::uint8_t>(crc >> shift));
    return frame;
}

inline Bytes Message(int message, const Raw& raw, const std::string& source = "", const std::string& target = "")
{
    return Frame(Body(message, raw, source, target));
}

// Nearest raw value of a scaled field.
inline std::int64_t Scaled(double value, double scale, double offset = 0.0)
{
    return std::llround((value - offset) / scale);
}

// A 1021/1022 from WGS84 to the target ellipsoid (a, b) with the given
// system id, computation and height indicators and everything else 0.
inline Raw DatumMessage(bool is1022, int systemId, int indicator, int height, double targetA = 6378137.0,
                        double targetB = 6356752.314)
{
    Raw raw(DatumWidths(is1022).size(), 0);
    raw[kSystemId] = systemId;
    raw[kIndicator] = indicator;
    raw[kHeight] = height;
    const int axes = AxesAt(is1022);
    raw[axes] = Scaled(6378137.0, 0.001, 6370000.0);
    raw[axes + 1] = Scaled(6356752.314, 0.001, 6350000.0);
    raw[axes + 2] = Scaled(targetA, 0.001, 6370000.0);
    raw[axes + 3] = Scaled(targetB, 0.001, 6350000.0);
    return raw;
}

inline void Feed(CRTCMTransformaitonMessages& messages, const Bytes& bytes)
{
    messages.AddData(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace rtcmtest
