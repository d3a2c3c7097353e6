/*
 * Keeps the surveyor's entries in members and mirrors them in the controls: a handled event first
 * reads the edits with DataFromControls, then changes a member and repaints with UpdateControls. A
 * map pick leaves through StartLinePick and comes back in OnLinePicked with a segment. OnOK
 * validates the entries of the chosen method, writes both ends, their source and the first-shot
 * choice into the line data given to Init, and hands that line to RunPipe. Init has to supply the
 * line first, because without one neither OK nor Cancel reaches the auto-locator.
 */
#include "AutoLocPipeDlg.h"

#include "AutoLocLayout.h"
#include "AutoLocPipeData.h"
#include "AutoLocator.h"
#include "Btn.h"
#include "CgPoint.h"
#include "DXFObject.h"
#include "EditEx.h"
#include "LoadStr.h"

using autoloc_layout::FindStored;

namespace {

// Resource string numbers. Validate treats 0 as acceptance, so a refusal text can never have the
// number 0.
constexpr UINT kTitle = 15674;
constexpr UINT kOkLabel = 15657;
constexpr UINT kNoLine = 15673;
constexpr UINT kSelectLine = 15675;
constexpr UINT kInvalidTitle = 15676;
constexpr UINT kNoFirst = 15677;
constexpr UINT kNoSecond = 15678;
constexpr UINT kNoSegment = 15679;
constexpr UINT kTwoPoints = 15823;
constexpr UINT kFigureLine = 15824;
constexpr UINT kShootWherePointing = 15825;
constexpr UINT kTurnFirst = 15826;
constexpr UINT kExplainShoot = 15827;
constexpr UINT kExplainTurn = 15828;
// Ends closer than the staking tolerance give no direction to search.
constexpr UINT kEndsTooClose = 77500;
constexpr autoloc_layout::PickTexts kPickTexts {15681, 15682, 15683, 15684};
constexpr UINT kEditPointName = 312;
constexpr const wchar_t* kHelpPage = L"Measurement_Mode_AutoLayout_Pipe-through-wall.htm";

} // namespace

CAutoLocPipeDlg::CAutoLocPipeDlg(CAutoLocator* locator)
    : CKWDialog(autoloc_layout::TemplateForScreen(IDD_PORTRAIT, IDD_LANDSCAPE), nullptr), m_pLocator(locator),
      m_Description(CLoadStr(kNoLine))
{
    // The button and edit objects exist before the window does, so UpdateControls uses m_Buttons
    // without null tests.
    for (auto& button : m_Buttons)
        button = std::make_unique<CBtn>();
    for (auto& edit : m_Edits)
        edit = std::make_unique<CEditEx>();
}

// Defaulted here, where CBtn and CEditEx are complete types, because unique_ptr needs the full
// type to delete its object.
CAutoLocPipeDlg::~CAutoLocPipeDlg() = default;

// The line is borrowed and must outlive its use here. A given point replaces the first name,
// empties the second and selects the two-point method; without a point the names and the method of
// the previous layout stay.
void CAutoLocPipeDlg::Init(CAutoLocPipeData* line, const Pnt* point)
{
    m_pLine = line;
    if (point) {
        m_FirstName = point->GetIdTxt();
        m_SecondName.Empty();
        m_Method = kByTwoPoints;
    }
    if (m_Initialised) {
        UpdateControls();
    } else {
        m_pSegment = nullptr;
        m_Description = CLoadStr(kNoLine);
    }
}

BOOL CAutoLocPipeDlg::OnInitDialog()
{
    SetTitle(CLoadStr(kTitle));
    SetHelpTopic(kHelpPage);
    SetButtonMode(3);
    SetOkButton(CLoadStr(kOkLabel));
    CKWDialog::OnInitDialog();
    // The order of the rows fixes the indexes in m_Buttons: UpdateControls checks 0 and 1 for the
    // method and 2 and 3 for the first shot, so a new row belongs at the end.
    const autoloc_layout::ButtonSpec specs[5] = {{IDC_TWO_POINTS, kTwoPoints, 1},
                                                 {IDC_FIGURE_LINE, kFigureLine, 1},
                                                 {IDC_SHOOT_WHERE_POINTING, kShootWherePointing, 1},
                                                 {IDC_TURN_FIRST, kTurnFirst, 1},
                                                 {IDC_SELECT_LINE, kSelectLine, 0}};
    autoloc_layout::InitButtons(this, specs, m_Buttons, 5);
    const int edits[2] = {IDC_FIRST, IDC_SECOND};
    autoloc_layout::InitEdits(this, edits, m_Edits, 2, kEditPointName);
    UpdateControls();
    // Set last, so that Init repaints the controls only once they have all been set up.
    m_Initialised = 1;
    return TRUE;
}

// Without a window the members stand as they are and count as read. Names are stored trimmed, so "
// P12 " becomes "P12" before it is looked up.
bool CAutoLocPipeDlg::DataFromControls()
{
    if (!GetSafeHwnd())
        return true;
    GetDlgItemText(IDC_FIRST, m_FirstName);
    GetDlgItemText(IDC_SECOND, m_SecondName);
    m_FirstName.Trim();
    m_SecondName.Trim();
    return true;
}

void CAutoLocPipeDlg::UpdateControls()
{
    if (!GetSafeHwnd())
        return;
    m_Buttons[0]->SetCheck(m_Method == kByTwoPoints ? 1 : 0);
    m_Buttons[1]->SetCheck(m_Method == kByFigureLine ? 1 : 0);
    const bool twoPoints = m_Method == kByTwoPoints;
    autoloc_layout::ShowControls(this, {IDC_FIRST_LABEL, IDC_SECOND_LABEL, IDC_FIRST, IDC_SECOND}, twoPoints);
    autoloc_layout::ShowControls(this, {IDC_LINE_LABEL, IDC_SELECT_LINE, IDC_DESCRIPTION}, !twoPoints);
    // Describe leaves the text alone when it returns false, so the "no line" text has to be in
    // place before the call.
    m_Description = CLoadStr(kNoLine);
    if (m_pLine)
        m_pLine->Describe(m_Description);
    m_Buttons[2]->SetCheck(m_FirstShotChoice == 0 ? 1 : 0);
    m_Buttons[3]->SetCheck(m_FirstShotChoice == 1 ? 1 : 0);
    SetDlgItemText(IDC_EXPLANATION, CLoadStr(m_FirstShotChoice == 0 ? kExplainShoot : kExplainTurn));
    SetDlgItemText(IDC_DESCRIPTION, m_Description);
    autoloc_layout::ShowName(this, IDC_FIRST, m_FirstName);
    autoloc_layout::ShowName(this, IDC_SECOND, m_SecondName);
}

// Judges the members, not the controls, so DataFromControls has to run first. Only the chosen
// method's entries count: an empty point name does not matter while a figure line is selected. The
// message is written only on a refusal, and a null message just asks for the verdict.
bool CAutoLocPipeDlg::Validate(CString* message) const
{
    const UINT refusal = m_Method == kByTwoPoints
                             ? autoloc_layout::CheckTwoPoints(m_FirstName, m_SecondName, kNoFirst, kNoSecond, kEndsTooClose)
                             : autoloc_layout::CheckSegment(m_pSegment, kNoSegment, kEndsTooClose);
    if (refusal && message)
        *message = CLoadStr(refusal);
    return refusal == 0;
}

BOOL CAutoLocPipeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Leaving an edit stores its trimmed text and writes it back, so the edit shows the name that
    // will be looked up.
    if ((id == IDC_FIRST || id == IDC_SECOND) && code == EN_KILLFOCUS) {
        if (DataFromControls())
            UpdateControls();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_TWO_POINTS:
        case IDC_FIGURE_LINE:
            // The edits are read before the method changes because UpdateControls rewrites them
            // from the members; a name still being typed would otherwise be lost.
            if (DataFromControls()) {
                m_Method = id == IDC_TWO_POINTS ? kByTwoPoints : kByFigureLine;
                UpdateControls();
            }
            return TRUE;
        case IDC_SHOOT_WHERE_POINTING:
        case IDC_TURN_FIRST:
            if (DataFromControls()) {
                m_FirstShotChoice = id == IDC_TURN_FIRST ? 1 : 0;
                UpdateControls();
            }
            return TRUE;
        case IDC_SELECT_LINE:
            if (DataFromControls())
                autoloc_layout::StartLinePick(this);
            return TRUE;
        default: break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// An empty pick also switches to the figure-line method. The text UpdateControls shows comes from
// m_pLine through Describe, not from m_pSegment, so the line has to be up to date before that
// call.
void CAutoLocPipeDlg::OnLinePicked(const SegmentPnt* segment)
{
    m_Method = kByFigureLine;
    m_pSegment = nullptr;
    m_Description = CLoadStr(kNoLine);
    m_pSegment = autoloc_layout::TakePickedSegment(segment, kPickTexts, m_pLine);
    UpdateControls();
    ShowLayoutDialog(this);
}

void CAutoLocPipeDlg::OnOK()
{
    if (!DataFromControls())
        return;
    CString message;
    // A refusal leaves the dialog open with the entries intact, and neither the line nor the
    // auto-locator is touched.
    if (!Validate(&message)) {
        autoloc_layout::ShowRefusal(CString(CLoadStr(kInvalidTitle)), message);
        return;
    }
    if (m_pLine) {
        if (m_Method == kByTwoPoints) {
            // Both results are dereferenced without a test, so this relies on Validate having
            // accepted the two names just before.
            const CgPoint* first = FindStored(m_FirstName);
            const CgPoint* second = FindStored(m_SecondName);
            m_pLine->SetFirstEnd(first->getEasting(), first->getNorthing(), first->getElevation());
            m_pLine->SetSecondEnd(second->getEasting(), second->getNorthing(), second->getElevation());
            // A null segment resets the figure link, so Describe finds no figure for a pipe given
            // by two points.
            m_pLine->SetSource(m_FirstName, m_SecondName, nullptr);
        } else {
            const Pnt& first = m_pSegment->point;
            // A segment runs from its own point to the point of the next node, so it needs a
            // successor to give a line.
            const Pnt& second = m_pSegment->next->point;
            m_pLine->SetFirstEnd(first.x, first.y, first.z);
            m_pLine->SetSecondEnd(second.x, second.y, second.z);
            m_pLine->SetSource(first.GetIdTxt(), second.GetIdTxt(), m_pSegment);
        }
        m_pLine->SetFirstShotChoice(m_FirstShotChoice);
    }
    // Hidden before the run starts, because RunPipe returns only when the search has ended. The
    // window is kept for the next layout.
    if (GetSafeHwnd())
        HideModeless();
    if (m_pLocator && m_pLine)
        m_pLocator->RunPipe(0, m_pLine);
}

// Leaves the ends in the line data unwritten; the 1 makes RunPipe go straight to its closing steps
// without measuring.
void CAutoLocPipeDlg::OnCancel()
{
    if (GetSafeHwnd())
        HideModeless();
    if (m_pLocator && m_pLine)
        m_pLocator->RunPipe(1, m_pLine);
}
