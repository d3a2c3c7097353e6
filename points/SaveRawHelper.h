// A held-back measurement: the raw records of a total-station shot or a GNSS
// measurement whose point is being averaged into a stored one. The store path
// fills one and hands it to the averaging manager, which owns it from then
// on; its records are written (WriteRaw, for the averaged point's id) only
// after the averaging dialog ended with OK, and never after a cancel.
//
// The base holds what every measurement has (result, point, source, time,
// side-shot choice) and writes nothing; the total-station shot's holder
// (setup) writes a shot's records through the traverse controller, the GNSS
// measurement's holder (gnss/dialogs) a GNSS measurement's block through the
// GNSS manager.
#pragma once

#include "Pnt.h"
#include "Shot.h"
#include "WinString.h"
#include "WinTypes.h"

class CSaveRawHelper {
public:
    // The result the store-with-averaging operation leaves when averaging
    // took over the store.
    static constexpr int kAveraged = 123456;
    // Observation sources.
    enum : int { SOURCE_USER = 0, SOURCE_GNSS = 1, SOURCE_TS = 2 };

    CSaveRawHelper() = default;
    virtual ~CSaveRawHelper() = default;
    CSaveRawHelper(const CSaveRawHelper&) = delete;
    CSaveRawHelper& operator=(const CSaveRawHelper&) = delete;

    // Writes the held-back records for the point (the averaged point's id);
    // the base has none.
    virtual void WriteRaw(Pnt& point, int sideShot)
    {
        (void)point;
        (void)sideShot;
    }

    // The shot as the store dialog left it (a corrected target height):
    // the held-back records describe that shot. The base holds no shot.
    virtual void TakeStoredShot(const Shot& shot) { (void)shot; }

    // The GNSS statistics of a GNSS measurement: PDOP, satellites, north,
    // east and elevation standard deviations and the solution type's text;
    // nothing when an out argument is missing or no statistics are held (the
    // base holds none).
    virtual void GetStatistics(double* pdop, int* satellites, double* sdNorth, double* sdEast, double* sdElevation,
                               CString* solution) const
    {
        (void)pdop;
        (void)satellites;
        (void)sdNorth;
        (void)sdEast;
        (void)sdElevation;
        (void)solution;
    }

    // Assigns all five (the point by copy).
    void SetMeasurement(int result, const Pnt& point, int source, LPCTSTR time, int sideShot);
    // Copies point, source, time and side shot out; nothing when any out
    // argument is missing.
    void GetMeasurement(Pnt* point, int* source, CString* time, int* sideShot) const;
    int GetResult() const { return m_nResult; }
    void SetResult(int result) { m_nResult = result; }
    const Pnt& GetPoint() const { return m_Point; }
    int GetSource() const { return m_nSource; }
    CString GetTime() const { return m_strTime; }
    int GetSideShot() const { return m_nSideShot; }

private:
    int m_nResult = 1;
    Pnt m_Point;
    int m_nSource = SOURCE_USER;
    CString m_strTime;
    int m_nSideShot = 1;
};
