// The find-point dialog: finds the stored points that meet a set of
// criteria — an id range or a distance from a given point (ID page), a
// window of coordinates (coordinate page), a code text (code page). Every
// criterion that is filled applies, whichever page shows. It serves two
// purposes:
//   1  select the matching rows of the point database grid;
//   2  put the matching points on the staking list (role 2 unless staked or
//      kept, consecutive stake orders from the number handed in).
// The application keeps one for the whole run, so the criteria stay filled
// in from one search to the next.
#pragma once

#include "Btn.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "Pnt.h"
#include "WinString.h"

class CGridCtrl;
class CgPoint;
class CgPointGridModel;
class CgPointsVL;

class CFindDlg : public CKWDialog {
public:
    enum : UINT { IDD_LANDSCAPE = 2781, IDD_PORTRAIT = 2785 };
    enum : int {
        // Mode buttons.
        IDC_MODE_ID = 2802,
        IDC_MODE_CODE = 2804,
        IDC_MODE_COORD = 2803,
        // ID page.
        IDC_ID_GROUP = 949,
        IDC_ID_RANGE = 2808,
        IDC_ID_RANGE_LABEL = 2813,
        IDC_BY_RADIUS = 1202,
        IDC_BY_RANGE = 1424,
        IDC_NEITHER = 1441,
        IDC_CENTRE = 3236,
        IDC_RADIUS = 3237,
        IDC_CENTRE_LABEL = 3238,
        IDC_RADIUS_LABEL = 3239,
        // Coordinate page: lower and upper bound of display rows 0, 1, 2.
        IDC_COORD_GROUP = 2814,
        IDC_FROM_LABEL = 2809,
        IDC_TO_LABEL = 905,
        IDC_ROW0_LABEL = 2661,
        IDC_ROW1_LABEL = 2662,
        IDC_ROW2_LABEL = 884,
        IDC_ROW0_LOW = 752,
        IDC_ROW0_HIGH = 772,
        IDC_ROW1_LOW = 746,
        IDC_ROW1_HIGH = 1235,
        IDC_ROW2_LOW = 745,
        IDC_ROW2_HIGH = 2810,
        // Code page.
        IDC_CODE_GROUP = 1564,
        IDC_CODE_LABEL = 2812,
        IDC_CODE = 2811,
        IDC_CASE_SENSITIVE = 1402,
        IDC_WHOLE_CODE = 1417,
    };
    enum : UINT {
        IDS_MODE_ID = 15031,
        IDS_MODE_COORD = 15032,
        IDS_MODE_CODE = 15033,
        IDS_RADIUS_TOO_SMALL = 15508,
        IDS_NO_CENTRE = 15509,
        IDS_TITLE = 28983,
        IDS_FIND = 28984,
        IDS_CLEAR_ASK = 28985,
        IDS_FOUND = 28986,   // %d the count
    };
    enum : int { MODE_ID = 0, MODE_COORD = 1, MODE_CODE = 2 };
    enum : int { PURPOSE_SELECT_ROWS = 1, PURPOSE_STAKING_LIST = 2 };

    CFindDlg(CWnd* parent, UINT templateId);
    ~CFindDlg() override;

    UINT GetTemplateId() const { return m_nTemplateId; }

    // Before a run: the purpose, the grid whose rows are selected (purpose
    // 1) with the model that maps its rows to database records (null: row r
    // is record r), and the stake order of the next point put on the list
    // (purpose 2).
    void SetPurpose(int purpose, CGridCtrl* grid, int nextStakeOrder, CgPointGridModel* model = nullptr);
    // The stake order the next point would get (purpose 2, after a run).
    int GetNextStakeOrder() const { return m_nNextStakeOrder; }
    // 1 when the user chose the all-points option (purpose 2).
    int GetAllPointsAnswer() const { return m_nAllPoints; }
    int GetCaseSensitive() const { return m_nCaseSensitive; }
    int GetWholeCode() const { return m_nWholeCode; }
    CString GetCodeText() const { return m_strCode; }
    int GetMode() const { return m_nMode; }
    int GetPreviousSearch() const { return m_nPrevious; }
    // The points matched by the last search.
    int GetFoundCount() const { return m_nFound; }

    // Whether the point meets every criterion given; a criterion that
    // cannot be applied (missing centre, radius below 0.001) puts its text
    // into *error and fails the point.
    bool MatchesPoint(const CgPoint& point, CString* error);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaintContent(CDC* pDC) override;

private:
    // Shows the current page (mode buttons on top, the page's group where
    // the ID group stands) and the ID page's enabling.
    void LayoutPage();
    void ApplyIdOptions();
    void SetOption(int option);
    // Reads the coordinate bounds; false (with *error) for a text that is
    // not a distance.
    bool ReadBounds(CString* error);
    int SelectGridRows(CString* error);
    int AddToStakingList(CString* error);
    CgPointsVL* Points() const;

    CEditEx m_Edits[10];
    CBtn m_ModeButtons[3];
    int m_nCaseSensitive = 0;
    int m_nWholeCode = 0;
    // Lower and upper bound texts of display rows 0, 1, 2.
    CString m_strLow[3];
    CString m_strHigh[3];
    CString m_strRange;
    CString m_strCode;
    int m_nByRange = 0;
    int m_nByRadius = 0;
    int m_nNeither = 0;
    CString m_strCentre;
    CString m_strRadius;
    int m_nMode = MODE_ID;
    // Lower and upper northing, easting, elevation (unset: no bound).
    double m_Window[6] = {Pnt::kUnset, Pnt::kUnset, Pnt::kUnset, Pnt::kUnset, Pnt::kUnset, Pnt::kUnset};
    CGridCtrl* m_pGrid = nullptr;
    CgPointGridModel* m_pGridModel = nullptr;
    int m_nPrevious = 0;
    int m_nPurpose = 0;
    int m_nNextStakeOrder = 0;
    int m_nAllPoints = 0;
    int m_nFound = 0;
    int m_nLayoutPending = 1;
    // The centre looked up and the radius read once per search.
    bool m_bDistanceReady = false;
    CgPoint* m_pCentre = nullptr;
    double m_dRadius = Pnt::kUnset;
};
