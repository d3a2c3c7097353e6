// The newer Halvorind-command receivers' session: the two command senders
// (with the controller's internet relay paused around each command), the
// handshake that learns the connection's name from the prompt, the rover
// configuration with forwarded commands, the antenna check, the receiver
// and battery queries and the continuous outputs on the named connection.
#include "G2Altus2.h"

#include "Antenna.h"
#include "G2SharedBodies.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "WinSync.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kResync[] = "SSSSSSSSSS\r\n";

// The IGS name the receiver reports for the two catalogue antennas it
// knows; null for another antenna.
const char* ExpectedAntennaName(int antennaId)
{
    switch (antennaId) {
    case 196: return "APSAPS-NR2      NONE";
    case 273: return "HVDALTUS_NR3    NONE";
    default: return nullptr;
    }
}

}   // namespace

G2Altus2::G2Altus2() = default;

G2Altus2::~G2Altus2()
{
    SetEvent(m_hShutdown);
    JoinReconnect();
    StopThreads();
}

std::string G2Altus2::GetConnectionName() { return Locked(m_ConnectionName); }

CString G2Altus2::GetIpParameters() { return Locked(m_IpParameters); }

int G2Altus2::SendTextCommand(const char* text, int length, int timeoutSeconds, int tries, int delayMs, bool secret)
{
    (void)length;
    m_ReplyVerdict = 2;
    const bool relay = m_Internet.IsConnected() == 1;
    if (relay) {
        m_Internet.SetPaused(1);
        WriteData(kResync, int(sizeof kResync - 1));
        Pause(250);
    }
    const int result = SendCommandLine(*this, text, 0, timeoutSeconds, tries, delayMs, secret);
    if (relay)
        m_Internet.SetPaused(0);
    return result;
}

int G2Altus2::SendForwardedCommand(const char* text, int length, int timeoutSeconds, int tries, int delayMs)
{
    const std::string line = FormatCommandLine("fwd,Gnss_receiver,%s", text ? text : "");
    if (line.empty())
        return 1;
    return SendTextCommand(line.c_str(), length, timeoutSeconds, tries, delayMs);
}

int G2Altus2::InitConnection()
{
    m_Port.SetFrameMode(32, 0);
    WriteData(kResync, int(sizeof kResync - 1));
    Pause(250);
    if (StopDataOutput() != 1)
        return 0;
    // Without a connection name no output can be addressed.
    return SendTextCommand("getReceiverCapabilities") == 0 && !GetConnectionName().empty() ? 1 : 0;
}

int G2Altus2::ConfigureReceiver()
{
    TextPortSettings(*this);
    m_Port.InactivityNotices = 0;
    m_Port.SetFrameMode(32, 0);
    const std::string port = GetConnectionName();
    const std::string status = FormatCommandLine("exeSBFOnce, %s, ReceiverStatus", port.c_str());
    if (!AwaitReceiverStarted(status.c_str()))
        return 0;
    m_Configuring = 1;
    SendTextCommand("setSBFOutput, Stream1+Stream2, none, none, off");
    SendForwardedCommand("setGeodeticDatum, WGS84");
    SendTextCommand("setGeoidUndulation, manual, 0.0");
    SendForwardedCommand("setSmoothingInterval, all, 0, 0");
    SendTextCommand("getSatelliteTracking");
    SendForwardedCommand("setSignalTracking, all");
    SendForwardedCommand("setSignalUsage, all, all");
    SetSatelliteUsage();
    const int pvt = UpdatePvtMode(L"StandAlone+DGPS", CString());
    const int mask = SetElevationMask();
    CString message;
    if (SetAntenna(message) == 0 && !message.IsEmpty())
        GnssServices::Get().SetWaitResult(message);
    m_Configuring = 0;
    m_Port.InactivityNotices = 1;
    return pvt == 1 && mask == 1 ? 1 : 0;
}

int G2Altus2::SetAntenna(CString& text)
{
    if (!m_pConfig)
        return 1;
    const auto profile = Profile();
    const ProfileAntenna& a = profile->Antenna;
    AntennaList& catalogue = m_pConfig->GetAntennaList();
    auto lock = catalogue.Lock();
    Antenna* antenna =
        catalogue.GetAntenna(a.Model, a.User0APCL1, a.User0OffsetDesc, a.User0OffsetVert, a.User0OffsetHorz);
    if (!antenna || antenna->FromReceiver != 1) {
        // An antenna the receiver has no model of: the vertical height to
        // the phase centre on the "NULL" antenna, as the older firmware's
        // driver sends it, so that the receiver reports the ground under
        // it. Sending nothing would leave the positions at the antenna,
        // the typed height applied nowhere.
        lock.unlock();
        m_AntennaCheckPassed = 0;
        const std::string height = FormatCommandLine("setAntennaOffset, MAIN, 0.0000, 0.0000, %.4f, \"%s\", APS-3",
                                                     AntennaHeightOf(1), kNullAntenna);
        return SendTextCommand(height.c_str()) == 0 ? 1 : 0;
    }
    const int id = antenna->AntennaId;
    lock.unlock();
    int failed = 0;
    const std::string height = FormatCommandLine("setAntennaOffset, MAIN, 0.0000, 0.0000, %.4f", AntennaHeightOf(2));
    const int offset = SendTextCommand(height.c_str());
    const int info = SendForwardedCommand("lstAntennaInfo, Main", 0, 60);
    const char* expected = ExpectedAntennaName(id);
    if (!expected)
        ++failed;
    if (offset == 0 && info == 0 && expected) {
        std::lock_guard<std::mutex> guard(m_StateLock);
        auto relock = catalogue.Lock();
        // The receiver reports metres; the catalogue holds millimetres.
        if (Antenna* entry = catalogue.FindById(a.Model)) {
            entry->L1Offset = m_AntennaOffset[0] * 1000.0;
            entry->L2Offset = m_AntennaOffset[1] * 1000.0;
        }
    }
    if (GetAntennaName() != CString::FromLatin1(expected ? expected : "")) {
        text = kAntennaMissing;
        ++failed;
    }
    m_AntennaCheckPassed = failed == 0 ? 1 : 0;
    return failed == 0 ? 1 : 0;
}

int G2Altus2::QueryReceiverInfo()
{
    const std::string port = GetConnectionName();
    const int setup = SendTextCommand(FormatCommandLine("exeSBFOnce, %s, ReceiverSetup", port.c_str()).c_str());
    const int battery = SendTextCommand(FormatCommandLine("exeSBFOnce, %s, BatteryStatus", port.c_str()).c_str());
    return setup == 0 && battery == 0 ? 1 : 0;
}

int G2Altus2::StartDataOutput()
{
    SetCancel(0);
    const std::string port = GetConnectionName();
    const int pvt = SendTextCommand(
        FormatCommandLine(
            "setSBFOutput, Stream5, %s, PVTGeodetic+PosCovGeodetic+PosCart+ChannelStatus+CellularStatus+EndOfPVT, sec1",
            port.c_str())
            .c_str());
    const int station =
        SendTextCommand(FormatCommandLine("setSBFOutput, Stream6, %s, BaseStation+InputLink, Onchange", port.c_str())
                            .c_str());
    return pvt == 0 && station == 0 ? 1 : 0;
}

int G2Altus2::StopDataOutput()
{
    const int first = SendTextCommand("setSBFOutput, Stream5, none, none, off");
    const int second = SendTextCommand("setSBFOutput, Stream6, none, none, off");
    return first == 0 && second == 0 ? 1 : 0;
}

int G2Altus2::GetConstellations(int& systems)
{
    systems = m_ConstellationSettings;
    return 1;
}

int G2Altus2::SetSatelliteUsage()
{
    const std::string line = altus::SystemsCommand("setSatelliteUsage", m_ReceiverSystems);
    return SendForwardedCommand(line.c_str()) == 0 ? 1 : 0;
}
