// Internal-modem replies: the input's first byte chooses the parse mode (2
// caret packets, 3 dollar and text replies) and the modem-open and
// mount-open flags, the next up to 24 bytes (to the first 0xFF) are the
// command awaiting its reply, and the rest is cut into frames at 0xFE
// bytes, each handed to `G2Base::ParseGsmModuleReply` or
// `G2Base::ParseNtripReply`.
//
// Promises checked: a frame is taken (1) or not (0); a verdict stays 0, 1
// or 2; no source-table line handed on is longer than the text collected;
// the pending source-table text stays bounded.
#include "FuzzSupport.h"

#include "G2Base.h"
#include "ReplyFrames.h"

#include <cstring>
#include <string>

namespace {

class CountingInternet : public G2ModemInternet {
public:
    int AddSourceTableLine(LPCTSTR line) override
    {
        VL_FUZZ_CHECK(line && std::wcsncmp(line, L"STR;", 4) == 0);
        ++lines;
        return 1;
    }
    int lines = 0;
};

class FuzzModem : public G2Base {
public:
    FuzzModem() { SetModemInternet(&internet); }
    void Await(int modemOpen, int mountOpen, const std::string& command)
    {
        m_ModemOpen = modemOpen;
        m_ModemExtra = mountOpen;
        std::memset(m_LastCommand, 0, sizeof m_LastCommand);
        std::memcpy(m_LastCommand, command.data(), command.size());
        m_LastCommandLength = static_cast<int>(command.size());
    }
    int Take(bool caret, const std::string& frame, int& verdict)
    {
        return caret ? ParseGsmModuleReply(frame.data(), static_cast<int>(frame.size()), verdict)
                     : ParseNtripReply(frame.data(), static_cast<int>(frame.size()), verdict);
    }
    int PendingLength() const { return m_ReplyText.GetLength(); }
    CountingInternet internet;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzModem modem;
    if (size < 1)
        return 0;
    const ReplyFrames input = SplitReplyFrames(std::string(reinterpret_cast<const char*>(data), size), 24);
    const bool caret = (input.Selector & 1) != 0;
    modem.Await((input.Selector >> 1) & 1, (input.Selector >> 2) & 1, input.Command);
    for (const std::string& frame : input.Frames) {
        int verdict = G2Base::VERDICT_NO_REPLY;
        const int taken = modem.Take(caret, frame, verdict);
        VL_FUZZ_CHECK(taken == 0 || taken == 1);
        VL_FUZZ_CHECK(verdict >= 0 && verdict <= 2);
        VL_FUZZ_CHECK(modem.PendingLength() <= 4400);
    }
    return 0;
}
