// The manual observation dialog: the surveyor types the horizontal angle,
// the zenith angle and, where a distance is asked for, the slope distance
// instead of measuring them. The manual instrument's measurement and the
// measuring bar's manual measurement run it. The last entry is remembered
// for the whole run of the program and starts the next one.
//
//     CDlgManualShot dialog(parent);
//     dialog.SetMode(CDlgManualShot::kModeDistance);
//     CDlgManualShot::RememberObservation(last.m_HzAngle, last.m_VAngle, last.m_SlopeDist);
//     if (dialog.DoModal() == IDOK && dialog.GetSlope() != 0.0)
//         use(dialog.GetHz(), dialog.GetV(), dialog.GetSlope());
#pragma once

#include "KWDialog.h"
#include "Shot.h"

#include <memory>

class CEditEx;

class CDlgManualShot : public CKWDialog {
public:
    enum : UINT { IDD = 73, IDD_LANDSCAPE = 730 };
    enum : int { IDC_HZ = 832, IDC_V = 751, IDC_SLOPE = 770, IDC_SLOPE_LABEL = 2404 };
    enum : UINT { IDS_TITLE = 21483, IDS_SLOPE_LABEL = 65280 };
    // 1 angles and slope distance; 2 angles only (no distance); any other
    // mode keeps the remembered distance, which cannot be changed.
    enum : int { kModeDistance = 1, kModeAngles = 2 };

    explicit CDlgManualShot(CWnd* parent = nullptr);
    ~CDlgManualShot() override;

    void SetMode(int mode) { m_Mode = mode; }
    int GetMode() const { return m_Mode; }

    // Offers an observation to start the next entry from; taken only when
    // all three values are set.
    static void RememberObservation(double hz, double v, double slope);
    // The remembered observation (horizontal angle, zenith angle, slope
    // distance).
    static Shot RememberedObservation();
    // Forgets the remembered observation, as at the program's start.
    static void ForgetObservation();

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The entry after OK: horizontal and zenith angle in decimal degrees,
    // slope distance in the project's length unit (unset in angles-only
    // mode).
    double GetHz() const { return m_Hz; }
    double GetV() const { return m_V; }
    double GetSlope() const { return m_Slope; }
    // Copies the three values into the shot (the rest is left as it is).
    void GetShot(Shot* shot) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateDisplay();
    // The box's text into its value; a text that does not read leaves the
    // value as it was.
    void ReadField(int id);

    std::unique_ptr<CEditEx> m_editHz, m_editV, m_editSlope;
    double m_Hz = 0.0;
    double m_V = 90.0;
    double m_Slope = 0.0;
    int m_Mode = kModeDistance;
};
