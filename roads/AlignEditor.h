// The alignment element editor: the horizontal geometry of one alignment
// typed in by hand. It lists the elements (lines, curves, spirals, chains)
// and the station equations in station order with their lengths and end
// stations, adds a new element after the selected one (or at the end),
// opens the element's own editor, deletes elements and equations, and keeps
// the elements chained: each starts where the one before it ends. The
// alignment and the selected item are drawn on the map, optionally in a
// map panel inside the dialog. OK keeps the edits, Cancel restores the
// element list and the station equations as they were when it opened.
//
// The road settings open it: show it (ShowModeless), then EditAlignment
// with the alignment and themselves as the owner; when it closes the owner
// is shown again and told whether the alignment changed.
#pragma once

#include "RoadHolders.h"
#include "GridCtrl.h"
#include "KWDialog.h"
#include "LineEditor.h"

#include <memory>

class AlignmentVL;
class CBtn;
class CChainEditor;
class CCurveEditor;
class CSCSEditor;
class CSpiralEditor;
class CImageList;
class CNDCControl;
class CoordGeomType;
class CoordGeomVL;
class Object;
class PointType;
class StaEquation;
class StaEquationCollection;

// Who opened the editor (the road settings): shown again when it closes.
class CAlignEditorOwner {
public:
    virtual ~CAlignEditorOwner() = default;
    // The editor closed and hid itself: show yourself again and refill from
    // the alignment; changed is 1 after OK, 0 after Cancel.
    virtual void OnAlignEditorClosed(int changed) = 0;
};

class CAlignEditor : public CKWDialog, public CLineEditorParent, public RoadHolder {
    DECLARE_DYNAMIC(CAlignEditor)
public:
    // Templates (portrait, landscape) and controls.
    enum : UINT {
        IDD = 2114,
        IDD_LANDSCAPE = 64920,
        IDC_GRID = 1150,
        IDC_EDIT = 1015,
        IDC_ADD = 1718,
        IDC_DELETE = 1721,
        IDC_PANEL = 1722,
        IDC_FULL_MAP = 1723,
        IDC_MAP = 2611,
    };
    // The Add button's menu and its commands.
    enum : UINT {
        IDM_ADD = 2639,
        ID_ADD_LINE = 31508,
        ID_ADD_CURVE = 31509,
        ID_ADD_SPIRAL = 31510,
        ID_ADD_SCS = 31511,
        ID_ADD_CHAIN = 31512,
        ID_ADD_EQUATION = 31516,
    };
    // The model's kind codes of the listed items.
    enum : int { KIND_CHAIN = 12, KIND_SPIRAL = 17, KIND_CURVE = 18, KIND_LINE = 19, KIND_EQUATION = 71 };
    static constexpr double kUnsetLength = -99999999.0;

    CAlignEditor();
    ~CAlignEditor() override;

    // Starts editing an alignment (after the editor was shown): keeps the
    // owner (may be null), takes copies of the geometry and the station
    // equations for Cancel, fills the list and draws the alignment.
    void EditAlignment(AlignmentVL* alignment, CAlignEditorOwner* owner);
    // An element editor closed (OK or Cancel) and showed this editor again:
    // the elements after it follow, turned by the direction change (degrees);
    // an element left without length is removed.
    void OnElementEdited(CoordGeomType* element, double directionChange);

    // ---- The list and its commands (also what a tap on the dialog does)
    // Selects the item of a grid row (row 0 is the header: no selection).
    void SelectRow(int gridRow);
    // Adds an element (or a group or an equation) by its menu command.
    void OnAddCommand(UINT command);
    // Edits the selected item in its editor.
    void OnEdit();
    // Deletes the selected item after the prompt's first choice.
    void OnDelete();
    // Deletes the selected item without asking.
    void DeleteSelected();
    // Switches the map panel inside the dialog on or off.
    void OnTogglePanel();
    // Closes the editor: keep 1 (OK) or 0 (Cancel, undoing every change).
    void Close(int keep);

    AlignmentVL* GetAlignment() const { return m_pAlignment; }
    CoordGeomVL* GetGeometry() const { return m_pGeometry; }
    Object* GetSelected() const { return m_pSelected; }
    int GetSelectedRow() const { return m_SelectedRow; }
    // The item listed on a grid row (null for the header and outside).
    Object* GetRowItem(int gridRow) const;
    int GetChanged() const { return m_Changed; }
    int IsPanelOn() const { return m_PanelOn; }
    CGridCtrl& GetGrid() { return m_Grid; }
    CLineEditor* GetLineEditor() const { return m_pLineEditor.get(); }
    // The curve editor (made on first use; also the curve calculator).
    CCurveEditor* GetCurveEditor();
    CSpiralEditor* GetSpiralEditor() const { return m_pSpiralEditor.get(); }
    CSCSEditor* GetSCSEditor() const { return m_pSCSEditor.get(); }
    CChainEditor* GetChainEditor() const { return m_pChainEditor.get(); }
    CBtn* GetButton(UINT id) const;

    // CLineEditorParent
    void OnLineEdited(LineVL* line, double directionChange, int changed) override;
    CKWDialog* GetDialog() override { return this; }

    // The project closes: its alignments are about to be freed; the editor
    // hides and lets go of them (the edits stay as they are).
    void ForgetProject();
    // A road is about to be freed: editing it ends as when the project goes.
    void ForgetRoad(const AlignmentVL* road) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaintContent(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void Fill();
    void UpdateButtons();
    void DrawSelection(int withAlignment);
    void PlaceControls();
    void OpenElementEditor(CoordGeomType* element);
    void EditEquation(StaEquation* equation);
    CoordGeomType* AddElement(int kind);
    void RemoveElement(CoordGeomType* element);
    // Chains every element from the index on to the one before it (the
    // first to the start given, else the alignment's start).
    void ChainFromIndex(std::size_t index, const PointType* start);
    void RedrawElements();
    void ShowFullMap();
    // Replaces the equations of one collection by copies of another's.
    static void CopyEquations(StaEquationCollection& from, StaEquationCollection& to);

    CGridCtrl m_Grid;
    AlignmentVL* m_pAlignment = nullptr;
    CoordGeomVL* m_pGeometry = nullptr;
    int m_SelectedRow = -1;
    Object* m_pSelected = nullptr;
    std::unique_ptr<CoordGeomVL> m_pGeometryCopy;
    std::unique_ptr<StaEquationCollection> m_pEquationsCopy;
    CAlignEditorOwner* m_pOwner = nullptr;
    std::unique_ptr<CLineEditor> m_pLineEditor;
    std::unique_ptr<CCurveEditor> m_pCurveEditor;
    std::unique_ptr<CSpiralEditor> m_pSpiralEditor;
    std::unique_ptr<CSCSEditor> m_pSCSEditor;
    std::unique_ptr<CChainEditor> m_pChainEditor;
    int m_Changed = 0;
    int m_PanelOn = 0;
    int m_Relayout = 1;
    std::unique_ptr<CNDCControl> m_pMap;
    std::unique_ptr<CImageList> m_pImages;
    CBtn* m_pButtons[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
};

// The editor of the run (made on first use).
CAlignEditor* GetAlignEditor();
// The project closes: the editor (when made) lets go of its alignment.
void ForgetAlignEditorProject();
// The frame goes: the editor (and its element editors) with it.
void DestroyAlignEditor();
