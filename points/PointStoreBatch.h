// The writes of one bulk operation on the project's points (a parcel's
// boundary stored as points, an import): the raw file's records go out as
// one record group and the point database's records are written without a
// sync each; the batch's end syncs both once, side by side (the database's
// on its table's worker while the raw file syncs). Every record is in the
// files as soon as it is written, whole, with the table's record count
// matching, so a kill of the program in the middle leaves both files whole
// and loses nothing stored before; a power cut may lose what the batch
// wrote since its start, never what was stored before it. A single store
// outside a batch stays synced on its own. Batches nest: an inner one
// leaves the syncing to the outer one.
#pragma once

class CgPointsVL;
class CTDSRaw;

class CPointStoreBatch {
public:
    CPointStoreBatch(CTDSRaw* raw, CgPointsVL* points);
    ~CPointStoreBatch() { End(); }
    CPointStoreBatch(const CPointStoreBatch&) = delete;
    CPointStoreBatch& operator=(const CPointStoreBatch&) = delete;

    // Starts the database's sync on its table's worker now, so that the
    // caller can sync another file of the operation meanwhile (End waits for
    // it). Nothing inside another batch.
    void StartSync();
    // Ends the batch now (the destructor does nothing more): 0 when the raw
    // file's records could not be written (the write failure is shown and
    // the group's records are taken off again), else 1.
    int End();

private:
    CTDSRaw* m_Raw;
    CgPointsVL* m_Points;
    int m_Flush = 0;
    bool m_Ended = false;
    int m_Result = 1;
};
