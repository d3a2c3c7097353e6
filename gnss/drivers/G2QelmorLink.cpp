// The Qelmor driver's correction link and reference station: the receiver's
// internal modem and radio through "$$" frames, a receiver port, the
// controller's internet connection, and the rover and reference-station
// modes through NovAtel-style lines or data-collector records.
#include "G2Qelmor.h"

#include "G2CHC.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LinkClock.h"
#include "LoadStr.h"
#include "Encoding.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kLinkPort = 2, kLinkRadio = 4, kLinkModem = 8, kLinkInternet = 1024;

constexpr UINT IDS_READING_RADIO = 15143;
constexpr UINT IDS_WRITING_RADIO = 15144;
constexpr UINT IDS_SETTING_FORMAT = 15150;
constexpr UINT IDS_STATION_ID_RANGE = 72058;
constexpr UINT IDS_CONFIGURING_GPRS = 72480;
constexpr UINT IDS_TESTING_INTERNET = 72481;
constexpr UINT IDS_APN_TOO_LONG = 72482;
constexpr UINT IDS_MOUNT_TOO_LONG = 72483;
constexpr UINT IDS_CREDENTIALS_TOO_LONG = 72484;
constexpr UINT IDS_HOST_TOO_LONG = 72485;
constexpr UINT IDS_LOGIN_TOO_LONG = 72486;

void QmStatus(UINT id)
{
    GnssServices::Get().SetWaitStatus(CString(CLoadStr(id)));
}

void QmRefuse(UINT id)
{
    GnssServices::Get().SetWaitError(CString(CLoadStr(id)));
}

void QmPutBe16(BYTE* out, int value)
{
    out[0] = BYTE((value >> 8) & 0xFF);
    out[1] = BYTE(value & 0xFF);
}

bool QmDigits(const std::string& text, std::size_t count)
{
    if (text.size() != count)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The text zero-padded into its field; false when it does not fit.
bool QmPutField(BYTE* out, const std::string& text, std::size_t size)
{
    if (text.size() > size)
        return false;
    std::memcpy(out, text.data(), text.size());
    return true;
}

std::string QmUtf8(LPCTSTR text)
{
    return text ? vl::enc::ToUtf8(std::wstring(text)) : std::string();
}

}   // namespace

// ---- Frames ----

bool G2Qelmor::BuildModemConnectionBody(const ModemConnection& s, BYTE out[kModemConnectionBody], CString& error)
{
    std::memset(out, 0, kModemConnectionBody);
    const std::string credentials = G2Internet::Base64Encode(s.User + ":" + s.Password);
    // Each value goes whole or not at all: a cut host, mount point or
    // credential can never connect.
    const struct {
        const std::string& Text;
        int At;
        std::size_t Size;
        UINT Refusal;
    } fields[] = {{s.Apn, 29, kModemFieldSize, IDS_APN_TOO_LONG},
                  {credentials, 59, kModemFieldSize, IDS_CREDENTIALS_TOO_LONG},
                  {s.MountPoint, 89, kModemFieldSize, IDS_MOUNT_TOO_LONG},
                  {s.Host, 120, kModemHostSize, IDS_HOST_TOO_LONG}};
    for (const auto& f : fields) {
        if (!QmPutField(out + f.At, f.Text, f.Size)) {
            std::memset(out, 0, kModemConnectionBody);
            error = CString(CLoadStr(f.Refusal));
            return false;
        }
    }
    out[0] = BYTE(s.Mode);
    if (QmDigits(s.UserId, 7) && QmDigits(s.StationId, 3)) {
        QmPutBe16(out + 2, std::stoi(s.UserId.substr(0, 4)));
        out[4] = BYTE(std::stoi(s.UserId.substr(4)) & 0xFF);
        out[5] = BYTE(std::stoi(s.StationId) & 0xFF);
    }
    QmPutBe16(out + 10, s.Port);
    out[119] = 1;
    return true;
}

// ---- Internal modem ----

int G2Qelmor::QueryModemLogin()
{
    Pause(1000);
    return SendOwnFrame("GA", nullptr, 0, -1, 5, 1000);
}

int G2Qelmor::SetModemLogin()
{
    const auto profile = Profile();
    const std::string user = profile->GSM.Username, password = profile->GSM.Password;
    BYTE body[kModemLoginBody] = {};
    if (!QmPutField(body, user, 50) || !QmPutField(body + 50, password, 50)) {
        QmRefuse(IDS_LOGIN_TOO_LONG);
        return 1;
    }
    Pause(1000);
    return SendOwnFrame("GA", body, kModemLoginBody, -1, 5, 1000, true);
}

int G2Qelmor::QueryModemConnection()
{
    Pause(1000);
    return SendOwnFrame("GC", nullptr, 0, -1, 5, 1000);
}

int G2Qelmor::SetModemConnection(int mode, const std::string& userId, const std::string& stationId,
                                 const std::string& mountPoint)
{
    const auto profile = Profile();
    ModemConnection s;
    s.Mode = mode;
    s.UserId = userId;
    s.StationId = stationId;
    s.Apn = profile->GSM.APN;
    s.User = profile->NTRIP.Username;
    s.Password = profile->NTRIP.Password;
    s.MountPoint = mountPoint;
    s.Port = mode == 1 ? profile->intRTK.Port : profile->NTRIP.Port;
    s.Host = mode == 1 ? profile->intRTK.IPAddress : profile->NTRIP.IPAddress;
    BYTE body[kModemConnectionBody];
    CString error;
    if (!BuildModemConnectionBody(s, body, error)) {
        GnssServices::Get().SetWaitError(error);
        return 1;
    }
    Pause(1000);
    // The body carries the NTRIP credentials.
    return SendOwnFrame("GC", body, kModemConnectionBody, -1, 5, 1000, true);
}

int G2Qelmor::SetModemPower(int on)
{
    const BYTE body = on ? 1 : 0;
    return SendOwnFrame("GK", &body, 1, -1, 1, 1000);
}

int G2Qelmor::TestModem()
{
    return SendOwnFrame("GT", nullptr, 0, -1, 1, 1000);
}

int G2Qelmor::RequestModemSourceTable()
{
    m_SourceTable.RemoveAll();
    return SendOwnFrame("GB", nullptr, 0, 45, 1, 1000);
}

int G2Qelmor::SelectModemMountpoint(const std::string& mountPoint)
{
    BYTE body[1 + kModemFieldSize] = {};
    if (!QmPutField(body + 1, mountPoint, kModemFieldSize)) {
        QmRefuse(IDS_MOUNT_TOO_LONG);
        return 1;
    }
    return SendOwnFrame("GB", body, 1 + kModemFieldSize, -1, 1, 1000);
}

int G2Qelmor::SendModemCorrections(const BYTE* bytes, int n)
{
    if (n < 0 || n > kMaxModemCorrections || (n > 0 && !bytes))
        return 0;
    BYTE body[1 + kMaxModemCorrections];
    body[0] = 2;
    if (n > 0)
        std::memcpy(body + 1, bytes, std::size_t(n));
    WriteOwnFrame("GI", body, n + 1);
    return 1;
}

// The internet service hands over up to 1000 bytes at a time: a delivery
// longer than one frame holds goes in several frames instead of being lost.
int G2Qelmor::WriteCorrections(const void* bytes, int length)
{
    if (length < 0 || (length > 0 && !bytes))
        return 0;
    const BYTE* p = static_cast<const BYTE*>(bytes);
    for (int at = 0; at < length; at += kMaxModemCorrections)
        if (SendModemCorrections(p + at, std::min(kMaxModemCorrections, length - at)) != 1)
            return 0;
    return 1;
}

// ---- Internal radio ----

int G2Qelmor::WriteRadioSettings(const DeviceBlock& block)
{
    const DeviceBlock current = GetDeviceInfo();
    if (std::memcmp(block.data() + RADIO_MODE, current.data() + RADIO_MODE, 5) == 0)
        return 1;
    SetDeviceInfo(block);
    const BYTE body[7] = {block[RADIO_MODE], block[RADIO_SOURCE], 0xFF, block[RADIO_CHANNEL],
                          block[RADIO_POWER],  block[RADIO_RATE],   0xFF};
    const int result = SendOwnFrame("VC", body, 7, -1, 3, 1000);
    Pause(8000);
    return result == 0 ? 1 : 0;
}

void G2Qelmor::RebuildRadioChoices(const DeviceBlock& block)
{
    G2DataRadioConfig& rc = m_RadioConfig;
    rc.m_Channels.RemoveAll();
    for (int i = 0; i < 16; ++i) {
        CString name;
        name.Format(L"%d", i);
        rc.AddChannel(i, name, 0.0, 0);
    }
    rc.SelectChannel(block[RADIO_CHANNEL]);
    rc.m_LinkRates.RemoveAll();
    G2DataRadioConfig::AddValue(rc.m_LinkRates, 2, L"9600");
    G2DataRadioConfig::AddValue(rc.m_LinkRates, 1, L"19200");
    rc.m_LinkRates.SelectByValue(block[RADIO_RATE]);
    rc.m_Powers.RemoveAll();
    G2DataRadioConfig::AddValue(rc.m_Powers, 0x80, L"Low");
    G2DataRadioConfig::AddValue(rc.m_Powers, 0x81, L"Medium");
    G2DataRadioConfig::AddValue(rc.m_Powers, 0x82, L"High");
    rc.m_Powers.SelectByValue(block[RADIO_POWER]);
}

// ---- Link set-up ----

int G2Qelmor::PrepareLinkPort()
{
    switch (ModelCode()) {
    case 0x80000020: {
        const BYTE record[8] = {2, 6, 1, 7, 0, 0, 0, 0};
        return SendApplicationFile(record, 8);
    }
    case 0x80480001:
        return SendNovatelCommand("com com3 115200 n 8 1 n");
    case 0x80480008:
        return 0;
    default: {
        const BYTE record[8] = {2, 6, 1, 4, 0, 0, 0, 0};
        return SendApplicationFile(record, 8);
    }
    }
}

int G2Qelmor::SetupControllerInternet()
{
    const auto profile = Profile();
    m_Internet.SetRelayMode(InternetDeliveryMode(profile->Model) == 4 ? G2Internet::RELAY_CORRECTIONS
                                                                        : G2Internet::RELAY_WRITE_DATA);
    if (profile->Internet.Mode == 4) {
        const auto& net = profile->Network;
        if (m_Internet.SetTcpClient(net.IPAddress, net.Port, net.Username, net.Password, net.NMEA) != 1)
            return 0;
        return m_Internet.Start(4) == 1 ? 1 : 0;
    }
    if (profile->Internet.Mode == 8) {
        QmStatus(IDS_TESTING_INTERNET);
        return m_Internet.GetSourceTable(profile->NTRIP.IPAddress, profile->NTRIP.Port, &m_SourceTable, nullptr,
                                         nullptr) == 1
                   ? 1
                   : 0;
    }
    return 1;
}

int G2Qelmor::ModemChain(int kind, int& errors)
{
    const auto profile = Profile();
    m_SourceTable.RemoveAll();
    QmStatus(IDS_CONFIGURING_GPRS);
    if (QueryModemLogin() != 0 || SetModemLogin() != 0 || QueryModemConnection() != 0) {
        ++errors;
        return 0;
    }
    int failed = 0;
    if (profile->Mobile.Mode == 8) {
        failed = SetModemConnection(0, "", "", " ") != 0;
    } else if (profile->Mobile.Mode == 4096) {
        const BYTE port = BYTE(m_LinkPortIndex);
        const BYTE gga[6] = {7, 4, 6, port, 3, 0};
        const BYTE off[6] = {7, 4, 0xFF, port, 0, 0};
        failed = SendApplicationFile(kind == 1 ? gga : off, 6) != 0;
        failed += SetModemConnection(1, profile->intRTK.UserID, profile->intRTK.StationID, " ") != 0;
    } else {
        failed = 1;
    }
    if (failed == 0 && SetModemPower(1) != 0)
        failed = 1;
    if (failed != 0) {
        ++errors;
        return 0;
    }
    return 1;
}

int G2Qelmor::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    const auto profile = Profile();
    const unsigned model = profile->Model;
    const int link = profile->Correction.Mode;
    int errors = 0;
    m_Port.InactivityNotices = 0;
    StopDataOutput();
    if (PrepareLinkPort() != 0)
        ++errors;
    m_LinkPortIndex = 1;
    DeviceBlock block = GetDeviceInfo();
    if (mode == 1)
        block[RADIO_MODE] = 1;
    else if (mode == 2)
        block[RADIO_MODE] = 0;
    auto setPortName = [this](const char* name) {
        std::lock_guard<std::mutex> guard(m_StateLock);
        m_NovatelPortName = name;
    };
    switch (link) {
    case kLinkPort:
        block[RADIO_SOURCE] = 2;
        if (model == 0x80480001)
            setPortName("com3");
        else if (model == 0x80480008)
            setPortName("com2");
        break;
    case kLinkRadio:
        block[RADIO_SOURCE] = 0;
        if (mode == 3) {
            QmStatus(IDS_READING_RADIO);
            if (WriteRadioSettings(block) != 1)
                ++errors;
            if (SendOwnFrame("VC", nullptr, 0, -1, 3, 1000) != 0)
                ++errors;
            block = GetDeviceInfo();
            RebuildRadioChoices(block);
        } else if (mode == 4) {
            QmStatus(IDS_WRITING_RADIO);
            const G2DataRadioConfig& rc = m_RadioConfig;
            block[RADIO_CHANNEL] = BYTE(std::max(0, rc.GetSelectedChannel()));
            block[RADIO_POWER] = BYTE(rc.m_Powers.GetSelectedValue(block[RADIO_POWER]));
            block[RADIO_RATE] = BYTE(rc.m_LinkRates.GetSelectedValue(block[RADIO_RATE]));
        }
        break;
    case kLinkModem:
        block[RADIO_SOURCE] = 1;
        setPortName("com2");
        break;
    case kLinkInternet:
        block[RADIO_SOURCE] = 2;
        if (SetupControllerInternet() != 1)
            ++errors;
        break;
    default:
        break;
    }
    if (WriteRadioSettings(block) != 1)
        ++errors;
    if (link == kLinkModem)
        ModemChain(mode, errors);
    if (errors == 0 && (mode == 1 || mode == 2)) {
        QmStatus(IDS_SETTING_FORMAT);
        const ProfileReference& r = profile->Reference;
        const int result = mode == 1 ? SetRoverMode(profile->Correction.Message)
                                     : SetBaseMode(r.Latitude, r.Longitude, r.Height, r.ID,
                                                   profile->Correction.Message);
        if (result != 1)
            ++errors;
    }
    StartDataOutput();
    m_LinkActive = 1;
    m_DataLinkSetUp = 1;
    m_Port.InactivityNotices = 1;
    return errors == 0 ? 1 : 0;
}

int G2Qelmor::StopDataLink()
{
    m_Internet.Close();
    if (Model().LinkModes & kLinkModem)
        SetModemConnection(0, "", "", " ");
    if (Profile()->Correction.Mode == kLinkModem)
        SetModemPower(0);
    m_LinkActive = 0;
    m_DataLinkSetUp = 0;
    return 1;
}

// ---- Source table and NTRIP ----

int G2Qelmor::GetNtripSourceTable(int argument)
{
    (void)argument;
    const auto profile = Profile();
    if (profile->Correction.Mode == kLinkInternet)
        return ChcGetNtripSourceTable(*this);
    if (profile->Correction.Mode != kLinkModem)
        return 1;
    if (m_SourceTable.GetCount() > 0)
        return 1;
    const unsigned model = profile->Model;
    StopDataOutput();
    m_Port.InactivityNotices = 0;
    SetModemPower(0);
    Pause(12000);
    SetModemPower(1);
    if (model == 0x80480001 || model == 0x80840001) {
        Pause(8000);
        SetModemConnection(0, "", "", "test");
    }
    bool ok = true;
    if (model != 0x80840001) {
        ok = false;
        for (int i = 0; i < 30 && !ok; ++i) {
            Pause(2000);
            ok = TestModem() == 0;
        }
    }
    if (ok) {
        ok = false;
        // A quick failure is retried after 10 s; one that took the whole
        // reply time ends the tries.
        for (int request = 0; request < 4; ++request) {
            const DWORD start = m_pClock->Now();
            if (RequestModemSourceTable() == 0) {
                ok = true;
                break;
            }
            if (m_pClock->Now() - start >= 3000 || request == 3)
                break;
            Pause(10000);
        }
    }
    m_Port.InactivityNotices = 1;
    StartDataOutput();
    return ok ? 1 : 0;
}

int G2Qelmor::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    const auto profile = Profile();
    if (profile->Correction.Mode == kLinkInternet)
        return ChcConnectNtrip(*this, mountPoint, sendNmea);
    if (profile->Correction.Mode != kLinkModem)
        return 1;
    const std::string mount = QmUtf8(mountPoint);
    const unsigned model = profile->Model;
    StopDataOutput();
    if (mount.empty()) {
        const int cleared = SelectModemMountpoint(mount);
        StartDataOutput();
        return cleared == 0 ? 1 : 0;
    }
    int step = 0;
    if (model == 0x10000010 || model == 0x80000010 || model == 0x80480001 || model == 0x80480004 ||
        model == 0x80840001) {
        step = SetModemConnection(0, "", "", mount);
    } else {
        step = SelectModemMountpoint(mount);
        if (model == 0x80000008)
            SetupDataLink(1, 0, nullptr);
    }
    StartDataOutput();
    if (model == 0x80480001)
        return step == 0 ? 1 : 0;
    const BYTE port = BYTE(m_LinkPortIndex);
    if (sendNmea == 1 && step == 0) {
        const BYTE gga[6] = {7, 4, 6, port, 5, 0};
        return SendApplicationFile(gga, 6) == 0 ? 1 : 0;
    }
    const BYTE off[6] = {7, 4, 0xFF, port, 0, 0};
    const int errors = (step != 0 ? 1 : 0) + (SendApplicationFile(off, 6) != 0 ? 1 : 0);
    return errors == 0 ? 1 : 0;
}

// ---- Rover and reference station ----

int G2Qelmor::SetRoverMode(int format)
{
    if (format != -1)
        return 1;
    int failures = 0;
    switch (ModelCode()) {
    case 0x80480001:
        for (const char* line : {"fix none", "interfacemode com2 auto novatel", "interfacemode com3 auto novatel"})
            failures += SendNovatelCommand(line) != 0;
        break;
    case 0x80480008:
        failures += SendNovatelCommand("fix none") != 0;
        break;
    default: {
        const BYTE off[6] = {7, 4, 0xFF, BYTE(m_LinkPortIndex), 0, 0};
        failures += SendApplicationFile(off, 6) != 0;
        break;
    }
    }
    return failures == 0 ? 1 : 0;
}

int G2Qelmor::CorrectionOutputRecord(int format)
{
    const auto profile = Profile();
    const BYTE port = BYTE(m_LinkPortIndex);
    if (format == 0x2000) {
        const BYTE record[14] = {7, 12, 3, port, 3, 0, 49, 0, 0, 0, 0xFF, 0xFF, 38, 0};
        return SendApplicationFile(record, 14);
    }
    int kind = 0, sub = 0;
    switch (format) {
    case 1: {
        const int rtcm = profile->Correction.MsgRTCM;
        kind = 3;
        sub = rtcm == 1 ? 9 : rtcm == 2 ? 10 : rtcm == 4 ? 11 : 0;
        break;
    }
    case 2: kind = 3; sub = 33; break;
    case 4: kind = 2; sub = 2; break;
    case 8: kind = 2; sub = 0; break;
    case 0x1000: kind = 2; sub = 3; break;
    default: break;
    }
    const BYTE record[10] = {7, 8, BYTE(kind), port, 3, 0, BYTE(sub), 0, 0, 0};
    return SendApplicationFile(record, 10);
}

int G2Qelmor::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    const auto profile = Profile();
    const int message = profile->Correction.Message;
    height += m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
    if (IsNovatelModel(profile->Model)) {
        const std::string port = GetNovatelPortName();
        int failures = 0;
        char line[160];
        auto send = [&](const char* pattern, auto... values) {
            std::snprintf(line, sizeof line, pattern, values...);
            failures += SendNovatelCommand(line) != 0;
        };
        send("fix position %.10lf %.10lf %.3lf", latitude, longitude, height);
        const char* p = port.c_str();
        switch (message) {
        case 1: {
            send("interfacemode %s none rtcm off", p);
            send("dgpstxid rtcm \"%d\"", stationId);
            send("log %s rtcm3 ontime 15.0", p);
            send("log %s rtcm22 ontime 15.0", p);
            const int rtcm = profile->Correction.MsgRTCM;
            if (rtcm == 1)
                send("log %s rtcm1819 ontime 1.0", p);
            else if (rtcm == 2)
                send("log %s rtcm1 ontime 1.0", p);
            else if (rtcm == 4) {
                send("log %s rtcm1 ontime 1.0", p);
                send("log %s rtcm1819 ontime 1.0", p);
            }
            break;
        }
        case 2:
            send("interfacemode %s none rtcmv3 off", p);
            send("dgpstxid rtcmv3 \"%d\"", stationId);
            for (const char* log : {"rtcm1006 ontime 10", "rtcm1008 ontime 10", "rtcm1033 ontime 10",
                                    "rtcm1004 ontime 1", "rtcm1012 ontime 1"})
                send("log %s %s", p, log);
            break;
        case 4:
            send("interfacemode %s none cmr off", p);
            send("dgpstxid cmr \"%d\"", stationId);
            for (const char* log : {"cmrobs ontime 1.0", "cmrref ontime 10.0", "cmrdesc ontime 10.0"})
                send("log %s %s", p, log);
            break;
        case 8:
            send("interfacemode %s none cmr off", p);
            send("dgpstxid cmr \"%d\"", stationId);
            for (const char* log : {"cmrobs ontime 1.0", "cmrplus ontime 1.0"})
                send("log %s %s", p, log);
            break;
        case 0x2000:
            send("dgpstxid rtcmv3 \"%d\"", stationId);
            send("interfacemode %s none rtcmv3 off", p);
            send("dgpstxid rtcmv3 \"%d\"", stationId);
            for (const char* log : {"rtcm1006 ontime 10", "rtcm1008 ontime 10", "rtcm1033 ontime 10",
                                    "rtcm1074 ontime 1", "rtcm1084 ontime 1", "rtcm1094 ontime 1",
                                    "rtcm1124 ontime 1"})
                send("log %s %s", p, log);
            break;
        default:
            break;
        }
        return failures == 0 ? 1 : 0;
    }
    // The id goes as text and as a 16-bit value: one that does not fit is
    // refused, not cut.
    const std::vector<BYTE> reference = G2CHC::BuildReferenceRecord(stationId, latitude, longitude, height);
    if (reference.empty()) {
        QmRefuse(IDS_STATION_ID_RANGE);
        return 0;
    }
    const BYTE off[6] = {7, 4, 0xFF, BYTE(m_LinkPortIndex), 0, 0};
    int failures = SendApplicationFile(off, 6) != 0;
    failures += SendApplicationFile(reference.data(), int(reference.size())) != 0;
    failures += CorrectionOutputRecord(message) != 0;
    return failures == 0 ? 1 : 0;
}
