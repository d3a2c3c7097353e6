// The located point store dialog: after a layout located its point, the
// surveyor names it and describes it; the dialog shows what was laid out
// (the pipe's two end names, or the staked design point's name and
// description) and checks the name against the project's points. Modal,
// built on the caller's stack.
#pragma once

#include "KWDialog.h"

#include <memory>

class CAutoLocator;
class CAutoLocPipeData;
class CEditEx;

class CAutoLocResultsDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3350 };
    enum : int {
        IDC_NAME = 744,
        IDC_DESCRIPTION = 747,
        IDC_LABEL_NAME = 821,
        IDC_LABEL_DESCRIPTION = 823,
        IDC_LABEL_TARGET = 3276,
        IDC_TARGET_FIRST = 825,
        IDC_TARGET_SECOND = 3263,
    };

    CAutoLocResultsDlg();
    ~CAutoLocResultsDlg() override;

    // The auto-locator's line data and its description for the method.
    void Init(CAutoLocator* locator, int method);
    void GetResults(CString* name, CString* description, int* overwrite) const;
    int GetMethod() const { return m_Method; }

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ShowTarget();

    CAutoLocPipeData* m_pLine = nullptr;
    std::unique_ptr<CEditEx> m_pNameEdit;
    std::unique_ptr<CEditEx> m_pDescriptionEdit;
    CString m_Name;
    CString m_Description;
    int m_Overwrite = 0;
    int m_Method = 0;
};
