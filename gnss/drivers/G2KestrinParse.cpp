// The SET/GET/LOG receivers' output: "@GNSS" replies judged against the
// awaited command, "@GEREF"/"@GEVCV" lines, the network module's "-GPRS-"
// lines, NovAtel binary BESTPOS and REFSTATION logs, NMEA sentences, the
// file-write notice and the caster's source table relayed by the receiver.
#include "G2Kestrin.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrin {

namespace {

DWORD Le32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }
double Le64f(const BYTE* p)
{
    unsigned long long v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}
float Le32f(const BYTE* p)
{
    const DWORD v = Le32(p);
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

// The body of a sound frame and its length; null when the frame is not one
// or the body is shorter than `minimum`.
const BYTE* Body(const BYTE* frame, int length, int minimum, int& bodyLength)
{
    if (BinaryMessageId(frame, length) < 0)
        return nullptr;
    const int header = frame[3];
    bodyLength = Le16(frame + 8);
    if (bodyLength < minimum)
        return nullptr;
    return frame + header;
}

CString Field(LPCTSTR line, int n)
{
    CString out;
    G2ReplyFields::GetField(line, n, out);
    return out;
}

// A field that is a number and nothing else.
bool WholeNumber(LPCTSTR line, int n, double& out)
{
    const CString text = Field(line, n);
    std::size_t used = 0;
    return !text.IsEmpty() && vl::num::ParseDouble(static_cast<LPCTSTR>(text), out, &used) &&
           used == std::size_t(text.GetLength());
}

bool WholeInteger(LPCTSTR line, int n, int& out)
{
    double value = 0;
    if (!WholeNumber(line, n, value) || value != std::floor(value) || std::fabs(value) > 2147483647.0)
        return false;
    out = int(value);
    return true;
}

}   // namespace

bool IsBinaryModel(unsigned model) { return model == MODEL_KESTRIN || model == MODEL_KESTRIN_OEM; }

bool IsNmeaGroupModel(unsigned model)
{
    return model == MODEL_LUMBRAC_1 || model == MODEL_LUMBRAC_2 || model == MODEL_ACNOVO || model == MODEL_GINTEC;
}

int BinaryMessageId(const BYTE* frame, int length)
{
    if (!frame || length < 10 || frame[0] != 0xAA || frame[1] != 0x44 || frame[2] != 0x12)
        return -1;
    const int header = frame[3];
    if (header < kHeaderMinimum)
        return -1;
    const long long body = Le16(frame + 8);
    if (header + body + 4 > length)
        return -1;
    return Le16(frame + 4);
}

bool ReadBestPos(const BYTE* frame, int length, BestPos& out)
{
    int n = 0;
    const BYTE* b = Body(frame, length, kBestPosBody, n);
    if (!b || Le16(frame + 4) != ID_BESTPOS || frame[3] < 20)
        return false;
    out.Week = frame[3] >= 16 ? Le16(frame + 14) : 0;
    out.Milliseconds = frame[3] >= 20 ? Le32(frame + 16) : 0;
    out.Status = Le32(b);
    out.Type = Le32(b + 4);
    out.Latitude = Le64f(b + 8);
    out.Longitude = Le64f(b + 16);
    out.Height = Le64f(b + 24);
    out.Undulation = Le32f(b + 32);
    out.SigmaLatitude = Le32f(b + 40);
    out.SigmaLongitude = Le32f(b + 44);
    out.SigmaHeight = Le32f(b + 48);
    out.Age = Le32f(b + 56);
    out.Used = b[65];
    return true;
}

bool ReadRefStation(const BYTE* frame, int length, RefStation& out)
{
    int n = 0;
    const BYTE* b = Body(frame, length, kRefStationBody, n);
    if (!b || Le16(frame + 4) != ID_REFSTATION)
        return false;
    out.Status = Le32(b);
    out.X = Le64f(b + 4);
    out.Y = Le64f(b + 12);
    out.Z = Le64f(b + 20);
    out.Health = Le32(b + 28);
    out.Type = Le32(b + 32);
    std::memset(out.StationId, 0, sizeof out.StationId);
    for (int i = 0; i < 5 && b[36 + i] != 0; ++i)
        out.StationId[i] = char(b[36 + i]);
    return true;
}

int SolutionTypeOf(unsigned status, unsigned type, int previous)
{
    if (status != 0 && status != 13)
        return G2_SOLUTION_NONE;
    switch (type) {
    case 1: case 16: return G2_SOLUTION_AUTONOMOUS;
    case 17: return G2_SOLUTION_DIFFERENTIAL;
    case 18: return G2_SOLUTION_SBAS;
    case 20: return 0x200;
    case 32: case 33: case 34: return G2_SOLUTION_FLOAT;
    case 48: case 49: case 50: return G2_SOLUTION_FIXED;
    case 64: case 65: return 0x400;
    default: return previous;
    }
}

CString HealthText(unsigned health, double storedAge)
{
    if (health == 6)
        return L"Un-monitored";
    if (health == 7)
        return L"Not Working";
    if (storedAge >= 60.0)
        return L"Suspect";
    static const int kPercent[] = {100, 75, 50, 33, 20, 10};
    CString text;
    text.Format(L"Health: %d%%", health < 6 ? kPercent[health] : 0);
    return text;
}

CString StationFormatText(unsigned type)
{
    static const wchar_t* const kNames[] = {L"None", L"RTCMv2", L"RTCA", L"CMR", L"RTCMv3", L"Novatel X"};
    return type < 6 ? CString(kNames[type]) : CString(L"Unknown");
}

int HardwareKindOf(const CString& v)
{
    if (v.Find(L"TVQ52") >= 0 || v.Find(L"WOLN8") >= 0)
        return 2;
    if (v.Find(L"TVQ51") >= 0 || v.Find(L"WOLN7") >= 0)
        return 1;
    if (v.Find(L"Q3") == 0 || v.Find(L"HVTR-K-") >= 0)
        return 3;
    return 0;
}

int MatchSetReply(const CString& pending, LPCTSTR line, int& verdict)
{
    const int n = G2ReplyFields::CountFields(line);
    if (n < 2 || Field(line, n - 1).IsEmpty())
        return 0;
    if (Field(pending, 1) != Field(line, 2) || Field(pending, 2) != Field(line, 3))
        return 0;
    if (G2ReplyFields::CountFields(pending) >= 3 && Field(pending, 3) != Field(line, 4))
        return 0;
    verdict = Field(line, n - 1) == L"OK" ? 0 : 1;
    return 1;
}

int MatchLogReply(const CString& pending, LPCTSTR line, int& verdict)
{
    const CString word = Field(line, 2);
    if (word == L"UNLOGALL") {
        if (pending != L"UNLOGALL")
            return 0;
        verdict = Field(line, 3) == L"OK" ? 0 : 1;
        return 1;
    }
    if (word != L"LOG" && word != L"UNLOG")
        return 0;
    const int n = G2ReplyFields::CountFields(line);
    const CString message = Field(line, 3), trigger = Field(line, 4);
    if (message.IsEmpty() || trigger.IsEmpty() || Field(line, 5).IsEmpty())
        return 0;
    CString expected = word + L"," + message;
    if (n >= 6) {
        expected += L"," + trigger;
        if (trigger == L"ONTIME")
            expected += L"," + Field(line, 5);
    }
    if (expected != pending)
        return 0;
    // One-shot requests of these logs are answered by the log itself.
    if (trigger == L"ONCE" && (message == L"REFSTATIONB" || message == L"GSA" || message == L"GSV"))
        return 0;
    verdict = Field(line, n - 1) == L"OK" ? 0 : 1;
    return 1;
}

void AddRadioProtocols(G2DataRadioConfig& radio, int mask)
{
    static const struct {
        int Bit;
        const wchar_t* Name;
    } kProtocols[] = {{0, L"SATEL"},
                      {1, L"PCC-4FSK"},
                      {2, L"PCC-GMSK"},
                      {12, L"PCC-GMSK(4800)"},
                      {3, L"TrimTalk 450S(T)"},
                      {5, L"TrimTalk 450S(P)"},
                      {8, L"TrimMask II"},
                      {9, L"TrimMask III(19200)"},
                      {11, L"TrimTalk(4800)"},
                      {4, L"Ardeno"},
                      {10, L"Ardeno(19200)"},
                      {6, L"Qelmor(9600)"},
                      {7, L"Qelmor(19200)"}};
    radio.m_Protocols.RemoveAll();
    for (const auto& p : kProtocols)
        if (mask & (1 << p.Bit))
            G2DataRadioConfig::AddValue(radio.m_Protocols, p.Bit, p.Name);
}

void AddChannelSpacings(G2DataRadioConfig& radio, int radioKind)
{
    radio.m_ChannelSpacings.RemoveAll();
    G2DataRadioConfig::AddValue(radio.m_ChannelSpacings, 12500, L"12.5kHz");
    if (radioKind != 3)
        G2DataRadioConfig::AddValue(radio.m_ChannelSpacings, 20000, L"20.0kHz");
    G2DataRadioConfig::AddValue(radio.m_ChannelSpacings, 25000, L"25.0kHz");
}

int AddPowers(G2DataRadioConfig& radio, int radioKind, const CString& word)
{
    int number = word == L"HIGH" ? 1 : word == L"MID" ? 2 : word == L"LOW" ? 3 : 0;
    radio.m_Powers.RemoveAll();
    if (radioKind == 3) {
        G2DataRadioConfig::AddValue(radio.m_Powers, 1, L"High");
        G2DataRadioConfig::AddValue(radio.m_Powers, 3, L"Low");
        if (number == 2)
            number = 3;
    } else {
        G2DataRadioConfig::AddValue(radio.m_Powers, 1, L"High");
        G2DataRadioConfig::AddValue(radio.m_Powers, 2, L"Medium");
        G2DataRadioConfig::AddValue(radio.m_Powers, 3, L"Low");
    }
    return number;
}

void UpdateBaseline(G2Data& data, const G2DataPosGeod& reference, bool linkOn)
{
    G2DataPosition& pos = data.m_Position;
    CGPSPosition* convert = CGPSPosition::GetActive();
    const bool known = reference.m_Latitude != 0.0 || reference.m_Longitude != 0.0 || reference.m_Height != 0.0;
    double rx = 0, ry = 0, rz = 0, fx = 0, fy = 0, fz = 0;
    if (linkOn && known && convert &&
        convert->GeodeticToCartesian(reference.m_Latitude, reference.m_Longitude, reference.m_Height, &rx, &ry,
                                     &rz) == 1 &&
        convert->GeodeticToCartesian(pos.m_Position.m_Latitude, pos.m_Position.m_Longitude, pos.m_Position.m_Height,
                                     &fx, &fy, &fz) == 1) {
        pos.m_Baseline[0] = fx - rx;
        pos.m_Baseline[1] = fy - ry;
        pos.m_Baseline[2] = fz - rz;
        data.m_Correction.SetBaselineLength(pos.m_Baseline[0], pos.m_Baseline[1], pos.m_Baseline[2]);
        return;
    }
    pos.m_Baseline[0] = pos.m_Baseline[1] = pos.m_Baseline[2] = 0.0;
    data.m_Correction.ClearBaselineLength();
}

void UpdateCorrectionAge(G2DataCorrection& correction, double age, bool roverOnLink)
{
    if (roverOnLink && age != -1.0 && std::lround(age) <= std::lround(correction.m_Age))
        ++correction.m_MessageCount;
    correction.m_Age = age;
}

bool IsCommandFieldValue(const std::string& value)
{
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7F || c == ',' || c == '|' || c == '"' || c == '*')
            return false;
    return true;
}

}   // namespace kestrin

using namespace kestrin;

int G2Kestrin::IntervalToRateCode(int intervalMs)
{
    switch (intervalMs) {
    case 1000: return 16;
    case 2000: return 32;
    case 5000: return 64;
    case 10000: return 128;
    case 15000: return 256;
    case 30000: return 512;
    case 60000: return 1024;
    default: return 0;
    }
}

CString G2Kestrin::PendingCommand()
{
    // The reader thread calls the parser holding the command lock already.
    std::string text(m_LastCommand, std::size_t(std::clamp(m_LastCommandLength, 0, kCommandSize)));
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    CString pending = CString::FromLatin1(text);
    pending.Remove(L'\r');
    pending.Remove(L'\n');
    pending.MakeUpper();
    return pending;
}

double G2Kestrin::AntennaHeightOf(int kind) { return m_pConfig ? m_pConfig->GetAntennaHeight(kind) : 0.0; }

bool G2Kestrin::LinkOn() { return Profile()->Correction.Mode != LINK_NONE; }

bool G2Kestrin::RoverOnLink()
{
    CVLBaseApp* app = GetVLBaseApp();
    const auto profile = Profile();
    const int kind = app ? app->GetInstrumentType() : profile->Mode;
    return profile->Correction.Mode != LINK_NONE && kind == KIND_ROVER;
}

int G2Kestrin::ParseData(const char* frame, int length, int& verdict)
{
    if (!frame || length <= 0)
        return 0;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(frame);
    if (length >= 3 && bytes[0] == 0xAA && bytes[1] == 0x44 && bytes[2] == 0x12)
        return ParseBinary(bytes, length);
    CString line = CString::FromLatin1(std::string_view(frame, std::size_t(length)));
    const int zero = line.Find(L'\0');
    if (zero >= 0)
        line = line.Left(zero);
    line.Remove(L'\r');
    line.Remove(L'\n');
    line.MakeUpper();
    if (line.IsEmpty())
        return 0;
    CString first;
    GetField(line, 1, first);
    if (first.Left(1) == L"@")
        return ParseAtLine(line, bytes, length, verdict);
    return ParseTextLine(line, bytes, length, verdict);
}

int G2Kestrin::ParseBinary(const BYTE* frame, int length, bool stationIdAlways)
{
    const int id = BinaryMessageId(frame, length);
    const unsigned model = ModelCode();
    G2Data& data = m_WorkingData;
    if (id == ID_BESTPOS) {
        BestPos p;
        if (!ReadBestPos(frame, length, p))
            return 0;
        G2DataPosition& pos = data.m_Position;
        pos.SetTime(GpsTimeToDateTime(p.Week, double(std::lround(p.Milliseconds * 0.001))), 2);
        pos.m_SolutionType = SolutionTypeOf(p.Status, p.Type, pos.m_SolutionType);
        const double antenna = AntennaHeightOf(2);
        pos.m_Position.m_Latitude = p.Latitude;
        pos.m_Position.m_Longitude = p.Longitude;
        pos.m_Position.m_Height = p.Height + p.Undulation - antenna;
        pos.m_AntennaHeight = antenna;
        pos.m_AntennaHeightKind = 2;
        pos.m_Position.m_SigmaLatitude = p.SigmaLatitude;
        pos.m_Position.m_SigmaLongitude = p.SigmaLongitude;
        pos.m_Position.m_SigmaHeight = p.SigmaHeight;
        double age = p.Age;
        if (pos.m_SolutionType == G2_SOLUTION_SBAS) {
            pos.m_SolutionType = G2_SOLUTION_DIFFERENTIAL;
            age = -1.0;
        } else if (age == 0.0) {
            age = -1.0;
        }
        UpdateCorrectionAge(data.m_Correction, age, RoverOnLink());
        data.m_Satellites.m_UsedCount = p.Used;
        if (p.Used < 4)
            pos.m_SolutionType = G2_SOLUTION_NONE;
        UpdateBaseline(data, data.m_Correction.m_StationPosition, LinkOn());
        CommitPosition(1, 0);
        data.m_Satellites.ExpireSystems();
        return 0;
    }
    if (id == ID_REFSTATION) {
        RefStation r;
        if (!ReadRefStation(frame, length, r))
            return 0;
        G2DataCorrection& c = data.m_Correction;
        if (stationIdAlways || IsBinaryModel(model))
            c.m_StationId = CString::FromLatin1(std::string(r.StationId));
        if (r.Status != 0 || r.Health == 7)
            c.m_StationPosition.Clear();
        if (r.Status != 0) {
            c.m_LinkStatus = L"INVALID";
        } else {
            if (r.Health != 7) {
                double lat = 0, lon = 0, h = 0;
                CGPSPosition* convert = CGPSPosition::GetActive();
                if (convert && convert->CartesianToGeodetic(r.X, r.Y, r.Z, &lat, &lon, &h) == 1) {
                    c.m_StationPosition.m_Latitude = lat;
                    c.m_StationPosition.m_Longitude = lon;
                    c.m_StationPosition.m_Height = h;
                }
            }
            c.m_LinkStatus = HealthText(r.Health, c.m_Age);
        }
        c.m_Format = StationFormatText(r.Type);
        CommitPosition(0, 0);
    }
    return 0;
}

int G2Kestrin::ParseAtLine(const CString& line, const BYTE* raw, int length, int& verdict)
{
    (void)raw;
    (void)length;
    const CString first = [&] {
        CString f;
        GetField(line, 1, f);
        return f;
    }();
    const CString pending = PendingCommand();
    if (first == L"@GNSS") {
        CString word;
        GetField(line, 2, word);
        if (word == L"GET")
            return ParseGetReply(line, verdict);
        if (word == L"SET")
            return ParseSetReply(line, verdict);
        return MatchLogReply(pending, line, verdict);
    }
    if (first == L"@GEREF") {
        G2DataPosGeod& s = m_WorkingData.m_Correction.m_StationPosition;
        GetFieldDouble(line, 2, s.m_Latitude);
        GetFieldDouble(line, 3, s.m_Longitude);
        GetFieldDouble(line, 4, s.m_Height);
        CommitPosition(0, 0);
        return 0;
    }
    if (line.Left(21) == L"@SET,NETWORK.RESET,OK") {
        if (pending != L"SET,NETWORK.RESET")
            return 0;
        verdict = 0;
        return 1;
    }
    if (first == L"@GEVCV") {
        for (int i = 0; i < 9; ++i)
            GetFieldDouble(line, 2 + i, m_WorkingData.m_Position.m_Covariance[i]);
        CommitPosition(0, 0);
    }
    return 0;
}

int G2Kestrin::ParseSetReply(const CString& line, int& verdict)
{
    const CString pending = PendingCommand();
    const int result = MatchSetReply(pending, line, verdict);
    CString key;
    GetField(pending, 2, key);
    if (result == 1 && verdict == 1 && key == L"DEVICE.RECORD.STARTRECORD") {
        int status = 0;
        if (GetFieldInt(line, 5, status))
            m_RecordStatus = status;
    }
    return result;
}

int G2Kestrin::ParseGetReply(const CString& line, int& verdict)
{
    CString key, status, value;
    if (!GetField(line, 3, key) || !GetField(line, 4, status) || !GetField(line, 5, value))
        return 0;
    if (status == L"OK") {
        StoreGetValue(key, value, line);
        CommitPosition(0, 0);
    } else {
        int code = 0;
        if (key == L"NETWORK.MOUNTPOINTLIST" && GetFieldInt(line, 5, code))
            m_MountListError = code;
    }
    const CString pending = PendingCommand();
    if (pending.Left(6) != L"GETALL" && pending != L"GET," + key)
        return 0;
    verdict = status == L"OK" ? 0 : 1;
    return 1;
}

void G2Kestrin::StoreGetValue(const CString& key, const CString& value, const CString& line)
{
    G2DataHardware& hw = m_Hardware;
    G2DataRadioConfig& radio = m_RadioConfig;
    auto integer = [&value](int& out) { return GetFieldInt(value, 1, out) == 1; };
    if (key == L"DEVICE.INFO.SERIAL") {
        hw.m_GroupB[0] = value;
    } else if (key == L"DEVICE.INFO.HARDWARE_VER") {
        hw.m_GroupB[1] = value;
        m_HardwareKind = HardwareKindOf(value);
    } else if (key == L"DEVICE.INFO.FIRMWARE_VER") {
        hw.m_GroupB[3] = value;
    } else if (key == L"GPS.INFO.MODEL") {
        hw.m_GroupB[5] = value;
        if (m_HardwareKind == 3 && value.Find(L"NOVATEL") >= 0)
            m_HardwareKind = 4;
    } else if (key == L"GPS.INFO.HARDWARE_VER") {
        hw.m_GroupB[6] = value;
    } else if (key == L"GPS.INFO.FIRMWARE_VER") {
        hw.m_GroupB[8] = value;
    } else if (key == L"ANTENNA.TYPE") {
        hw.m_GroupB[9] = value;
    } else if (key == L"DEVICE.POWER_SOURCE") {
        hw.m_GroupA[0] = value;
    } else if (key == L"DEVICE.POWER_LEVEL") {
        hw.m_GroupA[1] = value;
    } else if (key == L"NETWORK.INFO.MODEL") {
        hw.m_GroupC[6] = value;
    } else if (key == L"GPS.BASE.POSITION") {
        CString fields = line;
        fields.Replace(L"|", L",");
        G2DataPosGeod reference;
        if (GetFieldDouble(fields, 7, reference.m_Latitude) && GetFieldDouble(fields, 6, reference.m_Longitude) &&
            GetFieldDouble(fields, 8, reference.m_Height)) {
            std::lock_guard<std::mutex> guard(m_StateLock);
            m_ReceiverReference = reference;
        }
    } else if (key == L"RADIO.INFO.MODEL") {
        radio.SetModel(L"Model", value);
        hw.m_GroupC[1] = value;
        if (value.Find(L"XDL") >= 0)
            m_RadioKind = 1;
        else if (value.Find(L"SATEL") >= 0)
            m_RadioKind = 2;
        else if (value.Find(L"TRM") >= 0)
            m_RadioKind = 3;
    } else if (key == L"RADIO.CHANNEL_SPACING") {
        double khz = 0;
        AddChannelSpacings(radio, m_RadioKind);
        int hertz = 0;
        if (GetFieldDouble(value, 1, khz) && vl::num::TruncateToInt(khz * 1000.0, hertz))
            radio.m_ChannelSpacings.SelectByValue(hertz);
    } else if (key == L"RADIO.AVAILABLE_MODE") {
        CString list = value;
        list.Replace(L"|", L",");
        int mask = 0;
        const int n = CountFields(list);
        for (int i = 1; i <= n; ++i) {
            int mode = -1;
            if (WholeInteger(list, i, mode) && mode >= 0 && mode <= 12)
                mask |= 1 << mode;
        }
        m_RadioProtocolMask = mask;
    } else if (key == L"RADIO.MODE") {
        int mode = -1;
        AddRadioProtocols(radio, m_RadioProtocolMask);
        if (integer(mode)) {
            radio.m_Protocols.SelectByValue(mode);
        }
    } else if (key == L"RADIO.FEC") {
        if (m_RadioKind == 1) {
            radio.m_Fec = value == L"ON";
            radio.m_FecValid = 1;
        }
    } else if (key == L"RADIO.SCRAMBLER") {
        if (m_RadioKind == 1) {
            radio.m_Scrambler = value == L"ON";
            radio.m_ScramblerValid = 1;
        }
    } else if (key == L"RADIO.POWER") {
        radio.m_Powers.SelectByValue(AddPowers(radio, m_RadioKind, value));
    } else if (key == L"RADIO.FREQUENCY") {
        CString list = value;
        list.Remove(L'"');
        list.Replace(L"|", L",");
        radio.m_Channels.RemoveAll();
        for (int n = 1; n <= 8; ++n) {
            double mhz = 0;
            if (!WholeNumber(list, n, mhz))
                continue;
            CString name;
            name.Format(L"%d: %.4fMHz", n, mhz);
            radio.AddChannel(n, name, mhz * 1000000.0, 0);
        }
    } else if (key == L"RADIO.CHANNEL") {
        int channel = 0;
        if (integer(channel))
            radio.SelectChannel(channel);
    } else if (key == L"DEVICE.SYS_MODE") {
        m_SystemMode = value == L"STATIC" ? 0 : value == L"BASE" ? 1 : value == L"ROVER" ? 2 : -1;
    } else if (key == L"DEVICE.CUR_DATALINK") {
        static const wchar_t* const kLinks[] = {L"NETWORK", L"UHF", L"EXT", L"BLUE", L"DUAL"};
        int link = -1;
        for (int i = 0; i < 5; ++i)
            if (value == kLinks[i])
                link = i + 1;
        m_CurrentDataLink = link;
    } else if (key == L"DEVICE.RECORD.STATUS") {
        int status = 0;
        if (integer(status))
            m_RecordStatus = status;
    } else if (key == L"NETWORK.STATUS") {
        int status = 0;
        if (integer(status))
            m_NetworkStatus = status;
    } else if (key == L"NETWORK.LOCAL_IP" || key == L"NETWORK.LOCAL_NUMBER") {
        if (m_pConfig) {
            const bool address = key == L"NETWORK.LOCAL_IP";
            m_pConfig->ChangeActiveProfile([&](structProfileG2& p) {
                if (address)
                    SetProfileText(p.PPP.IPAddress, value);
                else
                    SetProfileText(p.Mobile.DialNumber, value);
            });
        }
    } else if (key == L"NETWORK.MOUNTPOINTLIST") {
        m_MountListError = 0;
    } else if (key == L"DEVICE.LOGLIST") {
        CString list = value;
        list.Replace(L":", L",");
        list.Replace(L"|", L",");
        static const wchar_t* const kNames[] = {L"GGA", L"GSA", L"GSV", L"ZDA", L"GST", L"GLL", L"RMC", L"VTG"};
        for (int i = 0; i < 8; ++i) {
            CString name;
            int interval = 0;
            if (GetField(list, 2 * i + 1, name) && name == kNames[i] && WholeInteger(list, 2 * i + 2, interval))
                m_NmeaRates[i] = IntervalToRateCode(interval);
        }
    } else if (key == L"EXTERNAL.BAUD") {
        int baud = 0;
        integer(baud);
        m_ExternalBaudCode = baud == 9600     ? 0x800
                             : baud == 19200  ? 0x2000
                             : baud == 38400  ? 0x4000
                             : baud == 57600  ? 0x40000
                             : baud == 115200 ? 0x20000
                                              : 0;
    } else if (key == L"GPS.GLONASS" || key == L"GPS.BEIDOU" || key == L"GPS.SBAS") {
        const int bit = key == L"GPS.GLONASS" ? 8 : key == L"GPS.BEIDOU" ? 0x20 : 0x40;
        if (value == L"ENABLE")
            m_ConstellationMask |= bit;
    } else if (key == L"GPS.REFSTATION.ANTENNA_TYPE") {
        m_WorkingData.m_Correction.m_StationAntenna = value;
    }
}

int G2Kestrin::ParseTextLine(const CString& line, const BYTE* raw, int length, int& verdict)
{
    const unsigned model = ModelCode();
    const bool binaryModel = IsBinaryModel(model);
    CString first;
    GetField(line, 1, first);
    G2Data& data = m_WorkingData;
    if (line.Left(6) == L"-GPRS-") {
        if (line.Find(L"INIT OK") >= 0)
            m_NetworkReady = 1;
        return 0;
    }
    if (first == L"$GPVTG" || first == L"$GNVTG") {
        double course = 0, kmh = 0;
        if (GetFieldDouble(line, 2, course))
            data.m_Position.m_Course = course;
        if (GetFieldDouble(line, 8, kmh))
            data.m_Position.m_Speed = kmh / 3.6;
        CommitPosition(0, 0);
        return 0;
    }
    if (first == L"$GPGGA" || first == L"$GNGGA") {
        if (!binaryModel && CountFields(line) == 16)
            ParseGga(line);
        return 0;
    }
    if (first == L"$GPGST" || first == L"$GNGST") {
        if (!binaryModel && CountFields(line) == 10) {
            G2DataPosGeod& p = data.m_Position.m_Position;
            GetFieldDouble(line, 7, p.m_SigmaLatitude);
            GetFieldDouble(line, 8, p.m_SigmaLongitude);
            GetFieldDouble(line, 9, p.m_SigmaHeight);
            CommitPosition(1, 0);
        }
        return 0;
    }
    if (first == L"$GPZDA" || first == L"$GNZDA") {
        if (!binaryModel && CountFields(line) == 8) {
            CString time;
            int day = 0, month = 0, year = 0;
            if (GetField(line, 2, time) && time.GetLength() >= 6 && GetFieldInt(line, 3, day) &&
                GetFieldInt(line, 4, month) && GetFieldInt(line, 5, year)) {
                double hour = 0, minute = 0, second = 0;
                vl::num::ParseDouble(static_cast<LPCTSTR>(time.Left(2)), hour);
                vl::num::ParseDouble(static_cast<LPCTSTR>(time.Mid(2, 2)), minute);
                vl::num::ParseDouble(static_cast<LPCTSTR>(time.Mid(4)), second);
                COleDateTime when;
                if (when.SetDateTime(year, month, day, int(hour), int(minute), int(second)) == 0)
                    data.m_Position.SetTime(when, 1);
            }
            CommitPosition(0, 0);
        }
        return 0;
    }
    if (first.Left(1) == L"$" && first.Find(L"GSA") >= 0) {
        G2DataSatelliteList& sats = data.m_Satellites;
        sats.ParseGSA(line, 0);
        double pdop = 0, hdop = 0, vdop = 0;
        if (GetFieldDouble(line, 16, pdop) && GetFieldDouble(line, 17, hdop) && GetFieldDouble(line, 18, vdop)) {
            if (pdop == 9999.0)
                pdop = hdop = vdop = 0.0;
            sats.m_Pdop = pdop;
            sats.m_Hdop = hdop;
            sats.m_Vdop = vdop;
        }
        if (PendingCommand() == L"LOG,GSA,ONCE") {
            verdict = 0;
            return 1;
        }
        return 0;
    }
    if (first.Left(1) == L"$" && first.Find(L"GSV") >= 0) {
        data.m_Satellites.ParseGSV(line);
        if (PendingCommand() == L"LOG,GSV,ONCE") {
            verdict = 0;
            return 1;
        }
        return 0;
    }
    if (line.Left(21) == L"WRITE FILE SUCCESSFUL") {
        CString words = line;
        words.Replace(L" ", L",");
        long long used = -1;
        if (GetFieldInt64(words, 4, used) && used >= 0) {
            // A receiver that reports more bytes than the memory has leaves
            // none free rather than a wrapped-around huge amount.
            m_FileList.SetFreeSpace(used >= kFreeMemoryBase ? 0 : kFreeMemoryBase - used);
            m_FileList.SetTotalSpace(kTotalMemory);
        }
        verdict = 0;
        return 1;
    }
    if (PendingCommand() == L"GET,NETWORK.MOUNTPOINTLIST") {
        if (line.Find(L"SOURCETABLE") >= 0 && line.Find(L"OK") >= 0) {
            m_SourceTable.RemoveAll();
        } else if (line.Left(4) == L"STR;") {
            std::string received(reinterpret_cast<const char*>(raw), std::size_t(length));
            while (!received.empty() && (received.back() == '\r' || received.back() == '\n' || received.back() == 0))
                received.pop_back();
            G2DataNTRIPMountpoint entry;
            if (G2Internet::ParseSourceTableLine(received, entry) == 1)
                m_SourceTable.AddMountpoint(entry);
        }
    }
    return 0;
}

void G2Kestrin::ParseGga(const CString& line)
{
    G2Data& data = m_WorkingData;
    G2DataPosition& pos = data.m_Position;
    CString latitude, north, longitude, east;
    GetField(line, 3, latitude);
    GetField(line, 4, north);
    GetField(line, 5, longitude);
    GetField(line, 6, east);
    pos.m_Position.m_Latitude = NmeaTextToDegrees(latitude, north);
    pos.m_Position.m_Longitude = NmeaTextToDegrees(longitude, east);
    int quality = 0;
    GetFieldInt(line, 7, quality);
    switch (quality) {
    case 1: pos.m_SolutionType = G2_SOLUTION_AUTONOMOUS; break;
    case 2: pos.m_SolutionType = G2_SOLUTION_DIFFERENTIAL; break;
    case 3: case 4: pos.m_SolutionType = G2_SOLUTION_FIXED; break;
    case 5: pos.m_SolutionType = G2_SOLUTION_FLOAT; break;
    case 7: pos.m_SolutionType = G2_SOLUTION_MANUAL; break;
    case 9: pos.m_SolutionType = G2_SOLUTION_SBAS; break;
    default: pos.m_SolutionType = G2_SOLUTION_NONE; break;
    }
    int used = 0;
    if (GetFieldInt(line, 8, used))
        data.m_Satellites.m_UsedCount = used;
    double height = 0, separation = 0;
    GetFieldDouble(line, 10, height);
    if (GetFieldDouble(line, 12, separation))
        height += separation;
    const int kind = IsNmeaGroupModel(ModelCode()) ? 1 : 2;
    const double antenna = AntennaHeightOf(kind);
    pos.m_Position.m_Height = height - antenna;
    pos.m_AntennaHeight = antenna;
    pos.m_AntennaHeightKind = kind;
    double age = -1;
    if (!GetFieldDouble(line, 14, age) || age == 0.0)
        age = -1;
    UpdateCorrectionAge(data.m_Correction, age, RoverOnLink());
    CString station;
    if (GetField(line, 15, station))
        data.m_Correction.m_StationId = station;
    UpdateBaseline(data, data.m_Correction.m_StationPosition, LinkOn());
    CommitPosition(1, 0);
    data.m_Satellites.ExpireSystems();
}
