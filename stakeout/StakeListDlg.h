// The staking list dialog, kept by the application for the run and shown
// modeless: the project's staking list in a grid (point id, code, role
// image, stake order) with buttons that clear the list, add points by a
// search, remove the selected points, add a point picked on the map, move
// the selected point up or down, stake it, and sort the list by point id or
// by path (a nearest-neighbour tour from the selected point). Points can
// also be added by an area selected on the map (the area bar).
#pragma once

#include "Btn.h"
#include "GridCtrl.h"
#include "KWDialog.h"
#include "Object.h"

#include <vector>

class CgPoint;
class StakingListVL;
class StkManager;

class CStakeListDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2161, IDD_LANDSCAPE = 64801 };
    enum : UINT {
        IDS_TITLE = 24758,
        IDS_COL_POINT = 24772,
        IDS_COL_CODE = 15076,
        IDS_COL_STATE = 24773,
        IDS_COL_ORDER = 24774,
        IDS_ALREADY_LISTED = 24775,
        IDS_PICK_PROMPT = 24767,
        IDS_REMOVE_ASK = 24769,
        IDS_CLEAR_TITLE = 24770,
        IDS_CLEAR_ASK = 24771,
        IDS_RESTAKE_TITLE = 15501,
        IDS_RESTAKE_ASK = 15500,
        IDS_NO_INSTRUMENT_TITLE = 24887,
        IDS_NO_INSTRUMENT = 24888,
    };
    enum : int {
        IDC_GRID = 1150,
        IDC_CLEAR = 1602,
        IDC_ADD = 1873,
        IDC_REMOVE = 1721,
        IDC_ADD_FROM_MAP = 1990,
        IDC_UP = 1993,
        IDC_DOWN = 1994,
        IDC_STAKE = 1995,
        IDC_SORT_ID = 1151,
        IDC_SORT_PATH = 1152,
    };
    static constexpr UINT kResumeMenuCommand = 2589;
    enum : int { kPickCode = 2382 };

    explicit CStakeListDlg(CWnd* parent = nullptr);
    ~CStakeListDlg() override;

    // The window to show again on closing (or none) and the point whose row
    // is selected (or none); the grid is filled and the sort applied.
    void SetList(CWnd* owner, CgPoint* point);
    // The staking list of the open project (null without one).
    StakingListVL* GetStakingList() const;
    CGridCtrl& GetGrid() { return m_Grid; }
    // The first selected data row, -1 for none.
    int GetSelectedRow() const;
    // Switches the map's area selection on for adding points.
    void StartAreaSelection();
    // What the area selection hands back: adds the points whose code
    // matches the find dialog's code criteria; the refusals told once.
    // Returns how many were added.
    int AddSelectedPoints(const std::vector<CgPoint*>& points);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnCancel() override;

private:
    // The area bar's callback.
    class AreaReceiver : public Object {
    public:
        explicit AreaReceiver(CStakeListDlg& dlg) : m_Dlg(dlg) {}
        int Notify(int code, void* thing, void* extra, int kind) override;

    private:
        CStakeListDlg& m_Dlg;
    };

    void InitGrid();
    void UpdateButtons();
    void SelectPointRow(CgPoint* point);
    int SelectedRowCount() const;
    void ShowAgain();
    void Clear();
    void Add();
    void Remove();
    void AddFromMap();
    void Move(bool up);
    void SortById();
    void SortByPath();
    void Stake();
    void TellRefused();
    StkManager* Manager() const;

    CGridCtrl m_Grid;
    CBtn m_Buttons[9];
    CWnd* m_Owner = nullptr;
    int m_SelectLast = 0;
    AreaReceiver m_Area{*this};
};
