/*
 * Plays a receiver that is spoken to in "$$KQ1" packets. Feed collects bytes until a packet is
 * whole, checks and records it, and lets Answer change the state and build the reply; correction
 * payloads are only stored. Epoch makes the periodic output: NMEA sentences, tilt records and the
 * end of a calibration that Answer began. Both hold m_Lock for their whole run and share the modem
 * state, the calibration countdown and the pending faults, so Answer and Take expect the lock to
 * be held already. KqGeoPacket frames the outgoing packets and also serves Feed as its checksum
 * test.
 */
#include "KqGeoSim.h"

#include "GnssSim.h"
#include "SimNetwork.h"

#include <algorithm>
#include <cstring>

namespace gnsssim {
namespace {

// Adds the bytes as little-endian 16-bit words, folds the carries back in and inverts the result.
// For 01 02 03 the sum is 0x0201 + 0x0300 = 0x0501, and the checksum 0xFAFE.
unsigned short KqSum(const std::string& bytes)
{
    unsigned long sum = 0;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2)
        sum += static_cast<unsigned char>(bytes[i]) | (unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8);
    // An odd last byte counts as the high half of its word, unlike the first byte of a pair.
    if (i < bytes.size())
        sum += unsigned(static_cast<unsigned char>(bytes[i])) << 8;
    // One fold can carry again: 0x1FFFF becomes 0x10000 and only then 1, hence the loop.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<unsigned short>(~sum & 0xFFFF);
}

// Copies the value's bytes in host order over existing ones; the string must already reach at +
// sizeof(T), as it is not grown. The argument's type sets the width, which is why callers cast.
// memcpy allows odd offsets, such as the battery's 1.
template <class T> void KqPut(std::string& out, std::size_t at, T value)
{
    std::memcpy(&out[at], &value, sizeof value);
}

// A zero-padded text field of a packet's payload.
std::string KqText(const std::string& payload, std::size_t at, std::size_t size)
{
    if (payload.size() < at + size)
        return std::string();
    const std::string field = payload.substr(at, size);
    // A field that fills its whole size has no zero; find then gives npos and the full field is
    // kept.
    return field.substr(0, field.find('\0'));
}

// A 16-bit little-endian field as decimal text.
std::string KqPort(const std::string& payload, std::size_t at)
{
    if (payload.size() < at + 2)
        return std::string();
    const unsigned port = static_cast<unsigned char>(payload[at]) | (unsigned(static_cast<unsigned char>(payload[at + 1])) << 8);
    return std::to_string(port);
}

// The caster's mount points as the modem reports them: "STR;name;format;"
// for each STR line (its fourth field is the format).
std::string KqMountPoints(const std::string& table)
{
    std::string out;
    for (const std::string& line : SourceTableStrLines(table)) {
        std::string fields[4];
        std::size_t from = 0;
        // Stops at the last field, since substr with from at npos would throw; fields the line
        // lacks stay empty. "STR;A;B;RTCM 3;..." comes out as "STR;A;RTCM 3;".
        for (int i = 0; i < 4 && from != std::string::npos; ++i) {
            const std::size_t semicolon = line.find(';', from);
            fields[i] = line.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
            from = semicolon == std::string::npos ? semicolon : semicolon + 1;
        }
        out += "STR;" + fields[1] + ";" + fields[3] + ";";
    }
    return out;
}

} // namespace

// Layout: five marker bytes, the type at 5, the length at 6 and 7 (low byte first), the payload
// from 8, then the checksum over everything before it, low byte first. A packet is thus ten bytes
// longer than its payload, which must fit the 16-bit length.
std::string KqGeoPacket(int type, const std::string& payload)
{
    std::string packet = "$$KQ1";
    packet += char(type);
    packet += char(payload.size() & 0xFF);
    packet += char((payload.size() >> 8) & 0xFF);
    packet += payload;
    const unsigned short sum = KqSum(packet);
    packet += char(sum & 0xFF);
    packet += char(sum >> 8);
    return packet;
}

KqGeoReceiver::KqGeoReceiver(int model) : m_Model(model) {}

void KqGeoReceiver::AddFault(KqGeoFault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    for (int i = 0; i < count; ++i)
        m_Faults.push_back(fault);
}

// Spends one pending entry of this fault, wherever it stands in the list, so other faults queued
// earlier do not hold it up. The caller holds m_Lock, which is not recursive.
bool KqGeoReceiver::Take(KqGeoFault fault)
{
    const auto it = std::find(m_Faults.begin(), m_Faults.end(), fault);
    if (it == m_Faults.end())
        return false;
    m_Faults.erase(it);
    return true;
}

void KqGeoReceiver::SendOtherFamilies()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_OtherFamilies = true;
}

std::vector<KqGeoReceiver::Packet> KqGeoReceiver::Commands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands;
}

std::string KqGeoReceiver::Corrections() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Corrections;
}

std::string KqGeoReceiver::ModemStream() const
{
    return m_Modem.Received();
}

int KqGeoReceiver::ModemState() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_ModemState;
}

std::string KqGeoReceiver::Feed(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Input += bytes;
    std::string out;
    for (;;) {
        const std::size_t start = m_Input.find("$$KQ1");
        if (start == std::string::npos) {
            // The marker is five bytes long, so the last four may be the start of one whose rest
            // comes with the next read.
            m_Input.erase(0, m_Input.size() > 4 ? m_Input.size() - 4 : 0);
            break;
        }
        m_Input.erase(0, start);
        // The length field ends at byte 7; until eight bytes are in, it cannot be read.
        if (m_Input.size() < 8)
            break;
        const std::size_t n = std::size_t(static_cast<unsigned char>(m_Input[6])) |
                              (std::size_t(static_cast<unsigned char>(m_Input[7])) << 8);
        if (m_Input.size() < n + 10)
            break;
        Packet p;
        // Through unsigned char, or types above 127, such as 201, would turn negative where char
        // is signed and miss their case in Answer.
        p.Type = static_cast<unsigned char>(m_Input[5]);
        p.Payload = m_Input.substr(8, n);
        // Framing the payload again and comparing all n + 10 bytes checks the checksum. A packet
        // that fails is dropped at its claimed length and is neither recorded nor answered.
        const bool intact = KqGeoPacket(p.Type, p.Payload) == m_Input.substr(0, n + 10);
        m_Input.erase(0, n + 10);
        if (!intact)
            continue;
        // Recorded before the faults are looked at, so a silenced packet still shows up in
        // Commands, though it never reaches Answer and changes no state.
        m_Commands.push_back(p);
        if (p.Type == 109) {
            m_Corrections += p.Payload;
            continue;   // written without waiting for an answer
        }
        if (Take(KqGeoFault::Silence))
            continue;
        std::string reply = Answer(p);
        // The empty test comes first, so the fault waits for a packet that has a reply. Flipping
        // bits of the last byte, the checksum's high half, is sure to make it wrong.
        if (!reply.empty() && Take(KqGeoFault::BadChecksum))
            reply.back() = char(reply.back() ^ 0x21);
        out += reply;
    }
    return out;
}

std::string KqGeoReceiver::Answer(const Packet& p)
{
    const std::string ok(1, '\x01');
    switch (p.Type) {
    case 104: {
        // The modem as NTRIP client: the caster, mount point and log-in of
        // the packet (none when the controller's internet is the link).
        const std::string host = KqText(p.Payload, 38, 16), mount = KqText(p.Payload, 56, 21);
        if (!host.empty() && !mount.empty()) {
            const std::string user = KqText(p.Payload, 98, 21), password = KqText(p.Payload, 119, 21);
            // The log-in is "user:password", or empty when both parts are. The result of opening
            // is not looked at: the packet is acknowledged either way.
            m_Modem.Open(host, KqPort(p.Payload, 54), mount,
                         user.empty() && password.empty() ? std::string() : user + ":" + password);
        }
        return KqGeoPacket(p.Type, ok);
    }
    case 131:
        // The tilt models' antenna height, to the phase centre: the bubble
        // model's tilt records report the ground under the pole from then
        // on (the inertial model's stay the phase centre's; its driver
        // lowers them).
        if (p.Payload.size() >= 4) {
            float height = 0.0f;
            std::memcpy(&height, p.Payload.data(), 4);
            m_Antenna.Tell(height);
        }
        return KqGeoPacket(p.Type, ok);
    case 101:
    case 105:
    case 106:
    case 110:
    case 134:
        return KqGeoPacket(p.Type, ok);
    case 132:
        // No reply now: Epoch counts this down and sends the type 132 packet with the third epoch.
        // A repeated request starts the count again.
        m_CalibrationEpochs = 3;
        return std::string();
    case 133:
        return KqGeoPacket(133, std::string(1, char(100)));
    case 201: {
        std::string battery(10, '\0');
        KqPut(battery, 1, std::uint32_t(6300 + 1680));   // 80 %
        return KqGeoPacket(201, battery);
    }
    case 221:
        return KqGeoPacket(221, std::string(1, char(80)));
    case 202: {
        std::string state(4, '\0');
        // The reply carries the state before the step: from 2, queries read 2, 3, 4, 5, 6, 6,
        // while ModemState already gives 3 after the first.
        KqPut(state, 0, std::uint32_t(m_ModemState));
        m_ModemState = std::min(6, m_ModemState + 1);
        return KqGeoPacket(202, state);
    }
    case 203: {
        std::string identity(Take(KqGeoFault::WrongLength) ? 47 : 48, '\0');
        identity.replace(0, 8, "KQ260314");
        identity.replace(12, 6, "HW2.10");
        identity.replace(20, 6, "FW5.07");
        identity.replace(28, 6, "KQ-M10");
        // On the shortened 47 bytes this replace would put eight characters over the last seven
        // and grow the string back to 48, undoing the fault.
        if (identity.size() == 48)
            identity.replace(40, 8, "20260314");
        return KqGeoPacket(203, identity);
    }
    case 210: {
        const bool inertial = m_Model == 4;
        std::string radio(inertial ? 40 : 196, '\0');
        // The fault's 66 bytes end just before offset 66, the last one the longer layout fills
        // below.
        if (Take(KqGeoFault::WrongLength))
            radio.resize(inertial ? 39 : 66);
        radio[0] = 99;
        // A shortened reply fits neither branch, which keeps the writes inside the string.
        if (inertial && radio.size() >= 40) {
            radio[36] = 2;
            radio[37] = char(104);
            radio[38] = 1;
            radio[39] = 0;
        } else if (radio.size() >= 196) {
            radio[65] = 1;
            radio[66] = 2;
        }
        return KqGeoPacket(210, radio);
    }
    case 211: {
        // The caster's list through the modem; without a caster to ask, a
        // list of its own.
        m_ModemState = 6;
        const std::string host = KqText(p.Payload, 31, 16);
        const std::string mounts = host.empty() ? std::string() : KqMountPoints(FetchSourceTable(host, KqPort(p.Payload, 47)));
        // The built-in list also stands in when the fetched table yields no STR lines.
        return KqGeoPacket(211, mounts.empty() ? std::string("STR;KQ01;RTCM 3;STR;KQ02;CMR") : mounts);
    }
    default:
        return std::string();
    }
}

std::string KqGeoReceiver::Epoch(const ReceiverState& state)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    ReceiverState s = state;
    s.PositionTalker = "GN";
    std::string out = MakeZda(s) + MakeGga(s) + Sentence("GNGST,100000.00,0.8,0.02,0.01,45.0,0.012,0.010,0.021");
    for (const std::string& gsa : MakeGsa(s))
        out += gsa;
    for (const std::string& gsv : MakeGsv(s))
        out += gsv;
    if (m_Model == 2 || m_Model == 4) {
        std::string record(40, '\0');
        KqPut(record, 0, s.Latitude);
        KqPut(record, 8, s.Longitude);
        // The bubble model's height comes from the antenna height told by packet 131; the inertial
        // model gives the height above the ellipsoid, altitude plus geoid separation.
        KqPut(record, 16, float(m_Model == 2 ? m_Antenna.Height(s) : s.Altitude + s.GeoidSeparation));
        KqPut(record, 20, 0.4f);
        KqPut(record, 24, 0.3f);
        KqPut(record, 28, 120.0f);
        KqPut(record, 32, std::uint32_t(m_Model == 4 ? 0x400 : 0));
        out += KqGeoPacket(130, record);
    }
    // The first test keeps the counter from going below zero, so the end is reported once per
    // request.
    if (m_CalibrationEpochs > 0 && --m_CalibrationEpochs == 0)
        out += KqGeoPacket(132, std::string(1, '\x01'));
    if (m_OtherFamilies) {
        // Cleared at once: one request adds the two foreign packets to a single epoch.
        m_OtherFamilies = false;
        std::string trimble = {0x02, 0x00, 0x40, 0x02, 0x11, 0x22};
        unsigned char sum = 0;
        // The sum leaves out the leading 0x02: 0x00 + 0x40 + 0x02 + 0x11 + 0x22 = 0x75.
        for (std::size_t i = 1; i < trimble.size(); ++i)
            sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(trimble[i]));
        trimble += char(sum);
        trimble += char(0x03);
        std::string log = {char(0xAA), 0x44, 0x12, 0x1C};
        // The body length, 4, stands at offset 8; its explicit size of 2 keeps the zero byte. The
        // 26 zeros after it are the header's other 18 bytes, 4 of body and 4 of CRC, 36 bytes in
        // all.
        log += std::string(4, '\0') + std::string("\x04\x00", 2) + std::string(0x1C - 10 + 4 + 4, '\0');
        out += trimble + log;
    }
    return out;
}

} // namespace gnsssim
