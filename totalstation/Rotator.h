// CRotator: turns a held arrow button into a sequence of steps that grow the
// longer it is held. On the 3D laser device each step is a relative
// positioning command of a few millimetres at the target's distance, then
// larger angles; on every other instrument a step is a joystick motion at a
// speed level that rises with time. The driver owns one and steps it from
// its status thread every 500 ms while it is active.
//
// The requests come from the user-interface thread, the steps run on the
// status thread: the members are atomics written by one side and read by
// the other.
#pragma once

#include <atomic>

class T2;

class CRotator {
public:
    // Directions: 0 up, 1 down, 2 right, 3 left.
    enum Direction : int { kUp = 0, kDown = 1, kRight = 2, kLeft = 3 };

    explicit CRotator(T2* driver);
    virtual ~CRotator() = default;
    CRotator(const CRotator&) = delete;
    CRotator& operator=(const CRotator&) = delete;

    // A pressed button starts with step count 1; a double tap with 100 (the
    // largest step at once).
    void RequestStart(int direction, unsigned firstStepCount);
    // A released button: stop and clear the step count.
    void RequestStop();
    // A request is pending or the rotator is moving.
    bool IsActive() const;
    // One step of the state machine (status thread).
    void Tick();
    // Drops every request and the moving state without touching the
    // instrument (the link is gone).
    void Clear();

    int GetDirection() const { return m_Direction.load(); }
    unsigned GetSteps() const { return m_Steps.load(); }
    bool IsMoving() const { return m_Moving.load() != 0; }
    // The joystick speed level of a step count (0 to 5).
    static int SpeedLevel(unsigned steps);
    // The positioning step angle (degrees) at a distance for a step count.
    static double StepAngle(double distance, unsigned steps);
    // The arrow key code of a direction (0 for none).
    static int KeyCode(int direction);

private:
    void JoystickStop();
    // One step: a positioning step on the 3D laser device; elsewhere a
    // joystick step when `move`, else only a count.
    void Step(bool move);
    void PositioningStep();
    // Waits while the device answers "busy" (up to five waits of 100 ms);
    // false when it stayed busy.
    bool WaitWhileBusy();
    bool IsLaserDevice() const;

    T2* m_Driver;
    std::atomic<int> m_Direction{kLeft};
    std::atomic<unsigned> m_Steps{0};
    std::atomic<int> m_StartRequested{0};
    std::atomic<int> m_StopRequested{0};
    std::atomic<int> m_Moving{0};
};
