// The reader of GeoCOM replies: "%R1P,<comm code>,<transaction id>:<return
// code>,<values>..." answering the request whose transaction id (the
// procedure number) is awaited; the values fill the driver's readings,
// identity texts, pole answers and transfer block, and an identity or
// capability reply adapts the working model record.
#include "T2.h"

#include "FileTransferGeocom.h"
#include "T2Host.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

namespace {
constexpr double kRadToDeg = 57.295779513082195;
constexpr int kReplyTimeoutLockMs = 500;

// The copy of a reply text into a fixed pole text: cut to fit, always ended.
void CopyBounded(char* target, std::size_t size, const std::string& text)
{
    const std::size_t count = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(target, text.data(), count);
    target[count] = '\0';
}

std::string WithoutQuotes(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (c != '"')
            out.push_back(c);
    return out;
}

int StatusOfReturnCode(int code, int transaction)
{
    switch (code) {
    case 0:
        return 0;
    case 1283:
        return transaction == 2107 ? 0 : 0x100;
    case 1284:
        return transaction == 2108 || transaction == 2117 ? 0 : 0x1000;
    case 1285:
    case 1292:
        return 0x40;
    case 8710:
    case 8713:
        return 0x200;
    case 8723:
        return 0x20000;
    case 27:
        return 0x40000;
    default:
        return 2;
    }
}
} // namespace

void T2::CopyToTrack(int fresh)
{
    std::unique_lock<vl::sync::TimedMutex> lock(m_TrackMutex, std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(kReplyTimeoutLockMs)))
        return;
    Status.TrackHz = Status.ReadingHz;
    Status.TrackV = Status.ReadingV;
    Status.TrackSlope = Status.ReadingSlope;
    if (fresh)
        Status.TrackFresh = 1;
}

namespace {

// Field `index` of a comma-separated reply; when it opens with a double
// quote, everything up to the closing quote (quotes kept), commas included.
// An unclosed quote runs to the end of the reply, without its line end.
std::string QuotedField(const char* reply, int length, int index)
{
    const std::string_view all(reply, strnlen(reply, static_cast<std::size_t>(length)));
    std::size_t at = 0;
    for (int i = 0; i < index; ++i) {
        at = all.find(',', at);
        if (at == std::string_view::npos)
            return std::string();
        ++at;
    }
    std::string_view rest = all.substr(at);
    if (!rest.empty() && rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close != std::string_view::npos)
            return std::string(rest.substr(0, close + 1));
        while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n'))
            rest.remove_suffix(1);
        return std::string(rest);
    }
    rest = rest.substr(0, std::min({rest.find(','), rest.find('\r'), rest.find('\n'), rest.size()}));
    return std::string(rest);
}

} // namespace

int T2::ParseGeoComReply(char* reply, int length, int port)
{
    (void)port;
    if (!reply || length <= 0)
        return 0;
    // Only the awaited command's head is read (its transaction in field 2),
    // so a bounded copy serves.
    char awaited[kPoleTextSize];
    CopyLastCommand(awaited, static_cast<int>(sizeof awaited));
    if (awaited[0] == 'c' && reply[0] == '?')
        return 1;

    // Field 2: "<transaction id>:<return code>".
    std::string head;
    if (!GetField(reply, ',', 2, &head))
        return 0;
    int transaction = 0, code = 0;
    if (!GetFieldInt(head.c_str(), ':', 0, &transaction) || !GetFieldInt(head.c_str(), ':', 1, &code))
        return 0;
    std::string awaitedHead;
    int awaitedTransaction = 0;
    if (!GetField(awaited, ',', 2, &awaitedHead) ||
        !GetFieldInt(awaitedHead.c_str(), ':', 0, &awaitedTransaction) || awaitedTransaction != transaction)
        return 0;

    int status = StatusOfReturnCode(code, transaction);
    int rc = code;
    if (status == 0 && code != 0)
        rc = 0;   // 1283 to 2107, 1284 to 2108 and 2117 are successes
    Status.ReplyStatus = status;
    Status.ReplyCode = rc;

    const int fields = CountFields(reply, ',');
    auto number = [&](int index, double* out) { return GetFieldDouble(reply, ',', index, out) != 0; };
    auto integer = [&](int index, int* out) { return GetFieldInt(reply, ',', index, out) != 0; };
    auto text = [&](int index) {
        std::string field;
        GetField(reply, ',', index, &field);
        return field;
    };

    switch (transaction) {
    case 110: {
        int release = 0, version = 0;
        if (fields == 6 && integer(3, &release) && integer(4, &version)) {
            Status.ProtocolText.Format(HostFormat(35523), release, version);
        }
        break;
    }
    case 2003: {
        double hz = 0, v = 0, cross = 0, along = 0, flag = 0;
        if (!number(3, &hz) || !number(4, &v) || !number(9, &flag))
            return 0;
        const bool tilt = !(flag > -1e-12 && flag < 1e-12);
        if (tilt && (!number(7, &cross) || !number(8, &along)))
            return 0;
        Status.ReadingHz = hz * kRadToDeg;
        Status.ReadingV = v * kRadToDeg;
        if (tilt) {
            Status.CrossTilt = cross * kRadToDeg;
            Status.LengthTilt = along * kRadToDeg;
        } else {
            Status.CrossTilt = kUnsetValue;
            Status.LengthTilt = kUnsetValue;
        }
        CopyToTrack(0);
        break;
    }
    case 2107: {
        double hz = 0, v = 0;
        if (!number(3, &hz) || !number(4, &v))
            return 0;
        Status.ReadingHz = hz * kRadToDeg;
        Status.ReadingV = v * kRadToDeg;
        CopyToTrack(0);
        break;
    }
    case 2108: {
        std::unique_lock<vl::sync::TimedMutex> pulse(m_DistoPulseMutex, std::defer_lock);
        if (pulse.try_lock_for(std::chrono::milliseconds(kReplyTimeoutLockMs))) {
            double hz = 0, v = 0, slope = 0;
            if (!number(3, &hz) || !number(4, &v))
                return 0;
            const bool distance = rc == 0;
            if (distance && !number(5, &slope))
                return 0;
            Status.ReadingHz = hz * kRadToDeg;
            Status.ReadingV = v * kRadToDeg;
            Status.ReadingSlope = distance ? slope : kUnsetValue;
            pulse.unlock();
            CopyToTrack(1);
        }
        break;
    }
    case 2113:
        return rc == 0 ? 1 : 0;
    case 2117:
        if (rc == 0) {
            std::unique_lock<vl::sync::TimedMutex> lock(m_TrackMutex, std::defer_lock);
            if (!lock.try_lock_for(std::chrono::milliseconds(kReplyTimeoutLockMs)))
                return 1;
            double value = 0;
            if (number(3, &value))
                Status.TrackHz = value * kRadToDeg;
            if (number(4, &value))
                Status.TrackV = value * kRadToDeg;
            if (number(5, &value))
                Status.TrackSlope = value;
        }
        break;
    case 2184: {
        int mode = 0;
        if (fields == 4 && integer(3, &mode))
            PoleModeReply = mode;
        break;
    }
    case 2187: {
        int valid = 0;
        double a = 0, b = 0;
        PoleHeightValid = integer(6, &valid) && number(13, &a) && number(14, &b) && valid != 0 ? 1 : 0;
        break;
    }
    case 5003: {
        int serial = 0;
        if (fields == 4 && integer(3, &serial)) {
            Status.SerialText.Format(HostFormat(35518), serial);
        }
        break;
    }
    case 5004: {
        std::string name;
        for (const char c : text(3)) {
            if (c == '"')
                continue;
            name.push_back(c == '\\' ? '"' : c);
        }
        Status.InstrumentName = GetT2Host()->LoadText(35517) + CString(name.c_str());
        ApplyGeoComNameAdaptations(name);
        break;
    }
    case 5009: {
        double volts = 0;
        if (fields == 6 && number(3, &volts)) {
            Status.BatteryText.Format(HostFormat(35526), volts);
        }
        break;
    }
    case 5034: {
        int major = 0, minor = 0;
        if (fields == 6 && integer(3, &major) && integer(4, &minor)) {
            Status.FirmwareText.Format(HostFormat(35524), major, minor);
            Status.FirmwareVersion = major + minor * 0.01;
        }
        break;
    }
    case 5035: {
        int bits = 0;
        if (!integer(4, &bits))
            return 0;
        ApplyGeoComCapabilities(bits);
        break;
    }
    case 5039: {
        int percent = 0;
        if (fields == 6 && integer(3, &percent)) {
            Status.BatteryText.Format(HostFormat(35525), percent);
        }
        break;
    }
    case 5041: {
        int intensity = 0;
        if (fields == 4 && integer(3, &intensity))
            LaserPlummetIntensity = intensity;
        break;
    }
    case 5139: {
        FeatureReply = 0;
        int feature = 0;
        if (rc == 0 && integer(3, &feature) && feature == 1) {
            FeatureReply = 1;
            PoleFeatureReply = 1;
        }
        break;
    }
    case 5140: {
        int supported = 0;
        if (fields == 4 && integer(3, &supported))
            InstrumentHeightSupported = supported == 1 ? 1 : 0;
        break;
    }
    case 5245:
        PoleConnectedReply = Status.ReplyStatus.load() == 0 ? 1 : 0;
        break;
    case 5246: {
        int count = 0;
        if (fields == 4) {
            PoleDeviceCount = 0;
            if (integer(3, &count))
                PoleDeviceCount = count;
        }
        break;
    }
    case 5247:
        if (fields == 5) {
            PoleDeviceName[0] = '\0';
            PoleDeviceAddress[0] = '\0';
            CopyBounded(PoleDeviceName, sizeof PoleDeviceName, text(3));
            CopyBounded(PoleDeviceAddress, sizeof PoleDeviceAddress, text(4));
        }
        break;
    case 5249:
        if (Status.ReplyStatus.load() == 0) {
            PoleNameText[0] = '\0';
            std::string first, second;
            if (GetField(reply, ',', 3, &first) && GetField(reply, ',', 4, &second)) {
                const std::string joined = WithoutQuotes(second) + " (" + WithoutQuotes(first) + ")";
                CopyBounded(PoleNameText, sizeof PoleNameText, joined);
            }
            PoleConnectedReply = 1;
        }
        break;
    case 6021: {
        int lock = 0;
        if (!integer(3, &lock))
            return 0;
        if (rc == 0) {
            if (lock == 0) {
                LockState = 0;
            } else if (lock == 1) {
                if (LockState.load() != 1)
                    GuideLightOn = 0;
                SetLockState(1);
            } else if (lock == 2) {
                LockState = 2;
            }
        }
        break;
    }
    case 9008:
        FeatureReply = rc == 0 ? 1 : 0;
        break;
    case 9013:
        if (rc == 8723)
            Status.ReplyStatus = 2;
        else if (rc != 0)
            Status.ReplyStatus = 0x200;
        break;
    case 9111:
        if (rc != 0)
            Status.ReplyStatus = 0x200;
        break;
    case 9128: {
        int id = 0;
        if (fields == 4 && integer(3, &id))
            PoleTargetId = id;
        break;
    }
    case 9130: {
        int set = 0;
        if (fields == 4 && integer(3, &set))
            PoleTargetIdSet = set == 1 ? 1 : 0;
        break;
    }
    case 17008:
    case 17030:
    case 17032:
        if (rc != 0 && rc != 27) {
            Status.ReplyStatus = T2_ERR_TARGET;
            SetLastError(T2_ERR_TARGET, 0);
        }
        break;
    case 17018: {
        int program = 0;
        if (rc == 0 && integer(3, &program))
            SavedMeasureProgram = program;
        break;
    }
    case 23313: {
        int value = 0;
        if (rc == 0) {
            TransferValue = 0;
            if (integer(3, &value))
                TransferValue = value;
        }
        break;
    }
    case 23314:
        if (rc == 0) {
            // A block with a character that is not a hexadecimal digit (or
            // an odd count) is no block: its length stays 0 and the download
            // asks for it again.
            const std::string hex = text(3);
            if (!CFileTransferGeocom(this).DecodeBlock(hex.data(), static_cast<int>(hex.size())))
                Status.ReplyStatus = 2;
        }
        break;
    case 23816: {
        int percent = 0;
        if (rc == 0 && integer(3, &percent))
            if (T2ScanLink* scan = GetScanDriver())
                scan->OnProgressReply(percent);
        break;
    }
    case 23817:
        // The name as the instrument reports it, folder and quotes kept. A
        // quoted name is read whole: a comma inside the quotes belongs to it.
        if (rc == 0)
            if (T2ScanLink* scan = GetScanDriver())
                scan->OnFileNameReply(CString(QuotedField(reply, length, 3).c_str()));
        break;
    case 30451: {
        double height = 0;
        if (fields == 4 && number(3, &height)) {
            MeasuredInstrumentHeight = GetT2Host()->MetresToProjectLength(height);
            InstrumentHeightValid = 1;
        } else {
            InstrumentHeightValid = 0;
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

void T2::ApplyGeoComNameAdaptations(const std::string& name)
{
    auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
    if (has("1100") || has("1500") || has("1700") || has("1800")) {
        Model.GuideLightCommand0.Set("%R1Q,1031,1031:0\r\n");
        Model.GuideLightCommand1.Set("%R1Q,1031,1031:1\r\n%R1Q,1032,1032:0\r\n");
        Model.GuideLightCommand2.Set("%R1Q,1031,1031:1\r\n%R1Q,1032,1032:1\r\n");
        Model.GuideLightCommand3.Set("%R1Q,1031,1031:1\r\n%R1Q,1032,1032:2\r\n");
        Model.IdentityCommand.Set("%R1Q,5004,5004:\r\n%R1Q,5003,5003:\r\n%R1Q,110,110:\r\n%R1Q,5034,5034:\r\n"
                                  "%R1Q,5009,5009:\r\n");
        Model.LockOffCommand.Set("%R1Q,9020,9020:0\r\n");
        Model.LockOnCommand.Set("%R1Q,9020,9020:1\r\n%R1Q,9013,9013:\r\n");
        Model.AtrOffCommand.Set("%R1Q,9018,9018:0\r\n");
        Model.AtrOnCommand.Set("%R1Q,9018,9018:1\r\n");
        Model.AtrStatusCommand.Set("%R1Q,9019,9019:\r\n");
        Model.PrismConstantCommand.Set("%R1Q,2024,2024:0\r\n");
        Model.EdmModes[0].Command.Set("%R1Q,2020,2020:0\r\n");
        Model.EdmModes[1].Command.Set("%R1Q,2020,2020:1\r\n");
        Model.EdmModes[2].Command.Set("%R1Q,2020,2020:2\r\n");
        EdmModeEntry& tracking = Model.EdmModes[3];
        std::wcsncpy(tracking.LongName, L"IR Tracking", kModelNameSize - 1);
        std::wcsncpy(tracking.ShortName, L"IR Trk", kModelNameSize - 1);
        tracking.Command.Clear();
        tracking.Command.Length = -1;
        for (int i = 4; i <= 6; ++i)
            Model.EdmModes[i].Command.Length = 0;
    }
    if (has("TS07") || has("TS10"))
        Model.TrackPollCommand.Set("%R1Q,2107,2107:1\r\n");
    if (GetT2Host()->GetDualInstrumentMode() == 1 && Model.ModelId == 0x00010001) {
        if (has("MS50"))
            SelectModel(0x00010080, 0);
        if (has("MS60"))
            SelectModel(0x00010080, 0);
        else if (has("ICS"))
            SelectModel(0x00010200, 0);
    }
}

void T2::ApplyGeoComCapabilities(int bits)
{
    if (!(bits & 0x800)) {
        Model.SearchOptions = 0x20;
        m_WorkingProfile->GetSearch()->Mode = 0x20;
    }
    if (!(bits & 0x400) && Model.ModelId != 0x00010080) {
        Model.EdmModes[5].Command.Length = 0;
        Model.EdmModes[6].Command.Length = 0;
    }
    if (!(bits & 0x10)) {
        Model.GuideLightCommand0.Length = 0;
        Model.GuideLightCommand1.Length = 0;
        Model.GuideLightCommand2.Length = 0;
        Model.GuideLightCommand3.Length = 0;
    }
    if (!(bits & 0x200)) {
        Model.LaserPointerOffCommand.Length = 0;
        Model.LaserPointerOnCommand.Length = 0;
    }
}
