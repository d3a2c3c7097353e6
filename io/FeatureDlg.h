// The feature attribute dialog: the surveyor picks the feature of a point or
// figure from a list and enters its attribute values in a two-column grid
// (name, value). Numbers and texts are typed, lists picked, yes/no ticked;
// OK checks every value against its feature's definition and leaves the
// values in the feature's held values, from which the feature database
// writes the attribute record. The dialog never writes a table itself.
#pragma once

#include "ComboEx.h"
#include "GridCtrl.h"
#include "KWDialog.h"

#include <memory>

class CBtn;
class CFeatureDB;
class CImageList;
struct FeatureDef;

class CFeatureDlg : public CKWDialog {
public:
    enum : UINT {
        IDD_PORTRAIT = 518,
        IDD_LANDSCAPE = 522,
        IDC_FEATURE = 1571,
        IDC_GRID = 1150,
        IDC_RESET_DEFAULTS = 1151,
        IDC_SHOW_HELD = 1157,
        IDS_PLACEHOLDER = 16228,
        IDS_RESET_DEFAULTS = 16235,
        IDS_SHOW_HELD = 16236,
        IDS_MISSING = 21927,
        IDS_BELOW_MIN = 21928,
        IDS_ABOVE_MAX = 21929,
        IDS_TOO_LONG = 21931,
    };

    // foundFlag 1: the preset feature's table already holds the record, so
    // its held values are shown rather than placeholders.
    CFeatureDlg(CFeatureDB* db, int forPoints, const CString& title, FeatureDef* preset, int foundFlag);
    ~CFeatureDlg() override;

    FeatureDef* GetChosenFeature() const { return m_pShown; }
    CComboEx& GetFeatureList() { return m_cbFeatures; }
    CGridCtrl& GetGrid() { return m_Grid; }

    void OnResetDefaults();
    void OnShowHeldValues();

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnFeatureSelChange();
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void FillAttributeGrid();
    void OnGridClick(int row, int column);
    void LayoutControls();
    void FitColumns();
    // Shows the refusal under the attribute's name and selects its cell.
    void Refuse(int row, const CString& attribute, const CString& message);

    CComboEx m_cbFeatures;
    CFeatureDB* m_pDB;
    int m_ForPoints;
    FeatureDef* m_pShown;
    int m_FirstPaintDone = 0;
    CString m_Title;
    CString m_FoundName;
    CString m_PresetName;
    std::unique_ptr<CBtn> m_btnReset;
    std::unique_ptr<CBtn> m_btnShowHeld;
    std::unique_ptr<CImageList> m_pImages;
    CGridCtrl m_Grid;
};
