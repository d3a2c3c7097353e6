// Stands in for the coordinate-system selection dialog until the coordinate
// systems subsystem is built: it holds a selection (recent keys, system key,
// vertical datum type and name), lets the key and the vertical datum be typed
// (as "type:name"), refuses a key the dictionary does not define (an EPSG
// code counts when PROJ knows it), and applies the choice: the recent list,
// the project's system, the program's vertical datum, the GNSS converter, the
// raw file's system and vertical-adjustment records and the program settings
// file. The third button makes the typed system the program's default for
// new projects. Left for the real dialog: the system browser and list
// editor, the details page, the deletion of user systems, and the comment
// records of the system's projection, datum and ellipsoid parameters.
#pragma once

#include "KWDialog.h"
#include "WinCollections.h"
#include "WinString.h"

class CGeoSelectDlg : public CKWDialog {
public:
    enum : UINT {
        IDD = 62931,
        IDD_LANDSCAPE = 62932,
        IDS_TITLE = 62931,
        IDS_NO_SYSTEM_TITLE = 15480,
        IDS_NO_SYSTEM = 15481,
        IDS_SET_DEFAULT = 27223,
        IDS_DEFAULT_SAVED = 27228,
        IDS_UNKNOWN_KEY = 62933,
    };
    enum : int { IDC_KEY = 1001, IDC_VDATUM = 1002 };

    explicit CGeoSelectDlg(CWnd* parent = nullptr);
    ~CGeoSelectDlg() override;

    // Fills the dialog; recent may be null (the program's recent list).
    void SetSelection(int mode, LPCTSTR current, const CStringArray* recent, LPCTSTR key, int vertType,
                      LPCTSTR vertName);
    // Reads the choice into the caller's variables (any may be null).
    void GetSelection(CStringArray* recent, CString* key, int* vertType, CString* vertName) const;
    // Applies the choice to the program and the open project.
    void ApplySelection();

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // 1 when the dictionary defines the key (an EPSG code: when PROJ knows it).
    static int IsKnownKey(LPCTSTR key);

    int m_nMode = 0;
    CString m_strCurrent;
    CStringArray m_Recent;
    CString m_strKey;
    int m_nVertType = 0;
    CString m_strVertName;

private:
    // Puts the chosen key at the front of the recent list (once).
    void PutKeyFirst();
    // Reads the two fields; false (with the reason shown) when the key is
    // empty or not in the dictionary.
    bool ReadFields();
    // The third button: the typed system and vertical datum become the
    // program's defaults, saved at once.
    void OnSetDefault();
    void Notice(UINT titleId, const CString& message);
};
