// CBtnRotator: an icon button that turns a laser device's rotator while it
// is held. A press asks for a slow turn, a double tap for the fastest one;
// any end of the press (release, the pointer leaving the button, capture
// lost, the button hidden or disabled) asks the rotator to stop, so the
// device never keeps turning after the finger has gone. The button only
// posts requests; the driver's status thread acts on them.
#pragma once

#include "Btn.h"

class CRotator;

class CBtnRotator : public CBtn {
public:
    // Speeds of a press and of a double tap.
    enum : unsigned { kPressSpeed = 1, kDoubleTapSpeed = 100 };

    CBtnRotator(CRotator* rotator, int direction);
    ~CBtnRotator() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int IsTurning() const { return m_Turning; }

private:
    void Start(unsigned speed);
    void Stop();
    bool Inside(LPARAM lParam);

    CRotator* m_Rotator;
    int m_Direction;
    int m_Turning = 0;
};
