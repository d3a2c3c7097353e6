// rtcmenc: writes RTCM 3 transformation-message frames to a file, as input
// for the test caster's feed mode.
#include "RtcmEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

// Parses the command line, builds one set of frames in memory with the encoder and writes it to
// the file as often as asked. Bad usage prints this help and returns 2, before the file is opened;
// a file that cannot be written returns 1.
constexpr char kHelp[] =
    "usage: rtcmenc [--all] [--repeat N] [--target-ellipsoid A B] FILE\n"
    "Writes RTCM 3 transformation messages to FILE:\n"
    "  (default)   1021, 1023 and 1027 for a rover near 47.38 N, 8.54 E\n"
    "              (the receiver simulator's position)\n"
    "  --all       one frame of each of 1021 to 1027\n"
    "  --repeat N  the set N times (default 1)\n"
    "  --target-ellipsoid A B\n"
    "              the default set's target ellipsoid: semi-major and\n"
    "              semi-minor axis in metres (default Bessel's)\n";

// A semi-axis in metres within the message's range; false otherwise.
bool ReadAxis(const char* text, double low, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    // The whole text must be a number. An empty one gives 0 and NaN fails the comparisons, so both
    // are refused. The span of 16777 m is 16777000 steps of a millimetre, just under the 24-bit
    // limit of 16777215.
    return end && !*end && value >= low && value < low + 16777.0;
}

} // namespace

int main(int argc, char** argv)
{
    bool all = false;
    long repeat = 1;
    double targetA = 6377397.155, targetB = 6356078.963;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--all") == 0) {
            all = true;
        } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            char* end = nullptr;
            repeat = std::strtol(argv[++i], &end, 10);
            // A number too large for strtol comes back as the largest long and is refused by the
            // upper limit.
            if (!end || *end || repeat < 1 || repeat > 10000000) {
                std::cerr << kHelp;
                return 2;
            }
        } else if (std::strcmp(argv[i], "--target-ellipsoid") == 0 && i + 2 < argc) {
            if (!ReadAxis(argv[i + 1], 6370000.0, targetA) || !ReadAxis(argv[i + 2], 6350000.0, targetB)) {
                std::cerr << kHelp;
                return 2;
            }
            // Skips both axis values, so they are not taken for the path.
            i += 2;
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            // Also reached by an option lacking its values and by a second path.
            std::cerr << kHelp;
            return 2;
        }
    }
    if (!path) {
        std::cerr << kHelp;
        return 2;
    }
    // The axes have no effect with --all.
    const std::vector<std::uint8_t> set = all ? rtcmenc::AllTypesFrames() : rtcmenc::DemoFrames(targetA, targetB);
    std::ofstream out(path, std::ios::binary);
    // If opening failed, nothing is written and the test below reports it.
    for (long i = 0; i < repeat && out; ++i)
        out.write(reinterpret_cast<const char*>(set.data()), static_cast<std::streamsize>(set.size()));
    if (!out) {
        std::cerr << "rtcmenc: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}
