// The figure list: the project's figures in a grid (number, active, code
// and description, node count, closed), sorted by the number's text. The
// surveyor picks one (OK), starts a new empty figure, closes, ends or
// reopens and deletes figures, and views or edits a figure's GIS
// attributes (third bottom button, while GIS attributes are turned on).
#pragma once

#include "Btn.h"
#include "GridCtrl.h"
#include "KWDialog.h"

class CFigures;
class FigInfo;

class CFigureListDlg : public CKWDialog {
    DECLARE_DYNCREATE(CFigureListDlg)
public:
    enum : UINT { IDD = 2159 };
    enum : int {
        IDC_GRID = 1150,
        IDC_NEW = 1982,
        IDC_CLOSE_FIGURE = 1984,
        IDC_SHOW_ALL = 1985,
        IDC_ACTIVE = 1983,
        IDC_DELETE = 1188,
    };
    enum : UINT {
        IDS_TITLE = 22184,
        IDS_NEW = 22185,
        IDS_CLOSE = 22186,
        IDS_HIDE_ENDED = 22187,
        IDS_ACTIVE = 22188,
        IDS_DELETE = 22189,
        IDS_HEAD_NUMBER = 22190,
        IDS_YES = 22195,
        IDS_NO = 22196,
        IDS_NO_CODE = 22088,
    };

    explicit CFigureListDlg(CWnd* parent = nullptr);
    ~CFigureListDlg() override;

    // 1 (the default): ended figures are listed too.
    void SetShowAll(int showAll) { m_ShowAll = showAll ? 1 : 0; }
    int GetShowAll() const { return m_ShowAll; }
    // After OK: the chosen row's figure, or null.
    FigInfo* GetSelectedFigure() const { return m_pSelected; }
    CGridCtrl* GetGrid() { return &m_Grid; }
    // Refills the grid; select 1 selects the figure of the edit node (or
    // the group code's figure) and scrolls it into view.
    void FillList(int select);
    // The figure of the selected row, or null.
    FigInfo* GetRowFigure() const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;

    void OnNew();
    void OnCloseFigure();
    void OnToggleActive();
    void OnShowAll();
    void OnDelete();
    void OnGisAttributes();

protected:
    DECLARE_MESSAGE_MAP()
    void Layout();
    static CFigures* Figures();
    void EndCurrentIf(const FigInfo* figure);

    CGridCtrl m_Grid;
    CBtn m_btnNew, m_btnClose, m_btnShowAll, m_btnActive, m_btnDelete;
    int m_ShowAll = 1;
    FigInfo* m_pSelected = nullptr;
};
