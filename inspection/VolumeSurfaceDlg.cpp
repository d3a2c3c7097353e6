/*
 * Computes the volume of one chosen surface inside a figure's corners, against a second surface or
 * a datum elevation. Run keeps the figure pointer and shows the dialog; a change of mode, surface
 * or datum goes through UpdateControls, which rebuilds the reference list and the field states.
 * OnOK reads the choices from the controls, gathers the corners and stores names, kind, volume and
 * report, which the getters return once the dialog has closed.
 */
#include "VolumeSurfaceDlg.h"

#include "DXFObject.h"
#include "InspectionUi.h"
#include "LoadStr.h"
#include "SurfaceComboFill.h"
#include "SurfacesVL.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VolumeReport.h"

#include <vector>

namespace {

constexpr UINT kEditText = 256;

} // namespace

BEGIN_MESSAGE_MAP(CVolumeSurfaceDlg, CKWDialog)
    ON_BN_CLICKED(CVolumeSurfaceDlg::IDC_AGAINST_SURFACE, &CVolumeSurfaceDlg::UpdateControls)
    ON_BN_CLICKED(CVolumeSurfaceDlg::IDC_AGAINST_DATUM, &CVolumeSurfaceDlg::UpdateControls)
    ON_CBN_SELCHANGE(CVolumeSurfaceDlg::IDC_SURFACE, &CVolumeSurfaceDlg::UpdateControls)
    ON_EN_KILLFOCUS(CVolumeSurfaceDlg::IDC_DATUM, &CVolumeSurfaceDlg::OnDatumKillFocus)
END_MESSAGE_MAP()

CVolumeSurfaceDlg::CVolumeSurfaceDlg()
    : CKWDialog(vl::inspection::IsLandscapeScreen() ? IDD_LANDSCAPE : IDD, nullptr)
{
}

// The figure must stay alive until DoModal returns, because OnOK walks its nodes; a null figure
// just gives an empty corner list.
int CVolumeSurfaceDlg::Run(FigInfo* figure)
{
    m_pFigure = figure;
    return static_cast<int>(DoModal());
}

void CVolumeSurfaceDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DATUM, m_DatumText);
}

BOOL CVolumeSurfaceDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(3);
    CKWDialog::OnInitDialog();
    m_SurfaceCombo.SubclassDlgItem(IDC_SURFACE, this);
    m_ReferenceCombo.SubclassDlgItem(IDC_REFERENCE, this);
    m_DatumEdit.SubclassDlgItem(IDC_DATUM, this);
    m_DatumEdit.Init(kEditText, this);
    CheckDlgButton(IDC_AGAINST_DATUM, BST_CHECKED);
    CheckDlgButton(IDC_AGAINST_SURFACE, BST_UNCHECKED);
    vl::surfaces::FillBuiltSurfaces(m_SurfaceCombo);
    // With no surface OK is disabled, with one only the datum mode can be picked, and from two on
    // both modes are open.
    const int count = m_SurfaceCombo.GetCount();
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(count >= 1 ? TRUE : FALSE);
    // A second surface to compare with needs two of them.
    if (CWnd* againstSurface = GetDlgItem(IDC_AGAINST_SURFACE))
        againstSurface->EnableWindow(count > 1 ? TRUE : FALSE);
    if (count <= 1)
        CheckDlgButton(IDC_AGAINST_DATUM, BST_CHECKED);
    UpdateControls();
    return TRUE;
}

void CVolumeSurfaceDlg::UpdateControls()
{
    if (!GetSafeHwnd())
        return;
    // Refilled first, because an earlier call removed an entry that the present choice may need
    // back.
    vl::surfaces::FillBuiltSurfaces(m_ReferenceCombo);
    if (SurfaceVL* chosen = vl::surfaces::SelectedSurface(m_SurfaceCombo)) {
        int found = -1;
        for (int i = 0; i < m_ReferenceCombo.GetCount(); ++i)
            if (m_ReferenceCombo.GetItemDataPtr(i) == chosen)
                found = i;
        if (found >= 0) {
            m_ReferenceCombo.DeleteString(static_cast<UINT>(found));
            // From A, B, C with A chosen, index 0 is removed and B becomes the selection; with B
            // chosen, the selection moves to A only if the removal left none.
            if ((found == 0 || m_ReferenceCombo.GetCurSel() < 0) && m_ReferenceCombo.GetCount() > 0)
                m_ReferenceCombo.SetCurSel(0);
        }
    }
    // The text is rebuilt from m_Datum, so typed text has to be parsed before this point, as
    // OnDatumKillFocus does.
    m_DatumText = vl::inspection::ProjectLength(m_Datum);
    const bool surfaceMode = IsDlgButtonChecked(IDC_AGAINST_SURFACE) == BST_CHECKED;
    m_ReferenceCombo.EnableWindow(surfaceMode ? TRUE : FALSE);
    m_DatumEdit.EnableWindow(surfaceMode ? FALSE : TRUE);
    UpdateData(FALSE);
}

void CVolumeSurfaceDlg::OnDatumKillFocus()
{
    UpdateData(TRUE);
    m_Datum = vl::inspection::ParseProjectLength(m_DatumText);
    UpdateControls();
}

void CVolumeSurfaceDlg::OnOK()
{
    SurfaceVL* surface = vl::surfaces::SelectedSurface(m_SurfaceCombo);
    SurfaceVL* reference = vl::surfaces::SelectedSurface(m_ReferenceCombo);
    const bool surfaceMode = IsDlgButtonChecked(IDC_AGAINST_SURFACE) == BST_CHECKED;
    // Returning here leaves the dialog open. In datum mode a missing reference is accepted, so the
    // pointer may be null below and is used only when surfaceMode is set.
    if (!surface || (surfaceMode && !reference))
        return;
    m_SurfaceName = surface->GetName();
    m_ReferenceName = surfaceMode ? reference->GetName() : CString();
    m_VolumeKind = surfaceMode ? kKindSurface : kKindDatum;
    // Straight and spline nodes are the corners; arc nodes are not. The
    // figure is not closed yet: the library closes the boundary.
    std::vector<Pnt> corners;
    // Corners keep the order of the node list: kinds 0, arc, 6 give two corners, the first and the
    // third node.
    for (SegmentPnt* node = m_pFigure ? m_pFigure->First() : nullptr; node; node = node->next)
        if (node->nodeKind == kNodeStraight || node->nodeKind == kNodeSpline)
            corners.push_back(node->point);
    vl::surfaces::VolumeResults results;
    m_Volume = 0.0;
    m_Report.Empty();
    if (vl::surfaces::ComputeBoundaryVolume(surface->LibraryName(),
                                            surfaceMode ? reference->LibraryName() : std::string(), m_Datum,
                                            corners, results)) {
        m_Volume = results.net;
        vl::surfaces::VolumeReference named;
        named.surface = m_SurfaceName;
        named.againstSurface = surfaceMode;
        named.referenceSurface = m_ReferenceName;
        named.elevation = m_Datum;
        m_Report = vl::surfaces::FormatVolumeReport(named, results);
    }
    CKWDialog::OnOK();
}
