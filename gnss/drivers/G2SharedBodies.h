// Operation bodies that several receiver drivers share word for word: each
// driver's operation calls the one here.
#pragma once

#include "G2Base.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <initializer_list>
#include <utility>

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
// A command formatted in the C locale; empty when it does not fit in
// kMaxCommandLine characters.
template <class... Values> std::string FormatCommandLine(const char* format, Values... values)
{
    char text[kMaxCommandLine + 1];
    const int n = std::snprintf(text, sizeof text, format, values...);
    return n > 0 && std::size_t(n) < sizeof text ? std::string(text, std::size_t(n)) : std::string();
}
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
// GetCancelCalibrationCaption: "Cancel Calibration".
CString SharedCancelCalibrationCaption();
// The correction-link information rows of the receivers that report their
// modem and link state: 0x64 (modem, link kind and link state) while the
// program runs as a rover, 0 in every other mode.
int SharedRoverLinkInfoMask(G2Base& driver);

// The inertial sensor's state that the "$INS.NAVI" and "$INS.CAL" records
// keep (the driver owns one; the reader thread writes it through the
// handlers below, the calibration operations switch the calibration).
struct InsTiltState {
    std::atomic<int> navigating{0};       // the latest record carried a tilt solution
    std::atomic<int> solutionRecords{0};  // consecutive records with the solution bit
    std::atomic<int> calibrating{0};      // a calibration runs (the operations switch it too)
    std::atomic<int> progressSum{0};      // the four quadrant values of the last report
};
// How a receiver family reports its tilt solution.
struct InsNaviStyle {
    int firstSolutionRecord;  // the n-th consecutive solution record is the first taken (1: at once)
    double angleSign;         // the sign given to both tilt angles
    double azimuthOffset;     // degrees added to the heading
};
// A "$INS.NAVI" record (fields 3, 4, 5 the compensated position, 9, 10, 11
// the two tilt angles and the heading in radians, 20 the status flags):
// with the solution bit 0x400 from the style's n-th consecutive record on
// and the profile's tilt on, the fix carries the compensated ground point,
// the tilt (checked against the profile's limit unless the tilt-offset
// screen is open) and the heading, message "Calibration complete.";
// otherwise the tilt is cleared and the status and message follow the first
// flag bit that is set (1 initialising, 8, 0x10 or 0x10000, 4). The fix is
// committed as a new fix. 1 when the record had its fields; 0 changes
// nothing.
int HandleInsNaviRecord(G2Base& driver, LPCTSTR line, const InsNaviStyle& style, InsTiltState& state);
// The results of HandleInsCalibrationRecord.
enum : int { INS_CAL_IGNORED = 0, INS_CAL_PROGRESS = 1, INS_CAL_DONE = 2 };
// A calibration report: "$INS.CAL,OK" anywhere ends the calibration (the
// flag cleared; INS_CAL_DONE, and the driver sends its end-of-calibration
// command from a thread other than the reader, which may not wait for a
// reply); otherwise fields 3 (the current quadrant, 0 to 3) and 4 to 7 (the
// progress of quadrants 1 to 4, each doubled to a percentage) and fields 2
// and 8 must be there: the progress sum and the quadrant message are set
// (INS_CAL_PROGRESS). Nothing is committed.
int HandleInsCalibrationRecord(G2Base& driver, LPCTSTR line, InsTiltState& state);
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

// The "$>JI" reply of the "$J" receivers: fields 2, 4, 5, 8 and 9 become
// identity texts 0 to 4 (serial number, hardware version, production
// date, ARM and DSP versions); the serial number is also the L-band
// record's (its m_T4).
void TakeHemisphereIdentity(LPCTSTR line, G2DataHardware& hardware, G2DataLBandInfo& lband);

// Runs the function on the user-interface thread and waits until it has
// run (a blocking queued call): a prompt raised by a worker thread is shown
// there and the operation goes on once it was answered. On the
// user-interface thread it runs at once.
void RunOnUiThreadAndWait(const std::function<void()>& function);

// The names of the command fields a refused text is reported for.
enum : UINT {
    IDS_CMDFIELD_CASTER_HOST = 76705, IDS_CMDFIELD_CASTER_USER = 76706, IDS_CMDFIELD_CASTER_PASSWORD = 76707,
    IDS_CMDFIELD_APN = 76708, IDS_CMDFIELD_APN_USER = 76709, IDS_CMDFIELD_APN_PASSWORD = 76710,
    IDS_CMDFIELD_POINT = 76711, IDS_CMDFIELD_MOUNT = 76712
};
// A user or caster text may stand in one field of a comma-separated
// command or sentence when it holds no ",", "*", "$", "|" and no control
// character (CR, LF, NUL, ...).
bool IsCommandFieldText(LPCTSTR text);
// The texts with the names of their fields: true when all may stand in a
// command; otherwise the wait window shows which field cannot (the first
// refused) and false.
bool CheckCommandFields(std::initializer_list<std::pair<LPCTSTR, UINT>> fields);
// The caster's host, log-in and password of the profile and the mount
// point, checked as CheckCommandFields does, for a caster the receiver
// itself connects to.
bool CheckCasterFields(const structProfileG2& profile, LPCTSTR mountPoint);


// True when the `left` bytes at `at` are the first bytes of the frame start
// `start` but fewer than it (a read ended inside the start): a stream parser
// keeps them until the next read tells what they begin.
bool IsPartialFrameStart(const BYTE* at, unsigned left, std::string_view start);
// The three bytes at `at` begin an NMEA sentence of the GNSS talkers ("$GP",
// "$GN", "$GL", "$GA", "$BD", "$GB").
bool IsNmeaTalkerStart(const BYTE* at);
// The `left` bytes at `at` are fewer than three and begin such a sentence.
bool IsPartialNmeaTalkerStart(const BYTE* at, unsigned left);
