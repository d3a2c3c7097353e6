// CT-framed, K-style and path-text replies (ParseCtReply, ParseKReply and
// ParseKestrinTextReply); promises in TsFamilyFuzz.h.
#include "TsFamilyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::RunTsFamily(data, size, {0x00400001, 0x00800001, 0x10000004});
    return 0;
}
