// The tilt and level dialog of a receiver with a tilt sensor. Two pages: the
// bubble page shows the live electronic bubble, the buttons of the sensor
// calibrations the driver offers and the date of the last calibration; the
// settings page edits the tilt settings of the active GNSS profile in an
// option tree (tilt mode, compensation, rejection and its limit, magnetic
// declination, magnetic field limit), offering only what the driver reports.
#pragma once

#include "G2LevelCtrl.h"
#include "KWDialog.h"
#include "TiltDialogPause.h"
#include "WinString.h"

#include <memory>

class CWnd;
class COptionTree;
class COptionTreeItem;
class COptionTreeItemCheckBox;
class COptionTreeItemComboBox;
class COptionTreeItemEdit;
class G2Base;
struct structProfileG2;

// Runs the tilt and level dialog modally over parent (the bubble's tap, the
// GNSS task menu, the keyboard shortcut). Nothing opens without a connected
// driver; 0 then, else 1.
int RunTiltLevelDialog(CWnd* parent);

class CGPSDlgLevel : public CKWDialog {
public:
    enum : UINT { IDD = 3041, IDD_LANDSCAPE = 140 };
    enum : int {
        IDC_SETTINGS = 1151,
        IDC_CALIBRATE_LEVEL = 3042,
        IDC_CALIBRATE_MAGNETIC = 3043,
        IDC_CALIBRATE_IMU = 3851,
        IDC_BUBBLE = 2729,
        IDC_DATE = 1769,
        IDC_TREE = 2578,
    };
    enum : int { PAGE_BUBBLE = 0, PAGE_SETTINGS = 1 };
    enum : int { TIMER_BUBBLE = 1, BUBBLE_MS = 200 };
    enum : UINT {
        IDS_TITLE = 16831,
        IDS_FIELD_MAX_REFUSED = 72760,
        IDS_CALIBRATION_DATE = 72761,
        IDS_REJECT_REFUSED = 72762,
    };
    static constexpr double kMaxMagneticField = 70.0;   // mGauss

    explicit CGPSDlgLevel(CWnd* parent = nullptr);
    ~CGPSDlgLevel() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The keyboard's OK: the items into the profile, nothing else.
    void OnOK() override;
    // The bottom button: from the settings page apply, check, save and
    // return to the bubble (or end); from the bubble page end.
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnPaint() override;

    void ShowPage();
    void BuildSettings();
    void UpdateEnabling();
    void ApplySettings();
    // The copy of the driver's latest snapshot handed to the bubble.
    void OnBubbleTick();

    // Date and time as the calibration-date line shows them ("%B %d, %Y",
    // with " %H:%M" unless the time is midnight); empty for a date that is
    // not a calendar date.
    static CString FormatCalibrationDate(int year, int month, int day, int hour, int minute, int second);
    // A rejection limit the bubble can scale by: a finite number above 0.
    static bool IsValidRejectLimit(double degrees);

    struct Items {
        COptionTreeItem* settings = nullptr;
        COptionTreeItemComboBox* mode = nullptr;
        COptionTreeItemCheckBox* compensated = nullptr;
        COptionTreeItemCheckBox* reject = nullptr;
        COptionTreeItemEdit* rejectValue = nullptr;
        COptionTreeItemComboBox* declination = nullptr;
        COptionTreeItemEdit* declinationValue = nullptr;
        COptionTreeItemEdit* fieldMax = nullptr;
    };
    const Items& GetItems() const { return m_Items; }
    COptionTree* Tree() const { return m_pTree.get(); }
    G2LevelCtrl& Bubble() { return m_Bubble; }
    int GetPage() const { return m_Page; }
    int IsBubbleTimerRunning() const { return m_TimerRunning; }

private:
    G2Base* Driver() const;
    structProfileG2* ActiveProfile() const;
    // The driver offers one of the three sensor calibrations.
    int HasCalibrations() const;
    int SupportsImuCalibration() const;
    void StartOrStopTimer();
    // Ends through the base's cancel path with the bubble timer stopped.
    void EndStopped();
    void ShowCalibrationDate();
    void RunCalibration(int id);
    int SelectedMode() const;

    G2LevelCtrl m_Bubble;
    std::unique_ptr<COptionTree> m_pTree;
    Items m_Items;
    int m_ReportsHeading = 0;
    int m_Page = PAGE_BUBBLE;
    int m_TimerRunning = 0;
};
