/*
 * Settles which point is staked and where, in two layers: StakePointChoice does the arithmetic
 * without a window, and CStkPntDlg moves text between the controls and that object. Edits arrive
 * in OnCommand, the Read functions parse them into m_Choice, and Refresh writes the result back
 * formatted, so the state is held in the members and not in the controls. The list and same-target
 * settings are copies of the manager's, loaded in SetPoint and written back on a click. OnOK reads
 * the edits once more, closes the dialog and hands the stake point to the point stake bar.
 */
#include "StakePointsDlg.h"

#include "Btn.h"
#include "Cogo.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "StakeServices.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "CgPoint.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <cmath>

// ---- StakePointChoice ---------------------------------------------------------------

namespace {

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

} // namespace

// Callers also pass the current design point back in. That leaves the point and the offset as they
// are and only drops the elevation adjustment.
void StakePointChoice::SetDesign(const Pnt& design)
{
    m_Design = design;
    m_ElevAdjust = 0.0;
    Update();
}

void StakePointChoice::ClearDesign()
{
    m_Design.Clear();
    m_ElevAdjust = 0.0;
    Update();
}

void StakePointChoice::SetOffset(double direction, double distance)
{
    // A value that is not finite counts as 0, so it cannot spread into the stake coordinates.
    m_OffsetDir = std::isfinite(direction) ? direction : 0.0;
    m_OffsetDist = std::isfinite(distance) ? distance : 0.0;
    Update();
}

void StakePointChoice::SetStakeElevation(double elevation)
{
    if (m_Design.getElevation() == Pnt::kUnset || elevation == Pnt::kUnset || !std::isfinite(elevation))
        return;
    // Kept as a difference so that Update can apply it again when the offset changes. A design
    // elevation of 100.00 and a typed 101.50 give 1.50.
    m_ElevAdjust = elevation - m_Design.getElevation();
    Update();
}

void StakePointChoice::Reset()
{
    m_OffsetDir = m_OffsetDist = m_ElevAdjust = 0.0;
    m_Design.Clear();
    m_StakePoint.Clear();
}

// A direction alone counts as an offset. With direction 0.5 and distance 0 this returns 1,
// although Update does not move the point.
int StakePointChoice::HasOffset() const
{
    return Near(m_OffsetDist, 0.0, 0.00001) && Near(m_OffsetDir, 0.0, 0.00001) ? 0 : 1;
}

int StakePointChoice::IsMoved() const
{
    return m_StakePoint.CompareCoords(m_Design, 0.0000001) ? 0 : 1;
}

// Starts from the design point on each call, so repeated calls do not add the offset or the
// adjustment twice. An unset elevation is left alone, because adding to the marker value would
// make it look like a real elevation.
void StakePointChoice::Update()
{
    m_StakePoint = m_Design;
    if (m_OffsetDist != 0.0 && m_Design.IsDefined()) {
        Pnt moved = m_Design;
        // If the traverse fails, the stake point stays on the design point. Only x and y are taken
        // from the result; the elevation remains the design's.
        if (trav(m_Design, m_OffsetDir, m_OffsetDist, moved))
            m_StakePoint.SetCoords(moved.x, moved.y, m_Design.z);
    }
    // The adjustment only ever exists against a set elevation.
    if (m_StakePoint.z != Pnt::kUnset)
        m_StakePoint.z += m_ElevAdjust;
}

// ---- CStkPntDlg ---------------------------------------------------------------------

namespace {

constexpr const wchar_t* kHelpPage = L"stake_points.htm";
constexpr int kButtonsOkCancel = 3;
constexpr int kPromptSound = 4;
// Runs in step with kEditKinds and m_Edits. Index 0 must stay the point id, since the focus code
// and OnCommand use m_Edits[0] as that field.
constexpr int kEditIds[4] = {CStkPntDlg::IDC_POINT_ID, CStkPntDlg::IDC_OFFSET_DIR, CStkPntDlg::IDC_OFFSET_DIST,
                             CStkPntDlg::IDC_ELEVATION};
constexpr DWORD kEditKinds[4] = {EDK_POINT, EDK_DIRECTION, EDK_DISTANCE, EDK_ELEVATION};

struct ButtonSpec {
    int id;
    UINT text;
    int check;
    int size;
};
constexpr ButtonSpec kButtonSpecs[7] = {
    {CStkPntDlg::IDC_PREVIOUS, CStkPntDlg::IDS_PREVIOUS, 0, 32},
    {CStkPntDlg::IDC_NEXT, CStkPntDlg::IDS_NEXT, 0, 32},
    {CStkPntDlg::IDC_NEAREST, CStkPntDlg::IDS_NEAREST, 1, 32},
    {CStkPntDlg::IDC_USE_LIST, CStkPntDlg::IDS_USE_LIST, 1, 32},
    {CStkPntDlg::IDC_LIST, CStkPntDlg::IDS_LIST, 0, 16},
    {CStkPntDlg::IDC_SAME_TARGET, CStkPntDlg::IDS_SAME_TARGET, 1, 32},
    {CStkPntDlg::IDC_DONT_SHOW, 0, 1, 0},
};

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// Null for an empty id, without an open set of points, or when no point has this id.
CgPoint* FindStored(const CString& id)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* points = app ? app->GetPnts() : nullptr;
    return points && !id.IsEmpty() ? points->FindPoint(id) : nullptr;
}

bool Landscape()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape();
}

// An unset value gives an empty text, so the marker is not shown as a number. Without the utility
// object the text has three decimals: 2.5 becomes 2.500.
CString DistanceText(double value)
{
    if (value == Pnt::kUnset)
        return CString();
    if (CSurveyUtility* util = Util())
        return util->FormatDistance(value, DistanceFormat {});
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

} // namespace

CStkPntDlg::CStkPntDlg(StkManager* manager, CWnd* parent)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD, parent), m_pManager(manager)
{
    // The edit objects exist from construction on, so code that may run before the window is
    // created tests only their handle, not the pointer.
    for (auto& edit : m_Edits)
        edit = std::make_unique<CEditEx>();
}

CStkPntDlg::~CStkPntDlg() = default;

BOOL CStkPntDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetOkButton(CLoadStr(IDS_OK));
    SetHelpTopic(kHelpPage);
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();
    for (int i = 0; i < 7; ++i) {
        const ButtonSpec& spec = kButtonSpecs[i];
        // An entry without a text gets no CBtn: the control stays as it is in the template, and
        // its place in m_Buttons stays empty.
        if (spec.text == 0)
            continue;
        auto button = std::make_unique<CBtn>();
        if (button->Initialize(this, spec.id, 0, CLoadStr(spec.text), spec.check, spec.size, 0))
            m_Buttons[i] = std::move(button);
    }
    // Comes after the base call, because subclassing needs the controls to exist.
    for (int i = 0; i < 4; ++i)
        if (m_Edits[i]->SubclassDlgItem(kEditIds[i], this))
            m_Edits[i]->Init(kEditKinds[i]);
    // SetPoint may have run before there was a window, when Refresh returns at once; its point is
    // shown now.
    Refresh();
    if (m_Edits[0]->GetSafeHwnd()) {
        m_Edits[0]->SetFocus();
        m_Edits[0]->SetSel(0, -1);
    }
    return FALSE;
}

bool CStkPntDlg::IsComputedDesign() const
{
    const int kind = m_Choice.Design().m_Stored;
    return kind == kKindLinePoint || kind == kKindRoadPoint;
}

// The id is looked up again on each call and not remembered from ReadId, so the answer follows the
// current set of points.
bool CStkPntDlg::CanStake()
{
    CString id = m_Id;
    id.Trim();
    return IsComputedDesign() ? !id.IsEmpty() : FindStored(id) != nullptr;
}

void CStkPntDlg::SetPoint(const Pnt* point)
{
    if (point) {
        m_Choice.SetDesign(*point);
    } else if (IsComputedDesign()) {
        // A point computed on a line or a road cannot be kept: staking it
        // ends as Cancel does.
        OnCancel();
        return;
    } else {
        // No new point and an ordinary design point: the point and the offset stay, the elevation
        // adjustment goes.
        m_Choice.SetDesign(m_Choice.Design());
    }
    m_Id = m_Choice.Design().GetIdTxt();
    // Read again on each call, because the settings can change elsewhere; staking from the staking
    // list, for one, turns the list flag on.
    if (m_pManager) {
        m_UseList = m_pManager->m_UseStakeList;
        m_SameTarget = m_pManager->GetStakeSameTarget();
    }
    Refresh();
    if (m_Edits[0]->GetSafeHwnd()) {
        m_Edits[0]->SetFocus();
        m_Edits[0]->SetSel(0, -1);
    }
}

CString CStkPntDlg::Text(int id)
{
    CString text;
    if (GetSafeHwnd())
        GetDlgItemText(id, text);
    return text;
}

// Writes only a text that differs. Setting an edit's text sends EN_CHANGE, which for the point id
// leads back into ReadId, and it would also move the caret while the user types.
void CStkPntDlg::SetText(int id, const CString& text)
{
    if (GetSafeHwnd() && Text(id) != text)
        SetDlgItemText(id, text);
}

void CStkPntDlg::Refresh()
{
    if (!GetSafeHwnd())
        return;
    CSurveyUtility* util = Util();
    const int labels[3] = {IDC_LABEL1, IDC_LABEL2, IDC_LABEL3};
    // The third value is the elevation edit itself, so the field that takes a typed elevation also
    // shows the resulting one.
    const int values[3] = {IDC_COORD1, IDC_COORD2, IDC_ELEVATION};
    for (int i = 0; i < 3; ++i)
        SetText(labels[i], util ? util->GetCoordLabel(i, 1, 1) : CString());
    // The coordinates shown are those of the stake point, with offset and adjustment applied,
    // while the description comes from the design point.
    const Pnt& design = m_Choice.Design();
    const Pnt& stake = m_Choice.StakePoint();
    if (!design.IsDefined()) {
        for (int id : values)
            SetText(id, CString());
        SetText(IDC_DESCRIPTION, CString());
    } else {
        // In the display order of the coordinates (northing first, or
        // easting first).
        const double coords[3] = {stake.y, stake.x, stake.z};
        // The three values are handed over first, and GetCoordValue then returns them one at a
        // time by index, so this call has to come before the loop.
        if (util)
            util->SetCoordValue(stake.y, stake.x, stake.z);
        for (int i = 0; i < 3; ++i)
            SetText(values[i], stake.z == Pnt::kUnset && i == 2 ? CString()
                               : util                          ? util->GetCoordValue(i)
                                                               : DistanceText(coords[i]));
        SetText(IDC_DESCRIPTION, design.GetDesc());
    }
    SetText(IDC_POINT_ID, m_Id);
    SetText(IDC_OFFSET_DIST, DistanceText(m_Choice.OffsetDistance()));
    SetText(IDC_OFFSET_DIR, util ? util->FormatAngle(m_Choice.OffsetDirection(), 1, 0, 0, -1)
                                 : DistanceText(m_Choice.OffsetDirection()));
    // A point computed on a line or a road has no neighbours in the
    // database or the list.
    const bool computed = IsComputedDesign();
    for (int id : {IDC_LIST, IDC_USE_LIST})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(computed ? SW_HIDE : SW_SHOW);
    if (computed)
        for (int id : {IDC_PREVIOUS, IDC_NEXT})
            if (CWnd* w = GetDlgItem(id))
                w->EnableWindow(FALSE);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(CanStake() ? TRUE : FALSE);
    // With an offset the box is disabled and unchecked, so OnOK does not switch this dialog off
    // for later points while an offset is in use.
    const int offset = m_Choice.HasOffset();
    if (CWnd* box = GetDlgItem(IDC_DONT_SHOW)) {
        box->EnableWindow(offset ? FALSE : TRUE);
        if (offset)
            CheckDlgButton(IDC_DONT_SHOW, BST_UNCHECKED);
    }
    CheckDlgButton(IDC_NEAREST, m_pManager && m_pManager->m_FindNextNearest ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_USE_LIST, m_UseList ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SAME_TARGET, m_SameTarget ? BST_CHECKED : BST_UNCHECKED);
}

void CStkPntDlg::ReadId()
{
    CString id = Text(IDC_POINT_ID);
    id.Trim();
    // Runs on each change of the text and again when the field loses focus. Both tests are needed:
    // an id already in m_Id but without a matching design point is looked up again.
    if (id == m_Id && m_Choice.Design().GetIdTxt() == id)
        return;
    m_Id = id;
    // A computed point is kept when the id is its own, since a lookup among the stored points
    // could replace or clear it.
    if (IsComputedDesign() && m_Choice.Design().GetIdTxt() == id)
        return;
    if (CgPoint* stored = FindStored(id)) {
        Pnt value;
        stored->getPnt(value);
        m_Choice.SetDesign(value);
    } else {
        // While 101 is being typed, 1 and 10 may match nothing. The design point is cleared, but
        // m_Id keeps the text, so typing can go on.
        m_Choice.ClearDesign();
    }
    Refresh();
}

void CStkPntDlg::ReadOffset()
{
    CSurveyUtility* util = Util();
    if (!util)
        return;
    CString error;
    const CString dirText = Text(IDC_OFFSET_DIR).Trim();
    const CString distText = Text(IDC_OFFSET_DIST).Trim();
    // An empty field counts as 0, so emptying both removes the offset. Both are read whichever one
    // was left, because SetOffset takes them as a pair.
    const double dir = dirText.IsEmpty() ? 0.0 : util->ParseDirectionEntry(dirText, 0, 0, 1, &error, 0, 1, 0);
    const double dist = distText.IsEmpty() ? 0.0 : util->ParseDistanceEntry(distText, 0, 0, 1, &error, 0, 1);
    m_Choice.SetOffset(dir, dist);
    Refresh();
}

void CStkPntDlg::ReadElevation()
{
    CSurveyUtility* util = Util();
    const CString text = Text(IDC_ELEVATION).Trim();
    // An empty entry or one with a parse error leaves the adjustment as it was, and Refresh puts
    // the current stake elevation back into the field.
    if (util && !text.IsEmpty()) {
        CString error;
        const double value = util->ParseDistanceEntry(text, 0, 0, 1, &error, 0, 1);
        if (error.IsEmpty())
            m_Choice.SetStakeElevation(value);
    }
    Refresh();
}

void CStkPntDlg::Step(bool forward)
{
    if (!m_pManager)
        return;
    CWaitCursor wait;
    // A step in one direction makes the opposite button available again; Refresh below disables it
    // if the new point is a computed one.
    if (CWnd* other = GetDlgItem(forward ? IDC_PREVIOUS : IDC_NEXT))
        other->EnableWindow(TRUE);
    // Stepping by hand ends the nearest mode, and Refresh then clears its check mark.
    m_pManager->SetFindNextNearest(0);
    Pnt result = m_Choice.Design();
    const int found = forward ? m_pManager->NextPoint(m_Choice.Design(), result, m_UseList, nullptr)
                              : m_pManager->PreviousPoint(m_Choice.Design(), result, m_UseList, nullptr);
    // Nothing found keeps the point; the adjustment goes either way.
    m_Choice.SetDesign(found ? result : m_Choice.Design());
    m_Id = m_Choice.Design().GetIdTxt();
    Refresh();
}

void CStkPntDlg::FindNearest()
{
    if (!m_pManager)
        return;
    Pnt position;
    // Without a defined current position there is nothing to measure from, so the design point
    // stays and no message appears.
    if (m_pManager->GetCurrentPosition(position) != 1 || !position.IsDefined())
        return;
    CWaitCursor wait;
    const Pnt* found = nullptr;
    if (m_pManager->FindNextPoint(&position, nullptr, 1, m_UseList, nullptr, &found) && found) {
        // SetDesign copies the point, so the pointer is not kept after this function. The controls
        // are not updated here; OnCommand calls Refresh afterwards.
        m_Choice.SetDesign(*found);
        m_Id = found->GetIdTxt();
        return;
    }
    CPrompt prompt(CString(CLoadStr(IDS_TITLE)), this, kPromptSound, 0);
    prompt.ShowSingleButton(CString(CLoadStr(m_UseList ? IDS_NONE_IN_LIST : IDS_NONE_FOUND)), CString(), nullptr,
                            594, 628);
}

BOOL CStkPntDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // The edit has a handle only once it is subclassed, so changes sent while the dialog is being
    // built are ignored.
    if (code == EN_CHANGE && id == IDC_POINT_ID && m_Edits[0]->GetSafeHwnd()) {
        ReadId();
        return TRUE;
    }
    // Offset and elevation are read only when their field is left, because Refresh rewrites them
    // formatted and would disturb a half-typed number.
    if (code == EN_KILLFOCUS) {
        if (id == IDC_POINT_ID)
            ReadId();
        else if (id == IDC_OFFSET_DIR || id == IDC_OFFSET_DIST)
            ReadOffset();
        else if (id == IDC_ELEVATION)
            ReadElevation();
        else
            return CKWDialog::OnCommand(wParam, lParam);
        return TRUE;
    }
    if (code != BN_CLICKED || id == IDOK || id == IDCANCEL)
        return CKWDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_PREVIOUS:
    case IDC_NEXT:
        Step(id == IDC_NEXT);
        return TRUE;
    case IDC_NEAREST:
        if (m_pManager) {
            m_pManager->SetFindNextNearest(m_pManager->m_FindNextNearest ? 0 : 1);
            if (m_pManager->m_FindNextNearest)
                FindNearest();
            // Drops the elevation adjustment even when the search found nothing or the mode was
            // just switched off.
            m_Choice.SetDesign(m_Choice.Design());
        }
        Refresh();
        return TRUE;
    case IDC_USE_LIST:
        m_UseList = IsDlgButtonChecked(IDC_USE_LIST) == BST_CHECKED ? 1 : 0;
        if (m_pManager && m_pManager->m_UseStakeList != m_UseList)
            m_pManager->m_UseStakeList = m_UseList;
        Refresh();
        return TRUE;
    case IDC_SAME_TARGET:
        m_SameTarget = IsDlgButtonChecked(IDC_SAME_TARGET) == BST_CHECKED ? 1 : 0;
        if (m_pManager && m_pManager->GetStakeSameTarget() != m_SameTarget)
            m_pManager->SetStakeSameTarget(m_SameTarget);
        Refresh();
        return TRUE;
    case IDC_LIST: {
        HideModeless();
        const Pnt design = m_Choice.Design();
        // An undefined design point is passed as null, not as a point without coordinates.
        StakeServices::Get().ShowStakeListDlgFor(this, design.IsDefined() ? &design : nullptr);
        return TRUE;
    }
    default:
        break;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CStkPntDlg::OnOK()
{
    // Read again because Enter can trigger OK while an edit still has the focus. The id goes
    // first: a new design point drops the adjustment, so an elevation read earlier would be lost.
    ReadId();
    ReadOffset();
    ReadElevation();
    if (!CanStake())
        return;
    Pnt stake = m_Choice.StakePoint();
    // A moved stake point is staked as a point of its own.
    if (m_Choice.IsMoved()) {
        // Cuts the link to the stored design point, whose coordinates no longer match. Only this
        // copy changes; m_Choice keeps its design point.
        stake.m_pPoint = nullptr;
        stake.m_Stored = 0;
    }
    if (m_pManager && IsDlgButtonChecked(IDC_DONT_SHOW) == BST_CHECKED)
        m_pManager->m_ShowPointLayoutDlg = 0;
    CKWDialog::OnOK();
    StakeServices::Get().ShowPointStakeBar(stake);
    // Cleared after the call that shows the bar, so code running inside that call still sees the
    // old value.
    if (m_pManager)
        m_pManager->m_Restake = 0;
}

void CStkPntDlg::OnCancel()
{
    // Cancel forgets the point, the offset and the adjustment. OnOK does not reset them, and
    // SetDesign keeps the offset, so after OK the same offset applies to the next point.
    m_Choice.Reset();
    m_Id.Empty();
    CKWDialog::OnCancel();
    // The menu command is posted, not sent, so it runs after this handler has returned.
    CVLBaseApp* app = GetVLBaseApp();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        if (frame->GetSafeHwnd())
            frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
}
