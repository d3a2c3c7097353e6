// Replies of the ETX-framed code reader (model 0x00020002), as reply transcripts
// (see ReplyTranscriptFuzz.h for the promises checked).
#include "ReplyTranscriptFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return vl::fuzz::RunReplyTranscript(0x00020002, data, size);
}
