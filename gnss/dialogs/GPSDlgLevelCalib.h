// The sensor calibrations of a receiver with a tilt sensor, opened from the
// tilt and level dialog. CGPSDlgLevelCalib calibrates the tilt (level)
// sensor or the magnetic sensor: instructions, a countdown for the tilt
// sensor, the start in the receiver, then either the receiver's progress
// once a second or a Finish button, as the driver says. CGPSDlgIMUCalib
// starts and cancels the inertial sensor's calibration and shows the status
// message of the receiver's position record once a second.
#pragma once

#include "KWDialog.h"
#include "StaticEx.h"
#include "WinString.h"

class CProgressCtrl;
class G2Base;

class CGPSDlgLevelCalib : public CKWDialog {
public:
    enum : UINT { IDD = 3468, IDD_LANDSCAPE = 3469 };
    enum : int { IDC_MESSAGE = 2799, IDC_PERCENT = 3726, IDC_PROGRESS = 3470 };
    enum : int { KIND_TILT = 0, KIND_MAGNETIC = 1 };
    enum : int { TIMER_PROGRESS = 1, PROGRESS_MS = 1000, COUNTDOWN_SECONDS = 5 };
    // Ticks a calibration that cannot be cancelled may run without ending.
    enum : int { MAX_UNCANCELLABLE_TICKS = 180, EXTRA_TICKS_AT_100 = 3 };
    enum : UINT {
        IDS_TITLE_TILT = 72763,
        IDS_TITLE_MAGNETIC = 72764,
        IDS_INSTRUCTIONS_TILT = 72765,
        IDS_INSTRUCTIONS_MAGNETIC = 72766,
        IDS_START = 72767,
        IDS_FINISH = 72768,
        IDS_COUNTDOWN = 72769,
        IDS_STARTED = 72770,
        IDS_PERCENT = 72771,
        IDS_START_FAILED = 72772,
        IDS_FINISH_FAILED = 72773,
        IDS_TIMED_OUT = 72774,
        IDS_COMPLETED = 72775,
        IDS_FAILED = 72776,
    };

    explicit CGPSDlgLevelCalib(CWnd* parent = nullptr);
    ~CGPSDlgLevelCalib() override;

    BOOL OnInitDialog() override;
    // Starts the calibration, or finishes a running one the user ends.
    void OnOK() override;
    // Cancels the calibration of this kind in the receiver and ends.
    void OnCancel() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // One progress poll (the timer's tick).
    void OnProgressTick();

    int m_Kind = KIND_TILT;   // set by the opener

    CString GetMessageText() const { return m_Message; }
    int IsTimerRunning() const { return m_Timer; }
    int GetTicks() const { return m_Ticks; }
    int IsUserFinished() const { return m_UserFinishes; }

private:
    G2Base* Driver() const;
    void Start();
    void Finish();
    void ShowMessage(const CString& text);
    void ShowProgress(int percent);
    void StopTimer();
    // A one-button prompt with the dialog's title.
    void Tell(UINT text);
    // Ends the dialog as its cancel path does, without cancelling anything.
    void End();

    CString m_Instructions;
    CString m_Message;
    int m_Timer = 0;
    int m_Ticks = 0;
    int m_TicksAt100 = 0;
    int m_Cancellable = 0;
    int m_UserFinishes = 0;
    int m_Started = 0;
};

class CGPSDlgIMUCalib : public CKWDialog {
public:
    enum : UINT { IDD = 3849, IDD_LANDSCAPE = 3850 };
    enum : int { IDC_STATUS = 2799, IDC_START = 3852, IDC_CANCEL_CALIBRATION = 3853 };
    enum : int { TIMER_STATUS = 1, STATUS_MS = 1000 };
    enum : UINT { IDS_TITLE = 72777 };

    explicit CGPSDlgIMUCalib(CWnd* parent = nullptr);
    ~CGPSDlgIMUCalib() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // Shows the message of the latest snapshot's position record.
    void OnStatusTick();

    CString GetStatusText() const { return m_StatusText; }

private:
    G2Base* Driver() const;

    CStaticEx m_Status;
    CString m_StatusText;
    int m_Timer = 0;
};
