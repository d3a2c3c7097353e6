// Stand-in: see GPSDlgLBand.h.
#include "GPSDlgLBand.h"

#include "GnssDialogs.h"

INT_PTR RunLBandDialog(CWnd*, int linkKind)
{
    return gnss_dialogs::RunModal("CGPSDlgLBand", linkKind);
}
