// GSI-8 replies
// (ParseGsi8Reply); seeds in testdata/ts/gsi8/, promises in TsFamilyFuzz.h.
#include "TsFamilyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::RunTsFamily(data, size, {0x00010004}, vl::fuzz::Unsolicited::AnswersNothing);
    return 0;
}
