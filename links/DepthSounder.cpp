#include "DepthSounder.h"

#include "LinkClock.h"
#include "WinSync.h"
#include "WinThread.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kLinkTag = 101;
constexpr DWORD kFirstDepthWaitMs = 5000;
constexpr DWORD kSonarMiteStartMs = 1000;
constexpr DWORD kDataMutexWaitMs = 100;
constexpr DWORD kStopBoundMs = 12000;
constexpr int kReaderLevel = 3;

// Fields of a line: runs of characters between commas and blanks (empty
// fields vanish, as a scan of blank-separated fields sees them).
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
        if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!field.empty())
                fields.push_back(field);
            field.clear();
        } else {
            field.push_back(c);
        }
    }
    if (!field.empty())
        fields.push_back(field);
    return fields;
}

// The leading number of a field (C locale), finite only.
bool Number(const std::string& field, double* value)
{
    const char* begin = field.data();
    if (*begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, field.data() + field.size(), *value);
    return result.ec == std::errc() && result.ptr != begin && std::isfinite(*value);
}

bool Integer(const std::string& field, int* value)
{
    const char* begin = field.data();
    if (*begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, field.data() + field.size(), *value);
    return result.ec == std::errc() && result.ptr != begin;
}

// A sentence whose "*hh" does not match the XOR of the characters between
// "$" and "*" is corrupt. A sentence without a checksum is taken as it is.
bool ChecksumMatches(const std::string& line)
{
    const std::size_t star = line.find('*');
    if (star == std::string::npos)
        return true;
    if (star + 3 > line.size())
        return false;
    unsigned sum = 0;
    for (std::size_t i = 1; i < star; ++i)
        sum ^= static_cast<unsigned char>(line[i]);
    const std::string hex = line.substr(star + 1, 2);
    if (hex.size() != 2)
        return false;
    unsigned given = 0;
    const auto result = std::from_chars(hex.data(), hex.data() + 2, given, 16);
    return result.ec == std::errc() && result.ptr == hex.data() + 2 && given == sum;
}

} // namespace

DepthSounder::DepthSounder()
    : m_hDataMutex(CreateMutex(nullptr, FALSE, L"MutexForData"))
{
}

DepthSounder::~DepthSounder()
{
    Close();
    if (m_hDataMutex)
        CloseHandle(m_hDataMutex);
}

bool DepthSounder::ParseNmea(const std::string& line, double* depth)
{
    if (line.empty() || line[0] != '$' || line.size() < 6 || !ChecksumMatches(line))
        return false;
    const std::vector<std::string> fields = Fields(line);
    if (line.compare(3, 3, "DBT") == 0)
        return fields.size() >= 4 && Number(fields[1], depth) && Number(fields[3], depth);
    if (line.compare(3, 3, "DPT") == 0)
        return fields.size() >= 2 && Number(fields[1], depth);
    return false;
}

bool DepthSounder::ParseSonarMite(const std::string& line, double* depth, CString* text, int* status)
{
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() < 8)
        return false;
    int first = 0, quality = 0, last = 0;
    double values[5];
    if (!Integer(fields[0], &first) || !Integer(fields[6], &quality) || !Integer(fields[7], &last))
        return false;
    for (int i = 0; i < 5; ++i)
        if (!Number(fields[static_cast<std::size_t>(i) + 1], &values[i]))
            return false;
    *depth = values[0];
    text->Format(L"QA=%d, Bat=%.1fV", quality, values[4]);
    *status = quality == 0 ? 1 : (quality >= 1 && quality <= 4) ? 2 : 0;
    return true;
}

bool DepthSounder::DepthAt(int count, double previous, DWORD previousTick, double last, DWORD lastTick, DWORD now,
                           double* depth)
{
    if (count <= 0)
        return false;
    const DWORD span = lastTick - previousTick;
    if (count == 1 || span == 0) {
        *depth = last;
        return true;
    }
    *depth = last + (last - previous) / static_cast<double>(span) * static_cast<double>(now - lastTick);
    return true;
}

int DepthSounder::Start(int port, int baud, int dataBits, int stopBits, int parity, LPCTSTR btAddress,
                        LPCTSTR btPin, LPCTSTR btParameter)
{
    (void)btParameter;
    StopThread();
    m_Samples = 0;
    m_ConnectError = 0;
    m_hData = CreateEvent(nullptr, FALSE, FALSE, L"MessagePostDepthsounder");
    m_hStop = CreateEvent(nullptr, FALSE, FALSE, L"ThreadMonitorStopDepthsounder");
    m_hParse = CreateEvent(nullptr, FALSE, FALSE, L"ParseDepthsounder");
    m_hThread = vl::thread::Start([this] { return ReaderMain(); }, kReaderLevel, &m_ThreadId);

    m_Port.ClosePort();
    m_Port.InactivityNotices = 0;
    m_Port.SetFrameMode(vl::links::kModeText, 0);
    m_Port.DataEvent = m_hData;
    bool opened = true;
    if (port == -1 && !m_Port.ConnectBluetooth(btAddress, btPin, &m_ConnectError))
        opened = false;
    if (opened && m_Port.OpenPort(port, baud, dataBits, stopBits, parity, 0, 1, kLinkTag, nullptr) != 1)
        opened = false;
    if (opened && m_Kind == KIND_SONARMITE) {
        m_Port.GetClock()->SleepUnlessStopped(kSonarMiteStartMs, nullptr);
        const char start = 0x03;
        m_Port.WritePort(&start, 1);
    }
    // A link that did not open cannot bring a depth: no point in waiting.
    if (!opened || m_Port.GetClock()->WaitOne(m_hParse, kFirstDepthWaitMs) != WAIT_OBJECT_0) {
        Close();
        return 0;
    }
    return 1;
}

void DepthSounder::Close()
{
    // The reader is stopped first: it takes frames from the port.
    StopThread();
    m_Port.ClosePort();
    m_Port.DisconnectBluetooth();
    m_Port.DataEvent = nullptr;
}

void DepthSounder::StopThread()
{
    vl::links::StopAndJoin(m_hThread, m_hStop, kStopBoundMs);
    for (HANDLE* h : {&m_hStop, &m_hData, &m_hParse}) {
        if (*h)
            CloseHandle(*h);
        *h = nullptr;
    }
}

void DepthSounder::Store(double depth, const CString& text, int status)
{
    // The parse event tells Start that a depth came; it is set only once the
    // depth is stored, so a reading asked for right after Start finds it.
    const DWORD wait = WaitForSingleObject(m_hDataMutex, kDataMutexWaitMs);
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED_0) {
        SetEvent(m_hParse);
        return;   // a depth that finds the data busy is dropped
    }
    m_PreviousDepth = m_LastDepth;
    m_PreviousTick = m_LastTick;
    m_LastDepth = depth;
    m_LastTick = m_Port.GetClock()->Now();
    if (m_Samples < 2)
        ++m_Samples;
    m_LastText = text;
    m_LastStatus = status;
    ReleaseMutex(m_hDataMutex);
    SetEvent(m_hParse);
}

DWORD DepthSounder::ReaderMain()
{
    const HANDLE waits[2] = {m_hData, m_hStop};
    char frame[CGPSSerial::kFrameSize + 1];
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
        int length = 0;
        if (m_Port.ReadFrame(frame, sizeof(frame), &length) != 1)
            continue;
        const std::string line(frame, static_cast<std::size_t>(length));
        double depth = 0.0;
        if (m_Kind == KIND_SONARMITE) {
            CString text;
            int status = 0;
            if (ParseSonarMite(line, &depth, &text, &status))
                Store(depth, text, status);
        } else if (ParseNmea(line, &depth)) {
            Store(depth, CString(), 0);
        }
    }
    return 0;
}

int DepthSounder::GetDepth(double* depth, CString* text, int* status)
{
    const DWORD wait = WaitForSingleObject(m_hDataMutex, kDataMutexWaitMs);
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED_0) {
        text->Empty();
        *status = 1;
        return 0;
    }
    const bool have = DepthAt(m_Samples, m_PreviousDepth, m_PreviousTick, m_LastDepth, m_LastTick,
                              m_Port.GetClock()->Now(), depth);
    *text = m_LastText;
    *status = m_LastStatus;
    ReleaseMutex(m_hDataMutex);
    if (!have) {
        text->Empty();
        *status = 1;
    }
    return have ? 1 : 0;
}
