// The attributes of one feature code: description, line layer, whether its
// points are joined into linework, whether they stay out of surfaces, and
// its marker symbol, size and colour and its line colour. The symbol and the
// two colours are picked from pages of pictures in the same dialog. The
// dialog changes nothing itself: the caller applies its values (Apply),
// which writes the project's automap file once.
#pragma once

#include "ComboEx.h"
#include "ControlsListCtrl.h"
#include "KWDialog.h"

#include <memory>

class AutomapObjectVL;
class CImageList;
class FeatureControl;

class CDlgAutomapAttr : public CKWDialog {
public:
    enum : UINT { IDD = 2679, IDD_LANDSCAPE = 64731 };
    enum : int {
        IDC_MARKER_SIZE = 772,
        IDC_DESCRIPTION = 1286,
        IDC_LAYER = 2779,
        IDC_CONNECT = 1417,
        IDC_DTM_EXCLUDE = 1403,
        IDC_PICKER = 2718,
        IDC_PICKER_LABEL = 1523,
        IDC_SYMBOL = 1151,
        IDC_MARKER_COLOUR = 1158,
        IDC_LINE_COLOUR = 1157,
        // Labels of the attribute page.
        IDC_DESCRIPTION_LABEL = 1601,
        IDC_LAYER_LABEL = 1602,
        IDC_SIZE_LABEL = 1603,
        IDC_SYMBOL_LABEL = 1604,
        IDC_MARKER_COLOUR_LABEL = 1605,
        IDC_LINE_COLOUR_LABEL = 1606,
    };
    enum : int { PAGE_ATTRIBUTES = 0, PAGE_SYMBOL = 1, PAGE_MARKER_COLOUR = 2, PAGE_LINE_COLOUR = 3 };
    static constexpr int kMaxText = 256;

    explicit CDlgAutomapAttr(CWnd* parent = nullptr);
    ~CDlgAutomapAttr() override;

    // Loads the entry's values and runs the dialog modally; 1 for OK.
    int EditEntry(AutomapObjectVL* entry);
    // Writes the dialog's values into the entry and the file (one write); 0
    // without an entry, else 1.
    int Apply(AutomapObjectVL* entry);
    // 1 when the values are in range; else 0 and, when given, the text of
    // the first fault.
    int Validate(CString* message) const;
    // Takes the controls' values (the marker size text converted); 0 when
    // that fails.
    int SaveFields();
    // Puts the values into the controls.
    void LoadFields();
    // Shows a page (PAGE_*).
    void ShowPage(int page);
    int GetPage() const { return m_nPage; }
    // The swatch or symbol image a picker button shows.
    int GetButtonImage(int buttonId) const;
    CListCtrl& GetPicker() { return m_Picker; }

    // The values, as the dialog holds them.
    CString m_strMarkerSize;
    float m_fMarkerSize = 0.5f;
    CString m_strDescription;
    CString m_strLayer;
    int m_nConnect = 0;
    int m_nDtmExclude = 0;
    int m_nMarkerSymbol = 2;
    int m_nMarkerColour = 0;
    int m_nLineColour = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    void OnOK() override;

private:
    static UINT TemplateId();
    void SetButtonIcons();
    void FillLayers();
    void OnPicked(int index);
    void ReleaseIcons();

    CString m_strName;
    FeatureControl* m_pFeature = nullptr;
    AutomapObjectVL* m_pEntry = nullptr;
    int m_nPage = PAGE_ATTRIBUTES;
    CComboEx m_Layer;
    CListCtrl m_Picker;
    std::unique_ptr<CImageList> m_pSymbols;
    std::unique_ptr<CImageList> m_pSwatches;
    HICON m_hIcons[3] = {nullptr, nullptr, nullptr};
    int m_nIconImages[3] = {-1, -1, -1};
    bool m_bFirstPaint = true;
};
