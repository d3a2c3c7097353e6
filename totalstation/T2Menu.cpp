// Instrument height, the instrument's optional features and the tilt pole
// (all GeoCOM requests whose replies the GeoCOM reader files into the
// driver's pole answers), the identity query, the model refinement from the
// instrument's name, and the instrument menu with its information text.
#include "T2.h"

#include "T2Host.h"

#include "Menu1Dlg.h"
#include "ProgressWnd.h"
#include "T2ConfigSheet.h"
#include "T2InstrumentDialogs.h"
#include "TextDlg.h"

#include <algorithm>

#include <cstdio>
#include <cstring>

namespace {
// Waits of the pole requests (seconds).
constexpr int kPoleWait = 10;
constexpr int kDeviceSearchWait = 20;
// The most poles a radio search is taken to find.
constexpr int kMaxPoleDevices = 64;
// Pauses between the feature requests (ms).
constexpr unsigned kFeaturePauseMs = 500;
constexpr unsigned kFeatureTextId = 15978;
constexpr unsigned kPoleResetTitle = 16927;
constexpr unsigned kPoleResetText = 16929;
// Pole states of the cache.
constexpr int kAsked = 1;
// In PoleFeature and PoleConnected, 0 means the instrument has not been asked yet, 1 (kAsked)
// means it was asked and said yes, and 2 means no or no usable answer.
constexpr int kAnsweredNo = 2;
// Belongs to PoleMode alone: the real modes are 0 to 2, so 3 marks a mode that still has to be
// read from the instrument.
constexpr int kModeUnknown = 3;
// The title of the notice of a pole or device name that cannot be sent.
constexpr unsigned kPoleNameTitle = 16906;

// An id outside this list makes QueryAutoPoleFeature answer no without sending a request.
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
    // Both quotes must be there for them to be cut: "AB" in quotes gives AB, a pair of quotes
    // gives an empty text, and a lone quote character stays as it is because of the size test.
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
    // The length is passed explicitly and covers the CR LF but not the terminating zero. The reply
    // does not come back through this call; callers read it from the member that the reader fills.
    return SendCommand(line.data(), static_cast<int>(line.size()), Model.CommandSeparator, waitSeconds, nullptr,
                       CString(), nullptr, 1, nullptr);
}

// Asks the instrument through its query slot and then reads the flag left by the reply. A model
// that lacks either of the two commands gets 0 without a request.
int T2::SupportsInstrumentHeightMeasurement()
{
    if (Model.InstrumentHeightCommand.Length == 0 || Model.InstrumentHeightQueryCommand.Length == 0)
        return 0;
    const int answered = SendSlot(Model.InstrumentHeightQueryCommand);
    return answered && InstrumentHeightSupported == 1 ? 1 : 0;
}

// Relies on InstrumentHeightSupported already being 1, so SupportsInstrumentHeightMeasurement has
// to run first; otherwise nothing is sent. The height arrives in MeasuredInstrumentHeight and is
// copied only when the reader marked it valid.
int T2::MeasureInstrumentHeight(double* out)
{
    if (InstrumentHeightSupported == 1 && SendSlot(Model.InstrumentHeightCommand) && InstrumentHeightValid == 1) {
        if (out)
            *out = MeasuredInstrumentHeight;
        return 1;
    }
    // On failure the valid flag is cleared so that an earlier height no longer counts as current;
    // the caller's variable is left untouched.
    InstrumentHeightValid = 0;
    return 0;
}

// ---- Features ---------------------------------------------------------------------

int T2::QueryFeatures(int* featureA, int* featureB, int* featureC, CProgressWnd* progressWindow)
{
    // The three results are required, while the progress window may be null.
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
        // Cleared before each request so that a missing reply reads as "not present" instead of
        // repeating the answer to the previous one.
        FeatureReply = 0;
        SendCommand(line.data(), static_cast<int>(line.size()), 0, 0, nullptr, CString(), nullptr, 1, nullptr);
        const int answer = FeatureReply;
        Sleep(kFeaturePauseMs);
        return answer;
    };
    // The four requests run one after the other with a pause after each, so the call takes at
    // least two seconds. For example, answers 0, 1, 0, 0 give features 1, 0, 0, while a 1 to this
    // first request gives 1, 1, 1.
    const int all = ask("%R1Q,5139,5139:23");
    const int a = ask("%R1Q,5139,5139:25");
    const int b = ask("%R1Q,5139,5139:34");
    const int c = ask("%R1Q,5139,5139:35");
    *featureA = all == 1 || a == 1 ? 1 : 0;
    *featureB = all == 1 || b == 1 ? 1 : 0;
    *featureC = all == 1 || c == 1 ? 1 : 0;
    if (progressWindow)
        progressWindow->SetText(static_cast<LPCTSTR>(previousText));
    // The result is 1 even if no request was answered; in that case the three features are
    // reported as 0.
    return 1;
}

// ---- The tilt pole ----------------------------------------------------------------

int T2::QueryAutoPoleFeature()
{
    // The model test comes first, so instruments that cannot have the pole never receive the
    // request and the cache is settled at once.
    if (!IsPoleModel(Model.ModelId)) {
        PoleState.PoleFeature = kAnsweredNo;
        return 0;
    }
    // The request goes out only while the cache holds 0. A failed request is stored as no as well,
    // so later calls return 0 without using the link for as long as that value stands.
    if (PoleState.PoleFeature.load() == 0) {
        PoleFeatureReply = 0;
        const int answered = SendPoleRequest("%R1Q,5139,5139:46", 0);
        PoleState.PoleFeature = answered && PoleFeatureReply == 1 ? kAsked : kAnsweredNo;
    }
    return PoleState.PoleFeature.load() == kAsked ? 1 : 0;
}

// With force equal to 1 the instrument is asked again even if an answer is cached, because a pole
// can be connected or lost during a session. Other values use the cached answer if there is one.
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
    // The order matters: the connection is queried only once the feature is known to be present.
    // The mode is compared from the cache without asking for it, so an unread mode (3) matches
    // neither 1 nor 2.
    return QueryAutoPoleFeature() == 1 && QueryAutoPoleConnected(0) == 1 && PoleState.PoleMode.load() == mode ? 1 : 0;
}

int T2::SetPoleMode(int mode)
{
    std::string request;
    // The doubled percent sign is the format's escape for one literal percent, so mode 2 becomes
    // "%R1Q,2183,2183:2" before the line end is added.
    if (!ComposeCommand(&request, 64, "%%R1Q,2183,2183:%d", mode) || !SendPoleRequest(request.c_str(), 0))
        return 0;
    // The cache is changed only after the request succeeded, so a refused or unanswered switch
    // leaves the last known mode in place.
    PoleState.PoleMode = mode;
    return 1;
}

// Returns 1 with a mode from the cache or from a fresh request. Without a pole, or if the request
// fails, it returns 0 and hands out 3, so callers must be ready for a value beyond the three real
// modes.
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

// Returns 1 when there is nothing to do, otherwise the result of the request it sends.
int T2::CheckPoleMode()
{
    // The status thread runs this on every tick: it never asks whether the
    // instrument has a pole (the menu and the pole dialog do), so its lock
    // polls stay alone on the link until a pole is known.
    if (PoleState.PoleFeature.load() != kAsked)
        return 1;
    // Because the feature is already cached as present here, GetPoleMode sends at most the one
    // mode request, and only while the mode is unknown.
    int mode = kModeUnknown;
    GetPoleMode(&mode);
    // The request goes out for pole types 3 and 4 only. The initial 3 in the mode also differs
    // from 0, so it is sent as well when the mode could not be read.
    const int type = PoleState.PoleType.load();
    if ((type == 3 || type == 4) && mode != 0)
        return SendPoleRequest("%R1Q,2187,2187:0,1", 0);
    return 1;
}

// A return of 1 tells the caller to go on, either because neither mode 1 nor mode 2 is active or
// because the user agreed to the reset. A 0 means the user declined, and the mode is left alone.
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

// Ids 1 to 16 are accepted. Another value, such as 0, sends 9129 with 0 and returns 0 whatever the
// instrument answers, so 0 does not by itself mean that the request failed.
int T2::SetPoleTargetId(int id)
{
    if (id < 1 || id > 16) {
        SendPoleRequest("%R1Q,9129,9129:0", 0);
        return 0;
    }
    std::string request;
    ComposeCommand(&request, 64, "%%R1Q,9127,9127:%d", id);
    // 9129 with 1 goes first, and the id follows only if that was answered. For id 5 the second
    // request is "%R1Q,9127,9127:5".
    return SendPoleRequest("%R1Q,9129,9129:1", 0) && SendPoleRequest(request.c_str(), 0) ? 1 : 0;
}

int T2::GetPoleTargetId(int* out)
{
    int id = 0;
    // Reset so that only the reply to 9130 can set it. The id itself is asked for with 9128 only
    // when that reply says one is set; otherwise the caller gets 0 for both the id and the result.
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
    // Emptied first so that an unanswered request cannot return the name of a pole seen earlier.
    // An answer with an empty name counts as failure too.
    PoleNameText[0] = '\0';
    const int answered = SendPoleRequest("%R1Q,5249,5249:");
    const CString name(PoleNameText);
    if (out)
        *out = name;
    return answered && !name.IsEmpty() ? 1 : 0;
}

// Runs in a fixed order: check the radio name, send the two setup requests, start the search that
// yields the count, then fetch the devices by index. The name and address lists are filled in
// parallel, so the same index belongs to the same device in both.
int T2::ListPoleDevices(int port, const CString& name, int* outCount, std::vector<CString>* outNames,
                        std::vector<CString>* outAddresses)
{
    // Set at the start so that every early return leaves a count of 0. The lists are cleared only
    // after a successful search, and a failure midway can leave them partly filled, so callers
    // should go by the return value.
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
    // The search gets a longer wait than the other requests. A count of zero is treated as
    // failure, so a return of 1 means at least one device.
    if (!SendPoleRequest(request.c_str(), kDeviceSearchWait) || PoleDeviceCount <= 0)
        return 0;
    // The count comes from the instrument: a count no radio search finds is
    // refused rather than asked for entry by entry.
    if (PoleDeviceCount > kMaxPoleDevices)
        return 0;
    const int count = PoleDeviceCount;
    if (outNames)
        outNames->clear();
    if (outAddresses)
        outAddresses->clear();
    // The instrument numbers its entries from 0: a count of 3 asks for entries 0, 1 and 2. Both
    // reply buffers are emptied before each request so that an entry without a text does not take
    // over the previous one's.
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
    // All three texts are checked before anything is sent, so a refused name leaves the radio
    // setup unchanged. The test stops at the first refusal, so the user sees one notice.
    if (!PoleRequestText(name, &radioName) || !PoleRequestText(deviceName, &device) ||
        !PoleRequestText(deviceAddress, &address))
        return 0;
    std::string radio, pair, connect;
    ComposeCommand(&radio, 400, "%%R1Q,5120,5120:%d,\"%s\"", port, radioName.c_str());
    ComposeCommand(&pair, 700, "%%R1Q,5248,5248:%d,\"%s\",\"%s\"", port, device.c_str(), address.c_str());
    ComposeCommand(&connect, 64, "%%R1Q,5126,5126:4,%d,1,%d", port, kind);
    // The send stands on the left of each && below, so all four requests go out in this order even
    // if an earlier one failed; the result is 1 only if all were answered.
    int answered = SendPoleRequest("%R1Q,5065,5065:23,1");
    answered = SendPoleRequest(radio.c_str()) && answered;
    answered = SendPoleRequest(pair.c_str()) && answered;
    answered = SendPoleRequest(connect.c_str()) && answered;
    return answered ? 1 : 0;
}

int T2::UnpairPole(int port, int kind)
{
    std::string request;
    // The same request as the last one in PairPole, with 0 in place of 1 as the third value. Port
    // 2 and kind 3 give "%R1Q,5126,5126:4,2,0,3".
    ComposeCommand(&request, 64, "%%R1Q,5126,5126:4,%d,0,%d", port, kind);
    return SendPoleRequest(request.c_str());
}

// Besides returning false, a refusal sets the last error and shows a notice, so callers simply
// give up without a message of their own. The UTF-8 text is written to out even then and must not
// be used.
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
    if (Model.IdentityCommand.Length <= 0)
        return 0;
    // The reply lands in these eight members, and the outputs are listed in the same order, so an
    // index means the same text in both arrays. A change to one must be made in the other.
    CString* texts[8] = {&Status.InstrumentName, &Status.SerialText, &Status.ProtocolText, &Status.FirmwareText,
                         &Status.BatteryText, &IdentityText6, &IdentityText7, &IdentityText8};
    CString* outputs[8] = {name, text2, text3, text4, text5, text6, text7, text8};
    // Cleared before the request, together with the battery level, so that a short or missing
    // reply does not leave values from an earlier query.
    for (CString* text : texts)
        text->Empty();
    BatteryLevel = kUnsetValue;
    if (SendSlot(Model.IdentityCommand, Model.IdentityTimeout)) {
        for (int i = 0; i < 8; ++i)
            if (outputs[i])
                *outputs[i] = *texts[i];
        return 1;
    }
    // On failure the first five outputs are emptied, while the last three keep what the caller
    // passed in.
    for (int i = 0; i < 5; ++i)
        if (outputs[i])
            outputs[i]->Empty();
    return 0;
}

void T2::RefineModelFromName()
{
    // The two designations that make up the name of the make's second
    // motorised GeoCOM model, as the instrument reports them in its name.
    constexpr std::uint32_t kRefinedModel = 0x10000008;
    static const char* const kDesignations[] = {"km2", "km2r"};
    // Only the upper 16 bits are compared: an id of the form 0x1000xxxx qualifies, whereas 0x10008
    // has 1 there and returns at once.
    if ((Model.ModelId >> 16) != (kRefinedModel >> 16))
        return;
    // Works on the name stored by QueryIdentity, which therefore has to run first. Lowering the
    // case lets the designation match however the instrument writes it.
    const std::string name = CString(Status.InstrumentName).MakeLower().ToUtf8();
    for (const char* designation : kDesignations) {
        if (name.find(designation) != std::string::npos) {
            // The working profile and the live model are changed together so that the two keep
            // naming the same model.
            m_WorkingProfile->Model = static_cast<int>(kRefinedModel);
            Model.ModelId = kRefinedModel;
            return;
        }
    }
}

// ---- The instrument menu ------------------------------------------------------------

namespace {
constexpr unsigned kMenuTitle = 25677;
constexpr const wchar_t kMenuHelpPage[] = L"Instrument_Settings.htm";
constexpr unsigned kInformationTitle = 25691;
constexpr unsigned kIdentityFailed = 15638;
constexpr unsigned kProgressTitle = 15812;
constexpr unsigned kInformationProgress = 15813;
constexpr unsigned kSwitchProgress = 27613;
constexpr unsigned kDisconnectProgress = 15833;
// The answers of the information lines. (The numbers 15002/15003 name other
// texts in this program's library; the prompt's "No" and "Yes" serve.)
constexpr unsigned kAnswerYes = 24061;
constexpr unsigned kAnswerNo = 24062;
constexpr unsigned kPoleModeTitle = 16907;
// Indexed by the pole mode, so the order must follow modes 0, 1 and 2.
constexpr unsigned kPoleModeTexts[3] = {16908, 16909, 16910};
constexpr int kLayoutMode = 256;
constexpr int kTotalStationMode = 2;
constexpr int kGnssRoverMode = 4;

// Menu actions.
enum MenuAction : int {
    // These numbers travel through the menu page as item actions and come back from
    // GetSelectedAction, so each must stay unique.
    kSetAngle = 0, kAtrOff = 1, kAtrOn = 2, kDisconnect = 3, kSearchPage = 5, kLaserOff = 6, kLaserOn = 7,
    kGuideOff = 8, kGuideOn = 9, kJoystick = 10, kTrackingOff = 11, kTrackingOn = 12, kInformation = 13,
    kLevel = 14, kEdmPage = 15, kTolerancePage = 16, kSettings = 17, kSwitchToGnss = 18, kAutoLocation = 19,
    kBasicMeasure = 21, kTiltPole = 22, kPoleMode = 23,
};

CString Text(unsigned id)
{
    return GetT2Host()->LoadText(id);
}

} // namespace

// Entries appear in the order they are added here. Each depends on what the connected model can do
// and on the program's mode, and a switchable function is offered with the action opposite to its
// present state.
std::vector<T2::InstrumentMenuEntry> T2::BuildInstrumentMenu()
{
    T2Host* host = GetT2Host();
    const int mode = host->GetInstrumentMode();
    const int dual = host->GetDualInstrumentMode();
    std::vector<InstrumentMenuEntry> entries;
    auto add = [&](const CString& text, int action, int icon) { entries.push_back({text, action, icon}); };
    if (HasGuideLight())
        GuideLightOn.load() == 1 ? add(Text(25678), kGuideOff, 445) : add(Text(25679), kGuideOn, 445);
    if (HasLaserPointer())
        IsLaserPointerOn() ? add(Text(25680), kLaserOff, 453) : add(Text(25682), kLaserOn, 453);
    if (HasAtr()) {
        // This model differs only in the texts shown; the actions and the icon are the same.
        const bool star = Model.ModelId == 0x40001;
        if (GetAtrOn() == 1)
            add(Text(star ? 16694 : 25684), kAtrOff, 447);
        else
            add(Text(star ? 16695 : 25685), kAtrOn, 447);
    }
    if (HasMeasureModes())
        TrackingRequested.load() == 1 ? add(Text(25686), kTrackingOff, 402) : add(Text(25688), kTrackingOn, 402);
    if (IsLevelAvailable() && mode != kLayoutMode)
        add(Text(25689), kLevel, 2858);
    if (mode == kTotalStationMode && (HasMeasureModes() || HasTrackPoll()))
        add(Text(16209), kBasicMeasure, 3457);
    if (CanTurn())
        add(Text(25687), kSetAngle, 2996);
    if (HasModel() && Model.IsRobotic == 1)
        add(Text(25690), kJoystick, 446);
    if (CanQueryIdentity())
        add(Text(kInformationTitle), kInformation, 2741);
    if (mode != kLayoutMode)
        add(Text(35004), kEdmPage, 2999);
    add(Text(35005), kTolerancePage, 3000);
    if (CanSearch())
        add(Text(35006), kSearchPage, 2995);
    if (Model.SyncSettingsOnConnect)
        add(Text(25683), kSettings, 2994);
    if (CanAutoLocate(0) == 1 && CanAutoLocate(1) != 1) {
        if (IsAutoLocationEnabled())
            add(L"Disable Auto-Location", kAutoLocation, 3379);
        else
            add(L"Enable Auto-Location", kAutoLocation, 3378);
    }
    if (QueryAutoPoleFeature() == 1) {
        const int type = PoleState.PoleType.load();
        // Forced, so the instrument is asked about the connection whenever the menu is built. Only
        // then, and for types 3 and 4, is the mode entry shown; the pole dialog entry needs just
        // the feature.
        if (QueryAutoPoleConnected(1) == 1 && (type == 3 || type == 4)) {
            int poleMode = 0;
            GetPoleMode(&poleMode);
            // Keeps the index inside the three texts: an unknown mode of 3 falls back to the text
            // of mode 0.
            const unsigned modeText = poleMode == 1 || poleMode == 2 ? kPoleModeTexts[poleMode] : kPoleModeTexts[0];
            add(Text(kPoleModeTitle) + L":\r\n" + Text(modeText), kPoleMode, 3863);
        }
        add(Text(16906), kTiltPole, 3862);
    }
    if (dual == 0)
        add(Text(25694), kDisconnect, 2997);
    // With two instruments in use, switching to GNSS takes the place of the plain disconnect
    // entry, provided the host allows it.
    if (dual == 1 && host->GetGnssSwitchAllowed() == 1)
        add(L"Switch to GNSS", kSwitchToGnss, 2997);
    return entries;
}

int T2::ShowInstrumentMenu()
{
    T2Host* host = GetT2Host();
    // Without a connection there is nothing to offer, so the driver is disconnected and the
    // profile dialog opens instead; the return value is then 0.
    if (!IsConnected()) {
        Disconnect(1);
        GetT2MenuDialogs()->OpenInstrumentProfiles(host->GetMainWindow());
        return 0;
    }
    CMenu1Dlg page(host->GetMainWindow());
    page.SetTitle(static_cast<LPCTSTR>(Text(kMenuTitle)));
    page.SetHelpTopic(kMenuHelpPage);
    for (const InstrumentMenuEntry& entry : BuildInstrumentMenu())
        page.AddItem(static_cast<LPCTSTR>(entry.Text), entry.Action, entry.Icon, 0, 1);
    const int result = page.ShowMenu(0);
    // The action runs after the menu page has returned, and its outcome does not affect the
    // result, which tells only how the page was closed.
    if (result == CMenu1Dlg::RESULT_PICKED)
        RunInstrumentMenuAction(page.GetSelectedAction());
    return result;
}

void T2::RunInstrumentMenuAction(int action)
{
    T2Host* host = GetT2Host();
    CWnd* parent = host->GetMainWindow();
    T2MenuDialogs* dialogs = GetT2MenuDialogs();
    T2ConfigPages* pages = GetT2ConfigPages();
    // Pairs showing and hiding the progress window around a step, so a new action that talks to
    // the instrument should go through it. The step must return normally for the window to be
    // hidden.
    auto withProgress = [&](unsigned text, auto&& run) {
        CProgressWnd* progress = ShowProgress(0, 100, Text(kProgressTitle), Text(text));
        run(progress);
        HideProgress();
    };
    // Run after the EDM, tolerance and search pages to bring the profile into the list and save
    // the settings, without looking at how the page was closed.
    auto afterPage = [&] {
        SyncProfileWithList(0);
        host->SaveSettings();
    };
    switch (action) {
    case kGuideOff:
    case kGuideOn:
        withProgress(kSwitchProgress, [&](CProgressWnd* p) { SetGuideLight(action == kGuideOn ? 1 : 0, p); });
        break;
    case kLaserOff:
    case kLaserOn:
        withProgress(kSwitchProgress, [&](CProgressWnd* p) { SetLaserPointer(action == kLaserOn ? 1 : 0, p); });
        break;
    case kAtrOff:
    case kAtrOn:
        withProgress(kSwitchProgress, [&](CProgressWnd* p) { SetAtr(action == kAtrOn ? 1 : 0, p); });
        break;
    case kTrackingOff:
    case kTrackingOn:
        // Only the request flag changes here; no command is sent from this case.
        TrackingRequested = action == kTrackingOn ? 1 : 0;
        break;
    case kLevel:
        dialogs->OpenLevelDialog(*this, parent);
        break;
    case kBasicMeasure:
        dialogs->OpenBasicMeasure(*this, parent);
        break;
    case kSetAngle:
        dialogs->OpenSetAngleDialog(*this, parent);
        break;
    case kJoystick:
        // The guide light is switched on before the joystick dialog opens and off again once the
        // call returns, with no progress window.
        SetGuideLight(1, nullptr);
        dialogs->OpenJoystickDialog(*this, parent);
        SetGuideLight(0, nullptr);
        break;
    case kInformation: {
        const CString text = BuildInstrumentInformation();
        CTextDlg viewer(parent);
        viewer.ShowText(static_cast<LPCTSTR>(Text(kInformationTitle)), static_cast<LPCTSTR>(text), 0, L"");
        break;
    }
    case kEdmPage:
        pages->OpenEdmPage(*this, parent);
        afterPage();
        break;
    case kTolerancePage:
        pages->OpenTolerancePage(*this, parent);
        afterPage();
        break;
    case kSearchPage:
        pages->OpenSearchPage(*this, parent);
        afterPage();
        break;
    case kSettings:
        dialogs->RunSettingsDialog(*this, parent);
        break;
    case kAutoLocation:
        SetAutoLocationEnabled(IsAutoLocationEnabled() ? 0 : 1);
        host->InitMeasuringBar();
        break;
    case kPoleMode: {
        CMenu1Dlg page(parent);
        page.SetTitle(static_cast<LPCTSTR>(Text(kPoleModeTitle)));
        // The item's action number is the pole mode itself, so the selection can go straight to
        // SetPoleMode after the range check.
        for (int mode = 0; mode < 3; ++mode)
            page.AddItem(static_cast<LPCTSTR>(Text(kPoleModeTexts[mode])), mode, 3863, 0, 1);
        if (page.ShowMenu(0) == CMenu1Dlg::RESULT_PICKED) {
            const int mode = page.GetSelectedAction();
            if (mode >= 0 && mode <= 2)
                SetPoleMode(mode);
        }
        break;
    }
    case kTiltPole:
        dialogs->OpenTiltPoleDialog(*this, parent);
        break;
    case kDisconnect:
        withProgress(kDisconnectProgress, [&](CProgressWnd*) { Disconnect(0); });
        host->InitMeasuringBar();
        host->RedrawSetupOnMap();
        break;
    case kSwitchToGnss: {
        // The connection is closed while the total station mode still applies; only then does the
        // host change mode and the profile dialog open for the next instrument.
        withProgress(kDisconnectProgress, [&](CProgressWnd*) { Disconnect(0); });
        host->SetInstrumentMode(kGnssRoverMode);
        dialogs->OpenInstrumentProfiles(parent);
        break;
    }
    default:
        break;
    }
}

CString T2::BuildInstrumentInformation()
{
    T2Host* host = GetT2Host();
    // Slot 0 holds the driver line, 1 to 3 the first identity texts and 6 to 8 the last three or
    // the feature lines. Slots 4 and 5 stay empty and drop out when the text is joined.
    std::vector<CString> lines(9);
    ShowProgress(0, 100, Text(kProgressTitle), Text(kInformationProgress));
    // The firmware and battery texts are taken into these two variables and not shown.
    CString hidden1, hidden2;
    if (!QueryIdentity(&lines[1], &lines[2], &lines[3], &hidden1, &hidden2, &lines[6], &lines[7], &lines[8])) {
        HideProgress();
        return Text(kIdentityFailed);
    }
    lines[0].Format(L"Driver: %s", static_cast<LPCTSTR>(GetModelName(static_cast<int>(Model.ModelId))));
    auto answer = [](int present) { return Text(present == 1 ? kAnswerYes : kAnswerNo); };
    CProfileBase* active = GetActiveProfile();
    // For this model the last three identity texts are replaced by feature lines built from
    // separate requests, which adds the pauses of QueryFeatures to the time the page needs.
    if (active && active->Model == 0x10080) {
        int a = 0, b = 0, c = 0;
        QueryFeatures(&a, &b, &c, m_ProgressPlain.get());
        lines[6] = Text(15976) + answer(a);
        lines[7] = Text(15977) + answer(b);
        lines[8] = Text(16121) + answer(c);
    } else if (IdentityFeatureFlag == 1) {
        if (host->GetDualInstrumentMode() == 0) {
            // If the identity reply already reported the feature, the extra request and its
            // one-second pause are skipped.
            int present = IdentityFeatureFlag2;
            if (present != 1) {
                static const char kRequest[] = "%R1Q,9008,9008:0\r\n";
                FeatureReply = 0;
                // The length leaves out the array's terminating zero. The pause that follows gives
                // the reply time to be filed before FeatureReply is read.
                SendCommand(kRequest, static_cast<int>(sizeof kRequest - 1), 0, 0, nullptr, CString(), nullptr, 1,
                            nullptr);
                Sleep(1000);
                present = FeatureReply;
            }
            lines[6] = Text(15864) + answer(present);
        } else if (Model.ModelId == 0x10008) {
            // With two instruments in use, only the flag from the identity reply is shown and
            // nothing more is sent.
            lines[6] = Text(15864) + answer(IdentityFeatureFlag2);
        }
    }
    AlignAtColons(&lines);
    CString text;
    for (const CString& line : lines) {
        if (line.IsEmpty())
            continue;
        // The line break goes in front of every line but the first, so the text neither starts nor
        // ends with an empty line.
        if (!text.IsEmpty())
            text += L"\r\n";
        text += line;
    }
    HideProgress();
    return text;
}

void T2::AlignAtColons(std::vector<CString>* lines)
{
    // Finds the rightmost first colon of all lines. It stays -1 when no line has one, and then no
    // line is changed.
    int column = -1;
    for (const CString& line : *lines)
        if (!line.IsEmpty())
            column = std::max(column, line.Find(L':'));
    for (CString& line : *lines) {
        const int colon = line.IsEmpty() ? -1 : line.Find(L':');
        if (colon < 0 || colon >= column)
            continue;
        // Spaces go in before the colon: with colons at positions 6 and 9, the first line gets 3
        // spaces so that both stand at 9. Only the first colon of a line counts, so later ones, as
        // in a time, are just moved along.
        line = line.Left(colon) + CString(L' ', column - colon) + line.Mid(colon);
    }
}
