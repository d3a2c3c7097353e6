// Traverse and intersection bar (frame mode 9): computes a new point from
// known points without an instrument (a traverse leg, a leg by an angle
// turned from a backsight, and the intersections of a direction with a
// distance, of two directions and of two distances), draws the construction
// and the candidates on the map, stores the chosen point and appends the
// report to the project's calculation log.
#pragma once

#include "ComboEx.h"
#include "EditEx.h"
#include "KWToolbar.h"
#include "Subject.h"
#include "TravIntersectCalc.h"

class CTravIntersect : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CTravIntersect)
public:
    enum : UINT { IDD = 2032 };
    enum : UINT {
        IDC_VALUE2 = 2752, IDC_VALUE1 = 2751, IDC_POINT2 = 2754, IDC_POINT1 = 2753, IDC_VALUE1_LABEL = 2755,
        IDC_VALUE2_LABEL = 2756, IDC_POINT1_LABEL = 2757, IDC_POINT2_LABEL = 2758, IDC_MODE = 2759,
        IDC_STORE = 2837, IDC_REPORT = 2815
    };

    CTravIntersect();
    ~CTravIntersect() override;

    // The frame shows the bar: the points are looked up again and the
    // computation redrawn.
    void OnShow();
    void Start() { OnShow(); }

    // Map picks (2382, a point): the point fills the point box picked for.
    int Notify(int code, void* thing, void* extra, int kind) override;

    // The report of the current computation: form 0 for the screen, 1 for
    // the calculation log.
    CString BuildReport(int form);

    int GetMode() const { return m_In.mode; }
    const travint::Inputs& GetInputs() const { return m_In; }
    const travint::Solution& GetSolution() const { return m_Sol; }
    const Pnt& GetResultPoint() const { return m_Sol.result; }
    const CString& GetReportText() const { return m_ReportText; }

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    void LayoutControls(const CRect& client);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCloseTool() override;

private:
    void OnModeChanged();
    void Reset(int carry);
    void Refresh(int close = 0);
    void Solve();
    void Draw(long sketch);
    void DrawConstruction(long sketch, const Pnt& point, double direction, double distance);
    void PointFocus(int target);
    void PointChanged(int target);
    void ValueChanged(int which);
    void OnStore();
    void OnReport();
    void UpdateButtons();
    void FillCombo();
    CString ValueText(int which) const;

    CComboEx m_ModeCombo;
    CEditEx m_Value1, m_Value2, m_Point1, m_Point2;
    CBtn m_Store, m_Close, m_Report;
    travint::Inputs m_In;
    travint::Solution m_Sol;
    int m_Known1 = 0, m_Known2 = 0;
    int m_PickTarget = 1;
    CString m_ReportText;
    int m_Created = 0;
    int m_Storing = 0;
    int m_FocusPoint1 = 0;   // point 1 takes the focus at the next layout
};
