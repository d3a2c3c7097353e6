// The GNSS offset point dialog: stores points the antenna cannot occupy (a
// tree trunk, a wall corner). The surveyor measures a reachable target with
// the normal GNSS measurement (command 36), types the offset from the target
// to the wanted point as a direction and a horizontal and a vertical
// distance, and stores the offset point through the store-point dialog. The
// direction may instead come from two further GNSS measurements, a start and
// an end point. The dialog stays open after each stored point; Cancel
// closes it.
//
// The GNSS manager creates it for measure command 36, runs it modally and
// deletes it:
//     CGPSOffsetDlg dialog(manager);
//     dialog.DoModal();
#pragma once

#include "G2Data.h"
#include "KWDialog.h"
#include "Pnt.h"
#include "WinString.h"
#include "WinTime.h"

#include <functional>
#include <memory>

class CBtn;
class CEditEx;
class CStaticEx;
class G2;

class CGPSOffsetDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3233, IDD_LANDSCAPE = 3473 };
    enum : int {
        IDC_DIRECTION = 3230,
        IDC_HORIZONTAL = 3231,
        IDC_VERTICAL = 3232,
        IDC_DIRECTION_CAPTION = 3491,
        IDC_HORIZONTAL_CAPTION = 3492,
        IDC_VERTICAL_CAPTION = 3493,
        // Labels and values of the project coordinates 0, 1 and 2.
        IDC_LABEL0 = 3477,
        IDC_LABEL1 = 3476,
        IDC_LABEL2 = 3478,
        IDC_VALUE0 = 3482,
        IDC_VALUE1 = 3481,
        IDC_VALUE2 = 3483,
        IDC_MEASURE = 3475,
        IDC_START_END = 3490,
    };
    enum : UINT {
        IDS_TITLE = 26893,
        IDS_STORE = 16319,
        IDS_CLOSE = 16320,
        IDS_MEASURE = 72700,
        IDS_CHOOSE_START_END = 72701,
        IDS_START_POINT = 72702,
        IDS_END_POINT = 72703,
        IDS_OFFSET_FAILED = 72704,
    };
    enum : int { IDI_MEASURE = 3055 };
    // Which point the last start/end measurement was for.
    enum : int { STATE_START = 0, STATE_END = 1, STATE_NONE = 2 };

    explicit CGPSOffsetDlg(G2* manager, CWnd* parent = nullptr);
    ~CGPSOffsetDlg() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnMeasure();
    void OnStartEndPoints();
    void OnDirectionChanged();
    void OnHorizontalChanged();
    void OnVerticalChanged();

    // The zenith angle of an offset in degrees: 90 less the elevation angle
    // atan2(vertical, horizontal), so a level offset is 90, straight up 0,
    // and an offset of no length 90.
    static double VerticalAngle(double horizontal, double vertical);
    // The azimuth in degrees [0, 360) of an east and north offset.
    static double Azimuth(double east, double north);

    // Runs the measurement of command 36; 1 when the surveyor accepted it.
    // The manager's by default; a unit test hands a finished measurement in.
    std::function<int()> m_MeasureForOffset;

    // State, for the surveyor's view of it and for tests.
    int HasTarget() const { return m_TargetHeld; }
    const Pnt& GetTarget() const { return m_Target; }
    int GetStartEndState() const { return m_StartEndState; }
    double GetDirection() const { return m_Direction; }
    double GetHorizontal() const { return m_Horizontal; }
    double GetVertical() const { return m_Vertical; }
    const G2DataPosGeod& GetStartGeodetic() const { return m_StartGeodetic; }
    const G2DataPosGeod& GetEndGeodetic() const { return m_EndGeodetic; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowMeasuredPoint();
    void UpdateStartEndLabel();
    // The entries: 0 direction, 1 horizontal, 2 vertical distance.
    enum : int { kDirection = 0, kHorizontal = 1, kVertical = 2 };
    double& EntryValue(int which);
    CString FormatEntry(int which);
    void ShowEntry(int which);
    void ReadEntry(int which);
    void SetIfChanged(int id, const CString& text);
    void FillControls();
    // Measures one point with command 36 and copies the manager's result
    // into the out records; 0 when the surveyor did not accept one.
    int MeasureInto(Pnt& point, G2DataStatistics& statistics, G2Data& data, COleDateTime& start, COleDateTime& end,
                    int& postProcessing, int& overridden, int& storeFlags);
    // The offset point in project coordinates and its latitude, longitude
    // and height; 0 after the failure message.
    int ComputeOffsetPoint(Pnt& offsetPoint, G2DataPosGeod& position);

    G2* m_pManager;
    std::unique_ptr<CEditEx> m_Edits[3];
    std::unique_ptr<CBtn> m_MeasureButton;
    std::unique_ptr<CBtn> m_StartEndButton;

    CString m_EntryTexts[3];   // direction, horizontal, vertical
    CString m_LabelTexts[3];
    CString m_ValueTexts[3];
    int m_StartEndState = STATE_NONE;
    double m_Direction = 0.0;     // degrees from north
    double m_Horizontal = 0.0;    // project unit
    double m_Vertical = 0.0;      // project unit, positive up
    int m_TargetHeld = 0;
    Pnt m_Target;
    G2DataStatistics m_TargetStatistics;
    G2Data m_TargetData;
    COleDateTime m_StartTime;
    COleDateTime m_EndTime;
    int m_PostProcessing = 0;
    int m_Overridden = 0;
    int m_StoreFlags = 0;
    int m_Retry = 0;
    G2DataPosGeod m_StartGeodetic;
    G2DataPosGeod m_EndGeodetic;
};
