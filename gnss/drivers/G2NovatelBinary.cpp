// The binary logs of the NovAtel-style receivers: frame checks and the body
// of every log the drivers read. Every body read is checked against the
// log's length first: a log shorter than its last byte read, or whose
// entry count does not fit its length, is skipped as a whole.
#include "G2NovatelLogs.h"

#include "G2Base.h"
#include "LoadStr.h"
#include "SurveyUtility.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Texts of the INS status log.
enum : UINT {
    IDS_INS_SOLUTION = 69900,        // "GNSS: %s"
    IDS_INS_PROGRESS = 69901,        // "Calibration progress: %d%%"
    IDS_INS_ERR_SHAKING = 69902,
    IDS_INS_ERR_ACCELEROMETER = 69903,
    IDS_INS_ERR_POOR_GNSS = 69904,
    IDS_INS_ERR_HEADING = 69905,
    IDS_INS_ERR_ANTENNA_HEIGHT = 69906,
    IDS_INS_ERR_LARGE_ANGLE = 69907,
    IDS_INS_ERR_ANGLE_CHANGE = 69908,
    IDS_INS_ERR_ATTITUDE = 69909,
    IDS_INS_ERR_UNKNOWN = 69910,
    IDS_INS_PRESS_START = 69911,
    IDS_INS_STATIONARY = 69912,
    IDS_INS_STRAIGHT_LINE = 69913,
    IDS_INS_SHAKE = 69914,
    IDS_INS_ROTATE = 69915,
    IDS_INS_UNKNOWN_DYNAMIC = 69916,
    IDS_INS_COMPLETE = 69917,
    IDS_INS_UNKNOWN_STATE = 69918,
    IDS_BATTERY_NOT_PRESENT = 69919,
};

// Message kinds of the INS status.
enum : int {
    // InsStatus stores one of these in m_MessageKind by plain assignment, so a new message
    // replaces the former kind. A kind of 0 stands for an inactive INS, or for a completed
    // calibration without errors.
    KIND_UNKNOWN_ERROR = 1, KIND_CALIBRATION_ERROR = 8, KIND_POOR_GNSS = 0x10, KIND_ATTITUDE = 0x200,
    KIND_CALIBRATING = 0x400
};

// Sensor flags of the tilt logs.
enum : int { SENSOR_MAGNETIC_FIELD = 4, SENSOR_NOT_LEVELLED = 8, SENSOR_NOT_READY = 0x10 };

inline unsigned U8(const BYTE* b, int o) { return b[o]; }
// Multi-byte fields are little-endian and are put together byte by byte, so an offset needs no
// alignment: the bytes 2C 01 give 0x012C = 300. None of these readers knows the log's length; the
// caller must have checked it.
inline unsigned U16(const BYTE* b, int o) { return unsigned(b[o]) | unsigned(b[o + 1]) << 8; }
inline DWORD U32(const BYTE* b, int o)
{
    // The widening to DWORD comes before the shift, because a byte of 0x80 or more shifted by 24
    // as a plain int would reach the sign bit.
    return DWORD(b[o]) | DWORD(b[o + 1]) << 8 | DWORD(b[o + 2]) << 16 | DWORD(b[o + 3]) << 24;
}
inline double F32(const BYTE* b, int o)
{
    const DWORD bits = U32(b, o);
    float value;
    // Copying the bits keeps the IEEE pattern intact; a cast of the integer would convert its
    // value instead, and a pointer cast would break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline double F64(const BYTE* b, int o)
{
    const unsigned long long bits = (unsigned long long)U32(b, o) | (unsigned long long)U32(b, o + 4) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// No length is passed in, so the caller's minimum must cover offset + count: RefStationInfo reads
// 32 bytes at 48 and therefore asks for 80.
CString BodyText(const BYTE* b, int offset, int count)
{
    CString out;
    return G2Base::BytesToText(out, b, offset, count);
}

int SystemOfCode(DWORD code)
{
    switch (code) {
    case 0: return G2_SYSTEM_GPS;
    case 1: return G2_SYSTEM_GLONASS;
    case 2: return G2_SYSTEM_SBAS;
    case 5: return G2_SYSTEM_GALILEO;
    case 6: return G2_SYSTEM_BEIDOU;
    case 7: return G2_SYSTEM_QZSS;
    default: return G2_SYSTEM_UNKNOWN;
    }
}

// Serves SatelliteMessage, whose records carry one number and no system field, so the range alone
// decides. Numbers in the gaps, such as 35 or 120, give G2_SYSTEM_UNKNOWN.
int SystemOfNumber(int n)
{
    if (n >= 1 && n <= 32)
        return G2_SYSTEM_GPS;
    if (n >= 38 && n <= 61)
        return G2_SYSTEM_GLONASS;
    if (n >= 71 && n <= 106)
        return G2_SYSTEM_GALILEO;
    if (n >= 131 && n <= 140)
        return G2_SYSTEM_QZSS;
    if (n >= 141 && n <= 203)
        return G2_SYSTEM_BEIDOU;
    return G2_SYSTEM_UNKNOWN;
}

// Satellite id of a BESTSATS or SATVIS2 entry: GLONASS gives its slot.
int SatelliteId(const BYTE* entry, int system)
{
    // For GLONASS the upper two bytes of the id field must be left out: the bytes 05 00 03 00 mean
    // 5, while the full 32-bit read would give 196613.
    return system == G2_SYSTEM_GLONASS ? int(U16(entry, 0)) : int(U32(entry, 0));
}

// A type that is not listed keeps the previous solution, so the caller passes in the value it is
// about to overwrite.
int SolutionOfPositionType(DWORD type, int previous)
{
    switch (type) {
    case 1: case 16: return G2_SOLUTION_AUTONOMOUS;
    case 17: return G2_SOLUTION_DIFFERENTIAL;
    case 18: return G2_SOLUTION_SBAS;
    case 20: return 0x200;
    case 32: case 33: case 34: return G2_SOLUTION_FLOAT;
    case 48: case 49: case 50: return G2_SOLUTION_FIXED;
    case 64: case 65: return 0x400;
    default: return previous;
    }
}

// Four bytes are read: a 16-bit year, then month and day. The time of day is set to midnight.
COleDateTime DateAt(const BYTE* b, int o)
{
    return COleDateTime(int(U16(b, o)), int(U8(b, o + 2)), int(U8(b, o + 3)), 0, 0, 0);
}

CString Loaded(UINT id) { return CString(CLoadStr(id)); }

}   // namespace

// ---- Frames ----

int novatel::FrameLength(const BYTE* bytes, int length)
{
    if (length < 4)
        return 0;
    const int h = bytes[3];
    if (h < kMinHeaderLength)
        return -1;
    if (length < 10)
        return 0;
    return h + int(U16(bytes, 8)) + kCrcLength;
}

int novatel::CheckCrc(const BYTE* frame, int frameLength)
{
    if (frameLength < kMinHeaderLength + kCrcLength)
        return 0;
    // The CRC covers header and body, and its stored value follows directly after them. The
    // minimum length tested above keeps n from falling below a whole header.
    const int n = frameLength - kCrcLength;
    return G2Base::Crc32(n, frame) == U32(frame, n) ? 1 : 0;
}

double novatel::VerticalDop(double pdop, double hdop)
{
    // Uses PDOP² = HDOP² + VDOP²: a PDOP of 2.5 and an HDOP of 1.5 give the root of 6.25 - 2.25,
    // which is 2.0. Rounded inputs can make the difference negative; that gives 0 instead of a
    // NaN.
    const double square = pdop * pdop - hdop * hdop;
    return square > 0.0 ? std::sqrt(square) : 0.0;
}

// ---- Reader ----

NovatelBinaryReader::NovatelBinaryReader(Variant variant, NovatelLogHost& host, NovatelImuState* imu)
    : m_Variant(variant), m_Host(host), m_pImu(imu)
{
}

int NovatelBinaryReader::HandleFrame(const BYTE* frame, int length, int& verdict)
{
    // The length test stands before the sync bytes because || stops at the first true operand, so
    // a short buffer is never indexed.
    if (!frame || length < 3 || frame[0] != novatel::kSync0 || frame[1] != novatel::kSync1 ||
        frame[2] != novatel::kSync2)
        return FRAME_BAD;
    const int n = novatel::FrameLength(frame, length);
    // Both 0 and -1 from FrameLength are refused, so the caller must hand over a whole frame.
    // Bytes after n are ignored. Once this test has passed, the body length at offset 8 is known
    // to fit in the buffer.
    if (n <= 0 || n > length)
        return FRAME_BAD;
    if (m_Variant != COMVIZ && !novatel::CheckCrc(frame, n))
        return FRAME_CRC_MISMATCH;
    const int h = frame[3];
    // The header gives milliseconds of the week. A week has 604,800,000 of them, which fits an
    // int; 345600200 becomes 345600.2 seconds.
    const int milliseconds = static_cast<int>(U32(frame, 16));
    return HandleLog(int(U16(frame, 4)), int(U16(frame, 14)), milliseconds * 0.001, frame + h, int(U16(frame, 8)),
                     verdict);
}

// Returns 1 only for a source table handled by the COMVIZ variant, and only then is verdict
// written. For other logs the caller's verdict stays as it was, including ids that are unknown or
// do not belong to the variant.
int NovatelBinaryReader::HandleLog(int id, int week, double secondsOfWeek, const BYTE* body, int length,
                                   int& verdict)
{
    if (!body || length < 0)
        return 0;
    const bool comViz = m_Variant == COMVIZ;
    switch (id) {
    case novatel::LOG_BESTPOS: BestPos(week, secondsOfWeek, body, length); break;
    case novatel::LOG_PSRDOP: PsrDop(body, length); break;
    case novatel::LOG_BESTVEL: if (comViz) BestVel(body, length); break;
    case novatel::LOG_REFSTATION: if (comViz) RefStation(body, length); break;
    case novatel::LOG_REFSTATIONINFO: if (!comViz) RefStationInfo(body, length); break;
    case novatel::LOG_BSLNXYZ: if (!comViz) BaselineXyz(body, length); break;
    case novatel::LOG_BESTSATS: if (!comViz) BestSats(body, length); break;
    case novatel::LOG_SATVIS2: if (!comViz) SatVis2(body, length); break;
    case novatel::LOG_SATELLITE_MESSAGE: if (comViz) SatelliteMessage(body, length); break;
    case novatel::LOG_SOURCE_TABLE: return comViz ? SourceTable(body, length, verdict) : 0;
    case novatel::LOG_INS_STATUS: if (comViz) InsStatus(body, length); break;
    case novatel::LOG_TILT_SENSOR: if (comViz) TiltSensor(body, length); break;
    case novatel::LOG_TILT_COMPENSATION: if (comViz) TiltCompensation(body, length); break;
    default: break;
    }
    return 0;
}

void NovatelBinaryReader::BestPos(int week, double secondsOfWeek, const BYTE* b, int length)
{
    // The last byte read is the satellite count at 65, hence 66.
    if (length < 66)
        return;
    G2Data& data = m_Host.LogData();
    G2DataPosition& pos = data.m_Position;
    // The fraction of the second is cut off, not rounded: 345600.8 is stored as 345600.
    pos.SetTime(G2Base::GpsTimeToDateTime(week, std::trunc(secondsOfWeek)), 2);
    const DWORD status = U32(b, 0);
    // A status outside this list clears the solution type, but the coordinates below are still
    // stored. Status 19 counts as accepted for COMVIZ alone.
    const bool accepted = status == 0 || status == 13 || (status == 19 && m_Variant == COMVIZ);
    if (!accepted)
        pos.m_SolutionType = G2_SOLUTION_NONE;
    else
        pos.m_SolutionType = SolutionOfPositionType(U32(b, 4), pos.m_SolutionType);
    const double antenna = m_Host.PhaseCentreHeight();
    pos.m_Position.m_Latitude = F64(b, 8);
    pos.m_Position.m_Longitude = F64(b, 16);
    // The log's height belongs to the antenna's phase centre; the stored height is lowered by the
    // antenna height. TiltCompensation adds m_AntennaHeight back, so the two fields must be set
    // together.
    pos.m_Position.m_Height = F64(b, 24) - antenna;
    pos.m_AntennaHeight = antenna;
    pos.m_AntennaHeightKind = 1;
    pos.m_Position.m_SigmaLatitude = F32(b, 40);
    pos.m_Position.m_SigmaLongitude = F32(b, 44);
    pos.m_Position.m_SigmaHeight = F32(b, 48);
    const double age = F32(b, 56);
    // An age of exactly 0 is stored as -1, which keeps it apart from a real age.
    data.m_Correction.m_Age = age == 0.0 ? -1.0 : age;
    data.m_Satellites.m_UsedCount = int(U8(b, 65));
    // Fewer than four satellites overrule whatever type was derived above, so this must come after
    // it. SatelliteMessage and InsStatus later read the resulting type.
    if (data.m_Satellites.m_UsedCount < 4)
        pos.m_SolutionType = G2_SOLUTION_NONE;
    m_Host.CommitLog(1, 0);
}

void NovatelBinaryReader::BestVel(const BYTE* b, int length)
{
    if (length < 44)
        return;
    G2DataPosition& pos = m_Host.LogData().m_Position;
    pos.m_Speed = F64(b, 16);
    pos.m_Course = F64(b, 24);
}

void NovatelBinaryReader::PsrDop(const BYTE* b, int length)
{
    if (length < 12)
        return;
    G2DataSatelliteList& sats = m_Host.LogData().m_Satellites;
    const double pdop = F32(b, 4), hdop = F32(b, 8);
    // A PDOP of 9999 marks the values as not available; all three DOPs then become 0 instead of
    // large numbers.
    if (pdop == 9999.0) {
        sats.m_Pdop = sats.m_Hdop = sats.m_Vdop = 0.0;
        return;
    }
    sats.m_Pdop = pdop;
    sats.m_Hdop = hdop;
    sats.m_Vdop = novatel::VerticalDop(pdop, hdop);
}

void NovatelBinaryReader::RefStation(const BYTE* b, int length)
{
    if (length < 44)
        return;
    G2DataCorrection& c = m_Host.LogData().m_Correction;
    double latitude = 0.0, longitude = 0.0, height = 0.0;
    // When the conversion from earth-centred coordinates fails, the former station position stays,
    // while id and format are still updated.
    if (m_Host.EcefToGeodetic(F64(b, 4), F64(b, 12), F64(b, 20), latitude, longitude, height)) {
        c.m_StationPosition.m_Latitude = latitude;
        c.m_StationPosition.m_Longitude = longitude;
        c.m_StationPosition.m_Height = height;
    }
    c.m_StationId = BodyText(b, 36, 8);
    static const wchar_t* const kFormats[] = {L"", L"RTCM2", L"RTCA", L"CMR", L"RTCM3"};
    const DWORD type = U32(b, 32);
    c.m_Format = type < 5 ? kFormats[type] : L"Unknown";
}

void NovatelBinaryReader::RefStationInfo(const BYTE* b, int length)
{
    if (length < 80)
        return;
    G2DataCorrection& c = m_Host.LogData().m_Correction;
    // With bit 0 of the status word set, a QELMOR log carries nothing to store: the correction is
    // cleared and the rest of the body is not read.
    if (m_Variant == QELMOR && (U32(b, 32) & 1) != 0) {
        c.Clear();
        return;
    }
    c.m_StationPosition.m_Latitude = F64(b, 0);
    c.m_StationPosition.m_Longitude = F64(b, 8);
    c.m_StationPosition.m_Height = F64(b, 16);
    c.m_StationId = BodyText(b, 40, m_Variant == ZEMB ? 5 : 8);
    c.m_StationAntenna = BodyText(b, 48, 32);
    const DWORD type = U32(b, 36);
    static const wchar_t* const kZemb[] = {L"None", L"RTCM", L"RTCA", L"CMR", L"RTCMv3"};
    static const wchar_t* const kQelmor[] = {L"No Data", L"RTCM", L"RTCA", L"CMR", L"RTCM3"};
    // The type indexes a table of five names, so it is bounded first. A type of 5 or more becomes
    // "No Data" for QELMOR; other variants keep the former format.
    if (type < 5)
        c.m_Format = m_Variant == ZEMB ? kZemb[type] : kQelmor[type];
    else if (m_Variant == QELMOR)
        c.m_Format = L"No Data";
}

void NovatelBinaryReader::BaselineXyz(const BYTE* b, int length)
{
    if (length < 44)
        return;
    G2Data& data = m_Host.LogData();
    G2DataPosition& pos = data.m_Position;
    // Builds a row-major 3 x 3 matrix from three standard deviations: the variances land at
    // indexes 0, 4 and 8, the rest is 0. A sigma of 0.02 gives 0.0004.
    for (int i = 0; i < 3; ++i) {
        pos.m_Baseline[i] = F64(b, 8 + 8 * i);
        const double sigma = F32(b, 32 + 4 * i);
        for (int j = 0; j < 3; ++j)
            pos.m_Covariance[3 * i + j] = i == j ? sigma * sigma : 0.0;
    }
    data.m_Correction.SetBaselineLength(pos.m_Baseline[0], pos.m_Baseline[1], pos.m_Baseline[2]);
}

void NovatelBinaryReader::BestSats(const BYTE* b, int length)
{
    if (length < 4)
        return;
    const DWORD count = U32(b, 0);
    // Dividing the remaining length avoids the overflow that 16 * count could have with a huge
    // count. A log of 40 bytes leaves 36, so at most two entries are accepted.
    if (count > DWORD(length - 4) / 16)
        return;
    G2DataSatelliteList& sats = m_Host.LogData().m_Satellites;
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* entry = b + 4 + 16 * i;
        const int system = SystemOfCode(U32(entry, 0));
        // A status word of 0 means the satellite is used in the solution; any other value marks it
        // as not used.
        sats.SetUsed(SatelliteId(entry + 4, system), U32(entry, 8) == 0 ? 1 : 0, system);
    }
}

void NovatelBinaryReader::SatVis2(const BYTE* b, int length)
{
    if (length < 16)
        return;
    const DWORD count = U32(b, 12);
    if (count > DWORD(length - 16) / 40)
        return;
    const int system = SystemOfCode(U32(b, 0));
    G2DataSatelliteList& sats = m_Host.LogData().m_Satellites;
    // Marking comes before the entries are added and RemoveStale after them. A log rejected above
    // returns before either step and leaves the list untouched.
    sats.MarkStale(system);
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* entry = b + 16 + 40 * i;
        const double elevation = F64(entry, 8), azimuth = F64(entry, 16);
        // The negated comparison also catches a NaN elevation, which fails every comparison. The
        // limits keep both casts to int below within range, where an oversized double would be
        // undefined behaviour.
        if (!(elevation >= 0.0) || !std::isfinite(azimuth) || elevation > 90.0 || std::fabs(azimuth) > 1e6)
            continue;
        G2DataSatellite sat;
        sat.m_Number = SatelliteId(entry, system);
        sat.m_Elevation = static_cast<int>(elevation);
        sat.m_Azimuth = static_cast<int>(azimuth);
        sat.m_System = system;
        sats.AddOrUpdate(sat, 1);
    }
    sats.RemoveStale();
}

void NovatelBinaryReader::SatelliteMessage(const BYTE* b, int length)
{
    if (length < 6)
        return;
    const int count = int(U8(b, 0));
    const unsigned signals = U8(b, 5);
    int size = 4;
    // The record size depends on the log: 4 bytes, plus 4 for each of the five low signal bits
    // that is set. A mask of 0x03 gives 12 bytes, so three records need at least 6 + 2 * 12 + 6 =
    // 36 bytes.
    for (int bit = 0; bit < 5; ++bit)
        size += (signals >> bit & 1) ? 4 : 0;
    // Each record is read for its first 6 bytes (number to ratio): a record
    // without signals is 4 bytes long, so the last one must still have 6.
    constexpr int kRead = 6;
    if (count > 0 && 6 + (count - 1) * size + kRead > length)
        return;
    G2Data& data = m_Host.LogData();
    G2DataSatelliteList& sats = data.m_Satellites;
    // The list is rebuilt from this log, so a count of 0 leaves it empty. The length test must
    // stay ahead of this line, or a truncated log would wipe the list.
    sats.RemoveSystem(G2_SYSTEM_ALL);
    const bool autonomous = data.m_Position.m_SolutionType == G2_SOLUTION_AUTONOMOUS;
    for (int i = 0; i < count; ++i) {
        const BYTE* r = b + 6 + i * size;
        int azimuth = int(U16(r, 1));
        while (azimuth >= 360)
            azimuth -= 360;
        const int elevation = int(U8(r, 3));
        // A record with azimuth and elevation both 0 is taken as having no direction and is left
        // out. The test follows the reduction, so an azimuth of 360 counts as 0 too.
        if (azimuth == 0 && elevation == 0)
            continue;
        const unsigned tracking = U8(r, 4);
        const int ratio = int(U8(r, 5));
        G2DataSatellite sat;
        sat.m_Number = int(U8(r, 0));
        sat.m_Azimuth = azimuth;
        sat.m_Elevation = elevation;
        sat.m_Signal[0] = ratio;
        sat.m_System = SystemOfNumber(sat.m_Number);
        // In an autonomous solution a nonzero ratio is enough. Otherwise bit 0 must be set
        // together with at least one of bits 1 to 4 or 7: 0x03 counts as used, 0x01 and 0x02 do
        // not.
        sat.m_Used = autonomous ? (ratio != 0) : ((tracking & 1) != 0 && (tracking & 0x9E) != 0);
        sats.AddOrUpdate(sat, 0);
    }
    const unsigned battery = U8(b, 4);
    // Scales the low six bits to a percentage: 63 gives 6363 / 64 = 99 and 1 gives 1. The result
    // is therefore 0 only for a raw level of 0, which selects the "not present" text.
    const int level = int(battery & 0x3F) * 101 / 64;
    CString text;
    if (level != 0)
        text.Format(L"%d%%", level);
    else
        text = Loaded(IDS_BATTERY_NOT_PRESENT);
    G2DataHardware& hardware = m_Host.Hardware();
    // The top two bits say which battery the level belongs to. They are tested separately, so with
    // both set the same text goes to both entries.
    if (battery & 0x80)
        hardware.m_GroupA[1] = text;
    if (battery & 0x40)
        hardware.m_GroupA[0] = text;
}

int NovatelBinaryReader::SourceTable(const BYTE* b, int length, int& verdict)
{
    std::string text(reinterpret_cast<const char*>(b), static_cast<size_t>(length));
    size_t start = 0;
    for (;;) {
        // Lines end at a carriage return. With CR LF endings the line feed opens the next line,
        // which is why it is filtered out below. Text after the last carriage return is not
        // parsed.
        const size_t cr = text.find('\r', start);
        if (cr == std::string::npos)
            break;
        std::string line;
        for (size_t i = start; i < cr; ++i)
            if (text[i] != '\n' && text[i] != '\r')
                line += text[i];
        start = cr + 1;
        G2DataNTRIPMountpoint record;
        if (G2Internet::ParseSourceTableLine(line, record) == 1)
            m_Host.SourceTable().AddMountpoint(record);
    }
    verdict = 0;
    return 1;
}

void NovatelBinaryReader::InsStatus(const BYTE* b, int length)
{
    if (length < 8 || !m_pImu)
        return;
    const bool active = U8(b, 1) == 1;
    m_pImu->SetInsActive(active ? 1 : 0);
    // Reset on every status log and set again below only in state 4, so TiltCompensation stops
    // correcting the position as soon as calibration is no longer reported complete.
    m_pImu->SetCalibrationComplete(0);
    G2DataPosition& pos = m_Host.LogData().m_Position;
    if (!active) {
        pos.m_MessageKind = 0;
        return;
    }
    // The state is a signed byte: 0xFF must become -1 to reach its case below.
    const int state = static_cast<signed char>(b[2]);
    const int progress = int(U8(b, 3));
    const unsigned errors = U16(b, 4);
    const int motion = int(U8(b, 6));

    CString solution;
    solution.Format(Loaded(IDS_INS_SOLUTION), static_cast<LPCTSTR>(m_Host.SolutionTypeText(pos.m_SolutionType)));
    CString progressLine;
    progressLine.Format(Loaded(IDS_INS_PROGRESS), progress);

    UINT errorText = 0;
    int errorKind = 0;
    if (errors != 0) {
        struct Test {
            unsigned bits;
            UINT text;
            int kind;
        };
        // The table order is the priority, since the first match ends the search: errors 0x0012
        // has bits 1 and 4 set and reports the accelerometer. Bits found in no row, such as bit 3
        // alone, keep the unknown-error text set before the loop.
        static const Test kTests[] = {
            {1u << 0, IDS_INS_ERR_SHAKING, KIND_CALIBRATION_ERROR},
            {1u << 1, IDS_INS_ERR_ACCELEROMETER, KIND_CALIBRATION_ERROR},
            {1u << 2 | 1u << 13, IDS_INS_ERR_POOR_GNSS, KIND_POOR_GNSS},
            {1u << 4, IDS_INS_ERR_HEADING, KIND_CALIBRATION_ERROR},
            {1u << 8, IDS_INS_ERR_ANTENNA_HEIGHT, KIND_CALIBRATION_ERROR},
            {1u << 9, IDS_INS_ERR_LARGE_ANGLE, KIND_CALIBRATION_ERROR},
            {1u << 10, IDS_INS_ERR_ANGLE_CHANGE, KIND_CALIBRATION_ERROR},
            {1u << 12, IDS_INS_ERR_ATTITUDE, KIND_ATTITUDE},
        };
        errorText = IDS_INS_ERR_UNKNOWN;
        errorKind = KIND_UNKNOWN_ERROR;
        for (const Test& test : kTests) {
            if (errors & test.bits) {
                errorText = test.text;
                errorKind = test.kind;
                break;
            }
        }
    }

    UINT first = IDS_INS_UNKNOWN_STATE;
    int kind = KIND_CALIBRATING;
    bool withProgress = true;
    switch (state) {
    case -1: first = IDS_INS_PRESS_START; withProgress = false; break;
    case 0: first = IDS_INS_STATIONARY; break;
    case 1: case 2: first = IDS_INS_STRAIGHT_LINE; break;
    case 3:
        first = motion == 0 ? IDS_INS_STRAIGHT_LINE : motion == 1 ? IDS_INS_SHAKE
              : motion == 2 ? IDS_INS_ROTATE : IDS_INS_UNKNOWN_DYNAMIC;
        break;
    case 4:
        first = IDS_INS_COMPLETE;
        // On completion the error alone decides the kind. Without errors it is 0, and the GNSS
        // solution line is then left out of the message.
        kind = errorKind;
        withProgress = false;
        m_pImu->SetCalibrationComplete(1);
        m_pImu->RestoreRatesAsync();
        break;
    default: break;
    }
    const wchar_t* const separator = L"\n\n";
    CString message = Loaded(first);
    if (kind != 0)
        message += separator + solution;
    if (withProgress)
        message += separator + progressLine;
    if (errorText != 0)
        message += separator + Loaded(errorText);
    pos.m_MessageKind = kind;
    pos.SetMessage(message);
}

void NovatelBinaryReader::TiltSensor(const BYTE* b, int length)
{
    if (length < 24 || !m_pImu)
        return;
    m_pImu->SetMagneticCalibrationStatus(static_cast<signed char>(b[0]));
    m_pImu->SetLevelCalibrationStatus(static_cast<signed char>(b[1]));
    G2DataPosition& pos = m_Host.LogData().m_Position;
    if (U8(b, 2) == 1 || U8(b, 3) == 1)
        pos.m_SensorErrors |= SENSOR_NOT_LEVELLED;
    else
        pos.m_SensorErrors &= ~SENSOR_NOT_LEVELLED;
    // The date at offset 12 is passed first and the one at 8 second.
    m_pImu->SetCalibrationDates(DateAt(b, 12), DateAt(b, 8));
}

void NovatelBinaryReader::TiltCompensation(const BYTE* b, int length)
{
    if (!m_pImu)
        return;
    const DWORD now = m_Host.TickMs();
    const DWORD last = m_pImu->LastTiltLogTick();
    // Logs arriving within 300 ms of the last one taken are dropped. The unsigned difference
    // survives the tick counter's wrap: from 0xFFFFFF00 to 0x64 it is 0x164 = 356 ms, so that log
    // is handled.
    if (last != 0 && now - last < 300)
        return;
    // A last tick of 0 means that no log has been taken yet, so a real tick of 0 is stored as 1.
    m_pImu->SetLastTiltLogTick(now ? now : 1);
    if (length < 80)
        return;
    G2DataPosition& pos = m_Host.LogData().m_Position;
    const NovatelLogHost::TiltSettings tilt = m_Host.Tilt();
    if (U8(b, 0) == 0)
        pos.m_SensorErrors |= SENSOR_NOT_READY;
    else
        pos.m_SensorErrors &= ~SENSOR_NOT_READY;
    const double north = F64(b, 8), east = F64(b, 16), up = F64(b, 24);
    double heading = F64(b, 48), angle2 = F64(b, 56), angle1 = F64(b, 64);
    const double field = F64(b, 72);
    if (m_pImu->ImuModel() == 1) {
        // The inertial board gives pitch (front up positive) and roll (right
        // side down positive), whose signs are the opposite of the program's
        // tilt angles. Its heading is clockwise from north like the
        // program's azimuth and is taken as it is: negated, it would put the
        // levelled tip on the mirror image of the pole's lean.
        angle1 = -angle1;
        angle2 = -angle2;
    } else {
        // The sum is not reduced to a full circle here: 270 goes to SetAzimuth as 450.
        heading += 180.0;
        if (field > tilt.MagneticFieldMax && tilt.TiltCompensated == 1)
            pos.m_SensorErrors |= SENSOR_MAGNETIC_FIELD;
        else
            pos.m_SensorErrors &= ~SENSOR_MAGNETIC_FIELD;
    }
    // Tilt rejection is suspended while the tilt offset screen is open, whatever the setting says.
    const int check = tilt.TiltReject == 1 && !m_Host.TiltOffsetScreenActive() ? 1 : 0;
    pos.SetTilt(1, angle1, angle2, check, tilt.TiltRejectValue);
    pos.SetAzimuth(heading);
    if (m_pImu->CalibrationComplete() == 1 && tilt.Enable == 1) {
        // The receiver firmware's own degree factors (pi as 3.1415926).
        constexpr double kToRadians = 0.017453292222222222;
        constexpr double kToDegrees = 57.295780490442965;
        const double phi = pos.m_Position.m_Latitude * kToRadians;
        // Adding the antenna height restores the phase-centre height that BestPos lowered, because
        // the offsets start from the antenna. Latitude, longitude and height are those of the
        // latest BESTPOS log.
        const double h = pos.m_Position.m_Height + pos.m_AntennaHeight;
        const double s = std::sin(phi);
        const double w = std::sqrt(1.0 - 0.0066943799901413165 * s * s);
        const double lambda =
            (east / std::cos(phi) / (6378137.0 / w + h) + pos.m_Position.m_Longitude * kToRadians) * kToDegrees;
        // Metres become radians by division by the WGS84 radius of curvature plus height: the
        // meridian radius for north, the prime vertical radius times cos(phi) for east. At the
        // equator w is 1, so 2 m north at height 0 adds 2 / 6335439.3 rad, about 0.0000181
        // degrees.
        const double latitude = (north / (6335439.3272928195 / (w * w * w) + h) + phi) * kToDegrees;
        pos.SetPrecision(latitude, lambda, h + up, 0, 0.0, 0.0, 0.0);
    }
    // Reached without a completed calibration too, so the tilt and azimuth set above are committed
    // even when the position was not corrected.
    m_Host.CommitLog(0, 1);
}
