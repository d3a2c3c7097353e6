// The laser-dot offset dialog: the surveyor edits the instrument's three
// preset laser-dot offsets, which one is in use (none: the search runs
// until the hit is within tolerance) and whether that search is on. It
// has two faces: the laser-dot offset (mode 0, from the measuring bar and
// the orientation) and the inaccessible point (mode 1, when a floor or
// ceiling search gives up). It works on a copy of the presets, read after
// OK with GetResultData; the caller's presets are never touched.
#pragma once

#include "EditEx.h"
#include "KWDialog.h"
#include "TargetHeightPresets.h"

#include <memory>

class CAutoLocTHDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3311, IDD_LANDSCAPE = 3312 };
    enum : int {
        IDC_HEIGHT1 = 744,
        IDC_HEIGHT2 = 747,
        IDC_HEIGHT3 = 772,
        IDC_NONE = 1195,
        IDC_PRESET1 = 1202,
        IDC_PRESET2 = 1424,
        IDC_PRESET3 = 2855,
        IDC_ENABLED = 1401,
        IDC_EXPLANATION = 821,
    };
    enum : int { kLaserDotOffset = 0, kInaccessiblePoint = 1 };

    CAutoLocTHDlg();
    ~CAutoLocTHDlg() override;

    // Runs the dialog on the presets in the mode: IDOK with the edited
    // copy in *presets, else the presets as they were.
    static int Run(CTH_Data* presets, int mode);

    // The presets to edit (copied) and the face.
    void Init(const CTH_Data& source, int mode);
    // The edited copy (the dialog's; valid while it lives).
    CTH_Data* GetResultData() { return m_pResult.get(); }
    int GetSelection() const { return m_Selection; }
    int GetMode() const { return m_Mode; }
    CString GetHeightText(int n) const { return n >= 1 && n <= 3 ? m_Heights[n - 1] : CString(); }

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The entries into the copy: false (the offending edit selected) when a
    // height does not read as a distance.
    virtual bool Apply();
    virtual void UpdateControls();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool DataFromControls();
    void ReformatHeight(int index);

    std::unique_ptr<CTH_Data> m_pResult;
    CEditEx m_Edits[3];
    CString m_Heights[3];
    int m_Selection = -1;
    int m_Mode = kLaserDotOffset;
};
