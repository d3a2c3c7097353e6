// The parameter page of the job's localisation: the method (none,
// similarity, time-dependent Helmert), the similarity (solved from the
// control pairs or typed), the seven Helmert values in millimetres,
// milliarcseconds and parts per billion, and the scale step (typed factors,
// or factors at a stored or measured base point), all in one option tree.
// The page works on copies of the localisation's records and writes them back
// together on OK, then saves the job's localisation file and, after any
// change, the raw-file summary. Cancel after a change asks first.
#pragma once

#include "KWDialog.h"
#include "OptionTree.h"
#include "Transform.h"

#include <map>
#include <vector>

class COptionTreeItemCheckBox;
class COptionTreeItemComboBox;
class COptionTreeItemEdit;
class COptionTreeItemStatic;
class CgPoint;

class CTransformSettingsDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 2890, IDD_LANDSCAPE = 65200 };
    enum : int { IDC_TREE = 2578 };
    enum : int { SCALE_TYPED = 0, SCALE_AT_POINT = 1, SCALE_MEASURED = 2 };
    // The GNSS command that measures a position for the base point.
    enum : int { MEASURE_POSITION_COMMAND = 34 };

    explicit CTransformSettingsDlg(CWnd* parent = nullptr);
    ~CTransformSettingsDlg() override;

    // Copies the localisation's method, similarity, Helmert values and scale
    // step into the page and runs it; 1 for OK.
    INT_PTR RunForTransform(CTransform* transform);

    // The option tree of the localisation's pages: made over the page's
    // client area inset by 20 pixels, notifying the page (FALSE when it
    // cannot be made); and placed in the page's content area.
    static BOOL CreatePageTree(CKWDialog* page, COptionTree& tree, int id);
    static void PlacePageTree(CKWDialog* page, COptionTree& tree);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Rebuilds the tree from the copies.
    void BuildTree();
    // Shows the copies in the edit items.
    void ShowValues();
    // Reads every item into the copies.
    void ReadValues();
    void UpdateVisibility();
    void UpdateReadOnly();
    LRESULT OnTreeItemChanged(COptionTreeItem* item);
    LRESULT OnTreeItemClicked(COptionTreeItem* item);

    // The page's copies and state.
    int GetMethod() const { return m_Method; }
    const CTransSimilarity& GetSimilarity() const { return m_Similarity; }
    const CTransHelmert& GetHelmert() const { return m_Helmert; }
    const CTransScale& GetScale() const { return m_Scale; }
    int IsChanged() const { return m_Changed; }
    COptionTree& GetTree() { return m_Tree; }

    // The items (null when not built).
    struct Items {
        COptionTreeItem* general = nullptr;
        COptionTreeItemComboBox* method = nullptr;
        COptionTreeItemComboBox* calculation = nullptr;
        COptionTreeItemCheckBox* solveScale = nullptr;
        COptionTreeItemCheckBox* solveSlope = nullptr;
        COptionTreeItemStatic* resetSimilarity = nullptr;
        COptionTreeItemStatic* resetHelmert = nullptr;
        COptionTreeItem* similarityGroup = nullptr;
        COptionTreeItemEdit* originY = nullptr;
        COptionTreeItemEdit* originX = nullptr;
        COptionTreeItemEdit* shiftY = nullptr;
        COptionTreeItemEdit* shiftX = nullptr;
        COptionTreeItemEdit* rotation = nullptr;
        COptionTreeItemEdit* scale = nullptr;
        COptionTreeItemEdit* shiftZ = nullptr;
        COptionTreeItemEdit* slopeY = nullptr;
        COptionTreeItemEdit* slopeX = nullptr;
        COptionTreeItem* helmertGroup = nullptr;
        COptionTreeItemEdit* tx = nullptr;
        COptionTreeItemEdit* ty = nullptr;
        COptionTreeItemEdit* tz = nullptr;
        COptionTreeItemEdit* rx = nullptr;
        COptionTreeItemEdit* ry = nullptr;
        COptionTreeItemEdit* rz = nullptr;
        COptionTreeItemEdit* helmertScale = nullptr;
        COptionTreeItem* scaleGroup = nullptr;
        COptionTreeItemComboBox* scaleMode = nullptr;
        COptionTreeItemEdit* gridFactor = nullptr;
        COptionTreeItemEdit* elevationFactor = nullptr;
        COptionTreeItemEdit* combinedFactor = nullptr;
        COptionTreeItemStatic* pickBase = nullptr;
        COptionTreeItemStatic* measureBase = nullptr;
        COptionTreeItemEdit* latitude = nullptr;
        COptionTreeItemEdit* longitude = nullptr;
        COptionTreeItemEdit* height = nullptr;
    };
    const Items& GetItems() const { return m_Items; }

private:
    void SolveSimilarity(int method);
    // Takes a base position and derives the factors there.
    void SetBasePosition(double latitude, double longitude, double height);
    void AfterStructureChange();
    void SetScaleMode(int mode);
    // An edit item and the field it shows (Format of the source file).
    struct Binding {
        COptionTreeItemEdit* item;
        double* field;
        int format;
        int decimals;
    };
    std::vector<Binding> Bindings();

    CTransform* m_pTransform = nullptr;
    int m_Changed = 0;
    int m_Method = CTransform::METHOD_NONE;
    CTransSimilarity m_Similarity;
    CTransHelmert m_Helmert;
    CTransScale m_Scale;
    COptionTree m_Tree;
    Items m_Items;
    int m_MeasureOffered = 0;
    // The text each edit was last given, so that an untouched value is not
    // read back rounded.
    std::map<COptionTreeItemEdit*, CString> m_Shown;
};
