// The rover's GLONASS bias setting for corrections from another make's
// reference receiver: mode (on, automatic, off), the reference receiver's
// make, or a manual bias value. Read from the receiver when the dialog
// opens and written back on OK.
#pragma once

#include "ComboEx.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "WinString.h"

class G2;

class CGPSDlgGlonassBias : public CKWDialog {
public:
    enum : UINT { IDD = 3380 };
    enum : int {
        IDC_MODE = 1246,
        IDC_MAKE = 1044,
        IDC_VALUE = 3382,
        IDC_MODE_LABEL = 1084,
        IDC_MAKE_LABEL = 1549,
        IDC_VALUE_LABEL = 3383,
    };
    enum : UINT { IDS_TITLE = 26508, IDS_READ_FAILED = 26509, IDS_WRITE_FAILED = 26510 };
    enum : int { MAKE_MANUAL = 1 };

    explicit CGPSDlgGlonassBias(CWnd* parent = nullptr);
    ~CGPSDlgGlonassBias() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Shows the value with four decimals and the fields the mode and make ask for.
    void ShowFields();
    // The edit's text read back as the value.
    void ReadValue();
    int GetMode() const { return m_Mode; }
    int GetMake() const { return m_Make; }
    double GetValue() const { return m_Value; }
    CComboEx& ModeList() { return m_ModeList; }
    CComboEx& MakeList() { return m_MakeList; }

private:
    void Show(int id, bool show);

    G2* m_pG2 = nullptr;
    CComboEx m_ModeList;
    CComboEx m_MakeList;
    CEditEx m_ValueEdit;
    CString m_ValueText;
    int m_Mode = 0;
    int m_Make = 0;
    double m_Value = 0.0;
};
