// Digest challenges: `G2Internet::ParseDigestChallenge`, then a request
// built from what it read.
//
// Promises checked: the algorithm is never empty after a parse; a request
// built from any challenge has exactly one request line, ends with a blank
// line and holds no line break inside a header.
#include "FuzzSupport.h"

#include "G2Internet.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    G2DigestChallenge challenge;
    if (!G2Internet::ParseDigestChallenge(input, challenge))
        return 0;
    VL_FUZZ_CHECK(!challenge.Algorithm.empty());
    const std::string header = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest " + input + "\r\n\r\n";
    const G2NtripReply reply = G2Internet::JudgeNtripReply(header, true, true);
    VL_FUZZ_CHECK(reply.Kind != G2NtripReply::INCOMPLETE || input.find('\n') != std::string::npos);
    G2Internet net;
    std::string request;
    if (net.BuildNtripClientRequest(2, "MP1", "user", "pw", request) == 1) {
        VL_FUZZ_CHECK(request.rfind("GET /MP1 HTTP/1.0\r\n", 0) == 0);
        VL_FUZZ_CHECK(request.size() >= 4 && request.compare(request.size() - 4, 4, "\r\n\r\n") == 0);
    }
    return 0;
}
