// The ComViz receiver of the simulator: its command answers, board frames,
// radio lines, streamed binary logs and the scripted calibrations.
#include "ComVizSim.h"

#include "ChcSim.h"
#include "GnssSim.h"
#include "NovatelSim.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace gnsssim {

namespace {

// Taking the 18 s off the epoch adds them to the result, since GPS time runs ahead of UTC: a UtcMs
// of 315964800000 gives 18000.
constexpr std::int64_t kGpsStartMs = 315964800000 - 18000;   // GPS epoch in Unix ms, less the leap seconds
constexpr std::int64_t kWeekMs = 604800000;
// Feed ignores frames with another route byte, and Frame puts this one into each answer.
constexpr int kBoardRoute = 0x18;

// Copies the value's bytes in the host's own order, so the logs are little-endian on a
// little-endian machine only. Callers name T outright because it sets the field's width:
// Put<std::uint16_t>(b, 0) adds two bytes where a plain 0 would add four.
template <class T>
void Put(std::string& out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// XORs everything before the last star, the leading "$$" included, unlike an NMEA sum. "$$*00"
// therefore passes, as two equal characters cancel out. The digits must be upper case. The text
// comes back even when the sum is wrong, so the caller has to look at ok first.
std::string RadioChecked(const std::string& line, bool& ok)
{
    const std::size_t star = line.rfind('*');
    ok = false;
    if (star == std::string::npos || star + 3 != line.size())
        return std::string();
    unsigned char x = 0;
    for (std::size_t i = 0; i < star; ++i)
        x ^= static_cast<unsigned char>(line[i]);
    char sum[4];
    std::snprintf(sum, sizeof sum, "%02X", x);
    ok = line.compare(star + 1, 2, sum) == 0;
    return line.substr(0, star);
}

}   // namespace

// Counts add up: a call with 1 and another with 2 leave three faults to be taken.
void ComVizReceiver::AddFault(ComVizFault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Faults[fault] += count;
}

// Uses up one fault of the kind, so a caller asks only when it can act on the answer. Callers
// already hold m_Lock, which is not recursive; locking here would hang them.
bool ComVizReceiver::Take(ComVizFault fault)
{
    auto it = m_Faults.find(fault);
    if (it == m_Faults.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

std::vector<std::string> ComVizReceiver::Commands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands;
}

// Empties the command list only. The joined corrections, the streams and the radio settings stay
// as they are.
void ComVizReceiver::ClearCommands()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Commands.clear();
}

std::string ComVizReceiver::Corrections() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Corrections;
}

std::set<std::string> ComVizReceiver::Streams() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Streams;
}

// Gives the same ten characters that follow "$$0000A" in the setting line. The defaults read
// "4501250131": seven frequency digits, mode 1, protocol 3, power 1.
std::string ComVizReceiver::RadioSetting() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_RadioDigits + std::to_string(m_RadioMode) + std::to_string(m_RadioProtocol) +
           std::to_string(m_RadioPower);
}

int ComVizReceiver::InsState() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_InsState;
}

std::string ComVizReceiver::Frame(const std::string& letters, const std::string& payload)
{
    std::string frame = ChcFrame(letters, kBoardRoute, payload);
    // A frame ends in XOR, CR, LF, so the sum is the third byte from the end. XOR with a value
    // other than zero is sure to change it.
    if (Take(ComVizFault::BadSum))
        frame[frame.size() - 3] = char(frame[frame.size() - 3] ^ 0x5A);
    return frame;
}

// Splits the bytes when asked: the first part now, the rest on the next
// pass. Bytes held back go out before any newer ones.
std::string ComVizReceiver::Out(const std::string& bytes)
{
    std::string all = m_Deferred + bytes;
    m_Deferred.clear();
    // One byte cannot be split. The size is tested first so that a short or empty output does not
    // use up the fault.
    if (all.size() < 2 || !Take(ComVizFault::Split))
        return all;
    // The cut lies between 1 and size - 1, so neither part is empty. 26 bytes give 1 + 14 % 25 =
    // 15, and 2 bytes give 1 + 1 % 1 = 1.
    const std::size_t cut = 1 + (all.size() * 7 / 13) % (all.size() - 1);
    m_Deferred = all.substr(cut);
    return all.substr(0, cut);
}

// Hands over the held-back part once; the swap leaves m_Deferred empty, so the next Out does not
// send it again.
std::string ComVizReceiver::Deferred()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::string out;
    out.swap(m_Deferred);
    return out;
}

// Bytes may arrive in pieces of any size. They gather in m_Input, the loop takes whole frames and
// whole lines from its front, and an unfinished rest waits for the next call.
std::string ComVizReceiver::Feed(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Input += bytes;
    std::string answers;
    for (;;) {
        // The third character tells a binary frame from a radio text line, which starts "$$00". A
        // frame must not be read as a line, because its payload may hold a line feed. With only
        // "$$" received, neither branch takes anything yet.
        if (StartsWith(m_Input, "$$") && m_Input.size() >= 3 && m_Input[2] != '0') {
            std::string code, payload;
            int route = 0;
            const int taken = TakeChcFrame(m_Input, code, route, payload);
            if (taken == 0)
                break;
            // A frame with a bad sum is already out of m_Input, so the loop can go on. Neither it
            // nor one with another route is recorded.
            if (taken < 0 || route != kBoardRoute)
                continue;
            // Recorded before any fault is looked at, so a command that gets no answer still shows
            // in Commands().
            m_Commands.push_back("$$" + code + (code == "VD" ? " " + std::to_string(payload.size()) : ""));
            if (code == "VD")
                m_Corrections += payload;
            else if (code == "SI" && !Take(ComVizFault::Silence)) {
                // Board code at byte 29 of the frame (23 of the payload).
                std::string info(40, '\0');
                std::memcpy(&info[0], "CVZ-SYS", 7);
                // Three characters replace three, so a three-letter board code keeps the payload
                // at 40 bytes.
                info.replace(23, 3, m_BoardCode);
                answers += Frame("SI", info);
            }
            continue;
        }
        const std::size_t end = m_Input.find('\n');
        if (end == std::string::npos)
            break;
        std::string line = m_Input.substr(0, end);
        m_Input.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Empty lines are passed over before the silence fault is asked, so they do not use it up.
        if (line.empty())
            continue;
        m_Commands.push_back(line);
        if (Take(ComVizFault::Silence))
            continue;
        answers += Answer(line);
    }
    // The answers to all commands of this call go through Out as one string, so a single split
    // fault cuts them once, wherever that falls.
    return Out(answers);
}

// Runs under Feed's lock. Branches with a special reply return it. The others change the state and
// fall through to the "OK!" at the end, which an unknown command gets as well.
std::string ComVizReceiver::Answer(const std::string& line)
{
    const std::string ok = "OK!\r\n";
    if (StartsWith(line, "$$00")) {
        bool sumOk = false;
        const std::string text = RadioChecked(line, sumOk);
        if (!sumOk)
            return std::string();
        // With the default settings the payload is "450125003100": the digits, "0", protocol 3,
        // power 1 and "00". The mode is not part of it.
        if (text == "$$00118readpara") {
            // Frequency digits, a separator, protocol, power.
            return Frame("SW", m_RadioDigits + "0" + std::to_string(m_RadioProtocol) +
                                   std::to_string(m_RadioPower) + "00");
        }
        // The exact length makes the fixed positions below valid. "$$0000A4501250131" gives digits
        // "4501250", mode 1, protocol 3 and power 1.
        if (StartsWith(text, "$$0000A") && text.size() == 17) {
            m_RadioDigits = text.substr(7, 7);
            m_RadioMode = text[14] - '0';
            m_RadioProtocol = text[15] - '0';
            m_RadioPower = text[16] - '0';
            return Frame("SR", "OK");
        }
        return std::string();
    }
    if (StartsWith(line, "log versiona")) {
        const std::string inner = "VERSIONA,COM1,0,55.0,FINESTEERING,2410,345600.000,00000000,3681,15823;1,GPSCARD,"
                                  "\"CVZ-OEM\",\"" + m_Serial + "\",\"HW-2.1\",\"FW-5.8.1\",\"BOOT-1.3\"";
        char crc[16];
        // The CRC covers the text between "#" and "*", without either sign, and is printed as
        // eight lower-case hexadecimal digits.
        std::snprintf(crc, sizeof crc, "*%08x\r\n", NovatelCrc32(inner));
        return "#" + inner + crc;
    }
    if (StartsWith(line, "set cpufreq "))
        return "Modified Cpu Frequency to " + line.substr(12) + " MHz\r\n";
    if (StartsWith(line, "unlogall thisport") || StartsWith(line, "unlogall com1"))
        m_Streams.clear();
    // "log bestposb ontime 1" gives the name "bestposb". The interval is not kept: Epoch sends
    // each log it knows on every call. Names are stored as typed, and Epoch looks for the
    // lower-case ones.
    if (StartsWith(line, "log ") && line.find(" ontime") != std::string::npos) {
        const std::size_t from = 4;
        std::string name = line.substr(from, line.find(' ', from) - from);
        if (StartsWith(name, "com") || name == "gprs" || name == "radio")
            return ok;   // output on another port
        m_Streams.insert(name);
    }
    if (line == "log comconfiga")
        return "#COMCONFIGA,COM1,0,55.0,FINESTEERING,2410,345600.000,00000000,0,0;3\r\nCOM1,115200,N,8,1,N,OFF,ON\r\n" + ok;
    if (line == "log loglista") {
        std::string out = "#LOGLISTA,COM1,0,55.0,FINESTEERING,2410,345600.000,00000000,0,0;2\r\n";
        out += "COM1,GPGGA,ASCII,ONTIME,1.000000\r\nCOM1,GPGSV,ASCII,ONTIME,5.000000\r\n";
        for (const std::string& s : m_Streams)
            out += "COM1," + s + ",BINARY,ONTIME,1.000000\r\n";
        return out + ok;
    }
    if (StartsWith(line, "set datalink gprs cors param ") && line.find(" TCP Client") != std::string::npos) {
        // The caster's source table, as the modem fetched it.
        const std::string table = "STR;MOUNT1;Zurich;RTCM 3.2;1004(1),1005(10);2;GPS+GLO;NET;CHE;47.38;8.54;1;0;"
                                  "sim;none;B;N;9600;\r\nSTR;MOUNT2;Bern;RTCM 3.2;1077(1);2;GPS;NET;CHE;46.95;7.45;1;0;"
                                  "sim;none;B;N;9600;\r\nENDSOURCETABLE\r\n";
        return NovatelBinaryLog(318, 2410, 345600000, table);
    }
    // Epoch uses the new length from the next position log on, since the antenna's place is worked
    // out from it. Text that is not a number gives 0.
    if (StartsWith(line, "set anthigh "))
        m_PoleLength = std::atof(line.c_str() + 12);
    if (line == "set insrtk on")
        m_InsOn = true;
    else if (line == "set insrtk off")
        m_InsOn = false;
    else if (line == "insrtk init") {
        // Both values start over, so InsLog counts the new calibration from its first epoch. After
        // a reset the state is -1, and InsLog leaves it alone until the next init.
        m_InsState = 0;
        m_CalibrationEpoch = 0;
    } else if (line == "insrtk reset")
        m_InsState = -1;
    else if (line == "set calibration acc") {
        // Both sensor calibrations share one epoch counter. Starting the second one restarts the
        // count for the first if that is still running; a status that has already reached 1 stays.
        m_LevelStatus = 0;
        m_SensorEpochs = 0;
    } else if (line == "set calibration mag") {
        m_MagneticStatus = 0;
        m_SensorEpochs = 0;
    }
    return ok;
}

// Each call moves the calibration on by one epoch, so it advances only while this log is streamed.
// With 6 epochs a third is 2: epochs 1 to 3 report state 0, epochs 4 and 5 state 3, and epoch 6
// state 4.
std::string ComVizReceiver::InsLog(int week, unsigned ms)
{
    if (m_InsState >= 0 && m_InsState < 4) {
        ++m_CalibrationEpoch;
        // At least 1, or a calibration of two epochs would report state 3 in its first one.
        const int third = std::max(1, m_CalibrationEpochs / 3);
        m_InsState = m_CalibrationEpoch >= m_CalibrationEpochs ? 4 : m_CalibrationEpoch >= 2 * third ? 3 : 0;
    }
    std::string b;
    b.push_back(0);
    b.push_back(char(m_InsOn ? 1 : 0));
    b.push_back(char(static_cast<signed char>(m_InsState)));
    // The division is reached only while the epoch is below the total, so the divisor is not zero.
    // Epoch 4 of 6 gives 66.
    const int progress = m_InsState == 4 ? 100 : m_InsState < 0 ? 0 : 100 * m_CalibrationEpoch / m_CalibrationEpochs;
    b.push_back(char(progress));
    Put<std::uint16_t>(b, 0);
    b.push_back(char(m_InsState == 3 ? 1 : 0));   // motion: shake
    b.push_back(0);
    return NovatelBinaryLog(177, week, ms, b);
}

// The body has a fixed 24 bytes: two status bytes with the magnetic one first, six zeros, two
// groups of four and eight zeros.
std::string ComVizReceiver::TiltSensorLog(int week, unsigned ms) const
{
    std::string b;
    b.push_back(char(static_cast<signed char>(m_MagneticStatus)));
    b.push_back(char(static_cast<signed char>(m_LevelStatus)));
    b.append(6, '\0');
    for (int i = 0; i < 2; ++i) {
        Put<std::uint16_t>(b, 2026);
        b.push_back(char(3));
        b.push_back(char(10 + i));
    }
    b.append(8, '\0');
    return NovatelBinaryLog(10, week, ms, b);
}

std::string ComVizReceiver::SatelliteLog(const ReceiverState& s, int week, unsigned ms)
{
    // Count, three spare bytes, the battery byte (no battery reported) and
    // the signal flags (one signal: records of 8 bytes), then a record per
    // tracked satellite in the board's own numbering.
    std::string b;
    // The records gather apart from the head because the count that leads the log is known only
    // after the loop.
    std::string records;
    int count = 0;
    for (const Satellite& sat : s.Satellites) {
        if (sat.Snr < 0)
            continue;
        // GLONASS 65 becomes 38, Galileo 5 becomes 75 and BeiDou 10 becomes 150. Other systems
        // keep their number.
        int number = sat.Prn;
        if (sat.Sys == System::Glonass)
            number = sat.Prn - 27;   // NMEA 65-96 to 38-69
        else if (sat.Sys == System::Galileo)
            number = 70 + sat.Prn;
        else if (sat.Sys == System::BeiDou)
            number = 140 + sat.Prn;
        records.push_back(char(number));
        Put<std::uint16_t>(records, std::uint16_t(sat.Azimuth));
        records.push_back(char(sat.Elevation));
        records.push_back(char(sat.Used ? 0x03 : 0x00));   // tracked, first signal in use
        records.push_back(char(sat.Snr));
        records.append(2, '\0');
        ++count;
    }
    b.push_back(char(count));
    b.append(3, '\0');
    b.push_back(0);
    b.push_back(0x01);
    return NovatelBinaryLog(911, week, ms, b + records);
}

double ComVizReceiver::PoleLength() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_PoleLength;
}

// All three angles change under one lock, so an epoch cannot mix old and new ones.
void ComVizReceiver::SetLean(double lean, double direction, double heading)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Lean = lean;
    m_LeanDirection = direction;
    m_Heading = heading;
}

LeaningPole ComVizReceiver::Pole(const ReceiverState& state) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return PoleLocked(state);
}

// For callers that hold m_Lock, as Epoch does; calling Pole there would lock the mutex twice.
LeaningPole ComVizReceiver::PoleLocked(const ReceiverState& s) const
{
    LeaningPole pole;
    pole.TipLatitude = s.Latitude;
    pole.TipLongitude = s.Longitude;
    // Altitude above sea level plus the geoid separation is the height above the ellipsoid.
    pole.TipHeight = s.Altitude + s.GeoidSeparation;
    pole.Length = m_PoleLength;
    pole.Lean = m_Lean;
    pole.LeanDirection = m_LeanDirection;
    pole.Heading = m_Heading;
    return pole;
}

std::string ComVizReceiver::TiltCompensationLog(const ReceiverState& s, int week, unsigned ms) const
{
    // Compensation ready; the offsets from the antenna to the tip; the
    // heading (degrees clockwise from north), then the pitch and the roll
    // of the receiver in the aircraft sense; the magnetic field strength.
    const LeaningPole pole = PoleLocked(s);
    double north = 0.0, east = 0.0, up = 0.0, pitch = 0.0, roll = 0.0;
    pole.TipOffsets(north, east, up);
    pole.PitchRoll(pitch, roll);
    std::string b;
    b.push_back(1);
    b.append(7, '\0');
    for (double v : {north, east, up, 0.0, 0.0})
        Put<double>(b, v);
    for (double v : {pole.Heading, pitch, roll, 45.0})
        Put<double>(b, v);
    return NovatelBinaryLog(12, week, ms, b);
}

std::string ComVizReceiver::Epoch(const ReceiverState& s)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Returns before Out, so a held-back part stays for Deferred, and the calibrations stand
    // still.
    if (m_Streams.empty())
        return std::string();
    const std::int64_t gps = s.UtcMs - kGpsStartMs;
    // 1457913600000 ms since the GPS epoch give week 2410 and 345600000 ms into it.
    const int week = int(gps / kWeekMs);
    const unsigned ms = unsigned(gps % kWeekMs);
    const int used = int(std::count_if(s.Satellites.begin(), s.Satellites.end(), [](const Satellite& x) { return x.Used; }));
    std::string out;
    if (m_Streams.count("bestposb")) {
        std::string b;
        Put<std::uint32_t>(b, 0);
        Put<std::uint32_t>(b, s.Quality == 4 ? 50 : s.Quality == 5 ? 34 : s.Quality == 2 ? 17 : 16);
        // The antenna at the top of the pole.
        double latitude = 0.0, longitude = 0.0, height = 0.0;
        PoleLocked(s).Antenna(latitude, longitude, height);
        Put<double>(b, latitude);
        Put<double>(b, longitude);
        Put<double>(b, height);
        Put<float>(b, 0.0f);
        Put<std::uint32_t>(b, 61);
        for (float v : {0.0123f, 0.0098f, 0.0211f})
            Put<float>(b, v);
        // The length is passed because the two zeros would otherwise end the string after "42".
        b.append("42\0\0", 4);
        Put<float>(b, float(s.CorrectionAge < 0 ? 0.0 : s.CorrectionAge));
        Put<float>(b, 0.0f);
        b.push_back(char(s.Satellites.size()));
        b.push_back(char(used));
        // Fills the body up to 72 bytes.
        b.append(6, '\0');
        out += NovatelBinaryLog(42, week, ms, b);
    }
    if (m_Streams.count("psrdopb")) {
        std::string d;
        for (double v : {s.Pdop + 0.2, s.Pdop, s.Hdop, s.Hdop, 0.8, 10.0})
            Put<float>(d, float(v));
        Put<std::uint32_t>(d, 0);
        out += NovatelBinaryLog(174, week, ms, d);
    }
    if (m_Streams.count("satmsgb"))
        out += SatelliteLog(s, week, ms);
    if (m_Streams.count("insrtkstatusb"))
        out += InsLog(week, ms);
    if (m_Streams.count("tiltsensorstatusb")) {
        // From the third epoch on, a status still at 0 turns to 1; any other value is kept.
        if (++m_SensorEpochs >= 3) {
            m_LevelStatus = m_LevelStatus == 0 ? 1 : m_LevelStatus;
            m_MagneticStatus = m_MagneticStatus == 0 ? 1 : m_MagneticStatus;
        }
        out += TiltSensorLog(week, ms);
    }
    if (m_Streams.count("tiltcompensationparab"))
        out += TiltCompensationLog(s, week, ms);
    // A line of the receiver's own between the logs.
    out += "$GPNTR,000000.00,4,AUTO,0.012,0.034,-0.005,0.036,0000*00\r\n";
    // The whole epoch is one string, so a split may fall inside any log.
    return Out(out);
}

} // namespace gnsssim
