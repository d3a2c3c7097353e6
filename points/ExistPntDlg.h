// The question asked when a point is about to be stored under an id the
// project already holds: it names the id and the next free id and, when the
// new observation may be averaged into the stored point, shows how far the
// new coordinates lie from the stored ones (new minus stored, in the current
// coordinate order and distance format). The answer is the modal result:
//   1      overwrite the stored point (OK, "Overwrite")
//   2624   store under the next free id (third button)
//   3573   average with the stored point (the average button)
//   2      do not store (Cancel)
#pragma once

#include "Btn.h"
#include "KWDialog.h"
#include "Pnt.h"
#include "WinString.h"

class CExistPntDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3569, IDD_LANDSCAPE = 3575 };
    enum : int {
        IDC_DIFF_1 = 3570,
        IDC_DIFF_2 = 3571,
        IDC_DIFF_3 = 3572,
        IDC_AVERAGE = 3573,
        IDC_MESSAGE = 3574,
        IDC_NEXT_ID = 2624,   // the third bottom button
    };
    enum : UINT {
        IDS_AVERAGE = 16253,     // caption of the average button, the id follows
        IDS_TITLE = 16401,
        IDS_NORTH = 16402,       // coordinate orders 1 and 2
        IDS_EAST = 16403,
        IDS_ELEV = 16404,
        IDS_X_EAST = 16405,      // orders 4 and 5: X Y Z
        IDS_Y_NORTH = 16406,
        IDS_Z = 16407,
        IDS_X_EAST_ALT = 16408,  // order 3: Y north, X east
        IDS_Y_NORTH_ALT = 16409,
        IDS_Z_ALT = 16410,
        IDS_OVERWRITE = 21259,
        IDS_NEXT_ID = 21260,
        IDS_MESSAGE = 21269,     // %s the id, %s the next free id
    };

    explicit CExistPntDlg(CWnd* parent = nullptr);
    ~CExistPntDlg() override;

    // The id that exists, the stored and the new coordinates, the next free
    // id, and whether averaging is offered (1).
    void SetData(const CString& id, const Pnt& stored, const Pnt& fresh, const CString& nextId, int allowAverage);

    // What the dialog shows (set by OnInitDialog).
    CString GetMessage() const { return m_strMessage; }
    CString GetDiffLine(int i) const { return i >= 0 && i < 3 ? m_strDiff[i] : CString(); }
    CString GetAverageCaption() const { return m_strAverageCaption; }

    // The three difference lines for the coordinate order: a label, five
    // spaces and the difference formatted as a distance.
    static void BuildDiffLines(const Pnt& stored, const Pnt& fresh, CString lines[3]);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    int m_nAllowAverage = 0;
    CBtn m_btnAverage;
    CString m_strAverageCaption;
    CString m_strNextId;
    CString m_strId;
    Pnt m_Stored;
    Pnt m_New;
    CString m_strDiff[3];
    CString m_strMessage;
};
