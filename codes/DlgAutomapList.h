// The automap list: the project's feature codes, from which the user picks
// one. Until the feature-codes subsystem's dialog is built, the codes are
// handed to it (AddCode) and the page lists them.
#pragma once

#include "ListPageDlg.h"

class CDlgAutomapList : public CListPageDlg {
public:
    enum : UINT { IDD = 61867, IDS_TITLE = 61809 };
    explicit CDlgAutomapList(CWnd* parent = nullptr);

    void AddCode(LPCTSTR code, LPCTSTR description);
    // Runs the list modally with the code preselected (when listed); 1 when
    // the user picked a code with OK, which GetChosenCode then gives.
    virtual int SelectCode(LPCTSTR preselect);
    CString GetChosenCode() const { return m_strChosen; }

private:
    CString m_strChosen;
};
