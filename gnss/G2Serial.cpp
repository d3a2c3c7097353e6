/*
 * Runs a worker thread that sleeps on two events, one handed to the port as its DataEvent and one
 * that requests the stop. Start ends any earlier run, launches the thread before the port is
 * opened, and goes through Stop if the link cannot be opened. Stop ends the thread before it
 * closes the port the thread reads from. The thread uses m_pDriver for each chunk, so the driver
 * must outlive the relay.
 */
#include "G2Serial.h"

#include "G2Base.h"
#include "LinkClock.h"
#include "WinSync.h"
#include "WinThread.h"

namespace {
constexpr int kLinkTag = 101;
constexpr int kChunkDelayMs = 200;
constexpr DWORD kStopBoundMs = 12000;
constexpr int kRelayLevel = 3;
} // namespace

G2Serial::~G2Serial()
{
    m_Port.InactivityNotices = 0;
    Stop();
}

int G2Serial::Start(int port, int baud, int dataBits, int stopBits, int parity, LPCTSTR btAddress, LPCTSTR btPin,
                    LPCTSTR btParameter, int relayMode)
{
    (void)btParameter;
    m_RelayMode = relayMode;
    StopThread();
    m_hData = CreateEvent(nullptr, FALSE, FALSE, L"MessagePostSerialRTK");
    m_hStop = CreateEvent(nullptr, FALSE, FALSE, L"ThreadMonitorStopSerialRTK");
    m_hThread = vl::thread::Start([this] { return RelayMain(); }, kRelayLevel, &m_ThreadId);

    m_Port.ClosePort();
    m_Port.InactivityNotices = 0;
    m_Port.SetFrameMode(vl::links::kModeRaw, kChunkDelayMs);
    m_Port.DataEvent = m_hData;
    int error = 0;
    if ((port == -1 && !m_Port.ConnectBluetooth(btAddress, btPin, &error))
        || m_Port.OpenPort(port, baud, dataBits, stopBits, parity, 0, 1, kLinkTag, nullptr) != 1) {
        Stop();
        return 0;
    }
    return 1;
}

void G2Serial::Stop()
{
    StopThread();
    m_Port.ClosePort();
    m_Port.DisconnectBluetooth();
    m_Port.DataEvent = nullptr;
}

void G2Serial::StopThread()
{
    // The join comes first because RelayMain waits on both handles closed below; nulling them lets
    // StopThread run again harmlessly.
    vl::links::StopAndJoin(m_hThread, m_hStop, kStopBoundMs);
    for (HANDLE* h : {&m_hStop, &m_hData}) {
        if (*h)
            CloseHandle(*h);
        *h = nullptr;
    }
}

DWORD G2Serial::RelayMain()
{
    const HANDLE waits[2] = {m_hData, m_hStop};
    char chunk[CGPSSerial::kFrameSize + 1];
    // The stop event returns WAIT_OBJECT_0 + 1 and so ends the loop, as a failed wait does. If
    // both events are set, the data event wins by its lower index.
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
        int length = 0;
        if (m_Port.ReadFrame(chunk, sizeof(chunk), &length) != 1 || length <= 0 || !m_pDriver)
            continue;
        m_pDriver->WriteData(chunk, length);
        if (m_RelayMode == RELAY_CORRECTIONS)
            m_pDriver->WriteCorrections(chunk, length);
        else if (m_RelayMode == RELAY_CORRECTIONS_ALT)
            m_pDriver->WriteCorrectionsAlt(chunk, length);
    }
    return 0;
}
