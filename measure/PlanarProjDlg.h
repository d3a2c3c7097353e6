// The planar projection mode's page: the two stored points A and B whose
// vertical plane (a wall) the angles-only sights of the mode are projected
// onto. Each point is typed by id or picked on the map; the points live in
// the job's record, so they stay for the next use of the mode. End codes:
// 1 OK, 2 Cancel, 3 pick A, 4 pick B.
#pragma once

#include "KWDialog.h"

#include <memory>

class CBtn;
class Pnt;
class TscStat;

class CPlanarProjDlg : public CKWDialog {
public:
    enum : UINT { IDD = 713, IDD_LANDSCAPE = 62874 };
    enum : int { IDC_POINT_A = 1074, IDC_POINT_B = 1076, IDC_PICK_A = 1831, IDC_PICK_B = 1830 };
    enum : int { kAnswerPickA = 3, kAnswerPickB = 4 };

    explicit CPlanarProjDlg(TscStat* record = nullptr, CWnd* parent = nullptr);
    ~CPlanarProjDlg() override;
    // The job record holding A and B (not owned).
    void SetRecord(TscStat* record) { m_Record = record; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnPointAChanged() { TakePoint(IDC_POINT_A); }
    void OnPointBChanged() { TakePoint(IDC_POINT_B); }
    void OnPickPointA() { StartPick(kAnswerPickA); }
    void OnPickPointB() { StartPick(kAnswerPickB); }
    void ShowPointIds();

private:
    Pnt* PointOf(int id) const;
    void TakePoint(int id);
    void StartPick(int answer);
    void ClearLines();

    TscStat* m_Record = nullptr;
    std::unique_ptr<CBtn> m_PickA;
    std::unique_ptr<CBtn> m_PickB;
};
