// The Oskavel own-command-set driver's output: acknowledgements, reply
// logs, NMEA sentences and binary logs; the tilt slots with the electronic
// bubble and the IMU's pole-tip position.
#include "G2Oskavel.h"

#include "G2.h"
#include "GPSConfig.h"
#include "GnssServices.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kRadToDeg = 57.295779513082195;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The 8-bit text as wide text, one character per byte (zero bytes left out).
CString Wide(const std::string& text)
{
    CString out;
    for (char c : text)
        if (c != 0)
            out += wchar_t(static_cast<unsigned char>(c));
    return out;
}

bool ToInt(const std::string& text, int& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != 0 || value < -2147483647L || value > 2147483647L)
        return false;
    out = int(value);
    return true;
}

bool ToDouble(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != 0 || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

std::string Field(const std::vector<std::string>& fields, std::size_t n)
{
    return n >= 1 && n <= fields.size() ? fields[n - 1] : std::string();
}

}   // namespace

// ---- Parsing ----

OskavelLogContext G2Oskavel2::LogContext()
{
    OskavelLogContext context;
    context.Data = &m_WorkingData;
    CGPSConfig* config = GetConfig();
    context.PhaseCentreHeight = config ? config->GetAntennaHeight(1) : 0.0;
    context.EllipsoidalHeights = 0;
    context.Undulation = &m_Undulation;
    context.ToGeodetic = [](double x, double y, double z, double& lat, double& lon, double& h) {
        G2* manager = G2::GetActive();
        CGPSPosition* position = manager ? manager->GetPosition() : nullptr;
        return position && position->CartesianToGeodetic(x, y, z, &lat, &lon, &h) == CGPSPosition::CONVERTED ? 1 : 0;
    };
    context.Commit = [this](int newFix, int tilt) { CommitPosition(newFix, tilt); };
    return context;
}

int G2Oskavel2::ParseData(const char* frame, int length, int& verdict)
{
    OskavelSplitter::Sink sink;
    sink.Line = [this](const BYTE* line, int n, int& v) { return ParseReplyLine(line, n, v); };
    bool contextMade = false;
    OskavelLogContext context;
    sink.Log = [&](int id, int week, double seconds, const BYTE* body, int n) {
        if (!contextMade) {
            context = LogContext();
            contextMade = true;
        }
        OskavelReadLog(context, id, week, seconds, body, n, true);
    };
    return m_Splitter.Feed(reinterpret_cast<const BYTE*>(frame), length, sink, verdict);
}

int G2Oskavel2::ParseReplyLine(const BYTE* bytes, int length, int& verdict)
{
    std::string line(reinterpret_cast<const char*>(bytes), std::size_t(length));
    std::string last(m_LastCommand, std::size_t(std::clamp(m_LastCommandLength, 0, int(kCommandSize))));
    last = last.c_str();
    for (char& c : last)
        c = char(std::tolower(static_cast<unsigned char>(c)));

    // 1. Acknowledgements: "<WORD-..." or "<WORD ...".
    if (!line.empty() && line[0] == '<') {
        std::size_t end = line.find('-');
        if (end == std::string::npos)
            end = line.find(' ');
        if (end != std::string::npos) {
            std::string word = line.substr(1, end - 1);
            for (char& c : word)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            // "com" (the port set-up the NTRIP server sends before it relays
            // the receiver's port) is acknowledged like the others; without
            // it that set-up could never succeed.
            static const char* const kWords[] = {"version", "ecutoff", "mode",      "roverlink",  "baselink",
                                                 "ebubble", "tilt",    "staticcfg", "staticrecd", "com"};
            for (const char* w : kWords) {
                if (word == w && StartsWith(last, w)) {
                    verdict = line.find("OK") != std::string::npos ? 0 : 1;
                    return 1;
                }
            }
        }
    }

    // 2. Reply logs.
    const std::vector<std::string> fields = OskavelFields(line);
    if (fields.size() > 1) {
        const std::string& name = fields[0];
        if (name == "#version") {
            std::lock_guard<std::mutex> lock(m_RecordLock);
            m_Hardware.m_GroupB[0] = Wide(Field(fields, 2));
            m_Hardware.m_GroupB[1] = Wide(Field(fields, 3));
            m_Hardware.m_GroupB[2] = Wide(Field(fields, 5));
            m_Hardware.m_GroupB[3] = Wide(Field(fields, 6));
            int battery = 0;
            if (!ToInt(Field(fields, 4), battery))
                battery = 0;
            m_Hardware.m_GroupA[0].Format(L"%d%%", battery);
            return 0;
        }
        if (name == "#radiocfg") {
            const auto profile = Profile();
            std::lock_guard<std::mutex> lock(m_RecordLock);
            verdict = FillRadioSettings(m_RadioConfig, fields, profile && profile->Mode == 16) ? 0 : 1;
            return 1;
        }
        if (name == "#staticcfg") {
            m_StaticManual = Field(fields, 2).find("manual") != std::string::npos ? 1 : 0;
            return 0;
        }
        if (name == "#radiofreq") {
            verdict = 0;
            return 1;
        }
        if (name == "#bubdata") {
            ReadBubble(fields);
            return 0;
        }
        if (name == "#tiltdata") {
            ReadTiltData(fields);
            return 0;
        }
        if (name == "#REFSTATIONA") {
            double x = 0, y = 0, z = 0;
            if (ToDouble(Field(fields, 12), x) && ToDouble(Field(fields, 13), y) && ToDouble(Field(fields, 14), z)) {
                const OskavelLogContext context = LogContext();
                double lat = 0, lon = 0, h = 0;
                if (context.ToGeodetic(x, y, z, lat, lon, h)) {
                    G2DataPosGeod& station = m_WorkingData.m_Correction.m_StationPosition;
                    station.m_Latitude = lat;
                    station.m_Longitude = lon;
                    station.m_Height = h;
                }
            }
            return 0;
        }
        if (name == "#STATICFILEA") {
            std::string decoded;
            if (G2Internet::Base64Decode(Field(fields, 2), decoded)) {
                const CString file = Wide(decoded);
                std::lock_guard<std::mutex> lock(m_RecordLock);
                m_StaticFileName = file;
                m_FileList.SetCurrentFile(file);
            }
            return 0;
        }
        if (name == "#ntripsrctbl") {
            std::string table = line;
            std::replace(table.begin(), table.end(), '*', ',');
            const std::vector<std::string> entries = OskavelFields(table);
            const int n = int(entries.size()) - 4;
            std::lock_guard<std::mutex> lock(m_RecordLock);
            m_SourceTable.RemoveAll();
            for (int k = 4; k <= n + 3; ++k) {
                const std::string& entry = entries[std::size_t(k - 1)];
                const std::size_t open = entry.find('(');
                if (open == std::string::npos || open == 0)
                    continue;
                G2DataNTRIPMountpoint record;
                record.m_Mountpoint = Wide(entry.substr(0, open));
                std::string format;
                for (std::size_t i = open; i < entry.size(); ++i)
                    if (entry[i] != '(' && entry[i] != ')')
                        format += entry[i];
                record.m_Format = Wide(format);
                m_SourceTable.AddMountpoint(record);
            }
            verdict = n >= 1 ? 0 : 1;
            return 1;
        }

        // 3. Sentences.
        if (name == "$GPNTR") {
            double dx = 0, dy = 0, dz = 0;
            if (ToDouble(Field(fields, 5), dx) && ToDouble(Field(fields, 6), dy) && ToDouble(Field(fields, 7), dz))
                m_WorkingData.m_Correction.SetBaselineLength(dx, dy, dz);
            else
                m_WorkingData.m_Correction.ClearBaselineLength();
            return 0;
        }
        if (name.find("GSA") != std::string::npos) {
            if (line.find(",*") != std::string::npos) {
                const char* id = name.find("GPGSA") != std::string::npos   ? ",1*"
                                 : name.find("GLGSA") != std::string::npos ? ",2*"
                                 : name.find("GAGSA") != std::string::npos ? ",3*"
                                 : name.find("BDGSA") != std::string::npos ? ",4*"
                                                                            : nullptr;
                for (std::size_t at = 0; id && (at = line.find(",*", at)) != std::string::npos; at += 3)
                    line.replace(at, 2, id);
            }
            m_WorkingData.m_Satellites.ParseGSA(Wide(line), 1);
            return 0;
        }
    }
    return 0;
}

// ---- Tilt ----

int G2Oskavel2::GetTiltModes()
{
    return IsTiltModel() ? 6 : 1;
}

int G2Oskavel2::SetTilt(int on)
{
    CGPSConfig* config = GetConfig();
    if (!config)
        return 1;
    int mode = 0;
    config->ChangeActiveProfile([&](structProfileG2& profile) {
        profile.Tilt.Enable = on;
        mode = profile.Tilt.Mode;
        if (unsigned(profile.Model) == kTiltModel && on == 1 && (mode == 0 || mode == 1 || mode == 4))
            profile.Tilt.Mode = 4;
    });
    if (!IsTiltModel())
        return 1;
    if (on == 1 && (mode == 0 || mode == 1 || mode == 4)) {
        char line[64];
        std::snprintf(line, sizeof line, "tilt on %.3f\r\n", config->GetAntennaHeight(2));
        SendLine(line);
    } else {
        SendLine("tilt off");
    }
    return 1;
}

int G2Oskavel2::GetTilt(int& on)
{
    const auto profile = Profile();
    on = profile ? profile->Tilt.Enable : 0;
    return 1;
}

int G2Oskavel2::CompensatesTiltInternally()
{
    const auto profile = Profile();
    return profile && unsigned(profile->Model) == kTiltModel && profile->Tilt.Mode == 4 ? 1 : 0;
}

int G2Oskavel2::HasLevelCalibration()
{
    return CompensatesTiltInternally() == 1 ? 0 : 1;
}

int G2Oskavel2::CalibrateLevel()
{
    return SendLine("ebubble calibrate") == 0 ? 1 : 0;
}

void G2Oskavel2::ReadBubble(const std::vector<std::string>& fields)
{
    const auto profile = Profile();
    if (!profile || profile->Tilt.Mode == 4)
        return;
    int status = 0;
    double x = 0, y = 0;
    if (!ToInt(Field(fields, 2), status) || !ToDouble(Field(fields, 3), x) || !ToDouble(Field(fields, 4), y))
        return;
    const int check = profile->Tilt.TiltReject == 1 && IsTiltOffsetScreenActive() == 0 ? 1 : 0;
    G2DataPosition& pos = m_WorkingData.m_Position;
    pos.SetTilt(1, x * -0.1, y * -0.1, check, profile->Tilt.TiltRejectValue);
    pos.m_MessageKind = 0;
    CommitPosition(0, 1);
}

void G2Oskavel2::ComputeTipSigmas(double L, double r, double p, double y, double sr, double sp, double sy,
                                  double sigmaLat, double sigmaLon, double sigmaHeight, double out[3])
{
    const double cr = std::cos(r), sr_ = std::sin(r), cp = std::cos(p), sp_ = std::sin(p), cy = std::cos(y),
                 sy_ = std::sin(y);
    const double f1r = L * (cr * sy_ - sr_ * sp_ * cy), f1p = L * cr * cp * cy, f1y = L * (sr_ * cy - cr * sp_ * sy_);
    const double f2r = -L * (sr_ * sp_ * sy_ + cr * cy), f2p = L * cr * cp * sy_, f2y = L * (cr * sp_ * cy + sr_ * sy_);
    const double f3r = -L * sr_ * cp, f3p = -L * cr * sp_;
    const auto sq = [](double v) { return v * v; };
    out[0] = std::sqrt(sq(sr * f1r) + sq(sp * f1p) + sq(sy * f1y) + sq(sigmaLat));
    out[1] = std::sqrt(sq(sr * f2r) + sq(sp * f2p) + sq(sy * f2y) + sq(sigmaLon));
    out[2] = std::sqrt(sq(sr * f3r) + sq(sp * f3p) + sq(sigmaHeight));
}

void G2Oskavel2::ReadTiltData(const std::vector<std::string>& fields)
{
    int status = 0;
    double v[9] = {};
    static const int kNumbers[] = {4, 5, 6, 10, 11, 12, 13, 14, 15};
    if (!ToInt(Field(fields, 3), status))
        return;
    for (int i = 0; i < 9; ++i)
        if (!ToDouble(Field(fields, std::size_t(kNumbers[i])), v[i]))
            return;
    G2DataPosition& pos = m_WorkingData.m_Position;
    if (status != 1) {
        pos.m_CompensatedValid = 0;
        pos.m_MessageKind = 4;
        return;
    }
    double lat = 0, lon = 0, h = 0;
    if (LogContext().ToGeodetic(v[0], v[1], v[2], lat, lon, h) != 1)
        return;
    const auto profile = Profile();
    CGPSConfig* config = GetConfig();
    const double L = config ? config->GetAntennaHeight(1) : 0.0;
    const double r = v[3], p = v[4], y = v[5];
    double s[3];
    ComputeTipSigmas(L, r, p, y, v[6], v[7], v[8], pos.m_Position.m_SigmaLatitude, pos.m_Position.m_SigmaLongitude,
                     pos.m_Position.m_SigmaHeight, s);
    // The receiver's roll is 0 with the pole upright (its tip straight
    // below the antenna): the second angle is the roll, so that the tilt
    // angle acos(cos pitch cos roll) is the pole's lean.
    double angle2 = -r * kRadToDeg;
    if (angle2 > 180.0)
        angle2 -= 360.0;
    if (angle2 <= -180.0)
        angle2 += 360.0;
    const int check = profile && profile->Tilt.TiltReject == 1 && IsTiltOffsetScreenActive() == 0 ? 1 : 0;
    pos.SetTilt(2, p * kRadToDeg, angle2, check, profile ? profile->Tilt.TiltRejectValue : 0.0);
    double azimuth = std::fmod(y * kRadToDeg, 360.0);
    if (azimuth < 0.0)
        azimuth += 360.0;
    pos.SetAzimuth(azimuth);
    pos.SetPrecision(lat, lon, h, 1, s[0], s[1], s[2]);
    pos.m_MessageKind = 0;
    CommitPosition(0, 1);
}
