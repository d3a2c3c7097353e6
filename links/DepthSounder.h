// DepthSounder: an echo sounder on a link of its own. Each sentence it sends
// is parsed into a depth; the last two depths with their arrival ticks give
// the depth at the present moment by linear extrapolation. Two kinds: an
// NMEA sounder ("DPT" or "DBT" sentences) and the SonarMite (lines of eight
// numbers).
#pragma once

#include "GPSSerial.h"
#include "PortSettings.h"
#include "WinString.h"
#include "WinTypes.h"

#include <string>

class DepthSounder {
public:
    enum : int { KIND_NMEA = 0, KIND_SONARMITE = 1 };

    DepthSounder();
    virtual ~DepthSounder();
    DepthSounder(const DepthSounder&) = delete;
    DepthSounder& operator=(const DepthSounder&) = delete;

    // Opens the link (port -1: Bluetooth with the address and PIN) and
    // waits up to 5 s for the first depth; 1 when one came. On failure the
    // sounder is closed.
    int Start(int port, int baud, int dataBits, int stopBits, int parity, LPCTSTR btAddress, LPCTSTR btPin,
              LPCTSTR btParameter);
    // Closes the port and the Bluetooth link and stops the reader.
    void Close();
    bool IsRunning() const { return m_hThread != nullptr; }
    // 1 with the depth now, the last status text and status; 0 when no depth
    // has arrived yet or the data mutex was not free within 100 ms (text
    // empty, status 1).
    int GetDepth(double* depth, CString* text, int* status);

    // The Bluetooth error of the last start (0, an errno value or one of
    // CGPSSerial's BT_ERROR_ values).
    int GetConnectError() const { return m_ConnectError; }

    // ---- Parsing and extrapolation (pure) ----
    // An NMEA line: "DBT" gives its metres field, "DPT" its first field; a
    // wrong "*hh" checksum gives nothing.
    static bool ParseNmea(const std::string& line, double* depth);
    // A SonarMite line of eight numbers: the depth is the second; text
    // "QA=<quality>, Bat=<volts>V" and status 1 (quality 0), 2 (1 to 4), 0.
    static bool ParseSonarMite(const std::string& line, double* depth, CString* text, int* status);
    // The depth at `now` from the samples held (count 0, 1 or 2); false
    // before the first. With one sample, or two at the same tick, the last.
    static bool DepthAt(int count, double previous, DWORD previousTick, double last, DWORD lastTick, DWORD now,
                        double* depth);

    CGPSSerial m_Port;
    PortSettings m_Settings;
    int m_Kind = KIND_NMEA;
    int m_Units = 0;   // kept for the users of the depth

private:
    DWORD ReaderMain();
    void StopThread();
    void Store(double depth, const CString& text, int status);

    HANDLE m_hData = nullptr;
    HANDLE m_hThread = nullptr;
    HANDLE m_hStop = nullptr;
    DWORD m_ThreadId = 0;
    HANDLE m_hDataMutex = nullptr;
    HANDLE m_hParse = nullptr;
    DWORD m_PreviousTick = 0;
    DWORD m_LastTick = 0;
    double m_PreviousDepth = 0.0;
    double m_LastDepth = 0.0;
    int m_Samples = 0;
    CString m_LastText;
    int m_LastStatus = 1;
    int m_ConnectError = 0;
};
