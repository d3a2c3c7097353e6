// A new empty figure: its code (picked from the feature-code library), the
// label the figure will carry ("code:index") and a description.
#pragma once

#include "Btn.h"
#include "EditEx.h"
#include "KWDialog.h"

class CDlgNewFig : public CKWDialog {
    DECLARE_DYNCREATE(CDlgNewFig)
public:
    enum : UINT { IDD = 148 };
    enum : int { IDC_CODE = 1720, IDC_LABEL = 1987, IDC_DESCRIPTION = 979 };
    enum : UINT { IDS_TITLE = 21506, IDS_CODE = 21507, IDS_NO_CODE_VALUE = 22087 };
    // The longest description a figure keeps.
    static constexpr int kMaxDescription = 32;

    explicit CDlgNewFig(CWnd* parent = nullptr);
    ~CDlgNewFig() override;

    CString GetCode() const { return m_Code; }
    CString GetDescription() const { return m_Description; }
    int GetIndex() const { return m_Index; }
    CString GetLabel() const { return m_Label; }
    // Takes a code: the index becomes the next figure index of its feature
    // (0 without one); the values are shown again.
    void SetCode(const CString& code);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPickCode();
    void OnDescriptionLeft();

protected:
    DECLARE_MESSAGE_MAP()
    void ShowValues();
    void ReadControls();

    CString m_Label;
    CString m_Code;
    CString m_Description;
    int m_Index = 0;
    CEditEx m_editDescription;
    CBtn m_btnCode;
};
