// A receiver of the third NovAtel generation: commands answered by the
// port's prompt ("com1>" or "com2>"), "$"-logs asked for one at a time
// ("log prtka,once"), "battery" and "pversion" answered by their logs.
#pragma once

#include "GnssSim.h"
#include "RadioSim.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace gnsssim {

class Novatel3Receiver : public Peripheral {
public:
    // The port the controller is cabled to: 1 or 2 (the prompt's digit).
    explicit Novatel3Receiver(int port = 1) : m_Port(port) {}

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;

    // Every command line received, in order (line ends removed).
    std::vector<std::string> Commands() const;
    void ClearCommands();
    // Waits until a command containing the text has come `count` times.
    bool WaitForCommand(const std::string& part, int count, std::chrono::milliseconds timeout) const;
    // The next `count` commands get no answer.
    void Silence(int count);
    // The base position "$RPSA" reports (geocentric, m); all 0: none.
    void SetBase(double x, double y, double z);
    // The "$CDSA" counters: RTCM messages and CMR bytes.
    void SetCorrectionCounts(int rtcm, int cmrBytes);

    // The lines of one log for the state ("prtka" -> "$PRTKA,...*hh\r\n").
    std::string Log(const std::string& name, const ReceiverState& s) const;

private:
    std::string Answer(const std::string& command);
    std::string Prompt() const { return "\r\ncom" + std::to_string(m_Port) + ">"; }

    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Changed;
    int m_Port;
    std::string m_Input;
    std::vector<std::string> m_Commands;
    int m_Silent = 0;
    double m_Base[3] = {0.0, 0.0, 0.0};
    int m_RtcmCount = 0, m_CmrBytes = 0;
    ReceiverState m_LastState = DefaultState();
};

}   // namespace gnsssim
