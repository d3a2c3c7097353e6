// The angle offset and remote height dialog of the measuring bar's modes 6
// and 7. The surveyor takes an angles-only observation of the wanted point
// (slot 0) and a full observation of a prism beside it (angle offset) or
// on the same vertical (remote height) (slot 1); with both taken the
// dialog shows the derived point's result and stores it. The traverse
// controller keeps one dialog and runs it modally at each step: OK means
// "observe" (the bar then measures the slot's kind), Cancel leaves the
// mode.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"
#include "Shot.h"
#include "WinString.h"

#include <memory>

class CBtn;

class CAngleOffsetDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2657, IDD_LANDSCAPE = 26570 };
    enum : int {
        IDC_FIRST = 1151,
        IDC_SECOND = 1157,
        IDC_STORE = 2837,
        IDC_RESULT = 2799,
        IDC_GRID = 1150,
    };
    enum : UINT {
        IDS_TITLE_OFFSET = 20287,
        IDS_TITLE_HEIGHT = 20288,
        IDS_ROW_HZ = 20293,
        IDS_ROW_V = 20294,
        IDS_ROW_SD = 20295,
        IDS_ROW_HT = 20296,
        IDS_ROW_HI = 20297,
        IDS_COLUMN_OFFSET = 20298,
        IDS_COLUMN_HEIGHT = 20299,
        IDS_COLUMN_PRISM = 20300,
        IDS_INCOMPLETE = 20301,
        IDS_PROMPT_POINT_OFFSET = 20303,
        IDS_PROMPT_POINT_HEIGHT = 20304,
        IDS_PROMPT_PRISM = 20305,
        IDS_RESULT_OFFSET = 20306,
        IDS_RESULT_HEIGHT = 20307,
    };
    enum : int { kAngleOffset = 0, kRemoteHeight = 1 };
    // The bar's measure kinds the dialog asks for before each observation.
    enum : int { kKindAnglesOnly = 17, kKindFull = 24 };

    explicit CAngleOffsetDlg(CWnd* parent = nullptr);
    ~CAngleOffsetDlg() override;

    // The controller's step: the mode (0 angle offset, 1 remote height);
    // reset 1 clears both slots; otherwise a given shot fills the current
    // slot with the instrument height in force.
    virtual void Prepare(const Shot* shot, int mode, int reset);
    void SetObservation(const Shot* shot, int mode, int reset) { Prepare(shot, mode, reset); }

    BOOL OnInitDialog() override;
    void OnMeasureFirst();
    void OnMeasureSecond();
    void OnStore();
    void UpdateDisplay();

    // The shot stored for the pair (slot 0 angles-only, slot 1 the prism):
    // angle offset takes slot 0's direction and slot 1's slope distance
    // divided by the cosine of the angle between the two directions (kept
    // when that cosine is 0); remote height takes slot 0's zenith angle,
    // the prism's horizontal distance brought to it and target height 0.
    // False when a slot is incomplete or, for remote height, slot 0 looks
    // straight up or down (no horizontal distance can reach that point).
    static bool DerivedShot(const Shot& first, const Shot& second, int mode, Shot* derived);
    // The result shown: the distance from the prism to the derived point
    // (angle offset) or the derived point's elevation above the prism's
    // point (remote height), both from the same station.
    static double ResultValue(const Shot& prism, const Shot& derived, int mode);
    static bool IsComplete(const Shot& shot);

    int GetMode() const { return m_Mode; }
    int GetCurrentSlot() const { return m_Current; }
    const Shot& GetSlot(int i) const { return m_Slots[i]; }
    CString GetResultText() const { return m_Result; }
    CGridCtrl& GetGrid() { return m_Grid; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Observe(int slot, int kind, UINT prompt);

    std::unique_ptr<CBtn> m_Buttons[3];
    CGridCtrl m_Grid;
    CString m_Result;
    int m_Mode = kAngleOffset;
    Shot m_Slots[2];
    double m_InstrumentHeights[2] = {0.0, 0.0};
    int m_Current = 0;
};
