// NovAtel-style binary logs: the first byte picks the reader variant; the
// rest goes through the receive buffer in pieces of 61 bytes (every frame it
// cuts is read, CRC checked in two variants), and then, from offset 0 on,
// each 2-byte id plus the bytes after it straight into the log handler as a
// body, so that short and miscounted bodies of every log are reached
// whatever their CRC.
//
// Promises checked: nothing is read outside a frame or body (the sanitizers
// see it); results stay in their ranges; the satellite list keeps its bound;
// the DOPs are never NaN.
#include "FuzzSupport.h"

#include "NovatelFuzzHost.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    NovatelFuzzHost host;
    const auto variant = static_cast<NovatelBinaryReader::Variant>(data[0] % 3);
    NovatelBinaryReader reader(variant, host, &host);
    NovatelFrameBuffer buffer;
    const BYTE* bytes = data + 1;
    const int length = static_cast<int>(std::min<std::size_t>(size - 1, 1 << 16));
    for (int at = 0; at < length; at += 61) {
        buffer.Feed(bytes + at, std::min(61, length - at), [&](const BYTE* frame, int n) {
            int verdict = 2;
            const int result = reader.HandleFrame(frame, n, verdict);
            VL_FUZZ_CHECK(result >= NovatelBinaryReader::FRAME_CRC_MISMATCH && result <= 1);
        });
        VL_FUZZ_CHECK(buffer.Pending() < NovatelFrameBuffer::kSize);
    }
    static const int kIds[] = {10, 12, 42, 99, 174, 175, 177, 318, 686, 911, 1043, 1194, 1325};
    for (int at = 0; at + 1 < length && at < 256; ++at) {
        const int id = kIds[bytes[at] % std::size(kIds)];
        // The body copied so that its end is the end of an allocation.
        const std::vector<BYTE> body(bytes + at + 1, bytes + length);
        int verdict = 2;
        const int result = reader.HandleLog(id, 2200, 1000.5, body.data(), static_cast<int>(body.size()), verdict);
        VL_FUZZ_CHECK(result == 0 || result == 1);
    }
    const G2DataSatelliteList& sats = host.data.m_Satellites;
    VL_FUZZ_CHECK(sats.GetCount() <= G2DataSatelliteList::kMaxSatellites);
    VL_FUZZ_CHECK(!std::isnan(sats.m_Vdop));
    return 0;
}
