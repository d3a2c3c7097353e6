// Radio-modem replies: the input's first byte picks the radio family, the
// next up to 16 bytes (to the first 0xFF) are the command awaiting its
// reply, and the rest is cut into frames at 0xFE bytes, each handed to
// `G2Base::ParseRadioReply` as the reader thread would.
//
// Promises checked: a frame is taken (1) or not (0); a verdict stays 0, 1
// or 2; the radio record's lists stay within what the frames could add (a
// channel table never beyond the frames seen times 16).
#include "FuzzSupport.h"

#include "G2Base.h"
#include "ReplyFrames.h"

#include <cstring>
#include <string>

namespace {

class FuzzRadio : public G2Base {
public:
    void Await(int type, const std::string& command)
    {
        m_RadioType = type;
        std::memset(m_LastCommand, 0, sizeof m_LastCommand);
        std::memcpy(m_LastCommand, command.data(), command.size());
        m_LastCommandLength = static_cast<int>(command.size());
    }
    int Take(const std::string& frame, int& verdict)
    {
        return ParseRadioReply(frame.data(), static_cast<int>(frame.size()), verdict);
    }
};

constexpr int kFamilies[] = {G2Base::RADIO_PACCREST,   G2Base::RADIO_PACCREST_EXT, G2Base::RADIO_SATEL,
                             G2Base::RADIO_SATEL_ESCAPE, G2Base::RADIO_SATEL_RELAYED, G2Base::RADIO_HOPPING,
                             G2Base::RADIO_TERVANE1,    G2Base::RADIO_TERVANE2,     G2Base::RADIO_TERVANE3,
                             G2Base::RADIO_55AA};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzRadio radio;
    if (size < 1)
        return 0;
    const ReplyFrames input = SplitReplyFrames(std::string(reinterpret_cast<const char*>(data), size), 16);
    const int family = kFamilies[input.Selector % (sizeof kFamilies / sizeof kFamilies[0])];
    radio.GetRadioConfig().Reset();
    radio.Await(family, input.Command);
    int frames = 0;
    for (const std::string& frame : input.Frames) {
        ++frames;
        int verdict = G2Base::VERDICT_NO_REPLY;
        const int taken = radio.Take(frame, verdict);
        VL_FUZZ_CHECK(taken == 0 || taken == 1);
        VL_FUZZ_CHECK(verdict >= 0 && verdict <= 2);
        VL_FUZZ_CHECK(radio.GetRadioConfig().m_Channels.GetCount() <= frames * 16);
    }
    return 0;
}
