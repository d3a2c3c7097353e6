// The height asked for when an inspection figure is closed with a height
// volume: one height above 0 in the project's length unit.
#pragma once

#include "EditEx.h"
#include "KWDialog.h"

class CVolumeHeightDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3821, IDD_LANDSCAPE = 63821 };
    enum : int { IDC_HEIGHT = 1238 };
    enum : UINT { IDS_TITLE = 16869, IDS_HEIGHT_NOT_POSITIVE = 16870 };

    CVolumeHeightDlg();

    // The confirmed height (project length unit); 0.0 until one is entered.
    double m_Height = 0.0;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnHeightKillFocus();

private:
    void ShowHeight();

    CEditEx m_HeightEdit;
    CString m_HeightText;
};
