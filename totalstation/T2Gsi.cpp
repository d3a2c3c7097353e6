// The readers of GSI words: the GSI Online dialogue ("GET/", "SET/",
// "CONF/", "PUT/", "POSIT/" requests answered by one GSI-8 or GSI-16 word,
// "?" or an "@W"/"@E" error) and the older GSI-8 dialogue ("p", "u", "B"
// answered by a line of GSI-8 words). A refused request of the set-up probes
// cuts the working model record down to what the instrument offers.
#include "T2.h"

#include "ReplyColumns.h"
#include "T2Host.h"
#include "GPSSerial.h"
#include "LinkClock.h"

#include <chrono>
#include <cstring>
#include <string_view>

using vl::t2::Column;
using vl::t2::Columns;
using vl::t2::Digits;
using vl::t2::Field;
using vl::t2::FieldInt;
using vl::t2::Number;
using vl::t2::StartsWith;

std::atomic<int> T2::DistanceFailed{0};

namespace {

constexpr unsigned kTextSerial = 35518;
constexpr unsigned kTextInstrument = 35517;
constexpr unsigned kTextBatteryPercent = 35527;
constexpr unsigned kTextGsiVersion = 35528;
constexpr int kTrackLockMs = 500;

// One GSI word: index, unit code, sign and data digits. GSI-16 words start
// with "*" and carry 16 data digits, GSI-8 words 8.
struct GsiWord {
    int Index = -1;
    char Unit = 0;
    char Sign = 0;
    std::string_view Data;
};

bool ReadWord(std::string_view word, GsiWord* out)
{
    const bool wide = !word.empty() && word[0] == '*';
    const int at = wide ? 1 : 0;
    std::string_view part;
    double index = 0;
    if (!Columns(word, at, at + 1, &part) || !Digits(part, &index))
        return false;
    const int dataFirst = wide ? 8 : 7;
    const int dataLast = wide ? 23 : 14;
    if (!Columns(word, dataFirst, dataLast, &out->Data))
        return false;
    out->Index = static_cast<int>(index);
    out->Unit = Column(word, wide ? 6 : 5);
    out->Sign = Column(word, wide ? 7 : 6);
    return true;
}

// The last eight digits as DDD MM SSs (tenths of seconds).
bool Sexagesimal(std::string_view data, double* out)
{
    if (data.size() < 8)
        return false;
    const std::string_view last = data.substr(data.size() - 8);
    double d = 0, m = 0, s = 0;
    if (!Digits(last.substr(0, 3), &d) || !Digits(last.substr(3, 2), &m) || !Digits(last.substr(5, 3), &s))
        return false;
    *out = d + m / 60.0 + s * 0.1 / 3600.0;
    return true;
}

// Decimal degrees with five implied decimals.
bool DecimalDegrees(std::string_view data, double* out)
{
    double value = 0;
    if (!Digits(data, &value))
        return false;
    *out = value * 1e-5;
    return true;
}

// Angle by unit code: 3 decimal degrees, 4 sexagesimal, and (GSI-8) 2 gon
// with five implied decimals.
bool Angle(const GsiWord& word, bool gon, double* out)
{
    switch (word.Unit) {
    case '3':
        return DecimalDegrees(word.Data, out);
    case '4':
        return Sexagesimal(word.Data, out);
    case '2': {
        double value = 0;
        if (!gon || !Digits(word.Data, &value))
            return false;
        *out = value * 0.9e-5;
        return true;
    }
    default:
        return false;
    }
}

bool DistanceFactor(char unit, double* factor)
{
    switch (unit) {
    case '0': *factor = 0.001; return true;
    case '1': *factor = 0.0003048; return true;
    case '6': *factor = 0.0001; return true;
    case '7': *factor = 0.00003048; return true;
    case '8': *factor = 0.00001; return true;
    default: return false;
    }
}

bool Distance(const GsiWord& word, double* out)
{
    double factor = 0, value = 0;
    if (!DistanceFactor(word.Unit, &factor) || !Digits(word.Data, &value))
        return false;
    *out = value * factor;
    return true;
}

// The awaited text up to its first line feed or carriage return.
std::string_view CutAtLineEnd(std::string_view text)
{
    const std::size_t end = text.find_first_of("\r\n");
    return end == std::string_view::npos ? text : text.substr(0, end);
}

void Blank(CommandSlot& slot)
{
    slot.Text[0] = ' ';
}

bool HasBlankMark(const CommandSlot& slot)
{
    return slot.Text[0] == ' ';
}

} // namespace

DWORD T2::NowMs() const
{
    return m_pClock->Now();
}

int T2::CopyLastCommand(char* buffer, int capacity) const
{
    if (!buffer || capacity <= 0)
        return 0;
    std::lock_guard<std::mutex> lock(m_LastCommandLock);
    const std::size_t count = LastCommand.size() < static_cast<std::size_t>(capacity - 1)
                                  ? LastCommand.size()
                                  : static_cast<std::size_t>(capacity - 1);
    std::memcpy(buffer, LastCommand.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

void T2::CopyReadingToTrack(bool hz, bool v, bool slope, int fresh)
{
    std::unique_lock<vl::sync::TimedMutex> lock(m_TrackMutex, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(kTrackLockMs)))
        return;
    if (hz)
        Status.TrackHz = Status.ReadingHz;
    if (v)
        Status.TrackV = Status.ReadingV;
    if (slope)
        Status.TrackSlope = Status.ReadingSlope;
    if (fresh)
        Status.TrackFresh = 1;
}

void T2::WriteAcknowledgement(int port, const char* bytes, int length)
{
    CGPSSerial* target = port == 1 ? SecondPort.get() : Port.get();
    if (target)
        target->WritePort(bytes, length);
}

int T2::ParseGsiOnlineReply(char* reply, int length, int port)
{
    (void)port;
    if (!reply || length <= 0)
        return 0;
    const std::string_view frame(reply, static_cast<std::size_t>(length));
    Status.ReplyCode = 0;
    const AwaitedCommand awaitedCommand(*this);
    const std::string_view awaited = CutAtLineEnd(awaitedCommand.view);

    // Error replies "@W127", "@E139": the number after the letter. One that
    // comes after the sender gave up answers nothing and changes nothing.
    if (frame[0] == '@' && !awaited.empty()) {
        double number = 0;
        if (frame.size() > 2 && Number(frame.substr(2), &number) && number >= 0 && number < 100000) {
            const int code = static_cast<int>(number);
            Status.ReplyCode = code;
            switch (code) {
            case 100: Status.ReplyStatus = 0x2000; break;
            case 139: Status.ReplyStatus = 0x40; break;
            case 158: Status.ReplyStatus = 0x1000; break;
            case 182: Status.ReplyStatus = 0x4000; break;
            case 127: {
                // The request is unknown to this instrument: cut the record.
                auto removeRobotic = [&] {
                    Model.TurnCommand.Length = 0;
                    Model.AtrOffCommand.Length = 0;
                    Model.AtrOnCommand.Length = 0;
                    Model.SearchCommand.Length = 0;
                    Model.IsRobotic = 0;
                };
                if (awaited == "PASSWORD") {
                    Blank(Model.SetupCommand);
                } else if (awaited == "GSI/EXTEND") {
                    if (HasBlankMark(Model.SetupCommand))
                        removeRobotic();
                } else if (awaited == "CONF/151") {
                    removeRobotic();
                } else if (awaited == "SET/80/0") {
                    Blank(Model.GuideLightCommand0);
                } else if (awaited == "SET/35/0") {
                    if (HasBlankMark(Model.GuideLightCommand0)) {
                        Model.GuideLightCommand0.Length = 0;
                        Model.GuideLightCommand1.Length = 0;
                        Model.GuideLightCommand2.Length = 0;
                        Model.GuideLightCommand3.Length = 0;
                    }
                } else if (awaited == "SET/36/0") {
                    Model.LaserPointerOffCommand.Length = 0;
                    Model.LaserPointerOnCommand.Length = 0;
                } else if (awaited == "SET/158/0") {
                    Model.AtrOffCommand.Length = 0;
                    Model.AtrOnCommand.Length = 0;
                } else if (awaited == "GET/I/WI13") {
                    for (int i = 0; i <= 4; ++i)
                        Model.EdmModes[i].Command.Length = 0;
                } else if (awaited == "GET/M/WI61") {
                    Model.LevelReadCommand.Length = 0;
                } else if (StartsWith(awaited, "POSIT/S/")) {
                    Status.ReplyStatus = 0x200;
                } else if (StartsWith(awaited, "SET/160/0")) {
                    DistanceFailed = 1;
                }
                break;
            }
            default: Status.ReplyStatus = 2; break;
            }
            return 1;
        }
    }

    std::string_view word;
    if (Field(awaited, '/', 0, &word) && !word.empty()) {
        if (word == "CONF") {
            int number = 0, echoed = 0;
            std::string_view value;
            double v = 0;
            if (FieldInt(awaited, '/', 1, &number) && FieldInt(frame, '/', 0, &echoed) && number == echoed) {
                if (number == 90 && Field(frame, '/', 1, &value) && Number(value, &v)) {
                    Status.BatteryText.Format(HostFormat(kTextBatteryPercent), v * 11.11111111111111);
                } else if (number == 182 && Field(frame, '/', 1, &value) && Number(value, &v)) {
                    Status.ProtocolText.Format(HostFormat(kTextGsiVersion), v * 0.01);
                }
                return 1;
            }
        } else if (word == "GET") {
            std::string_view item, indexText;
            double awaitedIndex = 0;
            int awaitedWord = 0;
            GsiWord gsi;
            if (Field(awaited, '/', 2, &item) && Field(item, 'I', 1, &indexText) && Digits(indexText, &awaitedIndex) &&
                NumberToInt(awaitedIndex, &awaitedWord) && ReadWord(frame, &gsi) && gsi.Index == awaitedWord) {
                const int distanceStatus = DistanceFailed.load() == 1 ? 2 : 0;
                double value = 0;
                switch (gsi.Index) {
                case 12: {
                    double serial = 0;
                    if (Digits(gsi.Data, &serial) && serial < 2147483648.0) {
                        Status.SerialText.Format(HostFormat(kTextSerial), static_cast<int>(serial));
                    }
                    return 1;
                }
                case 13: {
                    std::string_view type = gsi.Data;
                    while (!type.empty() && type[0] == '0')
                        type.remove_prefix(1);
                    Status.InstrumentName = GetT2Host()->LoadText(kTextInstrument) + CString(std::string(type).c_str());
                    const CString& name = Status.InstrumentName;
                    const CString tail = name.GetLength() > 7 ? name.Mid(7) : CString();
                    if (tail.Find(L'R') < 0) {
                        Model.EdmModes[2].Command.Length = 0;
                        Model.EdmModes[3].Command.Length = 0;
                    }
                    if (tail.Find(L"au") >= 0 || tail.Find(L'u') >= 0 || tail.Find(L'p') >= 0)
                        return 1;
                    Model.AtrOffCommand.Length = 0;
                    Model.AtrOnCommand.Length = 0;
                    Model.SearchCommand.Length = 0;
                    Model.IsRobotic = 0;
                    return 1;
                }
                case 21:
                    if (!Angle(gsi, false, &value))
                        return 0;
                    Status.ReadingHz = value;
                    return 1;
                case 22:
                    if (!Angle(gsi, false, &value))
                        return 0;
                    Status.ReadingV = value;
                    if (Status.ReadingHz == kUnsetValue)
                        return 1;
                    Status.ReplyStatus = distanceStatus;
                    CopyReadingToTrack(true, true, false, 0);
                    return 1;
                case 31:
                    if (!Distance(gsi, &value))
                        return 0;
                    Status.ReadingSlope = value;
                    Status.ReplyStatus = distanceStatus;
                    CopyReadingToTrack(false, false, true, 0);
                    return 1;
                case 61:
                case 62:
                    if (gsi.Unit != '4' || !Sexagesimal(gsi.Data, &value))
                        return 0;
                    if (gsi.Sign == '-')
                        value = -value;
                    (gsi.Index == 61 ? Status.LengthTilt : Status.CrossTilt) = value;
                    Status.ReplyStatus = 0;
                    return 1;
                default:
                    return 1;
                }
            }
        } else if (word == "SET") {
            if (frame[0] == '?') {
                if (StartsWith(awaited, "SET/160/0"))
                    DistanceFailed = 0;
                return 1;
            }
        } else if (word == "PUT") {
            if (frame[0] == '?')
                return 1;
        } else if (word == "POSIT") {
            if (frame[0] == '?') {
                Status.ReplyStatus = 0;
                return 1;
            }
        }
    }
    if ((awaited == "a" || awaited == "c" || awaited == "PASSWORD" || awaited == "GSI/EXTEND") && frame[0] == '?')
        return 1;
    return 0;
}

int T2::ParseGsi8Reply(char* reply, int length, int port)
{
    (void)port;
    if (!reply || length <= 0)
        return 0;
    const std::string_view frame(reply, static_cast<std::size_t>(length));
    if (frame[0] == '?')
        return 0;
    const AwaitedCommand awaitedCommand(*this);
    const std::string_view awaited = awaitedCommand.view;
    if (awaited.empty())
        return 0;
    if (frame == "@E158") {
        Status.ReplyStatus = 0x1000;
        return 1;
    }
    if (frame == "@E127" && awaited == "u\r\n") {
        // The instrument knows only the older measure request.
        if (Model.DistanceCommand.Length == 3)
            Model.DistanceCommand.Set("B\r\n");
        return 1;
    }

    double hz = kUnsetValue, v = kUnsetValue, slope = kUnsetValue;
    std::size_t start = 0;
    while (start < frame.size()) {
        std::size_t end = frame.find(' ', start);
        if (end == std::string_view::npos)
            end = frame.size();
        const std::string_view text = frame.substr(start, end - start);
        start = end + 1;
        std::string_view part;
        double index = 0, value = 0;
        if (!Columns(text, 0, 1, &part) || !Digits(part, &index) || !Columns(text, 7, 14, &part) ||
            !Number(part, &value))
            continue;
        GsiWord gsi;
        gsi.Unit = Column(text, 5);
        gsi.Data = part;
        if (index == 21 || index == 22) {
            double angle = 0;
            if (Angle(gsi, true, &angle))
                (index == 21 ? hz : v) = angle;
        } else if (index == 31) {
            double factor = 0;
            if (!DistanceFactor(gsi.Unit, &factor))
                return 0;
            slope = value * factor;
        }
    }
    if (hz == kUnsetValue || v == kUnsetValue)
        return 0;
    if (awaited == "p\r\n") {
        Status.ReadingHz = hz;
        Status.ReadingV = v;
        Status.ReplyStatus = 0;
        return 1;
    }
    if (awaited == "u\r\n" || awaited == "B\r\n") {
        Status.ReplyStatus = 0;
        Status.ReadingHz = hz;
        Status.ReadingV = v;
        Status.ReadingSlope = slope;
        CopyReadingToTrack(true, true, true, 0);
        return 1;
    }
    return 0;
}
