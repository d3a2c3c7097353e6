// Measuring a GNSS point with a position converter: the occupation
// statistics of the epochs a measuring dialog feeds in. Each epoch is
// checked against a copy of the profile's tolerance set; the accepted ones
// are averaged by weighted least squares in the local north/east/up frame of
// the epoch and converted to grid by the converter, and a timed occupation
// for post-processing counts down by the satellites seen. The measurement
// reads the converter's clock (CGPSPosition::m_Ticks) and, when the
// converter is the active GNSS manager's, the manager's profile (reference
// station, L-band beams) and its driver's recording file.
//
// Threads: one lock covers the whole of a measuring call.
#pragma once

#include "WinTypes.h"

#include <memory>
#include <mutex>
#include <vector>

class CGPSPosition;
class G2Data;
class G2DataPosGeod;
class G2DataStatistics;
struct ProfileTolerance;

class CGnssPositionMeasure {
public:
    explicit CGnssPositionMeasure(CGPSPosition& converter);
    ~CGnssPositionMeasure();
    CGnssPositionMeasure(const CGnssPositionMeasure&) = delete;
    CGnssPositionMeasure& operator=(const CGnssPositionMeasure&) = delete;

    // Starts an occupation with a copy of the tolerance set: clears the
    // epoch lists, the first-epoch tick and the statistics.
    void ResetMeasurement(const ProfileTolerance& tolerance);
    // One epoch of the occupation (null: none). 1 when the real-time or the
    // post-processing part is complete, else 4. The statistics are copied
    // into out (when given) after every call. started: the surveyor started
    // a manually started occupation; receiverControlled: the receiver
    // reports its own progress (sure-fix mode).
    int ProcessMeasurementEpoch(const G2Data* epoch, G2DataStatistics* out, int started, int receiverControlled);
    // Adds the epoch to list (at most 10 entries, see the .cpp) and gives
    // the weighted mean of the list; 1, or 0 with the list unchanged.
    int AveragePositions(const G2Data& epoch, std::vector<G2DataPosGeod>& list, G2DataPosGeod* mean);

private:
    // The occupation, made at the first reset.
    struct Measurement;
    CGPSPosition& m_Converter;
    std::shared_ptr<Measurement> m_Measurement;
    std::mutex m_MeasurementLock;
    DWORD NowTicks() const;
    int AverageLocked(const G2Data& epoch, std::vector<G2DataPosGeod>& list, G2DataPosGeod* mean);
    void RealTimeStep(Measurement& m, const G2Data& epoch, int receiverControlled);
    void OccupationStep(Measurement& m, const G2Data& epoch, int started);
};
