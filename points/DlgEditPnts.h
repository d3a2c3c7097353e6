// The store and edit point dialog: the one dialog through which a point
// enters or changes in the project's point database with the surveyor in the
// loop. A caller fills a Pnt, chooses the behaviour with a word of flag bits
// and calls StorePoint; the dialog loads the point, lets the user edit id,
// description (with a code list that completes as the user types), note,
// coordinates, target or antenna height and line coding, checks the id,
// resolves an id that is already stored (existing-point dialog), stores the
// point through the point store and returns 1. The caller then writes the
// raw record of the stored point.
//
//     CDlgEditPnts dialog;
//     Pnt point;                       // id and description from the bars
//     if (dialog.StorePoint(&point, CDlgEditPnts::FLAG_KEYED_IN, nullptr, nullptr, L"") == 1)
//         raw->WriteStorePoint(point);
#pragma once

#include "EditEx.h"
#include "KWDialog.h"
#include "Pnt.h"

#include <memory>
#include <vector>

struct Shot;
class CBtn;
class CgPoint;
class CComboBox;
class CListBox;
class G2DataStatistics;

class CDlgEditPnts : public CKWDialog {
public:
    // Templates: portrait and landscape.
    enum : UINT { IDD = 109, IDD_LANDSCAPE = 2634 };
    // Dialog items.
    enum : int {
        IDC_POINT_ID = 1282,
        IDC_DESCRIPTION = 1286,
        IDC_COORD0 = 2923,
        IDC_COORD1 = 2924,
        IDC_COORD2 = 2925,
        IDC_HEIGHT = 2926,
        IDC_COORD0_LABEL = 873,
        IDC_COORD1_LABEL = 876,
        IDC_COORD2_LABEL = 877,
        IDC_HEIGHT_LABEL = 1101,
        IDC_CODE_LIST = 1348,
        IDC_STORE_KIND = 3461,
        IDC_STORE_KIND_LABEL = 3460,
        IDC_PICK_CODE = 1158,
        IDC_NOTE = 2899,
        IDC_ATTRIBUTES = 2897,
        IDC_ADVANCED = 2898,
        IDC_DETAILS = 2896,
        IDC_AVERAGE = 3235,
        IDC_LINE_STRAIGHT = 2878,
        IDC_LINE_SPLINE = 2894,
        IDC_LINE_ARC = 2895,
        // Kept names of the first form of this dialog.
        IDC_NORTH = IDC_COORD0,
        IDC_EAST = IDC_COORD1,
        IDC_ELEVATION = IDC_COORD2,
    };
    // Texts.
    enum : UINT {
        IDS_TITLE_NEW = 21242,
        IDS_TITLE_EDIT = 21243,
        IDS_STORE = 21248,
        IDS_TRAVERSE_BUTTON = 64233,
        IDS_BTN_ATTRIBUTES = 21250,
        IDS_BTN_CODE = 21251,
        IDS_BTN_NOTE = 21252,
        IDS_BTN_ARC = 21253,
        IDS_BTN_SPLINE = 21254,
        IDS_BTN_STRAIGHT = 21255,
        IDS_BTN_ADVANCED = 21256,
        IDS_BTN_DETAILS = 21258,
        IDS_NO_NOTE = 21261,
        IDS_NO_COORDS = 21262,
        IDS_BAD_DESC = 21263,
        IDS_ADD_CODE = 21264,
        IDS_NO_ID = 21266,
        IDS_BAD_ID = 21267,
        IDS_OUT_OF_RANGE = 21268,
        IDS_ID_SPACE = 21270,
        IDS_TARGET_HEIGHT = 21271,
        IDS_ANTENNA_HEIGHT = 21272,
        IDS_SAME_COORDS = 21291,
        IDS_KIND_SIDE_SHOT = 16239,
        IDS_KIND_TRAVERSE = 16240,
        IDS_KIND_GNSS = 16241,
        IDS_KIND_POINT = 16242,
        IDS_KIND_AVERAGE = 16243,
        IDS_BTN_AVERAGE = 16253,
        IDS_DETAILS_TITLE = 15024,
        IDS_ALLOW_ALPHANUMERIC = 23547,
        IDS_NOCODE = 22087,
        IDS_TAP_FOR_CODE = 22088,
        // Details labels.
        IDS_D_PDOP = 21274,
        IDS_D_HZ = 21275,
        IDS_D_VA = 21276,
        IDS_D_SD = 21277,
        IDS_D_HD = 21278,
        IDS_D_VD = 21279,
        IDS_D_LAT = 21280,
        IDS_D_LON = 21281,
        IDS_D_ELL_HEIGHT = 21282,
        IDS_D_SD_NORTH = 21283,
        IDS_D_SD_EAST = 21284,
        IDS_D_SD_ELEV = 21285,
        IDS_D_UNKNOWN = 65420,
        IDS_D_SOLUTION = 21286,
        IDS_D_EPOCHS = 21287,
        IDS_D_SATELLITES = 21288,
        IDS_D_HDOP = 21289,
        IDS_D_VDOP = 21290,
    };
    // Images of the side buttons.
    enum : int { IDI_ARC = 389, IDI_SPLINE = 387, IDI_STRAIGHT = 392, IDI_AVERAGE = 3303, IDI_AVERAGE_DISABLED = 3462 };
    // Flag bits of StorePoint.
    enum : int {
        FLAG_MEASURED = 0x1,          // a new point gets role 1
        FLAG_COMPUTED = 0x2,          // role 4, new and existing points
        FLAG_KEYED_IN = 0x4,          // a new point gets role 6
        FLAG_STAKED = 0x8,            // a new point gets role 8
        FLAG_KEEP_ID = 0x10,          // keep the caller's id and description
        FLAG_NO_EXTRAS = 0x20,        // no height row, attribute, advanced, details
        FLAG_COORDS_READONLY = 0x40,
        FLAG_VIEW_ONLY = 0x80,
        FLAG_HEIGHT_DISABLED = 0x100,
        FLAG_NO_NEW_CODE = 0x200,     // never offer to add a missing code
        FLAG_NO_TRAVERSE = 0x400,     // with a shot: no traverse-point kind
        FLAG_NO_SHOT_STYLE = 0x800,   // treat as without a shot (buttons, kinds)
        FLAG_FIND_SAME = 0x1000,      // offer a stored point at the same place
        FLAG_NO_STORE = 0x2000,       // no id check, no store: OK returns the point
        FLAG_NO_COORDS = 0x4000,      // no coordinate rows, no store
        FLAG_ID_READONLY = 0x8000,    // id and description read-only, no focus
        FLAG_MAY_AVERAGE = 0x10000,   // offer averaging into an existing point
    };
    // Store kinds (item data of the store-kind list).
    enum : int { KIND_POINT = 0, KIND_GNSS = 1, KIND_TRAVERSE = 2, KIND_SIDE_SHOT = 3, KIND_AVERAGE = 4 };
    // Line-coding states of the application.
    enum : int { LINE_NONE = 0, LINE_STRAIGHT = 2332, LINE_SPLINE = 2333, LINE_ARC = 2334 };
    // End codes of the existing-point dialog.
    enum : int { EXIST_OVERWRITE = 1, EXIST_CANCEL = 2, EXIST_NEXT_ID = 2624, EXIST_AVERAGE = 3573 };
    // Outcome codes of the first form, kept for the averaging road.
    enum : int { OUTCOME_STORED = 1, OUTCOME_AVERAGE = 4 };
    enum : UINT_PTR { CODE_LIST_TIMER = 1 };
    enum : UINT { CODE_LIST_TIMER_MS = 250 };

    explicit CDlgEditPnts(CWnd* parent = nullptr);
    ~CDlgEditPnts() override;

    // Runs the dialog on the point. 1 when it was stored (or a stored point
    // at the same coordinates was taken): the caller's point then holds the
    // dialog's point and its stored flag is 1. 2 when the user cancelled or
    // the point is null.
    virtual int StorePoint(Pnt* point, int flags, Shot* shot, G2DataStatistics* gnss, LPCTSTR title);
    // The keyed-in point loop: the dialog again after every stored point,
    // each one written to the raw file; returns the stored count.
    int EnterPoints();

    int GetStoreKind() const { return m_nStoreKind; }
    int GetAverageExisting() const { return m_nAverageExisting; }
    // 0 when a pointer is null; else 1 with the dialog's point and its source
    // (2 a shot, 1 a GNSS record, 0 none).
    int GetResult(Pnt* out, int* source) const;
    void SetAverageButtonAllowed(int allowed) { m_nAverageButtonAllowed = allowed ? 1 : 0; }
    // 1 store as a side shot, 0 as a traverse point.
    int GetSideShot() const { return m_nSideShot; }
    // The stored point after a successful store (the dialog's stored point).
    CgPoint* GetStoredPoint() const { return m_pStored; }
    int GetStoredCount() const { return m_nStoredCount; }
    // While group codes are active a new point stored here goes back to the
    // group-code engine at once; a caller that writes the point's raw
    // records after the dialog (its offset records among them) defers that
    // and hands the point back itself (HandBackGroupCode) once they are
    // written.
    void SetGroupCodeDeferred(int deferred) { m_nGroupCodeDeferred = deferred ? 1 : 0; }
    void HandBackGroupCode();
    int GetOverwriteConfirmed() const { return m_nOverwriteConfirmed; }
    // 1 when the antenna height was changed while a receiver was online.
    int GetAntennaChanged() const { return m_nAntennaChanged; }
    const Pnt& GetPoint() const { return m_Point; }
    int GetRole() const { return m_nRole; }
    int GetDTMAttribute() const { return m_nDTM; }
    int GetPointType() const { return m_nPointType; }
    int GetGeometry() const { return m_nGeometry; }
    int GetZone() const { return m_nZone; }
    // The first form's view of the result, for the averaging road: 4 when the
    // dialog ended in its averaging kind, 1 otherwise; the average-existing
    // flag; the observation source.
    int GetOutcome() const
    {
        return m_nLastResult == IDOK && m_nStoreKind == KIND_AVERAGE ? OUTCOME_AVERAGE : OUTCOME_STORED;
    }
    int GetAverageNow() const { return m_nAverageExisting; }
    int GetExtra() const { return m_pShot ? 2 : (m_pGnss ? 1 : 0); }
    int GetPointKind() const { return m_nStoreKind; }

    // ---- Test support: the dialog's own modal questions ----
    // Which end code the existing-point dialog gave last (its result as the
    // dialog saw it) and the id of the point it was about.
    int GetLastExistingResult() const { return m_nLastExistResult; }

    // Checks the id of the point being stored: 1 to go on, 0 to stay.
    virtual int ValidateId();
    // Maps an end code of the existing-point dialog onto what the store does
    // (test support too): 0 stay, 1 go on, 2 validate again under the next id.
    int ApplyExistingResult(int result, const CString& nextId);

    // Line-coding state of the three buttons as shown.
    void UpdateLineButtons();
    // Control states (at start, after a store-kind change and after the
    // advanced dialog).
    void ApplyControlStates();
    // Fields from the point; with the flag the height comes from the shot or
    // GNSS record.
    void LoadFields(int heightFromObservation);
    void ShowCodeList(int show);
    int IsCodeListShown() const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL DestroyWindow() override;
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;

    // Handlers.
    afx_msg void OnAttributes();
    afx_msg void OnNote();
    afx_msg void OnCoordKillFocus0();
    afx_msg void OnCoordKillFocus1();
    afx_msg void OnCoordKillFocus2();
    void OnCoordKillFocus(int position);
    // Takes the coordinate text of a display position into the point when
    // it differs from the shown value; 1 when it did.
    int ApplyCoordText(int position);
    afx_msg void OnIdKillFocus();
    afx_msg void OnPickCode();
    afx_msg void OnTraverseButton();
    afx_msg void ShowDetails();
    afx_msg void OnLineStraight();
    afx_msg void OnLineSpline();
    afx_msg void OnLineArc();
    afx_msg void OnAdvanced();
    afx_msg void OnHeightChange();
    afx_msg void OnHeightKillFocus();
    afx_msg void OnCodeListSelect();
    afx_msg void OnDescChange();
    afx_msg void OnDescKillFocus();
    afx_msg void OnCodeListSetFocus();
    afx_msg void OnCodeListKillFocus();
    afx_msg void OnStoreKindChange();
    afx_msg void OnAverage();

    // The text the details button shows (test support as well).
    CString BuildDetailsText();

protected:
    DECLARE_MESSAGE_MAP()

    // Applies a typed height: target height of the shot (the point is
    // recomputed) or antenna height of the GNSS record (the elevation
    // follows). showMessage: a parse failure is shown.
    void ApplyHeight(int showMessage, int finished);
    void ToggleLine(int state);
    void FillStoreKinds();
    void FillCodeList();
    void SetupButtons();
    void ReadControls();
    void WriteControls();
    CString CoordText(int position);
    int IsDescriptionWritable() const;
    void ShowMessage(UINT textId, LPCTSTR arg1 = nullptr, LPCTSTR arg2 = nullptr, LPCTSTR arg3 = nullptr);
    // The caller's point at a stored point's coordinates (flag 0x1000); 1 when
    // the user took the stored point.
    int OfferPointAtSameCoords(Pnt* point);

    Pnt m_Point;
    CgPoint* m_pStored = nullptr;
    Shot* m_pShot = nullptr;
    G2DataStatistics* m_pGnss = nullptr;
    int m_nFlags = 0;
    CString m_strDlgTitle;
    int m_nNewPoint = 1;
    int m_nDTM = 1;
    int m_nRole = 0;
    int m_nPointType = 0;
    int m_nGeometry = 1;
    int m_nZone = 0;
    int m_nStoreKind = KIND_POINT;
    int m_nSideShot = 1;
    int m_nOverwriteConfirmed = 0;
    int m_nAverageExisting = 0;
    int m_nAverageButtonAllowed = 1;
    int m_nStoredCount = 0;
    int m_nGroupCodeDeferred = 0;
    int m_nGroupCodePending = 0;   // a stored point not yet handed back
    int m_nGroupCodeFigure = 0;    // the figure it went into
    int m_nHeightRow = 5;
    int m_nAntennaChanged = 0;
    int m_nLastExistResult = 0;
    int m_nLastResult = 0;   // how the last StorePoint ended
    // Auto-complete of the description, the code list's delayed hide.
    int m_nAutoComplete = 1;
    int m_nHidePending = 0;
    UINT_PTR m_nListTimer = 0;
    // The controls the shown code list hides, shown again when it closes.
    std::vector<HWND> m_CoveredByList;
    int m_nFirstPaint = 1;
    // Presence of the attribute, details and advanced buttons (flag 0x20).
    int m_nHasAttributes = 1;
    int m_nHasDetails = 1;
    int m_nHasAdvanced = 1;
    // 0 until OnInitDialog ends: the field handlers do nothing before.
    int m_nReady = 0;
    // The feature chosen by the last attribute edit of this point.
    struct FeatureDef* m_pAttributeRecord = nullptr;

    // Text members of the edits and labels.
    CString m_strId;
    CString m_strPrevId;
    CString m_strDesc;
    CString m_strCoord[3];
    CString m_strHeight;
    CString m_strCoordLabel[3];
    CString m_strHeightLabel;

    CEditEx m_editId;
    CEditEx m_editDesc;
    CEditEx m_editCoord[3];
    CEditEx m_editHeight;
    std::unique_ptr<CBtn> m_btnAttributes, m_btnCode, m_btnNote, m_btnArc, m_btnSpline, m_btnStraight,
        m_btnAdvanced, m_btnDetails, m_btnAverage;
};
