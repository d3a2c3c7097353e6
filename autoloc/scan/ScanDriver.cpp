/*
 * Turns scan parameters into the instrument's text commands and keeps the state of the scan.
 * Commands go out through Send; answers come back through the On...Reply methods, which store them
 * in the bound CScanParameters, where GetStatusText picks them up. SetParameters therefore has to
 * come before StartScan. PrepareInstrument and RestoreInstrument form a pair around the scan,
 * linked by m_Oriented. Starting, pausing, resuming and aborting change the state only once the
 * instrument has taken the command, and GetStatusText makes the last step to Complete.
 */
#include "ScanDriver.h"

#include "LoadStr.h"
#include "Prompt.h"
#include "ProgressWnd.h"
#include "ScanParameters.h"
#include "ScanPrompt.h"
#include "T2.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "T2LevelDlg.h"
#include "TargetCollection.h"
#include "ViewUpdateLock.h"
#include "WinTime.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int kPromptSound = 4;
constexpr int kReplySeconds = 1;
constexpr int kAbortSeconds = 10;

constexpr unsigned kTextNoScannerTitle = 15747;
constexpr unsigned kTextNoScanner = 15748;
constexpr unsigned kTextStartTitle = 15749;
constexpr unsigned kTextSendFailed = 15750;
constexpr unsigned kTextAreaRefused = 15751;
constexpr unsigned kTextStartRefused = 15752;
constexpr unsigned kTextAbortTitle = 15753;
constexpr unsigned kTextAbortRefused = 15754;
constexpr unsigned kTextPauseTitle = 15755;
constexpr unsigned kTextResumeTitle = 15756;
constexpr unsigned kTextResumeRefused = 15757;
constexpr unsigned kTextFileTitle = 15758;
constexpr unsigned kTextIdle = 15759;
constexpr unsigned kTextPaused = 15760;
constexpr unsigned kTextScanning = 15761;
constexpr unsigned kTextInstrument = 15812;
constexpr unsigned kTextLevelTitle = 35500;
constexpr unsigned kTextNotLevel = 16175;
constexpr unsigned kTextPleaseWait = 27613;

constexpr int kCreateScan = 23808, kStartScan = 23809, kAddScanPoint = 23810, kSetAngleResolution = 23811,
              kAbortScan = 23812, kPauseScan = 23813, kResumeScan = 23814, kScanProgress = 23816,
              kScanFileName = 23817, kSetScanRate = 23819, kSetScanMode = 23820, kSetMinMaxDist = 23822,
              kSetStoreSnr = 23825, kSetArtifactFilter = 23829;
// Code 2 is tested after creating and after starting a scan, code 3 after resuming and aborting.
constexpr int kReplyRefused = 2;
constexpr int kReplyNotNow = 3;

// snprintf cuts output at the buffer's size instead of overrunning it. Two angles in radians with
// 15 decimals, such as 6.283185307179586, need about 35 characters of the 96.
std::string Printed(const char* format, double a, double b)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string Integer(int value)
{
    return std::to_string(value);
}

} // namespace

CScanDriver::CScanDriver(T2* driver) : m_Driver(driver) {}

// Creates the scan driver on first use and hands its ownership to the T2, so the back pointer it
// holds stays valid as long as it lives. The result is null if the attached object is of another
// class.
CScanDriver* CScanDriver::Of(T2& driver)
{
    if (!driver.GetScanDriver())
        driver.AttachScanDriver(std::make_unique<CScanDriver>(&driver));
    return dynamic_cast<CScanDriver*>(driver.GetScanDriver());
}

// Only the pointer is stored, so the parameters must outlive their use by the driver, including
// replies that come in later.
void CScanDriver::SetParameters(CScanParameters* parameters)
{
    m_Parameters.store(parameters);
    m_State.store(Idle);
}

// The procedure number appears twice, before the colon. Pausing without parameters gives
// "%R1Q,23813,23813:" followed by carriage return and line feed.
std::string CScanDriver::Request(int procedure, const char* parameters)
{
    return "%R1Q," + Integer(procedure) + "," + Integer(procedure) + ":" + parameters + "\r\n";
}

void CScanDriver::ShowPrompt(unsigned title, const CString& message) const
{
    ShowScanPrompt(static_cast<UINT>(title), message);
}

// Shows the prompt itself when there is no connected scanning model, so callers just return on
// null.
T2* CScanDriver::GetInstrument()
{
    if (m_Driver && m_Driver->GetModelId() == kScanningModel && m_Driver->IsConnected())
        return m_Driver;
    ShowPrompt(kTextNoScannerTitle, CLoadStr(kTextNoScanner));
    return nullptr;
}

// Orients the instrument once; further calls succeed without a command until RestoreInstrument
// clears the flag. A second StartScan after a failed one thus does not orient again.
int CScanDriver::PrepareInstrument(CString* error)
{
    if (!m_Oriented && (!m_Driver || m_Driver->OrientForScan(error) != 1))
        return 0;
    m_Oriented = 1;
    return 1;
}

// Gives 1 when there is nothing to restore, so it may be called repeatedly. The flag is cleared
// whatever RestoreOrientation returns, and the next start orients anew.
int CScanDriver::RestoreInstrument()
{
    int result = 1;
    if (m_Oriented == 1 && m_Driver)
        result = m_Driver->RestoreOrientation();
    m_Oriented = 0;
    return result;
}

// Belongs to the latest answered command, so it has to be read right after the Send it refers to.
int CScanDriver::ReplyCode() const
{
    return m_Driver ? m_Driver->GetStatus().ReplyCode.load() : 0;
}

// Returns 1 when SendCommand succeeds; whether the instrument refused the request is a separate
// question that callers settle with ReplyCode. A null name suppresses the error prompt, as polling
// needs.
int CScanDriver::Send(T2& t2, int procedure, const char* name, const std::string& parameters, int waitSeconds,
                      unsigned title)
{
    const std::string line = Request(procedure, parameters.c_str());
    const char separator = t2.GetModelRecord().CommandSeparator;
    if (t2.SendCommand(line.data(), static_cast<int>(line.size()), separator, waitSeconds, nullptr, CString(),
                       nullptr, 1, nullptr) == 1)
        return 1;
    if (name) {
        CString message;
        message.Format(CLoadStr(kTextSendFailed), CString(name).GetString(), t2.GetLastError());
        ShowPrompt(title, message);
    }
    return 0;
}

// Sends the setup in a fixed order: create, corners, settings, start. The first failure ends it
// with 0 and leaves the state Idle, but the circle stays oriented until RestoreInstrument is
// called.
int CScanDriver::StartScan()
{
    T2* t2 = GetInstrument();
    if (!t2)
        return 0;
    const unsigned title = kTextStartTitle;
    // Set before anything can fail, so that an earlier scan's state does not survive a failed
    // start.
    m_State.store(Idle);
    CScanParameters* p = GetParameters();
    if (!p)
        return 0;
    CString error;
    if (!PrepareInstrument(&error)) {
        ShowScanPrompt(CString(L"Veltrano"), error);
        return 0;
    }
    if (!Send(*t2, kCreateScan, "CreateScan", Integer(p->GetCreateType()) + ",2", kReplySeconds, title))
        return 0;
    if (ReplyCode() == kReplyRefused) {
        ShowPrompt(title, CLoadStr(kTextAreaRefused));
        return 0;
    }
    // One command per corner, with both angles in radians. With no corners nothing is sent here.
    for (int i = 0; i < p->GetCornerCount(); ++i) {
        double hz = 0.0, zenith = 0.0;
        p->GetCornerRadians(i, &hz, &zenith);
        if (!Send(*t2, kAddScanPoint, "AddScanPoint", Printed("%.15f,%.15f", hz, zenith), kReplySeconds, title))
            return 0;
    }
    // Resolutions are kept in degrees and sent in radians: 0.1 goes out as about 0.001745. The
    // chain below stops at the first command that fails, and Send has then already shown the
    // prompt.
    const double toRadians = CScanParameters::kDegreesToRadians;
    if (!Send(*t2, kSetAngleResolution, "SetAngleResolution",
              Printed("%.15f,%.15f", p->GetHzResolution() * toRadians, p->GetVResolution() * toRadians),
              kReplySeconds, title) ||
        !Send(*t2, kSetScanRate, "SetScanRate", Integer(p->GetRateChoice()), kReplySeconds, title) ||
        !Send(*t2, kSetScanMode, "SetScanMode", Integer(p->GetMode()), kReplySeconds, title) ||
        !Send(*t2, kSetStoreSnr, "SetStoreSNR", Integer(p->GetStoreSnr()), kReplySeconds, title) ||
        !Send(*t2, kSetArtifactFilter, "SetArtifactFilter", Integer(p->GetArtifactFilter()), kReplySeconds, title))
        return 0;
    // The limits are sent only when the filter is on, with three decimals: 2.5 and 100 become
    // "2.500,100.000".
    if (p->GetDistanceFilter() == 1 &&
        !Send(*t2, kSetMinMaxDist, "SetMinMaxDist", Printed("%.3f,%.3f", p->GetMinDistance(), p->GetMaxDistance()),
              kReplySeconds, title))
        return 0;
    if (!Send(*t2, kStartScan, "StartScan", std::string(), kReplySeconds, title))
        return 0;
    if (ReplyCode() == kReplyRefused) {
        ShowPrompt(title, CLoadStr(kTextStartRefused));
        return 0;
    }
    // Reached only after the start command was accepted, so neither Scanning nor a start time is
    // recorded for a refused scan.
    m_State.store(Scanning);
    p->SetStartTime(COleDateTime::GetCurrentTime());
    return 1;
}

// Common path of pause, resume and abort. The next state is stored only at the end, so a resume
// refused with code 3 leaves the scan Paused. A refusedText of 0 turns the refusal test off.
int CScanDriver::StateRequest(int procedure, const char* name, int waitSeconds, unsigned title,
                              unsigned refusedText, ScanState next)
{
    T2* t2 = GetInstrument();
    if (!t2 || !Send(*t2, procedure, name, std::string(), waitSeconds, title))
        return 0;
    // Pausing takes whatever the instrument answers; resuming and aborting
    // are refused with code 3.
    if (refusedText && ReplyCode() == kReplyNotNow) {
        ShowPrompt(title, CLoadStr(refusedText));
        return 0;
    }
    m_State.store(next);
    return 1;
}

int CScanDriver::PauseScan()
{
    return StateRequest(kPauseScan, "PauseScan", kReplySeconds, kTextPauseTitle, 0, Paused);
}

int CScanDriver::ResumeScan()
{
    return StateRequest(kResumeScan, "ResumeScan", kReplySeconds, kTextResumeTitle, kTextResumeRefused, Scanning);
}

int CScanDriver::AbortScan()
{
    // Aborting is given 10 seconds to be answered, against 1 for the other commands.
    return StateRequest(kAbortScan, "AbortScan", kAbortSeconds, kTextAbortTitle, kTextAbortRefused, Idle);
}

// The result tells only whether the request went through; the name itself arrives in
// OnFileNameReply.
int CScanDriver::RequestFileName()
{
    T2* t2 = GetInstrument();
    return t2 && Send(*t2, kScanFileName, "GetScanDataFileName", std::string(), kReplySeconds, kTextFileTitle) ? 1
                                                                                                              : 0;
}

// Goes past GetInstrument and passes no name, so a failed poll shows no prompt and just returns 0.
int CScanDriver::PollProgress(T2& driver)
{
    return Send(driver, kScanProgress, nullptr, std::string(), kReplySeconds, 0);
}

// A reply that comes in while no parameters are bound is dropped, here and in the two methods
// below.
void CScanDriver::OnProgressReply(int percent)
{
    if (CScanParameters* p = GetParameters())
        p->SetProgress(percent);
}

void CScanDriver::OnFileNameReply(const CString& name)
{
    if (CScanParameters* p = GetParameters())
        p->SetFileName(name);
}

void CScanDriver::OnCircleOffset(double degrees)
{
    if (CScanParameters* p = GetParameters())
        p->SetHorizontalOffset(degrees);
}

// Returns 1 with the file name as text once the scan is done, otherwise 0 with a status line. It
// is more than a getter: it can set the state to Complete and send the file name request. Scanning
// at 55 gives the progress text; at 100 the state changes and the name is returned.
int CScanDriver::GetStatusText(CString* text)
{
    CScanParameters* p = GetParameters();
    const int progress = p ? p->GetProgress() : 0;
    CString out;
    const int state = m_State.load();
    if (state == Idle) {
        out = CLoadStr(kTextIdle);
    } else if (state == Paused) {
        // The cast makes one test cover both ends of the range: a negative progress becomes a huge
        // unsigned number and is not shown as a percentage.
        out.Format(CLoadStr(kTextPaused), progress);
    } else if (state == Scanning && static_cast<unsigned>(progress) < 100u) {
        out.Format(CLoadStr(kTextScanning), progress);
    } else {
        if (state == Scanning && progress == 100)
            m_State.store(Complete);
        // The request goes out only while the name is still empty, so later refreshes do not
        // repeat it.
        if (p && p->GetFileName(1).IsEmpty())
            RequestFileName();
        if (text)
            *text = p ? p->GetFileName(0) : CString();
        return 1;
    }
    if (text)
        *text = out;
    return 0;
}

// Repeats the check until the instrument is level or the user declines the prompt, which gives
// false. Without tracking or a dialog bar there is nothing to check with, and the result is true.
bool CScanDriver::CheckLevel()
{
    T2* t2 = GetInstrument();
    if (!t2)
        return false;
    CProgressWnd* progress = t2->ShowProgress(0, 4, CLoadStr(kTextInstrument), CString());
    CT2DialogBar* bar = T2BarServices().GetFrameBar();
    bool result = true;
    if (t2->IsTrackingAvailable() == 1 && bar) {
        while (!bar->CheckLevelBeforeMeasuring(progress)) {
            // The progress window is taken down before the prompt and the level dialog. A new one
            // is fetched at the end of the loop, because the old pointer must not be used again.
            t2->HideProgress();
            const CString title = CLoadStr(kTextLevelTitle);
            CPrompt prompt(title, nullptr, kPromptSound, 0);
            if (prompt.Show(CLoadStr(kTextNotLevel), 1, CString()) != 1) {
                result = false;
                break;
            }
            {
                ViewUpdateLock lock;
                CT2LevelDlg dialog(t2);
                t2->SetLevelDialog(&dialog);
                dialog.DoModal();
                // The dialog is a local object, so the driver's pointer to it is cleared before it
                // goes out of scope.
                t2->SetLevelDialog(nullptr);
            }
            progress = t2->ShowProgress(0, 4, CLoadStr(kTextInstrument), CString());
        }
    }
    t2->HideProgress();
    return result;
}

// Adds the direction of a measurement as a corner of the scan area. Returns 0 without parameters
// or instrument or when the corner is refused, otherwise the result of Measure.
int CScanDriver::AddPointFromMeasurement()
{
    CScanParameters* p = GetParameters();
    if (!p)
        return 0;
    T2* t2 = GetInstrument();
    if (!t2)
        return 0;
    Shot shot;
    int status = 2;
    const int result = t2->Measure(&shot, 2, nullptr, &status, 0);
    if (result == 1) {
        CString error;
        // Only the two angles count for a corner, so the distance is passed as unset.
        if (!p->AddCorner(shot.m_HzAngle, shot.m_VAngle, CScanParameters::kUnsetDistance, 0, 0, &error)) {
            ShowScanPrompt(CString(L"Veltrano"), error);
            return 0;
        }
    }
    // The bar is also told of a measurement that failed; result and status tell it which case it
    // has.
    if (CT2DialogBar* bar = T2BarServices().GetFrameBar())
        bar->OnMeasureDone(shot, result, status);
    return result;
}

bool CScanDriver::MeasureDistance(double* distance)
{
    // Set first, so that the caller finds the unset value after any failure. The pointer may be
    // null if only the success matters.
    if (distance)
        *distance = CScanParameters::kUnsetDistance;
    T2* t2 = GetInstrument();
    if (!t2)
        return false;
    if (CTargetCollection* targets = t2->GetTargetCollection())
        targets->SelectFirstOfType(1, 1, t2->GetTargetFamily(), 0.0);
    CProgressWnd* progress = t2->ShowProgress(0, 4, CLoadStr(kTextInstrument), CLoadStr(kTextPleaseWait));
    Shot shot;
    int status = 0;
    const bool measured = t2->Measure(&shot, 1, progress, &status, 0) == 1;
    if (measured && distance)
        *distance = shot.m_SlopeDist;
    // Reached whether or not the measurement succeeded, so the progress window does not stay open.
    t2->HideProgress();
    return measured;
}
