// The area calculation dialog, kept by the application for the run and
// shown without a modal loop. It holds a boundary of straight segments and
// circular arcs, collected on the map by the area bar, and shows its area
// in two units and its perimeter. Its second page adjusts the boundary to
// a target area: one end moves along its segment with the other end fixed
// (a line hinged there), or both ends move with the closing line held to a
// direction; the solved points can be stored as project points with "SP"
// records.
#pragma once

#include "AreaAdjust.h"
#include "Btn.h"
#include "ComboEx.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "Pnt.h"

#include <vector>

class CAreaCalcDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2695, IDD_LANDSCAPE = 2697 };
    enum : int {
        IDC_AREA_PAGE = 1159, IDC_ADJUST_PAGE = 1153,
        IDC_AREA1 = 2766, IDC_AREA2 = 2767, IDC_PERIMETER = 2768,
        IDC_AREA1_LABEL = 2772, IDC_AREA2_LABEL = 2774, IDC_PERIMETER_LABEL = 2775,
        IDC_HINGE = 1424, IDC_DIRECTION_METHOD = 2769,
        IDC_TARGET = 772, IDC_TARGET_UNIT = 2771,
        IDC_FIXED_END = 2779, IDC_FIXED_END_LABEL = 2778,
        IDC_DIRECTION = 1887, IDC_DIRECTION_LABEL = 2777,
        IDC_SOLVE = 2784, IDC_STORE = 1158, IDC_STORE_A = 1151, IDC_STORE_B = 1157,
        IDC_METHOD_LABEL = 2773, IDC_TARGET_LABEL = 2776,
    };
    enum : UINT {
        IDS_TITLE = 20516, IDS_BOUNDARY = 20517, IDS_MAP_VIEW = 20518,
        IDS_AREA_PAGE = 20522, IDS_ADJUST_PAGE = 20523, IDS_SOLVE = 20524, IDS_STORE = 20525,
        IDS_STORE_A = 20526, IDS_STORE_B = 20527, IDS_UNIT_FIRST = 20528,
        IDS_NO_AREA = 20534, IDS_NO_PERIMETER = 20535, IDS_FIX_FIRST = 20536, IDS_FIX_LAST = 20537,
        IDS_FIRST_MARKER = 20538, IDS_LAST_MARKER = 20539, IDS_NEW_MARKER = 20540, IDS_A_MARKER = 20541,
        IDS_B_MARKER = 20542, IDS_NEW_BOUNDARY = 20543, IDS_HINGE_FAILED = 20544, IDS_HINGE_SOLVED = 20545,
        IDS_DIRECTION_FAILED = 20546, IDS_DIRECTION_SOLVED = 20547,
        // Ours: Solve needs a boundary of three records.
        IDS_NEED_THREE = 71001,
    };
    enum : int { kResumeMenuCommand = 2589, kMapViewIcon = 2712, kMapViewIconDisabled = 3199 };

    explicit CAreaCalcDlg(CWnd* parent = nullptr);
    ~CAreaCalcDlg() override;

    // ---- The boundary (the area bar builds it)
    void AddSegment(const Pnt* start, const Pnt* end, const Pnt* middle, int kind);
    void RemoveLast();
    void ReverseLast();
    // The area (quiet: only computed and returned; otherwise shown too).
    double ComputeArea(bool quiet);
    int Count() const { return static_cast<int>(m_Boundary.size()); }
    int HasTwoOrMore() const { return Count() >= 2 ? 1 : 0; }
    int HasAny() const { return Count() > 0 ? 1 : 0; }
    const std::vector<structAreaRec>& GetBoundary() const { return m_Boundary; }
    void ClearBoundary();

    // ---- State
    double GetArea() const { return m_Area; }
    double GetPerimeter() const { return m_Perimeter; }
    int IsAreaComputed() const { return m_AreaComputed; }
    int IsResultValid() const { return m_ResultValid; }
    const Pnt& GetResult1() const { return m_Result1; }
    const Pnt& GetResult2() const { return m_Result2; }
    int GetPage() const { return m_Page; }
    int GetMethod() const { return m_Method; }
    double GetTarget() const { return m_Target; }
    double GetDirection() const { return m_Direction; }

    // ---- Steps of the controls
    void SetPage(int page);
    void SetMethod(int method);
    void OnSolve();
    void OnStoreResult1();
    void OnStoreResult2();
    void DrawBoundary(int clearOnly);
    void UpdateDisplay();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnAreaPage();
    afx_msg void OnAdjustPage();
    afx_msg void OnHingeMethod();
    afx_msg void OnDirectionMethod();
    afx_msg void OnTargetEntered();
    afx_msg void OnDirectionEntered();
    afx_msg void OnSelectionChange();
    afx_msg void OnMapView();
    afx_msg void OnSolveClicked();
    afx_msg void OnStore1Clicked();
    afx_msg void OnStore2Clicked();

private:
    void InvalidateResult();
    void RefillEndCombo();
    void LayoutPage();
    void StoreResult(const Pnt& result);
    int AreaCalcUnit() const;
    // A one-button notice: the text, then the details on the lines below.
    void Notice(UINT text, const CString& details = CString());
    // "North: <n>  East: <e>" of a point in the project's order and units,
    // after the marker's name when one is given.
    CString PlacedAt(const CString& marker, const Pnt& point);

    std::vector<structAreaRec> m_Boundary;
    double m_Area = 0.0;
    double m_Perimeter = 0.0;
    int m_AreaComputed = 0;
    double m_Target = 0.0;
    int m_TargetUnit = 0;
    double m_Direction = 0.0;
    int m_Page = 0;
    int m_Method = 0;
    int m_ResultValid = 0;
    Pnt m_Result1, m_Result2;
    int m_Writing = 0;

    CBtn m_AreaPage, m_AdjustPage, m_Solve, m_Store, m_StoreA, m_StoreB;
    CEditEx m_EditTarget, m_EditDirection;
    CComboEx m_UnitCombo, m_EndCombo;
};
