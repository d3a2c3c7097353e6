// The "#sic" family of the receiver simulator: text commands
// "#sic,,<verb>,<key>[,<value>]" answered with their upper-case echo and
// ",OK" (a get with ",OK,<value>") or ",ERROR"; the "$GPXXX" receiver
// sentence; device, antenna, power and work-mode answers; NMEA, the "$PSIC"
// EDP/VCV/BSI/AAT/SMC sentences and "$PTNL,BPQ" while switched on; the
// cellular modem in both generations' commands ("network.*" of the older
// firmware, "network.cellular_net.*" and "transportation.ntrip.*" of the
// newer), its source table read from a caster (plain or encoded) and the
// mount point's stream read as the modem would; static recording and
// memory keys; the internal UHF radio in the "radio." or "uhf." tree; the
// level and magnetometer calibrations' progress. Faults spoil answers on
// demand.
#pragma once

#include "RadioSim.h"
#include "SimNetwork.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace gnsssim {

enum class ArdenoFault {
    RefusedVersion,     // the next "device.sic_version" command is refused
    ConnectIsDown,      // the next network command gets "CONNECT IS DOWN! 2"
    NoCarrierMidTable,  // the next source table breaks off with "NO CARRIER" after its first line
    SimQueryFails,      // the next SIM status query answers 0 (no SIM card)
    SevenFrequencies,   // the next frequency list has seven entries
    PlainTableRefused,  // the next plain source-table queries are refused (the encoded form answers)
    Silence,            // the next command gets no answer
};

class ArdenoReceiver : public Peripheral {
public:
    // The model code and the command dialect its firmware speaks (1-4:
    // sic_1.2 keys with the "radio." tree, 5: sic_2.0 keys with "uhf.").
    ArdenoReceiver(unsigned model, int dialect);

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;

    void AddFault(ArdenoFault fault, int count = 1);
    // Every "#sic" line taken, in order, as sent.
    std::vector<std::string> Commands() const;
    bool HasCommand(const std::string& line) const;
    bool HasCommandPrefix(const std::string& prefix) const;
    // The value last set for a key (lower case, as sent); "" when none.
    std::string Value(const std::string& key) const;
    bool OutputsOn() const;
    // The modem: the mount point it reads and what it read.
    std::string MountPoint() const;
    std::string ModemStream() const;
    bool ModemOpen() const;
    // Source-table lines answered when no caster answers.
    void SetSourceTable(std::vector<std::string> lines);
    // The recording: its file name ("" when none runs) and the marks taken.
    std::string RecordingFile() const;
    std::vector<std::string> Marks() const;
    // The internal radio: its model text, channel and frequencies (MHz).
    void SetRadioModel(const std::string& model);
    int RadioChannel() const;
    std::vector<double> RadioFrequencies() const;
    std::string RadioProtocol() const;
    std::string RadioPower() const;
    // Epochs a calibration takes from 0 to 100 %.
    void SetCalibrationEpochs(int epochs);
    bool ShakeOn() const;
    // Whether the model has the level sensor (sends "$PSIC,AAT" when asked).
    void SetLevelSensor(bool on);

    // The "$PTNL,BPQ" sentence of a base position (degrees, ellipsoidal m).
    static std::string MakeBpq(const ReceiverState& state, double latitude, double longitude, double height);

private:
    std::string Answer(const std::string& line);
    std::string AnswerGet(const std::string& key, const std::string& echo);
    std::string AnswerSet(const std::string& key, const std::string& value, const std::string& echo);
    std::string SourceTable(const std::string& host, const std::string& port, const std::string& head);
    void OpenStream(const std::string& host, const std::string& port, const std::string& mount,
                    const std::string& login);
    bool Take(ArdenoFault fault);

    unsigned m_Model;
    int m_Dialect;
    mutable std::mutex m_Lock;
    std::string m_Input;
    std::vector<std::string> m_Commands;
    std::map<ArdenoFault, int> m_Faults;
    std::map<std::string, std::string> m_Values;
    bool m_Nmea = false;       // GGA, GSA, GSV, GST, ZDA
    bool m_Bpq = false;
    bool m_Aat = false, m_Edp = false, m_Vcv = false, m_Bsi = false;
    bool m_Smc = false;
    bool m_LevelSensor = true;
    bool m_Base = false;
    std::string m_Datalink = "UHF";
    bool m_CellularOn = false;
    std::string m_Mount;
    MountStream m_ModemMount;   // its thread never takes m_Lock
    std::vector<std::string> m_SourceTable;
    std::string m_Recording;
    std::vector<std::string> m_Marks;
    std::string m_RadioModel;
    int m_RadioChannel = 3;
    std::vector<double> m_RadioMhz{450.125, 451.250, 452.375, 453.500, 454.625, 455.750, 456.875, 458.000};
    std::vector<double> m_BandMhz;
    std::string m_RadioProtocol = "TRIMTALK";
    std::string m_RadioPower = "HIGH";
    int m_CalibrationEpochs = 4;
    int m_LevelLeft = 0, m_MagLeft = 0;
    int m_LevelProgress = 0, m_MagProgress = 0;
};

} // namespace gnsssim
