// WAV headers of voice notes: vl::wave::ReadWavHeader on the input as a
// file, as a note is opened for playback.
//
// Promises checked: an accepted header describes a format the waveform
// devices take (PCM, 8 or 16 bits, 1 or 2 channels, 8000-48000 Hz, the
// alignment and byte rate that follow from them), and its samples lie inside
// the file in whole frames.
#include "FuzzSupport.h"

#include "WaveFile.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = size ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : std::tmpfile();
    if (!f)
        return 0;
    vl::wave::WavInfo info;
    const bool ok = vl::wave::ReadWavHeader(f, info);
    std::fclose(f);
    if (!ok)
        return 0;
    const WAVEFORMATEX& w = info.format;
    VL_FUZZ_CHECK(vl::wave::IsPlayableFormat(w));
    VL_FUZZ_CHECK(w.nBlockAlign == w.nChannels * (w.wBitsPerSample / 8));
    VL_FUZZ_CHECK(w.nAvgBytesPerSec == w.nSamplesPerSec * w.nBlockAlign);
    VL_FUZZ_CHECK(info.dataOffset <= size && info.dataSize <= size - info.dataOffset);
    VL_FUZZ_CHECK(info.dataSize % w.nBlockAlign == 0);
    return 0;
}
