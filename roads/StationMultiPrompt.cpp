/*
 * Lets the user pick one of several internal stations that share a typed station, and tells which
 * stretch of the alignment the pick lies in. SetCandidates has to run before the dialog opens,
 * since OnInitDialog fills the list from the stored candidates. A change of selection goes through
 * Describe, which rebuilds the four text lines and, once the window exists, copies them to the
 * controls. OnOK takes over the list's final selection, and GetChosenDistance turns it into a
 * distance.
 */
#include "StationMultiPrompt.h"

#include "AlignmentVL.h"
#include "Cogo.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"

IMPLEMENT_DYNAMIC(CStationMultiPrompt, CKWDialog)

namespace {

enum : UINT { IDS_TITLE = 16164, IDS_QUESTION = 16163, IDS_BACK = 16161, IDS_AHEAD = 16162 };

UINT TemplateOfScreen()
{
    CVLBaseApp* app = GetVLBaseApp();
    const bool landscape = app ? app->IsLandscape() != 0
                               : GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN);
    return landscape ? CStationMultiPrompt::IDD_LANDSCAPE : CStationMultiPrompt::IDD;
}

// Uses the program's station format while its utility object exists, else the plain d2sta
// conversion.
CString StationText(double value)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    if (!util)
        return d2sta(value);
    DistanceFormat format;
    format.station = 1;
    return util->FormatDistance(value, format);
}

} // namespace

CStationMultiPrompt::CStationMultiPrompt() : CKWDialog(TemplateOfScreen(), nullptr)
{
    SetButtonMode(1);
}

CStationMultiPrompt::~CStationMultiPrompt() = default;

void CStationMultiPrompt::SetCandidates(double station, const std::vector<double>& candidates, AlignmentVL* alignment)
{
    m_Station = station;
    m_Candidates = candidates;
    m_pAlignment = alignment;
    m_Selected = 0;
    // This may run before the window exists; Describe then just fills m_Lines.
    Describe();
}

double CStationMultiPrompt::GetChosenDistance() const
{
    return m_Selected >= 0 && m_Selected < static_cast<int>(m_Candidates.size())
               ? m_Candidates[static_cast<std::size_t>(m_Selected)]
               : 0.0;
}

void CStationMultiPrompt::Select(int index)
{
    m_Selected = index;
    Describe();
}

void CStationMultiPrompt::Describe()
{
    for (CString& line : m_Lines)
        line.Empty();
    // Keeps the list in step when Select is called from code; before the list is attached there is
    // no selection to set.
    if (m_List.GetSafeHwnd() && m_Selected >= 0)
        m_List.SetCurSel(m_Selected);
    if (!m_pAlignment || m_Selected < 0 || m_Selected >= static_cast<int>(m_Candidates.size()))
        return;
    const double d = m_Candidates[static_cast<std::size_t>(m_Selected)];
    const auto& equations = m_pAlignment->staequation()->List();
    StaEquation* previous = nullptr;
    StaEquation* next = nullptr;
    // The walk needs the equations in ascending internal stations: the first one not yet passed
    // ends it, and the one before it stays in previous. With equations at 100 and 500, a place at
    // 300 gives previous 100 and next 500.
    for (StaEquation* eq : equations) {
        // A place at an equation (within its tolerance) lies before it.
        if (d - eq->getStaInternal() < eq->GetLinearTol()) {
            next = eq;
            break;
        }
        previous = eq;
    }
    // Past the last equation, next becomes that last one and so equals previous, which the test
    // further down reads as the end of the alignment.
    if (!next && !equations.empty())
        next = equations.back();
    auto detail = [&](StaEquation* eq) {
        CString text;
        const double back = m_pAlignment->ToDisplayStation(eq->getStaInternal(), 1, eq);
        text.Format(L"%s %s", (CString(CLoadStr(IDS_BACK)) + StationText(back)).GetString(),
                    (CString(CLoadStr(IDS_AHEAD)) + StationText(eq->getStaAhead())).GetString());
        return text;
    };
    if (previous) {
        m_Lines[0] = L"Between Station Equation:";
        m_Lines[1] = detail(previous);
    } else {
        m_Lines[0] = L"Between Start of Alignment";
    }
    if (equations.empty() || next == previous) {
        m_Lines[2] = L"and End of Alignment";
    } else {
        m_Lines[2] = L"and Station Equation:";
        m_Lines[3] = detail(next);
    }
    if (GetSafeHwnd()) {
        const UINT ids[4] = {IDC_FIRST_LINE, IDC_FIRST_DETAIL, IDC_SECOND_LINE, IDC_SECOND_DETAIL};
        for (int i = 0; i < 4; ++i)
            if (CWnd* w = GetDlgItem(ids[i]))
                w->SetWindowText(i % 2 ? L" " + m_Lines[i] : m_Lines[i]);
    }
}

BOOL CStationMultiPrompt::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    CKWDialog::OnInitDialog();
    m_List.SubclassDlgItem(IDC_LIST, this);
    CString question;
    question.Format(CLoadStr(IDS_QUESTION).GetString(), StationText(m_Station).GetString());
    if (CWnd* w = GetDlgItem(IDC_QUESTION))
        w->SetWindowText(question);
    m_List.ResetContent();
    // Rows are added in candidate order, because the row index of the list is later used directly
    // as an index into m_Candidates.
    for (std::size_t i = 0; i < m_Candidates.size(); ++i)
        m_List.AddStringWithData(StationText(m_Candidates[i]), static_cast<long>(i));
    m_Selected = 0;
    Describe();
    return TRUE;
}

BOOL CStationMultiPrompt::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_LIST && HIWORD(wParam) == CBN_SELCHANGE) {
        const int sel = m_List.GetCurSel();
        if (sel >= 0)
            Select(sel);
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CStationMultiPrompt::OnOK()
{
    if (m_List.GetSafeHwnd()) {
        const int sel = m_List.GetCurSel();
        if (sel >= 0)
            m_Selected = sel;
    }
    CKWDialog::OnOK();
}
