// Words that the text-family readers keep between replies for the life of
// the process (one driver exists per process). Each starts at 0 or empty
// when the program starts; connecting does not reset them.
#pragma once

#include "WinString.h"

#include <atomic>

namespace t2words {

// Length-unit code of the motorised two-letter models' tracking distances:
// 2 (international foot) after a "B" reply with field 1 equal to 1, else 1.
extern std::atomic<int> RoboticDistanceUnit;
// The CT family's distance unit from the condition reply: 0 unknown (the
// project's unit in thousandths), 1 US survey feet, 2 international feet
// (both in thousandths), 3 metres in tenths of millimetres.
extern std::atomic<int> CtDistanceUnit;
// 1 while the slash family's last tilt reply was out of range (0.05 deg).
extern std::atomic<int> TiltOutOfRange;

// Texts kept between replies, under one lock.
CString RoboticBatteryText();
// The same into *text, in the room it already has.
void CopyRoboticBatteryText(CString* text);
// "Battery: %d%%" of the last "*ST" record; formatted only when the value
// changes (tracking records come several times a second).
void SetRoboticBattery(int percent);
CString BasicModelText();
void SetBasicModelText(const CString& text);
CString BasicVersionText();
void SetBasicVersionText(const CString& text);
void CopyBasicModelText(CString* text);
void CopyBasicVersionText(CString* text);

// Back to the start values (tests only: the program never resets them).
void ResetForTest();

} // namespace t2words
