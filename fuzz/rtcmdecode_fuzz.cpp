// One message body through `CRTCMTransformaitonMessages::DecodeMessage`, as a
// receiver hands it over (fields from bit 12): the first byte picks the
// message number 1021 to 1027, the rest is the body.
//
// Promises checked: no read past the given length (the body is copied into
// a buffer of exactly that size, so a sanitizer sees any overrun); a body
// that decodes keeps decoding the same with more bytes after it; the result
// is 0 or 1 and a refused body leaves nothing held.
#include "FuzzSupport.h"

#include "RTCMTransformaitonMessages.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int number = 1021 + data[0] % 7;
    const std::vector<BYTE> body(data + 1, data + size);
    CRTCMTransformaitonMessages messages;
    const int r = messages.DecodeMessage(number, 12, body.empty() ? nullptr : body.data(), static_cast<int>(body.size()));
    VL_FUZZ_CHECK(r == 0 || r == 1);
    if (r == 0)
        VL_FUZZ_CHECK(messages.GetPresence() == 0);

    std::vector<BYTE> longer = body;
    longer.resize(body.size() + 200, 0xA5);
    CRTCMTransformaitonMessages again;
    const int r2 = again.DecodeMessage(number, 12, longer.data(), static_cast<int>(longer.size()));
    VL_FUZZ_CHECK(r2 == 1);
    if (r == 1)
        VL_FUZZ_CHECK(again.GetPresence() == messages.GetPresence());
    double lat = 47.0, lon = 8.0, n = 0, e = 0, v = 0;
    VL_FUZZ_CHECK(again.ApplyEllipsoidalResiduals(lat, lon) <= 1);
    VL_FUZZ_CHECK(again.GetPlaneHeightResidual(n, e, v) <= 1);
    return 0;
}
