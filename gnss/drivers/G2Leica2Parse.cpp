// The newer Leica driver's reply parser: the framer of the raw byte stream
// and the sentence steps that turn each reply into a verdict for the
// waiting sentence and into the position, satellite, correction, device,
// file and option records.
#include "G2Leica2.h"

#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GnssServices.h"
#include "LinkClock.h"
#include "LoadStr.h"
#include "VLBaseApp.h"
#include "WinTime.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr double kLc2RadToDeg = 57.295779513082195;
constexpr double kLc2KmhToMs = 0.2777777777777778;
// POS content flags.
enum : int { POS_COVARIANCE = 0x40, POS_SYSTEMS = 0x80, POS_TILT = 0x100 };
// The position flag of a tilt-capable receiver whose tilt is not ready.
constexpr int kLc2TiltNotReady = 4;

struct Lc2ModelName {
    int index;
    const wchar_t* name;
};
// ModelIndexName scans this table from the start, so gaps and unsorted entries do no harm: 59
// stands after 66 and is still found, while 6 has no entry and falls through to "Unknown". If an
// index appeared twice, the first entry would win.
constexpr Lc2ModelName kLc2ModelNames[] = {
    {0, L"SR510"},         {1, L"SR520"},          {2, L"SR530"},          {3, L"SR540"},
    {4, L"GS50"},          {5, L"RS500"},          {7, L"GS50+"},          {8, L"GX1210"},
    {9, L"GX1220"},        {10, L"GX1230"},        {11, L"GRX1200"},       {12, L"GRX1200 Pro"},
    {13, L"GRX1200 Lite"}, {16, L"RX1250"},        {17, L"GTX1230"},       {19, L"RX1250X"},
    {20, L"GX1230 GG"},    {21, L"GRX1200 GG Pro"}, {24, L"RX900"},        {26, L"GX1220 GG"},
    {28, L"RX1250T"},      {29, L"RX1250GC"},      {30, L"RX1250XC"},      {31, L"RX1250TC"},
    {32, L"RX900C"},       {33, L"RX900CS"},       {34, L"RX900CSC"},      {38, L"GX1230+ GNSS"},
    {39, L"GRX1200+ GNSS"}, {41, L"GX1220+ GNSS"}, {43, L"GX1210+"},       {44, L"GX1220+"},
    {45, L"GX1230+"},      {46, L"GRX1200+"},      {50, L"GS10"},          {51, L"GS15"},
    {53, L"GR10"},         {58, L"GS14"},          {62, L"GS16"},          {66, L"GS18"},
    {59, L"Kestrin receiver 59"}, {60, L"Kestrin receiver 60"}, {61, L"Kestrin receiver 61"},
    {69, L"Kestrin receiver 69"}, {70, L"Kestrin receiver 70"},
};

// The radio protocols of the CFG 32768 reply.
const wchar_t* const kLc2Protocols[] = {L"Satel 4-FSK",    L"Satel 8-FSK",    L"Satel 16-FSK",
                                        L"PacCrest 4-FSK", L"PacCrest GMSK",  L"PacCrest FST",
                                        L"TrimTalk(P) GMSK", L"TrimTalk(T) GMSK"};

// ParseRadioSettings keeps the previous radio kind and value when the reported type fails this
// test.
bool Lc2RadioTypeKept(int type) { return type == 18 || type == 19 || (type >= 22 && type <= 30); }

// Normalises receiver text for the exact comparisons in ParseMessage. "Connected to the Internet."
// becomes "connected to the internet". Trimming comes after the dots are removed, so a blank that
// stood before a final dot goes too.
CString Lc2LowerWithoutDots(CString text)
{
    text.MakeLower();
    text.Remove(L'.');
    text.Trim();
    return text;
}

} // namespace

// Turns degrees and minutes written as one number into decimal degrees. The last two digits before
// the point, with the fraction, are the minutes: "-4723.4567" splits into 47 and 23.4567, giving
// -(47 + 23.4567 / 60) = -47.390945. Text without a point, or with nothing before it, gives 0.0,
// which callers can't tell from a true zero.
double G2Leica2::ParseAngle(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // The sign is taken off before the split and applied to the sum. Left on the degrees, it would
    // be lost for "-0030.0", where the degrees are zero, and elsewhere the minutes would be added
    // in the wrong direction.
    double sign = 1.0;
    if (!text.empty() && text.front() == '-') {
        sign = -1.0;
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot < 1)
        return 0.0;
    // With a single digit before the point there are no degrees to split off, so the whole text is
    // read as minutes: "5.25" gives 5.25 / 60 = 0.0875.
    const std::size_t split = dot >= 2 ? dot - 2 : 0;
    const std::string degrees(text.substr(0, split));
    const std::string minutes(text.substr(split));
    double d = 0.0, m = 0.0;
    vl::num::ParseDouble(degrees.c_str(), d);
    vl::num::ParseDouble(minutes.c_str(), m);
    return sign * (d + m / 60.0);
}

// Maps the receiver's solution code to the solution type kept in the position record. Codes 251 to
// 255 are a second numbering for the same results as codes 1 to 5.
int G2Leica2::SolutionOfCode(int code, bool tpv)
{
    switch (code) {
    case 1: case 253: return G2_SOLUTION_DIFFERENTIAL;
    case 2: case 254: return G2_SOLUTION_FIXED;
    case 3: case 255: return G2_SOLUTION_AUTONOMOUS;
    // These two codes depend on the sentence: ParseTpv passes true and gets no solution, ParsePos
    // passes false and gets a float solution.
    case 4: case 251: return tpv ? G2_SOLUTION_NONE : G2_SOLUTION_FLOAT;
    case 5: case 252: return 0x4000;
    case 6: return 0x1000;
    case 7: return 0x2000;
    default: return G2_SOLUTION_NONE;
    }
}

// Handed to ReadCorrectionStatus as a callback for the RTD reply. The codes are not one block per
// format: 22 and 23 return to RTCM after the CMR ranges.
const wchar_t* G2Leica2::CorrectionFormatText(int code)
{
    if (code >= 0 && code <= 4)
        return L"Leica";
    if ((code >= 5 && code <= 15) || code == 22 || code == 23)
        return L"RTCM";
    if (code >= 16 && code <= 18)
        return L"CMR";
    if (code >= 19 && code <= 21)
        return L"CMR+";
    if (code == 24)
        return L"Leica 4G";
    return L"Unknown";
}

CString G2Leica2::ModelIndexName(int index)
{
    for (const auto& m : kLc2ModelNames)
        if (m.index == index)
            return m.name;
    return L"Unknown";
}

// ---- Framing ----

int G2Leica2::ParseData(const char* frame, int length, int& verdict) { return FrameReceivedData(frame, length, verdict); }

// Appends the new bytes to m_Buffer and hands each complete sentence found there to ParseSentence.
// An unfinished tail stays in the buffer for the next call, so a sentence may arrive split over
// several reads. The return value is the OR of the sentence results, while verdict is shared: a
// later sentence in the same batch can overwrite what an earlier one set.
int G2Leica2::FrameReceivedData(const char* bytes, int length, int& verdict)
{
    if (!bytes || length <= 0)
        return 0;
    // A block larger than the buffer replaces everything held, and its newest bytes are the ones
    // kept.
    if (length > kReceiveBufferSize) {
        std::memcpy(m_Buffer, bytes + (length - kReceiveBufferSize), kReceiveBufferSize);
        m_BufferLength = kReceiveBufferSize;
    } else {
        // Makes room by dropping the oldest bytes. If the buffer held 100 bytes with 80 in use and
        // 30 arrived, the first 10 would go. As length is at most the buffer size here, drop can't
        // exceed m_BufferLength and the move count stays at zero or above.
        if (m_BufferLength + length > kReceiveBufferSize) {
            const int drop = m_BufferLength + length - kReceiveBufferSize;
            std::memmove(m_Buffer, m_Buffer + drop, std::size_t(m_BufferLength - drop));
            m_BufferLength -= drop;
        }
        std::memcpy(m_Buffer + m_BufferLength, bytes, std::size_t(length));
        m_BufferLength += length;
    }
    int result = 0;
    int consumed = 0;
    for (;;) {
        const char* begin = m_Buffer + consumed;
        // Once everything is consumed this is 0, and the search over zero bytes returns null and
        // ends the loop.
        const int left = m_BufferLength - consumed;
        const char* dollar = static_cast<const char*>(std::memchr(begin, '$', std::size_t(left)));
        if (!dollar)
            break;
        const int start = int(dollar - m_Buffer);
        int end = -1;
        // The first LF at least five bytes on with CR before it and "*" four
        // bytes before it ends the sentence.
        for (int i = start + 5; i < m_BufferLength; ++i) {
            // The start five bytes past the dollar keeps the look back to i - 4 inside this
            // sentence. An LF that fails the test, such as one within a binary payload, is passed
            // over: i is set to its position and the loop step moves beyond it.
            const char* lf = static_cast<const char*>(std::memchr(m_Buffer + i, '\n', std::size_t(m_BufferLength - i)));
            if (!lf)
                break;
            i = int(lf - m_Buffer);
            if (m_Buffer[i - 1] == '\r' && m_Buffer[i - 4] == '*') {
                end = i;
                break;
            }
        }
        // No end yet, so consumed is left alone and the bytes from the dollar on wait for more
        // data.
        if (end < 0)
            break;
        result |= ParseSentence(m_Buffer + start, end + 1 - start, verdict);
        consumed = end + 1;
    }
    // The buffer is closed up once, after the loop. ParseSentence works on views into m_Buffer, so
    // the bytes must not move while a sentence is being parsed.
    if (consumed > 0) {
        std::memmove(m_Buffer, m_Buffer + consumed, std::size_t(m_BufferLength - consumed));
        m_BufferLength -= consumed;
    }
    return result;
}

// ---- Sentences ----

int G2Leica2::ParseSentence(const char* sentence, int length, int& verdict)
{
    // Dispatches on field 1, the talker, and field 2, the keyword; fields count from 1. The result
    // is 1 when a branch treats the sentence as an answer and 0 otherwise. Branches that learn
    // nothing about the waiting sentence leave verdict as the caller passed it. The order of the
    // tests matters, since a general ACK is judged first and may be revised further down.
    std::string_view raw(sentence, std::size_t(length));
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n'))
        raw.remove_suffix(1);
    // The checksum counts as a field but is never read as a value.
    const std::size_t star = raw.rfind('*');
    const std::string_view body = star == std::string_view::npos ? raw : raw.substr(0, star);
    const leica::SentenceFields f(body);
    // The field totals tested below therefore include the checksum. A TPV sentence of 27 has its
    // last readable value in field 26, and a GGA sentence of 16 has its station number in field
    // 15.
    const int fields = f.Count() + (star != std::string_view::npos ? 1 : 0);
    if (f.Count() < 2)
        return 0;
    const std::string_view talker = f.View(1);
    const std::string_view keyword = f.View(2);
    const bool reply = talker == "$PLEIR";
    int result = 0;
    G2DataCorrection& correction = m_WorkingData.m_Correction;

    if (keyword == "ACK") {
        int code = 0;
        // A missing or non-zero code counts as refused. The TPV and RTP branches below turn code 4
        // back into an acknowledgement, so this must run before them.
        verdict = f.Int(4, code) && code == 0 ? VERDICT_ACK : VERDICT_REFUSED;
        result = 1;
    }
    if (reply && keyword == "RTM") {
        // The payload length must fit the bytes after the fifth comma inside
        // this sentence; a longer one is dropped.
        int kind = 0, size = 0;
        f.Int(4, kind);
        // The payload is found by counting commas in the raw text, because binary data may itself
        // hold commas or stars that would upset the field split. The loop stops with at on the
        // first byte after the fifth comma.
        std::size_t at = 0;
        int commas = 0;
        for (; at < raw.size() && commas < 5; ++at)
            if (raw[at] == ',')
                ++commas;
        if (commas == 5 && f.Int(5, size) && size > 0 && std::size_t(size) <= raw.size() - at)
            FeedRtcmTransformationData(reinterpret_cast<const BYTE*>(raw.data() + at), size);
        return result;
    }
    if (reply && keyword == "TPV" && fields == 27) {
        ParseTpv(f);
        verdict = VERDICT_ACK;
        CommitPosition(1, 0);
        // Marks when the last TPV position came in; the ZDA branch measures the silence from here.
        m_LastPositionTick = m_pClock ? m_pClock->Now() : GetTickCount();
        return 1;
    }
    if (reply && keyword == "ACK" && f.Is(3, "TPV")) {
        int code = 0;
        // Code 4 is accepted as a valid answer that carries no position: the solution type is
        // reset and committed. With other codes the verdict from the general ACK test stands.
        if (f.Int(4, code) && code == 4) {
            m_WorkingData.m_Position.m_SolutionType = G2_SOLUTION_NONE;
            verdict = VERDICT_ACK;
            CommitPosition(1, 0);
        }
        return 1;
    }
    // Uses the time sentence as a watchdog: if it still arrives but the last position is older
    // than kPositionSilenceMs, the solution is withdrawn. This repeats with each such sentence
    // until a new position renews the tick.
    if (talker == "$GPZDA") {
        // The tick is read once, so the zero test and the subtraction work on the same value. Zero
        // means there is no position time to measure from.
        const DWORD last = m_LastPositionTick.load();
        const DWORD now = m_pClock ? m_pClock->Now() : GetTickCount();
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
        // 0x00000100 it is 0x200, or 512 ms.
        if (last != 0 && now - last > kPositionSilenceMs) {
            m_WorkingData.SetNoSolution();
            verdict = VERDICT_ACK;
            CommitPosition(1, 0);
        }
        return result;
    }
    // Characters 3 to 5 are compared so that the two-letter system prefix does not matter:
    // "$GPGSA" and "$GNGSA" both match. The size test comes first because substr throws when its
    // start lies beyond the end. The values are stored without a commit of their own.
    if (talker.size() >= 6 && talker[0] == '$' && talker.substr(3, 3) == "GSA") {
        G2DataSatelliteList& s = m_WorkingData.m_Satellites;
        f.Double(16, s.m_Pdop);
        f.Double(17, s.m_Hdop);
        f.Double(18, s.m_Vdop);
        return result;
    }
    if (talker.size() >= 6 && talker[0] == '$' && talker.substr(3, 3) == "VTG") {
        G2DataPosition& pos = m_WorkingData.m_Position;
        f.Double(2, pos.m_Course);
        double kmh = 0.0;
        // Field 8 holds km/h and the record holds m/s, so 36 becomes 10. An empty field keeps the
        // previous speed.
        if (f.Double(8, kmh))
            pos.m_Speed = kmh * kLc2KmhToMs;
        return result;
    }
    // Just the reference station number is taken from GGA; the position itself comes from the TPV
    // and POS replies.
    if ((talker == "$GNGGA" || talker == "$GPGGA") && fields == 16) {
        int station = 0;
        if (f.Int(15, station))
            correction.m_StationId.Format(L"%d", station);
        verdict = VERDICT_ACK;
        CommitPosition(0, 0);
        return 1;
    }
    // Everything below belongs to the receiver's own "$PLEIR" replies, so the later tests look at
    // the keyword alone.
    if (!reply)
        return result;

    if (keyword == "POS") {
        ParsePos(f);
        verdict = VERDICT_ACK;
        CommitPosition(1, 1);
        return 1;
    }
    if (keyword == "SVP") {
        ParseSatellites(f);
        verdict = VERDICT_ACK;
        CommitPosition(0, 0);
        return 1;
    }
    if (keyword == "RTD") {
        // The format text function is passed along so that the shared reader can name the
        // correction format with this driver's code table.
        leica::ReadCorrectionStatus(f, correction, CorrectionFormatText);
        verdict = VERDICT_ACK;
        CommitPosition(0, 0);
        return 1;
    }
    if (keyword == "RTP") {
        leica::ReadReferencePosition(f, correction);
        verdict = VERDICT_ACK;
        CommitPosition(0, 0);
        return 1;
    }
    if (keyword == "ACK" && f.Is(3, "RTP")) {
        int code = 0;
        if (!f.Int(4, code))
            return 0;
        // Code 4 clears the stored station position and counts as a good answer. ParsePos asks for
        // a station position before it builds a baseline, so an outdated one must not remain.
        if (code == 4) {
            correction.m_StationPosition.Clear();
            verdict = VERDICT_ACK;
            CommitPosition(0, 0);
        }
        return 1;
    }
    if (keyword == "RTK") {
        int a = 0, b = 0;
        if (!f.Int(3, a) || !f.Int(4, b)) {
            verdict = VERDICT_REFUSED;
            return 1;
        }
        // The base coordinates are read for this one pair of values; other readable pairs are
        // acknowledged without touching m_OwnBase. Each coordinate is replaced just when its field
        // can be read, under the lock that guards the text and value members.
        if (a == 0 && b == 1) {
            double lat = 0.0, lon = 0.0, h = 0.0;
            std::lock_guard<std::mutex> lock(m_TextLock);
            if (f.Double(12, lat))
                m_OwnBase.m_Latitude = leica::NmeaAngleToDegrees(lat);
            if (f.Double(13, lon))
                m_OwnBase.m_Longitude = leica::NmeaAngleToDegrees(lon);
            if (f.Double(14, h))
                m_OwnBase.m_Height = h;
        }
        verdict = VERDICT_ACK;
        return 1;
    }
    if (keyword == "CTL") {
        int which = 0, state = 0;
        // Replies for another number than 512 leave the verdict unset. Slot 1 is set to 1 along
        // with the state in slot 0, the same pairing ParseRadioSettings uses for slots 2 and 3.
        if (f.Int(3, which) && which == 512 && f.Int(4, state)) {
            m_RadioConfig.m_SettingInts[0] = state;
            m_RadioConfig.m_SettingInts[1] = 1;
            verdict = VERDICT_ACK;
        }
        return 1;
    }
    if (keyword == "DCF") {
        int values[7] = {};
        bool all = true;
        // The read stands before "&& all" so that one bad field does not stop the later ones from
        // being read. The seven values are fields 5 to 11.
        for (int i = 0; i < 7; ++i)
            all = f.Int(5 + i, values[i]) && all;
        {
            std::lock_guard<std::mutex> lock(m_TextLock);
            // A partial reply still updates the values it brings, although the verdict is then
            // refused.
            for (int i = 0; i < 7; ++i)
                if (f.Has(5 + i))
                    m_Dcf[i] = values[i];
        }
        verdict = all ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    }
    if (keyword == "CNF") {
        CString name;
        // Without a readable name the old one is kept and the verdict stays as it was.
        if (f.Text(3, name)) {
            std::lock_guard<std::mutex> lock(m_TextLock);
            m_ConfigurationName = name;
            verdict = VERDICT_ACK;
        }
        return 1;
    }
    if (keyword == "DPM") {
        verdict = ParseDevices(f);
        return 1;
    }
    if (keyword == "PRT") {
        int port = 0, index = 0;
        if (f.Int(3, port) && port == 1 && f.Int(4, index)) {
            static constexpr int kCodes[] = {16, 32, 64, 0x100, 0x200, 0x800, 0x2000, 0x4000, 0x40000, 0x20000};
            // Index 1 picks the first code and index 10 the last, so index 3 gives 64. An index
            // outside 1 to 10 falls back to 8. A reply for another port than 1 is refused and
            // leaves the setting alone.
            m_Port1Baud = index >= 1 && index <= 10 ? kCodes[index - 1] : 8;
            verdict = VERDICT_ACK;
        } else {
            verdict = VERDICT_REFUSED;
        }
        return 1;
    }
    if (keyword == "DCT") {
        verdict = ParseChannels(f);
        return 1;
    }
    if (keyword == "MSG") {
        // ParseMessage may leave the verdict untouched; the commit passes on the link status it
        // has changed.
        ParseMessage(f, verdict);
        CommitPosition(0, 0);
        return 1;
    }
    if (keyword == "ANT" && fields == 14) {
        double v[4] = {};
        bool all = true;
        for (int i = 0; i < 4; ++i)
            all = f.Double(6 + i, v[i]) && all;
        // The four values are taken together or not at all, unlike the DCF reply, so readers under
        // the lock don't see a mix of old and new.
        if (all) {
            std::lock_guard<std::mutex> lock(m_TextLock);
            for (int i = 0; i < 4; ++i)
                m_AntennaValues[i] = v[i];
        }
        verdict = all ? VERDICT_ACK : VERDICT_REFUSED;
        return 1;
    }
    if (keyword == "BAT" && fields == 10) {
        // The newer models report two sources, in fields 4 and 6.
        const bool two = IsNewerModel();
        // With two sources the loop stops after fields 4 and 6; otherwise it reads 4, 5 and 6.
        // Results fill the slots from 0 without a gap, and an unreadable level keeps the slot's
        // previous text.
        const int sourceFields[3] = {4, two ? 6 : 5, 6};
        for (int s = 0; s < (two ? 2 : 3); ++s) {
            int level = 0;
            if (f.Int(sourceFields[s], level))
                m_Hardware.m_GroupA[s] = FormatPowerLevel(level);
        }
        verdict = VERDICT_ACK;
        return 1;
    }
    if (keyword == "CFG") {
        // A reply without a flag number says nothing about which setting was asked for, so the
        // verdict is not touched.
        if (!f.Has(3))
            return 1;
        verdict = ParseConfigFlag(f);
        return 1;
    }
    if (keyword == "INF" && fields >= 7) {
        ParseInformation(f);
        verdict = VERDICT_ACK;
        return 1;
    }
    if (keyword == "NET" && f.Is(3, "101")) {
        verdict = VERDICT_ACK;
        return 1;
    }
    if (keyword == "NET" && f.Is(3, "103")) {
        int count = 0;
        f.Int(4, count);
        // The announced count is capped by the fields that arrived: a count of 3 in a sentence
        // ending at field 6 yields the two names in fields 5 and 6. NET 104 replies later supply
        // the details of a mount point.
        for (int i = 0; i < count && 5 + i <= f.Count(); ++i) {
            G2DataNTRIPMountpoint entry;
            if (f.Text(5 + i, entry.m_Mountpoint))
                m_SourceTable.AddMountpoint(entry);
        }
        verdict = VERDICT_ACK;
        return 1;
    }
    if (keyword == "NET" && f.Is(3, "104")) {
        ParseMountPoint(f);
        verdict = VERDICT_ACK;
        return 1;
    }
    if (keyword == "MST" && fields >= 4) {
        ParseMemory(f, verdict);
        return 1;
    }
    if (keyword == "DIR") {
        ParseDirectory(f);
        verdict = VERDICT_ACK;
        return 1;
    }
    if (keyword == "LOG") {
        int state = 0;
        std::lock_guard<std::mutex> lock(m_TextLock);
        // The old name is cleared before the state is looked at, so a stopped recording or an
        // unreadable reply leaves an empty name. The lock is held over the whole branch, which
        // keeps name and state consistent for readers that take it.
        m_RecordingName[0] = 0;
        if (f.Int(3, state)) {
            m_RecordingState2 = state;
            if (state > 0) {
                // The name is cut to the buffer; a longer one stays cut.
                const std::string_view name = f.View(8);
                const std::size_t n = std::min(name.size(), std::size_t(kRecordingNameSize - 1));
                std::memcpy(m_RecordingName, name.data(), n);
                m_RecordingName[n] = 0;
            }
            verdict = VERDICT_ACK;
        } else {
            verdict = VERDICT_REFUSED;
        }
        return 1;
    }
    if (keyword == "ROL") {
        int state = 0;
        // Shares m_RecordingState2 with the LOG reply, but takes the state from field 4 and leaves
        // the recording name alone.
        if (f.Int(4, state)) {
            m_RecordingState2 = state;
            verdict = VERDICT_ACK;
        } else {
            verdict = VERDICT_REFUSED;
        }
        return 1;
    }
    // Reached by unknown keywords and by plain acknowledgements; for the latter result is already
    // 1 and the verdict is set.
    return result;
}

// Copies the fields into the working position one by one. A field that can't be read leaves the
// earlier value in place, unlike in ParsePos, which writes zeros. The caller commits the result.
void G2Leica2::ParseTpv(const leica::SentenceFields& f)
{
    G2DataPosition& pos = m_WorkingData.m_Position;
    G2DataSatelliteList& satellites = m_WorkingData.m_Satellites;
    if (f.Has(3) && f.Has(4))
        pos.SetTime(leica::SentenceDateTime(f.View(4), f.View(3)), 1);
    double value = 0.0;
    if (f.Double(13, value))
        pos.m_Position.m_Latitude = leica::NmeaAngleToDegrees(value);
    if (f.Double(14, value))
        pos.m_Position.m_Longitude = leica::NmeaAngleToDegrees(value);
    if (f.Double(15, value)) {
        pos.m_Position.m_Height = value;
        pos.m_AntennaHeight = m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
        pos.m_AntennaHeightKind = 1;
    }
    f.Double(16, pos.m_Position.m_SigmaLatitude);
    f.Double(17, pos.m_Position.m_SigmaLongitude);
    f.Double(18, pos.m_Position.m_SigmaHeight);
    f.Double(21, satellites.m_Hdop);
    // PDOP is not in this sentence and is derived from its two parts: 0.9 and 1.2 give sqrt(0.81 +
    // 1.44) = 1.5. If the HDOP field was empty, the previous HDOP enters the sum.
    if (f.Double(22, satellites.m_Vdop))
        satellites.m_Pdop = std::sqrt(satellites.m_Hdop * satellites.m_Hdop + satellites.m_Vdop * satellites.m_Vdop);
    f.Int(26, satellites.m_UsedCount);
    long latency = 0;
    int noPosition = 0;
    // Without both the latency and field 10, neither the solution type nor the remembered latency
    // changes.
    if (f.Long(5, latency) && f.Int(10, noPosition)) {
        const double tolerance = ReadLatencyTolerance();
        // The previous latency must be within the tolerance too, so one late position also rejects
        // the next. With a tolerance of 100, latencies of 50, 500, 60 and 70 give a solution,
        // none, none and a solution.
        if (noPosition != 0 || latency > tolerance || leica::PreviousTpvGate() > tolerance) {
            m_WorkingData.SetNoSolution();
        } else {
            int code = 0;
            if (f.Int(8, code))
                pos.m_SolutionType = SolutionOfCode(code, true);
        }
        // Stored after the test, as the test needs the value of the sentence before. ParsePos
        // reads and writes the same remembered latency.
        leica::SetPreviousTpvGate(latency);
    }
}

// Reads a sentence whose layout depends on the flags in field 13. The cursor k moves over the
// optional blocks, so each block must advance it by its full width or all later fields shift.
// Example: flags 0xC0 with system mask 5 puts the covariance in 15 to 20, the position in 21 to
// 23, the mask in 24, two system blocks in 25 to 30 and the sigmas in 31 to 33.
void G2Leica2::ParsePos(const leica::SentenceFields& f)
{
    G2DataPosition& pos = m_WorkingData.m_Position;
    long latency = 0;
    int code = 0, f9 = 0, f10 = 0, flags = 0;
    f.Long(5, latency);
    f.Int(8, code);
    f.Int(9, f9);
    f.Int(10, f10);
    f.Int(13, flags);
    int k = 14;
    double covariance[6] = {};
    if (flags & POS_COVARIANCE) {
        for (int i = 0; i < 6; ++i)
            f.Double(15 + i, covariance[i]);
        // The six covariance values end at field 20. Without them the position starts at field 14.
        k = 21;
    }
    const double latitude = ParseAngle(f.View(k));
    const double longitude = ParseAngle(f.View(k + 1));
    double height = 0.0;
    f.Double(k + 2, height);
    k += 3;
    int used = 0;
    if (flags & POS_SYSTEMS) {
        int mask = 0;
        f.Int(k, mask);
        ++k;
        // Each set bit stands for a block of three fields whose third is a satellite count; clear
        // bits take up no fields. The counts add up to the used total.
        for (int bit = 0; bit < 8; ++bit)
            if (mask & (1 << bit)) {
                int count = 0;
                if (f.Int(k + 2, count))
                    used += count;
                k += 3;
            }
    }
    int tiltStatus = 0, tiltValid = 0;
    double a = 0.0, b = 0.0, c = 0.0;
    if (flags & POS_TILT) {
        f.Int(k, tiltStatus);
        f.Int(k + 1, tiltValid);
        // A valid tilt block is nine fields wide and an invalid one two. The cursor must follow
        // the same choice, because the sigmas come straight after.
        if (tiltValid == 1) {
            f.Double(k + 3, a);
            f.Double(k + 5, b);
            f.Double(k + 7, c);
            k += 9;
        } else {
            k += 2;
        }
    }
    double sigma[3] = {};
    for (int i = 0; i < 3; ++i)
        f.Double(k + i, sigma[i]);

    if (f.Has(3) && f.Has(4))
        pos.SetTime(leica::SentenceDateTime(f.View(4), f.View(3)), 1);
    // Everything has been read into locals by now and is written without checking presence, so an
    // absent value overwrites the old one with zero.
    pos.m_Position.m_Latitude = latitude;
    pos.m_Position.m_Longitude = longitude;
    pos.m_Position.m_Height = height;
    pos.m_Position.m_SigmaLatitude = sigma[0];
    pos.m_Position.m_SigmaLongitude = sigma[1];
    pos.m_Position.m_SigmaHeight = sigma[2];
    pos.m_AntennaHeight = m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
    pos.m_AntennaHeightKind = 1;
    m_WorkingData.m_Satellites.m_UsedCount = used;
    // The covariance cells (1,1) (1,2) (1,3) (2,2) (2,3) (3,3), mirrored.
    static constexpr int kCells[6][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 2}};
    for (int i = 0; i < 6; ++i) {
        // Row and column become row * 3 + column: cell (0, 2) goes to index 2 and its mirror (2,
        // 0) to index 6. Diagonal cells are written twice with the same value. If the sentence had
        // no covariance, the whole matrix becomes zero.
        pos.m_Covariance[kCells[i][0] * 3 + kCells[i][1]] = covariance[i];
        pos.m_Covariance[kCells[i][1] * 3 + kCells[i][0]] = covariance[i];
    }

    const double tolerance = ReadLatencyTolerance();
    // Applies the same two-sentence latency rule as ParseTpv, except that an unknown latency is
    // not treated as late, whatever the previous one was.
    const bool late = (latency > tolerance || leica::PreviousTpvGate() > tolerance) && latency != kLatencyUnknown;
    leica::SetPreviousTpvGate(latency);
    if (f10 != 0 || f9 != 0 || late) {
        m_WorkingData.SetNoSolution();
    } else {
        pos.m_SolutionType = SolutionOfCode(code, false);
        const G2DataCorrection& correction = m_WorkingData.m_Correction;
        bool baseline = false;
        // A baseline is built for these four codes alone, and just when a reference station
        // position is known.
        if ((code == 2 || code == 5 || code == 252 || code == 254) && correction.HasStationPosition()) {
            CGPSPosition* convert = CGPSPosition::GetActive();
            double rover[3], station[3];
            const G2DataPosGeod& s = correction.m_StationPosition;
            // Both points must convert to Cartesian coordinates before they can be subtracted. The
            // station is not tried if the rover failed, and on either failure the earlier baseline
            // stays.
            if (convert && convert->GeodeticToCartesian(latitude, longitude, height, &rover[0], &rover[1], &rover[2]) == 1 &&
                convert->GeodeticToCartesian(s.m_Latitude, s.m_Longitude, s.m_Height, &station[0], &station[1],
                                             &station[2]) == 1) {
                // The vector points from the station to the rover. Its components also give the
                // correction record its baseline length.
                for (int i = 0; i < 3; ++i)
                    pos.m_Baseline[i] = rover[i] - station[i];
                m_WorkingData.m_Correction.SetBaselineLength(pos.m_Baseline[0], pos.m_Baseline[1], pos.m_Baseline[2]);
                baseline = true;
            }
        }
        // Other solution codes have no baseline, so values left from an earlier position are
        // cleared, together with the covariance just stored.
        if (!baseline && !(code == 2 || code == 5 || code == 252 || code == 254)) {
            for (double& v : pos.m_Baseline)
                v = 0.0;
            for (double& v : pos.m_Covariance)
                v = 0.0;
        }
    }
    // Runs last because it passes the position and sigmas stored above on to SetPrecision. It runs
    // without a solution as well, so the tilt state stays current.
    ApplyTilt(tiltStatus, tiltValid, a, b, c);
}

// Updates the "not ready" flag first and then the tilt angles. The flag is handled even for
// invalid tilt values, which is why the test of valid comes after it.
void G2Leica2::ApplyTilt(int status, int valid, double a, double b, double c)
{
    G2DataPosition& pos = m_WorkingData.m_Position;
    const auto profile = Profile();
    // Status 0 raises the flag on the tilt model alone; a non-zero status lowers it on any model.
    // Status 0 on another model leaves it as it is, subject to the profile test below.
    if (status == 0 && ModelCode() == LEICA_TILT) {
        pos.m_CompensationStatus |= kLc2TiltNotReady;
        pos.m_TiltAngleX = pos.m_TiltAngleY = 0.0;
    } else if (status != 0) {
        pos.m_CompensationStatus &= ~kLc2TiltNotReady;
    }
    // Overrides the step above: without a profile, or with tilt switched off in it, the flag is
    // cleared.
    if (!profile || profile->Tilt.Enable == 0)
        pos.m_CompensationStatus &= ~kLc2TiltNotReady;
    if (valid != 1) {
        pos.m_TiltAngleX = pos.m_TiltAngleY = 0.0;
        return;
    }
    // The tilt size a is split along two axes by the angle between direction b and heading c, all
    // in radians. With a = 0.1 and b equal to c, the X angle is 0 and the Y angle 5.73 degrees;
    // with b a quarter turn ahead of c, X is -5.73 and Y about 0.
    const double d = b - c;
    const double t1 = -kLc2RadToDeg * a * std::sin(d);
    const double t2 = kLc2RadToDeg * a * std::cos(d);
    const G2DataPosGeod& p = pos.m_Position;
    pos.SetPrecision(p.m_Latitude, p.m_Longitude, p.m_Height, 1, p.m_SigmaLatitude, p.m_SigmaLongitude,
                     p.m_SigmaHeight);
    // An active tilt offset screen switches rejection off, and so does a missing profile.
    const int reject = IsTiltOffsetScreenActive() ? 0 : (profile ? profile->Tilt.TiltReject : 0);
    pos.SetTilt(2, t1, t2, reject, profile ? profile->Tilt.TiltRejectValue : 0.0);
    pos.SetAzimuth(c * kLc2RadToDeg);
}

void G2Leica2::ParseSatellites(const leica::SentenceFields& f)
{
    G2DataSatelliteList& satellites = m_WorkingData.m_Satellites;
    // Old entries go before the count is read, so satellites missing from the new list don't
    // linger. If the count is unreadable, the removal still stands.
    satellites.RemoveSystem(1);
    int count = 0;
    if (!f.Int(5, count))
        return;
    // Four fields per satellite starting at field 6, with 9 + 4 * i the last of each. An entry cut
    // off at the end of the sentence is left out, however large the count.
    for (int i = 0; i < count && 9 + 4 * i <= f.Count(); ++i) {
        G2DataSatellite satellite;
        int status = 0;
        f.Int(6 + 4 * i, satellite.m_Number);
        f.Int(7 + 4 * i, satellite.m_Azimuth);
        f.Int(8 + 4 * i, satellite.m_Elevation);
        f.Int(9 + 4 * i, status);
        satellite.m_Used = status == 7 ? 1 : 0;
        // The number range decides the system: 12 is GPS and 70 is GLONASS. A number outside the
        // ranges, such as 35, keeps the default system of a new record but is still added.
        const int n = satellite.m_Number;
        if (n >= 1 && n <= 32)
            satellite.m_System = G2_SYSTEM_GPS;
        else if (n >= 40 && n <= 49)
            satellite.m_System = 0x80;
        else if (n >= 65 && n <= 96)
            satellite.m_System = G2_SYSTEM_GLONASS;
        else if (n >= 140 && n <= 190)
            satellite.m_System = G2_SYSTEM_GALILEO;
        else if (n >= 191 && n <= 227)
            satellite.m_System = G2_SYSTEM_BEIDOU;
        satellites.AddOrUpdate(satellite, 0);
    }
}

// Stores one receiver setting chosen by the flag in field 3. When the value in field 4 is missing,
// the old setting stays and the reply is refused; an unknown flag is refused too.
int G2Leica2::ParseConfigFlag(const leica::SentenceFields& f)
{
    int flag = 0, value = 0;
    f.Int(3, flag);
    // Radio settings are branched off first because their reply is a long list with its own
    // layout, not a single value in field 4.
    if (flag == CFG_RADIO) {
        ParseRadioSettings(f);
        return VERDICT_ACK;
    }
    const bool has = f.Int(4, value);
    switch (flag) {
    case CFG_TILT:
        if (has)
            m_TiltState = value == 1 ? 1 : 0;
        break;
    case CFG_LBAND:
        if (has)
            m_LBandConfig.m_Value2[2] = value == 1 ? 1 : 0;
        break;
    case CFG_OUTPUT_VARIANT:
        // Shifts the value by one so that 0 can stand for any other reply: 0 gives 1, 1 gives 2,
        // and the rest give 0.
        if (has)
            m_OutputVariant = value == 0 ? 1 : value == 1 ? 2 : 0;
        break;
    case CFG_FIX_MODE:
        if (has)
            m_FixMode = value;
        break;
    case CFG_QUALITY:
        if (has)
            m_QualityLevel = value;
        break;
    case CFG_SYSTEMS:
        // Translates the receiver's bits into this program's system flags: a value of 5 has bits 1
        // and 4 set and gives GLONASS with Galileo. The setting is replaced as a whole, so a
        // system whose bit is clear drops out.
        if (has)
            m_ConstellationSettings = ((value & 1) ? G2_SYSTEM_GLONASS : 0) | ((value & 4) ? G2_SYSTEM_GALILEO : 0) |
                                      ((value & 0x10) ? G2_SYSTEM_BEIDOU : 0);
        break;
    default:
        return VERDICT_REFUSED;
    }
    return has ? VERDICT_ACK : VERDICT_REFUSED;
}

// Fills the radio record from the CFG radio reply: the kind, the choice lists, a status and then
// the channels. The lists are rebuilt before the channels are read because the first channel
// selects its spacing and power from them.
void G2Leica2::ParseRadioSettings(const leica::SentenceFields& f)
{
    G2DataRadioConfig& radio = m_RadioConfig;
    int type = 0, value = 0, protocol = 0, status = 0, count = 0;
    if (f.Int(4, type) && Lc2RadioTypeKept(type) && f.Int(5, value)) {
        m_RadioKind = type;
        m_RadioValue = value;
    }
    if (f.Int(6, protocol)) {
        // The choices are fixed and emptied first, so a repeated reply does not double them. The
        // reply just picks the protocol, whose number equals its position in kLc2Protocols.
        radio.m_Protocols.RemoveAll();
        for (int i = 0; i < 8; ++i)
            G2DataRadioConfig::AddValue(radio.m_Protocols, i, kLc2Protocols[i]);
        radio.m_Protocols.SelectByValue(protocol);
        radio.m_ChannelSpacings.RemoveAll();
        G2DataRadioConfig::AddValue(radio.m_ChannelSpacings, 1, L"12.5 kHz");
        G2DataRadioConfig::AddValue(radio.m_ChannelSpacings, 2, L"20 kHz");
        G2DataRadioConfig::AddValue(radio.m_ChannelSpacings, 3, L"25 kHz");
        radio.m_Powers.RemoveAll();
        G2DataRadioConfig::AddValue(radio.m_Powers, 100, L"100 mW");
        G2DataRadioConfig::AddValue(radio.m_Powers, 500, L"500 mW");
        G2DataRadioConfig::AddValue(radio.m_Powers, 1000, L"1000 mW");
    }
    if (f.Int(7, status)) {
        radio.m_SettingInts[2] = status;
        radio.m_SettingInts[3] = 1;
    }
    // An unreadable count stays 0 and takes the same path as an empty list, which enters a single
    // channel 0 at 403 MHz.
    f.Int(8, count);
    if (count < 1) {
        radio.AddChannel(0, L"0 - 403.0000 MHz", 403000000.0, 0);
        radio.m_ChannelSpacings.SelectByValue(1);
        radio.m_Powers.SelectByValue(0);
        return;
    }
    const bool rover = InstrumentKind() == KIND_ROVER;
    // Only the channels whose fields are in the reply.
    for (int j = 0; j < count && 9 + 5 * j + 4 <= f.Count(); ++j) {
        int number = 0;
        double mhz = 0.0;
        // Each channel takes five fields. The frequency is the third of them on a rover and the
        // second otherwise, so the second channel has its number in field 14 and its frequency in
        // 16 or 15. A channel lacking either value is skipped.
        if (!f.Int(9 + 5 * j, number) || !f.Double(rover ? 11 + 5 * j : 10 + 5 * j, mhz))
            continue;
        CString name;
        name.Format(L"%d - %.4f MHz", number, mhz);
        // The record holds hertz, while the reply and the displayed name use MHz.
        radio.AddChannel(number, name, mhz * 1000000.0, 0);
        // Spacing and power are taken from fields 12 and 13, the last two of the first channel's
        // block. If that channel was skipped above, nothing is selected.
        if (j == 0) {
            int spacing = 0, power = 0;
            if (f.Int(12, spacing))
                radio.m_ChannelSpacings.SelectByValue(spacing);
            if (f.Int(13, power))
                radio.m_Powers.SelectByValue(power);
        }
    }
}

// Selects the active channel, first building a channel list if none is known. A reply that isn't
// active, or lacks the name or channel number, is refused.
int G2Leica2::ParseChannels(const leica::SentenceFields& f)
{
    int active = 0, channel = 0;
    CString name;
    if (!f.Int(5, active) || active != 1 || !f.Text(4, name) || !f.Int(6, channel))
        return VERDICT_REFUSED;
    G2DataRadioConfig& radio = m_RadioConfig;
    if (radio.m_Channels.GetCount() > 0) {
        radio.SelectChannel(channel);
        return VERDICT_ACK;
    }
    // Protocols without channels mean the radio settings reply has been handled, so no list is
    // made up from the device name.
    if (radio.m_Protocols.GetCount() > 0)
        return VERDICT_ACK;
    // The device name decides which channel numbers exist, both ends included. These channels
    // carry the bare number as text and 0.0 as frequency, since the reply gives none.
    int first = 0, last = -1;
    if (name.Find(L"|Pac Crest PDL") >= 0)
        first = 0, last = 15;
    else if (name.Find(L"|Pac Crest ADL") >= 0)
        first = 1, last = 32;
    else if (name.Find(L"|Satel ") >= 0)
        first = 0, last = 19;
    else if (name.Find(L"|Microhard nL400") >= 0)
        first = 0, last = 15;
    else
        return VERDICT_REFUSED;
    for (int i = first; i <= last; ++i) {
        CString text;
        text.Format(L"%d", i);
        radio.AddChannel(i, text, 0.0, 0);
    }
    radio.SelectChannel(channel);
    return VERDICT_ACK;
}

// Sorts the reported devices into the radio and the mobile list by type; type 1 is a radio, and
// types in neither group are dropped. Entries are appended, so several replies can add to the same
// lists.
int G2Leica2::ParseDevices(const leica::SentenceFields& f)
{
    int count = 0;
    if (!f.Int(5, count))
        return VERDICT_REFUSED;
    // Counts replies with a readable device count, including those that list no devices.
    ++m_DeviceReplies;
    // Only the devices whose three fields are in the reply.
    for (int i = 0; i < count && i < kMaxDevices && 8 + 3 * i <= f.Count(); ++i) {
        int type = 0, number = 0;
        CString name;
        if (!f.Int(6 + 3 * i, type) || !f.Text(7 + 3 * i, name) || !f.Int(8 + 3 * i, number))
            continue;
        name.Remove(L'|');
        if (type == 1) {
            // The limit applies to the stored list as well as to this reply, because earlier
            // replies may already have filled it. The mobile list has the same check.
            if (m_RadioConfig.m_Devices.GetCount() >= kMaxDevices)
                continue;
            G2DataRadioDeviceConfig device;
            device.m_Name = name;
            device.m_Value = type;
            device.m_A = number;
            device.m_B = number > 0 ? 1 : 0;
            m_RadioConfig.m_Devices.Add(device);
        } else if (type == 2 || type == 17 || type == 19 || type == 20 || type == 21) {
            if (m_MobileConfig.m_Devices.GetCount() >= kMaxDevices)
                continue;
            G2DataMobileDeviceConfig device;
            device.m_Name = name;
            device.m_Value = type;
            device.m_A = number;
            device.m_B = number > 0 ? 1 : 0;
            device.m_C = type == 17 ? 0 : 1;
            m_MobileConfig.m_Devices.Add(device);
        }
    }
    return VERDICT_ACK;
}

// Stores the model and serial number and then the extra block chosen by field 5. Without a serial
// number the rest is ignored, though the model has already been stored.
void G2Leica2::ParseInformation(const leica::SentenceFields& f)
{
    int model = -1;
    if (f.Int(3, model))
        m_Hardware.m_GroupB[0] = ModelIndexName(model);
    CString serial;
    if (!f.Text(4, serial))
        return;
    m_Hardware.m_GroupB[1] = serial;
    int kind = 0;
    f.Int(5, kind);
    const CString none = CString(CLoadStr(IDS_NOT_AVAILABLE));
    switch (kind) {
    case 5: {
        int count = 0;
        f.Int(6, count);
        for (int i = 0; i < count && 9 + 3 * i <= f.Count(); ++i) {
            int component = 0, x = 0, y = 0;
            if (!f.Int(7 + 3 * i, component) || !f.Int(8 + 3 * i, x) || !f.Int(9 + 3 * i, y))
                continue;
            // Components 0 to 2 go to slots 2 to 4. Another number would write into a slot used
            // for something else, or outside the array.
            if (component < 0 || component > 2)
                continue;
            CString version;
            // The second number is the major part: x = 5 and y = 7 give "7.05". Two digits keep
            // 7.05 apart from 7.5.
            version.Format(L"%d.%02d", y, x);
            m_Hardware.m_GroupB[2 + component] = version;
        }
        break;
    }
    case 12: case 19: case 22: {
        int on = 0;
        // Adds the three systems when the value is 1. Another value leaves the flags unchanged and
        // does not remove them.
        if (f.Int(7, on) && on == 1)
            m_ReceiverSystems |= G2_SYSTEM_GLONASS | G2_SYSTEM_GALILEO | G2_SYSTEM_BEIDOU;
        break;
    }
    case 20: {
        CString text;
        if (f.Text(7, text))
            m_WorkingData.m_LBand.m_T2 = text;
        break;
    }
    case 21: {
        CString mobile = none, a, b, imei;
        // Three dashes in field 7 mean there is no device. The text then stays "not available",
        // which replaces whatever was shown before.
        if (f.Text(7, a) && f.Text(8, b) && a != L"---") {
            mobile = a + L" " + b;
            if (f.Text(11, imei))
                mobile += L" (IMEI: " + imei + L")";
        }
        m_Hardware.m_GroupB[6] = mobile;
        break;
    }
    case 23: {
        int d = 0, m = 0, y = 0;
        if (f.Int(7, d) && f.Int(8, m) && f.Int(9, y)) {
            CString expiry;
            // Day, month and a two-digit year arrive in that order and are turned round: 5, 3, 27
            // gives "2027-03-05". An incomplete date keeps the old text.
            expiry.Format(L"20%02d-%02d-%02d", y, m, d);
            m_Hardware.m_GroupB[5] = expiry;
        }
        break;
    }
    case 25: {
        CString subscription = none;
        int which = 0, d = 0, m = 0, y = 0;
        // Unlike the date above, the year is printed as received, and an incomplete or unknown
        // subscription resets the text to "not available".
        if (f.Int(7, which) && (which == 1 || which == 2) && f.Int(8, d) && f.Int(9, m) && f.Int(10, y)) {
            subscription.Format(L"Expires %d-%d-%d", y, m, d);
            if (which == 2)
                subscription += L"(Fill)";
        }
        m_WorkingData.m_LBand.m_T5 = subscription;
        break;
    }
    case 27: {
        CString imu = none;
        int present = 0;
        if (f.Int(7, present) && present == 1)
            f.Text(9, imu);
        m_Hardware.m_GroupB[7] = imu;
        break;
    }
    default:
        break;
    }
}

// Follows the connection state through the receiver's status texts. With a positive kind the link
// status, last error and state flags are updated but the verdict is left to other replies.
void G2Leica2::ParseMessage(const leica::SentenceFields& f, int& verdict)
{
    G2DataCorrection& correction = m_WorkingData.m_Correction;
    int kind = 0;
    if (!f.Int(4, kind) || kind <= 0) {
        correction.m_LinkStatus.Empty();
        // An empty message confirms success just when no error text has been kept from earlier
        // messages.
        verdict = GetLastReplyError().IsEmpty() ? VERDICT_ACK : VERDICT_REFUSED;
        return;
    }
    CString text;
    f.Text(7, text);
    correction.m_LinkStatus = text;
    SetLastReplyError(text);
    const CString key = Lc2LowerWithoutDots(text);
    const int instrument = InstrumentKind();
    // Whole texts are compared, not parts, so "device not initialised" can't pass for "device
    // initialised". Unknown texts change no flag but are still kept as link status and last error.
    if (key == L"device initialised")
        m_ModemReady = 1;
    else if (key == L"device not initialised")
        m_ModemReady = 0;
    else if (key == L"connected to the internet")
        m_Internet2 = 1;
    else if (key == L"disconnected from the internet")
        m_Internet2 = 0;
    else if (key == L"connected to ntrip caster")
        m_CasterConnected = 1;
    else if (key == L"connection established" && instrument == KIND_ROVER)
        m_Established = 1;
    // The user notice is for a reference station whose data link has been set up; a rover records
    // the connection in m_Established instead.
    if (instrument == KIND_REFERENCE && GetDataLinkSetUp() == 1 &&
        (key == L"connection established" || key == L"connection interrupted")) {
        const UINT notice = key == L"connection established" ? IDS_STATION_ESTABLISHED : IDS_STATION_INTERRUPTED;
        GnssServices::Get().PostGnssStatus(CString(CLoadStr(IDS_STATION_NOTICE_TITLE)), CString(CLoadStr(notice)), 0, 0);
    }
}

// Fields that can't be read keep the defaults of a new entry. The finished entry goes to
// UpdateMountpoint, after the NET 103 reply has listed the names.
void G2Leica2::ParseMountPoint(const leica::SentenceFields& f)
{
    G2DataNTRIPMountpoint entry;
    f.Text(4, entry.m_Mountpoint);
    f.Text(5, entry.m_Identifier);
    f.Text(6, entry.m_Format);
    f.Text(7, entry.m_FormatDetails);
    f.Int(9, entry.m_NmeaRequired);
    f.Int(11, entry.m_Carrier);
    f.Text(12, entry.m_NavSystem);
    f.Text(13, entry.m_Network);
    f.Text(14, entry.m_Country);
    f.Double(15, entry.m_Latitude);
    f.Double(16, entry.m_Longitude);
    f.Int(17, entry.m_Solution);
    m_SourceTable.UpdateMountpoint(entry);
}

// An unreadable flags field changes nothing. If the flags can be read but the sizes can't, both
// sizes are cleared and the reply is refused, so old figures are not shown as current.
void G2Leica2::ParseMemory(const leica::SentenceFields& f, int& verdict)
{
    int flags = 0;
    if (!f.Int(3, flags))
        return;
    if (flags & 0x10) {
        // Each of the low four bits that is set puts two more fields before the totals. Flags 0x13
        // have two such bits, so the total is in field 2 * 2 + 4 = 8 and the used space in field
        // 9.
        const int n = std::popcount(static_cast<unsigned>(flags & 0xF));
        unsigned total = 0, used = 0;
        if (f.UInt(2 * n + 4, total) && f.UInt(2 * n + 5, used)) {
            // The values are unsigned, so a used figure above the total would wrap to a huge
            // number; it counts as no free space instead.
            m_FileList.SetFreeSpace(total >= used ? total - used : 0);
            m_FileList.SetTotalSpace(total);
            verdict = VERDICT_ACK;
            return;
        }
    }
    m_FileList.ClearTotalSpace();
    m_FileList.ClearFreeSpace();
    verdict = VERDICT_REFUSED;
}

// Adds one block of a directory listing to the file list. A listing may take several blocks, so
// files are appended and nothing is cleared here.
void G2Leica2::ParseDirectory(const leica::SentenceFields& f)
{
    // Defaults to 1 so that a reply without this field ends the listing and the caller does not
    // wait for more blocks.
    int last = 1, count = 0;
    f.Int(3, last);
    f.Int(4, count);
    // Only the entries whose five fields are in the reply.
    for (int i = 0; i < count && 9 + 5 * i <= f.Count(); ++i) {
        int directory = 0;
        long size = 0;
        // Entries from other directories are skipped and not counted in m_DirectoryFiles.
        if (!f.Int(5 + 5 * i, directory) || (directory != DIR_LOG && directory != DIR_RINEX))
            continue;
        if (!f.Has(6 + 5 * i) || !f.Long(7 + 5 * i, size) || !f.Has(8 + 5 * i) || !f.Has(9 + 5 * i))
            continue;
        G2DataFile file;
        file.m_Name = leica::Widen(f.View(6 + 5 * i));
        // Whole thousands of bytes, rounded down: 1999 becomes 1 and 999 becomes 0.
        file.m_Size = static_cast<int>(size / 1000);
        file.m_Time = leica::SentenceDateTime(f.View(9 + 5 * i), f.View(8 + 5 * i));
        m_FileList.AddFile(file);
        ++m_DirectoryFiles;
    }
    // Cleared after the entries are stored, so the listing is complete by the time the flag says
    // so.
    if (last == 1)
        m_MoreBlocks = 0;
}
