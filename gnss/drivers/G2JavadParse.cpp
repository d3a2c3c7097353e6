// The parameter-tree driver's reply parser: it joins replies split over
// several "RE" messages, judges the reply to the waiting command by its
// echoed request id, stores parameter values (identity, power, options,
// memory, files, modem and TCP client states, the caster's table) and turns
// the NAVPOS, BASLIN, POSCOV and DLINK records and the NMEA satellite
// answer into the GNSS records.
#include "G2Javad.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// String resource ids, loaded through CLoadStr when ParseLinkStates shows the progress of a modem
// connection.
constexpr UINT kJvTextModemDetect = 15157;
constexpr UINT kJvTextModemRegistration = 15158;
// ParseSatellites compares these two requests with the waiting command by full equality, so the
// text that is sent has to match them character for character, apart from the line end that
// PendingCommand strips.
constexpr const char* kJvGsaRequest = "out,/cur/term,/msg/nmea/GSA:0";
constexpr const char* kJvGsvRequest = "out,/cur/term,/msg/nmea/GSV:0";

// Turns "name=value" into two comma fields, so that the field readers can address the value by
// number: "%req%/par/base/mode=on" gives the path as field 1 and "on" as field 2. It works on a
// copy, so callers can still search the original text for its "=".
CString JvReplaceEquals(CString line)
{
    line.Replace(L"=", L",");
    return line;
}

bool JvStartsWith(const CString& text, const wchar_t* prefix) { return text.Find(prefix) == 0; }

// The length test comes first so that a text shorter than the suffix is simply no match.
bool JvEndsWith(const CString& text, const wchar_t* suffix)
{
    const int n = static_cast<int>(std::wcslen(suffix));
    return text.GetLength() >= n && text.Right(n) == suffix;
}

bool JvContains(const CString& text, const wchar_t* part) { return text.Find(part) >= 0; }

void JvTrimLeft(CString& text)
{
    int i = 0;
    while (i < text.GetLength() && text[i] == L' ')
        ++i;
    text = text.Mid(i);
}

// Maps the solution letter of a NAVPOS record to a solution code. An unknown letter, or the space
// that ParseRecord passes for an empty field, means no solution.
int JvSolutionOfLetter(wchar_t letter)
{
    switch (letter) {
    case L'A': return G2_SOLUTION_AUTONOMOUS;
    case L'C': case L'D': return G2_SOLUTION_DIFFERENTIAL;
    case L'F': return G2_SOLUTION_FLOAT;
    case L'R': return G2_SOLUTION_FIXED;
    default: return G2_SOLUTION_NONE;
    }
}

// Names the correction format that a DLINK group gives as a single letter; letters outside the
// list become "Unknown".
const wchar_t* JvFormatText(const CString& code)
{
    if (code == L"R")
        return L"RTCM2";
    if (code == L"T")
        return L"RTCM3";
    if (code == L"C")
        return L"CMR";
    if (code == L"J")
        return L"JPS";
    return L"Unknown";
}

// Rounds to one decimal, so 12.34 becomes "12.3V".
CString JvVolts(double value)
{
    CString text;
    text.Format(L"%.1fV", value);
    return text;
}

// The group text of a field; empty when the field is missing.
CString JvGroup(const CString& text, int n)
{
    CString out;
    G2ReplyFields::GetField(text, n, out);
    return out;
}

// Every field of a text in one pass, cut as G2ReplyFields cuts them (","
// ";" "*" outside braces and quotes; a whole group loses its braces): a
// long listing is walked in time linear in its length.
std::vector<CString> JvSplitFields(const CString& text)
{
    // Example: "a,{1,2},b" gives "a", "1,2" and "b". An empty text still gives one empty field, so
    // callers have to test the fields they use.
    std::vector<CString> fields;
    int depth = 0;
    bool quoted = false;
    int start = 0;
    const int n = text.GetLength();
    for (int i = 0; i <= n; ++i) {
        // The loop runs one step past the end and sees a made-up comma there, which closes the
        // last field. If a brace or quote is still open at that point, the comma does not count
        // and the unfinished tail is left out.
        const wchar_t c = i < n ? text[i] : L',';
        if (c == L'"')
            quoted = !quoted;
        else if (!quoted && c == L'{')
            ++depth;
        else if (!quoted && c == L'}' && depth > 0)
            --depth;
        else if (!quoted && depth == 0 && (c == L',' || c == L';' || c == L'*')) {
            // The field is cut without its separator. Braces go only when they enclose the whole
            // field, one level at a time, so nested groups stay intact for a later split.
            CString field = text.Mid(start, i - start);
            if (field.GetLength() >= 2 && field[0] == L'{' && field[field.GetLength() - 1] == L'}')
                field = field.Mid(1, field.GetLength() - 2);
            fields.push_back(field);
            start = i + 1;
        }
    }
    return fields;
}

}   // namespace

// Returns a copy taken under m_UsedLock, the same lock under which ParseParameters stores a new
// reference position. The lock also guards the list of used satellite numbers.
G2DataPosGeod G2Javad::GetReferencePosition() const
{
    std::lock_guard<std::mutex> lock(m_UsedLock);
    return m_ReferencePosition;
}

// Gives the waiting command without its line end, so that ParseData and ParseSatellites can
// compare it with plain request texts.
std::string G2Javad::PendingCommand()
{
    // The reader thread holds m_CommandLock while the parser runs.
    std::string command(m_LastCommand, static_cast<std::size_t>(m_LastCommandLength));
    while (!command.empty() && (command.back() == '\n' || command.back() == '\r'))
        command.pop_back();
    return command;
}

// Returns true when the line can be parsed now, with any stored parts put in front of it, and
// false when the line was stored or dropped and more has to come. For example, a first part ending
// in "{a," is stored; the next part loses its header and "b}" is appended, giving "{a,b}".
bool G2Javad::JoinPendingReply(CString& line)
{
    // Only an "RE" message continues a split reply: a record or sentence
    // that the receiver sends between its parts is read on its own, and the
    // reply waits for its next part.
    if (!m_PendingReply.IsEmpty() && !JvStartsWith(line, L"RE"))
        return true;
    // The header goes only when a part is already stored; the first part keeps its own, because
    // the later parsers find the request id and path in it. Five characters are "RE" plus three of
    // length. If the id has no closing "%", nothing of the continuation is kept.
    if (JvStartsWith(line, L"RE") && !m_PendingReply.IsEmpty()) {
        // A continuation repeats "RE", its length and the request id.
        line = line.Mid(5);
        JvTrimLeft(line);
        if (JvStartsWith(line, L"%")) {
            const int second = line.Find(L'%', 1);
            line = second >= 0 ? line.Mid(second + 1) : CString();
            JvTrimLeft(line);
        }
    }
    // A trailing comma or open brace is the sign that the reply goes on in another message.
    if (JvEndsWith(line, L",") || JvEndsWith(line, L"{")) {
        m_PendingReply += line;
        // A reply that never ends must not grow without bound: past the
        // limit it is dropped and the waiting command ends by time-out.
        if (++m_PendingLines > kMaxPendingLines ||
            static_cast<std::size_t>(m_PendingReply.GetLength()) > kMaxPendingReply) {
            m_PendingReply.Empty();
            m_PendingLines = 0;
        }
        return false;
    }
    if (!m_PendingReply.IsEmpty()) {
        line = m_PendingReply + line;
        m_PendingReply.Empty();
    }
    m_PendingLines = 0;
    return true;
}

// Entry point for one received message. Returns 1 when a parser has taken it as an answer, with
// the outcome in verdict, and 0 when the message is incomplete, unknown or plain data. Order
// matters: parts are joined first, then groups are separated, then the parsers run on the complete
// text.
int G2Javad::ParseData(const char* frame, int length, int& verdict)
{
    if (!frame)
        return 0;
    // Without a positive length the frame is taken as a zero-terminated text of at most
    // kCommandSize bytes. The second strnlen also ends a counted frame at its first zero byte.
    std::size_t size = length > 0 ? static_cast<std::size_t>(length) : ::strnlen(frame, kCommandSize);
    size = ::strnlen(frame, size);
    while (size > 0 && (frame[size - 1] == '\r' || frame[size - 1] == '\n'))
        --size;
    CString line;
    // Widening through unsigned char keeps bytes above 127 in the range 128 to 255 instead of
    // letting them turn negative. The source table code later narrows them back to the same bytes.
    for (std::size_t i = 0; i < size; ++i)
        line += static_cast<wchar_t>(static_cast<unsigned char>(frame[i]));
    if (!JoinPendingReply(line))
        return 0;
    // Adjacent groups have no separator between them, and the field reader needs one to count them
    // as two fields.
    line.Replace(L"}{", L"},{");
    const std::string pending = PendingCommand();

    int result = 0;
    // A bare acknowledgement counts only if the waiting command itself was sent with the "%ack%"
    // id. The same echo in a message that does not start with "RE" is a refusal.
    if (JvEndsWith(line, L"%ack%") && pending.rfind("%ack%", 0) == 0) {
        verdict = JvStartsWith(line, L"RE") ? VERDICT_ACK : VERDICT_REFUSED;
        result = 1;
    }
    CString record;
    GetField(line, 2, record);
    // Periodic records are recognised by their second field and leave here, so the reply parsers
    // below do not see them.
    if (record == L"NAVPOS" || record == L"BASLIN" || record == L"POSCOV" || record == L"DLINK")
        return ParseRecord(line, record, verdict);
    // The four parsers run one after another, and each looks for its own marks in the text. The
    // results are OR-ed, so one match is enough to report an answer.
    result |= ParseSatellites(line, pending, verdict);
    result |= ParseParameters(line, verdict);
    result |= ParseLinkStates(line, verdict);
    result |= ParseRadio(line, verdict);
    return result;
}

// Fills m_WorkingData from one record and commits it. NAVPOS carries position, quality and speed,
// BASLIN the baseline vector, POSCOV the covariance and DLINK the state of the correction link.
// Values that a record does not carry stay as earlier records left them.
int G2Javad::ParseRecord(const CString& text, const CString& record, int& verdict)
{
    (void)verdict;
    G2DataPosition& pos = m_WorkingData.m_Position;
    G2DataCorrection& correction = m_WorkingData.m_Correction;
    if (record == L"NAVPOS") {
        CString line = text;
        // Quotes are removed first, so that time, letter and angles can be read as plain fields.
        line.Remove(L'"');
        CString time;
        if (GetField(line, 4, time))
            pos.SetTime(DateTimeFromNmeaTexts(L"", time), 1);
        // Starting at -1 makes a missing status count as no solution; only a readable 0 is
        // accepted.
        int status = -1;
        if (GetFieldInt(line, 5, status) && status == 0) {
            CString solution;
            GetField(line, 6, solution);
            pos.m_SolutionType = JvSolutionOfLetter(solution.IsEmpty() ? L' ' : solution[0]);
            G2DataSatelliteList& satellites = m_WorkingData.m_Satellites;
            const CString counts = JvGroup(line, 7);
            // The used count changes only if both numbers were read, so a half-filled group cannot
            // lower it.
            int gps = 0, glonass = 0;
            if (GetFieldInt(counts, 1, gps) && GetFieldInt(counts, 2, glonass))
                satellites.m_UsedCount = gps + glonass;
            CString angle;
            if (GetField(line, 9, angle))
                pos.m_Position.m_Latitude = DmsTextToDegrees(angle);
            if (GetField(line, 10, angle))
                pos.m_Position.m_Longitude = DmsTextToDegrees(angle);
            // The antenna height is subtracted from the received height: 102.0 with an antenna of
            // 2.0 is stored as 100.0. Without a configuration the height is kept as received.
            const double antenna = m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
            double value = 0.0;
            if (GetFieldDouble(line, 11, value))
                pos.m_Position.m_Height = value - antenna;
            pos.m_AntennaHeight = antenna;
            pos.m_AntennaHeightKind = 1;
            // Both values are read into flags before the test. Joined directly with &&, a missing
            // HDOP would keep VDOP from being read.
            const bool hdop = GetFieldDouble(line, 14, satellites.m_Hdop) != 0;
            const bool vdop = GetFieldDouble(line, 15, satellites.m_Vdop) != 0;
            // PDOP is derived from its two parts: HDOP 0.6 and VDOP 0.8 give 1.0.
            if (hdop && vdop)
                satellites.m_Pdop = std::sqrt(satellites.m_Hdop * satellites.m_Hdop +
                                              satellites.m_Vdop * satellites.m_Vdop);
            // The record has one horizontal sigma, which is used for latitude and longitude alike.
            if (GetFieldDouble(line, 16, value)) {
                pos.m_Position.m_SigmaLatitude = value;
                pos.m_Position.m_SigmaLongitude = value;
            }
            GetFieldDouble(line, 17, pos.m_Position.m_SigmaHeight);
            // Converts km/h to m/s: 36 becomes 10.
            if (GetFieldDouble(line, 18, value))
                pos.m_Speed = value / 3.6;
            GetFieldDouble(line, 20, pos.m_Course);
            GetFieldDouble(line, 26, correction.m_Age);
        } else {
            m_WorkingData.SetNoSolution();
        }
        // This commit also runs without a solution, so the loss of position is passed on too.
        // NAVPOS is the one record here that passes 1 as the first argument; the others update
        // data around the position and pass 0.
        CommitPosition(1, 0);
        return 0;
    }
    if (record == L"BASLIN") {
        CString valid;
        double* b = pos.m_Baseline;
        if (GetField(text, 5, valid) && valid == L"V") {
            GetFieldDouble(text, 7, b[0]);
            GetFieldDouble(text, 8, b[1]);
            GetFieldDouble(text, 9, b[2]);
            correction.SetBaselineLength(b[0], b[1], b[2]);
        } else {
            // An invalid baseline is zeroed and its length cleared, so that an old vector does not
            // stay beside a new position.
            b[0] = b[1] = b[2] = 0.0;
            correction.ClearBaselineLength();
        }
        CommitPosition(0, 0);
        return 0;
    }
    if (record == L"POSCOV") {
        CString valid;
        // A 3x3 matrix in row order. Fields 7 to 9 are the diagonal, at indexes 0, 4 and 8. Fields
        // 11, 12 and 14 are the upper half, and each is mirrored below the diagonal, such as c[1]
        // into c[3], to keep the matrix symmetric.
        double* c = pos.m_Covariance;
        if (GetField(text, 5, valid) && valid == L"V") {
            GetFieldDouble(text, 7, c[0]);
            GetFieldDouble(text, 8, c[4]);
            GetFieldDouble(text, 9, c[8]);
            if (GetFieldDouble(text, 11, c[1]))
                c[3] = c[1];
            if (GetFieldDouble(text, 12, c[2]))
                c[6] = c[2];
            if (GetFieldDouble(text, 14, c[5]))
                c[7] = c[5];
        } else {
            for (int i = 0; i < 9; ++i)
                c[i] = 0.0;
        }
        CommitPosition(0, 0);
        return 0;
    }
    // DLINK: the link status. It answers no command, so it decides none.
    CString line = text;
    // The "@" inside a link group becomes a separator, so that what follows it has a field number
    // of its own.
    line.Replace(L"@", L",");
    int links = 0;
    if (GetFieldInt(line, 3, links) && links > 0) {
        // Looks for the link with the youngest data. The groups start at field 4, so 0 can mean
        // "none found yet". With ages 5.0, 1.2 and 3.0, best ends as 5, the second group; on equal
        // ages the earlier group stays.
        int best = 0;
        double smallest = 0.0;
        for (int i = 0; i < links; ++i) {
            double age = 0.0;
            if (GetFieldDouble(JvGroup(line, 4 + i), 4, age) && (best == 0 || age < smallest)) {
                best = 4 + i;
                smallest = age;
            }
        }
        // No group with a readable age: the first group's values stand.
        const CString group = JvGroup(line, best != 0 ? best : 4);
        CString format;
        if (GetField(group, 2, format))
            correction.m_Format = JvFormatText(format);
        GetField(group, 3, correction.m_StationId);
        unsigned count = 0;
        if (GetFieldUInt(group, 5, count))
            correction.m_MessageCount = static_cast<int>(count);
        GetFieldInt(group, 7, correction.m_LinkQuality);
    } else {
        // With no link, the values are reset and the age becomes -1. While links exist, this
        // record leaves m_Age alone, as it is read from field 26 of NAVPOS.
        correction.m_StationId.Empty();
        correction.m_Age = -1.0;
        correction.m_Format = L"None";
        correction.m_MessageCount = 0;
        correction.m_LinkQuality = 0;
    }
    CommitPosition(0, 0);
    return 1;
}

// Appends the satellite numbers of one GSA sentence, whose twelve slots are fields 4 to 15. Empty
// slots are skipped, and numbers beyond kMaxUsedSatellites are dropped. It does not clear the
// list, so the caller has to reset m_UsedCount before the first sentence of a set.
void G2Javad::AppendUsed(const CString& line)
{
    std::lock_guard<std::mutex> lock(m_UsedLock);
    for (int n = 4; n <= 15; ++n) {
        int number = 0;
        if (GetFieldInt(line, n, number) && m_UsedCount < kMaxUsedSatellites)
            m_Used[m_UsedCount++] = number;
    }
}

// Carries the collected numbers over to the satellite list as used marks. The old marks are
// cleared first, so that a satellite no longer in use loses its mark. ParseSatellites calls this
// after the last GSV sentence, when the list is complete.
void G2Javad::ApplyUsed()
{
    G2DataSatelliteList& satellites = m_WorkingData.m_Satellites;
    satellites.ClearUsed(G2_SYSTEM_ALL);
    {
        std::lock_guard<std::mutex> lock(m_UsedLock);
        for (int i = 0; i < m_UsedCount; ++i)
            satellites.SetUsed(m_Used[i], 1, G2_SYSTEM_UNKNOWN);
    }
    satellites.Sort();
}

// GSA sentences say which satellites are used and GSV sentences list those in view. The numbers
// from GSA wait in m_Used until a GSV set ends, and then both are merged and committed.
int G2Javad::ParseSatellites(const CString& line, const std::string& pending, int& verdict)
{
    // Satellite sentences decide only the request they answer; sentences
    // that arrive while another command waits change the data alone.
    const bool gsaAsked = pending == kJvGsaRequest;
    const bool gsvAsked = pending == kJvGsvRequest;
    int result = 0;
    // A "$GPGSA" sentence is complete in itself: it starts a new list and answers the request at
    // once.
    if (JvContains(line, L"$GPGSA")) {
        {
            std::lock_guard<std::mutex> lock(m_UsedLock);
            m_UsedCount = 0;
        }
        AppendUsed(line);
        if (gsaAsked) {
            verdict = VERDICT_ACK;
            result = 1;
        }
    }
    if (JvContains(line, L"$GNGSA")) {
        // With mixed systems the used satellites are spread over several sentences. The first one,
        // while m_MixedTalker is 0, starts the list and leaves the request waiting; a following
        // one adds its numbers and answers it.
        if (m_MixedTalker == 0) {
            m_MixedTalker = 1;
            {
                std::lock_guard<std::mutex> lock(m_UsedLock);
                m_UsedCount = 0;
            }
            AppendUsed(line);
        } else {
            AppendUsed(line);
            if (gsaAsked) {
                verdict = VERDICT_ACK;
                result = 1;
            }
        }
    }
    const bool gps = JvContains(line, L"$GPGSV");
    // GLONASS sentences count only after a "$GNGSA" has shown that the receiver reports mixed
    // systems.
    const bool glonass = JvContains(line, L"$GLGSV") && m_MixedTalker == 1;
    if (gps || glonass) {
        G2DataSatelliteList& satellites = m_WorkingData.m_Satellites;
        int total = 0, index = 0;
        GetFieldInt(line, 2, total);
        GetFieldInt(line, 3, index);
        // The first GPS sentence empties the list for all systems, so the GLONASS sentences have
        // to come after the GPS ones; in the other order their entries would be lost.
        if (gps && index == 1)
            satellites.RemoveSystem(G2_SYSTEM_ALL);
        // A sentence holds up to four satellites of four fields each, starting at fields 5, 9, 13
        // and 17: number, elevation, azimuth and signal. A block without one of the first three is
        // skipped; a missing signal does not drop the satellite.
        for (int block = 5; block <= 17; block += 4) {
            G2DataSatellite satellite;
            if (!GetFieldInt(line, block, satellite.m_Number) || !GetFieldInt(line, block + 1, satellite.m_Elevation) ||
                !GetFieldInt(line, block + 2, satellite.m_Azimuth))
                continue;
            satellite.m_System = gps ? G2_SYSTEM_GPS : G2_SYSTEM_GLONASS;
            GetFieldDouble(line, block + 3, satellite.m_Signal[0]);
            satellites.AddOrUpdate(satellite, 0);
        }
        // The set is complete at its last sentence, for example 3 of 3. In mixed mode the last GPS
        // sentence is not the end, because the GLONASS sentences still follow.
        if (index == total && (glonass || m_MixedTalker == 0)) {
            ApplyUsed();
            if (gsvAsked) {
                verdict = VERDICT_ACK;
                result = 1;
            }
            CommitPosition(0, 0);
        }
    }
    return result;
}

// Handles replies to parameter queries. The path is searched in the original text, while the
// values are read from the copy with commas. Most branches acknowledge as soon as the path
// matches, even if a value cannot be read, so the waiting command still ends.
int G2Javad::ParseParameters(const CString& text, int& verdict)
{
    const CString line = JvReplaceEquals(text);
    if (JvContains(text, L"%req%/par/pwr")) {
        const CString group = JvGroup(line, 2);
        const int n = CountFields(group);
        if (CountFields(line) == 2 && n > 0) {
            // The group is a run of name and value pairs; j points at the value and j - 1 at its
            // name. For "ext,12.1,bat,{a,7.9,b,8.0}", j = 2 stores "12.1V" and j = 4 opens the
            // inner group, which is walked in the same way for the two batteries.
            for (int j = 2; j - 1 <= n; j += 2) {
                CString name;
                GetField(group, j - 1, name);
                double volts = 0.0;
                if (name == L"ext" && GetFieldDouble(group, j, volts))
                    m_Hardware.m_GroupA[2] = JvVolts(volts);
                if (name == L"bat") {
                    const CString battery = JvGroup(group, j);
                    for (int k = 2; k - 1 <= CountFields(battery); k += 2) {
                        CString which;
                        GetField(battery, k - 1, which);
                        if ((which == L"a" || which == L"b") && GetFieldDouble(battery, k, volts))
                            m_Hardware.m_GroupA[which == L"a" ? 0 : 1] = JvVolts(volts);
                    }
                }
            }
        }
        verdict = VERDICT_ACK;
        return 1;
    }
    if (JvContains(text, L"%req%/par/rcv")) {
        const CString group = JvGroup(line, 2);
        const int n = CountFields(group);
        if (CountFields(line) == 2 && n > 0) {
            // This walk moves by one field, not two, so a name is found at any position and does
            // not depend on strict pairs before it.
            for (int j = 2; j - 1 <= n; ++j) {
                CString name, value;
                GetField(group, j - 1, name);
                if (!GetField(group, j, value))
                    continue;
                // Both names fill the same entry; if a reply has both, the later one stays.
                if (name == L"id" || name == L"sn")
                    m_Hardware.m_GroupB[0] = value;
                else if (name == L"model")
                    m_Hardware.m_GroupB[1] = value;
                else if (name == L"ver") {
                    // The version is itself a group, of which only the "main" member is used,
                    // without its quotes.
                    for (int k = 2; k - 1 <= CountFields(value); ++k) {
                        CString member, version;
                        GetField(value, k - 1, member);
                        if (member == L"main" && GetField(value, k, version)) {
                            version.Remove(L'"');
                            m_Hardware.m_GroupB[2] = version;
                        }
                    }
                }
            }
        }
        verdict = VERDICT_ACK;
        return 1;
    }
    if (JvContains(text, L"%req%/par/opts")) {
        if (CountFields(line) == 2) {
            const CString group = JvGroup(line, 2);
            for (int j = 2; j - 1 <= CountFields(group); ++j) {
                CString name;
                GetField(group, j - 1, name);
                if (name != L"_GLO")
                    continue;
                const CString glonass = JvGroup(group, j);
                // A "cur" value above 0 switches the GLONASS option on; with 0 or no value,
                // m_ReceiverOptions is left as it was.
                for (int k = 2; k - 1 <= CountFields(glonass); ++k) {
                    CString member;
                    int current = 0;
                    GetField(glonass, k - 1, member);
                    if (member == L"cur" && GetFieldInt(glonass, k, current) && current > 0)
                        m_ReceiverOptions = kOptionGlonass;
                }
            }
        }
        verdict = VERDICT_ACK;
        return 1;
    }
    // Two queries with the same answer layout but different targets: the position of the
    // correction station goes into the working data, the receiver's own reference into
    // m_ReferencePosition.
    const bool basePosition = JvContains(text, L"%req%/par/pos/pd/ref/pos/geo");
    const bool ownReference = JvContains(text, L"%req%/par/ref/pos/gps/geo");
    if (basePosition || ownReference) {
        const CString group = JvGroup(line, 2);
        CString datum;
        if (GetField(group, 1, datum)) {
            G2DataPosGeod position;
            // Angles and height are read only for datum "W84". Another datum stores a
            // default-constructed position, while a missing datum field keeps the previous one.
            if (datum == L"W84") {
                CString angle;
                if (GetField(group, 2, angle))
                    position.m_Latitude = DmsTextToDegrees(angle);
                if (GetField(group, 3, angle))
                    position.m_Longitude = DmsTextToDegrees(angle);
                GetFieldDouble(group, 4, position.m_Height);
            }
            if (basePosition) {
                m_WorkingData.m_Correction.m_StationPosition = position;
            } else {
                std::lock_guard<std::mutex> lock(m_UsedLock);
                m_ReferencePosition = position;
            }
        }
        verdict = VERDICT_ACK;
        // Only the station position is part of the working data, so only that case needs a commit.
        if (basePosition)
            CommitPosition(0, 0);
        return 1;
    }
    if (JvContains(text, L"%req%/par/base/mode")) {
        CString value;
        GetField(line, 2, value);
        // Any value other than "on", a missing one included, counts as off.
        m_BaseMode = value == L"on" ? 1 : 0;
        verdict = VERDICT_ACK;
        return 1;
    }
    if (JvContains(text, L"%req%/par/dev/blk/a")) {
        if (CountFields(line) == 2) {
            const CString group = JvGroup(line, 2);
            for (int j = 2; j - 1 <= CountFields(group); ++j) {
                CString name;
                unsigned value = 0;
                GetField(group, j - 1, name);
                // The shift divides by 1024, so 1048576 becomes 1024. A zero is ignored and the
                // earlier figure stays.
                if (name == L"size" && GetFieldUInt(group, j, value) && value != 0)
                    m_FileList.SetTotalSpace(value >> 10);
                if (name == L"free" && GetFieldUInt(group, j, value) && value != 0)
                    m_FileList.SetFreeSpace(value >> 10);
            }
        }
        verdict = VERDICT_ACK;
        return 1;
    }
    if (JvContains(text, L"%req%/log")) {
        // A text that is not exactly a path and one value is left undecided, and the file list
        // keeps its content, because this test comes before the clearing.
        if (CountFields(line) != 2)
            return 0;
        m_FileList.RemoveAll();
        const std::vector<CString> entries = JvSplitFields(JvGroup(line, 2));
        // Entries alternate between a name and its info group; the integer division ignores a last
        // name without a partner. An empty listing gives no pairs, so the list stays empty.
        const std::size_t pairs = entries.size() / 2;
        for (std::size_t i = 0; i < pairs; ++i) {
            const CString& name = entries[2 * i];
            const CString& info = entries[2 * i + 1];
            if (name.IsEmpty() || info.IsEmpty())
                continue;
            G2DataFile file;
            file.m_Name = name;
            int size = 0;
            if (GetFieldInt(info, 1, size))
                file.m_Size = size != 0 ? size / 1000 : 0;
            CString date;
            // The unit letters become commas, so "2024Y05M17D10h20m30s" reads as six numbered
            // fields. Replace is case-sensitive, which keeps the month "M" apart from the minute
            // "m". The time is set only if all six numbers were read.
            if (GetField(info, 2, date)) {
                for (const wchar_t* mark : {L"Y", L"M", L"D", L"h", L"m", L"s"})
                    date.Replace(mark, L",");
                int parts[6] = {};
                bool all = true;
                for (int k = 0; k < 6; ++k)
                    all = GetFieldInt(date, k + 1, parts[k]) && all;
                if (all)
                    file.m_Time = COleDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
            }
            m_FileList.AddFile(file);
        }
        verdict = VERDICT_ACK;
        return 1;
    }
    if (JvContains(text, L"%req%/cur/log")) {
        CString path;
        // Drops the first five characters of the path, as in "/log/site1", which leaves "site1".
        if (CountFields(line) == 2 && GetField(line, 2, path))
            m_FileList.SetCurrentFile(path.Mid(5));
        verdict = VERDICT_ACK;
        return 1;
    }
    return 0;
}

// Handles the modem and TCP client states, their error texts and the caster's table. For the
// states, the request id tells which state the waiting command hopes for.
int G2Javad::ParseLinkStates(const CString& text, int& verdict)
{
    const CString line = JvReplaceEquals(text);
    if (JvContains(text, L"%/par/modem/c/state")) {
        CString state;
        if (CountFields(line) != 2 || !GetField(line, 2, state))
            return 1;
        struct Wait {
            const wchar_t* Id;
            const wchar_t* State;
        };
        static constexpr Wait kWaits[] = {{L"%req-ready%", L"ready"},
                                          {L"%req-connect%", L"connect"},
                                          {L"%req-off%", L"off"},
                                          {L"%req-detect%", L"detect"}};
        // Refusal is the starting point, and a match of id and state lifts it: "%req-off%" with
        // "off" is acknowledged, "%req-connect%" with "detect" is not.
        verdict = VERDICT_REFUSED;
        for (const Wait& w : kWaits)
            if (JvContains(text, w.Id) && state == w.State)
                verdict = VERDICT_ACK;
        // While a connection is being set up, the intermediate states are shown to the user as a
        // wait status; the verdict remains a refusal.
        if (JvContains(text, L"%req-connect%") && state == L"detect")
            GnssServices::Get().SetWaitStatus(CString(CLoadStr(kJvTextModemDetect)));
        if (JvContains(text, L"%req-connect%") && state.Find(L"registration") >= 0)
            GnssServices::Get().SetWaitStatus(CString(CLoadStr(kJvTextModemRegistration)));
        return 1;
    }
    if (JvContains(text, L"%/par/net/tcpcl/state")) {
        CString state;
        if (CountFields(line) != 2 || !GetField(line, 2, state))
            return 1;
        const bool connected = JvContains(text, L"%req-connected%") && state == L"connected";
        const bool off = JvContains(text, L"%req-off%") && state == L"off";
        verdict = connected || off ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    }
    if (JvContains(text, L"%req%/par/modem/c/err") || JvContains(text, L"%req%/par/net/tcpcl/error")) {
        CString value;
        if (CountFields(line) == 2 && GetField(line, 2, value)) {
            // The error text is shown without its quotes. The commit below runs even if no value
            // was read.
            value.Remove(L'"');
            m_WorkingData.m_Correction.m_LinkStatus.Format(L"Errors: %s", static_cast<LPCTSTR>(value));
        }
        verdict = VERDICT_ACK;
        CommitPosition(0, 0);
        return 1;
    }
    if (JvContains(text, L"%req%/par/net/tcpcl/ntrip/table") && text.Find(L'=') >= 0) {
        // Works on the original text and cuts at the first "=", because table entries may hold
        // further "=" signs that the comma copy would have changed.
        const CString rest = text.Mid(text.Find(L'=') + 1);
        // The opening line of a table empties the stored one. "ENDSOURCETABLE" does not match
        // here, because the text has to begin with the word.
        if (JvStartsWith(rest, L"SOURCETABLE"))
            m_SourceTable.RemoveAll();
        const int at = rest.Find(L"STR;");
        if (at >= 0) {
            std::string entryText;
            for (int i = at; i < rest.GetLength(); ++i)
                entryText.push_back(static_cast<char>(rest[i] & 0xFF));
            G2DataNTRIPMountpoint entry;
            if (G2Internet::ParseSourceTableLine(entryText, entry) == 1)
                m_SourceTable.AddMountpoint(entry);
        }
        // The table arrives over several messages. Until the end mark the method returns 0, so the
        // waiting command stays open while the mountpoints are collected.
        if (JvContains(rest, L"ENDSOURCETABLE")) {
            verdict = VERDICT_ACK;
            return 1;
        }
    }
    return 0;
}

int G2Javad::ParseRadio(const CString& text, int& verdict)
{
    // The pointer is loaded once, so the test and the writes below use the same object. The values
    // go straight into that object, which therefore has to stay alive as long as m_RadioQuery
    // points to it.
    G2UhfRadioSettings* radio = m_RadioQuery.load();
    if (!radio || !JvContains(text, L"%req%/par/modem/c/uhf/"))
        return 0;
    const CString line = JvReplaceEquals(text);
    if (CountFields(line) != 2)
        return 0;
    // The names are searched in the comma copy, so the trailing comma stands for the "=" and makes
    // sure that the whole parameter name matched.
    if (JvContains(line, L"/link/freq,")) {
        GetFieldDouble(line, 2, radio->Frequency);
    } else if (JvContains(line, L"/link/pwr,")) {
        // The receiver gives dBm and the settings hold milliwatts: 30 dBm is 1000 mW. The limits
        // of 100 and 1000 are fixed and are set even if the power could not be read.
        int dbm = 0;
        if (GetFieldInt(line, 2, dbm))
            radio->Power = DbmToMilliwatts(dbm);
        radio->MinPower = 100;
        radio->MaxPower = 1000;
    } else if (JvContains(line, L"/link/prot,")) {
        CString name;
        GetField(line, 2, name);
        struct Protocol {
            const wchar_t* Name;
            int Code;
        };
        static constexpr Protocol kProtocols[] = {{L"simrx", 1}, {L"simtx", 2},  {L"trmrx", 7},  {L"trmtx", 8},
                                                  {L"tmorx", 12}, {L"tmotx", 13}, {L"stlrx", 14}, {L"stltx", 15}};
        // An unknown protocol name leaves the code at 0.
        radio->Protocol = 0;
        for (const Protocol& p : kProtocols)
            if (name == p.Name)
                radio->Protocol = p.Code;
        // The list offered for selection is shorter than the list of names understood: codes 14
        // and 15 can be reported but are not offered. The count restarts at 0, so a repeated query
        // does not append to the earlier list.
        static constexpr int kOffered[] = {1, 2, 7, 8, 12, 13};
        radio->ProtocolCount = 0;
        for (const int code : kOffered)
            radio->Protocols[radio->ProtocolCount++] = code;
    } else if (JvContains(line, L"/scr,")) {
        GetFieldInt(line, 2, radio->ScramblingCode);
    } else if (JvContains(line, L"/space,")) {
        GetFieldInt(line, 2, radio->ChannelSpacing);
    } else {
        // Another radio parameter is no answer here, so the verdict stays untouched.
        return 0;
    }
    verdict = VERDICT_ACK;
    return 1;
}
