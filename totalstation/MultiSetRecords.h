// The records of a multi-set angle observation and their reduction.
//
// A multi-set observes the backsight and every foresight several times in
// both faces and keeps each reading. A reading is reduced to face I when it
// is added (a zenith of 180 or more is face II: the direction is reversed
// and the zenith mirrored), and a reading near north is kept in the turn of
// the point's first reading (359.9995 then 0.0005 is kept as 360.0005) so
// that the mean is not pulled half a turn away. The reduction means the
// in-use readings and forms population spreads (divided by n, not n - 1).
//
// CMultiSetList is the point list with its backsight record first; the
// conventional list dialog owns one, the robotic list keeps its own records
// of the same shape and adds readings by the same rules.
#pragma once

#include "Pnt.h"
#include "Shot.h"
#include "WinString.h"

#include <memory>
#include <vector>

class COrientate;
class CTDSRaw;

constexpr double kMultiSetUnset = -99999999.0;

// One reading: the face it was observed in, whether it counts, and the
// observation reduced to face I.
struct structMultiSetObsRec {
    int m_Face = 0;    // 0 face I, 1 face II
    int m_InUse = 1;   // 0: left out by the surveyor
    Shot m_Reading;
    int m_Set = 0;     // the set it was taken in (robotic observation)
};

// One point of the list.
struct structMultiSetListRec {
    CString m_Name;
    CString m_Kind = L"FS";   // "BS" for the backsight record
    int m_FaceICount = 0;
    int m_FaceIICount = 0;
    int m_Observable = 1;
    int m_Done = 0;
    Shot m_Mean{kMultiSetUnset, kMultiSetUnset, kMultiSetUnset, 0.0};
    Shot m_Spread;
    int m_BacksightRecorded = 0;
    std::vector<std::unique_ptr<structMultiSetObsRec>> m_Observations;

    bool IsBacksight() const { return m_Kind == L"BS"; }
    int InUseCount() const;
    // Sets a reading's in-use flag and keeps the face counts in step.
    void SetInUse(int index, int inUse);
};

// The direction and zenith in the other face: direction reversed by half a
// turn (within one turn), zenith 360 - zenith.
void MultiSetSwapFace(double& direction, double& zenith);
// A reading turned back into the face it was observed in.
Shot MultiSetToObservedFace(const Shot& reading, int face);
// Adds a reading to a point by the face and turn rules; the new reading.
structMultiSetObsRec* MultiSetAddReading(structMultiSetListRec& point, const Shot& observation, int set = 0);
// Means and population spreads of the in-use readings (see the file's
// head); an unset mean stays unset, a spread without readings keeps its
// value.
void MultiSetReduce(structMultiSetListRec& point);

// Tolerances the raw block compares the spreads with: arc-seconds for the
// angles, project length unit for the distance.
struct MultiSetTolerances {
    double direction = 0.0;
    double zenith = 0.0;
    double distance = 0.0;
};

// What a variant adds to the raw block: comments written first (the robotic
// observation's tolerances and set order), and the spreads comment's text
// (0: the conventional one; else a text that begins with the stored id).
struct MultiSetRawBlock {
    std::vector<CString> leadingComments;
    UINT spreadsText = 0;
};

// The raw block of a stored point: the spreads comment (a flag per spread
// beyond its tolerance), the heights, the setup block of the orientation in
// force, one RB per in-use backsight reading and one RF per in-use reading
// of the point, each in the face it was observed.
void MultiSetWriteRawBlock(CTDSRaw& raw, const structMultiSetListRec& point, const structMultiSetListRec* backsight,
                           const Pnt& stored, const COrientate& inForce, double instrumentHeight,
                           const MultiSetTolerances& tolerances, const MultiSetRawBlock& block = {});

class CMultiSetList {
public:
    // None when the id is listed already; else a new foresight record.
    structMultiSetListRec* AddPoint(const CString& id);
    // Empties the list and makes the backsight record (text of the unnamed
    // backsight when the id is empty), kind "BS", done.
    structMultiSetListRec* SetBacksightId(const CString& id);
    // 1 when the point (the backsight record for an empty id) exists and
    // took the reading.
    int AddObservation(const CString& id, const Shot& observation);
    structMultiSetListRec* Find(const CString& id) const;
    structMultiSetListRec* GetBacksight() const { return m_pBacksight; }
    int GetCount() const { return static_cast<int>(m_Points.size()); }
    structMultiSetListRec* GetAt(int i) const { return m_Points[static_cast<std::size_t>(i)].get(); }
    int IndexOf(const structMultiSetListRec* point) const;
    void Clear();
    // The name of the backsight record of a backsight without a point.
    static CString UnnamedBacksight();

private:
    std::vector<std::unique_ptr<structMultiSetListRec>> m_Points;
    structMultiSetListRec* m_pBacksight = nullptr;
};
