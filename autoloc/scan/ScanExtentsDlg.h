// The scan area step of the scan wizard for every area type but the partial
// dome: the surveyor points the instrument at the corners of the area and
// takes each pointing as a corner (two opposite corners of a rectangle, three
// or more of a polygon, none for the full dome). The page can also switch the
// laser pointer on and clear the corners taken. "Back" ends it with 1, "Next"
// (after the corner checks) with 2.
#pragma once

#include "KWDialog.h"

#include <memory>

class CBtn;
class CScanParameters;

class CScanExtentsDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3336, IDD_LANDSCAPE = 63336 };
    enum : int {
        IDC_TAKE = 1151,
        IDC_CLEAR = 3367,
        IDC_LASER = 2935,
        IDC_HINT = 821,
        IDC_COUNT = 825,
        IDC_UNUSED_A = 1163,
        IDC_UNUSED_B = 3277
    };
    enum : int { ResultBack = 1, ResultNext = 2 };

    CScanExtentsDlg();
    ~CScanExtentsDlg() override;

    // Every visit of the step starts with no corners.
    void SetParameters(CScanParameters* parameters);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Refresh();
    void OnTakeCorner();

    CScanParameters* m_Parameters = nullptr;
    std::unique_ptr<CBtn> m_TakeButton;
    std::unique_ptr<CBtn> m_ClearButton;
    std::unique_ptr<CBtn> m_LaserButton;
};
