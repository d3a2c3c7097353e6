// Stands in for the coordinate-system selection dialog until the coordinate
// systems subsystem is built: it holds a selection (recent keys, system key,
// vertical datum type and name), lets the key and the vertical datum be typed
// (as "type:name"), and applies the choice to the program: the key goes to
// the front of the recent list and becomes the project's system, and the
// vertical datum becomes the program's. The system browser of the real dialog
// comes with that subsystem.
#pragma once

#include "KWDialog.h"
#include "WinCollections.h"
#include "WinString.h"

class CGeoSelectDlg : public CKWDialog {
public:
    enum : UINT { IDD = 62931, IDS_TITLE = 62931 };
    enum : int { IDC_KEY = 1001, IDC_VDATUM = 1002 };

    explicit CGeoSelectDlg(CWnd* parent = nullptr);
    ~CGeoSelectDlg() override;

    // Fills the dialog; recent may be null.
    void SetSelection(int mode, LPCTSTR current, const CStringArray* recent, LPCTSTR key, int vertType,
                      LPCTSTR vertName);
    // Reads the choice into the caller's variables (any may be null).
    void GetSelection(CStringArray* recent, CString* key, int* vertType, CString* vertName) const;
    // Applies the choice to the program.
    void ApplySelection();

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nMode = 0;
    CString m_strCurrent;
    CStringArray m_Recent;
    CString m_strKey;
    int m_nVertType = 0;
    CString m_strVertName;

private:
    // Puts the chosen key at the front of the recent list (once).
    void PutKeyFirst();
};
