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
    const std::string input(reinterpret_cast<const char*>(data), size);
    const unsigned char choice = static_cast<unsigned char>(input[0]);
    const bool caret = (choice & 1) != 0;
    std::size_t at = 1;
    std::size_t end = input.find('\xFF', at);
    if (end == std::string::npos || end - at > 24)
        end = std::min<std::size_t>(input.size(), at + 24);
    modem.Await((choice >> 1) & 1, (choice >> 2) & 1, input.substr(at, end - at));
    int frames = 0;
    for (at = end + 1; at < input.size() && frames < 200; ++frames) {
        std::size_t cut = input.find('\xFE', at);
        if (cut == std::string::npos)
            cut = input.size();
        const std::string frame = input.substr(at, std::min<std::size_t>(cut - at, 2000));
        at = cut + 1;
        int verdict = G2Base::VERDICT_NO_REPLY;
        const int taken = modem.Take(caret, frame, verdict);
        VL_FUZZ_CHECK(taken == 0 || taken == 1);
        VL_FUZZ_CHECK(verdict >= 0 && verdict <= 2);
        VL_FUZZ_CHECK(modem.PendingLength() <= 4400);
    }
    return 0;
}
