// The drawing file dialog of the layer manager: the name of one drawing file
// and whether the drawing is shown at all (its layers keep their own check
// states). OK stores the check box into the node's fileVisible; the name is
// only shown. Cancel changes nothing.
#pragma once

#include "KWDialog.h"
#include "WinString.h"

class RecTree;

class CBackGndDXFDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2852 };
    enum : int { IDC_NAME = 2823, IDC_VISIBLE = 1402, IDC_NAME_LABEL = 2824 };
    enum : UINT { IDS_TITLE = 15004 };

    explicit CBackGndDXFDlg(CWnd* parent = nullptr);

    // Runs the dialog modally for the drawing file node; the modal result
    // (1 after OK).
    INT_PTR Edit(RecTree* node);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnPaint() override;

private:
    RecTree* m_pNode = nullptr;
    CString m_strName;
    int m_nVisible = 1;
};
