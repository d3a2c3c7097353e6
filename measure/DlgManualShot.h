// Stand-in: the manual shot dialog of the demo total station, until the
// measurement modes subsystem builds its own. The user types the horizontal
// angle, the zenith angle (both in the project's angle unit) and the slope
// distance (in the project's length unit; empty means none) that the demo
// instrument "measures". OK checks every field and keeps the dialog open,
// with a message, while one does not read.
#pragma once

#include "KWDialog.h"
#include "Shot.h"

#include <memory>

class CEditEx;

class CDlgManualShot : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 63940, IDD_LANDSCAPE = 63941 };
    enum : int { IDC_HZ = 2401, IDC_V = 2402, IDC_SLOPE = 2403, IDC_SLOPE_LABEL = 2404 };
    enum : UINT {
        IDS_TITLE = 63940,
        IDS_SLOPE_LABEL = 63943,
        IDS_BAD_HZ = 63945,
        IDS_BAD_V = 63946,
        IDS_BAD_SLOPE = 63947,
    };

    explicit CDlgManualShot(CWnd* parent = nullptr);
    ~CDlgManualShot() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The typed shot after OK: horizontal and zenith angle in decimal
    // degrees, slope distance in the project's length unit (0 when the
    // field was left empty).
    double GetHz() const { return m_Hz; }
    double GetV() const { return m_V; }
    double GetSlope() const { return m_Slope; }
    // Copies the three values into the shot (the rest is left as it is).
    void GetShot(Shot* shot) const;

    // Reads the three texts; false (with the number of the message naming
    // the field that does not read) when one is not a valid value.
    static bool ReadEntries(const CString& hz, const CString& v, const CString& slope, double* hzOut, double* vOut,
                            double* slopeOut, UINT* messageOut);

private:
    void Complain(UINT message, CEditEx* field);

    std::unique_ptr<CEditEx> m_editHz, m_editV, m_editSlope;
    double m_Hz = 0.0;
    double m_V = 0.0;
    double m_Slope = 0.0;
};
