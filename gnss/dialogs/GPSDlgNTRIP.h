// Stand-in: the NTRIP mount-point dialog. Until it is built the runner only
// records that it was opened (gnss_dialogs) and answers as cancelled.
#pragma once

#include "WinTypes.h"

class CWnd;

// Runs the NTRIP mount-point dialog modally over the active profile: IDOK
// when a mount point was chosen and the connection started.
INT_PTR RunNtripMountPointDialog(CWnd* parent);
