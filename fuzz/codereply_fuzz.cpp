// Replies of the LF-ended code reader (model 0x02000001), as reply transcripts
// (see ReplyTranscriptFuzz.h for the promises checked).
#include "ReplyTranscriptFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return vl::fuzz::RunReplyTranscript(0x02000001, data, size);
}
