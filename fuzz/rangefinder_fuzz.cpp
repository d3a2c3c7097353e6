// Rangefinder sentences and laser device words (ParseRangefinderReply,
// ParseRangefinderIdReply, ParseAngleEncoderReply and ParseLaserDeviceReply),
// with no waiting window; promises in TsFamilyFuzz.h.
#include "TsFamilyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::RunTsFamily(data, size, {0x01000002, 0x01000004, 0x01000010, 0x20000002});
    return 0;
}
