// Stand-in until the traverse subsystem is built: the shot records of a
// stored total-station shot in their least form (see TraverseCtrl.h).
#include "TraverseCtrl.h"

#include "TDSRaw.h"
#include "VLBaseApp.h"

int TraverseCtrl::WriteShotRecords(int recordCode, const Shot& shot, double targetValue, Pnt& point, int sideShot,
                                   int last)
{
    (void)recordCode;
    (void)last;
    CVLBaseApp* app = GetVLBaseApp();
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    if (!raw)
        return 0;
    const double values[4] = {shot.m_HzAngle, shot.m_VAngle, shot.m_SlopeDist, targetValue};
    if (sideShot == 1)
        raw->WriteSideShot(m_Orientation.m_Station, point, values, 0);
    else
        raw->WriteTraverseShot(m_Orientation.m_Station, point, values, 1);
    return 1;
}
