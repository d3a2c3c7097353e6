// The ASCII side of the NovAtel-style receivers: command replies, "#...A"
// logs, the NMEA sentences asked for with "log ... once" and the
// pass-through logs that carry what a device on another receiver port says.
//
// A line is prepared before any test: line ends go, a port prompt "[COM1]"
// goes, and a log's header (port to receiver status, up to its ';') is cut
// out and kept apart, so that body field k is field k+1 of the line. The
// checksum is not verified: a damaged line shows in its field count and its
// conversions.
#include "G2NovatelLogs.h"

#include "G2Base.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The fields of one line, split once (the position log is read at the
// receiver's full rate): the driver base's field rules (',', ';' and '*'
// outside braces and double quotes; numbered from 1; a field in braces
// loses them; an empty field is missing) and its typed conversions.
class LineFields {
public:
    // Walks the text once and stores views, not copies, so the text passed in must outlive this
    // object. The piece after the last separator is always added: "a,b" gives two fields and "a,"
    // gives two as well, the second empty. Null or empty text gives no fields at all.
    explicit LineFields(LPCTSTR text)
    {
        if (!text || !*text)
            return;
        // Room for the longest log read at the full rate (BESTPOSA has 23
        // fields) in one allocation.
        m_Fields.reserve(32);
        const wchar_t* start = text;
        int depth = 0;
        bool quoted = false;
        const wchar_t* p = text;
        for (; *p; ++p) {
            // Runs of ordinary characters are passed over first.
            while (!Special(*p))
                ++p;
            if (!*p)
                break;
            const wchar_t c = *p;
            if (quoted) {
                if (c == L'"')
                    quoted = false;
            } else if (depth == 0 && (c == L',' || c == L';' || c == L'*')) {
                // Separators count only at depth 0 and outside quotes, so "{1,2},3" makes two
                // fields, "{1,2}" and "3". The braces stay in the stored view and are taken off
                // when the field is read.
                m_Fields.emplace_back(start, static_cast<size_t>(p - start));
                start = p + 1;
            } else if (c == L'{') {
                ++depth;
            } else if (c == L'}') {
                --depth;
            } else if (c == L'"' && depth == 0) {
                quoted = true;
            }
        }
        // Here p stands on the terminating zero, so this closes the last field, which has no
        // separator after it.
        m_Fields.emplace_back(start, static_cast<size_t>(p - start));
    }
    int Count() const { return static_cast<int>(m_Fields.size()); }
    // The field without its braces; empty when missing.
    std::wstring_view View(int n) const
    {
        // Numbers outside 1 to Count() give an empty view, the same answer as a field that is
        // there but empty. Callers may therefore ask for a field without checking the count first.
        if (n < 1 || n > Count())
            return {};
        std::wstring_view field = m_Fields[static_cast<size_t>(n - 1)];
        if (field.size() >= 2 && field.front() == L'{' && field.back() == L'}')
            field = field.substr(1, field.size() - 2);
        return field;
    }
    // As the base's reader: a field that is there reads (0 when it holds
    // no number); leading blanks and a '+' are allowed.
    bool Double(int n, double& out) const
    {
        std::wstring_view field = View(n);
        if (field.empty())
            return false;
        // No terminator is needed because from_chars is given both ends of the range. Characters
        // past the 64th are ignored.
        char buffer[64];
        size_t i = 0, k = 0;
        // std::from_chars accepts neither leading blanks nor a leading '+', so both are stepped
        // over by hand before the copy.
        while (i < field.size() && (field[i] == L' ' || field[i] == L'\t'))
            ++i;
        if (i < field.size() && field[i] == L'+')
            ++i;
        for (; i < field.size() && k < sizeof buffer; ++i)
            if (field[i] != L'"')
                buffer[k++] = field[i] < 0x80 ? static_cast<char>(field[i]) : '?';
        double value = 0.0;
        if (std::from_chars(buffer, buffer + k, value).ec != std::errc())
            value = 0.0;
        // out is written only when the field is there. An empty field returns earlier and leaves
        // the caller's old value, which BestPos relies on when it passes stored position members
        // directly.
        out = value;
        return true;
    }
    bool Int(int n, int& out) const { return Convert(n, [&](LPCTSTR f) { return G2Base::GetFieldInt(f, 1, out); }); }

private:
    // Copies the field into a terminated buffer, because the base's readers take a whole text and
    // a field number; the field then stands alone as field 1. The buffer keeps one place for the
    // terminator, so a field of 64 or more characters is refused and not shortened.
    template <typename F>
    bool Convert(int n, F&& read) const
    {
        const std::wstring_view field = View(n);
        wchar_t buffer[64];
        if (field.empty() || field.size() >= std::size(buffer))
            return false;
        // Only the plain digits of a number reach the base's reader.
        for (wchar_t c : field)
            if (c == L',' || c == L';' || c == L'*' || c == L'{' || c == L'"')
                return false;
        field.copy(buffer, field.size());
        buffer[field.size()] = 0;
        return read(buffer) != 0;
    }

    // The characters the split looks at (the end of the text included).
    static bool Special(wchar_t c)
    {
        // The cast to unsigned comes first so that a wide character above 0x7F, or a negative one
        // where wchar_t is signed, fails the range test and never indexes the table.
        const auto code = static_cast<std::uint32_t>(c);
        return code < 0x80 && kSpecial[code];
    }
    // Built at compile time, so the test for each character is one range check and one lookup.
    static constexpr auto kSpecial = [] {
        std::array<bool, 0x80> table{};
        for (char c : {'\0', ',', ';', '*', '{', '}', '"'})
            table[static_cast<unsigned char>(c)] = true;
        return table;
    }();

    std::vector<std::wstring_view> m_Fields;
};

CString Field(LPCTSTR text, int n)
{
    CString out;
    G2Base::GetField(text, n, out);
    return out;
}

CString WithoutQuotes(CString text)
{
    text.Remove(L'"');
    return text;
}

bool HasText(const char* text, const char* part) { return text && std::strstr(text, part) != nullptr; }

// The status decides first: unless it is SOL_COMPUTED or INTEGRITY_WARNING the type is not looked
// at. A type not listed here also gives G2_SOLUTION_NONE, so a new receiver type reads as no
// solution until it is added. The comparisons are exact, so quotes must be removed beforehand.
int SolutionOfTexts(const CString& status, const CString& type)
{
    if (status != L"SOL_COMPUTED" && status != L"INTEGRITY_WARNING")
        return G2_SOLUTION_NONE;
    if (type == L"SINGLE" || type == L"FIXEDPOS")
        return G2_SOLUTION_AUTONOMOUS;
    if (type == L"PSRDIFF")
        return G2_SOLUTION_DIFFERENTIAL;
    if (type == L"WAAS")
        return G2_SOLUTION_SBAS;
    if (type == L"OMNISTAR")
        return 0x200;
    if (type == L"OMNISTAR_HP" || type == L"OMNISTAR_XP")
        return 0x400;
    if (type == L"L1_FLOAT" || type == L"IONOFREE_FLOAT" || type == L"NARROW_FLOAT")
        return G2_SOLUTION_FLOAT;
    if (type == L"L1_INT" || type == L"WIDE_INT" || type == L"NARROW_INT")
        return G2_SOLUTION_FIXED;
    return G2_SOLUTION_NONE;
}

// The relayed source-table line with the pass log's own two separators
// kept: ';' becomes '~', the data's ',' blanks, the log's first two ','
// stay.
CString RewriteRelayed(const CString& line)
{
    CString out = line;
    out.Replace(L";", L"~");
    // Replace returns how many commas were changed. With fewer than two the line lacks the two
    // separators in front of the data, and the blanks are left as they are.
    const int commas = out.Replace(L",", L" ");
    if (commas >= 2) {
        // Turns the first two blanks back into commas. "#PASSCOM2A,80,STR;A;B,C" becomes
        // "#PASSCOM2A,80,STR~A~B C", so all the data is field 3 again. This counts on no blank
        // standing before the log's second comma.
        for (int i = 0, restored = 0; i < out.GetLength() && restored < 2; ++i) {
            if (out[i] == L' ') {
                out.SetAt(i, L',');
                ++restored;
            }
        }
    }
    return out;
}

}   // namespace

// Takes the date as yyyymmdd and the time as hhmmss. A part that is short or holds a non-digit, or
// a date that does not exist, gives a value with status invalid; callers see this in the status,
// as nothing is thrown.
COleDateTime ParseFileDateTime(LPCTSTR dateText, LPCTSTR timeText)
{
    CString date = dateText ? dateText : L"";
    CString time = timeText ? timeText : L"";
    // A time written as a plain number has lost its leading zeros: "93005" becomes "093005", which
    // is 09:30:05. An empty time becomes "000000", midnight.
    while (time.GetLength() < 6)
        time = L"0" + time;
    // Returns -1 for a range that is too short or not all digits. Real parts are never negative,
    // so -1 cannot be mistaken for a value.
    auto number = [](const CString& text, int start, int count) {
        if (text.GetLength() < start + count)
            return -1;
        int value = 0;
        for (int i = start; i < start + count; ++i) {
            if (text[i] < L'0' || text[i] > L'9')
                return -1;
            value = value * 10 + (text[i] - L'0');
        }
        return value;
    };
    COleDateTime result;
    const int parts[6] = {number(date, 0, 4), number(date, 4, 2), number(date, 6, 2),
                          number(time, 0, 2), number(time, 2, 2), number(time, 4, 2)};
    for (int part : parts) {
        if (part < 0) {
            result.SetStatus(COleDateTime::invalid);
            return result;
        }
    }
    if (result.SetDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]) != 0)
        result.SetStatus(COleDateTime::invalid);
    return result;
}

NovatelAsciiReader::NovatelAsciiReader(NovatelLogHost& host) : m_Host(host) {}

int NovatelSolutionOfTexts(const CString& status, const CString& type)
{
    return SolutionOfTexts(status, type);
}

// Returns 1 when the line settles the command that is waiting, with verdict 0 for success and 1
// for failure. It returns 0 when the line was only data, was ignored or could not be used, and
// verdict is then left as it was.
int NovatelAsciiReader::Parse(const char* frame, int length, const char* lastCommand, int& verdict)
{
    if (!frame || length <= 0)
        return 0;
    const char* command = lastCommand ? lastCommand : "";
    std::wstring text(static_cast<size_t>(length), L'\0');
    size_t kept = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(frame[i]);
        // Zero bytes are dropped along with the line ends, because the field readers take
        // zero-terminated text and would stop at the first one.
        if (c != '\r' && c != '\n' && c != 0)
            text[kept++] = static_cast<wchar_t>(c);
    }
    text.resize(kept);
    CString line(std::move(text));
    const int open = line.Find(L'['), close = line.Find(L']');
    if (open >= 0 && close > open)
        line.Delete(open, close - open + 1);

    CString header;
    // The count of logs still to come (third field of a log line, the
    // second of its header), read only by the file listing.
    int sequence = -1;
    if (!line.IsEmpty() && line[0] == L'#') {
        // Must run before the header is cut out below, since the count stands in the header. In
        // "#DIRENTA,COM1,12,..." field 3 is 12; after the cut, field 3 belongs to the body. If the
        // count cannot be read, the -1 does not pass for the final 0.
        if (std::wcsncmp(line.GetString(), L"#DIRENTA", 8) == 0)
            G2Base::GetFieldInt(line, 3, sequence);
        const int comma = line.Find(L',');
        const int semicolon = line.Find(L';');
        // For "#BESTPOSA,COM1,0,...;SOL_COMPUTED,SINGLE" the header becomes "COM1,0,...;" and the
        // line "#BESTPOSA,SOL_COMPUTED,SINGLE". The comma after the name stays as the separator in
        // front of the body.
        if (comma >= 0 && semicolon > comma) {
            header = line.Mid(comma + 1, semicolon - comma);
            line.Delete(comma + 1, semicolon - comma);
        }
    }

    // Replies.
    if (line == L"<OK") {
        // An acknowledgement does not finish a "log ... once" request, whose answer is the log
        // itself, nor a "send", whose answer comes back through a pass-through log. Reporting
        // success here would end the wait before that answer arrives. With no command waiting
        // there is nothing to settle.
        if (*command == 0 || (HasText(command, "log") && HasText(command, "once")) || HasText(command, "send"))
            return 0;
        verdict = 0;
        return 1;
    }
    if (line.Find(L"<ERROR") >= 0) {
        verdict = 1;
        return 1;
    }

    // The position, DOP and baseline logs return 0 whatever they hold: they update the data but
    // never answer a command.
    const CString name = Field(line, 1);
    if (name == L"#BESTPOSA")
        return BestPos(line, header);
    if (name == L"#PSRDOPA") {
        PsrDop(line);
        return 0;
    }
    if (name == L"#BSLNXYZA") {
        BaselineXyz(line);
        return 0;
    }

    // NMEA sentences asked for by the driver.
    if (line.Find(L"$GPGGA") >= 0) {
        if (!HasText(command, "log gpgga once"))
            return 0;
        // At most the buffer size less one is copied, which leaves room for the terminator; a
        // longer sentence is cut short.
        const int n = line.GetLength() < int(sizeof LastGgaText) ? line.GetLength() : int(sizeof LastGgaText) - 1;
        for (int i = 0; i < n; ++i)
            LastGgaText[i] = static_cast<char>(line[i] & 0xFF);
        LastGgaText[n] = 0;
        verdict = 0;
        return 1;
    }
    if (line.Find(L"$GPGSA") >= 0)
        return Gsa(line, false, verdict);
    if (line.Find(L"$GNGSA") >= 0)
        return Gsa(line, true, verdict);
    if (line.Find(L"$GPGSV") >= 0)
        return Gsv(line, false, verdict);
    // GLONASS satellites are taken only after a $GNGSA sentence has set GnGsaPending; otherwise
    // the satellite list is completed by the $GPGSV sentences alone.
    if (line.Find(L"$GLGSV") >= 0)
        return GnGsaPending == 1 ? Gsv(line, true, verdict) : 0;

    // Each of the three readers sets taken for a log name it knows, even when it rejects the
    // content. A damaged known log therefore stops here with 0 and is not offered to the readers
    // below.
    bool taken = false;
    int handled = StatusLog(name, line, verdict, taken);
    if (taken)
        return handled;
    handled = FileLog(name, line, sequence, verdict, taken);
    if (taken)
        return handled;
    handled = LBandLog(name, line, verdict, taken);
    if (taken)
        return handled;
    // Relayed text counts only while the waiting command begins with "send"; at other times what
    // the device says is ignored.
    if (name.Left(5) == L"#PASS" && std::strncmp(command, "send", 4) == 0)
        return PassThrough(line, verdict);
    return 0;
}

// Writes straight into the host's live data, so a field that is empty keeps its previous value.
// Only a wrong field count rejects the line as a whole, before anything is changed.
int NovatelAsciiReader::BestPos(const CString& rawLine, const CString& header)
{
    // One split serves the count and the reading; quotes are dropped from
    // the fields read.
    const LineFields fields(rawLine);
    // The name, 21 body fields and the checksum make 23. A line that lost or gained a separator
    // fails here, which matters because the fields below are read by position.
    if (fields.Count() != 23)
        return 0;
    const LineFields headerFields(header);
    G2Data& data = m_Host.LogData();
    G2DataPosition& pos = data.m_Position;
    int week = 0;
    double seconds = 0.0;
    // Week and seconds are the fifth and sixth header fields. The fraction is cut off, so
    // 345600.20 gives the time of second 345600. If either is missing the earlier time stays.
    if (headerFields.Int(5, week) && headerFields.Double(6, seconds))
        pos.SetTime(G2Base::GpsTimeToDateTime(week, std::trunc(seconds)), 2);
    const CString status = WithoutQuotes(CString(fields.View(2))), type = WithoutQuotes(CString(fields.View(3)));
    if (!status.IsEmpty() && !type.IsEmpty())
        pos.m_SolutionType = SolutionOfTexts(status, type);
    const double antenna = m_Host.PhaseCentreHeight();
    fields.Double(4, pos.m_Position.m_Latitude);
    fields.Double(5, pos.m_Position.m_Longitude);
    double height = 0.0;
    // The logged height is that of the antenna's phase centre as the host gives it, so that offset
    // comes off: 105.10 with an offset of 0.10 is stored as 105.00. The offset is stored beside
    // the height, so the logged figure can be worked out again.
    if (fields.Double(6, height))
        pos.m_Position.m_Height = height - antenna;
    pos.m_AntennaHeight = antenna;
    pos.m_AntennaHeightKind = 1;
    fields.Double(9, pos.m_Position.m_SigmaLatitude);
    fields.Double(10, pos.m_Position.m_SigmaLongitude);
    fields.Double(11, pos.m_Position.m_SigmaHeight);
    double age = 0.0;
    // An age of zero or a missing field is stored as -1, so that it cannot be taken for a
    // correction that is perfectly fresh.
    data.m_Correction.m_Age = fields.Double(13, age) && age != 0.0 ? age : -1.0;
    fields.Int(16, data.m_Satellites.m_UsedCount);
    // Must follow the setting of the solution type, since it overrules it: fewer than four
    // satellites used means no solution, whatever the status text said. When field 16 is empty the
    // count stored earlier decides.
    if (data.m_Satellites.m_UsedCount < 4)
        pos.m_SolutionType = G2_SOLUTION_NONE;
    m_Host.CommitLog(1, 0);
    return 0;
}

void NovatelAsciiReader::PsrDop(const CString& line)
{
    double pdop = 0.0, hdop = 0.0;
    if (G2Base::CountFields(line) < 8 || !G2Base::GetFieldDouble(line, 3, pdop) ||
        !G2Base::GetFieldDouble(line, 4, hdop))
        return;
    G2DataSatelliteList& sats = m_Host.LogData().m_Satellites;
    // A PDOP of 9999.0 is the receiver's mark for no usable value; all three figures are then
    // zeroed rather than stored or used in a calculation. The log has no vertical figure, so
    // otherwise it is derived from the other two.
    if (pdop == 9999.0) {
        sats.m_Pdop = sats.m_Hdop = sats.m_Vdop = 0.0;
    } else {
        sats.m_Pdop = pdop;
        sats.m_Hdop = hdop;
        sats.m_Vdop = novatel::VerticalDop(pdop, hdop);
    }
    m_Host.CommitLog(0, 0);
}

void NovatelAsciiReader::BaselineXyz(const CString& line)
{
    G2Data& data = m_Host.LogData();
    G2DataPosition& pos = data.m_Position;
    for (int i = 0; i < 3; ++i) {
        G2Base::GetFieldDouble(line, 4 + i, pos.m_Baseline[i]);
        double sigma = 0.0;
        const bool read = G2Base::GetFieldDouble(line, 7 + i, sigma) != 0;
        // Fills row i of the 3 by 3 matrix. The log gives only standard deviations, so the
        // diagonal (elements 0, 4 and 8) gets their squares, 0.02 giving 0.0004, and the rest is
        // zero. When a deviation does not read, its diagonal element keeps the old value.
        for (int j = 0; j < 3; ++j) {
            if (i != j)
                pos.m_Covariance[3 * i + j] = 0.0;
            else if (read)
                pos.m_Covariance[3 * i + j] = sigma * sigma;
        }
    }
    data.m_Correction.SetBaselineLength(pos.m_Baseline[0], pos.m_Baseline[1], pos.m_Baseline[2]);
    m_Host.CommitLog(0, 0);
}

void NovatelAsciiReader::AddGsaNumber(int number)
{
    // Numbers past the capacity are dropped without notice, which keeps a run of extra sentences
    // inside the array.
    if (GsaCount < kGsaCapacity)
        GsaSatellites[GsaCount++] = number;
}

// Collects the numbers of the satellites in use, for CompleteSatellites to apply later. A $GPGSA
// sentence stands alone and answers at once. $GNGSA sentences come as a pair: the first starts a
// new list, sets GnGsaPending and returns 0, the second adds to that list and returns 1.
int NovatelAsciiReader::Gsa(const CString& line, bool combined, int& verdict)
{
    const int wasPending = GnGsaPending;
    if (!combined || wasPending == 0)
        GsaCount = 0;
    // Fields 4 to 15 are the sentence's twelve satellite places; unused ones are empty and add
    // nothing.
    for (int f = 4; f <= 15; ++f) {
        int number = 0;
        if (G2Base::GetFieldInt(line, f, number))
            AddGsaNumber(number);
    }
    if (!combined || wasPending == 1) {
        verdict = 0;
        return 1;
    }
    GnGsaPending = 1;
    return 0;
}

int NovatelAsciiReader::Gsv(const CString& line, bool glonass, int& verdict)
{
    int total = 0, number = 0;
    G2Base::GetFieldInt(line, 2, total);
    G2Base::GetFieldInt(line, 3, number);
    G2DataSatelliteList& sats = m_Host.LogData().m_Satellites;
    // The first $GPGSV of a set clears satellites of all systems. $GLGSV sentences never clear, so
    // they add to the GPS ones, and the GPS set has to come first.
    if (!glonass && number == 1)
        sats.RemoveSystem(G2_SYSTEM_ALL);
    // Each sentence holds up to four satellites of four fields, starting at field 5: the third (k
    // = 2) is in fields 13 to 16. A block without number, elevation or azimuth is skipped, while
    // one without a signal is still listed.
    for (int k = 0; k < 4; ++k) {
        G2DataSatellite sat;
        double signal = 0.0;
        if (!G2Base::GetFieldInt(line, 5 + 4 * k, sat.m_Number) || !G2Base::GetFieldInt(line, 6 + 4 * k, sat.m_Elevation) ||
            !G2Base::GetFieldInt(line, 7 + 4 * k, sat.m_Azimuth))
            continue;
        if (G2Base::GetFieldDouble(line, 8 + 4 * k, signal))
            sat.m_Signal[0] = signal;
        sats.AddOrUpdate(sat, 0);
    }
    // Waits for the last sentence of the set. After $GNGSA the end of the GPS set is not the end
    // of the list, because the GLONASS set follows and completes it.
    if (number != total || (!glonass && GnGsaPending != 0))
        return 0;
    return CompleteSatellites(verdict);
}

int NovatelAsciiReader::CompleteSatellites(int& verdict)
{
    G2DataSatelliteList& sats = m_Host.LogData().m_Satellites;
    // Old marks are cleared first, so a satellite no longer in the solution does not stay marked.
    // The new marks are set by the numbers as the sentences gave them, with the system unknown,
    // and so come before ClassifyNmeaNumbers.
    sats.ClearUsed(G2_SYSTEM_ALL);
    for (int i = 0; i < GsaCount; ++i)
        sats.SetUsed(GsaSatellites[i], 1, G2_SYSTEM_UNKNOWN);
    sats.ClassifyNmeaNumbers();
    sats.Sort();
    m_Host.CommitLog(0, 0);
    verdict = 0;
    return 1;
}

// Handles the logs that answer a status or setup request. taken starts true and is cleared only in
// the final branch, so each early return of 0 means a known log that could not be used: no verdict
// is given and the command stays unanswered.
int NovatelAsciiReader::StatusLog(const CString& name, const CString& line, int& verdict, bool& taken)
{
    taken = true;
    G2DataHardware& hardware = m_Host.Hardware();
    const int fields = G2Base::CountFields(line);
    if (name == L"#BATSTATUSA") {
        double first = 0.0, second = 0.0;
        if (fields != 16 || !G2Base::GetFieldDouble(line, 3, first) || !G2Base::GetFieldDouble(line, 4, second))
            return 0;
        hardware.m_GroupA[0].Format(L"%.1fV", first);
        hardware.m_GroupA[1].Format(L"%.1fV", second);
    } else if (name == L"#RXHWLEVELSA") {
        double volts = 0.0;
        if (fields != 12 || !G2Base::GetFieldDouble(line, 5, volts))
            return 0;
        hardware.m_GroupA[0].Format(L"%.1fV", volts);
    } else if (name == L"#RXSTATUSA") {
        CString text;
        if (!G2Base::GetField(line, 12, text))
            return 0;
        wchar_t* end = nullptr;
        const unsigned long word = wcstoul(text, &end, 16);
        // The whole field must be hexadecimal; an empty one or one with anything behind the digits
        // is refused.
        if (end == static_cast<LPCTSTR>(text) || *end != 0)
            return 0;
        // With neither bit set the stored value stays as it was; with both set the second test
        // wins and leaves 1.
        if (word & 0x800)
            hardware.m_Value = 0;
        if (word & 0x1000)
            hardware.m_Value = 1;
    } else if (name == L"#VERSIONA") {
        int count = 0;
        // Each component takes eight fields, and the name, the count and the checksum make three
        // more: two components need exactly 19. The upper limit is tested before the
        // multiplication, so a damaged count cannot overflow it.
        if (!G2Base::GetFieldInt(line, 2, count) || count < 0 || count > 1000 || fields != 8 * count + 3)
            return 0;
        for (int i = 0; i < count; ++i) {
            const CString type = Field(line, 3 + 8 * i);
            if (type == L"ENCLOSURE") {
                hardware.m_GroupB[0] = WithoutQuotes(Field(line, 5 + 8 * i));
            } else if (type == L"GPSCARD") {
                hardware.m_GroupB[1] = WithoutQuotes(Field(line, 7 + 8 * i));
                // A 'G' anywhere in the card's model text makes GLONASS available for
                // configuration. Nothing is withdrawn when the letter is absent.
                if (Field(line, 4 + 8 * i).Find(L'G') >= 0)
                    m_Host.SetConfigurableSystems(G2_SYSTEM_GLONASS);
            } else if (type == L"CONTROLLER") {
                hardware.m_GroupB[2] = WithoutQuotes(Field(line, 7 + 8 * i));
            } else if (type == L"DB_OMNISTARDSP") {
                hardware.m_GroupB[3] = WithoutQuotes(Field(line, 7 + 8 * i));
            }
        }
    } else if (name == L"#PORTSTATSA") {
        return PortStats(line, verdict);
    } else if (name == L"#REFSTATIONA") {
        G2DataCorrection& c = m_Host.LogData().m_Correction;
        double x = 0.0, y = 0.0, z = 0.0, latitude = 0.0, longitude = 0.0, height = 0.0;
        // The three coordinates must all read and convert before any is stored, so the station
        // position is never a mix of old and new values. The format and station id below are
        // updated independently of this.
        if (G2Base::GetFieldDouble(line, 3, x) && G2Base::GetFieldDouble(line, 4, y) &&
            G2Base::GetFieldDouble(line, 5, z) && m_Host.EcefToGeodetic(x, y, z, latitude, longitude, height)) {
            c.m_StationPosition.m_Latitude = latitude;
            c.m_StationPosition.m_Longitude = longitude;
            c.m_StationPosition.m_Height = height;
        }
        G2Base::GetField(line, 7, c.m_Format);
        CString id;
        if (G2Base::GetField(line, 8, id))
            c.m_StationId = WithoutQuotes(id);
        m_Host.CommitLog(0, 0);
    } else if (name == L"#FIXA") {
        CString kind;
        if (!G2Base::GetField(line, 2, kind))
            return 0;
        // The log was read, but it says the receiver is not fixed to a position, so the request is
        // answered as failed.
        if (kind != L"POSITION") {
            verdict = 1;
            return 1;
        }
        G2Base::GetFieldDouble(line, 3, FixedLatitude);
        G2Base::GetFieldDouble(line, 4, FixedLongitude);
        G2Base::GetFieldDouble(line, 5, FixedHeight);
    } else {
        taken = false;
        return 0;
    }
    verdict = 0;
    return 1;
}

// Finds the record of the port that carries the corrections and stores its received count. Without
// a configured port name there is nothing to look for and the log is not accepted.
int NovatelAsciiReader::PortStats(const CString& line, int& verdict)
{
    int count = 0;
    if (CorrectionPortName.empty() || !G2Base::GetFieldInt(line, 2, count) || count <= 0)
        return 0;
    const CString port = CString::FromLatin1(CorrectionPortName);
    const int fields = G2Base::CountFields(line);
    G2DataCorrection& correction = m_Host.LogData().m_Correction;
    // Only the records the line holds are read, whatever the count says.
    for (int i = 0; i < count && 6 + 10 * i <= fields; ++i) {
        unsigned received = 0;
        if (Field(line, 3 + 10 * i).CompareNoCase(port) == 0 && G2Base::GetFieldUInt(line, 6 + 10 * i, received))
            correction.m_MessageCount = int(received);
    }
    m_Host.CommitLog(0, 0);
    verdict = 0;
    return 1;
}

namespace {

// A hexadecimal status word of a log.
bool HexField(LPCTSTR line, int n, unsigned& out)
{
    CString text;
    if (!G2Base::GetField(line, n, text))
        return false;
    wchar_t* end = nullptr;
    const unsigned long value = wcstoul(text, &end, 16);
    if (end == static_cast<LPCTSTR>(text) || *end != 0)
        return false;
    out = unsigned(value);
    return true;
}

CString TrackingOf(unsigned word)
{
    static const wchar_t* const kStates[] = {L"Searching", L"Pull-in", L"Tracking", L""};
    // The error bit hides the rest of the word. Otherwise the two low bits pick the text, and the
    // mask keeps the index within the four entries: 0x82 gives "Tracking - Locked".
    if (word & 0x8000)
        return L"Error";
    CString text = kStates[word & 3];
    if (word & 0x80)
        text += L" - Locked";
    return text;
}

CString ServiceStatusOf(unsigned word)
{
    static const struct {
        unsigned bit;
        const wchar_t* text;
    } kBits[] = {{0x8000, L"Updating"},       {0x01, L"Expired"},        {0x02, L"Region Error"},
                 {0x04, L"Wet Error"},        {0x08, L"Link Error"},     {0x10, L"No Remote Sites"},
                 {0x20, L"No Almanac"},       {0x40, L"No Position"},    {0x80, L"No Time"}};
    // Only the first match in table order is reported, so the order is the priority: 0x41 gives
    // "Expired" although the 0x40 bit is set too, and 0x8000 goes before all others.
    for (const auto& b : kBits)
        if (word & b.bit)
            return b.text;
    return L"No Errors";
}

CString ConvergenceOf(unsigned word)
{
    CString text = L"Not Converged";
    if ((word & 0x01) == 0)
        text = L"Coverged";
    // Tested last because it overrules the low bit: 0x11 gives "Not Enabled".
    if (word & 0x10)
        text = L"Not Enabled";
    return text;
}

// An expiry given as GPS week and seconds; unchanged unless both read.
void Expiry(LPCTSTR line, int weekField, COleDateTime& out)
{
    long week = 0, seconds = 0;
    if (G2Base::GetFieldLong(line, weekField, week) && G2Base::GetFieldLong(line, weekField + 1, seconds))
        out = G2Base::GpsTimeToDateTime(int(week), double(seconds));
}

}   // namespace

int NovatelAsciiReader::LBandLog(const CString& name, const CString& line, int& verdict, bool& taken)
{
    namespace lb = novatel::lband;
    taken = true;
    // The configuration may be null. The beam list and the channel assignment need it and are
    // refused without it; the subscription log only leaves out the copy of the serial number.
    G2DataLBandConfig* config = m_Host.LBandConfig();
    G2DataLBandInfo& info = m_Host.LogData().m_LBand;
    if (name == L"#OMNIVISA") {
        if (!config)
            return 0;
        // Cleared before the log is read, so a log saying that nothing is visible, or one that
        // cannot be read, leaves an empty list and not the beams of an earlier answer.
        config->RemoveAllBeams();
        CString visible;
        int count = 0;
        if (!G2Base::GetField(line, 2, visible) || !G2Base::GetFieldInt(line, 3, count))
            return 0;
        if (visible == L"TRUE") {
            const int fields = G2Base::CountFields(line);
            for (int i = 0; i < count && 10 + 10 * i <= fields; ++i) {
                int zero = -1;
                CString beamName;
                double frequency = 0.0;
                unsigned rate = 0;
                // A record is listed only if its field 5 + 10 * i is 0 and the name, frequency and
                // rate all read; otherwise it is passed over and the next one is tried.
                if (!G2Base::GetFieldInt(line, 5 + 10 * i, zero) || zero != 0 ||
                    !G2Base::GetField(line, 6 + 10 * i, beamName) ||
                    !G2Base::GetFieldDouble(line, 9 + 10 * i, frequency) ||
                    !G2Base::GetFieldUInt(line, 10 + 10 * i, rate))
                    continue;
                beamName.Remove(L'"');
                beamName.Remove(L'_');
                G2DataLBandBeamConfig beam;
                beam.m_Name = beamName;
                beam.m_Frequency = frequency;
                beam.m_DataRate = int(rate);
                config->AddBeam(beam);
            }
        }
    } else if (name == L"#ASSIGNLBANDA") {
        CString mode;
        double frequency = 0.0;
        int rate = 0;
        if (!config || !G2Base::GetField(line, 2, mode) || !G2Base::GetFieldDouble(line, 3, frequency) ||
            !G2Base::GetFieldInt(line, 4, rate))
            return 0;
        lb::Frequency(*config) = lb::ReportedFrequency(*config) = frequency;
        lb::BaudRate(*config) = lb::ReportedBaudRate(*config) = rate;
        lb::Enabled(*config) = mode == L"OMNISTAR" || mode == L"OMNISTARAUTO" ? 1 : 0;
        // In automatic mode only the configured frequency is zeroed. The reported one keeps what
        // the log gave, so this has to come after the double assignment above.
        if (mode == L"OMNISTARAUTO")
            lb::Frequency(*config) = 0.0;
    } else if (name == L"#LBANDINFOA") {
        lb::Provider(info) = m_Host.CorrectionLinkKind() == 32 ? L"OmniSTAR" : L"User";
        G2Base::GetFieldDouble(line, 2, lb::AssignedFrequency(info));
        G2Base::GetFieldInt(line, 3, lb::DataRate(info));
        G2Base::GetField(line, 4, lb::BeamId(info));
        if (G2Base::GetField(line, 6, lb::ReceiverSerial(info)) && config)
            lb::SerialNumber(*config) = lb::ReceiverSerial(info);
        G2Base::GetField(line, 7, lb::VbsSubscription(info));
        Expiry(line, 8, lb::VbsExpiry(info));
        G2Base::GetField(line, 10, lb::HpSubscription(info));
        Expiry(line, 11, lb::HpExpiry(info));
        m_Host.CommitLog(0, 0);
    } else if (name == L"#LBANDSTATA") {
        G2Base::GetFieldDouble(line, 2, lb::TrackedFrequency(info));
        G2Base::GetFieldDouble(line, 3, lb::CarrierToNoise(info));
        G2Base::GetFieldDouble(line, 4, lb::LockTime(info));
        unsigned word = 0;
        if (HexField(line, 6, word))
            lb::TrackingText(info) = TrackingOf(word);
        if (HexField(line, 7, word))
            lb::VbsStatusText(info) = ServiceStatusOf(word);
        // Three counters stand in fields 8, 9 and 10; one that does not read keeps its earlier
        // value.
        for (int k = 0; k < 3; ++k) {
            long counter = 0;
            if (G2Base::GetFieldLong(line, 8 + k, counter))
                lb::Counter(info, k) = int(counter);
        }
        if (HexField(line, 11, word))
            lb::HpStatusText(info) = ServiceStatusOf(word);
        if (HexField(line, 12, word))
            lb::HpConvergenceText(info) = ConvergenceOf(word);
        long last = 0;
        if (G2Base::GetFieldLong(line, 22, last))
            lb::LastCounter(info) = int(last);
        m_Host.CommitLog(0, 0);
    } else if (name == L"#HPDEBUGA") {
        int count = 0;
        if (!G2Base::GetFieldInt(line, 6, count))
            return 0;
        // Limits the count to the twelve values there is room for. The values stand in every
        // second field from 7 on: a count of 3 reads fields 7, 9 and 11 and sets the other nine
        // values to 0, so nothing remains from a longer log.
        count = count < 0 ? 0 : count > 12 ? 12 : count;
        int* values = lb::HpDebugValues(info);
        for (int j = 0; j < 12; ++j) {
            int value = 0;
            if (j < count)
                G2Base::GetFieldInt(line, 7 + 2 * j, value);
            values[j] = value;
        }
        m_Host.CommitLog(0, 0);
    } else {
        taken = false;
        return 0;
    }
    // The log answers the "log ... once" request that asked for it.
    verdict = 0;
    return 1;
}

int NovatelAsciiReader::FileLog(const CString& name, const CString& line, int sequence, int& verdict, bool& taken)
{
    taken = true;
    G2DataFileList& files = m_Host.FileList();
    if (name == L"#FILECHANNELA") {
        long long free = 0, total = 0;
        if (G2Base::GetFieldInt64(line, 2, free))
            files.SetFreeSpace(free / 1024);
        if (G2Base::GetFieldInt64(line, 5, total))
            files.SetTotalSpace(total / 1024);
        // Kept for the end of a later directory listing, where it names the current file. The file
        // channel log must therefore be read before the listing ends.
        LogFileName = WithoutQuotes(Field(line, 12));
        verdict = 0;
        return 1;
    }
    if (name == L"#DIRENTA") {
        const CString fileName = WithoutQuotes(Field(line, 2));
        // A line without a file name adds nothing, but it still goes through the end test below,
        // so the listing of an empty directory can finish.
        if (!fileName.IsEmpty()) {
            G2DataFile file;
            file.m_Name = fileName;
            int size = 0;
            G2Base::GetFieldInt(line, 3, size);
            // Whole units of 1024 with the remainder dropped: 1500 becomes 1 and anything under
            // 1024 becomes 0.
            file.m_Size = size / 1024;
            file.m_Time = ParseFileDateTime(Field(line, 5), Field(line, 6));
            files.AddFile(file);
        }
        // Each entry is a log of its own with a count of those still to come; only the one with 0
        // ends the listing and answers the command.
        if (sequence != 0)
            return 0;
        files.SetCurrentFile(LogFileName);
        verdict = 0;
        return 1;
    }
    taken = false;
    return 0;
}

// Watches what a device on another port says, for two purposes: confirmations or errors that
// settle a "send", and a source table that arrives in pieces. PassReplyText carries the previous
// piece and PendingSourceLine the unfinished table line from one call to the next.
int NovatelAsciiReader::PassThrough(const CString& line, int& verdict)
{
    CString data;
    int handled = 0;
    if (G2Base::GetField(line, 3, data)) {
        // A reply can be split over two logs, so the search covers the previous piece and this one
        // together. Only one earlier piece is kept; a text spread over three logs is not found.
        const CString joined = PassReplyText + data;
        static const wchar_t* const kConfirmations[] = {
            L"PACKET_TYPE_DISCONNECT successful.", L"Setting GPRS Wireless bearer selection successful!",
            L"SuccessSuccessSuccessSuccess", L"TCP Connection request succeeded!"};
        bool matched = false;
        for (const wchar_t* confirmation : kConfirmations) {
            if (joined.Find(confirmation) >= 0) {
                verdict = 0;
                matched = true;
                break;
            }
        }
        // Comes after the confirmations, so a confirmation wins over an "Error" in the same text.
        // The bare "OK" is compared with this piece alone and must be all of it, since the two
        // letters could turn up inside other text.
        if (!matched && joined.Find(L"Error") >= 0) {
            verdict = 1;
            matched = true;
        } else if (!matched && data == L"OK") {
            verdict = 0;
            matched = true;
        }
        if (matched) {
            handled = 1;
            // The emptied data becomes the next PassReplyText, so a reply that has been reported
            // is not found again with the next piece.
            data.Empty();
        } else if (line.Find(L"ENDSOURCETABLE") >= 0) {
            SourceTableActive = 1;
            verdict = 0;
            handled = 1;
        } else if (line.Find(L"SOURCETABLE") >= 0) {
            m_Host.SourceTable().RemoveAll();
            SourceTableActive = 1;
            PendingSourceLine.Empty();
        } else if (SourceTableActive == 1) {
            const bool starts = line.Find(L",STR;") >= 0;
            // A piece is used if it starts a record or continues one already begun; other table
            // lines are passed over. A new start replaces an unfinished record.
            if (starts || !PendingSourceLine.IsEmpty()) {
                const CString part = Field(RewriteRelayed(line), 3);
                if (starts)
                    PendingSourceLine = part;
                else
                    PendingSourceLine += part;
            }
            // The receiver writes the line end as visible text, backslashes included. That is
            // eight characters, the number deleted below.
            const int end = PendingSourceLine.Find(L"\\x0d\\x0a");
            if (end >= 0) {
                CString record = PendingSourceLine;
                record.Delete(end, 8);
                // Only now do the '~' marks become commas, so that the record splits into its own
                // fields: "STR~A~B" gives "STR" as field 1 and "A" as field 2. A '*' would also
                // end a field for the base's reader and is turned into '-'.
                record.Replace(L"~", L",");
                record.Replace(L"*", L"-");
                G2DataNTRIPMountpoint mount;
                G2Base::GetField(record, 2, mount.m_Mountpoint);
                G2Base::GetField(record, 3, mount.m_Identifier);
                G2Base::GetField(record, 4, mount.m_Format);
                G2Base::GetField(record, 5, mount.m_FormatDetails);
                G2Base::GetFieldInt(record, 6, mount.m_Carrier);
                G2Base::GetField(record, 7, mount.m_NavSystem);
                G2Base::GetField(record, 8, mount.m_Network);
                G2Base::GetField(record, 9, mount.m_Country);
                G2Base::GetFieldDouble(record, 10, mount.m_Latitude);
                G2Base::GetFieldDouble(record, 11, mount.m_Longitude);
                G2Base::GetFieldInt(record, 12, mount.m_NmeaRequired);
                G2Base::GetFieldInt(record, 13, mount.m_Solution);
                if (!mount.m_Mountpoint.IsEmpty())
                    m_Host.SourceTable().AddMountpoint(mount);
                PendingSourceLine.Empty();
            } else if (PendingSourceLine.GetLength() > kPendingLimit) {
                // A relayed line that never ends: drop it rather than grow.
                PendingSourceLine.Empty();
            }
        }
    }
    // Stores this piece alone, not the joined text, so the memory does not grow from call to call;
    // a piece over the limit is not kept at all.
    PassReplyText = data.GetLength() > kPendingLimit ? CString() : data;
    return handled;
}
