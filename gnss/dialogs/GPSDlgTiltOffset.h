// The tilt offset dialog: finds the point under a GNSS pole that cannot be
// held plumb. The pole tip stays on the point and the surveyor measures it
// two or three times with the pole leaning in different directions. Each
// measurement (a GNSS point measurement run by the manager, command 38)
// gives the antenna position reduced as for a vertical pole and the pole's
// mean tilt; the tip then lies on a horizontal circle around that position
// with radius height x sin(tilt). Two circles meet in up to two candidates
// (the user picks one); three circles give one point, the mean of the
// crossings of their common chords. The dialog draws the circles and the
// candidates and stores the chosen point with its raw records.
//
// The manager makes the dialog once (command 37) and keeps it; it runs
// without a modal loop and hides while a slot is being measured.
#pragma once

#include "KWDialog.h"
#include "WinGeometry.h"
#include "WinString.h"

#include <memory>

class CBtn;
class CComboEx;
class CEditEx;
class CSurveyUtility;
class G2;
class G2DataStatistics;

class CGPSDlgTiltOffset : public CKWDialog {
public:
    enum : UINT { IDD = 3523, IDD_LANDSCAPE = 3536 };
    enum : int {
        IDC_METHOD = 3524,
        IDC_MEASURE_1 = 3525,   // 3526, 3527: slots 2 and 3
        IDC_RESULT_1 = 3528,    // 3529, 3530
        IDC_PLOT = 3531,
        IDC_STATUS = 1182,
        IDC_CHOOSE_A = 3534,
        IDC_CHOOSE_B = 3535,
    };
    enum : UINT {
        IDS_TITLE = 28434,
        IDS_STORE = 28794,
        IDS_TWO_MEASUREMENTS = 28369,
        IDS_THREE_MEASUREMENTS = 28370,
        IDS_SLOT_1 = 28379,     // 28380, 28381: follow the tilt of slots 2 and 3
        IDS_CHOOSE_CANDIDATE = 23323,
        IDS_NO_SOLUTION = 28358,
        IDS_DISCARD = 23107,
    };
    // The icon of the measure buttons (the GNSS image of the menus).
    enum : int { IDI_MEASURE = 3071 };
    // The manager's command that measures one slot.
    enum : int { kMeasureCommand = 38 };
    static constexpr int kSlots = 3;

    // The manager that measures the slots (null: measuring does nothing).
    explicit CGPSDlgTiltOffset(G2* manager = nullptr, CWnd* parent = nullptr);
    ~CGPSDlgTiltOffset() override;

    // ---- What the manager calls ----
    // Shows the dialog without a modal loop and refreshes it.
    void Show();
    // The result of the running measurement: the current slot takes a copy
    // of the statistics, the antenna height (metres, tip to phase centre)
    // is kept in the project unit; the dialog shows again.
    void AddMeasurement(const G2DataStatistics& statistics, double antennaHeightMetres);

    // ---- The user's commands ----
    // Measures slot 0, 1 or 2: the slot is cleared, the dialog hides and the
    // manager runs command 38.
    void MeasureSlot(int slot);
    void OnMethodChanged();
    void OnChooseA();
    void OnChooseB();
    void OnOK() override;
    void OnCancel() override;

    // ---- The geometry ----
    struct Circle {
        double east = 0.0;
        double north = 0.0;
        double tipElevation = 0.0;
        double radius = 0.0;
    };
    struct Solution {
        int count = 0;   // candidates: 0, 1 or 2
        double eastA = 0.0, northA = 0.0;
        double eastB = 0.0, northB = 0.0;
        double elevation = 0.0;   // mean tip elevation
    };
    // A slot's circle for antenna height h (project unit).
    static Circle CircleOf(const G2DataStatistics& slot, double height);
    // A slot counts once it holds an accepted epoch that carried tilt.
    static int IsMeasured(const G2DataStatistics& slot);
    // The candidates of the measured circles under a method (2 or 3); 1
    // when solved.
    static int SolveCircles(const Circle circles[kSlots], const int measured[kSlots], int method,
                            CSurveyUtility& util, Solution& out);
    // World box of the measured circles, widened 5 % each side and never
    // smaller than kMinimumExtent across; 0 when no slot is measured.
    struct Extent {
        double minEast = 0.0, minNorth = 0.0, maxEast = 0.0, maxNorth = 0.0;
    };
    static constexpr double kMinimumExtent = 0.1;   // project unit
    static int ExtentOf(const Circle circles[kSlots], const int measured[kSlots], int method, Extent& out);
    // One scale for both axes, box centre on the area centre, north up.
    struct PlotTransform {
        double worldEast = 0.0, worldNorth = 0.0;
        double screenX = 0.0, screenY = 0.0;
        double scaleX = 0.0, scaleY = 0.0;
        CPoint ToScreen(double east, double north) const;
    };
    static PlotTransform FitPlot(const Extent& extent, const CRect& area);

    Circle GetSlotCircle(int slot) const;
    int Solve(Solution& out) const;
    int GetExtent(Extent& out) const;

    // ---- State (tests and screenshots read it) ----
    int GetMethod() const { return m_Method; }
    int GetCurrentSlot() const { return m_CurrentSlot; }
    int GetChoiceA() const { return m_ChoiceA; }
    int GetChoiceB() const { return m_ChoiceB; }
    const G2DataStatistics& GetSlot(int slot) const;
    double GetAntennaHeight() const { return m_AntennaHeight; }
    const PlotTransform& GetPlotTransform() const { return m_Plot; }
    CString GetResultText(int slot) const { return m_ResultTexts[slot]; }
    // The plot area in dialog client coordinates.
    CRect GetPlotArea() const;

    void Refresh();
    void ResetAndHide();
    // Draws the plot into a device context whose origin is the dialog's
    // client origin.
    void DrawPlot(CDC* dc);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPaintContent(CDC* pDC) override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnMeasure1();
    afx_msg void OnMeasure2();
    afx_msg void OnMeasure3();

private:
    int MethodSlots() const { return m_Method == 3 ? 3 : 2; }
    void MeasuredFlags(int measured[kSlots]) const;
    // Stores the chosen point through the store-point dialog, then its raw
    // records; 1 when stored.
    int StorePoint(double east, double north, double elevation);

    G2* m_pManager;
    CString m_ResultTexts[kSlots];
    int m_Method = 2;
    int m_CurrentSlot = 0;
    int m_ChoiceA = 0;
    int m_ChoiceB = 0;
    std::unique_ptr<G2DataStatistics> m_Slots[kSlots];
    double m_AntennaHeight = 0.0;
    PlotTransform m_Plot;
    std::unique_ptr<CComboEx> m_MethodList;
    std::unique_ptr<CEditEx> m_Results[kSlots];
    std::unique_ptr<CBtn> m_MeasureButtons[kSlots];
};
