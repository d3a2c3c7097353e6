// The readers of the code dialogue: requests of a letter and digits with a
// three-digit block check ended by ETX ("C067\x03"), answered by "006", the
// refusal "021" or a record of fixed columns that begins with a quote, "<",
// "(", "?" or "Q". Four readers: the ETX-framed replies of the manual models,
// the motorised models with "Q" records and a radio link on the second port,
// and the two LF-ended variants with signed fields.
#include "T2.h"

#include "ReplyColumns.h"
#include "T2Host.h"

#include <cstring>
#include <string_view>

using vl::t2::Column;
using vl::t2::Columns;
using vl::t2::ColumnsNumber;
using vl::t2::Digits;
using vl::t2::DmsColumns;
using vl::t2::Field;
using vl::t2::Number;
using vl::t2::StartsWith;

std::atomic<int> T2::RadioRelayFlag{0};
std::atomic<DWORD> T2::RadioCheckTick{0};
std::atomic<int> T2::RadioCheckStarted{0};
std::atomic<int> T2::IdentityStep{0};

namespace {

using namespace std::string_view_literals;

constexpr unsigned kTextRadioProtocol = 34900;
constexpr unsigned kTextRadioFirmware = 34901;
constexpr unsigned kTextBattery = 35525;
constexpr DWORD kSearchSettleMs = 2000;
constexpr int kRadioLinkKindDirect = 3;
constexpr double kFoot = 0.3048;
constexpr double kGonToDegrees = 0.9;
constexpr double kMilToDegrees = 0.05625;

constexpr char kAck[] = "\x06" "006\x03";         // after a data record (manual models)
constexpr char kRadioAck[] = "\x02\x06" "08\x03"; // after a radio record (motorised models)

// A horizontal angle read with a "-" sign: 360 less the angle unless it is 0.
double SignedHz(double hz, char sign)
{
    return sign == '-' && hz != 0.0 ? 360.0 - hz : hz;
}

bool IsSign(char c)
{
    return c == '+' || c == '-';
}

// Angle text of the LF-ended replies: an optional sign and 7 or 8 digits;
// "d": DDDMMSS or DDDMMSSs (tenths of seconds); "g": gon with all but the
// first three digits as decimals.
bool AngleText(std::string_view text, char unit, double* out)
{
    if (!text.empty() && IsSign(text[0]))
        text.remove_prefix(1);
    if ((text.size() != 7 && text.size() != 8) || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    double value = 0;
    if (unit == 'd') {
        double d = 0, m = 0, s = 0;
        Digits(text.substr(0, 3), &d);
        Digits(text.substr(3, 2), &m);
        Digits(text.substr(5), &s);
        value = d + m / 60.0 + (text.size() == 8 ? s * 0.1 : s) / 3600.0;
    } else if (unit == 'g') {
        double whole = 0, fraction = 0;
        Digits(text.substr(0, 3), &whole);
        Digits(text.substr(3), &fraction);
        double scale = 1.0;
        for (std::size_t i = 3; i < text.size(); ++i)
            scale *= 10.0;
        value = (whole + fraction / scale) * kGonToDegrees;
    } else {
        return false;
    }
    *out = value;
    return true;
}

// Distance text: an optional sign and digits, all but the first five
// decimals; "f" international feet.
bool DistanceText(std::string_view text, char unit, double* out)
{
    if (!text.empty() && IsSign(text[0]))
        text.remove_prefix(1);
    if (text.size() < 5 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    if (unit != 'm' && unit != 'f')
        return false;
    double whole = 0, fraction = 0, scale = 1.0;
    Digits(text.substr(0, 5), &whole);
    if (text.size() > 5) {
        Digits(text.substr(5), &fraction);
        for (std::size_t i = 5; i < text.size(); ++i)
            scale *= 10.0;
    }
    const double value = whole + fraction / scale;
    *out = unit == 'f' ? value * kFoot : value;
    return true;
}

// The text before its first NUL byte (a reply field read as C text).
std::string_view UpToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

std::size_t FindSign(std::string_view text, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); ++i)
        if (IsSign(text[i]))
            return i;
    return std::string_view::npos;
}

// "<" or quote record of the LF-ended replies: V from column 1 to the first
// sign, Hz from that sign to the next; unit letter fourth from the end.
bool SignedAngleRecord(std::string_view frame, double* v, double* hz)
{
    if (frame.size() < 4)
        return false;
    const std::size_t first = FindSign(frame, 1);
    if (first == std::string_view::npos)
        return false;
    const std::size_t second = FindSign(frame, first + 1);
    if (second == std::string_view::npos)
        return false;
    const char unit = frame[frame.size() - 4];
    return AngleText(frame.substr(1, first - 1), unit, v) &&
           AngleText(frame.substr(first, second - first), unit, hz);
}

// "(" or "?" record of the LF-ended replies: signed distance up to its unit
// letter, then V up to the third sign, Hz up to the angle unit letter that
// stands before the fourth sign.
bool SignedDistanceRecord(std::string_view frame, double* slope, double* v, double* hz)
{
    const std::size_t s1 = FindSign(frame, 0);
    if (s1 == std::string_view::npos)
        return false;
    const std::size_t letter = frame.find_first_of("mf", s1 + 1);
    if (letter == std::string_view::npos)
        return false;
    const std::size_t s2 = FindSign(frame, letter + 1);
    if (s2 == std::string_view::npos)
        return false;
    const std::size_t s3 = FindSign(frame, s2 + 1);
    if (s3 == std::string_view::npos)
        return false;
    const std::size_t s4 = FindSign(frame, s3 + 1);
    if (s4 == std::string_view::npos || s4 < s3 + 2)
        return false;
    const char angleUnit = frame[s4 - 1];
    return DistanceText(frame.substr(s1, letter - s1), frame[letter], slope) &&
           AngleText(frame.substr(letter + 1, s3 - letter - 1), angleUnit, v) &&
           AngleText(frame.substr(s3, s4 - 1 - s3), angleUnit, hz);
}

// Angle pair of a "Q" record by its unit letter; false for another letter.
bool QAngles(std::string_view q, char unit, int vFirst, int hzFirst, double* v, double* hz)
{
    switch (unit) {
    case 'd':
        return DmsColumns(q, vFirst, vFirst + 2, vFirst + 3, vFirst + 4, vFirst + 5, vFirst + 7, true, v) &&
               DmsColumns(q, hzFirst, hzFirst + 2, hzFirst + 3, hzFirst + 4, hzFirst + 5, hzFirst + 7, true, hz);
    case 'g':
    case 'm': {
        double rawV = 0, rawHz = 0;
        std::string_view part;
        if (!Columns(q, vFirst, vFirst + 7, &part) || !Digits(part, &rawV) || !Columns(q, hzFirst, hzFirst + 7, &part) ||
            !Digits(part, &rawHz))
            return false;
        const double factor = unit == 'g' ? 1e-5 * kGonToDegrees : 1e-4 * kMilToDegrees;
        *v = rawV * factor;
        *hz = rawHz * factor;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// ---- Manual models: ETX-framed replies ----

int T2::ParseMarveskReply(char* reply, int length, int port)
{
    (void)port;
    if (!reply || length <= 0)
        return 0;
    const std::string_view frame(reply, static_cast<std::size_t>(length));
    const AwaitedCommand awaitedCommand(*this);
    const std::string_view awaited = awaitedCommand.view;

    if (frame == "006"sv) {
        if (awaited == "<060\x03"sv || awaited == "(040\x03"sv || awaited == "?063\x03"sv ||
            awaited == "Z10091\x03"sv || awaited == "Z12089\x03"sv || awaited == "ZB0040\x03"sv ||
            StartsWith(awaited, "J"))
            return 1;
        if (StartsWith(awaited, "TMP")) {
            Model.TurnCommand.Clear();
            Model.TurnCommand.Length = -1;
            Model.TurnTimeout = 30;
            return 1;
        }
        if (awaited == "ZB1041\x03"sv) {
            for (int i : {2, 3})
                Model.EdmModes[i].Command.Length = static_cast<int>(std::strlen(Model.EdmModes[i].Command.Text));
            return 1;
        }
        if (awaited == "Z34093\x03"sv || awaited == "Z32091\x03"sv) {
            const bool far = awaited == "Z34093\x03"sv;
            CommandSlot& slot = Model.EdmModes[far ? 0 : 1].Command;
            const char* code = far ? "Z34093\x03" : "Z32091\x03";
            std::string text;
            if (Model.EdmModes[2].Command.Length != 0)
                text = std::string("ZB0040\x03") + code;
            else if (Model.ModelId == 0x00020004)
                text = std::string(code) + code;
            else
                text = code;
            slot.Set(text.c_str());
            return 1;
        }
        if (awaited == "ZA0043\x03"sv)
            return 1;
        if (awaited == "ZA1042\x03"sv) {
            Model.GuideLightCommand0.Length = static_cast<int>(std::strlen(Model.GuideLightCommand0.Text));
            Model.GuideLightCommand3.Length = static_cast<int>(std::strlen(Model.GuideLightCommand3.Text));
            return 1;
        }
    }

    const char kind = frame[0];
    if (awaited == "C067\x03"sv && (kind == '<' || kind == '"')) {
        double v = 0, hz = 0;
        const bool whole = kind == '<';
        const int signColumn = whole ? 8 : 9;
        const char sign = Column(frame, signColumn);
        const bool read = whole ? DmsColumns(frame, 1, 3, 4, 5, 6, 7, false, &v) &&
                                      DmsColumns(frame, 9, 11, 12, 13, 14, 15, false, &hz)
                                : DmsColumns(frame, 1, 3, 4, 5, 6, 8, true, &v) &&
                                      DmsColumns(frame, 10, 12, 13, 14, 15, 17, true, &hz);
        if (!read || !IsSign(sign))
            return 0;
        Status.ReadingV = v;
        Status.ReadingHz = SignedHz(hz, sign);
        WriteAcknowledgement(0, kAck, sizeof kAck - 1);
        Status.ReplyStatus = 0;
        return 1;
    }
    if (awaited == "C067\x03"sv && (kind == '(' || kind == '?')) {
        // "?": millimetres in columns 1-9, "(": tenths of millimetres in
        // 1-10; the unit letter follows. Angles, when the model measures
        // them with the distance, follow the unit letter.
        const bool fine = kind == '(';
        const int unitColumn = fine ? 11 : 10;
        double slope = 0;
        if (!ColumnsNumber(frame, 1, unitColumn - 1, &slope))
            return 0;
        slope *= fine ? 0.0001 : 0.001;
        const char unit = Column(frame, unitColumn);
        if (unit == 'f')
            slope *= kFoot;
        else if (unit != 'm')
            return 0;
        double v = 0, hz = 0;
        const bool withAngles = Model.MeasureCommand.Length != 0;
        if (withAngles) {
            const int at = unitColumn + 1;   // 11 in "?" records
            const char sign = Column(frame, at + 7);
            if (!DmsColumns(frame, at, at + 2, at + 3, at + 4, at + 5, at + 6, false, &v) ||
                !DmsColumns(frame, at + 8, at + 10, at + 11, at + 12, at + 13, at + 14, false, &hz) || !IsSign(sign))
                return 0;
            hz = SignedHz(hz, sign);
        }
        Status.ReadingSlope = slope;
        if (withAngles) {
            Status.ReadingV = v;
            Status.ReadingHz = hz;
        }
        WriteAcknowledgement(0, kAck, sizeof kAck - 1);
        Status.ReplyStatus = 0;
        return 1;
    }
    if (awaited.empty() && (kind == '?' || kind == '<')) {
        WriteAcknowledgement(0, kAck, sizeof kAck - 1);
        return 0;
    }
    if (StartsWith(frame, "TMS") && StartsWith(awaited, "TFA")) {
        WriteAcknowledgement(0, kAck, sizeof kAck - 1);
        return 1;
    }
    return 0;
}

// ---- Motorised models: "Q" records, block-checked commands, the radio ----

void T2::SetLockFromDigit(char digit, bool sixIsLost)
{
    if (digit == '0' || digit == '3')
        LockState = 0;
    else if (digit == '1')
        SetLockState(1);
    else if (digit == '2' || (sixIsLost && digit == '6'))
        LockState = 2;
}

int T2::ParseMarveskRoboticReply(char* reply, int length, int port)
{
    if (!reply || length <= 0)
        return 0;
    const std::string_view frame(reply, static_cast<std::size_t>(length));
    const AwaitedCommand awaitedCommand(*this);
    const std::string_view awaited = awaitedCommand.view;
    const int replyPort = port == 1 ? 1 : 0;
    auto acknowledge = [&] { WriteAcknowledgement(replyPort, kRadioAck, sizeof kRadioAck - 1); };
    const bool directRadio = m_WorkingProfile && m_WorkingProfile->GetRadio()->GetKind() == kRadioLinkKindDirect;

    if (StartsWith(awaited, "@REG") || StartsWith(awaited, "@RST"))
        return StartsWith(frame, "P0") ? 1 : 0;

    if (frame == "006"sv) {
        if (StartsWith(awaited, "ZB")) {
            auto enable = [&](int mode) {
                CommandSlot& slot = Model.EdmModes[mode].Command;
                slot.Length = static_cast<int>(std::strlen(slot.Text));
            };
            if (StartsWith(awaited, "ZBA1") && !directRadio) {
                Model.EdmModes[0].Command.Set("ZBA0105\x03ZB23025\x03");
                Model.EdmModes[1].Command.Set("ZBA0105\x03ZB24030\x03");
                Model.EdmModes[2].Command.Set("ZBA0105\x03ZB21027\x03");
                Model.EdmModes[3].Command.Set("ZBA0105\x03ZB22024\x03");
                enable(5);
                enable(6);
            } else if (StartsWith(awaited, "ZBA2") && !directRadio) {
                enable(7);
                enable(8);
            }
            return 1;
        }
        if (StartsWith(awaited, "ZH0")) {
            std::string on = "ZH01", off = "ZH00";
            AppendXorChecksum(&on);
            AppendXorChecksum(&off);
            Model.LaserPointerOnCommand.Set(on.c_str());
            Model.LaserPointerOffCommand.Set(off.c_str());
            return 1;
        }
        for (const char* prefix : {"ZD", "ZP", "ZC4", "T1C", "T10", "T1a", "T3", "T40", "N"})
            if (StartsWith(awaited, prefix))
                return 1;
        if (StartsWith(awaited, "C"))
            return 0;
        if (StartsWith(awaited, "F"))
            return StartsWith(awaited, "F103") ? 0 : 1;
    }

    if (frame == "021"sv) {
        if (awaited == "C56064\x03"sv) {
            if (m_WorkingProfile && m_WorkingProfile->GetSearch()->Mode == 0x1000)
                m_WorkingProfile->GetSearch()->Mode = 0x400;
            return 1;
        }
        if (!awaited.empty() && awaited != "Angle\x03"sv) {
            Status.ReplyStatus = 2;
            return 1;
        }
    }

    if (frame[0] == 'Q') {
        const std::size_t size = frame.size();
        // The tracking kinds come after their request, or by themselves over
        // the direct radio link (recognised by their length).
        const bool unsolicited = directRadio && awaited.empty();
        const bool lockRecord = size == 38 && (directRadio ? (unsolicited || awaited == "Angle\x03"sv)
                                                           : awaited == "C12064\x03"sv);
        const bool angleRecord = size == 32 && (directRadio ? unsolicited : awaited == "C31065\x03"sv);
        const bool tiltRecord = size == 39 && (directRadio ? unsolicited : awaited == "C32066\x03"sv);

        if (lockRecord || angleRecord) {
            double v = 360.0, hz = 360.0, slope = kUnsetValue;
            bool hasDistance = false;
            if (lockRecord) {
                SetLockFromDigit(Column(frame, 33), true);
                if (Column(frame, 2) != '*') {
                    if (!ColumnsNumber(frame, 1, 10, &slope))
                        return 0;
                    slope *= 0.0001;
                    if (Column(frame, 11) == 'f')
                        slope *= kFoot;
                    hasDistance = true;
                }
                const char unit = Column(frame, 29);
                if (unit == 'd' || unit == 'g' || unit == 'm') {
                    if (!QAngles(frame, unit, 12, 21, &v, &hz))
                        return 0;
                    hz = SignedHz(hz, Column(frame, 20));
                }
            } else {
                const char unit = Column(frame, 24);
                if (!(unit == 'd' || unit == 'g' || unit == 'm')) {
                    Status.ReplyStatus = 0x100;
                    return 0;
                }
                if (!QAngles(frame, unit, 1, 10, &v, &hz))
                    return 0;
                hz = SignedHz(hz, Column(frame, 9));
                SetLockFromDigit(Column(frame, 26), false);
                Status.ReplyStatus = 0;
            }
            if (TrackDataFeed.load() == 1 || (ContinuousMode.load() == 1 && hasDistance)) {
                std::unique_lock<vl::sync::TimedMutex> lock(m_TrackMutex, std::defer_lock);
                if (lock.try_lock_for(std::chrono::milliseconds(500))) {
                    Status.TrackHz = hz;
                    Status.TrackV = v;
                    if (hasDistance) {
                        Status.TrackSlope = slope;
                        Status.TrackFresh = 1;
                    }
                }
            }
            if (awaited == "Angle\x03"sv) {
                Status.ReadingHz = hz;
                Status.ReadingV = v;
                Status.ReplyStatus = 0;
                return 1;
            }
            return unsolicited ? 0 : 1;
        }
        if (tiltRecord) {
            const char unit = Column(frame, 30);
            double v = 0, hz = 0, along = 0, across = 0;
            if (unit == 'd') {
                double minutes = 0, tenths = 0;
                if (!QAngles(frame, unit, 1, 10, &v, &hz) || !ColumnsNumber(frame, 19, 20, &minutes) ||
                    !ColumnsNumber(frame, 21, 23, &tenths))
                    return 0;
                along = minutes / 60.0 + tenths * 0.1 / 3600.0;
                if (!ColumnsNumber(frame, 25, 26, &minutes) || !ColumnsNumber(frame, 27, 29, &tenths))
                    return 0;
                across = minutes / 60.0 + tenths * 0.1 / 3600.0;
            } else if (unit == 'g' || unit == 'm') {
                if (!QAngles(frame, unit, 1, 10, &v, &hz) || !ColumnsNumber(frame, 19, 23, &along) ||
                    !ColumnsNumber(frame, 25, 29, &across))
                    return 0;
                const double factor = unit == 'g' ? 1e-5 * kGonToDegrees : 1e-5 * kMilToDegrees;
                along *= factor;
                across *= factor;
            } else {
                Status.ReplyStatus = 0x100;
                return 0;
            }
            Status.ReadingV = v;
            Status.ReadingHz = SignedHz(hz, Column(frame, 9));
            Status.LengthTilt = Column(frame, 18) == '-' ? -along : along;
            Status.CrossTilt = Column(frame, 24) == '-' ? -across : across;
            Status.ReplyStatus = Column(frame, 31) == '?' ? 0x1000 : 0;
            return unsolicited ? 0 : 1;
        }
        if ((awaited == "C10066\x03"sv || awaited == "F103116\x03"sv) && size == 66) {
            if (Column(frame, 2) == '*') {
                Status.ReplyStatus = 0x40;
                return 0;
            }
            double slope = 0;
            if (!ColumnsNumber(frame, 1, 10, &slope))
                return 0;
            slope *= 0.0001;
            if (Column(frame, 11) == 'f')
                slope *= kFoot;
            Status.ReadingSlope = slope;
            Status.ReplyStatus = 0;
            return 1;
        }
        if (awaited == "C51071\x03"sv && size == 5) {
            const char digit = Column(frame, 1);
            if (digit < '0' || digit > '3')
                return 0;
            Status.BatteryText.Format(HostFormat(kTextBattery), (4 - (digit - '0')) * 25);
            return 1;
        }
        if (awaited == "C50070\x03"sv && size == 7) {
            const char digit = Column(frame, 1);
            const DWORD since = NowMs() - SearchStartTick.load();
            if (digit == '1') {
                if (since <= kSearchSettleMs)
                    return 0;
                Status.ReplyStatus = 0;
                return 1;
            }
            if (digit == '0') {
                if (SearchActive.load() == 1) {
                    if (since <= kSearchSettleMs)
                        return 0;
                    Status.ReplyStatus = 0x200;
                    return 1;
                }
                Status.ReplyStatus = 0;
                return 1;
            }
            return 0;
        }
        if (awaited == "C56064\x03"sv && size == 8) {
            const char lock = Column(frame, 2);
            if (lock == '2') {
                LockState = 2;
            } else if (lock == '1') {
                SetLockState(1);
                Status.ReplyStatus = 0;
                return 1;
            }
            const char relay = Column(frame, 1);
            if (relay == '1' && RadioRelayFlag.load() == 0) {
                RadioRelayFlag = 1;
                WriteAcknowledgement(1, "\x02I0172\x03", 7);
            } else if (relay == '2' && RadioRelayFlag.load() == 1) {
                RadioRelayFlag = 0;
                WriteAcknowledgement(1, "\x02I0071\x03", 7);
            }
            // The radio replies below do not answer this request.
            return 0;
        }
    }

    // Radio replies.
    if ((frame == "06"sv || frame == "08"sv || frame == std::string_view(kRadioAck, sizeof kRadioAck - 1)) &&
        (awaited == "\x02Kt93\x03"sv || awaited == "\x02Kn87\x03"sv || awaited == "\x02I0071\x03"sv ||
         awaited == "\x02I0172\x03"sv || StartsWith(awaited, "\x02V3")))
        return 1;
    if (awaited == "\x02O81\x03"sv && frame[0] == 'O') {
        acknowledge();
        const char state = Column(frame, 2);
        const DWORD now = NowMs();
        if (state == '2') {
            Status.ReplyStatus = 0;
            return 1;
        }
        if (state == '0') {
            const DWORD since = now - RadioCheckTick.load();
            if (RadioCheckStarted.load() == 1 && since >= 1000 && since <= 3000) {
                RadioCheckTick = now;
                return 0;
            }
            Status.ReplyStatus = 0x200;
            return 1;
        }
        RadioCheckTick = now;
        RadioCheckStarted = 1;
        return 0;
    }
    if (awaited == "ZRC000000075\x03"sv && StartsWith(frame, "QR")) {
        Status.ReplyStatus = frame == "QR00003"sv ? 0 : 0x200;
        return 1;
    }
    if (awaited == "\x02Y91\x03"sv && (frame[0] == 'Y' || StartsWith(frame, "\x02Y"))) {
        acknowledge();
        std::string_view text = frame;
        if (!text.empty() && text.back() == '\x03')
            text.remove_suffix(1);
        std::string_view first, second;
        Field(text, '/', 1, &first);
        Field(text, '/', 2, &second);
        first = UpToNul(first);
        second = UpToNul(second);
        Status.ProtocolText.Format(HostFormat(kTextRadioProtocol), first);
        Status.FirmwareText.Format(HostFormat(kTextRadioFirmware), first, second);
        return 1;
    }
    if (awaited == "\x02I1072\x03"sv && StartsWith(frame, "\x02I2")) {
        acknowledge();
        RadioRelayFlag = Column(frame, 3) == '0' ? 0 : 1;
        return 1;
    }
    if (awaited == "\x02T86\x03"sv && frame[0] == 'T') {
        acknowledge();
        std::string_view digits;
        int level = 0;
        if (!Columns(frame, 1, 3, &digits))
            return 0;
        for (const char c : digits) {
            const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                            : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (value < 0)
                return 0;
            level = level * 16 + value;
        }
        Status.ProtocolText.Format(L"%.0f%%", level * 0.09775171065493646);
        return 1;
    }
    if (awaited == "\x02V440\x03"sv && (StartsWith(frame, "V5") || StartsWith(frame, "\x02V5"))) {
        acknowledge();
        return 1;
    }
    if (frame == "OK"sv && StartsWith(awaited, "SLC0"))
        return 1;
    return 0;
}

// ---- LF-ended replies ----

int T2::ParseCodeReply(char* reply, int length, int port)
{
    (void)port;
    if (!reply || length <= 0)
        return 0;
    const std::string_view frame(reply, static_cast<std::size_t>(length));
    const AwaitedCommand awaitedCommand(*this);
    const std::string_view awaited = awaitedCommand.view;

    if (frame == "006"sv) {
        if (awaited == "IZZZ\x03\r\n"sv) {
            IdentityStep = 0;
            return 0;
        }
        for (std::string_view request : {"Z10091\x03\r\n"sv, "Z34093\x03\r\n"sv, "Z32091\x03\r\n"sv, "I\\00\x03\r\n"sv,
                                         "I\\11\x03\r\n"sv, "I\\22\x03\r\n"sv, "J074\x03\r\n"sv, "\x06" "006\x03\r\n"sv})
            if (awaited == request)
                return 1;
        return StartsWith(awaited, "J+") ? 1 : 0;
    }
    const char kind = frame[0];
    if (awaited == "C067\x03\r\n"sv && (kind == '<' || kind == '"')) {
        double v = 0, hz = 0;
        if (!SignedAngleRecord(frame, &v, &hz))
            return 0;
        Status.ReadingV = v;
        Status.ReadingHz = hz;
        Status.ReplyStatus = 0;
        CopyReadingToTrack(true, true, false, 0);
        return 1;
    }
    if (awaited == "C067\x03\r\n"sv && (kind == '(' || kind == '?')) {
        double slope = 0, v = 0, hz = 0;
        if (!SignedDistanceRecord(frame, &slope, &v, &hz))
            return 0;
        Status.ReadingSlope = slope;
        Status.ReadingV = v;
        Status.ReadingHz = hz;
        Status.ReplyStatus = 0;
        CopyReadingToTrack(true, true, true, 1);
        return 1;
    }
    if (awaited == "IZZZ\x03\r\n"sv) {
        const std::string_view line = UpToNul(frame);
        if (IdentityStep.load() == 0) {
            Status.InstrumentName.Format(L"Model: %s", line);
            IdentityStep = 1;
            return 0;
        }
        Status.SerialText.Format(L"Serial Number: %s", line);
        IdentityStep = 0;
        return 1;
    }
    return 0;
}

int T2::ParseCodeReplyNew(char* reply, int length, int port)
{
    (void)port;
    if (!reply || length <= 0)
        return 0;
    const std::string_view frame(reply, static_cast<std::size_t>(length));
    const AwaitedCommand awaitedCommand(*this);
    const std::string_view awaited = awaitedCommand.view;
    const bool ok = StartsWith(frame, "006");

    if (frame == "006"sv) {
        if (StartsWith(awaited, "I]00\x03\r\n") || StartsWith(awaited, "I]11\x03\r\n") ||
            StartsWith(awaited, "Z12089\x03\r\n") || StartsWith(awaited, "J+"))
            return 1;
        for (std::string_view request : {"Z10091\x03\r\n"sv, "Z34093\x03\r\n"sv, "I\\22\x03\r\n"sv, "I\\00\x03\r\n"sv,
                                         "T1\x03\r\n"sv, "T0\x03\r\n"sv, "Z31089\x03\r\n"sv, "Z35099\x03\r\n"sv})
            if (awaited == request)
                return 1;
    }
    int result = 0;
    if (awaited == "IZZZ\x03\r\n"sv && !ok) {
        const std::size_t colon = frame.find(':');
        const std::size_t plus = frame.find('+');
        if (colon != std::string_view::npos && plus != std::string_view::npos && colon < plus) {
            CString text;
            text.Format(L"Model: %s", static_cast<LPCTSTR>(CString(std::string(frame.substr(0, colon)).c_str())));
            Status.InstrumentName = text;
            text.Format(L"Serial Number: %s",
                        static_cast<LPCTSTR>(CString(std::string(frame.substr(colon + 1, plus - colon - 1)).c_str())));
            Status.SerialText = text;
            result = 1;
        }
    }
    if ((awaited == "<@\x03\r\n"sv || awaited == "<A\x03\r\n"sv) && !ok) {
        result = 0;
        const std::size_t first = FindSign(frame, 0);
        const std::size_t next = first == std::string_view::npos ? first : FindSign(frame, first + 1);
        double tilt = 0;
        if (next != std::string_view::npos && AngleText(frame.substr(first, next - first), 'd', &tilt)) {
            if (frame[first] == '-')
                tilt = -tilt;
            (awaited == "<@\x03\r\n"sv ? Status.CrossTilt : Status.LengthTilt) = tilt;
            result = 1;
        }
    }
    const char kind = frame[0];
    if (awaited == "C067\x03\r\n"sv && (kind == '<' || kind == '"')) {
        double v = 0, hz = 0;
        result = SignedAngleRecord(frame, &v, &hz) ? 1 : 0;
        if (result) {
            Status.ReadingV = v;
            Status.ReadingHz = hz;
            Status.ReplyStatus = 0;
            CopyReadingToTrack(true, true, false, 0);
        }
    }
    const int edmMode = m_WorkingProfile ? m_WorkingProfile->EdmModeIndex : 0;
    if ((kind == '(' || kind == '?') && (awaited == "C067\x03\r\n"sv || edmMode == 2 || edmMode == 3)) {
        double slope = 0, v = 0, hz = 0;
        result = SignedDistanceRecord(frame, &slope, &v, &hz) ? 1 : 0;
        if (result) {
            Status.ReadingSlope = slope;
            Status.ReadingV = v;
            Status.ReadingHz = hz;
            Status.ReplyStatus = 0;
            CopyReadingToTrack(true, true, true, 1);
        }
    }
    return result;
}
