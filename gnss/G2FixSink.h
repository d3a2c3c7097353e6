// Something that takes the positions the GNSS manager fans out: the screens
// above the manager that hold a dialog fed with fixes (the measuring dialog,
// the averaging reference dialog) register one with the manager instead of
// the manager knowing them.
//
// Threads: OnFix runs on the driver's reader thread, for each position the
// screens take (after the manager's throttle) while the receiver is
// connected. A sink copies what it needs and posts; it never blocks long.
#pragma once

class G2Data;

class G2FixSink {
public:
    G2FixSink() = default;
    G2FixSink(const G2FixSink&) = delete;
    G2FixSink& operator=(const G2FixSink&) = delete;
    virtual ~G2FixSink() = default;

    // A committed position: newFix 1 when the position itself is new,
    // newState 1 when the receiver's state (tilt, status) changed with it.
    virtual void OnFix(const G2Data& data, int newFix, int newState) = 0;
};
