// Area bar (frame mode 25): builds the boundary of the area calculation
// dialog on the map, point by point (typed or picked; an arc by its centre
// or by a point on it, then its end) or segment by segment (straight and
// arc segments of figures picked on the map). It keeps no boundary of its
// own: every step goes into the dialog's list. Done computes the area and
// brings the dialog back.
#pragma once

#include "Btn.h"
#include "EditEx.h"
#include "KWToolbar.h"
#include "Object.h"
#include "Pnt.h"

class CAreaCalcDlg;

class CAreaToolbar : public CKWToolbar, public Object {
    DECLARE_DYNAMIC(CAreaToolbar)
public:
    enum : UINT { IDD = 2696 };
    enum : UINT {
        IDC_POINT = 2654, IDC_VERTEX = 2781, IDC_CENTRE = 2782, IDC_ON_ARC = 2783,
        IDC_REVERSE = 1983, IDC_REMOVE = 1157, IDC_PICK_MODE = 1151,
    };
    enum : UINT {
        IDS_DONE = 20570, IDS_PICK_MODE = 20571, IDS_REMOVE = 20572, IDS_VERTEX = 20573, IDS_ON_ARC = 20574,
        IDS_CENTRE = 20575, IDS_REVERSE = 20576, IDS_PROMPT = 20577, IDS_PENDING = 20578,
        IDS_TO_FIGURES = 20579, IDS_TO_POINTS = 20580,
    };
    enum : int { kFrameMode = 25, kDoneIcon = 594, kPendingBitmap = 1443, kPendingBitmapLegacy = 3176 };

    CAreaToolbar();
    ~CAreaToolbar() override;

    // The start routine (every showing).
    void Start();

    // ---- Steps of the buttons (tests may call them too)
    void OnFinish();
    void OnTogglePickMode();
    void OnRemoveLast();
    void OnReverseLast();
    void SetSegmentType(int type);
    // Enter in the point field: the id's point as if picked.
    void EnterPointId();
    // Gives the point box the keyboard focus when the bar takes points.
    void FocusPointBox();

    int GetPickMode() const { return m_PickMode; }
    int GetSegmentType() const { return m_SegmentType; }
    int IsPending() const { return m_Pending; }
    const Pnt& GetPendingPoint() const { return m_PendingPoint; }
    // The done button's icon: 595 until the boundary has three records, then 594.
    int GetDoneIcon() const { return m_DoneIcon; }
    // Enables and labels the buttons by the dialog's boundary.
    void UpdateCommandStates();

    // Map picks: code 2382 with a stored point (point mode) or a figure
    // node (figure mode).
    int Notify(int code, void* thing, void* extra, int kind) override;

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnCloseTool() override;

private:
    void PointPicked(const Pnt& point);
    void ArmSelection();
    void UpdateControls();
    void DrawPending(int clear);
    CAreaCalcDlg* Dialog() const;

    int m_Initialised = 0;
    int m_PickMode = 0;
    int m_SegmentType = 0;
    int m_Pending = 0;
    Pnt m_PendingPoint;
    int m_PendingKind = 0;
    CString m_PointText;
    int m_DoneIcon = 595;

    CEditEx m_EditPoint;
    CBtn m_Vertex, m_Centre, m_OnArc, m_Reverse, m_Remove, m_PickModeButton, m_Done;
};
