// Replies of the motorised code reader
// (ParseMarveskRoboticReply); seeds in testdata/ts/marvesk-robotic/, promises in TsFamilyFuzz.h.
#include "TsFamilyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::RunTsFamily(data, size, {0x00020001}, vl::fuzz::Unsolicited::AnswersNothing);
    return 0;
}
