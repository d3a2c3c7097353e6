// The program's combo box. Entries carry 32-bit item data chosen by the
// dialog (codes or indices); dialogs select and read entries by that data.
// It also keeps a fixed drop-down height for its positioning, hands the edit
// field of an editable combo box to a CEditEx, and can bring a chosen entry
// to the top of its list when the list opens.
//
//     m_units.SubclassDlgItem(IDC_UNITS, this);
//     m_units.AddStringWithData(CLoadStr(60101), 1);
//     m_units.AddStringWithData(CLoadStr(60102), 2);
//     m_units.SelectByData(current, TRUE);
//     ...
//     int code = m_units.GetSelectedData();   // -1 when nothing is selected
#pragma once

#include "ControlsList.h"
#include "EditEx.h"
#include "WinString.h"
#include "WinTypes.h"

class CComboEx : public CComboBox {
    DECLARE_DYNAMIC(CComboEx)
public:
    CComboEx();
    ~CComboEx() override;

    // Appends an entry with its item data; returns its index (CB_ERR on failure).
    int AddStringWithData(LPCTSTR text, long data);
    // With exactly one entry: selects it and, the first time only (and when
    // the control has a window), sends the parent this control's
    // CBN_SELCHANGE as if the user had picked it. Otherwise with exact: the
    // first entry whose data equals data (selection unchanged when none
    // does); without: the entry whose data is nearest (the first on a tie;
    // nothing selected for an empty list). Returns the selection (CB_ERR
    // when none).
    int SelectByData(long data, BOOL exact = TRUE);
    // The first entry with that data, else the first entry.
    int SelectByDataOrFirst(long data);
    // Item data of the selected entry; CB_ERR (-1) when nothing is selected.
    long GetSelectedData() const;
    // Text of the selected entry; empty when nothing is selected.
    CString GetSelectedText() const;

    // Positioning with the drop height as the height, so that the list has
    // room below the control.
    BOOL MoveWithDropHeight(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void MoveToRect(CRect rect, BOOL bRepaint = TRUE);

    // The edit part of an editable combo box (attached on its first colour
    // request).
    CEditEx& GetEditPart() { return m_edit; }

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnDestroy() override;
    void PreSubclassWindow() override;

    // Height given to the control when it is positioned (0: not known yet).
    int m_nDropHeight = 0;
    // Entry shown at the top of the list when it opens (-1: none).
    int m_nTopEntry = -1;

private:
    CEditEx m_edit;
    BOOL m_bSingleReported = FALSE;
};
