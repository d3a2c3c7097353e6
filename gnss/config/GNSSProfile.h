// One GNSS profile: the receiver model, the controller link, the antenna,
// the reference station, the correction link with its modem, radio and
// network settings, the L-band service, three tolerance sets, logging,
// recording, NMEA output, tilt, RTCM transformation messages and the echo
// sounder. A plain value record: copied member by member, strings included.
//
// The 8-bit text fields hold UTF-8 and at most N-1 bytes of their N; they
// are only ever filled through SetProfileText, which refuses a text that
// does not fit instead of cutting it (a cut password or mount point would
// fail later without a hint why).
#pragma once

#include "PortSettings.h"
#include "WinString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Copies the six numbers and the five Bluetooth texts of a port record.
void CopyPortSettings(PortSettings& to, const PortSettings& from);

// Stores a text into an 8-bit field of N bytes; false (the field unchanged)
// when it needs more than N-1 bytes.
template <std::size_t N> bool SetProfileText(char (&field)[N], const char* text)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    if (length + 1 > N)
        return false;
    if (field != text) {
        std::memmove(field, text ? text : "", length);
        std::memset(field + length, 0, N - length);
    }
    return true;
}
template <std::size_t N> bool SetProfileText(char (&field)[N], const CString& text)
{
    const std::string utf8 = text.ToUtf8();
    return SetProfileText(field, utf8.c_str());
}
// The text of an 8-bit field as a wide string.
CString ProfileText(const char* field);

// One tolerance set, the limits a stored GNSS point must meet.
struct ProfileTolerance {
    CString Description;
    int RealTime = 1;
    int Observations = 5;
    int Solution = 2;
    int SVComputed = 5;
    int SVElevation = 10;
    double PDOP = 4.0;
    double StdDevHorz = 5.0;
    double StdDevVert = 5.0;
    double CorrectionAge = 5.0;
    int PostProcess = 0;
    int PPUsage = 0;                // 0 always, 1 automatic start, 2 manual start
    int PPTime4SV = 30, PPTime5SV = 25, PPTime6SV = 20, PPTime7SV = 15, PPTime8SV = 10;   // minutes
    int AutoStatistics = 0;
    int AutoStore = 0;
    int Override = 0;
};

struct ProfileAntenna {
    int Model = 0;                  // antenna catalogue id; 100 user-defined
    int ModelOffset = 0;            // measuring point the height is measured to
    double Height = 0.0;            // metres, slant to the measuring point
    double User0APCL1 = 0.0;        // millimetres
    CString User0OffsetDesc;
    double User0OffsetHorz = 0.0;   // radius, millimetres
    double User0OffsetVert = 0.0;   // millimetres
};

struct ProfileReference {
    CString Description;
    int ID = -1;                    // -1 any
    double Latitude = 0.0;
    double Longitude = 0.0;
    double Height = 0.0;
};

struct DepthSounderSettings {
    int AutoConnect = 0;
    PortSettings Port;
    int Model = 0;                  // 0 NMEA sounder, 1 SonarMite
    int Unit = 0;                   // 0 m, 1 cm, 2 dm, 3 ft
    int Frequency = 0;              // 0 high, 1 low, 2 both
    int WaterElevationApply = 0;
    double WaterElevationValue = 0.0;   // metres
};

struct structProfileG2 {
    static constexpr int kToleranceSets = 3;
    static constexpr int kHPReferenceMasks = 12;

    // Identity and receiver.
    CString Description;
    std::uint32_t Model = 0x00400001;
    int Mode = 1;                   // 4 rover, 16 reference, 32 demo; 1 none yet
    int PortID = 0;
    PortSettings Port;
    ProfileAntenna Antenna;
    int PositionUpdateRate = 1;
    ProfileReference Reference;

    struct CorrectionSettings {
        int Mode = 1;
        PortSettings Port;
        int Message = 4;
        int MsgRTCM = 1;
        int Network = 0;
    } Correction;
    PortSettings SerialRTK;

    struct RadioSettings {
        int Model = 1;
        int Channel = 0;
        double Frequency = 0.0;     // MHz
        int Rate = 0;
        int Protocol = 0;
        int Power = 0;
    } Radio;

    struct MobileSettings {
        int Model = 1;
        int ModelSubType = 0;
        int Mode = 1;
        char DialNumber[32] = {};
        int DialDelay = 1;
        int DialRetry = 3;
        char ATDial1[70] = {}, ATDial2[70] = {}, ATDial3[70] = {}, ATDial4[70] = {}, ATDial5[70] = {};
        char ATDial[70] = {};
        char ATHangup[70] = {};
        char ATEscape[70] = {};
        int AntennaExt = 0;
    } Mobile;
    struct GsmSettings {
        char PIN[100] = {};
        char PUK[100] = {};
        int DataRate = 0;
        int Protocol = 0;
        int Element = 0;
        int Band = 0;
        int UMTS = 1;
        char APN[50] = {};
        char Username[100] = {};
        char Password[100] = {};
    } GSM;

    struct InternetSettings {
        int DataPort = 0;
        int Mode = 8;
    } Internet;
    struct WiFiSettings {
        int Mode = 8;
        char SSID[100] = {};
        char Password[100] = {};
    } WiFi;
    struct PPPSettings {
        char IPAddress[200] = {};
        std::uint16_t Port = 0;
    } PPP;
    struct NTRIPSettings {
        char Description[200] = {};
        char IPAddress[200] = {};
        std::uint16_t Port = 0;
        char Username[100] = {};
        char Password[100] = {};
        char CasterMountpoint[100] = {};
        int CasterFormat = 0;
        int CasterNMEA = 0;
    } NTRIP;
    struct NetworkSettings {
        char Description[200] = {};
        char IPAddress[200] = {};
        std::uint16_t Port = 0;
        char Username[100] = {};
        char Password[100] = {};
        int NMEA = 0;
    } Network;
    struct DynamicDNSSettings {
        int Provider = 1;
        char HostName[200] = {};
        std::uint16_t Port = 0;
        char Username[100] = {};
        char Password[100] = {};
        int ConnectionsMax = 5;
    } DynamicDNS;
    struct NetServerSettings {
        char IPAddress[200] = {};
        std::uint16_t Port = 0;
        char BaseID[100] = {};
    } NetServer;
    struct IntRTKSettings {
        char Description[200] = {};
        char IPAddress[200] = {};
        std::uint16_t Port = 0;
        char UserID[100] = {};
        char StationID[100] = {};
    } intRTK;

    // L-band service.
    struct LBandDatumSettings {
        int DatumTransMode = 0;
        int DatumRefYear = 2000;
        double DatumTransX = 0.0, DatumTransY = 0.0, DatumTransZ = 0.0;
        double DatumTransRx = 0.0, DatumTransRy = 0.0, DatumTransRz = 0.0;
        double DatumTransScale = 0.0;
        double DatumTransXRate = 0.0, DatumTransYRate = 0.0, DatumTransZRate = 0.0;
        double DatumTransRxRate = 0.0, DatumTransRyRate = 0.0, DatumTransRzRate = 0.0;
        double DatumTransScaleRate = 0.0;
    } LBandDatum;
    struct CorvaluxSettings {
        int SourceAutoSwitch = 0;
        int SourceMP = 0;
        double BeamFrequency = 0.0;
        int ChannelSelection = 0;
        int UserDefSatID = 0;
        double UserDefSatFreq = 0.0;
        // The host of the service's own NTRIP caster (port 2101), set on the
        // L-band page; empty: no internet service.
        char CasterHost[64] = {};
    } Corvalux;
    struct OmniSTARSettings {
        int Mode = 1;
        int HPReferenceMask[kHPReferenceMasks] = {};
    } OmniSTAR;

    // Logging, tolerances and recording.
    struct RawLoggingSettings {
        char Filename[80] = {};
        int Rate = 16;
        int Active = 0;
    } RawLogging;
    int Selected_Tolerance = 0;
    ProfileTolerance Tolerances[kToleranceSets];
    struct AutoRecordSettings {
        int Mode = 1;               // 1 by distance, 0 by time
        double Distance = 5.0;      // metres
        int Time = 5;               // seconds
    } AutoRecord;
    struct NMEASettings {
        int ZDA = 0, GGA = 0, GSA = 0, GSV = 0, VTG = 0, GLL = 0, GNS = 0, RMC = 0, GST = 0;
    } NMEA;

    // Tilt, transformation messages and echo sounder.
    struct TiltSettings {
        int Enable = 1;
        int Mode = 1;
        int TiltCompensated = 1;
        int TiltReject = 0;
        double TiltRejectValue = 0.5;
        int MagneticDeclinationComputed = 1;
        double MagneticDeclinationValue = 0.0;   // degrees
        double MagneticFieldMax = 70.0;
    } Tilt;
    struct RTCMTransformationSettings {
        int Enable = 0;
        int UseProjection = 1;
        int UseGeoid = 1;
        int UseTransformation = 1;
    } RTCMTransformation;
    DepthSounderSettings DepthSounder;

    // Copies are member by member: the texts as texts, the port records
    // whole, the 8-bit fields byte for byte (self-copy included).

    // The tolerance set in use (the first when the index is out of range).
    const ProfileTolerance& GetTolerance() const
    {
        return Tolerances[Selected_Tolerance >= 0 && Selected_Tolerance < kToleranceSets ? Selected_Tolerance : 0];
    }
};
