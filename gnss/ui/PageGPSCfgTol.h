// The tolerance set page: one of the active GNSS profile's three tolerance
// sets, its name in an edit above an option tree of the real-time limits a
// point must meet, the post-processing occupation times and the store
// options. The check boxes, the solution list and the two standard
// deviations go into the set as they change; the other values are read
// when the first button is pressed and checked then (the last failing check
// is reported and its item selected; the page stays open).
#pragma once

#include "KWDialog.h"
#include "WinString.h"

#include <memory>

class CEditEx;
class CGPSConfig;
class COptionTree;
class COptionTreeItem;
class COptionTreeItemCheckBox;
class COptionTreeItemComboBox;
class COptionTreeItemEdit;
struct ProfileTolerance;

class CPageGPSCfgTol : public CKWDialog {
public:
    enum : UINT { IDD = 3037, IDD_LANDSCAPE = 64985 };
    enum : int { IDC_NAME_LABEL = 1564, IDC_NAME = 1286, IDC_TREE = 2578 };
    enum : UINT {
        IDS_TITLE = 27334,
        IDS_NEED_A_MODE = 15236,
        IDS_BAD_ELEVATION = 27337,
        IDS_BAD_PDOP = 27339,
        IDS_BAD_SATELLITES = 27341,
        IDS_BAD_HORIZONTAL = 27343,
        IDS_BAD_VERTICAL = 27345,
        IDS_BAD_EPOCHS = 27347,
        IDS_USE_NEEDS_REAL_TIME = 15237,
    };

    explicit CPageGPSCfgTol(CWnd* parent = nullptr);
    ~CPageGPSCfgTol() override;

    // The configuration edited (G2's when none is given before the run).
    void SetConfig(CGPSConfig* config) { m_pConfig = config; }
    // Runs the page modally on tolerance set 0, 1 or 2.
    INT_PTR Run(int set);
    void SetIndex(int set) { m_Index = set; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;

    void LoadSet();
    void BuildTree();
    // Every existing item's value into the set.
    void ReadItems();
    void FormatDeviations();
    void UpdateCollapse();
    void OnItemChanged(COptionTreeItem* item);

    // The items, null while absent (for the checks and for tests).
    struct Items {
        COptionTreeItemCheckBox* realTime = nullptr;
        COptionTreeItemEdit* epochs = nullptr;
        COptionTreeItemComboBox* solution = nullptr;
        COptionTreeItemEdit* elevation = nullptr;
        COptionTreeItemEdit* pdop = nullptr;
        COptionTreeItemEdit* satellites = nullptr;
        COptionTreeItemEdit* horizontal = nullptr;
        COptionTreeItemEdit* vertical = nullptr;
        COptionTreeItemEdit* age = nullptr;
        COptionTreeItemCheckBox* postProcess = nullptr;
        COptionTreeItemComboBox* use = nullptr;
        COptionTreeItemEdit* times[5] = {};
        COptionTreeItem* store = nullptr;
        COptionTreeItemCheckBox* override_ = nullptr;
        COptionTreeItemCheckBox* statistics = nullptr;
        COptionTreeItemCheckBox* autoStore = nullptr;
    };
    const Items& GetItems() const { return m_Items; }
    COptionTree* Tree() const { return m_pTree.get(); }
    // The message of the last failed check (0 none) and its item.
    UINT GetLastMessage() const { return m_LastMessage; }

private:
    ProfileTolerance* Set();
    // The set's value as the edit shows it (current distance units).
    CString DistanceText(double metres) const;
    double ReadDistance(COptionTreeItemEdit* edit) const;

    CGPSConfig* m_pConfig = nullptr;
    int m_Index = 0;
    std::unique_ptr<COptionTree> m_pTree;
    std::unique_ptr<CEditEx> m_pName;
    CString m_Name;
    Items m_Items;
    UINT m_LastMessage = 0;
};
