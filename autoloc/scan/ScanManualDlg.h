// The scan area step of the scan wizard for the partial dome: the surveyor
// types the limits of the scan, a horizontal range and a zenith range, or
// only the zenith range with the full horizontal circle. The limits are the
// two corners of the scan parameters: corner 1 holds the start direction and
// the first zenith limit, corner 2 the end direction and the second. The
// directions are shown and typed as stored, without the circle offset an
// earlier scan left, so a limit shown and stored again never moves. "Back"
// ends it with 1, "Next" (after the corner checks) with 2.
#pragma once

#include "KWDialog.h"

#include <array>
#include <memory>

class CEditEx;
class CScanParameters;

class CScanManualDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3433, IDD_LANDSCAPE = 63433 };
    enum : int {
        IDC_FULL_CIRCLE = 1401,
        IDC_HZ_START = 744,
        IDC_HZ_END = 747,
        IDC_ZENITH_FIRST = 772,
        IDC_ZENITH_SECOND = 746,
        IDC_HZ_START_CAPTION = 821,
        IDC_HZ_END_CAPTION = 823,
        IDC_INTRO = 3276
    };
    enum : int { ResultBack = 1, ResultNext = 2 };
    // The full horizontal circle: 360 degrees less one minute of arc.
    static constexpr double kFullCircleEnd = 359.983333;

    CScanManualDlg();
    ~CScanManualDlg() override;

    // Without exactly two corners the default donut (0/90, 359.983333/130)
    // is set; then the full-circle rule.
    void SetParameters(CScanParameters* parameters);
    int GetFullCircle() const { return m_FullCircle; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyFullCircle();
    void Refresh();
    bool Store();

    CScanParameters* m_Parameters = nullptr;
    int m_FullCircle = 1;
    std::array<std::unique_ptr<CEditEx>, 4> m_Edits;
};
