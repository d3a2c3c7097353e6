// Stand-in for the point database grid dialog until the point database
// subsystem is built: browse mode (0) and pick mode (1), a modeless show, and
// a modal pick run that chooses nothing. Its grid is served by the point
// grid model (BindGrid, FillGrid): the project's points, sortable, with
// station, offset and cut/fill while an alignment is current.
#pragma once

#include "CgPoint.h"
#include "CgPointGridModel.h"
#include "GridCtrl.h"

#include <memory>

class CgPointsVL;

class CCgPointDBFDlg {
public:
    CCgPointDBFDlg() = default;
    virtual ~CCgPointDBFDlg() = default;

    void SetMode(int mode, int extra)
    {
        m_Mode = mode;
        m_Extra = extra;
    }
    int GetMode() const { return m_Mode; }
    void ShowModeless(int /*show*/) { m_Shown = 1; }
    int IsShown() const { return m_Shown; }
    // Modal pick: 1 when a point was chosen (then GetChosenPoint), else 0.
    virtual int RunPick(int /*pickMode*/, int request, int /*option*/)
    {
        m_Request = request;
        return 0;
    }
    CgPoint* GetChosenPoint() { return nullptr; }

    // The grid shows the points of this collection through the grid model.
    void BindGrid(CgPointsVL* points, CgPointGridModel::Services services = {})
    {
        m_pGridModel = std::make_unique<CgPointGridModel>(points);
        m_pGridModel->SetServices(std::move(services));
    }
    // Prepares the grid (its window made by the caller) in list mode 1 with
    // the filter mode (1: the averaged points).
    void FillGrid(int filterMode)
    {
        if (m_pGridModel)
            m_pGridModel->SetupGrid(&m_Grid, 1, filterMode);
    }
    CgPointGridModel* GetGridModel() const { return m_pGridModel.get(); }
    CGridCtrl& GetGrid() { return m_Grid; }

    int m_Mode = 0;
    int m_Extra = 0;
    int m_Shown = 0;
    int m_Request = 0;

private:
    CGridCtrl m_Grid;
    std::unique_ptr<CgPointGridModel> m_pGridModel;
};
