// The extended SET/GET receivers' frames read: "@GNSS" replies judged
// against the awaited command and their values stored, "@GEREF", "@GEVCV"
// and the sensor and L-band status lines, NMEA sentences, "#BESTPOSA" text
// logs, and the BESTPOS and REFSTATION binary logs of the GNSS board.
#include "G2Kestrin2.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <cmath>
#include <cstdlib>

using namespace kestrin2;

namespace {

// Fields count from 1, the log or sentence name being field 1. GetField's success flag is dropped,
// so a caller can tell an absent field only by testing the text for emptiness.
CString K2Field(LPCTSTR line, int n)
{
    CString out;
    G2ReplyFields::GetField(line, n, out);
    return out;
}

// The whole text must be a number: "12" passes, "12%" fails because one character is left over. A
// fraction or NaN fails the floor comparison, and the magnitude bound keeps the cast to int
// defined. On failure out keeps the caller's value.
bool K2Integer(const CString& text, int& out)
{
    std::size_t used = 0;
    double value = 0;
    if (text.IsEmpty() || !vl::num::ParseDouble(static_cast<LPCTSTR>(text), value, &used) ||
        used != std::size_t(text.GetLength()) || value != std::floor(value) || std::fabs(value) > 2147483647.0)
        return false;
    out = int(value);
    return true;
}

// Applies the same whole-text rule as K2Integer, but the parser writes straight into out. A false
// return can therefore leave out changed, and callers must use it only after true.
bool K2Number(const CString& text, double& out)
{
    std::size_t used = 0;
    return !text.IsEmpty() && vl::num::ParseDouble(static_cast<LPCTSTR>(text), out, &used) &&
           used == std::size_t(text.GetLength());
}

}   // namespace

double G2Kestrin2::ParseNmeaCoordinate(const CString& text, const CString& hemisphere)
{
    return NmeaTextToDegrees(text, hemisphere);
}

// The application's setting wins; the profile's mode counts only while no application object
// exists.
int G2Kestrin2::InstrumentKind()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetInstrumentType() : Profile()->Mode;
}

// The verdict is not handed to ParseBinary, so after a BESTPOS frame it still holds what the
// caller put there. Only REFSTATION sets it to 0, and the return value is 0 for every frame.
int G2Kestrin2::ParseBinaryLog(const BYTE* frame, int length, int& verdict)
{
    // BESTPOS as the smaller family reads it; REFSTATION names its station
    // for every model here.
    const int id = kestrin::BinaryMessageId(frame, length);
    ParseBinary(frame, length, true);
    if (id == kestrin::ID_REFSTATION)
        verdict = 0;
    return 0;
}

// Picks a reader by the first field. A line that nothing here claims leaves the verdict untouched,
// so the caller's initial value stands for "not judged".
int G2Kestrin2::ParseLine(const char* text, int length, int& verdict)
{
    // Latin-1 gives one character per received byte. This copy keeps its letter case because Wi-Fi
    // names need it; all matching is done on the upper-cased copy below.
    const CString original = CString::FromLatin1(std::string_view(text, std::size_t(length)));
    CString line = original;
    line.MakeUpper();
    const CString first = K2Field(line, 1);
    const CString pending = PendingCommand();
    G2Data& data = m_WorkingData;
    // Lines starting with "@" are settled entirely within this block. An unlisted name returns 0
    // and never reaches ParseTextLine at the end.
    if (first.Left(1) == L"@") {
        if (first == L"@GNSS") {
            const CString word = K2Field(line, 2);
            if (word == L"GET")
                return ParseGetReply(line, original, verdict);
            if (word == L"SET")
                return ParseSetReply(line, verdict);
            return kestrin::MatchLogReply(pending, line, verdict);
        }
        // The 21 characters compared are exactly the length of the reset reply, so anything
        // following the "OK" does not matter. No raw bytes go along, only the text.
        if (first == L"@GEREF" || line.Left(21) == L"@SET,NETWORK.RESET,OK")
            return ParseAtLine(line, nullptr, 0, verdict);
        // Fields 2 to 10 fill covariance elements 0 to 8 in order. The verdict becomes 0 without
        // checking that each of the nine was readable.
        if (first == L"@GEVCV") {
            for (int i = 0; i < 9; ++i)
                GetFieldDouble(line, 2 + i, data.m_Position.m_Covariance[i]);
            verdict = 0;
            return 0;
        }
        if (first == L"@GELBD")
            ParseLBandLine(line);
        else if (first == L"@GEPOSE")
            ParsePoseLine(line);
        else if (first == L"@GEINS")
            ParseInertialLine(line);
        else
            return 0;
        verdict = 0;
        return 0;
    }
    // m_PositionSource keeps the two text sources apart: 1 takes GGA, 0 takes BESTPOSA, so they
    // never overwrite each other's position. A GGA with other than 16 fields is dropped without a
    // verdict.
    if (first == L"$GPGGA" || first == L"$GNGGA") {
        if (m_PositionSource == 1 && CountFields(line) == 16) {
            ParseGga(line);
            verdict = 0;
        }
        return 0;
    }
    if (first.Left(9) == L"#BESTPOSA") {
        if (m_PositionSource == 0) {
            ParseBestPosText(line);
            verdict = 0;
        }
        return 0;
    }
    const unsigned model = ModelCode();
    // Only the sigmas are refreshed. Unlike GGA and ZDA, this sentence leaves the verdict alone
    // even when it is read.
    if (first == L"$GPGST" || first == L"$GNGST") {
        if (model != MODEL_KESTRIN_A && CountFields(line) == 10) {
            G2DataPosGeod& p = data.m_Position.m_Position;
            GetFieldDouble(line, 7, p.m_SigmaLatitude);
            GetFieldDouble(line, 8, p.m_SigmaLongitude);
            GetFieldDouble(line, 9, p.m_SigmaHeight);
        }
        return 0;
    }
    if (first == L"$GPZDA" || first == L"$GNZDA") {
        if (model != MODEL_KESTRIN_A && CountFields(line) == 8) {
            const CString time = K2Field(line, 2);
            int day = 0, month = 0, year = 0, hour = 0, minute = 0;
            double second = 0;
            const std::string t = time.ToUtf8();
            // The time splits by width: "123519.50" gives hour 12, minute 35 and second 19.5,
            // later cut to 19. The date fields are read only once all three parts of the time were
            // found.
            if (std::sscanf(t.c_str(), "%02d%02d%lf", &hour, &minute, &second) == 3 && GetFieldInt(line, 3, day) &&
                GetFieldInt(line, 4, month) && GetFieldInt(line, 5, year)) {
                COleDateTime when;
                // SetDateTime returns 0 for a valid date, so an impossible one such as month 13
                // never reaches the position. The verdict still becomes 0, since the sentence
                // itself was recognised.
                if (when.SetDateTime(year, month, day, hour, minute, int(second)) == 0)
                    data.m_Position.SetTime(when, 1);
            }
            verdict = 0;
        }
        return 0;
    }
    if (line.Left(21) == L"WRITE FILE SUCCESSFUL") {
        verdict = 0;
        return 1;
    }
    // The network module's lines, VTG, GSA, GSV and the relayed source
    // table as the smaller family reads them.
    return ParseTextLine(line, reinterpret_cast<const BYTE*>(text), length, verdict);
}

// The layout is name, GET, key, status, value, as in "@GNSS,GET,DEVICE.WIFI.STATUS,OK,CONNECT". A
// reply lacking any of fields 2 to 4 is ignored, with the verdict unchanged.
int G2Kestrin2::ParseGetReply(const CString& received, const CString& original, int& verdict)
{
    CString line = received;
    line.Replace(L";", L"/");
    CString key, status, value;
    // Here value only proves that field 2 exists; the real value is read from field 5 just below.
    if (!GetField(line, 2, value) || !GetField(line, 3, key) || !GetField(line, 4, status))
        return 0;
    value = K2Field(line, 5);
    if (status != L"OK") {
        verdict = 1;
    } else {
        CString kept = original;
        kept.Replace(L";", L"/");
        StoreKey(key, value, line, kept);
        // StoreKey must run first, because it advances m_WiFiScans. The first scan list then
        // yields verdict 2 and the second yields 0.
        verdict = key == L"DEVICE.WIFI.SCANLIST" && m_WiFiScans == 1 ? 2 : 0;
        CommitPosition(0, 0);
    }
    const CString pending = PendingCommand();
    // A refused key also returns 1 if it is the awaited one, with verdict 1. While a GETALL
    // command is pending, every reply that gets this far returns 1, whatever its key.
    return pending.Left(6) == L"GETALL" || pending == L"GET," + key ? 1 : 0;
}

// The value comes from the upper-cased line, so the literals compared here must be in capitals.
// Only the Wi-Fi scan list goes back to the original text.
void G2Kestrin2::StoreKey(const CString& key, const CString& value, const CString& line, const CString& original)
{
    G2DataHardware& hw = m_Hardware;
    int number = 0;
    static const struct {
        const wchar_t* Key;
        int Index;
    } kTexts[] = {{L"DEVICE.INFO.SERIAL", 0}, {L"DEVICE.INFO.HARDWARE_VER", 1}, {L"DEVICE.INFO.FIRMWARE_VER", 3},
                  {L"GPS.INFO.MODEL", 5},     {L"GPS.INFO.HARDWARE_VER", 6},    {L"GPS.INFO.FIRMWARE_VER", 8},
                  {L"ANTENNA.TYPE", 9}};
    // The loop does not end the method: GPS.INFO.MODEL is stored as text and then also selects the
    // board below, while the other keys of this table go on to StoreServiceKey.
    for (const auto& t : kTexts)
        if (key == t.Key)
            hw.m_GroupB[t.Index] = value;
    if (key == L"DEVICE.POWER_SOURCE") {
        hw.m_GroupA[0] = value;
    } else if (key == L"GPS.INFO.MODEL") {
        const unsigned model = ModelCode();
        const bool rover = InstrumentKind() == KIND_ROVER;
        const bool linkModel = IsBoardLinkModel(model);
        // The order of the tests matters: a name containing "NOVATEL" is taken first, then a
        // leading "P", then "BD" anywhere. A name matching none leaves the board kind and the
        // model record as they were.
        if (value.Find(L"NOVATEL") >= 0) {
            m_BoardKind = BOARD_NOVATEL;
            if (m_pConfig)
                m_pConfig->ChangeActiveModel([](GNSSModelRecord& m) { m.CorrectionFormats &= ~(0x1000 | 0x400); });
        } else if (value.Left(1) == L"P") {
            m_BoardKind = BOARD_P;
            if (m_pConfig)
                m_pConfig->ChangeActiveModel([linkModel, rover](GNSSModelRecord& m) {
                    if (linkModel)
                        m.LinkModes |= 0x8000 | 0x10000;
                    m.CorrectionFormats &= ~0x1000;
                    // For a rover this replaces the whole format mask, so the bit cleared just
                    // above matters only to other instrument kinds.
                    if (rover)
                        m.CorrectionFormats = 0x800;
                });
        } else if (value.Find(L"BD") >= 0) {
            m_BoardKind = BOARD_BD;
            if (m_pConfig)
                m_pConfig->ChangeActiveModel([linkModel, rover](GNSSModelRecord& m) {
                    if (linkModel)
                        m.LinkModes |= 0x2000;
                    m.CorrectionFormats &= ~0x400;
                    if (rover)
                        m.CorrectionFormats = 0x800;
                });
        }
    } else if (key == L"ANTENNA.HL1" || key == L"ANTENNA.HL2" || key == L"ANTENNA.H" || key == L"ANTENNA.R") {
        double measure = 0;
        if (K2Number(value, measure)) {
            const int index = key == L"ANTENNA.HL1" ? 0 : key == L"ANTENNA.HL2" ? 1 : key == L"ANTENNA.H" ? 2 : 3;
            // The reply counts in tenths of the stored unit: 1530 becomes 153.0. Text that is not
            // a number keeps the earlier measure.
            m_AntennaMeasures[index] = measure * 0.1;
        }
    } else if (key == L"DEVICE.POWER_LEVEL") {
        // A single level "80" is shown as "80%". Two batteries arrive as "75|60" and become "A:75%
        // B:60%"; if one half is unreadable it shows as 0, and if both are, the old text stays.
        if (value.Find(L'|') < 0) {
            hw.m_GroupA[1] = value + L"%";
        } else {
            CString parts = value;
            parts.Replace(L"|", L",");
            int a = 0, b = 0;
            const bool hasA = K2Integer(K2Field(parts, 1), a);
            const bool hasB = K2Integer(K2Field(parts, 2), b);
            if (hasA || hasB) {
                CString text;
                text.Format(L"A:%d%% B:%d%%", hasA ? a : 0, hasB ? b : 0);
                hw.m_GroupA[1] = text;
            }
        }
    } else if (key == L"DEVICE.AVAILABLE_DATALINK") {
        // Collects the link bits to remove, one group per name not found. With "UHF|BLUE" the mask
        // is 0x4008 | 0x2 = 0x400A. Bits are only cleared here, so a listed link is not switched
        // on by this reply.
        int clear = 0;
        if (value.Find(L"NETWORK") < 0)
            clear |= 0x4008;
        if (value.Find(L"UHF") < 0)
            clear |= 0x4;
        if (value.Find(L"EXT") < 0)
            clear |= 0x2;
        if (value.Find(L"BLUE") < 0)
            clear |= 0x400;
        if (m_pConfig)
            m_pConfig->ChangeActiveModel([clear](GNSSModelRecord& m) { m.LinkModes &= ~clear; });
    } else if (key == L"GPS.INFO.FUNCTIONALITY") {
        // Both names must be present to keep these bits. They are the same two that a "P" board
        // sets for link models, so whichever of the two replies comes later decides.
        if ((value.Find(L"L2_L5") < 0 || value.Find(L"ATLAS_LBAND") < 0) && m_pConfig)
            m_pConfig->ChangeActiveModel([](GNSSModelRecord& m) { m.LinkModes &= ~(0x8000 | 0x10000); });
    } else if (key == L"GPS.BASE.POSITION" || key == L"DEVICE.SYS_MODE" || key == L"DEVICE.CUR_DATALINK" ||
               key == L"DEVICE.RECORD.STATUS" || key == L"EXTERNAL.BAUD" || key == L"GPS.REFSTATION.ANTENNA_TYPE") {
        // Read as the smaller family reads them.
        StoreGetValue(key, value, line);
    } else if (key == L"DEVICE.RECORD.POINTNAME") {
        SetRecordFileName(value);
    } else if (key == L"DISK.TYPE") {
        m_CardKind = value == L"INTERNAL" ? 2 : value == L"SDCARD" ? 1 : 0;
    } else if (key == L"DISK.INT_FREESPACE" || key == L"DISK.INT_TOTALSPACE" || key == L"DISK.SD_FREESPACE" ||
               key == L"DISK.SD_TOTALSPACE" || key == L"DISK.FREESPACE" || key == L"DISK.TOTALSPACE") {
        if (K2Integer(value, number)) {
            const bool free = key.Find(L"FREE") >= 0;
            const bool both = key == L"DISK.FREESPACE" || key == L"DISK.TOTALSPACE";
            // A key without a store name writes both stores: DISK.FREESPACE sets m_InternalFree
            // and m_CardFree alike, whereas DISK.SD_FREESPACE sets only the latter.
            if (both || key.Find(L"INT_") >= 0)
                (free ? m_InternalFree : m_InternalTotal) = number;
            if (both || key.Find(L"SD_") >= 0)
                (free ? m_CardFree : m_CardTotal) = number;
        }
    } else if (key == L"DEVICE.LOGLIST") {
        // Turns "GGA:1|GSA:5" into "GGA,1,GSA,5", so that pair i sits in fields 2i+1 and 2i+2. A
        // rate is taken only when the name stands at its place in kNames; kMember then maps that
        // place to the index in m_NmeaRates.
        CString list = value;
        list.Replace(L":", L",");
        list.Replace(L"|", L",");
        static const wchar_t* const kNames[] = {L"GGA", L"GSA", L"GSV", L"ZDA", L"GST", L"GLL", L"RMC", L"VTG"};
        static const int kMember[] = {1, 2, 3, 0, 6, 5, 7, 4};   // ZDA GGA GSA GSV VTG GLL GST RMC
        for (int i = 0; i < 8; ++i) {
            int interval = 0;
            if (K2Field(list, 2 * i + 1) == kNames[i] && K2Integer(K2Field(list, 2 * i + 2), interval))
                m_NmeaRates[kMember[i]] = IntervalToRateCode(interval);
        }
    } else if (key == L"GPS.GLONASS" || key == L"GPS.GALILEO" || key == L"GPS.BEIDOU" || key == L"GPS.SBAS") {
        const int bit = key == L"GPS.GLONASS" ? 8 : key == L"GPS.GALILEO" ? 0x10 : key == L"GPS.BEIDOU" ? 0x20 : 0x40;
        if (value == L"ENABLE")
            m_ConstellationMask |= bit;
    } else if (key.Left(6) == L"RADIO." || key.Left(8) == L"NETWORK.") {
        StoreRadioKey(key, value);
    } else if (key == L"DEVICE.WIFI.STATUS") {
        m_WiFiConnected = value == L"CONNECT" ? 1 : 0;
    } else if (key == L"DEVICE.WIFI.SCANLIST") {
        // Each reply empties the list, but only the second one fills it, matching the verdict 2
        // that ParseGetReply gives after the first.
        m_WiFiList.RemoveAll();
        if (++m_WiFiScans == 2) {
            CString names = K2Field(original, 5);
            names.Replace(L"|", L",");
            const int n = CountFields(names);
            for (int i = 1; i <= n; ++i) {
                const CString name = K2Field(names, i);
                bool plain = !name.IsEmpty();
                // Names holding any character from 0x7F up are left out. As each byte became one
                // character, a UTF-8 name with an accented letter fails this test.
                for (int c = 0; c < name.GetLength(); ++c)
                    plain = plain && name[c] < 0x7F;
                if (plain)
                    m_WiFiList.AddNetwork(name);
            }
        }
    } else {
        StoreServiceKey(key, value);
    }
}

// The height is built in steps, and the baseline and commit come after the last of them so that
// both see the finished position.
void G2Kestrin2::ParseGga(const CString& line)
{
    G2Data& data = m_WorkingData;
    G2DataPosition& pos = data.m_Position;
    int quality = 0;
    GetFieldInt(line, 7, quality);
    switch (quality) {
    case 1: case 7: pos.m_SolutionType = G2_SOLUTION_AUTONOMOUS; break;
    case 2: pos.m_SolutionType = G2_SOLUTION_DIFFERENTIAL; break;
    case 3: case 4: pos.m_SolutionType = G2_SOLUTION_FIXED; break;
    case 5: pos.m_SolutionType = G2_SOLUTION_FLOAT; break;
    case 9: pos.m_SolutionType = G2_SOLUTION_SBAS; break;
    default: pos.m_SolutionType = G2_SOLUTION_NONE; break;
    }
    int used = 0;
    if (GetFieldInt(line, 8, used))
        data.m_Satellites.m_UsedCount = used;
    const CString lat = K2Field(line, 3), north = K2Field(line, 4), lon = K2Field(line, 5), east = K2Field(line, 6);
    // A coordinate is replaced only when its hemisphere letter came with it; otherwise the
    // previous one stays.
    if (!lat.IsEmpty() && !north.IsEmpty())
        pos.m_Position.m_Latitude = ParseNmeaCoordinate(lat, north);
    if (!lon.IsEmpty() && !east.IsEmpty())
        pos.m_Position.m_Longitude = ParseNmeaCoordinate(lon, east);
    GetFieldDouble(line, 10, pos.m_Position.m_Height);
    if (m_DatumShift == 1)
        ApplyServiceDatum(pos.m_Position.m_Latitude, pos.m_Position.m_Longitude, pos.m_Position.m_Height);
    double separation = 0;
    // Field 10 is height above mean sea level, so the geoid separation is added and the antenna
    // height taken off: 100.0 + 20.5 - 2.0 = 118.5. Without field 12 the separation step is
    // skipped.
    if (GetFieldDouble(line, 12, separation))
        pos.m_Position.m_Height += separation;
    const double antenna = AntennaHeightOf(1);
    pos.m_Position.m_Height -= antenna;
    pos.m_AntennaHeight = antenna;
    pos.m_AntennaHeightKind = 1;
    kestrin::UpdateBaseline(data, data.m_Correction.m_StationPosition, LinkOn());
    double age = -1;
    if (!GetFieldDouble(line, 14, age))
        age = -1;
    G2DataCorrection& c = data.m_Correction;
    // The age grows between corrections and falls when one arrives, so an age not above the
    // rounded previous one counts as a new message: 2.0 then 1.0 counts, 1.0 then 2.0 does not.
    // After a gap the stored -1 rounds to -1, so the first age is not counted. The comparison must
    // precede the assignment below.
    if (age > 0.1 && RoverOnLink() && age <= std::floor(c.m_Age + 0.5))
        ++c.m_MessageCount;
    c.m_Age = age;
    CString station;
    if (GetField(line, 15, station))
        c.m_StationId = station;
    CommitPosition(1, 0);
    data.m_Satellites.ExpireSystems();
}

void G2Kestrin2::ParseBestPosText(const CString& received)
{
    const int comma = received.Find(L',');
    const int semicolon = received.Find(L';');
    // This also covers a missing semicolon, as -1 is below any valid comma position.
    if (comma < 0 || semicolon < comma)
        return;
    // Field 1 stays the log name; the header up to ";" goes.
    const CString line = received.Left(comma + 1) + received.Mid(semicolon + 1);
    G2Data& data = m_WorkingData;
    G2DataPosition& pos = data.m_Position;
    const CString status = K2Field(line, 2), type = K2Field(line, 3);
    GetFieldDouble(line, 4, pos.m_Position.m_Latitude);
    GetFieldDouble(line, 5, pos.m_Position.m_Longitude);
    double height = 0;
    GetFieldDouble(line, 6, height);
    GetFieldDouble(line, 9, pos.m_Position.m_SigmaLatitude);
    GetFieldDouble(line, 10, pos.m_Position.m_SigmaLongitude);
    GetFieldDouble(line, 11, pos.m_Position.m_SigmaHeight);
    CString station = K2Field(line, 12);
    // The log puts the station name in quotes, which must not become part of the stored
    // identifier.
    station.Remove(L'"');
    data.m_Correction.m_StationId = station;
    GetFieldDouble(line, 13, data.m_Correction.m_Age);
    int used = 0;
    if (GetFieldInt(line, 16, used))
        data.m_Satellites.m_UsedCount = used;
    const double antenna = AntennaHeightOf(1);
    pos.m_Position.m_Height = height - antenna;
    pos.m_AntennaHeight = antenna;
    pos.m_AntennaHeightKind = 1;
    static const struct {
        const wchar_t* Name;
        int Solution;
    } kTypes[] = {{L"FIXEDPOS", 8},          {L"SINGLE", 8},          {L"PSRDIFF", 0x20},
                  {L"L1_FLOAT", 0x800},      {L"IONOFREE_FLOAT", 0x800}, {L"NARROW_FLOAT", 0x800},
                  {L"L1_INT", 0x8000},       {L"WIDE_INT", 0x8000},   {L"NARROW_INT", 0x8000},
                  {L"WAAS", 0x40},           {L"PPP_CONVERGING", 0x400}, {L"PPP", 0x1000},
                  {L"PPP_BASIC_CONVERGING", 0x100}, {L"PPP_BASIC", 0x200}};
    // Set before the search, so a type missing from the table ends as no solution instead of
    // keeping the previous log's type. Names must match in full: "PPP" does not catch "PPP_BASIC".
    pos.m_SolutionType = G2_SOLUTION_NONE;
    for (const auto& t : kTypes)
        if (type == t.Name)
            pos.m_SolutionType = t.Solution;
    // Has to follow the table search, which would otherwise write its solution type over the
    // result. The baseline update and the commit still run for such a log.
    if (status != L"SOL_COMPUTED")
        data.SetNoSolution();
    kestrin::UpdateBaseline(data, data.m_Correction.m_StationPosition, LinkOn());
    CommitPosition(1, 0);
    data.m_Satellites.ExpireSystems();
}
