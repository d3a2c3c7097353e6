// The Qelmor family of the receiver simulator: one port that speaks the
// receiver's own "$$" frames ("$$", two letters, 16-bit little-endian body
// length, body, XOR of letters to body, CR LF) beside either Trimble
// data-collector packets (ACK/NAK bytes, packets 0x07 and 0x4B, GSOF pages)
// or NovAtel-style text commands ("<OK", "<ERROR:Invalid Message ID",
// "#VERSIONA", binary logs and NMEA GSA/GSV). The "$$" side holds the
// device information block, the receiver's files and recording, the
// internal modem (its signal as "+CSQ: " lines, its source table relayed as
// text, the correction bytes of "$$GI" frames) and, on the tilt models, the
// tilt sensor ("$$KB" frames). Faults spoil its answers on demand.
#pragma once

#include "RadioSim.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace gnsssim {

// A "$$" frame (lead '&' gives an "&&" frame) of the two letters and body.
std::string QelmorFrame(const std::string& letters, const std::string& body, char lead = '$');
// Takes the first whole "$$" frame from the front of the input (bytes
// before "$$" are left for the other readers). 1 taken, 0 none complete
// yet, -1 a frame with a bad sum or without CR LF was taken and dropped.
int TakeQelmorFrame(std::string& input, std::string& letters, std::string& body);

enum class QelmorFault {
    BadSum,            // the next "$$" replies carry a wrong XOR
    BadCrc,            // the next binary logs or GSOF pages carry a wrong CRC or sum
    NegativeLength,    // the next "$$" reply announces a body of -20 bytes
    OversizedLength,   // the next "$$" reply announces a body of 400 bytes
    Silence,           // the next commands get no answer
    ReplyInsideLog,    // the next "$$" reply is sent inside the next epoch's first log or page
    Nak                // the next data-collector packets are refused
};

class QelmorReceiver : public Peripheral {
public:
    // The command family beside the "$$" frames.
    enum class Family { Packet, Novatel };
    struct Command {
        enum Kind { Frame, Packet, Text } Kind = Frame;
        std::string Letters;   // "$$" frames
        int Type = 0;          // data-collector packets
        std::string Body;      // frame body, packet data or text line
    };
    struct File {
        std::string Name;      // 8.3
        std::uint32_t Size = 0;
        int Year = 2026, Month = 3, Day = 14, Hour = 10, Minute = 0, Second = 0;
    };
    // The internal radio's bytes of the device information block.
    struct Radio {
        int Mode = 1, Source = 0, Channel = 3, Power = 0x81, Rate = 1;
    };

    explicit QelmorReceiver(Family family = Family::Packet, bool tilt = false);

    std::string Feed(const std::string& bytes) override;
    std::string Epoch(const ReceiverState& state) override;

    void AddFault(QelmorFault fault, int count = 1);
    std::vector<Command> Commands() const;
    void ClearCommands();
    // The letters of the "$$" frames, packet types (as "p" + hex) and text
    // lines seen, in order, space-separated.
    std::string Trace() const;
    bool WaitForFrame(const std::string& letters, std::chrono::milliseconds timeout) const;
    bool Streaming() const;
    bool TiltOutput() const;
    Radio GetRadio() const;
    void SetRadio(const Radio& radio);
    std::vector<File> Files() const;
    void SetFiles(const std::vector<File>& files);
    // After the last page the list starts again (a receiver that never
    // sends the short end page).
    void SetFileListWraps(bool wraps);
    std::string RecordingName() const;
    // The modem's signal ("+CSQ: " value) once powered.
    void SetSignal(int signal);
    // "$$GT" tests that fail before the modem reports its link.
    void SetFailedModemTests(int count);
    void SetSourceTable(const std::string& text);
    // The last mount point that "$$GB" or "$$GC" selected.
    std::string Mountpoint() const;
    // The correction bytes of every "$$GI" frame, joined.
    std::string Corrections() const;
    bool WaitForCorrections(std::size_t bytes, std::chrono::milliseconds timeout) const;
    // The tilt angles (degrees) and azimuth the sensor reports.
    void SetTilt(double first, double second, double azimuth);
    // Epochs a calibration takes before its end frame.
    void SetCalibrationEpochs(int epochs);

private:
    std::string Answer(const Command& command);
    std::string FrameAnswer(const std::string& letters, const std::string& body);
    std::string PacketAnswer(int type, const std::string& data);
    std::string TextAnswer(const std::string& line);
    std::string Reply(const std::string& letters, const std::string& body);
    std::string DeviceBlock() const;
    std::string FilePage(int first) const;
    std::string TiltFrame() const;
    bool Take(QelmorFault fault);
    bool TakeCommand(Command& command);

    Family m_Family;
    bool m_TiltModel;
    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Changed;
    std::string m_Input;
    std::vector<Command> m_Commands;
    std::map<QelmorFault, int> m_Faults;
    std::string m_Held;   // a reply waiting to go inside the next log
    bool m_Streaming = false;
    bool m_TiltOutput = false;
    Radio m_Radio;
    std::vector<File> m_Files;
    bool m_FilesWrap = false;
    std::string m_Recording;
    bool m_ModemPowered = false;
    int m_Signal = 31;
    int m_FailedTests = 2;
    int m_TestsSeen = 0;
    std::string m_SourceTable =
        "SOURCETABLE 200 OK\r\nSTR;RTCM3;Town;RTCM 3.2;;2;GPS+GLO;SIM;DEU;47.50;8.25;1;0;sim;none;B;N;9600;\r\n"
        "STR;CMRX;Town;CMRx;;2;GPS;SIM;DEU;47.50;8.25;1;0;sim;none;B;N;9600;\r\nENDSOURCETABLE\r\n";
    std::string m_Mountpoint;
    std::string m_Corrections;
    double m_TiltFirst = 3.0, m_TiltSecond = -2.0, m_Azimuth = 123.45;
    int m_CalibrationEpochs = 3;
    int m_CalibrationLeft = 0;
};

} // namespace gnsssim
