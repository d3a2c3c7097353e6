// CGPSSerial: the one link object through which every instrument driver
// talks to its device. A link is a serial port ("COM1:" .. "COM10:", mapped to
// host serial devices), a TCP connection, a Bluetooth RFCOMM connection or a
// recorded NMEA file played back as if a receiver sent it.
//
// A reader thread owned by the port cuts the incoming bytes into frames by
// the frame mode (FrameDelimiter.h) and hands them to the owner one at a
// time: it copies the frame into the port's frame buffer, sets the owner's
// DataEvent and waits until the owner has taken it with ReadFrame. The same
// channel carries the notices "COM_INACTIVE %d", "COM_OVERRUN_MESSAGE" and
// "COM_DEAD". Writes go straight from the caller's thread to the device.
// Every transfer can be written to a trace file while "TraceLog" is on.
//
// Every wait of the reader (the device, the acknowledgement, the beeps, the
// pacing of a playback) also wakes on the port's stop event, and ClosePort
// always joins the thread before it closes anything the thread uses.
#pragma once

#include "BluetoothBackend.h"
#include "FrameDelimiter.h"
#include "WinString.h"
#include "WinTypes.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <list>
#include <mutex>
#include <string>
#include <vector>

struct HWND__;
class CBTDevice;
class CProgressWnd;
class CRadio;
class CWnd;

namespace vl::links {
class LinkClock;
}

class CGPSSerial {
public:
    // Trace directions.
    enum : int { TRACE_TX = 1, TRACE_RX = 2, TRACE_USER = 3 };
    // OpenPort results.
    enum : int { OPEN_OK = 1, OPEN_FAILED = 4, OPEN_CONFIG_FAILED = 8 };
    // Errors of ConnectBluetooth besides the socket's errno values: the
    // address text does not read as a device address, or the PIN is longer
    // than the 16 characters the stack takes.
    enum : int { BT_ERROR_ADDRESS = -2, BT_ERROR_PIN = -3 };

    static constexpr int kFrameSize = vl::links::kFrameCapacity;
    static constexpr int kMaxPin = 16;
    static constexpr int kMaxFoundDevices = 50;

    CGPSSerial();
    virtual ~CGPSSerial();
    CGPSSerial(const CGPSSerial&) = delete;
    CGPSSerial& operator=(const CGPSSerial&) = delete;

    // ---- Bluetooth (virtual) ----
    // Connects an RFCOMM socket to the address (hexadecimal text, "0x"
    // optional) with the PIN (may be empty). 1 on success; 0 with the error
    // in *error (an errno value, BT_ERROR_ADDRESS or BT_ERROR_PIN).
    virtual int ConnectBluetooth(LPCTSTR address, LPCTSTR pin, int* error);
    // Closes the socket(s) of a TCP or Bluetooth link: -1 when there was no
    // socket, else the result of stopping the sockets layer.
    virtual int DisconnectBluetooth();

    // ---- Opening and closing ----
    // 1, 4 (the COM port could not be opened, or a playback is open) or 8
    // (its settings could not be applied). Skips the COM port when a socket
    // is connected, or when a radio is given and supplied its COM handle
    // through SetComHandle. Starts the reader when startReader is 1 and a
    // DataEvent is set.
    int OpenPort(int port, int baud, int dataBits, int stopBits, int parity, int keepLineControl, int startReader,
                 int linkTag, CRadio* radio = nullptr);
    // Connects a TCP socket to the dotted address and port, then opens the
    // port with a reader.
    bool ConnectTcp(int port, LPCTSTR address, int linkTag);
    // Plays a recorded NMEA file back through the port (1/0).
    int OpenPlayback(LPCTSTR path, int linkTag);
    // Takes an already open serial device descriptor (a radio's port); the
    // port owns it from now on.
    void SetComHandle(int fd);
    // 1, or 0 when a thread had to be waited for longer than its bound (it
    // has still ended when ClosePort returns). Always leaves the port closed.
    int ClosePort();
    // A COM handle or a socket is open (playback does not count).
    bool IsOpen() const;
    // Why the last OpenPort of a COM port failed: no device is assigned to
    // the port, the assigned device is not there, another program holds it,
    // the system refused it (errno in systemError), or its line settings
    // could not be applied. device: the host device assigned to the port.
    enum class OpenFailure : int { None, NotAssigned, NoDevice, InUse, Refused, Settings };
    OpenFailure GetOpenFailure(int* systemError, CString* device) const
    {
        if (systemError)
            *systemError = m_OpenErrno;
        if (device)
            *device = m_OpenDevice;
        return m_OpenFailure;
    }

    // ---- Data ----
    // Writes the bytes (length 0: up to the first zero); 1 on success. A
    // secret write (a login, a PIN) is traced as "[secret: N bytes]".
    int WritePort(const void* bytes, int length, bool secret = false);
    // Copies the waiting frame and a terminating zero into out (size bytes;
    // a longer frame is cut to size - 1), stores its length in *length when
    // given, empties the frame buffer and acknowledges it. 0 without a COM
    // handle, socket or playback.
    int ReadFrame(char* out, int size, int* length);
    // Stores the frame mode and the read delay (ms); 0 when neither a COM
    // handle nor a socket is open, else 1.
    int SetFrameMode(int mode, int readDelay);
    int GetFrameMode() const { return m_FrameMode.load(); }
    // Up to four terminator characters (a longer text is cut).
    void SetTerminators(const char* terminators);
    void GetTerminators(char* out) const;   // out holds 5 bytes
    // New line settings for the open COM port (keepLineControl 0).
    int Reconfigure(int baud, int dataBits, int stopBits, int parity);
    // 1 sets the line's break state, any other value clears it.
    void SetBreak(int on);
    // The COM port numbers offered for selection: 1 to 10.
    static void GetPortNumbers(std::vector<int>& numbers);

    // ---- Trace ----
    // 1 when the trace file is open afterwards.
    int StartTrace();
    // One trace entry; length -1: up to the first zero.
    void TraceBytes(const char* bytes, int length, int direction);

    // ---- Second Bluetooth channel ----
    int OpenSecondChannel();
    int WriteSecondChannel(const void* bytes, int length);
    void CloseSecondChannel();

    // ---- Device search ----
    int DiscoverDevices(std::list<BTFoundDevice*>& found, int seconds);
    static void ClearFoundDevices(std::list<BTFoundDevice*>& found);
    // Inquiry, pick list and device dialog; 1 with a new device in *device
    // (the caller owns it).
    int SearchBluetoothDevices(CBTDevice** device, int seconds, CProgressWnd* progress, CWnd* parent);

    // Parses a device address text ("0x" optional, 1 to 12 hexadecimal
    // digits); false when it does not read as one.
    static bool ParseBluetoothAddress(LPCTSTR text, std::uint64_t* address);

    // The clock the port's waits run on (tests run them faster).
    void SetClock(vl::links::LinkClock* clock);
    vl::links::LinkClock* GetClock() const { return m_pClock; }
    // Bytes the reader has taken from the link since the port opened.
    long long GetBytesRead() const { return m_BytesRead.load(); }
    // True while a reader or playback thread exists.
    bool HasReader() const { return m_hThread != nullptr; }

    // ---- Settings the owner sets directly ----
    int LinkTag = 0;
    HANDLE DataEvent = nullptr;
    // While set, each frame (and notice) is announced to this window by the
    // registered message "CGPSSerial_Message" instead of DataEvent; the
    // window takes it with ReadFrame. A console borrows the port this way.
    std::atomic<HWND__*> OwnerWindow{nullptr};
    // Read by the reader thread; owners may switch them while it runs.
    std::atomic<int> InactivityNotices{1};
    CString TracePath;
    // Seconds without a complete frame before a notice; 0 or less: none.
    std::atomic<int> InactivitySeconds{4};
    DWORD ReadIntervalTimeout = 0xFFFFFFFF;
    double PostWriteDelay = 0.0;
    int PostWriteDelayOn = 0;

private:
    struct ReaderSink;
    friend struct ReaderSink;

    int OpenComDevice(int port);
    int ApplyLineSettings(int baud, int dataBits, int stopBits, int parity, int keepLineControl);
    void SettleAfterOpen(int baud);
    bool StartReader();
    void StopThread(DWORD boundMs, int* result);
    DWORD ReaderMain();
    DWORD PlaybackMain();
    // Hands a frame to the owner; false when the port is stopping.
    bool Deliver(const std::uint8_t* bytes, int length, bool notice = false);
    // Raises a "COM_INACTIVE" notice when one is due; true when it did (the
    // partial frame is then dropped). False also when stopping (see m_stopping).
    bool InactivityCheck(DWORD now);
    bool StopRequested() const;
    // One entry; a secret one shows only its length.
    void TraceEntry(const char* bytes, int length, int direction, bool secret);
    std::string TraceHeader();
    int CloseSocketQuietly(int* fd);

    // Frame handed to the owner.
    std::mutex m_frameLock;
    char m_Frame[kFrameSize + 1] = {};
    int m_FrameLength = 0;

    HANDLE m_hThread = nullptr;
    // Read by the owner's thread (ReadFrame) while the port may be closing.
    std::atomic<HANDLE> m_hStop{nullptr};
    std::atomic<HANDLE> m_hAck{nullptr};
    int m_wakeFd = -1;   // eventfd that wakes the reader's poll()
    HANDLE m_hTraceMutex = nullptr;

    std::atomic<int> m_FrameMode{2};
    std::atomic<int> m_ReadDelay{0};
    mutable std::mutex m_settingsLock;
    vl::links::Terminators m_Terminators;

    FILE* m_PlaybackFile = nullptr;
    FILE* m_TraceFile = nullptr;
    DWORD m_TraceStartTick = 0;
    DWORD m_LastTraceTick = 0;

    int m_Com = -1;
    CString m_DevicePrefix = L"COM";
    OpenFailure m_OpenFailure = OpenFailure::None;
    int m_OpenErrno = 0;
    CString m_OpenDevice;
    int m_PortNumber = 0, m_Baud = 0, m_DataBits = 0, m_StopBits = 0, m_Parity = 0, m_Flow = 0;

    std::atomic<int> m_Socket{-1};
    int m_BrokenSocket = -1;   // shut down after a failed send; closed after the join
    int m_SecondSocket = -1;
    std::uint64_t m_DeviceAddress = 0;
    bool m_SocketsStarted = false;
    bool m_Searching = false;

    std::atomic<long long> m_BytesRead{0};
    // Reader state (reader thread only).
    DWORD m_LastFrameTick = 0;
    DWORD m_LastNoticeElapsed = 0;

    vl::links::LinkClock* m_pClock;
};
