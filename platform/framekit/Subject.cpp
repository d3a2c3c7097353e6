#include "Subject.h"

#include <algorithm>

CObserver::~CObserver() = default;

void CSubject::Attach(CObserver* observer)
{
    if (observer && std::find(m_Observers.begin(), m_Observers.end(), observer) == m_Observers.end())
        m_Observers.push_back(observer);
}

void CSubject::Detach(CObserver* observer)
{
    m_Observers.erase(std::remove(m_Observers.begin(), m_Observers.end(), observer), m_Observers.end());
}

void CSubject::Notify(int code, int value, int extra)
{
    // Work on a copy so that observers may detach while being told; one that
    // was detached before its turn is skipped.
    const std::vector<CObserver*> observers = m_Observers;
    for (CObserver* observer : observers) {
        if (std::find(m_Observers.begin(), m_Observers.end(), observer) != m_Observers.end())
            observer->OnSubjectNotify(this, code, value, extra);
    }
}
