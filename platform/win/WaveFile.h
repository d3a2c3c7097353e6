// Reading the header of a PCM WAV file with every size checked against the
// file: the RIFF chunks are walked from the form type on ("fmt " before
// "data", other chunks skipped, odd sizes padded), and only what a waveform
// device can play is accepted: PCM, 8 or 16 bits, 1 or 2 channels,
// 8000-48000 samples a second. The data size is cut to the bytes the file
// really holds after the data chunk's header.
//
// Files written by older recorders may instead carry a fixed 56-byte layout:
// "RIFF" at 0 with the RIFF size at 4, "WAVE" at 12, "fmt " at 17 with its
// size at 21 and the 16 bytes of the format at 25, "data" at 44 and the data
// size at 52, samples from 56. That layout is tried when the chunk walk finds
// no header.
#pragma once

#include "WaveAudio.h"

#include <cstdint>
#include <cstdio>

namespace vl::wave {

struct WavInfo {
    WAVEFORMATEX format;          // the file's format (average bytes and alignment recomputed)
    std::uint64_t dataOffset = 0; // where the samples start
    DWORD dataSize = 0;           // sample bytes, no more than the file holds
};

// The canonical header a recorder writes: 44 bytes.
inline constexpr std::size_t kCanonicalHeaderSize = 44;
inline constexpr std::size_t kFallbackHeaderSize = 56;

// Reads the header of the file open in f (binary, any position; the position
// afterwards is unspecified). False when the file holds no acceptable header.
bool ReadWavHeader(std::FILE* f, WavInfo& info);

// True for a format a waveform device plays and records.
bool IsPlayableFormat(const WAVEFORMATEX& format);

} // namespace vl::wave
