// The whole scan as the surveyor steps through it: the settings, the area
// (pointed corners, or the partial dome's typed limits), the control page on
// which the scan runs, and, when the instrument has finished and named its
// data file, the scan records in the raw file and the completion page that
// writes the scan document. The run works on a copy of the project's scan
// parameters and gives the copy back at its end, whether a scan ran or not.
#pragma once

class CScanParameters;

// The application's device type on which scanning is not offered.
inline constexpr int kNoScanDeviceType = 1816;

void RunScanWizard(CScanParameters* projectParameters);
