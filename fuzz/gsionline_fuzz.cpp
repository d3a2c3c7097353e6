// GSI Online replies: measurements, identity and configuration
// (ParseGsiOnlineReply); seeds in testdata/ts/gsi-online/, promises in TsFamilyFuzz.h.
#include "TsFamilyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::RunTsFamily(data, size, {0x00010002, 0x80080004}, vl::fuzz::Unsolicited::AnswersNothing);
    return 0;
}
