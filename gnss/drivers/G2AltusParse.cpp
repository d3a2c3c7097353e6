// The Halvorind-command receivers' output: binary blocks (positions,
// precision, satellites, corrections, L-band, receiver set-up, the modem's
// text) and the text lines that answer commands (echo, error, prompt, body
// and listing lines), the power board's, the modem's, a caster's and a
// radio's lines.
#include "G2Altus.h"

#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "SbfBlocks.h"
#include "VLBaseApp.h"
#include "WinSync.h"
#include "WinNumber.h"

#include <cmath>
#include <cstring>
#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <utility>
#include <vector>

namespace altus {

namespace {

// Binary position blocks carry angles in radians and the working data holds degrees, so pi/4
// (0.785398) is stored as 45.0.
constexpr double kRadToDeg = 57.295779513082195;

// The success flag of GetField is dropped here. A caller that must act on a missing field calls
// GetField itself, as the beam and file-naming code below does.
CString Field(const CString& line, int n)
{
    CString out;
    G2ReplyFields::GetField(line, n, out);
    return out;
}

CString WithoutBlanks(CString text)
{
    text.Remove(L' ');
    return text;
}

CString WithoutQuotes(CString text)
{
    text.Remove(L'"');
    return text;
}

bool Begins(const CString& text, const wchar_t* prefix) { return text.Find(prefix) == 0; }
bool Holds(const CString& text, const wchar_t* part) { return text.Find(part) >= 0; }

// The leading number of a text (characters 0-9, ".", "-", "+").
double LeadingNumber(const CString& text)
{
    // The characters are collected first and wcstod then reads as far as they form a number:
    // "1200bps" gives 1200 and "12-5" gives 12. An "e" ends the run, so "1e5" gives 1.
    std::wstring digits;
    int first = 0;
    while (first < text.GetLength() && text[first] == L' ')
        ++first;
    for (int i = first; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if ((c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'+')
            digits.push_back(c);
        else
            break;
    }
    // A text without a leading number gives 0.0, the same result as a written zero; callers that
    // compare or select by the number have to allow for that.
    return digits.empty() ? 0.0 : std::wcstod(digits.c_str(), nullptr);
}

// The satellite-system bits of the words a text holds.
int MaskOfWords(const CString& text, std::initializer_list<std::pair<const wchar_t*, int>> words)
{
    // Words are searched as case-sensitive substrings and their bits are ORed, so two spellings
    // may share one bit ("CMP" and "BDS" both give 0x20) and a word that occurs twice counts once.
    int mask = 0;
    for (const auto& word : words)
        if (Holds(text, word.first))
            mask |= word.second;
    return mask;
}

std::string Narrow(const CString& text) { return std::string(CStringA(text).GetString()); }

// A listing line with its attributes as fields: leading blanks removed,
// blanks and '=' made separators, double quotes removed.
CString ListingFields(CString line)
{
    // The indent has to go before blanks become commas, or it would add empty fields in front and
    // shift the numbering. With fields counted from 1, <File name="a.sbf" size="2048" becomes
    // <File,name,a.sbf,size,2048: field 3 is the name and field 5 the size.
    line.TrimLeft(L' ');
    line.Replace(L' ', L',');
    line.Replace(L'=', L',');
    line.Remove(L'"');
    return line;
}

}   // namespace

int SolutionTypeOfMode(int mode)
{
    // Bit 0x80 overrides the low four bits and leads to the default result 2; bits 4 to 6 are
    // ignored. So mode 4 gives 0x8000, mode 0x44 gives 0x8000 as well, and mode 0x84 gives 2.
    const int kind = (mode & 0x80) ? 0 : (mode & 0x0F);
    switch (kind) {
    case 1:
    case 3: return 8;
    case 2: return 32;
    case 4: return 0x8000;
    case 5: return 0x800;
    case 6: return 64;
    case 9: return 0x400;
    case 10: return 0x200;
    default: return 2;
    }
}

// Splits the receiver's single satellite id into a number within its system and a system bit. On
// false both outputs keep what the caller put in them, so they should be initialised before the
// call.
bool SatelliteOfSvid(int svid, int& number, int& system)
{
    struct Range {
        int first, last, system, offset;
    };
    // The ranges do not overlap, so their order has no effect. Two systems are split over several
    // ranges whose offsets join up: 38-61 gives 1-24 and 63-68 gives 25-30 in system 8, while
    // 120-140 gives 20-40 and 198-215 gives 41-58 in system 0x40. Id 62 alone gives number 0. Ids
    // in the gaps, such as 69 or 190, are not found.
    static const Range kRanges[] = {
        {1, 37, 4, 0},         {38, 61, 8, 37},      {62, 62, 8, 62},      {63, 68, 8, 38},
        {71, 106, 0x10, 70},   {107, 119, 0x80, 0},  {120, 140, 0x40, 100}, {141, 177, 0x20, 140},
        {181, 187, 0x100, 180}, {198, 215, 0x40, 157},
    };
    for (const Range& r : kRanges)
        if (svid >= r.first && svid <= r.last) {
            // For id 45 the second range applies: 45 - 37 = 8, so the result is number 8 in system
            // 8.
            number = svid - r.offset;
            system = r.system;
            return true;
        }
    return false;
}

}   // namespace altus

using namespace altus;

// Tells a binary block from a text line by its first two bytes, "$@", and passes it on. An empty
// or null frame is not an answer and leaves the verdict as it was.
int G2Altus::ParseData(const char* frame, int length, int& verdict)
{
    if (!frame || length <= 0)
        return 0;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(frame);
    if (length > 2 && bytes[0] == 0x24 && bytes[1] == 0x40)
    {
        // A block changes the verdict only when it is itself the answer to a command (result 1).
        // Blocks that merely stream in between must not settle a command that still waits for its
        // reply.
        const int result = ParseBlockFrame(bytes, length);
        if (result == 1)
            verdict = 0;
        return result;
    }
    // strnlen keeps the search for the end inside the given length, so the frame needs no
    // terminating zero; a zero byte inside it ends the line early.
    const CString line = CString::FromLatin1(std::string_view(frame, strnlen(frame, std::size_t(length))));
    return ParseTextFrame(line, verdict);
}

// ---- Binary blocks ----

int G2Altus::ParseBlock(const BYTE* frame, int length)
{
    // The offsets used below count from the start of the frame, header included. Handlers read
    // into locals and test Faulted() before storing, or check a whole array with Has() first, so a
    // block too short for its fields leaves the working data unchanged. Keep that order when a
    // block type is added.
    const sbf::Block b(frame, length);
    // A block cut short, longer than the bytes delivered or damaged on the
    // way is dropped whole: its values would be wrong.
    if (!b.IsSound() || !b.CrcMatches())
        return 0;
    switch (b.Number()) {
    case sbf::PVT_GEODETIC: ParsePvtGeodetic(b); break;
    case sbf::POS_COV_GEODETIC: {
        // The block holds variances and the position wants standard deviations: 0.04 becomes 0.2.
        // The test is written as !(v > 0) so that a NaN is caught along with zero and negative
        // values, and the square root gets positive input.
        const float variances[3] = {b.F4(16), b.F4(20), b.F4(24)};
        if (b.Faulted())
            break;
        double sigma[3];
        for (int i = 0; i < 3; ++i)
            sigma[i] = sbf::IsDoNotUse(variances[i]) || !(variances[i] > 0.0f) ? 0.0 : std::sqrt(double(variances[i]));
        G2DataPosGeod& p = m_WorkingData.m_Position.m_Position;
        p.m_SigmaLatitude = sigma[0];
        p.m_SigmaLongitude = sigma[1];
        p.m_SigmaHeight = sigma[2];
        break;
    }
    case sbf::POS_CART: ParsePosCart(b); break;
    // The blocks of an epoch each fill their own part of m_WorkingData; the position is committed
    // when the closing block arrives, so that the parts are published together.
    case sbf::END_OF_PVT: CommitPosition(1, 0); break;
    case sbf::RECEIVER_STATUS: {
        const std::uint32_t upTime = b.U32(16);
        if (b.Faulted())
            return 0;
        m_UpTime = upTime;
        return 1;   // the answer to "exeSBFOnce, COM3, ReceiverStatus": accepted
    }
    case sbf::CHANNEL_STATUS: ParseChannelStatus(b); break;
    case sbf::SAT_VISIBILITY: ParseSatVisibility(b); break;
    case sbf::BASE_STATION: ParseBaseStation(b); break;
    case sbf::INPUT_LINK: {
        const int n = b.U8(14), size = b.U8(15);
        // The block states its own entry size, so entries are stepped by that size and not by a
        // fixed one. At least 20 bytes are needed because the count is a four-byte value at offset
        // 16 of the entry. With n = 3 and size = 20, 60 bytes must follow offset 16.
        if (b.Faulted() || (n > 0 && size < 20) || !b.Has(16, long(n) * size))
            break;
        for (int i = 0; i < n; ++i) {
            const long at = 16 + long(i) * size;
            const int type = b.U8(at + 1);
            // The count is taken over as an absolute number, and if several entries qualify the
            // last one stays. The DIFF_CORR_IN case raises the same field by one per block;
            // UpdateCorrectionStatus watches that field for growth.
            if (type >= 96 && type <= 99)
                m_WorkingData.m_Correction.m_MessageCount = int(b.U32(at + 16));
        }
        break;
    }
    case sbf::DIFF_CORR_IN: ++m_WorkingData.m_Correction.m_MessageCount; break;
    case sbf::LBAND_TRACKER_STATUS:
    case sbf::LBAS1_DECODER_STATUS: ParseLBand(b); break;
    case sbf::RECEIVER_SETUP: {
        const CString serial = b.Text(156, 20), name = b.Text(176, 20), firmware = b.Text(196, 20);
        if (b.Faulted())
            break;
        m_Hardware.m_GroupB[0] = name;
        m_Hardware.m_GroupB[1] = firmware;
        m_Hardware.m_GroupB[2] = serial;
        break;
    }
    case sbf::ASCII_IN: ParseAsciiIn(b); break;
    default: break;
    }
    return 0;
}

void G2Altus::ParsePvtGeodetic(const sbf::Block& b)
{
    // All fields are read before the fault test, and nothing is stored until it has passed, so a
    // block never leaves a position that is half old and half new.
    const std::uint32_t tow = b.U32(8);
    const int week = b.U16(12);
    const int mode = b.U8(14);
    const double latitude = b.F8(16), longitude = b.F8(24), height = b.F8(32);
    const float north = b.F4(44), east = b.F4(48), course = b.F4(56);
    const int age = b.U16(78);
    const int ppp = b.U16(86);
    if (b.Faulted())
        return;
    G2DataPosition& pos = m_WorkingData.m_Position;
    pos.m_SolutionType = SolutionTypeOfMode(mode);
    // The time of week is in milliseconds and the integer division drops the fraction: 345600700
    // becomes 345600 seconds.
    pos.SetTime(GpsTimeToDateTime(week, double(tow / 1000)), 2);
    pos.m_Position.m_Latitude = latitude * kRadToDeg;
    pos.m_Position.m_Longitude = longitude * kRadToDeg;
    pos.m_Position.m_Height = height;
    pos.m_AntennaHeight = AntennaHeightOf(1);
    // A velocity the receiver marks do-not-use has no speed: the fixes give it.
    pos.m_Speed = sbf::IsDoNotUse(north) || sbf::IsDoNotUse(east)
                      ? -99.0
                      : std::sqrt(double(north) * north + double(east) * east);
    pos.m_Course = sbf::IsDoNotUse(course) ? 0.0 : double(course);
    G2DataCorrection& c = m_WorkingData.m_Correction;
    // The age comes in hundredths of a second: 250 becomes 2.5. The value 65535 means that there
    // is none and is stored as -1.0, which no real age can be.
    c.m_Age = age == 65535 ? -1.0 : age * 0.01;
    UpdateCorrectionStatus(c);
    {
        // m_LastFix is read and written under m_StateLock. The lock covers all three stores so
        // that a reader cannot pair a new latitude with an old longitude, and it is released
        // before the rest of the block is handled.
        std::lock_guard<std::mutex> guard(m_StateLock);
        m_LastFix.m_Latitude = pos.m_Position.m_Latitude;
        m_LastFix.m_Longitude = pos.m_Position.m_Longitude;
        m_LastFix.m_Height = height;
    }
    // One 16-bit word packs two values: the top three bits are the kind and the low twelve a
    // number that counts only when the kind is not 0. For 0x2064 the kind is 1 and the number 100.
    const int seedKind = (ppp >> 13) & 7;
    m_WorkingData.m_LBand.m_I2 = seedKind;
    m_WorkingData.m_LBand.m_D5 = seedKind != 0 ? double(ppp & 0x0FFF) : 0.0;
}

// Decides whether corrections arrive by comparing the message count with that of the previous
// call, so it works once per position block and must not be called more often: a second call in
// between would see no growth.
void G2Altus::UpdateCorrectionStatus(G2DataCorrection& c)
{
    if (GetDataLinkSetUp() == 1 && InstrumentKind() == KIND_ROVER) {
        // With 10 remembered and 12 now, data is being received; if the next call still finds 12,
        // it is not. A count that restarts lower gives one "Not receiving data", after which
        // growth is measured from the new value because it is remembered in both cases.
        const unsigned count = unsigned(c.m_MessageCount);
        c.m_LinkStatus = count > m_LastMessageCount ? L"Receiving data" : L"Not receiving data";
        m_LastMessageCount = count;
    }
}

void G2Altus::ParsePosCart(const sbf::Block& b)
{
    // The first three values are the baseline and the other six the covariance. They share one
    // array so that the do-not-use case can clear all nine in one loop.
    double v[9] = {b.F8(40), b.F8(48), b.F8(56), b.F4(64), b.F4(68), b.F4(72), b.F4(76), b.F4(80), b.F4(84)};
    const int pdop = b.U16(88), hdop = b.U16(90), vdop = b.U16(92);
    const int used = b.U8(98);
    if (b.Faulted())
        return;
    G2DataPosition& pos = m_WorkingData.m_Position;
    // Only the first baseline value is tested for do-not-use; it stands for the whole set.
    // Baseline and covariance then become 0 and the stored length is cleared, so no length from an
    // earlier fix lingers. The precision values and satellite count below are still taken.
    if (sbf::IsDoNotUse(v[0])) {
        for (double& value : v)
            value = 0.0;
        m_WorkingData.m_Correction.ClearBaselineLength();
    } else {
        m_WorkingData.m_Correction.SetBaselineLength(v[0], v[1], v[2]);
    }
    pos.m_Baseline[0] = v[0];
    pos.m_Baseline[1] = v[1];
    pos.m_Baseline[2] = v[2];
    // xx, yy, zz, xy, xz, yz into the symmetric 3 x 3 matrix.
    const double xx = v[3], yy = v[4], zz = v[5], xy = v[6], xz = v[7], yz = v[8];
    const double matrix[9] = {xx, xy, xz, xy, yy, yz, xz, yz, zz};
    for (int i = 0; i < 9; ++i)
        pos.m_Covariance[i] = matrix[i];
    G2DataSatelliteList& sats = m_WorkingData.m_Satellites;
    // The dilution values come in hundredths (145 is 1.45), and a satellite count of 255 means
    // unknown and is shown as 0.
    sats.m_Pdop = pdop * 0.01;
    sats.m_Hdop = hdop * 0.01;
    sats.m_Vdop = vdop * 0.01;
    sats.m_UsedCount = used == 255 ? 0 : used;
}

void G2Altus::ParseChannelStatus(const sbf::Block& b)
{
    // Sub-blocks vary in length: each satellite is followed by as many state sub-blocks as it
    // announces, so the start of the next one is known only after reading the current one.
    const int n = b.U8(14), satSize = b.U8(15), stateSize = b.U8(16);
    if (b.Faulted())
        return;
    // A satellite sub-block holds fields up to +9, a state sub-block up to
    // +5; every sub-block must lie inside the block, or the block is dropped.
    if (n > 0 && (satSize < 10 || stateSize < 6))
        return;
    // Satellites are gathered here and put in the list after the whole block has been walked. Each
    // early return on the way therefore keeps the previous list intact.
    std::vector<G2DataSatellite> found;
    long at = 20;
    for (int i = 0; i < n; ++i) {
        if (!b.Has(at, satSize))
            return;
        const int states = b.U8(at + 9);
        // With satSize 12, stateSize 8 and two states, the next satellite starts 12 + 16 = 28
        // bytes further on. The states are checked against the end of the block before any of them
        // is read.
        const long next = at + satSize + long(states) * stateSize;
        if (!b.Has(at + satSize, long(states) * stateSize))
            return;
        const int svid = b.U8(at);
        // The azimuth sits in the low nine bits, which can hold up to 511; values above 359 are no
        // direction and drop the satellite below. The elevation is signed, and a negative one
        // drops it too.
        const int azimuth = b.U16(at + 4) & 0x1FF;
        const int elevation = b.I8(at + 8);
        if (states > 0) {
            // Only the first state sub-block is looked at, and the satellite is kept only if that
            // one belongs to antenna 0. A satellite without any state is skipped.
            const long state = at + satSize;
            const int antenna = b.U8(state);
            const int pvtStatus = b.U16(state + 4);
            bool usedInPvt = false;
            // The status word holds two bits for each of eight signals, and the value 2 marks a
            // signal used in the fix. For 0x0020 the shift by 4 gives 2, so the satellite counts
            // as used; one such signal is enough.
            for (int signal = 0; signal < 8; ++signal)
                usedInPvt = usedInPvt || ((pvtStatus >> (2 * signal)) & 3) == 2;
            if (antenna == 0 && elevation >= 0 && azimuth <= 359) {
                G2DataSatellite satellite;
                int number = satellite.m_Number, system = satellite.m_System;
                SatelliteOfChannel(svid, number, system);
                satellite.m_Number = number;
                satellite.m_System = system;
                satellite.m_Elevation = elevation;
                satellite.m_Azimuth = azimuth;
                satellite.m_Used = usedInPvt ? 1 : 0;
                found.push_back(satellite);
            }
        }
        at = next;
    }
    if (b.Faulted())
        return;
    G2DataSatelliteList& list = m_WorkingData.m_Satellites;
    list.RemoveSystem(1);
    for (const G2DataSatellite& satellite : found) {
        list.AddOrUpdate(satellite, 0);
        list.m_SecondCount = 0;
    }
}

void G2Altus::ParseSatVisibility(const sbf::Block& b)
{
    // The entries have equal size here, so one Has() test covers the whole array and the loop can
    // store directly.
    const int n = b.U8(14), size = b.U8(15);
    if (b.Faulted() || (n > 0 && size < 6) || !b.Has(16, long(n) * size))
        return;
    G2DataSatelliteList& list = m_WorkingData.m_Satellites;
    list.RemoveSystem(1);
    for (int i = 0; i < n; ++i) {
        const long at = 16 + long(i) * size;
        G2DataSatellite satellite;
        satellite.m_Number = b.U8(at);
        // Angles come in hundredths of a degree and are cut to whole degrees towards zero: 12345
        // becomes 123, and an elevation of -50 becomes 0.
        satellite.m_Azimuth = b.U16(at + 2) / 100;
        satellite.m_Elevation = b.I16(at + 4) / 100;
        list.AddOrUpdate(satellite, 0);
    }
}

void G2Altus::ParseBaseStation(const sbf::Block& b)
{
    const int id = b.U16(14);
    const int source = b.U8(17);
    const double x = b.F8(20), y = b.F8(28), z = b.F8(36);
    if (b.Faulted())
        return;
    G2DataCorrection& c = m_WorkingData.m_Correction;
    c.m_StationId.Format(L"%d", id);
    switch (source) {
    case 0:
    case 2: c.m_Format = L"RTCM2"; break;
    case 4: c.m_Format = L"CMR"; break;
    case 8: c.m_Format = L"RTCM3"; break;
    case 9: c.m_Format = L"RTCMV"; break;
    case 10: c.m_Format = L"CMR+"; break;
    default: c.m_Format = L"Unknown"; break;
    }
    G2DataPosGeod& station = c.m_StationPosition;
    // A base station at the origin has sent no position. It is stored as zeros without a
    // conversion; the station id and format set above remain valid.
    if (x == 0.0 && y == 0.0 && z == 0.0) {
        station.m_Latitude = station.m_Longitude = station.m_Height = 0.0;
        return;
    }
    double latitude = 0, longitude = 0, height = 0;
    CGPSPosition* convert = CGPSPosition::GetActive();
    // If there is no converter or the conversion fails, the station position keeps its earlier
    // value while id and format are already the new ones.
    if (convert && convert->CartesianToGeodetic(x, y, z, &latitude, &longitude, &height) == 1) {
        station.m_Latitude = latitude;
        station.m_Longitude = longitude;
        station.m_Height = height;
    }
}

void G2Altus::ParseLBand(const sbf::Block& b)
{
    // Two block types share this record: the tracker block fills frequency, signal and lock, the
    // decoder block fills the decoder text, date and service. Neither may clear what the other
    // wrote.
    G2DataLBandInfo& info = m_WorkingData.m_LBand;
    if (b.Number() == sbf::LBAND_TRACKER_STATUS) {
        // A tracker block without entries changes nothing. Where there are several entries, the
        // first one alone is used.
        if (b.U8(14) < 1)
            return;
        const std::uint32_t frequency = b.U32(16);
        const int baud = b.U16(20);
        const float offset = b.F4(24);
        const int cn0 = b.U16(28);
        const int lock = b.U8(34);
        const int lockTime = b.U16(36);
        if (b.Faulted())
            return;
        info.m_D1 = frequency;
        // The measured frequency is the nominal one plus the offset; without a valid offset the
        // nominal one is shown for both.
        info.m_D2 = sbf::IsDoNotUse(offset) ? double(frequency) : frequency + double(offset);
        info.m_I1 = baud;
        info.m_D3 = cn0 * 0.01;
        info.m_D4 = lockTime;
        static const wchar_t* const kLock[] = {L"Idle", L"Searching", L"Frame Searching", L"Locked"};
        // The lock number indexes the table: 3 is "Locked", and 4 or more is beyond it and becomes
        // "Error".
        info.m_T1 = lock >= 0 && lock <= 3 ? kLock[lock] : L"Error";
        // The placeholder is written only while the text is empty. Without this test, each tracker
        // block would wipe the state a decoder block had reported.
        if (info.m_T2.IsEmpty())
            info.m_T2 = CString(CLoadStr(IDS_DECODER_NONE));
        return;
    }
    const int decoder = b.U8(16), access = b.U8(17);
    const int year = b.I8(44), month = b.I8(45), day = b.I8(46);
    const CString service = b.Text(48, 20);
    if (b.Faulted())
        return;
    static const wchar_t* const kDecoder[] = {L"No signal", L"Searching", L"Locked"};
    info.m_T2.Format(L"%s - %s", decoder >= 0 && decoder <= 2 ? kDecoder[decoder] : L"Error",
                     access == 1 ? L"Access enabled" : L"Access disabled");
    // The value -128 in any part of the date means that there is none, and 1 January 2000 stands
    // in for it. Otherwise the year counts from 2000: 27 is 2027.
    if (year == -128 || month == -128 || day == -128)
        info.m_Time4 = COleDateTime(2000, 1, 1, 0, 0, 0);
    else
        info.m_Time4 = COleDateTime(year + 2000, month, day, 0, 0, 0);
    info.m_T13 = service;
}

void G2Altus::ParseAsciiIn(const sbf::Block& b)
{
    const int count = b.U16(18);
    // The text's length comes from the block itself, so the fault test below has to precede any
    // use of it.
    const CString text = b.Text(80, count);
    if (b.Faulted())
        return;
    // These are the modem's unasked notices, which reach the driver inside a binary block and not
    // as a reply line. An ended connection also starts a new one on a separate thread, so parsing
    // does not wait for the link to be set up.
    if (Holds(text, L"+MIPOPEN: 1,1,")) {
        m_WorkingData.m_Correction.m_LinkStatus = L"Connection established";
    } else if (Holds(text, L"+MIPSTAT: 1,")) {
        m_WorkingData.m_Correction.m_LinkStatus = L"Connection terminated";
        StartReconnect();
    }
}

// ---- The reconnection thread ----

void G2Altus::StartReconnect()
{
    // The lock guards m_ReconnectThread, which JoinReconnect joins as well. Passing 0 as the wait
    // time makes the shutdown test below a mere look at the event.
    std::lock_guard<std::mutex> guard(m_ReconnectLock);
    // One reconnection at a time: a second "connection ended" notice while
    // one runs changes nothing; none starts once the driver is ending.
    if (m_Reconnecting.load() || WaitForSingleObject(m_hShutdown, 0) == WAIT_OBJECT_0)
        return;
    // A thread that has finished stays joinable until it is joined, and assigning to a joinable
    // std::thread ends the program. The wait is short, because ReconnectMain clears m_Reconnecting
    // as its last step.
    if (m_ReconnectThread.joinable())
        m_ReconnectThread.join();
    // The flag is set before the thread exists. Set afterwards, it could overwrite the clearing
    // done by a quick thread and block all later reconnections.
    m_Reconnecting = 1;
    ++m_ReconnectStarts;
    m_ReconnectThread = std::thread([this] { ReconnectMain(); });
}

// Sets the data link up again as operation 2 does, on this thread: a wait
// window belongs to the user-interface thread, so none is shown. Nothing
// runs while a worker operation does or once the driver is ending.
void G2Altus::ReconnectMain()
{
    if (!IsWorkerRunning() && WaitForSingleObject(m_hShutdown, 0) != WAIT_OBJECT_0) {
        G2DataCorrection& c = m_WorkingData.m_Correction;
        // Host and port are put back after the operation because they may change while it runs:
        // ParseModem writes both when the modem answers its call command. The next connection
        // would otherwise use those values.
        const CString host = c.m_ServerHost;
        const unsigned short port = c.m_ServerPort;
        RunOperationBody(2);
        c.m_ServerHost = host;
        c.m_ServerPort = port;
    }
    // Reached also when the operation was skipped; were the flag left set, StartReconnect would
    // refuse from then on.
    m_Reconnecting = 0;
}

// Waits with the lock held, so no new thread can start meanwhile; code run by ReconnectMain must
// therefore not take m_ReconnectLock. For a final stop m_hShutdown has to be set first, or a later
// notice could start another thread after this join.
void G2Altus::JoinReconnect()
{
    std::lock_guard<std::mutex> guard(m_ReconnectLock);
    if (m_ReconnectThread.joinable())
        m_ReconnectThread.join();
}

// ---- Text lines ----

int G2Altus::ParseText(const CString& line, int& status)
{
    // A line is understood together with the command still waiting for its answer. The line goes
    // through the parsers in turn, and they do not exclude each other: a later one may raise the
    // result to 1 or change the status set earlier.
    CString pending = PendingText();
    pending.TrimRight(L"\r\n");
    // The verdict is carried from line to line, since a reply can span several. It must be stored
    // back before ParseListing runs, because that sets m_ReplyVerdict itself at the end of an
    // antenna listing and would be overwritten.
    int verdict = m_ReplyVerdict.load();
    int result = sbf::JudgeReplyLine(line, Holds(pending, L"lstAntennaInfo, Main"), verdict, status);
    m_ReplyVerdict = verdict;
    if (ParsePowerBoard(line, status))
        result = 1;
    if (ParseModem(line, pending, status))
        result = 1;
    if (m_SourceTableMode.load() == 1) {
        // A caster line overrides the result in both directions: 0 for a line of the source table
        // keeps the wait open even if an earlier parser returned 1. With -1 the line is not the
        // caster's and the result stands.
        const int caster = ParseCaster(line, status);
        if (caster >= 0)
            result = caster;
    }
    // These two store values and may set the status, but they do not end the wait: the result
    // stays as the parsers above left it.
    ParseBody(line, pending, status);
    ParseListing(line, pending, status);
    if (ParseRadio(line, pending, status))
        result = 1;
    return result;
}

int G2Altus::ParsePowerBoard(const CString& line, int& status)
{
    struct Board {
        const wchar_t* Tag;
        int Slot;
        int Kind;   // 0 capacity and voltage, 1 voltage only, 2 the "@BS," form
    };
    // "@BD," and "@BS," share slot 2, so whichever line comes last is shown there.
    static const Board kBoards[] = {{L"@BA,", 0, 0}, {L"@BB,", 1, 0}, {L"@BD,", 2, 1}, {L"@BS,", 2, 2}};
    int result = 0;
    for (const Board& board : kBoards) {
        if (!Holds(line, board.Tag))
            continue;
        double full = 0, left = 0, millivolts = 0;
        int state = 0;
        CString text;
        // The voltage-only form has its voltage in field 2 and state in field 3. The others give
        // full and remaining capacity in 2 and 3, the voltage in 4 and the state in 6.
        if (board.Kind == 1) {
            GetFieldDouble(line, 2, millivolts);
            GetFieldInt(line, 3, state);
        } else {
            GetFieldDouble(line, 2, full);
            GetFieldDouble(line, 3, left);
            GetFieldDouble(line, 4, millivolts);
            GetFieldInt(line, 6, state);
        }
        if (state == 0) {
            text = L"Not Present";
        } else {
            // State 1 is in use and any other non-zero state is standing by. With full 100, left
            // 80, 7400 mV and state 1, slot 0 reads "7.4 V (80%) In Use".
            const wchar_t* word = state == 1 ? L"In Use" : L"Stand By";
            // A battery that reports no capacity shows 0 %, not a division by 0.
            const double percent = full > 0.0 ? left / full * 100.0 : 0.0;
            if (board.Kind == 0)
                text.Format(L"%.1f V (%.0f%%) %s", millivolts * 0.001, percent, word);
            else if (board.Kind == 1)
                text.Format(L"%.1f V %s", millivolts * 0.001, word);
            else
                text.Format(L"%.1f V (%%%.0f) %s", millivolts * 0.001, percent, word);
        }
        m_Hardware.m_GroupA[board.Slot] = text;
        status = 0;
        result = 1;
    }
    return result;
}

int G2Altus::ParseModem(const CString& line, const CString& pending, int& status)
{
    // Returns 1 when the line belongs to a modem command, with the status telling success (0) or
    // failure (1). The first matching test wins, so the specific pairs come before the general
    // "ERROR" test at the end.
    G2DataCorrection& c = m_WorkingData.m_Correction;
    const CString connected = CString(CLoadStr(IDS_MODEM_CONNECTED));
    if (Holds(line, L"@PS,")) {
        status = 0;
        return 1;
    }
    // For these commands a bare "OK" is the whole answer. Commands whose data line matters, such
    // as at+csq, are left out and handled below. The search is case-sensitive, so the commands
    // have to be sent in lower case to be recognised.
    static const wchar_t* const kOkCommands[] = {L"+++",      L"at+cgact",   L"at*e2est", L"at*e2ips",
                                                 L"at+cgdcont", L"at*e2ipa", L"at*enad",  L"ate",
                                                 L"at+mipclose", L"at+mpauth", L"at+mipconf"};
    if (Holds(line, L"OK"))
        for (const wchar_t* command : kOkCommands)
            if (Holds(pending, command)) {
                status = 0;
                return 1;
            }
    if (Holds(pending, L"at+cpin") && Holds(line, L"+CPIN:")) {
        std::lock_guard<std::mutex> guard(m_StateLock);
        m_CpinReply = line;
        status = 0;
        return 1;
    }
    if (Holds(line, L"CONNECT") && Holds(pending, L"at*e2ipo")) {
        c.m_LinkStatus = connected;
        status = 0;
        return 1;
    }
    // This answer takes two lines: the first delivers the quality and is remembered in
    // m_SignalQuality, the "OK" that follows judges it. The status is left alone on the first
    // line, as success is not yet known.
    if ((Holds(line, L"+CSQ:") || Holds(line, L"+csq:") || Holds(line, L"OK")) && Holds(pending, L"at+csq")) {
        if (Holds(line, L"+CSQ:") || Holds(line, L"+csq:")) {
            CString fields = line;
            // With the colon made a separator, "+CSQ: 17,99" has 17 as its second field.
            fields.Replace(L':', L',');
            int quality = 0;
            GetFieldInt(fields, 2, quality);
            m_SignalQuality = quality;
        }
        if (Holds(line, L"OK")) {
            const int quality = m_SignalQuality.load();
            // Usable values run from 1 to 31, so 17 succeeds while 0 and 99 count as no signal.
            if (quality >= 1 && quality <= 31) {
                status = 0;
            } else {
                c.m_LinkStatus = L"No signal";
                status = 1;
            }
        }
        return 1;
    }
    // The module's name is kept as a kind because the kinds place the address differently in the
    // later +MIPCALL answer. An unlisted module leaves both kind and status as they were.
    if (Holds(line, L"OEM Module") && Holds(pending, L"ati7")) {
        if (Holds(line, L"G24")) {
            m_ModemKind = 2;
            status = 0;
        } else if (Holds(line, L"C24")) {
            m_ModemKind = 3;
            status = 0;
        } else if (Holds(line, L"H24")) {
            m_ModemKind = 4;
            status = 0;
        }
        return 1;
    }
    if (Holds(line, L"+MIPCALL:") && Holds(pending, L"at+mipcall=")) {
        // Kind 2 gives the address as field 2 with blanks around it, kind 4 as field 4 in quotes.
        // For other kinds the line is not taken as an answer. The port is not in the reply and
        // comes from the profile.
        const int kind = m_ModemKind.load();
        if (kind != 2 && kind != 4)
            return 0;
        CString fields = line;
        fields.Replace(L':', L',');
        CString address;
        if (kind == 2 && GetField(fields, 2, address))
            c.m_ServerHost = WithoutBlanks(address);
        else if (kind == 4 && GetField(fields, 4, address))
            c.m_ServerHost = WithoutQuotes(address);
        c.m_ServerPort = static_cast<unsigned short>(Profile()->Network.Port);
        status = 0;
        return 1;
    }
    // Opening a connection is confirmed by the modem's "1,1" notice. When the command names the
    // all-zero address, a plain "OK" is accepted in its place.
    if ((Holds(line, L"+MIPODM: 1,1") && Holds(pending, L"at+mipodm=")) ||
        (Holds(line, L"OK") && Holds(pending, L"at+mipodm=") && Holds(pending, L"0.0.0.0")) ||
        (Holds(line, L"+MIPOPEN: 1,1") && Holds(pending, L"at+mipopen=")) ||
        (Holds(line, L"OK") && Holds(pending, L"at+mipopen=") && Holds(pending, L"0.0.0.0"))) {
        c.m_LinkStatus = connected;
        status = 0;
        return 1;
    }
    // Applies whatever command is pending, which is why it must stay behind the tests for
    // particular answers.
    if (Holds(line, L"ERROR")) {
        c.m_LinkStatus = L"Connection error";
        status = 1;
        return 1;
    }
    return 0;
}

int G2Altus::ParseCaster(const CString& line, int& status)
{
    // -1 means not a caster line, 0 a line of a table still being received, and 1 the end of the
    // wait. The table is cleared at its header line, so entries of an earlier request do not mix
    // with the new ones.
    int result = -1;
    if (Begins(line, L"SOURCETABLE")) {
        m_pModemInternet->ClearSourceTable();
        result = 0;
    } else if (Begins(line, L"STR;")) {
        m_pModemInternet->AddSourceTableLine(line);
        result = 0;
    } else if (Begins(line, L"ENDSOURCETABLE")) {
        status = 0;
        result = 1;
    }
    if (Begins(line, L"ICY 200 OK")) {
        status = 0;
        result = 1;
    } else if (Begins(line, L"ERROR")) {
        // The caster's own words are kept for the wait that failed, so they can be shown as its
        // reason.
        GnssServices::Get().SetWaitError(line);
        status = 1;
        result = 1;
    }
    return result;
}

void G2Altus::ParseBody(const CString& line, const CString& pending, int& status)
{
    // Each test below asks for both the word in the line and the matching pending command, so an
    // echo or a line that belongs to another command does not change a setting.
    G2DataLBandConfig& lband = m_LBandConfig;
    if (Holds(line, L"ReceiverCapabilities,") && Holds(pending, L"getReceiverCapabilities")) {
        m_ReceiverSystems = MaskOfWords(
            line, {{L"GPSL1", 4}, {L"GLOL1", 8}, {L"GAL", 0x10}, {L"CMP", 0x20}, {L"BDS", 0x20}, {L"GEOL1", 0x40}});
        status = 0;
    }
    if (Holds(line, L"DataInOut") && Holds(pending, L"getDataInOut")) {
        const CString port = Field(line, 2);
        // Ports other than these three give -1 and are ignored; the index selects the entry in
        // m_PortIn and m_PortOut.
        const int index = Holds(port, L"COM1") ? 0 : Holds(port, L"COM2") ? 1 : Holds(port, L"COM3") ? 2 : -1;
        if (index >= 0) {
            CString value;
            std::lock_guard<std::mutex> guard(m_StateLock);
            if (GetField(line, 3, value))
                m_PortIn[index] = Narrow(value.Trim());
            if (GetField(line, 4, value))
                m_PortOut[index] = Narrow(value.Trim());
        }
    }
    const bool beams = Holds(pending, L"lstLBandBeams");
    const bool userBeams = Holds(pending, L"getLBandBeams");
    if ((beams || userBeams) && CountFields(line) == 7 && WithoutBlanks(Field(line, 1)) == L"LBandBeams") {
        const CString id = WithoutBlanks(Field(line, 2));
        // The general listing is filtered to ids of the form "LBAS1|...", while the user listing
        // accepts exactly the three user slots.
        const bool matches = beams ? Holds(id, L"LBAS1|") : (id == L"User1" || id == L"User2" || id == L"User3");
        double frequency = 0;
        CString baudText, name;
        // The beam is added only if all three fields could be read. Removing blanks and the word
        // "baud" lets "1200 baud" and "baud1200" both give 1200.
        if (matches && GetFieldDouble(line, 3, frequency) && GetField(line, 4, baudText) && GetField(line, 5, name)) {
            baudText.Remove(L' ');
            baudText.Replace(L"baud", L"");
            name.Remove(L' ');
            name.Remove(L'"');
            // The id without blanks: it is compared so and sent back.
            int baud = 0;
            if (vl::num::TruncateToInt(LeadingNumber(baudText), baud))
                lband.AddBeam(name, frequency, baud, id);
        }
    }
    if (Holds(line, L"LBandSelectMode") && Holds(pending, L"getLBandSelectMode")) {
        // The selected beam is stored as its index in the list, so the beams have to be listed
        // before this reply is parsed. If no id matches, the previous selection stays.
        const CString id = WithoutBlanks(Field(line, 4));
        for (int i = 0; i < lband.GetBeamCount(); ++i)
            if (lband.GetBeamAt(i)->m_Text == id)
                lband.m_Value5 = i;
    }
    if (Holds(line, L"LBAS1PPPConfig") && Holds(pending, L"getLBAS1PPPConfig")) {
        const CString level = WithoutBlanks(Field(line, 2));
        lband.m_Value8 = level == L"APEX" ? 1 : level == L"STANDARD" ? 2 : 0;
    }
    if (Holds(line, L"PPPDatumOffset") && Holds(pending, L"getPPPDatumOffset")) {
        CString mode;
        if (GetField(line, 2, mode)) {
            // Fields 3 to 5 go to elements 1 to 3; element 0 is not touched here.
            for (int i = 0; i < 3; ++i)
                GetFieldDouble(line, 3 + i, lband.m_Value11[1 + i]);
            mode.MakeLower();
            mode.Remove(L' ');
            lband.m_Value9 = mode == L"auto" ? 1 : mode == L"manual" ? 2 : 0;
        }
    }
    if (Holds(line, L"PPPAutoSeed") && Holds(pending, L"getPPPAutoSeed")) {
        CString seed = Field(line, 2);
        seed.MakeLower();
        seed.Remove(L' ');
        // The value works as two flags, 1 for dgps and 2 for rtkfixed, so both together give 3.
        // Lower case and removed blanks make "DGPS + RTKFixed" match; any other text gives 0.
        lband.m_Value7 = seed == L"dgps" ? 1 : seed == L"rtkfixed" ? 2 : seed == L"dgps+rtkfixed" ? 3 : 0;
    }
    if (Holds(line, L"LBAS1AccessCtrl") && Holds(pending, L"getLBAS1AccessCtrl")) {
        CString access = Field(line, 2);
        access.TrimLeft();
        lband.m_Texts[1] = WithoutQuotes(access);
    }
    if (Holds(line, L"PVTMode") && Holds(pending, L"getPVTMode")) {
        CString mode = Field(line, 3);
        mode.Trim();
        {
            std::lock_guard<std::mutex> guard(m_StateLock);
            m_PvtMode = mode;
        }
        lband.m_Value2[2] = Holds(mode, L"PPP") ? 1 : 0;
    }
    if (Holds(line, L"StaticPosGeodetic") && Holds(pending, L"getStaticPosGeodetic")) {
        std::lock_guard<std::mutex> guard(m_StateLock);
        GetFieldDouble(line, 3, m_StaticPosition.m_Latitude);
        GetFieldDouble(line, 4, m_StaticPosition.m_Longitude);
        GetFieldDouble(line, 5, m_StaticPosition.m_Height);
    }
    if (Holds(line, L"SatelliteTracking") && Holds(pending, L"getSatelliteTracking")) {
        CString list;
        if (GetField(line, 2, list)) {
            list.Trim();
            {
                std::lock_guard<std::mutex> guard(m_StateLock);
                m_TrackedList = list;
            }
            // The setting is replaced as a whole, so a system missing from the list loses its bit:
            // a list with "+G" and "+R" entries gives 4 + 8 = 12.
            m_ConstellationSettings =
                MaskOfWords(list, {{L"+G", 4}, {L"+R", 8}, {L"+E", 0x10}, {L"+C", 0x20}, {L"+S", 0x40}});
            status = 0;
        }
    }
}

void G2Altus::ParseListing(const CString& line, const CString& pending, int& status)
{
    if (Holds(pending, L"lstInternalFile, Permissions") && Holds(line, L"val=\"1\"")) {
        // Permissions come spread over several lines, so the bits are added to those already
        // found. Nothing here clears them.
        m_EnabledSystems |=
            MaskOfWords(line, {{L"<glo", 8}, {L"<gal", 0x10}, {L"<cmp", 0x20}, {L"<bds", 0x20}, {L"<geol5", 0x40}});
        status = 0;
    }
    if ((Begins(line, L"VeriposAccess,") || Begins(line, L"-LBAS1-Access,")) &&
        Holds(pending, L"lstInternalFile, LBAS1Access")) {
        if (m_pConfig)
            m_pConfig->ChangeActiveModel([](GNSSModelRecord& m) { m.LinkModes |= 0x200; });
        m_LBandConfig.m_Texts[1] = Field(line, 2);
        CString subscription = Field(line, 3);
        // The text "/cpx" in this field is a closing tag and not a name, which means that no
        // subscription is entered.
        if (Holds(subscription, L"/cpx"))
            subscription = L"None";
        m_LBandConfig.m_Texts[2] = subscription;
        status = 0;
    }
    if (Holds(line, L"augm_data_dec") && Holds(pending, L"lstInternalFile, Identification")) {
        const int i = line.Find(L"userid=");
        // The attribute runs up to the next blank. From userid="AB12" the '=' becomes a comma, and
        // field 2 without its quotes is AB12. Without a blank after it nothing is stored.
        const int j = i > 0 ? line.Find(L' ', i) : -1;
        if (i > 0 && j > 0) {
            CString piece = line.Mid(i, j - i);
            piece.Replace(L'=', L',');
            m_LBandConfig.m_Texts[0] = WithoutQuotes(Field(piece, 2));
            status = 0;
        }
    }
    if (Holds(pending, L"lstAntennaInfo, Main")) {
        // The antenna's description arrives over several lines and is collected in members: the
        // opening tag resets them, the id line gives the name, two offset lines give the offsets,
        // and the closing tag judges the whole.
        std::lock_guard<std::mutex> guard(m_StateLock);
        if (Holds(line, L"<AntennaInfo")) {
            m_AntennaName.Empty();
            m_AntennaOffset[0] = m_AntennaOffset[1] = 0.0;
            m_AntennaSeen[0] = m_AntennaSeen[1] = 0;
        } else if (Holds(line, L"Antenna ID=")) {
            CString copy = line;
            copy.Replace(L'=', L',');
            copy.TrimRight(L"/>");
            copy.Remove(L'"');
            m_AntennaName = Field(copy, 2);
        } else if (Holds(line, L"<offset north")) {
            CString copy = ListingFields(line);
            // TrimRight takes a set of characters, so "/>", ">" and "/" are all removed. In
            // <offset north="0" east="0" up="0.1"/> the third attribute's value is then field 7,
            // 0.1.
            copy.TrimRight(L"/>");
            CString value;
            if (GetField(copy, 7, value)) {
                const double offset = LeadingNumber(value);
                // The seen flags, not the values, tell which slot is free, since an offset of 0.0
                // is valid. A third offset line clears both slots, so a listing with exactly three
                // ends in verdict 1.
                if (!m_AntennaSeen[0]) {
                    m_AntennaSeen[0] = 1;
                    m_AntennaOffset[0] = offset;
                } else if (!m_AntennaSeen[1]) {
                    m_AntennaSeen[1] = 1;
                    m_AntennaOffset[1] = offset;
                } else {
                    m_AntennaSeen[0] = m_AntennaSeen[1] = 0;
                    m_AntennaOffset[0] = m_AntennaOffset[1] = 0.0;
                }
            }
        } else if (Holds(line, L"</AntennaInfo>")) {
            // The verdict is 0 only with a name and both offsets. ParseText has already judged
            // this closing line, so the value takes effect with the next line.
            m_ReplyVerdict = !m_AntennaName.IsEmpty() && m_AntennaSeen[0] && m_AntennaSeen[1] ? 0 : 1;
        }
    }
    if (Holds(line, L"FileNaming") && Holds(pending, L"getFileNaming")) {
        CString type, name;
        if (GetField(line, 3, type) && GetField(line, 4, name)) {
            std::lock_guard<std::mutex> guard(m_StateLock);
            m_NamingType = Narrow(WithoutBlanks(type));
            m_NamingName = Narrow(WithoutQuotes(WithoutBlanks(name)));
        }
    }
    if (Holds(line, L"<Disk ")) {
        const CString fields = ListingFields(line);
        unsigned long long total = 0, free = 0;
        const CString totalText = Field(fields, 5), freeText = Field(fields, 7);
        total = std::wcstoull(static_cast<LPCTSTR>(totalText), nullptr, 10);
        free = std::wcstoull(static_cast<LPCTSTR>(freeText), nullptr, 10);
        // Shifting by 10 turns bytes into units of 1024: 1048576 becomes 1024.
        m_FileList.SetTotalSpace(static_cast<long long>(total >> 10));
        m_FileList.SetFreeSpace(static_cast<long long>(free >> 10));
        // The disk line opens a new listing, so the old files are dropped here and the file lines
        // that follow are added to an empty list.
        m_FileList.RemoveAll();
        // The listing gives names and sizes only: the file list shows those.
        m_FileList.m_Columns = 1 | 2;
    }
    if (Holds(line, L"<File ")) {
        // The name, size and current mark are fields 3, 5 and 7. A size of 5000 bytes gives 4, and
        // a file below 1024 bytes gives 0.
        const CString fields = ListingFields(line);
        G2DataFile file;
        file.m_Name = Field(fields, 3);
        // In units of 1024 bytes; a size beyond an int of them is left 0.
        const long long kilobytes = std::wcstoll(static_cast<LPCTSTR>(Field(fields, 5)), nullptr, 10) / 1024;
        if (!vl::num::NarrowToInt(kilobytes, file.m_Size))
            file.m_Size = 0;
        file.m_Current = Field(fields, 7) == L"yes" ? 1 : 0;
        m_FileList.AddFile(file);
    }
}

int G2Altus::ParseRadio(const CString& line, const CString& pending, int& status)
{
    // This test has to come before the one for "CH", because "CH?" begins with those letters too.
    // The answer holds the current channel, and the list of channels 1 to 20 is built anew before
    // it is selected; a number outside the list gives status 1.
    if (Begins(pending, L"CH?")) {
        m_RadioConfig.Reset();
        // A channel number beyond int selects no channel.
        int selected = 0;
        vl::num::TruncateToInt(LeadingNumber(line), selected);
        for (int i = 1; i <= 20; ++i) {
            CString name;
            name.Format(L"%d", i);
            m_RadioConfig.AddChannel(i, name, 0.0, 0);
        }
        status = m_RadioConfig.SelectChannel(selected) ? 0 : 1;
        return 1;
    }
    if (Begins(pending, L"CH")) {
        int asked = 0, answered = 0;
        // The radio confirms a change by repeating the channel: "CH5" answered by "5" succeeds. An
        // answer without a number reads as 0 and so fails for channel 5.
        status = vl::num::TruncateToInt(LeadingNumber(pending.Mid(2)), asked) && vl::num::TruncateToInt(LeadingNumber(line), answered) &&
                         asked == answered
                     ? 0
                     : 1;
        return 1;
    }
    return 0;
}
