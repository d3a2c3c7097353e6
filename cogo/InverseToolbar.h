// Inverse bar (frame mode 20): the surveyor names a chain of points, typed
// or picked on the map, and the bar computes each step of it, a straight
// between two points or a circular arc given by its centre (clockwise or
// counter-clockwise) or by a point on it: direction, distances, angle
// turned, vertical values, arc values, the running length and, once the
// chain encloses an area, area and perimeter. The last step shows as one
// line on the bar; its report, in metres, international and US survey
// feet, opens in the report window and goes to the project's calculation
// log. The whole chain is computed again from its first point after every
// change. Started from a direction or distance field, the bar hands the
// last straight's direction or distance back to it when it closes.
#pragma once

#include "EditEx.h"
#include "KWToolbar.h"
#include "Object.h"
#include "Pnt.h"

#include <memory>
#include <vector>

class CComboEx;
class CgPoint;
class CStaticEx;

// One step of the chain; the points are the project's stored points.
struct InverseSelect {
    int kind = 0;                // 0 first point; 1 straight; 2 arc about a centre clockwise;
                                 // 3 counter-clockwise; 4 arc through a point
    CgPoint* point = nullptr;    // where the step ends (kind 0: the first point)
    CgPoint* second = nullptr;   // kinds 2, 3: the centre; kind 4: the point on the arc
};

// The values of one straight step of the chain.
struct InverseLineValues {
    double hd = 0.0, dN = 0.0, dE = 0.0, dZ = 0.0;
    double direction = 0.0;      // degrees, with the project's direction convention
    double angleTurned = 0.0;    // degrees, from the previous direction
    int vertical = 0;            // both ends have an elevation
    // Vertical values at a scale: slope distance, zenith angle (unset when
    // the ends have no plan separation and no height difference) and grade
    // (unset when the plan separation is 1 mm or less).
    static double Slope(double hd, double dZ, double scale);
    static double Zenith(double hd, double dZ, double scale);
    static double Grade(double hd, double dZ, double scale);
};

// The values of one arc step.
struct InverseArcValues {
    double chordDirection = 0.0, chord = 0.0, radius = 0.0, arcLength = 0.0, centralAngle = 0.0;
    double angleTurned = 0.0;
    int counterClockwise = 0;
    Pnt centre;
};

class CInverseToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CInverseToolbar)
public:
    enum : UINT { IDD = 2163 };
    enum : UINT {
        IDC_FROM = 2902, IDC_TO = 2903, IDC_THIRD = 1594,
        IDC_FROM_LABEL = 2008, IDC_TO_LABEL = 1882, IDC_THIRD_LABEL = 1880,
        IDC_SEGMENT_MODE = 1044, IDC_METHOD = 1246, IDC_RESULT = 2799, IDC_REPORT = 2815,
    };
    enum : UINT {
        IDS_LINE_SUMMARY = 22474, IDS_ARC_SUMMARY = 22492, IDS_LOG_HEADER = 22477, IDS_TITLE = 22515,
        IDS_GROUND_HEADER = 22516, IDS_SCALED_HEADER = 22517, IDS_CLOSE = 22458,
        IDS_PICK_FROM = 22459, IDS_PICK_TO = 22519, IDS_PICK_CENTRE = 22476, IDS_PICK_ON_ARC = 22461,
        IDS_MODE_LINE = 22454, IDS_MODE_CW = 22457, IDS_MODE_CCW = 22460, IDS_MODE_3PT = 22518,
        IDS_METHOD_CONTINUE = 22456, IDS_METHOD_FIRST = 22455,
        IDS_FROM = 22513, IDS_TO = 22514, IDS_START = 22511, IDS_END = 22512, IDS_CENTRE = 22462, IDS_ON_ARC = 22463,
        IDS_CLOCKWISE = 22480, IDS_COUNTER_CLOCKWISE = 22481,
        IDS_AREA = 22506, IDS_PERIMETER = 22507, IDS_NO_GRADE = 22275,
        // Ours: the grade line when the grade has no value; the result line
        // with the area of a closed chain.
        IDS_GRADE_NONE = 71000, IDS_RESULT_AREA = 71002,
    };
    enum : int { kFrameMode = 20, kReportIcon = 2888, kReportIconDisabled = 3218 };

    CInverseToolbar();
    ~CInverseToolbar() override;

    // The start routine: a given start point becomes the from point and the
    // chain is computed at once; without one the focus goes to the from
    // field.
    void Start(CgPoint* start = nullptr);

    // ---- What the frame and tests read
    CString GetDirectionText() const { return m_DirectionText; }
    CString GetDistanceText() const { return m_DistanceText; }
    double GetLastDirection() const { return m_LastDirection; }
    double GetLastDistance() const { return m_LastDistance; }
    CString GetResultLine() const { return m_ResultText; }
    // Report by length unit family: 1 metres, 2 international feet, 4 US survey feet.
    CString GetReport(int unit) const;
    int GetMethod() const { return m_Method; }
    int GetSegmentMode() const { return m_SegmentMode; }
    int GetChainLength() const { return static_cast<int>(m_Chain.size()); }
    const InverseSelect* GetEntry(int i) const { return m_Chain[static_cast<std::size_t>(i)].get(); }
    CString GetFieldText(int field) const { return field == 0 ? m_FromText : field == 1 ? m_ToText : m_ThirdText; }
    double GetTotal() const { return m_Total; }

    // ---- The bar's steps (controls call them; tests may too)
    void ProcessEntries();
    // Adds a step to the chain (kind 0 starts it again at the point).
    void AppendStep(int kind, CgPoint* point, CgPoint* second);
    // Drops the chain's last step (none when it holds only its first point).
    void RemoveLastStep();
    void Recompute();
    void Draw(int clearOnly);
    void SetMethod(int method);
    void SetSegmentMode(int mode);
    void OnReport();

    // The computations, on points.
    static InverseLineValues LineValues(const Pnt& from, const Pnt& to, double previousDirection);
    static int ArcValues(const Pnt& start, const Pnt& end, const Pnt& third, int kind, double previousDirection,
                         InverseArcValues* out);

    // Map picks: code 2382 with the picked stored point.
    int Notify(int code, void* thing, void* extra, int kind) override;

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnCloseTool() override;

private:
    void ReadControls();
    void WriteControls();
    void UpdateLabels();
    void UpdateReportButton();
    void OnPick(int field);
    void OnEntered(int field);
    void FocusField(UINT id);
    bool Resolve(const CString& text, CgPoint** point, int report) const;
    CString LineInverse(CgPoint* from, CgPoint* to, bool last);
    CString ArcInverse(CgPoint* start, CgPoint* end, CgPoint* third, int kind, bool last);
    CString FormatLineBlock(int unit, double scale, const InverseLineValues& v) const;
    // The area of the closed chain in the project's first area unit; empty
    // when it encloses none.
    CString AreaText() const;
    CString FormatArcBlock(int unit, double scale, const InverseArcValues& v, const CString& startId,
                           const CString& onArcId, const CString& centreId, const CString& endId) const;
    CString FormatAreaBlock(int unit) const;
    void StoreReports(const CString reports[3]);
    void ClearChain();

    std::vector<std::unique_ptr<InverseSelect>> m_Chain;
    CgPoint* m_pFrom = nullptr;
    CgPoint* m_pTo = nullptr;
    CgPoint* m_pThird = nullptr;
    CString m_FromText, m_ToText, m_ThirdText, m_ResultText;
    int m_Method = 1;
    int m_SegmentMode = 1;
    int m_ActiveField = 0;
    CString m_DirectionText, m_DistanceText;
    double m_LastDirection = Pnt::kUnset;
    double m_LastDistance = Pnt::kUnset;
    double m_PreviousDirection = 180.0;
    double m_Total = 0.0;
    // The area of the chain so far (walked by the recomputation).
    int m_AreaReady = 0;
    CString m_Reports[3];
    int m_Initialised = 0;
    int m_Processing = 0;
    int m_Writing = 0;

    CEditEx m_EditFrom, m_EditTo, m_EditThird;
    std::unique_ptr<CComboEx> m_ModeCombo, m_MethodCombo;
    std::unique_ptr<CStaticEx> m_Result;
    CBtn m_ReportButton, m_CloseButton;
};
