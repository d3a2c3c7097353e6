#include "G2DataStatus.h"

#include "WinSync.h"

#include <algorithm>

namespace {

constexpr DWORD kDataMutexWaitMs = 100;
constexpr wchar_t kDataMutexName[] = L"MutexForData";

bool TakeMutex(HANDLE mutex)
{
    if (!mutex)
        return false;
    const DWORD wait = WaitForSingleObject(mutex, kDataMutexWaitMs);
    return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED_0;
}

} // namespace

void G2DataHardware::Clear()
{
    for (CString& t : m_GroupA)
        t.Empty();
    for (CString& t : m_GroupB)
        t.Empty();
    for (CString& t : m_GroupC)
        t.Empty();
}

// ---- File list ------------------------------------------------------------------

G2DataFileList::G2DataFileList() : m_hMutex(CreateMutex(nullptr, FALSE, kDataMutexName)) {}

G2DataFileList::~G2DataFileList()
{
    if (m_hMutex)
        CloseHandle(m_hMutex);
}

bool G2DataFileList::Lock() const
{
    return TakeMutex(m_hMutex);
}

void G2DataFileList::Unlock() const
{
    ReleaseMutex(m_hMutex);
}

void G2DataFileList::SetTotalSpace(long long kilobytes)
{
    if (!Lock())
        return;
    m_TotalSpace = kilobytes;
    m_TotalValid = 1;
    Unlock();
}

void G2DataFileList::ClearTotalSpace()
{
    if (!Lock())
        return;
    m_TotalSpace = 0;
    m_TotalValid = 0;
    Unlock();
}

int G2DataFileList::GetTotalSpace(long long& kilobytes) const
{
    if (!Lock())
        return 0;
    const int valid = m_TotalValid;
    if (valid)
        kilobytes = m_TotalSpace;
    Unlock();
    return valid;
}

void G2DataFileList::SetFreeSpace(long long kilobytes)
{
    if (!Lock())
        return;
    m_FreeSpace = kilobytes;
    m_FreeValid = 1;
    Unlock();
}

void G2DataFileList::ClearFreeSpace()
{
    if (!Lock())
        return;
    m_FreeSpace = 0;
    m_FreeValid = 0;
    Unlock();
}

int G2DataFileList::GetFreeSpace(long long& kilobytes) const
{
    if (!Lock())
        return 0;
    const int valid = m_FreeValid;
    if (valid)
        kilobytes = m_FreeSpace;
    Unlock();
    return valid;
}

G2DataFile* G2DataFileList::GetAt(int index)
{
    return index >= 0 && index < GetCount() ? &m_Files[static_cast<std::size_t>(index)] : nullptr;
}

void G2DataFileList::SetCurrentFile(LPCTSTR name)
{
    const CString wanted = name ? name : L"";
    bool matched = false;
    for (G2DataFile& file : m_Files) {
        file.m_Current = file.m_Name == wanted ? 1 : 0;
        matched = matched || file.m_Current == 1;
    }
    if (matched && !wanted.IsEmpty())
        m_PendingCurrentName.Empty();
    else
        m_PendingCurrentName = wanted;
}

void G2DataFileList::GetCurrentFile(CString& name) const
{
    for (auto it = m_Files.rbegin(); it != m_Files.rend(); ++it) {
        if (it->m_Current == 1) {
            name = it->m_Name;
            return;
        }
    }
    name = m_PendingCurrentName;
}

// ---- Wi-Fi and L-band -----------------------------------------------------------

void G2DataWiFiList::AddNetwork(LPCTSTR name)
{
    const CString text = name ? name : L"";
    for (const G2DataWiFi& network : m_Networks)
        if (network.m_Name == text)
            return;
    G2DataWiFi network;
    network.m_Name = text;
    m_Networks.push_back(network);
}

CString G2DataWiFiList::GetNameAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_Networks[static_cast<std::size_t>(index)].m_Name : CString();
}

G2DataLBandBeamConfig* G2DataLBandConfig::GetBeamAt(int index)
{
    return index >= 0 && index < GetBeamCount() ? &m_Beams[static_cast<std::size_t>(index)] : nullptr;
}

void G2DataLBandConfig::AddBeam(LPCTSTR name, double frequency, int dataRate, LPCTSTR text)
{
    G2DataLBandBeamConfig beam;
    beam.m_Name = name ? name : L"";
    beam.m_Frequency = frequency;
    beam.m_DataRate = dataRate;
    beam.m_Text = text ? text : L"";
    m_Beams.push_back(beam);
}

// ---- Tilt compass ---------------------------------------------------------------

G2DataTiltCompass::G2DataTiltCompass() : m_hMutex(CreateMutex(nullptr, FALSE, kDataMutexName)) {}

G2DataTiltCompass::~G2DataTiltCompass()
{
    if (m_hMutex)
        CloseHandle(m_hMutex);
}

bool G2DataTiltCompass::Lock() const
{
    return TakeMutex(m_hMutex);
}

void G2DataTiltCompass::Unlock() const
{
    ReleaseMutex(m_hMutex);
}

void G2DataTiltCompass::SetCollecting(int collecting)
{
    if (!Lock())
        return;
    m_Collecting = collecting;
    Unlock();
}

void G2DataTiltCompass::AddSample(int x, int y, int z)
{
    if (!Lock())
        return;
    if (m_Collecting) {
        if (m_FirstSample) {
            m_XMin = m_XMax = x;
            m_YMin = m_YMax = y;
            m_ZMin = m_ZMax = z;
            m_FirstSample = 0;
        } else {
            m_XMin = std::min(m_XMin, x);
            m_XMax = std::max(m_XMax, x);
            m_YMin = std::min(m_YMin, y);
            m_YMax = std::max(m_YMax, y);
            m_ZMin = std::min(m_ZMin, z);
            m_ZMax = std::max(m_ZMax, z);
        }
    }
    Unlock();
}

int G2DataTiltCompass::GetRanges(int& xMin, int& xMax, int& yMin, int& yMax, int& zMin, int& zMax) const
{
    if (!Lock())
        return 0;
    const int stopped = m_Collecting == 0 ? 1 : 0;
    if (stopped) {
        xMin = m_XMin;
        xMax = m_XMax;
        yMin = m_YMin;
        yMax = m_YMax;
        zMin = m_ZMin;
        zMax = m_ZMax;
    }
    Unlock();
    return stopped;
}

void G2DataTiltCompass::Reset()
{
    if (!Lock())
        return;
    m_Collecting = 0;
    m_FirstSample = 1;
    m_XMin = m_XMax = m_YMin = m_YMax = m_ZMin = m_ZMax = 0;
    Unlock();
}
