// The frame delimiter of the instrument links. The first byte picks the frame
// mode, the next four the terminators, the rest is the received stream.
//
// Promises checked: no frame is longer than 1999 bytes (longer ones arrive as
// the overrun notice); the frames are the same whether the stream arrives at
// once, byte by byte, or cut into two chunks at a position the input picks.
#include "FuzzSupport.h"

#include "FrameDelimiter.h"

#include <string>
#include <vector>

namespace {

constexpr int kModes[] = {2, 4, 8, 16, 32, 64, 128, 256, 1024, 2048, 4096, 8192, 16384, 3};

struct Collect {
    std::vector<std::string> frames;
    bool Deliver(const std::uint8_t* bytes, int length)
    {
        VL_FUZZ_CHECK(length >= 0 && length < vl::links::kFrameCapacity);
        frames.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        return true;
    }
    bool AfterByte() { return false; }
};

std::vector<std::string> Run(int mode, const vl::links::Terminators& t, std::string_view stream,
                             std::size_t chunk)
{
    vl::links::FrameCutter cutter;
    Collect sink;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
    for (std::size_t from = 0; from < stream.size(); from += chunk) {
        const std::size_t n = std::min(chunk, stream.size() - from);
        cutter.Chunk(mode, bytes + from, static_cast<int>(n), t, sink);
    }
    return sink.frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vl::fuzz::Input in(data, size);
    const int mode = kModes[in.Byte() % (sizeof(kModes) / sizeof(kModes[0]))];
    vl::links::Terminators t;
    for (int i = 0; i < 4; ++i)
        t.chars[i] = static_cast<char>(in.Byte() & 0x7F);
    const std::string_view stream = in.Rest();
    if (stream.empty())
        return 0;
    const auto whole = Run(mode, t, stream, stream.size());
    VL_FUZZ_CHECK(Run(mode, t, stream, 1) == whole);
    const std::size_t cut = 1 + data[0] % stream.size();
    VL_FUZZ_CHECK(Run(mode, t, stream, cut) == whole);
    return 0;
}
