// CT2SetAngleDlg: aims a motorised instrument: to the horizontal direction
// and zenith angle typed, by the typed amounts from where it points, a
// quarter turn either way, or over to the other face. Each turn runs behind
// the driver's progress window; a failed turn shows the driver's last error.
#pragma once

#include "KWDialog.h"

#include <memory>

class CBtn;
class CEditEx;
class T2;

class CT2SetAngleDlg : public CKWDialog {
public:
    enum : UINT { IDD = 1945, IDD_LANDSCAPE = 64702 };
    enum : int {
        IDC_HZ = 832, IDC_V = 751,
        IDC_TURN_TO = 973, IDC_TURN_BY = 974, IDC_PLUS_90 = 976, IDC_MINUS_90 = 978, IDC_FACE = 980,
    };
    enum : UINT {
        IDS_PROGRESS_TO = 15792, IDS_PROGRESS_BY = 15793, IDS_PROGRESS_MINUS_90 = 15794,
        IDS_PROGRESS_PLUS_90 = 15795, IDS_PROGRESS_FACE = 15796, IDS_TURN_FAILED = 16126,
        IDS_TITLE = 25649, IDS_TURN_TO = 25651, IDS_TURN_BY = 25652, IDS_PLUS_90 = 25653, IDS_MINUS_90 = 25654,
    };
    static constexpr double kUndefined = -99999999.0;

    CT2SetAngleDlg(T2* driver, CWnd* parent = nullptr);
    ~CT2SetAngleDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;

    double GetHorizontal() const { return m_horizontal; }
    double GetVertical() const { return m_vertical; }

    // The commands of the five buttons; 1 when the instrument turned.
    int TurnToTyped();
    int TurnByTyped();
    int TurnQuarter(int clockwise);
    int ChangeFace();

private:
    void ReadAngle(int id);
    void Refresh();
    CString FormatAngle(double value) const;
    // Runs one turn behind the progress window with the text; a failure
    // shows the driver's error under title 16126.
    int RunTurn(UINT progressText, bool absolute, double hz, double v);

    T2* m_driver;
    double m_horizontal = kUndefined;
    double m_vertical = kUndefined;
    std::unique_ptr<CEditEx> m_editHz, m_editV;
    std::unique_ptr<CBtn> m_buttons[5];
    // Fields typed into since they were last read.
    bool m_editedHz = false, m_editedV = false;
    bool m_showing = false;
};
