/*
 * Lets the surveyor collect the corners of a scan area and decides when the wizard may go on.
 * Button clicks arrive in OnCommand, which changes the corner list in the bound CScanParameters or
 * calls the instrument, then has Refresh redraw the hint, the corner count and the state of the
 * Next button from that list. The dialog keeps no copy of the corners, so the parameters must be
 * bound with SetParameters before the page is shown and must outlive it. The base dialog's OK and
 * Cancel handlers serve as Back and Next, and Next runs the full corner checks before it closes
 * the page.
 */
#include "ScanExtentsDlg.h"

#include "Btn.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "ScanDriver.h"
#include "ScanParameters.h"
#include "ScanPrompt.h"
#include "T2.h"
#include "VLBaseApp.h"

namespace {

constexpr wchar_t kHelpPage[] = L"scan_extents.htm";
constexpr UINT kTakeLabel = 15727, kTakeText = 15728;
constexpr UINT kClearLabel = 15773, kClearText = 15774;
constexpr UINT kLaserText = 15775;
constexpr UINT kHintRectangle = 15729, kHintPolygon = 15730, kHintFullDome = 15965;
constexpr UINT kCornerCount = 15731;
constexpr UINT kCheckTitle = 15732;
constexpr UINT kTooManyCorners = 15733, kTooFewRectangle = 15734, kTooFewPolygon = 15735;
constexpr UINT kThirdCornerTitle = 15769, kThirdCornerQuestion = 15768;
constexpr int kPromptSound = 4;

// Runs while the base class is being constructed, so it uses nothing of the dialog itself. Without
// an application object the portrait template is taken.
UINT TemplateForScreen()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CScanExtentsDlg::IDD_LANDSCAPE : CScanExtentsDlg::IDD_PORTRAIT;
}

T2* ApplicationDriver()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetT2() : nullptr;
}

void SetUpButton(std::unique_ptr<CBtn>& button, CWnd* parent, int id, UINT label, UINT text)
{
    button = std::make_unique<CBtn>();
    // When the control cannot be initialised, the CBtn object stays in its pointer without text or
    // tooltip, and the page carries on with the other buttons.
    if (!button->Initialize(parent, static_cast<UINT>(id), 0, nullptr, 0, 32, 1))
        return;
    button->SetWindowText(CString(CLoadStr(text)));
    button->SetTooltipText(CString(CLoadStr(label)));
    // Labelled, without a picture: a raised face shows it is a button.
    button->SetFlat(FALSE);
}

void Show(CWnd* parent, int id, bool on)
{
    if (CWnd* control = parent->GetDlgItem(id))
        control->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

} // namespace

CScanExtentsDlg::CScanExtentsDlg() : CKWDialog(TemplateForScreen(), nullptr) {}

CScanExtentsDlg::~CScanExtentsDlg() = default;

void CScanExtentsDlg::SetParameters(CScanParameters* parameters)
{
    // This empties the caller's own object, not a copy. Binding null leaves the previously bound
    // corners alone and makes Refresh and Next do nothing.
    if (parameters)
        parameters->ClearCorners();
    m_Parameters = parameters;
}

BOOL CScanExtentsDlg::OnInitDialog()
{
    PrepareAreaPage(*this, kHelpPage);
    CKWDialog::OnInitDialog();
    SetUpButton(m_TakeButton, this, IDC_TAKE, kTakeLabel, kTakeText);
    SetUpButton(m_ClearButton, this, IDC_CLEAR, kClearLabel, kClearText);
    SetUpButton(m_LaserButton, this, IDC_LASER, kLaserText, kLaserText);
    Show(this, IDC_UNUSED_A, false);
    Show(this, IDC_UNUSED_B, false);
    // The full dome takes no corners, so the count and the three buttons go; the hint and the Next
    // button remain.
    if (m_Parameters && m_Parameters->GetType() == CScanParameters::TypeFullDome) {
        for (int id : {IDC_COUNT, IDC_TAKE, IDC_CLEAR, IDC_LASER})
            Show(this, id, false);
    }
    Refresh();
    return TRUE;
}

// Must follow each change of type or corners, as nothing else updates the page. It returns early
// while the window does not exist yet.
void CScanExtentsDlg::Refresh()
{
    if (!GetSafeHwnd() || !m_Parameters)
        return;
    const int type = m_Parameters->GetType();
    const int corners = m_Parameters->GetCornerCount();
    UINT hint = 0;
    if (type == CScanParameters::TypeRectangle)
        hint = kHintRectangle;
    else if (type == CScanParameters::TypePolygon)
        hint = kHintPolygon;
    else if (type == CScanParameters::TypeFullDome)
        hint = kHintFullDome;
    SetDlgItemText(IDC_HINT, hint ? CString(CLoadStr(hint)) : CString());
    CString count;
    count.Format(CString(CLoadStr(kCornerCount)), corners);
    SetDlgItemText(IDC_COUNT, count);
    // A full dome is ready at once, a rectangle from two corners, a polygon from three. This is a
    // lower bound: a rectangle with more than two corners still enables Next and is turned away in
    // OnCancel.
    const bool ready = !(type == CScanParameters::TypeRectangle && corners < 2) &&
                       !(type == CScanParameters::TypePolygon && corners < 3);
    if (CWnd* next = GetBottomButton(1))
        next->EnableWindow(ready ? TRUE : FALSE);
}

BOOL CScanExtentsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Without bound parameters the click falls through to the base class, so the handlers below
    // can use m_Parameters unchecked.
    if (HIWORD(wParam) == BN_CLICKED && m_Parameters) {
        switch (LOWORD(wParam)) {
        case IDC_TAKE:
            OnTakeCorner();
            return TRUE;
        case IDC_CLEAR:
            m_Parameters->ClearCorners();
            Refresh();
            return TRUE;
        case IDC_LASER:
            if (T2* t2 = ApplicationDriver())
                t2->SetLaserPointer(1, nullptr);
            Refresh();
            return TRUE;
        default:
            break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CScanExtentsDlg::OnTakeCorner()
{
    // A rectangle is fixed by two corners, so a third needs consent to become a polygon. Any
    // answer but 1 leaves type and corners as they were. On 1 the two corners are kept, and the
    // next one taken gives the three a polygon needs.
    if (m_Parameters->GetType() == CScanParameters::TypeRectangle && m_Parameters->GetCornerCount() >= 2) {
        CPrompt ask(kThirdCornerTitle, nullptr, kPromptSound, 0);
        if (ask.AskTwoChoices(CString(CLoadStr(kThirdCornerQuestion)), 1, CString()) != 1)
            return;
        m_Parameters->SetType(CScanParameters::TypePolygon);
    }
    if (T2* t2 = ApplicationDriver()) {
        CScanDriver* scan = CScanDriver::Of(*t2);
        // The scan driver belongs to the total-station driver and not to this page, so it is given
        // this page's parameters before the measurement is asked for.
        scan->SetParameters(m_Parameters);
        scan->AddPointFromMeasurement();
    }
    // Refreshed even if no corner was added, because the type, and with it the hint and the
    // minimum count, may have changed above.
    Refresh();
}

// "Back": the corners taken stay until the step is entered again.
void CScanExtentsDlg::OnOK()
{
    CKWDialog::EndDialog(ResultBack);
}

// "Next": the corner checks; a failure keeps the page.
void CScanExtentsDlg::OnCancel()
{
    if (!m_Parameters)
        return;
    const int type = m_Parameters->GetType();
    const int corners = m_Parameters->GetCornerCount();
    // The list is emptied here because the page cannot remove a single corner. With too few
    // corners, below, those taken are kept and the surveyor goes on adding.
    if (type == CScanParameters::TypeRectangle && corners > 2) {
        ShowScanPrompt(kCheckTitle, CString(CLoadStr(kTooManyCorners)));
        m_Parameters->ClearCorners();
        Refresh();
        return;
    }
    if (type == CScanParameters::TypeRectangle && corners < 2) {
        ShowScanPrompt(kCheckTitle, CString(CLoadStr(kTooFewRectangle)));
        return;
    }
    if (type == CScanParameters::TypePolygon && corners < 3) {
        ShowScanPrompt(kCheckTitle, CString(CLoadStr(kTooFewPolygon)));
        return;
    }
    CString error;
    // The order matters: Validate empties the error text when it starts, so it may run only after
    // CheckTwoCorners has passed. CheckTwoCorners accepts polygon and full dome without looking at
    // their corners.
    if (!m_Parameters->CheckTwoCorners(&error) || !m_Parameters->Validate(&error)) {
        ShowScanPrompt(kCheckTitle, error);
        return;
    }
    CKWDialog::EndDialog(ResultNext);
}
