// The tilt and level dialog of a receiver with a tilt sensor.
#pragma once

class CWnd;

// Runs the tilt and level dialog modally over parent (the bubble's tap, the
// GNSS task menu, the keyboard shortcut). Nothing opens without a connected
// driver; 0 then, else 1.
int RunTiltLevelDialog(CWnd* parent);
