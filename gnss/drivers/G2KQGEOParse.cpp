// The KQ GEO driver's stream parser: "$$KQ1" replies, NMEA sentences, and
// the Trimble-framed packets and NovAtel binary logs it only recognises.
#include "G2KQGEO.h"

#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "LinkClock.h"

#include <cstring>

namespace {

// The bytes left, all that the reads brought so far, may be the beginning
// of a reply, a sentence, a packet or a binary log that the next read
// completes: the parser keeps them rather than skip a frame's first bytes.
bool KqIsCutStart(const BYTE* at, unsigned left)
{
    if (IsPartialFrameStart(at, left, "$$KQ1"))
        return true;
    if (IsPartialNmeaTalkerStart(at, left))
        return true;
    // A packet's header is STX, status and type 0x40, then its length.
    if (left <= 3 && at[0] == 0x02 && (left < 3 || at[2] == 0x40))
        return true;
    // A binary log's header length and message length end at byte 10.
    static const BYTE kLogSync[] = {0xAA, 0x44, 0x12};
    return left <= 9 && std::memcmp(at, kLogSync, left < 3 ? left : 3) == 0;
}

unsigned KqU16(const BYTE* at) { return unsigned(at[0]) | (unsigned(at[1]) << 8); }

unsigned KqU32(const BYTE* at) { return KqU16(at) | (KqU16(at + 2) << 16); }

float KqFloat(const BYTE* at)
{
    float value = 0.0f;
    std::memcpy(&value, at, 4);
    return value;
}

double KqDouble(const BYTE* at)
{
    double value = 0.0;
    std::memcpy(&value, at, 8);
    return value;
}

CString KqText(const BYTE* at, int size)
{
    int n = 0;
    while (n < size && at[n] != 0)
        ++n;
    return CString::FromLatin1(std::string_view(reinterpret_cast<const char*>(at), std::size_t(n)));
}

int KqSolutionOfQuality(int quality)
{
    switch (quality) {
    case 1:
    case 7: return G2_SOLUTION_AUTONOMOUS;
    case 2: return G2_SOLUTION_DIFFERENTIAL;
    case 3:
    case 4: return G2_SOLUTION_FIXED;
    case 5: return G2_SOLUTION_FLOAT;
    case 9: return G2_SOLUTION_SBAS;
    default: return G2_SOLUTION_NONE;
    }
}

} // namespace

int G2KQGEO::ParseData(const char* frame, int length, int& verdict)
{
    if (!frame || length <= 0)
        return 0;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(frame);
    if (length >= kBufferSize) {
        std::memcpy(m_Buffer, bytes + (length - kBufferSize), kBufferSize);
        m_Fill = kBufferSize;
    } else {
        if (m_Fill + unsigned(length) > unsigned(kBufferSize)) {
            const unsigned drop = m_Fill + unsigned(length) - kBufferSize;
            std::memmove(m_Buffer, m_Buffer + drop, m_Fill - drop);
            m_Fill -= drop;
        }
        std::memcpy(m_Buffer + m_Fill, bytes, std::size_t(length));
        m_Fill += unsigned(length);
    }
    int result = 0;
    unsigned at = 0;
    while (at < m_Fill) {
        const unsigned left = m_Fill - at;
        const BYTE* p = m_Buffer + at;
        if (left >= 5 && std::memcmp(p, "$$KQ1", 5) == 0) {
            if (left < 8)
                break;
            const unsigned n = KqU16(p + 6);
            if (n + 10 > unsigned(kBufferSize)) {
                // A length no packet of the buffer can have: a false start.
                at += 5;
                continue;
            }
            if (left < n + 10)
                break;
            if (Checksum(p, int(n) + 8) == KqU16(p + 8 + n)) {
                result = HandleReply(p[5], p + 8, int(n), verdict);
            } else {
                verdict = VERDICT_REFUSED;
                result = 1;
            }
            at += n + 10;
            continue;
        }
        if (left >= 3 && IsNmeaTalkerStart(p)) {
            // A packet's header ends a sentence too: lines the port cut in
            // text frames before the link went raw arrive without their
            // carriage returns, and the reply after them must not be taken
            // for more of a sentence.
            unsigned end = 3;
            while (end < left && p[end] != '\r' && p[end] >= 32 && p[end] <= 126 &&
                   !(left - end >= 5 && std::memcmp(p + end, "$$KQ1", 5) == 0))
                ++end;
            if (end == left)
                break;
            if (p[end] != '\r') {
                at += end;   // a byte no sentence holds: the sentence is abandoned
                continue;
            }
            ParseNmea(std::string(reinterpret_cast<const char*>(p), end + 1));
            at += end + 1;
            continue;
        }
        if (left > 3 && p[0] == 0x02 && p[2] == 0x40) {
            const unsigned n = p[3];
            if (left < n + 6)
                break;
            if (p[n + 5] == 0x03) {
                BYTE sum = 0;
                for (unsigned i = 1; i <= n + 3; ++i)
                    sum = BYTE(sum + p[i]);
                if (sum != p[n + 4]) {
                    verdict = VERDICT_REFUSED;
                    result = 1;
                } else if (m_OutputDetection.load() == kStateUnknown) {
                    m_OutputDetection = 1;
                    if (m_pConfig)
                        m_pConfig->StatusFlags &= ~0x4000u;
                }
                at += n + 6;
                continue;
            }
        }
        if (left > 9 && p[0] == 0xAA && p[1] == 0x44 && p[2] == 0x12) {
            const unsigned total = p[3] + KqU16(p + 8);
            if (total + 4 > unsigned(kBufferSize)) {
                at += 3;
                continue;
            }
            if (left < total + 4)
                break;
            if (m_OutputDetection.load() == kStateUnknown) {
                m_OutputDetection = 2;
                if (m_pConfig)
                    m_pConfig->StatusFlags &= ~0x1000u;
            }
            at += total + 4;
            continue;
        }
        if (KqIsCutStart(p, left))
            break;
        ++at;
    }
    std::memmove(m_Buffer, m_Buffer + at, m_Fill - at);
    m_Fill -= at;
    if (m_LevelRunning.load()) {
        const DWORD seconds = (m_pClock->Now() - m_CalibrationStart.load()) / 1000;
        if (seconds >= 1)
            m_LevelProgress = int(5 * seconds);
    }
    return result;
}

int G2KQGEO::HandleReply(int type, const BYTE* payload, int n, int& verdict)
{
    switch (type) {
    case 101:
    case 104:
    case 105:
    case 106:
    case 109:
    case 110:
    case 131:
    case 134:
        if (n == 1)
            verdict = payload[0] == 1 ? VERDICT_ACK : VERDICT_REFUSED;
        break;
    case 132:
        if (n == 1)
            m_LevelRunning = 0;
        break;
    case 133:
        if (n == 1)
            m_MagnetometerState = payload[0] ? payload[0] : 1;
        break;
    case 201:
        if (n == 10) {
            const double battery = (double(KqU32(payload + 1)) - 6300.0) * 0.047619047619047616;
            m_Hardware.m_GroupA[0].Format(L"%.0f%%", battery);
            verdict = VERDICT_ACK;
        } else {
            verdict = VERDICT_REFUSED;
        }
        break;
    case 221:
        if (n == 1) {
            m_Hardware.m_GroupA[0].Format(L"%d%%", int(payload[0]));
            verdict = VERDICT_ACK;
        } else {
            verdict = VERDICT_REFUSED;
        }
        break;
    case 202:
        if (n == 4) {
            m_ModemState = int(KqU32(payload));
            verdict = VERDICT_ACK;
        }
        break;
    case 203:
        if (n == 48) {
            m_Hardware.m_GroupB[1] = KqText(payload + 28, 12);
            m_Hardware.m_GroupB[2] = KqText(payload, 12);
            m_Hardware.m_GroupB[3] = KqText(payload + 12, 8);
            m_Hardware.m_GroupB[4] = KqText(payload + 20, 8);
            m_Hardware.m_GroupB[5] = KqText(payload + 40, 8);
            verdict = VERDICT_ACK;
        } else {
            verdict = VERDICT_REFUSED;
        }
        break;
    case 210:
        HandleRadioSettings(payload, n, verdict);
        break;
    case 211:
        if (!m_SourceTableReceived.load()) {
            m_SourceTable.RemoveAll();
            const CString text = KqText(payload, n);
            for (int field = 1;; field += 3) {
                CString kind, name, format;
                if (field > CountFields(text))
                    break;
                GetField(text, field, kind);
                GetField(text, field + 1, name);
                GetField(text, field + 2, format);
                if (kind == L"STR" && !name.IsEmpty()) {
                    G2DataNTRIPMountpoint mount;
                    mount.m_Mountpoint = name;
                    mount.m_Format = format;
                    m_SourceTable.AddMountpoint(mount);
                }
            }
            verdict = VERDICT_ACK;
            m_SourceTableReceived = 1;
        }
        break;
    case 130:
        if (n <= 40)
            HandleTilt(payload, n);
        break;
    default:
        verdict = VERDICT_REFUSED;
        break;
    }
    return 1;
}

void G2KQGEO::HandleRadioSettings(const BYTE* payload, int n, int& verdict)
{
    const bool inertial = ModelBit() == MODEL_INERTIAL;
    // Replies shorter than the bytes read from them are refused, as are
    // longer ones.
    if (inertial ? (n < 40 || n > 43) : n != 196) {
        verdict = VERDICT_REFUSED;
        return;
    }
    m_ModeState = payload[0];
    G2DataRadioConfig& radio = m_RadioConfig;
    radio.Reset();
    radio.SetTitle(L"Radio Setup");
    for (int channel = 1; channel <= 8; ++channel) {
        CString name;
        name.Format(L"%d", channel);
        radio.AddChannel(channel, name, 0.0, 0);
    }
    if (inertial) {
        radio.SelectChannel(payload[36] ? payload[36] : 1);
        G2DataRadioConfig::AddValue(radio.m_Powers, 108, L"Low");
        G2DataRadioConfig::AddValue(radio.m_Powers, 109, L"Medium");
        G2DataRadioConfig::AddValue(radio.m_Powers, 104, L"High");
        radio.m_Powers.SelectByValue(payload[37]);
        G2DataRadioConfig::AddValue(radio.m_Protocols, 0, L"TRANSEOT");
        G2DataRadioConfig::AddValue(radio.m_Protocols, 1, L"ARDENO");
        G2DataRadioConfig::AddValue(radio.m_Protocols, 2, L"TRIM450S");
        G2DataRadioConfig::AddValue(radio.m_Protocols, 4, L"TRIMMARK3");
        radio.m_Protocols.SelectByValue(payload[38]);
        G2DataRadioConfig::AddValue(radio.m_ChannelSpacings, 0, L"9600");
        G2DataRadioConfig::AddValue(radio.m_ChannelSpacings, 1, L"19200");
        radio.m_ChannelSpacings.SelectByValue(payload[39]);
        radio.m_SettingText = L"Air Baud Rate";
        const int allowed[][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {4, 1}};
        for (const auto& pair : allowed)
            radio.AddCfgMatrix(pair[0], pair[1], 1, 0, 1, 0, 0, 0);
    } else {
        if (m_pConfig) {
            const int raw = payload[195];
            m_pConfig->ChangeActiveProfile([raw](structProfileG2& p) { p.RawLogging.Active = raw; });
        }
        radio.SelectChannel(payload[66] ? payload[66] : 1);
        G2DataRadioConfig::AddValue(radio.m_Powers, 0, L"Low");
        G2DataRadioConfig::AddValue(radio.m_Powers, 104, L"High");
        radio.m_Powers.SelectByValue(payload[65] ? 104 : 0);
    }
    verdict = VERDICT_ACK;
}

void G2KQGEO::HandleTilt(const BYTE* payload, int n)
{
    BYTE record[40] = {};
    std::memcpy(record, payload, std::size_t(n));
    const int model = ModelBit();
    if (model != MODEL_BUBBLE && model != MODEL_INERTIAL)
        return;
    const auto profile = Profile();
    if (!profile)
        return;
    const double latitude = KqDouble(record), longitude = KqDouble(record + 8);
    const double height = KqFloat(record + 16);
    const double angleX = KqFloat(record + 20), angleY = KqFloat(record + 24), heading = KqFloat(record + 28);
    const unsigned status = KqU32(record + 32);
    G2DataPosition& pos = m_WorkingData.m_Position;
    const int check = IsTiltOffsetScreenActive() ? 0 : profile->Tilt.TiltReject;
    auto clearTilt = [&] {
        pos.m_TiltValid = 0;
        pos.m_TiltMode = 0;
        pos.m_TiltAngleX = 0.0;
        pos.m_TiltAngleY = 0.0;
        pos.m_CompensatedValid = 0;
    };
    if (model == MODEL_BUBBLE) {
        pos.SetAzimuth(heading - 90.0);
        pos.m_ApplyDeclination = 0;
        pos.m_DeclinationFromModel = profile->Tilt.MagneticDeclinationComputed;
        pos.m_UserDeclination = profile->Tilt.MagneticDeclinationValue;
        if (profile->Tilt.Enable == 1) {
            pos.SetTilt(1, angleX, -angleY, check, profile->Tilt.TiltRejectValue);
            pos.SetPrecision(latitude, longitude, height, 0, 0.0, 0.0, 0.0);
        } else {
            clearTilt();
        }
    } else {
        if (profile->Tilt.Enable == 1 && (status & 0x400)) {
            pos.m_CompensationStatus = 0;
            pos.SetTilt(1, angleX, angleY, check, profile->Tilt.TiltRejectValue);
            pos.SetPrecision(latitude, longitude, height - AntennaHeight(), 0, 0.0, 0.0, 0.0);
            pos.SetAzimuth(heading + 180.0);
            m_InertialTiltValid = 1;
        } else if (profile->Tilt.Enable == 1) {
            clearTilt();
            pos.m_CompensationStatus = (status & 0x1)                       ? 0x200
                                       : (status & 0x8)                     ? 0x20
                                       : (status & 0x10) || (status & 0x10000) ? 0x10
                                       : (status & 0x4)                     ? 0x200
                                                                            : 1;
            m_InertialTiltValid = 0;
        } else {
            clearTilt();
            pos.m_CompensationStatus = 0;
        }
    }
    CommitPosition(0, 1);
}

void G2KQGEO::ParseNmea(const std::string& raw)
{
    std::string sentence = raw;
    while (!sentence.empty() && (sentence.back() == '\r' || sentence.back() == '\n'))
        sentence.pop_back();
    const std::size_t second = sentence.find('$', 1);
    if (second != std::string::npos) {
        sentence.erase(0, second);
        if (sentence.find('*') == std::string::npos)
            sentence.clear();
    }
    CString line;
    for (char c : sentence)
        line += static_cast<wchar_t>(static_cast<unsigned char>(c));
    CString id;
    if (!GetField(line, 1, id))
        return;
    G2DataPosition& pos = m_WorkingData.m_Position;
    if ((id == L"$GPGGA" || id == L"$GNGGA") && CountFields(line) == 16) {
        CString time;
        if (GetField(line, 2, time)) {
            const COleDateTime fixTime = ParseNmeaDateTime(m_LastNmeaDate, time);
            if (fixTime.GetStatus() == COleDateTime::valid)
                pos.SetTime(fixTime, 1);
        }
        CString value, hemisphere;
        if (GetField(line, 3, value) && GetField(line, 4, hemisphere))
            pos.m_Position.m_Latitude = NmeaCoordToDegrees(value, hemisphere);
        if (GetField(line, 5, value) && GetField(line, 6, hemisphere))
            pos.m_Position.m_Longitude = NmeaCoordToDegrees(value, hemisphere);
        int quality = -1;
        if (!GetFieldInt(line, 7, quality))
            quality = -1;
        pos.m_SolutionType = KqSolutionOfQuality(quality);
        pos.m_ReceiverSolutionCode = quality;
        GetFieldInt(line, 8, m_WorkingData.m_Satellites.m_UsedCount);
        GetFieldDouble(line, 9, m_WorkingData.m_Satellites.m_Hdop);
        double height = 0.0, separation = 0.0;
        GetFieldDouble(line, 10, height);
        if (GetFieldDouble(line, 12, separation))
            height += separation;
        const double antenna = AntennaHeight();
        pos.m_Position.m_Height = height - antenna;
        pos.m_AntennaHeight = antenna;
        pos.m_AntennaHeightKind = 1;
        double age = -1.0;
        m_WorkingData.m_Correction.m_Age = GetFieldDouble(line, 14, age) ? age : -1.0;
        CString station;
        GetField(line, 15, station);
        m_WorkingData.m_Correction.m_StationId = station;
        CommitPosition(1, 0);
        m_WorkingData.m_Satellites.ExpireSystems();
    } else if (id == L"$GPZDA" || id == L"$GNZDA") {
        CString day, month, year;
        if (GetField(line, 3, day) && GetField(line, 4, month) && GetField(line, 5, year)) {
            if (day.GetLength() == 1)
                day = L"0" + day;
            if (month.GetLength() == 1)
                month = L"0" + month;
            m_LastNmeaDate = day + month + year.Right(2);
        }
    } else if (id == L"$GPGST" || id == L"$GNGST") {
        G2DataPosGeod& p = pos.m_Position;
        GetFieldDouble(line, 7, p.m_SigmaLatitude);
        GetFieldDouble(line, 8, p.m_SigmaLongitude);
        GetFieldDouble(line, 9, p.m_SigmaHeight);
        if (p.m_SigmaLatitude == 0.0 && p.m_SigmaLongitude == 0.0 && p.m_SigmaHeight == 0.0)
            p.m_SigmaLatitude = p.m_SigmaLongitude = p.m_SigmaHeight = 0.001;
    } else if (id.GetLength() > 5 && id[0] == L'$' && id.Mid(3, 3) == L"GSA") {
        m_WorkingData.m_Satellites.ParseGSA(line, 1);
    } else if (id.GetLength() > 0 && id[0] == L'$' && id.Find(L"GSV") >= 0) {
        m_WorkingData.m_Satellites.ParseGSV(line);
    }
}
