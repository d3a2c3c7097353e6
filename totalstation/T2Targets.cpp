// The target operations of the driver: the EDM mode and the measuring mode
// sent to the instrument, the prism constant and offsets, ATR and lock (each
// switches the other off first), the status thread's lock poll, the current
// target defined and selected on the instrument, the target heights by kind,
// and the target search of the motorised models.
#include "T2.h"

#include "App.h"
#include "GPSSerial.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "ProgressWnd.h"
#include "T2ConfigSheet.h"
#include "T2Host.h"
#include "SettingsXML.h"
#include "TargetCollection.h"
#include "VLBaseApp.h"
#include "WinSync.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kDemoMode = 3;
constexpr unsigned kTextPrismConstant = 15782;
constexpr unsigned kTextSearchSetup = 15783;
constexpr unsigned kTextSearch = 15784;
constexpr unsigned kTextLockOn = 15785;
constexpr unsigned kTextLockOff = 15786;
constexpr unsigned kTextAtrOn = 15787;
constexpr unsigned kTextAtrOff = 15788;
constexpr unsigned kTextAtrOffStar = 16698;
constexpr unsigned kTextAtrOnStar = 16699;
constexpr unsigned kTextContinuous = 15820;
constexpr unsigned kTextSingle = 15821;
constexpr unsigned kTextNoSecondLink = 15764;
constexpr unsigned kTextSearchWindowOutOfRange = 15791;
constexpr unsigned kTextNameNotSendable = 64790;
constexpr unsigned kTextEdmMenuTitle = 35420;
constexpr unsigned kTextInstrumentTitle = 35500;
constexpr unsigned kTextOpenSearchSettings = 35513;
constexpr int kIconCurrentEdm = 594;
constexpr int kIconOtherEdm = 561;
// The GeoCOM "no target" return code of the fine adjustment.
constexpr int kGeoComNoTarget = 8710;
constexpr double kDegreesToRadians = 0.017453292519943334;
// A name read from a target goes to the instrument as at most 59 bytes.
constexpr std::size_t kTargetNameMax = 59;
// The largest search-window value (degrees) the search commands take.
constexpr double kSearchWindowMax = 400.0;

CString Text(unsigned id)
{
    return GetT2Host()->LoadText(id);
}

bool IsGeoComLockModel(std::uint32_t id)
{
    switch (id) {
    case 0x10001: case 0x10020: case 0x10080: case 0x10100:
    case 0x10000002: case 0x10000008: case 0x10000020: case 0x10000040:
        return true;
    default:
        return false;
    }
}

bool IsGeoComRoboticSearchModel(std::uint32_t id)
{
    return id == 0x10001 || id == 0x10000002 || id == 0x10000008 || id == 0x10000020 || id == 0x10000040;
}

bool IsStarModel(std::uint32_t id)
{
    return id == 0x40001 || id == 0x40002;
}

// The first occurrence of `find` (4 bytes) inside the slot's text becomes
// `replace`, in place.
void ReplaceFirstInSlot(CommandSlot* slot, const char* find, const char* replace)
{
    const std::size_t n = std::strlen(find);
    if (slot->Length < static_cast<int>(n))
        return;
    const std::string_view text(slot->Text, static_cast<std::size_t>(slot->Length));
    const std::size_t at = text.find(std::string_view(find, n));
    if (at != std::string_view::npos)
        std::memcpy(slot->Text + at, replace, n);
}

// Composes a target command from a format that the instrument's
// configuration reply supplied: exactly one floating-point conversion
// ("%f", "%.1f", "%.0lf" ...) and literal "%%" are allowed; any other
// conversion makes the format unusable (false), so a reply can never make
// the driver read arguments it did not pass.
bool ComposeFromReplyFormat(const char* format, int length, double value, std::string* out)
{
    std::string fmt(format, static_cast<std::size_t>(length > 0 ? length : 0));
    int conversions = 0;
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%')
            continue;
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        if (j < fmt.size() && fmt[j] == '.')
            ++j;
        while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j])))
            ++j;
        if (j < fmt.size() && fmt[j] == 'l')
            ++j;
        if (j >= fmt.size() || fmt[j] != 'f' || j - i > 5)
            return false;
        ++conversions;
        i = j;
    }
    if (conversions != 1)
        return false;
    char buffer[kSlotTextSize * 2];
    const int written = std::snprintf(buffer, sizeof buffer, fmt.c_str(), value);
    if (written < 0 || written >= static_cast<int>(sizeof buffer))
        return false;
    out->assign(buffer, static_cast<std::size_t>(written));
    return true;
}

// Degrees as the "d.mmss" text of the two-letter robotic search window.
std::string DegreesMinutesSeconds(double degrees)
{
    double d = std::floor(degrees);
    const double minutesAll = (degrees - d) * 60.0;
    double m = std::floor(minutesAll);
    double s = std::round((minutesAll - m) * 60.0);
    if (s >= 60.0) {
        s -= 60.0;
        m += 1.0;
    }
    if (m >= 60.0) {
        m -= 60.0;
        d += 1.0;
    }
    std::string text;
    T2::ComposeCommand(&text, 64, "%.0f.%02.0f%02.0f", d, m, s);
    return text;
}

bool InSearchRange(double value)
{
    return std::isfinite(value) && std::fabs(value) <= kSearchWindowMax;
}

} // namespace

// ---- Sending helpers ------------------------------------------------------------------

int T2::SendText(const std::string& text, int waitSeconds, CProgressWnd* progress, const CString& progressText)
{
    if (progress)
        progress->SetPos(0);
    return SendCommand(text.data(), static_cast<int>(text.size()), Model.CommandSeparator, waitSeconds, progress,
                       progressText, nullptr, 1, nullptr);
}

// ---- EDM modes and measuring modes ------------------------------------------------------

int T2::SendEdmMode()
{
    const int index = GetEdmModeIndex();
    if (!IsValidEdmIndex(index))
        return 0;
    return SendSlot(Model.EdmModes[index].Command);
}

int T2::ApplyEdmMode(CProgressWnd* progress)
{
    const int index = GetEdmModeIndex();
    if (Model.EdmModeAlwaysSend == 1 || index != LastAppliedEdmMode) {
        LastAppliedEdmMode = index;
        SendPrismConstant(0, progress);
        SendEdmMode();
        const int applied = ApplyTarget(GetT2Host()->GetMeasuringTargetKind(), 1, progress);
        if (applied != 1)
            return applied;
    }
    if (IsValidEdmIndex(index)) {
        const CString name(Model.EdmModes[index].LongName);
        if (name != EdmModeLabel) {
            EdmModeLabel = name;
            GetT2Host()->WriteRawComment(CString(L"EDM Mode: ") + name);
        }
    }
    return 1;
}

int T2::IsReflectorlessEdmMode(int index)
{
    if (IsValidEdmIndex(index) && Model.EdmModes[index].IsReflectorless == 1)
        return 1;
    return CanAutoLocate(1) ? 1 : 0;
}

void T2::ShowEdmModeMenu(int offerPrism, int offerReflectorless)
{
    T2Host* host = GetT2Host();
    CMenu1Dlg page(host->GetMainWindow());
    page.SetTitle(Text(kTextEdmMenuTitle));
    const int current = GetEdmModeIndex();
    for (int i = 0; i < kEdmModeCount && Model.EdmModes[i].LongName[0] != 0; ++i) {
        const bool reflectorless = Model.EdmModes[i].IsReflectorless == 1;
        if ((!reflectorless && offerPrism == 1) || (reflectorless && offerReflectorless == 1))
            page.AddItem(Model.EdmModes[i].LongName, i, i == current ? kIconCurrentEdm : kIconOtherEdm, 0, 1);
    }
    if (page.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
        return;
    const int picked = page.GetSelectedAction();
    if (!IsValidEdmIndex(picked))
        return;
    CWaitCursor wait;
    SetEdmMode(picked, 1, nullptr);
    host->SaveSettings();
}

int T2::SendPrismConstant(int onRequest, CProgressWnd* progress)
{
    const CommandSlot& slot = Model.PrismConstantCommand;
    if (slot.Length <= 0 || GetPrismOffsetApply() != 1)
        return 0;
    if (!(onRequest == 1 || (onRequest == 0 && Model.PrismConstantOnRequestOnly == 0)))
        return 0;
    const CString previous = progress ? progress->GetText() : CString();
    const int sent = SendCommand(slot.Text, slot.Length, Model.CommandSeparator, 0, progress,
                                 Text(kTextPrismConstant), nullptr, 1, nullptr);
    if (Model.PrismConstantDelay > 0.0)
        Sleep(static_cast<DWORD>(Model.PrismConstantDelay * 1000.0));
    if (progress)
        progress->SetText(static_cast<LPCTSTR>(previous));
    return sent;
}

double T2::GetPrismOffset(int kind)
{
    const CProfileT2& profile = *m_WorkingProfile;
    switch (kind) {
    case 1: return profile.PrismOffsetFS;
    case 2: return profile.PrismOffsetBS;
    case 3:
        if (GetT2Host()->GetInstrumentMode() == kDemoMode)
            return 0.0;
        if (IsReflectorlessEdmMode(GetEdmModeIndex()))
            return profile.PrismOffsetRF;
        switch (CurrentTargetKind.load()) {
        case 1: return profile.PrismOffsetFS;
        case 2: return profile.PrismOffsetBS;
        default: return 0.0;
        }
    default: return 0.0;
    }
}

int T2::SetInstrumentMeasureMode(int mode, CProgressWnd* progress)
{
    const int old = MeasureModeState.exchange(mode);
    if (Model.ModelId == 0x10100) {
        if (mode == 1) {
            SavedMeasureProgram = -1;
            SendText("%R1Q,17018,17018:\r\n", 0, progress, L"Checking Measure Mode...");
            SendText("%R1Q,17019,17019:4\r\n", 0, progress, L"Setting Measure Mode...");
        } else if (SavedMeasureProgram != -1) {
            std::string restore;
            ComposeCommand(&restore, kSlotTextSize, "%%R1Q,17019,17019:%d\r\n", SavedMeasureProgram);
            SendText(restore, 0, progress, L"Setting Measure Mode...");
            SavedMeasureProgram = -1;
        }
    }
    if (mode == 1) {
        if (Model.ContinuousModeCommand.Length > 0)
            SendCommand(Model.ContinuousModeCommand.Text, Model.ContinuousModeCommand.Length, Model.CommandSeparator,
                        0, progress, Text(kTextContinuous), nullptr, 1, nullptr);
    } else {
        if (Model.SingleModeCommand.Length > 0)
            SendCommand(Model.SingleModeCommand.Text, Model.SingleModeCommand.Length, Model.CommandSeparator, 0,
                        progress, Text(kTextSingle), nullptr, 1, nullptr);
        GetT2Host()->ClearTrackingArrow();
    }
    if (IsStarModel(Model.ModelId)) {
        // The closing state of every Star-style request follows the mode:
        // "*ST3" keeps the instrument tracking, "*ST1" leaves it single.
        CommandSlot* slots[] = {&Model.LevelStopCommand, &Model.GuideLightCommand0, &Model.GuideLightCommand3,
                                &Model.IdentityCommand, &Model.LockOnCommand, &Model.LockOffCommand,
                                &Model.PrismConstantCommand, &Model.ClearCommand, &Model.AtrOnCommand,
                                &Model.AtrOffCommand, &Model.StopCommand, &Model.PrismTargetCommand,
                                &Model.ReflectorlessTargetCommand, &Model.AnglesCommand};
        for (CommandSlot* slot : slots) {
            if (mode == 1)
                ReplaceFirstInSlot(slot, "*ST1", "*ST3");
            else
                ReplaceFirstInSlot(slot, "*ST3", "*ST1");
        }
    }
    return old;
}

void T2::SetAutoLocationBusy(int value)
{
    AutoLocationBusy = value;
    if (value == 0 && !CanAutoLocate(1))
        SendSlot(Model.SingleModeCommand);
}

// ---- ATR and lock ---------------------------------------------------------------------

void T2::SetAtr(int on, CProgressWnd* progress)
{
    const bool star = Model.ModelId == 0x40001;
    if (on == 1) {
        SetLock(0, progress);
        const CommandSlot& slot = Model.AtrOnCommand;
        if (slot.Length > 0)
            SendCommand(slot.Text, slot.Length, Model.CommandSeparator, 0, progress,
                        Text(star ? kTextAtrOnStar : kTextAtrOn), nullptr, 1, nullptr);
        AtrOn = 1;
    } else {
        const CommandSlot& slot = Model.AtrOffCommand;
        if (slot.Length > 0)
            SendCommand(slot.Text, slot.Length, Model.CommandSeparator, 0, progress,
                        Text(star ? kTextAtrOffStar : kTextAtrOff), nullptr, 1, nullptr);
        AtrOn = 0;
    }
}

int T2::SetLock(int on, CProgressWnd* progress)
{
    LockRequested = on == 1 ? 1 : 0;
    if (on == 1) {
        SetAtr(0, progress);
        return Model.LockOnCommand.Length >= 1 ? LockOn(progress) : 0;
    }
    const CommandSlot& slot = Model.LockOffCommand;
    if (slot.Length < 1)
        return 1;
    return SendCommand(slot.Text, slot.Length, Model.CommandSeparator, 0, progress, Text(kTextLockOff), nullptr, 1,
                       nullptr);
}

int T2::LockOn(CProgressWnd* progress)
{
    if (IsGeoComLockModel(Model.ModelId)) {
        const CString text = Text(kTextLockOn);
        SendText("%R1Q,18007,18007:1\r\n", 0, progress, text);
        // Fine pointing within 0.07 in both axes before locking in.
        Status.ReplyCode = 0;
        SendText("%R1Q,9037,9037:0.07,0.07,0\r\n", 0, progress, text);
        if (Status.ReplyCode.load() == kGeoComNoTarget)
            return 0;
        Status.ReplyStatus = 0;
        Status.ReplyCode = 0;
        // A lock-in without an answer has not locked.
        const int replied = SendText("%R1Q,9013,9013:\r\n", 0, progress, text);
        return replied && Status.ReplyStatus.load() == 0 ? 1 : 0;
    }
    const CommandSlot& slot = Model.LockOnCommand;
    if (slot.Length <= 0)
        return 0;
    return SendCommand(slot.Text, slot.Length, Model.CommandSeparator, Model.LockTimeout, progress,
                       Text(kTextLockOn), nullptr, 1, nullptr);
}

int T2::PollLockStatus()
{
    const CommandSlot& slot = Model.LockStatusCommand;
    int sent = 0;
    if (slot.Length >= 1) {
        sent = SendSlot(slot);
        if (sent && LinkUp.load() == 1)
            GetT2Host()->NotifyMeasuringBar();
    } else if (slot.Length == -1) {
        GetT2Host()->NotifyMeasuringBar();
    }
    // The pole check acts only on an instrument known to have the pole.
    // The status thread does not ask for the feature itself: that request
    // waits long and holds off the port's inactivity notices, so a silent
    // instrument would not be found out.
    if (PoleState.PoleFeature.load() == 1)
        CheckPoleMode();
    return sent;
}

int T2::StopSearch()
{
    const CommandSlot& range = Model.SearchRangeCommand;
    if (range.Length > 0 && SecondPort && SecondPort->IsOpen())
        SendCommandOnSecondPort(range.Text, range.Length, Model.CommandSeparator, 0, nullptr, CString(), nullptr, 1,
                                nullptr);
    if (Model.StopCommand.Length > 0)
        return SendSlot(Model.StopCommand);
    return 0;
}

// ---- Targets --------------------------------------------------------------------------

bool T2::IsSendableName(std::string_view name, CString* messageOut)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || byte < 0x20 || byte == 0x7F) {
            if (messageOut)
                *messageOut = Text(kTextNameNotSendable);
            return false;
        }
    }
    return true;
}

CTargetCollection* T2::GetTargetCollection()
{
    if (m_TargetCollection)
        return m_TargetCollection;
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* store = app ? app->GetSettingsXML() : nullptr;
    return store ? store->GetTargetCollection() : nullptr;
}

bool T2::ReadActiveTarget(int forForesight, T2TargetData* out)
{
    CTargetCollection* targets = GetTargetCollection();
    const CTarget* target = targets ? targets->GetActiveTarget(forForesight, 0) : nullptr;
    if (!target || !out)
        return false;
    out->Name = target->GetName();
    // A target of an instrument family is one of the instrument's own prism
    // types; a family-0 target is defined on the instrument by its values.
    out->BuiltIn = target->GetManufacturer() != vl::targets::kFamilyGeneric ? 1 : 0;
    out->PrismType = target->GetDefine();
    out->Constant = target->GetPrismConstant();
    out->Aperture = target->GetPrismAperture();
    out->ReflectorType = target->GetReflectorType();
    out->Height = target->GetHeight();
    out->IconIndex = target->GetIcon();
    out->EdmMode = target->GetEdmMode();
    return true;
}

int T2::ApplyTarget(int kind, int apply, CProgressWnd* progress)
{
    CurrentTargetKind = kind;
    if (apply != 1)
        return 1;
    if (!IsConnected())
        return 1;
    const int family = GetTargetFamily();
    if (family != 1 && family != 2 && family != 3 && family != 4 && family != 7)
        return 1;
    T2TargetData target;
    if (!ReadActiveTarget(kind == 2 ? 0 : 1, &target))
        return 0;
    if (target.PrismType == vl::targets::kDefineNone)
        return 1;
    const std::uint32_t id = Model.ModelId;
    if (id == 0x40010 || id == 0x40001 || id == 0x40002)
        return ApplyStarTarget(target, progress);
    if (id == 0x10000004)
        return ApplyPathTextTarget(target, progress);
    if (family >= 1 && family <= 3)
        return ApplyGeoComTarget(target, progress);
    return 1;
}

int T2::ApplyStarTarget(const T2TargetData& target, CProgressWnd* progress)
{
    const AppliedTargetRecord now {target.ReflectorType, target.BuiltIn, target.PrismType, target.Constant,
                                   target.Aperture};
    if (now == AppliedTarget)
        return 1;
    AppliedTarget = now;
    const int digit = StateDigit.load();
    const bool bracket = digit != 0;
    const int wait = Model.ReplyTimeout;
    if (bracket)
        SendText("*ST0\r\n", wait, progress, CString());
    std::string command;
    bool composed = false;
    if (Model.ModelId == 0x40002) {
        // The instrument's configuration reply supplies this model's
        // target command; until it has been read there is none.
        composed = ComposeFromReplyFormat(Model.PrismConstantCommand.Text, Model.PrismConstantCommand.Length,
                                          target.Constant, &command);
    } else {
        composed = ComposeCommand(&command, kSlotTextSize, "*/PG %d,%.1f,%.1f\r\n",
                                  target.BuiltIn == 1 ? target.PrismType : 0, target.Constant, target.Aperture);
    }
    int result = 0;
    if (composed) {
        const bool relock = (Model.ModelId == 0x40010 || Model.ModelId == 0x40001) && LockState.load() == 1;
        if (relock) {
            SendText("*TBSP\r\n", wait, progress, CString());
            SendText("*R\r\n", wait, progress, CString());
        }
        Status.ReplyStatus = 0;
        const int replied = SendText(command, wait, progress, L"Setting Default Target...");
        result = replied && Status.ReplyStatus.load() == 0 ? 1 : 0;
        if (relock)
            SendText("*TBON\r\n", 7, progress, CString());
    }
    if (bracket) {
        std::string close;
        ComposeCommand(&close, 16, "*ST%d\r\n", digit);
        SendText(close, wait, progress, CString());
    }
    if (!result)
        AppliedTarget = {};   // not on the instrument: the next application sends again
    return result;
}

int T2::ApplyGeoComTarget(const T2TargetData& target, CProgressWnd* progress)
{
    std::string command;
    if (target.BuiltIn == 1) {
        ComposeCommand(&command, kSlotTextSize, "%%R1Q,17008,17008:%d\r\n", target.PrismType);
        return SendText(command, 0, progress, L"Setting Default Target...");
    }
    std::string name = target.Name.ToAnsi();
    if (name.size() > kTargetNameMax)
        name.resize(kTargetNameMax);
    CString message;
    if (!IsSendableName(name, &message)) {
        SetLastError(T2_ERR_GENERAL, 0);
        GetT2Host()->ShowNotice(Text(kTextInstrumentTitle), message, nullptr);
        return 0;
    }
    Status.ReplyStatus = 0;
    if (!ComposeCommand(&command, kSlotTextSize, "%%R1Q,17032,17032:\"%s\",%.4f,%d,\"Tessarine\"\r\n", name.c_str(),
                        target.Constant * 0.001, target.ReflectorType))
        return 0;
    if (!SendText(command, 0, progress, L"Setting User-Defined Target...") || Status.ReplyStatus.load() != 0)
        return 0;
    ComposeCommand(&command, kSlotTextSize, "%%R1Q,17030,17030:9,\"%s\"\r\n", name.c_str());
    return SendText(command, 0, progress, L"Selecting Target...");
}

int T2::ApplyPathTextTarget(const T2TargetData& target, CProgressWnd* progress)
{
    SendEdmMode();
    const int edm = GetEdmModeIndex();
    if (edm == 2 || edm == 3)
        return 1;
    std::string command;
    if (target.BuiltIn == 1) {
        ComposeCommand(&command, kSlotTextSize, "set/prism_type/%d\r\n", target.PrismType);
        return SendText(command, 0, progress, L"Setting Default Target...");
    }
    if (!SendText("set/prism_type/0\r\n", 0, progress, L"Selecting Target..."))
        return 0;
    ComposeCommand(&command, kSlotTextSize, "set/prism_cons/%.1f\r\n", target.Constant);
    return SendText(command, 0, progress, L"Setting User-Defined Target...");
}

void T2::SetTargetHeight(double metres, int kind)
{
    if (kind != 4 && IsAutoLocationEnabled()) {
        CTH_Data* presets = GetActiveProfile()->GetTargetHeightPresets();
        const int selection = presets->GetSelection() >= 1 ? presets->GetSelection() : 1;
        presets->SetHeight(selection, metres);
        return;
    }
    switch (kind) {
    case 3: m_WorkingProfile->TargetHeightTemp = metres; break;
    case 4: TraverseHeight = metres; break;
    default:
        if (CTargetCollection* targets = GetTargetCollection())
            if (CTarget* target = targets->GetActiveTarget(kind == 2 ? 0 : 1, 0))
                target->SetHeight(metres);
        break;
    }
}

double T2::GetTargetHeight(int kind)
{
    if (kind != 4 && IsAutoLocationEnabled()) {
        const CTH_Data* presets = GetActiveProfile()->GetTargetHeightPresets();
        const int selection = presets->GetSelection() >= 1 ? presets->GetSelection() : 1;
        return presets->GetHeight(selection);
    }
    if (kind == 4)
        return TraverseHeight;
    if (kind < 1 || kind > 3)
        return 0.0;
    // A height read never asks the instrument for the pole feature; the
    // pole counts once it is known to be there.
    if (PoleState.PoleFeature.load() == 1 && IsAutoPoleActive(1))
        return PoleState.PoleHeight.load();
    if (kind == 3)
        return m_WorkingProfile->TargetHeightTemp;
    T2TargetData target;
    return ReadActiveTarget(kind == 2 ? 0 : 1, &target) ? target.Height : 0.0;
}

// ---- Target search --------------------------------------------------------------------

namespace {

constexpr char ETX = '\x03';
constexpr char STX = '\x02';

bool IsGsiSearchModel(std::uint32_t id)
{
    return id == 0x10002 || id == 0x80080004;
}

bool LocksBeforeSearch(std::uint32_t id)
{
    switch (id) {
    case 0x10001: case 0x10002: case 0x20008: case 0x10000002: case 0x10000008: case 0x10000020:
    case 0x10000040: case 0x80080004:
        return true;
    default:
        return false;
    }
}

} // namespace

int T2::SearchTarget(int lockFirst, CProgressWnd* progress, int* cancelledOut, CString* errorTextOut, int direction)
{
    int cancelled = 0;
    if (cancelledOut)
        *cancelledOut = 0;
    if (IsTapeOrFoilEdmMode(GetEdmModeIndex()))
        return 1;
    const int wasContinuous = MeasureModeState.load();
    if (wasContinuous == 1)
        SetInstrumentMeasureMode(0, progress);
    const int result = SearchTargetSteps(lockFirst, progress, &cancelled, errorTextOut, direction);
    if (wasContinuous == 1)
        SetInstrumentMeasureMode(1, progress);
    if (cancelledOut)
        *cancelledOut = cancelled;
    return result;
}

int T2::SearchTargetSteps(int lockFirst, CProgressWnd* progress, int* cancelled, CString* errorTextOut, int direction)
{
    const std::uint32_t id = Model.ModelId;
    const int wasLocked = LockState.load() == 1;
    if (lockFirst == 1 && !wasLocked) {
        if (id == 0x20001) {
            SendText(std::string("T34083") + ETX, 0, progress, Text(kTextLockOn));
            for (int i = 0; i < 3 && LockState.load() != 1; ++i) {
                Sleep(1000);
                PollLockStatus();
            }
        } else if (LocksBeforeSearch(id) && Model.LockOnCommand.Length != 0) {
            SetLock(1, progress);
            Sleep(1000);
            PollLockStatus();
        }
    }
    if (LockState.load() == 1 && !(wasLocked && m_WorkingProfile->GetSearch()->Mode == 64))
        return 1;

    int outcome = kSearchFailed;
    const int composed = ComposeSearch(lockFirst, progress, errorTextOut, direction, &outcome);
    if (outcome == kSearchFound)
        return composed;
    if (outcome == kSearchCompose) {
        SearchActive = 1;
        if (Model.SearchSetupCommand.Length > 0)
            SendCommand(Model.SearchSetupCommand.Text, Model.SearchSetupCommand.Length, Model.CommandSeparator, 0,
                        progress, Text(kTextSearchSetup), cancelled, 1, nullptr);
        const int attempts = Model.SendAttempts;
        if (Model.SearchResend == 1 && attempts > 1)
            Model.SendAttempts = 1;
        int replied = 0;
        if (!*cancelled) {
            Status.ReplyStatus = 0;
            replied = SendCommand(Model.SearchCommand.Text, Model.SearchCommand.Length, Model.CommandSeparator,
                                  Model.SearchTimeout, progress, Text(kTextSearch), cancelled, 1, nullptr);
        }
        Model.SendAttempts = attempts;
        SearchActive = 0;
        if (replied && Status.ReplyStatus.load() == 0 && !*cancelled) {
            StatusPaused = 0;
            if (IsGsiSearchModel(id))
                SetAtr(1, progress);
            else
                SetLock(1, progress);
            return 1;
        }
    } else if (outcome == kSearchUnsupported) {
        AskForSearchSettings(progress);
    }

    // Failure: stop the instrument, and after a failed power search turn it
    // on by 10 degrees, ready for the next search.
    if (!StopSearch()) {
        SetEvent(m_hResponse);
        StopSearch();
    }
    StatusPaused = 0;
    if (IsGeoComRoboticSearchModel(id) && m_WorkingProfile->GetSearch()->Mode == 64)
        TurnBy(direction == 2 ? -10.0 : 10.0, 0.0, 0, progress, nullptr);
    return 0;
}

int T2::ComposeSearch(int lockFirst, CProgressWnd* progress, CString* errorTextOut, int direction, int* outcome)
{
    const std::uint32_t id = Model.ModelId;
    const SearchWindow window = *m_WorkingProfile->GetSearch();
    const int mode = window.Mode;
    *outcome = kSearchCompose;
    auto outOfRange = [&] {
        SetLastError(T2_ERR_GENERAL, 0);
        if (errorTextOut)
            *errorTextOut = Text(kTextSearchWindowOutOfRange);
        *outcome = kSearchFailed;
        return 0;
    };
    auto unsupported = [&] {
        *outcome = kSearchUnsupported;
        return 0;
    };
    // Every value of the window goes into the commands as typed: a value
    // the instrument cannot take (or that does not fit the command) fails
    // the search instead of sending a mangled request.
    if (!InSearchRange(window.RangeHorz) || !InSearchRange(window.RangeVert) || !InSearchRange(window.CenterHorz) ||
        !InSearchRange(window.CenterVert))
        return outOfRange();

    if (IsGeoComRoboticSearchModel(id)) {
        if (lockFirst != 2) {
            Status.ReplyStatus = 0;
            Status.ReplyCode = 0;
            if (LockOn(progress)) {
                *outcome = kSearchFound;
                return 1;
            }
            if (Status.ReplyStatus.load() == 2 && Status.ReplyCode.load() != 0 && errorTextOut)
                GetInstrumentErrorText(id, Status.ReplyCode.load(), errorTextOut);
        }
        const std::string lockOff(Model.LockOffCommand.Text,
                                  static_cast<std::size_t>(std::max(Model.LockOffCommand.Length, 0)));
        const char* prefix =
            lockOff != "%R1Q,9020,9020:0\r\n" ? "%R1Q,18007,18007:1\r\n" : "%R1Q,9020,9020:1\r\n";
        const CProfileT2& profile = *m_WorkingProfile;
        const double nearest = std::isfinite(profile.EdmMin) ? std::max(profile.EdmMin, 0.0) : 0.0;
        const double farthest = std::isfinite(profile.EdmMax) ? std::min(profile.EdmMax, 400.0) : 400.0;
        const double k = kDegreesToRadians;
        bool ok = true;
        switch (mode) {
        case 32:
            ok = ComposeSlot(&Model.SearchSetupCommand, "%s", prefix) &&
                 ComposeSlot(&Model.SearchCommand, "%%R1Q,9029,9029:%f,%f,0\r\n", window.RangeHorz * k,
                             window.RangeVert * k);
            break;
        case 64:
            ok = ComposeSlot(&Model.SearchSetupCommand, "%s%%R1Q,9047,9047:%.0f,%.0f\r\n%%R1Q,9048,9048:1\r\n",
                             prefix, nearest, farthest) &&
                 ComposeSlot(&Model.SearchCommand, "%%R1Q,9051,9051:%s,1\r\n", direction == 1 ? "1" : "-1");
            break;
        case 256:
            ok = ComposeSlot(&Model.SearchSetupCommand,
                             "%s%%R1Q,9047,9047:%.0f,%.0f\r\n%%R1Q,9048,9048:1\r\n%%R1Q,9043,9043:%f,%f,%f,%f,1\r\n",
                             prefix, nearest, farthest, window.CenterHorz * k, window.CenterVert * k,
                             window.RangeHorz * k, window.RangeVert * k) &&
                 ComposeSlot(&Model.SearchCommand, "%%R1Q,9052,9052:\r\n");
            break;
        default:
            return unsupported();
        }
        if (!ok)
            return outOfRange();
        StatusPaused = 1;
        SetAtr(0, progress);
        return 0;
    }
    if (IsGsiSearchModel(id)) {
        if (mode != 32)
            return unsupported();
        if (!ComposeSlot(&Model.SearchSetupCommand, "SET/158/1\r\nPASSWORD\r\nGSI/EXTEND\r\nSET/40/2\r\n") ||
            !ComposeSlot(&Model.SearchCommand, "POSIT/S/%f/%f\r\n", window.RangeHorz, window.RangeVert))
            return outOfRange();
        SetAtr(0, progress);
        return 0;
    }
    if (IsStarModel(id)) {
        bool ok = true;
        if (mode == 32) {
            ok = ComposeSlot(&Model.SearchSetupCommand, "*ST0\r\n*/PA 1,0,%s,%s\r\n",
                             DegreesMinutesSeconds(window.RangeHorz).c_str(),
                             DegreesMinutesSeconds(window.RangeVert).c_str()) &&
                 ComposeSlot(&Model.SearchCommand, "*SJ000000\r\n");
        } else if (mode == 2048 || mode == 8192) {
            ok = ComposeSlot(&Model.SearchSetupCommand, "*ST0\r\n*/PA 2,1,6.0000,6.0000\r\n") &&
                 ComposeSlot(&Model.SearchCommand, "%s",
                             mode == 2048 ? "*SJ101000\r\n" : direction == 1 ? "*SJ001000\r\n" : "*SJ100000\r\n");
        }
        if (!ok)
            return outOfRange();
        StatusPaused = 1;
        return 0;
    }
    if (id == 0x4000010) {
        ComposeSlot(&Model.SearchCommand, "%%R1Q,9029,9029:0.5,0.5,0\r\n");
        return 0;
    }
    if (id == 0x20008 || id == 0x20001) {
        if (mode == 32) {
            std::string setup;
            if (!ComposeCommand(&setup, kSlotTextSize, "ZC4%04.0f%04.0fd%d", window.RangeVert / 2.0,
                                window.RangeHorz / 2.0, 0))
                return outOfRange();
            AppendXorChecksum(&setup);
            setup += id == 0x20008 ? "T31086" : "T34083";
            setup += ETX;
            if (!Model.SearchSetupCommand.Set(setup.data(), static_cast<int>(setup.size())))
                return outOfRange();
            ComposeSlot(&Model.SearchCommand, "C50070%c", ETX);
            if (id == 0x20001)
                ComposeSlot(&Model.StopCommand, "T1C+000+000038%c", ETX);
            Model.SearchResend = 1;
            SearchStartTick = NowMs();
            return 0;
        }
        if (id == 0x20001 && (mode == 1024 || mode == 4096))
            return ComposeMarveskRadioSearch(mode, progress, errorTextOut, outcome);
        return unsupported();
    }
    *outcome = kSearchFailed;
    return 0;
}

int T2::ComposeMarveskRadioSearch(int mode, CProgressWnd* progress, CString* errorTextOut, int* outcome)
{
    CRadio* radio = GetRadio();
    const int kind = radio ? radio->GetKind() : 0;
    Model.SearchResend = 1;
    if (kind == 3) {
        ComposeSlot(&Model.SearchSetupCommand, "%cKt93%c", STX, ETX);
        ComposeSlot(&Model.SearchCommand, "%cO81%c", STX, ETX);
        ComposeSlot(&Model.StopCommand, "%c", ETX);
        return 0;
    }
    const std::string startSearch = std::string(1, STX) + "I1072" + ETX;
    const CommandSlot& window = Model.SearchWindowCommand;
    if (kind == 7) {
        if (window.Length > 0)
            SendCommand(window.Text, window.Length, ETX, 0, progress, CString(), nullptr, 1, nullptr);
        Sleep(1000);
        SendText(startSearch, 0, progress, CString());
        Model.SearchSetupCommand.Length = 0;
        ComposeSlot(&Model.SearchCommand, "C56064%c", ETX);
        ComposeSlot(&Model.StopCommand, "%cKn87%cT30087%c", STX, ETX, ETX);
        return 0;
    }
    // Every other radio sends the search window over the second link.
    if (!SecondPort || !SecondPort->IsOpen()) {
        if (errorTextOut)
            *errorTextOut = Text(kTextNoSecondLink);
        *outcome = kSearchFailed;
        return 0;
    }
    const int inactivity = Port ? Port->InactivitySeconds.load() : 0;
    if (Port)
        Port->InactivitySeconds = 0;
    if (window.Length > 0)
        SendCommandOnSecondPort(window.Text, window.Length, ETX, 0, progress, CString(), nullptr, 1, nullptr);
    Sleep(1000);
    if (Port)
        Port->InactivitySeconds = inactivity;
    Model.SearchSetupCommand.Length = 0;
    ComposeSlot(&Model.StopCommand, "T30087%c", ETX);
    if (mode == 1024) {
        ComposeSlot(&Model.SearchCommand, "ZRC000000075%c", ETX);
        Model.SearchResend = 0;
    } else {
        SendCommandOnSecondPort(startSearch.data(), static_cast<int>(startSearch.size()), ETX, 0, progress,
                                CString(), nullptr, 1, nullptr);
        ComposeSlot(&Model.SearchCommand, "C56064%c", ETX);
    }
    return 0;
}

int T2::AskForSearchSettings(CProgressWnd* progress)
{
    T2Host* host = GetT2Host();
    if (progress)
        progress->Hide();
    int changed = 0;
    if (host->AskYesNo(Text(kTextInstrumentTitle), Text(kTextOpenSearchSettings)) == 1 &&
        GetT2ConfigPages()->OpenSearchPage(*this, host->GetMainWindow()) == IDOK) {
        host->SaveSettings();
        changed = 1;
    }
    if (progress)
        progress->Show();
    return changed;
}

int T2::IsTwoWaySearch()
{
    const CProfileT2* profile = GetProfile();
    const int mode = profile ? profile->Search.Mode : 0;
    return mode == 64 || mode == 8192 ? 1 : 0;
}

int T2::IsSearchSetting64()
{
    const CProfileT2* profile = GetProfile();
    return profile && profile->Search.Mode == 64 ? 1 : 0;
}

int T2::IsTrackingEdmMode(int index) const
{
    return IsEdmModeBuilt(index);
}

int T2::IsTrackingAvailable()
{
    return IsConnected() == 1 && (HasMeasureModes() == 1 || HasTrackPoll() == 1) ? 1 : 0;
}
