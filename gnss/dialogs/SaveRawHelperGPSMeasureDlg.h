// A GNSS measurement held back while its point is averaged into a stored one
// (see CSaveRawHelper): its block of records is written through the GNSS
// manager once the averaging is confirmed.
#pragma once

#include "SaveRawHelper.h"

#include "G2Data.h"

#include <memory>

class G2;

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
    // An offset point measured from a target: the offset's azimuth (degrees),
    // zenith angle, slope, horizontal and vertical distance (project unit)
    // for the raw file's offset records, the point's own position for the
    // stored point, and the post-processing and overridden flags. Without
    // it the records carry no offset.
    void SetOffset(double azimuth, double zenith, double slope, double horizontal, double vertical,
                   const G2DataPosGeod& position, int postProcessing, int overridden);
    // With a manager: its point store with the kept values and the id of the
    // given point, which writes the GNSS block of raw records. The side-shot
    // flag is not used.
    void WriteRaw(Pnt& point, int sideShot) override;
    // The statistics' PDOP, satellites, north, east and elevation standard
    // deviations and the solution type's text; nothing when an out argument
    // is missing or no statistics are held.
    void GetStatistics(double* pdop, int* satellites, double* sdNorth, double* sdEast, double* sdElevation,
                       CString* solution) const override;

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
    // A level offset of no length unless SetOffset gave one.
    double m_OffsetAzimuth = 0.0;
    double m_OffsetZenith = 90.0;
    double m_OffsetSlope = 0.0;
    double m_OffsetHorizontal = 0.0;
    double m_OffsetVertical = 0.0;
    std::unique_ptr<G2DataPosGeod> m_pOffsetPosition;
    int m_PostProcessing = 0;
    int m_Overridden = 0;
};
