/*
 * Edits the limits of a partial dome as four typed angles that map onto the two corners of the
 * bound CScanParameters. SetParameters makes sure two corners exist, Refresh writes them into the
 * boxes and Store reads the boxes back, so the corners are the lasting state and the boxes a view
 * of them. The full-circle flag overrides both directions through ApplyFullCircle and locks their
 * boxes. Whatever rewrites the boxes has to call Store first, or typed text that has not been
 * stored is lost.
 */
#include "ScanManualDlg.h"

#include "EditEx.h"
#include "LoadStr.h"
#include "ScanParameters.h"
#include "ScanPrompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

namespace {

constexpr UINT kCheckTitle = 15732;
constexpr wchar_t kHelpPage[] = L"scan_extents_partial_dome.htm";
constexpr wchar_t kIntro[] = L"Partial Dome (Donut): A scan will be made within the constraints specified below:";
constexpr UINT kEditOption = 256;
// Both defaults lie within the zenith limit AddCorner enforces, so SetParameters can add them
// without asking for an error text.
constexpr double kDefaultFirstZenith = 90.0;
constexpr double kDefaultSecondZenith = 130.0;

// The four boxes in corner order: horizontal and zenith of corner 1, then of corner 2.
constexpr int kBoxes[4] = {CScanManualDlg::IDC_HZ_START, CScanManualDlg::IDC_ZENITH_FIRST,
                           CScanManualDlg::IDC_HZ_END, CScanManualDlg::IDC_ZENITH_SECOND};

UINT TemplateForScreen()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CScanManualDlg::IDD_LANDSCAPE : CScanManualDlg::IDD_PORTRAIT;
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

} // namespace

// The edit objects are made here, before any window exists; OnInitDialog later attaches them to
// the controls of the template.
CScanManualDlg::CScanManualDlg() : CKWDialog(TemplateForScreen(), nullptr)
{
    for (auto& edit : m_Edits)
        edit = std::make_unique<CEditEx>();
}

CScanManualDlg::~CScanManualDlg() = default;

void CScanManualDlg::SetParameters(CScanParameters* parameters)
{
    m_Parameters = parameters;
    if (!parameters)
        return;
    // Two corners already present are kept, so limits survive a return to this step. Any other
    // count is replaced as a whole, since the page can show exactly two.
    if (parameters->GetCornerCount() != 2) {
        parameters->ClearCorners();
        parameters->AddCorner(0.0, kDefaultFirstZenith, CScanParameters::kUnsetDistance, 0, 0, nullptr);
        parameters->AddCorner(kFullCircleEnd, kDefaultSecondZenith, CScanParameters::kUnsetDistance, 0, 0, nullptr);
    }
    // The flag starts at 1, so existing directions are normally overwritten here: corners 20/80
    // and 60/100 (direction/zenith) become 0/80 and 359.983333/100.
    ApplyFullCircle();
}

// With the full circle the directions become 0 and 359.983333; the zenith
// limits stay. The corners are read in degrees, as they are written back.
void CScanManualDlg::ApplyFullCircle()
{
    if (!m_FullCircle || !m_Parameters || m_Parameters->GetCornerCount() != 2)
        return;
    const double hz[2] = {0.0, kFullCircleEnd};
    for (int i = 0; i < 2; ++i) {
        double zenith = 0.0;
        // The zenith is read first because SetCorner writes direction and zenith together; passing
        // a made-up zenith would lose the typed limit.
        m_Parameters->GetStoredCorner(i, nullptr, &zenith);
        m_Parameters->SetCorner(i, hz[i], zenith, nullptr);
    }
}

BOOL CScanManualDlg::OnInitDialog()
{
    PrepareAreaPage(*this, kHelpPage);
    CKWDialog::OnInitDialog();
    SetDlgItemText(IDC_INTRO, kIntro);
    for (int i = 0; i < 4; ++i) {
        // Init needs a live control, so it is skipped for a box that could not be attached.
        if (m_Edits[i]->SubclassDlgItem(kBoxes[i], this))
            m_Edits[i]->Init(kEditOption);
    }
    Refresh();
    return TRUE;
}

void CScanManualDlg::Refresh()
{
    if (!GetSafeHwnd())
        return;
    CSurveyUtility* util = Util();
    // Without two corners or the formatting helper the boxes keep their text, while the check box
    // and the enabled state below are still brought up to date.
    if (m_Parameters && m_Parameters->GetCornerCount() == 2 && util) {
        for (int i = 0; i < 2; ++i) {
            double hz = 0.0, zenith = 0.0;
            m_Parameters->GetStoredCorner(i, &hz, &zenith);
            // Corner i owns boxes 2i and 2i+1, so the second corner fills boxes 2 and 3. Store
            // uses the same indexing, and the two must change together.
            SetDlgItemText(kBoxes[2 * i], util->FormatAngle(hz, 1, 0, 0, -1));
            SetDlgItemText(kBoxes[2 * i + 1], util->FormatAngle(zenith, 1, 0, 0, -1));
        }
    }
    CheckDlgButton(IDC_FULL_CIRCLE, m_FullCircle ? BST_CHECKED : BST_UNCHECKED);
    // With the full circle the directions are fixed, so their boxes and captions are disabled; the
    // zenith boxes stay open.
    const BOOL free = m_FullCircle ? FALSE : TRUE;
    for (int id : {int(IDC_HZ_START_CAPTION), int(IDC_HZ_END_CAPTION), int(IDC_HZ_START), int(IDC_HZ_END)}) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(free);
    }
}

// The typed limits into the two corners; a refused corner keeps the corners
// before it and stops.
bool CScanManualDlg::Store()
{
    if (!GetSafeHwnd() || !m_Parameters)
        return false;
    // The flag is taken over before anything can be refused, so it follows the check box even when
    // the corners are not stored.
    m_FullCircle = IsDlgButtonChecked(IDC_FULL_CIRCLE) == BST_CHECKED ? 1 : 0;
    CSurveyUtility* util = Util();
    if (!util)
        return false;
    double values[4] = {};
    for (int i = 0; i < 4; ++i) {
        CString text;
        GetDlgItemText(kBoxes[i], text);
        CString error;
        values[i] = util->ParseDirectionEntry(text, 0, 0, 1, &error, 0, 0, 0);
        // An entry that parses with an error counts as 0. Two such directions make a span of 0,
        // which CheckTwoCorners refuses on Next.
        if (!error.IsEmpty())
            values[i] = 0.0;
    }
    if (m_Parameters->GetCornerCount() != 2)
        return false;
    for (int corner = 0; corner < 2; ++corner) {
        CString error;
        if (!m_Parameters->SetCorner(corner, values[2 * corner], values[2 * corner + 1], &error)) {
            ShowScanPrompt(kCheckTitle, error);
            return false;
        }
    }
    return true;
}

BOOL CScanManualDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_FULL_CIRCLE) {
        // Storing comes first because Refresh rewrites all four boxes; a zenith just typed would
        // otherwise jump back. When the box was unchecked, ApplyFullCircle does nothing and
        // Refresh merely unlocks the directions, still at their last values.
        if (Store()) {
            ApplyFullCircle();
            Refresh();
        }
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// "Back": what can be stored is stored; the page goes back whatever the result.
void CScanManualDlg::OnOK()
{
    Store();
    CKWDialog::EndDialog(ResultBack);
}

// "Next": stored and checked; a failure keeps the page.
void CScanManualDlg::OnCancel()
{
    // Success also proves that m_Parameters is not null, which the checks below rely on. For a
    // refused corner Store has already shown the reason, so no second prompt follows.
    if (!Store())
        return;
    CString error;
    if (!m_Parameters->CheckTwoCorners(&error) || !m_Parameters->Validate(&error)) {
        ShowScanPrompt(kCheckTitle, error);
        return;
    }
    CKWDialog::EndDialog(ResultNext);
}
