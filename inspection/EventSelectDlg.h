// The event selection dialog: the project's inspection events in file
// order (ID, start, last change, surveyor, whether reported); a tapped row
// is the event picked, a double tap picks it and closes.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"

class ConstInspEvent;
class ConstInspEvents;

class CEventSelectDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3817, IDD_LANDSCAPE = 65317 };
    enum : int { IDC_GRID = 1150 };
    enum : UINT { IDS_TITLE = 16854, IDS_SELECT = 16855, IDS_FIRST_HEADER = 16856 };

    CEventSelectDlg();
    ~CEventSelectDlg() override;

    INT_PTR Run(ConstInspEvents* events);
    void FillList();
    ConstInspEvent* GetSelected() const { return m_pSelected; }
    CGridCtrl& GetGrid() { return m_Grid; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;

private:
    void Layout();

    CGridCtrl m_Grid;
    ConstInspEvents* m_pEvents = nullptr;
    ConstInspEvent* m_pSelected = nullptr;
};
