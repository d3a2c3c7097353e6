// Makes a simulator reachable from the program: maps a COM port of the
// device's registry to the simulator's terminal and adds a total-station
// profile for it to the program settings file.
#pragma once

#include <string>

namespace tssim {

// The profile the simulator adds.
inline constexpr wchar_t kSimulatorProfileName[] = L"Simulator (GeoCOM)";
// The GeoCOM motorised model the profile selects.
inline constexpr unsigned kSimulatorModelId = 0x10001;
inline constexpr int kSimulatorBaud = 19200;

// Points "COM<n>:" of the device registry at the host device path.
bool MapComPort(int comNumber, const std::string& devicePath);

// Adds (or replaces) the simulator profile in "\Programs\Veltrano\Settings.xml"
// of the device root, connected on COM<n>, and selects it. A file that does
// not exist yet is created with only this section.
bool AddSimulatorProfile(int comNumber, std::string& error);

} // namespace tssim
