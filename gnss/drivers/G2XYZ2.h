// G2XYZ2: the receiver of the dollar-sentence language. Every command is a
// "$" sentence with an NMEA checksum ("$YQPZ,1", "$rtk_rover,...",
// "$3G,cancel"); the receiver answers with a "$" sentence that repeats the
// command word (or a related one) and carries "ok" or values. Positions
// come as standard NMEA; an inertial sensor reports "$INS.NAVI" records and
// its calibration's quadrant progress. Corrections reach the receiver by
// its internal UHF radio, an external radio on its port, its own network
// modem (NTRIP run by the receiver) or the controller's internet, whose
// bytes the driver frames in "$$GI" packets.
#pragma once

#include "G2Base.h"
#include "G2SharedBodies.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class G2XYZ2 : public G2Base {
public:
    // Bytes one sentence may take with its checksum and line end.
    static constexpr int kSentenceBuffer = 2000;
    // Correction bytes one "$$GI" packet carries at most.
    static constexpr int kCorrectionChunk = 65530;
    // Records of a valid tilt solution in a row before the tilt is used.
    static constexpr int kNavigationRecords = 5;
    // Bytes of "$$GI" packets that may wait for the port at once (four
    // packets of the largest size and more): a writer that finds the queue
    // full waits for room, so nothing is dropped while the link lives.
    static constexpr std::size_t kCorrectionQueueBytes = 256 * 1024;

    G2XYZ2();
    ~G2XYZ2() override;

    // Sends the 8-bit sentence with "*hh" and CR LF appended (2: nothing
    // sent when it does not fit the buffer); SendCommand's result. A secret
    // sentence (it carries a password) is traced masked.
    int SendSentence(const char* text, int timeoutSeconds = -1, int tries = 1, int delayMs = 1000,
                     bool secret = false);
    // One "$$GI" packet of up to kCorrectionChunk correction bytes: "$$GI",
    // n + 1 (16-bit little-endian), type 2, the bytes, the XOR of every
    // byte before it, CR LF. Empty for a count outside 1..kCorrectionChunk.
    static std::string BuildCorrectionPacket(const BYTE* bytes, int n);
    // The seven bytes before a packet's n correction bytes and the three
    // after them (n from 1 to kCorrectionChunk).
    static void FrameCorrections(const BYTE* bytes, int n, BYTE head[7], BYTE tail[3]);

    int InitConnection() override;
    int ConfigureReceiver() override;
    int Shutdown(int stopOutputs, int powerOff) override;
    int SetAntenna(CString& text) override;
    int SetElevationMask() override;
    int QueryReceiverInfo() override;
    int QueryBaseInfo() override { return 1; }
    int RequestSatelliteInfo(int) override { return 1; }
    int StartDataOutput() override { return 1; }
    int StopDataOutput() override { return 1; }
    int SetDynamics(int, int) override { return 1; }
    int SetConstellations(int systems) override;
    int GetConstellations(int& systems) override;
    int ClearCorrectionMode() override { return 1; }
    int GetNtripSourceTable(int argument) override;
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override;
    int IsConfigurable() override { return 1; }
    int SetupDataLink(int mode, int argument, const int* linkValues) override;
    int StopDataLink() override;
    int SetRoverMode(int format) override;
    int SetBaseMode(double latitude, double longitude, double height, int stationId, int format) override;
    // The rows of the correction-link information (0: none).
    int DefaultAntennaId() override;
    // Frames the bytes in "$$GI" packets and queues them in order; the
    // writer that finds no other writing sends the queue, each packet whole
    // between a command's bytes, never waiting for a command's reply. 1;
    // 0 when the driver stopped before every packet was queued.
    int WriteCorrections(const void* bytes, int length) override;
    // Bytes of packets queued and not yet handed to the port.
    std::size_t QueuedCorrectionBytes();
    int HasTilt() override { return m_InsAvailable.load(); }
    int SetTilt(int on) override;
    int GetTilt(int& on) override;
    int CompensatesTiltInternally() override { return m_InsAvailable.load(); }
    int CanStartImuCalibration() override { return 1; }
    CString GetStartCalibrationCaption() override;
    int StartImuCalibration() override;
    CString GetCancelCalibrationCaption() override;
    int CancelImuCalibration() override;
    int IsTiltAvailable() override { return m_InsAvailable.load(); }
    int HasTiltSensor() override { return m_InsAvailable.load(); }
    int HasImu() override { return m_InsAvailable.load(); }
    int AppliesDeclinationInternally() override { return 1; }
    int ParseData(const char* frame, int length, int& verdict) override;

    // The receiver's state as its last "$YQPZ" reply gave it.
    int GetReceiverMode() const { return m_ReceiverMode.load(); }
    int GetReceiverBeiDou() const { return m_ReceiverBeiDou.load(); }
    int GetReceiverGlonass() const { return m_ReceiverGlonass.load(); }
    int GetReceiverMask() const { return m_ReceiverMask.load(); }
    int GetReceiverFixed() const { return m_ReceiverFixed.load(); }
    int GetReceiverLogging() const { return m_ReceiverLogging.load(); }
    int GetCalibrationRunning() const { return m_Ins.calibrating.load(); }
    int GetInsNavigating() const { return m_Ins.navigating.load(); }
    int GetNavigationCount() const { return m_Ins.solutionRecords.load(); }
    int GetCalibrationSum() const { return m_Ins.progressSum.load(); }
    int GetGstSeen() const { return m_GstSeen.load(); }
    // The base sentence's format code of a correction format bit: 2 (RTCM
    // 3) 17, 4 (CMR) 1, 0x20 (RTCM 3 MSM4) 4, 0x1000 (sCMRx) 2; 0 for any
    // other.
    static int BaseFormatCode(int format);

private:
    bool IsRoverProfile();
    double AntennaHeight();
    // The switches the rover and base sentences carry.
    int BeiDouSwitch() const { return (m_ConstellationSettings & 0x20) ? 1 : 0; }
    int GlonassSwitch() const { return (m_ConstellationSettings & 8) ? 1 : 0; }
    int LoggingCode();
    void TakeReceiverSystems();
    int QueryState();
    int SetupRadioLink(int mode, int& failures);
    bool ParseNmea(const CString& line, const CString& word);
    int ParseReply(const CString& line, const CString& word, const CString& pending, int& verdict);
    void ParseReceiverState(const CString& line);
    void ParseRadioReply(const CString& line, const CString& word);
    void ParseSourceTable(const CString& line, int& verdict);
    // The end of a calibration the receiver reported: its cancel sentence
    // goes from a thread of its own, since the reader thread that parsed
    // the report must stay free to parse the reply.
    void EndCalibrationLater();
    // Sends the queued packets in order (called with m_QueueLock held, which
    // is let go while each packet is written).
    void SendQueuedCorrections(std::unique_lock<std::mutex>& queue);

    CString m_NmeaDate;
    std::atomic<int> m_ReceiverMode{0};
    std::atomic<int> m_ReceiverBeiDou{0};
    std::atomic<int> m_ReceiverGlonass{0};
    std::atomic<int> m_ReceiverMask{0};
    std::atomic<int> m_ReceiverFixed{0};
    std::atomic<int> m_ReceiverLogging{0};
    std::atomic<int> m_InsAvailable{0};
    InsTiltState m_Ins;
    std::atomic<int> m_GstSeen{0};
    std::thread m_CalibrationEnd;
    std::atomic<bool> m_Ending{false};

    // The correction packets waiting for the port, oldest first, and their
    // bytes; m_Writing while a writer sends them (under m_QueueLock).
    std::mutex m_QueueLock;
    std::condition_variable m_QueueRoom;
    std::deque<std::string> m_Queue;
    std::size_t m_QueuedBytes = 0;
    bool m_Writing = false;
};
