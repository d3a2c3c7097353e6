// The default target heights the total-station driver keeps: for prism
// targets, for reflectorless and tape targets, and the temporary height; for
// instruments without a target family also whether the program applies the
// prism offsets itself. Nothing reaches the driver before OK.
#pragma once

#include "KWDialog.h"

class CTargetHeightDefaults : public CKWDialog {
public:
    enum : UINT { IDD = 3388 };
    enum : int { IDC_PRISM = 744, IDC_REFLECTORLESS = 747, IDC_TEMPORARY = 772, IDC_APPLY_OFFSET = 3300 };
    enum : UINT { IDS_TITLE = 15804, IDS_BAD_HEIGHT = 26563 };

    explicit CTargetHeightDefaults(CWnd* parent = nullptr);
    ~CTargetHeightDefaults() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    double GetPrismHeight() const { return m_Heights[0]; }
    double GetReflectorlessHeight() const { return m_Heights[1]; }
    double GetTemporaryHeight() const { return m_Heights[2]; }

private:
    // Reads field n (0 prism, 1 reflectorless, 2 temporary); false with the
    // parser's reason.
    bool ReadField(int n, CString* error);
    void ShowHeights();

    double m_Heights[3] = {0.0, 0.0, 0.0};
    int m_Valid[3] = {1, 1, 1};
    int m_ApplyOffset = 0;
};
