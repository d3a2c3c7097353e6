// The scan control page: the surveyor starts the scan (after the level
// check), pauses, resumes or aborts it and watches its progress in the status
// line. The page redraws itself on every progress notification of the main
// frame; when the instrument reports 100 % it stamps the end time, restores
// the instrument's circle and closes with result 0. "Back" (result 1) is
// offered only while no scan runs; while a scan runs or is paused the keys
// that would end the page are ignored, since closing restores the circle
// under the running scan.
#pragma once

#include "KWDialog.h"
#include "Subject.h"

#include <memory>

class CBtn;
class CScanControlDlg;
class CScanDriver;
class CScanParameters;

// Carries each progress notification of the main frame to the bound page.
class CScanProgressObserver : public CObserver {
public:
    void SetDialog(CScanControlDlg* dialog) { m_Dialog = dialog; }
    void OnSubjectNotify(CSubject* subject, int code, int value, int extra) override;
    void Update();

private:
    CScanControlDlg* m_Dialog = nullptr;
};

class CScanControlDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3337, IDD_LANDSCAPE = 63337 };
    enum : int { IDC_STATUS = 821, IDC_START = 1151, IDC_ABORT = 1157, IDC_PAUSE = 1158 };

    // The page of the scan driver; null takes the application's driver's.
    explicit CScanControlDlg(CScanDriver* driver = nullptr);
    ~CScanControlDlg() override;

    // Binds the parameters to the driver, which returns to Idle.
    void SetParameters(CScanParameters* parameters);
    CScanDriver* GetScanDriver() const { return m_Driver; }
    // Refreshes the page from the driver's state; at completion it closes
    // the page with result 0.
    void UpdateStatus();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnStart();
    void OnAbort();
    void OnPause();
    // While a scan runs or is paused the page stays.
    bool ScanUnderWay() const;

    CScanDriver* m_Driver = nullptr;
    std::unique_ptr<CBtn> m_StartButton;
    std::unique_ptr<CBtn> m_AbortButton;
    std::unique_ptr<CBtn> m_PauseButton;
    std::unique_ptr<CScanProgressObserver> m_Observer;
    CSubject* m_Subject = nullptr;
};
