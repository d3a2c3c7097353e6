// The vertical profile editor: one vertical profile of a road as a list of
// vertical intersection points, each a plain point or carrying a symmetric
// parabola, an unsymmetrical parabola or a circular curve, in a grid with
// the grade from the point before; a grade typed in moves the point's
// elevation. A graph of the profile in a map panel marks the current station
// and the start and end of the selected curve; a second list shows the high
// and low points, and a station field gives the profile's elevation at any
// station. OK refuses unsorted stations and overlapping curves and selects
// the offending row; Cancel restores the profile as it was on opening.
//
// The road settings make it once, hide themselves, show it and call Open;
// when it closes it shows them again and calls their Refresh with the result
// (1 OK, 0 Cancel).
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"
#include "RoadHolders.h"

#include <memory>
#include <vector>

class AlignmentVL;
class CAlignSettings;
class CBtn;
class CNDCControl;
class PVI;
class ProfAlignVL;

class CProfileEditor : public CKWDialog, public RoadHolder {
    DECLARE_DYNAMIC(CProfileEditor)
public:
    enum : UINT {
        IDD = 2185,
        IDD_LANDSCAPE = 65032,
        IDD_1947 = 2789,
        IDC_STATION_LABEL = 2918,
        IDC_ELEVATION_LABEL = 2919,
        IDC_APPEND = 1190,
        IDC_INSERT = 1191,
        IDC_DELETE = 1188,
        IDC_FIELDS = 2916,
        IDC_LIST = 2917,
        IDC_STATION = 2905,
        IDC_ELEVATION = 1284,
        IDC_MAP = 2611,
        IDC_GRID = 1150,
    };
    // The add menu (2640) and its commands.
    enum : UINT {
        IDM_ADD = 2640,
        ID_ADD_PVI = 31513,
        ID_ADD_PARA = 31514,
        ID_ADD_UNSYM = 31515,
        ID_ADD_CIRC = 31518,
    };
    static constexpr double kUnset = -99999999.0;

    CProfileEditor();
    ~CProfileEditor() override;

    void Open(AlignmentVL* alignment, ProfAlignVL* profile, CAlignSettings* owner);

    // ---- What the buttons, the menu, the fields and the grid do
    void OnAppendMode();
    void OnInsertMode();
    // Adds an element of the menu command's kind (append or insert mode).
    void OnAddCommand(UINT command);
    void OnDeleteElement();
    void OnToggleList();
    void OnToggleFields();
    void OnStationKillFocus();
    void OnGridClick(int row, int column);
    void OnGridEndEdit(int row, int column);
    void UpdateControls();
    void FillGrid();
    void DrawGraph();

    // ---- State
    ProfAlignVL* GetProfile() const { return m_pProfile; }
    PVI* GetSelected() const { return m_pSelected; }
    int GetResult() const { return m_Result; }
    int IsHighLowList() const { return m_HighLow; }
    double GetCurrentStation() const { return m_CurrentStation; }
    double GetCurrentElevation() const { return m_CurrentElevation; }
    CGridCtrl& GetGrid() { return m_Grid; }
    CBtn* GetButton(UINT id) const;
    // The element of a grid row of the element list (null otherwise).
    PVI* GetRowElement(int row) const;
    // The internal station of a grid row (the hidden column 1).
    double RowStation(int row) const;
    // The grid row of an element (0 when not listed).
    int RowOf(const PVI* element) const;
    // The graph's camera rectangle after the last DrawGraph; set 0 when the
    // profile gave no extents.
    struct GraphExtents {
        int set = 0;
        double minSta = 0, maxSta = 0, minElev = 0, maxElev = 0;
        int marks = 0;   // station marks drawn: current station, curve start and end
    };
    const GraphExtents& GetGraphExtents() const { return m_Extents; }
    // The first element out of order or whose curve reaches into a
    // neighbour's, or null.
    PVI* FindOffending();

    void ForgetRoad(const AlignmentVL* road) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaintContent(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void FillElements();
    void FillHighLow();
    void Close();
    void ShowAddMenu(UINT button);
    void PlaceControls();
    void ClearSelection();
    CString DisplayStation(double station) const;
    CString Distance(double value) const;
    // A typed distance: unset when empty; the parser's message and 0 when
    // it does not parse.
    double ParseDistance(const CString& text) const;
    // The profile's elevation at an internal station; unset outside it.
    double ElevationAt(double station);
    void StationError(const CString& message);
    void GradeCell(int row);

    CGridCtrl m_Grid;
    AlignmentVL* m_pAlignment = nullptr;
    ProfAlignVL* m_pProfile = nullptr;
    std::unique_ptr<ProfAlignVL> m_pBackup;
    CAlignSettings* m_pOwner = nullptr;
    PVI* m_pSelected = nullptr;
    int m_AppendMode = 1;
    int m_HighLow = 0;
    int m_Fields = 0;
    int m_Result = 0;
    double m_CurrentStation = kUnset;
    double m_CurrentElevation = kUnset;
    int m_Relayout = 1;
    std::unique_ptr<CNDCControl> m_pMap;
    std::vector<std::unique_ptr<CBtn>> m_Buttons;
    GraphExtents m_Extents;
    std::vector<double> m_RowStations;
};
