// G2Serial: the serial correction relay. When the base's correction stream
// arrives at the handheld itself (a radio modem on a COM port, or another
// device over Bluetooth), the relay reads that link as raw chunks of about
// 200 ms and writes each chunk to the receiver through the GNSS driver.
#pragma once

#include "GPSSerial.h"
#include "PortSettings.h"
#include "WinTypes.h"

class G2Base;

class G2Serial {
public:
    // Relay modes: 1 and 2 write each chunk to the receiver; 4 also hands it
    // to the driver's WriteCorrections, 8 to WriteCorrectionsAlt.
    enum : int { RELAY_WRITE = 1, RELAY_WRITE2 = 2, RELAY_CORRECTIONS = 4, RELAY_CORRECTIONS_ALT = 8 };

    G2Serial() = default;
    virtual ~G2Serial();
    G2Serial(const G2Serial&) = delete;
    G2Serial& operator=(const G2Serial&) = delete;

    // Opens the correction link (port -1: Bluetooth) and starts relaying;
    // 1/0. A failed start leaves no thread running.
    int Start(int port, int baud, int dataBits, int stopBits, int parity, LPCTSTR btAddress, LPCTSTR btPin,
              LPCTSTR btParameter, int relayMode);
    // Closes the link and stops relaying; a chunk being written is finished.
    void Stop();
    bool IsRunning() const { return m_hThread != nullptr; }

    G2Base* m_pDriver = nullptr;
    CGPSSerial m_Port;
    PortSettings m_Settings;
    int m_RelayMode = 0;

private:
    DWORD RelayMain();
    void StopThread();

    HANDLE m_hData = nullptr;
    HANDLE m_hThread = nullptr;
    HANDLE m_hStop = nullptr;
    DWORD m_ThreadId = 0;
};
