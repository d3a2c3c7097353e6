// Looking up top-level windows by window class and title (FindWindow).
// A separate piece of the window layer, added for the dialog base's
// start-menu tap, which looks for the shell's tray window ("Shell_TrayWnd"):
// this platform has no shell tray, so unless the program itself makes a
// window of that class the answer is null.
#pragma once

#include "Wnd.h"

// The first live top-level window (one without WS_CHILD) whose class name
// equals className and whose text equals windowName, ignoring ASCII letter
// case; a null argument matches any. Null when there is none.
HWND FindWindow(LPCTSTR className, LPCTSTR windowName);
