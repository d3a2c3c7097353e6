// The parameter page of the match-points dialog: the rotate, translate and
// scale similarity fitted to the dialog's pairs (its shifts, rotation and
// scale, shown and not typed) and the switch that decides whether the fit
// solves a scale. It works directly on the dialog's working similarity and
// pairs; switching the scale solves again at once, even when the page is
// then cancelled. OK reads the shown values back, at display precision.
#pragma once

#include "KWDialog.h"
#include "OptionTree.h"

class CTransControl;
class CTransSimilarity;
class COptionTreeItemCheckBox;
class COptionTreeItemEdit;

class CTransformSettingsRTSDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 2890, IDD_LANDSCAPE = 65200 };
    enum : int { IDC_TREE = 2578 };

    explicit CTransformSettingsRTSDlg(CWnd* parent = nullptr);
    ~CTransformSettingsRTSDlg() override;

    // Runs the page on the similarity and the pairs; 3 when either is missing.
    INT_PTR RunForSimilarity(CTransSimilarity* similarity, CTransControl* list);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void BuildTree();
    void ShowValues();
    void ReadValues();
    LRESULT OnTreeItemTapped(COptionTreeItem* item);
    LRESULT OnTreeItemCommitted(COptionTreeItem* item);

    int IsModified() const { return m_Modified; }
    COptionTree& GetTree() { return m_Tree; }
    struct Items {
        COptionTreeItem* root = nullptr;
        COptionTreeItemCheckBox* solveScale = nullptr;
        // TransY, TransX, TransZ, Rotation, Scale, in this order.
        COptionTreeItemEdit* values[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    };
    const Items& GetItems() const { return m_Items; }

private:
    CTransSimilarity* m_Similarity = nullptr;
    CTransControl* m_List = nullptr;
    int m_Modified = 0;
    COptionTree m_Tree;
    Items m_Items;
};
