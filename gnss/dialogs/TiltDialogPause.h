// The waits of the tilt dialogs: the pause after the tilt and level dialog
// shows a page, the countdown before a tilt sensor calibration starts and
// the pause at 100 %. They sleep by default; tests pin them by installing a
// recorder.
#pragma once

#include "WinTypes.h"

#include <functional>

using TiltDialogPause = std::function<void(DWORD milliseconds)>;
// Installs the pause (empty: sleep again); returns the previous one.
TiltDialogPause SetTiltDialogPause(TiltDialogPause pause);
void TiltDialogWait(DWORD milliseconds);
