// The older proprietary-sentence receiver of the simulator: its replies,
// the position it is polled for, its modem on the internet and its raw
// data files.
#include "LeicaSim.h"

#include "LeicaSimText.h"
#include "SimNetwork.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gnsssim {

namespace {

// The most files one DIR reply lists; Directory spreads longer lists over several queries.
constexpr std::size_t kLcDirBlock = 50;

// The "STR;" records of a source table, split at ";".
std::vector<std::vector<std::string>> LcStreams(const std::string& table)
{
    std::vector<std::vector<std::string>> rows;
    std::size_t at = 0;
    while (at < table.size()) {
        std::size_t end = table.find('\n', at);
        if (end == std::string::npos)
            end = table.size();
        std::string line = table.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        at = end + 1;
        if (line.rfind("STR;", 0) != 0)
            continue;
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (;;) {
            const std::size_t semi = line.find(';', from);
            fields.push_back(line.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
            if (semi == std::string::npos)
                break;
            from = semi + 1;
        }
        rows.push_back(fields);
    }
    return rows;
}

}   // namespace

LeicaReceiver::LeicaReceiver(int modelIndex) : m_ModelIndex(modelIndex)
{
    m_Files = {{"0601A.m00", 2500, "101500", "140326", 0}, {"0602B.m00", 125000, "113000", "140326", 0}};
}

LeicaReceiver::~LeicaReceiver()
{
    std::lock_guard lock(m_Lock);
    DisconnectModem();
}

// Counts add up: two calls with 1 spoil two replies. Take uses them up one by one.
void LeicaReceiver::AddFault(LeicaFault fault, int count)
{
    std::lock_guard lock(m_Lock);
    m_Faults[fault] += count;
}

// The caller holds m_Lock. A used-up fault stays in the map at zero, hence the test of the count
// as well.
bool LeicaReceiver::Take(LeicaFault fault)
{
    auto it = m_Faults.find(fault);
    if (it == m_Faults.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

std::vector<std::string> LeicaReceiver::Commands() const
{
    std::lock_guard lock(m_Lock);
    return m_Commands;
}

void LeicaReceiver::ClearCommands()
{
    std::lock_guard lock(m_Lock);
    m_Commands.clear();
}

// The sentence must be given as Answer stores it: with its "$", without "*hh", and equal in full.
bool LeicaReceiver::HasCommand(const std::string& sentence) const
{
    std::lock_guard lock(m_Lock);
    return std::find(m_Commands.begin(), m_Commands.end(), sentence) != m_Commands.end();
}

std::vector<LeicaReceiver::File> LeicaReceiver::Files() const
{
    std::lock_guard lock(m_Lock);
    return m_Files;
}

void LeicaReceiver::SetFiles(std::vector<File> files)
{
    std::lock_guard lock(m_Lock);
    m_Files = std::move(files);
}

bool LeicaReceiver::Recording() const
{
    std::lock_guard lock(m_Lock);
    return m_Recording;
}

std::string LeicaReceiver::Mount() const
{
    std::lock_guard lock(m_Lock);
    return m_Mount;
}

// This and ModemConnected ask the modem object directly and do not take m_Lock.
std::string LeicaReceiver::ModemStream() const { return m_Modem.Received(); }

bool LeicaReceiver::ModemConnected() const { return m_Modem.IsOpen(); }

bool LeicaReceiver::Broadcasting() const
{
    std::lock_guard lock(m_Lock);
    return m_Broadcasting;
}

std::string LeicaReceiver::RadioChannel() const
{
    std::lock_guard lock(m_Lock);
    return m_RadioChannel;
}

// Keeps the state for the replies that Query builds later; only the newer model sends something by
// itself here.
std::string LeicaReceiver::Epoch(const ReceiverState& state)
{
    std::lock_guard lock(m_Lock);
    m_State = state;
    m_HaveState = true;
    return m_NewerModel ? NewerEpoch() : std::string();
}

// Hands over the half that Feed held back, once: the swap leaves m_Held empty.
std::string LeicaReceiver::Deferred()
{
    std::lock_guard lock(m_Lock);
    std::string rest;
    rest.swap(m_Held);
    return rest;
}

std::string LeicaReceiver::Feed(const std::string& bytes)
{
    std::lock_guard lock(m_Lock);
    m_Input += bytes;
    std::string out;
    for (;;) {
        // Either character ends a line, so CR LF leaves an empty line behind, which is skipped. An
        // unfinished line stays in m_Input for the next call.
        const std::size_t end = m_Input.find_first_of("\r\n");
        if (end == std::string::npos)
            break;
        const std::string line = m_Input.substr(0, end);
        m_Input.erase(0, end + 1);
        if (line.empty())
            continue;
        out += Answer(line);
    }
    // Splits the joined answers of this call, not each sentence: of 25 bytes, 12 go out now and 13
    // wait for Deferred. Without an answer the fault is kept.
    if (!out.empty() && Take(LeicaFault::SplitSentence)) {
        const std::size_t half = out.size() / 2;
        m_Held = out.substr(half);
        out.resize(half);
    }
    return out;
}

std::string LeicaReceiver::Answer(const std::string& line)
{
    // "$" body "*hh": a sentence whose checksum does not match is refused.
    const std::size_t star = line.rfind('*');
    // Feed passes no empty line, so line[0] exists. Two characters must follow the star; a line
    // without that frame is dropped unrecorded.
    if (line[0] != '$' || star == std::string::npos || star + 3 > line.size())
        return std::string();
    const std::string body = line.substr(1, star - 1);
    // Recorded before the checksum test, so refused and silenced sentences are listed too.
    m_Commands.push_back(line.substr(0, star));
    const std::vector<std::string> f = LcSplit(body);
    const std::string keyword = LcField(f, 1);
    char sum[3];
    std::snprintf(sum, sizeof sum, "%02X", NmeaChecksum(body));
    // The comparison is with upper-case hex digits, so a checksum in lower-case letters is refused
    // with code 1. Characters after the two digits are ignored.
    if (line.substr(star + 1, 2) != sum)
        return LcReply("ACK," + keyword + ",1");
    // Spent only by a sentence with a good checksum; the request is then not carried out either.
    if (Take(LeicaFault::Silence))
        return std::string();
    if (m_NewerModel)
        return f[0] == "PLEIQ" ? NewerQuery(f) : f[0] == "PLEIS" ? NewerSetting(f) : std::string();
    if (f[0] == "PLEIQ")
        return Query(f);
    if (f[0] == "PLEIS")
        return Setting(f, line.substr(0, star));
    return std::string();
}

// Builds the reply from the last epoch's state, the settings and the file list. A keyword or NET
// request it does not know gets code 2.
std::string LeicaReceiver::Query(const std::vector<std::string>& f)
{
    const std::string keyword = LcField(f, 1);
    if (keyword == "BAT")
        return LcReply("BAT,0,8,-1,10,0,0,0");
    if (keyword == "INF") {
        const std::string kind = LcField(f, 5);
        const std::string head = "INF," + std::to_string(m_ModelIndex) + ",1234567,";
        if (kind == "12")
            return LcReply(head + "12,0,1");
        return LcReply(head + "5,3,0,4,1,1,3,2,2,1,0");
    }
    if (keyword == "TPV")
        return Position();
    if (keyword == "SVP")
        return Satellites();
    if (keyword == "RTD") {
        const ReceiverState& s = m_State;
        // A negative age means no corrections are in use. Otherwise it goes out in whole
        // milliseconds: 1.2 s becomes 1200.
        if (!m_HaveState || s.CorrectionAge < 0)
            return LcReply("RTD,0");
        char text[96];
        std::snprintf(text, sizeof text, "RTD,1,0,0,%d,9800,1,22", int(std::lround(s.CorrectionAge * 1000.0)));
        return LcReply(text);
    }
    if (keyword == "RTP") {
        const ReceiverState& s = m_State;
        // The reference point is made up from the receiver's own position, shifted by 0.001 in
        // latitude and longitude, so it follows the receiver.
        return LcReply("RTP,0,0,0," + LcAngle(s.Latitude + 0.001) + "," + LcAngle(s.Longitude - 0.001) + "," +
                       FormatNumbers("%.3f", s.Altitude + s.GeoidSeparation));
    }
    if (keyword == "MSG") {
        if (m_Internet)
            return LcReply("MSG,0,1,0,0,Modem connected to the internet");
        return LcReply("MSG,0,0");
    }
    if (keyword == "MEM") {
        long used = 0;
        // Each file is rounded down to whole units of 1024 bytes before adding: the two initial
        // files give 2 + 122 = 124.
        for (const File& file : m_Files)
            used += file.Bytes / 1024;
        return LcReply("MEM,0,0,0,0," + std::to_string(used) + ",65536");
    }
    if (keyword == "MST") {
        long used = 0;
        for (const File& file : m_Files)
            used += file.Bytes / 1024;
        // Same figures as MEM, but here the total comes before the used amount.
        return LcReply("MST,5,0,0,65536," + std::to_string(used));
    }
    if (keyword == "DIR")
        return Directory(LcField(f, 6) == "1");
    if (keyword == "NET" && LcField(f, 4) == "103")
        return SourceTableNames();
    // Answers from the table that the last 103 request fetched, so that one has to come first.
    if (keyword == "NET" && LcField(f, 4) == "104")
        return MountDetails(LcField(f, 5));
    return LcReply("ACK," + keyword + ",2");
}

// Applies one setting and acknowledges it with 0, or with the code of the refusal. Settings build
// on each other: SCC before CNF, PRT and NET before the modem is connected by CTL, "RTK,0" before
// POB.
std::string LeicaReceiver::Setting(const std::vector<std::string>& f, const std::string& line)
{
    const std::string keyword = LcField(f, 1);
    const auto ack = [&keyword](int code) { return LcReply("ACK," + keyword + "," + std::to_string(code)); };
    // Tested before anything else, so a setting refused by this fault changes nothing.
    if (Take(LeicaFault::RefuseCode3))
        return ack(3);
    if (keyword == "CNF") {
        // A receiver without the configuration set refuses to select it.
        return ack(m_ConfigurationSet ? 0 : 1);
    }
    if (keyword == "SCC")
        m_ConfigurationSet = true;
    if (keyword == "PRT") {
        m_Host = LcField(f, 5);
        m_Port = LcField(f, 6);
        // A host turns the modem's internet on, an empty one turns it off; MSG and the source
        // table request depend on this.
        m_Internet = !m_Host.empty();
    }
    if (keyword == "NET" && LcField(f, 2) == "102" && LcField(f, 4) == "2") {
        // The name "temp" stands for no mount point, and CTL then opens no connection. The
        // password comes before the user here.
        m_Mount = LcField(f, 6) == "temp" ? std::string() : LcField(f, 6);
        m_Password = LcField(f, 7);
        m_User = LcField(f, 8);
    }
    if (keyword == "CTL" && LcField(f, 2) == "128") {
        // A request to connect without a mount point is acknowledged but does nothing; code 4 is
        // for a connection that could not be opened.
        if (LcField(f, 3) == "1" && !m_Mount.empty()) {
            if (!ConnectModem())
                return ack(4);
        } else if (LcField(f, 3) == "0") {
            DisconnectModem();
        }
    }
    // "RTK,0" makes a base, "RTK,1" and "RTK,11" a rover, "RTK,2" stops
    // the corrections; the radio's DCT carries its channel last.
    if (keyword == "RTK") {
        m_Reference = LcField(f, 2) == "0";
        // Any RTK setting ends the broadcast, even one that makes a base again; POB has to follow
        // to start it.
        m_Broadcasting = false;
    }
    // Only the form with exactly six fields carries a channel; other DCT settings leave the stored
    // one as it is.
    if (keyword == "DCT" && f.size() == 6)
        m_RadioChannel = f.back();
    if (keyword == "POB") {
        if (!m_Reference)
            return ack(2);
        m_Broadcasting = true;
    }
    if (keyword == "LOG") {
        const std::string name = LcField(f, 7);
        if (LcField(f, 2) == "0") {
            m_Recording = false;
            for (File& file : m_Files)
                file.Current = 0;
        } else if (!name.empty()) {
            m_Recording = true;
            // At most one file is marked current, so the marks are cleared before the new file is
            // added with its own.
            for (File& file : m_Files)
                file.Current = 0;
            m_Files.push_back({name + ".m00", 1000, "120000", "140326", 1});
        } else {
            return ack(5);
        }
    }
    if (keyword == "DEL") {
        // "DBX\|.|" deletes every file, "DBX\NAME.|" the one of that name.
        const std::string target = LcField(f, 5);
        // Has to be tested before the branch below, which this text would also fit: it would be
        // taken as a file named "|".
        if (target == "DBX\\|.|") {
            m_Files.clear();
        } else if (target.rfind("DBX\\", 0) == 0 && target.size() > 6) {
            // Cuts the four characters of "DBX\" and the two of ".|": from the 11 of "DBX\0601A.|"
            // the 5 of "0601A" remain. The size test above keeps the name from being empty.
            const std::string name = target.substr(4, target.size() - 6) + ".m00";
            const auto it = std::find_if(m_Files.begin(), m_Files.end(), [&](const File& file) { return file.Name == name; });
            if (it == m_Files.end())
                return ack(6);
            m_Files.erase(it);
        } else {
            return ack(6);
        }
    }
    (void)line;
    return ack(0);
}

// Builds the polled position from the last epoch, or refuses with code 4 before the first one.
std::string LeicaReceiver::Position()
{
    if (!m_HaveState)
        return LcReply("ACK,TPV,4");
    const ReceiverState& s = m_State;
    // The simulator's quality 4 is reported as 2, 2 as 1 and 1 as 3; any other, such as 0 or 5, as
    // 253.
    const int code = s.Quality == 4 ? 2 : s.Quality == 2 ? 1 : s.Quality == 1 ? 3 : 253;
    const long gate = Take(LeicaFault::GateAbove1750) ? 1800 : 5;
    // The second modulo step keeps the time of day positive before 1970: -1 ms gives 86399999, or
    // 235959. A remainder of 45296000 gives 123456.
    const std::int64_t day = ((s.UtcMs % 86400000) + 86400000) % 86400000;
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d", int(day / 3600000), int(day / 60000 % 60), int(day / 1000 % 60));
    std::time_t seconds = std::time_t(s.UtcMs / 1000);
    std::tm utc{};
    // gmtime_r gives UTC whatever the local time zone. Its month counts from 0 and its year from
    // 1900, so 126 % 100 makes 26 for 2026.
    gmtime_r(&seconds, &utc);
    char date[16];
    std::snprintf(date, sizeof date, "%02d%02d%02d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year % 100);
    int used = 0;
    for (const Satellite& sat : s.Satellites)
        used += sat.Used ? 1 : 0;
    // The height is above the ellipsoid: altitude plus geoid separation. Dividing by the metres
    // per second in a knot turns the speed into knots.
    std::string body = std::string("TPV,") + time + "," + date + "," + std::to_string(gate) + ",0,0," +
                       std::to_string(code) + ",0,0,0,0," + LcAngle(s.Latitude) + "," + LcAngle(s.Longitude) + "," +
                       FormatNumbers("%.4f", s.Altitude + s.GeoidSeparation) + ",0.010,0.010,0.020," +
                       FormatNumbers("%.3f", s.Speed / 0.5144444444444445) + "," + FormatNumbers("%.1f", s.Course) +
                       "," + FormatNumbers("%.1f", s.Hdop) + "," + FormatNumbers("%.1f", s.Vdop) + ",0,0,0," +
                       std::to_string(used);
    // Drops the last field, the number of used satellites. With the long fault pending too, a 0
    // takes its place and the field count is right again.
    if (Take(LeicaFault::ShortTpv))
        body = body.substr(0, body.rfind(','));
    if (Take(LeicaFault::LongTpv))
        body += ",0";
    return LcReply(body);
}

std::string LeicaReceiver::Satellites() const
{
    std::string body;
    int count = 0;
    for (const Satellite& sat : m_State.Satellites) {
        // Only GPS and GLONASS are listed. The body is gathered first because the count stands
        // ahead of it in the reply.
        if (sat.Sys != System::Gps && sat.Sys != System::Glonass)
            continue;
        ++count;
        body += "," + std::to_string(sat.Prn) + "," + std::to_string(sat.Azimuth) + "," +
                std::to_string(sat.Elevation) + "," + (sat.Used ? "7" : "3");
    }
    return LcReply("SVP,0,0," + std::to_string(count) + body);
}

// Lists the files block by block: a plain query starts over, a repeated one goes on at m_DirNext.
// 120 files come as 50, 50 and 20, with the end flag on the third; no files at all give
// "DIR,1,0,0".
std::string LeicaReceiver::Directory(bool again)
{
    if (!again)
        m_DirNext = 0;
    // Files may have been deleted since the last block, so the stored position is limited to the
    // list's present size.
    const std::size_t first = std::min(m_DirNext, m_Files.size());
    const std::size_t last = std::min(first + kLcDirBlock, m_Files.size());
    m_DirNext = last;
    // The fault is spent only on a block that would have been the last. The next repeated query
    // then gets no files and the end flag.
    const bool end = last == m_Files.size() && !Take(LeicaFault::EndlessDir);
    std::string body = "DIR," + std::string(end ? "1" : "0") + "," + std::to_string(last - first) + ",0";
    for (std::size_t i = first; i < last; ++i) {
        const File& file = m_Files[i];
        body += "," + file.Name + "," + std::to_string(file.Bytes) + "," + file.Time + "," + file.Date + "," +
                std::to_string(file.Current) + ",0,0,0,0,0,0";
    }
    return LcReply(body);
}

std::string LeicaReceiver::SourceTableNames()
{
    // The modem reads the caster's table over its own internet.
    m_SourceTable = m_Internet ? FetchSourceTable(m_Host, m_Port) : std::string();
    // The marker tells a failed fetch, refused with code 7, from a table without streams, which is
    // answered with a count of 0.
    if (m_SourceTable.find("SOURCETABLE") == std::string::npos)
        return LcReply("ACK,NET,7");
    const auto rows = LcStreams(m_SourceTable);
    std::string body = "NET,103," + std::to_string(rows.size());
    for (const auto& row : rows)
        body += "," + LcField(row, 1);
    return LcReply(body);
}

std::string LeicaReceiver::MountDetails(const std::string& name)
{
    // The first row of that name wins. The fields keep the table's order except field 11, the NMEA
    // flag, which moves ahead of field 5 between two zeros.
    for (const auto& r : LcStreams(m_SourceTable))
        if (LcField(r, 1) == name)
            return LcReply("NET,104," + name + "," + LcField(r, 2) + "," + LcField(r, 3) + "," + LcField(r, 4) + ",0," +
                           LcField(r, 11) + ",0," + LcField(r, 5) + "," + LcField(r, 6) + "," + LcField(r, 7) + "," +
                           LcField(r, 8) + "," + LcField(r, 9) + "," + LcField(r, 10) + "," + LcField(r, 12));
    return LcReply("ACK,NET,8");
}

// Uses what PRT and NET stored before. The colon is sent even when user and password are empty;
// false makes Setting refuse with code 4.
bool LeicaReceiver::ConnectModem() { return m_Modem.Open(m_Host, m_Port, m_Mount, m_User + ":" + m_Password); }

void LeicaReceiver::DisconnectModem() { m_Modem.Close(); }

} // namespace gnsssim
