// CT2ScanDlg: scans a window of directions with a motorised instrument point
// by point. The grid runs from the start to the end direction in columns
// and, in each column, from the start to the end zenith angle (the next
// column back again: a serpentine path), one step apart both ways; at each
// node the instrument turns, measures reflectorless, and the shot is stored
// as a topographic point. The window is typed or measured by pointing at
// its lower-left and upper-right corners.
#pragma once

#include "KWDialog.h"

#include <memory>
#include <set>
#include <vector>

class CEditEx;
class T2;

class CT2ScanDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2802, IDD_LANDSCAPE = 2810 };
    enum : int {
        IDC_START_HZ = 2826, IDC_END_HZ = 752, IDC_START_V = 745, IDC_END_V = 753, IDC_STEP = 772,
        IDC_NO_QUESTION = 1402, IDC_SUMMARY = 1182,
    };
    enum : UINT {
        IDS_TITLE = 15249, IDS_START = 15250, IDS_CORNERS = 15251, IDS_CONFIRM = 15252,
        IDS_PROGRESS_TITLE = 15253, IDS_PROGRESS = 15254, IDS_REMAINING = 15255, IDS_STOP = 15256,
        IDS_FAILED_POINT = 15257, IDS_SUMMARY_DONE = 15258, IDS_FIRST_CORNER = 15259,
        IDS_SECOND_CORNER = 15260, IDS_CORNER_FAILED = 15261, IDS_PLANNED = 15263, IDS_NO_GRID = 15264,
    };

    // One node of the grid in scanning order.
    struct Node {
        double Hz;
        double V;
    };

    CT2ScanDlg(T2* driver, CWnd* parent = nullptr);
    ~CT2ScanDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    // The scan: confirmation, then every node; the counts of the last run.
    void RunScan();
    void MeasureCorners();
    unsigned GetDone() const { return m_done; }
    unsigned GetFailed() const { return m_failed; }

    void SetWindow(double startHz, double endHz, double startV, double endV, double step);
    double GetStartHz() const { return m_startHz; }
    double GetEndHz() const { return m_endHz; }
    double GetStartV() const { return m_startV; }
    double GetEndV() const { return m_endV; }
    double GetStep() const { return m_step; }
    unsigned GetPlannedCount() const { return m_planned; }
    // Recomputes the planned count and shows it (or why there is no grid).
    void UpdateSummary();

    // The number of grid points of the window; 0 when the step is not
    // positive, the ranges give less than one point, or the count is too
    // large to be counted.
    static unsigned PlanCount(double startHz, double endHz, double startV, double endV, double step);
    // The nodes in scanning order (the end direction below the start runs
    // across north).
    static std::vector<Node> Nodes(double startHz, double endHz, double startV, double endV, double step);
    // The per-cent figure of the progress bar (at most 100).
    static int Percentage(unsigned done, unsigned planned);
    // The remaining-time text after `done` nodes in `elapsedMs`; empty up to
    // the fifth node (too few for an estimate).
    static CString RemainingText(unsigned done, unsigned planned, unsigned long elapsedMs);

    // One node: the foresight target noted, the turn, the measurement and
    // the store; 1 when the point was stored.
    static int ScanNode(T2& driver, const Node& node);

private:
    void ReadEdit(int id);
    // Reads the fields typed into since they were last read (a tap on a
    // button that takes no focus leaves the last field unread).
    void ReadEditedFields();

    T2* m_driver;
    double m_startHz = 0.0;
    double m_endHz = 30.0;
    double m_startV = 60.0;
    double m_endV = 120.0;
    double m_step = 1.0;
    unsigned m_planned = 0;
    unsigned m_done = 0;
    unsigned m_failed = 0;
    std::unique_ptr<CEditEx> m_edits[5];
    std::set<int> m_edited;
    bool m_showing = false;
};
