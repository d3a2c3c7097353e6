// Two-letter replies, tracking records and key-press stream records
// (ParseBrundelRoboticReply, ParseBrundelReply, ParseStreamReply and
// ParseStreamReplyMetric); promises in TsFamilyFuzz.h.
#include "TsFamilyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::RunTsFamily(data, size, {0x00040001, 0x00040002, 0x00040004, 0x80000001, 0x00040008, 0x80040001});
    return 0;
}
