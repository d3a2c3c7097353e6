// Readers of the handheld laser rangefinders ("$PLTIT,HV," sentences, "$ID"
// identity), the rangefinder with an angle encoder ("#ID", "$ID", "$SN",
// "#OK", "#ANG") and the 2D laser device (GSI-like "31" distance and "50"
// direction words). Readings are not awaited: each is stored in the laser
// reading fields and announced to the waiting window with "T2_Message".
#include "T2.h"

#include "GPSSerial.h"
#include "ReplyColumns.h"
#include "T2Host.h"
#include "T2ReplyUnits.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

using t2units::FrameText;
using t2units::StartsWith;

namespace {
// Names the devices do not report themselves; ours, descriptive.
constexpr const wchar_t* kRangefinderName = L"Handheld laser rangefinder";
constexpr const wchar_t* kLaserDeviceName = L"2D laser layout device";
constexpr const wchar_t* kEncoderFirmwareLabel = L"Angle encoder firmware: ";
constexpr const wchar_t* kEncoderFirmwareDateLabel = L"Angle encoder firmware date: ";

// A sentence "$...*hh": the two hex digits after the last "*" must equal the
// XOR of the bytes between "$" and "*". A sentence without "*" passes; one
// whose check is malformed or wrong fails.
bool ChecksumHolds(const FrameText& frame)
{
    const char* star = std::strrchr(frame.Text, '*');
    if (!star)
        return true;
    const int at = static_cast<int>(star - frame.Text);
    if (frame.Text[0] != '$' && frame.Text[0] != '#')
        return false;
    if (frame.Length - at < 3)
        return false;
    const int high = vl::t2::HexDigitValue(star[1]), low = vl::t2::HexDigitValue(star[2]);
    if (high < 0 || low < 0)
        return false;
    for (int i = at + 3; i < frame.Length; ++i)
        if (frame.Text[i] != ' ')
            return false;
    unsigned check = 0;
    for (int i = 1; i < at; ++i)
        check ^= static_cast<unsigned char>(frame.Text[i]);
    return check == static_cast<unsigned>(high * 16 + low);
}

// The sentence checked and made comma-separated ("*" becomes ","); false
// when its checksum fails (the sentence is dropped).
bool PrepareSentence(FrameText& frame)
{
    if (!ChecksumHolds(frame))
        return false;
    frame.Replace('*', ',');
    return true;
}

// Feet of a distance in the unit letter: "F" feet, "Y" yards, "M" metres.
bool DistanceMetres(double value, char unit, double* metres)
{
    switch (unit) {
    case 'F': *metres = value * t2units::kInternationalFoot; return true;
    case 'Y': *metres = value * 3.0 * t2units::kInternationalFoot; return true;
    case 'M': *metres = value; return true;
    default: return false;
    }
}

bool UnitLetter(const char* text, int index, char* unit)
{
    std::string field;
    if (!T2::GetField(text, ',', index, &field) || field.size() != 1)
        return false;
    *unit = field[0];
    return true;
}

// *target = label followed by field `index`, built in the text's own room.
void SetFieldText(CString* target, const wchar_t* label, const char* text, int index)
{
    target->Empty();
    target->Append(label);
    T2::AppendField(target, text, ',', index);
}

// The awaited command begins with the first `count` bytes of the wake
// command (a model without one has no wake request).
bool AwaitsWake(const char* awaited, std::size_t capacity, const CommandSlot& wake, int count)
{
    return count > 0 && static_cast<std::size_t>(count) < capacity &&
           std::strncmp(awaited, wake.Text, static_cast<std::size_t>(count)) == 0;
}

bool HasField(const char* text, int index)
{
    std::string field;
    return T2::GetField(text, ',', index, &field) && !field.empty();
}
} // namespace

int T2::ParseRangefinderReply(char* reply, int length, int port)
{
    (void)port;
    FrameText frame(reply, length);
    if (!PrepareSentence(frame))
        return 0;
    char awaited[T2::kPoleTextSize];
    CopyLastCommand(awaited, static_cast<int>(sizeof awaited));
    const char* text = frame.Text;
    if (!StartsWith(text, "$PLTIT,HV,"))
        return 0;
    if (AwaitsWake(awaited, sizeof awaited, Model.WakeCommand, std::min(Model.WakeCommand.Length, 12))) {
        LaserDeviceName = kRangefinderName;
        return 1;
    }
    double value = 0.0;
    char unit = 0;
    if (GetFieldDouble(text, ',', 2, &value) && UnitLetter(text, 3, &unit)) {
        const double metres = unit == 'F' ? value * t2units::kInternationalFoot : value;
        LaserDistance = GetT2Host()->MetresToProjectLength(metres);
        PostLaserReading(0);
    }
    return 0;
}

int T2::ParseRangefinderIdReply(char* reply, int length, int port)
{
    (void)port;
    FrameText frame(reply, length);
    if (!PrepareSentence(frame))
        return 0;
    char awaited[T2::kPoleTextSize];
    CopyLastCommand(awaited, static_cast<int>(sizeof awaited));
    const char* text = frame.Text;
    if (AwaitsWake(awaited, sizeof awaited, Model.WakeCommand, Model.WakeCommand.Length) && StartsWith(text, "$ID")) {
        if (HasField(text, 2))
            SetFieldText(&LaserDeviceName, L"", text, 2);
        else
            LaserDeviceName.SetString(L"0");
        return 1;
    }
    if (!StartsWith(text, "$PLTIT,HV,"))
        return 0;
    int result = 0;
    double value = 0.0;
    char unit = 0;
    if (GetFieldDouble(text, ',', 4, &value) && UnitLetter(text, 5, &unit) && unit == 'D') {
        LaserAzimuth = value;
        PostLaserReading(1);
        result = 1;
    }
    if (GetFieldDouble(text, ',', 2, &value) && UnitLetter(text, 3, &unit)) {
        double metres = 0.0;
        if (!DistanceMetres(value, unit, &metres))
            return 0;
        LaserDistance = GetT2Host()->MetresToProjectLength(metres);
        PostLaserReading(0);
        result = 1;
    }
    return result;
}

int T2::ParseAngleEncoderReply(char* reply, int length, int port)
{
    (void)port;
    Status.ReplyStatus = 0;
    FrameText frame(reply, length);
    if (!PrepareSentence(frame))
        return 0;
    char awaited[T2::kPoleTextSize];
    CopyLastCommand(awaited, static_cast<int>(sizeof awaited));
    const char* text = frame.Text;
    int result = 0;
    if (AwaitsWake(awaited, sizeof awaited, Model.WakeCommand, Model.WakeCommand.Length) && StartsWith(text, "#ID,")) {
        SetFieldText(&LaserDeviceName, L"", text, 1);
        result = 1;
    }
    if (StartsWith(text, "#ID")) {
        if (HasField(text, 2))
            SetFieldText(&IdentityText6, kEncoderFirmwareLabel, text, 2);
        if (HasField(text, 3))
            SetFieldText(&IdentityText8, kEncoderFirmwareDateLabel, text, 3);
        result = 1;
    }
    if (StartsWith(text, "$ID")) {
        if (HasField(text, 1))
            SetFieldText(&Status.InstrumentName, L"Laser Model: ", text, 1);
        if (HasField(text, 2))
            SetFieldText(&Status.ProtocolText, L"Laser Firmware: ", text, 2);
        if (HasField(text, 3))
            SetFieldText(&IdentityText7, L"Laser FM Date: ", text, 3);
        result = 1;
    }
    if (StartsWith(text, "$SN") && HasField(text, 1)) {
        SetFieldText(&Status.SerialText, L"Laser SN: ", text, 1);
        result = 1;
    }
    if (StartsWith(text, "#OK")) {
        std::unique_lock<vl::sync::TimedMutex> track(m_TrackMutex, std::defer_lock);
        Status.ReadingHz = 0.0;
        LaserAzimuth = 0.0;
        if (track.try_lock_for(std::chrono::milliseconds(500)))
            Status.TrackHz = 0.0;
        result = 1;
    }
    double value = 0.0;
    if (StartsWith(text, "#ANG") && GetFieldDouble(text, ',', 1, &value)) {
        std::unique_lock<vl::sync::TimedMutex> track(m_TrackMutex, std::defer_lock);
        if (track.try_lock_for(std::chrono::milliseconds(500))) {
            LaserAzimuth = value;
            Status.ReadingHz = value;
            Status.TrackHz = value;
            result = 1;
        }
    }
    if (StartsWith(text, "$PLTIT,HV,")) {
        char unit = 0;
        if (GetFieldDouble(text, ',', 4, &value) && UnitLetter(text, 5, &unit) && unit == 'D') {
            LaserAzimuth = value;
            Status.ReadingHz = value;
            Status.TrackHz = value;
            PostLaserReading(1);
            result = 1;
        }
        if (GetFieldDouble(text, ',', 6, &value) && UnitLetter(text, 7, &unit)) {
            if (unit == 'D') {
                Status.ReadingV = 90.0 - value;
                Status.TrackV = 90.0 - value;
                result = 1;
            } else {
                result = 0;
            }
        }
        if (GetFieldDouble(text, ',', 2, &value) && UnitLetter(text, 3, &unit)) {
            double metres = 0.0;
            if (DistanceMetres(value, unit, &metres)) {
                LaserDistance = GetT2Host()->MetresToProjectLength(metres);
                PostLaserReading(0);
                result = 1;
            } else {
                result = 0;
            }
        }
        if (GetFieldDouble(text, ',', 8, &value) && UnitLetter(text, 9, &unit)) {
            double metres = 0.0;
            if (!DistanceMetres(value, unit, &metres))
                return 0;
            Status.ReadingSlope = metres;
            Status.TrackSlope = metres;
            Status.TrackFresh = 1;
            result = 1;
        }
    }
    return result;
}

int T2::ParseLaserDeviceReply(char* reply, int length, int port)
{
    (void)port;
    FrameText frame(reply, length);
    const char* text = frame.Text;
    int result = 0;
    if (text[0] == '?') {
        LaserDeviceName.SetString(kLaserDeviceName);
        result = 1;
    }
    auto confirm = [this](int what) {
        if (!LaserReadingWindow.load())
            return;
        if (Port)
            Port->WritePort("cfm\r\n", 5);
        PostLaserReading(what);
    };
    if (StartsWith(text, "31")) {
        double unitCode = 0.0, value = 0.0;
        double feet = 0.0, metres = 0.0;
        bool isFeet = false, ok = SubstringDouble(text, 5, 5, &unitCode) && SubstringDouble(text, 7, 14, &value);
        if (ok) {
            switch (static_cast<int>(unitCode)) {
            case 0: case 4: metres = value * 0.001; break;
            case 1: feet = value * 0.01; isFeet = true; break;
            case 2: feet = value / 120.0; isFeet = true; break;
            case 3: {
                double inches = 0.0, fraction = 0.0;
                ok = SubstringDouble(text, 7, 12, &inches) && SubstringDouble(text, 13, 14, &fraction);
                feet = (inches + fraction * 0.03125) / 12.0;
                isFeet = true;
                break;
            }
            case 5: metres = value * 0.01; break;
            case 6: metres = value * 0.0001; break;
            case 7: feet = value * 0.0001; isFeet = true; break;
            case 8: metres = value * 0.00001; break;
            case 9: {
                double wholeFeet = 0.0, inches = 0.0, fraction = 0.0;
                ok = SubstringDouble(text, 7, 10, &wholeFeet) && SubstringDouble(text, 11, 12, &inches) &&
                     SubstringDouble(text, 13, 14, &fraction);
                feet = wholeFeet + (inches + fraction * 0.03125) / 12.0;
                isFeet = true;
                break;
            }
            default: ok = false; break;
            }
        }
        if (ok) {
            if (isFeet)
                metres = feet * t2units::kInternationalFoot;
            LaserDistance = GetT2Host()->MetresToProjectLength(metres);
            confirm(0);
        }
    } else if (StartsWith(text, "50")) {
        static const struct {
            int Value;
            double Degrees;
            int Code;
        } kDirections[] = {{2, 0, 1}, {8, 45, 2}, {6, 90, 3}, {15, 135, 4}, {1, 180, 5}, {10, 225, 6}, {3, 270, 7},
                           {4, 315, 8}};
        double value = 0.0;
        if (SubstringDouble(text, 7, 14, &value)) {
            for (const auto& direction : kDirections) {
                if (value == direction.Value) {
                    LaserAzimuth = direction.Degrees;
                    LaserDirectionCode = direction.Code;
                    confirm(1);
                    break;
                }
            }
        }
    }
    return result;
}
