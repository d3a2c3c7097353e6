// The surface volume of an inspection figure: the volume of a surface
// inside the figure against a second surface or a datum elevation. OK
// computes it and ends the dialog, also when the surface library refuses
// (it says why itself): the volume then stays 0 and the report empty.
#pragma once

#include "Controls.h"
#include "EditEx.h"
#include "KWDialog.h"

class FigInfo;

class CVolumeSurfaceDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3822, IDD_LANDSCAPE = 63822 };
    enum : int {
        IDC_SURFACE = 2779, IDC_REFERENCE = 2780, IDC_DATUM = 2844, IDC_AGAINST_SURFACE = 1195,
        IDC_AGAINST_DATUM = 1202,
    };
    enum : UINT { IDS_TITLE = 26645 };
    // The volume kinds of the inspection volume record.
    enum : int { kKindSurface = 2, kKindDatum = 3 };
    // Node kinds of figure segments that are boundary corners.
    enum : short { kNodeStraight = 0, kNodeSpline = 6 };

    CVolumeSurfaceDlg();

    // Runs the dialog for the figure (not owned); IDOK when confirmed.
    int Run(FigInfo* figure);

    int GetVolumeKind() const { return m_VolumeKind; }
    double GetVolume() const { return m_Volume; }
    CString GetSurfaceName() const { return m_SurfaceName; }
    CString GetReferenceName() const { return m_ReferenceName; }
    double GetDatum() const { return m_Datum; }
    CString GetReport() const { return m_Report; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Fills the reference list again (less the calculation surface) and
    // enables the controls by the mode.
    void UpdateControls();

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDatumKillFocus();

private:
    CComboBox m_SurfaceCombo, m_ReferenceCombo;
    CEditEx m_DatumEdit;
    CString m_DatumText;
    FigInfo* m_pFigure = nullptr;
    int m_VolumeKind = 0;
    double m_Volume = 0.0;
    CString m_SurfaceName, m_ReferenceName;
    double m_Datum = 0.0;
    CString m_Report;
};
