// The Halvorind-command receivers as rover and base of a correction link:
// the rover stops its own correction outputs and takes the profile's format
// on the correction port; the base gets its static position and sends the
// profile's format there. Also the receiver's own base position and the
// rows of the correction-link information.
#include "G2Altus.h"

#include "GPSConfig.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace altus;

namespace {

// Substring match: "SBF+RTCMv3" counts as sending corrections, "SBF+NMEA" does not.
bool SendsCorrections(const std::string& output)
{
    return output.find("CMR") != std::string::npos || output.find("RTCM") != std::string::npos;
}

}   // namespace

// A refused command adds one to the count and the sequence carries on. The result is 1 only while
// the count is zero, the reverse of SendTextCommand, where zero means success.
int G2Altus::SetRoverMode(int format)
{
    int failed = SendTextCommand("setPVTMode, Rover") != 0;
    // Both ports are queried before GetPortProtocol is read for them, so the tests below work on
    // what the receiver has just answered.
    failed += SendTextCommand("getDataInOut, COM2") != 0;
    failed += SendTextCommand("getDataInOut, COM3") != 0;
    if (SendsCorrections(GetPortProtocol(2, true)))
        failed += SendTextCommand("setDataInOut, COM2, , SBF+NMEA") != 0;
    if (SendsCorrections(GetPortProtocol(3, true)))
        failed += SendTextCommand("setDataInOut, COM3, , SBF+NMEA") != 0;
    std::string port;
    {
        // The port name is copied under the lock, which is released before the next command goes
        // out, so no wait for a reply happens while it is held.
        std::lock_guard<std::mutex> guard(m_StateLock);
        port = m_CorrectionPort;
    }
    // Format -1 or an empty port name leaves the correction port alone; the result then rests on
    // the commands above.
    if (format != -1 && !port.empty()) {
        // A format outside the switch keeps "none" and no usage command, yet the port command
        // still goes out: for COM2 it reads "setDataInOut, COM2, none, SBF+NMEA".
        const char* word = "none";
        std::vector<const char*> usages;
        switch (format) {
        case 1: usages = {"setRTCMv2Usage, all"}; word = "RTCMv2"; break;
        case 2: usages = {"setRTCMv3Usage, all"}; word = "RTCMv3"; break;
        case 4:
        case 8: usages = {"setCMRv2Usage, all"}; word = "CMRv2"; break;
        // With "auto" the port is not tied to one format, so the usage of all three is switched
        // on.
        case 0x800:
            usages = {"setRTCMv2Usage, all", "setRTCMv3Usage, all", "setCMRv2Usage, all"};
            word = "auto";
            break;
        default: break;
        }
        for (const char* usage : usages)
            failed += SendTextCommand(usage) != 0;
        char line[kCommandSize];
        std::snprintf(line, sizeof line, "setDataInOut, %s, %s, SBF+NMEA", port.c_str(), word);
        failed += SendTextCommand(line, 0, 200) != 0;
    }
    return failed == 0 ? 1 : 0;
}

// The format argument is unused. The profile's Correction.Message decides, with 1 for RTCMv2, 2
// for RTCMv3 and 4 for CMRv2; with another value only the position and the mode are sent.
int G2Altus::SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
{
    (void)format;
    const auto profile = Profile();
    // Added to the given height below: height 100 with an antenna height of 2 is sent as 102.000.
    const double antenna = AntennaHeightOf(m_AntennaCheckPassed == 1 ? 2 : 1);
    char line[kCommandSize];
    // The position and the mode decide whether the receiver works as a
    // base: a refusal of either, or of the output, is reported.
    std::snprintf(line, sizeof line, "setStaticPosGeodetic, Geodetic1, %.8f, %.8f, %.3f, WGS84", latitude, longitude,
                  height + antenna);
    int failed = SendTextCommand(line) != 0;
    // Refers to Geodetic1, the position slot the command before it fills, so the two must keep
    // this order.
    failed += SendTextCommand("setPVTMode, Static, , Geodetic1") != 0;

    std::string port, input;
    {
        std::lock_guard<std::mutex> guard(m_StateLock);
        port = m_CorrectionPort;
        input = m_CorrectionInput;
    }
    // If output is still empty after the switch, no format was chosen and no correction command is
    // sent.
    std::vector<std::string> intervals;
    std::string formatting, inOut, output;
    char text[kCommandSize];
    switch (profile->Correction.Message) {
    case 4:
        intervals = {"setCMRv2Interval, CMR0, 1", "setCMRv2Interval, CMR1, 15", "setCMRv2Interval, CMR3, 1"};
        std::snprintf(text, sizeof text, "setCMRv2Formatting, %d", stationId);
        formatting = text;
        inOut = "setDataInOut, " + port + ", " + input + ", CMRv2";
        output = "setCMRv2Output, " + port + ", CMR0+CMR1+CMR3";
        break;
    case 2: {
        intervals = {"setRTCMv3Interval, RTCM1001|2, 1",  "setRTCMv3Interval, RTCM1003|4, 1",
                     "setRTCMv3Interval, RTCM1005|6, 15", "setRTCMv3Interval, RTCM1007|8, 15",
                     "setRTCMv3Interval, RTCM1009|10, 1", "setRTCMv3Interval, RTCM1011|12, 1",
                     "setRTCMv3Interval, RTCM1013, 60",   "setRTCMv3Interval, RTCM1033, 15"};
        // Bit 0x20 is BeiDou. It adds two things that belong together: the MSM4 interval and
        // message 1124, which is BeiDou's MSM4.
        const bool beidou = (m_ReceiverSystems & 0x20) != 0;
        if (beidou)
            intervals.push_back("setRTCMv3Interval, msm4, 1");
        std::snprintf(text, sizeof text, "setRTCMv3Formatting, %d", stationId);
        formatting = text;
        inOut = "setDataInOut, " + port + ", " + input + ", RTCMv3";
        output = "setRTCMv3Output, " + port + ", RTCM1004+RTCM1006+RTCM1008+RTCM1012+RTCM1013+RTCM1033";
        if (beidou)
            output += "+RTCM1124";
        break;
    }
    case 1: {
        const int set = profile->Correction.MsgRTCM;
        // Another set leaves output empty, so the base is positioned without any correction
        // commands.
        if (set != 1 && set != 2 && set != 4)
            break;
        intervals = {"setRTCMv2Interval, RTCM1, 1", "setRTCMv2Interval, RTCM3, 15", "setRTCMv2Interval, RTCM16, 15",
                     "setRTCMv2Interval, RTCM22, 15", "setRTCMv2Interval, RTCM23|24, 30"};
        if (set != 1)
            intervals.push_back("setRTCMv2IntervalObs, RTCM18|19, 1");
        std::snprintf(text, sizeof text, "setRTCMv2Formatting, %d", stationId);
        formatting = text;
        inOut = "setDataInOut, " + port + ", " + input + ", RTCMv2";
        static const char* const kOutputs[] = {"RTCM1+RTCM3+RTCM22+RTCM23|24", "RTCM3+RTCM18|19+RTCM22+RTCM23|24",
                                               "RTCM1+RTCM3+RTCM18|19+RTCM22+RTCM23|24"};
        // Set 1 takes entry 0, set 2 entry 1 and set 4 entry 2, which joins the contents of both.
        // The check above leaves 4 as the only value that can reach the last entry.
        output = "setRTCMv2Output, " + port + ", " + kOutputs[set == 1 ? 0 : set == 2 ? 1 : 2];
        break;
    }
    default:
        break;
    }
    // The interval commands tune what is sent; their replies do not decide.
    for (const std::string& interval : intervals)
        SendTextCommand(interval.c_str());
    // Station id and port direction are set before the output is switched on; of these three
    // replies only the last one counts.
    if (!output.empty()) {
        SendTextCommand(formatting.c_str());
        SendTextCommand(inOut.c_str());
        failed += SendTextCommand(output.c_str()) != 0;
    }
    return failed == 0 ? 1 : 0;
}

int G2Altus::GetBasePosition(double& latitude, double& longitude, double& height)
{
    const int com2 = SendTextCommand("getDataInOut, COM2");
    const int com3 = SendTextCommand("getDataInOut, COM3");
    if (com2 != 0 || com3 != 0)
        return 0;
    // One port sending corrections is enough to treat the receiver as a base. On this and the
    // other early returns the caller's three values stay untouched.
    if (!SendsCorrections(GetPortProtocol(2, true)) && !SendsCorrections(GetPortProtocol(3, true)))
        return 0;
    if (SendTextCommand("getStaticPosGeodetic, Geodetic1") != 0)
        return 0;
    const G2DataPosGeod position = GetStaticPosition();
    latitude = position.m_Latitude;
    longitude = position.m_Longitude;
    height = position.m_Height;
    return 1;
}

// 0x77 is 0x67 plus 0x10, and 0x40010 contains 0x10 too, so that bit appears only with a GSM link.
// A reference gets 0 unless the link is GSM and Mobile.Mode is 0x80.
int G2Altus::GetLinkInfoMask()
{
    const auto profile = Profile();
    const bool gsm = profile->Correction.Mode == LINK_GSM;
    if (InstrumentKind() != KIND_REFERENCE)
        return gsm ? 0x77 : 0x67;
    return gsm && profile->Mobile.Mode == 0x80 ? 0x40010 : 0;
}
