// The Qelmor driver's output parsing. Until the receiver's output is read
// here, every frame gets the base's answer (nothing taken); the binary log
// reader's host gives the working record and the program's services.
#include "G2Qelmor.h"

#include "G2.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "LinkClock.h"

int G2Qelmor::ParseData(const char* frame, int length, int& verdict)
{
    return G2Base::ParseData(frame, length, verdict);
}

G2Data& G2Qelmor::LogData()
{
    return m_WorkingData;
}

void G2Qelmor::CommitLog(int newFix, int tiltRefresh)
{
    CommitPosition(newFix, tiltRefresh);
}

double G2Qelmor::PhaseCentreHeight()
{
    return m_pConfig ? m_pConfig->GetAntennaHeight(1) : 0.0;
}

int G2Qelmor::EcefToGeodetic(double x, double y, double z, double& latitude, double& longitude, double& height)
{
    G2* manager = G2::GetActive();
    CGPSPosition* converter = manager ? manager->GetPosition() : nullptr;
    if (!converter)
        return 0;
    return converter->CartesianToGeodetic(x, y, z, &latitude, &longitude, &height) == CGPSPosition::CONVERTED ? 1 : 0;
}

CString G2Qelmor::SolutionTypeText(int solutionType)
{
    CString text;
    if (G2* manager = G2::GetActive())
        manager->GetSolutionTypeText(text, unsigned(solutionType), 0);
    return text;
}

DWORD G2Qelmor::TickMs()
{
    return m_pClock ? m_pClock->Now() : 0;
}

NovatelLogHost::TiltSettings G2Qelmor::Tilt()
{
    return TiltSettings();
}
