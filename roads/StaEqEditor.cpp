/*
 * Edits one station equation as texts backed by two numbers, the internal station and the ahead
 * station. The back station has no number of its own: it is derived from the internal one through
 * the alignment, and typing it moves the internal station. Init must run before the dialog opens,
 * since the title and the fields come from what it sets. After that, leaving a changed station
 * field passes it through CheckFields, which updates the numbers, rewrites the texts and keeps a
 * valid flag for each field. OnOK closes only when all flags hold and the place is free, and
 * StoreTo then writes the texts into an equation.
 */
#include "StaEqEditor.h"

#include "AlignmentVL.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>
#include <cwchar>

IMPLEMENT_DYNAMIC(CStaEqEditor, CKWDialog)

namespace {

enum : UINT {
    IDS_TITLE_NEW = 16153,
    IDS_TITLE_EDIT = 16154,
    IDS_EMPTY_FIRST = 16155,     // 16155-16157: an empty field, by field
    IDS_INVALID_FIRST = 16158,   // 16158-16160: a text that is no station, by field
    IDS_EQUATION_THERE = 75437,  // another equation lies at the internal station
};
constexpr int kEditLost = 0x200;   // EN_KILLFOCUS
// The order matches m_Edits, which OnInitDialog attaches by index.
const UINT kEditIds[4] = {CStaEqEditor::IDC_INTERNAL, CStaEqEditor::IDC_BACK, CStaEqEditor::IDC_AHEAD,
                          CStaEqEditor::IDC_DESC};

UINT TemplateOfScreen()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CStaEqEditor::IDD_LANDSCAPE : CStaEqEditor::IDD;
}

CString StationText(double value)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    // Without the application's formatter the text stays empty.
    if (!util)
        return CString();
    DistanceFormat format;
    format.station = 1;
    return util->FormatDistance(value, format);
}

// The leading number of a text without its plus signs (as far as it reads).
double ReadNumber(const CString& text)
{
    // The plus only groups the digits of a station: "12+34.5" becomes "1234.5" and reads as
    // 1234.5.
    CString plain = text;
    plain.Remove(L'+');
    return std::wcstod(plain.GetString(), nullptr);
}

} // namespace

CStaEqEditor::CStaEqEditor() : CKWDialog(TemplateOfScreen(), nullptr)
{
    SetButtonMode(3);
}

CStaEqEditor::~CStaEqEditor() = default;

void CStaEqEditor::Init(AlignmentVL* alignment, StaEquation* equation, double proposedInternal)
{
    m_pAlignment = alignment;
    m_pEquation = equation;
    if (equation) {
        m_Internal = equation->getStaInternal();
        m_Ahead = equation->getStaAhead();
        m_DescText = equation->getDesc();
        m_New = 0;
    } else {
        // A new equation starts with internal and ahead equal, so it shifts no stations until one
        // of them is changed.
        m_Internal = m_Ahead = proposedInternal;
        m_DescText.Empty();
        m_New = 1;
    }
    m_Valid[0] = m_Valid[1] = m_Valid[2] = 1;
    m_Message.Empty();
    // With no field marked as changed, this call turns the numbers into the field texts.
    CheckFields(0, 0, 0);
}

int CStaEqEditor::StoreTo(StaEquation* equation)
{
    if (!equation)
        return 0;
    // The back station is not handed over, because it follows from the internal station and the
    // equations before it.
    equation->AssignFromXML(m_InternalText, m_AheadText, m_DescText);
    return 1;
}

CString& CStaEqEditor::TextOf(UINT id)
{
    switch (id) {
    case IDC_INTERNAL: return m_InternalText;
    case IDC_BACK: return m_BackText;
    case IDC_AHEAD: return m_AheadText;
    // Any other id falls to the description, so a further field needs its own case here.
    default: return m_DescText;
    }
}

CString CStaEqEditor::GetText(UINT id) const
{
    // The cast only serves to share TextOf; the text is returned as a copy and nothing is changed.
    return const_cast<CStaEqEditor*>(this)->TextOf(id);
}

void CStaEqEditor::SetText(UINT id, const CString& text)
{
    // Only the text is placed. The number behind a station field changes when CheckFields is told
    // that this field was edited.
    TextOf(id) = text;
    if (GetSafeHwnd())
        if (CWnd* edit = GetDlgItem(id))
            edit->SetWindowText(text);
}

// The field number picks the message: field 1 gives 16156 when empty and 16159 for wrong
// characters. Callers strip the plus signs first, so a lone "+" counts as empty.
bool CStaEqEditor::CheckText(const CString& text, int field)
{
    if (text.IsEmpty()) {
        m_Message = CString(CLoadStr(IDS_EMPTY_FIRST + static_cast<UINT>(field)));
        return false;
    }
    // The whole text must consist of these characters. This also refuses "1e5", which wcstod would
    // accept as a number.
    const int run = static_cast<int>(std::wcsspn(text.GetString(), L"0123456789.+-"));
    if (run < text.GetLength()) {
        m_Message = CString(CLoadStr(IDS_INVALID_FIRST + static_cast<UINT>(field)));
        return false;
    }
    return true;
}

void CStaEqEditor::RewriteInternal()
{
    m_InternalText = StationText(m_Internal);
    // The back station counts only the equations wholly before this one.
    const double back = m_pAlignment ? m_pAlignment->ToDisplayStation(m_Internal, 1, m_pEquation) : m_Internal;
    m_BackText = StationText(back);
}

bool CStaEqEditor::IsOtherEquationAt(double internal) const
{
    if (!m_pAlignment)
        return false;
    // The equation being edited is passed over, or it would clash with itself. For a new one
    // m_pEquation is null and each equation in the list counts.
    for (StaEquation* eq : m_pAlignment->staequation()->List())
        if (eq && eq != m_pEquation && std::fabs(eq->getStaInternal() - internal) < eq->GetLinearTol())
            return true;
    return false;
}

// Takes at most one changed field a call, internal before back before ahead. A good text updates
// its number and is rewritten in station format; a bad one stays as typed, with the number
// unchanged and the flag at 0. The result is 1 only when all three fields are valid and no other
// equation lies at the place.
int CStaEqEditor::CheckFields(int internalChanged, int backChanged, int aheadChanged)
{
    if (internalChanged) {
        m_Valid[FIELD_INTERNAL] = 1;
        CString text = m_InternalText;
        text.Remove(L'+');
        if (CheckText(text, FIELD_INTERNAL)) {
            m_Internal = ReadNumber(text);
            RewriteInternal();
            // The back text has just been rewritten from the new internal station, so an earlier
            // error in it is gone.
            m_Valid[FIELD_BACK] = 1;
        } else {
            m_Valid[FIELD_INTERNAL] = 0;
        }
    } else if (backChanged) {
        m_Valid[FIELD_BACK] = 1;
        CString text = m_BackText;
        text.Remove(L'+');
        double distance = 0.0;
        CString error;
        // The stripped text serves the character check only; ParseStation gets the text as typed.
        // Without an alignment a back station cannot be turned into an internal one and counts as
        // invalid.
        if (CheckText(text, FIELD_BACK) && m_pAlignment && m_pAlignment->ParseStation(m_BackText, &distance, &error)) {
            m_Internal = distance;
            RewriteInternal();
            m_Valid[FIELD_INTERNAL] = 1;
        } else {
            // The parser's own reason replaces the general message.
            if (!error.IsEmpty())
                m_Message = error;
            m_Valid[FIELD_BACK] = 0;
        }
    } else if (aheadChanged) {
        m_Valid[FIELD_AHEAD] = 1;
        CString text = m_AheadText;
        text.Remove(L'+');
        if (CheckText(text, FIELD_AHEAD)) {
            m_Ahead = ReadNumber(text);
            m_AheadText = StationText(m_Ahead);
        } else {
            m_Valid[FIELD_AHEAD] = 0;
        }
    } else {
        // Texts are rewritten only from valid fields, so a wrong entry stays visible to be mended.
        if (m_Valid[FIELD_INTERNAL] && m_Valid[FIELD_BACK])
            RewriteInternal();
        if (m_Valid[FIELD_AHEAD])
            m_AheadText = StationText(m_Ahead);
    }
    // Two equations at one place would leave a stretch of stations that
    // lies nowhere on the ground: the place takes one equation only.
    if (m_Valid[FIELD_INTERNAL] && m_Valid[FIELD_BACK] && IsOtherEquationAt(m_Internal)) {
        // The flags are left alone: the fields read well, and moving the equation is enough to
        // clear the clash.
        m_Message = CString(CLoadStr(IDS_EQUATION_THERE));
        return 0;
    }
    return m_Valid[0] && m_Valid[1] && m_Valid[2] ? 1 : 0;
}

void CStaEqEditor::ReadControls()
{
    if (!GetSafeHwnd())
        return;
    for (UINT id : kEditIds)
        if (CWnd* edit = GetDlgItem(id))
            edit->GetWindowText(TextOf(id));
}

void CStaEqEditor::WriteControls()
{
    if (!GetSafeHwnd())
        return;
    for (UINT id : kEditIds)
        if (CWnd* edit = GetDlgItem(id))
            edit->SetWindowText(TextOf(id));
    if (CWnd* message = GetDlgItem(IDC_MESSAGE))
        message->SetWindowText(m_Message);
}

void CStaEqEditor::OnFieldLeft(UINT id)
{
    // The old text has to be taken before ReadControls overwrites it, as the comparison decides
    // whether the field counts as edited.
    const CString before = TextOf(id);
    ReadControls();
    const bool changed = TextOf(id) != before;
    const CString messageBefore = m_Message;
    m_Message.Empty();
    const int valid = CheckFields(changed && id == IDC_INTERNAL, changed && id == IDC_BACK,
                                  changed && id == IDC_AHEAD);
    if (valid)
        m_Message.Empty();
    else if (m_Message.IsEmpty())
        m_Message = messageBefore;
    // Setting the texts starts no further check, since OnCommand acts on lost focus alone.
    WriteControls();
}

BOOL CStaEqEditor::OnInitDialog()
{
    SetTitle(CString(CLoadStr(m_New ? IDS_TITLE_NEW : IDS_TITLE_EDIT)));
    CKWDialog::OnInitDialog();
    for (int i = 0; i < 4; ++i) {
        m_Edits[i].SubclassDlgItem(kEditIds[i], this);
        m_Edits[i].Init(EDK_TEXT);
        m_Edits[i].SetLimitText(256);
    }
    // The result is not needed here: a clash at the proposed place puts its message into
    // m_Message, and WriteControls shows it.
    CheckFields(0, 0, 0);
    WriteControls();
    return TRUE;
}

BOOL CStaEqEditor::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // The description is left out because any text will do for it.
    if (code == kEditLost && (id == IDC_INTERNAL || id == IDC_BACK || id == IDC_AHEAD)) {
        OnFieldLeft(id);
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CStaEqEditor::OnOK()
{
    // This picks up the description as typed. The station numbers were set when their fields were
    // left, so no field is passed as changed.
    ReadControls();
    if (CheckFields(0, 0, 0))
        CKWDialog::OnOK();
    else if (CWnd* message = GetDlgItem(IDC_MESSAGE))
        message->SetWindowText(m_Message);
}
