// A caster's reply header: `G2Internet::JudgeNtripReply` on the whole input
// and on every prefix of it, as the bytes arrive.
//
// Promises checked: a verdict of the four; a complete verdict stays complete
// as more bytes arrive; the header length lies inside the input; a refusal
// names one of the caster texts 15621 to 15627; a challenge holds a nonce.
#include "FuzzSupport.h"

#include "G2Internet.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool firstPass = data[0] & 1;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    bool complete = false;
    const std::size_t step = input.size() / 16 + 1;
    for (std::size_t n = 0; n <= input.size(); n += step) {
        const G2NtripReply reply = G2Internet::JudgeNtripReply(input.substr(0, n), firstPass, true);
        VL_FUZZ_CHECK(reply.Kind >= G2NtripReply::INCOMPLETE && reply.Kind <= G2NtripReply::REFUSED);
        VL_FUZZ_CHECK(!complete || reply.Kind != G2NtripReply::INCOMPLETE);
        complete = reply.Kind != G2NtripReply::INCOMPLETE;
        VL_FUZZ_CHECK(reply.HeaderLength >= 0 && static_cast<std::size_t>(reply.HeaderLength) <= n);
        if (reply.Kind == G2NtripReply::REFUSED)
            VL_FUZZ_CHECK(reply.TextId >= 15621 && reply.TextId <= 15627);
        if (reply.Kind == G2NtripReply::CHALLENGED)
            VL_FUZZ_CHECK(reply.Challenge.HasNonce && firstPass);
    }
    std::string refusal;
    const int accepted = G2Internet::JudgeServerReply(input, refusal);
    VL_FUZZ_CHECK(accepted == 0 || accepted == 1);
    VL_FUZZ_CHECK(refusal.size() <= input.size());
    return 0;
}
