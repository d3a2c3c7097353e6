// The "#sic" receiver of the simulator: echoes and answers of the keys, the
// modem and its caster, recording, radio, calibrations and the sentences of
// every epoch.
#include "ArdenoSim.h"

#include "GnssSim.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace gnsssim {

namespace {

std::string ArUpper(std::string text)
{
    // The cast matters: std::toupper is undefined for negative values, and a plain char above 127
    // may be negative.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string ArLower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The '|'-separated items of a value.
std::vector<std::string> ArItems(const std::string& value)
{
    // The result holds at least one item, because the text after the last bar is added even when
    // empty: "a||b" gives "a", "" and "b", and an empty value gives one empty item. Field
    // positions therefore stay fixed when fields are left blank.
    std::vector<std::string> items;
    std::size_t at = 0;
    for (;;) {
        const std::size_t bar = value.find('|', at);
        items.push_back(value.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos)
            return items;
        at = bar + 1;
    }
}

// An index past the end gives an empty string, so a missing field and a blank one look the same.
// Callers use this to read the set-up strings before anything has been set, when the host simply
// comes out empty.
std::string ArItem(const std::string& value, std::size_t index)
{
    const std::vector<std::string> items = ArItems(value);
    return index < items.size() ? items[index] : std::string();
}

// Count is an upper limit, not a promise: a shorter list is written as it is. With {410, 410.5}
// and a count of 8 the result is "410.000|410.500". The kHz digits are kept even when they are
// zero.
std::string ArJoin(const std::vector<double>& mhz, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < std::min(count, mhz.size()); ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%.3f", i == 0 ? "" : "|", mhz[i]);
        out += text;
    }
    return out;
}

// Blank items are dropped, unlike in ArItems, so "410.5||411" gives two frequencies and the later
// one moves up a place. Text that is not a number becomes 0, as strtod returns it.
std::vector<double> ArFrequencies(const std::string& list)
{
    std::vector<double> out;
    for (const std::string& item : ArItems(list))
        if (!item.empty())
            out.push_back(std::strtod(item.c_str(), nullptr));
    return out;
}

// Each value is computed from the start rather than by adding to the one before, so rounding does
// not build up. 410.000 with a step of 0.500 and 20 values ends at 410 + 0.5 * 19 = 419.5.
std::vector<double> ArBand(double first, double step, int count)
{
    std::vector<double> out;
    for (int i = 0; i < count; ++i)
        out.push_back(first + step * i);
    return out;
}

// Switch values may be an interval or a word: whatever is neither empty nor "off" in any letter
// case counts as on.
bool ArOn(const std::string& value) { return !value.empty() && ArLower(value) != "off"; }

} // namespace

ArdenoReceiver::ArdenoReceiver(unsigned model, int dialect)
    : m_Model(model), m_Dialect(dialect), m_RadioModel(dialect == 5 ? "BERS01" : "SDL400")
{
    // This table stands in when no host is set or fetching from the host gives nothing, so a
    // listing can be answered without a caster.
    m_SourceTable = {"STR;SIC1;Town;RTCM 3.2;;2;GPS+GLO;SIM;DEU;47.50;8.25;1;0;sim;none;B;N;9600;"};
    // The last part of these keys is the protocol in lower case, as the "uhf.band_frequency"
    // branches build it from m_RadioProtocol. A protocol without such an entry answers with an
    // error until its list is set.
    m_Values["uhf.band_frequency.satel"] = ArJoin(ArBand(410.000, 0.500, 20), 20);
    m_Values["uhf.band_frequency.farlink"] = ArJoin(ArBand(440.000, 1.000, 10), 10);
}

// Uses up one count of the fault when it is pending. It takes no lock itself because it runs
// inside Feed, which already holds m_Lock, and a std::mutex must not be locked twice by one
// thread. Test other conditions before calling it, or the fault is spent on the wrong command.
bool ArdenoReceiver::Take(ArdenoFault fault)
{
    auto it = m_Faults.find(fault);
    if (it == m_Faults.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

void ArdenoReceiver::AddFault(ArdenoFault fault, int count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Counts add up: arming a fault with 2 and then with 1 makes it strike three times.
    m_Faults[fault] += count;
}

std::vector<std::string> ArdenoReceiver::Commands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands;
}

// The whole line must match, letter case included, as it was received but without its line ending.
bool ArdenoReceiver::HasCommand(const std::string& line) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return std::find(m_Commands.begin(), m_Commands.end(), line) != m_Commands.end();
}

bool ArdenoReceiver::HasCommandPrefix(const std::string& prefix) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Searching backwards from position 0 can match only at the start, so the rest of the line is
    // not scanned. An empty prefix matches whatever command there is.
    return std::any_of(m_Commands.begin(), m_Commands.end(),
                       [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

// Keys are stored in lower case, so ask for them that way. A key that was never set and one set to
// nothing both give an empty string; find is used because operator[] would add an entry and is not
// available on a const map.
std::string ArdenoReceiver::Value(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Values.find(key);
    return it == m_Values.end() ? std::string() : it->second;
}

bool ArdenoReceiver::OutputsOn() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Nmea;
}

std::string ArdenoReceiver::MountPoint() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Mount;
}

std::string ArdenoReceiver::ModemStream() const { return m_ModemMount.Received(); }
bool ArdenoReceiver::ModemOpen() const { return m_ModemMount.IsOpen(); }

// Lines need the form "STR;name;...": the encoded listing cuts the name out from the fifth
// character on, and substr throws for a line shorter than four characters.
void ArdenoReceiver::SetSourceTable(std::vector<std::string> lines)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_SourceTable = std::move(lines);
}

std::string ArdenoReceiver::RecordingFile() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Recording;
}

std::vector<std::string> ArdenoReceiver::Marks() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Marks;
}

void ArdenoReceiver::SetRadioModel(const std::string& model)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_RadioModel = model;
}

int ArdenoReceiver::RadioChannel() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_RadioChannel;
}

std::vector<double> ArdenoReceiver::RadioFrequencies() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_RadioMhz;
}

std::string ArdenoReceiver::RadioProtocol() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_RadioProtocol;
}

std::string ArdenoReceiver::RadioPower() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_RadioPower;
}

void ArdenoReceiver::SetCalibrationEpochs(int epochs)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // At least one epoch is needed, because Epoch divides by this number to get the progress.
    m_CalibrationEpochs = std::max(1, epochs);
}

bool ArdenoReceiver::ShakeOn() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Smc;
}

void ArdenoReceiver::SetLevelSensor(bool on)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_LevelSensor = on;
}

// ---- Input ----

std::string ArdenoReceiver::Feed(const std::string& bytes)
{
    // The lock is held while the answers are made, so Answer and the methods below it work on the
    // members directly and must not call the public getters, which lock as well.
    std::lock_guard<std::mutex> lock(m_Lock);
    // Bytes may arrive in pieces of any size. An unfinished line stays in m_Input until a later
    // call brings its line feed, and one call may answer several commands.
    m_Input += bytes;
    std::string out;
    for (;;) {
        const std::size_t end = m_Input.find('\n');
        if (end == std::string::npos)
            break;
        std::string line = m_Input.substr(0, end);
        m_Input.erase(0, end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0'))
            line.pop_back();
        // Lines without the prefix, in any letter case, are dropped without an answer and do not
        // appear in Commands.
        if (ArLower(line.substr(0, 6)) != "#sic,,")
            continue;
        // The command is noted before it is answered, so one swallowed by the Silence fault can
        // still be found in Commands.
        m_Commands.push_back(line);
        out += Answer(line);
    }
    return out;
}

std::string ArdenoReceiver::Answer(const std::string& line)
{
    // A silenced command is not carried out either: the fault strikes before parsing, so no value
    // or switch changes.
    if (Take(ArdenoFault::Silence))
        return std::string();
    // "#sic,,<verb>,<key>[,<value>]"
    const std::string rest = line.substr(6);
    // "#SIC,,SET,UHF.FREQUENCY,410.5|411" splits into the verb "set", the key "uhf.frequency" and
    // the value "410.5|411". Only the first two commas of the rest separate, so a value may hold
    // commas itself, and it keeps its letter case for names and passwords.
    const std::size_t verbEnd = rest.find(',');
    const std::string verb = ArLower(rest.substr(0, verbEnd));
    const std::string afterVerb = verbEnd == std::string::npos ? std::string() : rest.substr(verbEnd + 1);
    const std::size_t keyEnd = afterVerb.find(',');
    const std::string key = ArLower(afterVerb.substr(0, keyEnd));
    const std::string value = keyEnd == std::string::npos ? std::string() : afterVerb.substr(keyEnd + 1);
    // The echo is the whole line in upper case without the "#", value included, so it can differ
    // from what was sent.
    const std::string echo = ArUpper(line.substr(1));
    if (verb == "get")
        return AnswerGet(key, echo);
    if (verb == "set")
        return AnswerSet(key, value, echo);
    // "gpxxx" is a single query answered by its sentence alone, without the echo. Of the other
    // keys "bpq" has its own switch, and whatever else is logged turns on the common NMEA set.
    if (verb == "log") {
        if (key == "gpxxx")
            return Sentence("GPXXX,AR0417" + std::to_string(m_Dialect) + ",a,b,c,d," + m_Datalink +
                            ",f,SIC-FW-3.4," + (m_Base ? "BASE" : "ROVER"));
        if (key == "bpq")
            m_Bpq = true;
        else
            m_Nmea = true;
        return echo + ",OK\r\n";
    }
    // The key is ignored: one unlog stops the NMEA set, the base position and the four PSIC
    // sentences together.
    if (verb == "unlog") {
        m_Nmea = m_Bpq = false;
        m_Aat = m_Edp = m_Vcv = m_Bsi = false;
        return echo + ",OK\r\n";
    }
    return echo + ",ERROR\r\n";
}

std::string ArdenoReceiver::SourceTable(const std::string& host, const std::string& port, const std::string& head)
{
    const std::string table = host.empty() ? std::string() : FetchSourceTable(host, port);
    const std::vector<std::string> lines = table.empty() ? m_SourceTable : SourceTableStrLines(table);
    std::string out = head + "\r\nSOURCETABLE 200 OK\r\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i] + "\r\n";
        // The position is tested first, so the fault is spent only after the first entry. The
        // listing then ends with "NO CARRIER" and lacks its end mark; an empty table leaves the
        // fault pending.
        if (i == 0 && Take(ArdenoFault::NoCarrierMidTable))
            return out + "NO CARRIER\r\n";
    }
    return out + "ENDSOURCETABLE\r\n";
}

void ArdenoReceiver::OpenStream(const std::string& host, const std::string& port, const std::string& mount,
                                const std::string& login)
{
    // The old stream is closed first in every case, so an empty mount point just ends the
    // connection and clears the name MountPoint reports.
    m_ModemMount.Close();
    m_Mount = mount;
    // A lone ":" is what joining an empty user and an empty password gives; it is passed on as no
    // login at all.
    if (!mount.empty())
        m_ModemMount.Open(host, port, mount, login == ":" ? std::string() : login);
}

std::string ArdenoReceiver::AnswerGet(const std::string& key, const std::string& echo)
{
    const std::string ok = echo + ",OK,";
    const bool five = m_Dialect == 5;
    auto answer = [&](const std::string& value) { return ok + value + "\r\n"; };
    if (key == "device.info")
        return answer("SICBOARD|AR0417" + std::to_string(m_Dialect) + "|HW2|x|x|x|Ardeno|SIM-" +
                      std::to_string(m_Dialect) + "|x|SIC-FW-" + (five ? "5.2" : "3.4"));
    if (key == "device.cur_sysmode" || key == "device.sys_mode")
        return answer(m_Base ? "BASE" : "ROVER");
    if (key == "device.cur_datalink")
        return answer(m_Datalink);
    if (key == "device.power_free")
        return answer("87");
    if (key == "antenna.info")
        return answer("SIMANT|x|y|625|731");
    // The prefix is 21 characters long, so "gnss.satellite.track.gps" leaves "gps". Tracking is
    // kept in the negative: a system counts as tracked while its untrack value is empty, which
    // makes tracking the default.
    if (key.rfind("gnss.satellite.track.", 0) == 0) {
        const std::string system = key.substr(21);
        return answer(m_Values["gnss.satellite.untrack." + system].empty() ? "ALL" : "");
    }
    if (key == "network.cellular_net.sim_status")
        return answer(Take(ArdenoFault::SimQueryFails) ? "0" : "1");
    if (key == "network.csq")
        return answer("25");
    if (key == "transportation.ntrip.sourcetable" || key == "network.sourcetable") {
        // Each fault belongs to one of the two keys. Testing the key before Take keeps a fault
        // pending until the command it is meant for arrives.
        if (key == "network.sourcetable" && Take(ArdenoFault::ConnectIsDown))
            return "CONNECT IS DOWN! 2\r\n";
        if (key != "network.sourcetable" && Take(ArdenoFault::PlainTableRefused))
            return echo + ",ERROR\r\n";
        const std::string params =
            key == "network.sourcetable" ? m_Values["network.allpara"] : m_Values["transportation.ntrip.workpara"];
        // The two set-up strings place the host differently: sixth from zero in "network.allpara",
        // first in "transportation.ntrip.workpara". The port follows directly in both.
        const std::size_t hostAt = key == "network.sourcetable" ? 6 : 1;
        return SourceTable(ArItem(params, hostAt), ArItem(params, hostAt + 1), echo + ",OK");
    }
    if (key == "transportation.ntrip.sourcetable_encode") {
        const std::string params = m_Values["transportation.ntrip.workpara"];
        const std::string host = ArItem(params, 1), port = ArItem(params, 2);
        const std::string table = host.empty() ? std::string() : FetchSourceTable(host, port);
        std::string names;
        for (const std::string& entry : table.empty() ? m_SourceTable : SourceTableStrLines(table)) {
            // The search starts behind "STR;". In "STR;SIC1;Town;..." the next semicolon is at 8,
            // so four characters from 4 on give "SIC1". Without a further semicolon the rest of
            // the line is the name.
            const std::size_t semi = entry.find(';', 4);
            names += (names.empty() ? "" : "|") + entry.substr(4, semi == std::string::npos ? std::string::npos : semi - 4);
        }
        return ok + names + "\r\n";
    }
    if (key == "disk.info.freememory" || key == "disk.info.free_memory")
        return answer("1000");
    if (key == "disk.info.totalmemory" || key == "disk.info.total_memory")
        return answer("8000");
    if (key == "device.record.filename" || key == "device.record.file_name")
        return answer(m_Recording);
    if (key == "device.record.point_name")
        return answer(m_Values["device.record.point_name"]);
    if (key == "device.record.status") {
        // Dialects 2 and 5 report the recording state as "0" or "1", the others as words. An empty
        // file name is what marks the receiver as idle.
        const bool numbers = m_Dialect == 2 || m_Dialect == 5;
        return answer(m_Recording.empty() ? (numbers ? "0" : "IDLE") : (numbers ? "1" : "RECORDING"));
    }
    if (key == "radio.info.model" || key == "uhf.info.model")
        return answer(m_RadioModel);
    // The fault shows only when eight or more frequencies are held, since ArJoin cuts the list but
    // does not fill it up.
    if (key == "radio.frequency" || key == "uhf.frequency")
        return answer(ArJoin(m_RadioMhz, Take(ArdenoFault::SevenFrequencies) ? 7 : 8));
    if (key == "radio.protocol" || key == "uhf.protocol")
        return answer(m_RadioProtocol);
    if (key == "radio.cur_channel" || key == "uhf.cur_channel")
        return answer(std::to_string(m_RadioChannel));
    if (key == "uhf.power")
        return answer(m_RadioPower);
    if (key == "uhf.available_protocol")
        return answer("ARDENO|TRIMTALK|SATEL|FARLINK");
    if (key == "uhf.band_frequency") {
        const std::string band = m_Values["uhf.band_frequency." + ArLower(m_RadioProtocol)];
        if (band.empty())
            return echo + ",ERROR\r\n";
        const std::vector<double> mhz = ArFrequencies(band);
        return answer(ArJoin(mhz, Take(ArdenoFault::SevenFrequencies) ? 7 : mhz.size()));
    }
    // Keys without a branch of their own read back what was last set, or nothing.
    return answer(m_Values[key]);
}

std::string ArdenoReceiver::AnswerSet(const std::string& key, const std::string& value, const std::string& echo)
{
    const std::string ok = echo + ",OK\r\n";
    // The refusal comes before the value is stored, so the earlier version setting stays in force.
    if (key == "device.sic_version" && Take(ArdenoFault::RefusedVersion))
        return echo + ",ERROR\r\n";
    // Storing comes before the branches because several of them read m_Values, and because keys
    // without a branch are still accepted with OK and can be read back.
    m_Values[key] = value;
    if (key == "gnss.nmea.all" || key == "gnss.nmea.gga")
        m_Nmea = ArOn(value);
    else if (key == "gnss.psic.all")
        m_Aat = m_Edp = m_Vcv = m_Bsi = ArOn(value);
    else if (key == "gnss.psic.sicaat")
        m_Aat = ArOn(value);
    else if (key == "gnss.psic.sicedp")
        m_Edp = ArOn(value);
    else if (key == "gnss.psic.sicvcv")
        m_Vcv = ArOn(value);
    else if (key == "gnss.psic.sicbsi")
        m_Bsi = ArOn(value);
    else if (key == "device.cur_datalink")
        m_Datalink = ArUpper(value);
    else if (key == "device.sys_mode" || key == "device.cur_sysmode")
        m_Base = ArLower(value) == "base";
    else if (key.rfind("gnss.satellite.track.", 0) == 0)
        m_Values["gnss.satellite.untrack." + key.substr(21)].clear();
    else if (key == "network.cellular_net.enable")
        m_CellularOn = ArOn(value);
    else if (key == "transportation.ntrip.start_connect") {
        // The fields used are host 1, port 2, user 3, password 4 and mount point 5, so the work
        // parameters must be set before connecting. With the cellular network off nothing is
        // opened, yet the command is still answered with OK.
        const std::string params = m_Values["transportation.ntrip.workpara"];
        if (m_CellularOn)
            OpenStream(ArItem(params, 1), ArItem(params, 2), ArItem(params, 5),
                       ArItem(params, 3) + ":" + ArItem(params, 4));
    } else if (key == "transportation.ntrip.stop_connect" || key == "network.close") {
        m_ModemMount.Close();
    } else if (key == "network.init") {
        // When the fault strikes, OpenStream is not reached, so a stream opened earlier stays as
        // it was.
        if (Take(ArdenoFault::ConnectIsDown))
            return "CONNECT IS DOWN! 2\r\n";
        // "name|name|||MODEGPRS|MODENTRIP|host|port|mount|user:password|apn|..."
        const std::string params = m_Values["network.allpara"];
        OpenStream(ArItem(params, 6), ArItem(params, 7), ArItem(params, 8), ArItem(params, 9));
        // The success line is a second, separate message after the OK. Its text is fixed and does
        // not depend on the outcome of opening the stream.
        return ok + "SIC,,GET,NETWORK.STATUS,OK,SUCCESS.DATASTREAM\r\n";
    } else if (key == "device.record.start_record") {
        // The file name must be set beforehand; with an empty one the recording state still reads
        // as idle.
        m_Recording = m_Values["device.record.file_name"];
    } else if (key == "device.record.stop_record") {
        m_Recording.clear();
    } else if (key == "device.record.status") {
        m_Recording = ArOn(value) ? m_Values["device.record.pointname"] : std::string();
    } else if (key == "device.record.mark") {
        m_Marks.push_back(value);
    } else if (key == "sensor.acc") {
        // This only sets the countdown, whatever the value is. Epoch does the counting, and only
        // while the tilt output and the level sensor are both on.
        m_LevelLeft = m_CalibrationEpochs;
    } else if (key == "sensor.mag") {
        m_MagLeft = m_CalibrationEpochs;
    } else if (key == "sensor.smc") {
        m_Smc = ArOn(value);
    } else if (key == "radio.cur_channel" || key == "uhf.cur_channel") {
        m_RadioChannel = std::atoi(value.c_str());
    } else if (key == "radio.frequency" || key == "uhf.frequency") {
        m_RadioMhz = ArFrequencies(value);
    } else if (key == "radio.protocol" || key == "uhf.protocol") {
        m_RadioProtocol = ArUpper(value);
    } else if (key == "uhf.power") {
        m_RadioPower = ArUpper(value);
    } else if (key == "uhf.band_frequency") {
        // "1|f1|f2|...": the band list of the protocol now selected.
        const std::size_t bar = value.find('|');
        // The item before the first bar is dropped, so "1|440|441" stores "440|441". The protocol
        // must be selected first, as its name decides which list is replaced.
        if (bar != std::string::npos)
            m_Values["uhf.band_frequency." + ArLower(m_RadioProtocol)] = value.substr(bar + 1);
    }
    return ok;
}

// ---- Output ----

std::string ArdenoReceiver::MakeBpq(const ReceiverState& s, double latitude, double longitude, double height)
{
    // Whole seconds are enough here, since only the date is taken from them; the time of day is
    // formatted from the milliseconds. The date is day, month, year: tm_mon counts from 0, and a
    // tm_year of 124 gives "24".
    const std::time_t seconds = static_cast<std::time_t>(s.UtcMs / 1000);
    std::tm tm{};
    ::gmtime_r(&seconds, &tm);
    char date[16];
    std::snprintf(date, sizeof date, "%02d%02d%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100);
    return Sentence("PTNL,BPQ," + NmeaTimeOfDay(s.UtcMs) + "," + date + "," + NmeaLatitude(latitude) + "," +
                    NmeaLongitude(longitude) + FormatNumbers(",EHT%.4f,M,3", height));
}

std::string ArdenoReceiver::Epoch(const ReceiverState& state)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // The copy lets the talker be set to "GP" for the sentences built from it without changing the
    // caller's state.
    ReceiverState s = state;
    s.PositionTalker = "GP";
    const std::string time = NmeaTimeOfDay(s.UtcMs);
    // Adding the geoid separation turns the height above sea level into the height above the
    // ellipsoid, which the SMC, BSI and BPQ sentences carry.
    const double height = s.Altitude + s.GeoidSeparation;
    // The reference station: a little north-east of the rover.
    const double baseLat = s.Latitude + 0.0005, baseLon = s.Longitude + 0.0007, baseHeight = height - 1.25;
    std::string out;
    if (m_Nmea) {
        // The precision before the position it belongs to: the fix is
        // committed with its GGA.
        out += MakeZda(s);
        out += Sentence("GPGST," + time + FormatNumbers(",0.8,0.02,0.01,45.0,%.3f,%.3f,%.3f", 0.012, 0.010, 0.021));
        // With tilt compensation on, the SMC sentence takes the place of GGA, so an epoch holds
        // one or the other as its position.
        if (m_Smc)
            out += Sentence("PSIC,SMC," + time + "," + NmeaLatitude(s.Latitude) + "," + NmeaLongitude(s.Longitude) +
                            FormatNumbers(",%d,12,%.4f", s.Quality, height) + ",1.0,0042,x,x,4");
        else
            out += MakeGga(s);
        for (const std::string& gsa : MakeGsa(s))
            out += gsa;
        for (const std::string& gsv : MakeGsv(s))
            out += gsv;
    }
    if (m_Edp)
        out += Sentence("PSIC,EDP," + time + ",0,1,0.012,0.010,0.021");
    // The variances match the deviations given in GST and EDP: 0.012 squared is 0.000144, 0.010
    // squared is 0.000100 and 0.021 squared is 0.000441. Change them together.
    if (m_Vcv)
        out += Sentence("PSIC,VCV,1," + time + ",0.000144,0.000010,0.000020,0.000100,0.000015,0.000441");
    if (m_Bsi)
        out += Sentence("PSIC,BSI,0042," + NmeaLatitude(baseLat) + "," + NmeaLongitude(baseLon) +
                        FormatNumbers(",%.4f", baseHeight));
    // BPQ and BSI use the same base coordinates, so both describe one reference station.
    if (m_Bpq)
        out += MakeBpq(s, baseLat, baseLon, baseHeight);
    if (m_Aat && m_LevelSensor) {
        // A level calibration reports on field 14 with status 2 (no heading
        // while it runs); the magnetometer's on field 15 with status 3.
        auto step = [&](int& left, int& progress) {
            // A calibration that is not running leaves its progress alone, so it stays at 0.
            if (left <= 0)
                return;
            // Counting down before the percentage is taken makes the last epoch give exactly 100.
            // With three epochs the integer division yields 33, 66 and 100.
            --left;
            progress = 100 * (m_CalibrationEpochs - left) / m_CalibrationEpochs;
        };
        step(m_LevelLeft, m_LevelProgress);
        step(m_MagLeft, m_MagProgress);
        // This is read after the step, so the epoch that reports 100 still counts as part of the
        // level calibration and keeps status 2. Status 3 is left to dialect 5 outside a level
        // calibration.
        const bool levelRuns = m_LevelProgress > 0;
        const int status = m_Dialect == 5 && !levelRuns ? 3 : 2;
        char body[160];
        std::snprintf(body, sizeof body, "PSIC,AAT,%d,1.20,-0.80,123.40,1.20,0.80,x,x,x,x,x,%d,%d,0", status,
                      m_LevelProgress, m_MagProgress);
        out += Sentence(body);
        // Progress is cleared only after the sentence is built, so 100 is sent once and the next
        // epoch reports 0 again.
        if (m_LevelProgress >= 100)
            m_LevelProgress = 0;
        if (m_MagProgress >= 100)
            m_MagProgress = 0;
    }
    return out;
}

} // namespace gnsssim
