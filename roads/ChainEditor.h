// The chain editor: the point names of a chain element of an alignment in a
// list, added by picking points on the map one at a time or by picking a
// drawn line whose points are taken in order, removed singly or all at
// once. The chain is edited in place; Cancel restores the copy taken on
// opening. OK may also make a new vertical profile of the road from the
// chain's points (one PVI per point, at the chain's start station plus the
// running distance, at the point's elevation). Either way the alignment
// editor is shown again and told how far the chain's start direction
// turned, so that the elements after it follow.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"

#include <memory>

class AlignmentVL;
class CAlignEditor;
class CBtn;
class CgPoint;
class ChainVL;
class CImageList;
class FigInfo;

class CChainEditor : public CKWDialog {
    DECLARE_DYNAMIC(CChainEditor)
public:
    enum : UINT { IDD = 2630, IDD_LANDSCAPE = 65015 };
    enum : UINT { IDC_PICK_POINTS = 2607, IDC_DELETE = 1721, IDC_PICK_LINE = 2606, IDC_CLEAR = 1602,
                  IDC_GRID = 1150 };
    // Codes of the point-selection bar: a point accepted, the pick ended.
    enum : int { PICK_ACCEPTED = 2382, PICK_CANCELLED = 2472 };

    CChainEditor();
    ~CChainEditor() override;
    static CChainEditor* Instance();

    void Open(ChainVL* chain, AlignmentVL* alignment, CAlignEditor* alignEditor);
    // The picked line's points in order (null: none picked); shows the
    // editor again.
    void AddLinePoints(FigInfo* line);
    void OnMapPointPicked(int code, CgPoint* point);
    void AddPointName(const CString& name, int refresh);
    void RemovePointName(const CString& name);
    void OnPickPoints();
    void OnPickLine();
    void OnClearPoints();
    void OnDeletePoint();
    void SelectRow(int row);
    // Makes the profile from the chain's points (after the name prompt).
    void MakeProfileFromChain();
    // The first free name of the new-profile pattern.
    CString ProposeProfileName() const;
    // An edit under way is given up (as Cancel).
    void Abandon();

    ChainVL* GetChain() const { return m_pChain; }
    int GetSelectedRow() const { return m_SelectedRow; }
    CGridCtrl& GetGrid() { return m_Grid; }
    CBtn* GetButton(UINT id) const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaintContent(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void FillGrid();
    void UpdateButtons();
    void DrawChain(int erase);
    void Finish();
    void Layout();

    CBtn* m_pButtons[4] = {nullptr, nullptr, nullptr, nullptr};
    CGridCtrl m_Grid;
    std::unique_ptr<CImageList> m_pImages;
    int m_SelectedRow = 0;
    std::unique_ptr<ChainVL> m_pBackup;
    ChainVL* m_pChain = nullptr;
    AlignmentVL* m_pAlignment = nullptr;
    CAlignEditor* m_pAlignEditor = nullptr;
    int m_Relayout = 1;
};
