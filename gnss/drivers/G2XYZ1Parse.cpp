// The SET/GET receivers' output: "#SET"/"#GET"/"#LOG"/... replies judged
// against the awaited command, "#BESTPOSA" and "#REFSTATION" logs, the
// GSA, SAV, SAU and VTG records and the inertial sensor's "$INS.NAVI" and
// "$INS.CAL" records.
#include "G2XYZ1.h"

#include "GPSConfig.h"
#include "GPSPosition.h"
#include "WinSync.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace {

// The radio protocols by the receiver's numbers.
LPCTSTR Xyz1ProtocolName(int number)
{
    // StoreGetValue shows these names in the radio's protocol list, but the number is what is
    // stored and what WriteRadio sends back, so the numbers must stay as the receiver uses them.
    static const struct {
        int Number;
        const wchar_t* Name;
    } kNames[] = {{0, L"SATEL"},
                  {1, L"PCC-EOT(4FSK)"},
                  {2, L"PCC-EOT(GMSK)"},
                  {3, L"TrimTalk 450S(T) (9600)"},
                  {4, L"Ardeno 9600"},
                  {5, L"TrimTalk 450S(P) (9600)"},
                  {6, L"Qelmor 9600"},
                  {7, L"Qelmor 19200"},
                  {8, L"TrimMask II"},
                  {9, L"TrimMask III (19200)"},
                  {10, L"Ardeno 19200"},
                  {11, L"TrimTalk 1"},
                  {12, L"PC5"},
                  {13, L"GEOTALK"},
                  {14, L"GEOMARK"},
                  {21, L"SATEL-8FSK"},
                  {22, L"SATEL-16FSK"},
                  {23, L"SATEL-4FSK"}};
    for (const auto& n : kNames)
        if (n.Number == number)
            return n.Name;
    // A number without an entry, such as 15, gets an empty name; its protocol is still added to
    // the list and can be selected.
    return L"";
}

// The solution type of a "#BESTPOSA" position type.
int Xyz1SolutionOf(const CString& type)
{
    static const struct {
        const wchar_t* Type;
        int Solution;
    } kTypes[] = {{L"FIXEDPOS", 8},          {L"SINGLE", 8},         {L"PSRDIFF", 32},
                  {L"L1_FLOAT", 0x800},      {L"IONOFREE_FLOAT", 0x800}, {L"NARROW_FLOAT", 0x800},
                  {L"L1_INT", 0x8000},       {L"WIDE_INT", 0x8000},  {L"NARROW_INT", 0x8000},
                  {L"WAAS", 64},             {L"SBAS", 64},          {L"PPP_CONVERGING", 0x400},
                  {L"PPP", 0x1000},          {L"PPP_BASIC_CONVERGING", 0x100}, {L"PPP_BASIC", 0x200}};
    // The whole text must match, so "PPP" does not catch "PPP_BASIC" and the order of the entries
    // does not matter. A type not listed counts as no solution.
    for (const auto& t : kTypes)
        if (type == t.Type)
            return t.Solution;
    return G2_SOLUTION_NONE;
}

// The system of an SAV satellite number (0: the entry's default).
int Xyz1SystemOf(int number)
{
    // The ranges do not overlap, so their order is free. Numbers in the gaps, such as 33 to 64,
    // give 0 and ParseSav then leaves the satellite's system untouched.
    if (number >= 1 && number <= 32)
        return G2_SYSTEM_GPS;
    if (number >= 65 && number <= 96)
        return G2_SYSTEM_GLONASS;
    if (number >= 262 && number <= 299)
        return G2_SYSTEM_GALILEO;
    if (number >= 331 && number <= 360)
        return G2_SYSTEM_QZSS;
    if (number >= 161 && number <= 224)
        return G2_SYSTEM_BEIDOU;
    return 0;
}

// The text between the separators: field 1 up to the first ",", the key up
// to the second, the value up to the last "*" (or the end without one).
void Xyz1Pieces(const CString& line, CString& first, CString& key, CString& value)
{
    // "#GET,MODE,ROVER*5A" gives "#GET", "MODE" and "ROVER". Commands are split by the same rules,
    // so a sent "GET,MODE" yields the same key as its reply.
    const int comma1 = line.Find(L',');
    if (comma1 < 0) {
        const int star = line.Find(L'*');
        first = star >= 0 ? line.Left(star) : line;
        key.Empty();
        value.Empty();
        return;
    }
    first = line.Left(comma1);
    const int comma2 = line.Find(L',', comma1 + 1);
    // With a single comma there is no value: "#SAVECONFIG,OK*3F" gives the key "OK", which is why
    // ParseReply does not compare the key of such replies.
    if (comma2 < 0) {
        key = line.Mid(comma1 + 1);
        const int star = key.ReverseFind(L'*');
        if (star >= 0)
            key = key.Left(star);
        value.Empty();
        return;
    }
    key = line.Mid(comma1 + 1, comma2 - comma1 - 1);
    // The last star is taken so that one inside the value does not cut it short. A star before the
    // second comma is no end of the value and would give a negative length, hence the test.
    const int star = line.ReverseFind(L'*');
    value = star > comma2 ? line.Mid(comma2 + 1, star - comma2 - 1) : line.Mid(comma2 + 1);
}

// A "$" record whose name (after "$" and two talker letters) is the word.
bool Xyz1IsRecord(const CString& line, LPCTSTR word)
{
    return line.GetLength() > 3 && line[0] == L'$' && line.Find(word) == 3;
}

}   // namespace

std::string G2XYZ1::PendingCommand() const
{
    // The length is held within the buffer before it is used as a size, and the text then ends at
    // the first zero byte, if there is one.
    std::string text(m_LastCommand, std::size_t(std::clamp(m_LastCommandLength, 0, kCommandSize)));
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    // Without this "GET,MODE" would keep its line end in the key and no reply would ever match it.
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

// Returns 1 only for a line that answers the pending command, with its verdict set. Logs and
// records update m_WorkingData or the tilt state and return 0 with the verdict untouched, so they
// can arrive between a command and its reply without ending the wait.
int G2XYZ1::ParseData(const char* frame, int length, int& verdict)
{
    if (!frame || length <= 0)
        return 0;
    // The frame need not end in a zero byte: the length alone bounds it.
    CString line = CString::FromLatin1(std::string_view(frame, std::size_t(length)));
    line.TrimLeft();
    line.TrimRight(L"\r\n");
    if (line.IsEmpty())
        return 0;
    if (ParseReply(line, verdict) == 1)
        return 1;
    CString first, key, value;
    Xyz1Pieces(line, first, key, value);
    if (first == L"#BESTPOSA") {
        ParseBestPos(line);
    } else if (line.Find(L"#REFSTATION") >= 0) {
        ParseRefStation(line);
    } else if (Xyz1IsRecord(line, L"GSA")) {
        G2DataSatelliteList& s = m_WorkingData.m_Satellites;
        // Fields count from 1 with the record's name as the first, so the twelve satellite places
        // of a GSA record are 4 to 15 and the dilutions follow them.
        GetFieldDouble(line, 16, s.m_Pdop);
        GetFieldDouble(line, 17, s.m_Hdop);
        GetFieldDouble(line, 18, s.m_Vdop);
    } else if (Xyz1IsRecord(line, L"SAV")) {
        ParseSav(line);
    } else if (Xyz1IsRecord(line, L"SAU")) {
        ParseSau(line);
    } else if (Xyz1IsRecord(line, L"VTG")) {
        G2DataPosition& pos = m_WorkingData.m_Position;
        GetFieldDouble(line, 2, pos.m_Course);
        double kmh = 0.0;
        // VTG carries the speed in km/h in field 8; it is stored in metres per second, 36 km/h as
        // 10. An empty field keeps the former speed.
        if (GetFieldDouble(line, 8, kmh))
            pos.m_Speed = kmh / 3.6;
    } else if (line.Find(L"$INS.NAVI") >= 0) {
        HandleInsNaviRecord(*this, line, InsNaviStyle{1, -1.0, 0.0}, m_Ins);
    } else if (line.Find(L"$INS.CAL") >= 0) {
        // The end of a calibration is sent by the heartbeat thread: this
        // reader thread may not wait for the reply to it.
        if (HandleInsCalibrationRecord(*this, line, m_Ins) == INS_CAL_DONE && m_hHeartbeatWake)
            SetEvent(m_hHeartbeatWake);
    }
    return 0;
}

int G2XYZ1::ParseReply(const CString& line, int& verdict)
{
    // With no command pending no line can be a reply, and a late "#SET" or "#GET" is passed over.
    const std::string pending = PendingCommand();
    if (pending.empty())
        return 0;
    CString pendingVerb, pendingKey, unused;
    Xyz1Pieces(CString::FromLatin1(pending), pendingVerb, pendingKey, unused);
    // Only the command is raised to capitals. The receiver's line is compared as it came, so its
    // verb and key must be in capitals to match.
    pendingVerb.MakeUpper();
    pendingKey.MakeUpper();
    CString first, key, value;
    Xyz1Pieces(line, first, key, value);
    // The comma and the star are part of the search, so that only an OK closing the line counts
    // and not the letters inside a value. A "#GET" reply is judged by StoreGetValue instead, from
    // the fields it needs.
    const int accepted = line.Find(L",OK*") >= 0 ? VERDICT_ACK : VERDICT_REFUSED;
    // The key must match too: "#SET,MODE" does not end the wait for "SET,DATALINK,RADIO".
    if (pendingVerb == L"SET" && first == L"#SET" && key == pendingKey) {
        verdict = accepted;
        return 1;
    }
    if (pendingVerb == L"GET" && first == L"#GET" && key == pendingKey) {
        verdict = StoreGetValue(key, value);
        return 1;
    }
    if ((pendingVerb == L"SAVECONFIG" && first == L"#SAVECONFIG") || (pendingVerb == L"PPK" && first == L"#PPK") ||
        (pendingVerb == L"UNLOG" && first == L"#UNLOG" && key == pendingKey) ||
        (pendingVerb == L"LOG" && first == L"#LOG" && key == pendingKey)) {
        verdict = accepted;
        return 1;
    }
    return 0;
}

// Runs in the thread that parses the output, while the sender of the "GET" waits for the verdict.
// A sender must therefore not hold m_StateLock while it waits, as several keys below take it.
int G2XYZ1::StoreGetValue(const CString& key, const CString& value)
{
    G2DataHardware& hw = m_Hardware;
    CString field;
    // Fields count from 1 within the value, without verb and key. The target is written only when
    // the field is there, so a short reply keeps the former text.
    auto text = [&](int n, CString& out) {
        if (!GetField(value, n, field))
            return false;
        out = field;
        return true;
    };
    if (key == L"VERSION") {
        CString v[3];
        // All three texts are read before any is stored, so that a short reply does not mix old
        // and new versions.
        if (!text(1, v[0]) || !text(2, v[1]) || !text(3, v[2]))
            return VERDICT_REFUSED;
        for (int i = 0; i < 3; ++i)
            hw.m_GroupB[i + 1] = v[i];
        return VERDICT_ACK;
    }
    if (key == L"SERIAL")
        return text(1, hw.m_GroupB[0]) ? VERDICT_ACK : VERDICT_REFUSED;
    if (key == L"POWER.BATTERYLEVEL")
        return text(1, hw.m_GroupA[1]) ? VERDICT_ACK : VERDICT_REFUSED;
    if (key == L"POWER.SOURCE")
        return text(1, hw.m_GroupA[0]) ? VERDICT_ACK : VERDICT_REFUSED;
    if (key == L"MANUFACTUREDATE")
        return text(1, hw.m_GroupB[4]) ? VERDICT_ACK : VERDICT_REFUSED;
    if (key == L"ANTENNA") {
        double a = 0, b = 0, c = 0, d = 0;
        // The first of the five fields is not used. With 0.09, 0.05, 0.02 and 0.03 in fields 2 to
        // 5 the stored values are 0.07, 0.08, -0.05 and 0.09.
        if (CountFields(value) != 5 || !GetFieldDouble(value, 2, a) || !GetFieldDouble(value, 3, b) ||
            !GetFieldDouble(value, 4, c) || !GetFieldDouble(value, 5, d))
            return VERDICT_REFUSED;
        std::lock_guard<std::mutex> guard(m_StateLock);
        m_Antenna[0] = c + b;
        m_Antenna[1] = d + b;
        m_Antenna[2] = -b;
        m_Antenna[3] = a;
        return VERDICT_ACK;
    }
    if (key == L"DISKINFO") {
        long long used = 0, total = 0;
        if (CountFields(value) != 2 || !GetFieldInt64(value, 1, used) || !GetFieldInt64(value, 2, total))
            return VERDICT_REFUSED;
        // The shift divides by 1024, and free space is what the used part leaves: 1048576 used of
        // 4194304 become a total of 4096 and 3072 free.
        m_FileList.SetTotalSpace(total >> 10);
        m_FileList.SetFreeSpace((total - used) >> 10);
        return VERDICT_ACK;
    }
    if (key == L"FEATURES") {
        int add = 0;
        if (value.Find(L"RADIO") >= 0)
            add |= 4;
        if (value.Find(L"MOBILE") >= 0)
            add |= 8;
        if (value.Find(L"BLUETOOTH") >= 0)
            add |= 0x400;
        if (value.Find(L"EXSERIAL") >= 0)
            add |= 2;
        if (m_pConfig)
            m_pConfig->ChangeActiveModel([add](GNSSModelRecord& m) {
                // Links are only added here, never taken away. Bit 1 stands alone for a model
                // without any of them: 1 with radio and modem becomes 0xD and then 0xC, while a
                // plain 1 stays.
                m.LinkModes |= add;
                if (m.LinkModes != 1)
                    m.LinkModes &= ~1;
            });
        // The flag is raised but never lowered here, and every tilt and IMU question of the class
        // is answered from it.
        if (value.Find(L"INS") >= 0)
            m_TiltAvailable = 1;
        return VERDICT_ACK;
    }
    if (key == L"SATELLITESYSTEM") {
        // Cleared before the fields are checked, so after a short reply the mask reads 0 and not
        // an older choice.
        m_ConstellationMask = 0;
        // One bit for each field in the receiver's order. The sixth has none and may even be
        // missing. ENABLE in fields 1, 2 and 5 gives 4 + 8 + 0x100 = 0x10C.
        static const int kBits[] = {4, 8, 0x20, 0x10, 0x100, 0, 0x40};
        CString words[7];
        for (int n = 1; n <= 7; ++n)
            if (n != 6 && !text(n, words[n - 1]))
                return VERDICT_REFUSED;
        int mask = 0;
        for (int n = 0; n < 7; ++n)
            if (words[n] == L"ENABLE")
                mask |= kBits[n];
        // Stored in one step, so another thread sees either 0 or the complete mask, never a part
        // of it.
        m_ConstellationMask = mask;
        return VERDICT_ACK;
    }
    if (key == L"MODE" || key == L"DATALINK") {
        // The value is kept whole, as SetMode and LinkCommand compare it with their complete word.
        std::lock_guard<std::mutex> guard(m_StateLock);
        (key == L"MODE" ? m_ModeText : m_DataLinkText) = value;
        return VERDICT_ACK;
    }
    if (key == L"RADIO") {
        // The frequency and protocol lists may be empty, not missing.
        if (CountFields(value) < 7)
            return VERDICT_REFUSED;
        CString f[7];
        for (int n = 1; n <= 7; ++n)
            GetField(value, n, f[n - 1]);
        int channel = 0, protocol = 0;
        GetFieldInt(value, 1, channel);
        GetFieldInt(value, 2, protocol);
        G2DataRadioConfig& radio = m_RadioConfig;
        // The old lists go only after the field count has passed; the steps below build everything
        // anew, so each selection has to come after its entries.
        radio.Reset();
        radio.SetModel(L"Hardware", f[3]);
        radio.SetFirmware(L"Firmware", f[4]);
        G2DataRadioConfig::AddValue(radio.m_Powers, 0, L"Low");
        G2DataRadioConfig::AddValue(radio.m_Powers, 1, L"High");
        // Any other word leaves the power unselected.
        if (f[2] == L"HIGH")
            radio.m_Powers.SelectByValue(1);
        else if (f[2] == L"LOW")
            radio.m_Powers.SelectByValue(0);
        CString list = f[5];
        // The list's own separator becomes a comma so that the field functions can split it.
        list.Replace(L"|", L",");
        if (!list.IsEmpty()) {
            const int count = CountFields(list);
            for (int n = 1; n <= count; ++n) {
                double mhz = 0.0;
                // An unreadable entry is skipped but keeps its number, because n is the channel
                // number the receiver expects back.
                if (!GetFieldDouble(list, n, mhz))
                    continue;
                CString name;
                name.Format(L"%d: %.4fMHz", n, mhz);
                // The list is in MHz and the channel is stored in Hz: 451.1 as second entry is
                // named "2: 451.1000MHz" and stored as 451100000.
                radio.AddChannel(n, name, mhz * 1000000.0, 0);
            }
            radio.SelectChannel(channel);
        }
        list = f[6];
        list.Replace(L"|", L",");
        if (!list.IsEmpty()) {
            const int count = CountFields(list);
            for (int n = 1; n <= count; ++n) {
                int k = 0;
                if (GetFieldInt(list, n, k))
                    G2DataRadioConfig::AddValue(radio.m_Protocols, k, Xyz1ProtocolName(k));
            }
            radio.m_Protocols.SelectByValue(protocol);
        }
        return VERDICT_ACK;
    }
    if (key == L"MOUNTPOINTLIST") {
        CString list;
        // The list is the fifth field of the value. It is fetched before the table is emptied, so
        // a refused reply leaves the former mount points in place.
        if (!GetField(value, 5, list))
            return VERDICT_REFUSED;
        m_SourceTable.RemoveAll();
        list.Replace(L"|", L",");
        const int count = CountFields(list);
        for (int n = 1; n <= count; ++n) {
            CString name;
            if (!GetField(list, n, name) || name.IsEmpty())
                continue;
            G2DataNTRIPMountpoint entry;
            // The reply has nothing but names, so the name serves as identifier too.
            entry.m_Mountpoint = name;
            entry.m_Identifier = name;
            m_SourceTable.AddMountpoint(entry);
        }
        return VERDICT_ACK;
    }
    // A key this driver does not store: no verdict, the command ends by
    // its time-out.
    return VERDICT_NO_REPLY;
}

void G2XYZ1::ParseBestPos(const CString& raw)
{
    CString line = raw;
    // The semicolon ends the log's header of ten fields. As a comma it lets header and body be
    // counted through, which puts the solution status at field 11 and the position type at 12.
    line.Replace(L";", L",");
    line.Remove(L'"');
    G2Data& data = m_WorkingData;
    G2DataPosition& pos = data.m_Position;
    // While the inertial sensor navigates and tilt is enabled in the profile, this log neither
    // writes latitude, longitude and height nor commits. Time, deviations, correction data and
    // solution type are still taken from it.
    const bool insCommits = m_Ins.navigating.load() == 1 && Profile()->Tilt.Enable == 1;
    int week = 0;
    double seconds = 0.0;
    if (GetFieldInt(line, 6, week) && GetFieldDouble(line, 7, seconds))
        pos.SetTime(GpsTimeToDateTime(week, std::floor(seconds)), 2);
    const double antenna = AntennaHeightOf(1);
    if (!insCommits) {
        double latitude = 0, longitude = 0, height = 0, undulation = 0;
        if (GetFieldDouble(line, 13, latitude))
            pos.m_Position.m_Latitude = latitude;
        if (GetFieldDouble(line, 14, longitude))
            pos.m_Position.m_Longitude = longitude;
        if (GetFieldDouble(line, 15, height)) {
            GetFieldDouble(line, 16, undulation);
            // The log gives the height above the geoid, so adding the undulation makes it
            // ellipsoidal, and the antenna height brings it down to the mark: 100.0 + 40.0 - 2.0 =
            // 138.0. A missing undulation counts as 0.
            pos.m_Position.m_Height = height + undulation - antenna;
        }
    }
    pos.m_AntennaHeight = antenna;
    pos.m_AntennaHeightKind = 1;
    GetFieldDouble(line, 18, pos.m_Position.m_SigmaLatitude);
    GetFieldDouble(line, 19, pos.m_Position.m_SigmaLongitude);
    GetFieldDouble(line, 20, pos.m_Position.m_SigmaHeight);
    CString station;
    if (GetField(line, 21, station))
        data.m_Correction.m_StationId = station;
    GetFieldDouble(line, 22, data.m_Correction.m_Age);
    GetFieldInt(line, 25, data.m_Satellites.m_UsedCount);
    CString status, type;
    GetField(line, 11, status);
    GetField(line, 12, type);
    pos.m_SolutionType = Xyz1SolutionOf(type);
    // Comes after the solution type is set, as the type would otherwise be written over its
    // result.
    if (status != L"SOL_COMPUTED")
        data.SetNoSolution();
    if (!insCommits)
        CommitPosition(1, 0);
}

void G2XYZ1::ParseRefStation(const CString& raw)
{
    CString line = raw;
    line.Replace(L";", L",");
    line.Remove(L'"');
    double x = 0, y = 0, z = 0;
    // The fields are earth-centred coordinates. When one is missing, or no conversion is active or
    // it fails, the former station position stays.
    if (!GetFieldDouble(line, 12, x) || !GetFieldDouble(line, 13, y) || !GetFieldDouble(line, 14, z))
        return;
    double latitude = 0, longitude = 0, height = 0;
    CGPSPosition* convert = CGPSPosition::GetActive();
    if (!convert || convert->CartesianToGeodetic(x, y, z, &latitude, &longitude, &height) != 1)
        return;
    G2DataPosGeod& station = m_WorkingData.m_Correction.m_StationPosition;
    station.m_Latitude = latitude;
    station.m_Longitude = longitude;
    station.m_Height = height;
}

void G2XYZ1::ParseSav(const CString& line)
{
    int messages = 0, number = 0;
    if (!GetFieldInt(line, 2, messages) || !GetFieldInt(line, 3, number))
        return;
    G2DataSatelliteList& list = m_WorkingData.m_Satellites;
    // Message 1 of a cycle empties the list of all systems; the others add to it.
    if (number == 1)
        list.RemoveSystem(G2_SYSTEM_ALL);
    for (int group = 0; group < 6; ++group) {
        int id = 0, elevation = 0, azimuth = 0;
        // Each message has up to six satellites of three fields: the first group stands at 5 to 7,
        // the last at 20 to 22. A group with an empty field is skipped, which covers a last
        // message that is not full.
        const int at = 5 + group * 3;
        if (!GetFieldInt(line, at, id) || !GetFieldInt(line, at + 1, elevation) ||
            !GetFieldInt(line, at + 2, azimuth))
            continue;
        G2DataSatellite satellite;
        satellite.m_Number = id;
        satellite.m_Elevation = elevation;
        satellite.m_Azimuth = azimuth;
        if (const int system = Xyz1SystemOf(id))
            satellite.m_System = system;
        list.AddOrUpdate(satellite, 0);
    }
    // The used marks are set only with the last message, when the cycle's satellites are all
    // listed. They come from the numbers ParseSau holds at that moment.
    if (number != messages)
        return;
    std::lock_guard<std::mutex> guard(m_StateLock);
    for (int i = 0; i < m_UsedCount; ++i)
        list.SetUsed(m_Used[i], 1, G2_SYSTEM_UNKNOWN);
}

void G2XYZ1::ParseSau(const CString& line)
{
    int messages = 0, number = 0, total = 0;
    if (!GetFieldInt(line, 2, messages) || !GetFieldInt(line, 3, number) || !GetFieldInt(line, 4, total))
        return;
    // Every message but the last is full with 18 numbers. With 40 used satellites in 3 messages
    // the last one carries 40 - 2 * 18 = 4.
    int carried = number == messages ? total - (messages - 1) * 18 : 18;
    // Counts in the record that contradict each other could give a negative number or more than
    // the 18 fields of a message.
    carried = std::clamp(carried, 0, 18);
    std::lock_guard<std::mutex> guard(m_StateLock);
    // Message 1 starts the list afresh; numbers past its room are dropped.
    if (number == 1)
        m_UsedCount = 0;
    for (int n = 0; n < carried; ++n) {
        int id = 0;
        if (GetFieldInt(line, 5 + n, id) && m_UsedCount < kUsedRoom)
            m_Used[m_UsedCount++] = id;
    }
}
