// The Oskavel receive splitter, the binary logs both Oskavel drivers read,
// and the NovAtel-compatible driver G2Oskavel.
#include "G2Oskavel.h"

#include "G2.h"
#include "G2CHC.h"
#include "Encoding.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LinkClock.h"
#include "LoadStr.h"
#include "SurveyUtility.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr UINT IDS_SETTING_FORMAT = 15150;
constexpr UINT IDS_TESTING_INTERNET = 72101;
constexpr UINT IDS_STARTING_NTRIP_SERVER = 72102;

// Joins the bytes low byte first, so 0x2A 0x00 reads as 42 whatever the alignment. Like the three
// readers below it checks no bounds: callers test the length first.
inline unsigned U16(const BYTE* b, int o) { return unsigned(b[o]) | unsigned(b[o + 1]) << 8; }
inline DWORD U32(const BYTE* b, int o)
{
    return DWORD(b[o]) | DWORD(b[o + 1]) << 8 | DWORD(b[o + 2]) << 16 | DWORD(b[o + 3]) << 24;
}
// The bits are copied rather than the pointer cast, which avoids alignment and aliasing trouble.
// The result is a double but has only the precision of a float.
inline double F32(const BYTE* b, int o)
{
    const DWORD bits = U32(b, o);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
// Copies the eight bytes in the machine's own order, so unlike U16 and U32 it needs a
// little-endian host.
inline double F64(const BYTE* b, int o)
{
    double value;
    std::memcpy(&value, b + o, sizeof value);
    return value;
}

// Tab, CR, LF and all bytes from 0x7F up are not text; the splitter relies on this to tell lines
// from binary logs.
bool IsText(BYTE c) { return c >= 0x20 && c <= 0x7E; }

// The solution type of a BESTPOS position type; other types keep `keep`.
int SolutionOfPositionType(DWORD type, int keep)
{
    switch (type) {
    case 1: case 16: return G2_SOLUTION_AUTONOMOUS;
    case 17: return G2_SOLUTION_DIFFERENTIAL;
    case 18: return G2_SOLUTION_SBAS;
    case 20: return 0x200;
    case 32: case 33: case 34: return G2_SOLUTION_FLOAT;
    case 48: case 49: case 50: return G2_SOLUTION_FIXED;
    case 64: case 65: return 0x400;
    default: return keep;
    }
}

// Up to `n` bytes of text at the offset, ending at a zero byte.
CString BodyText(const BYTE* b, int offset, int n)
{
    CString text;
    for (int i = 0; i < n && b[offset + i] != 0; ++i)
        text += wchar_t(b[offset + i]);
    return text;
}

void Status(UINT textId)
{
    GnssServices::Get().SetWaitStatus(CString(CLoadStr(textId)));
}

std::string Utf8(const CString& text)
{
    return vl::enc::ToUtf8(std::wstring(text.GetString(), std::size_t(text.GetLength())));
}

}   // namespace

// ---- Splitter ----

void OskavelSplitter::Append(const BYTE* bytes, int length)
{
    // A block that fills the buffer by itself replaces everything held, and only its last
    // kCapacity bytes are kept. The scan position must go back to 0, since it referred to bytes
    // that are gone.
    if (length >= kCapacity) {
        std::memcpy(m_Buffer.data(), bytes + (length - kCapacity), kCapacity);
        m_Start = 0;
        m_End = kCapacity;
        m_LineScanned = 0;
        return;
    }
    // New bytes win over old ones: with 10 bytes of room and 25 arriving, the 15 oldest are
    // dropped.
    const int excess = Pending() + length - kCapacity;
    if (excess > 0)
        Drop(excess);
    // Held bytes move to the front only when the new ones would run past the end of the array, so
    // most of the time nothing is copied twice. The two ranges can overlap, hence memmove.
    if (m_End + length > int(m_Buffer.size())) {
        std::memmove(m_Buffer.data(), m_Buffer.data() + m_Start, std::size_t(Pending()));
        m_End -= m_Start;
        m_Start = 0;
    }
    std::memcpy(m_Buffer.data() + m_End, bytes, std::size_t(length));
    m_End += length;
}

// Takes messages off the front of the buffer until it is empty or holds only an incomplete one,
// which waits for the next call. Returns 1 when at least one line answered the command; verdict
// changes only then, and the last answering line decides it. The sinks get pointers into the
// buffer, valid only during the call because the bytes are dropped right after. A null or empty
// block just looks again at what is held.
int OskavelSplitter::Feed(const BYTE* bytes, int length, const Sink& sink, int& verdict)
{
    if (bytes && length > 0)
        Append(bytes, length);
    int result = 0;
    for (;;) {
        const int held = Pending();
        if (held <= 0)
            break;
        const BYTE* b = m_Buffer.data() + m_Start;
        const BYTE first = b[0];
        if (IsText(first)) {
            // A text line: printable bytes up to its CR.
            int i = m_LineScanned > 0 ? m_LineScanned : 0;
            bool broken = false, complete = false;
            for (; i < held; ++i) {
                const BYTE c = b[i];
                if (IsText(c))
                    continue;
                if (c == 0x0D) {
                    complete = true;
                    break;
                }
                // Zero bytes inside a version line are tolerated when the option is set, and stay
                // part of the line handed on. The test i > 4 also ensures that the four compared
                // bytes are there.
                if (c == 0 && m_VersionZeros && i > 4 && std::memcmp(b, "#ver", 4) == 0)
                    continue;
                broken = true;
                break;
            }
            if (complete) {
                // The sink works on a copy, so a line that does not answer the command cannot
                // disturb the caller's verdict.
                int lineVerdict = verdict;
                if (sink.Line && sink.Line(b, i, lineVerdict) == 1) {
                    result = 1;
                    verdict = lineVerdict;
                }
                // Removes the text but leaves the CR, which is no text and is dropped as a stray
                // byte on a later pass. After "<OK" CR LF the sink sees three bytes, the CR goes
                // next, and the LF stays held alone until more bytes come.
                Drop(i);
                continue;
            }
            // The byte that broke the line is kept and examined next as a possible start, so a
            // binary log directly after some stray text is not lost.
            if (broken) {
                Drop(i);
                continue;
            }
            // Remembers how far the line has been checked, so the next call starts at the new
            // bytes instead of reading a long line again from its beginning.
            m_LineScanned = held;
            break;
        }
        if (first >= 0xAA) {
            if (held < 2)
                break;
            // Only the first byte goes, because the second may itself begin a message. Below,
            // after a wrong third byte, two are dropped and the third is looked at again.
            if (b[1] != 0x44) {
                Drop(1);
                continue;
            }
            if (held < 3)
                break;
            if (b[2] != 0x12) {
                Drop(2);
                continue;
            }
            // The body length sits in bytes 8 and 9, so the frame's size cannot be worked out
            // before these have arrived.
            if (held < 11)
                break;
            // The frame is header, body and four closing bytes: a header of 28 and a body of 72
            // make 104. The closing bytes are counted here but not handed to the sink.
            const int h = b[3];
            const int l = int(U16(b, 8));
            const int n = h + l + 4;
            // A frame that can never complete (longer than the buffer, or a
            // header too short for the time fields) would hold every later
            // message until the buffer overflows: drop its first sync byte
            // and look for the next message.
            if (n > kCapacity || h < 20) {
                Drop(1);
                continue;
            }
            if (held < n)
                break;
            // The header gives milliseconds of the week and the sink gets seconds: 345600500
            // becomes 345600.5. These bytes end at offset 19, which is why the header has to be at
            // least 20 long.
            const int milliseconds = int(U32(b, 16));
            if (sink.Log)
                sink.Log(int(U16(b, 4)), int(U16(b, 14)), milliseconds * 0.001, b + h, l);
            Drop(n);
            continue;
        }
        // Any other byte is dropped, unless it is the only byte held.
        if (held == 1)
            break;
        Drop(1);
    }
    return result;
}

// Comma, semicolon and asterisk all separate, and empty fields are kept so that positions stay
// fixed: "#X,1;;2*ab" gives "#X", "1", "", "2" and "ab". An empty line gives one empty field, so
// the result has at least one entry.
std::vector<std::string> OskavelFields(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ',' || c == ';' || c == '*')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// ---- Binary logs ----

void OskavelReadLog(const OskavelLogContext& context, int id, int week, double secondsOfWeek, const BYTE* b,
                    int length, bool satellites)
{
    // Each case below tests the body length before it reads and leaves the record alone when the
    // body is too short. Only log 42 commits; the others fill the working record, and their values
    // go out with a later position.
    if (!context.Data || !b || length < 0)
        return;
    G2Data& data = *context.Data;
    switch (id) {
    case 42: {
        // The last byte read is the satellite count at offset 65, so 66 bytes are needed.
        if (length < 66)
            return;
        G2DataPosition& pos = data.m_Position;
        // The fraction of the second is cut off: 345600.5 is stored as 345600.
        pos.SetTime(G2Base::GpsTimeToDateTime(week, std::trunc(secondsOfWeek)), 2);
        const DWORD status = U32(b, 0);
        // With status 0 or 13 the position type decides; any other status means no solution. An
        // unlisted type keeps the solution of the previous log. The coordinates are stored and
        // committed in each case.
        if (status != 0 && status != 13)
            pos.m_SolutionType = G2_SOLUTION_NONE;
        else
            pos.m_SolutionType = SolutionOfPositionType(U32(b, 4), pos.m_SolutionType);
        const double antenna = context.PhaseCentreHeight;
        pos.m_Position.m_Latitude = F64(b, 8);
        pos.m_Position.m_Longitude = F64(b, 16);
        double height = F64(b, 24);
        // The log's height is above the geoid unless the context says that it is already
        // ellipsoidal. A height of 100.0 with an undulation of 45.0 and an antenna of 2.0 gives
        // 100.0 + 45.0 - 2.0 = 143.0 at the mark.
        if (!context.EllipsoidalHeights) {
            const float undulation = float(F32(b, 32));
            if (context.Undulation)
                *context.Undulation = undulation;
            height += undulation;
        }
        pos.m_Position.m_Height = height - antenna;
        pos.m_AntennaHeight = antenna;
        pos.m_AntennaHeightKind = 1;
        pos.m_Position.m_SigmaLatitude = F32(b, 40);
        pos.m_Position.m_SigmaLongitude = F32(b, 44);
        pos.m_Position.m_SigmaHeight = F32(b, 48);
        const double age = F32(b, 56);
        // An age of zero or less, above 200, or not a number is stored as -1. The isfinite test is
        // needed because comparisons with NaN are false.
        data.m_Correction.m_Age = age <= 0.0 || age > 200.0 || !std::isfinite(age) ? -1.0 : age;
        data.m_Satellites.m_UsedCount = int(b[65]);
        // Must follow the choice of type above, since it overrides it: fewer than four satellites
        // used means no solution, whatever type was reported.
        if (data.m_Satellites.m_UsedCount < 4)
            pos.m_SolutionType = G2_SOLUTION_NONE;
        // Called once all position fields are set, so what is published belongs to one log. The
        // expiry of satellite systems comes after it and takes effect on the working record only
        // then.
        if (context.Commit)
            context.Commit(1, 0);
        if (context.EllipsoidalHeights)
            data.m_Satellites.ExpireSystems();
        return;
    }
    // Speed and course take bytes 16 to 31; the limit of 44 asks for more of the body than is
    // read.
    case 99:
        if (length >= 44) {
            data.m_Position.m_Speed = F64(b, 16);
            data.m_Position.m_Course = F64(b, 24);
        }
        return;
    case 174: {
        if (length < 12)
            return;
        G2DataSatelliteList& sats = data.m_Satellites;
        const double pdop = F32(b, 4), hdop = F32(b, 8);
        // 9999 marks a DOP that is not available; a float holds it exactly, so the equality test
        // is reliable. All three values are then cleared together.
        if (pdop == 9999.0) {
            sats.m_Pdop = sats.m_Hdop = sats.m_Vdop = 0.0;
            return;
        }
        sats.m_Pdop = pdop;
        sats.m_Hdop = hdop;
        // PDOP squared is the sum of the squares of HDOP and VDOP: 2.5 and 1.5 give 6.25 - 2.25 =
        // 4, so VDOP is 2.0. Rounding can make the difference negative, and the test keeps that
        // from the square root.
        const double square = pdop * pdop - hdop * hdop;
        sats.m_Vdop = square > 0.0 ? std::sqrt(square) : 0.0;
        return;
    }
    case 175: {
        if (length < 44)
            return;
        G2DataCorrection& c = data.m_Correction;
        double latitude = 0.0, longitude = 0.0, height = 0.0;
        // When the conversion is missing or fails, the station keeps its previous coordinates,
        // while its ID and format are still updated below.
        if (context.ToGeodetic && context.ToGeodetic(F64(b, 4), F64(b, 12), F64(b, 20), latitude, longitude, height)) {
            c.m_StationPosition.m_Latitude = latitude;
            c.m_StationPosition.m_Longitude = longitude;
            c.m_StationPosition.m_Height = height;
        }
        c.m_StationId = BodyText(b, 36, 8);
        static const wchar_t* const kFormats[] = {L"", L"RTCM2", L"RTCA", L"CMR", L"RTCM3"};
        const DWORD type = U32(b, 32);
        // The type is tested before it is used as an index; 5 and above read as "Unknown".
        c.m_Format = type < 5 ? kFormats[type] : L"Unknown";
        return;
    }
    case 1043: {
        // G2Oskavel passes false for satellites and fills its list from the GSA and GSV sentences
        // instead.
        if (!satellites || length < 16)
            return;
        const DWORD code = U32(b, 0);
        const int system = code == 0 ? G2_SYSTEM_GPS : code == 1 ? G2_SYSTEM_GLONASS : code == 2 ? G2_SYSTEM_SBAS
                           : code == 5 ? G2_SYSTEM_GALILEO : code == 6 ? G2_SYSTEM_BEIDOU : G2_SYSTEM_UNKNOWN;
        G2DataSatelliteList& sats = data.m_Satellites;
        if (U32(b, 4) == 0) {
            sats.ClearUsed(system);
            return;
        }
        if (system == G2_SYSTEM_UNKNOWN)
            return;
        // The count must fit the body: 16 + 40 N <= L.
        const DWORD count = U32(b, 12);
        // Dividing the room instead of multiplying the count avoids an overflow for a huge count.
        // A body of 96 bytes has room for (96 - 16) / 40 = 2 entries, so a count of 3 is refused
        // before the list is touched.
        if (count > DWORD(length - 16) / 40)
            return;
        // MarkStale and RemoveStale enclose the loop and belong together; a return added between
        // them would leave the list half updated.
        sats.MarkStale(system);
        for (DWORD i = 0; i < count; ++i) {
            const BYTE* entry = b + 16 + 40 * i;
            const double elevation = F64(entry, 8), azimuth = F64(entry, 16);
            G2DataSatellite sat;
            // GLONASS numbers are moved up by 64, into the range NMEA uses for them: 5 becomes 69.
            sat.m_Number = int(U16(entry, 2)) + (system == G2_SYSTEM_GLONASS ? 64 : 0);
            // Converting a NaN or a value too large for an int is undefined in C++, so such angles
            // are stored as 0. Others lose their fraction.
            sat.m_Elevation = std::isfinite(elevation) && std::fabs(elevation) < 1e6 ? int(elevation) : 0;
            sat.m_Azimuth = std::isfinite(azimuth) && std::fabs(azimuth) < 1e6 ? int(azimuth) : 0;
            sat.m_System = system;
            sats.AddOrUpdate(sat, 1);
        }
        sats.RemoveStale();
        return;
    }
    default:
        return;
    }
}

// ---- G2Oskavel ----

G2Oskavel::G2Oskavel()
{
    m_ReceiverSystems = 44;
}

// The threads must end here, while the object is still a whole G2Oskavel: the reader thread calls
// ParseData and uses the splitter.
G2Oskavel::~G2Oskavel()
{
    StopThreads();
}

// Appends the line end and returns the result of SendCommand, where 0 means accepted. The public
// methods of this class turn that into 1 for success. A null text sends just the line end.
int G2Oskavel::SendLine(const char* text, int timeoutSeconds, int tries, bool secret)
{
    std::string line = text ? text : "";
    line += "\r\n";
    return SendCommand(line.data(), int(line.size()), timeoutSeconds, tries, 1000, secret);
}

// Lets a sequence run to its end while refusals are only counted; the caller judges the total.
bool G2Oskavel::Sent(const char* text, int& failures)
{
    if (SendLine(text) == 0)
        return true;
    ++failures;
    return false;
}

// Text beyond 511 characters is cut off, so formats and arguments must stay well below that.
bool G2Oskavel::SentF(int& failures, const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return Sent(buffer, failures);
}

int G2Oskavel::InitConnection()
{
    // The splitter belongs to the reader thread, which may already run:
    // it is not touched here.
    m_Port.SetFrameMode(vl::links::kModeRaw, 0);
    SendLine("unlogall");
    // Success here needs the version log itself: ParseReplyLine does not take a bare "<OK" as the
    // answer to this command. The result of the command before it is ignored.
    return SendLine("log versiona\r\n") == 0 ? 1 : 0;
}

int G2Oskavel::ConfigureReceiver()
{
    // Notices are switched off while the setup commands run and back on at the end. Any early
    // return added in between would leave them off.
    m_Port.InactivityNotices = 0;
    m_Port.InactivitySeconds = 5;
    CString none;
    SetAntenna(none);
    SetElevationMask();
    QueryReceiverInfo();
    // With a user undulation of 0 the receiver reports ellipsoidal heights in its position log.
    // LogContext declares them as such, so the two must be changed together.
    SendLine("undulation user 0");
    SendLine("thisantennapco none");
    m_Port.InactivityNotices = 1;
    return 1;
}

int G2Oskavel::Shutdown(int stopOutputs, int powerOff)
{
    return ShutdownStopOutputs(*this, stopOutputs, powerOff);
}

int G2Oskavel::SetElevationMask()
{
    const auto profile = Profile();
    // The fraction is cut off, so 12.7 sends 12; without a profile the mask is 10.
    const int mask = profile ? int(profile->GetTolerance().SVElevation) : 10;
    char line[64];
    std::snprintf(line, sizeof line, "ecutoff %d\r\n", mask);
    return SendLine(line) == 0 ? 1 : 0;
}

int G2Oskavel::QueryReceiverInfo()
{
    return SendLine("log versiona\r\n") == 0 ? 1 : 0;
}

// Rate code 2 gives 0.5 s, code 4 gives 0.2 s, and any other code 1.0 s. The binary logs requested
// here are read by OskavelReadLog and the NMEA ones by ParseReplyLine. All lines are sent even if
// one fails, and the result is 1 when none did.
int G2Oskavel::StartDataOutput()
{
    SetCancel(0);
    const auto profile = Profile();
    const int rate = profile ? profile->PositionUpdateRate : 1;
    const double interval = rate == 2 ? 0.5 : rate == 4 ? 0.2 : 1.0;
    int failures = 0;
    SentF(failures, "log bestposb ontime %.1f", interval);
    SentF(failures, "log bestvelb ontime %.1f", interval);
    SentF(failures, "log psrdopb ontime %.1f", interval);
    for (const char* line : {"log gpgsa ontime 5", "log gpgsv ontime 5", "log refstationb ontime 5", "log gpntr ontime 1"})
        Sent(line, failures);
    return failures == 0 ? 1 : 0;
}

int G2Oskavel::StopDataOutput()
{
    return SendLine("unlogall thisport") == 0 ? 1 : 0;
}

// The code passed in is not used: StartDataOutput takes the rate from the profile, so the profile
// must already hold the new one. Returns 1 even when a command failed.
int G2Oskavel::RestartDataOutput(int rateCode)
{
    (void)rateCode;
    StopDataOutput();
    StartDataOutput();
    return 1;
}

int G2Oskavel::ResetRtk()
{
    return SendLine("rtkcommand reset") == 0 ? 1 : 0;
}

int G2Oskavel::GetNtripSourceTable(int argument)
{
    (void)argument;
    return ChcGetNtripSourceTable(*this);
}

int G2Oskavel::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    return ChcConnectNtrip(*this, mountPoint, sendNmea);
}

// Pauses the outputs, sets up the link, then sets the rover (mode 1) or base (mode 2) format, and
// resumes the outputs. Failures are counted on the way; the restart and the notices follow
// regardless of the count.
int G2Oskavel::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    const auto profile = Profile();
    m_Port.InactivityNotices = 0;
    StopDataOutput();
    int failures = 0;
    switch (profile->Correction.Mode) {
    case 2:
        SentF(failures, "com com2 %d", profile->Correction.Port.Baud);
        break;
    case 1024: {
        const structProfileG2& net = *profile;
        Status(IDS_TESTING_INTERNET);
        switch (net.Internet.Mode) {
        case 4:
            m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
            m_Internet.SetTcpClient(Utf8(ProfileText(net.Network.IPAddress)).c_str(),
                                    static_cast<unsigned short>(net.Network.Port),
                                    Utf8(ProfileText(net.Network.Username)).c_str(),
                                    Utf8(ProfileText(net.Network.Password)).c_str(), net.Network.NMEA);
            if (m_Internet.Start(4) != 1)
                ++failures;
            break;
        // This mode only fetches the source table; the connection to a mount point is made by
        // ConnectNtrip.
        case 8:
            Status(IDS_TESTING_INTERNET);
            m_Internet.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
            if (m_Internet.GetSourceTable(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(),
                                          static_cast<unsigned short>(net.NTRIP.Port), &m_SourceTable, nullptr,
                                          nullptr) != 1)
                ++failures;
            break;
        case 16:
            Status(IDS_STARTING_NTRIP_SERVER);
            // Set before SetBaseMode runs further down, which puts this name into the log commands
            // that send corrections to the port.
            m_OutputPortName = "com2";
            SentF(failures, "com com2 %d", profile->Correction.Port.Baud);
            m_Internet.SetRelayMode(G2Internet::RELAY_PORT);
            m_Internet.SetLinkOptions(net.Internet.DataPort, profile->Correction.Port.Baud, 8, 1, 0);
            // The server is started only when its settings were accepted; either failure adds one
            // to the count.
            if (!m_Internet.SetNtripServer(Utf8(ProfileText(net.NTRIP.IPAddress)).c_str(),
                                           static_cast<unsigned short>(net.NTRIP.Port),
                                           Utf8(ProfileText(net.NTRIP.CasterMountpoint)).c_str(),
                                           Utf8(ProfileText(net.NTRIP.Password)).c_str()) ||
                m_Internet.Start(16) != 1)
                ++failures;
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    // The format is set only over a link that came up without failures, so a broken link does not
    // change the receiver's mode.
    if (failures == 0) {
        if (mode == 1) {
            Status(IDS_SETTING_FORMAT);
            if (SetRoverMode(profile->Correction.Message) != 1)
                ++failures;
        } else if (mode == 2) {
            Status(IDS_SETTING_FORMAT);
            if (SetBaseMode(profile->Reference.Latitude, profile->Reference.Longitude, profile->Reference.Height,
                            profile->Reference.ID, profile->Correction.Message) != 1)
                ++failures;
        }
    }
    StartDataOutput();
    SetDataLinkSetUp(1);
    m_Port.InactivityNotices = 1;
    return failures == 0 ? 1 : 0;
}

int G2Oskavel::StopDataLink()
{
    m_Internet.Close();
    SetDataLinkSetUp(0);
    // Sent only when a version reply has shown that the receiver answers on COM1. Clearing com2
    // then does not touch the logs of the port in use.
    if (m_ControllerOnCom1.load() == 1)
        SendLine("unlogall com2");
    return 1;
}

// Neither the format nor the replies matter here: the receiver is told to pick its correction
// source itself, and the result is 1 in any case.
int G2Oskavel::SetRoverMode(int format)
{
    (void)format;
    SendLine("fix none");
    SendLine("rtksource auto any");
    return 1;
}

// Returns an empty text when the profile, configuration or antenna is missing or the name is
// blank; SetBaseMode then leaves the command out.
std::string G2Oskavel::AntennaTypeCommand()
{
    const auto profile = Profile();
    CGPSConfig* config = GetConfig();
    if (!profile || !config)
        return std::string();
    const Antenna* antenna = config->GetAntennaList().FindById(profile->Antenna.Model);
    std::string code = antenna ? Utf8(antenna->NgsRecord.Left(16)) : std::string();
    if (code.find_first_not_of(' ') == std::string::npos)
        return std::string();
    // Makes the name exactly 16 bytes wide, so a name of 10 bytes gets six spaces before " NONE
    // 0".
    code.resize(16, ' ');
    return "thisantennatype " + code + " NONE 0";
}

// The message in the profile, not the format argument, selects the row of the table. A message
// without a row sends no position and no logs, and the result then depends on the first commands
// alone.
int G2Oskavel::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    const auto profile = Profile();
    CGPSConfig* config = GetConfig();
    int failures = 0;
    // Clears the port first, so logs of an earlier format do not go on beside the new ones.
    Sent("unlogall com2", failures);
    const std::string antenna = AntennaTypeCommand();
    if (!antenna.empty())
        Sent(antenna.c_str(), failures);
    struct Row {
        int format, kind;
        const char* txid;
        std::vector<const char*> logs;
    };
    // Each row holds the message code, the kind passed to GetAntennaHeight, the ID type for
    // dgpstxid, and log commands whose %s takes the output port. Message 8 on com2 sends "log com2
    // cmrobsb ontime 1.0" and "log com2 cmrplusb ontime 1.0".
    static const Row kRows[] = {
        {2, 2, "rtcmv3", {"log %s rtcm1004b ontime 1", "log %s rtcm1005b ontime 5", "log %s rtcm1012b ontime 1", "log %s rtcm1033b ontime 10"}},
        {4, 1, "cmr", {"log %s cmrobsb ontime 1.0", "log %s cmrrefb ontime 10.0"}},
        {8, 1, "cmr", {"log %s cmrobsb ontime 1.0", "log %s cmrplusb ontime 1.0"}},
        {32, 2, "rtcmv3", {"log %s rtcm1005b ontime 5", "log %s rtcm1033b ontime 10", "log %s rtcm1074b ontime 1", "log %s rtcm1084b ontime 1", "log %s rtcm1124b ontime 1"}},
        {64, 2, "rtcmv3", {"log %s rtcm1005b ontime 5", "log %s rtcm1033b ontime 10", "log %s rtcm1075b ontime 1", "log %s rtcm1085b ontime 1", "log %s rtcm1125b ontime 1"}},
    };
    const int message = profile ? profile->Correction.Message : 0;
    for (const Row& row : kRows) {
        if (row.format != message)
            continue;
        // The antenna height is added to the height of the mark, so 100.000 with an antenna height
        // of 1.800 sends 101.800. It is the reverse of the subtraction made for log 42.
        const double h = height + (config ? config->GetAntennaHeight(row.kind) : 0.0);
        SentF(failures, "fix position %.10lf %.10lf %.3lf", latitude, longitude, h);
        SentF(failures, "dgpstxid %s %d", row.txid, stationId);
        for (const char* log : row.logs) {
            char line[128];
            std::snprintf(line, sizeof line, log, m_OutputPortName.c_str());
            Sent(line, failures);
        }
    }
    return failures == 0 ? 1 : 0;
}

int G2Oskavel::DefaultAntennaId()
{
    const auto profile = Profile();
    return profile && profile->Mode == 4 ? 101 : 0;
}

// The context points to the working record and captures this driver, so it must not outlive it.
// Undulation is not set, since heights count as ellipsoidal here and OskavelReadLog does not use
// it.
OskavelLogContext G2Oskavel::LogContext()
{
    OskavelLogContext context;
    context.Data = &m_WorkingData;
    CGPSConfig* config = GetConfig();
    context.PhaseCentreHeight = config ? config->GetAntennaHeight(1) : 0.0;
    context.EllipsoidalHeights = 1;
    // Gives 0 when no manager or position object exists, and the reader then keeps the old station
    // coordinates.
    context.ToGeodetic = [](double x, double y, double z, double& lat, double& lon, double& h) {
        G2* manager = G2::GetActive();
        CGPSPosition* position = manager ? manager->GetPosition() : nullptr;
        return position && position->CartesianToGeodetic(x, y, z, &lat, &lon, &h) == CGPSPosition::CONVERTED ? 1 : 0;
    };
    context.Commit = [this](int newFix, int tilt) { CommitPosition(newFix, tilt); };
    return context;
}

// Feeds the received bytes to the splitter and sends lines to ParseReplyLine and binary logs to
// OskavelReadLog. One call may complete several messages, or none.
int G2Oskavel::ParseData(const char* frame, int length, int& verdict)
{
    OskavelSplitter::Sink sink;
    sink.Line = [this](const BYTE* line, int n, int& v) { return ParseReplyLine(line, n, v); };
    bool contextMade = false;
    OskavelLogContext context;
    sink.Log = [&](int id, int week, double seconds, const BYTE* body, int n) {
        // Built at the first binary log of a call and reused for the rest of it. Calls with only
        // text skip the work, and a changed antenna height takes effect with the next call.
        if (!contextMade) {
            context = LogContext();
            contextMade = true;
        }
        OskavelReadLog(context, id, week, seconds, body, n, false);
    };
    return m_Splitter.Feed(reinterpret_cast<const BYTE*>(frame), length, sink, verdict);
}

// Compares a line with the last command sent. A return of 1 comes with verdict 0, accepted; an
// error reply gets no verdict here and returns 0 like any unrelated line. Sentences update the
// working record and also return 0, since the receiver sends them unasked.
int G2Oskavel::ParseReplyLine(const BYTE* bytes, int length, int& verdict)
{
    const std::string line(reinterpret_cast<const char*>(bytes), std::size_t(length));
    CString r;
    for (char c : line)
        r += wchar_t(static_cast<unsigned char>(c));
    // The length is clamped to the command buffer, and the copy is put in lower case so that the
    // prefixes below match however the command was written.
    std::string last(m_LastCommand, std::size_t(std::max(0, std::min(m_LastCommandLength, kCommandSize))));
    for (char& c : last)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto begins = [&](const char* prefix) { return last.compare(0, std::strlen(prefix), prefix) == 0; };
    if (line.compare(0, 3, "<OK") == 0) {
        // Prefixes of commands for which "<OK" is the whole answer; "unlogall" also covers
        // "unlogall com2". Periodic logs are accepted through " ontime" below. A new command must
        // match one of these tests, or its "<OK" is not taken as an answer.
        static const char* const kAcknowledged[] = {"unlogall", "undulation ", "thisantennapco ", "thisantennatype ",
                                                    "rtkcommand ", "rtksource ", "fix ", "dgpstxid ", "com com",
                                                    "interfacemode ", "saveconfig", "log comconfiga"};
        bool ack = false;
        for (const char* p : kAcknowledged)
            ack = ack || begins(p);
        ack = ack || (begins("log ") && last.find(" ontime") != std::string::npos) ||
              last.find("ecutoff") != std::string::npos;
        if (ack) {
            verdict = 0;
            return 1;
        }
    }
    const int fields = G2Base::CountFields(r);
    CString name;
    G2Base::GetField(r, 1, name);
    if (fields > 1 && name == L"#VERSIONA" && begins("log versiona")) {
        // Noted for StopDataLink; this method sets the flag but does not clear it.
        if (line.find(",COM1,") != std::string::npos)
            m_ControllerOnCom1 = 1;
        // Field numbers of the version line in the order the hardware record keeps them: its entry
        // 0 takes field 14, entry 1 field 12, and entry 5 field 15.
        static const int kFields[] = {14, 12, 16, 18, 17, 15};
        for (int i = 0; i < 6; ++i) {
            CString text;
            G2Base::GetField(r, kFields[i], text);
            m_Hardware.m_GroupB[i] = text;
        }
        verdict = 0;
        return 1;
    }
    if (fields > 1 && name == L"$GPNTR") {
        double dx = 0, dy = 0, dz = 0;
        // All three components must be readable. If one is not, the baseline is cleared rather
        // than left at the value of an earlier sentence.
        if (G2Base::GetFieldDouble(r, 5, dx) && G2Base::GetFieldDouble(r, 6, dy) && G2Base::GetFieldDouble(r, 7, dz))
            m_WorkingData.m_Correction.SetBaselineLength(dx, dy, dz);
        else
            m_WorkingData.m_Correction.ClearBaselineLength();
        return 0;
    }
    // Looks for the sentence type anywhere in the first field, so both "$GPGSA" and "$GNGSA" are
    // taken.
    if (name.Find(L"GSA") >= 0)
        m_WorkingData.m_Satellites.ParseGSA(r, 1);
    else if (name.Find(L"GSV") >= 0)
        m_WorkingData.m_Satellites.ParseGSV(r);
    return 0;
}
