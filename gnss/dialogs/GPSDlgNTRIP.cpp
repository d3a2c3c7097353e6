// Stand-in: see GPSDlgNTRIP.h.
#include "GPSDlgNTRIP.h"

#include "GnssDialogs.h"

INT_PTR RunNtripMountPointDialog(CWnd*)
{
    return gnss_dialogs::RunModal("CGPSDlgNTRIP");
}
