// The sentence text of the proprietary-sentence receivers of the simulator,
// shared by the older and the newer receivers: fields split at ",", the
// "$PLEIR" reply with its checksum, the receiver's angles.
#pragma once

#include "GnssSim.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace gnsssim {

inline std::vector<std::string> LcSplit(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = line.find(',', at);
        fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            return fields;
        at = comma + 1;
    }
}

inline std::string LcField(const std::vector<std::string>& f, std::size_t i) { return i < f.size() ? f[i] : std::string(); }

// "$" + body + "*hh" + CR LF.
inline std::string LcReply(const std::string& body) { return Sentence("PLEIR," + body); }

// The receiver's angle: signed degrees and minutes run together.
inline std::string LcAngle(double degrees)
{
    const double magnitude = std::fabs(degrees);
    const double whole = std::floor(magnitude);
    char text[48];
    std::snprintf(text, sizeof text, "%s%.0f%010.7f", degrees < 0 ? "-" : "", whole, (magnitude - whole) * 60.0);
    return text;
}

} // namespace gnsssim
