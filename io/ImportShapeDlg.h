// The shapefile import's question: which attribute of the table becomes
// the description of the imported points and the code of their figures.
// The list starts with "no attribute", then every field of the table.
#pragma once

#include "ComboEx.h"
#include "KWDialog.h"

#include <memory>
#include <vector>

class CShapeDBFRecordInfo;

class CImportShapeDlg : public CKWDialog {
public:
    enum : UINT {
        IDD = 3333,
        IDC_TEXT = 821,
        IDC_ATTRIBUTE = 2779,
    };

    explicit CImportShapeDlg(CWnd* parent = nullptr);
    ~CImportShapeDlg() override;

    // The table's fields (borrowed; kept by the caller while the dialog
    // runs) and the name of the file's shape type.
    void SetFields(const std::vector<std::unique_ptr<CShapeDBFRecordInfo>>* fields, const CString& typeName);
    // After OK: -1 for no attribute, else the field's index.
    int GetChosenField() const { return m_Chosen - 1; }
    CComboEx& GetAttributeList() { return m_cbAttribute; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void LayoutControls();

    const std::vector<std::unique_ptr<CShapeDBFRecordInfo>>* m_pFields = nullptr;
    int m_Chosen = 0;
    CString m_TypeName;
    CComboEx m_cbAttribute;
};
