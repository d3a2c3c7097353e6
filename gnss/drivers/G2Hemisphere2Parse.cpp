// The newer Hemisphere driver's parser: "$BIN" block 1 positions, the "$>"
// replies that acknowledge or reject the pending command and fill the
// driver's records, the RTK status, the L-band lines and the NMEA sentences
// that carry quality data.
#include "G2Hemisphere2.h"

#include "G2Internet.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "WinNumber.h"

#include <cmath>
#include <cstring>

namespace {

// Tests the length before comparing, so a text shorter than the prefix never matches. The match is
// case-sensitive, which is why ParseBeam tests both "SENT" and "Sent".
bool Begins(const CString& text, const wchar_t* prefix)
{
    const int n = static_cast<int>(std::wcslen(prefix));
    return text.GetLength() >= n && std::wcsncmp(text.GetString(), prefix, static_cast<size_t>(n)) == 0;
}

bool Holds(const CString& text, const wchar_t* part) { return text.Find(part) >= 0; }

// Reads two bytes, low byte first: 0x34, 0x00 gives 52. Building the value from single bytes makes
// it independent of alignment and of the machine's byte order.
unsigned Hs2U16(const unsigned char* p) { return unsigned(p[0]) | (unsigned(p[1]) << 8); }

// Copies the bytes rather than casting the pointer, because a field at any offset in the frame
// need not be aligned for a double. The bytes are taken in the machine's own order, so the frame's
// order must match it.
double Hs2Double(const unsigned char* p)
{
    double value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

float Hs2Float(const unsigned char* p)
{
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A date "mm/dd/yyyy" at midnight; false when a part is missing.
bool Hs2Date(CString text, COleDateTime& out)
{
    // The field reader splits at commas, so "mm/dd/yyyy" becomes "mm,dd,yyyy" and its parts are
    // fields 1 to 3. The text is taken by value, so the caller's string keeps its slashes.
    text.Replace(L'/', L',');
    int month = 0, day = 0, year = 0;
    if (!G2ReplyFields::GetFieldInt(text, 1, month) || !G2ReplyFields::GetFieldInt(text, 2, day) ||
        !G2ReplyFields::GetFieldInt(text, 3, year))
        return false;
    out.SetDateTime(year, month, day, 0, 0, 0);
    return true;
}

} // namespace

// Maps the receiver's mode number to a solution type and, when text is not null, to a wording with
// static lifetime that the caller may keep. A mode missing from the table gives G2_SOLUTION_NONE.
int G2Hemisphere2::SolutionOfMode(int mode, const wchar_t** text)
{
    static const struct {
        int mode;
        int solution;
        const wchar_t* text;
    } kModes[] = {
        {2, G2_SOLUTION_AUTONOMOUS, L"No solution"},
        {4, G2_SOLUTION_DIFFERENTIAL, L"DGPS"},
        {5, G2_SOLUTION_FLOAT, L"RTK float"},
        {6, G2_SOLUTION_FIXED, L"RTK fixed"},
        {7, G2_SOLUTION_FLOAT, L"RTK float (SureFix enabled)"},
        {8, G2_SOLUTION_FIXED, L"RTK integer fixed (SureFix enabled)"},
        {9, G2_SOLUTION_FIXED, L"RTK SureFixed"},
        {10, 0x400, L"aRTK integer fixed"},
        {11, 0x200, L"aRTK float"},
        {12, 0x400, L"aRTK Atlas converged"},
        {13, 0x200, L"aRTK Atlas un-converged"},
        {14, 0x400, L"Atlas converged"},
        {15, 0x200, L"Atlas un-converged"},
    };
    // Only the low seven bits select the row, so mode 134 (0x86) is looked up as 6 and reported as
    // RTK fixed.
    const int low = mode & 0x7F;
    for (const auto& row : kModes)
        if (row.mode == low) {
            if (text)
                *text = row.text;
            return row.solution;
        }
    if (text)
        *text = L"No solution";
    return G2_SOLUTION_NONE;
}

// Each unit is cut to what the next larger one leaves over: 93784 seconds gives "1D 2h 3m 4s".
// Zero is written as a bare "0".
CString G2Hemisphere2::DurationText(long seconds)
{
    if (seconds == 0)
        return L"0";
    CString text;
    text.Format(L"%ldD %ldh %ldm %lds", seconds / 86400, (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60);
    return text;
}

// Entry point for one frame, binary or text. A return of 1 means the frame answered the pending
// command and verdict tells how; 0 means it did not, whatever verdict then holds.
int G2Hemisphere2::ParseData(const char* frame, int length, int& verdict)
{
    verdict = VERDICT_ACK;
    if (!frame || length <= 0)
        return 0;
    // The binary test must come before the text handling, because a block may hold zero bytes, and
    // those would end the line built below.
    if (length >= 4 && std::memcmp(frame, "$BIN", 4) == 0)
        return ParseBlock(reinterpret_cast<const unsigned char*>(frame), length);
    int start = 0, end = length;
    while (start < end && (frame[start] == '\n' || frame[start] == '\r'))
        ++start;
    while (end > start && (frame[end - 1] == '\r' || frame[end - 1] == '\n' || frame[end - 1] == 0))
        --end;
    CString line;
    // The step through unsigned char keeps bytes from 0x80 up as 128 to 255; a signed char would
    // be sign-extended into a quite different wide character.
    for (int i = start; i < end && frame[i] != 0; ++i)
        line += static_cast<wchar_t>(static_cast<unsigned char>(frame[i]));
    return ParseText(line, verdict);
}

// ---- "$BIN" block 1 ----

int G2Hemisphere2::ParseBlock(const unsigned char* frame, int length)
{
    // The block number and the data length lie in bytes 4 to 7, so eight bytes must be present
    // before either is read.
    if (length < 8)
        return 0;
    const unsigned id = Hs2U16(frame + 4);
    const unsigned n = Hs2U16(frame + 6);
    // Other blocks are passed over without being counted in m_DroppedBlocks, which counts only
    // block 1 frames of the wrong size or with a bad checksum.
    if (id != 1)
        return 0;
    // Block 1 has 52 data bytes: a block of any other length would be read
    // with its checksum at the wrong place, so it is dropped, as is one the
    // frame does not hold whole.
    if (n != unsigned(kBlock1Length) || length < kBlock1Frame - 2) {
        ++m_DroppedBlocks;
        return 0;
    }
    const unsigned char* data = frame + 8;
    unsigned sum = 0;
    for (int i = 0; i < kBlock1Length; ++i)
        sum += data[i];
    // The checksum is the plain sum of the 52 data bytes, compared in 16 bits; the eight header
    // bytes are not part of it. Nothing in m_WorkingData is touched until it matches, so a damaged
    // block leaves the last position whole.
    if ((sum & 0xFFFF) != Hs2U16(data + kBlock1Length)) {
        ++m_DroppedBlocks;
        return 0;
    }
    G2DataPosition& pos = m_WorkingData.m_Position;
    G2DataCorrection& correction = m_WorkingData.m_Correction;
    G2DataLBandInfo& lband = m_WorkingData.m_LBand;
    const unsigned extended = Hs2U16(data + 50);
    // The 16-bit age at offset 50 wins when it is not zero, since the single byte at offset 0
    // cannot go beyond 255.
    const double age = extended != 0 ? double(extended) : double(data[0]);
    // An age that has not grown since the last block means a new correction has come in. From 5 to
    // 1 counts as a message, from 5 to 6 does not. This must run before m_Age is overwritten
    // below.
    if (age > 0.0 && int(correction.m_Age + 0.5) >= int(age))
        ++correction.m_MessageCount;
    // Zero is stored as -1, the mark for no age. The next block then compares int(-0.5), which is
    // 0, with an age of at least 1, so the first age after a gap is not counted as a message.
    correction.m_Age = age > 0.0 ? age : -1.0;
    lband.m_D6 = lband.m_D7 = correction.m_Age;

    // Rounds the seconds to the nearest whole one, so 345599.998 becomes 345600. A value that is
    // not finite leaves the previous time in place.
    const double seconds = std::floor(Hs2Double(data + 4) + 0.5);
    if (std::isfinite(seconds))
        pos.SetTime(GpsTimeToDateTime(int(Hs2U16(data + 2)), seconds), 2);
    m_WorkingData.m_Satellites.m_UsedCount = data[1];
    pos.m_Position.m_Latitude = Hs2Double(data + 12);
    pos.m_Position.m_Longitude = Hs2Double(data + 20);
    const double antenna = AntennaHeight();
    // The antenna height is taken off here, so the stored height is that of the point below the
    // antenna. It is read once, so that the same value is subtracted and recorded.
    pos.m_Position.m_Height = double(Hs2Float(data + 28)) - antenna;
    pos.m_AntennaHeight = antenna;
    pos.m_AntennaHeightKind = 1;
    const double north = Hs2Float(data + 32), east = Hs2Float(data + 36);
    pos.m_Speed = std::sqrt(north * north + east * east);
    // Turns the mathematical angle, counted anticlockwise from east, into a course counted
    // clockwise from north. Pure north gives 90 - 90 = 0, and pure east gives 90 - 0 = 90.
    pos.m_Course = 90.0 - std::atan2(north, east) * 57.295779513082195;
    const int mode = int(Hs2U16(data + 48));
    const wchar_t* status = nullptr;
    pos.m_SolutionType = SolutionOfMode(mode, &status);
    pos.m_ReceiverSolutionCode = mode & 0x7F;
    lband.m_T1 = status;
    // Must come last, after each field taken from the block has been stored. The return is 0
    // because a position block never answers a command.
    CommitPosition(1, 0);
    return 0;
}

// ---- Text lines ----

bool G2Hemisphere2::TakeBoundedField(const CString& line, int n, char* destination, int size)
{
    // The buffer starts zero-filled and is copied whole, so no tail of an older, longer name
    // survives. A field that is absent therefore empties the destination and still returns true,
    // while one that does not fit returns false and leaves the destination alone. The lock is held
    // only for the copy.
    char text[kRecordingNameSize] = {};
    CString field;
    if (size > int(sizeof text) || (GetField(line, n, field) && !GetFieldText(line, n, text, size)))
        return false;
    std::lock_guard<std::mutex> lock(m_TextLock);
    std::memcpy(destination, text, std::size_t(size));
    return true;
}

// Compares the line with the pending command, and the first matching branch decides. The order
// matters where headers are shared: special forms stand before the general ones, and NMEA comes
// last.
int G2Hemisphere2::ParseText(CString line, int& verdict)
{
    // "$JRELAY,PORTC," is 14 characters long and is cut off so that a relayed reply reads like a
    // direct one. Up to two such wrappers are removed.
    for (int cut = 0; cut < 2 && Begins(line, L"$JRELAY,PORT"); ++cut)
        line = line.Mid(14);
    CString pending;
    if (m_LastCommand[0] != 0) {
        // Rebuilds the pending command without its line end, stopping at the stored length, the
        // buffer size or a zero byte. With no command pending the text stays empty, and no branch
        // that asks for a certain command can match.
        for (int i = 0; i < m_LastCommandLength && i < kCommandSize && m_LastCommand[i] != 0; ++i)
            if (m_LastCommand[i] != '\r' && m_LastCommand[i] != '\n')
                pending += static_cast<wchar_t>(static_cast<unsigned char>(m_LastCommand[i]));
    }
    CString header, f2, p1, p2;
    GetField(line, 1, header);
    GetField(line, 2, f2);
    GetField(pending, 1, p1);
    GetField(pending, 2, p2);
    auto acknowledge = [&verdict] {
        verdict = VERDICT_ACK;
        return 1;
    };
    auto reject = [&verdict] {
        verdict = VERDICT_REFUSED;
        return 1;
    };

    // 1. The plain prompt acknowledges the commands that answer nothing else.
    if (line == L"$>") {
        static const wchar_t* const kPlain[] = {L"$JNP",  L"$JMASK", L"$JDIFF", L"$JFREQ", L"$JMODE",      L"$JAGE",
                                                L"$JHP",  L"$JBIN",  L"$JBOOT", L"$JOFF",  L"$JDISNAVMODE"};
        bool plain = pending == L"$JOFF";
        for (const wchar_t* word : kPlain)
            plain = plain || p1 == word;
        plain = plain || ((Begins(pending, L"$JRELAY,PORTC,$JASC,GPGGA,") || Begins(pending, L"$JRELAY,PORTC,$JBIN,")) &&
                          Holds(pending, L",PORTM"));
        plain = plain || Begins(pending, L"$JDIFFX,INCLUDE,") || Begins(pending, L"$JDIFFX,EXCLUDE,") ||
                Begins(pending, L"$JPRN,EXCLUDE,");
        // A $JASC command is acknowledged by the bare prompt unless it asks for GPGSV or GLGSV;
        // for those two the prompt leaves the command waiting.
        plain = plain || (p1 == L"$JASC" && p2 != L"GPGSV" && p2 != L"GLGSV");
        if (plain) {
            Publish();
            return acknowledge();
        }
        return 0;
    }
    if (Begins(line, L"$>Unknown Command:"))
        return reject();
    if ((header == L"$>JAUTOUPGRADE" && Begins(pending, L"$JRELAY,PORTC,$JAUTOUPGRADE,")) ||
        (header == L"$>JBAUD" && p1 == L"$JBAUD"))
        return acknowledge();
    if (header == L"$>JSHOW" && p1 == L"$JSHOW") {
        // A port name longer than its field is no port name: the query waits.
        return TakeBoundedField(line, 3, m_ThisPort, sizeof m_ThisPort) ? acknowledge() : 0;
    }
    if (Begins(line, L"$> REBOOTING TO APPLICATION") && p1 == L"$JAPP")
        return acknowledge();
    if (header == L"$>JAPP" && pending == L"$JAPP")
        return acknowledge();
    if (header == L"$>JI" && p1 == L"$JI") {
        TakeHemisphereIdentity(line, m_Hardware, m_WorkingData.m_LBand);
        Publish();
        return acknowledge();
    }
    if (header == L"$>JT" && p1 == L"$JT") {
        CString value;
        GetField(line, 2, value);
        m_Hardware.m_GroupB[5] = value;
        return acknowledge();
    }
    // This form needs no pending command. All three numbers are read into locals first, so a line
    // with an unreadable one changes neither station.
    if (header == L"$>JRTK" && f2 == L"17" && CountFields(line) == 6) {
        CString label;
        double values[3] = {};
        if (!GetField(line, 6, label) || !GetFieldDouble(line, 3, values[0]) || !GetFieldDouble(line, 4, values[1]) ||
            !GetFieldDouble(line, 5, values[2]))
            return 0;
        if (label == L"REMOTE") {
            G2DataPosGeod& base = m_WorkingData.m_Correction.m_StationPosition;
            base.m_Latitude = values[0];
            base.m_Longitude = values[1];
            base.m_Height = values[2];
        } else if (label == L"LOCAL") {
            // m_BasePosition is written under m_TextLock, the same lock TakeBoundedField uses for
            // its text fields. The three coordinates change together for a reader that takes it
            // too.
            std::lock_guard<std::mutex> lock(m_TextLock);
            m_BasePosition.m_Latitude = values[0];
            m_BasePosition.m_Longitude = values[1];
            m_BasePosition.m_Height = values[2];
        }
        return acknowledge();
    }
    // The sub-command number in the reply must equal the one sent, so a late reply to another
    // $JRTK command does not settle this one.
    if (header == L"$>JRTK" && p1 == L"$JRTK" && f2 == p2) {
        CString third;
        GetField(line, 3, third);
        if (third == L"FAILED") {
            // A refused query 17 also clears the baseline, so that values from an earlier base do
            // not remain.
            if (f2 == L"17")
                for (double& value : m_WorkingData.m_Position.m_Baseline)
                    value = 0.0;
            return reject();
        }
        return acknowledge();
    }
    if (header == L"$PSAT" && Holds(line, L"RTKSTAT")) {
        G2DataCorrection& correction = m_WorkingData.m_Correction;
        CString first;
        if (GetField(line, 4, first))
            correction.m_LinkStatus = first;
        CString grouped = line;
        // Turns bracketed lists into quoted ones, so each can be read as one field despite its
        // commas. "(,0,2,)(,1,3,)" becomes "0,2""1,3" after two steps, and the third puts a comma
        // between the lists. The order is needed, as the doubled quotes exist only after the first
        // two.
        grouped.Replace(L"(,", L"\"");
        grouped.Replace(L",)", L"\"");
        grouped.Replace(L"\"\"", L"\",\"");
        CString a, b;
        if (GetField(grouped, 8, a) && GetField(grouped, 9, b)) {
            CString second = a + L" / " + b;
            second.Replace(L"\"", L"");
            correction.m_StationDescription = second;
        }
        Publish();
        return 0;
    }
    if (header == L"$>JLBEAM")
        return ParseBeam(line, f2, p1, verdict);
    if (header == L"$>JOMS" && p1 == L"$JOMS") {
        if (CountFields(line) == 11)
            ParseSubscription(line);
        Publish();
        return acknowledge();
    }
    if (Begins(line, L"$> Save Complete") && p1 == L"$JSAVE")
        return acknowledge();
    // While a listing runs, each reply line is one file name. This has to stand before the
    // ParseStorageReply branch, which takes the same header. The reply gives no size or time, so
    // the size is -1 and the time a fixed filler.
    if (header == L"$>JFLASH" && m_FileListing.load()) {
        G2DataFile file;
        if (!GetField(line, 2, file.m_Name))
            return 0;
        file.m_Size = -1;
        file.m_Time.SetDateTime(1900, 1, 1, 1, 1, 1);
        m_FileList.AddFile(file);
        return acknowledge();
    }
    if (header == L"$>JSD" && m_FileListing.load()) {
        if (CountFields(line) != 4)
            return 0;
        G2DataFile file;
        GetField(line, 3, file.m_Name);
        GetFieldInt(line, 4, file.m_Size);
        file.m_Time.SetDateTime(1900, 1, 1, 1, 1, 1);
        m_FileList.AddFile(file);
        return acknowledge();
    }
    if ((header == L"$>JFLASH" && p1 == L"$JFLASH") || (header == L"$>JSD" && Begins(pending, L"$JRELAY,PORTC,$JSD,")))
        return ParseStorageReply(line, pending, verdict);
    if (header == L"$>POWERSTATE" && Begins(pending, L"$JRELAY,PORTC,$POWERSTATE,"))
        return acknowledge();
    if (header == L"$>GSMCFG" && Begins(pending, L"$JRELAY,PORTC,$GSMCFG")) {
        if (f2 == L"IDLE")
            return acknowledge();
        CString sent, echoed;
        if (f2 == L"NTRIP" && Begins(pending, L"$JRELAY,PORTC,$GSMCFG,NTRIP")) {
            // The relay wrapper adds two fields to the command but was cut from the reply, so
            // field 7 as sent is compared with field 5 as echoed. DIRECT pairs 6 with 4 in the
            // same way.
            GetField(pending, 7, sent);
            return GetField(line, 5, echoed) && echoed == sent ? acknowledge() : 0;
        }
        if (f2 == L"DIRECT" && Begins(pending, L"$JRELAY,PORTC,$GSMCFG,DIRECT")) {
            GetField(pending, 6, sent);
            return GetField(line, 4, echoed) && echoed == sent ? acknowledge() : 0;
        }
        return 0;
    }
    if (header == L"$>APNCFG" && Holds(pending, L"$JRELAY,PORTC,$APNCFG,"))
        return acknowledge();
    if (header == L"$>GSM" && Begins(pending, L"$JRELAY,PORTC,$GSM,")) {
        if (f2 == L"STATUS") {
            int state = 0, ntrip = 0;
            if (GetFieldInt(line, 3, state))
                m_GsmState = state;
            if (GetFieldInt(line, 5, ntrip))
                m_GsmNtripState = ntrip;
            return acknowledge();
        }
        return f2 == L"MOUNTSELECT" || f2 == L"NTRIPGGA" ? acknowledge() : 0;
    }
    if (header == L"$>NTRIP" && Begins(pending, L"$JRELAY,PORTC,$GSMCFG,NTRIP")) {
        // The source table arrives over many lines. Its opening line empties the list and each
        // "STR;" line adds a mountpoint, all returning 0, so that the command stays pending until
        // ENDSOURCETABLE acknowledges it.
        if (Begins(f2, L"SOURCETABLE")) {
            m_SourceTable.RemoveAll();
            return 0;
        }
        // "$>NTRIP," is eight characters long, so the source table's own text starts at index 8.
        if (line.GetLength() >= 12 && line.Mid(8, 4) == L"STR;") {
            G2DataNTRIPMountpoint record;
            if (G2Internet::ParseSourceTableLine(line.Mid(8).ToUtf8(), record) == 1)
                m_SourceTable.AddMountpoint(record);
            return 0;
        }
        return Begins(f2, L"ENDSOURCETABLE") ? acknowledge() : 0;
    }
    if (Begins(line, L"$>JHP MISSING L2") && Begins(pending, L"$JHP,"))
        return reject();
    if (header == L"$>JRADIO" && Begins(pending, L"$JRELAY,PORTC,$JRADIO,"))
        return Holds(line, L"Please Wait...") ? 0 : ParseRadioReply(line, f2, verdict);
    if (header == L"$>JPRN" && Begins(pending, L"$JPRN,EXCLUDE")) {
        static const std::pair<const wchar_t*, int> kSystems[] = {
            {L"GPS,NONE", 4}, {L"GLO,NONE", 8}, {L"GAL,NONE", 16}, {L"BDS,NONE", 32}};
        // Each system reported with nothing excluded adds its bit: GPS and GLO together add 4 + 8
        // = 12. Bits are only set here, never cleared.
        for (const auto& [text, bit] : kSystems)
            if (Holds(line, text))
                m_ConstellationSettings |= bit;
        return acknowledge();
    }
    if (header == L"$>JDIFFX" && Begins(pending, L"$JDIFFX,INCLUDE")) {
        if (Holds(line, L",SBAS"))
            m_ConstellationSettings |= 64;
        m_AtlasSelected = Holds(line, L",ATLAS") ? 1 : 0;
        return acknowledge();
    }
    if (header == L"$>JK") {
        CString expiry;
        GetField(line, 5, expiry);
        m_Hardware.m_GroupB[7] = expiry;
        const int at = line.Find(L",OPT=,");
        // ",OPT=," is six characters long, so the stored text is all that follows it. Without the
        // marker the earlier options stay.
        if (at >= 0)
            m_Hardware.m_GroupB[6] = line.Mid(at + 6);
        return acknowledge();
    }
    if (header == L"$RD1") {
        G2DataLBandInfo& lband = m_WorkingData.m_LBand;
        double megahertz = 0.0;
        int status = 500, signal = 0, last = 0;
        GetFieldDouble(line, 4, megahertz);
        GetFieldInt(line, 6, status);
        GetFieldInt(line, 7, signal);
        GetFieldInt(line, 12, last);
        // The line gives megahertz and the record holds hertz: 1545.5 is stored as 1545500000.
        lband.m_D1 = megahertz * 1000000.0;
        lband.m_T9.Format(L"%d", status);
        lband.m_I4 = signal;
        lband.m_D3 = signal;
        lband.m_I5 = last;
        return 0;
    }
    ParseNmea(line, header, pending, verdict);
    // An NMEA sentence answers a command in one case only: a GSV line while "LOG,GSV,ONCE" is
    // pending. ParseNmea sets the verdict this test relies on, so it must run first.
    return verdict == VERDICT_ACK && pending == L"LOG,GSV,ONCE" && Begins(header, L"$") && Holds(header, L"GSV") ? 1
                                                                                                               : 0;
}

int G2Hemisphere2::ParseStorageReply(const CString& line, const CString& pending, int& verdict)
{
    // The flash replies carry the SD card's fields at the same places
    // (connected, free bytes, file name, plain acknowledgement), so both
    // are read alike.
    CString command = pending;
    // Rewrites the flash command as its SD twin, so that one set of tests serves both:
    // "$JFLASH,FREESPACE" becomes "$JRELAY,PORTC,$JSD,FREESPACE".
    if (Begins(command, L"$JFLASH,"))
        command = L"$JRELAY,PORTC,$JSD," + command.Mid(8);
    verdict = VERDICT_ACK;
    if (Begins(command, L"$JRELAY,PORTC,$JSD,QUERYCONNECT")) {
        CString state;
        if (GetField(line, 2, state))
            m_StorageConnected = state == L"CONNECTED" ? 1 : 0;
        return 1;
    }
    if (Begins(command, L"$JRELAY,PORTC,$JSD,FREESPACE")) {
        unsigned long long bytes = 0;
        long long wide = 0;
        if (GetFieldInt64(line, 3, wide) && wide >= 0) {
            bytes = static_cast<unsigned long long>(wide);
            // The shift by 10 divides by 1024, so 1048576 bytes are stored as 1024. An unreadable
            // or negative number leaves the old figure, yet the command still counts as answered.
            m_FileList.SetFreeSpace(static_cast<long long>(bytes >> 10));
        }
        return 1;
    }
    // Without a comma after NAME the command asks for the current name, and the reply's field 4 is
    // kept. With the comma it carries a name and needs only the acknowledgement below.
    if (Begins(command, L"$JRELAY,PORTC,$JSD,FILE,NAME") && !Holds(command, L"$JRELAY,PORTC,$JSD,FILE,NAME,")) {
        // A name longer than the recording name's field is no answer.
        return TakeBoundedField(line, 4, m_RecordingName, sizeof m_RecordingName) ? 1 : 0;
    }
    for (const wchar_t* plain : {L"$JRELAY,PORTC,$JSD,FILE,NAME,", L"$JRELAY,PORTC,$JSD,FILE,OPEN",
                                 L"$JRELAY,PORTC,$JSD,FILE,CLOSE", L"$JRELAY,PORTC,$JSD,FILE,DELETE"})
        if (Begins(command, plain))
            return 1;
    return 0;
}

// Fills m_RadioConfig from one radio reply, chosen by its second field. It returns 0 when the
// reply is unknown or lacks what it needs, which leaves the command pending.
int G2Hemisphere2::ParseRadioReply(const CString& line, const CString& f2, int& verdict)
{
    G2DataRadioConfig& radio = m_RadioConfig;
    verdict = VERDICT_ACK;
    if (f2 == L"VERSION") {
        CString model, firmware, variant;
        if (!GetField(line, 3, model) || !GetField(line, 4, firmware) || !GetField(line, 5, variant))
            return 0;
        radio.SetModel(L"Model", model + L" " + variant);
        radio.SetFirmware(L"Firmware", firmware);
        return 1;
    }
    if (f2 == L"MODES") {
        // The list is emptied before the count is checked, so a reply that names no protocol
        // leaves it empty. Otherwise field 3 becomes value 0, field 4 value 1, and so on.
        radio.m_Protocols.RemoveAll();
        const int count = CountFields(line);
        if (count <= 2)
            return 0;
        for (int i = 3; i <= count; ++i) {
            CString name;
            GetField(line, i, name);
            G2DataRadioConfig::AddValue(radio.m_Protocols, i - 3, name);
        }
        return 1;
    }
    if (f2 == L"MODE") {
        CString name;
        GetField(line, 3, name);
        // The current mode is found by name among the protocols the MODES reply listed, so that
        // reply has to come first. With an empty list, or a name not in it, the command is not
        // acknowledged.
        for (int i = 0; i < radio.m_Protocols.GetCount(); ++i)
            if (radio.m_Protocols.GetAt(i)->m_Name == name) {
                radio.m_Protocols.SelectWhere([i](const auto&, int index) { return index == i; });
                return 1;
            }
        return 0;
    }
    if (f2 == L"POWER") {
        radio.m_Powers.RemoveAll();
        int power = 0;
        if (!GetFieldInt(line, 3, power))
            return 0;
        static const std::pair<int, const wchar_t*> kPowers[] = {{20, L"100mW"}, {24, L"250mW"}, {27, L"500mW"},
                                                                 {30, L"1W"}};
        // The choices are a fixed list; the reply only tells which of them is selected. They must
        // be added before SelectByValue can find one.
        for (const auto& [value, name] : kPowers)
            G2DataRadioConfig::AddValue(radio.m_Powers, value, name);
        radio.m_Powers.SelectByValue(power);
        return 1;
    }
    if (f2 == L"FREQUENCY") {
        double mhz = 0.0, spacing = 0.0;
        if (!GetFieldDouble(line, 3, mhz) || !GetFieldDouble(line, 4, spacing))
            return 0;
        radio.m_StartValue = mhz * 1000000.0;
        radio.m_FrequencyValid = 1;
        // The radio's band: m_Settings 0 and 1 with m_SettingInts 0 as its
        // valid flag.
        radio.m_Settings[0] = 406100000.0;
        radio.m_Settings[1] = 480000000.0;
        radio.m_SettingInts[0] = 1;
        radio.m_ChannelSpacings.RemoveAll();
        return 1;
    }
    return f2 == L"BASEOUTPUT" ? 1 : 0;
}

// Handles the tuning line, which acknowledges the command, and the beam lines, which fill a table
// of m_BeamCount entries across three parallel arrays. The line is a copy, so its separators can
// be rewritten freely.
int G2Hemisphere2::ParseBeam(CString line, const CString& f2, const CString& pendingF1, int& verdict)
{
    G2DataLBandInfo& lband = m_WorkingData.m_LBand;
    // Each line that comes while $JLBEAM is pending starts the table afresh. Beams therefore add
    // up only over lines that arrive when that command is no longer pending.
    if (pendingF1 == L"$JLBEAM") {
        std::memset(lband.m_A1, 0, sizeof lband.m_A1);
        std::memset(lband.m_A2, 0, sizeof lband.m_A2);
        std::memset(lband.m_A3, 0, sizeof lband.m_A3);
        m_BeamCount = 0;
    }
    if (Begins(f2, L"SENT") || Begins(f2, L"Sent")) {
        line.Replace(L' ', L',');
        CString automatic;
        double megahertz = 0.0;
        // With AUTO in field 10 the frequency is stored as 0, even though field 3 may hold a
        // number.
        if (GetField(line, 10, automatic) && automatic == L"AUTO")
            lband.m_D1 = 0.0;
        else if (GetFieldDouble(line, 3, megahertz))
            lband.m_D1 = megahertz * 1000000.0;
        if (GetFieldDouble(line, 5, megahertz))
            lband.m_D2 = megahertz * 1000000.0;
        GetFieldInt(line, 7, lband.m_I1);
        lband.m_D4 = -1.0;
        Publish();
        verdict = VERDICT_ACK;
        return 1;
    }
    if (CountFields(line) != 6)
        return 0;
    line.Replace(L'(', L' ');
    line.Replace(L')', L' ');
    int longitude = 0, value = 0;
    double megahertz = 0.0;
    int hertz = 0;
    // A frequency the beam table cannot hold in whole hertz is no beam.
    if (m_BeamCount < kMaxBeams && GetFieldInt(line, 6, longitude) && longitude >= -180 && longitude <= 180 &&
        GetFieldDouble(line, 2, megahertz) && megahertz > 0.0 && vl::num::RoundToInt(megahertz * 1000000.0, hertz)) {
        // The receiver may list a beam again. Frequency and longitude together identify it, so the
        // same frequency at another longitude is a separate entry.
        for (int i = 0; i < m_BeamCount; ++i)
            if (lband.m_A1[i] == hertz && lband.m_A3[i] == longitude)
                return 0;
        GetFieldInt(line, 5, value);
        lband.m_A1[m_BeamCount] = hertz;
        lband.m_A2[m_BeamCount] = value;
        lband.m_A3[m_BeamCount] = longitude;
        ++m_BeamCount;
        Publish();
    }
    return 0;
}

// Takes the fields of an 11-field $>JOMS line. Both date fields must be present or nothing is
// changed; a date that cannot be split leaves its old value, while the other fields are still
// stored.
void G2Hemisphere2::ParseSubscription(const CString& line)
{
    G2DataLBandInfo& lband = m_WorkingData.m_LBand;
    CString second, subscription;
    if (!GetField(line, 6, second) || !GetField(line, 7, subscription))
        return;
    COleDateTime date;
    if (Hs2Date(second, date))
        lband.m_Time2 = date;
    if (Hs2Date(subscription, date))
        lband.m_Time1 = date;
    CString service, kind, vbs, last;
    GetField(line, 2, service);
    GetField(line, 4, kind);
    lband.m_T2 = service;
    lband.m_T5 = kind;
    if (kind == L"VBS" && GetField(line, 3, vbs))
        lband.m_T3 = vbs;
    else
        lband.m_T3 = L"n/a";
    long first = 0, other = 0;
    if (GetFieldLong(line, 8, first))
        lband.m_T7 = DurationText(first);
    if (GetFieldLong(line, 9, other))
        lband.m_T8 = DurationText(other);
    GetField(line, 11, last);
    lband.m_T6 = last;
}

void G2Hemisphere2::ParseNmea(const CString& line, const CString& header, const CString& pending, int& verdict)
{
    (void)pending;
    // An NMEA sentence is no reply unless shown otherwise, so this replaces the acknowledging
    // verdict set in ParseData. Only the GSV case at the end turns it back.
    verdict = VERDICT_NO_REPLY;
    if (header == L"$GPGGA" && CountFields(line) == 16) {
        CString station;
        GetField(line, 15, station);
        m_WorkingData.m_Correction.m_StationId = station;
        Publish();
        // Runs once per full GGA sentence and after Publish, so Publish runs before the satellite
        // lists are trimmed.
        m_WorkingData.m_Satellites.ExpireSystems();
        return;
    }
    if (header == L"$GPGST" && CountFields(line) == 10) {
        G2DataPosGeod& position = m_WorkingData.m_Position.m_Position;
        GetFieldDouble(line, 7, position.m_SigmaLatitude);
        GetFieldDouble(line, 8, position.m_SigmaLongitude);
        GetFieldDouble(line, 9, position.m_SigmaHeight);
        Publish();
        return;
    }
    if (!Begins(header, L"$"))
        return;
    G2DataSatelliteList& satellites = m_WorkingData.m_Satellites;
    if (Holds(header, L"GSA")) {
        satellites.ParseGSA(line, 0);
        GetFieldDouble(line, 16, satellites.m_Pdop);
        GetFieldDouble(line, 17, satellites.m_Hdop);
        GetFieldDouble(line, 18, satellites.m_Vdop);
        // A PDOP of 9999 marks that there is no usable geometry, so all three values are zeroed
        // together instead of showing the marker as a real figure.
        if (satellites.m_Pdop == 9999.0)
            satellites.m_Pdop = satellites.m_Hdop = satellites.m_Vdop = 0.0;
    } else if (Holds(header, L"GSV")) {
        satellites.ParseGSV(line);
        if (pending == L"LOG,GSV,ONCE")
            verdict = VERDICT_ACK;
    }
}
