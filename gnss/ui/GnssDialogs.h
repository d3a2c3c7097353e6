// Stand-in: the GNSS dialogs the manager runs that are still to be built
// (the task menu's remaining dialogs and the NTRIP dialog's runner,
// seed, NTRIP, L-band, raw-logging, NMEA and GLONASS-bias dialogs). Until
// then each one shows nothing: it records that it was opened, with its
// arguments, and answers as a dialog the user cancelled. The record lets
// the manager's callers and tests see which dialog a command opened.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <string>
#include <vector>

class G2;
class G2Data;

namespace gnss_dialogs {

// One opening of a stand-in dialog: its class name and up to two values.
struct Opening {
    std::string name;
    int a = 0;
    int b = 0;
};
// Records an opening (any thread).
void Record(const char* name, int a = 0, int b = 0);
// The openings since the last Clear (a copy; newest last).
std::vector<Opening> Openings();
void Clear();
// Runs a modal stand-in: recorded, answered IDCANCEL.
int RunModal(const char* name, int a = 0, int b = 0);

} // namespace gnss_dialogs
