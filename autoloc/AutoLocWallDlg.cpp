/*
 * Lets the surveyor choose a wall and a design point, then starts the locator's wall run with
 * them. The wall comes from one of three sources held in m_Source: still to be measured, two
 * stored points, or a picked figure segment. Init may run before the window exists or again on a
 * live one, since OK, Cancel and the staking list only hide it. OnCommand reads the edits into the
 * members before it changes or repaints anything; OnOK validates, passes the wall points to
 * m_pLine and calls RunWall. A line pick leaves through StartLinePick and comes back through
 * OnLinePicked.
 */
#include "AutoLocWallDlg.h"

#include "AutoLocLayout.h"
#include "AutoLocPipeData.h"
#include "AutoLocator.h"
#include "Btn.h"
#include "CgPoint.h"
#include "DXFObject.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "StakeServices.h"
#include "StkManager.h"

using autoloc_layout::FindStored;
using autoloc_layout::Stake;

namespace {

constexpr UINT kTitle = 15699;
constexpr UINT kOkLabel = 15657;
constexpr UINT kNoLine = 15673;
constexpr UINT kSelectLine = 15675;
constexpr UINT kInvalidTitle = 15700;
constexpr UINT kNoPoint = 15701;
constexpr UINT kNoFirst = 15702;
constexpr UINT kNoSecond = 15703;
constexpr UINT kNoSegment = 15679;
constexpr UINT kMeasureWall = 15829;
constexpr UINT kTwoPoints = 15823;
constexpr UINT kFigureLine = 15824;
constexpr UINT kSourceTexts[3] = {15830, 15831, 15832};
constexpr UINT kPrevious = 24913;
constexpr UINT kNext = 24914;
constexpr UINT kNearest = 15505;
// Wall points closer than the staking tolerance give no wall direction.
constexpr UINT kWallPointsTooClose = 77501;
constexpr autoloc_layout::PickTexts kPickTexts {15705, 15706, 15707, 15708};
constexpr UINT kEditPointName = 56;
constexpr const wchar_t* kHelpPage = L"Measurement_Mode_AutoLayout_Point-on-wall.htm";

} // namespace

CAutoLocWallDlg::CAutoLocWallDlg(CAutoLocator* locator)
    : CKWDialog(autoloc_layout::TemplateForScreen(IDD_PORTRAIT, IDD_LANDSCAPE), nullptr), m_pLocator(locator),
      m_Description(CLoadStr(kNoLine))
{
    // UpdateControls uses the buttons without a null test, so they exist from construction on.
    for (auto& button : m_Buttons)
        button = std::make_unique<CBtn>();
    for (auto& edit : m_Edits)
        edit = std::make_unique<CEditEx>();
}

CAutoLocWallDlg::~CAutoLocWallDlg() = default;

void CAutoLocWallDlg::Init(CAutoLocPipeData* line, const Pnt* point)
{
    m_pLine = line;
    // A null point keeps the name already held.
    if (point)
        m_PointName = point->GetIdTxt();
    if (StkManager* stk = Stake())
        m_UseStakingList = stk->m_UseStakeList;
    // On a live window the source and names of the last run carry over and only need a repaint.
    if (m_Initialised) {
        UpdateControls();
    } else {
        m_pSegment = nullptr;
        m_Description = CLoadStr(kNoLine);
    }
}

BOOL CAutoLocWallDlg::OnInitDialog()
{
    SetTitle(CLoadStr(kTitle));
    SetHelpTopic(kHelpPage);
    SetButtonMode(3);
    SetOkButton(CLoadStr(kOkLabel));
    CKWDialog::OnInitDialog();
    // The staking-list button keeps its template's label.
    const autoloc_layout::ButtonSpec specs[8] = {
        {IDC_MEASURE_WALL, kMeasureWall, 1}, {IDC_TWO_POINTS, kTwoPoints, 1}, {IDC_FIGURE_LINE, kFigureLine, 1},
        {IDC_PREVIOUS, kPrevious, 0},        {IDC_NEXT, kNext, 0},            {IDC_NEAREST, kNearest, 1},
        {IDC_STAKING_LIST, 0, 0},            {IDC_SELECT_LINE, kSelectLine, 0}};
    // The last field of a spec is 1 for just the four buttons that UpdateControls gives a check
    // state: the three sources and the nearest button, which it reaches as m_Buttons[5].
    autoloc_layout::InitButtons(this, specs, m_Buttons, 8);
    const int edits[3] = {IDC_FIRST, IDC_SECOND, IDC_POINT};
    autoloc_layout::InitEdits(this, edits, m_Edits, 3, kEditPointName);
    UpdateControls();
    m_Initialised = 1;
    return TRUE;
}

bool CAutoLocWallDlg::DataFromControls()
{
    if (!GetSafeHwnd())
        return true;
    GetDlgItemText(IDC_FIRST, m_FirstName);
    GetDlgItemText(IDC_SECOND, m_SecondName);
    GetDlgItemText(IDC_POINT, m_PointName);
    m_FirstName.Trim();
    m_SecondName.Trim();
    m_PointName.Trim();
    m_UseStakingList = IsDlgButtonChecked(IDC_USE_LIST) == BST_CHECKED ? 1 : 0;
    return true;
}

void CAutoLocWallDlg::UpdateControls()
{
    if (!GetSafeHwnd())
        return;
    SetDlgItemText(IDC_SOURCE_TEXT, CLoadStr(kSourceTexts[m_Source]));
    // Button i stands for source i, so the first three specs in OnInitDialog must keep the order
    // of the m_Source values.
    for (int i = 0; i < 3; ++i)
        m_Buttons[i]->SetCheck(m_Source == i ? 1 : 0);
    // A measured wall matches neither this test nor the next, so both groups are switched off and
    // the design point is the one name left to enter.
    autoloc_layout::ShowControls(this, {IDC_FIRST_LABEL, IDC_SECOND_LABEL, IDC_FIRST, IDC_SECOND},
                                 m_Source == kByTwoPoints);
    autoloc_layout::ShowControls(this, {IDC_LINE_LABEL, IDC_SELECT_LINE, IDC_DESCRIPTION}, m_Source == kByFigureLine);
    m_Description = CLoadStr(kNoLine);
    if (m_pLine)
        m_pLine->Describe(m_Description);
    StkManager* stk = Stake();
    // The state is read from the stake manager at each repaint, not kept in a member; without a
    // manager the button shows unchecked.
    m_Buttons[5]->SetCheck(stk && stk->m_FindNextNearest ? 1 : 0);
    SetDlgItemText(IDC_DESCRIPTION, m_Description);
    autoloc_layout::ShowName(this, IDC_FIRST, m_FirstName);
    autoloc_layout::ShowName(this, IDC_SECOND, m_SecondName);
    autoloc_layout::ShowName(this, IDC_POINT, m_PointName);
    CheckDlgButton(IDC_USE_LIST, m_UseStakingList ? BST_CHECKED : BST_UNCHECKED);
}

bool CAutoLocWallDlg::Validate(CString* message) const
{
    UINT refusal = 0;
    // The design point is needed for each source and is checked first; a measured wall needs
    // nothing more. One refusal at most is reported, so with both the design point and the first
    // wall point missing the message is kNoPoint.
    if (!FindStored(m_PointName))
        refusal = kNoPoint;
    else if (m_Source == kByTwoPoints)
        refusal = autoloc_layout::CheckTwoPoints(m_FirstName, m_SecondName, kNoFirst, kNoSecond, kWallPointsTooClose);
    else if (m_Source == kByFigureLine)
        refusal = autoloc_layout::CheckSegment(m_pSegment, kNoSegment, kWallPointsTooClose);
    if (refusal && message)
        *message = CLoadStr(refusal);
    return refusal == 0;
}

BOOL CAutoLocWallDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if ((id == IDC_FIRST || id == IDC_SECOND || id == IDC_POINT) && code == EN_KILLFOCUS) {
        if (DataFromControls())
            UpdateControls();
        return TRUE;
    }
    if (code != BN_CLICKED)
        return CKWDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_MEASURE_WALL:
    case IDC_TWO_POINTS:
    case IDC_FIGURE_LINE:
        // UpdateControls writes the members back into the edits, so names typed so far must be
        // read first or they would be lost.
        if (DataFromControls()) {
            m_Source = id == IDC_MEASURE_WALL ? kMeasured : id == IDC_TWO_POINTS ? kByTwoPoints : kByFigureLine;
            UpdateControls();
        }
        return TRUE;
    case IDC_PREVIOUS:
    case IDC_NEXT:
        if (DataFromControls()) {
            autoloc_layout::StepPoint(m_PointName, id == IDC_NEXT ? 1 : 0, m_UseStakingList);
            UpdateControls();
        }
        return TRUE;
    case IDC_NEAREST:
        if (DataFromControls()) {
            autoloc_layout::ToggleNearest(m_PointName, m_UseStakingList, GetTitle());
            UpdateControls();
        }
        return TRUE;
    case IDC_STAKING_LIST: OpenStakingList(); return TRUE;
    case IDC_SELECT_LINE:
        if (DataFromControls())
            autoloc_layout::StartLinePick(this);
        return TRUE;
    default: return CKWDialog::OnCommand(wParam, lParam);
    }
}

void CAutoLocWallDlg::OpenStakingList()
{
    // This stays an empty Pnt when the name is not stored, so the list dialog gets a non-null
    // pointer either way.
    Pnt point;
    if (CgPoint* current = FindStored(m_PointName))
        point = current->getPnt();
    StakeServices::Get().ShowStakeListDlgFor(this, &point);
    if (GetSafeHwnd())
        HideModeless();
}

void CAutoLocWallDlg::OnLinePicked(const SegmentPnt* segment)
{
    m_Source = kByFigureLine;
    m_pSegment = nullptr;
    m_Description = CLoadStr(kNoLine);
    m_pSegment = autoloc_layout::TakePickedSegment(segment, kPickTexts, m_pLine);
    // The description is rebuilt from m_pLine here, so this has to follow TakePickedSegment, which
    // was given the line; with no line it shows the kNoLine text.
    UpdateControls();
    ShowLayoutDialog(this);
}

void CAutoLocWallDlg::OnOK()
{
    if (!DataFromControls())
        return;
    CString message;
    if (!Validate(&message)) {
        autoloc_layout::ShowRefusal(CString(CLoadStr(kInvalidTitle)), message);
        return;
    }
    if (m_pLine) {
        // Wall points of an earlier run are cleared first; a measured wall takes neither branch
        // below and so starts with none.
        m_pLine->SetWallPoints(nullptr, nullptr);
        if (m_Source == kByTwoPoints) {
            const Pnt first = FindStored(m_FirstName)->getPnt();
            const Pnt second = FindStored(m_SecondName)->getPnt();
            m_pLine->SetWallPoints(&first, &second);
        } else if (m_Source == kByFigureLine) {
            m_pLine->SetWallPoints(&m_pSegment->point, &m_pSegment->next->point);
        }
    }
    // Validate has already refused a name that FindStored cannot resolve, hence no null test.
    const Pnt design = FindStored(m_PointName)->getPnt();
    // The staking-list choice goes back to the manager after validation, so a refused OK does not
    // store it.
    if (StkManager* stk = Stake())
        stk->m_UseStakeList = m_UseStakingList;
    if (GetSafeHwnd())
        HideModeless();
    if (m_pLocator)
        m_pLocator->RunWall(0, m_pLine, &design);
}

void CAutoLocWallDlg::OnCancel()
{
    if (GetSafeHwnd())
        HideModeless();
    // Cancel is reported to the locator too, with 1 and no design point where OnOK passes 0 and
    // the point.
    if (m_pLocator)
        m_pLocator->RunWall(1, m_pLine, nullptr);
}
