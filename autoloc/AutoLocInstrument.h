// What the auto-locator needs of a motorised instrument: turn, measure,
// compute the observed point, tell its model and target family, and switch
// its laser pointer and its auto-locating mark (which keeps the driver's
// status thread off the instrument during a run). The program hands the
// auto-locator an adapter over the total-station driver; tests hand it a
// scene of planes and walls.
#pragma once

#include "Pnt.h"
#include "Shot.h"

#include <cstdint>

class COrientate;
class T2;

class AutoLocInstrument {
public:
    virtual ~AutoLocInstrument() = default;

    // Turns to the circle readings (degrees); 1 turned, else the error into
    // *error.
    virtual int TurnTo(double hz, double v, int* error) = 0;
    // One reflectorless measurement where the instrument points; 1 measured.
    virtual int Measure(Shot* shot, int* error) = 0;
    // The point the observation reaches from the setup; 1 computed.
    virtual int ComputeObservedPoint(const Shot& shot, Pnt* point, const COrientate* setup) = 0;
    virtual std::uint32_t GetModelId() = 0;
    // 1 for an instrument that locates points by itself (the 3D laser
    // device) with strict 1; any auto-locating instrument with strict 0.
    virtual int CanAutoLocate(int strict) = 0;
    virtual int GetTargetFamily() = 0;
    virtual void LaserPointer(int on) = 0;
    virtual void SetAutoLocating(int on) = 0;
};

// The total-station driver as the auto-locator's instrument.
class CAutoLocT2Instrument : public AutoLocInstrument {
public:
    explicit CAutoLocT2Instrument(T2* driver) : m_pT2(driver) {}
    int TurnTo(double hz, double v, int* error) override;
    int Measure(Shot* shot, int* error) override;
    int ComputeObservedPoint(const Shot& shot, Pnt* point, const COrientate* setup) override;
    std::uint32_t GetModelId() override;
    int CanAutoLocate(int strict) override;
    int GetTargetFamily() override;
    void LaserPointer(int on) override;
    void SetAutoLocating(int on) override;

private:
    T2* m_pT2;
};
