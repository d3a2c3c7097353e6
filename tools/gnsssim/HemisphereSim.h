// The Hemisphere "$J" family of the receiver simulator: text commands
// ("$JASC,GPGGA,1", "$JAPP", "$JFREQ,...") answered with "$>" lines, and
// the NMEA sentences the commands switch on (ZDA, GGA, GSA, GSV, VTG, GST)
// plus the L-band receiver's "$RD1" line while that application runs. The
// receiver holds two applications, WAAS (1) and LBAND (2); switching
// reboots into the other one.
#pragma once

#include "RadioSim.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace gnsssim {

enum class HemisphereFault {
    Silence,       // the next commands get no answer
    BadChecksum,   // the next epoch's sentences carry a wrong checksum
    ShortGga,      // the next epoch's GGA lacks its last field
};

class HemisphereReceiver : public Peripheral {
public:
    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;

    void AddFault(HemisphereFault fault, int count = 1);
    // The command lines received, in order.
    std::vector<std::string> Commands() const;
    int Application() const;
    double FrequencyKhz() const;
    int ElevationMask() const;
    std::string Differential() const;

private:
    std::string Answer(const std::string& line);
    bool Take(HemisphereFault fault);

    mutable std::mutex m_Lock;
    std::string m_Input;
    std::vector<std::string> m_Commands;
    std::set<std::string> m_Outputs;   // "GPGGA", "GPGST", ...
    std::vector<HemisphereFault> m_Faults;
    int m_Application = 1;              // 1 WAAS, 2 LBAND
    double m_FrequencyKhz = 1557835.0;   // a published L-band beam
    int m_DataRate = 1200;
    int m_Mask = 5;
    std::string m_Differential = "NONE";
};

} // namespace gnsssim
