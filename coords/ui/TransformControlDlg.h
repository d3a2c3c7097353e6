// The GNSS control points of the job's localisation: a modeless page with a
// list of control pairs (each a local point of the project tied to a WGS84
// position) and an edit page in an option tree. The surveyor adds a pair by
// picking or typing its local side and by picking a stored point with
// latitude and longitude, typing latitude/longitude/height or grid
// coordinates, or measuring with the receiver for its GNSS side; edits and
// deletes pairs and switches their horizontal and vertical use. The page
// works on copies of the localisation's control list and parameters, solves
// the similarity again whenever the list shows and shows each pair's
// residuals. OK on the list commits the copies, writes the job's ".loc" file
// (and the raw summary after a change) and posts "TransformControlClose",
// after which the localisation closes and deletes the page.
//
// Lengths in the pairs are metres; the page shows and reads them in the
// project's unit. Map picks go through the main frame's point pick mode;
// the pick callback reaches the page through one process-wide pointer that
// the destructor clears, so a pick that ends after the page is gone does
// nothing.
#pragma once

#include "Btn.h"
#include "GridCtrl.h"
#include "KWDialog.h"
#include "OptionTree.h"
#include "Transform.h"
#include "TransformControlRows.h"

#include <functional>
#include <map>
#include <utility>

class CGPSPosition;
class CgPoint;
class COptionTreeItemCheckBox;
class COptionTreeItemComboBox;
class COptionTreeItemEdit;
class COptionTreeItemStatic;

class CTransformControlDlg : public CKWDialog {
    DECLARE_DYNCREATE(CTransformControlDlg)
public:
    enum : UINT { IDD_PORTRAIT = 638, IDD_LANDSCAPE = 65230 };
    enum : int { IDC_GRID = 1150, IDC_ADD = 1190, IDC_EDIT = 1184, IDC_DELETE = 1188, IDC_TREE = 2578 };
    enum : int { PAGE_LIST = 0, PAGE_EDIT = 1, PAGE_ADD = 2 };
    enum : int { ENTRY_GEODETIC = 0, ENTRY_GRID = 1 };
    enum : int { PICK_LOCAL = 1, PICK_GNSS = 2 };
    enum : int { COLUMNS = 15 };
    // The GNSS command that measures a control point.
    enum : int { MEASURE_CONTROL_COMMAND = 40 };
    // A measured position is offered a project point within this distance
    // (project units) after the localisation step.
    static constexpr double kMatchTolerance = 10.0;

    CTransformControlDlg();
    ~CTransformControlDlg() override;

    // The page that picks and measures now (null when none exists).
    static CTransformControlDlg* Current();

    // ---- Entry points of the localisation ----
    // Takes copies of the localisation's pairs and parameters and shows the
    // list; unsaved changes are dropped.
    void OpenWithTransform(CTransform* localisation);
    // A measured GNSS position for the pair being edited or a new one; with
    // a localisation the copies are taken first (a page just created).
    void SetMeasuredPosition(CTransform* localisation, double latitude, double longitude, double height);

    // ---- Pages and actions ----
    void SetPage(int page);
    int GetPage() const { return m_Page; }
    void RefreshGrid();
    // The list's rows into the grid (RefreshGrid computes them).
    void FillGrid(const std::vector<CTransformControlRow>& rows);
    void UpdateButtons();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnGridClick(int row);
    void OnGridDblClick(int row);
    // Fills the edit page from the edited pair; convert 1 converts the GNSS
    // side afresh, 0 shows the stored GNSS grid position.
    void FillEditPage(int convert);
    // Reads the edit page into the edited pair. Returns 0 when the GNSS side
    // typed could not be converted into its other form (the converter's
    // error is then in GetConversionError), else 1.
    int ReadEditPage();
    void UpdateEntryModeItems();
    LRESULT OnTreeItemChanged(COptionTreeItem* item);
    LRESULT OnTreeItemClicked(COptionTreeItem* item);
    // The frame's pick ended with code (2382 picked, 2472 cancelled).
    void OnPointPicked(UINT code, CgPoint* point);
    // The project point nearest the measured position after the
    // localisation step, within tolerance; null when none.
    CgPoint* FindMatchingPoint(double latitude, double longitude, double tolerance);

    // ---- State for the localisation and tests ----
    CTransform* GetTransform() const { return m_pTransform; }
    const CTransControl& GetWorkingList() const { return m_Control; }
    const CTransSimilarity& GetWorkingSimilarity() const { return m_Similarity; }
    CCtrlPnt& GetEditedPair() { return m_Edited; }
    CCtrlPnt* GetSelectedPair() const { return m_pSelected; }
    int GetEntryMode() const { return m_EntryMode; }
    int GetPickTarget() const { return m_PickTarget; }
    int IsEditChanged() const { return m_EditChanged; }
    int IsListChanged() const { return m_ListChanged; }
    // The GNSS side in the project grid: northing, easting, elevation (m).
    void GetGnssGrid(double* north, double* east, double* elevation) const;
    CString GetConversionError() const { return m_ConversionError; }
    CGridCtrl& GetGrid() { return m_Grid; }
    COptionTree& GetTree() { return m_Tree; }
    CBtn& GetButton(int id);
    // The converter of the conversions (the GNSS manager's unless set).
    void SetConverter(CGPSPosition* converter) { m_pConverter = converter; }
    CGPSPosition* Converter() const;

    struct Items {
        COptionTreeItem* useGroup = nullptr;
        COptionTreeItemCheckBox* useHorizontal = nullptr;
        COptionTreeItemCheckBox* useVertical = nullptr;
        COptionTreeItem* localGroup = nullptr;
        COptionTreeItemStatic* pickLocal = nullptr;
        COptionTreeItemEdit* pointId = nullptr;
        COptionTreeItemEdit* description = nullptr;
        COptionTreeItemEdit* local[3] = {nullptr, nullptr, nullptr};
        COptionTreeItem* gnssGroup = nullptr;
        COptionTreeItemStatic* pickGnss = nullptr;
        COptionTreeItemStatic* measure = nullptr;
        COptionTreeItemComboBox* entryMode = nullptr;
        COptionTreeItemEdit* latitude = nullptr;
        COptionTreeItemEdit* longitude = nullptr;
        COptionTreeItemEdit* height = nullptr;
        COptionTreeItemEdit* gnssGrid[3] = {nullptr, nullptr, nullptr};
    };
    const Items& GetItems() const { return m_Items; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    static UINT TemplateId();
    static void PointPickCallback(UINT code, CgPoint* point);
    void BuildEditTree();
    void TakeCopies(CTransform* localisation);
    // Lays the controls out now when the first layout has not run yet.
    void EnsureLaidOut();
    void LayoutControls();
    void SolveWorking();
    void PostClose();
    void StartPick(int target, UINT title);
    // Shows the converter's error for a GNSS side that could not be
    // converted.
    void ShowConversionError();
    // 1 when the edited pair has a GNSS side to convert.
    int HasGnssSide() const;
    // Writes a value's text into its field and keeps both as shown.
    void ShowValue(COptionTreeItemEdit* item, const CString& text, double value);
    // The field's value: the one shown while its text is the one shown (the
    // text is rounded), else read from the typed text at full precision.
    double TypedValue(COptionTreeItemEdit* item, const std::function<double(const CString&)>& read);
    // Tells why the pairs give no localisation (coincident points, or
    // vertical pairs on one line under an inclined plane); true when told.
    bool TellIfDegenerate();

    static CTransformControlDlg* s_Current;

    int m_Page = PAGE_LIST;
    CTransform* m_pTransform = nullptr;
    CTransControl m_Control;
    CTransSimilarity m_Similarity;
    CTransHelmert m_Helmert;
    CCtrlPnt* m_pSelected = nullptr;
    CCtrlPnt m_Edited;
    CGridCtrl m_Grid;
    CBtn m_BtnAdd, m_BtnEdit, m_BtnDelete;
    int m_EntryMode = ENTRY_GEODETIC;
    int m_PickTarget = 0;
    int m_Picking = 0;
    int m_EditChanged = 0;
    int m_ListChanged = 0;
    // The last solve's result (CTransSimilarity::Solve's).
    int m_SolveResult = 0;
    // The texts the edit page's value fields show.
    std::map<const COptionTreeItemEdit*, std::pair<CString, double>> m_Shown;
    double m_GnssNorth = 0.0, m_GnssEast = 0.0, m_GnssElevation = 0.0;
    int m_LayoutNeeded = 1;
    int m_LaidOut = 0;
    // The last conversion of the typed GNSS side failed: its other form is
    // stale and the pair may not be taken.
    int m_ConversionFailed = 0;
    CString m_ConversionError;
    CGPSPosition* m_pConverter = nullptr;
    COptionTree m_Tree;
    Items m_Items;
};
