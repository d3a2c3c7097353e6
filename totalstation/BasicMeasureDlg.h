// The basic measuring screen: the live angles of the instrument, the
// distances of its last measurement, the circle reading to set, the laser
// pointer, the target manager and a measure button. New observations arrive
// through the main frame's measure subject ("T2_Measure"), on the
// user-interface thread.
#pragma once

#include "KWDialog.h"
#include "Subject.h"
#include "WinString.h"

#include <memory>

class CBasicMeasure;
class CBasicMeasureDlg;
class CBtn;
class CEditEx;
class CFont;

class CBasicMeasureObserver : public CObserver {
public:
    explicit CBasicMeasureObserver(CBasicMeasureDlg* dialog) : m_Dialog(dialog) {}
    void OnSubjectNotify(CSubject* subject, int code, int value, int extra) override;

private:
    CBasicMeasureDlg* m_Dialog;
};

class CBasicMeasureDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3449, IDD_LANDSCAPE = 3450 };
    enum : int {
        IDC_SET_ANGLE = 1151,
        IDC_LASER = 1157,
        IDC_ANGLE = 744,
        IDC_ANGLE_LABEL = 3301,
        IDC_HZ = 821,
        IDC_V = 823,
        IDC_HD = 825,
        IDC_VD = 3263,
        IDC_SD = 3276,
    };
    enum : UINT {
        IDS_SET_ANGLE = 16210,
        IDS_LASER_ON = 25680,
        IDS_LASER_OFF = 25682,
    };

    CBasicMeasureDlg(CBasicMeasure* holder, CWnd* parent = nullptr);
    ~CBasicMeasureDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Closes the screen (first bottom button).
    void OnOK() override;
    // Measures (second bottom button).
    void OnCancel() override;
    // The window's close request closes the screen (Cancel measures).
    void OnClose() override;

    void Refresh();
    // A new observation: the five value fields, without overwriting a
    // half-typed angle entry.
    void OnMeasureNotify();
    void OnSetAngle();
    void OnLaser();
    void OnMeasure();
    void OnTargetManager();

    double GetLastSetAngle() const { return m_LastSetAngle; }
    CString GetAngleText() const { return m_AngleText; }
    // The prompt of a refused angle; tests read it instead of a modal prompt.
    virtual void ShowPlateAngleError(const CString& text);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CBasicMeasure* m_Holder;
    std::unique_ptr<CBasicMeasureObserver> m_Observer;
    std::unique_ptr<CBtn> m_SetAngleButton;
    std::unique_ptr<CBtn> m_LaserButton;
    std::unique_ptr<CEditEx> m_AngleEdit;
    CString m_AngleText;
    double m_LastSetAngle = 0.0;
    int m_Exchange = 1;
    int m_Busy = 0;
    std::unique_ptr<CFont> m_ValueFont;
    CSubject* m_Subject = nullptr;
};
