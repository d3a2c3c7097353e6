// The system input panel (the soft keyboard of the handheld's shell).
//
// Linux has no such panel: this keeps its state only, shown or hidden, so
// that code asking for it behaves as on a device where the panel opened and
// closed. Showing the program's own keypad is the application's business
// (keyboard kind 1 of the "SIPType" setting); kinds 2 and 3 toggle this state.
// The state is process-wide and meant for the user-interface thread.
#pragma once

#include "WinTypes.h"

// 1 while the panel is shown, 0 while it is hidden.
DWORD SIP_GetState();
// 1 shows the panel, 0 hides it; other values are taken as 1. TRUE.
BOOL SIP_SetState(DWORD state);
// The same as SIP_SetState(1) and SIP_SetState(0).
BOOL SIP_Open();
BOOL SIP_Close();
// Whether the shown panel covers part of the screen, so that windows must
// make room for it. No panel exists here: FALSE, and the state above never
// changes the work area or the layout. Tests set it to act as a device with
// a panel.
BOOL SIP_TakesScreenSpace();
void SIP_SetTakesScreenSpace(BOOL takes);
