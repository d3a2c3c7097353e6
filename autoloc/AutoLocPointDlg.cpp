/*
 * Holds the point name, the first-shot choice and the staking-list flag as members, reads them
 * from the controls before each change and repaints from them afterwards. The list flag is shared
 * with the staking manager: Init takes it from there and OnOK writes it back, while the state of
 * the nearest button is read from the manager at every repaint. Stepping and the nearest search
 * work on the name, which OnOK finally resolves to a stored point and passes to RunPoint. One
 * dialog object serves both floors and ceilings, so Init has to set the kind before each layout.
 */
#include "AutoLocPointDlg.h"

#include "AutoLocLayout.h"
#include "AutoLocator.h"
#include "Btn.h"
#include "CgPoint.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "StakeServices.h"
#include "StkManager.h"

namespace {

// Most texts come in a floor and a ceiling version, chosen by m_Floor wherever they are loaded.
constexpr UINT kTitleFloor = 16269;
constexpr UINT kTitleCeiling = 16270;
constexpr UINT kLabelFloor = 16272;
constexpr UINT kLabelCeiling = 16274;
constexpr UINT kExplainShootFloor = 16275;
constexpr UINT kExplainShootCeiling = 16276;
constexpr UINT kExplainTurnFloor = 16277;
constexpr UINT kExplainTurnCeiling = 16278;
constexpr UINT kOkLabel = 15657;
constexpr UINT kPrevious = 24913;
constexpr UINT kNext = 24914;
constexpr UINT kNearest = 15505;
constexpr UINT kShootWherePointing = 15825;
constexpr UINT kTurnFirst = 15826;
constexpr UINT kNoPointFloor = 16266;
constexpr UINT kNoPointCeiling = 16267;
constexpr UINT kInvalidTitle = 16268;
constexpr UINT kEditPointName = 56;
constexpr const wchar_t* kHelpPage = L"Measurement_Mode_AutoLayout_Point-on-floor.htm";

} // namespace

using autoloc_layout::FindStored;
using autoloc_layout::Stake;

CAutoLocPointDlg::CAutoLocPointDlg(CAutoLocator* locator)
    : CKWDialog(autoloc_layout::TemplateForScreen(IDD_PORTRAIT, IDD_LANDSCAPE), nullptr), m_pLocator(locator), m_pEdit(std::make_unique<CEditEx>())
{
}

CAutoLocPointDlg::~CAutoLocPointDlg() = default;

// Any non-zero floor value becomes 1. Without a point the name of the previous layout stays, and
// without a staking manager the list flag keeps its last value.
void CAutoLocPointDlg::Init(int floor, const Pnt* point)
{
    m_Floor = floor ? 1 : 0;
    if (point)
        m_PointName = point->GetIdTxt();
    if (StkManager* stk = Stake())
        m_UseStakingList = stk->m_UseStakeList;
    if (m_Initialised)
        UpdateControls();
}

// The leading :: is needed, because name lookup would otherwise stop at this member, which takes
// no argument.
void CAutoLocPointDlg::ShowLayoutDialog() { ::ShowLayoutDialog(this); }

BOOL CAutoLocPointDlg::OnInitDialog()
{
    SetTitle(CLoadStr(m_Floor ? kTitleFloor : kTitleCeiling));
    SetHelpTopic(kHelpPage);
    SetButtonMode(3);
    SetOkButton(CLoadStr(kOkLabel));
    CKWDialog::OnInitDialog();
    // The staking-list button keeps its template's label, so that it does
    // not stand empty.
    const autoloc_layout::ButtonSpec specs[6] = {{IDC_PREVIOUS, kPrevious, 0},
                                                 {IDC_NEXT, kNext, 0},
                                                 {IDC_NEAREST, kNearest, 1},
                                                 {IDC_SHOOT_WHERE_POINTING, kShootWherePointing, 1},
                                                 {IDC_TURN_FIRST, kTurnFirst, 1},
                                                 {IDC_STAKING_LIST, 0, 0}};
    // Created in the order of specs, whose indexes UpdateControls relies on: 2 is the nearest
    // button, 3 and 4 are the two first-shot choices.
    for (auto& button : m_Buttons)
        button = std::make_unique<CBtn>();
    autoloc_layout::InitButtons(this, specs, m_Buttons, 6);
    if (m_pEdit->SubclassDlgItem(IDC_POINT, this))
        m_pEdit->Init(kEditPointName);
    SetDlgItemText(IDC_POINT_LABEL, CLoadStr(m_Floor ? kLabelFloor : kLabelCeiling));
    UpdateControls();
    m_Initialised = 1;
    return TRUE;
}

// Returns true without a window as well, leaving the members as Init or an earlier read set them.
bool CAutoLocPointDlg::DataFromControls()
{
    if (!GetSafeHwnd())
        return true;
    GetDlgItemText(IDC_POINT, m_PointName);
    m_PointName.Trim();
    m_UseStakingList = IsDlgButtonChecked(IDC_USE_LIST) == BST_CHECKED ? 1 : 0;
    return true;
}

void CAutoLocPointDlg::UpdateControls()
{
    // Set before the window test and on every repaint, because the same dialog may serve a ceiling
    // after a floor.
    SetTitle(CLoadStr(m_Floor ? kTitleFloor : kTitleCeiling));
    if (!GetSafeHwnd())
        return;
    SetDlgItemText(IDC_POINT_LABEL, CLoadStr(m_Floor ? kLabelFloor : kLabelCeiling));
    // The array is empty until OnInitDialog fills it, hence the tests before each use.
    if (m_Buttons[3])
        m_Buttons[3]->SetCheck(m_FirstShotChoice == 0 ? 1 : 0);
    if (m_Buttons[4])
        m_Buttons[4]->SetCheck(m_FirstShotChoice == 1 ? 1 : 0);
    // Two choices give four texts: with m_FirstShotChoice 1 and m_Floor 0 the result is
    // kExplainTurnCeiling.
    const UINT explanation = m_FirstShotChoice == 0 ? (m_Floor ? kExplainShootFloor : kExplainShootCeiling)
                                                    : (m_Floor ? kExplainTurnFloor : kExplainTurnCeiling);
    SetDlgItemText(IDC_EXPLANATION, CLoadStr(explanation));
    StkManager* stk = Stake();
    // The dialog keeps no copy of this state; without a staking manager the button shows
    // unchecked.
    if (m_Buttons[2])
        m_Buttons[2]->SetCheck(stk && stk->m_FindNextNearest ? 1 : 0);
    autoloc_layout::ShowName(this, IDC_POINT, m_PointName);
    CheckDlgButton(IDC_USE_LIST, m_UseStakingList ? BST_CHECKED : BST_UNCHECKED);
}

// 1 steps forward and 0 back. The edit and the check box are read first, so the step starts from
// the name on screen and follows the list setting shown there.
void CAutoLocPointDlg::Step(int next)
{
    if (!DataFromControls())
        return;
    autoloc_layout::StepPoint(m_PointName, next, m_UseStakingList);
    UpdateControls();
}

void CAutoLocPointDlg::ToggleNearest()
{
    if (!DataFromControls())
        return;
    autoloc_layout::ToggleNearest(m_PointName, m_UseStakingList, GetTitle());
    UpdateControls();
}

// A name that matches no stored point still opens the list, with a default-built point instead of
// a null pointer.
void CAutoLocPointDlg::OpenStakingList()
{
    CgPoint* current = FindStored(m_PointName);
    Pnt point;
    if (current)
        point = current->getPnt();
    StakeServices::Get().ShowStakeListDlgFor(this, &point);
    Hide();
}

bool CAutoLocPointDlg::Validate(CString* message) const
{
    if (FindStored(m_PointName))
        return true;
    if (message)
        *message = CLoadStr(m_Floor ? kNoPointFloor : kNoPointCeiling);
    return false;
}

// The test lets OnCancel and OnOK run before a window has been created.
void CAutoLocPointDlg::Hide()
{
    if (GetSafeHwnd())
        HideModeless();
}

BOOL CAutoLocPointDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_POINT && code == EN_KILLFOCUS) {
        DataFromControls();
        UpdateControls();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_SHOOT_WHERE_POINTING:
        case IDC_TURN_FIRST:
            // Read first, since UpdateControls writes the name and the check box back from the
            // members and would undo an entry not yet read.
            if (DataFromControls()) {
                m_FirstShotChoice = id == IDC_TURN_FIRST ? 1 : 0;
                UpdateControls();
            }
            return TRUE;
        case IDC_PREVIOUS: Step(0); return TRUE;
        case IDC_NEXT: Step(1); return TRUE;
        case IDC_NEAREST: ToggleNearest(); return TRUE;
        case IDC_STAKING_LIST: OpenStakingList(); return TRUE;
        default: break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CAutoLocPointDlg::OnOK()
{
    if (!DataFromControls())
        return;
    CString message;
    if (!Validate(&message)) {
        autoloc_layout::ShowRefusal(CString(CLoadStr(kInvalidTitle)), message);
        return;
    }
    // Validate has just found this name, so the result is used without a test. The local copy
    // stays alive through RunPoint, which returns only after the search.
    const Pnt point = FindStored(m_PointName)->getPnt();
    // The list choice reaches the staking manager here; OnCancel does not write it.
    if (StkManager* stk = Stake())
        stk->m_UseStakeList = m_UseStakingList;
    Hide();
    // The run's flag is the reverse of the choice: choice 0, shoot where pointing, passes 1 for
    // "no first turn", and choice 1 passes 0, so that RunPoint turns to the point first.
    if (m_pLocator)
        m_pLocator->RunPoint(0, m_Floor ? CAutoLocator::kFloor : CAutoLocator::kCeiling, m_FirstShotChoice == 0 ? 1 : 0,
                             &point);
}

// The null point keeps RunPoint from staking a new target; with cancel 1 it only goes through its
// closing steps.
void CAutoLocPointDlg::OnCancel()
{
    Hide();
    if (m_pLocator)
        m_pLocator->RunPoint(1, m_Floor ? CAutoLocator::kFloor : CAutoLocator::kCeiling, m_FirstShotChoice == 0 ? 1 : 0,
                             nullptr);
}
