// The match-points dialog: pairs of project points, each a source point and
// the destination point it is to fall on, fitted by the localisation's
// rotate, translate and scale similarity. Page 0 lists the pairs with their
// residuals in the project's coordinate order and length unit; pages 1 and 2
// edit or add one pair in an option tree whose points are picked on the map.
// The dialog works on copies of the localisation's pairs and similarity and
// hands them back only on OK on the list; "Apply to points" moves project
// points with the working similarity instead and ends the dialog.
//
// The dialog is modeless; CTransform creates, shows, closes and deletes it
// (ShowRtsDialog, OnRtsDialogClosed). Every ending posts the registered
// message "TransformControlRTSClose" to the main window. The map pick's
// plain callback reaches the dialog through one static pointer, which the
// destructor clears, so a pick that ends after the dialog went does nothing.
#pragma once

#include "Btn.h"
#include "GridCtrl.h"
#include "KWDialog.h"
#include "OptionTree.h"
#include "Transform.h"
#include "WinString.h"

class CgPoint;
class COptionTreeItemCheckBox;
class COptionTreeItemEdit;
class COptionTreeItemStatic;

class CTransformControlRTSDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 629, IDD_LANDSCAPE = 65250 };
    enum : UINT {
        IDC_ADD = 1190,
        IDC_EDIT = 1184,
        IDC_DELETE = 1188,
        IDC_DELETE_ALL = 1151,
        IDC_PARAMETERS = 2006,
        IDC_APPLY = 2577,
        IDC_GRID = 1150,
        IDC_EDITOR = 2578,
    };
    enum : int { PAGE_LIST = 0, PAGE_EDIT = 1, PAGE_ADD = 2 };
    enum : int { TARGET_DESTINATION = 1, TARGET_SOURCE = 2 };
    // The grid's columns.
    enum : int { COL_SOURCE = 0, COL_DESTINATION = 1, COL_HORIZONTAL = 2, COL_VERTICAL = 3, COL_RESIDUAL = 4 };
    // The longest wait for the first layout pass when opening.
    enum : DWORD { LAYOUT_WAIT_MS = 10000 };
    // While it waits, a timer keeps the message loop turning so that the
    // deadline is seen even when nothing else arrives.
    enum : UINT_PTR { LAYOUT_WAIT_TIMER = 7 };
    enum : UINT { LAYOUT_WAIT_TICK_MS = 50 };

    CTransformControlRTSDlg();
    ~CTransformControlRTSDlg() override;

    // The open dialog, or null.
    static CTransformControlRTSDlg* GetActive() { return s_Active; }

    // Takes the localisation and the opener's point grid (null from the
    // menu): waits for the first layout, copies the localisation's pairs
    // and similarity, fills the list and reports the pairs whose points
    // were moved since they were picked.
    void OpenWithTransform(CTransform* transform, CGridCtrl* opener);

    // The map pick's callback (CVLBaseMainFrame::SetPointPickMode).
    static void OnPointPicked(UINT code, CgPoint* point);

    // ---- Pages and content ----
    void SetPage(int page);
    int GetPage() const { return m_Page; }
    void RefreshGrid();
    void UpdateButtons();
    void FillEditPage();
    void ReadEditPage();
    // The residual of a pair (east, north, elevation) in the project unit.
    CTransSimilarity& GetWorkingSimilarity() { return m_Similarity; }
    CTransControl& GetWorkingList() { return m_List; }
    CCtrlPnt& GetEditedPair() { return m_Edited; }
    CCtrlPnt* GetSelectedPair() const { return m_Selected; }
    CGridCtrl& GetGrid() { return m_Grid; }
    COptionTree& GetEditor() { return m_Editor; }
    CGridCtrl* GetOpener() const { return m_Opener; }
    int IsListChanged() const { return m_ListChanged; }
    int IsEditedPairChanged() const { return m_EditedChanged; }

    // The editor's items (null when not built).
    struct PointItems {
        COptionTreeItem* group = nullptr;
        COptionTreeItemStatic* pick = nullptr;
        COptionTreeItemEdit* id = nullptr;
        COptionTreeItemEdit* description = nullptr;
        COptionTreeItemEdit* coords[3] = {nullptr, nullptr, nullptr};
    };
    struct EditorItems {
        COptionTreeItem* use = nullptr;
        COptionTreeItemCheckBox* horizontal = nullptr;
        COptionTreeItemCheckBox* vertical = nullptr;
        PointItems source;
        PointItems destination;
    };
    const EditorItems& GetItems() const { return m_Items; }

    // ---- Commands ----
    void OnGridClick(int row);
    void OnGridDoubleClick(int row);
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnDeleteAll();
    void OnParameters();
    void OnApplyToPoints();
    // Writes the six raw-file comment lines reporting the working similarity.
    void WriteReport();
    LRESULT OnEditorItemTapped(COptionTreeItem* item);
    LRESULT OnEditorItemCommitted(COptionTreeItem* item);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL DestroyWindow() override;

private:
    void BuildEditor();
    void BuildPointItems(PointItems& items, UINT label);
    void ShowPoint(const PointItems& items, const CString& id, const CString& description, double x, double y,
                   double z);
    void ReadPoint(const PointItems& items, CString& id, CString& description, double& x, double& y, double& z);
    void Layout();
    void StartPick(int target);
    void TakePick(UINT code, CgPoint* point);
    void CheckMovedPoints();
    void Solve();
    // Ends the dialog: posts "TransformControlRTSClose" to the main window.
    void PostClose();
    int Ask(UINT text);
    void Tell(const CString& text);
    void ShowList(int show);

    static CTransformControlRTSDlg* s_Active;

    int m_Page = PAGE_LIST;
    CTransform* m_pTransform = nullptr;
    CTransControl m_List;
    CTransSimilarity m_Similarity;
    CCtrlPnt* m_Selected = nullptr;
    CCtrlPnt m_Edited;
    int m_PickTarget = TARGET_DESTINATION;
    int m_EditedChanged = 0;
    int m_ListChanged = 0;
    CGridCtrl* m_Opener = nullptr;
    HANDLE m_LayoutDone = nullptr;
    CString m_DestinationLong, m_DestinationShort, m_SourceLong, m_SourceShort;

    CBtn m_Add, m_Edit, m_Delete, m_DeleteAll, m_Parameters, m_Apply;
    CGridCtrl m_Grid;
    COptionTree m_Editor;
    EditorItems m_Items;
};
