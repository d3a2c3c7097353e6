// Notification subjects (Object, in Object.h, is the receiver's base).
//
// CSubject is a list of observers that are all told the same three numbers;
// the main frame keeps two (scan progress and measuring) that other parts
// attach to. Subjects and observers live on the user-interface thread.
#pragma once

#include "Object.h"

#include <vector>

class CSubject;

class CObserver {
public:
    virtual ~CObserver();
    virtual void OnSubjectNotify(CSubject* subject, int code, int value, int extra) = 0;
};

class CSubject {
public:
    CSubject() = default;
    ~CSubject() = default;
    CSubject(const CSubject&) = delete;
    CSubject& operator=(const CSubject&) = delete;

    // An observer is attached once; attaching it again changes nothing.
    void Attach(CObserver* observer);
    void Detach(CObserver* observer);
    int GetObserverCount() const { return static_cast<int>(m_Observers.size()); }
    // Tells every attached observer, in the order they were attached. An
    // observer may detach itself (or another) while being told.
    void Notify(int code, int value, int extra);

private:
    std::vector<CObserver*> m_Observers;
};
