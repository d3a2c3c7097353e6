// The Oskavel family of the receiver simulator, in its two dialects.
//
// NovAtel-compatible: abbreviated commands answered "<OK", "log versiona"
// answered by "#VERSIONA" (naming the controller's port COM1 or not), and
// the logs asked for "ontime": binary BESTPOS, BESTVEL, PSRDOP and
// REFSTATION, NMEA GSA and GSV and the rover-to-base vector "$GPNTR".
//
// Own command set: commands answered "<WORD-OK", reply logs "#version"
// (with zero bytes in a field), "#radiocfg", "#staticcfg", "#radiofreq",
// "#ntripsrctbl", "#STATICFILEA" (Base64, sent unasked once a recording
// starts), "#bubdata" and "#tiltdata" (the tilt model), "#REFSTATIONA", and
// binary BESTPOS, PSRDOP and SATVIS2 sent by itself every epoch.
//
// Faults spoil its output on demand.
#pragma once

#include "GnssSim.h"
#include "RadioSim.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace gnsssim {

enum class OskavelFault {
    UnknownWord,     // the next acknowledgements carry a word no command has
    BadRadioConfig,  // the next "#radiocfg" loses its channel
    BadSync,         // the next epochs' binary logs carry a wrong second sync byte
    NeverComplete,   // the next epochs start with a frame whose length never completes
    Silence          // the next commands get no answer
};

class OskavelReceiver : public Peripheral {
public:
    enum class Dialect { Novatel, Own };
    // controllerOnCom1: the NovAtel dialect's version log names COM1.
    explicit OskavelReceiver(Dialect dialect = Dialect::Own, bool controllerOnCom1 = true)
        : m_Dialect(dialect), m_ControllerOnCom1(controllerOnCom1)
    {
    }

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;

    void AddFault(OskavelFault fault, int count = 1);
    // Commands without CR LF, in order.
    std::vector<std::string> Commands() const;
    void ClearCommands();
    // The radio as last written: "rate protocol channel frequency power".
    std::string RadioSetting() const;
    bool TiltOn() const;
    bool Recording() const;
    // The pole tip the "#tiltdata" replies report: this far below the
    // antenna (m), the pole tilted by roll and pitch (radians).
    void SetTilt(double pole, double roll, double pitch, double yaw);

    static std::string Base64(const std::string& bytes);

private:
    std::string Answer(const std::string& line);
    std::string NovatelAnswer(const std::string& line);
    std::string OwnAnswer(const std::string& line);
    std::string Ack(const std::string& word, bool ok = true);
    bool Take(OskavelFault fault);
    std::string Binary(int id, int week, unsigned ms, const std::string& body);

    Dialect m_Dialect;
    bool m_ControllerOnCom1;
    mutable std::mutex m_Lock;
    std::string m_Input;
    std::vector<std::string> m_Commands;
    std::set<std::string> m_Streams;
    std::map<OskavelFault, int> m_Faults;
    // Radio: protocol, channel, frequency (MHz), rate, power.
    std::string m_RadioProtocol = "SATEL";
    int m_RadioChannel = 3, m_RadioRate = 9600, m_RadioPower = 1;
    double m_RadioFrequency = 459.05;
    bool m_TiltOn = false, m_Recording = false, m_StaticManual = false, m_Awake = false;
    double m_Pole = 1.8, m_Roll = 0.1, m_Pitch = 0.05, m_Yaw = 0.5;
};

} // namespace gnsssim
