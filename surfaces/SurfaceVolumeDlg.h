// The surface volume dialog, kept by the application for the run and shown
// without a modal loop: the volume of a surface against a second surface or
// an elevation, over the whole surface or inside a boundary of points
// picked on the map with the surface bar. Calculate shows the report and
// appends it to the project's calculation log; the dialog stays open.
// Surfaces, reference, elevation and boundary stay between openings.
#pragma once

#include "Btn.h"
#include "Controls.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "Pnt.h"
#include "VolumeReport.h"

#include <vector>

class SurfaceVL;

class CSurfaceVolumeDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2849, IDD_LANDSCAPE = 62849 };
    enum : int {
        IDC_FIRST_SURFACE = 2779, IDC_SECOND_SURFACE = 2780, IDC_ELEVATION = 2844, IDC_IN_BOUNDARY = 1402,
        IDC_DEFINE_AREA = 1151, IDC_AGAINST_SURFACE = 1195, IDC_AGAINST_ELEVATION = 1202,
    };
    enum : UINT {
        IDS_TITLE = 26645, IDS_CALCULATE = 26646, IDS_TOO_FEW_POINTS = 26647,
        // Ours: the whole-surface volume could not be computed (the name follows).
        IDS_VOLUME_FAILED = 77751,
    };
    enum : int { kModeElevation = 1, kModeSurface = 2 };
    // The outline's construction lines: the solid sides and the dashed
    // closing side, each in a sub-segment of its own so that each keeps its
    // line pattern.
    enum : int { kOutlineSolidId = 28491, kOutlineClosingId = 28492, kOutlineColour = 1 };
    enum : int { kStyleSolid = 1, kStyleDashed = 8 };

    explicit CSurfaceVolumeDlg(CWnd* parent = nullptr);
    ~CSurfaceVolumeDlg() override;

    // Fills both surface lists again and puts the state into the controls.
    void Refresh();

    // ---- The boundary (the surface bar replaces it at each pick)
    void ClearBoundary();
    void AddBoundaryPoint(const Pnt& point);
    // The outline on the map (hide 1: only removed).
    void DrawBoundary(int hide);
    const std::vector<Pnt>& GetBoundary() const { return m_Boundary; }

    // ---- Steps of the buttons
    // The area button: the first surface becomes the active one and the
    // surface bar picks the boundary on the map.
    void OnDefineArea();
    // OK: computes, shows and logs the volume.
    void OnCalculate();

    SurfaceVL* GetFirstSurface() const { return m_pFirst; }
    SurfaceVL* GetSecondSurface() const { return m_pSecond; }
    int GetMode() const { return m_Mode; }
    double GetElevation() const { return m_Elevation; }
    int IsInBoundary() const { return m_InBoundary; }
    // The last report computed (empty before the first).
    const CString& GetReport() const { return m_Report; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnFirstChanged();
    afx_msg void OnSecondChanged();
    afx_msg void OnAgainstSurface();
    afx_msg void OnAgainstElevation();
    afx_msg void OnBoundaryClicked();
    afx_msg void OnElevationKillFocus();

private:
    void Notice(const CString& title, const CString& message);

    CComboBox m_FirstCombo, m_SecondCombo;
    CEditEx m_ElevationEdit;
    CBtn m_AreaButton;
    CString m_ElevationText;
    int m_InBoundary = 0;
    SurfaceVL* m_pFirst = nullptr;
    SurfaceVL* m_pSecond = nullptr;
    int m_Mode = kModeElevation;
    double m_Elevation = 0.0;
    std::vector<Pnt> m_Boundary;
    CString m_Report;
    int m_Bound = 0;
};
