// Drawing bar (frame mode 18): draws on the map by coordinate geometry from
// a current point A. Modes 0 and 2 draw a straight course by direction and
// distance, modes 1 and 3 a circular arc by start direction, radius and a
// delta, an arc length or a chord; each step stores the new end (and the
// arc's centre) as project points, writes an "OB" record from A to the end
// and, in modes 0 and 1, extends the current figure. Mode 4 joins existing
// points A and B (and C) by a line, an arc about a centre, an arc through a
// point or a spline. Every step can be undone back to the bar's opening.
// A laser distance meter connected to the driver stores a step per measured
// distance; a direction it sends becomes the drawing direction.
#pragma once

#include "EditEx.h"
#include "KWToolbar.h"
#include "Pnt.h"
#include "Object.h"

#include <memory>
#include <vector>

class CComboEx;
class CgPoint;
class FigInfo;
struct SegmentPnt;

// One step of the bar, newest last in the bar's undo list.
struct DrawUndo {
    int kind = 0;               // mode of the step (4 also for a step that ended on a stored point)
    double direction = 0.0;     // the direction before the step
    CString startId;
    CString endId;              // point the step stored as its end (empty for connect steps)
    CString centreId;           // arc centre the step stored (empty otherwise)
    SegmentPnt* lastSegment = nullptr;   // last node before the step's linework; null: none
};

class CDrawToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CDrawToolbar)
public:
    enum : UINT { IDD = 2902 };
    enum : UINT {
        IDC_POINT_A = 2939, IDC_POINT_LABEL = 2938, IDC_MODE_LABEL = 2940, IDC_MODE = 2779,
        IDC_DISTANCE = 1238, IDC_DIRECTION = 1887, IDC_DISTANCE_LABEL = 2709, IDC_DIRECTION_LABEL = 2708,
        IDC_TURN_LEFT = 1153, IDC_TURN_RIGHT = 2935, IDC_SNAP = 2802,
        IDC_START_DIRECTION = 2945, IDC_RADIUS = 752, IDC_CURVE_KIND = 2803, IDC_CURVE_VALUE = 2943,
        IDC_START_DIRECTION_LABEL = 2941, IDC_RADIUS_LABEL = 2944, IDC_CLOCKWISE = 2937, IDC_COUNTER_CLOCKWISE = 1154,
        IDC_CONNECT_TYPE = 2804, IDC_POINT_B = 2947, IDC_POINT_C = 2949, IDC_CONNECT_LABEL = 2942,
        IDC_POINT_B_LABEL = 2946, IDC_POINT_C_LABEL = 2948,
        IDC_STORE = 2837, IDC_STORE_DIALOG = 2936, IDC_UNDO = 28,
    };
    enum : UINT {
        IDS_MODE_FIRST = 32001,        // 32001-32005 the modes
        IDS_DELTA = 32006, IDS_CHORD = 32007, IDS_LENGTH = 32008,
        IDS_CONNECT_FIRST = 32009,     // 32009-32013 the connect types
        IDS_PICK_A = 32014, IDS_C_NONE = 32015, IDS_C_CENTRE = 32016, IDS_C_ON_ARC = 32017,
        IDS_PICK_B = 32018, IDS_PICK_CENTRE = 32019, IDS_PICK_ON_ARC = 32020,
        IDS_CENTRE_TITLE = 32021, IDS_END_TITLE = 32022, IDS_C_CENTRE_SHORT = 32024, IDS_CONNECT_SHORT = 32025,
        IDS_REUSE_TITLE = 32026, IDS_REUSE_CENTRE = 32027, IDS_REUSE_END = 32028,
        IDS_HUD_RADIUS = 15276, IDS_HUD_PICK_SPLINE_B = 15277, IDS_HUD_DISTANCE = 15279, IDS_HUD_DIRECTION = 15280,
        IDS_HUD_MODE = 15281, IDS_HUD_SNAP = 15282, IDS_HUD_CURVE_KIND = 15283, IDS_HUD_CONNECT = 15284,
        IDS_HUD_START_DIRECTION = 15285, IDS_HUD_DELTA = 15286, IDS_HUD_LENGTH = 15287, IDS_HUD_CHORD = 15288,
        IDS_NEGATIVE_DISTANCE = 15496, IDS_NEGATIVE_TITLE = 15498,
    };
    // The frame's mode of this bar.
    enum : int { kFrameMode = 18 };

    CDrawToolbar();
    ~CDrawToolbar() override;

    // The frame's show operation: Start opens the bar at a point (or none),
    // Close(1) after the frame hid it (preview cleared, undo list freed).
    void Start(CgPoint* point, FigInfo* figure);
    void Close(int hide);
    // Opens the bar at a start point (or none) or continuing a figure (or
    // none); every show. 1.
    int Begin(const CgPoint* start, FigInfo* figure);

    // ---- The steps (buttons and the laser meter call these)
    void Store();
    void StoreWithDialog();
    void Undo();
    // Turns the direction by the snap angle: -1 left, +1 right.
    void Turn(int sense);
    // Mode 4: adds the connection of A and B (and C); 1 when added.
    int ConnectPoints();

    // ---- State (tests and the frame read it)
    int GetDrawMode() const { return m_Mode; }
    void SetDrawMode(int mode);
    void SetCurveKind(int kind);
    void SetConnectType(int type);
    int GetConnectType() const { return m_ConnectType; }
    int GetCurveKind() const { return m_CurveKind; }
    int GetRotation() const { return m_Rotation; }
    double GetDirection() const { return m_Direction; }
    double GetDistance() const { return m_Distance; }
    double GetRadius() const { return m_Radius; }
    double GetCurveValue() const { return m_CurveValue; }
    double GetSnapAngle() const { return m_SnapAngle; }
    CString GetPointA() const { return m_PointA; }
    CString GetPointB() const { return m_PointB; }
    CString GetPointC() const { return m_PointC; }
    int IsPreviewValid() const { return m_PreviewValid; }
    const Pnt& GetPreviewEnd() const { return m_PreviewEnd; }
    const Pnt& GetPreviewCentre() const { return m_PreviewCentre; }
    FigInfo* GetCurrentFigure() const { return m_pCurrentFigure; }
    std::size_t GetUndoCount() const { return m_Undo.size(); }
    const DrawUndo* GetLastUndo() const { return m_Undo.empty() ? nullptr : m_Undo.back().get(); }

    // Computes the step from a point: the end, the direction at the end and
    // (arcs) the centre. 0 when the values give no step (mode 4 computes
    // nothing).
    int ComputeEndPoint(const Pnt& from, Pnt& end, double& endDirection, Pnt& centre) const;

    // Map picks (2382 with a stored point) fill the field being picked.
    int Notify(int code, void* thing, void* extra, int kind) override;
    // The laser meter's "T2_Message" (wParam 0 a distance, 1 a direction).
    LRESULT OnLaserReading(WPARAM what);

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCloseTool() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void InitControls();
    void RefreshFields();
    void DrawPreview();
    // Ends a pick of the bar and the map tool (the frame's common reset).
    void ResetMapTool();
    void UpdatePrompt(UINT focusId);
    void UpdateButtons();
    void ShowGroups();
    void ReadValue(UINT id, int report);
    void OnPointLeft(UINT id);
    void StartPick(int state);
    // The map prompt's text for the control with the focus (0: by the pick).
    UINT PromptFor(UINT focusId) const;
    void FocusConnectField();
    // A stored point within 1 mm of the point: its data replace the point
    // (asking the question first when one is given); 1 when reused.
    int UseExistingPointAt(Pnt& point, UINT question);
    // Stores a new point under the next point id; 1 when stored.
    int StoreNewPoint(Pnt& point);
    // 0 while inspection is on and no event (or no library code) is chosen.
    static int InspectionAllowsNodes();
    SegmentPnt* AddStepToFigure(const Pnt& start, const Pnt& end, const Pnt* middle, int arcSense, int spline);
    void PushUndo(int kind, double direction, const CString& startId, const CString& endId, const CString& centreId,
                  SegmentPnt* last);
    // After a step: A moves to the end, the direction follows the step.
    void FinishStep(const Pnt& end, double endDirection);
    void WriteObservation(const Pnt& start, Pnt& end);
    void DeleteStoredPoint(const CString& id);
    void RegisterLaser(int on);
    int IsFigureAlive(const FigInfo* figure) const;
    int IsNodeAlive(const SegmentPnt* node) const;
    CString FieldText(UINT id) const;
    void SetFieldText(UINT id, const CString& text);
    CgPoint* Lookup(const CString& id) const;
    int ComboMode() const;

    int m_Mode = 4;
    int m_CurveKind = 0;
    int m_Rotation = 0;
    int m_ConnectType = 0;
    int m_PickState = 0;
    CString m_PointA, m_PointB, m_PointC;
    double m_Direction = 0.0;
    double m_Distance = 0.0;
    double m_SnapAngle = 90.0;
    double m_Radius = 0.0;
    double m_CurveValue = 90.0;
    double m_EndDirection = 0.0;
    Pnt m_PreviewEnd, m_PreviewCentre;
    int m_PreviewValid = 0;
    FigInfo* m_pCurrentFigure = nullptr;
    std::vector<std::unique_ptr<DrawUndo>> m_Undo;
    int m_Initialised = 0;
    int m_Refreshing = 0;
    HWND m_LaserWindow = nullptr;

    CEditEx m_EditA, m_EditB, m_EditC, m_EditDistance, m_EditDirection, m_EditStartDirection, m_EditRadius,
        m_EditCurveValue;
    std::unique_ptr<CComboEx> m_ModeCombo, m_SnapCombo, m_CurveKindCombo, m_ConnectCombo;
    CBtn m_TurnLeft, m_TurnRight, m_Clockwise, m_CounterClockwise, m_StoreButton, m_StoreDialogButton, m_UndoButton,
        m_CloseButton;
};
