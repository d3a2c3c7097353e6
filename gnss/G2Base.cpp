#include "G2Base.h"

#include "WinSync.h"

G2Base::G2Base()
    : m_hResponseFail(CreateEvent(nullptr, TRUE, FALSE, nullptr))
{
}

G2Base::~G2Base()
{
    if (m_hResponseFail)
        CloseHandle(m_hResponseFail);
}

void G2Base::SetCancel(int cancel)
{
    m_bCancel.store(cancel);
    if (cancel == 1 && m_hResponseFail)
        SetEvent(m_hResponseFail);
}
