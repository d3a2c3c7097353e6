// The ComViz family of the receiver simulator: a receiver on a ComViz board
// that takes NovAtel-style text commands (answered "OK!", the rate
// commands "Modified Cpu Frequency ...") and "$$" frames of its own ("SI"
// system information, "SJ" recording, "VD" forwarded corrections, all with
// the constant byte 0x18), and the radio text lines "$$00118readpara*hh"
// and "$$0000A...*hh" (answered by "SW" and "SR" frames). It streams the
// binary logs it was asked for: position, precision, and on the tilt
// models the INS status, tilt-sensor status and tilt-compensation logs,
// with a scripted calibration. It stands on a leaning pole: its position is
// the antenna's at the pole's top, its tilt log the pole's geometry (see
// PoleGeometry.h). Faults spoil its answers on demand.
#pragma once

#include "PoleGeometry.h"
#include "RadioSim.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace gnsssim {

enum class ComVizFault {
    BadSum,    // the next "$$" answers carry a wrong XOR
    Split,     // the next answers and epochs arrive in two parts, split anywhere
    Silence    // the next commands get no answer
};

class ComVizReceiver : public Peripheral {
public:
    // The board code the system-information reply carries ("T42": an INS
    // board, "T36": a tilt-sensor board, "A27": a fixed-rate board).
    explicit ComVizReceiver(std::string boardCode = "T42", std::string serial = "00012345")
        : m_BoardCode(std::move(boardCode)), m_Serial(std::move(serial))
    {
    }

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;
    std::string Deferred() override;

    void AddFault(ComVizFault fault, int count = 1);
    // Text commands (without CR LF) and frames ("$$" and letters; "VD"
    // frames with their payload size: "$$VD 55") in order.
    std::vector<std::string> Commands() const;
    void ClearCommands();
    // Payload bytes of the "VD" frames, joined.
    std::string Corrections() const;
    // The logs streamed now ("bestposb", "insrtkstatusb" ...).
    std::set<std::string> Streams() const;
    // The radio's frequency digits, mode, protocol and power as last set.
    std::string RadioSetting() const;
    // INS calibration state reported (-1 waiting for the start, 0 to 3
    // calibrating, 4 complete).
    int InsState() const;
    // Epochs a calibration takes from its start to state 4.
    void SetCalibrationEpochs(int epochs) { m_CalibrationEpochs = epochs; }

    // The pole the receiver stands on. The state's position is the ground
    // point under the pole's tip; the pole's length is the phase-centre
    // height last set with "set anthigh" (2 m until then). The position log
    // reports the antenna at the top of the leaning pole, the tilt
    // compensation log the offsets from it down to the tip and the
    // receiver's heading, pitch and roll. SetLean takes degrees: the lean
    // from the vertical, the way the antenna leans from the tip and the way
    // the receiver faces, both clockwise from north.
    void SetLean(double lean, double direction, double heading);
    LeaningPole Pole(const ReceiverState& state) const;
    double PoleLength() const;

private:
    std::string Answer(const std::string& line);
    std::string Frame(const std::string& letters, const std::string& payload);
    std::string Out(const std::string& bytes);
    bool Take(ComVizFault fault);
    std::string InsLog(int week, unsigned ms);
    static std::string SatelliteLog(const ReceiverState& s, int week, unsigned ms);
    std::string TiltSensorLog(int week, unsigned ms) const;
    std::string TiltCompensationLog(const ReceiverState& s, int week, unsigned ms) const;
    LeaningPole PoleLocked(const ReceiverState& s) const;

    std::string m_BoardCode, m_Serial;
    mutable std::mutex m_Lock;
    std::string m_Input;
    std::string m_Deferred;
    std::vector<std::string> m_Commands;
    std::string m_Corrections;
    std::set<std::string> m_Streams;
    std::map<ComVizFault, int> m_Faults;
    std::string m_RadioDigits = "4501250";
    int m_RadioMode = 1, m_RadioProtocol = 3, m_RadioPower = 1;
    bool m_InsOn = false;
    int m_InsState = -1;
    int m_CalibrationEpoch = 0;
    int m_CalibrationEpochs = 6;
    int m_LevelStatus = 0, m_MagneticStatus = 0;
    int m_SensorEpochs = 0;
    double m_PoleLength = 2.0;
    // Leaning 8 degrees to the east-north-east, the receiver facing 30
    // degrees, until told otherwise.
    double m_Lean = 8.0, m_LeanDirection = 60.0, m_Heading = 30.0;
};

} // namespace gnsssim
