// Replies of the newer LF-ended code reader (model 0x02000002), as reply transcripts
// (see ReplyTranscriptFuzz.h for the promises checked).
#include "ReplyTranscriptFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return vl::fuzz::RunReplyTranscript(0x02000002, data, size);
}
