// The coordinate database dialog: a grid of every point of the open
// project's point database (served by the point grid model: columns, cell
// texts, row order, header sorting) with a bottom row of tool buttons that
// act on the selected rows, in three pages: edit, delete, add, find; transform,
// localise, summary, map; average. The first button of the row turns the
// page.
//
// Two ways to run it:
//   - browse (mode 0): the frame keeps one instance for the run and shows it
//     without a modal loop; SetMode(0, 0) refills the grid on every showing.
//     Closing hides it and has the frame resume the menu.
//   - pick (mode 1): DoModalPick runs a fresh instance modally with the tool
//     buttons hidden and OK/Cancel shown; GetPickedPoint is the chosen point
//     (or null) afterwards.
//
// What the actions need of other subsystems goes through Services; an empty
// hook is served by the application, so tests can answer single hooks.
#pragma once

#include "Btn.h"
#include "CgPointGridModel.h"
#include "GridCtrl.h"
#include "KWDialog.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CgPoint;
class CgPointsVL;

class CCgPointDBFDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2140, IDD_FLOATING = 2637 };
    enum : UINT {
        IDC_GRID = 1150,
        IDC_MAP = 1186,
        IDC_EDIT = 1184,
        IDC_DELETE = 1188,
        IDC_TRANSFORM = 2801,
        IDC_LOCALISE = 2800,
        IDC_PAGE = 1739,
        IDC_FIND = 1157,
        IDC_SUMMARY = 1158,
        IDC_ADD = 1190,
        IDC_AVERAGE = 3235,
    };
    enum : UINT {
        IDS_FIND = 20715,
        IDS_EDIT = 20716,
        IDS_DELETE = 20717,
        IDS_MAP = 20718,
        IDS_TRANSFORM = 20719,
        IDS_LOCALISE = 20720,
        IDS_SUMMARY = 20721,
        IDS_ADD = 20724,
        IDS_TITLE = 20725,
        IDS_SELECT = 20726,
        IDS_ASK_LOCALISE = 20727,
        IDS_ASK_DELETE = 20728,
        IDS_SUMMARY_SHORT = 15021,
        IDS_LOCALISE_SHORT = 15022,
        IDS_TRANSFORM_MENU = 20462,
        IDS_TRANSFORM_ROTATE = 20438,
        IDS_TRANSFORM_CONTROL = 20440,
    };
    enum : int { IDI_PAGE = 2653, IDI_MARKER = 521, IDI_MARKER_LEGACY = 3175 };
    enum : int { MODE_BROWSE = 0, MODE_PICK = 1 };
    enum : int { kPageCount = 3 };
    // The frame's command that resumes the menu after the browse dialog closes.
    enum : UINT { kResumeMenuCommand = 2589 };

    struct Services {
        // The project's point collection (null: no project).
        std::function<CgPointsVL*()> collection;
        // Runs the find dialog in grid mode on this grid.
        std::function<void(CGridCtrl*)> find;
        // The add loop of the store/edit point dialog: stores new points
        // (with their SP records) until the user cancels; how many were added.
        std::function<int()> addPoints;
        // Applies the job's localisation to the points of the selected rows.
        std::function<void(CGridCtrl*)> localise;
        // Averages the selected points (given by name): runs the averaging
        // dialog and stores the mean; 1 when a point was added. Empty: the
        // dialog's own averaging (AveragePoints).
        std::function<int(const std::vector<CgPoint*>&)> average;
    };

    explicit CCgPointDBFDlg(CWnd* parent = nullptr);
    ~CCgPointDBFDlg() override;

    void SetServices(Services services) { m_Services = std::move(services); }
    // Binds the grid to a point collection with the grid model's services
    // (replacing those the dialog would give it).
    void BindGrid(CgPointsVL* points, CgPointGridModel::Services services = {});
    // Prepares the grid (its window made by the caller) in the current mode
    // with the filter mode (1: the averaged points).
    void FillGrid(int filterMode);

    // Runs the dialog modally as a picker; 1 when the user chose OK.
    int DoModalPick(int mode, int averagingList);
    // Switches between browse (0) and pick (1) and refills the grid.
    void SetMode(int mode, int averagingList);
    int GetMode() const { return m_Mode; }
    int IsModal() const { return m_Modal; }
    // The point chosen by OK (may be null).
    CgPoint* GetPickedPoint() const { return m_pPicked; }

    // Rows spanned by the selection (0 when none), the page shown (0-2).
    int GetSelectedRowCount() const;
    int GetPage() const;
    // Recomputes the enable states of the buttons from the selection.
    void UpdateEnableStates();

    CgPointGridModel* GetGridModel() const { return m_pGridModel.get(); }
    CGridCtrl& GetGrid() { return m_Grid; }
    CBtn* GetToolButton(UINT id);

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;

private:
    CgPointsVL* Collection() const;
    // Makes the grid model for the collection when there is none (or it
    // serves another collection), with the application's services.
    void EnsureModel();
    void ShowPage(int page);
    void Layout();
    // Clears every cell and binds the grid again (current mode, averaging
    // list off).
    void Rebind();
    // The points of the selected rows, top to bottom.
    std::vector<CgPoint*> SelectedPoints();

    void OnFind();
    void OnEdit();
    void OnDelete();
    void OnAdd();
    void OnMap();
    void OnTransform();
    void OnLocalise();
    void OnSummary();
    void OnAverage();
    // The application's averaging of the selected points: the averaging
    // dialog on them, then the standard mean offered as a new point through
    // the store dialog and, once stored, the averaging note and SP record in
    // the raw file. 1 when a point was added.
    int AveragePoints(const std::vector<CgPoint*>& points);

    Services m_Services;
    // map, edit, delete, transform, localise, page, find, summary, add, average
    std::array<CBtn, 10> m_Buttons;
    CGridCtrl m_Grid;
    std::unique_ptr<CgPointGridModel> m_pGridModel;
    int m_Modal = 0;
    int m_Mode = MODE_BROWSE;
    int m_AveragingList = 0;
    CgPoint* m_pPicked = nullptr;
    int m_PageShow[kPageCount] = {5, 0, 0};
    int m_ButtonsReady = 0;
};
