/*
 * Edits a private copy of the three preset heights and hands it back on OK. Init turns the stored
 * metres into text in the project's unit; from then on m_Heights and m_Selection hold what the
 * window shows, while the state of the check box lives in the copy itself. The command handlers
 * first pull the window into these members with DataFromControls and then repaint with
 * UpdateControls, so typed text survives a repaint. Apply turns the text back into metres, and a
 * height that fails to parse keeps the dialog open.
 */
#include "AutoLocTHDlg.h"

#include "AutoLocLayout.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

namespace {

constexpr UINT kTitleOffset = 15570;
constexpr UINT kTitleInaccessible = 15571;
constexpr UINT kExplainOffset = 15573;
constexpr UINT kInaccessibleBox = 15590;
constexpr UINT kEditHeight = 256;
constexpr int kCurrentUnit = 0;
constexpr int kMetres = 1;
constexpr const wchar_t* kHelpOffset = L"screen_laser_dot_offset.htm";
constexpr const wchar_t* kHelpInaccessible = L"screen_inaccessible_point.htm";
constexpr int kEditIds[3] = {CAutoLocTHDlg::IDC_HEIGHT1, CAutoLocTHDlg::IDC_HEIGHT2, CAutoLocTHDlg::IDC_HEIGHT3};
// The index is the selection value itself: IDC_NONE is 0 and IDC_PRESET2 is 2, which is what
// DataFromControls puts in m_Selection and Apply passes to SetSelection.
constexpr int kRadioIds[4] = {CAutoLocTHDlg::IDC_NONE, CAutoLocTHDlg::IDC_PRESET1, CAutoLocTHDlg::IDC_PRESET2,
                              CAutoLocTHDlg::IDC_PRESET3};

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// A length in metres as the project's unit shows it.
CString FormatMetres(double metres)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatDistance(metres, DistanceFormat {0, kMetres, kCurrentUnit, -1}) : CString();
}

} // namespace

CAutoLocTHDlg::CAutoLocTHDlg()
    : CKWDialog(autoloc_layout::TemplateForScreen(IDD_PORTRAIT, IDD_LANDSCAPE), nullptr),
      m_pResult(std::make_unique<CTH_Data>())
{
}

CAutoLocTHDlg::~CAutoLocTHDlg() = default;

int CAutoLocTHDlg::Run(CTH_Data* presets, int mode)
{
    if (!presets)
        return IDCANCEL;
    CAutoLocTHDlg dlg;
    dlg.Init(*presets, mode);
    const int result = static_cast<int>(dlg.DoModal());
    if (result == IDOK)
        *presets = *dlg.GetResultData();
    return result;
}

void CAutoLocTHDlg::Init(const CTH_Data& source, int mode)
{
    *m_pResult = source;
    for (int n = 1; n <= 3; ++n)
        m_Heights[n - 1] = FormatMetres(m_pResult->GetHeight(n));
    m_Selection = m_pResult->GetSelection();
    m_Mode = mode;
}

BOOL CAutoLocTHDlg::OnInitDialog()
{
    const bool offset = m_Mode == kLaserDotOffset;
    SetTitle(CLoadStr(offset ? kTitleOffset : kTitleInaccessible));
    SetHelpTopic(offset ? kHelpOffset : kHelpInaccessible);
    SetButtonMode(3);
    CKWDialog::OnInitDialog();
    if (offset)
        SetDlgItemText(IDC_EXPLANATION, CLoadStr(kExplainOffset));
    else
        SetDlgItemText(IDC_ENABLED, CLoadStr(kInaccessibleBox));
    for (int i = 0; i < 3; ++i)
        if (m_Edits[i].SubclassDlgItem(kEditIds[i], this))
            m_Edits[i].Init(kEditHeight);
    UpdateControls();
    return TRUE;
}

bool CAutoLocTHDlg::DataFromControls()
{
    // Before the window exists the members filled by Init are already the entries, so there is
    // nothing to read and Apply can work on them as they are.
    if (!GetSafeHwnd())
        return true;
    for (int i = 0; i < 3; ++i) {
        GetDlgItemText(kEditIds[i], m_Heights[i]);
        m_Heights[i].Trim();
    }
    for (int i = 0; i < 4; ++i)
        if (IsDlgButtonChecked(kRadioIds[i]) == BST_CHECKED)
            m_Selection = i;
    return true;
}

void CAutoLocTHDlg::UpdateControls()
{
    if (!GetSafeHwnd())
        return;
    CheckDlgButton(IDC_ENABLED, m_pResult->IsEnabled(0) ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* box = GetDlgItem(IDC_ENABLED))
        box->EnableWindow(m_Selection == 0 ? TRUE : FALSE);
    for (int i = 0; i < 3; ++i)
        autoloc_layout::ShowName(this, kEditIds[i], m_Heights[i]);
    for (int i = 0; i < 4; ++i)
        CheckDlgButton(kRadioIds[i], m_Selection == i ? BST_CHECKED : BST_UNCHECKED);
}

void CAutoLocTHDlg::ReformatHeight(int index)
{
    if (!DataFromControls())
        return;
    CSurveyUtility* util = Util();
    if (!util)
        return;
    CString error;
    const double value = util->ParseDistanceEntry(m_Heights[index], kCurrentUnit, kCurrentUnit, 0, &error, 0, 0);
    // Text that does not parse stays as typed; Apply parses it again on OK and decides there.
    if (!error.IsEmpty())
        return;
    DistanceFormat format;
    m_Heights[index] = util->FormatDistance(value, format);
    UpdateControls();
}

BOOL CAutoLocTHDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    for (int i = 0; i < 3; ++i)
        if (id == kEditIds[i] && code == EN_KILLFOCUS) {
            ReformatHeight(i);
            return TRUE;
        }
    if (code == BN_CLICKED)
        for (int i = 0; i < 4; ++i)
            if (id == kRadioIds[i]) {
                if (DataFromControls()) {
                    // The radio tapped is the choice, whatever the others
                    // still show.
                    m_Selection = i;
                    // UpdateControls paints the box from the copy, so its state has to be stored
                    // first or the repaint would undo the user's tick.
                    m_pResult->SetEnabled(IsDlgButtonChecked(IDC_ENABLED) == BST_CHECKED ? 1 : 0);
                    UpdateControls();
                }
                return TRUE;
            }
    return CKWDialog::OnCommand(wParam, lParam);
}

bool CAutoLocTHDlg::Apply()
{
    if (!DataFromControls())
        return false;
    if (GetSafeHwnd())
        m_pResult->SetEnabled(IsDlgButtonChecked(IDC_ENABLED) == BST_CHECKED ? 1 : 0);
    CSurveyUtility* util = Util();
    for (int n = 1; n <= 3 && util; ++n) {
        CString error;
        const double metres = util->ParseDistanceEntry(m_Heights[n - 1], kCurrentUnit, kMetres, 1, &error, 0, 0);
        // Heights before the failing one are already in the copy: if the second does not parse,
        // the first is set and IDC_HEIGHT2 gets the focus. The caller's presets are not affected,
        // as OnOK then keeps the dialog open and Run copies back only on IDOK.
        if (!error.IsEmpty()) {
            if (CWnd* edit = GetDlgItem(kEditIds[n - 1])) {
                edit->SetFocus();
                edit->SendMessage(EM_SETSEL, 0, -1);
                edit->SendMessage(EM_SCROLLCARET, 0, 0);
            }
            return false;
        }
        m_pResult->SetHeight(n, metres);
    }
    // The selection is still -1 when Init was not called; cast to unsigned that would become a
    // huge number, so the copy keeps its own selection instead.
    if (m_Selection >= 0)
        m_pResult->SetSelection(static_cast<unsigned>(m_Selection));
    return true;
}

void CAutoLocTHDlg::OnOK()
{
    if (Apply())
        CKWDialog::OnOK();
}
