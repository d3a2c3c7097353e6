// Operation bodies shared by several receiver drivers, and the small
// helpers of two driver families that others call.
#include "G2SharedBodies.h"

#include "G2Drivers.h"
#include "Encoding.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "UiThread.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <condition_variable>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <string>

namespace {
enum : UINT {
    IDS_START_CALIBRATION = 69920,
    IDS_SHARED_INS_COMPLETE = 69917,
    IDS_SHARED_CANCEL_CALIBRATION = 76700,
    IDS_SHARED_INS_SHAKE = 76701,
    IDS_SHARED_INS_PRESS_START = 76702,
    IDS_SHARED_INS_QUADRANTS = 76703,
    IDS_SHARED_FIELD_REFUSED = 76704
};
}

int ShutdownStopOutputs(G2Base& driver, int stopOutputs, int /*powerOff*/)
{
    if (stopOutputs != 1)
        return 1;
    return driver.StopDataOutput() == 1 ? 1 : 0;
}

int GetLoggingStatusFromFiles(G2Base& driver, CString& fileName, int& /*value*/)
{
    const int listed = driver.ListFiles();
    if (listed == 1) {
        fileName.Empty();
        driver.GetFileList().GetCurrentFile(fileName);
    }
    return listed;
}

void TextPortSettings(G2Base& driver)
{
    CGPSSerial* port = driver.GetPort();
    port->PostWriteDelay = 0.0;
    port->PostWriteDelayOn = 0;
    port->InactivitySeconds = 5;
    port->InactivityNotices = 1;
}

int SendCommandLine(G2Base& driver, const char* text, int length, int timeoutSeconds, int tries, int delayMs,
                    bool secret)
{
    // A length counts that many bytes (a text may hold zeros); 0 reads up
    // to the zero, never past the buffer's limit.
    const std::size_t size = !text ? 0
                             : length > 0 ? static_cast<std::size_t>(length)
                                          : ::strnlen(text, kMaxCommandLine + 1);
    if (size > static_cast<std::size_t>(kMaxCommandLine))
        return G2Base::VERDICT_REFUSED;
    std::string line(text ? text : "", size);
    line += "\r\n";
    return driver.SendCommand(line.c_str(), 0, timeoutSeconds, tries, delayMs, secret);
}

int SendGreisCommand(G2Base& driver, const char* text, int timeoutSeconds, int tries, int delayMs, bool secret)
{
    const std::size_t size = text ? ::strnlen(text, kMaxCommandLine + 1) : 0;
    if (size > static_cast<std::size_t>(kMaxCommandLine))
        return G2Base::VERDICT_REFUSED;
    std::string line(text ? text : "", size);
    line += "\n\r";
    return driver.SendCommand(line.c_str(), 0, timeoutSeconds, tries, delayMs, secret);
}

namespace {
// Two decimal digits at the position; -1 when the text is shorter or they
// are no digits.
int TwoDigits(LPCTSTR text, int at)
{
    for (int i = 0; i <= at + 1; ++i)
        if (text[i] == 0)
            return -1;
    if (text[at] < L'0' || text[at] > L'9' || text[at + 1] < L'0' || text[at + 1] > L'9')
        return -1;
    return (text[at] - L'0') * 10 + (text[at + 1] - L'0');
}
} // namespace

COleDateTime ParseNmeaDateTime(LPCTSTR dateText, LPCTSTR timeText)
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const bool nowValid = now.GetStatus() == COleDateTime::valid;
    const int nowYear = nowValid ? now.GetYear() : -1, nowMonth = nowValid ? now.GetMonth() : -1,
              nowDay = nowValid ? now.GetDay() : -1;
    int year = nowYear, month = nowMonth, day = nowDay;
    if (dateText && TwoDigits(dateText, 4) >= 0 && TwoDigits(dateText, 0) >= 0 && TwoDigits(dateText, 2) >= 0) {
        day = TwoDigits(dateText, 0);
        month = TwoDigits(dateText, 2);
        year = TwoDigits(dateText, 4) + 2000;
    }
    if (year < 1970 || year > 2038)
        year = nowYear;
    if (month < 1 || month > 12)
        month = nowMonth;
    if (day < 1 || day > 31)
        day = nowDay;
    COleDateTime result;
    const int hour = timeText ? TwoDigits(timeText, 0) : -1, minute = timeText ? TwoDigits(timeText, 2) : -1,
              second = timeText ? TwoDigits(timeText, 4) : -1;
    if (hour < 0 || minute < 0 || second < 0 || result.SetDateTime(year, month, day, hour, minute, second) != 0)
        result.SetStatus(COleDateTime::invalid);
    return result;
}

int SharedGetTilt(G2Base& driver, int& on)
{
    CGPSConfig* config = driver.GetConfig();
    on = config ? config->GetActiveProfile()->Tilt.Enable : 0;
    return 1;
}

CString SharedStartCalibrationCaption() { return CString(CLoadStr(IDS_START_CALIBRATION)); }

CString SharedCancelCalibrationCaption() { return CString(CLoadStr(IDS_SHARED_CANCEL_CALIBRATION)); }

int SharedRoverLinkInfoMask(G2Base& driver)
{
    CVLBaseApp* app = GetVLBaseApp();
    CGPSConfig* config = driver.GetConfig();
    const int kind = app ? app->GetInstrumentType() : config ? config->CopyActiveProfile()->Mode : 0;
    return kind == G2Base::KIND_ROVER ? 0x64 : 0;
}

int HandleInsNaviRecord(G2Base& driver, LPCTSTR line, const InsNaviStyle& style, InsTiltState& state)
{
    double latitude = 0.0, longitude = 0.0, height = 0.0, angleX = 0.0, angleY = 0.0, heading = 0.0;
    unsigned flags = 0;
    if (!G2Base::GetFieldDouble(line, 3, latitude) || !G2Base::GetFieldDouble(line, 4, longitude) ||
        !G2Base::GetFieldDouble(line, 5, height) || !G2Base::GetFieldDouble(line, 9, angleX) ||
        !G2Base::GetFieldDouble(line, 10, angleY) || !G2Base::GetFieldDouble(line, 11, heading) ||
        !G2Base::GetFieldUInt(line, 20, flags))
        return 0;
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    CGPSConfig* config = driver.GetConfig();
    const std::shared_ptr<const structProfileG2> profile =
        config ? config->CopyActiveProfile() : std::make_shared<const structProfileG2>();
    const bool tiltOn = profile->Tilt.Enable == 1;
    state.solutionRecords = (flags & 0x400) ? state.solutionRecords + 1 : 0;
    G2DataPosition& pos = driver.GetWorkingData().m_Position;
    if ((flags & 0x400) && tiltOn && state.solutionRecords >= style.firstSolutionRecord) {
        pos.m_CompensationStatus = 0;
        pos.SetPrecision(latitude, longitude, height, 0, 0.0, 0.0, 0.0);
        const int check = driver.IsTiltOffsetScreenActive() ? 0 : profile->Tilt.TiltReject;
        pos.SetTilt(2, style.angleSign * angleX * kDegrees, style.angleSign * angleY * kDegrees, check,
                    profile->Tilt.TiltRejectValue);
        pos.SetAzimuth(heading * kDegrees + style.azimuthOffset);
        pos.SetMessage(CString(CLoadStr(IDS_SHARED_INS_COMPLETE)));
        state.navigating = 1;
    } else {
        pos.m_TiltAngleX = 0.0;
        pos.m_TiltAngleY = 0.0;
        pos.m_TiltValid = 0;
        pos.m_Azimuth = 0.0;
        pos.m_AzimuthValid = 0;
        pos.m_CompensatedValid = 0;
        // While a calibration runs its own progress message stays; the
        // start hint is shown only when none runs.
        const CString startHint = CString(CLoadStr(IDS_SHARED_INS_PRESS_START));
        if (flags & 0x1) {
            pos.m_CompensationStatus = 0x400;
            pos.SetMessage(state.calibrating ? CString(CLoadStr(IDS_SHARED_INS_SHAKE)) : startHint);
        } else if (flags & 0x8) {
            pos.m_CompensationStatus = 0x20;
        } else if (flags & (0x10 | 0x10000)) {
            pos.m_CompensationStatus = 0x10;
        } else if (flags & 0x4) {
            pos.m_CompensationStatus = 0x200;
        } else {
            pos.m_CompensationStatus = 1;
            if (!state.calibrating)
                pos.SetMessage(startHint);
        }
        state.navigating = 0;
    }
    driver.CommitPosition(1, 1);
    return 1;
}

int HandleInsCalibrationRecord(G2Base& driver, LPCTSTR line, InsTiltState& state)
{
    if (std::wcsstr(line, L"$INS.CAL,OK")) {
        state.calibrating = 0;
        return INS_CAL_DONE;
    }
    double first = 0.0, last = 0.0;
    int quadrant = 0, progress[4] = {};
    if (!G2Base::GetFieldDouble(line, 2, first) || !G2Base::GetFieldInt(line, 3, quadrant) ||
        !G2Base::GetFieldInt(line, 4, progress[0]) || !G2Base::GetFieldInt(line, 5, progress[1]) ||
        !G2Base::GetFieldInt(line, 6, progress[2]) || !G2Base::GetFieldInt(line, 7, progress[3]) ||
        !G2Base::GetFieldDouble(line, 8, last))
        return INS_CAL_IGNORED;
    // A quadrant's progress is a share that doubles to a percentage; a value
    // outside 0 to 100 is garbled (and would overflow the sum and doubling).
    for (int value : progress)
        if (value < 0 || value > 100)
            return INS_CAL_IGNORED;
    LPCTSTR marks[4];
    for (int i = 0; i < 4; ++i)
        marks[i] = i == quadrant ? L">" : L" ";
    state.progressSum = progress[0] + progress[1] + progress[2] + progress[3];
    CString message;
    message.Format(CString(CLoadStr(IDS_SHARED_INS_QUADRANTS)), marks[0], progress[0] * 2, marks[1], progress[1] * 2,
                   marks[2], progress[2] * 2, marks[3], progress[3] * 2);
    driver.GetWorkingData().m_Position.SetMessage(message);
    return INS_CAL_PROGRESS;
}

CString& G2Base::BytesToText(CString& out, const BYTE* bytes, int offset, int count)
{
    out.Empty();
    if (!bytes || offset < 0 || count <= 0)
        return out;
    int n = 0;
    while (n < count && bytes[offset + n] != 0)
        ++n;
    out = CString::FromLatin1(std::string_view(reinterpret_cast<const char*>(bytes + offset), static_cast<size_t>(n)));
    return out;
}

int G2TBD900::RateCodeToFrequencyCode(int code)
{
    switch (code) {
    case 1: return 13;
    case 2: return 1;
    case 4: return 2;
    case 8: return 11;
    case 0x10: return 3;
    case 0x20: return 4;
    case 0x40: return 5;
    case 0x80: return 6;
    case 0x100: return 12;
    case 0x200: return 7;
    case 0x400: return 8;
    case 0x80000: return 9;
    case 0x200000: return 10;
    default: return 0;
    }
}

int G2Thales::SendTextLine(const char* text, int timeoutSeconds)
{
    const std::string line = std::string(text ? text : "") + "\r\n";
    return SendCommand(line.c_str(), 0, timeoutSeconds, 1, 1000);
}

COleDateTime G2Thales::ParseDateTime(LPCTSTR dateText, LPCTSTR timeText)
{
    auto two = [](LPCTSTR text, int at) {
        if (!text)
            return -1;
        for (int i = 0; i < at + 2; ++i)
            if (text[i] == 0)
                return -1;
        if (text[at] < L'0' || text[at] > L'9' || text[at + 1] < L'0' || text[at + 1] > L'9')
            return -1;
        return (text[at] - L'0') * 10 + (text[at + 1] - L'0');
    };
    const int day = two(dateText, 0), month = two(dateText, 2), year = two(dateText, 4);
    const int hour = two(timeText, 0), minute = two(timeText, 2), second = two(timeText, 4);
    COleDateTime result;
    if (day < 0 || month < 0 || year < 0 || hour < 0 || minute < 0 || second < 0 ||
        result.SetDateTime(2000 + year, month, day, hour, minute, second) != 0)
        result.SetStatus(COleDateTime::invalid);
    return result;
}

double NmeaTextToDegrees(LPCTSTR text, LPCTSTR hemisphere)
{
    if (!text || !*text)
        return 0.0;
    const std::wstring t(text);
    const std::size_t dot = t.find(L'.');
    const std::size_t whole = dot == std::wstring::npos ? t.size() : dot;
    if (whole < 2)
        return 0.0;
    double degrees = 0.0, minutes = 0.0;
    if (!vl::num::ParseDouble(t.substr(0, whole - 2).empty() ? L"0" : t.substr(0, whole - 2).c_str(), degrees) ||
        !vl::num::ParseDouble(t.substr(whole - 2).c_str(), minutes))
        return 0.0;
    double value = degrees + minutes / 60.0;
    if (hemisphere && (hemisphere[0] == L'S' || hemisphere[0] == L'W'))
        value = -value;
    return value;
}

double DmsTextToDegrees(LPCTSTR text)
{
    if (!text)
        return 0.0;
    std::wstring t(text);
    double sign = 1.0;
    if (!t.empty() && (t[0] == L'N' || t[0] == L'S' || t[0] == L'E' || t[0] == L'W')) {
        sign = t[0] == L'S' || t[0] == L'W' ? -1.0 : 1.0;
        t.erase(0, 1);
    }
    double parts[3] = {};
    int found = 0;
    std::wstring current;
    auto flush = [&] {
        if (current.empty())
            return;
        if (found < 3 && vl::num::ParseDouble(current.c_str(), parts[found]))
            ++found;
        current.clear();
    };
    for (wchar_t c : t) {
        if (c == L'o' || c == L'\'' || c == L'd' || c == L'm' || c == L's')
            flush();
        else if (c != L' ')
            current += c;
    }
    flush();
    if (found < 3)
        return 0.0;
    return sign * (parts[0] + parts[1] / 60.0 + parts[2] / 3600.0);
}

COleDateTime DateTimeFromNmeaTexts(LPCTSTR dateText, LPCTSTR timeText)
{
    if (dateText && *dateText)
        return G2Thales::ParseDateTime(dateText, timeText);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    CString today;
    today.Format(L"%02d%02d%02d", now.GetDay(), now.GetMonth(), now.GetYear() % 100);
    return G2Thales::ParseDateTime(today, timeText);
}

namespace {
std::string ListenerUtf8(const char* text) { return vl::enc::ToUtf8(std::wstring(ProfileText(text).GetString())); }
} // namespace

int ListenerSetupInternetLink(G2Base& driver)
{
    driver.SetDataLinkSetUp(0);
    CGPSConfig* config = driver.GetConfig();
    if (!config)
        return 0;
    const auto profile = config->CopyActiveProfile();
    if (profile->Correction.Mode != G2Base::LINK_INTERNET)
        return 0;
    GnssServices::Get().SetWaitStatus(L"Testing internet connection");
    G2Internet* internet = driver.GetInternet();
    if (profile->Internet.DataPort != 0) {
        internet->SetRelayMode(G2Internet::RELAY_PORT);
        internet->SetLinkOptions(profile->Internet.DataPort, profile->Correction.Port.Baud, 8, 1, 0);
    } else {
        internet->SetRelayMode(G2Internet::RELAY_WRITE_DATA);
    }
    int result = 0;
    if (profile->Internet.Mode == G2Internet::SERVICE_TCP_CLIENT) {
        const auto& n = profile->Network;
        result = internet->SetTcpClient(ListenerUtf8(n.IPAddress).c_str(), n.Port, ListenerUtf8(n.Username).c_str(),
                                        ListenerUtf8(n.Password).c_str(), n.NMEA) == 1 &&
                         internet->Start(G2Internet::SERVICE_TCP_CLIENT) == 1
                     ? 1
                     : 0;
    } else if (profile->Internet.Mode == G2Internet::SERVICE_NTRIP_CLIENT) {
        result = internet->GetSourceTable(ListenerUtf8(profile->NTRIP.IPAddress).c_str(), profile->NTRIP.Port,
                                          driver.GetSourceTable(), nullptr, nullptr) == 1
                     ? 1
                     : 0;
    }
    driver.SetDataLinkSetUp(1);
    return result;
}

int ListenerConnectNtrip(G2Base& driver, LPCTSTR mountPoint, int sendNmea)
{
    CGPSConfig* config = driver.GetConfig();
    if (!config)
        return 0;
    const auto profile = config->CopyActiveProfile();
    if (profile->Correction.Mode != G2Base::LINK_INTERNET)
        return 1;
    G2Internet* internet = driver.GetInternet();
    internet->RemoveAllNtripClients();
    const std::string mount = vl::enc::ToUtf8(std::wstring(mountPoint ? mountPoint : L""));
    const auto& c = profile->NTRIP;
    if (internet->AddNtripClient(ListenerUtf8(c.IPAddress).c_str(), c.Port, mount.c_str(), ListenerUtf8(c.Username).c_str(),
                                 ListenerUtf8(c.Password).c_str(), sendNmea ? 1 : 0, 1.0, 1, 3, 1) != 1)
        return 0;
    return internet->Start(G2Internet::SERVICE_NTRIP_CLIENT) == 1 ? 1 : 0;
}

void TakeHemisphereIdentity(LPCTSTR line, G2DataHardware& hardware, G2DataLBandInfo& lband)
{
    static const int kFields[] = {2, 4, 5, 8, 9};
    for (int i = 0; i < 5; ++i) {
        CString value;
        G2ReplyFields::GetField(line, kFields[i], value);
        hardware.m_GroupB[i] = value;
    }
    lband.m_T4 = hardware.m_GroupB[0];
}

bool IsCommandFieldText(LPCTSTR text)
{
    for (LPCTSTR c = text; c && *c; ++c)
        if (*c < 0x20 || *c == 0x7F || *c == L',' || *c == L'*' || *c == L'$' || *c == L'|')
            return false;
    return true;
}

bool CheckCommandFields(std::initializer_list<std::pair<LPCTSTR, UINT>> fields)
{
    for (const auto& field : fields) {
        if (IsCommandFieldText(field.first))
            continue;
        CString message;
        message.Format(CString(CLoadStr(IDS_SHARED_FIELD_REFUSED)), static_cast<LPCTSTR>(CString(CLoadStr(field.second))));
        GnssServices::Get().SetWaitError(message);
        return false;
    }
    return true;
}

bool CheckCasterFields(const structProfileG2& profile, LPCTSTR mountPoint)
{
    const auto& caster = profile.NTRIP;
    return CheckCommandFields({{ProfileText(caster.IPAddress), IDS_CMDFIELD_CASTER_HOST},
                               {mountPoint ? mountPoint : L"", IDS_CMDFIELD_MOUNT},
                               {ProfileText(caster.Username), IDS_CMDFIELD_CASTER_USER},
                               {ProfileText(caster.Password), IDS_CMDFIELD_CASTER_PASSWORD}});
}

void RunOnUiThreadAndWait(const std::function<void()>& function)
{
    if (vl::ui::IsUiThread()) {
        function();
        return;
    }
    std::mutex lock;
    std::condition_variable ran;
    bool done = false;
    const bool posted = vl::ui::PostToUiThread([&] {
        function();
        std::lock_guard<std::mutex> guard(lock);
        done = true;
        ran.notify_all();
    });
    if (!posted)
        return;
    std::unique_lock<std::mutex> guard(lock);
    ran.wait(guard, [&] { return done; });
}

bool IsPartialFrameStart(const BYTE* at, unsigned left, std::string_view start)
{
    return left > 0 && left < start.size() && std::memcmp(at, start.data(), left) == 0;
}

namespace {
const char* const kNmeaTalkers[] = {"$GP", "$GN", "$GL", "$GA", "$BD", "$GB"};
}   // namespace

bool IsNmeaTalkerStart(const BYTE* at)
{
    for (const char* talker : kNmeaTalkers)
        if (std::memcmp(at, talker, 3) == 0)
            return true;
    return false;
}

bool IsPartialNmeaTalkerStart(const BYTE* at, unsigned left)
{
    for (const char* talker : kNmeaTalkers)
        if (IsPartialFrameStart(at, left, talker))
            return true;
    return false;
}
