// The four line measuring modes: a new point from a line given by two
// measured points and a sight along a direction (line angle offset, bar
// mode 13), typed offsets (line distance offset, 14), a second line
// (two-line intersection, 12) or a third point measured, typed or picked
// (line perpendicular point, 15).
//
// Each dialog is a review page the traverse controller shows between shots:
// a grid lists the shots taken so far, OK puts the next shot's prompt on
// the map and closes the page so that the bar measures, and Store (enabled
// once every slot is complete) computes the point, stores it through the
// store-point dialog and writes the raw comment block. The controller makes
// each dialog once and keeps it, so the slots survive between runs until a
// reset (the mode's start, Cancel or a store).
#pragma once

#include "KWDialog.h"
#include "LineModeGeometry.h"
#include "Pnt.h"
#include "Shot.h"

#include <memory>
#include <vector>

class CBtn;
class CgPoint;
class CGridCtrl;
class CTDSRaw;

class CLineModeDlg : public CKWDialog {
public:
    enum : int { IDC_GRID = 1150, IDC_INSTRUCTION = 2653, IDC_STORE = 2624 };
    enum : int { kColumns = 6, kMaxSlots = 4 };

    // What tells the four modes apart (text ids, slot count, prompts).
    struct Spec {
        int barMode;
        UINT portraitTemplate;
        UINT landscapeTemplate;
        int slots;
        int nextAfterReset;
        UINT title, okLabel, storeLabel;
        const wchar_t* helpPage;
        UINT firstHeader;            // the six column headers follow on
        UINT rowLabels[kMaxSlots];
        UINT promptPrefix;
        UINT prompts[kMaxSlots];
        UINT storeHeader;
        UINT failureMessage;         // 0: the mode cannot fail
    };

    CLineModeDlg(const Spec& spec, CWnd* parent);
    ~CLineModeDlg() override;

    // reset 1 empties the slots; otherwise a shot goes into the next slot,
    // and no shot steps the next slot back (the following grid fill moves
    // it on again, so a page reopened without a shot selects the same row).
    virtual void SetShot(const Shot* shot, int reset);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Refreshes the grid, selects the next slot's row and enables Store.
    virtual void FillGrid();
    // Computes, stores and records the point (Store).
    void OnStore();

    // Test access.
    int GetNextSlot() const { return m_Next; }
    const Shot& GetSlotShot(int slot) const { return m_Shots[slot]; }
    const Pnt& GetSlotPoint(int slot) const { return m_Points[slot]; }
    CGridCtrl* GetGrid() const { return m_Grid.get(); }
    const Spec& GetSpec() const { return m_Spec; }
    // Picks the slot of a data row (rows 1 and on); the header row and
    // rows outside the slots change nothing.
    void OnGridClick(int row);
    // The point Store would compute; false when the lines do not meet (or
    // the mode's message applies). Public for the tests.
    virtual bool ComputePoint(Pnt& out) = 0;
    // Draws the markers and dashed lines of the measured line points on
    // the map.
    void DrawLinePoints();

protected:
    // Whether the slot's shot counts as complete, and whether the grid
    // shows it.
    virtual bool IsComplete(int slot) const;
    virtual bool IsShown(int slot) const { return IsComplete(slot); }
    // Whether an arriving shot gets its observed point computed.
    virtual bool ComputesPoint(int slot) const { (void)slot; return true; }
    // Clears a slot's unset marks after a shot without angles.
    virtual void ClearBadShot(Shot& shot) const { shot.m_SlopeDist = Pnt::kUnset; }
    virtual void ClearSlot(Shot& shot) const { shot.m_SlopeDist = Pnt::kUnset; }
    // The perpendicular point advances on each shot; the others on a fill.
    virtual bool AdvancesOnShot() const { return false; }
    // The per-slot comments and any comments of the mode.
    virtual void WriteComments(CTDSRaw& raw) = 0;
    // The slots that are points of lines, as pairs (first, second).
    virtual int LineCount() const { return 1; }
    virtual void OnReset() {}
    // Extra controls of the page (sign buttons, the third point's edit).
    virtual void InitExtraControls() {}
    virtual void ExtraComplete(int& complete) const { (void)complete; }
    // The comment line of a measured slot: "HI..,HR..,AR..,ZE..,SD..,--label".
    CString MeasuredComment(CTDSRaw& raw, int slot, const CString& label) const;
    // The current setup's station, and a circle reading as an azimuth.
    static const Pnt* StationPoint();
    static double SightAzimuth(double reading);

    Spec m_Spec;
    Shot m_Shots[kMaxSlots];
    Pnt m_Points[kMaxSlots];
    double m_InstrumentHeights[kMaxSlots] = {0, 0, 0, 0};
    int m_Next = 0;
    std::unique_ptr<CGridCtrl> m_Grid;
};

// Bar mode 13: two points of the line and an angles-only sight to the point.
class CLineAngOffsetDlg : public CLineModeDlg {
public:
    enum : UINT { IDD = 2655, IDD_LANDSCAPE = 62870 };
    explicit CLineAngOffsetDlg(CWnd* parent = nullptr);
    bool ComputePoint(Pnt& out) override;
    void OnOK() override;

protected:
    bool IsComplete(int slot) const override;
    bool ComputesPoint(int slot) const override { return slot < 2; }
    void ClearBadShot(Shot& shot) const override;
    void ClearSlot(Shot& shot) const override;
    void WriteComments(CTDSRaw& raw) override;
};

// Bar mode 14: two points of the line and typed offsets along, across and
// up from it.
class CLineDistOffsetDlg : public CLineModeDlg {
public:
    enum : UINT { IDD = 2654, IDD_LANDSCAPE = 62871 };
    enum : int {
        IDC_ALONG = 746, IDC_ACROSS = 745, IDC_VERTICAL = 1284,
        IDC_ALONG_SIGN = 1153, IDC_ACROSS_SIGN = 1152, IDC_VERTICAL_SIGN = 1151,
    };
    explicit CLineDistOffsetDlg(CWnd* parent = nullptr);
    ~CLineDistOffsetDlg() override;
    bool ComputePoint(Pnt& out) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnAlongChanged() { TakeDistance(IDC_ALONG, m_Offsets.along); }
    void OnAcrossChanged() { TakeDistance(IDC_ACROSS, m_Offsets.across); }
    void OnVerticalChanged() { TakeDistance(IDC_VERTICAL, m_Offsets.vertical); }
    void OnToggleAlong() { Toggle(m_Offsets.alongSign); }
    void OnToggleAcross() { Toggle(m_Offsets.acrossSign); }
    void OnToggleVertical() { Toggle(m_Offsets.verticalSign); }
    const linemode::LineOffsets& GetOffsets() const { return m_Offsets; }

protected:
    void WriteComments(CTDSRaw& raw) override;
    void OnReset() override { m_Offsets = linemode::LineOffsets(); }
    void InitExtraControls() override;
    void FillGrid() override;

private:
    void TakeDistance(int id, double& value);
    void Toggle(double& sign);
    void RefreshFields();

    linemode::LineOffsets m_Offsets;
    std::unique_ptr<CBtn> m_SignButtons[3];
};

// Bar mode 12: two points of each of two lines.
class CLineIntersectDlg : public CLineModeDlg {
public:
    enum : UINT { IDD = 2652, IDD_LANDSCAPE = 62872 };
    explicit CLineIntersectDlg(CWnd* parent = nullptr);
    bool ComputePoint(Pnt& out) override;

protected:
    int LineCount() const override { return 2; }
    void WriteComments(CTDSRaw& raw) override;
};

// Bar mode 15: two points of the line and a third point, measured, typed
// or picked on the map, dropped onto it. Ends with 3 to pick the point.
class CLinePerpPntDlg : public CLineModeDlg {
public:
    enum : UINT { IDD = 2656, IDD_LANDSCAPE = 62873 };
    enum : int { IDC_POINT_ID = 2654, IDC_PICK = 1151, kAnswerPick = 3 };
    explicit CLinePerpPntDlg(CWnd* parent = nullptr);
    ~CLinePerpPntDlg() override;
    using CLineModeDlg::SetShot;
    // A shot, or the third point chosen from the project (shot absent).
    void SetShot(const Shot* shot, CgPoint* point, int reset);
    void SetShot(const Shot* shot, int reset) override { SetShot(shot, nullptr, reset); }
    bool ComputePoint(Pnt& out) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPointIdChanged();
    void OnPickPoint();

protected:
    bool IsComplete(int slot) const override;
    void ClearBadShot(Shot& shot) const override;
    void ClearSlot(Shot& shot) const override;
    bool AdvancesOnShot() const override { return true; }
    void WriteComments(CTDSRaw& raw) override;
    void InitExtraControls() override;
    void ExtraComplete(int& complete) const override;
    void FillGrid() override;

private:
    std::unique_ptr<CBtn> m_PickButton;
};
