// The OEM6 driver's correction link: a device on a receiver port, or
// internet corrections received by the controller and relayed to the
// receiver's com1 through the controller's serial port 6.
#include "G2Novatel6.h"

#include "Encoding.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "G2CHC.h"
#include "LoadStr.h"

#include <cstdio>
#include <string>

namespace {

constexpr UINT IDS_N6_SETTING_MODEM = 15145;
constexpr UINT IDS_N6_SETTING_FORMAT = 15150;
constexpr UINT IDS_N6_SETTING_RADIO = 15159;
// The controller's serial port that relays internet corrections to com1.
constexpr int kRelayPort = 6;
// Must agree with the rate in the "serialconfig com1 38400" command of SetupDataLink, since both
// ends of that serial line are set separately.
constexpr int kRelayBaud = 38400;

void N6Status(UINT id)
{
    GnssServices::Get().SetWaitStatus(CString(CLoadStr(id)));
}

std::string N6Utf8(const char* profileText)
{
    // The length is passed explicitly, so the conversion does not depend on a terminator.
    const CString text = ProfileText(profileText);
    return vl::enc::ToUtf8(std::wstring(text.GetString(), std::size_t(text.GetLength())));
}

}   // namespace

int G2Novatel6::SetupDataLink(int mode, int argument, const int* linkValues)
{
    (void)argument;
    (void)linkValues;
    // Output stops before the port commands and is started again at the end on every path, also
    // when a step failed. Sent counts refusals in `failures`, which decides the result.
    StopDataOutput();
    m_Port.InactivityNotices = 0;
    const auto profile = Profile();
    int failures = 0;
    if (profile && profile->Correction.Mode != 1) {
        const structProfileG2::CorrectionSettings& c = profile->Correction;
        static const char* const kPorts[] = {"com1", "com2", "aux", "xcom2", "xcom3"};
        // Any other port number keeps the name that was set before.
        if (c.Port.Port >= 0 && c.Port.Port < 5)
            m_Ascii.CorrectionPortName = kPorts[c.Port.Port];
        const char* port = m_Ascii.CorrectionPortName.c_str();
        char line[160];
        if (c.Mode == 2 || c.Mode == 4 || c.Mode == 8) {
            const char* parity = c.Port.Parity == 1 ? "o" : c.Port.Parity == 2 ? "e" : "n";
            const char* flow = c.Port.Flow == 1 ? "xon" : c.Port.Flow == 2 ? "cts" : "n";
            // Port 1 at 115200 baud with parity 0, 8 data bits, 1 stop bit and flow 0 gives "com
            // com2 115200 n 8 1 n off on". Parity or flow codes not listed above count as none.
            std::snprintf(line, sizeof line, "com %s %d %s %d %d %s off on", port, c.Port.Baud, parity,
                          c.Port.DataBits, c.Port.StopBits, flow);
            Sent(line, failures);
            std::snprintf(line, sizeof line, "interfacemode %s novatel novatel", port);
            Sent(line, failures);
            if (c.Mode == 4)
                N6Status(IDS_N6_SETTING_RADIO);
            else if (c.Mode == 8)
                N6Status(IDS_N6_SETTING_MODEM);
        } else if (c.Mode == 1024) {
            N6Status(IDS_N6_SETTING_FORMAT);
            if (ModelCode() == kModel) {
                Sent("serialconfig com1 38400 n 8 1 n on", failures);
                Sent("interfacemode com1 auto none", failures);
                m_Internet.SetRelayMode(G2Internet::RELAY_PORT);
                m_Internet.SetLinkOptions(kRelayPort, kRelayBaud, 8, 1, 0);
                // With the name empty, SetRoverMode sends no "interfacemode" for a format, and
                // com1 keeps the "auto" input set just above.
                m_Ascii.CorrectionPortName.clear();
            }
            // Mode 4 can start at once, as the profile holds the whole address. Mode 8 fetches the
            // source table here; its client starts in ConnectNtrip, once a mount point is chosen.
            if (profile->Internet.Mode == 4) {
                m_Internet.SetTcpClient(N6Utf8(profile->Network.IPAddress).c_str(),
                                        static_cast<unsigned short>(profile->Network.Port),
                                        N6Utf8(profile->Network.Username).c_str(),
                                        N6Utf8(profile->Network.Password).c_str(), profile->Network.NMEA);
                if (m_Internet.Start(G2Internet::SERVICE_TCP_CLIENT) != 1)
                    ++failures;
            } else if (profile->Internet.Mode == 8) {
                if (m_Internet.GetSourceTable(N6Utf8(profile->NTRIP.IPAddress).c_str(),
                                              static_cast<unsigned short>(profile->NTRIP.Port), &m_SourceTable,
                                              nullptr, nullptr) != 1)
                    ++failures;
            }
        }
        // The correction format is set up only on a link without failures so far: mode 1 makes the
        // receiver a rover, mode 2 a reference station at the profile's coordinates.
        if (failures == 0 && (mode == 1 || mode == 2)) {
            N6Status(IDS_N6_SETTING_FORMAT);
            const int result = mode == 1 ? SetRoverMode(c.Message)
                                         : SetBaseMode(profile->Reference.Latitude, profile->Reference.Longitude,
                                                       profile->Reference.Height, profile->Reference.ID, c.Message);
            if (result != 1)
                ++failures;
        }
    }
    StartDataOutput();
    m_LinkActive = 1;
    m_Port.InactivityNotices = 1;
    return failures ? 0 : 1;
}

int G2Novatel6::StopDataLink()
{
    // The internet service closes first, so that no corrections are still being relayed while the
    // receiver drops its sources. All three commands are sent even when one is refused.
    m_Internet.Close();
    int failures = 0;
    for (const char* command : {"rtksource none", "psrdiffsource none", "fix none"})
        Sent(command, failures);
    m_LinkActive = 0;
    return failures ? 0 : 1;
}

int G2Novatel6::SetRoverMode(int format)
{
    // Position logs are silenced during the command sequence and restarted at its end. The answers
    // are not evaluated, so the result is 1.
    StopDataOutput();
    for (const char* command : {"fix none", "dgpstimeout 10", "rtktimeout 10", "rtksolution auto",
                                "rtkdynamics dynamic", "rtknetwork auto", "rtksource auto \"any\"",
                                "psrdiffsource auto \"any\""})
        SendTextCommand(command);
    const std::string& port = m_Ascii.CorrectionPortName;
    if (format != -1 && !port.empty()) {
        // Format 2 on com2 gives "interfacemode com2 rtcmv3 novatel". For a format outside 1, 2, 4
        // and 8 the port's interface mode is left alone.
        const char* input = format == 1 ? "rtcm" : format == 2 ? "rtcmv3" : (format == 4 || format == 8) ? "cmr" : nullptr;
        if (input) {
            char line[96];
            std::snprintf(line, sizeof line, "interfacemode %s %s novatel", port.c_str(), input);
            SendTextCommand(line);
        }
    }
    StartDataOutput();
    return 1;
}

int G2Novatel6::GetNtripSourceTable(int argument)
{
    (void)argument;
    return ChcGetNtripSourceTable(*this);
}

int G2Novatel6::ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
{
    (void)format;
    const auto profile = Profile();
    // Without internet corrections in the profile there is nothing to connect, which counts as
    // success.
    if (!profile || profile->Correction.Mode != 1024)
        return 1;
    const bool rover = SetRoverMode(profile->Correction.Message) == 1;
    // Earlier clients are removed first; otherwise a change of mount point would add a second
    // client beside the old one.
    m_Internet.RemoveAllNtripClients();
    const CString mount = mountPoint ? CString(mountPoint) : CString();
    const std::string mountText = vl::enc::ToUtf8(std::wstring(mount.GetString(), std::size_t(mount.GetLength())));
    m_Internet.AddNtripClient(N6Utf8(profile->NTRIP.IPAddress).c_str(), static_cast<unsigned short>(profile->NTRIP.Port),
                              mountText.c_str(), N6Utf8(profile->NTRIP.Username).c_str(),
                              N6Utf8(profile->NTRIP.Password).c_str(), sendNmea ? 1 : 0, 1.0, 1, 3, 1);
    // The start is tried even if the rover setup failed; the result needs both.
    const bool started = m_Internet.Start(G2Internet::SERVICE_NTRIP_CLIENT) == 1;
    return rover && started ? 1 : 0;
}
