// Base of the program's stake bar, through which a measurement made for
// staking outside the bar (the GNSS point measurement) hands the measured
// point back to it: the stake report, the stored point's name and stake
// records, and what follows the store.
#pragma once

class Pnt;

class StakeBarBase {
public:
    StakeBarBase() = default;
    virtual ~StakeBarBase() = default;
    StakeBarBase(const StakeBarBase&) = delete;
    StakeBarBase& operator=(const StakeBarBase&) = delete;

    // The stake results of the measured point: 0 store, 1 records only, 2
    // cancel.
    virtual int WriteStakeReport(const Pnt& measured) = 0;
    // The id and description of the point to be stored.
    virtual void MakeStakePointName(Pnt& point) = 0;
    // Fills the job record's stake values (write 1: and the raw records).
    virtual void PrepareStakeResult(const Pnt& measured, int write) = 0;
    // The design point marked staked (and in the staking list) after a store
    // from outside the bar, and the bar going on after the store.
    virtual void MarkDesignStaked() = 0;
    virtual void OnPointStored() = 0;
};
