// Tangent circle bar (frame mode 10): two circles given by their centre
// points and radii, and one of four tangent methods (which side of the line
// from centre 1 to centre 2 each tangent point lies on). The bar computes
// the straight line touching both circles, draws the circles, the two
// tangent points and the line, shows a report and stores either tangent
// point with an "SP" record and an entry in the calculation log.
#pragma once

#include "ComboEx.h"
#include "EditEx.h"
#include "KWToolbar.h"
#include "Object.h"
#include "Pnt.h"

class CTangentCircleToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CTangentCircleToolbar)
public:
    enum : UINT { IDD = 3833 };
    enum : UINT {
        IDC_METHOD = 2759, IDC_CENTRE1 = 2753, IDC_CENTRE2 = 2754, IDC_RADIUS1 = 2751, IDC_RADIUS2 = 2752,
        IDC_CIRCLE1_LABEL = 2757, IDC_CIRCLE2_LABEL = 2758, IDC_RADIUS1_LABEL = 2755, IDC_RADIUS2_LABEL = 2756,
        IDC_STORE1 = 3835, IDC_STORE2 = 3836, IDC_REPORT = 2815,
    };
    // Tangent methods: the side of tangent point 1, then of tangent point 2.
    enum : int { kLeftLeft = 0, kRightRight = 1, kLeftRight = 2, kRightLeft = 3 };
    enum : int { kFrameMode = 10 };

    CTangentCircleToolbar();
    ~CTangentCircleToolbar() override;

    // The frame switched mode 10 on: inputs cleared, the method kept.
    void ShowBar();
    void Start() { ShowBar(); }

    // Map picks (2382 with a stored point) fill the centre being picked.
    int Notify(int code, void* thing, void* extra, int kind) override;
    int OnMapPick(int code, void* thing) { return Notify(code, thing, nullptr, 0); }

    // ---- Geometry (plan coordinates: x easting, y northing)
    // The tangent from two circles by the method; false when there is none
    // (an input unset, one circle inside or touching the other inside, an
    // inner tangent of circles that are not apart, an unknown method).
    // Each tangent point takes its own centre's elevation.
    static bool Solve(int method, Pnt c1, double r1, Pnt c2, double r2, Pnt& t1, Pnt& t2);
    // The two tangent points on the circle (r, centre) seen from p (outside
    // it): right is right of the line centre -> p, left is left of it.
    static void TangentPointsFromPoint(double r, double ce, double cn, double pe, double pn, double& rightE,
                                       double& rightN, double& leftE, double& leftN);
    // The two points at d across a direction t (radians counter-clockwise
    // from east) from (ce, cn): right of the direction, then left.
    static void OffsetAcrossDirection(double d, double ce, double cn, double t, double& rightE, double& rightN,
                                      double& leftE, double& leftN);

    // ---- State (tests and the frame read it)
    int GetMethod() const { return m_Method; }
    void SetMethod(int method);
    int IsSolved() const { return m_Solved; }
    int IsStored(int which) const { return which == 1 ? m_Stored1 : m_Stored2; }
    const Pnt& GetTangent(int which) const { return which == 1 ? m_Tangent1 : m_Tangent2; }
    const Pnt& GetCentre(int which) const { return which == 1 ? m_Centre1 : m_Centre2; }
    double GetRadius(int which) const { return which == 1 ? m_Radius1 : m_Radius2; }
    const CString& GetReport() const { return m_Report; }
    const CString& GetLogText(int which) const { return which == 1 ? m_Log1 : m_Log2; }

    // The button handlers (taps reach them through the commands).
    void OnStoreTangent(int which);
    void OnShowReport();

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCloseTool() override;

private:
    void Refresh(int closing);
    void ResetInputs();
    void BuildReport();
    void OnCentreEntered(int which);
    void OnRadiusEntered(int which);
    void OnPickCentre(int which);
    void UpdateButtons();
    void EnableKeepingFocus(CWnd& button, BOOL enable);
    CString FieldText(UINT id) const;

    CComboEx m_MethodCombo;
    CEditEx m_EditCentre1, m_EditCentre2, m_EditRadius1, m_EditRadius2;
    CBtn m_Store1, m_Store2, m_Close, m_ReportButton;
    Pnt m_Centre1, m_Centre2, m_Tangent1, m_Tangent2;
    int m_Set1 = 0, m_Set2 = 0;
    double m_Radius1 = Pnt::kUnset, m_Radius2 = Pnt::kUnset;
    int m_Method = kLeftLeft;
    int m_Solved = 0, m_Stored1 = 0, m_Stored2 = 0;
    int m_PickMode = 0;
    int m_Busy1 = 0, m_Busy2 = 0;
    CString m_Report, m_Log1, m_Log2;
    int m_Initialised = 0;    // ShowBar has run once
    int m_Created = 0;
    int m_FirstSizing = 1;
    int m_ExtraRow = 0;
    int m_Writing = 0;        // the bar writes its fields: their notifications are its own
};
