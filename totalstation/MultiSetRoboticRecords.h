// The records of a robotic (motorised) multi-set observation.
//
// A robotic point is a multi-set point (same name, kind, counts, mean,
// spread and reading rules) that also remembers the target it was observed
// on and the outcome of the driver's tolerance check for each spread, so
// that the list, the review and the control panel over the map all read one
// record. Readings are the multi-set readings, with the set they were taken
// in.
#pragma once

#include "MultiSetRecords.h"
#include "TargetCollection.h"

// One reading: set index (set number - 1), face observed (0 face I, 1 face
// II), in use, and the observation reduced to face I.
using structMSRoboticObsRec = structMultiSetObsRec;

// One point of the robotic list. Readings are added and reduced with
// MultiSetAddReading and MultiSetReduce, the raw block is
// MultiSetWriteRawBlock, as for a conventional point.
struct structMSRoboticListRec : structMultiSetListRec {
    int m_WithinTolerance = 1;       // all three spreads within tolerance at the last check
    CTarget m_Target;                // the target in use when the point was first observed
    int m_DirectionPending = 0;      // 1 while (or when) no direction to the point is known
    int m_TargetCaptured = 0;        // 1 once m_Target holds the copy
    int m_DirectionInTolerance = 1;  // the driver's check of the direction spread
    int m_ZenithInTolerance = 1;     // of the zenith spread
    int m_DistanceInTolerance = 1;   // of the distance spread

    // The first reading as observed (its face restored), or none without
    // readings; aiming at a point already observed starts from it.
    const structMSRoboticObsRec* FirstReading() const
    {
        return m_Observations.empty() ? nullptr : m_Observations.front().get();
    }
};
