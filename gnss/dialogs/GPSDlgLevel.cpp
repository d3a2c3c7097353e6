// Stand-in until the tilt and level dialog is built: nothing opens.
#include "GPSDlgLevel.h"

int RunTiltLevelDialog(CWnd* parent)
{
    (void)parent;
    return 0;
}
