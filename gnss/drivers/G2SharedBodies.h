// Operation bodies that several receiver drivers share word for word: each
// driver's operation calls the one here.
#pragma once

#include "G2Base.h"

// Shutdown: with stopOutputs 1 the driver's outputs are stopped first (1
// when the receiver took that, else 0); any other value: 1.
int ShutdownStopOutputs(G2Base& driver, int stopOutputs, int powerOff);
// ConfigureReceiver's port settings of the text-line receivers: no pause
// after a write, the link watchdog on at 5 s.
void TextPortSettings(G2Base& driver);
// Sends the 8-bit text (length 0: up to its zero) followed by CR LF as one
// command; the result of G2Base::SendCommand (0 accepted, 1 refused or
// cancelled, 2 no answer). A secret line (one carrying a password) is
// traced masked. A text longer than kMaxCommandLine does not fit the
// 2,000-byte command buffer with its line end: it is refused (1) and
// nothing is sent.
constexpr int kMaxCommandLine = 1997;
int SendCommandLine(G2Base& driver, const char* text, int length, int timeoutSeconds, int tries, int delayMs,
                    bool secret = false);
// One command of the parameter-tree language: the 8-bit text followed by
// LF CR (line feed first), sent as SendCommandLine sends; a text longer than
// kMaxCommandLine is refused (1) and nothing is sent. Timeout 0 writes the
// line and carries no verdict.
int SendGreisCommand(G2Base& driver, const char* text, int timeoutSeconds, int tries, int delayMs,
                     bool secret = false);
// The date-time of an NMEA time "hhmmss[.ss]" and a remembered NMEA date
// "ddmmyy". A missing or short date (under six characters) takes the
// controller's local date; a year outside 1970..2038, a month outside 1..12
// or a day outside 1..31 is replaced by the local one. A time shorter than
// six digits gives an invalid date-time: the fix then carries no time.
COleDateTime ParseNmeaDateTime(LPCTSTR dateText, LPCTSTR timeText);
// GetTilt: the active profile's tilt switch; 1.
int SharedGetTilt(G2Base& driver, int& on);
// GetStartCalibrationCaption: "Start Calibration".
CString SharedStartCalibrationCaption();
// GetLoggingStatus of the drivers that learn the recording from the file
// listing: the driver's own ListFiles runs; when it returns 1 the name
// becomes that of the file flagged current (the pending name when none is
// flagged), any other result leaves the name untouched. The second argument
// is not read. Returns what ListFiles returned; a 1 with a non-empty name
// means the receiver is recording.
int GetLoggingStatusFromFiles(G2Base& driver, CString& fileName, int& value);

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

// The controller-internet correction link of the listen-only receivers
// (link kind 1024): received corrections go to the profile's controller
// correction port ("Internet" "DataPort") when one is named, else straight
// down the receiver link; internet mode 4 starts the TCP client, mode 8
// only tests the caster by reading its source table (ConnectNtrip opens the
// stream). Sets the data-link flag; the start's or download's result, 0 for
// another link kind or internet mode.
int ListenerSetupInternetLink(G2Base& driver);
// ConnectNtrip of the listen-only receivers: with link kind 1024 one NTRIP
// client on the profile's caster and the given mount point (GGA every
// second when the caster wants it), started; 1 when it runs. Any other
// link kind: 1, nothing done.
int ListenerConnectNtrip(G2Base& driver, LPCTSTR mountPoint, int sendNmea);
