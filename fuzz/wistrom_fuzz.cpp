// Slash-dialogue and five-digit code replies (ParseWistromReply and
// ParseWistromBasicReply); promises in TsFamilyFuzz.h.
#include "TsFamilyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::RunTsFamily(data, size, {0x00100004, 0x00100008, 0x00100001});
    return 0;
}
