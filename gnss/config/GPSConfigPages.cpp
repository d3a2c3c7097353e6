// Stand-in: the tolerance set page and the receiver radio set-up belong to
// profile pages this build does not have yet; they open nothing and answer 0.
#include "GPSConfig.h"

int CGPSConfig::ShowTolerancePage(int /*set*/, CWnd* /*parent*/)
{
    return 0;
}

int CGPSConfig::ShowRadioSetup(int /*kind*/, CWnd* /*parent*/)
{
    return 0;
}
