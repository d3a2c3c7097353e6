// The road list (the staking manager's road manager, main-frame command
// 1748): the project's roads grouped by road set, followed by the roads of
// the LandXML documents loaded as background layers, a small map, and
// buttons to make, open, delete and view roads. Modeless; the staking
// manager owns the one instance and refreshes it each time it shows it.
#pragma once

#include "Btn.h"
#include "GridCtrl.h"
#include "KWDialog.h"
#include "NDCControl.h"
#include "RoadHolders.h"

#include <array>
#include <memory>
#include <vector>

class Alignment;
class AlignmentVL;
class Alignments;
class CImageList;
class LXDocVL;
class Object;

// Every road: the project document's road sets, then each background
// LandXML document's, each set in its map order. The index of road in the
// list, -1 when it is absent or null.
int CollectRoads(std::vector<AlignmentVL*>& list, const Alignment* road);

class CAlignmentDlg : public CKWDialog, public RoadHolder {
    DECLARE_DYNAMIC(CAlignmentDlg)
public:
    enum : UINT {
        IDD = 2171,
        IDD_LANDSCAPE = 64910,
        IDC_GRID = 1150,
        IDC_MAP = 2611,
        IDC_NEW_ROAD = 2807,
        IDC_SELECT_ROAD = 1184,
        IDC_DELETE_ROAD = 1188,
        IDC_SHOW_MAP = 1186,
    };
    // Images of the row image list.
    enum : int { IMG_SET_COLLAPSED = 26, IMG_SET_EXPANDED = 27, IMG_ROAD = 28 };
    // Background of a road set's row.
    static constexpr COLORREF kSetRowColour = RGB(0xEA, 0xEA, 0xEA);

    CAlignmentDlg();
    ~CAlignmentDlg() override;

    // The staking manager shows the list: the selection follows the
    // document's current road, the rows are filled again.
    void Refresh();
    void FillList();

    void OnGridClick(int row);
    // The preview map framed on the road's elements.
    void FrameRoad(AlignmentVL* road);
    void OnGridDblClick(int row);
    void OnNewRoad();
    void OnSelectRoad();
    void OnDeleteRoad();
    void OnShowMap();
    void OnClose() override;

    AlignmentVL* GetSelectedRoad() const { return m_SelectedRoad; }
    // The object of a grid row (a road set or a road), null outside.
    Object* GetRowObject(int row) const;
    int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
    CGridCtrl& GetGrid() { return m_Grid; }
    CNDCControl& GetMapControl() { return m_MapView; }

    // A road freed elsewhere (a background document removed): the list
    // lets go of it and is filled again.
    void ForgetRoad(const AlignmentVL* road) override;

    // A road's set and that set's document (null when it has none).
    static Alignments* SetOf(const AlignmentVL* road);
    static LXDocVL* DocumentOf(const Alignments* set);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnCancel() override;

private:
    struct Row {
        Object* object;
        Alignments* set;     // the set of the row (its own for a set row)
    };
    void UpdateButtons();
    void UpdateMap();
    void Layout();
    // The row of the object, -1 when none.
    int RowOf(const Object* object) const;
    // Writes a road set's document to its own file; false when it failed.
    static bool WriteDocument(LXDocVL* document);

    CGridCtrl m_Grid;
    CNDCControl m_MapView;
    std::unique_ptr<CImageList> m_pImageList;
    AlignmentVL* m_SelectedRoad = nullptr;
    std::array<CBtn, 4> m_Buttons;
    std::vector<Row> m_Rows;
    int m_LayoutPending = 1;
};
