// The event report dialog: the records of an inspection event's report
// (points, lines, areas, volumes) in four grids behind four tab buttons,
// each row ticked in or out of the report, rows with an error in red (the
// reason in their last column) and counted on the tabs; "Create Report"
// confirms. It changes nothing but the records' include flags.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"

#include <memory>

class CBtn;
class ConstInspGeoms;

class CReportDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3823, IDD_LANDSCAPE = 65323 };
    enum : int {
        IDC_TAB_POINTS = 3824,
        IDC_TAB_LINES = 3825,
        IDC_TAB_AREAS = 3826,
        IDC_TAB_VOLUMES = 3827,
        IDC_GRID_POINTS = 1150,
        IDC_GRID_LINES = 3830,
        IDC_GRID_AREAS = 3831,
        IDC_GRID_VOLUMES = 3832,
    };
    enum : int { TAB_POINTS = 0, TAB_LINES = 1, TAB_AREAS = 2, TAB_VOLUMES = 3 };
    // Background of a row whose record has an error.
    static constexpr COLORREF kErrorColour = RGB(255, 174, 200);

    CReportDlg();
    ~CReportDlg() override;

    // Runs the dialog over the records; IDOK after "Create Report".
    INT_PTR Run(const CString& eventId, ConstInspGeoms* geoms);

    void ShowTab(int tab);
    int GetCurrentTab() const { return m_CurrentTab; }
    CString GetTabLabel(int tab) const;
    CGridCtrl& GetGrid(int tab) { return m_Grids[tab]; }
    CBtn* GetTabButton(int tab) const { return m_Tabs[tab].get(); }
    int GetErrorCount(int tab) const { return m_Errors[tab]; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnClose() override;

private:
    void FillGrids();
    void SetTabLabels();
    void OnGridClick(int tab, int row, int column);
    void Layout();

    CString m_EventId;
    ConstInspGeoms* m_pGeoms = nullptr;
    CGridCtrl m_Grids[4];
    std::unique_ptr<CBtn> m_Tabs[4];
    int m_CurrentTab = 0;
    int m_Errors[4] = {0, 0, 0, 0};
};
