// Replies of the GSI Online reader (model 0x00010002), as reply transcripts
// (see ReplyTranscriptFuzz.h for the promises checked).
#include "ReplyTranscriptFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return vl::fuzz::RunReplyTranscript(0x00010002, data, size);
}
