// Receivers that are only listened to, for the receiver simulator: a plain
// NMEA receiver that streams from the start (ZDA, GGA, VTG, GSA, GSV: no
// GST) and never answers, and two
// receivers that take a fixed start-up script without a word of reply (one
// in NovAtel ASCII commands, one in "$PASHS" commands). The scripted ones
// stay silent until the script's lines switch their sentences on; they
// then stream ZDA, GGA, VTG, GST, GSA and GSV as switched, and the
// "$PASHR,VEC" baseline to their base with every GGA of a corrected fix.
#pragma once

#include "RadioSim.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace gnsssim {

class ListenerReceiver : public Peripheral {
public:
    enum class Script { None, QelmorNovatel, QelmorAshtech };
    // The baseline to the base, earth-centred metres, and its covariance
    // (XX, YY, ZZ, XY, XZ, YZ) as the VEC sentence reports them.
    static constexpr double kBaseline[3] = {1234.567, -345.678, 890.123};
    static constexpr double kCovariance[6] = {0.0004, 0.0009, 0.0016, 0.0001, -0.0002, 0.0003};

    explicit ListenerReceiver(Script script);
    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;

    // The lines received, without their line ends, in order.
    std::vector<std::string> Lines() const;
    // Every byte heard (script lines and corrections), in order.
    std::string Received() const;
    // The sentences switched on ("GGA", "GST", ...).
    std::set<std::string> Outputs() const;
    // Spoils the checksum of the next `count` sentences sent.
    void SpoilChecksums(int count);

private:
    void Take(const std::string& line);

    const Script m_Script;
    mutable std::mutex m_Lock;
    std::string m_Input;
    std::string m_Received;
    std::vector<std::string> m_Lines;
    std::set<std::string> m_Outputs;
    int m_Spoilt = 0;
};

// The script's kind by its name: "qelmor-novatel", "qelmor-ashtech" or
// "plain"; false for any other name.
bool ListenerScriptOf(const std::string& name, ListenerReceiver::Script& script);

} // namespace gnsssim
