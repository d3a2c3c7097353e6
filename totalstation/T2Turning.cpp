// The instrument's visible aids and levelling state (laser pointer, guide
// light, level mode, laser plummet, compensator) and its motion (set angle,
// station, turn, joystick, the angles of a turn to a point).
#include "T2.h"

#include "Rotator.h"

void T2::SetLaserPointer(int on, CProgressWnd* progress)
{
    (void)on;
    (void)progress;
}

void T2::SetGuideLight(int on, CProgressWnd* progress)
{
    (void)on;
    (void)progress;
}

int T2::SetLevelMode(int kind)
{
    (void)kind;
    return 0;
}

int T2::PollLevel()
{
    return 0;
}

void T2::ReadLevelOnce(CProgressWnd* progress)
{
    (void)progress;
}

int T2::GetLaserPlummetIntensity()
{
    return -1;
}

int T2::SetLaserPlummetIntensity(int value)
{
    (void)value;
    return 0;
}

void T2::SetCompensator(int on, CProgressWnd* progress)
{
    (void)on;
    (void)progress;
}

double T2::NormaliseAngle(double degrees)
{
    return degrees;
}

int T2::SetHzAngle(double angle, CProgressWnd* progress)
{
    (void)angle;
    (void)progress;
    return 0;
}

int T2::SendStation(const Pnt* point, double instrumentHeight)
{
    (void)point;
    (void)instrumentHeight;
    return 0;
}

int T2::TurnTo(double hz, double v, int withAtr, CProgressWnd* progress, int* errorOut)
{
    (void)hz;
    (void)v;
    (void)withAtr;
    (void)progress;
    (void)errorOut;
    return 0;
}

int T2::Jog(int key, int level)
{
    (void)key;
    (void)level;
    return 0;
}

int T2::ComputeExpectedShot(const Pnt* point, Shot* shot, const COrientate* setup)
{
    (void)point;
    (void)shot;
    (void)setup;
    return 0;
}

int T2::StatusLevelStep()
{
    return 0;
}

int T2::StatusRotatorStep()
{
    return 0;
}

void T2::StatusJogStep() {}

void T2::StopMotionAfterLinkLoss() {}
