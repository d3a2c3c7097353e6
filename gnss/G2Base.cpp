#include "G2Base.h"

#include "WinSync.h"

G2Base::G2Base()
    : m_hResponseFail(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_hSendMutex(CreateMutex(nullptr, FALSE, L"MutexForSendingData"))
{
}

G2Base::~G2Base()
{
    m_DepthSounder.m_Port.InactivityNotices = 0;
    m_DepthSounder.Close();
    m_Port.ClosePort();
    if (m_hResponseFail)
        CloseHandle(m_hResponseFail);
    if (m_hSendMutex)
        CloseHandle(m_hSendMutex);
}

int G2Base::WriteData(const void* bytes, int length)
{
    constexpr DWORD kSendMutexWaitMs = 2000;
    const DWORD wait = WaitForSingleObject(m_hSendMutex, kSendMutexWaitMs);
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED_0)
        return 0;
    const int result = m_Port.WritePort(bytes, length);
    ReleaseMutex(m_hSendMutex);
    return result;
}

void G2Base::SetCancel(int cancel)
{
    m_bCancel.store(cancel);
    if (cancel == 1 && m_hResponseFail)
        SetEvent(m_hResponseFail);
}
