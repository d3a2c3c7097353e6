#include "DistOffsetDlg.h"

#include "Btn.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "MeasureDialogSupport.h"
#include "MeasureUiServices.h"
#include "SurveyUtility.h"
#include "T2.h"

#include <cmath>

namespace {

using measure_dialogs::Driver;
using measure_dialogs::Landscape;
using measure_dialogs::Util;

constexpr int kButtonsOkCancel = 3;
constexpr int kCurrentUnit = 0;
constexpr const wchar_t* kHelpPage = L"measurement_mode_distance_offset.htm";
// Reference buttons' captions: seen from the instrument, from the target.
constexpr UINT kFromInstrument = 16457;
constexpr UINT kFromTarget = 16458;
// Per offset (along, across, vertical): the direction button's tooltip and
// its captions for the positive and the negative direction.
constexpr UINT kDirectionTexts[3][3] = {{20964, 20969, 20970}, {20965, 20967, 20968}, {20966, 20971, 20972}};
constexpr UINT kResetText = 65281;
constexpr int kFieldIds[3] = {CDistOffsetDlg::IDC_ALONG, CDistOffsetDlg::IDC_ACROSS, CDistOffsetDlg::IDC_VERTICAL};
constexpr int kDirectionIds[3] = {CDistOffsetDlg::IDC_DIR_ALONG, CDistOffsetDlg::IDC_DIR_ACROSS,
                                  CDistOffsetDlg::IDC_DIR_VERTICAL};
constexpr int kResetIds[3] = {CDistOffsetDlg::IDC_RESET_ALONG, CDistOffsetDlg::IDC_RESET_ACROSS,
                              CDistOffsetDlg::IDC_RESET_VERTICAL};

CString DistanceText(double value)
{
    if (CSurveyUtility* util = Util())
        return util->FormatDistance(value, DistanceFormat {});
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

std::unique_ptr<CBtn> MakeButton(CWnd* parent, int id, UINT caption, int check)
{
    auto button = std::make_unique<CBtn>();
    if (!button->Initialize(parent, id, 0, CLoadStr(caption), check, 0, 0))
        return nullptr;
    button->SetFlat(FALSE, FALSE);
    return button;
}

} // namespace

CDistOffsetDlg::CDistOffsetDlg(CWnd* parent) : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD, parent)
{
    for (auto& edit : m_Edit)
        edit = std::make_unique<CEditEx>();
}

CDistOffsetDlg::~CDistOffsetDlg() = default;

void CDistOffsetDlg::SignOffsets(const double magnitude[3], const int positive[3], int reference, double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = positive[i] ? magnitude[i] : -magnitude[i];
    if (reference == 0) {
        out[kAlong] = -out[kAlong];
        out[kAcross] = -out[kAcross];
    }
}

BOOL CDistOffsetDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetOkButton(CLoadStr(IDS_OK));
    SetHelpTopic(kHelpPage);
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();
    m_Reference1 = MakeButton(this, IDC_FROM_INSTRUMENT, kFromInstrument, 1);
    m_Reference0 = MakeButton(this, IDC_FROM_TARGET, kFromTarget, 1);
    for (int i = 0; i < 3; ++i) {
        m_Direction[i] = MakeButton(this, kDirectionIds[i], kDirectionTexts[i][0], 0);
        if (m_Direction[i])
            m_Direction[i]->SetTooltipText(CLoadStr(kDirectionTexts[i][0]));
        m_Reset[i] = MakeButton(this, kResetIds[i], kResetText, 0);
    }
    if (T2* t2 = Driver()) {
        m_Reference = t2->GetDistOffsetReference() ? 1 : 0;
        const T2::DistOffsets kept = t2->GetDistOffsets();
        m_Offset[kAlong] = std::fabs(kept.Along);
        m_Offset[kAcross] = std::fabs(kept.Across);
        m_Offset[kVertical] = std::fabs(kept.Vertical);
        m_Positive[kAlong] = kept.AlongPositive ? 1 : 0;
        m_Positive[kAcross] = kept.AcrossPositive ? 1 : 0;
        m_Positive[kVertical] = kept.VerticalPositive ? 1 : 0;
    }
    for (int i = 0; i < 3; ++i)
        if (m_Edit[i]->SubclassDlgItem(kFieldIds[i], this))
            m_Edit[i]->Init(EDK_DISTANCE);
    UpdateDisplay();
    SelectField(kAlong);
    return FALSE;
}

void CDistOffsetDlg::UpdateDisplay()
{
    for (int i = 0; i < 3; ++i) {
        const CString text = DistanceText(m_Offset[i]);
        CString shown;
        GetDlgItemText(kFieldIds[i], shown);
        if (shown != text)
            SetDlgItemText(kFieldIds[i], text);
        if (m_Direction[i]) {
            const CString caption{CLoadStr(kDirectionTexts[i][m_Positive[i] ? 1 : 2])};
            m_Direction[i]->GetWindowText(shown);
            if (shown != caption) {
                m_Direction[i]->SetWindowText(caption);
                m_Direction[i]->Invalidate();
            }
        }
    }
    if (m_Reference1)
        m_Reference1->SetCheck(m_Reference == 1 ? BST_CHECKED : BST_UNCHECKED);
    if (m_Reference0)
        m_Reference0->SetCheck(m_Reference == 0 ? BST_CHECKED : BST_UNCHECKED);
}

// A text that does not read leaves the offset as it was (the box shows it
// again); a negative one keeps its magnitude, the direction button gives
// the sign.
void CDistOffsetDlg::ReadField(int which)
{
    ParseField(which);
    UpdateDisplay();
}

void CDistOffsetDlg::ParseField(int which)
{
    CString text;
    GetDlgItemText(kFieldIds[which], text);
    text.Trim();
    CSurveyUtility* util = Util();
    if (util && !text.IsEmpty()) {
        CString error;
        const double value = util->ParseDistanceEntry(text, kCurrentUnit, kCurrentUnit, 0, &error, 0, 1);
        if (error.IsEmpty() && std::isfinite(value))
            m_Offset[which] = std::fabs(value);
    }
}

void CDistOffsetDlg::SelectField(int which)
{
    if (m_Edit[which]->GetSafeHwnd()) {
        m_Edit[which]->SetFocus();
        m_Edit[which]->SetSel(0, -1);
    }
}

BOOL CDistOffsetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // A button tapped while a box is being typed in: the typing counts, as
    // if the box had been left first.
    if (code == BN_CLICKED && lParam != 0 && id != IDOK && id != IDCANCEL)
        for (int i = 0; i < 3; ++i)
            ParseField(i);
    for (int i = 0; i < 3; ++i) {
        if (code == EN_KILLFOCUS && id == kFieldIds[i] && m_Edit[i]->GetSafeHwnd()) {
            ReadField(i);
            return TRUE;
        }
        if (code != BN_CLICKED || lParam == 0)
            continue;
        if (id == kDirectionIds[i]) {
            m_Positive[i] = !m_Positive[i];
                    UpdateDisplay();
            return TRUE;
        }
        if (id == kResetIds[i]) {
            m_Offset[i] = 0.0;
            UpdateDisplay();
            SelectField(i);
            return TRUE;
        }
    }
    if (code == BN_CLICKED && lParam != 0 && (id == IDC_FROM_INSTRUMENT || id == IDC_FROM_TARGET)) {
        m_Reference = id == IDC_FROM_INSTRUMENT ? 1 : 0;
        UpdateDisplay();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CDistOffsetDlg::OnOK()
{
    // A box still being typed in counts as left.
    for (int i = 0; i < 3; ++i)
        ParseField(i);
    double signedOffset[3];
    SignOffsets(m_Offset, m_Positive, m_Reference, signedOffset);
    if (T2* t2 = Driver()) {
        t2->SetDistOffsetReference(m_Reference);
        T2::DistOffsets kept;
        kept.Along = signedOffset[kAlong];
        kept.Across = signedOffset[kAcross];
        kept.Vertical = signedOffset[kVertical];
        kept.AlongPositive = m_Positive[kAlong];
        kept.AcrossPositive = m_Positive[kAcross];
        kept.VerticalPositive = m_Positive[kVertical];
        t2->SetDistOffsets(kept);
    }
    MeasureUiServices::Get().SaveProgramSettings();
    for (int i = 0; i < 3; ++i)
        m_Signed[i] = signedOffset[i];
    CKWDialog::OnOK();
}
