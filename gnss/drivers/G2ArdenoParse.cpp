// The "#sic" reply parser: every line runs one ordered chain of tests, each
// a condition on the line and the pending command and the action of the
// first that holds. Verdicts on the pending command, the receiver texts,
// NMEA and "$PSIC" positions, precision, reference station and baseline.
#include "G2Ardeno.h"

#include "Antenna.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GPSPosition.h"

#include <cstring>
#include <cwchar>
#include <string_view>

namespace {

// What one test sees: the prepared line (upper case unless a source-table
// line), the pending command (lower case) and the verdict it may leave.
struct SicLine {
    // References to ParseLine's own arguments, so a SicLine must not outlive that call. They are
    // declared before "echo" because its initial value is computed from them, and members are
    // initialised in order of declaration.
    const CString& line;
    const CString& pending;
    // Being a reference, it can be written from the const methods below, and the value reaches the
    // caller of ParseData directly.
    int& verdict;
    // Echo keys are only looked for in echo lines with a command pending.
    bool echo = !pending.IsEmpty() && line.Find(L"SIC,,") >= 0;
    // R searches the received line and C the pending command. Both match anywhere in the text, so
    // a short key also matches longer ones that contain it.
    bool R(const wchar_t* text) const { return line.Find(text) >= 0; }
    bool C(const wchar_t* text) const { return pending.Find(text) >= 0; }
    // The pending "#sic,,set,<key>" and its echo "SIC,,SET,<KEY>".
    bool Set(const wchar_t* key) const
    {
        if (!echo)
            return false;
        // Keys are given in lower case, like the pending command; the echo is compared with an
        // upper-case copy. Set(L"gnss.cutangle,") thus needs "#sic,,set,gnss.cutangle," pending
        // and "SIC,,SET,GNSS.CUTANGLE," in the line.
        CString upper(key);
        upper.MakeUpper();
        return pending.Find(CString(L"#sic,,set,") + key) >= 0 && line.Find(CString(L"SIC,,SET,") + upper) >= 0;
    }
    // Unlike R, this matches at the start of the line only.
    bool Starts(const wchar_t* text) const { return line.Find(text) == 0; }
    bool SentenceAt(const wchar_t* kind, int at) const
    {
        // Looks for a three-letter sentence name behind "$" and a talker prefix. In "$GPGGA" the
        // name begins at index 3; index 4 allows for a prefix that is one letter longer. The
        // length test comes first, so a short line is not read past its end.
        return line.GetLength() > at + 2 && line[0] == L'$' && line.Mid(at, 3) == kind;
    }
    // The acknowledgement rule: ",OK" accepts, anything else rejects.
    int OkRule() const
    {
        // The result is 1 in both cases: a refusal decides the pending command just as an
        // acceptance does.
        verdict = R(L",OK") ? G2Base::VERDICT_ACK : G2Base::VERDICT_REFUSED;
        return 1;
    }
    int Ack() const
    {
        verdict = G2Base::VERDICT_ACK;
        return 1;
    }
    int Reject() const
    {
        verdict = G2Base::VERDICT_REFUSED;
        return 1;
    }
};

// Keys whose set echo needs nothing but the ",OK" rule; test 18 walks through them. A new key of
// this sort belongs here, in lower case.
const wchar_t* const kSicOkKeys[] = {
    L"device.record.status,",      L"device.record.pointname,", L"gnss.static.interval,",
    L"gnss.static.ant_height,",    L"gnss.static.ant_measurement,", L"device.record.mark,",
    L"gnss.static.cutangle,",      L"antenna.measurement.height,", L"antenna.measurement.method,",
    L"device.sic_version,",        L"gnss.base.stop_base",       L"gnss.base.start_base",
    L"gnss.base.site_id,",         L"gnss.base.start_mode,",     L"gnss.base.start_position,",
    L"gnss.base.difftype,"};

} // namespace

// Prepares one received line for the chain. It returns 1 when the line decides the pending
// command, with the outcome in "verdict", and 0 when it does not, which includes lines that only
// carry data.
int G2Ardeno::ParseData(const char* frame, int length, int& verdict)
{
    // Null, empty and over-long frames are ignored and leave the verdict untouched.
    if (!frame || length <= 0 || length > kMaxLine)
        return 0;
    std::size_t n = std::size_t(length);
    // Line ends and trailing zero bytes are removed, so the last field of a reply does not carry
    // them along. A line made of nothing else is ignored.
    while (n > 0 && (frame[n - 1] == '\r' || frame[n - 1] == '\n' || frame[n - 1] == 0))
        --n;
    if (n == 0)
        return 0;
    // Latin-1 maps each byte to one character, so any byte sequence converts and positions in the
    // line stay the same.
    CString line = CString::FromLatin1(std::string_view(frame, n));
    // The reader thread holds m_CommandLock while the parser runs.
    CString pending =
        CString::FromLatin1(std::string_view(m_LastCommand, ::strnlen(m_LastCommand, sizeof m_LastCommand)));
    // The two texts are brought to opposite cases so that the tests can use fixed spellings.
    // Source-table lines are left alone because upper case would change the mountpoint names in
    // them.
    pending.MakeLower();
    if (line.Find(L"STR;") < 0 && line.Find(L"SOURCETABLE_ENCODE") < 0)
        line.MakeUpper();
    return ParseLine(line, pending, verdict);
}

// Runs the tests in order, and the first whose condition holds ends the chain, even when it
// returns 0. A test placed earlier therefore hides the later ones for lines that both would match;
// check this before adding or moving one.
int G2Ardeno::ParseLine(CString line, const CString& pending, int& verdict)
{
    using Test = int (*)(G2Ardeno&, const SicLine&);
    // Each entry returns -1 when its condition does not hold; otherwise what
    // ParseData returns (1 decided, 0 not), and the chain ends.
    static const Test chain[] = {
        // 1 the modem's network went down while a network command waits
        [](G2Ardeno&, const SicLine& s) {
            // Rejecting at once ends the wait for these two commands, which could otherwise go on
            // until their time ran out.
            return s.R(L"CONNECT IS DOWN! 2") && (s.C(L"#sic,,set,network.init") || s.C(L"#sic,,get,network.sourcetable"))
                       ? s.Reject()
                       : -1;
        },
        // 2 the "$GPXXX" receiver sentence
        [](G2Ardeno& d, const SicLine& s) {
            if (!s.C(L"#sic,,log,gpxxx") || !s.Starts(L"$GPXXX"))
                return -1;
            G2DataHardware& hw = d.m_Hardware;
            hw.m_GroupB[0].Empty();
            // The two arrays are read in pairs: field 2 goes to slot 1, field 9 to slot 3, field
            // 10 to slot 4 and field 7 to slot 5. Slot 0 is emptied above; ParseDeviceInfo is what
            // fills it with make and model.
            const int to[] = {1, 3, 4, 5};
            const int from[] = {2, 9, 10, 7};
            for (int i = 0; i < 4; ++i) {
                CString value;
                d.GetField(s.line, from[i], value);
                hw.m_GroupB[to[i]] = value;
            }
            return s.Ack();
        },
        // 3 log, unlog and data-link echoes
        [](G2Ardeno&, const SicLine& s) {
            return (s.C(L"#sic,,log,") && s.R(L"SIC,,LOG,")) || (s.C(L"#sic,,unlog,") && s.R(L"SIC,,UNLOG,")) ||
                           (s.C(L"#sic,,set,device.cur_datalink,") && s.R(L"SIC,,SET,DEVICE.CUR_DATALINK,"))
                       ? s.OkRule()
                       : -1;
        },
        // 4 the switch to the modem's network: only its signal answer counts
        [](G2Ardeno& d, const SicLine& s) {
            if (!s.C(L"#sic,,set,device.cur_datalink,network"))
                return -1;
            int csq = 0;
            // Field 6 is the number after "OK": an answer ending in "OK,23" acknowledges the
            // switch, while 99 returns 0 and leaves the command waiting for a later answer.
            if (s.R(L"SIC,,GET,NETWORK.CSQ,OK,") && d.GetFieldInt(s.line, 6, csq) && csq != 99)
                return s.Ack();
            return 0;
        },
        // 5
        [](G2Ardeno&, const SicLine& s) { return s.Set(L"device.sys_mode,") ? s.OkRule() : -1; },
        // 6 the work mode of dialects 1-4
        [](G2Ardeno& d, const SicLine& s) {
            // The reply may spell the key with or without the underscore; both are accepted.
            if (!s.C(L"#sic,,get,device.sys_mode") ||
                !(s.R(L"SIC,,GET,DEVICE.SYSMODE,OK,") || s.R(L"SIC,,GET,DEVICE.SYS_MODE,OK,")))
                return -1;
            CString mode;
            if (!d.GetField(s.line, 6, mode)) {
                d.m_SystemMode = 0;
                return s.Reject();
            }
            // The codes that SetRoverMode and SetBaseMode compare with: 1 rover, 2 base, 3 static,
            // 0 for any other word. An unknown word is still acknowledged, because the query
            // itself was answered.
            d.m_SystemMode = mode == L"ROVE" || mode == L"ROVER" ? 1 : mode == L"BASE" ? 2 : mode == L"STATIC" ? 3 : 0;
            return s.Ack();
        },
        // 7 the internal radio, the modem, the network and NTRIP
        [](G2Ardeno& d, const SicLine& s) {
            // Link replies are tried first and radio replies second. Only when neither claims the
            // line does the chain go on.
            bool handled = false;
            const int r = d.ParseLinkReply(s.line, s.pending, s.verdict, handled);
            if (handled)
                return r;
            const int radio = d.ParseRadioReply(s.line, s.pending, s.verdict, handled);
            return handled ? radio : -1;
        },
        // 8 base start and stop
        [](G2Ardeno&, const SicLine& s) {
            return s.Set(L"device.startbase,") || (s.C(L"#sic,,set,device.stopbase") && s.R(L"SIC,,SET,DEVICE.STOPBASE,")) ||
                           (s.C(L"#sic,,set,gnss.base,single|rtk|") && s.R(L"SIC,,SET,GNSS.BASE,SINGLE|RTK|"))
                       ? s.OkRule()
                       : -1;
        },
        // 9-14 error values, reference station, covariance and their switches
        [](G2Ardeno& d, const SicLine& s) { return s.R(L"$PSIC,EDP,") ? (d.ParseEdp(s.line), 0) : -1; },
        [](G2Ardeno&, const SicLine& s) { return s.Set(L"gnss.psic.sicedp,") ? s.OkRule() : -1; },
        [](G2Ardeno& d, const SicLine& s) { return s.R(L"$PSIC,BSI,") ? (d.ParseBsi(s.line), 0) : -1; },
        [](G2Ardeno&, const SicLine& s) { return s.Set(L"gnss.psic.sicbsi,") ? s.OkRule() : -1; },
        [](G2Ardeno& d, const SicLine& s) { return s.R(L"$PSIC,VCV,") ? (d.ParseVcv(s.line), 0) : -1; },
        [](G2Ardeno&, const SicLine& s) { return s.Set(L"gnss.psic.sicvcv,") ? s.OkRule() : -1; },
        // 15 the tilt and shake sentences
        [](G2Ardeno& d, const SicLine& s) {
            // These sentences are data and not answers, so the test ends with 0 and a pending
            // command keeps waiting.
            if (s.R(L"$PSIC,SMC,"))
                d.ParseSmc(s.line);
            else if (s.R(L"$PSIC,AAT,"))
                d.ParseAat(s.line);
            else if (s.R(L"$PSIC,TCM,"))
                d.ParseTcm(s.line);
            else
                return -1;
            return 0;
        },
        // 16 tilt switches and the sensor commands
        [](G2Ardeno&, const SicLine& s) {
            return s.Set(L"gnss.psic.sicaat,") || s.Set(L"gnss.psic.sictcm,") ||
                           (s.C(L"#sic,,set,sensor.acc") && s.R(L"SIC,,SET,SENSOR.ACC,")) ||
                           (s.C(L"#sic,,set,sensor.mag") && s.R(L"SIC,,SET,SENSOR.MAG,")) ||
                           (s.C(L"#sic,,set,sensor.smc") && s.R(L"SIC,,SET,SENSOR.SMC,"))
                       ? s.OkRule()
                       : -1;
        },
        // 17 memory and recording answers
        [](G2Ardeno& d, const SicLine& s) {
            bool handled = false;
            // The number tells ParseRecordReply which place in the chain is calling. It is called
            // again as test 28, after the tests in between have had their turn.
            const int r = d.ParseRecordReply(s.line, s.pending, 17, s.verdict, handled);
            return handled ? r : -1;
        },
        // 18 set echoes of recording, antenna, version and base keys
        [](G2Ardeno&, const SicLine& s) {
            for (const wchar_t* key : kSicOkKeys)
                if (s.Set(key))
                    return s.OkRule();
            return -1;
        },
        // 19 a constellation's track answer
        [](G2Ardeno& d, const SicLine& s) {
            if (!s.C(L"#sic,,get,gnss.satellite.track.") || !s.R(L"SIC,,GET,GNSS.SATELLITE.TRACK."))
                return -1;
            static const struct {
                const wchar_t* name;
                int bit;
            } systems[] = {{L"GPS", 4}, {L"GLONASS", 8}, {L"GALILEO", 0x10}, {L"BDS", 0x20}, {L"SBAS", 0x40}};
            // The first name found in the line selects the bit. Bits are only added here: answers
            // for GPS and GALILEO contribute 4 and 0x10, together 0x14.
            for (const auto& system : systems)
                if (s.R(system.name)) {
                    CString value;
                    if (d.GetField(s.line, 6, value))
                        d.m_EnabledSystems |= system.bit;
                    return s.Ack();
                }
            // The answer matched the command but names none of the listed systems.
            return s.Reject();
        },
        // 20
        [](G2Ardeno&, const SicLine& s) {
            return s.Set(L"gnss.satellite.") || s.Set(L"device.cur_sysmode,") ? s.OkRule() : -1;
        },
        // 21 the work mode of dialect 5
        [](G2Ardeno& d, const SicLine& s) {
            if (!s.C(L"#sic,,get,device.cur_sysmode") || !s.R(L"SIC,,GET,DEVICE.CUR_SYSMODE,OK,"))
                return -1;
            CString mode;
            if (!d.GetField(s.line, 6, mode)) {
                d.m_SystemMode = 0;
                return s.Reject();
            }
            d.m_SystemMode = mode == L"ROVE" || mode == L"ROVER" ? 1 : mode == L"BASE" ? 2 : mode == L"STATIC" ? 3 : 0;
            // The mode is kept twice: as a code for the mode functions and as the receiver's own
            // word in the hardware texts. Test 6 stores the code alone.
            d.m_Hardware.m_GroupB[4] = mode;
            return s.Ack();
        },
        // 22 the data link
        [](G2Ardeno& d, const SicLine& s) {
            if (!s.C(L"#sic,,get,device.cur_datalink") || !s.R(L"SIC,,GET,DEVICE.CUR_DATALINK,OK,"))
                return -1;
            CString link;
            if (!d.GetField(s.line, 6, link))
                return s.Reject();
            d.m_Hardware.m_GroupB[5] = link;
            return s.Ack();
        },
        // 23 the receiver's antenna
        [](G2Ardeno& d, const SicLine& s) {
            if (!s.C(L"#sic,,get,antenna.info") || !s.R(L"SIC,,GET,ANTENNA.INFO,OK,"))
                return -1;
            d.ParseAntennaInfo(s.line);
            return 0;
        },
        // 24 device information
        [](G2Ardeno& d, const SicLine& s) {
            if (!s.C(L"#sic,,get,device.info") || !s.R(L"SIC,,GET,DEVICE.INFO,OK,"))
                return -1;
            // ParseDeviceInfo returns the verdict itself, so a reply without serial number or
            // firmware counts as refused.
            s.verdict = d.ParseDeviceInfo(s.line);
            return 1;
        },
        // 25 remaining power
        [](G2Ardeno& d, const SicLine& s) {
            if (!s.C(L"#sic,,get,device.power_free") || !s.R(L"SIC,,GET,DEVICE.POWER_FREE,"))
                return -1;
            int power = 0;
            // Both the OK and a whole number are required. A reply with 85 in field 6 is stored as
            // "85%".
            if (!s.R(L",OK,") || !G2Ardeno::GetWholeInt(s.line, 6, power))
                return s.Reject();
            d.m_Hardware.m_GroupA[0].Format(L"%d%%", power);
            return s.Ack();
        },
        // 26
        [](G2Ardeno&, const SicLine& s) {
            return s.Set(L"gnss.nmea.") || s.Set(L"gnss.psic.all,") ? s.OkRule() : -1;
        },
        // 27 the cut-angle echo
        [](G2Ardeno&, const SicLine& s) { return s.Set(L"gnss.cutangle,") ? s.OkRule() : -1; },
        // 28 memory and recording answers of dialects 1, 3 and 4
        [](G2Ardeno& d, const SicLine& s) {
            bool handled = false;
            // The second pass over the recording replies, told apart from test 17 by the number
            // 28.
            const int r = d.ParseRecordReply(s.line, s.pending, 28, s.verdict, handled);
            return handled ? r : -1;
        },
        // 29-34 position sentences
        [](G2Ardeno& d, const SicLine& s) { return s.SentenceAt(L"GGA", 3) ? (d.ParseGga(s.line), 0) : -1; },
        [](G2Ardeno& d, const SicLine& s) { return s.SentenceAt(L"GST", 3) ? (d.ParseGst(s.line), 0) : -1; },
        [](G2Ardeno& d, const SicLine& s) { return s.SentenceAt(L"ZDA", 3) ? (d.ParseZda(s.line), 0) : -1; },
        [](G2Ardeno& d, const SicLine& s) {
            // The satellites-in-view sentence is accepted at both name positions, unlike the other
            // sentences here, which are looked for at index 3 only.
            if (!s.SentenceAt(L"GSV", 3) && !s.SentenceAt(L"GSV", 4))
                return -1;
            d.m_WorkingData.m_Satellites.ParseGSV(s.line);
            return 0;
        },
        [](G2Ardeno& d, const SicLine& s) {
            if (!s.SentenceAt(L"GSA", 3))
                return -1;
            d.m_WorkingData.m_Satellites.ParseGSA(s.line, 1);
            return 0;
        },
        [](G2Ardeno& d, const SicLine& s) { return s.Starts(L"$PTNL") ? (d.ParseBpq(s.line), 0) : -1; },
    };
    // One view of the line is shared by all the tests; building it also works out "echo" once.
    const SicLine s{line, pending, verdict};
    for (Test test : chain) {
        const int r = test(*this, s);
        // Only a negative result passes the line on. 0 and 1 both end the chain and go back to the
        // caller unchanged.
        if (r >= 0)
            return r;
    }
    // No test recognised the line; the verdict is untouched and a pending command keeps waiting.
    return 0;
}

// A stricter GetFieldInt: the field may hold digits and one leading minus only. "-5" passes, while
// "12.5" and "1A" fail, so a number with other text attached is not taken for a valid status or
// power value.
bool G2Ardeno::GetWholeInt(const CString& line, int n, int& out)
{
    CString field;
    if (!GetField(line, n, field))
        return false;
    for (int i = 0; i < field.GetLength(); ++i)
        if (!(field[i] >= L'0' && field[i] <= L'9') && !(i == 0 && field[i] == L'-'))
            return false;
    return GetFieldInt(line, n, out) == 1;
}

// ---- Receiver texts ----

int G2Ardeno::ParseDeviceInfo(CString line)
{
    // The items inside the reply are separated by "|". Turning these into commas lets a single
    // field count run over the whole line; the parameter is a copy, so the caller's line stays as
    // it was.
    line.Replace(L'|', L',');
    CString serial, firmware;
    // Serial number and firmware are required, and nothing is stored unless both are there. Make
    // and model further down are optional and do not affect the verdict.
    if (!GetField(line, 7, serial) || !GetField(line, 15, firmware))
        return VERDICT_REFUSED;
    m_Hardware.m_GroupB[1] = serial;
    m_Hardware.m_GroupB[3] = firmware;
    CString make, model;
    if (GetField(line, 12, make) && GetField(line, 13, model)) {
        m_Hardware.m_GroupB[0].Format(L"%s - %s", static_cast<LPCTSTR>(make), static_cast<LPCTSTR>(model));
        // m_TextLock guards the texts that the parser replaces, here the receiver name and in
        // ParseZda the date. It is held just for the assignment.
        std::lock_guard<std::mutex> lock(m_TextLock);
        m_ReceiverName = model;
    }
    return VERDICT_ACK;
}

// Copies the antenna offsets reported by the receiver into catalogue entry 311 and makes that
// entry the first antenna of the active model. A missing value, configuration or catalogue entry
// leaves the model unchanged.
void G2Ardeno::ParseAntennaInfo(const CString& line)
{
    CString field;
    if (!GetField(line, 6, field))
        return;
    field.Replace(L'|', L',');
    double a = 0.0, b = 0.0;
    // The items count from 1 after a leading placeholder field.
    const CString items = L"X," + field;
    // With the placeholder in front, item n is field n + 1, so fields 5 and 6 are the fourth and
    // fifth items.
    if (!GetFieldDouble(items, 5, a) || !GetFieldDouble(items, 6, b) || !m_pConfig)
        return;
    AntennaList& catalogue = m_pConfig->GetAntennaList();
    {
        // The entry pointer is used only while the catalogue is locked. The inner block releases
        // the lock before ChangeActiveModel is called, so the two are not nested.
        auto lock = catalogue.Lock();
        Antenna* entry = catalogue.FindById(311);
        if (!entry)
            return;
        entry->DisplayName = GetReceiverName();
        // The reported numbers are stored at a tenth of their value: 892 becomes 89.2.
        entry->L1Offset = a * 0.1;
        entry->L2Offset = b * 0.1;
    }
    m_pConfig->ChangeActiveModel([](GNSSModelRecord& model) {
        model.Antennas[0] = 311;
        model.Antennas[1] = 100;
        model.Antennas[2] = 0;
        model.Antennas[3] = 0;
    });
}

// ---- Position sentences ----

void G2Ardeno::ParseGga(const CString& line)
{
    // GGA is ignored while m_SmcActive is set, and so is a line without exactly 16 fields. Such a
    // line changes nothing, so the last position stays in place.
    if (m_SmcActive.load() != 0 || CountFields(line) != 16)
        return;
    G2DataPosition& pos = m_WorkingData.m_Position;
    int quality = -1;
    // Set again on failure, so a sentence without a quality is classified from -1 and does not
    // keep the solution type of the previous one.
    if (!GetFieldInt(line, 7, quality))
        quality = -1;
    pos.m_SolutionType = SolutionOfQuality(quality);
    GetFieldInt(line, 8, m_WorkingData.m_Satellites.m_UsedCount);
    CString time;
    if (GetField(line, 2, time)) {
        // GGA carries a time of day only, so the date comes from GetNmeaDate. If the two do not
        // make a valid time, the previous one is kept.
        const COleDateTime fixTime = ParseNmeaDateTime(GetNmeaDate(), time);
        if (fixTime.GetStatus() == COleDateTime::valid)
            pos.SetTime(fixTime, 1);
    }
    double age = -1.0;
    // -1 marks an age that was not sent, as when no corrections are in use.
    m_WorkingData.m_Correction.m_Age = GetFieldDouble(line, 14, age) ? age : -1.0;
    CString station;
    if (GetField(line, 15, station))
        m_WorkingData.m_Correction.m_StationId = station;
    CString value, hemisphere;
    // Value and hemisphere are needed together, since the letter gives the sign. NMEA packs
    // degrees and minutes into one number: 4807.038 with N is 48 + 7.038 / 60, or about 48.1173
    // degrees.
    if (GetField(line, 3, value) && GetField(line, 4, hemisphere))
        pos.m_Position.m_Latitude = NmeaCoordToDegrees(value, hemisphere);
    if (GetField(line, 5, value) && GetField(line, 6, hemisphere))
        pos.m_Position.m_Longitude = NmeaCoordToDegrees(value, hemisphere);
    const double antenna = AntennaHeight();
    double height = 0.0;
    if (GetFieldDouble(line, 10, height)) {
        double separation = 0.0;
        // GGA gives the height above the geoid; adding the geoid separation makes it ellipsoidal.
        // The antenna height then brings it down to the ground point: 545.4 + 46.9 - 2.0 = 590.3.
        // Without a separation the height is used as sent.
        if (GetFieldDouble(line, 12, separation))
            height += separation;
        pos.m_Position.m_Height = height - antenna;
    }
    pos.m_AntennaHeight = antenna;
    pos.m_AntennaHeightKind = 1;
    // Comes after the fields above have been stored, so the position is committed with time,
    // quality and coordinates of the same sentence.
    CommitPosition(1, 0);
    m_WorkingData.m_Satellites.ExpireSystems();
}

void G2Ardeno::ParseGst(const CString& line)
{
    G2DataPosGeod& position = m_WorkingData.m_Position.m_Position;
    // In the order of GST fields 7, 8 and 9: latitude, longitude and height deviation.
    double* sigmas[] = {&position.m_SigmaLatitude, &position.m_SigmaLongitude, &position.m_SigmaHeight};
    for (int i = 0; i < 3; ++i) {
        GetFieldDouble(line, 7 + i, *sigmas[i]);
        // A deviation of exactly 0 is replaced by 0.002, so later code does not meet a zero sigma.
        if (*sigmas[i] == 0.0)
            *sigmas[i] = 0.002;
    }
}

void G2Ardeno::ParseZda(const CString& line)
{
    CString day, month, year;
    // The date is replaced only when day, month and year are all there; otherwise the old one
    // stays in use.
    if (!GetField(line, 3, day) || !GetField(line, 4, month) || !GetField(line, 5, year))
        return;
    // The stored form is six digits, day, month and year, so single digits get a leading zero: 5,
    // 3 and 2024 become "050324".
    if (day.GetLength() == 1)
        day = L"0" + day;
    if (month.GetLength() == 1)
        month = L"0" + month;
    std::lock_guard<std::mutex> lock(m_TextLock);
    m_NmeaDate = day + month + year.Right(2);
}

void G2Ardeno::ParseEdp(const CString& line)
{
    G2DataPosition& pos = m_WorkingData.m_Position;
    int valid = 0;
    double v[3] = {};
    // The flag in field 5 must be 1 and all three components readable before any is stored, so a
    // damaged sentence cannot mix old and new components. Otherwise ClearBaselineCovariance is
    // called.
    if (GetFieldInt(line, 5, valid) && valid == 1 && GetFieldDouble(line, 6, v[0]) && GetFieldDouble(line, 7, v[1]) &&
        GetFieldDouble(line, 8, v[2])) {
        for (int i = 0; i < 3; ++i)
            pos.m_Baseline[i] = v[i];
        return;
    }
    pos.ClearBaselineCovariance();
}

void G2Ardeno::ParseVcv(const CString& line)
{
    G2DataPosition& pos = m_WorkingData.m_Position;
    int valid = 0;
    double v[6] = {};
    // Reading stops at the first bad value. Unless the flag in field 3 is 1 and fields 5 to 10 are
    // all numbers, the covariance is cleared and not partly updated.
    bool all = GetFieldInt(line, 3, valid) && valid == 1;
    for (int i = 0; all && i < 6; ++i)
        all = GetFieldDouble(line, 5 + i, v[i]) == 1;
    if (!all) {
        pos.ClearBaselineCovariance();
        return;
    }
    // The upper triangle xx, xy, xz, yy, yz, zz of the symmetric matrix.
    double* c = pos.m_Covariance;
    // The nine elements are stored row by row, so each value off the diagonal is written twice: xy
    // goes to 1 and 3, xz to 2 and 6, yz to 5 and 7.
    c[0] = v[0];
    c[1] = c[3] = v[1];
    c[2] = c[6] = v[2];
    c[4] = v[3];
    c[5] = c[7] = v[4];
    c[8] = v[5];
}

void G2Ardeno::ParseBsi(const CString& line)
{
    G2DataPosGeod& station = m_WorkingData.m_Correction.m_StationPosition;
    CString value, hemisphere;
    // Latitude and longitude are each updated only when value and hemisphere are both present;
    // otherwise the station keeps its former coordinate.
    if (GetField(line, 4, value) && GetField(line, 5, hemisphere))
        station.m_Latitude = NmeaCoordToDegrees(value, hemisphere);
    if (GetField(line, 6, value) && GetField(line, 7, hemisphere))
        station.m_Longitude = NmeaCoordToDegrees(value, hemisphere);
    GetFieldDouble(line, 8, station.m_Height);
}

void G2Ardeno::ParseBpq(const CString& line)
{
    CString kind;
    // Other "$PTNL" sentences end here as well: the chain has already claimed them, and they are
    // ignored.
    if (!GetField(line, 2, kind) || kind != L"BPQ" || CountFields(line) != 12)
        return;
    G2DataCorrection& correction = m_WorkingData.m_Correction;
    G2DataPosGeod& station = correction.m_StationPosition;
    CString value, hemisphere;
    // Writes the same station position as ParseBsi, so the sentence that arrived last determines
    // it.
    if (GetField(line, 5, value) && GetField(line, 6, hemisphere))
        station.m_Latitude = NmeaCoordToDegrees(value, hemisphere);
    if (GetField(line, 7, value) && GetField(line, 8, hemisphere))
        station.m_Longitude = NmeaCoordToDegrees(value, hemisphere);
    CString height;
    // The height field has its kind in front of the number: "EHT123.45" gives 123.45. With another
    // prefix the height is left alone.
    if (GetField(line, 9, height) && height.Left(3) == L"EHT") {
        const CString rest = height.Mid(3);
        wchar_t* end = nullptr;
        const double h = std::wcstod(rest, &end);
        // wcstod leaves "end" at the start when it finds no number. The test keeps such a field
        // from setting the height to 0.
        if (end != static_cast<LPCTSTR>(rest))
            station.m_Height = h;
    }
    CGPSPosition* convert = CGPSPosition::GetActive();
    const G2DataPosGeod& rover = m_WorkingData.m_Position.m_Position;
    // Both points are converted to Cartesian coordinates, and the differences are taken as rover
    // minus station. The rover is the latest position in the working data, so the result joins
    // this sentence with an earlier GGA. Without a converter, or if either conversion fails, the
    // previous baseline length stays.
    double rx = 0, ry = 0, rz = 0, fx = 0, fy = 0, fz = 0;
    if (convert && convert->GeodeticToCartesian(station.m_Latitude, station.m_Longitude, station.m_Height, &rx, &ry, &rz) == 1 &&
        convert->GeodeticToCartesian(rover.m_Latitude, rover.m_Longitude, rover.m_Height, &fx, &fy, &fz) == 1)
        correction.SetBaselineLength(fx - rx, fy - ry, fz - rz);
}
