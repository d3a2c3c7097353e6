// The port's trace file: a header when the file is opened, then one line per
// transfer ("TX" written, "RX" delivered, "US" a note of the application)
// with the seconds since the header and since the previous line. Each line
// is built whole and appended under the named mutex "MutexForTrace" that all
// ports share, so lines of the reader and of writers never interleave.
#include "GPSSerial.h"

#include "LinkClock.h"
#include "LinkHost.h"
#include "WinFile.h"
#include "WinFormat.h"
#include "WinSync.h"
#include "WinTime.h"

#include <cstring>

namespace {

constexpr DWORD kTraceMutexWaitMs = 100;
constexpr double kMaxGapSeconds = 99.999;

// An abandoned mutex also belongs to the waiter: its last holder ended without releasing it.
// Treating that as a failure would leave it locked by this thread.
bool Acquired(DWORD wait)
{
    return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED_0;
}

} // namespace

// Gives an empty text for instrument types other than the four below; the trace then starts
// without a header. A COM link reads like "COM1-9600-8-N-1".
std::string CGPSSerial::TraceHeader()
{
    vl::links::LinkHost* host = vl::links::GetLinkHost();
    const int type = host->GetInstrumentType();
    constexpr int kTotalStation = 2, kGnssRover = 4, kGnssReference = 16, kDisto = 256;
    if (type != kTotalStation && type != kGnssRover && type != kGnssReference && type != kDisto)
        return std::string();
    SYSTEMTIME now {};
    GetLocalTime(&now);
    CString link;
    if (m_Com >= 0) {
        const wchar_t parity = m_Parity == 1 ? L'O' : m_Parity == 2 ? L'E' : L'N';
        link.Format(L"COM%d-%d-%d-%c-%d", m_PortNumber, m_Baud, m_DataBits, parity, m_StopBits);
    } else {
        link = L"Bluetooth Socket";
    }
    CString header;
    header.Format(L"** TRACE STARTED %d-%02d-%02d %02d:%02d ** %s ** %s ** %s **\n", now.wYear, now.wMonth,
                  now.wDay, now.wHour, now.wMinute, static_cast<LPCTSTR>(link),
                  static_cast<LPCTSTR>(host->GetVersionText()), static_cast<LPCTSTR>(host->GetModelName(type)));
    return CStringA(header).str();
}

// Brings the file in line with the trace switch: closes it when tracing is off, opens it when
// tracing is on, a path is set and the port is open. Gives 1 while a file is open for writing.
int CGPSSerial::StartTrace()
{
    if (!vl::links::GetLinkHost()->IsTraceOn()) {
        // This wait has no limit, so a busy mutex delays the close but does not skip it.
        if (m_TraceFile && m_hTraceMutex && Acquired(WaitForSingleObject(m_hTraceMutex, INFINITE))) {
            std::fclose(m_TraceFile);
            m_TraceFile = nullptr;
            ReleaseMutex(m_hTraceMutex);
        }
        return 0;
    }
    if (!m_hTraceMutex)
        m_hTraceMutex = CreateMutex(nullptr, FALSE, L"MutexForTrace");
    if (!Acquired(WaitForSingleObject(m_hTraceMutex, kTraceMutexWaitMs)))
        return 0;
    int result = 0;
    if (m_TraceFile) {
        result = 1;
    } else if (!TracePath.IsEmpty() && IsOpen()) {
        // Append mode keeps earlier traces in the file.
        m_TraceFile = _wfopen(TracePath, L"ab");
        if (m_TraceFile) {
            const std::string header = TraceHeader();
            std::fwrite(header.data(), 1, header.size(), m_TraceFile);
            std::fflush(m_TraceFile);
            m_TraceStartTick = m_LastTraceTick = m_pClock->Now();
            result = 1;
        }
    }
    ReleaseMutex(m_hTraceMutex);
    return result;
}

void CGPSSerial::TraceBytes(const char* bytes, int length, int direction)
{
    TraceEntry(bytes, length, direction, false);
}

// A length of -1 means NUL-terminated text. For a secret entry the byte count is written in place
// of the bytes.
void CGPSSerial::TraceEntry(const char* bytes, int length, int direction, bool secret)
{
    if (!bytes)
        return;
    if (length == -1)
        length = static_cast<int>(std::strlen(bytes));
    if (!vl::links::GetLinkHost()->IsTraceOn()) {
        StartTrace();   // closes the file of a trace switched off
        return;
    }
    if (length <= 0)
        return;
    std::string body;
    if (secret) {
        body = "[secret: " + std::to_string(length) + " bytes]";
    } else {
        body.reserve(static_cast<std::size_t>(length) + 16);
        for (int i = 0; i < length; ++i) {
            // Unsigned, because a negative char would be widened with its sign and print as eight
            // hex digits.
            const unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b >= 0x20 && b <= 0x7E) {
                body.push_back(static_cast<char>(b));
            } else {
                // CR LF becomes "[0x0D][0x0A]", so line ends in the data cannot split an entry.
                // Six characters and the NUL fit the buffer.
                char hex[8];
                std::snprintf(hex, sizeof(hex), "[0x%02X]", b);
                body += hex;
            }
        }
    }
    body.push_back('\n');
    const char* name = direction == TRACE_TX ? "TX" : direction == TRACE_RX ? "RX" : "US";
    if (!m_hTraceMutex)
        m_hTraceMutex = CreateMutex(nullptr, FALSE, L"MutexForTrace");
    // After 100 ms the entry is dropped rather than holding up the link any longer.
    if (!Acquired(WaitForSingleObject(m_hTraceMutex, kTraceMutexWaitMs)))
        return;
    // StartTrace takes the same mutex again; its owner may do so, and each acquisition has its own
    // release.
    if (StartTrace() == 1 && m_TraceFile) {
        const DWORD now = m_pClock->Now();
        // Unsigned subtraction survives a wrap of the tick: from 0xFFFFFF00 to 0x100 gives 512 ms.
        double gap = (now - m_LastTraceTick) / 1000.0;
        if (gap > kMaxGapSeconds)
            gap = kMaxGapSeconds;
        // With the start at 1000, the last line at 3500 and now at 4750, a written entry begins
        // "TX:00003.75:01.25:".
        const std::string line =
            vl::fmt::FormatA("%s:%08.2f:%05.2f:", name, (now - m_TraceStartTick) / 1000.0, gap) + body;
        std::fwrite(line.data(), 1, line.size(), m_TraceFile);
        // Flushing each line keeps it in the file if the program ends abruptly.
        std::fflush(m_TraceFile);
        m_LastTraceTick = now;
    }
    ReleaseMutex(m_hTraceMutex);
}
