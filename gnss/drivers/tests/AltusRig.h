// The Halvorind-command driver against a scripted receiver: each command it
// waits on is noted and answered by the script on the driver's clock; the
// script may first feed the parser the lines and blocks the receiver would
// send. Blocks are built here with their CRC.
#pragma once

#include "../../tests/GnssTestSupport.h"
#include "DriverScript.h"
#include "G2Altus.h"
#include "G2Altus2.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GeoFrame.h"
#include "SbfBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace altustest {

// A block under construction: values put at their offsets from the block's
// start, the header written by Finish (padded to a multiple of four, with
// its CRC unless told otherwise).
class SbfBuilder {
public:
    SbfBuilder(int number, std::size_t length) : m_Number(number), m_Bytes(length, '\0') {}
    template <class T> SbfBuilder& Put(std::size_t at, T value)
    {
        if (m_Bytes.size() < at + sizeof value)
            m_Bytes.resize(at + sizeof value, '\0');
        std::memcpy(&m_Bytes[at], &value, sizeof value);
        return *this;
    }
    SbfBuilder& Text(std::size_t at, const std::string& text)
    {
        if (m_Bytes.size() < at + text.size())
            m_Bytes.resize(at + text.size(), '\0');
        std::memcpy(&m_Bytes[at], text.data(), text.size());
        return *this;
    }
    // The whole block; `lengthField` overrides the length written (-1: the
    // real one).
    std::string Finish(int lengthField = -1, bool goodCrc = true) const
    {
        std::string b = m_Bytes;
        b.resize((std::max<std::size_t>(b.size(), 8) + 3) / 4 * 4, '\0');
        b[0] = '$';
        b[1] = '@';
        b[4] = char(m_Number & 0xFF);
        b[5] = char((m_Number >> 8) & 0x1F);
        const int length = lengthField >= 0 ? lengthField : int(b.size());
        b[6] = char(length & 0xFF);
        b[7] = char((length >> 8) & 0xFF);
        std::uint16_t crc = sbf::Crc16(reinterpret_cast<const BYTE*>(b.data()) + 4, b.size() - 4);
        if (!goodCrc)
            crc ^= 0x1234;
        b[2] = char(crc & 0xFF);
        b[3] = char(crc >> 8);
        return b;
    }

private:
    int m_Number;
    std::string m_Bytes;
};

template <class Driver> class AltusProbeOf : public drvscript::ScriptProbe<Driver> {
public:
    using Driver::m_ReplyVerdict;
    using Driver::m_StateLock;
    using Driver::m_PortOut;
    using Driver::m_NamingType;
    using Driver::m_NamingName;
    using Driver::m_AntennaCheckPassed;
    using Driver::m_ModemKind;
    using Driver::m_Reconnecting;
    using Driver::m_UpTime;
    // One frame through the parser: its result and the verdict (2 none).
    int Feed(const std::string& frame, int& verdict)
    {
        verdict = 2;
        return this->ParseData(frame.data(), int(frame.size()), verdict);
    }
    int Feed(const std::string& frame)
    {
        int verdict = 2;
        return Feed(frame, verdict);
    }
    // The command as if it were awaited now.
    void Await(const std::string& command) { this->SetPending(command.empty() ? command : command + "\r\n"); }
    void SetReplyVerdict(int verdict) { m_ReplyVerdict = verdict; }
    int Systems() const { return this->m_EnabledSystems; }
    int Capabilities() const { return this->m_ReceiverSystems; }
    int Tracked() const { return this->m_ConstellationSettings; }
    void SetTracked(int systems) { this->m_ConstellationSettings = systems; }
    void SetCapabilities(int systems) { this->m_ReceiverSystems = systems; }
    void SetUpTime(unsigned seconds) { m_UpTime = seconds; }
    void SetPorts(const std::string& com2Out, const std::string& com3Out)
    {
        std::lock_guard<std::mutex> guard(m_StateLock);
        m_PortOut[1] = com2Out;
        m_PortOut[2] = com3Out;
    }
    void SetNaming(const std::string& type, const std::string& name)
    {
        std::lock_guard<std::mutex> guard(m_StateLock);
        m_NamingType = type;
        m_NamingName = name;
    }
    void SetAntennaCheck(int passed) { m_AntennaCheckPassed = passed; }
    void SetModemKind(int kind) { m_ModemKind = kind; }
    void SetReconnecting(int on) { m_Reconnecting = on; }
};
using AltusProbe = AltusProbeOf<G2Altus>;
using Altus2Probe = AltusProbeOf<G2Altus2>;

template <class Probe> struct AltusRigOf {
    explicit AltusRigOf(unsigned model = 0x00010001, int mode = 4)
    {
        CS_geoctrSetUp("WGS84");
        CGPSPosition::SetActive(&position);
        driver.AttachTo(clock);
        profile = config.GetActiveProfile();
        profile->Model = model;
        profile->Mode = mode;
        config.SelectReceiverModel();
        driver.SetConfig(&config);
    }
    ~AltusRigOf()
    {
        driver.StopThreads();
        CGPSPosition::ClearActive(&position);
    }
    // Every awaited command is answered by the handler: it may feed the
    // parser first and gives the reply.
    void Answer(std::function<drvscript::Reply(const std::string&)> handler)
    {
        clock.SetScript([handler](const std::string& command) {
            std::string line = command;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            return handler(line);
        });
    }
    // The commands since the last call, without CR LF.
    std::vector<std::string> Sent()
    {
        const auto lines = clock.Lines();
        clock.Clear();
        return lines;
    }

    gnsstest::ServicesScope scope;
    CGPSPosition position;
    drvscript::ScriptClock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    Probe driver;
};
using AltusRig = AltusRigOf<AltusProbe>;
using Altus2Rig = AltusRigOf<Altus2Probe>;

// An echo-and-prompt reply of the receiver to the command.
inline std::vector<std::string> AltusReply(const std::string& command, const std::vector<std::string>& body = {})
{
    std::vector<std::string> lines = {"$R: " + command};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("COM3>");
    return lines;
}

}   // namespace altustest
