#include "OffsetsDlg.h"

#include "Btn.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

constexpr int kButtonsOkCancel = 3;
constexpr int kPromptSound = 4;
constexpr int kIconOk = 594;
constexpr int kIconOkDisabled = 628;
constexpr int kCurrentUnit = 0;
constexpr int kDecimalDegrees = 0;
constexpr const wchar_t* kHelpPage = L"GroupCodes.htm";

// Tooltips and captions of the running-state buttons.
constexpr UINT kRunTooltips[3] = {16453, 16454, 16451};
constexpr UINT kRunCaptions[3] = {15525, 16456, 16451};
constexpr UINT kTooltipFromInstrument = 16457;
constexpr UINT kTooltipFromTarget = 16458;
// Sign toggles: tooltip, caption while positive, caption while negative.
constexpr UINT kSignTexts[3][3] = {{20964, 20969, 20970}, {20965, 20967, 20968}, {20966, 20971, 20972}};
constexpr UINT kZeroText = 16470;

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

bool Landscape()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape();
}

CString DistanceText(double value)
{
    CSurveyUtility* util = Util();
    if (util)
        return util->FormatDistance(value, DistanceFormat {});
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

CString DirectionText(double value)
{
    CSurveyUtility* util = Util();
    if (util)
        return util->FormatAngle(value, 1, kDecimalDegrees, kCurrentUnit, -1);
    CString text;
    text.Format(L"%.4f", value);
    return text;
}

} // namespace

// ---- Shared part ----------------------------------------------------------------------

COffsetsDlgBase::COffsetsDlgBase(UINT templateId, CWnd* parent) : CKWDialog(templateId, parent)
{
    for (auto& edit : m_Edit)
        edit = std::make_unique<CEditEx>();
}

COffsetsDlgBase::~COffsetsDlgBase() = default;

void COffsetsDlgBase::SetOffsets(COffsets* offsets)
{
    m_pEdited = offsets;
    if (offsets)
        m_Working.Copy(*offsets);
}

std::unique_ptr<CBtn> COffsetsDlgBase::MakeButton(int id, UINT tooltip, UINT caption, bool check)
{
    auto button = std::make_unique<CBtn>();
    if (!button->Initialize(this, id, 0, caption ? static_cast<LPCTSTR>(CLoadStr(caption)) : nullptr, check ? 1 : 0,
                            0, 0))
        return nullptr;
    button->SetTooltipText(CLoadStr(tooltip));
    // Raised like the bottom buttons, so each reads as a button to tap.
    button->SetFlat(FALSE, FALSE);
    return button;
}

BOOL COffsetsDlgBase::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(kHelpPage);
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();
    const int runIds[3] = {IDC_EVERY_SHOT, IDC_NEXT_SHOT, IDC_OFF};
    for (int i = 0; i < 3; ++i)
        m_RunButton[i] = MakeButton(runIds[i], kRunTooltips[i], kRunCaptions[i], true);
    InitOwnButtons();
    const int fieldIds[3] = {IDC_FIELD0, IDC_FIELD1, IDC_FIELD2};
    for (int i = 0; i < 3; ++i) {
        if (m_Edit[i]->SubclassDlgItem(fieldIds[i], this)) {
            m_Edit[i]->EnableWindow(TRUE);
            m_Edit[i]->Init(EDK_TEXT);
        }
    }
    FillTexts();
    Refresh();
    return TRUE;
}

void COffsetsDlgBase::ReadTexts()
{
    const int fieldIds[3] = {IDC_FIELD0, IDC_FIELD1, IDC_FIELD2};
    for (int i = 0; i < 3; ++i)
        GetDlgItemText(fieldIds[i], m_Text[i]);
}

void COffsetsDlgBase::Refresh()
{
    const int state = m_Working.GetRunningState();
    for (int i = 0; i < 3; ++i)
        if (m_RunButton[i])
            m_RunButton[i]->SetCheck(state == i ? BST_CHECKED : BST_UNCHECKED);
    RefreshOwnButtons();
    const int fieldIds[3] = {IDC_FIELD0, IDC_FIELD1, IDC_FIELD2};
    for (int i = 0; i < 3; ++i) {
        CString shown;
        GetDlgItemText(fieldIds[i], shown);
        if (shown != m_Text[i])
            SetDlgItemText(fieldIds[i], m_Text[i]);
    }
}

CString COffsetsDlgBase::ZeroText(int field) const
{
    return IsDirectionField(field) ? DirectionText(0.0) : DistanceText(0.0);
}

void COffsetsDlgBase::OnFieldKillFocus(int field)
{
    const CString old = m_Text[field];
    ReadTexts();
    if (m_Text[field] != old) {
        CSurveyUtility* util = Util();
        CString error;
        CString text = m_Text[field];
        text.Trim();
        double value = 0.0;
        if (util && !text.IsEmpty()) {
            value = IsDirectionField(field)
                        ? util->ParseDirectionEntry(text, kCurrentUnit, kDecimalDegrees, 0, &error, 0, 0, 0)
                        : util->ParseDistanceEntry(text, kCurrentUnit, kCurrentUnit, 0, &error, 0, 0);
        }
        // A text that does not read stays as typed and changes nothing else.
        if (util && !text.IsEmpty() && error.IsEmpty() && std::isfinite(value)) {
            m_Text[field] = IsDirectionField(field) ? DirectionText(value) : DistanceText(value);
            if (!IsDirectionField(field) && m_Working.GetRunningState() == COffsets::kRunOff)
                m_Working.SetRunningState(COffsets::kRunNextShot);
        }
    }
    Refresh();
}

BOOL COffsetsDlgBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const int fieldIds[3] = {IDC_FIELD0, IDC_FIELD1, IDC_FIELD2};
    if (code == EN_KILLFOCUS) {
        for (int i = 0; i < 3; ++i)
            if (id == fieldIds[i] && m_Edit[i]->GetSafeHwnd()) {
                OnFieldKillFocus(i);
                return TRUE;
            }
    }
    if (code == BN_CLICKED && lParam != 0) {
        const int runIds[3] = {IDC_EVERY_SHOT, IDC_NEXT_SHOT, IDC_OFF};
        for (int i = 0; i < 3; ++i)
            if (id == runIds[i]) {
                ReadTexts();
                m_Working.SetRunningState(i);
                Refresh();
                return TRUE;
            }
        if (id != IDOK && id != IDCANCEL) {
            ReadTexts();
            if (OnButton(id)) {
                Refresh();
                return TRUE;
            }
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void COffsetsDlgBase::OnOK()
{
    ReadTexts();
    int failed = 0;
    CString error;
    if (!ApplyTexts(&failed, &error)) {
        CPrompt prompt(IDS_ERROR_TITLE, nullptr, kPromptSound, 0);
        prompt.ShowSingleButton(error, CString(), L"", kIconOk, kIconOkDisabled);
        if (failed >= 0 && failed < 3 && m_Edit[failed]->GetSafeHwnd()) {
            m_Edit[failed]->SetFocus();
            m_Edit[failed]->SetSel(0, -1);
        }
        return;
    }
    if (m_pEdited)
        m_pEdited->Copy(m_Working);
    CKWDialog::OnOK();
}

// ---- Total station ----------------------------------------------------------------------

COffsetsTSDlg::COffsetsTSDlg(CWnd* parent) : COffsetsDlgBase(Landscape() ? IDD_LANDSCAPE : IDD, parent) {}

COffsetsTSDlg::~COffsetsTSDlg() = default;

void COffsetsTSDlg::InitOwnButtons()
{
    m_FromInstrument = MakeButton(IDC_FROM_INSTRUMENT, kTooltipFromInstrument, kTooltipFromInstrument, true);
    m_FromTarget = MakeButton(IDC_FROM_TARGET, kTooltipFromTarget, kTooltipFromTarget, true);
    const int signIds[3] = {IDC_SIGN_FWD, IDC_SIGN_RIGHT, IDC_SIGN_UP};
    const int zeroIds[3] = {IDC_ZERO_FWD, IDC_ZERO_RIGHT, IDC_ZERO_UP};
    for (int i = 0; i < 3; ++i) {
        m_Sign[i] = MakeButton(signIds[i], kSignTexts[i][0], kSignTexts[i][1], false);
        m_Zero[i] = MakeButton(zeroIds[i], kZeroText, kZeroText, false);
    }
}

void COffsetsTSDlg::FillTexts()
{
    double magnitude[3] = {0.0, 0.0, 0.0};
    m_Working.GetFwdBackForDisplay(&magnitude[0], &m_Positive[0]);
    m_Working.GetRightLeftForDisplay(&magnitude[1], &m_Positive[1]);
    m_Working.GetUpDownForDisplay(&magnitude[2], &m_Positive[2]);
    for (int i = 0; i < 3; ++i)
        m_Text[i] = DistanceText(magnitude[i]);
}

void COffsetsTSDlg::RefreshOwnButtons()
{
    const int fromInst = m_Working.GetFromInst();
    if (m_FromInstrument)
        m_FromInstrument->SetCheck(fromInst == 1 ? BST_CHECKED : BST_UNCHECKED);
    if (m_FromTarget)
        m_FromTarget->SetCheck(fromInst == 1 ? BST_UNCHECKED : BST_CHECKED);
    for (int i = 0; i < 3; ++i) {
        if (!m_Sign[i])
            continue;
        const CString caption = CString(CLoadStr(kSignTexts[i][m_Positive[i] ? 1 : 2]));
        CString shown;
        m_Sign[i]->GetWindowText(shown);
        if (shown != caption) {
            m_Sign[i]->SetWindowText(caption);
            m_Sign[i]->Invalidate();
        }
    }
}

bool COffsetsTSDlg::OnButton(int id)
{
    switch (id) {
    case IDC_FROM_INSTRUMENT:
    case IDC_FROM_TARGET:
        // The typed values and signs stay: the new frame applies at OK.
        m_Working.SetFromInst(id == IDC_FROM_INSTRUMENT ? 1 : 0);
        return true;
    case IDC_SIGN_FWD:
        m_Positive[0] = !m_Positive[0];
        return true;
    case IDC_SIGN_RIGHT:
        m_Positive[1] = !m_Positive[1];
        return true;
    case IDC_SIGN_UP:
        m_Positive[2] = !m_Positive[2];
        return true;
    case IDC_ZERO_FWD:
        m_Text[0] = ZeroText(0);
        return true;
    case IDC_ZERO_RIGHT:
        m_Text[1] = ZeroText(1);
        return true;
    case IDC_ZERO_UP:
        m_Text[2] = ZeroText(2);
        return true;
    default:
        return false;
    }
}

bool COffsetsTSDlg::ApplyTexts(int* failedField, CString* errorText)
{
    return m_Working.SetDistanceOffsets(m_Text[0], m_Positive[0], m_Text[1], m_Positive[1], m_Text[2],
                                        m_Positive[2], failedField, errorText);
}

// ---- GNSS -------------------------------------------------------------------------------

COffsetsGNSSDlg::COffsetsGNSSDlg(CWnd* parent) : COffsetsDlgBase(Landscape() ? IDD_LANDSCAPE : IDD, parent) {}

COffsetsGNSSDlg::~COffsetsGNSSDlg() = default;

void COffsetsGNSSDlg::InitOwnButtons()
{
    const int zeroIds[3] = {IDC_ZERO_DIRECTION, IDC_ZERO_HORIZONTAL, IDC_ZERO_VERTICAL};
    for (int i = 0; i < 3; ++i)
        m_Zero[i] = MakeButton(zeroIds[i], kZeroText, kZeroText, false);
}

void COffsetsGNSSDlg::FillTexts()
{
    m_Text[0] = DirectionText(m_Working.GetDirection());
    m_Text[1] = DistanceText(m_Working.GetHorizontalDistance());
    m_Text[2] = DistanceText(m_Working.GetVerticalDistance());
}

bool COffsetsGNSSDlg::OnButton(int id)
{
    const int zeroIds[3] = {IDC_ZERO_DIRECTION, IDC_ZERO_HORIZONTAL, IDC_ZERO_VERTICAL};
    for (int i = 0; i < 3; ++i)
        if (id == zeroIds[i]) {
            m_Text[i] = ZeroText(i);
            return true;
        }
    return false;
}

bool COffsetsGNSSDlg::ApplyTexts(int* failedField, CString* errorText)
{
    return m_Working.SetDirectionOffset(m_Text[0], m_Text[1], m_Text[2], failedField, errorText);
}
