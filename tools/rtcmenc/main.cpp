// rtcmenc: writes RTCM 3 transformation-message frames to a file, as input
// for the test caster's feed mode.
#include "RtcmEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

constexpr char kHelp[] =
    "usage: rtcmenc [--all] [--repeat N] FILE\n"
    "Writes RTCM 3 transformation messages to FILE:\n"
    "  (default)   1021, 1023 and 1027 for a rover near 47.38 N, 8.54 E\n"
    "              (the receiver simulator's position)\n"
    "  --all       one frame of each of 1021 to 1027\n"
    "  --repeat N  the set N times (default 1)\n";

} // namespace

int main(int argc, char** argv)
{
    bool all = false;
    long repeat = 1;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--all") == 0) {
            all = true;
        } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            char* end = nullptr;
            repeat = std::strtol(argv[++i], &end, 10);
            if (!end || *end || repeat < 1 || repeat > 10000000) {
                std::cerr << kHelp;
                return 2;
            }
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            std::cerr << kHelp;
            return 2;
        }
    }
    if (!path) {
        std::cerr << kHelp;
        return 2;
    }
    const std::vector<std::uint8_t> set = all ? rtcmenc::AllTypesFrames() : rtcmenc::DemoFrames();
    std::ofstream out(path, std::ios::binary);
    for (long i = 0; i < repeat && out; ++i)
        out.write(reinterpret_cast<const char*>(set.data()), static_cast<std::streamsize>(set.size()));
    if (!out) {
        std::cerr << "rtcmenc: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}
