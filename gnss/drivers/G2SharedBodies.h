// Operation bodies that several receiver drivers share word for word: each
// driver's operation calls the one here.
#pragma once

#include "G2Base.h"

// Shutdown: with stopOutputs 1 the driver's outputs are stopped first (1
// when the receiver took that, else 0); any other value: 1.
int ShutdownStopOutputs(G2Base& driver, int stopOutputs, int powerOff);
// Sends the 8-bit text (length 0: up to its zero) followed by CR LF as one
// command; the result of G2Base::SendCommand (0 accepted, 1 refused or
// cancelled, 2 no answer). A secret line (one carrying a password) is
// traced masked.
int SendCommandLine(G2Base& driver, const char* text, int length, int timeoutSeconds, int tries, int delayMs,
                    bool secret = false);
// GetTilt: the active profile's tilt switch; 1.
int SharedGetTilt(G2Base& driver, int& on);
// GetStartCalibrationCaption: "Start Calibration".
CString SharedStartCalibrationCaption();

// Signed decimal degrees of an NMEA angle text (degrees, then two integer
// digits of minutes and their decimals); negative for hemisphere "S" or "W".
// 0 for an empty or malformed text.
double NmeaTextToDegrees(LPCTSTR text, LPCTSTR hemisphere);
// Signed decimal degrees of an optional hemisphere letter and degrees,
// minutes and seconds separated by any of "o", "'", "d", "m", "s"; 0 when
// any of the three parts is missing.
double DmsTextToDegrees(LPCTSTR text);
// The date "ddmmyy" (2000 + yy; an empty text: today's date) and the time
// "hhmmss"; invalid when they are no date and time.
COleDateTime DateTimeFromNmeaTexts(LPCTSTR dateText, LPCTSTR timeText);
