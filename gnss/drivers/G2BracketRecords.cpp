// The binary records of the bracket receivers: position ("[PVT1B]"),
// channels ("[CHNLSTATUS1B]"), baseline ("[RTKSTATUS1B]"), correction echo
// ("[ECHODGPSB]") and the satellite correction service's status, satellites
// and subscription. Every walk through a record's entries stops at the end
// of its payload: counts and offsets inside a record with a valid CRC come
// from the sender and are not trusted; what does not fit is dropped.
//
// Where G2DataLBandInfo keeps what these records report: m_I2 service
// satellite identification, m_T2 beam name, m_T3 licence text, m_I3 service
// flags, m_D3 scaled signal value, m_T10 demodulator state text, m_D4/m_D5
// the two values of the locked state; m_I6 and m_A4/m_F1/m_F2/m_A5 the
// satellite list; m_T11 accuracy, m_T12 kind, m_T13 network, m_T14
// coverage, m_I9 in use, m_Time3/m_Time4 start and end of the subscription;
// m_T1 the fix's status text.
#include "G2Bracket.h"

#include "GPSConfig.h"

#include <cmath>
#include <cstring>

namespace {

// Assembles the value byte by byte with the low byte first, so the result depends neither on the
// host's byte order nor on the alignment of p. The caller checks that both bytes lie inside the
// body.
unsigned BrU16(const unsigned char* p) { return unsigned(p[0]) | (unsigned(p[1]) << 8); }
std::uint32_t BrU32(const unsigned char* p)
{
    // Each byte is widened to an unsigned 32-bit value before the shift; a plain int would
    // overflow on a top byte of 0x80 or more.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
int BrI32(const unsigned char* p) { return static_cast<int>(BrU32(p)); }
int BrI24(const unsigned char* p)
{
    // Bit 23 is the sign of the 24-bit value. Bytes FF FF FF give 16777215, and subtracting
    // 0x1000000 makes that -1.
    int v = int(p[0]) | (int(p[1]) << 8) | (int(p[2]) << 16);
    return (v & 0x800000) ? v - 0x1000000 : v;
}
float BrFloat(const unsigned char* p)
{
    float v;
    // Copied rather than read through a cast pointer, because fields sit at odd offsets in the
    // body. The bytes are taken in host order, so this relies on a little-endian host, unlike the
    // integer readers above.
    std::memcpy(&v, p, sizeof v);
    return v;
}
double BrDouble(const unsigned char* p)
{
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

const wchar_t* FailureText(int code)
{
    static const wchar_t* kTexts[] = {L"Not 3D",
                                      L"Too few measurements for navigation initialization",
                                      L"Initialization failed",
                                      L"Viz initialization completing",
                                      L"Too few measurements for navigation",
                                      L"Navigation PDOP too high",
                                      L"No velocity solution",
                                      L"Navigation update too large",
                                      L"Export height/velocity limits exceeded",
                                      L"Available viz modes disabled or not authorized"};
    // Codes start at 1 while the table starts at 0, so code 1 reads entry 0. Code 0 and anything
    // above 10 get the fallback text instead of an index outside the table.
    return code >= 1 && code <= 10 ? kTexts[code - 1] : L"Unknown Viz Failure";
}

const wchar_t* FormatText(int code)
{
    static const wchar_t* kTexts[] = {L"Proprietary 5B",     L"Proprietary 5E",     L"RTCM18/19",
                                      L"RTCM20/21",          L"CMR",                L"CMR+",
                                      L"RTCM3 L1-Compact",   L"RTCM3 L1-Full",      L"RTCM3 Dual-Compact",
                                      L"RTCM3 Dual-Full",    L"RTCM3.1"};
    // Unlike FailureText, code 0 is a real entry here. The code comes from a four-bit field, so 11
    // to 15 can occur and must be caught.
    return code >= 0 && code <= 10 ? kTexts[code] : L"Unknown";
}

const wchar_t* BeamText(int code)
{
    switch (code) {
    case 1: return L"PAC-E, 97.65W";
    case 2: return L"PAC-W, 143.5E";
    case 3: return L"IND-W, 25E";
    case 4: return L"PAC-C, 142W";
    case 5: return L"IND-E, 109E";
    case 6: return L"AOR-E, 15.5W";
    case 9: return L"Manual Override";
    default: return L"Unknown";
    }
}

const wchar_t* DemodulatorText(int state)
{
    static const wchar_t* kTexts[] = {L"Wait for Power",     L"Processing Disabled", L"Wait on AGC Settle",
                                      L"Start of Processing", L"Signal Detection",   L"Signal Detect Fail",
                                      L"Frequency Verify",   L"Acq: AFC&Code-PI",    L"AFC + Costas PI",
                                      L"Locked"};
    // The last entry, state 9, is the same state that DecodeServiceStatus tests for when it takes
    // over the locked-state values. An unknown state gives an empty text.
    return state >= 0 && state <= 9 ? kTexts[state] : L"";
}

// The signal-strength slot of a signal code; -1 when it is not stored.
int SignalSlot(int code)
{
    // Several codes share one slot, so when a channel reports two of them the later entry in the
    // record replaces the earlier one. The result indexes m_Signal and must be tested for -1
    // first.
    switch (code) {
    case 0: case 3: case 11: case 13: case 15: case 17: return 0;
    case 1: case 4: case 12: case 14: case 16: return 1;
    case 5: case 6: return 2;
    case 2: case 7: case 8: return 3;
    case 26: return 4;
    case 27: return 5;
    default: return -1;
    }
}

} // namespace

// Decodes the record into the working data, then lets ConfirmOnceOutput decide whether it settles
// the pending command, and commits last. A record with a name not listed here is still passed to
// ConfirmOnceOutput.
int G2BracketDriver::ParseRecord(const BracketRecord& r, const std::string& pending, int& verdict)
{
    verdict = VERDICT_ACK;
    if (r.name == "[PVT1B]")
        DecodePvt(r);
    else if (r.name == "[CHNLSTATUS1B]")
        DecodeChannels(r);
    else if (r.name == "[RTKSTATUS1B]")
        DecodeRtkStatus(r);
    else if (r.name == "[ECHODGPSB]") {
        DecodeEcho(r);
        // The echo of corrections leaves before the confirmation step, so it cannot settle a
        // pending command, and it commits nothing itself.
        return 0;
    } else if (r.name == "[CXSTATUS1B]")
        DecodeServiceStatus(r);
    else if (r.name == "[CXSATLIST1B]")
        DecodeServiceSatellites(r);
    else if (r.name == "[CXLICENSEB]")
        DecodeLicence(r);
    // The commit has to come after decoding, since it is the decoded working data that is handed
    // on. Only the position and channel records commit; the others leave their values in the
    // working data.
    const int settled = ConfirmOnceOutput(r.name, pending, verdict);
    if (r.name == "[PVT1B]")
        CommitPosition(1, 0);
    else if (r.name == "[CHNLSTATUS1B]")
        CommitPosition(0, 0);
    return settled;
}

// Fills position, precision, solution type and the list of used satellites from one record. The
// fixed part takes 50 bytes; a shorter body changes nothing, so the previous values stay.
void G2BracketDriver::DecodePvt(const BracketRecord& r)
{
    if (r.bodyLength < 50)
        return;
    const unsigned char* b = r.body;
    G2DataPosition& pos = m_WorkingData.m_Position;
    G2DataSatelliteList& sats = m_WorkingData.m_Satellites;
    G2DataCorrection& correction = m_WorkingData.m_Correction;
    // The time is taken over only from time status 3 upwards; below that the previous time stays.
    // Milliseconds are rounded to whole seconds: 345600499 gives 345600 and 345600500 gives
    // 345601.
    if ((r.timeStatus & 0x0F) >= 3)
        pos.SetTime(GpsTimeToDateTime(int(r.week), std::floor(r.timeOfWeekMs * 0.001 + 0.5)), 2);
    // The list is built in a local vector and swapped in later, so the lock is held only briefly
    // and no reader of m_UsedList sees a half-filled list.
    std::vector<int> used;
    used.reserve(64);
    // Bits 0 to 4 of this byte tell which satellite masks follow. The masks are packed without
    // gaps, so the place of each one depends on the bits before it.
    const int present = b[49];
    int offset = 50;
    for (int bit = 0; bit < 5; ++bit) {
        if (!(present & (1 << bit)))
            continue;
        if (offset + 8 > r.bodyLength)
            break;   // a mask the payload does not hold
        const std::uint32_t mask = BrU32(b + offset);
        // The offset moves by the full eight bytes even for a system that is skipped below;
        // otherwise the next mask would be read from the wrong place. Only the low 32 bits of a
        // mask are evaluated.
        offset += 8;
        // The bases match the number ranges in DecodeChannels, which looks satellites up by these
        // numbers. Bit 0 of the second mask becomes 38 and bit 3 of the fifth becomes 123. Base 0
        // marks a system that is not listed.
        const int base = bit == 0 ? 1 : bit == 1 ? 38 : bit == 4 ? 120 : 0;
        if (base == 0)
            continue;
        for (int k = 0; k < 32; ++k)
            if (mask & (std::uint32_t(1) << k))
                used.push_back(base + k);
    }
    {
        std::lock_guard<std::mutex> lock(m_TextLock);
        // The text is rebuilt only when the week changes. The test for an empty text covers the
        // first record, whose week could equal the initial number.
        if (r.week != m_GpsWeekNumber || m_GpsWeek.empty()) {
            m_GpsWeekNumber = r.week;
            m_GpsWeek = std::to_string(r.week);
        }
        m_UsedList.swap(used);
        sats.m_UsedCount = int(m_UsedList.size());
    }
    constexpr double kUnit = 1.3563368055555556e-7;
    // The unit is 1/7372800 degree, so a raw 331776000 is 45 degrees. Byte 9 adds sixteenths of a
    // unit, the high half for latitude and the low half for longitude. They are added to the
    // signed value: -1 with 8 sixteenths is -0.5 units.
    const double latitude = (double(BrI32(b + 1)) + double(b[9] >> 4) / 16.0) * kUnit;
    const double longitude = (double(BrI32(b + 5)) + double(b[9] & 0x0F) / 16.0) * kUnit;
    double height = BrI32(b + 10) * 0.001;
    double lat = latitude, lon = longitude;
    pos.m_AntennaHeight = AntennaHeight();
    pos.m_AntennaHeightKind = 1;
    // Three bytes of FF mean that no precision values are available and give zeros. Otherwise they
    // are tenths: 6, 8 and 24 give a horizontal value of 1.0, a vertical one of 2.4 and a combined
    // one of 2.6.
    if (b[23] == 0xFF && b[24] == 0xFF && b[25] == 0xFF) {
        sats.m_Pdop = sats.m_Hdop = sats.m_Vdop = 0.0;
    } else {
        const double n = b[23] / 10.0, e = b[24] / 10.0;
        sats.m_Hdop = std::sqrt(n * n + e * e);
        sats.m_Vdop = b[25] / 10.0;
        sats.m_Pdop = std::sqrt(sats.m_Hdop * sats.m_Hdop + sats.m_Vdop * sats.m_Vdop);
    }
    sats.m_SecondCount = b[41];
    const int flags = b[0];
    // One byte carries both: 0x32 is kind 3 with source 2, a float solution whose link status
    // reads "RTCM18/19".
    const int kind = b[36] >> 4, source = b[36] & 0x0F;
    // With neither bit 0 nor bit 2 set there is no solution, and byte 42 gives the reason. Link
    // status and receiver code then keep their last values, and the coordinates are still stored
    // below.
    if (!(flags & 1) && !(flags & 4)) {
        pos.m_SolutionType = G2_SOLUTION_NONE;
        m_WorkingData.m_LBand.m_T1 = FailureText(b[42]);
    } else {
        m_WorkingData.m_LBand.m_T1 = L"3D Solution";
        pos.m_ReceiverSolutionCode = kind;
        correction.m_LinkStatus = L"None";
        // Set for the Corvalux sources whose table entry asks for it and for kind 2. The
        // transformation works on the local lat, lon and height, so it has to run before they are
        // stored.
        bool transform = false;
        switch (kind) {
        case 0: pos.m_SolutionType = G2_SOLUTION_AUTONOMOUS; break;
        case 1: {
            static const struct { const wchar_t* text; int type; bool transform; } kSources[] = {
                {L"(DGPS) WAAS", 0x40, false},       {L"(DGPS) WAAS Test", 0x40, false},
                {L"(DGPS) CorvaluxGPS", 0x100, true}, {L"(DGPS) RTCM1", 0x20, false},
                {L"(DGPS) RTCM9", 0x20, false},      {L"(DGPS) EGNOS", 0x40, false},
                {L"(DGPS) MSAS", 0x40, false},       {L"(DGPS) GAGAN", 0x40, false},
                {L"(DGPS)CorvaluxGNSS", 0x100, true}};
            // The table has nine entries, 0 to 8. Sources 9 to 15 also fit in the four bits and
            // are treated as a differential solution of unknown origin.
            if (source <= 8) {
                pos.m_SolutionType = kSources[source].type;
                correction.m_LinkStatus = kSources[source].text;
                transform = kSources[source].transform;
            } else {
                pos.m_SolutionType = 0x20;
                correction.m_LinkStatus = L"(DGPS) Unknown";
            }
            break;
        }
        case 2: pos.m_SolutionType = 0x1000; correction.m_LinkStatus = L"Corvalux Dual"; transform = true; break;
        case 3: pos.m_SolutionType = G2_SOLUTION_FLOAT; correction.m_LinkStatus = FormatText(source); break;
        case 4: pos.m_SolutionType = 0x4000; correction.m_LinkStatus = L"Corvalux Quoral"; break;
        case 5: pos.m_SolutionType = 0x10000; correction.m_LinkStatus = FormatText(source); break;
        case 6: pos.m_SolutionType = 0x20000; correction.m_LinkStatus = FormatText(source); break;
        case 7: pos.m_SolutionType = 0x40000; correction.m_LinkStatus = FormatText(source); break;
        default: pos.m_SolutionType = G2_SOLUTION_NONE; correction.m_LinkStatus = L"Unknown"; break;
        }
        if (transform)
            TransformLBandPosition(lat, lon, height);
    }
    pos.m_Position.m_Latitude = lat;
    pos.m_Position.m_Longitude = lon;
    pos.m_Position.m_Height = height;
    // The factor is 1/1024, so a raw 1536 is 1.5.
    pos.m_Position.m_SigmaLatitude = BrU16(b + 17) * 0.0009765625;
    pos.m_Position.m_SigmaLongitude = BrU16(b + 19) * 0.0009765625;
    pos.m_Position.m_SigmaHeight = BrU16(b + 21) * 0.0009765625;
    const unsigned age = BrU16(b + 37);
    // An age of 0 is reported as -1, which keeps "no age" apart from a real one. Other values are
    // tenths: 25 becomes 2.5.
    correction.m_Age = age == 0 ? -1.0 : age * 0.1;
    // Has to stay behind the switch, as it overrides the type chosen there. Only satellites from
    // the three evaluated masks count, and the texts set above stay as they are.
    if (sats.m_UsedCount < 4)
        pos.m_SolutionType = G2_SOLUTION_NONE;
    const double vn = BrI24(b + 26) * 0.0009765625, ve = BrI24(b + 29) * 0.0009765625;
    pos.m_Speed = std::sqrt(vn * vn + ve * ve);
    pos.m_Course = CourseOf(vn, ve);
}

double G2BracketDriver::CourseOf(double north, double east)
{
    // 90 - atan2(vN, vE) runs from -90 to 270: it is brought into 0..360 so
    // that a course to the north-west reads 315, not -45.
    double course = 90.0 - std::atan2(north, east) * 57.295779513082323;
    if (course < 0.0)
        course += 360.0;
    // A tiny negative course plus 360 can round to exactly 360, which is brought back to 0. With
    // both velocities zero atan2 gives 0, so a receiver at rest reports 90.
    return course >= 360.0 ? course - 360.0 : course;
}

void G2BracketDriver::DecodeChannels(const BracketRecord& r)
{
    G2DataSatelliteList& sats = m_WorkingData.m_Satellites;
    // The old satellites are removed before the length check, so a record that is too short leaves
    // these systems empty rather than showing stale entries.
    for (int system : {G2_SYSTEM_GPS, G2_SYSTEM_GLONASS, G2_SYSTEM_SBAS, G2_SYSTEM_UNKNOWN, G2_SYSTEM_GALILEO,
                       G2_SYSTEM_BEIDOU, G2_SYSTEM_QZSS})
        sats.RemoveSystem(system);
    if (r.bodyLength < 9)
        return;
    const unsigned char* b = r.body;
    const int channels = b[8] & 0x3F;
    int offset = 9;
    for (int c = 0; c < channels; ++c) {
        if (offset + 4 > r.bodyLength)
            break;
        const int number = b[offset];
        const int signals = b[offset + 1] & 0x1F;
        // The low 7 bits are the elevation and the upper 9 the azimuth: 0x5A2D gives 45 and 180.
        const unsigned angles = BrU16(b + offset + 2);
        offset += 4;
        // The channel is dropped whole when its signals do not fit, and the walk ends there,
        // because the start of the next channel can no longer be found.
        if (offset + signals * 6 > r.bodyLength)
            break;   // the signal entries run past the payload
        G2DataSatellite sat;
        sat.m_Number = number;
        sat.m_Elevation = int(angles & 0x7F);
        sat.m_Azimuth = int(angles >> 7);
        sat.m_System = number >= 1 && number <= 32      ? G2_SYSTEM_GPS
                       : number >= 38 && number <= 61   ? G2_SYSTEM_GLONASS
                       : number >= 120 && number <= 138 ? G2_SYSTEM_SBAS
                                                        : G2_SYSTEM_UNKNOWN;
        bool tracked = false;
        for (int s = 0; s < signals; ++s) {
            const unsigned char* e = b + offset + s * 6;
            const int code = (e[1] >> 2) & 0x1F;
            const int state = e[2] >> 3;
            // State 5 is enough to count the satellite as tracked, but its strength is stored only
            // from state 10 on. A satellite can therefore be listed without any strength.
            if (state >= 5)
                tracked = true;
            if ((sat.m_System == G2_SYSTEM_GPS || sat.m_System == G2_SYSTEM_GLONASS) && state >= 10) {
                const int slot = SignalSlot(code);
                if (slot >= 0)
                    sat.m_Signal[slot] = e[3] * 0.25;
            }
        }
        offset += signals * 6;
        // An SBAS satellite is listed even when untracked, while GPS and GLONASS need one tracked
        // signal. Satellites of other number ranges are left out.
        const bool add = sat.m_System == G2_SYSTEM_SBAS ||
                         ((sat.m_System == G2_SYSTEM_GPS || sat.m_System == G2_SYSTEM_GLONASS) && tracked);
        // Azimuth and elevation both zero are taken as "direction not known", and such a satellite
        // is not listed.
        if (add && !(sat.m_Azimuth == 0 && sat.m_Elevation == 0))
            sats.AddOrUpdate(sat, 0);
    }
    // The used marks come from the last position record, since this record does not carry them.
    // They are set after the list is rebuilt, because the removal above discarded the earlier
    // marks.
    for (int number : GetUsedList())
        sats.SetUsed(number, 1, G2_SYSTEM_UNKNOWN);
    sats.Sort();
}

void G2BracketDriver::DecodeRtkStatus(const BracketRecord& r)
{
    G2DataPosition& pos = m_WorkingData.m_Position;
    G2DataCorrection& correction = m_WorkingData.m_Correction;
    if (r.bodyLength < 15)
        return;
    const unsigned char* b = r.body;
    // The low three bits each announce one block of 12 bytes. With two of them set the body needs
    // 15 + 24 + 14 = 53 bytes.
    const int blocks = (b[14] & 1) + ((b[14] >> 1) & 1) + ((b[14] >> 2) & 1);
    // The baseline lies after the head and the blocks it announces.
    const bool fits = 15 + blocks * 12 + 14 <= r.bodyLength;
    // Bits 0 and 2 are the same solution flags that DecodePvt tests. Without a solution, or with a
    // body too short, the baseline is cleared so that an old one does not linger.
    if (!(b[0] & 5) || !fits) {
        pos.m_Baseline[0] = pos.m_Baseline[1] = pos.m_Baseline[2] = 0.0;
        correction.ClearBaselineLength();
        return;
    }
    const unsigned char* end = b + r.bodyLength;
    // Read back from the end of the body, so the number of blocks does not matter. The unit is
    // 1/2048: a raw 4096 is 2.0.
    const double east = BrI32(end - 14) * (1.0 / 2048.0);
    const double north = BrI32(end - 10) * (1.0 / 2048.0);
    const double up = BrI32(end - 6) * (1.0 / 2048.0);
    double d[3];
    // The rotation uses the position stored by the last position record, so the result is only as
    // current as that record.
    BaselineNeuToEcef(pos.m_Position.m_Latitude, pos.m_Position.m_Longitude, north, east, up, d);
    for (int i = 0; i < 3; ++i)
        pos.m_Baseline[i] = d[i];
    correction.SetBaselineLength(d[0], d[1], d[2]);
}

void G2BracketDriver::BaselineNeuToEcef(double latitude, double longitude, double n, double e, double u,
                                        double out[3])
{
    const double phi = latitude * 0.017453292519943295, lam = longitude * 0.017453292519943295;
    const double sp = std::sin(phi), cp = std::cos(phi), sl = std::sin(lam), cl = std::cos(lam);
    // Rotates the local north, east and up parts into the earth-fixed axes. At latitude 0 and
    // longitude 0 the result is simply (u, e, n).
    out[0] = -sp * cl * n - sl * e + cp * cl * u;
    out[1] = -sp * sl * n + cl * e + cp * sl * u;
    out[2] = cp * n + sp * u;
}

// Returns the station number of an echoed correction, or -1 when the format or message type
// carries none or the body is too short. The first byte selects the format, and each case checks
// its own length before reading.
int G2BracketDriver::EchoStationId(const unsigned char* b, int length)
{
    if (length < 1)
        return -1;
    auto has = [length](int n) { return length >= n; };
    switch (b[0]) {
    case 0x10: return has(14) ? int(BrU16(b + 12) & 0x3FF) : -1;
    case 0x40: {
        if (!has(4))
            return -1;
        // The upper six bits are the message type, the lower two the top of the station number.
        // Bytes 0x49 0x2C are type 18 and station 256 + 44 = 300.
        const int type = b[2] >> 2;
        for (int t : {1, 2, 3, 9, 16, 17, 18, 19, 22, 34})
            if (t == type)
                return ((b[2] & 3) << 8) | b[3];
        return -1;
    }
    case 0x50: return has(6) ? int(BrU16(b + 4) & 0x3FF) : -1;
    case 0x60: return has(5) && b[2] == 0x93 ? int(b[4] & 0x1F) : -1;
    case 0x70: {
        if (!has(7))
            return -1;
        // The message number has 12 bits spread over two bytes: 0x3E and 0xC0 give 0x3EC, which is
        // 1004. Message 1017 keeps its station number further back and so needs a longer body.
        const int message = (b[4] << 4) | (b[5] >> 4);
        if (message == 1017)
            return has(12) ? (b[10] << 4) | (b[11] >> 4) : -1;
        for (int m : {1003, 1004, 1005, 1006, 1007, 1008, 1011, 1012, 1033})
            if (m == message)
                return ((b[5] & 15) << 8) | b[6];
        return -1;
    }
    case 0x90: return has(8) ? int(BrU16(b + 6) & 0x3FF) : -1;
    default: return -1;
    }
}

void G2BracketDriver::DecodeEcho(const BracketRecord& r)
{
    G2DataCorrection& correction = m_WorkingData.m_Correction;
    // Every echo counts, including one whose station number cannot be read.
    ++correction.m_MessageCount;
    const int id = EchoStationId(r.body, r.bodyLength);
    if (id < 0)
        return;
    // A station number has at most 12 bits, so 0xFFFF equals none of them and an empty text is
    // filled by the first number found. The text is rewritten only when the number differs.
    unsigned current = 0xFFFF;
    if (!correction.m_StationId.IsEmpty())
        current = unsigned(correction.GetStationIdNumber()) & 0xFFFF;
    if (unsigned(id) != current)
        correction.m_StationId.Format(L"%hu", static_cast<unsigned short>(id));
}

void G2BracketDriver::DecodeServiceStatus(const BracketRecord& r)
{
    const unsigned char* b = r.body;
    G2DataLBandInfo& info = m_WorkingData.m_LBand;
    // The two layouts: body length, identification (1 byte on the Geozone,
    // 4 on the Orvent), beam, state, scaled value, the two locked-state
    // values and the service flags.
    static const struct { int size, idBytes, beam, state, value, v1, v2, flags; } kLayouts[2] = {
        {36, 1, 5, 6, 7, 15, 19, 31}, {35, 4, 4, 5, 6, 10, 14, 30}};
    const auto& l = kLayouts[IsGeozone() ? 0 : 1];
    // The sizes in the table cover the last field of each layout, so this one check guards all the
    // reads below.
    if (r.bodyLength < l.size)
        return;
    std::uint32_t id = l.idBytes == 1 ? b[0] : BrU32(b);
    // A four-byte identification above 0x200000 holds the number in its top ten bits: 0x00C00000
    // becomes 3. Smaller values are taken as they are.
    if (l.idBytes == 4 && id > 0x200000)
        id >>= 22;
    const int beam = b[l.beam], state = b[l.state], flags = b[l.flags];
    const float value = BrFloat(b + l.value), v1 = BrFloat(b + l.v1), v2 = BrFloat(b + l.v2);
    info.m_I2 = int(id);
    info.m_T2 = BeamText(beam);
    info.m_T3 = (flags & 1) ? L"Licensed/Enabled" : L"Not Lic./Enabled";
    info.m_I3 = flags;
    info.m_D3 = std::isfinite(value) ? value * 0.25 : 0.0;
    info.m_T10 = DemodulatorText(state);
    const DWORD now = m_pClock->Now();
    if (state == 9) {
        // The two values are refreshed only while the state is locked; in other states the last
        // ones stay. Values that are not finite become 0. The tick records when the lock was last
        // seen.
        info.m_D4 = std::isfinite(v1) ? v1 : 0.0;
        info.m_D5 = std::isfinite(v2) ? v2 : 0.0;
        m_LBandLockTick = now;
        return;
    }
    const auto profile = Profile();
    // The unsigned difference stays right when the tick counter wraps. The fallback starts only
    // with service source 0 and a profile that allows switching.
    if (now - m_LBandLockTick.load() >= kLockLossMs && GetServiceState().source == 0 && profile &&
        profile->Corvalux.SourceAutoSwitch) {
        // The tick is reset before the fallback starts, so the following status records do not
        // start it again until another full period without lock has passed.
        m_LBandLockTick = now;
        StartCorvaluxIpFallback();
    }
}

void G2BracketDriver::DecodeServiceSatellites(const BracketRecord& r)
{
    G2DataLBandInfo& info = m_WorkingData.m_LBand;
    // Zeroed first and set to the real count at the end, so a short or empty record reports no
    // satellites instead of the old ones.
    info.m_I6 = 0;
    if (r.bodyLength < 1)
        return;
    const int count = r.body[0];
    int stored = 0;
    // The arrays are filled up to twelve entries, whatever count the record states. Entry 0 starts
    // at byte 1 and entry 1 at byte 13.
    for (int i = 0; i < count && stored < 12; ++i) {
        const int at = 1 + i * 12;
        if (at + 12 > r.bodyLength)
            break;
        const unsigned char* e = r.body + at;
        info.m_A4[stored] = int(BrU16(e));
        info.m_F1[stored] = float(e[10]);
        const double d = BrDouble(e + 2);
        info.m_F2[stored] = std::isfinite(d) ? float(d) : 0.0f;
        info.m_A5[stored] = e[11];
        ++stored;
    }
    info.m_I6 = stored;
}

void G2BracketDriver::DecodeLicence(const BracketRecord& r)
{
    if (r.bodyLength < 6)
        return;
    const int count = r.body[0];
    // Calendar dates are stored as days after 1 January 1999: 365 is 1 January 2000.
    const double base = double(COleDateTime(1999, 1, 1, 0, 0, 0));
    const double today = double(COleDateTime::GetCurrentTime());
    int best = -1;
    double bestEnd = 0.0;
    for (int i = 0; i < count; ++i) {
        const int at = 6 + i * 16;
        if (at + 16 > r.bodyLength)
            break;
        const unsigned char* e = r.body + at;
        // Entries with this bit set are skipped and cannot become the reported subscription.
        if (e[1] & 4)
            continue;
        // A run-time entry holds the days left and is counted from the current time, a calendar
        // entry holds its end day. Both become a date, so the two kinds can be compared.
        const double end = (e[1] & 2) ? today + BrU16(e + 14) : base + BrU16(e + 8);
        // The entry that ends last wins, and on a tie the earlier one in the record stays.
        if (best < 0 || end > bestEnd) {
            best = at;
            bestEnd = end;
        }
    }
    // Without a usable entry the subscription reported before stays unchanged, including m_I9.
    if (best < 0)
        return;
    const unsigned char* e = r.body + best;
    G2DataLBandInfo& info = m_WorkingData.m_LBand;
    info.m_T11 = (e[1] & 1) ? L"Precise" : L"Good";
    info.m_T12 = (e[1] & 2) ? L"Run-time" : L"Calendar";
    info.m_T13 = e[0] == 0 ? L"All Nets" : e[0] == 1 ? L"Net 1" : e[0] == 2 ? L"Net 2" : L"Undefined";
    const unsigned coverage = BrU16(e + 10);
    info.m_T14 = coverage == 0x4000 ? L"Land Only" : coverage == 0x8000 ? L"Global License" : L"Reserved";
    info.m_I9 = 1;
    info.m_Time3 = COleDateTime(base + BrU16(e + 6));
    info.m_Time4 = COleDateTime(bestEnd);
}
