// Makes the receiver simulator reachable from the program: maps a COM port
// of the device's registry to the simulator's terminal and adds a GNSS rover
// profile for it to the program settings file.
#pragma once

#include <string>

namespace gnsssim {

// The profile the simulator adds: the generic NMEA receiver, rover, its
// rate found by the connection's rate search.
inline constexpr wchar_t kSimulatorProfileName[] = L"Simulator (NMEA)";
inline constexpr unsigned kSimulatorModelId = 0x400001;
inline constexpr int kRoverKind = 4;
inline constexpr int kDetectBaud = 0;

// Points "COM<n>:" of the device registry at the host device path.
bool MapComPort(int comNumber, const std::string& devicePath);

// Adds the simulator's rover profile to the "GNSS_Profiles" element of
// "\Programs\Veltrano\Settings.xml" in the device root, connected on
// COM<n> (for the model and line speed given), selects it for the rover and
// makes the rover the program's instrument. A profile of that name already
// there keeps its place and what the surveyor saved on it (antenna,
// corrections); only its connection and model are written again. Other
// profiles stay. A file that does not exist yet is created with only these
// sections.
bool AddRoverProfile(int comNumber, std::string& error, unsigned model = kSimulatorModelId, int baud = kDetectBaud,
                     const wchar_t* name = kSimulatorProfileName);

// The rover profiles of the simulated receiver families, beside the NMEA
// receiver's: the name "--com" gives each and the model its driver has.
inline constexpr wchar_t kNovatel3ProfileName[] = L"Simulator (OEM3)";
inline constexpr unsigned kNovatel3ModelId = 0x00800002;
inline constexpr wchar_t kNovatelProfileName[] = L"Simulator (OEM4)";
inline constexpr unsigned kNovatelModelId = 0x00800004;
inline constexpr wchar_t kNovatel6ProfileName[] = L"Simulator (OEM6)";
inline constexpr unsigned kNovatel6ModelId = 0x80080010;
inline constexpr wchar_t kChcProfileName[] = L"Simulator (CHC)";
inline constexpr unsigned kChcModelId = 0x80080001;
inline constexpr wchar_t kComVizProfileName[] = L"Simulator (ComViz)";
inline constexpr unsigned kComVizModelId = 0x80120020;
inline constexpr wchar_t kZembProfileName[] = L"Simulator (ZEMB)";
inline constexpr unsigned kZembModelId = 0x00020004;   // a bubble model
inline constexpr wchar_t kOskavelProfileName[] = L"Simulator (Oskavel)";
inline constexpr unsigned kOskavelNovatelModelId = 0x80840002;
inline constexpr unsigned kOskavelTiltModelId = 0x80840008;
inline constexpr wchar_t kQelmorProfileName[] = L"Simulator (Qelmor)";
inline constexpr unsigned kQelmorPacketModelId = 0x80000020;
inline constexpr unsigned kQelmorNovatelModelId = 0x80480001;
inline constexpr unsigned kQelmorTiltModelId = 0x80000010;
inline constexpr wchar_t kKestrinProfileName[] = L"Simulator (Kestrin)";
inline constexpr unsigned kKestrinModelId = 0x80010001;
inline constexpr unsigned kKestrinNmeaModelId = 0x02000001;
inline constexpr wchar_t kKestrin2ProfileName[] = L"Simulator (extended SET/GET)";
inline constexpr unsigned kKestrin2NovatelModelId = 0x80010080;   // binary logs, NovAtel board
inline constexpr unsigned kKestrin2PModelId = 0x80400100;         // GGA, "P" board with the L-band service
inline constexpr wchar_t kNovatel7ProfileName[] = L"Simulator (OEM7)";
inline constexpr unsigned kNovatel7ModelId = 0x00102000;
inline constexpr wchar_t kHemisphereProfileName[] = L"Simulator (Hemisphere)";
inline constexpr unsigned kHemisphereModelId = 0x00040001;
// The newer Hemisphere receivers ("--hemisphere2 MODEL", 0x40004 unless given).
inline constexpr wchar_t kHemisphere2ProfileName[] = L"Simulator (Hemisphere relay)";
inline constexpr unsigned kHemisphere2ModelId = 0x00040004;
// The #sic receivers ("--ardeno MODEL"): a dialect-5 and a dialect-3 model.
inline constexpr wchar_t kArdenoProfileName[] = L"Simulator (Ardeno)";
inline constexpr unsigned kArdenoModelId = 0x80030800;
inline constexpr unsigned kArdenoDialect3ModelId = 0x80030002;
// The bracket-command receivers ("--bracket geozone|orvent").
inline constexpr wchar_t kGeozoneProfileName[] = L"Simulator (Geozone)";
inline constexpr unsigned kGeozoneModelId = 0x81000001;
inline constexpr wchar_t kOrventProfileName[] = L"Simulator (Orvent)";
inline constexpr unsigned kOrventModelId = 0x20000001;
inline constexpr wchar_t kUbloxProfileName[] = L"Simulator (u-blox)";
inline constexpr unsigned kUbloxModelId = 0x80480002;
inline constexpr wchar_t kKqGeoProfileName[] = L"Simulator (KQ GEO)";
inline constexpr unsigned kKqGeoPlainModelId = 0x80180001;
inline constexpr unsigned kKqGeoBubbleModelId = 0x80180002;
inline constexpr unsigned kKqGeoInertialModelId = 0x80180004;
inline constexpr wchar_t kAltusProfileName[] = L"Simulator (Altus)";
inline constexpr unsigned kAltusModelId = 0x00010001;
inline constexpr wchar_t kAltus2ProfileName[] = L"Simulator (Altus newer)";
inline constexpr unsigned kAltus2ModelId = 0x00010004;
inline constexpr wchar_t kXyzOemProfileName[] = L"Simulator (OEM SET/GET)";
inline constexpr unsigned kXyzOemModelId = 0x81140001;   // alpha-GEO receiver 1
inline constexpr wchar_t kXyzDollarProfileName[] = L"Simulator (dollar sentences)";
inline constexpr unsigned kXyzDollarModelId = 0x81140008;
// Listen-only receivers: the generic NMEA receiver and the two Qelmor
// models that take a start-up script.
inline constexpr wchar_t kListenerProfileName[] = L"Simulator (NMEA listener)";
inline constexpr wchar_t kScriptedListenerProfileName[] = L"Simulator (Qelmor NMEA)";
inline constexpr unsigned kQelmorNovatelScriptModelId = 0x80000002;
inline constexpr unsigned kQelmorAshtechScriptModelId = 0x80000004;

// The reference-station profile the simulator adds: the station's known
// position (degrees, ground height in m) and id, and the link its
// corrections go out on (the profile's correction link kind, receiver port,
// line speed and format).
inline constexpr wchar_t kReferenceProfileName[] = L"Simulator (reference)";
inline constexpr int kReferenceKind = 16;
struct ReferenceStation {
    double Latitude = 0, Longitude = 0, Height = 0;
    int Id = 0;
    int LinkKind = 4, LinkPort = 1, LinkBaud = 9600, Format = 2;
};
// As AddRoverProfile, for a reference station: selected for the reference
// and the reference made the program's instrument.
bool AddReferenceProfile(int comNumber, const ReferenceStation& station, std::string& error,
                         unsigned model = kSimulatorModelId, int baud = kDetectBaud);

// A caster the rover takes corrections from over the controller's internet.
struct NtripCaster {
    std::string User, Password, Host, Mountpoint;
    int Port = 2101;
    // The profile applies the RTCM transformation messages of the stream
    // (datum transformation, projection and heights all on).
    bool RtcmTransformation = false;
};
// Reads "USER:PASS@HOST:PORT/MOUNT" (the user and password may be empty,
// the port and mount point may not); false when the text is not of that form.
bool ParseNtripCaster(const std::string& text, NtripCaster& caster);
// Appends the caster to the program's correction servers ("NTRIP", sending
// the rover's position) and points the simulator's rover profile's
// correction link (the controller's internet, its NTRIP client) at it, with
// the caster's address, log-in and mount point, and sets the
// profile's RTCM transformation as the caster asks. Run after
// AddRoverProfile (the profile of that name).
bool AddNtripCaster(const NtripCaster& caster, std::string& error, const wchar_t* profileName = kSimulatorProfileName);

} // namespace gnsssim
