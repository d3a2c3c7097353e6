// The GeoCOM family of the simulator: requests "%R1Q,<id>,<id>:<params>"
// ended by CR LF, answers "%R1P,0,<id>:<return code>[,<value>...]" ended by
// CR LF; angles in radians, distances in metres.
#include "TsSim.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tssim {
namespace {

constexpr int kOk = 0;
// Return codes the instrument gives.
constexpr int kNoDistance = 1285;     // angles only: no distance measured
constexpr int kTiltWarning = 1284;    // measured, but the instrument is out of level
constexpr int kNoTarget = 8710;       // lock or search found no target
constexpr int kBadParameter = 2;
constexpr int kScanNotNow = 3;        // a scan request the scan's state does not allow
// The largest block the instrument hands out (bytes).
constexpr int kMaxTransferBlock = 1800;

std::string Number(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 8);
    return std::string(text, result.ptr);
}

struct Request {
    int Id = -1;
    std::vector<std::string> Params;
};

bool ParseInt(const std::string& text, int& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ParseDouble(const std::string& text, double& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

std::optional<Request> Parse(const std::string& text)
{
    static const std::string prefix = "%R1Q,";
    if (text.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const auto colon = text.find(':', prefix.size());
    if (colon == std::string::npos)
        return std::nullopt;
    const std::string head = text.substr(prefix.size(), colon - prefix.size());
    const auto comma = head.find(',');
    Request request;
    int transaction = -1;
    if (comma == std::string::npos || !ParseInt(head.substr(0, comma), request.Id)
        || !ParseInt(head.substr(comma + 1), transaction))
        return std::nullopt;
    std::string rest = text.substr(colon + 1);
    if (!rest.empty()) {
        std::size_t start = 0;
        for (;;) {
            const auto next = rest.find(',', start);
            request.Params.push_back(rest.substr(start, next - start));
            if (next == std::string::npos)
                break;
            start = next + 1;
        }
    }
    return request;
}

std::string Reply(int id, int code, const std::vector<std::string>& values = {})
{
    std::string out = "%R1P,0," + std::to_string(id) + ":" + std::to_string(code);
    for (const std::string& v : values)
        out += "," + v;
    return out + "\r\n";
}

std::string Unquote(const std::string& text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

int IntParam(const Request& r, std::size_t i, int fallback)
{
    int v = fallback;
    return i < r.Params.size() && ParseInt(r.Params[i], v) ? v : fallback;
}

} // namespace

bool GeoComFamily::TakeRequest(std::string& buffer, std::string& request) const
{
    // Line ends left over from the previous request.
    const auto start = buffer.find_first_not_of("\r\n");
    buffer.erase(0, start == std::string::npos ? buffer.size() : start);
    if (buffer.empty())
        return false;
    // The stop request is the single letter, sent without a line end.
    if (buffer[0] == 'c') {
        request = "c";
        buffer.erase(0, 1);
        return true;
    }
    const auto end = buffer.find_first_of("\r\n");
    if (end == std::string::npos) {
        // A runaway line without an end is dropped rather than kept forever.
        if (buffer.size() > 4096)
            buffer.clear();
        return false;
    }
    request = buffer.substr(0, end);
    buffer.erase(0, end + 1);
    return true;
}

int GeoComFamily::RequestId(const std::string& request) const
{
    const auto parsed = Parse(request);
    return parsed ? parsed->Id : -1;
}

std::string GeoComFamily::WrongIdAnswer(const std::string& request) const
{
    return Reply(RequestId(request) + 1, kOk);
}

std::string GeoComFamily::BusyAnswer(const std::string& request) const
{
    return Reply(std::max(RequestId(request), 0), kBusyCode);
}

std::optional<std::string> GeoComFamily::CodeAnswer(const std::string& request, int code) const
{
    return Reply(std::max(RequestId(request), 0), code);
}

std::optional<std::string> GeoComFamily::Answer(const std::string& text, InstrumentState& s) const
{
    if (text == "c")
        return std::string("?\r\n");
    const auto parsed = Parse(text);
    if (!parsed)
        return Reply(0, kBadParameter);
    const Request& r = *parsed;
    const int id = r.Id;
    auto angles = [&] { return std::vector<std::string> {Number(s.Hz), Number(s.V)}; };
    switch (id) {
    case 110:       // software release, version, subversion
        return Reply(id, kOk, {std::to_string(s.SoftwareRelease), std::to_string(s.SoftwareVersion),
                               std::to_string(s.SoftwareSubVersion)});
    case 1004:      // laser pointer
        s.LaserPointer = IntParam(r, 0, 0);
        return Reply(id, kOk);
    case 1059:      // guide light intensity
    case 1031:      // guide light on/off of the older series
    case 1032:
        s.GuideLight = IntParam(r, 0, 0);
        return Reply(id, kOk);
    case 2003: {    // angles with tilt
        auto values = angles();
        values.insert(values.end(), {Number(0.00001), "0", Number(s.CrossTilt), Number(s.LengthTilt),
                                     Number(0.00002), "0", "0"});
        return Reply(id, s.Levelled ? kOk : kTiltWarning, values);
    }
    case 2006:      // compensator
        s.Compensator = IntParam(r, 0, 1);
        return Reply(id, kOk);
    case 2020:      // EDM mode
        s.EdmMode = IntParam(r, 0, s.EdmMode);
        return Reply(id, kOk);
    case 2024: {    // prism constant
        double constant = 0;
        if (!r.Params.empty() && ParseDouble(r.Params[0], constant))
            s.PrismConstant = constant;
        return Reply(id, kOk);
    }
    case 2107:      // angles only
        return Reply(id, kOk, angles());
    case 2108: {    // angles and slope distance
        auto values = angles();
        values.push_back(Number(s.TargetPresent ? s.SlopeDistance : 0.0));
        int code = kOk;
        if (!s.TargetPresent)
            code = kNoDistance;
        else if (!s.Levelled)
            code = kTiltWarning;
        return Reply(id, code, values);
    }
    case 2113: {    // set the horizontal angle
        double hz = 0;
        if (r.Params.empty() || !ParseDouble(r.Params[0], hz))
            return Reply(id, kBadParameter);
        s.SetCircle(hz);
        return Reply(id, kOk);
    }
    case 2117:      // tracking reading
        if (!s.TargetPresent)
            return Reply(id, kNoDistance, {Number(s.Hz), Number(s.V), Number(0.0)});
        return Reply(id, kOk, {Number(s.Hz), Number(s.V), Number(s.SlopeDistance)});
    case 5003:
        return Reply(id, kOk, {std::to_string(s.Serial)});
    case 5004:      // instrument name, quoted
        return Reply(id, kOk, {"\"" + s.Name + "\""});
    case 5009:      // battery voltage, source, warning
        return Reply(id, kOk, {Number(7.4), "1", "0"});
    case 5034:
        return Reply(id, kOk, {std::to_string(s.FirmwareRelease), std::to_string(s.FirmwareVersion),
                               std::to_string(s.FirmwareSubVersion)});
    case 5035:      // precision, device class bits
        return Reply(id, kOk, {"1", std::to_string(s.Capabilities)});
    case 5039:      // battery capacity in per cent, source, warning
        return Reply(id, kOk, {std::to_string(s.BatteryPercent), "1", "0"});
    case 5040: {    // laser plummet intensity, 0 to 100
        const int intensity = IntParam(r, 0, -1);
        if (intensity < 0 || intensity > 100)
            return Reply(id, kBadParameter);
        s.LaserPlummet = intensity;
        return Reply(id, kOk);
    }
    case 5041:
        return Reply(id, kOk, {std::to_string(s.LaserPlummet)});
    case 5140:      // does the instrument measure its height
        return Reply(id, kOk, {std::to_string(s.MeasuresHeight)});
    case 2183:      // tilt pole: set the mode
        s.PoleMode = IntParam(r, 0, s.PoleMode);
        return Reply(id, kOk);
    case 2184:      // tilt pole: the mode
        return Reply(id, kOk, {std::to_string(s.PoleMode)});
    case 2187:      // tilt pole: tilt reading (valid flag, then the values)
        return Reply(id, kOk, {"0", "0", "0", "1", "0", "0", "0", "0", "0", "0", Number(0.0001), Number(0.0002)});
    case 5139: {    // is an optional feature offered
        const auto feature = s.Features.find(IntParam(r, 0, -1));
        return Reply(id, kOk, {std::to_string(feature == s.Features.end() ? 0 : feature->second)});
    }
    case 5245:      // is a pole connected
        return Reply(id, s.PoleConnected ? kOk : kBadParameter);
    case 5246:      // search the radio: number of poles found
        return Reply(id, kOk, {std::to_string(s.PoleDeviceCount >= 0 ? static_cast<std::size_t>(s.PoleDeviceCount)
                                                                    : s.PoleDevices.size())});
    case 5247: {    // one pole found: "name","address"
        const int index = IntParam(r, 0, -1);
        if (index < 0 || index >= static_cast<int>(s.PoleDevices.size()))
            return Reply(id, kBadParameter);
        const auto& device = s.PoleDevices[static_cast<std::size_t>(index)];
        return Reply(id, kOk, {"\"" + device.first + "\"", "\"" + device.second + "\""});
    }
    case 5248:      // pair with a pole: port, "name", "address"
        if (r.Params.size() < 3)
            return Reply(id, kBadParameter);
        s.PairingName = Unquote(r.Params[1]);
        s.PairingAddress = Unquote(r.Params[2]);
        return Reply(id, kOk);
    case 5126:      // radio link: 4, port, on/off, kind
        if (IntParam(r, 0, 0) == 4) {
            const bool on = IntParam(r, 2, 0) == 1;
            if (on && !s.PairingName.empty()) {
                s.PoleConnected = true;
                s.PoleName = s.PairingName;
                s.PoleAddress = s.PairingAddress;
            } else if (!on) {
                s.PoleConnected = false;
            }
        }
        return Reply(id, kOk);
    case 5249:      // the connected pole: "address","name"
        if (!s.PoleConnected)
            return Reply(id, kBadParameter);
        return Reply(id, kOk, {"\"" + s.PoleAddress + "\"", "\"" + s.PoleName + "\""});
    case 9127:      // tilt pole: target id
        s.PoleTargetId = IntParam(r, 0, s.PoleTargetId);
        return Reply(id, kOk);
    case 9128:
        return Reply(id, kOk, {std::to_string(s.PoleTargetId)});
    case 9129:      // tilt pole: target identification on/off
        s.PoleTargetIdOn = IntParam(r, 0, 0);
        return Reply(id, kOk);
    case 9130:
        return Reply(id, kOk, {std::to_string(s.PoleTargetIdOn)});
    case 6021:      // lock state
        return Reply(id, kOk, {std::to_string(s.LockState)});
    case 9013:      // lock onto the target
        if (!s.RecogniseTarget()) {
            s.LockState = 0;
            return Reply(id, kNoTarget);
        }
        s.LockState = 1;
        return Reply(id, kOk);
    case 9027: {    // turn to Hz, V
        double hz = 0, v = 0;
        if (r.Params.size() < 2 || !ParseDouble(r.Params[0], hz) || !ParseDouble(r.Params[1], v))
            return Reply(id, kBadParameter);
        s.TurnTo(hz, v);
        // With recognition on the instrument finishes the turn on the prism
        // it finds there; without one it stays where it was sent.
        if (s.Atr && !s.RecogniseTarget())
            return Reply(id, kNoTarget);
        return Reply(id, kOk);
    }
    case 9028:      // change face: the same line of sight in the other face
        s.ChangeFace();
        return Reply(id, kOk);
    case 9037:      // fine adjust onto the prism in view
        return Reply(id, s.RecogniseTarget() ? kOk : kNoTarget);
    case 2008:      // start a distance: with recognition on, on the prism in view
        // (none there: the distance is taken where the telescope points)
        if (IntParam(r, 0, 0) == 1 && s.Atr)
            s.RecogniseTarget();
        return Reply(id, kOk);
    case 18005:     // ATR on/off (9018 on the older series)
    case 9018:
        s.Atr = IntParam(r, 0, 0);
        return Reply(id, kOk);
    case 18006:
    case 9019:
        return Reply(id, kOk, {std::to_string(s.Atr)});
    case 18007:     // lock on/off
        s.LockEnabled = IntParam(r, 0, 0);
        if (!s.LockEnabled)
            s.LockState = 0;
        return Reply(id, kOk);
    case 23313: {   // download set-up: device, file type, "name", block size
        std::string name = r.Params.size() > 2 ? r.Params[2] : std::string();
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        const int blockSize = IntParam(r, 3, 0);
        const auto file = s.Files.find(name);
        if (file == s.Files.end() || blockSize <= 0 || blockSize > kMaxTransferBlock)
            return Reply(id, kBadParameter);
        s.TransferFile = name;
        s.TransferBlockSize = blockSize;
        const std::size_t blocks = (file->second.size() + static_cast<std::size_t>(blockSize) - 1) / blockSize;
        return Reply(id, kOk, {std::to_string(blocks)});
    }
    case 23314: {   // one block by number, from 1, as quoted hexadecimal text
        const auto file = s.Files.find(s.TransferFile);
        const int block = IntParam(r, 0, 0);
        if (file == s.Files.end() || block < 1)
            return Reply(id, kBadParameter);
        const std::size_t from = static_cast<std::size_t>(block - 1) * static_cast<std::size_t>(s.TransferBlockSize);
        if (from >= file->second.size())
            return Reply(id, kBadParameter);
        const std::string bytes = file->second.substr(from, static_cast<std::size_t>(s.TransferBlockSize));
        static const char digits[] = "0123456789ABCDEF";
        std::string hex;
        hex.reserve(bytes.size() * 2 + 2);
        hex.push_back('"');
        for (const unsigned char c : bytes) {
            hex.push_back(digits[c >> 4]);
            hex.push_back(digits[c & 15]);
        }
        hex.push_back('"');
        return Reply(id, kOk, {hex, std::to_string(bytes.size())});
    }
    case 23305:     // end of the download
        s.TransferFile.clear();
        return Reply(id, kOk);
    case 23808:     // create a scan: area type, 2
        s.ScanState = 1;
        s.ScanProgress = 0;
        s.ScanCorners = 0;
        return Reply(id, kOk);
    case 23810:     // one corner of the area, radians
        ++s.ScanCorners;
        return Reply(id, kOk);
    case 23809:     // start the scan
        if (s.ScanState != 1)
            return Reply(id, kBadParameter);
        s.ScanState = 2;
        return Reply(id, kOk);
    case 23812:     // abort
        s.ScanState = 0;
        return Reply(id, kOk);
    case 23813:     // pause
        if (s.ScanState == 2)
            s.ScanState = 3;
        return Reply(id, kOk);
    case 23814:     // resume
        if (s.ScanState != 3)
            return Reply(id, kScanNotNow);
        s.ScanState = 2;
        return Reply(id, kOk);
    case 23816:     // progress in per cent: it grows while the scan runs
        if (s.ScanState == 2)
            s.ScanProgress = std::min(100, s.ScanProgress + s.ScanRate);
        if (s.ScanProgress >= 100)
            s.ScanState = 0;
        return Reply(id, kOk, {std::to_string(s.ScanProgress)});
    case 23817:     // the data file of the last scan, quoted
        return Reply(id, kOk, {"\"" + s.ScanFile + "\""});
    case 30451:     // measured instrument height in metres
        return Reply(id, s.MeasuresHeight ? kOk : kBadParameter, {Number(s.InstrumentHeight)});
    default:        // accepted without values (wake, set-up and switches)
        return Reply(id, kOk);
    }
}

} // namespace tssim
