// convbin (Debian rtklib) as the tests' outside reader of what the simulators
// and the encoder write: its level-3 trace lists every frame, block or log it
// reads, and the tests count lines of it. Shared by the tests of
// tools/rtcmenc and tools/gnsssim.
#pragma once

#include "TestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vl::test {

// The first of convbin's two readings of its input: the scan of the file
// (from "scan_file:" to the "close_strfile:" after it). The second reading,
// the conversion, follows only when convbin survives the station list it
// traces between the two (2.4.3 b34 formats one string more than it passes
// there, so whether it crashes depends on where the address randomisation
// put its stack); the scan is traced whole either way, so counts taken of it
// do not depend on how the run ended.
inline std::string ConvbinScanPass(const std::string& trace)
{
    const std::size_t from = trace.find("scan_file:");
    if (from == std::string::npos)
        return std::string();
    const std::size_t to = trace.find("close_strfile:", from);
    return to == std::string::npos ? std::string() : trace.substr(from, to - from);
}

// The scan pass of convbin's trace of `bytes` read as `format` (its -r
// name: "rtcm3", "nov", "sbf"), empty when convbin wrote no trace. convbin
// writes its trace, convbin.trace, into the folder it runs in, replacing one
// it finds there, so it runs in a folder of this process's own under the
// build folder (`name` and the process id: the whole test program may run
// beside a single test of it), made afresh and removed after. Its exit status
// is not looked at: it may crash after the scan (above) or end badly on a
// stream without observations.
inline std::string ConvbinScan(const std::string& bytes, const std::string& format, const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(BuildDir()) / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string input = "in." + format;
    std::ofstream(dir / input, std::ios::binary) << bytes;
    const std::string command = "cd '" + dir.string() + "' && convbin -r " + format + " -trace 3 -o out.obs " +
                                input + " >/dev/null 2>&1";
    (void)std::system(command.c_str());
    std::stringstream trace;
    trace << std::ifstream(dir / "convbin.trace").rdbuf();
    std::filesystem::remove_all(dir);
    return ConvbinScanPass(trace.str());
}

}   // namespace vl::test
