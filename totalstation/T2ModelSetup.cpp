// The set-up some models need between opening the port and waking the
// instrument: the radio link of two robotic models of one make.
#include "T2.h"

#include "GPSSerial.h"
#include "T2Host.h"

#include <cstring>

namespace {
// ETX closes the text commands that WithEtx builds and is the separator passed for the checksum
// frames. STX opens a frame, or joins two of them inside one longer command.
constexpr char ETX = '\x03';
constexpr char STX = '\x02';

// Restores a port's terminators when it goes out of scope.
class TerminatorScope {
public:
    // A null port turns both the constructor and the destructor into no-ops. The raw pointer is
    // kept, so the port must outlive the scope.
    TerminatorScope(CGPSSerial* port, const char* terminators) : m_port(port)
    {
        if (m_port) {
            m_port->GetTerminators(m_saved);
            m_port->SetTerminators(terminators);
        }
    }
    ~TerminatorScope()
    {
        if (m_port)
            m_port->SetTerminators(m_saved);
    }
    // A copy would restore the same saved terminators a second time, perhaps after someone else
    // had changed them.
    TerminatorScope(const TerminatorScope&) = delete;
    TerminatorScope& operator=(const TerminatorScope&) = delete;

private:
    CGPSSerial* m_port;
    char m_saved[5] = {};
};

std::string WithEtx(const char* text)
{
    return std::string(text) + ETX;
}
} // namespace

// Gives one hexadecimal digit: channel 7 becomes '7' and channel 12 becomes 'A' + 2 = 'C'. Outside
// 0 to 15 the result is a space, so the command keeps its length.
char T2::ChannelCharacter(int channel)
{
    if (channel >= 0 && channel <= 9)
        return static_cast<char>('0' + channel);
    if (channel >= 10 && channel <= 15)
        return static_cast<char>('A' + (channel - 10));
    return ' ';
}

// Returns 1 when the model or its link type needs no set-up; otherwise the chosen path decides the
// result, 0 meaning failure.
int T2::SetupForModel(CProgressWnd* progress)
{
    CRadio* radio = GetRadio();
    if (Model.ModelId == 0x20008) {
        if (radio->GetLinkType() != 2)
            return 1;
        std::string command = "SLC0";
        command.push_back(ChannelCharacter(radio->Channel));
        int result = 0;
        {
            // The inner block matters: the scope's destructor puts the old terminators back before
            // the model's own are set below. Without the block it would run at the return and
            // overwrite them.
            TerminatorScope terminators(Port.get(), "K");
            result = SendCommand(command.data(), static_cast<int>(command.size()), 0, 3, nullptr, CString(), nullptr,
                                 1, nullptr);
        }
        // The model's own terminators, whatever the port held before.
        if (Port) {
            // The added zero ends the string even when all three model terminators are in use.
            char own[4] = {Model.ReplyTerminators[0], Model.ReplyTerminators[1], Model.ReplyTerminators[2], 0};
            Port->SetTerminators(own);
        }
        return result;
    }
    if (Model.ModelId != 0x20001)
        return 1;
    switch (radio->GetLinkType()) {
    case 3:
        return SetupRadioRemote(progress);
    case 6:
        return SetupInternalRadioModem(progress);
    case 7:
        return SetupRadioChecksumChannel();
    default:
        return 1;
    }
}

// Rewrites the working record so that later commands take the forms used over this link, then
// opens the link. The changes live only in Model; SelectModel copies a fresh record over them.
int T2::SetupRadioRemote(CProgressWnd* progress)
{
    const std::string n078 = WithEtx("N078");
    const std::string f123 = WithEtx("F123118");
    Model.LockStatusCommand.Length = -1;
    Model.LevelReadCommand.Length = -1;
    Model.IsRobotic = 0;
    {
        // A length of zero or below counts as empty text, since a negative one would turn into a
        // huge size.
        std::string setup(Model.SetupCommand.Text, static_cast<std::size_t>(Model.SetupCommand.Length > 0
                                                                                ? Model.SetupCommand.Length
                                                                                : 0));
        setup += WithEtx("ZB21027");
        Model.SetupCommand.Set(setup.data(), static_cast<int>(setup.size()));
    }
    Model.LevelStartCommand.Set((n078 + WithEtx("F323116")).c_str());
    Model.LevelStopCommand.Set((n078 + f123).c_str());
    Model.AnglesCommand.Set(WithEtx("Angle").c_str());
    // The length is written after Set so that -1 is what remains. The capability tests compare
    // with 0, so such a slot still counts as present.
    Model.AnglesCommand.Length = -1;
    Model.DistanceStartCommand.Length = 0;
    Model.DistanceCommand.Set(WithEtx("F103116").c_str());
    Model.DistanceResend = 0;
    Model.ClearCommand.Set((n078 + WithEtx("ZB21027") + f123).c_str());
    Model.GuideLightCommand0.Set((n078 + WithEtx("ZD50027") + f123).c_str());
    Model.GuideLightCommand3.Set((n078 + WithEtx("ZD51026") + f123).c_str());
    Model.IdentityCommand.Set(
        (n078 + WithEtx("C51071") + STX + WithEtx("Y91") + STX + WithEtx("T86") + f123).c_str());
    static const char* const kEdm[] = {"ZB23025", "ZB24030", "ZB21027", "ZB22024"};
    for (int i = 0; i < 4; ++i)
        Model.EdmModes[i].Command.Set((n078 + WithEtx(kEdm[i])).c_str());
    // A zero length makes the mode absent: GetEdmLongName and GetEdmShortName then return an empty
    // string for it.
    Model.EdmModes[5].Command.Length = 0;
    Model.EdmModes[6].Command.Length = 0;
    Model.LockOffCommand.Set((n078 + WithEtx("T30087")).c_str());
    Model.LockOnCommand.Set(f123.c_str());
    m_WorkingProfile->GetSearch()->Mode = 1024;
    Model.SearchWindowCommand.Length = 0;

    const std::string open = n078 + STX + WithEtx("O81");
    const int replied = SendCommand(open.data(), static_cast<int>(open.size()), Model.CommandSeparator, 0, nullptr,
                                    CString(), nullptr, 1, nullptr);
    // No reply, or a nonzero reply status, leads to the wake command and a target search, whose
    // result becomes the result of the set-up.
    if (!replied || Status.ReplyStatus.load() != 0) {
        const std::string wake = std::string(1, STX) + WithEtx("Y91");
        if (!SendCommand(wake.data(), static_cast<int>(wake.size()), Model.CommandSeparator, 0, nullptr, CString(),
                         nullptr, 1, nullptr))
            return 0;
        return SearchTarget(1, progress, nullptr, nullptr, 1);
    }
    SendCommand(n078.data(), static_cast<int>(n078.size()), Model.CommandSeparator, 0, nullptr, CString(), nullptr, 1,
                nullptr);
    Sleep(1000);
    return 1;
}

int T2::SetupInternalRadioModem(CProgressWnd* progress)
{
    (void)progress;
    // Without an active port setting the host is asked for port 0. Power has to come on before any
    // register is sent.
    PortSettings* setting = GetActivePortSetting(0);
    if (!GetT2Host()->PowerInternalRadioModem(setting ? setting->Port : 0))
        return 0;
    const int channel = GetRadio()->Channel;
    std::string registers[5];
    registers[0] = "@REG11:00H\r\n";
    registers[1] = "@REG18:C2H\r\n";
    // Channel 12 gives "@REG02:0CH" and, from 12 - 10, "@REG06:02H". Channels up to 10 put 00 in
    // the latter. The mask keeps each value to two hex digits.
    ComposeCommand(&registers[2], kSlotTextSize, "@REG02:%02XH\r\n", static_cast<unsigned>(channel) & 0xFFu);
    ComposeCommand(&registers[3], kSlotTextSize, "@REG06:%02XH\r\n",
                   channel >= 11 ? static_cast<unsigned>(channel - 10) & 0xFFu : 0u);
    registers[4] = "@RST\r\n";
    TerminatorScope terminators(Port.get(), "\r");
    // The order counts, with "@RST" going last, after the four registers. The first failed send
    // stops the sequence and returns 0.
    for (int i = 0; i < 5; ++i) {
        const std::string& command = registers[i];
        if (!SendCommand(command.data(), static_cast<int>(command.size()), '\n', 20, nullptr, CString(), nullptr, 1,
                         nullptr))
            return 0;
    }
    Sleep(3000);
    return 1;
}

int T2::SetupRadioChecksumChannel()
{
    std::string first = std::string(1, STX) + "V4";
    AppendSumChecksum(&first);
    // The result of this first frame is ignored; only the channel frame below decides success.
    SendCommand(first.data(), static_cast<int>(first.size()), ETX, 0, nullptr, CString(), nullptr, 1, nullptr);
    std::string second;
    // Channel 7 gives STX followed by "V307", to which the checksum is then added.
    ComposeCommand(&second, kSlotTextSize, "%cV3%02d", STX, GetRadio()->Channel);
    AppendSumChecksum(&second);
    const int result =
        SendCommand(second.data(), static_cast<int>(second.size()), ETX, 0, nullptr, CString(), nullptr, 1, nullptr);
    if (result)
        Sleep(3000);
    return result;
}
