// Readers of three smaller families: the CT-framed requests (SOH "CT" STX
// request ETX check EOT) answered by "TC" and tagged records, the K-style
// "?K"/"!K" requests with "|"-separated measurement records, and the
// Kestrin path-text requests ("get/SN", "meas/all") answered by plain
// values or "@E"/"@W" codes.
#include "T2.h"

#include "T2FamilyWords.h"
#include "T2Host.h"
#include "T2ReplyUnits.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

using t2units::FrameText;
using t2units::StartsWith;

namespace {
constexpr unsigned kSerialFormat = 35518;
constexpr unsigned kBatteryFormat = 35527;
constexpr unsigned kProtocolFormat = 34905;
constexpr double kRadToDeg = 57.295779513082195;

double ProjectLengthToMetres(double value)
{
    const double perMetre = GetT2Host()->MetresToProjectLength(1.0);
    return perMetre != 0.0 ? value / perMetre : kUnsetValue;
}

// The CT distance by the unit of the last condition reply.
double CtDistance(double value)
{
    switch (t2words::CtDistanceUnit.load()) {
    case 1: return value * 0.0003048006096;
    case 2: return value * 0.0003048;
    case 3: return value * 0.0001;
    default: return ProjectLengthToMetres(value * 0.001);
    }
}

// "HA:DDDDMMsss" (or "#" in place of ":" when the frame has none): degrees
// in characters 0-3, minutes 4-5, tenths of seconds 6-8 of the part after
// the tag.
bool CtAngle(const char* frame, const char* tag, double* degrees)
{
    if (T2::CountFields(frame, ' ') != 2)
        return false;
    std::string field;
    T2::GetField(frame, ' ', 1, &field);
    const char separator = std::strchr(frame, ':') ? ':' : '#';
    std::string name, value;
    if (!T2::GetField(field.c_str(), separator, 0, &name) || name != tag ||
        !T2::GetField(field.c_str(), separator, 1, &value))
        return false;
    double d = 0.0, m = 0.0, s = 0.0;
    if (!T2::SubstringDouble(value.c_str(), 0, 3, &d) || !T2::SubstringDouble(value.c_str(), 4, 5, &m) ||
        !T2::SubstringDouble(value.c_str(), 6, 8, &s))
        return false;
    *degrees = d + m / 60.0 + s * 0.1 / 3600.0;
    return true;
}

bool Awaits(const char* awaited, const char* request)
{
    return std::strcmp(awaited, request) == 0;
}
} // namespace

int T2::ParseCtReply(char* reply, int length, int port)
{
    (void)port;
    FrameText frame(reply, length);
    if (frame.Length == 0)
        return 0;
    const char check = frame.Text[frame.Length - 1];
    frame.Text[--frame.Length] = '\0';
    char awaited[T2::kPoleTextSize];
    CopyLastCommand(awaited, static_cast<int>(sizeof awaited));
    const char* text = frame.Text;

    if (frame.Is("TC")) {
        if (Awaits(awaited, "\x01" "CT\x02\x06\x03" "B\x04\r\n") || Awaits(awaited, "\x01" "CT\x02$MSR\x03R\x04\r\n") ||
            Awaits(awaited, "\x01" "CT\x02$TRK\x03Q\x04\r\n") || Awaits(awaited, "\x01" "CT\x02!TGTP\x03\\\x04\r\n") ||
            StartsWith(awaited, "\x01" "CT\x02!HAN") || Awaits(awaited, "\x01" "CT\x02$DNX\x03J\x04\r\n"))
            return 1;
    }
    if (frame.Is("TC") && check == '=' &&
        (Awaits(awaited, "\x01" "CT\x02!TGTN\x03Z\x04\r\n") || Awaits(awaited, "\x01" "CT\x02!TGTR\x03^\x04\r\n"))) {
        static const char kTgtp[] = "\x01" "CT\x02!TGTP\x03\\\x04\r\n";
        static const char kDnx[] = "\x01" "CT\x02$DNX\x03J\x04\r\n";
        static const char kMsr[] = "\x01" "CT\x02$MSR\x03R\x04\r\n";
        static const char kTrk[] = "\x01" "CT\x02$TRK\x03Q\x04\r\n";
        static const char kTgtr[] = "\x01" "CT\x02!TGTR\x03^\x04\r\n";
        static const char kTgtn[] = "\x01" "CT\x02!TGTN\x03Z\x04\r\n";
        const char* const sequences[4][4] = {
            {kTgtp, kDnx, kMsr, nullptr},
            {kTgtp, kDnx, kTrk, nullptr},
            {kTgtr, kTgtn, kDnx, kMsr},
            {kTgtr, kTgtn, kDnx, kTrk},
        };
        for (int i = 0; i < 4; ++i) {
            char text[kSlotTextSize];
            int n = 0;
            for (const char* request : sequences[i]) {
                if (!request)
                    break;
                const int size = static_cast<int>(std::strlen(request));
                std::memcpy(text + n, request, static_cast<std::size_t>(size));
                n += size;
            }
            Model.EdmModes[i].Command.Set(text, n);
        }
        return 1;
    }
    if (Awaits(awaited, "\x01" "CT\x02?CND\x03P\x04\r\n") && StartsWith(text, "TCCND")) {
        std::string head, body;
        if (!GetField(text, ':', 0, &head) || head != "TCCND")
            return 0;
        GetField(text, ':', 1, &body);
        char unit = 0;
        if (body.size() > 9) {
            unit = body[9];
            if (unit >= '0' && unit <= '5')
                unit = body.size() > 10 ? body[10] : 0;
        }
        t2words::CtDistanceUnit = unit == 'F' ? 1 : (unit == 'I' || unit == 'N') ? 2 : 3;
        return 1;
    }
    if (Awaits(awaited, "\x01" "CT\x02?HAN\x03R\x04\r\n")) {
        double hz = 0.0;
        if (!CtAngle(text, "HA", &hz))
            return 0;
        Status.ReadingHz = hz;
        return 1;
    }
    if (Awaits(awaited, "\x01" "CT\x02?VAN\x03 \x04\r\n")) {
        double v = 0.0;
        if (!CtAngle(text, "VA", &v))
            return 0;
        Status.ReadingV = v;
        Status.ReplyStatus = 0;
        return 1;
    }
    if ((AwaitingDistance.load() || Awaits(awaited, "DISTANCE")) && CountFields(text, ' ') == 4) {
        std::string field, tag, value;
        GetField(text, ' ', 1, &field);
        double slope = 0.0;
        if (GetField(field.c_str(), ':', 0, &tag) && tag == "SD" && GetField(field.c_str(), ':', 1, &value) &&
            ParseNumber(value, &slope)) {
            Status.ReadingSlope = CtDistance(slope);
            CopyToTrack(0);
            Status.ReplyStatus = 0;
            return 1;
        }
    }
    if (Awaits(awaited, "\x01" "CT\x02?BAT\x03R\x04\r\n") && StartsWith(text, "TCBAT")) {
        std::string head;
        double value = 0.0;
        if (GetField(text, ':', 0, &head) && head == "TCBAT" && GetFieldDouble(text, ':', 1, &value)) {
            Status.BatteryText.Format(HostFormat(kBatteryFormat), value * 20.0);
            return 1;
        }
    }
    if (Awaits(awaited, "\x01" "CT\x02?SER\x03%\x04\r\n") && StartsWith(text, "TCSER")) {
        int serial = 0;
        if (GetFieldInt(text, ':', 1, &serial)) {
            Status.SerialText.Format(HostFormat(kSerialFormat), serial);
            return 1;
        }
    }
    return 0;
}

namespace {
// A K-style DMS value: whole degrees, minutes from the 4th and 3rd
// characters from the end and seconds from the last two of its text.
bool KDms(const std::string& text, double value, double* degrees)
{
    std::size_t end = text.size();
    if (end < 4)
        return false;
    double minutes = 0.0, seconds = 0.0;
    if (!T2::ParseNumber(text.substr(end - 4, 2), &minutes) || !T2::ParseNumber(text.substr(end - 2, 2), &seconds))
        return false;
    const double whole = std::trunc(value);
    const double sign = value < 0 ? -1.0 : 1.0;
    *degrees = whole + sign * (minutes / 60.0 + seconds / 3600.0);
    return true;
}
} // namespace

int T2::ParseKReply(char* reply, int length, int port)
{
    (void)port;
    FrameText frame(reply, length);
    char awaited[T2::kPoleTextSize];
    CopyLastCommand(awaited, static_cast<int>(sizeof awaited));
    const char* text = frame.Text;
    const bool fms = StartsWith(awaited, "FMS");
    const bool fmw = StartsWith(awaited, "FMW");
    if (!fms && !fmw) {
        if (StartsWith(awaited, "?K00a") && StartsWith(text, "!K00a")) {
            int serial = 0;
            GetFieldInt(text, '|', 1, &serial);
            Status.SerialText.Format(HostFormat(kSerialFormat), serial);
            return 1;
        }
        if (StartsWith(awaited, "?K00A") && StartsWith(text, "!K00A")) {
            std::string field, kept;
            GetField(text, '|', 1, &field);
            for (const char c : field)
                if (c != ' ')
                    kept.push_back(c);
            Status.ProtocolText.Format(HostFormat(kProtocolFormat), kept.c_str());
            return 1;
        }
        if ((StartsWith(awaited, "!KHz") || StartsWith(awaited, "!KA ")) && text[0] == 'Q')
            return 1;
        return 0;
    }
    frame.Replace('|', ' ');
    frame.Replace('\r', ' ');
    frame.Replace('\n', ' ');
    // Tokens: "SD" <slope>, "Hz" <angle>, "V1" <angle>, units m/ft and
    // DMS/deg/grd/mil.
    std::string slopeText, hzText, vText;
    const char* distanceUnit = nullptr;
    const char* angleUnit = nullptr;
    const char* p = frame.Text;
    auto next = [&](std::string* token) {
        while (*p == ' ')
            ++p;
        const char* start = p;
        while (*p && *p != ' ')
            ++p;
        token->assign(start, static_cast<std::size_t>(p - start));
        return !token->empty();
    };
    std::string token;
    while (next(&token)) {
        if (token == "SD")
            next(&slopeText);
        else if (token == "Hz")
            next(&hzText);
        else if (token == "V1")
            next(&vText);
        else if (token == "m")
            distanceUnit = "m";
        else if (token == "ft")
            distanceUnit = "ft";
        else if (token == "DMS" || token == "deg" || token == "grd" || token == "mil")
            angleUnit = token == "DMS" ? "DMS" : token == "deg" ? "deg" : token == "grd" ? "grd" : "mil";
    }
    double value = 0.0;
    if (!slopeText.empty() && ParseNumber(slopeText, &value)) {
        if (distanceUnit && std::strcmp(distanceUnit, "m") == 0)
            Status.ReadingSlope = value;
        else if (distanceUnit)
            Status.ReadingSlope = value * t2units::kInternationalFoot;
        else
            Status.ReadingSlope = ProjectLengthToMetres(value);
    }
    auto angle = [&](const std::string& raw, double* out) {
        double number = 0.0;
        if (raw.empty() || !ParseNumber(raw, &number))
            return;
        if (!angleUnit || std::strcmp(angleUnit, "DMS") == 0) {
            double degrees = 0.0;
            if (KDms(raw, number, &degrees))
                *out = degrees;
        } else if (std::strcmp(angleUnit, "deg") == 0) {
            *out = number;
        } else if (std::strcmp(angleUnit, "grd") == 0) {
            *out = number * t2units::kGonToDeg;
        } else {
            *out = number * t2units::kMilToDeg;
        }
    };
    double hz = Status.ReadingHz, v = Status.ReadingV;
    angle(hzText, &hz);
    angle(vText, &v);
    Status.ReadingHz = hz;
    Status.ReadingV = v;
    const bool anglesSet = Status.ReadingHz != kUnsetValue && Status.ReadingV != kUnsetValue;
    if ((fms && anglesSet && Status.ReadingSlope != kUnsetValue) || (fmw && anglesSet)) {
        Status.ReplyStatus = 0;
        CopyToTrack(0);
        return 1;
    }
    return 0;
}

namespace {
// The leading number of a text, cut where the numeric characters end.
bool LeadingNumber(const char* text, double* out)
{
    std::size_t n = 0;
    while (text[n] && std::strchr("0123456789.-+", text[n]))
        ++n;
    return T2::ParseNumber(std::string(text, n), out);
}
} // namespace

int T2::ParseKestrinTextReply(char* reply, int length, int port)
{
    (void)port;
    Status.ReplyCode = 0;
    FrameText frame(reply, length);
    char awaited[T2::kPoleTextSize];
    CopyLastCommand(awaited, static_cast<int>(sizeof awaited));
    awaited[std::strcspn(awaited, "\r\n")] = '\0';
    const char* text = frame.Text;

    if (StartsWith(awaited, "set") && text[0] == '?')
        return 1;
    if (StartsWith(text, "@W12"))
        return 0;
    double number = 0.0;
    if (Awaits(awaited, "get/SN")) {
        Status.SerialText.Format(L"Serial Number: %S", text);
        return 1;
    }
    if (Awaits(awaited, "get/instrument_model")) {
        Status.InstrumentName.Format(L"Model: %S", text);
        return 1;
    }
    if (Awaits(awaited, "get/battery_level")) {
        Status.BatteryText.Format(L"Battery Power: %S%%", text);
        return 1;
    }
    // The integer settings: a number beyond an int is no answer.
    int whole = 0;
    if (Awaits(awaited, "get/laser_pl_intensity")) {
        if (LeadingNumber(text, &number)) {
            if (!NumberToInt(number, &whole))
                return 0;
            LaserPlummetIntensity = whole;
        }
        return 1;
    }
    if (Awaits(awaited, "get/ppm")) {
        if (LeadingNumber(text, &number))
            SettingsMirror.Ppm = number;
        return 1;
    }
    if (Awaits(awaited, "get/refraction_coeff")) {
        if (LeadingNumber(text, &number))
            SettingsMirror.RefractionCoefficient = number;
        return 1;
    }
    if (Awaits(awaited, "get/temp_pressure")) {
        GetFieldDouble(text, ',', 0, &SettingsMirror.Temperature);
        GetFieldDouble(text, ',', 1, &SettingsMirror.Pressure);
        return 1;
    }
    if (Awaits(awaited, "get/compensator")) {
        if (LeadingNumber(text, &number)) {
            if (!NumberToInt(number, &whole))
                return 0;
            SettingsMirror.Compensator = whole;
        }
        return 1;
    }
    if (Awaits(awaited, "get/hz_correction")) {
        if (LeadingNumber(text, &number)) {
            if (!NumberToInt(number, &whole))
                return 0;
            SettingsMirror.HzCorrection = whole;
        }
        return 1;
    }
    if (Awaits(awaited, "get/display_illumination")) {
        if (LeadingNumber(text, &number)) {
            if (!NumberToInt(number, &whole))
                return 0;
            SettingsMirror.DisplayIllumination = whole == 0 ? 5 : whole;
        }
        return 1;
    }
    const int fields = CountFields(text, ',');
    if (Awaits(awaited, "meas/tilt_all")) {
        if (StartsWith(text, "@E10")) {
            Status.ReplyStatus = T2_ERR_GENERAL;
            Status.LengthTilt = kUnsetValue;
            Status.CrossTilt = kUnsetValue;
            return 1;
        }
        double l = 0.0, c = 0.0;
        if (fields != 2 || !GetFieldDouble(text, ',', 0, &l) || !GetFieldDouble(text, ',', 1, &c))
            return 0;
        Status.LengthTilt = -l * kRadToDeg;
        Status.CrossTilt = -c * kRadToDeg;
        Status.ReplyStatus = 0;
        return 1;
    }
    if (Awaits(awaited, "meas/angle_gon")) {
        double hz = 0.0, v = 0.0;
        if (fields != 2 || !GetFieldDouble(text, ',', 0, &hz) || !GetFieldDouble(text, ',', 1, &v))
            return 1;
        Status.ReadingHz = hz * t2units::kGonToDeg;
        Status.ReadingV = v * t2units::kGonToDeg;
        std::unique_lock<vl::sync::TimedMutex> track(m_TrackMutex, std::defer_lock);
        if (!track.try_lock_for(std::chrono::milliseconds(500)))
            return 1;
        Status.TrackHz = Status.ReadingHz;
        Status.TrackV = Status.ReadingV;
        Status.ReplyStatus = 0;
        return 1;
    }
    if (Awaits(awaited, "meas/angle_degree")) {
        double hz = 0.0, v = 0.0;
        if (fields != 2 || !GetFieldDouble(text, ',', 0, &hz) || !GetFieldDouble(text, ',', 1, &v))
            return 1;
        std::unique_lock<vl::sync::TimedMutex> track(m_TrackMutex, std::defer_lock);
        if (track.try_lock_for(std::chrono::milliseconds(500))) {
            Status.TrackHz = t2units::Ddms2d(hz);
            Status.TrackV = t2units::Ddms2d(v);
        }
        return 1;
    }
    if (Awaits(awaited, "meas/all")) {
        if (StartsWith(text, "@E139") || StartsWith(text, "@E155") || StartsWith(text, "@E156")) {
            Status.ReplyStatus = T2_ERR_NO_DISTANCE;
            return 1;
        }
        if (StartsWith(text, "@E151")) {
            Status.ReplyStatus = T2_ERR_OUT_OF_LEVEL;
            return 1;
        }
        double slope = 0.0, hz = 0.0, v = 0.0;
        if (fields != 3 || !GetFieldDouble(text, ',', 0, &slope) || !GetFieldDouble(text, ',', 1, &hz) ||
            !GetFieldDouble(text, ',', 2, &v))
            return 1;
        Status.ReadingSlope = slope;
        Status.ReadingHz = hz * t2units::kGonToDeg;
        Status.ReadingV = v * t2units::kGonToDeg;
        Status.ReplyStatus = 0;
        CopyToTrack(1);
        return 1;
    }
    return 0;
}
