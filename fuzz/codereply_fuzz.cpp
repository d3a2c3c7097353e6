// Replies of the LF-ended code reader
// (ParseCodeReply); seeds in testdata/ts/code-line/, promises in TsFamilyFuzz.h.
#include "TsFamilyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::RunTsFamily(data, size, {0x02000001}, vl::fuzz::Unsolicited::AnswersNothing);
    return 0;
}
