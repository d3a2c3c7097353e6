// Makes a simulator reachable from the program: maps a COM port of the
// device's registry to the simulator's terminal and adds a total-station
// profile for it to the program settings file.
#pragma once

#include <string>

class TiXmlDocument;
class TiXmlElement;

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
// The profile selects the model given (the motorised GeoCOM model by default).
bool AddSimulatorProfile(int comNumber, std::string& error, unsigned modelId = kSimulatorModelId);

// "\Programs\Veltrano\Settings.xml" of the device root for an edit: the
// program folder is created when missing (the simulator may come before
// the program), and a missing file or one that is no settings file gives a
// fresh "TSettings" root. Null with the reason when the folder cannot be made.
TiXmlElement* LoadSettingsForEdit(TiXmlDocument& document, std::string& error);
// Makes the instrument type the program works with (element "INSTRUMENT")
// and saves the file; false with the reason when it cannot be written.
bool SaveSettingsWithInstrument(TiXmlDocument& document, int instrumentType, std::string& error);

} // namespace tssim
