// A GNSS measurement held back (see the header).
#include "SaveRawHelperGPSMeasureDlg.h"

#include "G2.h"
#include "G2Data.h"

#include <algorithm>

// Holds one GNSS measurement until it is to be written, then passes it to the manager's point
// store. SetGnssMeasurement fills the held copies, SetOffset adds the values of a point measured
// from a target, and WriteRaw hands both over in a single StorePoint call. GetStatistics reads the
// same held statistics. SetGnssMeasurement has to run before WriteRaw, which does nothing without
// a manager and a point, and the manager must outlive this object because only its pointer is
// kept.
CSaveRawHelper_GPSMeasureDlg::CSaveRawHelper_GPSMeasureDlg(int mode) : m_nMode(mode) {}

CSaveRawHelper_GPSMeasureDlg::~CSaveRawHelper_GPSMeasureDlg() = default;

void CSaveRawHelper_GPSMeasureDlg::SetGnssMeasurement(G2* gnss, const Pnt& point,
                                                      const G2DataStatistics* statistics, int flag,
                                                      const G2Data* data, const int blockA[kBlockWords],
                                                      const int blockB[kBlockWords],
                                                      const int further[kFurtherWords])
{
    m_pGnss = gnss;
    m_pPoint = std::make_unique<Pnt>(point);
    // Null statistics stay null: GetStatistics then leaves its outputs alone and WriteRaw uses a
    // default record.
    m_pStatistics = statistics ? std::make_unique<G2DataStatistics>(*statistics) : nullptr;
    m_nFlag = flag;
    m_pData = std::make_unique<G2Data>();
    if (data)
        m_pData->CopyFrom(*data);
    const auto copy = [](const int* from, int* to, int count) {
        if (from)
            std::copy(from, from + count, to);
        else
            std::fill(to, to + count, 0);
    };
    copy(blockA, m_BlockA, kBlockWords);
    copy(blockB, m_BlockB, kBlockWords);
    copy(further, m_Further, kFurtherWords);
}

void CSaveRawHelper_GPSMeasureDlg::SetOffset(double azimuth, double zenith, double slope, double horizontal,
                                             double vertical, const G2DataPosGeod& position, int postProcessing,
                                             int overridden)
{
    m_OffsetAzimuth = azimuth;
    m_OffsetZenith = zenith;
    m_OffsetSlope = slope;
    m_OffsetHorizontal = horizontal;
    m_OffsetVertical = vertical;
    // Until this runs the position is null, and WriteRaw passes that null on.
    m_pOffsetPosition = std::make_unique<G2DataPosGeod>(position);
    m_PostProcessing = postProcessing;
    m_Overridden = overridden;
}

void CSaveRawHelper_GPSMeasureDlg::WriteRaw(Pnt& point, int sideShot)
{
    (void)sideShot;
    if (!m_pGnss || !m_pPoint)
        return;
    // The two locals give the references below an object to bind to when a record is absent.
    G2DataStatistics none;
    G2DataStatistics& statistics = m_pStatistics ? *m_pStatistics : none;
    G2Data empty;
    G2Data& data = m_pData ? *m_pData : empty;
    // The point argument supplies only its id; the measured point is the copy kept earlier.
    m_pGnss->StorePoint(*m_pPoint, statistics, m_nFlag, data, statistics.m_StartTime, statistics.m_EndTime,
                        m_PostProcessing, m_OffsetAzimuth, m_OffsetZenith, m_OffsetSlope, 0.0, 0.0, m_Overridden,
                        m_OffsetHorizontal, m_OffsetVertical, point.GetIdTxt(), m_pOffsetPosition.get());
}

void CSaveRawHelper_GPSMeasureDlg::GetStatistics(double* pdop, int* satellites, double* sdNorth, double* sdEast,
                                                 double* sdElevation, CString* solution) const
{
    // One missing argument is enough to return before any output is written, so callers need their
    // own starting values.
    if (!pdop || !satellites || !sdNorth || !sdEast || !sdElevation || !solution || !m_pStatistics)
        return;
    const G2DataStatistics& s = *m_pStatistics;
    *pdop = s.m_PdopMax;
    *satellites = s.m_SatellitesMin;
    *sdNorth = s.m_Position.m_SigmaLatitude;
    *sdEast = s.m_Position.m_SigmaLongitude;
    *sdElevation = s.m_Position.m_SigmaHeight;
    // Without a manager the numbers are still filled in and only the text is emptied.
    if (m_pGnss)
        m_pGnss->GetSolutionTypeText(*solution, static_cast<unsigned>(s.m_SolutionType), 0);
    else
        solution->Empty();
}
