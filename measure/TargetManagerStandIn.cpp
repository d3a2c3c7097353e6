#include "TargetManagerStandIn.h"

int OpenTargetManagerStandIn(T2& driver, CWnd* parent)
{
    (void)driver;
    (void)parent;
    return 0;
}
