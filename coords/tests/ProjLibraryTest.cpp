// The projection library is loaded when a conversion first needs it: a
// library that cannot be loaded, or lacks a function, gives a message that
// names it, and a conversion in a process without it fails with that message
// (the text the converter shows a person after "The library says").
#include "GPSPosition.h"
#include "GeoFrame.h"
#include "ProjLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kMissingProj[] = "libproj-not-installed.so.0";

std::string OwnProgram()
{
    char path[4096] = {0};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

TEST(ProjLibrary, LoadFailuresNameTheLibraryAndWhatIsLost)
{
    struct Case {
        std::string library;
        std::string expected;
    };
    const Case cases[] = {
        {kMissingProj, std::string("The coordinate library ") + kMissingProj + " cannot be loaded ("},
        // A library that loads but is not PROJ.
        {"libm.so.6", "The coordinate library libm.so.6 has no function proj_context_create,"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(geoframe::LoadProj(c.library, error), nullptr) << c.library;
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
        EXPECT_NE(error.find("coordinates cannot be converted"), std::string::npos) << error;
    }
    std::string error;
    const auto proj = geoframe::LoadProj(geoframe::ProjLibraryName(), error);
    ASSERT_NE(proj, nullptr) << error;
    EXPECT_TRUE(error.empty()) << error;
}

// A process loads the library once and keeps it, so the conversion without
// it runs in a child process of this test program started with the library
// named wrongly; the child prints what the conversions gave.
TEST(ProjLibrary, ConversionWithoutTheLibrarySaysWhy)
{
    if (std::getenv("VL_PROJ_CHILD")) {
        double xyz[3] = {0, 0, 0};
        const double llh[3] = {10.0, 50.0, 100.0};
        const int setUp = CS_geoctrSetUp("WGS84");
        const int converted = CS_geoctrGetXyz(xyz, llh);
        char message[600] = {0};
        CS_errmsg(message, sizeof message);
        double lat = 0, lon = 0, h = 0;
        const int moved = CGPSPosition::MoveGeodetic(50.0, 10.0, 1.0, 1.0, 100.0, &lat, &lon, &h);
        std::printf("set-up %d, converted %d, moved %d\nmessage: %s\n", setUp, converted, moved, message);
        return;
    }
    const std::string self = OwnProgram();
    ASSERT_FALSE(self.empty());
    // The child runs its one test whatever shard of a sharded run this is.
    const std::string command = std::string("env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_SHARD_STATUS_FILE "
                                            "VL_PROJ_CHILD=1 VELTRANO_PROJ_LIBRARY=") +
                                kMissingProj + " '" + self +
                                "' --gtest_filter=ProjLibrary.ConversionWithoutTheLibrarySaysWhy 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // The set-up needs no library; the conversions fail and say why.
    EXPECT_NE(output.find("set-up 0, converted -1, moved 4\n"), std::string::npos) << output;
    EXPECT_NE(output.find(std::string("message: The coordinate library ") + kMissingProj + " cannot be loaded ("),
              std::string::npos)
        << output;
}
