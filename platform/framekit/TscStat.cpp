#include "TscStat.h"

void TscStat::InitStatus()
{
    for (CString& text : m_strJob)
        text.Empty();
    InitTraverseStatus();
}

void TscStat::InitTraverseStatus()
{
    TscStat fresh;
    for (int i = 0; i < JOB_TEXT_COUNT; ++i)
        fresh.m_strJob[i] = m_strJob[i];
    fresh.m_Stake = m_Stake;
    *this = fresh;
}

CString TscStat::GetJobText(int index) const
{
    if (index < 0 || index >= JOB_TEXT_COUNT)
        return CString();
    return m_strJob[index];
}

void TscStat::SetJobText(int index, const CString& text)
{
    if (index < 0 || index >= JOB_TEXT_COUNT)
        return;
    m_strJob[index] = text;
}

int TscStat::SameJobTexts(const TscStat& other) const
{
    for (int i = 0; i < JOB_TEXT_COUNT; ++i) {
        if (m_strJob[i] != other.m_strJob[i])
            return 0;
    }
    return 1;
}
