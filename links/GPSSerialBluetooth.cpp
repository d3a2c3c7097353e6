// Bluetooth links of the port: the RFCOMM connection, the second channel and
// the inquiry, over the Bluetooth back-end in use.
#include "GPSSerial.h"

#include "LinkClock.h"
#include "LinkHost.h"

#include <cwctype>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSecondChannel = 12;
// Twelve hex digits make 48 bits, the size of a Bluetooth device address, so the 64-bit value in
// ParseBluetoothAddress cannot overflow.
constexpr int kMaxAddressDigits = 12;

} // namespace

// Takes 1 to 12 hex digits with optional blanks around them and an optional 0x in front; " 0x00A1
// " gives 0xA1. A bare "0x" keeps its prefix and fails on the x. *address is written on success
// alone, so a caller's value survives a refusal.
bool CGPSSerial::ParseBluetoothAddress(LPCTSTR text, std::uint64_t* address)
{
    if (!text)
        return false;
    std::wstring s(text);
    while (!s.empty() && std::iswspace(s.front()))
        s.erase(s.begin());
    while (!s.empty() && std::iswspace(s.back()))
        s.pop_back();
    if (s.size() > 2 && s[0] == L'0' && (s[1] == L'x' || s[1] == L'X'))
        s.erase(0, 2);
    if (s.empty() || s.size() > kMaxAddressDigits)
        return false;
    std::uint64_t value = 0;
    for (wchar_t c : s) {
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return false;
        // Each digit moves the earlier ones up four bits: "1F" goes from 0 to 1 to 0x1F.
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    if (value == 0)
        return false;
    *address = value;
    return true;
}

// Gives 1 with the socket and address stored, else 0. A failure to start the sockets layer leaves
// *error at 0, so the return value has to be checked first.
int CGPSSerial::ConnectBluetooth(LPCTSTR address, LPCTSTR pin, int* error)
{
    int unused = 0;
    if (!error)
        error = &unused;
    *error = 0;
    std::uint64_t device = 0;
    // An address that does not read, or a PIN longer than the stack takes,
    // is refused rather than sent to address 0 or cut.
    if (!ParseBluetoothAddress(address, &device)) {
        *error = BT_ERROR_ADDRESS;
        return 0;
    }
    const CStringA pin8(pin ? pin : L"");
    if (pin8.GetLength() > kMaxPin) {
        *error = BT_ERROR_PIN;
        return 0;
    }
    vl::links::LinkHost* host = vl::links::GetLinkHost();
    if (!host->StartSockets())
        return 0;
    int socketError = 0;
    const int fd = vl::links::GetBluetoothBackend()->Connect(device, 0, pin8.str(), &socketError);
    if (fd < 0) {
        *error = socketError;
        m_DeviceAddress = 0;
        // Gives back the use taken by StartSockets above; on success m_SocketsStarted keeps it for
        // DisconnectBluetooth.
        host->StopSockets();
        return 0;
    }
    m_Socket.store(fd);
    m_SocketsStarted = true;
    m_DeviceAddress = device;
    return 1;
}

// Setting the descriptor to -1 makes a repeated call harmless: the system may already have given
// the old number to another file.
int CGPSSerial::CloseSocketQuietly(int* fd)
{
    if (*fd < 0)
        return 0;
    ::close(*fd);
    *fd = -1;
    return 1;
}

// Gives -1 when there is neither a live nor a broken socket, 0 when no sockets use was held, else
// the result of StopSockets.
int CGPSSerial::DisconnectBluetooth()
{
    if (m_Socket.load() < 0 && m_BrokenSocket < 0)
        return -1;
    // The reader polls the socket: it ends before the socket is closed.
    int ignored = 1;
    StopThread(500, &ignored);
    int fd = m_Socket.exchange(-1);
    CloseSocketQuietly(&fd);
    CloseSocketQuietly(&m_BrokenSocket);
    CloseSocketQuietly(&m_SecondSocket);
    if (!m_SocketsStarted)
        return 0;
    m_SocketsStarted = false;
    return vl::links::GetLinkHost()->StopSockets();
}

int CGPSSerial::OpenSecondChannel()
{
    if (m_SecondSocket >= 0)
        return 1;
    if (m_Socket.load() < 0 && m_Com < 0)
        return 0;
    int error = 0;
    const int fd = vl::links::GetBluetoothBackend()->Connect(m_DeviceAddress, kSecondChannel, std::string(), &error);
    if (fd < 0)
        return 0;
    m_SecondSocket = fd;
    return 1;
}

int CGPSSerial::WriteSecondChannel(const void* bytes, int length)
{
    if (!OpenSecondChannel() || !bytes || length <= 0)
        return 0;
    const char* data = static_cast<const char*>(bytes);
    int done = 0;
    while (done < length) {
        // send may take part of the data: if 60 of 100 bytes go out, the next round sends 40 from
        // offset 60. MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE.
        const ssize_t n = ::send(m_SecondSocket, data + done, static_cast<std::size_t>(length - done), MSG_NOSIGNAL);
        if (n <= 0) {
            // With the socket closed, the next write connects the channel anew.
            CloseSecondChannel();
            return 0;
        }
        done += static_cast<int>(n);
    }
    return 1;
}

void CGPSSerial::CloseSecondChannel()
{
    CloseSocketQuietly(&m_SecondSocket);
}

// Appends heap copies that the caller owns and frees with ClearFoundDevices. A request of 10 s
// gives 7.8125, cut to 7 units, about 9 s.
int CGPSSerial::DiscoverDevices(std::list<BTFoundDevice*>& found, int seconds)
{
    m_Searching = true;
    vl::links::LinkHost* host = vl::links::GetLinkHost();
    if (!host->StartSockets()) {
        m_Searching = false;
        return 0;
    }
    // Inquiry length in units of 1.28 s.
    const int units = static_cast<int>(seconds * 0.78125) & 0xFF;
    std::vector<BTFoundDevice> results;
    const int ok = vl::links::GetBluetoothBackend()->Inquire(units, kMaxFoundDevices, results);
    if (ok) {
        for (const BTFoundDevice& result : results) {
            // Entries already in the list count towards the limit too.
            if (static_cast<int>(found.size()) >= kMaxFoundDevices)
                break;
            auto* device = new BTFoundDevice(result);
            if (device->m_Name.IsEmpty())
                device->m_Name = L"<Empty>";
            found.push_back(device);
        }
    }
    host->StopSockets();
    m_Searching = false;
    return ok ? 1 : 0;
}

void CGPSSerial::ClearFoundDevices(std::list<BTFoundDevice*>& found)
{
    for (BTFoundDevice* device : found)
        delete device;
    found.clear();
}
