// G2Base: the abstract GNSS receiver driver. Every receiver family derives
// one driver class from it; the GNSS manager holds one driver at a time.
//
// The base fixes what all drivers share:
// - 104 virtual operations in a fixed order (the destructor first), each
//   with the base answer a driver inherits when its receiver has nothing
//   better (mostly 0, "not supported");
// - the link to the receiver (the port object), the working record the
//   driver's parser fills and the snapshot other threads read, the reply
//   events and mutexes, the reader, worker and polling threads;
// - the shared machinery: connecting with rate detection, the command
//   exchange, long operations behind the wait dialog, polling, the commit of
//   a position into the snapshot and the NMEA satellite bookkeeping.
//
// Threads. The reader thread lives as long as the driver and hands each
// frame of the port to the parser of the parse mode. The worker thread runs
// one long operation at a time; the polling thread repeats up to eight
// commands. Every wait of these threads (the reply, the send mutex, the data
// mutex, pauses) runs on the driver's clock and wakes on the driver's stop
// event or its own stop event, so each thread is always joined before
// anything it uses is freed, and a second worker never starts while one runs.
//
// Each driver has its own data mutex (the snapshot), send mutex (one command
// exchange at a time), the auto-reset reply events (pass and fail: the
// parser's verdict) and the reader's stop event, all unnamed: two drivers
// alive at the same time never take each other's replies.
#pragma once

#include "DepthSounder.h"
#include "G2Data.h"
#include "G2DataRadioConfig.h"
#include "G2DataStatus.h"
#include "G2Internet.h"
#include "G2ReplyFields.h"
#include "G2Serial.h"
#include "G2Time.h"
#include "GPSConfig.h"
#include "GPSSerial.h"
#include "Pnt.h"
#include "RTCMTransformaitonMessages.h"
#include "WinString.h"
#include "WinTime.h"
#include "WinTypes.h"

#include <atomic>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>

namespace vl::links {
class LinkClock;
}

// What the receiver's internal-modem routines need of the driver's internet
// services: the correction relay they pause while packets cross the port,
// the connection state, a GGA sentence of the current position and the
// source table that the modem's replies fill line by line. The base answers
// "no services": nothing relayed, no connection, no GGA, lines dropped.
class G2ModemInternet {
public:
    virtual ~G2ModemInternet() = default;
    virtual void PauseRelay() {}
    virtual void ResumeRelay() {}
    virtual int IsRelayPaused() { return 0; }
    virtual int IsConnectionOpen() { return 0; }
    // "$GPGGA,...*hh" without line end, empty when there is no position.
    virtual std::string BuildGga() { return std::string(); }
    virtual void ClearSourceTable() {}
    // One "STR;" line without its CR LF; 1 when it gave a mount point.
    virtual int AddSourceTableLine(LPCTSTR line) { (void)line; return 0; }
};


// Satellite numbers of the last GSA sentence, for one receiver family's
// binary parser: up to 30 numbers that expire 10 s after the last change.
class DataGSA {
public:
    static constexpr int kCapacity = 30;
    static constexpr DWORD kExpiryMs = 10000;

    explicit DataGSA(vl::links::LinkClock* clock = nullptr);
    virtual ~DataGSA() = default;

    void Reset();
    // A number beyond the 30 is dropped.
    void Add(int number);
    // The number at the index while the index is below the count and the
    // last change is under 10 s old; else 0.
    int Get(int index) const;
    int GetCount() const { return m_Count; }
    void ApplyTo(G2DataSatelliteList& list, int system) const;

private:
    vl::links::LinkClock* m_pClock;
    int m_Numbers[kCapacity] = {};
    int m_Count = 0;
    DWORD m_Changed = 0;
};

// Completion stamps of the GSV groups per satellite system, for the same
// parser: it commits the satellites once per completed group.
class DataGSV {
public:
    explicit DataGSV(vl::links::LinkClock* clock = nullptr);
    virtual ~DataGSV() = default;

    // Stamps a system (4, 8, 16, 32 or 64; others only move the last stamp);
    // stamps always increase.
    void Touch(int system);
    // 1 when the system's stamp is the newest of the five; with no stamp at
    // all, 1 only for system 4.
    int IsNewestSystem(int system) const;

private:
    static int SlotOf(int system);
    vl::links::LinkClock* m_pClock;
    DWORD m_Last = 0;
    DWORD m_Stamps[5] = {};
};

class G2Base : public G2ReplyFields, public G2Time {
public:
    // Command verdicts.
    enum : int { VERDICT_ACK = 0, VERDICT_REFUSED = 1, VERDICT_NO_REPLY = 2 };
    // SetAntenna's answer for a receiver that has no antenna command (plain
    // NMEA): nothing was sent, so nothing can have been refused; the program
    // applies the antenna height itself.
    enum : int { ANTENNA_NO_COMMAND = -1 };
    // Parse modes of the reader thread.
    enum : int { PARSE_DRIVER = 0, PARSE_RADIO = 1, PARSE_MODEM = 2, PARSE_MODEM_TEXT = 3 };
    // Recording states.
    enum : int { RECORDING_UNKNOWN = 0, RECORDING_OFF = 1, RECORDING_ON = 2 };
    static constexpr int kCommandSize = 2000;
    static constexpr int kModemReplySize = 2000;
    static constexpr int kPollSlots = 8;
    static constexpr int kDefaultReplyTimeout = 5;      // seconds
    static constexpr DWORD kSendMutexWaitMs = 2000;
    static constexpr DWORD kDataMutexWaitMs = 100;
    // Instrument kinds of the application.
    enum : int { KIND_ROVER = 4, KIND_REFERENCE = 16, KIND_DEMO = 32 };
    // Correction link kinds of a profile: none, a link inside the receiver,
    // its internal radio, its GSM module, the controller's internet.
    enum : int { LINK_NONE = 1, LINK_RECEIVER = 2, LINK_RADIO = 4, LINK_GSM = 8, LINK_INTERNET = 1024 };
    // The bar's measure mode of the GNSS tilt-offset measurement.
    enum : int { MODE_TILT_OFFSET = 37 };

    G2Base();
    G2Base(const G2Base&) = delete;
    G2Base& operator=(const G2Base&) = delete;

    // ==== The 104 virtual operations, in their fixed order ====
    // Connection and basic settings.
    virtual ~G2Base();
    virtual int InitConnection() { return 0; }
    virtual int ConfigureReceiver() { return 0; }
    virtual int Shutdown(int stopOutputs, int powerOff) { (void)stopOutputs; (void)powerOff; return 0; }
    virtual int SetBaudRate(int baud) { (void)baud; return 0; }
    virtual int SetAntenna(CString& text) { (void)text; return ANTENNA_NO_COMMAND; }
    virtual int SetElevationMask() { return 0; }
    // Queries.
    virtual int QueryReceiverInfo() { return 0; }
    virtual int QueryBaseInfo() { return 0; }
    virtual int QueryLBandInfo() { return 0; }
    virtual int QueryCorrectionServiceStatus(int requestBits) { (void)requestBits; return 0; }
    virtual int RequestSatelliteInfo(int option) { (void)option; return 0; }
    // Outputs and dynamics.
    virtual int StartDataOutput() { return 0; }
    virtual int OutputFlag() { return 0; }
    virtual int StopDataOutput() { return 0; }
    virtual int SetDynamics(int moving, int send) { (void)moving; (void)send; return 0; }
    virtual int SetStaticInit(int on) { (void)on; return 0; }
    virtual int RestartDataOutput(int rateCode) { (void)rateCode; return 0; }
    // Satellite systems.
    virtual int SetConstellations(int systems) { (void)systems; return 0; }
    virtual int GetConstellations(int& systems)
    {
        systems = m_ConstellationSettings;
        return 1;
    }
    // The GLONASS bias setting for another make's base: mode (0 off, 1 on,
    // 2 automatic), make (0 unknown, 1 manual, 2-7 the listed makes) and the
    // manual bias value.
    virtual int SetThirdPartyRtkGlonass(int mode, int make, double value)
    {
        (void)mode; (void)make; (void)value;
        return 0;
    }
    virtual int GetThirdPartyRtkGlonass(int& mode, int& make, double& value)
    {
        (void)mode; (void)make; (void)value;
        return 0;
    }
    virtual int HasThirdPartyRtkGlonass() { return 0; }
    // Receiver ports and reset. The interval codes: ZDA, GGA, GSA, GSV, VTG,
    // GLL, GNS, RMC, GST.
    virtual int ConfigurePortOutput(int portA, int portB, int baudCode, const int* intervals)
    {
        (void)portA; (void)portB; (void)baudCode; (void)intervals;
        return 0;
    }
    virtual int GetPortOutput(int& portA, int& portB, int& baudCode, int* intervals)
    {
        (void)portA; (void)portB; (void)baudCode; (void)intervals;
        return 0;
    }
    virtual int ColdReset() { return 0; }
    virtual int CanColdReset() { return 0; }
    // Memory, files and recording.
    virtual int ClearCorrectionMode() { return 0; }
    virtual int GetMemoryInfo() { return 0; }
    virtual int ListFiles() { return 0; }
    virtual int GetLoggingStatus(CString& fileName, int& value) { (void)fileName; (void)value; return 0; }
    virtual int FormatMemory() { return 0; }
    virtual int StartRawLogging(char* fileName, int intervalCode, int option)
    {
        (void)fileName; (void)intervalCode; (void)option;
        return 0;
    }
    virtual int StopRawLogging() { return 0; }
    virtual int SetLogAutoStart(int value, LPCTSTR text) { (void)value; (void)text; return 0; }
    virtual int GetLogAutoStart(int& value, CString& text) { (void)value; (void)text; return 0; }
    virtual int MarkOccupation(int kind, const char* pointId, const char* description)
    {
        (void)kind; (void)pointId; (void)description;
        return 0;
    }
    virtual int OccupationNeedsPointName() { return 0; }
    virtual int DeleteFile(const char* fileName, int length) { (void)fileName; (void)length; return 0; }
    virtual int StartLogSession() { return 0; }
    virtual int StopLogSession() { return 0; }
    // The receiver's recording tasks into GetFileListCHC, and the selected
    // task back to the receiver. No protocol of ours defines them.
    virtual int ReadLogTasks() { return 0; }
    virtual int WriteLogTask(G2DataFileCHC* task) { (void)task; return 0; }
    // Correction services and network.
    virtual int SetPppSeed(const G2DataPosGeod& position, int kind) { (void)position; (void)kind; return 0; }
    virtual int ResetRtk() { return 0; }
    virtual int CanResetRtk() { return 0; }
    virtual int SetLBandService() { return 0; }
    virtual int GetLBandService() { return 0; }
    virtual int SetWiFi() { return 0; }
    virtual int AsksBeforeSourceTable() { return 0; }
    // The caster's source table over the controller's internet (from the
    // profile's caster) when the correction link is the controller's
    // internet; other links have nothing to fetch here and succeed.
    virtual int GetNtripSourceTable(int argument);
    virtual int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea)
    {
        (void)mountPoint; (void)format; (void)sendNmea;
        return 0;
    }
    virtual int IsConfigurable() { return 0; }
    // Correction link and station. The seven link values of the profile:
    // port, baud, parity, data bits, stop bits, message, network.
    virtual int SetupDataLink(int mode, int argument, const int* linkValues)
    {
        (void)mode; (void)argument; (void)linkValues;
        return 0;
    }
    virtual int StopDataLink() { return 0; }
    virtual int SetRoverMode(int format) { (void)format; return 0; }
    virtual int SetBaseMode(double latitude, double longitude, double height, int stationId, int format)
    {
        (void)latitude; (void)longitude; (void)height; (void)stationId; (void)format;
        return 0;
    }
    virtual int GetBasePosition(double& latitude, double& longitude, double& height)
    {
        (void)latitude; (void)longitude; (void)height;
        return 0;
    }
    // The fields of the correction-link information the driver fills (bit
    // mask; 0: the link information is not offered).
    virtual int DefaultAntennaId() { return 127; }
    int GetLinkInfoFields() { return DefaultAntennaId(); }
    virtual int WriteCorrections(const void* bytes, int length) { (void)bytes; (void)length; return 0; }
    virtual int WriteCorrectionsAlt(const void* bytes, int length) { (void)bytes; (void)length; return 0; }
    virtual int SupportsRtcmTransformation(const structProfileG2* profile, int flag)
    {
        (void)profile; (void)flag;
        return 0;
    }
    // Tilt sensor and IMU.
    virtual int GetTiltModes() { return 1; }
    virtual int HasTilt() { return 0; }
    virtual int SetTilt(int on) { (void)on; return 0; }
    virtual int GetTilt(int& on) { (void)on; return 0; }
    virtual int HasSingleCalibration() { return 0; }
    virtual int CompensatesTiltInternally() { return 0; }
    virtual int HasMagnetometerCalibration() { return 0; }
    virtual int CanStartImuCalibration() { return 0; }
    virtual CString GetStartCalibrationCaption() { return CString(); }
    virtual int StartImuCalibration() { return 0; }
    virtual int CanCancelImuCalibration() { return 0; }
    virtual CString GetCancelCalibrationCaption() { return CString(); }
    virtual int CancelImuCalibration() { return 0; }
    virtual int GetCalibrationDate(int& year, int& month, int& day, int& hour, int& minute, int& second)
    {
        (void)year; (void)month; (void)day; (void)hour; (void)minute; (void)second;
        return 0;
    }
    virtual int ApplyTiltSettings() { return 0; }
    virtual int IsTiltAvailable() { return 0; }
    // 1 when the receiver reports the pole's heading.
    virtual int ReportsHeading() { return 0; }
    virtual int HasShakeMeasure() { return 0; }
    virtual int HasLevelCalibration() { return 0; }
    // Sensor calibration.
    virtual int CalibrateLevel() { return 0; }
    virtual int CanCancelLevelCalibration() { return 0; }
    virtual int CancelLevelCalibration(int a, int b) { (void)a; (void)b; return 0; }
    virtual int LevelCalibrationNeedsFinish() { return 0; }
    virtual int FinishLevelCalibration(int a, int b) { (void)a; (void)b; return 0; }
    virtual int GetLevelCalibrationProgress(int& percent, int& timedOut) { (void)percent; (void)timedOut; return 0; }
    virtual int HasTiltSensor() { return 0; }
    virtual int HasImu() { return 0; }
    virtual int CalibrateMagnetometer() { return 0; }
    virtual int CanCancelMagnetometerCalibration() { return 0; }
    virtual int CancelMagnetometerCalibration(int a, int b) { (void)a; (void)b; return 0; }
    virtual int MagnetometerCalibrationNeedsFinish() { return 0; }
    virtual int FinishMagnetometerCalibration(int a, int b) { (void)a; (void)b; return 0; }
    virtual int GetMagnetometerCalibrationProgress(int& percent, int& timedOut)
    {
        (void)percent; (void)timedOut;
        return 0;
    }
    virtual int AppliesDeclinationInternally() { return 0; }
    virtual int UsesMagneticFieldLimit() { return 0; }
    // Parser and RTK modes. ParseData: 1 when the frame was taken; the
    // verdict starts at 2, 0 acknowledges the command awaiting its reply,
    // 1 refuses it.
    virtual int ParseData(const char* frame, int length, int& verdict)
    {
        (void)frame; (void)length; (void)verdict;
        return 0;
    }
    virtual int SetRtkFixModeSureFix() { return 0; }
    virtual int SetRtkFixModeNormal() { return 0; }
    virtual int GetRtkFixMode() { return 0; }
    virtual int SetRtkQualityExtraSafe() { return 0; }
    virtual int SetRtkQualityNormal() { return 0; }
    virtual int GetRtkQuality() { return 0; }
    virtual int GetRtkQualityFlag() { return 0; }
    // ==== end of the 102 operations ====

    // Reconnects the link (the worker of operation 1 runs it): 1 connected;
    // 0 failed (the reason is on the wait dialog); another value of the
    // Bluetooth connect is passed back.
    virtual int Connect();
    // The link-alive flag: 0 while the port reports inactivity, else 1.
    virtual int IsLinkAlive() { return m_LinkAlive.load(); }

    // Ends the driver's work: wakes every wait, stops and joins the polling,
    // worker and reader threads and closes the links. The destructor calls
    // it; a driver with members of its own calls it first in its destructor,
    // so that no thread reaches a half-destroyed driver. Idempotent.
    void StopThreads();

    // ---- Link and commands ----
    void StartReaderThread();
    void StopReaderThread();
    // 0 acknowledged, 1 refused or cancelled (or longer than the 2000-byte
    // command buffer: nothing sent), 2 no reply in time or the port busy.
    // length 0: a 0-terminated text; timeout -1: the default (5 s).
    // A secret command (a password) is traced masked.
    int SendCommand(const void* bytes, int length, int timeoutSeconds, int tries, int delayMs, bool secret = false);
    // Writes the bytes without awaiting a reply, under the write lock only
    // (a command waiting for its reply does not hold them up); the port's
    // write result.
    int WriteData(const void* bytes, int length);
    // Stores the flag (any thread); with 1 the reply-failure event is set too.
    virtual void SetCancel(int cancel);
    int GetCancel() const { return m_bCancel.load(); }
    HANDLE GetResponseFailEvent() const { return m_hResponseFail; }

    // ---- Long operations and polling ----
    // Runs an operation of the worker table behind the wait dialog; 1 when
    // the dialog ended with success. 0 without running anything while a
    // worker still runs.
    int RunOperation(int op, LPCTSTR title);
    // The worker body of an operation (the worker thread runs it); the
    // error text, empty when nothing failed.
    CString RunOperationBody(int op);
    // Waits until the running worker (if any) has ended and joins it.
    void JoinWorker();
    bool IsWorkerRunning() const;
    void ChangeOutputRate(int rate);
    // 1 when the polling thread runs afterwards. Time-out -1 is 2 s.
    int StartPollingThread(int intervalMs, int replyTimeoutSeconds);
    // Stops and joins the polling thread (its waits wake on the stop); 1.
    int StopPollingThread();
    // Up to eight commands (null or length 0 leaves a slot empty); the
    // polling thread is stopped first. 1.
    int SetPollingCommands(const void* const* commands, const int* lengths, int count);
    bool IsPolling() const { return m_hPollThread != nullptr; }
    int IsReceiverRecording();
    void SetReceiverRecording(int on);
    CString GetRecordingFileName();
    int StartRawLoggingAndNote(LPCTSTR fileName, int intervalCode, int option);
    // Stops recording; only when the receiver acknowledged is the raw-file
    // comment written and the state cleared. The receiver's result.
    int StopRawLoggingAndNote(LPCTSTR fileName);
    int MarkOccupationText(int kind, LPCTSTR pointId, LPCTSTR description);
    void SelectNtripMountpoint(const char* mountPoint, int format, int sendNmea);
    int HasSatelliteSystems(int bits) const;
    // The satellite systems in use, those the receiver can switch (0 when
    // none), the set operation 10 applies and operation 11 fills, and the
    // elevation mask of the profile's tolerance set in whole degrees.
    int GetSystemsInUse() const { return m_EnabledSystems; }
    int GetSwitchableSystems() const { return m_ReceiverSystems; }
    int GetRequestedSystems() const { return m_ConstellationFlags; }
    void SetRequestedSystems(int systems) { m_ConstellationFlags = systems; }
    int GetElevationMask();
    int IsTiltOffsetScreenActive() const;

    // ---- Position hand-over ----
    void CommitPosition(int newFix, int newState);
    // 1 with the snapshot copied; 0 when the data mutex is not obtained
    // within 100 ms (the record is then untouched).
    int GetCurrentData(G2Data& out);

    // ---- NMEA satellites ----
    // 1 when the sentence completed a GSV group or was a GSA sentence;
    // otherwise `unfinished`.
    int ParseNmeaSatellites(LPCTSTR sentence, int unfinished, int& verdict);
    // The used-satellite numbers of the last GSA (shared by all drivers).
    static int GetSharedUsedCount();

    // ---- Access ----
    CGPSSerial* GetPort() { return &m_Port; }
    DepthSounder* GetDepthSounder() { return &m_DepthSounder; }
    // Starts the echo sounder on the profile's sounder link (8 data bits,
    // 1 stop bit, no parity); 1 when it runs.
    int StartProfileSounder(const DepthSounderSettings& settings);
    G2Data& GetWorkingData() { return m_WorkingData; }
    // The clock every wait of the driver runs on (tests run it faster). Set
    // it before the driver is used; it also becomes the port's clock.
    void SetClock(vl::links::LinkClock* clock);
    vl::links::LinkClock* GetClock() const { return m_pClock; }
    // The clock of the driver's own timers and waits only (the service's
    // lock-loss timer among them). Its port, whose silence watch measures
    // the quiet of the line on the port's clock, and its internet links keep
    // theirs, so that this clock moved ahead is not taken for a silent line.
    void SetTimerClock(vl::links::LinkClock* clock);
    // The manager's configuration (the factory sets it right after
    // construction): the active profile and model entry come from it.
    void SetConfig(CGPSConfig* config);
    void SetPortOpenOption(int option) { m_PortOpenOption = option; }
    CGPSConfig* GetConfig() const { return m_pConfig; }
    int GetReplyTimeout() const { return m_DefaultReplyTimeout; }
    // Where the demo receiver's file and the trace live (the program folder
    // unless changed).
    void SetProgramDir(LPCTSTR dir) { m_ProgramDir = dir ? dir : L""; }
    int GetBluetoothPortNumber() const { return m_BluetoothPort; }
    // The internet correction services and the caster's source table.
    G2Internet* GetInternet() { return &m_Internet; }
    G2DataNTRIPSourcetable* GetSourceTable() { return &m_SourceTable; }
    // Whether the source table is to come over the receiver's own link (1)
    // or not (0); set right before operation 5, which hands it on.
    void SetSourceTableRouteFlag(int flag) { m_SourceTableArgument = flag; }
    int GetSourceTableRouteFlag() const { return m_SourceTableArgument; }
    // 1 when the receiver's correction link is set up (a base broadcasting,
    // a rover taking corrections).
    int GetDataLinkSetUp() const { return m_DataLinkSetUp; }
    void SetDataLinkSetUp(int on) { m_DataLinkSetUp = on; }
    // 1 once a reference-station dialog confirmed the base position since
    // this driver was created; the correction link page starts a base's
    // link only then.
    int GetReferencePositionSet() const { return m_ReferencePositionSet; }
    void SetReferencePositionSet(int on) { m_ReferencePositionSet = on; }
    // The service flag of the receiver's L-band configuration.
    int GetLBandServiceFlag() const { return m_LBandConfig.GetServiceEnabled(); }
    // A rover's corrections over the controller's internet that the
    // driver's own link steps leave to the controller: with the profile's
    // internet mode equal to `service` (4 the TCP correction client, 8 the
    // NTRIP client) and the internet service idle, the service is started
    // on the profile's server or caster, the received bytes written to the
    // receiver port as they come. 1 when started or nothing was left to
    // start, 0 when it did not start.
    int StartControllerCorrections(int service);
    // What operation 2 passes to SetupDataLink (1 rover, 2 reference).
    void SetLinkSetupMode(int mode, int argument)
    {
        m_LinkSetupMode = mode;
        m_LinkSetupArgument = argument;
    }

    // ---- Reply fields, checksums, byte order and conversions (G2BaseReply.cpp) ----
    // Every routine is told the size of what it reads or fills: a field,
    // position or count outside it fails (0) and nothing is read or written
    // outside the buffer.

    // The fields of a reply: CountFields, GetField, GetFieldInt, ... (G2ReplyFields).

    // Appends "*hh\r\n" (XOR of every character after the first) to the
    // 0-terminated command; 0 when it would not fit the buffer's size.
    static int AppendNmeaChecksum(char* text, int size);
    // 1 when the frame passes the test of its framing (STX binary, NMEA,
    // rotating-XOR reply, NovAtel ASCII log), else 0.
    static int VerifyChecksum(const BYTE* frame, int length);
    // 8-bit sum of count bytes from start; 0 for a count below 1 or a range
    // outside the buffer.
    static BYTE ByteSum(const BYTE* bytes, int length, int start, int count);
    // CRC-32 of the NovAtel messages: reflected 0xEDB88320, start 0, no final
    // inversion.
    static DWORD Crc32(int length, const BYTE* bytes);

    // count bytes from the offset, up to the first zero byte, as 8-bit text
    // into out (the caller's buffer holds offset + count bytes); returns out.
    static CString& BytesToText(CString& out, const BYTE* bytes, int offset, int count);
    // Byte order: order 1 is big-endian, anything else little-endian.
    static BYTE GetByte(const BYTE* buffer, int length, int position);
    static BYTE GetUInt8(const BYTE* buffer, int length, int position) { return GetByte(buffer, length, position); }
    static int PutByte(BYTE* buffer, int length, int position, int value);
    static WORD GetUInt16(const BYTE* buffer, int length, int position, int order);
    static WORD GetUInt16At(const BYTE* buffer, int length, int position, int order)
    {
        return GetUInt16(buffer, length, position, order);
    }
    static short GetInt16(const BYTE* buffer, int length, int position, int order);
    static short GetInt16At(const BYTE* buffer, int length, int position, int order)
    {
        return GetInt16(buffer, length, position, order);
    }
    static int PutUInt16(BYTE* buffer, int length, int position, WORD value, int order);
    static DWORD GetUInt32(const BYTE* buffer, int length, int position, int order);
    static DWORD GetUInt32At(const BYTE* buffer, int length, int position, int order)
    {
        return GetUInt32(buffer, length, position, order);
    }
    static int GetInt32(const BYTE* buffer, int length, int position, int order);
    static int PutUInt32(BYTE* buffer, int length, int position, DWORD value, int order);
    static unsigned long long GetUInt64(const BYTE* buffer, int length, int position, int order);
    // swap 1: the eight bytes are big-endian.
    static double GetDouble(const BYTE* buffer, int length, int position, int swap);
    // The double's bits as two 32-bit halves.
    static int PutDouble(BYTE* buffer, int length, int position, DWORD low, DWORD high, int order);
    // n bytes from source[position] to destination (reversed with reverse 1,
    // a 0 after them with terminate 1).
    static int GetBytes(BYTE* destination, int destinationSize, int n, const BYTE* source, int sourceLength,
                        int position, int reverse, int terminate);
    static int PutBytes(const BYTE* source, int n, BYTE* destination, int destinationLength, int position,
                        int reverse);
    // 0 when n is not smaller than the destination's size or index + n
    // leaves the source; else clears the destination, copies and returns 1.
    static int ExtractBytes(const BYTE* source, int sourceLength, BYTE* destination, int destinationSize, int index,
                            int n);

    // "ddmm.mmmm" and its hemisphere to signed decimal degrees.
    static double NmeaCoordToDegrees(LPCTSTR value, LPCTSTR hemisphere);
    // GPS time: GpsEpoch, GetGpsWeek, GpsTimeToDateTime, ... (G2Time).
    static int RateCodeToMilliseconds(int code);
    static int MillisecondsToRateCode(int milliseconds);
    // Time-dependent 14-parameter Helmert transformation of earth-centred
    // coordinates in place (metres, radians, scale as a factor, years).
    static void ApplyHelmertWithRates(double referenceEpoch, double tx, double ty, double tz, double dtx, double dty,
                                      double dtz, double rx, double ry, double rz, double drx, double dry, double drz,
                                      double scale, double scaleRate, int reverse, double epoch, double& x,
                                      double& y, double& z);
    // Hands received correction bytes to this driver's RTCM
    // transformation-message decoder; 1.
    int FeedRtcmTransformationData(const BYTE* bytes, int length);
    CRTCMTransformaitonMessages* GetRtcmTransformationMessages() { return &m_RtcmTransformation; }
    // ---- end of the reply routines ----

    // ---- Radio modems (G2BaseRadio.cpp) ----
    // Radio family codes.
    enum : int {
        RADIO_NONE = 1, RADIO_PACCREST = 2, RADIO_SATEL = 8, RADIO_SATEL_RELAYED = 32, RADIO_HOPPING = 256,
        RADIO_TERVANE1 = 2048, RADIO_TERVANE2 = 4096, RADIO_CARET_CHANNEL = 0x10000, RADIO_CARET_FREQUENCY = 0x20000,
        RADIO_TERVANE3 = 0x40000, RADIO_55AA = 0x80000, RADIO_PACCREST_EXT = 0x2000000, RADIO_SATEL_ESCAPE = 0x4000000
    };
    // The radio state of a built-in radio; drivers keep their own copy.
    struct RadioState {
        static constexpr int kChannels = 60;
        struct Channel {
            CString Name;
            long long Value = 0;
        };
        int Type = 1;
        int ChannelCount = 0;
        int CurrentChannel = 0;
        Channel Channels[kChannels];
        double Frequency = 0.0;   // Hz
        int MinPower = 0;         // mW
        int MaxPower = 0;
        int CurrentPower = 0;
        int Further = 0;
        int FurtherBlock[50] = {};
        int ModeCode = 0;
        int FurtherTail[8] = {};
        // The link's data rate (bit/s) where the record carries one (the
        // L-band beam).
        int& DataRate() { return FurtherTail[1]; }
    };
    int ReadRadioSettings(int radioType);
    int WriteRadioSettings(int radioType);
    // Parse mode 1: 1 when the frame was taken (verdict 0 or 1).
    int ParseRadioReply(const char* frame, int length, int& verdict);
    int ReadInternalRadio(int radioType, const char* prefix, RadioState* state);
    int ConfigureInternalRadio(int radioType, const char* prefix, int hoppingType, int value, int power,
                               RadioState* state);
    G2DataRadioConfig& GetRadioConfig() { return m_RadioConfig; }
    G2DataLBandConfig& GetLBandConfig() { return m_LBandConfig; }
    RadioState& GetRadioState() { return m_RadioState; }
    // The UHF settings the radio page reads from and writes to a receiver's
    // internal modem.
    G2UhfRadioSettings& GetUhfRadioSettings() { return m_UhfRadio; }
    int GetRadioType() const { return m_RadioType.load(); }
    // The power list of the Tervane families for a minimum and maximum (mW).
    static void FillTervanePowers(G2DataRadioConfig& config, int minimum, int maximum);

    // ---- Receiver internal modem (G2BaseModem.cpp) ----
    int SendGsmModuleCommand(char command, const void* data, int length);
    // A secret packet (one carrying a password) is traced masked.
    int SendModemPacket(int id, const void* data, int length, int timeout11, BYTE* reply, int* replyLength,
                        bool secret = false);
    // Parse modes 2 and 3.
    int ParseGsmModuleReply(const char* frame, int length, int& verdict);
    int ParseNtripReply(const char* frame, int length, int& verdict);
    int SetupInternalModem();
    int ReadInternalModemSourceTable();
    int OpenInternalModemMountpoint(const char* mountPoint, int sendGga);
    int CloseInternalModem();
    void SwitchInternalModem(int on);
    // The internet services the modem routines use (null: none).
    // The modem routines use the driver's own internet services unless a
    // caller (a test) hands in others; null goes back to the driver's.
    void SetModemInternet(G2ModemInternet* services) { m_pModemInternet = services ? services : &m_OwnInternet; }
    G2DataHardware& GetHardware() { return m_Hardware; }
    G2DataFileList& GetFileList() { return m_FileList; }
    G2DataFileListCHC& GetFileListCHC() { return m_FileListCHC; }
    // The receiver's modem devices and the Wi-Fi networks its last search found.
    G2DataMobileConfig& GetMobileConfig() { return m_MobileConfig; }
    G2DataWiFiList& GetWiFiList() { return m_WiFiList; }
    CString GetRecordingPointName() const { return m_RecordingPointName; }
    // 1 when the text may go into an "ARDENO," command field: no CR, LF,
    // comma, double quote or blank (with `blankAllowed`, blanks pass).
    static int IsModemFieldText(LPCTSTR text, bool blankAllowed = false);

protected:
    // One exchange of SendCommand (the send mutex held).
    int SendAndWait(const void* bytes, int length, int timeoutSeconds, bool secret = false);
    // Pauses on the driver's clock, waking early when the driver stops.
    void Pause(DWORD milliseconds);
    // Lets the receiver's lines arrive for the time (a listing without an
    // end mark): a wait of the driver's clock that only the driver's stop
    // ends early. Unlike a pause, a clock whose sleeps pass at once (tests)
    // does not shorten it.
    void Listen(DWORD milliseconds);
    // Waits for a handle on the driver's clock; also wakes when the driver
    // stops (then WAIT_TIMEOUT is not returned but WAIT_ABANDONED).
    DWORD WaitOn(HANDLE handle, DWORD milliseconds);
    // Takes m_DataLock, waiting at most kDataMutexWaitMs on the driver's
    // clock; false when the wait runs out or the driver is stopping.
    bool LockData();
    // Copies of the active profile and model entry, taken under the
    // configuration's lock (defaults without a configuration): the pages
    // may change the active profile while the driver works with its copy.
    std::shared_ptr<const structProfileG2> Profile();
    GNSSModelRecord Model();
    // The wait dialog's texts by number.
    static void WaitStatus(UINT textId);
    static void WaitError(UINT textId);
    // The wait dialog's error for a COM port that did not open: the port,
    // the reason the serial layer found and what to try.
    static CString PortOpenError(const CGPSSerial& serial, int port);
    CString ProgramPath(LPCTSTR name) const;
    // The rate search: each rate of the list but triedRate (already tried),
    // from the fastest down; the rate found is stored in the profile.
    int ConnectRateDetection(int baud, int& result, int triedRate = 0);

    // ---- Members, in their fixed order ----
    CGPSSerial m_Port;
    HANDLE m_hDataReady = nullptr;
    // Guards the snapshot and the previous fix. Taken for a copy only, on
    // every fix and tilt frame: an uncontended take costs no system call
    // and no allocation.
    std::recursive_timed_mutex m_DataLock;
    G2Data m_Snapshot;
    G2Data m_WorkingData;
    structProfileG2* m_pProfile = nullptr;
    CGPSConfig* m_pConfig = nullptr;
    G2Serial m_SerialRelay;
    DepthSounder m_DepthSounder;
    unsigned m_ModelId = 0;
    int m_DefaultReplyTimeout = kDefaultReplyTimeout;
    std::atomic<int> m_LinkAlive{1};
    HANDLE m_hResponsePass = nullptr;
    HANDLE m_hResponseFail = nullptr;
    HANDLE m_hSendMutex = nullptr;
    // The command awaiting its reply. The sender writes it and the reader
    // thread's parsers read it, both under m_CommandLock.
    char m_LastCommand[kCommandSize] = {};
    int m_LastCommandLength = 0;
    std::mutex m_CommandLock;
    // Held only while bytes are written to the port (a command, or data
    // through WriteData): the send mutex is held for a command's whole
    // reply wait, this one keeps a write from cutting into another.
    std::mutex m_WriteLock;
    std::atomic<int> m_ParseMode{PARSE_DRIVER};
    HANDLE m_hReaderThread = nullptr;
    HANDLE m_hReaderStop = nullptr;
    DWORD m_ReaderThreadId = 0;
    HANDLE m_hPollThread = nullptr;
    HANDLE m_hPollStop = nullptr;
    char m_PollCommands[kPollSlots][kCommandSize] = {};
    int m_PollLengths[kPollSlots] = {};
    int m_PollIntervalMs = 0;
    int m_PollReplyTimeout = 2;
    int m_RecordingState = RECORDING_UNKNOWN;
    CString m_RecordingFileName;
    int m_DataLinkSetUp = 0;
    int m_ReferencePositionSet = 0;
    int m_EnabledSystems = 76;
    int m_ConstellationSettings = 0;
    int m_ReceiverSystems = 0;
    std::atomic<int> m_OperationCode{0};
    int m_PortOpenOption = 0;
    DWORD m_PreviousFixTick = 0;
    bool m_HasPreviousFix = false;
    Pnt m_PreviousFixPoint;
    std::atomic<int> m_bCancel{0};
    G2DataSatelliteList m_NmeaSatellites;
    // The operation worker's handle, under m_WorkerLock: RunOperation stores
    // it and a stop (StopThreads) joins it, on whichever threads they run.
    std::mutex m_WorkerLock;
    HANDLE m_hWorkerThread = nullptr;
    int m_LinkSetupMode = 0;
    int m_LinkSetupArgument = 0;
    int m_SourceTableArgument = 0;
    int m_ConstellationFlags = 0;
    std::atomic<int> m_RadioType{1};
    G2DataHardware m_Hardware;
    G2DataRadioConfig m_RadioConfig;
    G2DataMobileConfig m_MobileConfig;
    G2DataLBandConfig m_LBandConfig;
    G2DataFileList m_FileList;
    G2DataFileListCHC m_FileListCHC;
    G2DataTiltCompass m_TiltCompass;
    G2DataWiFiList m_WiFiList;
    CRTCMTransformaitonMessages m_RtcmTransformation;
    std::atomic<int> m_ModemOpen{0};
    std::atomic<int> m_ModemExtra{0};   // the mount-open flag
    CString m_ReplyText;
    // ---- end of the fixed members ----

    RadioState m_RadioState;
    G2UhfRadioSettings m_UhfRadio;
    // Caret replies handed to SendModemPacket (written by the reader thread
    // before it sets the reply event).
    BYTE m_ModemReply[kModemReplySize] = {};
    int m_ModemReplyLength = 0;
    // The driver's internet services and source table seen through the
    // modem's interface (G2BaseModem.cpp).
    class OwnInternet : public G2ModemInternet {
    public:
        explicit OwnInternet(G2Base& base) : m_Base(base) {}
        void PauseRelay() override;
        void ResumeRelay() override;
        int IsRelayPaused() override;
        int IsConnectionOpen() override;
        std::string BuildGga() override;
        void ClearSourceTable() override;
        int AddSourceTableLine(LPCTSTR line) override;

    private:
        G2Base& m_Base;
    };
    OwnInternet m_OwnInternet{*this};
    G2ModemInternet* m_pModemInternet = &m_OwnInternet;
    CString m_RecordingPointName;

    // The port state a radio or modem exchange borrows and gives back.
    struct PortState {
        int Inactivity = 1;
        int FrameMode = 2;
        char Terminators[5] = {};
    };
    PortState SavePortState(int parseMode);
    void RestorePortState(const PortState& state);
    // A pause that ends early on cancel; it shows the seconds left with the
    // status text (a "%d" format) when one is given. false when cancelled.
    bool PauseWithProgress(DWORD milliseconds, UINT textId);
    int SendText(const char* text, int timeoutSeconds, bool secret = false);
    // Radio family pieces (G2BaseRadio.cpp). WithRadioPort runs an exchange
    // with parse mode 1 and the family code set, and gives the port back.
    int WithRadioPort(int type, const std::function<int()>& exchange);
    int ReadRadioExchange(int type);
    int WriteRadioExchange(int type);
    bool BytesAck(const std::string& bytes, int timeoutSeconds = -1);
    bool PacCrestAck(std::initializer_list<int> codeAndData);
    bool TextAck(const std::string& text, int timeoutSeconds = -1);
    void SatelEscape();
    void SatelExit();
    bool TervaneEntry(int type);
    void ResetInternalRadioState(int type);
    int ParsePacCrestReply(const BYTE* bytes, int length, int& verdict);
    int ParseSatelReply(const std::string& reply, const std::string& command, int& verdict);
    int ParseRelayedSatelReply(const std::string& reply, const std::string& command, int& verdict);
    int ParseTervaneReply(int type, const std::string& reply, const std::string& command, int& verdict);
    void ParseTervaneMapLine(int type, const std::string& line);
    // Internal modem pieces (G2BaseModem.cpp).
    PortState BeginModemText();
    void EndModemText(const PortState& state);
    int SendModemGga();
    void TakeSourceTableLines();
    int SendBytes(const void* bytes, int length, int timeoutSeconds);
    // The internet correction services (this driver their owner) and the
    // mount points of the caster in use.
    G2Internet m_Internet;
    G2DataNTRIPSourcetable m_SourceTable;

    // Set when the driver is being deleted: every wait of its threads wakes.
    HANDLE m_hShutdown = nullptr;
    int m_BluetoothPort = 0;
    vl::links::LinkClock* m_pClock = nullptr;
    CString m_ProgramDir;

    // One frame as the reader thread takes it from the port: the link-alive
    // rule, then the parser of the parse mode and the reply events.
    void HandleFrame(const char* frame, int length);

private:
    DWORD ReaderMain();
    DWORD PollMain();
    std::atomic<bool> m_WorkerRunning{false};
};
