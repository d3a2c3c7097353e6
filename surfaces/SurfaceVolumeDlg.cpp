/*
 * Runs the volume calculation dialog: it keeps the chosen surfaces, mode, elevation and boundary
 * in members and puts them back into the controls through Refresh. Handlers store what the user
 * changed and mostly end in Refresh, which settles what depends on what: the second list on the
 * first surface, the mode on the second surface, the outline on the check box. OnCalculate takes
 * the surfaces from the combo boxes and the rest from the members, calls one of two library
 * wrappers and turns the results into a report. The boundary arrives from outside through
 * ClearBoundary and AddBoundaryPoint, followed by DrawBoundary to show it.
 */
#include "SurfaceVolumeDlg.h"

#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Prompt.h"
#include "SurfaceComboFill.h"
#include "SurfaceVolumeServices.h"
#include "SurfacesVL.h"
#include "SurveyUtility.h"
#include "TextDlg.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"
#include "ViewServices.h"

namespace {

constexpr int kPromptSound = 4;
constexpr UINT kIconOk = 594, kIconOkDisabled = 628;
constexpr UINT kEditText = 256;
constexpr int kElevationLimit = 256;
const wchar_t kHelpPage[] = L"Volume_Calculation.htm";
const wchar_t kDefineAreaLabel[] = L"Define Volume Area";

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// Evaluated once, in the constructor's initialiser, so the orientation at construction decides the
// template. Without an application the portrait one is used.
UINT TemplateForScreen()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CSurfaceVolumeDlg::IDD_LANDSCAPE : CSurfaceVolumeDlg::IDD;
}

} // namespace

// OK and Cancel have no entries here because they arrive through the virtual OnOK and OnCancel.
BEGIN_MESSAGE_MAP(CSurfaceVolumeDlg, CKWDialog)
    ON_CBN_SELCHANGE(CSurfaceVolumeDlg::IDC_FIRST_SURFACE, &CSurfaceVolumeDlg::OnFirstChanged)
    ON_CBN_SELCHANGE(CSurfaceVolumeDlg::IDC_SECOND_SURFACE, &CSurfaceVolumeDlg::OnSecondChanged)
    ON_BN_CLICKED(CSurfaceVolumeDlg::IDC_AGAINST_SURFACE, &CSurfaceVolumeDlg::OnAgainstSurface)
    ON_BN_CLICKED(CSurfaceVolumeDlg::IDC_AGAINST_ELEVATION, &CSurfaceVolumeDlg::OnAgainstElevation)
    ON_BN_CLICKED(CSurfaceVolumeDlg::IDC_IN_BOUNDARY, &CSurfaceVolumeDlg::OnBoundaryClicked)
    ON_EN_KILLFOCUS(CSurfaceVolumeDlg::IDC_ELEVATION, &CSurfaceVolumeDlg::OnElevationKillFocus)
    ON_BN_CLICKED(CSurfaceVolumeDlg::IDC_DEFINE_AREA, &CSurfaceVolumeDlg::OnDefineArea)
END_MESSAGE_MAP()

CSurfaceVolumeDlg::CSurfaceVolumeDlg(CWnd* parent) : CKWDialog(TemplateForScreen(), parent) {}

CSurfaceVolumeDlg::~CSurfaceVolumeDlg() = default;

BOOL CSurfaceVolumeDlg::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetHelpTopic(kHelpPage);
    SetButtonMode(3);
    SetOkButton(Text(IDS_CALCULATE));
    SetCancelButton(GetStockCaption26296());
    CKWDialog::OnInitDialog();
    m_FirstCombo.SubclassDlgItem(IDC_FIRST_SURFACE, this);
    m_SecondCombo.SubclassDlgItem(IDC_SECOND_SURFACE, this);
    m_ElevationEdit.SubclassDlgItem(IDC_ELEVATION, this);
    m_ElevationEdit.Init(kEditText, this);
    m_ElevationEdit.LimitText(kElevationLimit);
    m_AreaButton.Initialize(this, IDC_DEFINE_AREA, 0, kDefineAreaLabel, 0, 32, 1);
    // Raised with the bold button font, as the dialog's own buttons are: a
    // flat face would read as a label.
    m_AreaButton.SetFlat(FALSE, FALSE);
    m_AreaButton.EnableLargeFont(TRUE);
    // Must come after the controls are subclassed and before Refresh, which returns at once while
    // this is 0 and would leave the lists unfilled.
    m_Bound = 1;
    Refresh();
    return TRUE;
}

// Moves just the elevation text and the check box. The text is not the value: m_Elevation changes
// when OnElevationKillFocus parses it, and Refresh writes the text anew from m_Elevation.
void CSurfaceVolumeDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ELEVATION, m_ElevationText);
    DDX_Check(pDX, IDC_IN_BOUNDARY, m_InBoundary);
}

void CSurfaceVolumeDlg::Refresh()
{
    // Nothing is lost by returning early: the state stays in the members, and OnInitDialog calls
    // Refresh once the controls exist.
    if (!GetSafeHwnd() || !m_Bound)
        return;
    // The first list is filled first because its result is what the second list leaves out;
    // swapping the two would exclude a stale surface. Both members take the fill's return value,
    // so a former choice may be replaced here.
    m_pFirst = vl::surfaces::FillBuiltSurfacesExcept(m_FirstCombo, m_pFirst, nullptr);
    m_pSecond = vl::surfaces::FillBuiltSurfacesExcept(m_SecondCombo, m_pSecond, m_pFirst);
    CSurveyUtility* util = Util();
    m_ElevationText = util ? util->FormatDistance(m_Elevation, DistanceFormat {}) : CString();
    // With no second surface there is nothing to compare with, so the mode falls back to
    // elevation, even just after a tap on the surface button.
    if (!m_pSecond)
        m_Mode = kModeElevation;
    const bool surfaceMode = m_Mode == kModeSurface;
    if (!surfaceMode)
        m_Mode = kModeElevation;
    CheckRadioButton(IDC_AGAINST_SURFACE, IDC_AGAINST_ELEVATION,
                     surfaceMode ? IDC_AGAINST_SURFACE : IDC_AGAINST_ELEVATION);
    m_SecondCombo.EnableWindow(surfaceMode ? TRUE : FALSE);
    m_ElevationEdit.EnableWindow(surfaceMode ? FALSE : TRUE);
    m_AreaButton.EnableWindow(m_InBoundary ? TRUE : FALSE);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_pFirst ? TRUE : FALSE);
    // The flag means hide, hence the inversion: a ticked box passes 0 and draws the outline.
    DrawBoundary(m_InBoundary ? 0 : 1);
    UpdateData(FALSE);
}

// ---- The boundary ---------------------------------------------------------------------

void CSurfaceVolumeDlg::ClearBoundary()
{
    m_Boundary.clear();
}

void CSurfaceVolumeDlg::AddBoundaryPoint(const Pnt& point)
{
    m_Boundary.push_back(point);
}

// Clears the construction lines before drawing, so calling it after each change to the boundary
// does not pile up old outlines. The view is updated even when nothing is drawn, so that the
// removal shows.
void CSurfaceVolumeDlg::DrawBoundary(int hide)
{
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (!model)
        return;
    model->ClearConstructionLines(0);
    const std::size_t n = m_Boundary.size();
    if (!hide && n > 1) {
        // Four points give solid sides 0-1, 1-2 and 2-3, then the dashed side 3-0. Two points give
        // one solid line with the dashed one running back over it; a single point draws nothing.
        for (std::size_t i = 0; i + 1 < n; ++i)
            model->InsertConstructionLine(m_Boundary[i], m_Boundary[i + 1], kOutlineColour, kStyleSolid,
                                          kOutlineSolidId);
        model->InsertConstructionLine(m_Boundary[n - 1], m_Boundary[0], kOutlineColour, kStyleDashed,
                                      kOutlineClosingId);
    }
    if (NDCView* view = app->GetNDCView())
        view->Update(0);
}

// ---- Controls -------------------------------------------------------------------------

void CSurfaceVolumeDlg::OnFirstChanged()
{
    m_pFirst = vl::surfaces::SelectedSurface(m_FirstCombo);
    Refresh();
}

// No Refresh is needed: the first list does not leave out the second surface, and the other
// controls do not depend on which second surface is chosen.
void CSurfaceVolumeDlg::OnSecondChanged()
{
    m_pSecond = vl::surfaces::SelectedSurface(m_SecondCombo);
}

void CSurfaceVolumeDlg::OnAgainstSurface()
{
    m_Mode = kModeSurface;
    Refresh();
}

void CSurfaceVolumeDlg::OnAgainstElevation()
{
    m_Mode = kModeElevation;
    Refresh();
}

// The check box must be read into m_InBoundary first, since Refresh ends by writing the member
// back and would undo the tap.
void CSurfaceVolumeDlg::OnBoundaryClicked()
{
    UpdateData(TRUE);
    Refresh();
}

// Refresh afterwards replaces the typed text with the parsed value in the project's format, so the
// user sees what will be used.
void CSurfaceVolumeDlg::OnElevationKillFocus()
{
    UpdateData(TRUE);
    CSurveyUtility* util = Util();
    // A bad entry shows the parser's prompt and gives 0.
    m_Elevation = util ? util->ParseDistanceEntry(m_ElevationText, 0, 0, 1, nullptr, 1, 1) : 0.0;
    Refresh();
}

// Hides the dialog rather than destroying it, so its choices are still there when the bar brings
// it back.
void CSurfaceVolumeDlg::OnDefineArea()
{
    ViewServices::Get().SetActiveSurface(vl::surfaces::SelectedSurface(m_FirstCombo));
    CVLBaseApp* app = GetVLBaseApp();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->ShowSurfaceToolbar(1);
    HideModeless();
}

void CSurfaceVolumeDlg::Notice(const CString& title, const CString& message)
{
    CPrompt prompt(title, nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(message, CString(), nullptr, kIconOk, kIconOkDisabled);
}

void CSurfaceVolumeDlg::OnCalculate()
{
    SurfaceVL* first = vl::surfaces::SelectedSurface(m_FirstCombo);
    SurfaceVL* second = vl::surfaces::SelectedSurface(m_SecondCombo);
    if (!first)
        return;
    // Surface mode without a selected second surface counts as elevation mode. secondName then
    // stays empty, which tells the library wrappers to use m_Elevation, and the report names the
    // elevation too.
    const bool againstSurface = m_Mode == kModeSurface && second;
    const std::string firstName = first->LibraryName();
    const std::string secondName = againstSurface ? second->LibraryName() : std::string();
    vl::surfaces::VolumeResults results;
    if (m_InBoundary) {
        // Two points enclose no area, so they are turned down here with a notice before the
        // library is called; three are enough.
        if (m_Boundary.size() < 3) {
            Notice(GetTitle(), Text(IDS_TOO_FEW_POINTS));
            return;
        }
        // A refusal is the library's to explain (its own message box).
        if (!vl::surfaces::ComputeBoundaryVolume(firstName, secondName, m_Elevation, m_Boundary, results))
            return;
    } else if (!vl::surfaces::ComputeSurfaceVolume(firstName, secondName, m_Elevation, results)) {
        Notice(Text(IDS_TITLE), Text(IDS_VOLUME_FAILED) + first->GetName());
        return;
    }
    vl::surfaces::VolumeReference reference;
    reference.surface = first->GetName();
    reference.againstSurface = againstSurface;
    reference.referenceSurface = againstSurface ? second->GetName() : CString();
    reference.elevation = m_Elevation;
    // Reached just on success, so a refused calculation leaves the previous report in place.
    m_Report = vl::surfaces::FormatVolumeReport(reference, results);
    CTextDlg viewer(nullptr);
    viewer.SetHelpTopic(kHelpPage);
    viewer.ShowText(GetTitle(), m_Report, 0, L"");
    SurfaceVolumeServices::Get().AppendCogoLog(GetTitle() + L"\r\n" + m_Report);
}

// The base class is not called, as its OnOK would end the dialog.
void CSurfaceVolumeDlg::OnOK()
{
    OnCalculate();
}

// Removes the outline from the map but keeps m_Boundary and the check box, so the next Refresh can
// draw it again.
void CSurfaceVolumeDlg::OnCancel()
{
    HideModeless();
    ViewServices::Get().SetActiveSurface(vl::surfaces::SelectedSurface(m_FirstCombo));
    ViewServices::Get().ShowSurfaceManager();
    CVLBaseApp* app = GetVLBaseApp();
    if (NDCModel* model = app ? app->GetNDCModel() : nullptr)
        model->ClearConstructionLines(0);
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}
