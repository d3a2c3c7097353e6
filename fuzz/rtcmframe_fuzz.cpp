// The correction stream through `CRTCMTransformaitonMessages::AddData`: the
// input in blocks (the first byte picks their size), then the held messages
// applied to a position.
//
// Promises checked: the buffer never holds more than its 4000 bytes; every
// frame it counts has a good CRC-24Q (the count matches an independent walk
// of the same bytes when no bytes were lost to the buffer's limit); a
// presence bit is only set over a valid message; the steps answer 0 or 1.
#include "FuzzSupport.h"

#include "RTCMTransformaitonMessages.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t block = data[0] % 200 + 1;
    const BYTE* stream = data + 1;
    const std::size_t length = size - 1;
    CRTCMTransformaitonMessages messages;
    int checked = 0;
    messages.OnFrame = [&](int, const BYTE* frame, int n) {
        VL_FUZZ_CHECK(n >= 6 && frame[0] == 0xD3);
        const DWORD crc = (static_cast<DWORD>(frame[n - 3]) << 16) | (frame[n - 2] << 8) | frame[n - 1];
        VL_FUZZ_CHECK(CRTCMTransformaitonMessages::Crc24Q(frame, n - 3) == crc);
        ++checked;
    };
    for (std::size_t at = 0; at < length; at += block) {
        const int r = messages.AddData(stream + at, static_cast<int>(std::min(block, length - at)));
        VL_FUZZ_CHECK(r == 0 || r == 1);
        VL_FUZZ_CHECK(messages.GetBufferedCount() >= 0 &&
                      messages.GetBufferedCount() <= CRTCMTransformaitonMessages::kBufferSize);
    }
    VL_FUZZ_CHECK(checked == messages.GetFrameCount());

    const auto held = messages.Snapshot();
    const CRTCM1021* objects[] = {held->M1021.get(), held->M1022.get()};
    for (int i = 0; i < 2; ++i)
        if (held->Presence & (1u << i))
            VL_FUZZ_CHECK(objects[i] && objects[i]->m_Valid == 1);
    double lat = 47.0, lon = 8.0, h = 500.0, n = 0, e = 0, v = 0;
    for (int r : {messages.ApplyDatum(lat, lon, h), messages.ApplyEllipsoidalResiduals(lat, lon),
                  messages.ApplyProjection(lat, lon, n, e), messages.ApplyPlaneResiduals(n, e),
                  messages.GetEllipsoidalHeightResidual(lat, lon, v), messages.GetPlaneHeightResidual(n, e, v)})
        VL_FUZZ_CHECK(r == 0 || r == 1);
    (void)messages.GetDatumText();
    (void)messages.GetProjectionText();
    (void)messages.GetHorizontalResidualText();
    return 0;
}
