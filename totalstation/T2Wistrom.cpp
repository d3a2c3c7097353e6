// Readers of the slash dialogue ("Ea", "Ee", "Ef", "A", "Dq", "De", "/Dm n",
// "/Dp n", ACK and NAK, DC3 angle records) and of the five-digit code
// dialogue of the basic models (tagged text records). Both fill the reading
// and track values, the identity texts and the instrument settings mirror.
#include "T2.h"

#include "LinkClock.h"
#include "T2FamilyWords.h"
#include "T2Host.h"
#include "T2ReplyUnits.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using t2units::FrameText;
using t2units::StartsWith;

namespace {
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr char kDc3 = 0x13;
constexpr double kTiltLimitDeg = 0.05;
constexpr unsigned kVersionText = 15564;
constexpr unsigned kBatteryFormat = 35009;
constexpr unsigned kProtocolFormat = 35010;
constexpr unsigned kNameText = 35517;

bool IsSlashTiltModel(std::uint32_t id)
{
    return id == 0x00100008 || id == 0x04000020 || id == 0x80040002;
}
} // namespace

int T2::ParseWistromReply(char* reply, int length, int port)
{
    (void)port;
    FrameText frame(reply, length);
    frame.FirstLine();
    frame.Replace(' ', ',');
    char awaited[T2::kPoleTextSize];
    CopyLastCommand(awaited, static_cast<int>(sizeof awaited));
    const char* text = frame.Text;
    const int fields = CountFields(text, ',');

    if (text[0] == kAck)
        return 1;
    if (text[0] == kNak)
        return 0;

    if (StartsWith(text, "Ef") && (fields == 5 || fields == 11)) {
        double slope = 0.0, v = 0.0, hz = 0.0;
        if (fields == 5) {
            if (!GetFieldDouble(text, ',', 1, &slope) || !GetFieldDouble(text, ',', 2, &v) ||
                !GetFieldDouble(text, ',', 3, &hz))
                return 0;
            slope *= 0.0001;
            v /= 36000.0;
            hz /= 36000.0;
        } else if (!GetFieldDouble(text, ',', 7, &slope) || !GetFieldDouble(text, ',', 5, &v) ||
                   !GetFieldDouble(text, ',', 6, &hz)) {
            return 0;
        }
        Status.ReadingSlope = slope;
        Status.ReadingV = v;
        Status.ReadingHz = hz;
        ReadingTick = m_pClock->Now();
        Status.ReplyStatus = 0;
        CopyToTrackWithTick(1);
        return 1;
    }
    if (awaited[0] == '\0' && fields > 2) {
        double v = 0.0, hz = 0.0;
        if (!GetFieldDouble(text, ',', 1, &v) || !GetFieldDouble(text, ',', 2, &hz))
            return 0;
        Status.ReadingV = t2units::Ddms2d(v * 0.0001);
        Status.ReadingHz = t2units::Ddms2d(hz * 0.0001);
        ReadingTick = m_pClock->Now();
        Status.ReplyStatus = 0;
        CopyToTrackWithTick(0);
        return 1;
    }
    if (awaited[0] == kDc3 && fields > 2) {
        double v = 0.0, hz = 0.0;
        if (!GetFieldDouble(text, ',', 1, &v) || !GetFieldDouble(text, ',', 0, &hz))
            return 0;
        Status.ReadingV = v / 36000.0;
        Status.ReadingHz = hz / 36000.0;
        ReadingTick = m_pClock->Now();
        Status.ReplyStatus = 0;
        CopyToTrackWithTick(0);
        return 1;
    }
    if (std::strcmp(awaited, "Ea\r\n") == 0 && StartsWith(text, "Ea") && fields >= 8) {
        double slope = 0.0, v = 0.0, hz = 0.0;
        if (GetFieldDouble(text, ',', 5, &slope)) {
            Status.ReadingSlope = slope;
            ReadingTick = m_pClock->Now();
            Status.ReplyStatus = 0;
        } else {
            Status.ReplyStatus = T2_ERR_NO_DISTANCE;
        }
        if (t2units::PackedField(text, 6, &v))
            Status.ReadingV = v;
        else
            Status.ReplyStatus = T2_ERR_OUT_OF_LEVEL;
        if (t2units::PackedField(text, 7, &hz))
            Status.ReadingHz = hz;
        else
            Status.ReplyStatus = T2_ERR_OUT_OF_LEVEL;
        if (t2words::TiltOutOfRange.load() == 1)
            Status.ReplyStatus = T2_ERR_OUT_OF_LEVEL;
        CopyToTrackWithTick(1);
        return 1;
    }
    if (std::strcmp(awaited, "Ee\r\n") == 0 && StartsWith(text, "Ee") && fields > 8) {
        double v = 0.0, hz = 0.0;
        if (t2units::PackedField(text, 5, &v) && t2units::PackedField(text, 6, &hz)) {
            Status.ReadingV = v;
            Status.ReadingHz = hz;
            Status.ReplyStatus = 0;
        } else {
            Status.ReadingV = kUnsetValue;
            Status.ReadingHz = kUnsetValue;
            Status.ReplyStatus = T2_ERR_OUT_OF_LEVEL;
        }
        double lengthTilt = 0.0, crossTilt = 0.0;
        const bool haveLength = t2units::PackedField(text, 7, &lengthTilt);
        const bool haveCross = t2units::PackedField(text, 8, &crossTilt);
        if (haveLength)
            Status.LengthTilt = t2units::SignedHalfTurn(lengthTilt);
        if (haveCross)
            Status.CrossTilt = t2units::SignedHalfTurn(-crossTilt);
        if (haveLength && haveCross) {
            const double l = Status.LengthTilt, c = Status.CrossTilt;
            t2words::TiltOutOfRange = std::sqrt(l * l + c * c) > kTiltLimitDeg ? 1 : 0;
        }
        return 1;
    }
    if (std::strcmp(awaited, "A\r\n") == 0 && text[0] == 'A' && fields > 1) {
        std::string serial;
        if (GetField(text, ',', 1, &serial))
            Status.SerialText.Format(L"Serial Number: %S", serial.c_str());
        return 1;
    }
    if (std::strcmp(awaited, "Dq\r\n") == 0 && StartsWith(text, "Dq")) {
        int value = 0;
        if (GetFieldInt(text, ',', 1, &value) && value == 0)
            for (int i = 3; i <= 8; ++i)
                Model.EdmModes[i].Command.Length = 0;
        if (GetFieldInt(text, ',', 2, &value) && value == 1) {
            Model.LevelStartCommand.Length = 0;
            Model.LevelStopCommand.Length = 0;
        }
        if (GetFieldInt(text, ',', 3, &value) && value == 1) {
            Model.GuideLightCommand0.Length = 0;
            Model.GuideLightCommand1.Length = 0;
            Model.GuideLightCommand2.Length = 0;
            Model.GuideLightCommand3.Length = 0;
        }
        return 1;
    }
    if (std::strcmp(awaited, "De\r\n") == 0 && StartsWith(text, "De")) {
        GetFieldDouble(text, ',', 3, &SettingsMirror.Temperature);
        GetFieldDouble(text, ',', 4, &SettingsMirror.Pressure);
        GetFieldDouble(text, ',', 5, &SettingsMirror.Ppm);
        return 1;
    }
    const bool dm = StartsWith(awaited, "/Dm ") && StartsWith(text, "Dm");
    const bool dp = StartsWith(awaited, "/Dp ") && StartsWith(text, "Dp");
    if (dm || dp) {
        int item = 0;
        if (!GetFieldInt(text, ',', 1, &item))
            return 1;
        if (dm) {
            int value = 0;
            if (!GetFieldInt(text, ',', 4, &value))
                return 1;
            switch (item) {
            case 0: SettingsMirror.OptionDn0 = value; break;
            case 1: SettingsMirror.LaserPlummet = value; break;
            case 3: SettingsMirror.DisplayIllumination = value; break;
            case 4:
                SettingsMirror.LaserPointer = value;
                LaserPointerOn = value == 0 ? 1 : 0;
                break;
            default: break;
            }
            return 1;
        }
        double value = 0.0;
        if (!GetFieldDouble(text, ',', 2, &value))
            return 1;
        // Items 3, 4 and 6 are integer settings: a value beyond an int is
        // no answer.
        int whole = 0;
        if ((item == 3 || item == 4 || item == 6) && !NumberToInt(value, &whole))
            return 0;
        switch (item) {
        case 3: SettingsMirror.OptionDo3 = whole; break;
        case 4:
            SettingsMirror.Compensator = whole;
            if (IsSlashTiltModel(Model.ModelId))
                SettingsRead = 1;
            break;
        case 6: SettingsMirror.OptionDo6 = whole; break;
        case 8:
            BatteryLevel = value;
            Status.BatteryText.Format(HostFormat(kBatteryFormat), value);
            break;
        case 9:
            Status.ProtocolText.Format(HostFormat(kProtocolFormat), value * 0.1);
            break;
        default: break;
        }
        return 1;
    }
    return 0;
}

namespace {
bool IsHorizontalTag(const char* p)
{
    return p[0] == 'H' && p[1] == 'H' && std::strchr("DCGM", p[2]) && p[2];
}
bool IsVerticalTag(const char* p)
{
    return p[0] == 'V' && (p[1] == 'V' || p[1] == 'C' || p[1] == 'H') && p[2] && std::strchr("DCGM", p[2]);
}
bool IsOneOf(const char* p, const char* const* tags)
{
    for (; *tags; ++tags)
        if (std::strncmp(p, *tags, 3) == 0)
            return true;
    return false;
}

// Puts commas after the "after" tags and around the "around" tags; counts
// what was found. False when the result would not fit.
struct TagCounts {
    int Horizontal = 0, Vertical = 0, Distance = 0, Temperature = 0, Pressure = 0, PpmTags = 0;
};

bool SplitTags(FrameText& frame, bool atmosphere, TagCounts* counts)
{
    static const char* const kDistance[] = {"SLM", "SLF", nullptr};
    static const char* const kAroundMeasure[] = {"SLM", "SLF", "BAT", "AIM", nullptr};
    static const char* const kTemperature[] = {"TEC", "TEF", nullptr};
    static const char* const kPressure[] = {"PRB", "PRM", "PRI", "PSM", nullptr};
    static const char* const kAroundAtmosphere[] = {"PRB", "PRM", "PRI", "PSM", "AIM", nullptr};
    char out[FrameText::kSize];
    int n = 0;
    const int limit = static_cast<int>(FrameText::kSize) - 1;
    if (atmosphere) {
        for (int i = 0; i + 2 < frame.Length; ++i) {
            const char* p = frame.Text + i;
            if (IsOneOf(p, kTemperature))
                ++counts->Temperature;
            if (IsOneOf(p, kPressure))
                ++counts->Pressure;
            if (std::strncmp(p, "PPM", 3) == 0)
                ++counts->PpmTags;
        }
    }
    for (int i = 0; i < frame.Length;) {
        const char* p = frame.Text + i;
        const bool tag = i + 2 < frame.Length;
        bool after = false, around = false;
        if (tag && !atmosphere) {
            if (IsHorizontalTag(p)) {
                after = true;
                ++counts->Horizontal;
            } else if (IsVerticalTag(p)) {
                around = true;
                ++counts->Vertical;
            } else if (IsOneOf(p, kAroundMeasure)) {
                around = true;
                if (IsOneOf(p, kDistance))
                    ++counts->Distance;
            }
        } else if (tag) {
            if (IsOneOf(p, kTemperature))
                after = true;
            else if (IsOneOf(p, kAroundAtmosphere))
                around = true;
            else if (std::strncmp(p, "PPM", 3) == 0) {
                if (counts->Temperature == 0 && counts->Pressure == 0)
                    after = true;
                else
                    around = true;
            }
        }
        if (after || around) {
            if (n + 5 > limit)
                return false;
            if (around && n > 0)
                out[n++] = ',';
            std::memcpy(out + n, p, 3);
            n += 3;
            out[n++] = ',';
            i += 3;
            continue;
        }
        if (n + 1 > limit)
            return false;
        out[n++] = *p;
        ++i;
    }
    std::memcpy(frame.Text, out, static_cast<std::size_t>(n));
    frame.Text[n] = '\0';
    frame.Length = n;
    return true;
}

// Degrees, minutes and seconds separated by points ("123.45.305": a
// three-digit seconds part has a point after its second digit).
bool Sexagesimal(std::string_view value, double* degrees)
{
    const std::size_t first = value.find('.');
    if (first == std::string::npos)
        return false;
    const std::size_t second = value.find('.', first + 1);
    const std::string d(value.substr(0, first));
    const std::string m(value.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
    std::string s = second == std::string::npos ? std::string("0") : std::string(value.substr(second + 1));
    if (s.size() == 3 && s.find('.') == std::string::npos)
        s = s.substr(0, 2) + "." + s.substr(2);
    double parts[3] = {0, 0, 0};
    const std::string* texts[3] = {&d, &m, &s};
    for (int i = 0; i < 3; ++i)
        if (texts[i]->empty() || !T2::ParseNumber(*texts[i], &parts[i]) || parts[i] < 0 ||
            texts[i]->find_first_of("+-") != std::string::npos)
            return false;
    if (parts[1] >= 60 || parts[2] >= 60)
        return false;
    *degrees = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
    return true;
}

bool TaggedAngle(const std::string& tag, const std::string& value, double* degrees)
{
    if (tag.size() != 3)
        return false;
    double number = 0.0;
    switch (tag[2]) {
    case 'D':
        return Sexagesimal(value, degrees);
    case 'C':
        if (!T2::ParseNumber(value, &number))
            return false;
        *degrees = number;
        return true;
    case 'G': {
        std::string kept;
        bool point = false;
        for (const char c : value) {
            if (c == '.') {
                if (point)
                    continue;
                point = true;
            }
            kept.push_back(c);
        }
        if (!T2::ParseNumber(kept, &number))
            return false;
        *degrees = number * t2units::kGonToDeg;
        return true;
    }
    case 'M':
        if (!T2::ParseNumber(value, &number))
            return false;
        *degrees = number * t2units::kMilToDeg;
        return true;
    default:
        return false;
    }
}

// The model name of a code number; empty for any other code. The names
// describe the make's basic models by their code.
const wchar_t* BasicModelName(const char* frame)
{
    static const struct {
        const char* Code;
        const wchar_t* Name;
    } kNames[] = {
        {"33571.", L"Wistrom basic, code 33571"}, {"33573.", L"Wistrom basic, code 33573"},
        {"33551.", L"Wistrom basic, code 33551"}, {"33552.", L"Wistrom basic, code 33552"},
        {"35281", L"Wistrom basic, code 35281"},  {"35282", L"Wistrom basic, code 35282"},
        {"35283", L"Wistrom basic, code 35283"},  {"35284", L"Wistrom basic, code 35284"},
    };
    for (const auto& entry : kNames)
        if (std::strstr(frame, entry.Code))
            return entry.Name;
    return nullptr;
}
} // namespace

int T2::ParseWistromBasicReply(char* reply, int length, int port)
{
    (void)port;
    Status.ReplyCode = 0;
    FrameText frame(reply, length);
    {
        int n = 0;
        for (int i = 0; i < frame.Length; ++i)
            if (frame.Text[i] != '\r' && frame.Text[i] != '\n')
                frame.Text[n++] = frame.Text[i];
        frame.Text[n] = '\0';
        frame.Length = n;
    }
    char awaited[T2::kPoleTextSize];
    CopyLastCommand(awaited, static_cast<int>(sizeof awaited));
    const char* text = frame.Text;
    int result = 0;

    if (frame.Is("i"))
        result = 1;
    if (frame.Is("j"))
        result = 0;

    static const struct {
        const char* Prefix;
        int Status;
        int Code;
    } kErrors[] = {
        {"Wa:Out of tilt range", T2_ERR_OUT_OF_LEVEL, -1}, {"Er:Unsuitable Condition", T2_ERR_NO_DISTANCE, 1},
        {"Er:Target is too close", T2_ERR_NO_DISTANCE, 2}, {"Er:Mismatched Target", T2_ERR_NO_DISTANCE, 3},
        {"Er:Too strong Sunlight", T2_ERR_NO_DISTANCE, 4},
    };
    for (const auto& error : kErrors)
        if (StartsWith(text, error.Prefix)) {
            Status.ReplyStatus = error.Status;
            if (error.Code >= 0)
                Status.ReplyCode = error.Code;
            result = 1;
        }

    const bool none = awaited[0] == '\0';
    const bool angleRequest = none || std::strcmp(awaited, "e") == 0 || StartsWith(awaited, "e\r");
    const bool fullRequest = none || StartsWith(awaited, "a") || std::strcmp(awaited, "02020\n") == 0 ||
                             std::strcmp(awaited, "02022\n") == 0 || std::strcmp(awaited, "02023\n") == 0 ||
                             std::strcmp(awaited, "02013\n") == 0;
    if (angleRequest || fullRequest) {
        FrameText record(text, frame.Length);
        TagCounts counts;
        if (SplitTags(record, false, &counts) && counts.Horizontal == 1 && counts.Vertical == 1) {
            std::string hzTag, hzValue, vTag, vValue;
            GetField(record.Text, ',', 0, &hzTag);
            GetField(record.Text, ',', 1, &hzValue);
            GetField(record.Text, ',', 2, &vTag);
            GetField(record.Text, ',', 3, &vValue);
            double hz = 0.0, v = 0.0;
            const bool angles = TaggedAngle(hzTag, hzValue, &hz) && TaggedAngle(vTag, vValue, &v);
            if (angles && angleRequest) {
                Status.ReadingHz = hz;
                Status.ReadingV = v;
                Status.ReplyStatus = 0;
                CopyToTrackWithTick(0);
                result = 1;
            }
            std::string distanceTag;
            double distance = 0.0;
            if (angles && fullRequest && counts.Distance == 1 && GetField(record.Text, ',', 4, &distanceTag) &&
                GetFieldDouble(record.Text, ',', 5, &distance) && (distanceTag == "SLM" || distanceTag == "SLF")) {
                Status.ReadingHz = hz;
                Status.ReadingV = v;
                Status.ReadingSlope = distanceTag == "SLF" ? distance * t2units::kInternationalFoot : distance;
                Status.ReplyStatus = 0;
                CopyToTrackWithTick(1);
                result = 1;
            }
        }
    }

    if (StartsWith(text, "X_leveling") || StartsWith(text, "Y_leveling")) {
        // Degrees, minutes and seconds marked by 0xDF, "'" and '"' after
        // the tag, blanks removed: read as "D.M.S".
        char dotted[32];
        std::size_t n = 0;
        for (int i = static_cast<int>(std::strlen("X_leveling")); i < frame.Length && n + 1 < sizeof dotted; ++i) {
            const char c = text[i];
            if (c == ' ' || c == '"')
                continue;
            dotted[n++] = c == '\xDF' || c == '\'' ? '.' : c;
        }
        dotted[n] = '\0';
        const bool negative = dotted[0] == '-';
        double degrees = 0.0;
        if (Sexagesimal(negative ? dotted + 1 : dotted, &degrees)) {
            if (negative)
                degrees = -degrees;
            (text[0] == 'X' ? Status.LengthTilt : Status.CrossTilt) = degrees;
            Status.ReplyStatus = 0;
            TiltRange = 0.6;
        }
    }
    if (StartsWith(text, "Out"))
        Status.ReplyStatus = T2_ERR_OUT_OF_LEVEL;
    if (StartsWith(awaited, "03900")) {
        Status.SerialText.Format(L"Serial Number: %S", text);
        t2words::CopyBasicModelText(&Status.InstrumentName);
        t2words::CopyBasicVersionText(&Status.ProtocolText);
        result = 1;
    }
    if (StartsWith(awaited, "00101") || (StartsWith(awaited, "77777") && !frame.Is("j"))) {
        if (const wchar_t* name = BasicModelName(text)) {
            GetT2Host()->CopyText(kNameText, Status.InstrumentName);
            Status.InstrumentName += name;
        } else {
            Status.InstrumentName.Empty();
        }
        t2words::SetBasicModelText(Status.InstrumentName);
        result = 1;
    }
    if (result != 1 && text[0] == 'V') {
        // The version with each run of blanks cut to one.
        GetT2Host()->CopyText(kVersionText, Status.ProtocolText);
        bool ascii = true;
        for (const char* c = text; *c; ++c)
            ascii = ascii && static_cast<unsigned char>(*c) < 0x80;
        if (ascii) {
            for (const char* c = text; *c; ++c)
                if (*c != ' ' || c[1] != ' ')
                    Status.ProtocolText.AppendChar(static_cast<wchar_t>(*c));
        } else {
            std::string version(text);
            for (std::size_t at = version.find("  "); at != std::string::npos; at = version.find("  "))
                version.erase(at, 1);
            Status.ProtocolText += CString(version.c_str());
        }
        t2words::SetBasicVersionText(Status.ProtocolText);
        result = 1;
    }
    if (StartsWith(awaited, "02240")) {
        const char* colon = std::strchr(text, ':');
        Status.BatteryText.Format(L"Battery Power: %S", colon ? colon + 1 : "");
        result = 1;
    }
    if (std::strcmp(awaited, "f") == 0 || StartsWith(awaited, "f\r")) {
        FrameText record(text, frame.Length);
        TagCounts counts;
        if (SplitTags(record, true, &counts)) {
            record.Replace(' ', '\0');
            int n = 0;
            for (int i = 0; i < record.Length; ++i)
                if (record.Text[i] != '\0')
                    record.Text[n++] = record.Text[i];
            record.Text[n] = '\0';
            record.Length = n;
            const char* r = record.Text;
            std::string tag;
            double ppm = 0.0;
            if (counts.Temperature == 1 && counts.Pressure == 1 && counts.PpmTags == 1) {
                std::string temperatureTag, pressureTag, ppmTag;
                double temperature = 0.0, pressure = 0.0;
                if (GetField(r, ',', 0, &temperatureTag) && GetFieldDouble(r, ',', 1, &temperature) &&
                    GetField(r, ',', 2, &pressureTag) && GetFieldDouble(r, ',', 3, &pressure) &&
                    GetField(r, ',', 4, &ppmTag) && ppmTag == "PPM" && GetFieldDouble(r, ',', 5, &ppm)) {
                    if (temperatureTag == "TEF")
                        temperature = (temperature - 32.0) * 5.0 / 9.0;
                    if (pressureTag == "PRM")
                        pressure *= 1.33322368;   // mmHg to hPa
                    else if (pressureTag == "PRI")
                        pressure *= 33.8638866;   // inHg to hPa
                    SettingsMirror.Temperature = temperature;
                    SettingsMirror.Pressure = pressure;
                    SettingsMirror.Ppm = ppm;
                    result = 1;
                }
            } else if (counts.Temperature == 0 && counts.Pressure == 0 && counts.PpmTags == 1 &&
                       GetFieldDouble(r, ',', 1, &ppm)) {
                SettingsMirror.Ppm = ppm;
                SettingsMirror.Temperature = 0.0;
                SettingsMirror.Pressure = 0.0;
                result = 1;
            }
        }
    }
    if (StartsWith(awaited, "03010") && StartsWith(text, "Setting1:")) {
        int reserved = 0, option6 = 0, compensator = 0;
        if (GetFieldInt(text, ':', 1, &reserved) && GetFieldInt(text, ':', 4, &option6) &&
            GetFieldInt(text, ':', 5, &compensator)) {
            SettingsMirror.Reserved1 = reserved;
            SettingsMirror.OptionDo6 = option6;
            SettingsMirror.Compensator = compensator;
            result = 1;
        }
    }
    if ((StartsWith(awaited, "03020") && StartsWith(text, "Setting2:")) ||
        (StartsWith(awaited, "03040") && StartsWith(text, "Setting4:")) ||
        (StartsWith(awaited, "03060") && StartsWith(text, "Setting6:")))
        result = 1;
    auto leadingNumber = [&](double* out) {
        std::size_t n = 0;
        while (text[n] && std::strchr("0123456789.-+", text[n]))
            ++n;
        return T2::ParseNumber(std::string(text, n), out);
    };
    if (StartsWith(awaited, "02320") && leadingNumber(&SettingsMirror.Temperature))
        result = 1;
    if (StartsWith(awaited, "02330") && leadingNumber(&SettingsMirror.Pressure))
        result = 1;
    if (StartsWith(awaited, "02340") && leadingNumber(&SettingsMirror.Ppm))
        result = 1;
    if (StartsWith(awaited, "02214")) {
        int plummet = 0;
        if (GetFieldInt(text, ':', 1, &plummet)) {
            SettingsMirror.LaserPlummet = plummet;
            result = 1;
        }
    }
    return result;
}
