// Replies of the motorised code reader (model 0x00020001), as reply transcripts
// (see ReplyTranscriptFuzz.h for the promises checked).
#include "ReplyTranscriptFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return vl::fuzz::RunReplyTranscript(0x00020001, data, size);
}
