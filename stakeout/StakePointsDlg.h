// The stake points dialog: before the stake bar opens, the surveyor confirms
// or changes the design point (typed id, previous, next, nearest, the
// staking list), may move the stake point from it by a direction and a
// horizontal distance, and may type the elevation to stake. OK hands the
// stake point to the point staking bar.
//
// StakePointChoice holds what the dialog decides (no window): the design
// point, the offset and the elevation adjustment, and the stake point that
// follows from them. The adjustment belongs to its design point: a new
// design point starts without one, and a design point without an elevation
// never gets one (an unset elevation is no base for a difference).
#pragma once

#include "KWDialog.h"
#include "Pnt.h"

#include <memory>

class CBtn;
class CEditEx;
class StkManager;

class StakePointChoice {
public:
    // A new design point (or none): the stake point follows it, the
    // elevation adjustment returns to 0; the offset stays.
    void SetDesign(const Pnt& design);
    void ClearDesign();
    void SetOffset(double direction, double distance);
    // The typed elevation of the stake point: the adjustment becomes the
    // difference to the design elevation. Ignored (no adjustment) when the
    // design point or the value has no elevation.
    void SetStakeElevation(double elevation);
    // Everything back to the start: no design point, no offset.
    void Reset();

    const Pnt& Design() const { return m_Design; }
    const Pnt& StakePoint() const { return m_StakePoint; }
    double OffsetDirection() const { return m_OffsetDir; }
    double OffsetDistance() const { return m_OffsetDist; }
    double ElevationAdjustment() const { return m_ElevAdjust; }
    // 1 unless both the distance and the direction are within 0.00001 of 0.
    int HasOffset() const;
    // 1 when the stake point lies away from the design point (more than
    // 0.0000001 in any coordinate): it is then staked as a point of its own.
    int IsMoved() const;

private:
    void Update();

    Pnt m_Design;
    Pnt m_StakePoint;
    double m_OffsetDir = 0.0;
    double m_OffsetDist = 0.0;
    double m_ElevAdjust = 0.0;
};

class CStkPntDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2141, IDD_LANDSCAPE = 2793 };
    enum : int {
        IDC_POINT_ID = 2813,
        IDC_OFFSET_DIR = 1887,
        IDC_OFFSET_DIST = 1238,
        IDC_ELEVATION = 3560,
        IDC_PREVIOUS = 1727,
        IDC_NEXT = 1739,
        IDC_NEAREST = 1151,
        IDC_USE_LIST = 3499,
        IDC_LIST = 1217,
        IDC_SAME_TARGET = 3500,
        IDC_DONT_SHOW = 1401,
        IDC_COORD1 = 2661,
        IDC_COORD2 = 2662,
        IDC_COORD3 = 2663,
        IDC_DESCRIPTION = 2812,
        IDC_LABEL1 = 2727,
        IDC_LABEL2 = 2728,
        IDC_LABEL3 = 2710,
    };
    enum : UINT {
        IDS_TITLE = 24910,
        IDS_OK = 24912,
        IDS_PREVIOUS = 24913,
        IDS_NEXT = 24914,
        IDS_NEAREST = 15505,
        IDS_USE_LIST = 24768,
        IDS_LIST = 16349,
        IDS_SAME_TARGET = 16350,
        IDS_NONE_IN_LIST = 15300,
        IDS_NONE_FOUND = 24920,
    };
    // The frame's command that sets the menu running again.
    static constexpr UINT kResumeMenuCommand = 2589;
    // Kinds of design points (Pnt::m_Stored): computed on a line or a road.
    enum : int { kKindLinePoint = 2, kKindRoadPoint = 3 };

    explicit CStkPntDlg(StkManager* manager, CWnd* parent = nullptr);
    ~CStkPntDlg() override;

    // A point to stake (or none: a kept design point stays). Shows the
    // point with the manager's list and same-target settings.
    void SetPoint(const Pnt* point);
    int HasOffset() const { return m_Choice.HasOffset(); }
    const StakePointChoice& Choice() const { return m_Choice; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The design point was computed on a line (kind 2) or a road (3).
    bool IsComputedDesign() const;
    // OK is offered: a stored point named by the id, or for a computed
    // point any id.
    bool CanStake();
    void Refresh();
    void ReadId();
    void ReadOffset();
    void ReadElevation();
    void Step(bool forward);
    void FindNearest();
    CString Text(int id);
    void SetText(int id, const CString& text);

    StkManager* m_pManager;
    StakePointChoice m_Choice;
    CString m_Id;
    int m_UseList = 0;
    int m_SameTarget = 0;
    std::unique_ptr<CEditEx> m_Edits[4];
    std::unique_ptr<CBtn> m_Buttons[7];
};
