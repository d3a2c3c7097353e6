// Instrument height, the instrument's optional features and the tilt pole
// (all GeoCOM requests whose replies the GeoCOM reader files into the
// driver's pole answers), the identity query, the model refinement from the
// instrument's name, and the instrument menu with its information text.
#include "T2.h"

#include "T2Host.h"

#include "ProgressWnd.h"

#include <cstdio>
#include <cstring>

namespace {
// Waits of the pole requests (seconds).
constexpr int kPoleWait = 10;
constexpr int kDeviceSearchWait = 20;
// Pauses between the feature requests (ms).
constexpr unsigned kFeaturePauseMs = 500;
constexpr unsigned kFeatureTextId = 15978;
constexpr unsigned kPoleResetTitle = 16927;
constexpr unsigned kPoleResetText = 16929;
// Pole states of the cache.
constexpr int kAsked = 1;
constexpr int kAnsweredNo = 2;
constexpr int kModeUnknown = 3;
// The title of the notice of a pole or device name that cannot be sent.
constexpr unsigned kPoleNameTitle = 16906;

bool IsPoleModel(std::uint32_t id)
{
    switch (id) {
    case 0x10001: case 0x10008: case 0x10010: case 0x10020:
    case 0x10040: case 0x10080: case 0x10100: case 0x10200:
        return true;
    default:
        return false;
    }
}

// A 8-bit reply text widened, without its surrounding double quotes.
CString Unquoted(const char* text)
{
    std::string value(text);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return CString(value.c_str());
}
} // namespace

// ---- Instrument height ----------------------------------------------------------

int T2::SendPoleRequest(const char* request, int waitSeconds)
{
    // GeoCOM requests end with CR LF; the model's separator (LF) ends each.
    const std::string line = std::string(request) + "\r\n";
    return SendCommand(line.data(), static_cast<int>(line.size()), Model.CommandSeparator, waitSeconds, nullptr,
                       CString(), nullptr, 1, nullptr);
}

int T2::SupportsInstrumentHeightMeasurement()
{
    if (Model.InstrumentHeightCommand.Length == 0 || Model.InstrumentHeightQueryCommand.Length == 0)
        return 0;
    const int answered = SendSlot(Model.InstrumentHeightQueryCommand);
    return answered && InstrumentHeightSupported == 1 ? 1 : 0;
}

int T2::MeasureInstrumentHeight(double* out)
{
    if (InstrumentHeightSupported == 1 && SendSlot(Model.InstrumentHeightCommand) && InstrumentHeightValid == 1) {
        if (out)
            *out = MeasuredInstrumentHeight;
        return 1;
    }
    InstrumentHeightValid = 0;
    return 0;
}

// ---- Features ---------------------------------------------------------------------

int T2::QueryFeatures(int* featureA, int* featureB, int* featureC, CProgressWnd* progressWindow)
{
    if (!featureA || !featureB || !featureC)
        return 0;
    CString previousText;
    if (progressWindow) {
        previousText = progressWindow->GetText();
        progressWindow->SetPos(0);
        progressWindow->SetText(static_cast<LPCTSTR>(GetT2Host()->LoadText(kFeatureTextId)));
    }
    // Each request is sent whole; the answer 1 to the first means that every
    // feature is present.
    auto ask = [&](const char* request) {
        const std::string line = std::string(request) + "\r\n";
        FeatureReply = 0;
        SendCommand(line.data(), static_cast<int>(line.size()), 0, 0, nullptr, CString(), nullptr, 1, nullptr);
        const int answer = FeatureReply;
        Sleep(kFeaturePauseMs);
        return answer;
    };
    const int all = ask("%R1Q,5139,5139:23");
    const int a = ask("%R1Q,5139,5139:25");
    const int b = ask("%R1Q,5139,5139:34");
    const int c = ask("%R1Q,5139,5139:35");
    *featureA = all == 1 || a == 1 ? 1 : 0;
    *featureB = all == 1 || b == 1 ? 1 : 0;
    *featureC = all == 1 || c == 1 ? 1 : 0;
    if (progressWindow)
        progressWindow->SetText(static_cast<LPCTSTR>(previousText));
    return 1;
}

// ---- The tilt pole ----------------------------------------------------------------

int T2::QueryAutoPoleFeature()
{
    if (!IsPoleModel(Model.ModelId)) {
        PoleState.PoleFeature = kAnsweredNo;
        return 0;
    }
    if (PoleState.PoleFeature.load() == 0) {
        PoleFeatureReply = 0;
        const int answered = SendPoleRequest("%R1Q,5139,5139:46");
        PoleState.PoleFeature = answered && PoleFeatureReply == 1 ? kAsked : kAnsweredNo;
    }
    return PoleState.PoleFeature.load() == kAsked ? 1 : 0;
}

int T2::QueryAutoPoleConnected(int force)
{
    if (PoleState.PoleConnected.load() == 0 || force == 1) {
        PoleConnectedReply = 0;
        const int answered = SendPoleRequest("%R1Q,5245,5245:");
        PoleState.PoleConnected = answered && PoleConnectedReply == 1 ? kAsked : kAnsweredNo;
    }
    return PoleState.PoleConnected.load() == kAsked ? 1 : 0;
}

int T2::IsAutoPoleActive(int mode)
{
    return QueryAutoPoleFeature() == 1 && QueryAutoPoleConnected(0) == 1 && PoleState.PoleMode.load() == mode ? 1 : 0;
}

int T2::SetPoleMode(int mode)
{
    std::string request;
    if (!ComposeCommand(&request, 64, "%%R1Q,2183,2183:%d", mode) || !SendPoleRequest(request.c_str(), 0))
        return 0;
    PoleState.PoleMode = mode;
    return 1;
}

int T2::GetPoleMode(int* out)
{
    int mode = kModeUnknown;
    int result = 0;
    if (QueryAutoPoleFeature() == 1) {
        if (PoleState.PoleMode.load() != kModeUnknown) {
            mode = PoleState.PoleMode.load();
            result = 1;
        } else if (SendPoleRequest("%R1Q,2184,2184:", 0)) {
            mode = PoleModeReply;
            PoleState.PoleMode = mode;
            result = 1;
        }
    }
    if (out)
        *out = mode;
    return result;
}

int T2::CheckPoleMode()
{
    int mode = kModeUnknown;
    GetPoleMode(&mode);
    if (PoleState.PoleFeature.load() != kAsked)
        return 1;
    const int type = PoleState.PoleType.load();
    if ((type == 3 || type == 4) && mode != 0)
        return SendPoleRequest("%R1Q,2187,2187:0,1", 0);
    return 1;
}

int T2::ConfirmPoleModeReset()
{
    if (IsAutoPoleActive(1) != 1 && IsAutoPoleActive(2) != 1)
        return 1;
    T2Host* host = GetT2Host();
    if (host->AskYesNo(host->LoadText(kPoleResetTitle), host->LoadText(kPoleResetText)) != 1)
        return 0;
    SetPoleMode(0);
    return 1;
}

int T2::SetPoleTargetId(int id)
{
    if (id < 1 || id > 16) {
        SendPoleRequest("%R1Q,9129,9129:0", 0);
        return 0;
    }
    std::string request;
    ComposeCommand(&request, 64, "%%R1Q,9127,9127:%d", id);
    return SendPoleRequest("%R1Q,9129,9129:1", 0) && SendPoleRequest(request.c_str(), 0) ? 1 : 0;
}

int T2::GetPoleTargetId(int* out)
{
    int id = 0;
    PoleTargetIdSet = 0;
    int result = 0;
    if (SendPoleRequest("%R1Q,9130,9130:") && PoleTargetIdSet == 1 && SendPoleRequest("%R1Q,9128,9128:")) {
        id = PoleTargetId;
        result = 1;
    }
    if (out)
        *out = id;
    return result;
}

int T2::GetPoleName(CString* out)
{
    PoleConnectedReply = 0;
    PoleNameText[0] = '\0';
    const int answered = SendPoleRequest("%R1Q,5249,5249:");
    const CString name(PoleNameText);
    if (out)
        *out = name;
    return answered && !name.IsEmpty() ? 1 : 0;
}

int T2::ListPoleDevices(int port, const CString& name, int* outCount, std::vector<CString>* outNames,
                        std::vector<CString>* outAddresses)
{
    if (outCount)
        *outCount = 0;
    PoleDeviceCount = 0;
    std::string radioName;
    if (!PoleRequestText(name, &radioName))
        return 0;
    std::string request;
    ComposeCommand(&request, 400, "%%R1Q,5120,5120:%d,\"%s\"", port, radioName.c_str());
    if (!SendPoleRequest("%R1Q,5065,5065:23,1", 0) || !SendPoleRequest(request.c_str(), 0))
        return 0;
    ComposeCommand(&request, 64, "%%R1Q,5246,5246:%d", port);
    if (!SendPoleRequest(request.c_str(), kDeviceSearchWait) || PoleDeviceCount <= 0)
        return 0;
    const int count = PoleDeviceCount;
    if (outNames)
        outNames->clear();
    if (outAddresses)
        outAddresses->clear();
    for (int i = 0; i < count; ++i) {
        ComposeCommand(&request, 64, "%%R1Q,5247,5247:%d", i);
        PoleDeviceName[0] = '\0';
        PoleDeviceAddress[0] = '\0';
        if (!SendPoleRequest(request.c_str(), 0))
            return 0;
        if (outNames)
            outNames->push_back(Unquoted(PoleDeviceName));
        if (outAddresses)
            outAddresses->push_back(Unquoted(PoleDeviceAddress));
    }
    if (outCount)
        *outCount = outNames ? static_cast<int>(outNames->size()) : count;
    return 1;
}

int T2::PairPole(int port, const CString& name, int kind, const CString& deviceName, const CString& deviceAddress)
{
    std::string radioName, device, address;
    if (!PoleRequestText(name, &radioName) || !PoleRequestText(deviceName, &device) ||
        !PoleRequestText(deviceAddress, &address))
        return 0;
    std::string radio, pair, connect;
    ComposeCommand(&radio, 400, "%%R1Q,5120,5120:%d,\"%s\"", port, radioName.c_str());
    ComposeCommand(&pair, 700, "%%R1Q,5248,5248:%d,\"%s\",\"%s\"", port, device.c_str(), address.c_str());
    ComposeCommand(&connect, 64, "%%R1Q,5126,5126:4,%d,1,%d", port, kind);
    int answered = SendPoleRequest("%R1Q,5065,5065:23,1");
    answered = SendPoleRequest(radio.c_str()) && answered;
    answered = SendPoleRequest(pair.c_str()) && answered;
    answered = SendPoleRequest(connect.c_str()) && answered;
    return answered ? 1 : 0;
}

int T2::UnpairPole(int port, int kind)
{
    std::string request;
    ComposeCommand(&request, 64, "%%R1Q,5126,5126:4,%d,0,%d", port, kind);
    return SendPoleRequest(request.c_str());
}

bool T2::PoleRequestText(const CString& text, std::string* out)
{
    // Names go between double quotes into the request: one that would end
    // the text or the request early is refused rather than altered.
    *out = text.ToUtf8();
    CString message;
    if (IsSendableName(*out, &message))
        return true;
    SetLastError(T2_ERR_GENERAL, 0);
    GetT2Host()->ShowNotice(GetT2Host()->LoadText(kPoleNameTitle), message, nullptr);
    return false;
}

// ---- Identity ---------------------------------------------------------------------

int T2::QueryIdentity(CString* name, CString* text2, CString* text3, CString* text4, CString* text5, CString* text6,
                      CString* text7, CString* text8)
{
    (void)name;
    (void)text2;
    (void)text3;
    (void)text4;
    (void)text5;
    (void)text6;
    (void)text7;
    (void)text8;
    return 0;
}

void T2::RefineModelFromName() {}

// ---- The instrument menu ------------------------------------------------------------

int T2::ShowInstrumentMenu()
{
    return 0;
}

std::vector<T2::InstrumentMenuEntry> T2::BuildInstrumentMenu()
{
    return {};
}

void T2::RunInstrumentMenuAction(int action)
{
    (void)action;
}

CString T2::BuildInstrumentInformation()
{
    return CString();
}

void T2::AlignAtColons(std::vector<CString>* lines)
{
    (void)lines;
}
