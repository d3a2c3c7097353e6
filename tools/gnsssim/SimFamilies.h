// The receivers the simulator can play, one row each: the command-line
// flag and value that choose it, the simulated receiver, and the rover
// profile "--com" adds for it (the driver's model and the profile's name).
// The program and the end-to-end tests both take their receivers from here,
// so a new family is one row.
#pragma once

#include "RadioSim.h"

#include <memory>
#include <string>
#include <vector>

namespace gnsssim {

struct SimFamily {
    const char* Flag;       // "--novatel"
    const char* Variant;    // the flag's value; nullptr: any value of `ValueLength` characters
    std::size_t ValueLength;
    std::shared_ptr<Peripheral> (*Make)(const std::string& value);
    unsigned Model;
    const wchar_t* Profile;
    const char* Help;       // one line for the usage text
};

// Every row, in the order the usage text lists them.
const std::vector<SimFamily>& SimFamilies();

// The row of a flag and its value; nullptr when the flag has no such value.
const SimFamily* FindSimFamily(const std::string& flag, const std::string& value);

// True when the flag is one of the table's (whatever its value).
bool IsSimFamilyFlag(const std::string& flag);

// The value a flag means when it stands without one ("--novatel" alone is
// the OEM4 board); nullptr when the flag needs a value.
const char* DefaultSimFamilyValue(const std::string& flag);

} // namespace gnsssim
