#include "UbloxSim.h"

#include "GnssSim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

namespace gnsssim {
namespace {

void UbPut(std::string& out, std::size_t at, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + std::size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

int UbGnssIdOf(System system)
{
    switch (system) {
    case System::Gps: return 0;
    case System::Galileo: return 2;
    case System::BeiDou: return 3;
    case System::Glonass: return 6;
    }
    return 0;
}

} // namespace

std::string UbxFrame(int msgClass, int msgId, const std::string& payload)
{
    std::string body;
    body += char(msgClass);
    body += char(msgId);
    body += char(payload.size() & 0xFF);
    body += char((payload.size() >> 8) & 0xFF);
    body += payload;
    unsigned char a = 0, b = 0;
    for (unsigned char c : body) {
        a = static_cast<unsigned char>(a + c);
        b = static_cast<unsigned char>(b + a);
    }
    return std::string("\xB5\x62", 2) + body + char(a) + char(b);
}

void UbloxReceiver::AddFault(UbloxFault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    for (int i = 0; i < count; ++i)
        m_Faults.push_back(fault);
}

bool UbloxReceiver::Take(UbloxFault fault)
{
    const auto it = std::find(m_Faults.begin(), m_Faults.end(), fault);
    if (it == m_Faults.end())
        return false;
    m_Faults.erase(it);
    return true;
}

std::vector<UbloxReceiver::Message> UbloxReceiver::Commands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands;
}

int UbloxReceiver::Rate(int msgClass, int msgId) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto it = m_Rates.find(msgClass << 8 | msgId);
    return it == m_Rates.end() ? 0 : it->second;
}

std::map<int, int> UbloxReceiver::EnabledSystems() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Enabled;
}

int UbloxReceiver::ElevationMask() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Mask;
}

std::string UbloxReceiver::Received() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Received;
}

std::string UbloxReceiver::Feed(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Received += bytes;
    m_Input += bytes;
    std::string out;
    for (;;) {
        const std::size_t sync = m_Input.find("\xB5\x62");
        if (sync == std::string::npos) {
            m_Input.erase(0, m_Input.empty() ? 0 : m_Input.size() - 1);
            break;
        }
        m_Input.erase(0, sync);
        if (m_Input.size() < 8)
            break;
        const std::size_t n = std::size_t(static_cast<unsigned char>(m_Input[4])) |
                              (std::size_t(static_cast<unsigned char>(m_Input[5])) << 8);
        if (m_Input.size() < n + 8)
            break;
        Message m;
        m.Class = static_cast<unsigned char>(m_Input[2]);
        m.Id = static_cast<unsigned char>(m_Input[3]);
        m.Payload = m_Input.substr(6, n);
        const bool intact = UbxFrame(m.Class, m.Id, m.Payload) == m_Input.substr(0, n + 8);
        m_Input.erase(0, n + 8);
        if (!intact)
            continue;
        m_Commands.push_back(m);
        if (Take(UbloxFault::Silence))
            continue;
        out += Answer(m);
    }
    return out;
}

std::string UbloxReceiver::Answer(const Message& m)
{
    const std::string ids{char(m.Class), char(m.Id)};
    if (m.Class == 0x0A && m.Id == 0x04 && m.Payload.empty()) {
        std::string version(40, '\0');
        version.replace(0, 13, "ROM CORE 1.00");
        version.replace(30, 8, "00190000");
        std::string extension(30, '\0');
        extension.replace(0, 11, "MOD SIM-RX1");
        std::string protocol(30, '\0');
        protocol.replace(0, 10, "PROTVER=27");
        return UbxFrame(0x0A, 0x04, version + protocol + extension);
    }
    if (m.Class != 0x06)
        return std::string();
    if (Take(UbloxFault::Nak))
        return UbxFrame(0x05, 0x00, ids);
    if (m.Id == 0x3E && m.Payload.empty()) {
        // GPS, SBAS, Galileo, BeiDou, QZSS and GLONASS, QZSS enabled.
        std::string reply = {0, 32, 32, 6};
        const int blocks[][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {5, 1}, {6, 1}};
        for (const auto& block : blocks) {
            const auto it = m_Enabled.find(block[0]);
            const int on = it == m_Enabled.end() ? block[1] : it->second;
            reply += std::string{char(block[0]), 8, 16, 0, char(on), 0, 1, 1};
        }
        return UbxFrame(0x06, 0x3E, reply) + UbxFrame(0x05, 0x01, ids);
    }
    if (m.Id == 0x3E) {
        const std::size_t count = m.Payload.size() >= 4 ? static_cast<unsigned char>(m.Payload[3]) : 0;
        if (m.Payload.size() != 4 + 8 * count)
            return UbxFrame(0x05, 0x00, ids);
        for (std::size_t i = 0; i < count; ++i)
            m_Enabled[static_cast<unsigned char>(m.Payload[4 + 8 * i])] = m.Payload[4 + 8 * i + 4] & 1;
    }
    if (m.Id == 0x01 && m.Payload.size() == 3)
        m_Rates[static_cast<unsigned char>(m.Payload[0]) << 8 | static_cast<unsigned char>(m.Payload[1])] =
            static_cast<unsigned char>(m.Payload[2]);
    if (m.Id == 0x24 && m.Payload.size() == 36)
        m_Mask = static_cast<unsigned char>(m.Payload[12]);
    return UbxFrame(0x05, 0x01, ids);
}

std::string UbloxReceiver::Epoch(const ReceiverState& s)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::string out, pvt;
    const auto rate = [&](int id) {
        const auto it = m_Rates.find(0x01 << 8 | id);
        return it != m_Rates.end() && it->second > 0;
    };
    const std::time_t seconds = std::time_t(s.UtcMs / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    int used = 0;
    for (const Satellite& sat : s.Satellites)
        used += sat.Used ? 1 : 0;
    if (rate(0x07)) {
        std::string p(92, '\0');
        UbPut(p, 4, unsigned(tm.tm_year + 1900), 2);
        p[6] = char(tm.tm_mon + 1);
        p[7] = char(tm.tm_mday);
        p[8] = char(tm.tm_hour);
        p[9] = char(tm.tm_min);
        p[10] = char(tm.tm_sec);
        p[11] = 0x07;
        const bool fix = s.Quality != 0;
        p[20] = char(fix ? 3 : 0);
        int flags = 0x01;
        if (s.Quality == 2 || s.Quality == 4 || s.Quality == 5)
            flags |= 0x02;
        if (s.Quality == 4)
            flags |= 2 << 6;
        if (s.Quality == 5)
            flags |= 1 << 6;
        p[21] = char(flags);
        p[23] = char(used);
        UbPut(p, 24, std::uint32_t(std::int32_t(std::llround(s.Longitude * 1e7))), 4);
        UbPut(p, 28, std::uint32_t(std::int32_t(std::llround(s.Latitude * 1e7))), 4);
        UbPut(p, 32, std::uint32_t(std::int32_t(std::llround((s.Altitude + s.GeoidSeparation) * 1000.0))), 4);
        UbPut(p, 36, std::uint32_t(std::int32_t(std::llround(s.Altitude * 1000.0))), 4);
        UbPut(p, 40, 12, 4);
        UbPut(p, 44, 18, 4);
        UbPut(p, 60, std::uint32_t(std::int32_t(std::llround(s.Speed * 1000.0))), 4);
        UbPut(p, 64, std::uint32_t(std::int32_t(std::llround(s.Course * 1e5))), 4);
        pvt = UbxFrame(0x01, 0x07, p);
    }
    out += MakeGga(s);
    if (rate(0x35)) {
        std::string p(8 + 12 * s.Satellites.size(), '\0');
        p[4] = 1;
        p[5] = char(s.Satellites.size());
        for (std::size_t i = 0; i < s.Satellites.size(); ++i) {
            const Satellite& sat = s.Satellites[i];
            const std::size_t at = 8 + 12 * i;
            p[at] = char(UbGnssIdOf(sat.Sys));
            p[at + 1] = char(sat.Sys == System::Glonass && sat.Prn > 64 ? sat.Prn - 64 : sat.Prn);
            p[at + 2] = char(std::max(0, sat.Snr));
            p[at + 3] = char(sat.Elevation);
            UbPut(p, at + 4, unsigned(sat.Azimuth), 2);
            p[at + 8] = char(sat.Used ? 0x0F : 0x07);
        }
        out += UbxFrame(0x01, 0x35, p);
    }
    if (rate(0x04)) {
        std::string p(18, '\0');
        UbPut(p, 6, unsigned(std::lround(s.Pdop * 100)), 2);
        UbPut(p, 10, unsigned(std::lround(s.Vdop * 100)), 2);
        UbPut(p, 12, unsigned(std::lround(s.Hdop * 100)), 2);
        out += UbxFrame(0x01, 0x04, p);
    }
    if (rate(0x31)) {
        std::string p(16, '\0');
        UbPut(p, 4, std::uint32_t(std::int32_t(std::lround(std::max(0.0, s.CorrectionAge) * 1000))), 4);
        UbPut(p, 8, unsigned(std::max(0, s.StationId)), 2);
        out += UbxFrame(0x01, 0x31, p);
    }
    // The position last: the satellites and DOPs of its epoch are in.
    out += pvt;
    if (Take(UbloxFault::BadChecksum) && !out.empty())
        out.back() = char(out.back() ^ 0x5A);
    // Half of the epoch now, the rest a moment later: a frame split over
    // reads.
    const std::size_t half = out.size() / 2;
    m_Held += out.substr(half);
    return out.substr(0, half);
}

std::string UbloxReceiver::Deferred()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::string held;
    held.swap(m_Held);
    return held;
}

} // namespace gnsssim
