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

// Adds (or replaces) the simulator's rover profile in the "GNSS_Profiles"
// element of "\Programs\Veltrano\Settings.xml" in the device root, connected
// on COM<n>, selects it for the rover and makes the rover the program's
// instrument. Other profiles stay. A file that does not exist yet is
// created with only these sections.
bool AddRoverProfile(int comNumber, std::string& error);

} // namespace gnsssim
