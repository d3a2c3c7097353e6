// A held-back measurement: the raw records of a total-station shot or a GNSS
// measurement whose point is being averaged into a stored one. The store path
// fills one and hands it to the averaging manager, which owns it from then
// on; its records are written (WriteRaw, for the averaged point's id) only
// after the averaging dialog ended with OK, and never after a cancel.
//
// The base holds what every measurement has (result, point, source, time,
// side-shot choice) and writes nothing; CSaveRawHelper_TraverseCtrl writes a
// shot's records through the traverse controller, CSaveRawHelper_GPSMeasureDlg
// a GNSS measurement's block through the GNSS manager.
#pragma once

#include "Pnt.h"
#include "Shot.h"
#include "WinString.h"
#include "WinTypes.h"

#include <memory>

class G2;
class G2Data;
class G2DataStatistics;
class TraverseCtrl;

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

// A total-station shot held back.
class CSaveRawHelper_TraverseCtrl : public CSaveRawHelper {
public:
    // The bar mode that restarts the controller's point pick after writing.
    static constexpr int kPickBarMode = 27;

    explicit CSaveRawHelper_TraverseCtrl(int barMode) : m_nBarMode(barMode) {}
    ~CSaveRawHelper_TraverseCtrl() override;

    // Keeps the controller (not owned), the record code and the target
    // value, and copies the shot.
    void SetShot(TraverseCtrl* traverse, int recordCode, const Shot& shot, double targetValue);
    // With a controller and a shot: the shot's records (by record code),
    // then SS for a side shot or TR for a traverse point, for the given
    // point; bar mode 27 then restarts the controller's point pick.
    void WriteRaw(Pnt& point, int sideShot) override;
    // Replaces the held shot; the target value stays the measured height.
    void TakeStoredShot(const Shot& shot) override;

    TraverseCtrl* GetTraverseCtrl() const { return m_pTraverse; }
    int GetBarMode() const { return m_nBarMode; }
    int GetRecordCode() const { return m_nRecordCode; }
    const Shot* GetShot() const { return m_pShot.get(); }
    double GetTargetValue() const { return m_dTargetValue; }

private:
    TraverseCtrl* m_pTraverse = nullptr;
    int m_nBarMode = 0;
    int m_nRecordCode = 0;
    std::unique_ptr<Shot> m_pShot;
    double m_dTargetValue = 0.0;
};

// A GNSS measurement held back: the arguments of the GNSS manager's point
// store, kept until the averaging is confirmed.
class CSaveRawHelper_GPSMeasureDlg : public CSaveRawHelper {
public:
    static constexpr int kBlockWords = 4;
    static constexpr int kFurtherWords = 12;

    explicit CSaveRawHelper_GPSMeasureDlg(int mode);
    ~CSaveRawHelper_GPSMeasureDlg() override;

    // Keeps the manager (not owned) and copies the measured point, the
    // statistics, the data record, the flag, the two blocks and the further
    // words (null arrays: zeros).
    void SetGnssMeasurement(G2* gnss, const Pnt& point, const G2DataStatistics* statistics, int flag,
                            const G2Data* data, const int blockA[kBlockWords], const int blockB[kBlockWords],
                            const int further[kFurtherWords]);
    // With a manager: its point store with the kept values and the id of the
    // given point, which writes the GNSS block of raw records. The side-shot
    // flag is not used.
    void WriteRaw(Pnt& point, int sideShot) override;
    // The statistics' PDOP, satellites, north, east and elevation standard
    // deviations and the solution type's text; nothing when an out argument
    // is missing or no statistics are held.
    void GetStatistics(double* pdop, int* satellites, double* sdNorth, double* sdEast, double* sdElevation,
                       CString* solution) const;

    int GetMode() const { return m_nMode; }
    G2* GetGnss() const { return m_pGnss; }
    const Pnt* GetGnssPoint() const { return m_pPoint.get(); }
    const G2DataStatistics* GetGnssStatistics() const { return m_pStatistics.get(); }

private:
    G2* m_pGnss = nullptr;
    int m_nMode = 0;
    std::unique_ptr<Pnt> m_pPoint;
    std::unique_ptr<G2DataStatistics> m_pStatistics;
    int m_nFlag = 0;
    std::unique_ptr<G2Data> m_pData;
    int m_BlockA[kBlockWords] = {};
    int m_BlockB[kBlockWords] = {};
    int m_Further[kFurtherWords] = {};
};
