// CBasicMeasure: the basic measuring screen's holder, owned by the
// total-station driver. The driver hands it every tracking observation and
// the last observation with a distance from its status thread; the holder
// copies both under its lock and posts "T2_Measure" to the main frame, whose
// measure subject reaches the dialog's observer on the user-interface thread.
#pragma once

#include "Shot.h"
#include "WinString.h"

#include <mutex>

class T2;

class CBasicMeasure {
public:
    explicit CBasicMeasure(T2* driver);
    virtual ~CBasicMeasure();
    CBasicMeasure(const CBasicMeasure&) = delete;
    CBasicMeasure& operator=(const CBasicMeasure&) = delete;

    // Runs the basic measuring dialog over the main frame when the program
    // drives a total station; -1 when the driver is not connected, 0 when
    // there is nothing to run, else the dialog's result.
    int Run();
    // Status thread: copies both observations under the lock, then posts
    // "T2_Measure" to the main frame (wParam 0, lParam 0).
    void Update(const Shot& current, const Shot& measured);
    // The five value texts: horizontal and vertical angle of the current
    // observation, horizontal, vertical and slope distance of the measured
    // one (left as given when it has no distance). Any output may be null.
    // 0 before the first observation.
    int GetTexts(CString* hz, CString* v, CString* hd, CString* vd, CString* sd) const;

    int HasLaserPointer() const;
    int IsLaserPointerOn() const;
    int CanSetAngle() const;
    void ToggleLaserPointer();
    // Sets the horizontal circle reading (decimal degrees); 1 when the
    // instrument took it, else the reason in errorText.
    int SetHorizontalAngle(double angle, CString* errorText);

    T2* GetDriver() const { return m_Driver; }

private:
    bool Connected() const;

    T2* m_Driver;
    Shot m_Current;
    Shot m_Measured;
    int m_HasObservation = 0;
    mutable std::mutex m_Lock;
};
