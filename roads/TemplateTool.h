// The template tool: the zones of a road's template set, one side at a time,
// in priority order in a grid (name, width, slope in percent or vertical
// offset), at a station picked with the slider or typed in, with the section
// graph of the template at that station. Zones are added, deleted, moved up
// and down, copied to the other side and opened in the zone editor for their
// station records. OK keeps the edits; Cancel puts the template set back as
// it was when the tool opened, zone editor changes included.
//
// The rules both template editors follow (which values are percentages,
// how a slope and a vertical offset convert into each other, priorities and
// the defaults of new objects) are the static members of CTemplateTool, so
// that they live in one place.
//
// The road settings make the tool once, hide themselves, show it
// (ShowModeless) and call Open; when it closes it shows them again and calls
// their Refresh with the result and preferTemplate 1.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"
#include "RoadHolders.h"

#include <memory>
#include <vector>

class AlignmentVL;
class CAlignSettings;
class CBtn;
class CImageList;
class CNDCControl;
class CZoneEditorDlg;
class GradeSurfaceVL;
class Zone;
class ZonesVL;

class CTemplateTool : public CKWDialog, public RoadHolder {
    DECLARE_DYNAMIC(CTemplateTool)
public:
    enum : UINT {
        IDD = 2111,
        IDD_LANDSCAPE = 65030,
        IDD_1947 = 2787,
        IDC_STATION = 2616,
        IDC_SLIDER = 2617,
        IDC_AT_STATION = 1402,
        IDC_SIDE2 = 1195,
        IDC_SIDE1 = 1196,
        IDC_GRID = 1150,
        IDC_GRAPH = 2611,
        IDC_ZONE_MENU = 1726,
        IDC_GRAPH_TOGGLE = 1722,
        IDC_MAP_OFFSETS = 1727,
        IDC_MAP_FLAT = 1728,
        IDC_MAP_FACES = 1729,
    };
    // The zone commands (menu 2637).
    enum : UINT {
        IDM_ZONES = 2637,
        ID_ADD_ZONE = 2587,
        ID_EDIT_ZONE = 1015,
        ID_DELETE_ALL = 1602,
        ID_DELETE_ZONE = 1721,
        ID_COPY_2_TO_1 = 1017,
        ID_COPY_1_TO_2 = 1018,
        ID_ZONE_DOWN = 31506,
        ID_ZONE_UP = 31507,
    };
    // Vertical types as the editors show them: a slope in percent or a
    // vertical offset (a length).
    enum : int { kTypeSlope = 1, kTypeOffset = 2 };
    static constexpr double kUnset = -99999999.0;

    CTemplateTool();
    ~CTemplateTool() override;

    // ---- Rules of the template editors
    // 100 x offset / width; 0 for a width of exactly 0.
    static double SlopePercent(double width, double offset);
    // The offset a slope in percent gives over a width.
    static double OffsetFromSlope(double slopePercent, double width) { return slopePercent * width * 0.01; }
    // A stored vertical type as shown (1 slope, 2 offset), and back.
    static int ShownType(int storedType);
    static int StoredType(int shownType);
    // A stored vertical value as shown (slopes are kept as rise over run and
    // shown in percent), and back.
    static double ShownValue(double storedValue, int storedType);
    static double StoredValue(double shownValue, int shownType);
    // A shown value of one type as the other type over the width, so that
    // the geometry stays; the same type leaves it.
    static double ConvertValue(double shownValue, int fromType, int toType, double width);
    // The zones of a side in priority order (equal priorities in list order).
    static std::vector<Zone*> ZonesInOrder(const ZonesVL* side);
    // The priority of a new zone: the last one's plus 1000.
    static int NextPriority(const ZonesVL* side);
    // A new zone appended to the side with the defaults (name text 25805 with
    // the count plus 1, the bound alignment's stretch, width 0, slope 0 %).
    static Zone* AddNewZone(ZonesVL* side, AlignmentVL* bound);
    // The alignment a template set names in its document, or null.
    static AlignmentVL* BoundAlignment(GradeSurfaceVL* set);
    // Station text through the alignment (plain distance without one).
    static CString FormatStation(AlignmentVL* bound, double station);
    static CString FormatLength(double value);
    // A typed station: through the alignment's parser ("Station Error"
    // prompt on failure, false) or as a plain distance.
    static bool ParseStation(AlignmentVL* bound, const CString& text, double* station, CWnd* parent);
    // A typed length (the parser's own message on failure, which gives 0).
    static double ParseLength(const CString& text);

    // ---- Opening and closing
    void Open(AlignmentVL* road, CAlignSettings* parent);
    // The zone editor closed: rebuild the grid and redraw the graph.
    void RefreshAfterZoneEdit();
    void Close();

    // ---- Commands (what the buttons, the menu and the grid do)
    void OnSide(int side2);
    void OnAddZone();
    void OnEditZone();
    void OnDeleteZone();
    void OnDeleteAllZones();
    void OnCopySide(int toSide1);
    void OnZoneUp();
    void OnZoneDown();
    void OnAtStationCheck();
    void OnToggleGraph();
    // The slider moved to a position; endTracking refreshes the grid.
    void OnSliderMoved(int position, int endTracking);
    void OnStationKillFocus();
    void OnGridClick(int row, int column);
    void OnGridEndEdit(int row, int column);
    // The section graph (and the map on the alternative display).
    void DrawSection();

    // ---- State
    GradeSurfaceVL* GetTemplateSet() const { return m_pTemplateSet; }
    AlignmentVL* GetBoundAlignment() const { return m_pBound; }
    ZonesVL* GetShownZones() const { return m_ShowSide2 ? m_pSide2 : m_pSide1; }
    Zone* GetSelectedZone() const { return m_pSelectedZone; }
    int GetSelectedRow() const { return m_SelectedRow; }
    double GetStation() const { return m_Station; }
    int GetResult() const { return m_Result; }
    int IsValuesAtStation() const { return m_AtStation; }
    CGridCtrl& GetGrid() { return m_Grid; }
    CZoneEditorDlg* GetZoneEditor() const { return m_pZoneEditor.get(); }
    CBtn* GetButton(UINT id) const;
    // The graph's drawn rectangle after the last DrawSection (x offsets, y
    // verticals, before the view margin) and the current-zone marker.
    struct GraphExtents {
        double minOffset = 0, maxOffset = 0, minVert = 0, maxVert = 0;
        int hasMarker = 0;
        double markerX = 0, markerY = 0;
    };
    const GraphExtents& GetGraphExtents() const { return m_Extents; }
    // The zone listed on a grid row (null for the header and outside).
    Zone* GetRowZone(int row) const;

    void ForgetRoad(const AlignmentVL* road) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaintContent(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    // Rebuild (1) makes the rows again; refresh (0) rewrites them, and
    // rebuilds when the listed zones are no longer those of the rows.
    void FillZoneGrid(Zone* focus, int rebuild);
    void WriteRow(int row, Zone* zone);
    std::vector<Zone*> ListedZones() const;
    void StationToControls();
    void StationFromControls();
    void EnableStationControls();
    void ShowMenu();
    void PlaceControls();
    void ShowTemplateOnMap();
    void ClearSelection();
    CString SideName(int side2) const;

    CGridCtrl m_Grid;
    GradeSurfaceVL* m_pTemplateSet = nullptr;
    std::unique_ptr<GradeSurfaceVL> m_pBackup;
    AlignmentVL* m_pRoad = nullptr;
    AlignmentVL* m_pBound = nullptr;
    ZonesVL* m_pSide2 = nullptr;
    ZonesVL* m_pSide1 = nullptr;
    int m_ShowSide2 = 1;
    Zone* m_pSelectedZone = nullptr;
    int m_SelectedRow = 0;
    double m_Station = 0;
    int m_AtStation = 0;
    int m_Result = 0;
    long m_MapInclude = 0;
    CAlignSettings* m_pParent = nullptr;
    int m_Relayout = 1;
    std::vector<Zone*> m_RowZones;
    std::unique_ptr<CZoneEditorDlg> m_pZoneEditor;
    std::unique_ptr<CImageList> m_pImages;
    std::unique_ptr<CNDCControl> m_pGraph;
    std::vector<std::unique_ptr<CBtn>> m_Buttons;
    GraphExtents m_Extents;
};
