// Writes RTCM 3 transformation messages 1021 to 1027 from raw field values,
// in the order and widths of the messages' field tables, and frames them
// (preamble 0xD3, six reserved bits, 10-bit length, body, CRC-24Q). Used by
// the rtcmenc tool, the decoder's tests and the framing benchmark.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace rtcmenc {

// Turns plain structs of raw integers into framed byte strings in stages. A caller fills Datum,
// Residuals or Projection, using Raw for scaled quantities; the matching body function appends the
// fields one after another to a fresh BitWriter and returns its bytes, and Frame adds header and
// checksum. The order and widths of the Put calls are the message layout, so moving or resizing
// one shifts what follows it. Callers keep values within their field's width, because BitWriter
// takes only the low bits. DemoFrames and AllTypesFrames run the whole path on fixed sets.
class BitWriter {
public:
    // The low count bits of value, most significant first.
    void Put(std::uint64_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            // A zero byte is added just when the previous one is full, so the unused tail of the
            // last byte stays zero. Put(5, 3) on an empty writer adds one byte and sets its bits 7
            // and 5, giving 0xA0.
            if ((m_Bits & 7) == 0)
                m_Bytes.push_back(0);
            if ((value >> i) & 1)
                m_Bytes.back() |= static_cast<std::uint8_t>(0x80 >> (m_Bits & 7));
            ++m_Bits;
        }
    }
    // Two's complement in count bits.
    void PutSigned(std::int64_t value, int count) { Put(static_cast<std::uint64_t>(value), count); }
    // Writes neither a length nor a terminator; the caller puts the length first, as DatumBody
    // does in five bits.
    void PutText(const std::string& text)
    {
        for (unsigned char c : text)
            Put(c, 8);
    }
    // The reference lasts only as long as the writer. The body functions return by value, so the
    // bytes are copied out before their local writer goes.
    const std::vector<std::uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<std::uint8_t> m_Bytes;
    // Counts bits, not bytes; the low three bits give the next position within the last byte.
    std::int64_t m_Bits = 0;
};

// Raw values (before scaling) of 1021 and 1022.
struct Datum {
    std::string Source, Target;   // at most 31 characters
    std::uint64_t SystemId = 0, Utilized = 0, Plate = 0, Indicator = 0, Height = 0;
    std::int64_t LatitudeV = 0, LongitudeV = 0;
    std::uint64_t ExtentLatitude = 0, ExtentLongitude = 0;
    std::int64_t dX = 0, dY = 0, dZ = 0, R1 = 0, R2 = 0, R3 = 0, dS = 0;
    std::int64_t XP = 0, YP = 0, ZP = 0;   // 1022
    std::uint64_t SourceA = 0, SourceB = 0, TargetA = 0, TargetB = 0;
    std::uint64_t HorizontalQuality = 0, VerticalQuality = 0;
};

// Raw values of 1023 and 1024.
struct Residuals {
    std::uint64_t SystemId = 0, HorizontalShift = 0, VerticalShift = 0;
    std::int64_t Origin1 = 0, Origin2 = 0;   // the 1024's E0 is unsigned
    std::uint64_t Spacing1 = 0, Spacing2 = 0;
    std::int64_t Mean1 = 0, Mean2 = 0, MeanHeight = 0;
    std::int64_t First[16] = {}, Second[16] = {}, Height[16] = {};
    std::uint64_t HorizontalMethod = 0, VerticalMethod = 0, HorizontalQuality = 0, VerticalQuality = 0,
                  Trailing = 0;
};

// Raw values of 1025, 1026 and 1027 (fields a message does not carry are
// not written).
struct Projection {
    std::uint64_t SystemId = 0, Type = 0, Rectification = 0;
    std::int64_t Latitude = 0, Longitude = 0;
    std::int64_t Parallel1 = 0, Parallel2 = 0;   // 1026
    std::uint64_t Azimuth = 0;                   // 1027
    std::int64_t Skew = 0;                       // 1027
    std::uint64_t Scale = 0;                     // 1025, 1027
    std::uint64_t Easting = 0;
    std::int64_t Northing = 0;
};

// Nearest raw value of a scaled field: (value - offset) / scale.
inline std::int64_t Raw(double value, double scale, double offset = 0.0)
{
    // llround goes to the nearest step, halves away from zero, so a quotient that lands just under
    // a whole number is not cut down. The offset keeps large values in narrow fields:
    // Raw(6378137.0, 0.001, 6370000.0) is 8137000, which fits 24 bits, while without the offset it
    // would need 33.
    return static_cast<std::int64_t>(std::llround((value - offset) / scale));
}

// One function serves both messages because a 1022 differs only in its number and the three extra
// coordinates after dS. Without the names a 1021 has 412 bits and a 1022 has 517. With "ETRF89"
// and "LOCAL BESSEL" a 1021 grows by 18 * 8 to 556 bits, which is 70 bytes with four padding bits.
inline std::vector<std::uint8_t> DatumBody(const Datum& d, bool is1022)
{
    BitWriter w;
    w.Put(is1022 ? 1022 : 1021, 12);
    w.Put(d.Source.size(), 5);
    w.PutText(d.Source);
    w.Put(d.Target.size(), 5);
    w.PutText(d.Target);
    w.Put(d.SystemId, 8);
    w.Put(d.Utilized, 10);
    w.Put(d.Plate, 5);
    w.Put(d.Indicator, 4);
    w.Put(d.Height, 2);
    w.PutSigned(d.LatitudeV, 19);
    w.PutSigned(d.LongitudeV, 20);
    w.Put(d.ExtentLatitude, 14);
    w.Put(d.ExtentLongitude, 14);
    // 23 signed bits reach 4194303, so at the 0.001 step used below a shift may be about 4194 m
    // either way.
    for (std::int64_t v : {d.dX, d.dY, d.dZ})
        w.PutSigned(v, 23);
    for (std::int64_t v : {d.R1, d.R2, d.R3})
        w.PutSigned(v, 32);
    w.PutSigned(d.dS, 25);
    if (is1022)
        for (std::int64_t v : {d.XP, d.YP, d.ZP})
            w.PutSigned(v, 35);
    w.Put(d.SourceA, 24);
    w.Put(d.SourceB, 25);
    w.Put(d.TargetA, 24);
    w.Put(d.TargetB, 25);
    w.Put(d.HorizontalQuality, 3);
    w.Put(d.VerticalQuality, 3);
    return w.Bytes();
}

inline std::vector<std::uint8_t> ResidualBody(const Residuals& r, bool is1024)
{
    BitWriter w;
    w.Put(is1024 ? 1024 : 1023, 12);
    w.Put(r.SystemId, 8);
    w.Put(r.HorizontalShift, 1);
    w.Put(r.VerticalShift, 1);
    w.PutSigned(r.Origin1, is1024 ? 25 : 21);
    // Two's complement and plain binary agree for a value that is not negative, so the same call
    // also serves the 1024's unsigned field.
    w.PutSigned(r.Origin2, is1024 ? 26 : 22);
    w.Put(r.Spacing1, 12);
    w.Put(r.Spacing2, 12);
    w.PutSigned(r.Mean1, is1024 ? 10 : 8);
    w.PutSigned(r.Mean2, is1024 ? 10 : 8);
    w.PutSigned(r.MeanHeight, 15);
    for (int i = 0; i < 16; ++i) {
        // The three arrays are interleaved: index i of each belongs to one grid point, and a
        // point's three values are written together before the next point's.
        w.PutSigned(r.First[i], 9);
        w.PutSigned(r.Second[i], 9);
        w.PutSigned(r.Height[i], 9);
    }
    w.Put(r.HorizontalMethod, 2);
    w.Put(r.VerticalMethod, 2);
    w.Put(r.HorizontalQuality, 3);
    w.Put(r.VerticalQuality, 3);
    w.Put(r.Trailing, 6);
    return w.Bytes();
}

// The message must be 1025, 1026 or 1027, since the last branch below takes whatever is not one of
// the first two. The bodies come to 196, 234 and 258 bits, that is 25, 30 and 33 bytes after
// padding.
inline std::vector<std::uint8_t> ProjectionBody(const Projection& p, int message)
{
    BitWriter w;
    w.Put(static_cast<std::uint64_t>(message), 12);
    w.Put(p.SystemId, 8);
    w.Put(p.Type, 6);
    if (message == 1027)
        w.Put(p.Rectification, 1);
    w.PutSigned(p.Latitude, 34);
    w.PutSigned(p.Longitude, 35);
    if (message == 1025) {
        w.Put(p.Scale, 30);
    } else if (message == 1026) {
        w.PutSigned(p.Parallel1, 34);
        w.PutSigned(p.Parallel2, 34);
    } else {
        w.Put(p.Azimuth, 35);
        w.PutSigned(p.Skew, 26);
        w.Put(p.Scale, 30);
    }
    w.Put(p.Easting, 36);
    w.PutSigned(p.Northing, 35);
    return w.Bytes();
}

// Bitwise CRC with a zero start value and no final inversion, so running it over a whole frame
// including its three CRC bytes gives 0. An empty input also gives 0.
inline std::uint32_t Crc24Q(const std::uint8_t* bytes, std::size_t length)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 16;
        for (int k = 0; k < 8; ++k) {
            crc <<= 1;
            // Bit 24 is the one just shifted out of the 24-bit register. The polynomial has that
            // bit set too, so the XOR clears it again and the register stays within 24 bits.
            if (crc & 0x1000000)
                crc ^= 0x1864CFB;
        }
    }
    return crc & 0xFFFFFF;
}

// The whole frame of a body of at most 1023 bytes.
inline std::vector<std::uint8_t> Frame(const std::vector<std::uint8_t>& body)
{
    // The length counts the body alone, without header and CRC. A 300-byte body gives 0x01 0x2C;
    // the mask keeps the six reserved bits zero.
    std::vector<std::uint8_t> frame = {0xD3, static_cast<std::uint8_t>((body.size() >> 8) & 0x03),
                                       static_cast<std::uint8_t>(body.size() & 0xFF)};
    frame.insert(frame.end(), body.begin(), body.end());
    // Taken before the CRC bytes are appended, and over the three header bytes as well as the
    // body.
    const std::uint32_t crc = Crc24Q(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc >> 16));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    frame.push_back(static_cast<std::uint8_t>(crc));
    return frame;
}

// A set of messages for a rover near 47.38 N, 8.54 E: a 1021 from the
// service's datum to a local datum on the Bessel ellipsoid (seven
// parameters, coordinate-frame rotations, heights on the target datum), a
// 1023 with a mean height shift over a 60" grid around the position (no
// horizontal shift) and a 1027 oblique Mercator with its centre at
// 46.95 N, 7.44 E, azimuth 90 degrees and false origin 2 600 000 E,
// 1 200 000 N. Another target ellipsoid (semi-major and semi-minor axis,
// metres) may replace Bessel's.
inline std::vector<std::uint8_t> DemoFrames(double targetA = 6377397.155, double targetB = 6356078.963)
{
    Datum d;
    d.Source = "ETRF89";
    d.Target = "LOCAL BESSEL";
    // The same id goes into the 1023 and the 1027 below, tying the three messages to one system.
    d.SystemId = 7;
    d.Utilized = 0x01 | 0x10;   // 1023 and 1027
    d.Indicator = 1;
    d.Height = 1;
    // Degrees become arc seconds and then steps of 2": 45.5 * 3600 / 2 = 81900.
    d.LatitudeV = Raw(45.5 * 3600, 2);
    d.LongitudeV = Raw(5.5 * 3600, 2);
    d.ExtentLatitude = static_cast<std::uint64_t>(Raw(3.5 * 3600, 2));
    d.ExtentLongitude = static_cast<std::uint64_t>(Raw(5.5 * 3600, 2));
    d.dX = Raw(-674.374, 0.001);
    d.dY = Raw(-15.056, 0.001);
    d.dZ = Raw(-405.346, 0.001);
    d.SourceA = static_cast<std::uint64_t>(Raw(6378137.0, 0.001, 6370000.0));
    d.SourceB = static_cast<std::uint64_t>(Raw(6356752.314, 0.001, 6350000.0));
    d.TargetA = static_cast<std::uint64_t>(Raw(targetA, 0.001, 6370000.0));
    d.TargetB = static_cast<std::uint64_t>(Raw(targetB, 0.001, 6350000.0));

    Residuals g;
    g.SystemId = 7;
    g.VerticalShift = 1;
    // In steps of half an arc second: 170556.7932" becomes 341114.
    g.Origin1 = Raw(47.376887 * 3600, 0.5);
    g.Origin2 = Raw(8.541694 * 3600, 0.5);
    g.Spacing1 = g.Spacing2 = static_cast<std::uint64_t>(Raw(60, 0.5));
    // Raw 4955. The residual arrays stay zero, so the shift is the same at all sixteen points.
    g.MeanHeight = Raw(49.55, 0.01);

    Projection p;
    p.SystemId = 7;
    p.Type = 7;
    p.Latitude = Raw(46.9524055555556, 1.1e-8);
    p.Longitude = Raw(7.43958333333333, 1.1e-8);
    // This is 8181818182, beyond 32 bits, which is why the raw fields are 64 bits wide.
    p.Azimuth = static_cast<std::uint64_t>(Raw(90.0, 1.1e-8));
    // The scale is given in parts per million above 993000: 7000 / 0.00001 = 700000000, within the
    // 30-bit field.
    p.Scale = static_cast<std::uint64_t>(Raw(1000000.0, 0.00001, 993000.0));
    p.Easting = static_cast<std::uint64_t>(Raw(2600000.0, 0.001));
    p.Northing = Raw(1200000.0, 0.001);

    std::vector<std::uint8_t> out;
    for (const auto& frame : {Frame(DatumBody(d, false)), Frame(ResidualBody(g, false)), Frame(ProjectionBody(p, 1027))})
        out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

// One frame of each of 1021 to 1027 with plausible values (system id 3).
inline std::vector<std::uint8_t> AllTypesFrames()
{
    Datum d;
    d.Source = "ITRF2014";
    d.Target = "NAD83(CSRS)";
    d.SystemId = 3;
    d.Utilized = 0x1F;
    d.dX = Raw(1.0053, 0.001);
    d.dY = Raw(-1.9092, 0.001);
    d.dZ = Raw(-0.5416, 0.001);
    d.R1 = Raw(-0.0267814, 0.00002);
    d.R2 = Raw(0.00042, 0.00002);
    d.R3 = Raw(-0.0109321, 0.00002);
    d.dS = Raw(0.00037, 0.00001);
    d.SourceA = d.TargetA = static_cast<std::uint64_t>(Raw(6378137.0, 0.001, 6370000.0));
    d.SourceB = d.TargetB = static_cast<std::uint64_t>(Raw(6356752.314, 0.001, 6350000.0));
    // Copied once the shared parameters are set, so the 1022 repeats the 1021's and adds its
    // rotation point. XP becomes 4300000000 and needs the 35-bit field.
    Datum badekas = d;
    badekas.Indicator = 2;
    badekas.XP = Raw(4300000.0, 0.001);
    badekas.YP = Raw(-1200000.0, 0.001);
    badekas.ZP = Raw(4500000.0, 0.001);
    Residuals g;
    g.SystemId = 3;
    g.HorizontalShift = g.VerticalShift = 1;
    g.Origin1 = Raw(49.0 * 3600, 0.5);
    g.Origin2 = Raw(-123.0 * 3600, 0.5);
    g.Spacing1 = g.Spacing2 = 240;
    g.MeanHeight = Raw(-17.5, 0.01);
    // Gives each point different values of both signs, so swapped or shifted fields show up. They
    // run from -100 to 95, inside the 9-bit signed range of -256 to 255.
    for (int i = 0; i < 16; ++i) {
        g.First[i] = i * 11 - 90;
        g.Second[i] = 80 - i * 9;
        g.Height[i] = i * 13 - 100;
    }
    Residuals plane = g;
    // The 1024 grid lies in metres, in steps of 10: 5430000 becomes 543000. The residuals are kept
    // from g.
    plane.Origin1 = Raw(5430000.0, 10);
    plane.Origin2 = Raw(500000.0, 10);
    plane.Spacing1 = plane.Spacing2 = 500;
    Projection tm;
    tm.SystemId = 3;
    tm.Type = 1;
    tm.Longitude = Raw(-123.0, 1.1e-8);
    tm.Scale = static_cast<std::uint64_t>(Raw(999600.0, 0.00001, 993000.0));
    tm.Easting = static_cast<std::uint64_t>(Raw(500000.0, 0.001));
    // Also inherits tm's scale, which ProjectionBody does not write for a 1026.
    Projection lcc = tm;
    lcc.Type = 4;
    lcc.Latitude = Raw(47.0, 1.1e-8);
    lcc.Parallel1 = Raw(49.0, 1.1e-8);
    lcc.Parallel2 = Raw(51.0, 1.1e-8);
    Projection om = tm;
    om.Type = 7;
    om.Latitude = Raw(49.0, 1.1e-8);
    om.Azimuth = static_cast<std::uint64_t>(Raw(45.0, 1.1e-8));
    std::vector<std::uint8_t> out;
    for (const auto& frame : {Frame(DatumBody(d, false)), Frame(DatumBody(badekas, true)),
                              Frame(ResidualBody(g, false)), Frame(ResidualBody(plane, true)),
                              Frame(ProjectionBody(tm, 1025)), Frame(ProjectionBody(lcc, 1026)),
                              Frame(ProjectionBody(om, 1027))})
        out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

} // namespace rtcmenc
