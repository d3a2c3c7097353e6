// The newer proprietary-sentence receivers of the simulator: configuration
// flags and sets, the device listing, the streamed positions with latency,
// covariance, systems and tilt, the receiver information, the radio's
// settings, the modem's notices and the recordings in two directories.
#include "LeicaSim.h"

#include "LeicaSimText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace gnsssim {

namespace {

// A DIR reply carries at most this many files. A directory of 25 goes out as a block of 20 marked
// "0" and one of 5 marked "1", the end of the listing.
constexpr std::size_t kLc2DirBlock = 20;
constexpr int kLc2LogDirectory = 104, kLc2RinexDirectory = 126;
// POS content flags.
constexpr int kLc2Covariance = 0x40, kLc2Systems = 0x80, kLc2Tilt = 0x100;
// The receiver's own antenna model: its measuring point's depth below the
// reference point and its L1 phase centre above that point (m).
constexpr double kLc2ModelPointUp = 0.255, kLc2ModelL1Up = 0.062;

struct Lc2Device {
    int Type;   // 1 radio, 2 modem
    const char* Name;
    int Number;
};

// The devices a model lists: its radio and its modem.
std::vector<Lc2Device> Lc2Devices(unsigned model)
{
    // The mask compares only the upper 16 bits, so every model of the 0x8001 family lists the same
    // modem, whatever its lower half.
    const char* modem = model == kLeica2TiltModelId ? "Cinterion PLS8"
                        : (model & 0xFFFF0000u) == 0x80010000u ? "Cinterion PHS8"
                                                                : "Cint. PXS8 UMTS";
    return {{1, "Satel M3-TR4", 1}, {2, modem, 1}, {1, "Pac Crest ADL", 0}};
}

// The catalogue index of the model name the INF reply gives.
int Lc2ModelIndex(unsigned model)
{
    // The family test comes before the switch because its lower 16 bits vary; the cases below
    // match whole codes only.
    if ((model & 0xFFFF0000u) == 0x80010000u)
        return 59;
    switch (model) {
    case kLeica2TiltModelId: return 66;   // GS18
    case 0x00104000: return 51;           // GS15
    case 0x00100800: return 62;           // GS16
    case 0x00100100: return 58;           // GS14
    default: return 50;                   // GS10
    }
}

// A file record holds no directory, so its name decides: "0601A.m00" belongs to 104, while
// "0601A.26o" and a bare ".m00" (not longer than four characters) fall to 126.
int Lc2Directory(const std::string& name) { return name.size() > 4 && name.substr(name.size() - 4) == ".m00" ? kLc2LogDirectory : kLc2RinexDirectory; }

// The receiver's satellite numbers: GPS 1-32, GLONASS 65-96, Galileo from
// 140, BeiDou from 191.
int Lc2SatelliteNumber(const Satellite& sat)
{
    switch (sat.Sys) {
    // A GLONASS satellite may be numbered by slot or already from 65: slot 5 becomes 69, and 69
    // stays 69.
    case System::Glonass: return sat.Prn < 65 ? sat.Prn + 64 : sat.Prn;
    case System::Galileo: return 139 + sat.Prn;
    case System::BeiDou: return 190 + sat.Prn;
    default: return sat.Prn;
    }
}

std::string Lc2TimeAndDate(std::int64_t utcMs)
{
    // C++ keeps the sign of a remainder, so a day is added and the remainder taken again: the
    // result lies in 0 to 86399999 even for times before 1970.
    const std::int64_t day = ((utcMs % 86400000) + 86400000) % 86400000;
    std::time_t seconds = std::time_t(utcMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    // 36930000 ms into the day gives "101530". The date runs day, month, year, so 14 March 2026
    // reads "140326".
    std::snprintf(text, sizeof text, "%02d%02d%02d,%02d%02d%02d", int(day / 3600000), int(day / 60000 % 60),
                  int(day / 1000 % 60), utc.tm_mday, utc.tm_mon + 1, utc.tm_year % 100);
    return text;
}

// A configuration flag's value: until set, all systems tracked and the tilt
// compensation on.
int Lc2Flag(const std::map<int, int>& flags, int flag)
{
    const auto it = flags.find(flag);
    // A stored value wins even when it is 0, so a flag switched off does not fall back to its
    // default. Looking a flag up adds nothing to the map.
    return it != flags.end() ? it->second : flag == 64 ? 0x15 : flag == 131072 ? 1 : 0;
}

} // namespace

std::shared_ptr<LeicaReceiver> LeicaReceiver::Newer(unsigned model)
{
    auto receiver = std::make_shared<LeicaReceiver>(Lc2ModelIndex(model));
    // IsNewer() tests this code for zero, so it must not be zero. It is set before the receiver is
    // handed out, and no other thread can see it half made.
    receiver->m_NewerModel = model;
    receiver->m_Files = {{"0601A.m00", 2500, "101500", "140326", 0}, {"0602B.m00", 125000, "113000", "140326", 0},
                         {"0601A.26o", 48000, "101500", "140326", 0}};
    // Other models keep a lean of 0, which NewerPosition reports as no tilt compensation.
    if (model == kLeica2TiltModelId) {
        receiver->m_Lean = 0.05;
        receiver->m_LeanDirection = 1.0;
        receiver->m_Heading = 0.2;
    }
    return receiver;
}

// The three values change under one lock, so a reader that holds it sees them from the same call.
void LeicaReceiver::SetTilt(double lean, double direction, double heading)
{
    std::lock_guard lock(m_Lock);
    m_Lean = lean;
    m_LeanDirection = direction;
    m_Heading = heading;
}

std::string LeicaReceiver::ConfigurationSet() const
{
    std::lock_guard lock(m_Lock);
    return m_Configuration;
}

bool LeicaReceiver::Streaming() const
{
    std::lock_guard lock(m_Lock);
    return m_Streaming;
}

bool LeicaReceiver::RinexRecording() const
{
    std::lock_guard lock(m_Lock);
    return m_Rinex;
}

void LeicaReceiver::SetTransformationMessages(std::string frames)
{
    std::lock_guard lock(m_Lock);
    m_Transformation = std::move(frames);
}

std::string LeicaReceiver::NewerEpoch()
{
    std::string out;
    // The swap empties the queue, so a notice goes out once. It comes before the streaming test
    // because the modem's progress is reported even while no positions are asked for.
    out.swap(m_Notices);
    if (!m_Streaming)
        return out;
    out += NewerPosition();
    const ReceiverState& s = m_State;
    // The flags for GSA, VTG and RTD count only while POS streams, since the return above comes
    // first.
    if (m_Gsa)
        for (const std::string& gsa : MakeGsa(s))
            out += gsa;
    // The speed is in m/s: 10 m/s is sent as 19.438 knots and 36.000 km/h.
    if (m_Vtg)
        out += Sentence("GPVTG," + FormatNumbers("%.1f", s.Course) + ",T,,M," +
                        FormatNumbers("%.3f,N,%.3f", s.Speed / 0.5144444444444445, s.Speed * 3.6) + ",K,A");
    if (m_Rtd) {
        // A negative age means that no corrections arrive and gives the short "RTD,0". Otherwise
        // the age goes out in milliseconds, 1.5 s as 1500.
        if (s.CorrectionAge < 0)
            out += LcReply("RTD,0");
        else
            out += LcReply("RTD,1,0,0," + std::to_string(int(std::lround(s.CorrectionAge * 1000.0))) + ",9800,1,13");
    }
    return out;
}

std::string LeicaReceiver::NewerPosition()
{
    // The coordinates and height below come from this copy, reduced by the antenna height the
    // driver told; m_State itself keeps the unreduced position.
    const ReceiverState s = m_Antenna.Ground(m_State);
    // Quality 4 becomes code 2, 5 becomes 4, 2 becomes 1 and 1 becomes 3. Any other quality gives
    // 0, and the field after the code then turns to 1.
    const int code = s.Quality == 4 ? 2 : s.Quality == 5 ? 4 : s.Quality == 2 ? 1 : s.Quality == 1 ? 3 : 0;
    const int latency = Take(LeicaFault::LateLatency) ? 3000 : 5;
    // Only the blocks this method can write are echoed, because the reader learns from this field
    // which optional blocks follow. A request of 0x41 is answered with 64, one for all three with
    // 448.
    const int flags = m_Content & (kLc2Covariance | kLc2Systems | kLc2Tilt);
    std::string body = "POS," + Lc2TimeAndDate(s.UtcMs) + "," + std::to_string(latency) + ",0,0," +
                       std::to_string(code) + "," + (code == 0 ? "1" : "0") + ",0,0,0," + std::to_string(flags);
    if (flags & kLc2Covariance)
        body += ",1,0.0001,0.00001,0.00002,0.0001,0.00001,0.0004";
    // The height is the sum of altitude and geoid separation, so it refers to the ellipsoid. The
    // covariance block has to stand before the coordinates, the systems and tilt blocks after
    // them.
    body += "," + LcAngle(s.Latitude) + "," + LcAngle(s.Longitude) + "," +
            FormatNumbers("%.4f", s.Altitude + s.GeoidSeparation);
    if (flags & kLc2Systems) {
        // A bit per system in use: its number, satellites tracked and used.
        static constexpr System kSystems[] = {System::Gps, System::Glonass, System::Galileo, System::BeiDou};
        int mask = 0;
        std::string systems;
        for (int i = 0; i < 4; ++i) {
            int tracked = 0, used = 0;
            for (const Satellite& sat : s.Satellites)
                if (sat.Sys == kSystems[i]) {
                    ++tracked;
                    used += sat.Used ? 1 : 0;
                }
            // A system without satellites appears neither in the mask nor in the list. With GPS 8
            // tracked and 7 used and Galileo 5 and 4, the block is ",5,0,8,7,2,5,4".
            if (tracked == 0)
                continue;
            mask |= 1 << i;
            systems += "," + std::to_string(i) + "," + std::to_string(tracked) + "," + std::to_string(used);
        }
        body += "," + std::to_string(mask) + systems;
    }
    if (flags & kLc2Tilt) {
        // Compensation needs both the flag, which is on until the driver clears it, and a lean
        // above 0. Otherwise the block shrinks to ",1,0".
        const bool on = Lc2Flag(m_Flags, 131072) == 1 && m_Lean > 0.0;
        if (on)
            body += ",1,1,0," + FormatNumbers("%.6f", m_Lean) + ",0," + FormatNumbers("%.6f", m_LeanDirection) + ",0," +
                    FormatNumbers("%.6f", m_Heading) + ",0";
        else
            body += ",1,0";
    }
    body += ",0.010,0.010,0.020";
    return LcReply(body);
}

std::string LeicaReceiver::NewerInformation(const std::string& kind)
{
    const std::string head = "INF," + std::to_string(m_ModelIndex) + ",3344556," + kind;
    // This kind has no reserved field before its values, so it is answered before ",0" is added to
    // the head.
    if (kind == "5")
        return LcReply(head + ",3,0,30,7,1,20,7,2,10,1");   // system 7.30, measure 7.20, boot 1.10
    // The other kinds: a reserved field, then their values.
    return NewerInformationValues(head + ",0", kind);
}

std::string LeicaReceiver::NewerInformationValues(const std::string& head, const std::string& kind)
{
    if (kind == "12" || kind == "19" || kind == "22")
        return LcReply(head + ",1");
    if (kind == "21")
        return LcReply(head + "," + (m_NewerModel == kLeica2TiltModelId ? "Cinterion,PLS8" : "Cinterion,PXS8") +
                       ",0,0,356938035643809");
    if (kind == "23")
        return LcReply(head + ",31,12,27");
    if (kind == "27") {
        // A model without tilt has no such unit to describe and refuses with code 2 instead of
        // sending an empty value.
        if (m_NewerModel != kLeica2TiltModelId)
            return LcReply("ACK,INF,2");
        return LcReply(head + ",1,0,IMU 2.10");
    }
    if (kind == "20")
        return LcReply(head + ",No service");
    // A kind not handled above still gets an INF reply with the value 0, not a refusal.
    return LcReply(head + ",0");
}

std::string LeicaReceiver::NewerDevices(bool again)
{
    const std::vector<Lc2Device> devices = Lc2Devices(m_NewerModel);
    // One device is sent per request, and m_DeviceNext remembers the place between requests. A
    // request that does not continue starts over; after the third device the next one gets
    // "ACK,DPM,1", which ends the listing.
    if (!again)
        m_DeviceNext = 0;
    if (m_DeviceNext >= devices.size()) {
        if (!Take(LeicaFault::EndlessDpm))
            return LcReply("ACK,DPM,1");
        // The fault steps back to the last device, which is then sent again in place of the end.
        // The list is never empty, so the subtraction cannot wrap.
        m_DeviceNext = devices.size() - 1;
    }
    const Lc2Device& d = devices[m_DeviceNext++];
    return LcReply("DPM,0,200,1," + std::to_string(d.Type) + ",|" + d.Name + "," + std::to_string(d.Number));
}

std::string LeicaReceiver::NewerDirectory(const std::string& directory, bool again)
{
    if (!again)
        m_DirNext = 0;
    // Text that is no number becomes 0, which matches no file, and the reply is the same "DIR,1,0"
    // as for an empty directory.
    const int wanted = std::atoi(directory.c_str());
    std::vector<const File*> files;
    for (const File& file : m_Files)
        if (Lc2Directory(file.Name) == wanted)
            files.push_back(&file);
    // m_DirNext counts within the filtered list, not within m_Files. The limit matters when files
    // were deleted, or another directory was asked for, between two blocks.
    const std::size_t first = std::min(m_DirNext, files.size());
    const std::size_t last = std::min(first + kLc2DirBlock, files.size());
    m_DirNext = last;
    // The fault is asked for only once the last block is reached, so earlier blocks of a long
    // listing do not use it up. Later requests then bring empty blocks until the end is allowed.
    const bool end = last == files.size() && !Take(LeicaFault::EndlessDir);
    std::string body = "DIR," + std::string(end ? "1" : "0") + "," + std::to_string(last - first);
    for (std::size_t i = first; i < last; ++i)
        body += "," + directory + "," + files[i]->Name + "," + std::to_string(files[i]->Bytes) + "," + files[i]->Time +
                "," + files[i]->Date;
    return LcReply(body);
}

std::string LeicaReceiver::NewerRadio()
{
    // Radio type 22 (kept by the driver), protocol, status, two channels:
    // number, transmit and receive MHz, spacing, power.
    return LcReply("CFG,32768,22,1," + std::to_string(m_RadioProtocol) +
                   ",1,2,0,438.1250,438.1250,1,500,1,438.2500,438.2500,1,500");
}

std::string LeicaReceiver::NewerQuery(const std::vector<std::string>& f)
{
    const std::string keyword = LcField(f, 1);
    const ReceiverState& s = m_State;
    if (keyword == "BAT")
        return LcReply("BAT,0,8,-1,10,0,0,0");
    if (keyword == "INF")
        return NewerInformation(LcField(f, 5));
    if (keyword == "CNF")
        return LcReply("CNF," + m_Configuration);
    if (keyword == "CFG") {
        const int flag = std::atoi(LcField(f, 4).c_str());
        // The radio flag is answered apart from the others because its reply holds the protocol
        // and channels, not a single value.
        if (flag == 32768)
            return NewerRadio();
        static constexpr int kKnown[] = {64, 256, 4096, 16384, 65536, 131072};
        // NewerSetting stores any flag, but only these can be read back; others get code 2. Flag
        // 64, if never set, reads "CFG,64,21".
        if (std::find(std::begin(kKnown), std::end(kKnown), flag) == std::end(kKnown))
            return LcReply("ACK,CFG,2");
        return LcReply("CFG," + std::to_string(flag) + "," + std::to_string(Lc2Flag(m_Flags, flag)));
    }
    if (keyword == "DPM")
        return NewerDevices(LcField(f, 6) == "1");
    if (keyword == "ANT")
        return LcReply("ANT,0,User,0," + FormatNumbers("%.3f", kLc2ModelPointUp) + ",0.000," +
                       FormatNumbers("%.3f", kLc2ModelL1Up) + ",0.058,0,0,0,0");
    if (keyword == "PRT")
        return LcReply("PRT,1,4");
    if (keyword == "DCT")
        return LcReply("DCT," + LcField(f, 4) + ",|Satel M3-TR4,1," + (m_RadioChannel.empty() ? "0" : m_RadioChannel));
    if (keyword == "CTL")
        return LcReply("CTL,512,0");
    if (keyword == "DCF")
        return LcReply("DCF," + LcField(f, 4) + ",0,1,2,3,4,5,6");
    // Though it arrives as a query, POS changes state: it starts the stream and is answered by an
    // ACK alone. The positions follow from NewerEpoch, which takes m_Content from here.
    if (keyword == "POS") {
        m_Streaming = true;
        m_Rate = LcField(f, 3);
        m_Content = std::atoi(LcField(f, 5).c_str());
        return LcReply("ACK,POS,0");
    }
    if (keyword == "GSA" || keyword == "VTG" || keyword == "RTD") {
        // Port 0 is the connection: the driver's outputs; other ports carry
        // the NMEA output the port dialog configures.
        if (LcField(f, 2) == "0") {
            (keyword == "GSA" ? m_Gsa : keyword == "VTG" ? m_Vtg : m_Rtd) = true;
        }
        // Requests for other ports are acknowledged as well, but switch nothing in this
        // connection's stream.
        return LcReply("ACK," + keyword + ",0");
    }
    if (keyword == "GGA")
        return m_HaveState ? MakeGga(m_Antenna.Ground(s)) : LcReply("ACK,GGA,4");
    if (keyword == "SVP") {
        std::string body;
        int count = 0;
        // The satellites are gathered first because their count stands before them in the reply.
        // The last value of each is 7 when used and 3 when only tracked.
        for (const Satellite& sat : s.Satellites) {
            ++count;
            body += "," + std::to_string(Lc2SatelliteNumber(sat)) + "," + std::to_string(sat.Azimuth) + "," +
                    std::to_string(sat.Elevation) + "," + (sat.Used ? "7" : "3");
        }
        return LcReply("SVP,0,0," + std::to_string(count) + body);
    }
    if (keyword == "RTP") {
        // The base is known only through corrections, so without a state or with a negative age
        // the answer is code 4. Otherwise it is placed 0.001 degrees north and west of the
        // receiver, about 111 m in latitude.
        if (!m_HaveState || s.CorrectionAge < 0)
            return LcReply("ACK,RTP,4");
        return LcReply("RTP,0,0,0," + LcAngle(s.Latitude + 0.001) + "," + LcAngle(s.Longitude - 0.001) + "," +
                       FormatNumbers("%.3f", s.Altitude + s.GeoidSeparation));
    }
    if (keyword == "RTK") {
        if (m_Reference)
            return LcReply("RTK,0,1,0,0,0,0,0,0,0," + LcAngle(s.Latitude) + "," + LcAngle(s.Longitude) + "," +
                           FormatNumbers("%.3f", s.Altitude + s.GeoidSeparation));
        return LcReply("RTK,1,1");
    }
    if (keyword == "RTM") {
        std::string out = LcReply("ACK,RTM,0");
        // The frames are raw bytes that may hold commas, "*" or line ends, so a reader must cut
        // them by the length given, not by separators. The checksum covers them too.
        if (LcField(f, 3) == "201" && !m_Transformation.empty()) {
            // The payload after the fifth comma, its length in field 5.
            const std::string body = "PLEIR,RTM,0,896," + std::to_string(m_Transformation.size()) + "," + m_Transformation;
            char sum[8];
            std::snprintf(sum, sizeof sum, "*%02X\r\n", NmeaChecksum(body));
            out += "$" + body + sum;
        }
        return out;
    }
    if (keyword == "MSG")
        return LcReply("MSG,0,0");
    if (keyword == "MST") {
        long used = 0;
        // Each file is rounded down to whole KiB before adding: the three files of a new receiver
        // give 2 + 122 + 46 = 170, and a file under 1024 bytes adds nothing.
        for (const File& file : m_Files)
            used += file.Bytes / 1024;
        return LcReply("MST,17,0,0,65536," + std::to_string(used));
    }
    if (keyword == "DIR")
        return NewerDirectory(LcField(f, 5), LcField(f, 6) == "1");
    // Both formats share m_Recording, and m_Rinex tells them apart, so LOG and ROL never both
    // report a running recording.
    if (keyword == "LOG")
        return LcReply(m_Recording && !m_Rinex ? "LOG,1,0,0,0,0," + m_RecordingName : std::string("LOG,0"));
    if (keyword == "ROL")
        return LcReply(m_Recording && m_Rinex ? "ROL,1,1" : "ROL,1,0");
    if (keyword == "NET" && LcField(f, 4) == "103")
        return SourceTableNames();
    if (keyword == "NET" && LcField(f, 4) == "104")
        return MountDetails(LcField(f, 5));
    return LcReply("ACK," + keyword + ",2");
}

std::string LeicaReceiver::NewerSetting(const std::vector<std::string>& f)
{
    const std::string keyword = LcField(f, 1);
    const auto ack = [&keyword](int code) { return LcReply("ACK," + keyword + "," + std::to_string(code)); };
    // The fault is tested before anything is stored, so a refused setting leaves the receiver as
    // it was.
    if (Take(LeicaFault::RefuseCode3))
        return ack(3);
    if (keyword == "CNF") {
        m_Configuration = LcField(f, 2);
        return ack(0);
    }
    if (keyword == "CFG") {
        const int flag = std::atoi(LcField(f, 2).c_str());
        // The radio flag carries its protocol in field 5 and goes to NewerRadio's member; other
        // flags have their value in field 3.
        if (flag == 32768)
            m_RadioProtocol = std::atoi(LcField(f, 5).c_str());
        else
            m_Flags[flag] = std::atoi(LcField(f, 3).c_str());
        return ack(0);
    }
    if (keyword == "STP") {
        // The NMEA outputs stop along with POS, so a driver that starts POS again must ask for
        // them anew. Queued notices are still sent.
        m_Streaming = m_Gsa = m_Vtg = m_Rtd = false;
        return ack(0);
    }
    // The antenna: a user-defined one with the L1 phase centre it is given
    // above its reference point, or a model of the receiver's own, whose
    // measuring point lies below its reference point; then the height to
    // that point, from which on the positions are the ground's.
    if (keyword == "ANT" && LcField(f, 2) == "0")
        m_UserL1Up = std::atof(LcField(f, 7).c_str());
    if (keyword == "AMG" && LcField(f, 2) == "0")
        m_ModelAntenna = LcField(f, 3) != "User Defined";
    // The offset is worked out here from what ANT and AMG left, so both must come before AHT. A
    // model antenna gives 0.255 + 0.062 = 0.317 m, a user-defined one its L1 value alone.
    if (keyword == "AHT" && LcField(f, 2) == "0")
        m_Antenna.Tell(std::atof(LcField(f, 3).c_str()),
                       m_ModelAntenna ? kLc2ModelPointUp + kLc2ModelL1Up : m_UserL1Up);
    if (keyword == "DPM" && Take(LeicaFault::RejectDpm))
        return ack(3);
    // The size test guards f[5]. A shorter sentence leaves the channel unchanged and is still
    // acknowledged.
    if (keyword == "DCT" && f.size() >= 6)
        m_RadioChannel = f[5];
    if (keyword == "RTK") {
        // Field 2 of "0" makes the receiver a base that broadcasts at once; any other value, or
        // none, ends both.
        m_Reference = LcField(f, 2) == "0";
        m_Broadcasting = m_Reference;
    }
    if (keyword == "NET" && LcField(f, 2) == "100" && LcField(f, 4) == "1") {
        // The modem starts: it reports itself ready, then on the internet.
        m_Internet = true;
        m_Notices += LcReply("MSG,0,1,0,0,Device initialised.") + LcReply("MSG,0,1,0,0,Connected to the internet.");
    }
    if (keyword == "NET" && LcField(f, 2) == "102" && LcField(f, 4) == "2") {
        // "MP" is taken as no mount point, and the connect request below then starts nothing.
        m_Mount = LcField(f, 6) == "MP" ? std::string() : LcField(f, 6);
        m_Password = LcField(f, 7);
        m_User = LcField(f, 8);
    }
    if (keyword == "PRT" && LcField(f, 2) == "100") {
        m_Host = LcField(f, 5);
        m_Port = LcField(f, 6);
    }
    if (keyword == "CTL" && LcField(f, 2) == "128") {
        // NET 102 must have named a mount point first; without one the request is acknowledged
        // with 0 but does not connect. A failed connection gives code 4 and queues no notices.
        if (LcField(f, 3) == "1" && !m_Mount.empty()) {
            if (!ConnectModem())
                return ack(4);
            m_Notices += LcReply("MSG,0,1,0,0,Connected to NTRIP caster.") + LcReply("MSG,0,1,0,0,Connection established.");
        } else if (LcField(f, 3) == "0") {
            DisconnectModem();
        }
    }
    if (keyword == "LOG") {
        const std::string name = LcField(f, 7);
        // A new recording takes over from one in the other format. A stop, however, ends only a
        // recording of its own kind, so LOG leaves a RINEX recording running and ROL one in the
        // receiver's format.
        if (LcField(f, 2) != "0" && !name.empty()) {
            m_Recording = true;
            m_Rinex = false;
            m_RecordingName = name;
            m_Files.push_back({name + ".m00", 1000, "120000", "140326", 1});
        } else if (!m_Rinex) {
            m_Recording = false;
        }
    }
    if (keyword == "ROL" && LcField(f, 2) == "1") {
        const std::string name = LcField(f, 3);
        if (name != "0" && !name.empty()) {
            m_Recording = true;
            m_Rinex = true;
            m_RecordingName = name;
            m_Files.push_back({name + ".26o", 1000, "120000", "140326", 1});
        } else if (m_Rinex) {
            m_Recording = false;
            m_Rinex = false;
        }
    }
    if (keyword == "DEL") {
        const std::string target = LcField(f, 5);
        const std::size_t slash = target.rfind('\\');
        // The folder keeps its closing backslash, as the comparisons below expect.
        // "Data\Gps\Rinex\0601A.26o" splits into "Data\Gps\Rinex\" and "0601A.26o"; a name without
        // a folder ends in code 6.
        const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
        const int directory = folder == "DBX\\_Owi_LogSession\\" ? kLc2LogDirectory
                              : folder == "Data\\Gps\\Rinex\\"   ? kLc2RinexDirectory
                                                                  : 0;
        if (directory == 0)
            return ack(6);
        // This name clears the whole directory and succeeds even if it is empty, whereas a single
        // file that is not there gives code 6.
        if (name == "|.|") {
            m_Files.erase(std::remove_if(m_Files.begin(), m_Files.end(),
                                         [&](const File& file) { return Lc2Directory(file.Name) == directory; }),
                          m_Files.end());
        } else {
            // Name and directory must both fit: "0601A.m00" asked for under the RINEX folder is
            // not found.
            const auto it = std::find_if(m_Files.begin(), m_Files.end(), [&](const File& file) {
                return file.Name == name && Lc2Directory(file.Name) == directory;
            });
            if (it == m_Files.end())
                return ack(6);
            m_Files.erase(it);
        }
    }
    // Settings without a branch above also end here, accepted without effect.
    return ack(0);
}

} // namespace gnsssim
