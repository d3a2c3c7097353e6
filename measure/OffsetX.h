// Offset intersection bar (frame mode 13): two lines, each through a known
// point in a direction and moved parallel by an offset (positive to the
// right of the direction); the bar draws both and stores their crossing.
#pragma once

#include "EditEx.h"
#include "KWToolbar.h"
#include "Pnt.h"

class CgPoint;

class COffsetX : public CKWToolbar {
    DECLARE_DYNAMIC(COffsetX)
public:
    enum : UINT { IDD = 2057 };
    enum : UINT {
        IDC_PICK1 = 1586, IDC_PICK2 = 1592, IDC_STORE = 1, IDC_CLOSE = 52,
        IDC_ID1 = 2902, IDC_DIR1 = 1587, IDC_OFF1 = 1777, IDC_ID2 = 2903, IDC_DIR2 = 1593, IDC_OFF2 = 1779,
        IDC_POINTS_LABEL = 1991, IDC_DIRECTIONS_LABEL = 1988, IDC_OFFSETS_LABEL = 1989,
    };
    enum : UINT {
        IDS_PICK1 = 23359, IDS_PICK2 = 23360, IDS_STORE = 23361, IDS_CLOSE = 23362,
        IDS_POINTS = 23363, IDS_DIRECTIONS = 23364, IDS_OFFSETS = 23365,
    };
    enum Flag : int { kPoint1, kPoint2, kDir1, kDir2, kOff1, kOff2, kCrossing, kFlags };

    COffsetX();
    ~COffsetX() override;
    void Start();

    // A picked point for line 1 or 2 (none: nothing happens).
    void SetPickedPoint(int line, CgPoint* point);
    // Recomputes the crossing and redraws the lines.
    void UpdateGraphics(int closing = 0);
    int IsSet(Flag flag) const { return m_Valid[flag]; }
    const Pnt& GetCrossing() const { return m_Crossing; }
    // Offers the crossing to the store-point dialog; 1 when stored.
    int Store();

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCloseTool() override;

private:
    void RefreshTexts();
    void Pick(int line);
    void ReadId(int line);
    void ReadValue(UINT id);
    void DrawOffsetLine(const Pnt& p, double direction, double offset, int id);

    CBtn m_Pick1, m_Pick2, m_Store, m_Close;
    CEditEx m_Edits[6];
    Pnt m_Points[2];
    double m_Directions[2] = {Pnt::kUnset, Pnt::kUnset};
    double m_Offsets[2] = {Pnt::kUnset, Pnt::kUnset};
    Pnt m_Crossing;
    int m_Valid[kFlags] = {};
    int m_Created = 0;
};
