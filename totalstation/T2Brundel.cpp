// Readers of the two-letter protocol: "Ea", "Ee", "A", "B", "C", "Ej" and
// DC1 requests answered by records that repeat the request letters, "*" and
// "/" commands answered by ACK or NAK; the motorised models also send "*ST"
// tracking records and "*RCA" key presses by themselves. And the readers of
// the instruments that send a blank-separated record when their key is
// pressed.
#include "T2.h"

#include "T2FamilyWords.h"
#include "T2Host.h"
#include "T2ReplyUnits.h"
#include "LinkClock.h"

#include <chrono>
#include <cstring>
#include <string>

using t2units::FrameText;

namespace {
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
// Also a sign in the parsers: a last command that begins with DC1 was a poll, so the unlabelled
// record that follows is its answer.
constexpr char kDc1 = 0x11;
constexpr unsigned kNameText = 35517;
constexpr unsigned kSerialText = 35512;
constexpr unsigned kSerialNumberFormat = 35518;
constexpr unsigned kProtocolText = 35519;
constexpr unsigned kFirmwareText = 35520;
constexpr unsigned kRoboticSerialText = 16560;
constexpr unsigned kBatteryText = 16562;
constexpr unsigned kRemoteMeasureCommand = 2587;

// Runs of blanks become one, blanks next to a comma and at both ends go,
// and the remaining blanks become commas.
void TidySeparators(FrameText& frame)
{
    int out = 0;
    const char* text = frame.Text;
    for (int i = 0; i < frame.Length; ++i) {
        const char c = text[i];
        if (c == ' ') {
            int j = i;
            while (j < frame.Length && text[j] == ' ')
                ++j;
            const bool atEnd = j >= frame.Length;
            const bool beforeComma = !atEnd && text[j] == ',';
            const bool afterComma = out > 0 && frame.Text[out - 1] == ',';
            if (out > 0 && !atEnd && !beforeComma && !afterComma)
                frame.Text[out++] = ',';
            // The loop's own increment then lands on j, the first character after the run.
            i = j - 1;
            continue;
        }
        frame.Text[out++] = c;
    }
    frame.Text[out] = '\0';
    frame.Length = out;
}

// *target = the host's text `id` followed by field `index`, in the room the
// target already has.
void SetTextThenField(CString* target, unsigned id, const char* text, int index)
{
    GetT2Host()->CopyText(id, *target);
    T2::AppendField(target, text, ',', index);
}

// A DDD.MMSS tilt: empty, missing or "E" fields do not read.
bool ReadTilt(const char* text, int index, double* degrees)
{
    std::string field;
    if (!T2::GetField(text, ',', index, &field) || field.empty() || field.find('E') != std::string::npos)
        return false;
    double value = 0.0;
    if (!T2::ParseNumber(field, &value))
        return false;
    *degrees = t2units::SignedHalfTurn(t2units::Ddms2d(value));
    return true;
}
} // namespace

// Compares the reply with the last command sent and answers 1 when the reply settles it, 0 when it
// does not or belongs to no command. The branches are tried in order, ACK and NAK first, and a
// reply that fits none falls through to 0.
int T2::ParseBrundelRoboticReply(char* reply, int length, int port)
{
    (void)port;
    FrameText frame(reply, length);
    frame.FirstLine();
    // Swaps blanks one for one, without the merging TidySeparators does, so the field numbers
    // below count each blank as a separator.
    frame.Replace(' ', ',');
    char awaited[T2::kPoleTextSize];
    CopyLastCommand(awaited, static_cast<int>(sizeof awaited));
    const char* text = frame.Text;
    const int fields = CountFields(text, ',');
    using t2units::StartsWith;

    if (text[0] == kAck) {
        // For these commands the ACK only announces a record or an "OK" that the branches below
        // read. Answering 1 here would settle the command before its result has arrived.
        if (StartsWith(awaited, "Ea") || std::strcmp(awaited, "B\r\n") == 0 || StartsWith(awaited, "*DHA") ||
            StartsWith(awaited, "*SJ") || StartsWith(awaited, "*TBON"))
            return 0;
        return 1;
    }
    if (text[0] == kNak) {
        // A refused *GLOFF empties both guide-light slots, then still ends in the 0 below.
        if (std::strcmp(awaited, "*GLOFF\r\n") == 0) {
            Model.GuideLightCommand0.Clear();
            Model.GuideLightCommand3.Clear();
        }
        // A refused start or stop of tracking counts as settled, unlike the other refusals, which
        // answer 0.
        if (std::strcmp(awaited, "*ST0\r\n") == 0 || std::strcmp(awaited, "*ST1\r\n") == 0)
            return 1;
        if (StartsWith(awaited, "*/PG ")) {
            Status.ReplyStatus = T2_ERR_REFLECTOR;
            SetLastError(T2_ERR_REFLECTOR, 0);
            return 1;
        }
        return 0;
    }
    // The answer to these commands repeats their first two letters, and only those are compared;
    // the length test keeps a shorter frame out.
    if ((StartsWith(awaited, "T1 ") || StartsWith(awaited, "T2 ") || StartsWith(awaited, "Ts ")) &&
        frame.Length >= 2 && std::strncmp(text, awaited, 2) == 0)
        return 1;

    // Field 0 holds the request letters, 1 the unit flags, 5 the slope distance, 6 V and 7 Hz;
    // more than seven fields means that index 7 exists. A leading '1' in the flags means
    // international feet, so 100 is stored as 30.48 metres.
    if (StartsWith(awaited, "Ea") && StartsWith(text, "Ea") && fields > 7) {
        double slope = 0.0;
        if (GetFieldDouble(text, ',', 5, &slope)) {
            std::string units;
            GetField(text, ',', 1, &units);
            if (!units.empty() && units[0] == '1')
                slope *= t2units::kInternationalFoot;
            Status.ReadingSlope = slope;
            Status.ReplyStatus = 0;
        } else {
            // A missing distance does not stop the angles from being read, so an angle-only
            // reading arrives with this status. ReadingSlope keeps its earlier value.
            Status.ReplyStatus = T2_ERR_NO_DISTANCE;
        }
        double v = 0.0, hz = 0.0;
        if (t2units::PackedField(text, 6, &v) && t2units::PackedField(text, 7, &hz)) {
            Status.ReadingV = v;
            Status.ReadingHz = hz;
        } else {
            // Replaces whatever status the distance gave: without angles the reading counts as out
            // of level, and both angles are unset together so that no half pair remains.
            Status.ReplyStatus = T2_ERR_OUT_OF_LEVEL;
            Status.ReadingV = kUnsetValue;
            Status.ReadingHz = kUnsetValue;
        }
        CopyToTrack(1);
        return 1;
    }
    if (StartsWith(awaited, "Ee") && StartsWith(text, "Ee") && fields > 8) {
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
        // The tilts are read even when the angles failed, and each one alone, so an unreadable
        // field leaves its previous tilt in place. The sign is turned here, which
        // ParseBrundelReply does not do: 0.0130 is 1 minute 30 seconds and gives -0.025 degrees.
        double length7 = 0.0, cross8 = 0.0;
        if (GetFieldDouble(text, ',', 7, &length7))
            Status.LengthTilt = t2units::SignedHalfTurn(-t2units::Ddms2d(length7));
        if (GetFieldDouble(text, ',', 8, &cross8))
            Status.CrossTilt = t2units::SignedHalfTurn(-t2units::Ddms2d(cross8));
        return 1;
    }
    if (StartsWith(awaited, "*DHA") && frame.Is("OK"))
        return 1;
    // Only "OK" and "E575" settle these commands; any other text goes on to the branches below, so
    // a key press arriving meanwhile is still noticed.
    if (StartsWith(awaited, "*SJ") || StartsWith(awaited, "*TBON")) {
        if (frame.Is("OK")) {
            Status.ReplyStatus = 0;
            return 1;
        }
        if (frame.Is("E575")) {
            Status.ReplyStatus = T2_ERR_256 * 2;   // 0x200: no target
            return 1;
        }
    }
    // Tracking records come unasked, so they are taken when no command is pending as well as after
    // *ST1 or *ST3. While another command is awaited they are passed over.
    if ((awaited[0] == '\0' || std::strcmp(awaited, "*ST1\r\n") == 0 || std::strcmp(awaited, "*ST3\r\n") == 0) &&
        StartsWith(text, "*ST") && fields > 5) {
        // Stamped before the mutex is tried, so the tick shows that records arrive even if this
        // one's angles are dropped.
        TrackingTick = m_pClock->Now();
        int lock = 0;
        // Only code 5 counts as locked; every other code and an unreadable field reset the state
        // to 0.
        if (GetFieldInt(text, ',', 1, &lock) && lock == 5)
            SetLockState(1);
        else
            LockState = 0;
        int battery = 0;
        if (GetFieldInt(text, ',', 2, &battery))
            t2words::SetRoboticBattery(battery);
        std::unique_lock<vl::sync::TimedMutex> track(m_TrackMutex, std::defer_lock);
        // After half a second without the mutex the angles and distance of this record are given
        // up, while the lock state, battery and return value stand.
        if (track.try_lock_for(std::chrono::milliseconds(500))) {
            double v = 0.0, hz = 0.0, slope = 0.0;
            // Here Hz comes before V, in fields 3 and 4, the reverse of the "Ea" record.
            if (t2units::PackedField(text, 4, &v) && t2units::PackedField(text, 3, &hz)) {
                Status.TrackV = v;
                Status.TrackHz = hz;
                Status.ReplyStatus = 0;
            } else {
                Status.TrackV = kUnsetValue;
                Status.TrackHz = kUnsetValue;
                Status.ReplyStatus = T2_ERR_OUT_OF_LEVEL;
            }
            // The record carries no unit of its own; the code comes from the last "B" record,
            // where 2 stands for international feet. A distance of 10 then becomes 3.048 metres.
            if (GetFieldDouble(text, ',', 5, &slope))
                Status.TrackSlope =
                    t2words::RoboticDistanceUnit.load() == 2 ? slope * t2units::kInternationalFoot : slope;
            else
                Status.TrackSlope = kUnsetValue;
            Status.TrackFresh = 1;
        }
        // An unasked record must not settle anything, hence 0 when no command was pending.
        return awaited[0] != '\0' ? 1 : 0;
    }
    if (std::strcmp(awaited, "A\r\n") == 0 && text[0] == 'A' && fields > 4) {
        SetTextThenField(&Status.InstrumentName, kNameText, text, 1);
        if (Model.ModelId == 0x00040001) {
            SetTextThenField(&Status.SerialText, kRoboticSerialText, text, 2);
        } else {
            int serial = 0;
            GetFieldInt(text, ',', 2, &serial);
            Status.SerialText.Format(HostFormat(kSerialNumberFormat), serial);
        }
        SetTextThenField(&Status.ProtocolText, kProtocolText, text, 3);
        SetTextThenField(&Status.FirmwareText, kFirmwareText, text, 4);
        t2words::CopyRoboticBatteryText(&Status.BatteryText);
        return 1;
    }
    if (std::strcmp(awaited, "B\r\n") == 0 && text[0] == 'B') {
        static constexpr int kIndexes[8] = {1, 2, 3, 5, 8, 9, 10, 11};
        int v[8] = {};
        bool all = true;
        // The read stands before "&& all" so that it still runs after an earlier field has failed.
        for (int i = 0; i < 8; ++i)
            all = GetFieldInt(text, ',', kIndexes[i], &v[i]) && all;
        // Rebuilds the settings command from the instrument's own values, so sending it keeps
        // them. The doubled percent sign leaves "%.0lf" in the stored text as the place of the
        // fourth value, to be filled in later. One unreadable field and the slot stays as it was.
        if (all && Model.ModelId == 0x00040002)
            ComposeSlot(&Model.PrismConstantCommand, "/B %d,%d,%d,%%.0lf,%d,0,0,%d,%d,%d,%d,0\r\n", v[0], v[1], v[2],
                        v[3], v[4], v[5], v[6], v[7]);
        int unit = 0;
        // Field 1 equal to 1 is kept as code 2, feet; any other value or an unreadable field gives
        // 1. The *ST branch relies on this code.
        t2words::RoboticDistanceUnit = GetFieldInt(text, ',', 1, &unit) && unit == 1 ? 2 : 1;
        return 1;
    }
    // A key press is not an answer, so it is passed on as a command to the measuring bar and the
    // pending command goes on waiting.
    if (StartsWith(text, "*RCA")) {
        GetT2Host()->PostMeasuringBarCommand(kRemoteMeasureCommand);
        return 0;
    }
    return 0;
}

// The counterpart of ParseBrundelRoboticReply with simpler rules: an ACK always settles the
// command and a NAK never does. Separators are tidied before the fields are counted, so all
// indexes refer to the tidied text.
int T2::ParseBrundelReply(char* reply, int length, int port)
{
    (void)port;
    FrameText frame(reply, length);
    frame.FirstLine();
    TidySeparators(frame);
    char awaited[T2::kPoleTextSize];
    CopyLastCommand(awaited, static_cast<int>(sizeof awaited));
    const char* text = frame.Text;
    const int fields = CountFields(text, ',');
    using t2units::StartsWith;

    if (text[0] == kAck)
        return 1;
    if (text[0] == kNak) {
        if (std::strcmp(awaited, "*GLOFF\r\n") == 0) {
            Model.GuideLightCommand0.Clear();
            Model.GuideLightCommand3.Clear();
        }
        return 0;
    }
    if ((awaited[0] == '\0' || awaited[0] == kDc1) && fields > 2) {
        double v = 0.0, hz = 0.0;
        if (!GetFieldDouble(text, ',', 1, &v) || !GetFieldDouble(text, ',', 2, &hz))
            return 0;
        // AngleUnitCode comes from the "B" record. A right angle is 900000 under code 0 (DDDMMSS),
        // 1000000 under 1 (ten-thousandths of a gon), 16000000 under 2 (ten-thousandths of a mil,
        // 6400 to the circle) and 90000 under 3 (thousandths of a degree); each gives 90.
        auto convert = [this](double value) {
            switch (AngleUnitCode) {
            case 0: return t2units::Ddms2d(value * 0.0001);
            case 1: return value * 9e-05;
            case 2: return value * 5.625e-06;
            case 3: return value * 0.001;
            default: return value;
            }
        };
        Status.ReplyStatus = 0;
        std::unique_lock<vl::sync::TimedMutex> track(m_TrackMutex, std::defer_lock);
        if (track.try_lock_for(std::chrono::milliseconds(500))) {
            Status.TrackV = convert(v);
            Status.TrackHz = convert(hz);
            // Only angles are taken from this record, so the distance of the last reading is
            // carried along.
            Status.TrackSlope = Status.ReadingSlope;
            Status.TrackFresh = 1;
        }
        return 1;
    }
    if (std::strcmp(awaited, "Ea\r\n") == 0 && StartsWith(text, "Ea") && fields > 7) {
        std::string units;
        // The first character gives the distance unit, the second the angle unit. With "10", a
        // slope of 100 is US survey feet, about 30.48006 metres, and the angles are DDD.MMSS. The
        // robotic parser takes the same '1' as international feet.
        GetField(text, ',', 1, &units);
        const char distanceUnit = units.size() > 0 ? units[0] : '\0';
        const char angleUnit = units.size() > 1 ? units[1] : '\0';
        double slope = 0.0;
        if (GetFieldDouble(text, ',', 5, &slope)) {
            Status.ReplyStatus = 0;
            switch (distanceUnit) {
            case '0': Status.ReadingSlope = slope; break;
            case '1': Status.ReadingSlope = slope * t2units::kUsSurveyFoot; break;
            case '2': Status.ReadingSlope = slope * t2units::kInternationalFoot; break;
            default: Status.ReplyStatus = T2_ERR_GENERAL; break;
            }
        } else {
            Status.ReplyStatus = T2_ERR_NO_DISTANCE;
        }
        // Angles are read only after a good distance; otherwise ReadingV and ReadingHz keep their
        // earlier values, unlike in the robotic parser.
        if (Status.ReplyStatus == 0) {
            // Sets ReplyStatus on failure and never resets it to 0, so an error on field 6
            // survives a good field 7. A failed angle leaves its reading unchanged.
            auto angle = [&](int index) {
                double value = 0.0;
                if (!GetFieldDouble(text, ',', index, &value)) {
                    Status.ReplyStatus = T2_ERR_OUT_OF_LEVEL;
                    return;
                }
                double degrees = 0.0;
                switch (angleUnit) {
                case '0': degrees = t2units::Ddms2d(value); break;
                case '1': degrees = value * t2units::kGonToDeg; break;
                case '2': degrees = value * t2units::kMilToDeg; break;
                case '3': degrees = value; break;
                default: Status.ReplyStatus = T2_ERR_GENERAL; return;
                }
                (index == 6 ? Status.ReadingV : Status.ReadingHz) = degrees;
            };
            angle(6);
            angle(7);
        }
        CopyToTrack(1);
        return 1;
    }
    if (std::strcmp(awaited, "Ee\r\n") == 0 && StartsWith(text, "Ee") && fields == 9) {
        double cross = 0.0, lengthTilt = 0.0;
        // The cross tilt is read first, and the length tilt only if that succeeded; status 0
        // therefore means that both are new.
        if (!ReadTilt(text, 8, &cross)) {
            Status.ReplyStatus = T2_ERR_OUT_OF_LEVEL;
        } else {
            Status.CrossTilt = cross;
            if (!ReadTilt(text, 7, &lengthTilt)) {
                Status.ReplyStatus = T2_ERR_OUT_OF_LEVEL;
            } else {
                Status.LengthTilt = lengthTilt;
                Status.ReplyStatus = 0;
            }
        }
        return 1;
    }
    if (std::strcmp(awaited, "A\r\n") == 0 && text[0] == 'A' && fields > 3) {
        SetTextThenField(&Status.InstrumentName, kNameText, text, 1);
        SetTextThenField(&Status.SerialText, kSerialText, text, 2);
        // The protocol and firmware fields may be missing or empty; the texts from before then
        // stay.
        std::string protocol, firmware;
        if (GetField(text, ',', 3, &protocol) && !protocol.empty())
            SetTextThenField(&Status.ProtocolText, kProtocolText, text, 3);
        if (GetField(text, ',', 4, &firmware) && !firmware.empty())
            SetTextThenField(&Status.FirmwareText, kFirmwareText, text, 4);
        return 1;
    }
    if (std::strcmp(awaited, "B\r\n") == 0 && text[0] == 'B' && fields > 12) {
        // The command is rebuilt only for profiles that apply the prism offset here. The fourth
        // value is written as 0 while the eight fields just read go back unchanged.
        if (GetProfile() && GetProfile()->PrismOffsetApply == 1) {
            static constexpr int kIndexes[8] = {1, 2, 3, 5, 8, 9, 10, 11};
            int v[8] = {};
            bool all = true;
            for (int i = 0; i < 8; ++i)
                all = GetFieldInt(text, ',', kIndexes[i], &v[i]) && all;
            if (all) {
                // This model gets the 0 padded with two blanks to three characters; the others get
                // it bare.
                if (Model.ModelId == 0x80000001)
                    ComposeSlot(&Model.PrismConstantCommand, "/B %d,%d,%d,  0,%d,0,0,%d,%d,%d,%d,0\r\n", v[0], v[1],
                                v[2], v[3], v[4], v[5], v[6], v[7]);
                else
                    ComposeSlot(&Model.PrismConstantCommand, "/B %d,%d,%d,0,%d,0,0,%d,%d,%d,%d,0\r\n", v[0], v[1],
                                v[2], v[3], v[4], v[5], v[6], v[7]);
            }
        }
        // Read whatever the profile says, because the conversion of polled angles above depends on
        // AngleUnitCode.
        GetFieldInt(text, ',', 5, &AngleUnitCode);
        GetFieldInt(text, ',', 1, &DistanceUnit);
        int field9 = 0;
        const bool read9 = GetFieldInt(text, ',', 9, &field9);
        // Unless field 9 reads as 2, the level command is emptied, except on the two models named
        // here.
        if ((!read9 || field9 != 2) && Model.ModelId != 0x40000001 && Model.ModelId != 0x40000004)
            Model.LevelReadCommand.Clear();
        return 1;
    }
    if (std::strcmp(awaited, "C\r\n") == 0 && StartsWith(text, "C,")) {
        Model.EdmModes[0].Command.Set("/C 0\r\nXa\r\n");
        Model.EdmModes[1].Command.Set("/C 0\r\nXc\r\n");
        for (int i = 0; i <= 5; ++i)
            Model.EdmModes[i].Command.Length = 10;
        return 1;
    }
    if (std::strcmp(awaited, "Ej\r\n") == 0 && StartsWith(text, "Ej")) {
        SetTextThenField(&Status.BatteryText, kBatteryText, text, 3);
        Status.BatteryText += L"%";
        return 1;
    }
    return 0;
}

namespace {
// The blank-separated record of the key-press instruments: distance in
// millimetres, V and Hz as DDDMMSS.
bool ReadStreamRecord(char* reply, int length, double* slopeMetres, double* v, double* hz, bool projectUnit)
{
    FrameText frame(reply, length);
    if (T2::CountFields(frame.Text, ' ') <= 2)
        return false;
    double slope = 0.0, vRaw = 0.0, hzRaw = 0.0;
    if (!T2::GetFieldDouble(frame.Text, ' ', 0, &slope) || !T2::GetFieldDouble(frame.Text, ' ', 1, &vRaw) ||
        !T2::GetFieldDouble(frame.Text, ' ', 2, &hzRaw))
        return false;
    slope *= 0.001;
    // With projectUnit the distance counts thousandths of the project's unit. In a project in
    // feet, 12345 is 12.345 feet; divided by about 3.2808 feet per metre it gives 3.763 metres.
    // The zero test guards the division.
    if (projectUnit) {
        const double perMetre = GetT2Host()->MetresToProjectLength(1.0);
        if (perMetre == 0.0)
            return false;
        slope /= perMetre;
    }
    *slopeMetres = slope;
    *v = t2units::Ddms2d(vRaw * 0.0001);
    *hz = t2units::Ddms2d(hzRaw * 0.0001);
    return true;
}
} // namespace

int T2::ParseStreamReply(char* reply, int length, int port)
{
    (void)port;
    return ReadStreamReading(reply, length, true);
}

int T2::ParseStreamReplyMetric(char* reply, int length, int port)
{
    (void)port;
    return ReadStreamReading(reply, length, false);
}

// Shared by both stream parsers, which differ only in projectUnit. A record is accepted when
// nothing is pending or after a DC1 poll; since only the first character of the command matters, a
// small buffer will do.
int T2::ReadStreamReading(char* reply, int length, bool projectUnit)
{
    char awaited[8];
    CopyLastCommand(awaited, static_cast<int>(sizeof awaited));
    if (awaited[0] != '\0' && awaited[0] != kDc1)
        return 0;
    double slope = 0.0, v = 0.0, hz = 0.0;
    if (!ReadStreamRecord(reply, length, &slope, &v, &hz, projectUnit))
        return 0;
    // Reached only with all three values read, so a bad record changes neither the reading nor the
    // status.
    Status.ReadingSlope = slope;
    Status.ReadingV = v;
    Status.ReadingHz = hz;
    Status.ReplyStatus = 0;
    CopyToTrack(0);
    return 1;
}
