// Stand-in: the L-band service settings dialog. Until it is built the runner
// only records that it was opened (gnss_dialogs) and answers as cancelled.
#pragma once

#include "WinTypes.h"

class CWnd;

// Runs the L-band service dialog modally for a correction link kind (0x20,
// 0x200, 0x2000, 0x8000, 0x20000 or 0x40000); IDOK after the settings were
// written to the receiver.
INT_PTR RunLBandDialog(CWnd* parent, int linkKind);
