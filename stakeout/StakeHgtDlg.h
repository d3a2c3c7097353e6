// The stake elevation dialog: the surveyor types a design elevation (or takes
// it from the point selected on the map) and OK stakes that elevation on the
// stake bar, which then guides in height only. The application keeps the one
// instance for the run and shows it modeless; it hides on OK and Cancel,
// keeps the last elevation, and shows its owner (when it has one) again.
#pragma once

#include "KWDialog.h"

#include <memory>

class CBtn;
class CEditEx;

class CStakeHgtDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2908, IDS_TITLE = 15075 };
    enum : int { IDC_FROM_POINT = 1151, IDC_ELEVATION = 2958 };
    enum : UINT { IDS_DONE = 26297, IDS_FROM_POINT = 70850, IDS_ELEVATION_LABEL = 70851 };
    explicit CStakeHgtDlg(CWnd* parent = nullptr);
    ~CStakeHgtDlg() override;

    CStakeHgtDlg* SetOwner(CWnd* owner)
    {
        m_Owner = owner;
        return this;
    }
    // The design elevation (project length unit), shown at once.
    void SetValue(double value);
    double GetValue() const { return m_Elevation; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowElevation();
    void OnElevationKillFocus();
    void OnFromPoint();

    double m_Elevation = 0.0;
    CWnd* m_Owner = nullptr;
    std::unique_ptr<CEditEx> m_Edit;
    std::unique_ptr<CBtn> m_FromPoint;
};
