// The map grid settings dialog (template 715; 63900 on a landscape screen):
// the horizontal reference grid ("xygrid": origin, lengths and intervals in
// project coordinates, kept with the project) and the vertical grid
// ("vertgrid": standing on the line between the two plane points, up to its
// height), how both look, and drawing them into the map scene. The main
// frame holds one for the whole run and runs it modally: 1 OK, 2 Cancel, 3
// the user asked to pick the origin on the map.
//
// Intervals of 0 or less, and grids of more than 1,000 cells along an axis,
// are refused: OK keeps the dialog open with a message, and the grid is not
// drawn.
#pragma once

#include "KWDialog.h"
#include "Pnt.h"

class C3DSettingsDlg : public CKWDialog {
public:
    // A grid value that was never set; an unset origin X means "no grid".
    static constexpr double kGridUnset = -99999999.0;
    static constexpr int kMaxCells = 1000;
    enum : UINT {
        IDD_PORTRAIT = 715,
        IDD_LANDSCAPE = 63900,
        IDC_ORIGIN_X = 2901,
        IDC_ORIGIN_Y = 2900,
        IDC_ORIGIN_Z = 1284,
        IDC_LENGTH_Y = 764,
        IDC_LENGTH_X = 1837,
        IDC_INTERVAL_Y = 791,
        IDC_INTERVAL_X = 782,
        IDC_VERT_HEIGHT = 2659,
        IDC_HORZ_FACES = 1420,
        IDC_VERT_FACES = 1415,
        IDC_VERT_EDGES = 1426,
        IDC_PICK = 1835,
        IDC_DEFAULTS = 1151,
        IDC_HORZ_LABEL = 2661,
        IDC_VERT_LABEL = 2662,
    };
    enum : int { RESULT_PICK = 3 };

    explicit C3DSettingsDlg(CWnd* parent = nullptr);
    ~C3DSettingsDlg() override;

    // Horizontal grid on/off (drawn, or removed); switching it on without an
    // origin takes the scene's extents first. 0 when the grid could not be
    // drawn (no map view, or refused values).
    int ShowHorizontalGrid(int on);
    // Vertical grid on/off between the plane points.
    int ShowVerticalGrid(int on);
    // Origin, lengths and intervals from the scene's extents (five cells
    // each way).
    void SetDefaultsFromExtents();
    // Cells along x and y for the current values; false when an interval is
    // 0 or less, a length is not above 0, or a count exceeds 1,000.
    bool GridCells(int& cellsX, int& cellsY) const;

    // Map grid: origin (X, Y, Z), extent in X and Y, spacing in X and Y.
    double m_GridHorzOriginX = kGridUnset;
    double m_GridHorzOriginY = kGridUnset;
    double m_GridHorzOriginZ = kGridUnset;
    double m_GridHorzLengthX = kGridUnset;
    double m_GridHorzLengthY = kGridUnset;
    double m_GridHorzIntervalX = kGridUnset;
    double m_GridHorzIntervalY = kGridUnset;
    double m_VertHeight = 5.0;
    int m_HorzFaces = 0;
    int m_VertFaces = 1;
    int m_VertEdges = 1;
    int m_HorzShown = 0;
    int m_VertShown = 0;
    // The two plane points of the planar-projection measuring mode. Stand-in
    // for the job information record's plane points until the measuring
    // modes keep them: set by whoever knows them (tests, the 3D bar).
    Pnt m_PlanePoint[2];

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void FillTexts();
    void ReadTexts();
    void ApplyCheck(UINT id);
    double m_Saved[7] = {};
};
