// Chunked bodies: `G2ChunkDecoder` on the input at once and split at every
// n-th byte (the first byte picks n).
//
// Promises checked: the payload never holds more bytes than the input; any
// split gives the same result and the same payload as the whole.
#include "FuzzSupport.h"

#include "G2Internet.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t step = data[0] % 7 + 1;
    const char* body = reinterpret_cast<const char*>(data) + 1;
    const int length = static_cast<int>(size - 1);

    G2ChunkDecoder whole;
    std::string all;
    const G2ChunkDecoder::Result r1 = whole.Feed(body, length, all);
    VL_FUZZ_CHECK(all.size() <= static_cast<std::size_t>(length));

    G2ChunkDecoder split;
    std::string parts;
    G2ChunkDecoder::Result r2 = G2ChunkDecoder::MORE;
    for (int at = 0; at < length && r2 == G2ChunkDecoder::MORE; at += static_cast<int>(step)) {
        const int n = length - at < static_cast<int>(step) ? length - at : static_cast<int>(step);
        r2 = split.Feed(body + at, n, parts);
    }
    VL_FUZZ_CHECK(r1 == r2);
    VL_FUZZ_CHECK(all == parts);
    return 0;
}
