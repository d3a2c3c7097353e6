// Reading the receiver simulator's transcript in end-to-end tests.
#pragma once

#include "TestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

// The latitude and longitude of the last GGA sentence in the receiver
// simulator's transcript ("ddmm.mmmm,N,dddmm.mmmm,E"), its ellipsoidal
// height (altitude and geoid separation) and its altitude when asked; false
// without one.
inline bool LastReceiverPosition(const std::string& transcript, double* latitude, double* longitude,
                                 double* height = nullptr, double* altitude = nullptr)
{
    const std::string said = vl::test::ReadHostFile(transcript);
    const std::size_t at = said.rfind("GGA,");
    if (at == std::string::npos)
        return false;
    std::vector<std::string> fields;
    std::size_t from = at;
    for (int i = 0; i < 12; ++i) {
        const std::size_t comma = said.find(',', from);
        if (comma == std::string::npos)
            return false;
        fields.push_back(said.substr(from, comma - from));
        from = comma + 1;
    }
    if (fields[2].size() < 4 || fields[4].size() < 5)
        return false;
    const double lat = std::atof(fields[2].substr(0, 2).c_str()) + std::atof(fields[2].c_str() + 2) / 60.0;
    const double lon = std::atof(fields[4].substr(0, 3).c_str()) + std::atof(fields[4].c_str() + 3) / 60.0;
    *latitude = fields[3] == "S" ? -lat : lat;
    *longitude = fields[5] == "W" ? -lon : lon;
    if (height)
        *height = std::atof(fields[9].c_str()) + std::atof(fields[11].c_str());
    if (altitude)
        *altitude = std::atof(fields[9].c_str());
    return true;
}
