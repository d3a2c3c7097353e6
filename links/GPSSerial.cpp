// The port object: opening and closing, the reader thread, frame hand-over
// and writing. Tracing, playback and Bluetooth are in GPSSerialTrace.cpp,
// GPSSerialPlayback.cpp and GPSSerialBluetooth.cpp.
#include "GPSSerial.h"

#include "Encoding.h"
#include "LinkClock.h"
#include "LinkHost.h"
#include "WinRegistry.h"
#include "WinSync.h"
#include "WinSystem.h"
#include "WinThread.h"
#include "Wnd.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using vl::links::LinkClock;

// Where "COM1:" .. "COM10:" are mapped to host serial devices: one string
// value per port name, holding the host device path ("/dev/ttyUSB0").
constexpr wchar_t kSerialPortsKey[] = L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano\\SerialPorts";

constexpr int kComReadSize = 1999;
constexpr int kSocketReadSize = 512;
constexpr DWORD kSettleMs = 500;
constexpr DWORD kSlowControllerSettleMs = 3000;
constexpr int kSlowControllerType = 1;
constexpr int kSlowBaudLimit = 1200;
constexpr DWORD kAckWaitMs = 30000;
constexpr int kReminderBeeps = 15;
constexpr DWORD kBeepSpacingMs = 200;
constexpr DWORD kComStopBoundMs = 6000;
constexpr DWORD kSocketStopBoundMs = 500;
constexpr DWORD kWriteStallMs = 2000;
constexpr int kReaderLevel = 4;

const char kDeadNotice[] = "COM_DEAD";

speed_t BaudConstant(int baud)
{
    switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return 0;
    }
}

bool DeviceGone(int error)
{
    return error == EIO || error == ENXIO || error == EBADF || error == ENODEV;
}

// Writes everything to a non-blocking descriptor, waiting for room while the
// device's buffer is full; false on an error or when no room comes.
bool WriteAll(int fd, const char* bytes, int length)
{
    int done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, bytes + done, static_cast<std::size_t>(length - done));
        if (n > 0) {
            done += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(kWriteStallMs)) <= 0)
            return false;
    }
    return true;
}

} // namespace

// The reader's view of the cutter's callbacks.
struct CGPSSerial::ReaderSink {
    CGPSSerial* port;
    DWORD now;
    bool Deliver(const std::uint8_t* bytes, int length)
    {
        const bool go = port->Deliver(bytes, length);
        now = port->m_pClock->Now();
        return go;
    }
    bool AfterByte() { return port->InactivityCheck(now); }
};

CGPSSerial::CGPSSerial() : m_pClock(vl::links::RealClock()) {}

CGPSSerial::~CGPSSerial()
{
    ClosePort();
    if (m_hTraceMutex)
        CloseHandle(m_hTraceMutex);
}

void CGPSSerial::SetClock(LinkClock* clock)
{
    m_pClock = clock ? clock : vl::links::RealClock();
}

bool CGPSSerial::IsOpen() const
{
    return m_Com >= 0 || m_Socket.load() >= 0;
}

void CGPSSerial::GetPortNumbers(std::vector<int>& numbers)
{
    numbers.clear();
    for (int i = 1; i <= 10; ++i)
        numbers.push_back(i);
}

void CGPSSerial::SetTerminators(const char* terminators)
{
    std::lock_guard<std::mutex> lock(m_settingsLock);
    std::memset(m_Terminators.chars, 0, sizeof(m_Terminators.chars));
    for (int i = 0; terminators && i < 4 && terminators[i]; ++i)
        m_Terminators.chars[i] = terminators[i];
}

void CGPSSerial::GetTerminators(char* out) const
{
    std::lock_guard<std::mutex> lock(m_settingsLock);
    std::memcpy(out, m_Terminators.chars, sizeof(m_Terminators.chars));
}

int CGPSSerial::SetFrameMode(int mode, int readDelay)
{
    m_FrameMode.store(mode);
    m_ReadDelay.store(readDelay);
    // Trace files are written as bytes whatever the mode: Linux has no text
    // translation to switch.
    return IsOpen() ? 1 : 0;
}

// ---- Opening ------------------------------------------------------------------

int CGPSSerial::OpenComDevice(int port)
{
    if (m_PlaybackFile)
        return OPEN_FAILED;
    m_OpenFailure = OpenFailure::None;
    m_OpenErrno = 0;
    m_OpenDevice.Empty();
    auto fail = [this](OpenFailure why, int error) {
        m_OpenFailure = why;
        m_OpenErrno = error;
        return OPEN_FAILED;
    };
    CString name;
    name.Format(L"%s%d:", static_cast<LPCTSTR>(m_DevicePrefix), port);
    std::wstring hostDevice;
    if (!vl::reg::GetString(HKEY_LOCAL_MACHINE, kSerialPortsKey, name, hostDevice) || hostDevice.empty())
        return fail(OpenFailure::NotAssigned, 0);
    m_OpenDevice = hostDevice.c_str();
    const std::string path = vl::enc::ToUtf8(hostDevice);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return fail(errno == ENOENT ? OpenFailure::NoDevice : OpenFailure::Refused, errno);
    if (!S_ISCHR(st.st_mode))
        return fail(OpenFailure::NoDevice, 0);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(errno == EBUSY ? OpenFailure::InUse : OpenFailure::Refused, errno);
    // Not shared: a second port opening the same device is refused.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return fail(OpenFailure::InUse, 0);
    }
    m_Com = fd;
    return OPEN_OK;
}

void CGPSSerial::SettleAfterOpen(int baud)
{
    m_pClock->SleepUnlessStopped(kSettleMs, nullptr);
    if (vl::links::GetLinkHost()->GetControllerType() == kSlowControllerType && baud <= kSlowBaudLimit)
        m_pClock->SleepUnlessStopped(kSlowControllerSettleMs, nullptr);
}

int CGPSSerial::ApplyLineSettings(int baud, int dataBits, int stopBits, int parity, int keepLineControl)
{
    termios tio {};
    if (::tcgetattr(m_Com, &tio) != 0)
        return OPEN_CONFIG_FAILED;
    const speed_t speed = BaudConstant(baud);
    if (speed == 0 || ::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
        return OPEN_CONFIG_FAILED;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
    tio.c_cflag |= dataBits == 5 ? CS5 : dataBits == 6 ? CS6 : dataBits == 7 ? CS7 : CS8;
    if (parity == 1)
        tio.c_cflag |= PARENB | PARODD;
    else if (parity == 2)
        tio.c_cflag = (tio.c_cflag | PARENB) & ~static_cast<tcflag_t>(PARODD);
    else
        tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD);
    if (stopBits == 2)
        tio.c_cflag |= CSTOPB;
    else
        tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    tio.c_cflag |= CLOCAL | CREAD;
    if (!keepLineControl) {
        // Binary, no software or hardware handshake, nothing stripped.
        tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
        tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
    }
    if (::tcsetattr(m_Com, TCSANOW, &tio) != 0)
        return OPEN_CONFIG_FAILED;
    if (!keepLineControl) {
        if (::tcflush(m_Com, TCIOFLUSH) != 0)
            return OPEN_CONFIG_FAILED;
        // DTR and RTS on; a pseudo-terminal has no modem lines and refuses.
        int lines = TIOCM_DTR | TIOCM_RTS;
        (void)::ioctl(m_Com, TIOCMBIS, &lines);
    }
    return OPEN_OK;
}

int CGPSSerial::OpenPort(int port, int baud, int dataBits, int stopBits, int parity, int keepLineControl,
                         int startReader, int linkTag, CRadio* radio)
{
    const bool socketLink = m_Socket.load() >= 0;
    const bool radioHandle = radio != nullptr && m_Com >= 0;
    if (!socketLink && !radioHandle) {
        if (m_PlaybackFile)
            return OPEN_FAILED;
        if (m_Com < 0) {
            const int opened = OpenComDevice(port);
            if (opened != OPEN_OK)
                return opened;
        }
        SettleAfterOpen(baud);
        const int configured = ApplyLineSettings(baud, dataBits, stopBits, parity, keepLineControl);
        if (configured != OPEN_OK) {
            m_OpenFailure = OpenFailure::Settings;
            m_OpenErrno = errno;
            return configured;
        }
        m_PortNumber = port;
        m_Baud = baud;
        m_DataBits = dataBits;
        m_StopBits = stopBits;
        m_Parity = parity;
        m_Flow = 0;
        SettleAfterOpen(baud);
    }
    if (!m_hTraceMutex)
        m_hTraceMutex = CreateMutex(nullptr, FALSE, L"MutexForTrace");
    vl::links::LinkHost* host = vl::links::GetLinkHost();
    if (host->IsTraceOn()) {
        const int type = host->GetInstrumentType();
        constexpr int kGnssRover = 4, kGnssReference = 16;
        if (type == kGnssRover || type == kGnssReference) {
            host->ShowTraceNotice(type);
            StartTrace();
            m_pClock->SleepUnlessStopped(2000, nullptr);
        } else {
            StartTrace();
            host->ShowTraceNotice(type);
        }
    }
    if (startReader == 1 && DataEvent) {
        LinkTag = linkTag;
        StartReader();
    }
    return OPEN_OK;
}

void CGPSSerial::SetComHandle(int fd)
{
    if (m_Com >= 0 && m_Com != fd)
        ::close(m_Com);
    m_Com = fd;
}

bool CGPSSerial::StartReader()
{
    if (m_hThread)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        m_FrameLength = 0;
        m_Frame[0] = 0;
    }
    m_BytesRead = 0;
    m_hStop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_hAck = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_hThread = vl::thread::Start([this] { return ReaderMain(); }, kReaderLevel);
    return m_hThread != nullptr;
}

int CGPSSerial::Reconfigure(int baud, int dataBits, int stopBits, int parity)
{
    if (m_Com < 0)
        return 0;
    if (ApplyLineSettings(baud, dataBits, stopBits, parity, 0) != OPEN_OK)
        return 0;
    m_Baud = baud;
    m_DataBits = dataBits;
    m_StopBits = stopBits;
    m_Parity = parity;
    return 1;
}

void CGPSSerial::SetBreak(int on)
{
    if (m_Com < 0)
        return;
    // Tolerated where the device has no break (a pseudo-terminal).
    (void)::ioctl(m_Com, on == 1 ? TIOCSBRK : TIOCCBRK, 0);
}

bool CGPSSerial::ConnectTcp(int port, LPCTSTR address, int linkTag)
{
    vl::links::LinkHost* host = vl::links::GetLinkHost();
    if (!host->StartSockets())
        return false;
    const std::string text = vl::enc::ToUtf8(address ? address : L"");
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    int fd = -1;
    if (::inet_pton(AF_INET, text.c_str(), &to.sin_addr) == 1)
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0) {
        m_Socket.store(fd);
        m_SocketsStarted = true;
        if (OpenPort(0, 0, 0, 0, 0, 0, 1, linkTag, nullptr) == OPEN_OK)
            return true;
        ClosePort();
        return false;
    }
    if (fd >= 0)
        ::close(fd);
    host->StopSockets();
    return false;
}

// ---- Closing ------------------------------------------------------------------

bool CGPSSerial::StopRequested() const
{
    return m_hStop && WaitForSingleObject(m_hStop, 0) == WAIT_OBJECT_0;
}

void CGPSSerial::StopThread(DWORD boundMs, int* result)
{
    if (!m_hThread)
        return;
    SetEvent(m_hStop);
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        (void)!::write(m_wakeFd, &one, sizeof(one));
    }
    if (WaitForSingleObject(m_hThread, boundMs) != WAIT_OBJECT_0) {
        // Every wait of the thread wakes on the stop event, so it ends soon;
        // it is joined before anything it uses is closed.
        vl::thread::SetLevel(m_hThread, vl::thread::kLowest);
        if (result)
            *result = 0;
        WaitForSingleObject(m_hThread, INFINITE);
    }
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    CloseHandle(m_hStop);
    m_hStop = nullptr;
    CloseHandle(m_hAck);
    m_hAck = nullptr;
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
}

int CGPSSerial::ClosePort()
{
    int result = 1;
    SetTerminators("\r");
    if (m_Com >= 0) {
        StopThread(kComStopBoundMs, &result);
        ::close(m_Com);
        m_Com = -1;
    }
    if (m_Socket.load() >= 0 || m_BrokenSocket >= 0) {
        StopThread(kSocketStopBoundMs, &result);
        DisconnectBluetooth();
    }
    if (m_PlaybackFile) {
        StopThread(kComStopBoundMs, &result);
        std::fclose(m_PlaybackFile);
        m_PlaybackFile = nullptr;
    }
    // A reader that was started without a link (none normally).
    StopThread(kComStopBoundMs, &result);
    if (m_hTraceMutex)
        WaitForSingleObject(m_hTraceMutex, INFINITE);
    if (m_TraceFile) {
        std::fclose(m_TraceFile);
        m_TraceFile = nullptr;
    }
    if (m_hTraceMutex)
        ReleaseMutex(m_hTraceMutex);
    return result;
}

// ---- Reading --------------------------------------------------------------------

bool CGPSSerial::Deliver(const std::uint8_t* bytes, int length, bool notice)
{
    if (StopRequested())
        return false;
    // The line was last active when the frame arrived, not when its owner
    // took it.
    const DWORD arrived = m_pClock->Now();
    if (length >= kFrameSize) {
        bytes = reinterpret_cast<const std::uint8_t*>(vl::links::kOverrunNotice);
        length = static_cast<int>(sizeof(vl::links::kOverrunNotice) - 1);
    }
    if (length > 0) {
        {
            std::lock_guard<std::mutex> lock(m_frameLock);
            std::memcpy(m_Frame, bytes, static_cast<std::size_t>(length));
            m_Frame[length] = 0;
            m_FrameLength = length;
        }
        TraceBytes(reinterpret_cast<const char*>(bytes), length, TRACE_RX);
        // Only an acknowledgement of this frame counts.
        ResetEvent(m_hAck);
        if (HWND owner = OwnerWindow.load()) {
            static const UINT message = RegisterWindowMessage(L"CGPSSerial_Message");
            PostMessage(owner, message, 0, 0);
        } else {
            SetEvent(DataEvent);
        }
        const HANDLE waits[2] = {m_hAck, m_hStop};
        const DWORD w = m_pClock->Wait(waits, 2, kAckWaitMs);
        if (w == WAIT_OBJECT_0 + 1)
            return false;
        if (w == WAIT_TIMEOUT) {
            for (int i = 0; i < kReminderBeeps; ++i) {
                MessageBeep(0xFFFFFFFF);
                if (m_pClock->SleepUnlessStopped(kBeepSpacingMs, m_hStop))
                    return false;
            }
        }
        ResetEvent(m_hAck);
    }
    // A frame (an empty one too) is activity; a notice is not, so that the
    // notices of a long silence carry the growing number of seconds.
    if (!notice) {
        m_LastFrameTick = arrived;
        m_LastNoticeElapsed = 0;
    }
    return true;
}

bool CGPSSerial::InactivityCheck(DWORD now)
{
    if (!InactivityNotices || InactivitySeconds <= 0) {
        m_LastFrameTick = now;
        return false;
    }
    const DWORD elapsed = now - m_LastFrameTick;
    if (elapsed < m_LastNoticeElapsed || elapsed - m_LastNoticeElapsed < static_cast<DWORD>(InactivitySeconds) * 1000)
        return false;
    m_LastNoticeElapsed = elapsed;
    char text[32];
    std::snprintf(text, sizeof(text), "COM_INACTIVE %d", static_cast<int>(elapsed / 1000));
    Deliver(reinterpret_cast<const std::uint8_t*>(text), static_cast<int>(std::strlen(text)), true);
    return true;
}

DWORD CGPSSerial::ReaderMain()
{
    const int socketFd = m_Socket.load();
    const bool socketLink = socketFd >= 0;
    const int fd = socketLink ? socketFd : m_Com;
    vl::links::FrameCutter cutter;
    ReaderSink sink{this, m_pClock->Now()};
    m_LastFrameTick = sink.now;
    m_LastNoticeElapsed = 0;
    std::uint8_t buffer[kComReadSize];
    for (;;) {
        if (StopRequested())
            break;
        int mode = m_FrameMode.load();
        timespec timeout {};
        timespec* timeoutPtr = nullptr;
        if (InactivityNotices && InactivitySeconds > 0) {
            const DWORD elapsed = m_pClock->Now() - m_LastFrameTick;
            const DWORD due = m_LastNoticeElapsed + static_cast<DWORD>(InactivitySeconds) * 1000;
            m_pClock->ToRealTime(elapsed >= due ? 0 : due - elapsed, &timeout);
            timeoutPtr = &timeout;
        } else if (InactivitySeconds > 0) {
            // Notices are off, but an owner may switch them on while the
            // line is quiet: wake once an interval to take that up, rather
            // than only at the next frame, which a silent device never sends.
            m_pClock->ToRealTime(static_cast<DWORD>(InactivitySeconds) * 1000, &timeout);
            timeoutPtr = &timeout;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        const int ready = ::ppoll(fds, 2, timeoutPtr, nullptr);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || fds[1].revents)
            break;
        sink.now = m_pClock->Now();
        // The mode in force when the bytes arrived (it may have changed
        // while the reader waited).
        mode = m_FrameMode.load();
        if (ready == 0) {
            if (InactivityCheck(sink.now))
                cutter.Drop();
            continue;
        }
        // The read delay batches what arrives into larger chunks: on a socket
        // in every mode, on a COM port in mode 1. It starts when data is
        // there, so each chunk holds what arrived in about the delay.
        const int delay = m_ReadDelay.load();
        if (delay > 0 && (socketLink || mode == vl::links::kModeRaw)
            && m_pClock->SleepUnlessStopped(static_cast<DWORD>(delay), m_hStop))
            break;
        const ssize_t n = socketLink ? ::recv(fd, buffer, kSocketReadSize, 0) : ::read(fd, buffer, kComReadSize);
        const int error = n < 0 ? errno : 0;
        if (n < 0 && (error == EAGAIN || error == EINTR))
            continue;
        if (socketLink && n <= 0) {
            // The peer closed the connection or it broke.
            InactivityCheck(m_pClock->Now());
            vl::links::GetLinkHost()->PostLinkEnded();
            break;
        }
        if (n < 0 || (n == 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)))) {
            if (n == 0 || DeviceGone(error) || (fds[0].revents & POLLNVAL)) {
                Deliver(reinterpret_cast<const std::uint8_t*>(kDeadNotice), static_cast<int>(sizeof(kDeadNotice) - 1),
                        true);
                // The device is gone and this reader ends: no frame and no
                // inactivity notice will come again, so the program is told,
                // as for a closed socket, and lets the instrument go instead
                // of showing it connected (a robotic multi-set ends first).
                vl::links::GetLinkHost()->PostLinkEnded();
                break;
            }
            continue;
        }
        if (n == 0) {
            if (InactivityCheck(sink.now))
                cutter.Drop();
            continue;
        }
        m_BytesRead += n;
        // Silence that these bytes end is noticed before them: the stale
        // partial frame goes, and the first new byte stays with its frame.
        if (InactivityCheck(sink.now))
            cutter.Drop();
        vl::links::Terminators terminators;
        {
            std::lock_guard<std::mutex> lock(m_settingsLock);
            terminators = m_Terminators;
        }
        if (!cutter.Chunk(mode, buffer, static_cast<int>(n), terminators, sink))
            break;
        if (mode == vl::links::kModeRaw && InactivityCheck(sink.now))
            cutter.Drop();
    }
    return 0;
}

int CGPSSerial::ReadFrame(char* out, int size, int* length)
{
    if (m_Com < 0 && m_Socket.load() < 0 && !m_PlaybackFile && m_BrokenSocket < 0)
        return 0;
    if (!out || size <= 0)
        return 0;
    bool taken = false;
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        const int n = m_FrameLength < size - 1 ? m_FrameLength : size - 1;
        std::memcpy(out, m_Frame, static_cast<std::size_t>(n));
        out[n] = 0;
        if (length)
            *length = n;
        taken = m_FrameLength > 0;
        m_FrameLength = 0;
        m_Frame[0] = 0;
    }
    if (taken && m_hAck)
        SetEvent(m_hAck);
    return 1;
}

// ---- Writing ----------------------------------------------------------------------

int CGPSSerial::WritePort(const void* bytes, int length, bool secret)
{
    const int socketFd = m_Socket.load();
    if (m_Com < 0 && socketFd < 0)
        return 0;
    const char* data = static_cast<const char*>(bytes);
    if (!data)
        return 0;
    if (length == 0)
        length = static_cast<int>(std::strlen(data));
    int result = 1;
    if (m_Com >= 0) {
        result = WriteAll(m_Com, data, length) ? 1 : 0;
        TraceEntry(data, length, TRACE_TX, secret);
    } else {
        int done = 0;
        while (done < length) {
            const ssize_t n = ::send(socketFd, data + done, static_cast<std::size_t>(length - done), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<int>(n);
        }
        if (done < length) {
            // The reader may be polling the socket: shut it down (the reader
            // sees the end) and close it once the reader has been joined.
            ::shutdown(socketFd, SHUT_RDWR);
            m_BrokenSocket = socketFd;
            m_Socket.store(-1);
            return 0;
        }
        TraceEntry(data, length, TRACE_TX, secret);
    }
    if (PostWriteDelayOn == 1 && PostWriteDelay > 0)
        m_pClock->SleepUnlessStopped(static_cast<DWORD>(PostWriteDelay * 1000), nullptr);
    return result;
}
