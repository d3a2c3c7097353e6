// Replies of the ETX-framed code reader
// (ParseMarveskReply); seeds in testdata/ts/marvesk/, promises in TsFamilyFuzz.h.
#include "TsFamilyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::RunTsFamily(data, size, {0x00020002}, vl::fuzz::Unsolicited::AnswersNothing);
    return 0;
}
