// A page on the dialog base whose content is one report list: column
// headings by text number, rows of texts, one row selectable. The kept
// dialogs of subsystems not built yet (stake list, surfaces, background
// layers, rotate/translate, ...) are list pages until their own pages exist.
// The list is template control 1150 and fills the page below the header (and
// below a row of other controls when the page has one).
#pragma once

#include "ControlsListCtrl.h"
#include "KWDialog.h"

#include <initializer_list>
#include <vector>

class CListPageDlg : public CKWDialog {
public:
    // templateId: the page's template; titleId: text of its title; columns:
    // texts of the column headings; rowsTop: unscaled height of the controls
    // between the header and the list (0: none).
    CListPageDlg(UINT templateId, UINT titleId, std::initializer_list<UINT> columns, int rowsTop = 0);
    ~CListPageDlg() override;

    UINT GetTemplateId() const { return m_nTemplateId; }

    // Rows are kept by the page and shown whenever its window exists.
    void AddRow(std::vector<CString> texts);
    void ClearRows();
    int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
    CString GetRowText(int row, int column) const;
    // The selected row, -1 for none.
    int GetSelectedRow() const;
    void SelectRow(int row);
    CListCtrl& GetList() { return m_List; }

    BOOL OnInitDialog() override;
    // Keeps the selected row for after the window is gone.
    void OnOK() override;

protected:
    void FillList();

    CListCtrl m_List;
    std::vector<UINT> m_Columns;
    std::vector<std::vector<CString>> m_Rows;
    int m_nRowsTop = 0;
    int m_nSelected = -1;
};
