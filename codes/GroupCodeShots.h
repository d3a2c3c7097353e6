// What the point-storing code (the traverse shot store, the store dialog,
// the GNSS store) does with group codes: while the group-code bar is shown,
// a stored point takes the current code as its description, and after it is
// stored the figure it extended goes back to the engine, the group moves on
// and the bar and the panel show the next code.
#pragma once

#include "WinString.h"

class CGroupCodeEngine;

// The engine in force while it is active (the bar shown); null otherwise.
CGroupCodeEngine* ActiveGroupCodeEngine();
// While active: the current code into description, 1; else 0 and the
// description unchanged.
int GroupCodeDescription(CString& description);
// While active, after a point was stored: figure (0: none) becomes the
// engine's pending figure, OnPointStored runs, and the bar and the panel are
// refreshed. Nothing otherwise.
void GroupCodePointStored(int figure);
