// The instrument's visible aids and levelling state (laser pointer, guide
// light, level mode, laser plummet, compensator) and its motion (set angle,
// station, turn, joystick, the angles of a turn to a point), with the status
// thread's level, rotator and jog steps.
//
// Each operation chooses its text by the selected model: a slot of the
// driver's record copy, or a text composed here for the model's protocol
// style and sent through the command sender.
#include "T2.h"

#include "Cogo.h"
#include "GPSSerial.h"
#include "Orientate.h"
#include "Pnt.h"
#include "ProgressWnd.h"
#include "Rotator.h"
#include "Shot.h"
#include "SurveyUtilityBase.h"
#include "T2Host.h"
#include "VLBaseApp.h"
#include "Wnd.h"

#include <cmath>
#include <cstring>

namespace {

// Progress texts.
constexpr unsigned kTextGuideLight1 = 15814;
constexpr unsigned kTextGuideLight2 = 15815;
constexpr unsigned kTextGuideLight3 = 15816;
constexpr unsigned kTextGuideLightOff = 15817;
constexpr unsigned kTextLaserOn = 15818;
constexpr unsigned kTextLaserOff = 15819;
constexpr unsigned kTextLevelReading = 15778;
constexpr unsigned kTextTurn = 15790;
constexpr unsigned kTextSetAngle = 15835;
constexpr unsigned kTextCompensatorOff = 16316;
constexpr unsigned kTextCompensatorOn = 16317;
// The laser-safety notice before the pointer of four models is switched on.
constexpr unsigned kTextErrorTitle = 35500;
constexpr unsigned kTextLaserSafety = 16295;

constexpr double kDegToRadian = 0.017453292519943334;
constexpr double kGonPerDegree = 1.1111111111111112;
constexpr double kMilPerDegree = 17.77777777777778;
// The work buffer of a composed command.
constexpr std::size_t kCommandCapacity = 280;

constexpr char ETX = '\x03';

// The GeoCOM models of the command issuing (13).
bool IsGeoComStyle(std::uint32_t id)
{
    switch (id) {
    case 0x10001: case 0x10008: case 0x10010: case 0x10020: case 0x10040: case 0x10080: case 0x10100:
    case 0x10200: case 0x10000001: case 0x10000002: case 0x10000008: case 0x10000020: case 0x10000040:
        return true;
    default:
        return false;
    }
}

bool IsStarStyle(std::uint32_t id)
{
    return id == 0x40001 || id == 0x40002;
}

bool IsGsiStyle(std::uint32_t id)
{
    return id == 0x10002 || id == 0x80080004;
}

bool IsMarveskRobotic(std::uint32_t id)
{
    return id == 0x20001 || id == 0x20008;
}

// The GeoCOM models with a laser plummet whose intensity can be read and set.
bool HasGeoComPlummet(std::uint32_t id)
{
    switch (id) {
    case 0x10001: case 0x10020: case 0x10080: case 0x10100: case 0x10000008: case 0x10000020: case 0x10000040:
        return true;
    default:
        return false;
    }
}

// Models whose laser plummet is an instrument setting.
bool HasPlummetSetting(std::uint32_t id)
{
    return id == 0x100008 || id == 0x4000020 || id == 0x80040002;
}

// Whole degrees, minutes and seconds of an angle of 0 <= a < 360, the
// seconds rounded with 60 carried into the next unit; a full circle after
// rounding is 0.
struct Dms {
    double Degrees = 0.0;
    double Minutes = 0.0;
    double Seconds = 0.0;
};

Dms SplitDms(double degrees)
{
    long long seconds = std::llround(std::fabs(degrees) * 3600.0);
    if (degrees < 360.0 && seconds >= 360LL * 3600LL)
        seconds = 0;
    Dms out;
    out.Degrees = static_cast<double>(seconds / 3600);
    out.Minutes = static_cast<double>(seconds / 60 % 60);
    out.Seconds = static_cast<double>(seconds % 60);
    return out;
}

// A difference of angles into -180 < d <= 180.
double FoldHalfTurn(double d)
{
    if (d > 180.0)
        d -= 360.0;
    else if (d < -180.0)
        d += 360.0;
    return d;
}

CString Text(unsigned id)
{
    return GetT2Host()->LoadText(id);
}

std::string SlotText(const CommandSlot& slot)
{
    return slot.Length > 0 ? std::string(slot.Text, static_cast<std::size_t>(slot.Length)) : std::string();
}

// The first line (up to and with its line feed) of a slot.
std::string FirstLine(const CommandSlot& slot)
{
    const std::string text = SlotText(slot);
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end + 1);
}

// Stores a composed command in its slot so that a later send (and the reply
// loop's resend) repeats it; a text longer than a slot leaves the slot's
// text empty but keeps the model's capability (Length -1).
void StoreComposed(CommandSlot* slot, const std::string& text)
{
    if (!slot->Set(text.data(), static_cast<int>(text.size()))) {
        slot->Clear();
        slot->Length = -1;
    }
}

} // namespace

// ---- Laser pointer, guide light, levelling, compensator --------------------------

void T2::SetLaserPointer(int on, CProgressWnd* progress)
{
    if (Model.LaserPointerOnCommand.Length == 0 || Model.LaserPointerOffCommand.Length == 0)
        return;
    const CProfileBase* profile = GetActiveProfile();
    const std::uint32_t profileModel = profile ? profile->Model : kNoModelId;
    if (on) {
        if (profileModel == 0x100004 || profileModel == 0x100008 || profileModel == 0x4000020 ||
            profileModel == 0x80040002)
            GetT2Host()->ShowNotice(Text(kTextErrorTitle), Text(kTextLaserSafety), nullptr);
        SendSlotWithText(Model.LaserPointerOnCommand, 0, progress, kTextLaserOn);
        LaserPointerOn = 1;
    } else {
        SendSlotWithText(Model.LaserPointerOffCommand, 0, progress, kTextLaserOff);
        LaserPointerOn = 0;
    }
    // Their pointer commands reuse the guide-light switch.
    if (IsStarStyle(profileModel))
        GuideLightOn = 0;
}

void T2::SetGuideLight(int on, CProgressWnd* progress)
{
    if (Model.GuideLightCommand0.Length == 0)
        return;
    if (on) {
        const CommandSlot* slots[3] = {&Model.GuideLightCommand1, &Model.GuideLightCommand2,
                                       &Model.GuideLightCommand3};
        const unsigned texts[3] = {kTextGuideLight1, kTextGuideLight2, kTextGuideLight3};
        const int level = GetEglLevel();
        if (level < 1 || level > 3)
            return;
        // A model without the level's command keeps it dark but notes it on.
        if (slots[level - 1]->Length > 0)
            SendSlotWithText(*slots[level - 1], 0, progress, texts[level - 1]);
        GuideLightOn = 1;
    } else {
        if (Model.GuideLightCommand0.Length > 0)
            SendSlotWithText(Model.GuideLightCommand0, 0, progress, kTextGuideLightOff);
        GuideLightOn = 0;
    }
    const CProfileBase* profile = GetActiveProfile();
    if (profile && IsStarStyle(profile->Model))
        LaserPointerOn = 0;
}

int T2::SetLevelMode(int kind)
{
    switch (kind) {
    case 1:
        if (Model.LevelReadCommand.Length == 0)
            return 0;
        Status.LengthTilt = 0.0;
        Status.CrossTilt = 0.0;
        TiltRange = 1.0;
        // The laser plummet comes on with level mode: the next settings
        // application sends the mirrored setting again.
        if (HasPlummetSetting(Model.ModelId))
            SettingsMirror.LaserPlummet = 2;
        if (Model.LevelStartCommand.Length > 0)
            SendSlot(Model.LevelStartCommand);
        LevelModeActive = 1;
        return 1;
    case 2:
        LevelModeActive = 0;
        if (Model.LevelStopCommand.Length > 0)
            SendSlot(Model.LevelStopCommand);
        return 1;
    case 3:
        LevelModeActive = 0;
        if (Model.LevelSingleCommand.Length != 0) {
            // Each reading is judged afresh: the reader clears the flag when
            // this one is unusable.
            LevelReadingOk = 1;
            if (!SendSlot(Model.LevelSingleCommand, Model.LevelSingleTimeout) || LevelReadingOk.load() == 0)
                return 0;
        }
        return 1;
    default:
        return 0;
    }
}

void T2::SetLevelDialog(CWnd* dialog)
{
    LevelDialog = dialog;
    LevelDialogWindow = dialog ? dialog->GetSafeHwnd() : nullptr;
}

int T2::PollLevel()
{
    const CommandSlot& slot = Model.LevelReadCommand;
    int read = 0;
    if (slot.Length >= 1)
        read = SendSlot(slot);
    else if (slot.Length == -1)
        read = 1;   // the instrument sends its readings by itself
    if (!read)
        return 0;
    // Posted, never sent: the user-interface thread may itself be waiting
    // for this thread (a disconnect), and the dialog reads the tilts when it
    // gets the message. A window that is gone does not take the post.
    static const UINT message = RegisterWindowMessage(L"T2_Message");
    if (HWND window = LevelDialogWindow.load())
        PostMessage(window, message, 0, 0);
    return 1;
}

void T2::ReadLevelOnce(CProgressWnd* progress)
{
    if (LevelModeActive.load() == 1)
        return;
    CString previous;
    if (progress) {
        previous = progress->GetText();
        progress->SetText(static_cast<LPCTSTR>(Text(kTextLevelReading)));
    }
    SetLevelMode(1);
    Sleep(100);
    if (IsLevelAvailable() == 1)
        SendSlot(Model.LevelReadCommand);
    SetLevelMode(2);
    Sleep(100);
    if (progress)
        progress->SetText(static_cast<LPCTSTR>(previous));
}

int T2::GetLaserPlummetIntensity()
{
    const std::uint32_t id = Model.ModelId;
    if (HasGeoComPlummet(id) || id == 0x10000004) {
        LaserPlummetIntensity = -1;
        const std::string request = id == 0x10000004 ? "get/laser_pl_intensity\r\n" : "%R1Q,5041,5041:\r\n";
        if (!SendTurningText(request, 0, nullptr, 0))
            return -1;
        return LaserPlummetIntensity;
    }
    if (HasPlummetSetting(id)) {
        LaserPlummetIntensity = 1;
        SendTurningText("/Dm 1,0,5,2\r\n", 0, nullptr, 0);
        return LaserPlummetIntensity;
    }
    return -1;
}

int T2::SetLaserPlummetIntensity(int value)
{
    const std::uint32_t id = Model.ModelId;
    std::string request;
    if (HasGeoComPlummet(id) && value >= 0 && value <= 100)
        ComposeCommand(&request, kCommandCapacity, "%%R1Q,5040,5040:%d\r\n", value);
    else if (id == 0x10000004 && value >= 1 && value <= 4)
        ComposeCommand(&request, kCommandCapacity, "set/laser_pl_intensity/%d\r\n", value);
    else
        return 0;
    const int sent = SendTurningText(request, 0, nullptr, 0);
    if (sent == 1)
        LaserPlummetIntensity = value;
    return sent;
}

void T2::SetCompensator(int on, CProgressWnd* progress)
{
    if (on)
        SendSlotWithText(Model.CompensatorOnCommand, 0, progress, kTextCompensatorOn);
    else
        SendSlotWithText(Model.CompensatorOffCommand, 0, progress, kTextCompensatorOff);
    CompensatorOn = on ? 1 : 0;
}

// ---- Sending -------------------------------------------------------------------

int T2::SendTurningText(const std::string& text, int waitSeconds, CProgressWnd* progress, unsigned textId)
{
    if (text.empty())
        return 0;
    return SendCommand(text.data(), static_cast<int>(text.size()), Model.CommandSeparator, waitSeconds, progress,
                       textId ? Text(textId) : CString(), nullptr, 1, nullptr);
}

int T2::SendSlotWithText(const CommandSlot& slot, int waitSeconds, CProgressWnd* progress, unsigned textId)
{
    if (slot.Length <= 0)
        return 0;
    return SendCommand(slot.Text, slot.Length, Model.CommandSeparator, waitSeconds, progress,
                       textId ? Text(textId) : CString(), nullptr, 1, nullptr);
}

// ---- Set angle and station ---------------------------------------------------------

double T2::NormaliseAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return degrees;
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0)
        a += 360.0;
    if (a >= 360.0)   // a tiny negative value plus 360
        a -= 360.0;
    return a;
}

int T2::ComposeSetAngle(double angle, std::string* text)
{
    const std::uint32_t id = Model.ModelId;
    const Dms dms = SplitDms(angle);
    const char* closing = MeasureModeState.load() == 1 ? "*ST3\r\n" : "*ST1\r\n";
    std::string check;
    switch (id) {
    case 0x10002: case 0x80080004:
        return ComposeCommand(text, kCommandCapacity, "PUT/21...3+%08.0f \r\n", angle * 100000.0);
    case 0x10000004: {
        CVLBaseApp* app = GetVLBaseApp();
        CSurveyUtilityBase* util = app ? app->UtilBase() : nullptr;
        const double converted =
            util ? util->ConvertAngle(angle, ANG_DEGREES, ANG_RADIANS) : angle * kDegToRadian;
        return ComposeCommand(text, kCommandCapacity, "set/hz_angle/%.6f\r\n", converted);
    }
    case 0x40001: case 0x40002:
        return ComposeCommand(text, kCommandCapacity, "*ST0\r\n/Dc %.0f.%02.0f%02.0f\r\n%s", dms.Degrees, dms.Minutes,
                              dms.Seconds, closing);
    case 0x4000001: case 0x4000004: case 0x4000008: case 0x4000020: case 0x100004: case 0x100008: case 0x20010:
    case 0x20020: case 0x40004: case 0x40010: case 0x40020: case 0x80010002: case 0x80000001: case 0x80020001:
    case 0x80020002: case 0x80040002: case 0x80200001: case 0x40000001: case 0x40000002: case 0x40000004:
    case 0x40000008: {
        const bool fourDecimals = id == 0x40000001 || id == 0x40000004;
        switch (AngleUnitCode) {
        case 1:
        case 2:
        case 3: {
            const double value = AngleUnitCode == 1   ? angle * kGonPerDegree
                                 : AngleUnitCode == 2 ? angle * kMilPerDegree
                                                      : angle;
            return ComposeCommand(text, kCommandCapacity, fourDecimals ? "/Dc %.4f\r\n" : "/Dc %.5f\r\n", value);
        }
        default:
            return ComposeCommand(text, kCommandCapacity, "/Dc %.0f.%02.0f%02.0f\r\n", dms.Degrees, dms.Minutes,
                                  dms.Seconds);
        }
    }
    case 0x2000001: case 0x2000002: case 0x80000002: case 0x80080001: case 0x80080002: case 0x10000010:
    case 0x80090002: case 0x80100001:
        if (!ComposeCommand(&check, kCommandCapacity, "J+%03.0f%02.0f%02.0fd", dms.Degrees, dms.Minutes,
                            dms.Seconds))
            return 0;
        AppendXorChecksum(&check);
        *text = std::string("J074\x03\r\n") + check + "\r\n";
        return 1;
    case 0x20002: case 0x20004: case 0x4000002: case 0x8000001:
        if (!ComposeCommand(&check, kCommandCapacity, "J+%03.0f%02.0f%02.0fd", dms.Degrees, dms.Minutes,
                            dms.Seconds))
            return 0;
        AppendXorChecksum(&check);
        *text = std::string("J074\x03") + check;
        return 1;
    case 0x20001: case 0x20008: {
        if (!ComposeCommand(&check, kCommandCapacity, "ZB1+%03.0f%02.0f%02.0fd", dms.Degrees, dms.Minutes,
                            dms.Seconds))
            return 0;
        AppendXorChecksum(&check);
        CRadio* radio = GetRadio();
        if (radio && radio->GetLinkType() == 3)
            *text = std::string("N078\x03") + check + "F123118\x03";
        else
            *text = check;
        return 1;
    }
    case 0x800001:
        return ComposeCommand(text, kCommandCapacity, "!KHz   |%11.0f.%02.0f%02.0f DMS \r\n", dms.Degrees,
                              dms.Minutes, dms.Seconds);
    case 0x400001: case 0x80090001: {
        std::string body;
        if (!ComposeCommand(&body, kCommandCapacity, "CT\x02!HAN%03.0f%02.0f%02.0f\x03", dms.Degrees, dms.Minutes,
                            dms.Seconds))
            return 0;
        unsigned sum = 0;
        for (const char c : body)
            sum += static_cast<unsigned char>(c);
        *text = "\x01" + body + static_cast<char>(32 + sum % 64) + "\x04\r\n";
        return 1;
    }
    default:
        if (IsGeoComStyle(id))
            return ComposeCommand(text, kCommandCapacity, "%%R1Q,2113,2113:%f\r\n", angle * kDegToRadian);
        return 0;
    }
}

int T2::SetHzAngle(double angle, CProgressWnd* progress)
{
    if (!std::isfinite(angle))
        return 0;
    angle = NormaliseAngle(angle);
    std::string text;
    if (!ComposeSetAngle(angle, &text) || text.empty())
        return 0;
    // Only the new request goes out: the text composed for an earlier
    // angle is not sent again first.
    StoreComposed(&Model.SetAngleCommand, text);
    if (Model.ModelId == 0x8000001)
        Sleep(1000);
    return SendTurningText(text, 0, progress, kTextSetAngle);
}

int T2::SendStation(const Pnt* point, double instrumentHeight)
{
    if (Model.ModelId != 0x10080 || !point)
        return 0;
    const double values[4] = {point->x, point->y, point->z, instrumentHeight};
    for (const double v : values)
        if (v == kUnsetValue || !std::isfinite(v))
            return 0;   // an undefined coordinate never reaches the instrument
    T2Host* host = GetT2Host();
    std::string text;
    if (!ComposeCommand(&text, kCommandCapacity, "%%R1Q,2010,2010:%.5f,%.5f,%.5f,%.5f\r\n",
                        host->ProjectLengthToMetres(values[0]), host->ProjectLengthToMetres(values[1]),
                        host->ProjectLengthToMetres(values[2]), host->ProjectLengthToMetres(values[3])))
        return 0;
    return SendTurningText(text, 0, nullptr, 0);
}

// ---- Turning ------------------------------------------------------------------------

int T2::FinishTurn(int sent, int* errorOut)
{
    const int status = Status.ReplyStatus.load();
    if (status != 0) {
        if (errorOut)
            *errorOut = status;
        SetLastError(status, Status.ReplyCode.load());
        return 0;
    }
    return sent;
}

int T2::TurnTo(double hz, double v, int withAtr, CProgressWnd* progress, int* errorOut)
{
    if (!std::isfinite(hz) || !std::isfinite(v))
        return 0;
    hz = NormaliseAngle(hz);
    v = NormaliseAngle(v);
    const std::uint32_t id = Model.ModelId;
    if (IsMarveskRobotic(id))
        return RelativeTurn(hz, v, progress, errorOut);
    const Dms h = SplitDms(hz), z = SplitDms(v);
    std::string text;
    if (IsGeoComStyle(id)) {
        ComposeCommand(&text, kCommandCapacity, "%%R1Q,9027,9027:%f,%f,%d,0,0\r\n", hz * kDegToRadian,
                       v * kDegToRadian, withAtr ? 1 : 0);
    } else if (IsGsiStyle(id)) {
        std::string position;
        ComposeCommand(&position, kCommandCapacity, "POSIT/A/%.0f.%02.0f%02.0f/%.0f.%02.0f%02.0f\r\n", h.Degrees,
                       h.Minutes, h.Seconds, z.Degrees, z.Minutes, z.Seconds);
        std::string first = FirstLine(Model.SetupCommand);
        if (!first.empty() && first.back() != '\n')
            first += "\r\n";
        text = first + "GSI/EXTEND\r\nSET/40/2\r\n" + position;
    } else if (IsStarStyle(id)) {
        std::string aim;
        ComposeCommand(&aim, kCommandCapacity, "*DHA%03.0f%02.0f%02.0fVA%03.0f%02.0f%02.0f\r\n", h.Degrees,
                       h.Minutes, h.Seconds, z.Degrees, z.Minutes, z.Seconds);
        text = "*ST0\r\n*/PA 0,0,1.3000,1.3000\r\n" + aim;
        if (GetAtrOn() == 1)
            text += "*/PA 1,0,1.3000,1.3000\r\n";
        text += MeasureModeState.load() == 1 ? "*ST3\r\n" : "*ST1\r\n";
    } else if (id == 0x20002) {
        ComposeCommand(&text, kCommandCapacity, "TFA+%03.0f%02.0f%02.0f+%03.0f%02.0f%02.0fd", z.Degrees, z.Minutes,
                       z.Seconds, h.Degrees, h.Minutes, h.Seconds);
        AppendXorChecksum(&text);
    }
    if (text.empty())
        return 0;
    SetLock(0, progress);
    StoreComposed(&Model.TurnCommand, text);
    Status.ReplyStatus = 0;
    return FinishTurn(SendTurningText(text, Model.TurnTimeout, progress, kTextTurn), errorOut);
}

int T2::RelativeTurn(double hz, double v, CProgressWnd* progress, int* errorOut)
{
    Shot current;
    if (!Measure(&current, kMeasureAngles, progress, nullptr, 0) || current.m_HzAngle == kUnsetValue ||
        current.m_VAngle == kUnsetValue)
        return 0;
    const double dHz = FoldHalfTurn(hz - current.m_HzAngle);
    const double dV = FoldHalfTurn(v - current.m_VAngle);
    const Dms h = SplitDms(std::fabs(dHz)), z = SplitDms(std::fabs(dV));
    std::string turn;
    if (!ComposeCommand(&turn, kCommandCapacity, "T10%c%03.0f%02.0f%02.0f%c%03.0f%02.0f%02.0fd", dV >= 0.0 ? '-' : '+',
                        z.Degrees, z.Minutes, z.Seconds, dHz >= 0.0 ? '+' : '-', h.Degrees, h.Minutes, h.Seconds))
        return 0;
    AppendXorChecksum(&turn);
    CRadio* radio = GetRadio();
    Status.ReplyStatus = 0;
    if (radio && radio->GetLinkType() == 3) {
        SendTurningText(std::string("N078") + ETX, Model.TurnTimeout, progress, kTextTurn);
        StoreComposed(&Model.TurnCommand, turn);
        return FinishTurn(SendTurningText(turn, Model.TurnTimeout, progress, kTextTurn), errorOut);
    }
    SetLock(0, progress);
    SendTurningText(turn, 0, progress, kTextTurn);
    // The motion's end is awaited with the position request.
    const std::string wait = std::string("C50070") + ETX;
    StoreComposed(&Model.TurnCommand, wait);
    return FinishTurn(SendTurningText(wait, Model.TurnTimeout, progress, kTextTurn), errorOut);
}

int T2::Jog(int key, int level)
{
    constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
    const std::uint32_t id = Model.ModelId;
    auto rates = [&](double r, double* hz, double* v) {
        // Adding 0.0 turns a negative zero into 0 ("+00", never "-00").
        *hz = (key == kLeft ? r : key == kRight ? -r : 0.0) + 0.0;
        *v = (key == kUp ? -r : key == kDown ? r : 0.0) + 0.0;
    };
    double hz = 0.0, v = 0.0;
    std::string text;
    if (IsStarStyle(id)) {
        static constexpr double kStarRates[4] = {0.0, 11.0, 13.0, 16.0};
        rates(level >= 1 && level <= 3 ? kStarRates[level] : (level > 3 ? kStarRates[3] : 0.0), &hz, &v);
        if (LockState.load() == 1) {
            SetLock(0, nullptr);
            LockState = 0;
        }
        ComposeCommand(&text, kCommandCapacity, "*ST0\r\n*JH%+03.0fV%+03.0f\r\n", hz, v);
        const bool moving = level > 0 && (hz != 0.0 || v != 0.0);
        if (!moving)
            text += MeasureModeState.load() == 1 ? "*ST3\r\n" : "*ST1\r\n";
        JogActive = moving ? 1 : 0;
        if (CGPSSerial* port = Port.get())
            port->InactivityNotices = moving ? 0 : 1;
        return SendTurningText(text, Model.ReplyTimeout + (moving ? 1 : 0), nullptr, 0);
    }
    if (IsMarveskRobotic(id)) {
        static constexpr double kRates20001[4] = {0.0, 20.0, 85.0, 105.0};
        static constexpr double kRates20008[4] = {0.0, 70.0, 85.0, 105.0};
        const double* table = id == 0x20001 ? kRates20001 : kRates20008;
        rates(level >= 1 && level <= 3 ? table[level] : 0.0, &hz, &v);
        SetLock(0, nullptr);
        ComposeCommand(&text, kCommandCapacity, "T1C%+04.0f%+04.0f", v, hz);
        AppendXorChecksum(&text);
        if (hz == 0.0 && v == 0.0)
            text += std::string("ZB52031") + ETX;
        return SendTurningText(text, 0, nullptr, 0);
    }
    switch (id) {
    case 0x10001: case 0x10020: case 0x10080: case 0x10100: case 0x10000002: case 0x10000008: case 0x10000020:
    case 0x10000040: {
        static constexpr double kGeoComRates[6] = {0.0, 0.06, 0.13, 0.26, 0.5, 0.79};
        rates(level <= 0 ? 0.0 : kGeoComRates[level >= 5 ? 5 : level], &hz, &v);
        if (hz == 0.0 && v == 0.0)
            return SendTurningText("%R1Q,6002,6002:0\r\n%R1Q,6001,6001:2\r\n", 0, nullptr, 0);
        SetLock(0, nullptr);
        ComposeCommand(&text, kCommandCapacity, "%%R1Q,6001,6001:1\r\n%%R1Q,6004,6004:%f,%f\r\n", hz, v);
        return SendTurningText(text, 0, nullptr, 0);
    }
    default: {
        // Step by step: the status thread turns the instrument by the rates
        // on each tick until they are 0 again.
        static constexpr double kStepRates[4] = {0.0, 10.0, 20.0, 40.0};
        rates(level >= 1 && level <= 3 ? kStepRates[level] : 0.0, &hz, &v);
        JogSpeedHz = hz;
        JogSpeedV = v;
        return 1;
    }
    }
}

int T2::ComputeExpectedShot(const Pnt* point, Shot* shot, const COrientate* setup)
{
    if (!shot || !point)
        return 0;
    T2Host* host = GetT2Host();
    COrientate own;
    if (!setup) {
        if (!host->GetCurrentSetup(&own))
            return 0;
        const double height = GetTargetHeight(4);
        own.m_InstrumentHeight = height == kUnsetValue ? kUnsetValue : host->MetresToProjectLength(height);
    } else {
        own = *setup;
    }
    setup = &own;
    const Pnt* stationPnt = own.GetStationPnt();
    if (!stationPnt)
        return 0;
    const Pnt station = *stationPnt;
    if (!own.IsComplete(1) || point->x == kUnsetValue || point->y == kUnsetValue || point->z == kUnsetValue ||
        station.x == kUnsetValue || station.y == kUnsetValue || station.z == kUnsetValue)
        return 0;
    const double targetHeight = GetTargetHeight(1);
    if (targetHeight == kUnsetValue || setup->m_InstrumentHeight == kUnsetValue)
        return 0;
    const double hd = dist(station, *point, 1);
    const double dH = point->z - station.z + host->MetresToProjectLength(targetHeight) - setup->m_InstrumentHeight;
    if (hd == 0.0 && dH == 0.0)
        return 0;   // the point is the instrument: no direction
    double zenith = 0.0, slope = 0.0;
    if (!tscalc_zenithAndSlopeFromHV(&zenith, &slope, hd, dH))
        return 0;
    shot->m_HzAngle = azm(station, *point);
    shot->m_VAngle = zenith;
    shot->m_SlopeDist = slope;
    return 1;
}

// ---- The status thread's steps -------------------------------------------------------

int T2::StatusLevelStep()
{
    if (LevelModeActive.load() != 1)
        return 0;
    if (JogActive.load() == 0)
        PollLevel();
    return 1;
}

int T2::StatusRotatorStep()
{
    if (!m_Rotator->IsActive())
        return 0;
    m_Rotator->Tick();
    return 1;
}

void T2::StatusJogStep()
{
    const double hz = JogSpeedHz.load();
    const double v = JogSpeedV.load();
    if (hz != 0.0 || v != 0.0)
        TurnBy(hz, v);
}

void T2::StopMotionAfterLinkLoss()
{
    JogSpeedHz = 0.0;
    JogSpeedV = 0.0;
    JogActive = 0;
    m_Rotator->Clear();
}
