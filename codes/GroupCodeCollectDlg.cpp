/*
 * Runs the touch-screen editor for groups of feature codes, together with two small dialogs that
 * add a group to a collection or a code to a group. The caller hands each dialog its collection or
 * group first, and the dialogs write their changes straight into it. In the editor a handled
 * command first makes the group chosen in the list current, then changes the model, and Refresh
 * rebuilds the controls from the model. The list, the grid rows and the pattern buttons are
 * therefore only a view. A few settings belong to the group-code engine in force and are written
 * there directly.
 */
#include "GroupCodeCollectDlg.h"

#include "AutomapCollectionVL.h"
#include "EdFcfDocBase.h"
#include "GroupCodeEngine.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "ModelServices.h"
#include "Prompt.h"
#include "TopoServices.h"
#include "VLBaseApp.h"

IMPLEMENT_DYNAMIC(CGroupCodeCollectDlg, CKWDialog)
IMPLEMENT_DYNAMIC(CGroupCodeGroupDlg, CKWDialog)
IMPLEMENT_DYNAMIC(CGroupCodeItemDlg, CKWDialog)

namespace {

constexpr UINT kTitleEditor = 16398;
constexpr UINT kTitleNewGroup = 16399;
constexpr UINT kTitleNewCode = 16422;
constexpr UINT kTitleGroupCodes = 16433;
constexpr UINT kTitleGroupRefused = 16414;
constexpr UINT kTitleCodeRefused = 16424;
constexpr UINT kHeadingNewCode = 16423;
// This text and kAskDeleteCode are format strings that Formatted fills with one name, so they must
// take exactly one string argument.
constexpr UINT kAskDeleteGroup = 16432;
constexpr UINT kAlsoFromDefaults = 16480;
constexpr UINT kCopiedToDefaults = 16481;
constexpr UINT kAskDeleteCode = 16483;
constexpr UINT kNoTemplate = 71200;
constexpr UINT kDescribeNoTemplate = 16468;
// A format string too, but with two arguments in a fixed order: the template's number of codes as
// an integer, then the entry's text as shown in the list.
constexpr UINT kDescribeTemplate = 16469;
constexpr UINT kTipForth = 16448;
constexpr UINT kTipBack = 16466;
constexpr UINT kIconOk = 594;
constexpr UINT kIconOkDisabled = 628;
constexpr int kPromptSound = 4;
constexpr wchar_t kEditorHelp[] = L"group_codes_editor.htm";
constexpr wchar_t kGroupCodesHelp[] = L"GroupCodes.htm";
// Row images of the grid: delete, up, down, and the line states 0 to 3.
constexpr int kImageDelete = 15;
constexpr int kImageUp = 9;
constexpr int kImageDown = 8;
// Refresh indexes this table with the item's line state masked by 3, so it must keep four entries;
// state 1, for example, shows image 17.
constexpr int kLineImages[4] = {24, 17, 22, 18};
constexpr int kRowImagesBitmap = 430;
// Widths before screen scaling: four image columns and the name column, which ExpandLastColumn
// then stretches over the rest of the grid.
constexpr int kColumnWidths[5] = {20, 20, 20, 20, 75};

UINT TemplateFor(UINT portrait, UINT landscape)
{
    // The orientation is read once, while the dialog object is constructed, because the template
    // has to be known before the window is created.
    return TopoServices::Get().IsLandscape() ? landscape : portrait;
}

// Shows a text with a single button. Besides refusals it also carries the plain notice at the end
// of OnCopyToDefaults.
void ShowRefusal(UINT title, const CString& text, CWnd* parent)
{
    CPrompt prompt(title, parent, kPromptSound, 0);
    prompt.ShowSingleButton(text, CString(), nullptr, kIconOk, kIconOkDisabled);
}

CString Formatted(UINT text, const CString& value)
{
    // Format takes variable arguments, so both strings are cast to plain character pointers; the
    // temporary that holds the loaded text lives until the call is finished.
    CString out;
    out.Format(static_cast<LPCTSTR>(CString(CLoadStr(text))), static_cast<LPCTSTR>(value));
    return out;
}

// Puts the cursor back in the field with everything selected, so that the next key typed replaces
// the refused entry.
void SelectWhole(CEditEx& edit)
{
    edit.SetFocus();
    edit.SetSel(0, -1);
}

} // namespace

// ---- The group-code editor --------------------------------------------------------------

CGroupCodeCollectDlg::CGroupCodeCollectDlg(CWnd* parent) : CKWDialog(TemplateFor(IDD, IDD_LANDSCAPE), parent)
{
    SetContentControl(&m_Grid);
    SetContentFill(0);
}

CGroupCodeCollectDlg::~CGroupCodeCollectDlg() = default;

// Sets up the controls in dependency order: Refresh near the end fills the group list and the
// grid, so the list must be subclassed and the grid must have its columns by then. The collection
// has to be set before the dialog is run, or Refresh returns at once and the dialog opens empty.
BOOL CGroupCodeCollectDlg::OnInitDialog()
{
    SetTitle(CLoadStr(kTitleEditor));
    SetHelpTopic(kEditorHelp);
    SetButtonMode(3);
    m_Images.Create(kRowImagesBitmap, 16, 0, RGB(255, 255, 255));
    m_Grid.SetImageList(&m_Images);
    CKWDialog::OnInitDialog();
    m_Groups.SubclassDlgItem(IDC_GROUPS, this);

    // Caption 0 gives a button with an icon only, and check 1 a button that keeps a pressed state.
    // The index in m_btnPattern is not the pattern number: button 0 stands for patterns 1 and 2,
    // button 1 for 3, button 2 for 4 and button 3 for 0.
    const struct {
        CBtn* button;
        int id;
        int icon;
        UINT tooltip;
        UINT caption;
        int check;
    } buttons[] = {
        {&m_btnNewGroup, IDC_NEW_GROUP, 0, 16425, 16426, 0},
        {&m_btnDeleteGroup, IDC_DELETE_GROUP, 0, 16427, 16428, 0},
        {&m_btnAddCode, IDC_ADD_CODE, 0, 16429, 16430, 0},
        {&m_btnToDefaults, IDC_TO_DEFAULTS, 0, 16479, 16447, 0},
        {&m_btnPattern[0], IDC_BACK_AND_FORTH, kIconForth, kTipForth, 0, 1},
        {&m_btnPattern[1], IDC_FORWARD, 390, 16449, 0, 1},
        {&m_btnPattern[2], IDC_BACKWARD, 388, 16450, 0, 1},
        {&m_btnPattern[3], IDC_NO_ADVANCE, 383, 16451, 0, 1},
    };
    for (const auto& b : buttons) {
        b.button->Initialize(this, b.id, b.icon, b.caption ? static_cast<LPCTSTR>(CString(CLoadStr(b.caption))) : L"",
                             b.check, 32, 1);
        b.button->SetTooltipText(CString(CLoadStr(b.tooltip)));
        b.button->SetFlat(FALSE);
    }
    m_Grid.SetEditable(FALSE);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetHeaderSort(FALSE);
    m_Grid.SetColumnCount(5);
    // Without a header row, grid row i is item i of the group. Refresh and OnGridTap use the row
    // number as the item index without any offset, so adding a fixed row would shift both.
    m_Grid.SetFixedRowCount(0);
    m_Grid.SetFixedColumnCount(4);
    Refresh();
    m_btnAddCode.SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // first control.
    return FALSE;
}

// Does the pending layout at the first paint after it was requested and clears the request, so
// later paints only draw.
void CGroupCodeCollectDlg::OnPaint()
{
    if (m_nLayoutPending && GetSafeHwnd()) {
        CRect rc;
        GetClientRect(&rc);
        LayoutFrame(rc);
        if (m_Grid.GetSafeHwnd()) {
            CRect grid;
            // The window rectangle comes in screen coordinates, while MoveWindow expects those of
            // the dialog's client area, hence the conversion.
            m_Grid.GetWindowRect(&grid);
            ScreenToClient(&grid);
            // The grid keeps its left, top and width and is stretched to 2 pixels above the lower
            // edge: with a client height of 400 and the grid's top at 120 it becomes 278 high.
            m_Grid.MoveWindow(grid.left, grid.top, grid.Width(), rc.bottom - grid.top - 2);
            m_Grid.ShowWindow(SW_SHOW);
            const CHiDpi dpi = AppScaling();
            for (int c = 0; c < 5; ++c)
                m_Grid.SetColumnWidth(c, dpi.ScaleX(kColumnWidths[c]));
            m_Grid.ExpandLastColumn();
        }
        m_nLayoutPending = 0;
    }
    CKWDialog::OnPaint();
}

// Rebuilds all that the dialog shows from the collection and the engine in force. It must run
// after every change to the model, since no control is updated on its own.
void CGroupCodeCollectDlg::Refresh()
{
    if (!GetSafeHwnd() || !m_pCollection)
        return;
    m_Groups.ResetContent();
    // Each entry carries its group's index as data, and the selection goes by that data, so it
    // does not depend on the position of the entry in the list.
    for (int g = 0; g < m_pCollection->GetGroupCount(); ++g)
        m_Groups.AddStringWithData(m_pCollection->GetGroup(g)->GetName(), g);
    CGroupCodeGroup* group = m_pCollection->GetCurrentGroup();
    if (group)
        m_Groups.SelectByData(m_pCollection->GetCurrentIndex(), TRUE);

    // Without a group the pattern is -1, which matches none of the buttons, so all four are shown
    // unchecked.
    const int pattern = group ? group->GetCodePattern() : -1;
    m_btnPattern[0].SetCheck(pattern == 1 || pattern == 2 ? BST_CHECKED : BST_UNCHECKED);
    m_btnPattern[1].SetCheck(pattern == 3 ? BST_CHECKED : BST_UNCHECKED);
    m_btnPattern[2].SetCheck(pattern == 4 ? BST_CHECKED : BST_UNCHECKED);
    m_btnPattern[3].SetCheck(pattern == 0 ? BST_CHECKED : BST_UNCHECKED);
    // The back-and-forth button shows the direction the group goes in.
    if (pattern == 1 && m_btnPattern[0].GetIconId() != kIconForth) {
        // The icon changes only for patterns 1 and 2. Under the other patterns it keeps the last
        // direction, and OnBackAndForth reads it from there: after pattern 2 and then 3, a tap on
        // this button brings back 2.
        m_btnPattern[0].SetIcon(kIconForth, 32, 32);
        m_btnPattern[0].SetTooltipText(CString(CLoadStr(kTipForth)));
        m_btnPattern[0].Invalidate();
    } else if (pattern == 2 && m_btnPattern[0].GetIconId() != kIconBack) {
        m_btnPattern[0].SetIcon(kIconBack, 32, 32);
        m_btnPattern[0].SetTooltipText(CString(CLoadStr(kTipBack)));
        m_btnPattern[0].Invalidate();
    }

    CheckDlgButton(IDC_PANEL, group && group->GetShowPanel() ? BST_CHECKED : BST_UNCHECKED);
    // Dropping to no rows first discards the old contents, and leaves the grid empty when there is
    // no group.
    m_Grid.SetRowCount(0);
    if (group) {
        m_Grid.SetRowCount(group->GetItemCount());
        for (int i = 0; i < group->GetItemCount(); ++i) {
            const CGroupCodeItem* item = group->GetItem(i);
            m_Grid.SetItemImage(i, 0, kImageDelete);
            m_Grid.SetItemImage(i, 1, kImageUp);
            m_Grid.SetItemImage(i, 2, kImageDown);
            // The mask keeps the index within the four images whatever the stored state is.
            m_Grid.SetItemImage(i, 3, kLineImages[item->GetLineToggle() & 3]);
            m_Grid.SetItemText(i, 4, item->GetName());
        }
        // A negative index means that the group has no current code, and then no row is
        // highlighted.
        const int current = group->GetCurrentIndex();
        if (current >= 0)
            m_Grid.SetSelectedRange(current, 0, current, 4, TRUE);
    }
    m_Grid.Invalidate();

    // These settings come from the engine in force, not from the collection being edited. With
    // several codes at once (m_MultiCode) the store-all box takes the place of the pattern label
    // and buttons; without an engine the pattern controls are shown.
    CGroupCodeEngine* inForce = TopoServices::Get().GetGroupCodeEngine();
    CheckDlgButton(IDC_STORE_ALL, inForce && inForce->m_StoreAll ? BST_CHECKED : BST_UNCHECKED);
    const int multiCode = inForce ? inForce->m_MultiCode : 0;
    const auto show = [this](int id, int on) {
        // A control that the template in use does not have is passed over.
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    show(IDC_STORE_ALL, multiCode);
    show(IDC_PATTERN_LABEL, !multiCode);
    for (int id : {IDC_BACK_AND_FORTH, IDC_FORWARD, IDC_BACKWARD, IDC_NO_ADVANCE})
        show(id, !multiCode);
}

// Carries the list's choice into the collection, using the group index kept as the entry's data.
// OnCommand and OnOK call it before they go on.
void CGroupCodeCollectDlg::TakeChosenGroup()
{
    if (m_pCollection)
        m_pCollection->SetCurrentGroup(static_cast<int>(m_Groups.GetSelectedData()));
}

BOOL CGroupCodeCollectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Menu and accelerator commands come with lParam 0, so only real control clicks, and a new
    // choice in the group list, are handled here.
    const bool clicked = lParam != 0 && code == BN_CLICKED;
    if (!m_pCollection || !(clicked || (id == IDC_GROUPS && code == CBN_SELCHANGE)))
        return CKWDialog::OnCommand(wParam, lParam);
    // The button's own handling first (a check button toggles its state).
    if (clicked)
        ReflectLastMsg(reinterpret_cast<HWND>(lParam));
    // Must come before the group is fetched, because it can change which group is current; the
    // commands below would otherwise act on the previous one.
    TakeChosenGroup();
    CGroupCodeGroup* group = m_pCollection->GetCurrentGroup();
    switch (id) {
    // Nothing more to do: the choice was taken over above, and Refresh below shows the new group.
    case IDC_GROUPS: break;
    case IDC_NEW_GROUP: {
        CGroupCodeGroupDlg dialog(this);
        dialog.SetCollection(m_pCollection);
        // The result is not needed. The dialog adds the group to the same collection itself, and
        // the Refresh below shows whatever is there afterwards.
        dialog.DoModal();
        break;
    }
    case IDC_DELETE_GROUP:
        // Returns without the common Refresh, because OnDeleteGroup refreshes by itself and a
        // declined question changes nothing.
        OnDeleteGroup();
        return TRUE;
    case IDC_ADD_CODE:
        if (group) {
            CGroupCodeItemDlg dialog(this);
            dialog.SetGroup(group);
            dialog.DoModal();
        }
        break;
    case IDC_TO_DEFAULTS: OnCopyToDefaults(); break;
    case IDC_BACK_AND_FORTH: OnBackAndForth(); break;
    case IDC_FORWARD:
        if (group)
            group->SetCodePattern(3);
        break;
    case IDC_BACKWARD:
        if (group)
            group->SetCodePattern(4);
        break;
    case IDC_NO_ADVANCE:
        if (group)
            group->SetCodePattern(0);
        break;
    case IDC_PANEL:
        if (group)
            group->SetShowPanel(IsDlgButtonChecked(IDC_PANEL) == BST_CHECKED ? 1 : 0);
        break;
    case IDC_STORE_ALL:
        // Takes effect in the engine at once; the dialog keeps no earlier value to return to.
        if (CGroupCodeEngine* inForce = TopoServices::Get().GetGroupCodeEngine())
            inForce->m_StoreAll = IsDlgButtonChecked(IDC_STORE_ALL) == BST_CHECKED ? 1 : 0;
        break;
    default: return CKWDialog::OnCommand(wParam, lParam);
    }
    Refresh();
    return TRUE;
}

// Chooses between patterns 1 and 2. For example, with pattern 1 in force a tap unchecks the
// button, so the pattern becomes 2, and the Refresh in OnCommand then checks the button again with
// the other icon.
void CGroupCodeCollectDlg::OnBackAndForth()
{
    CGroupCodeGroup* group = m_pCollection->GetCurrentGroup();
    if (!group)
        return;
    // The check button has toggled itself: checked now takes up the direction
    // it shows; unchecked (it went back and forth already) reverses it.
    if (m_btnPattern[0].GetCheck() == BST_CHECKED)
        group->SetCodePattern(m_btnPattern[0].GetIconId() == kIconForth ? 1 : 2);
    else
        group->SetCodePattern(group->GetCodePattern() == 1 ? 2 : 1);
}

void CGroupCodeCollectDlg::OnDeleteGroup()
{
    CGroupCodeGroup* group = m_pCollection->GetCurrentGroup();
    if (!group) {
        Refresh();
        return;
    }
    const CString name = group->GetName();
    CPrompt prompt(kTitleGroupCodes, this, kPromptSound, 0);
    // The check box in the question extends the deletion to the program's default groups; any
    // answer but 1 leaves both collections as they are.
    if (prompt.Show(Formatted(kAskDeleteGroup, name), 1, CString(CLoadStr(kAlsoFromDefaults))) != 1)
        return;
    if (prompt.GetCheckState() == BST_CHECKED) {
        CTopoServices& services = TopoServices::Get();
        CGroupCodeEngine* defaults = services.GetDefaultGroupCodeEngine();
        // The defaults are searched by name, since the same group may have another index there.
        // The settings are saved only when a group was really removed.
        if (defaults && defaults->GetGroups().RemoveGroupByName(name))
            services.SaveProgramSettings();
    }
    m_pCollection->RemoveGroup(m_pCollection->GetCurrentIndex());
    Refresh();
}

// Replaces the whole default engine by the project's, not only the group on display. The copy has
// to precede the save so that the stored settings contain it. Without an open project, or when
// both are the same engine, nothing is copied and only the save is done.
void CGroupCodeCollectDlg::OnCopyToDefaults()
{
    CTopoServices& services = TopoServices::Get();
    CGroupCodeEngine* defaults = services.GetDefaultGroupCodeEngine();
    CGroupCodeEngine* project = services.GetProjectName().IsEmpty() ? nullptr : services.GetGroupCodeEngine();
    if (defaults && project && defaults != project)
        *defaults = *project;
    services.SaveProgramSettings();
    ShowRefusal(kTitleGroupCodes, CString(CLoadStr(kCopiedToDefaults)), this);
}

BOOL CGroupCodeCollectDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == static_cast<UINT_PTR>(IDC_GRID) && header->code == NM_CLICK) {
        // The grid's notification structure begins with the general header, so the cast is valid
        // once sender and code have been checked.
        const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        OnGridTap(grid->iRow, grid->iColumn);
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

// Columns 0 to 3 act as buttons for delete, up, down and line state; a tap on the name in column 4
// only makes the code current. Taps outside the rows, or without a group, are ignored.
void CGroupCodeCollectDlg::OnGridTap(int row, int column)
{
    CGroupCodeGroup* group = m_pCollection ? m_pCollection->GetCurrentGroup() : nullptr;
    if (!group || row < 0)
        return;
    // Has to come first: moving up or down works on the current item, not on a row number.
    group->SetCurrentIndex(row);
    CGroupCodeItem* item = group->GetCurrentItem();
    switch (column) {
    case 0: {
        if (!item)
            break;
        CPrompt prompt(kTitleGroupCodes, this, kPromptSound, 0);
        // When the question is declined the code stays, and so does its new place as the current
        // one.
        if (prompt.AskTwoChoices(Formatted(kAskDeleteCode, item->GetName()), 1, CString()) != 1)
            return;
        // The item pointer must not be used after this.
        group->RemoveItem(row);
        break;
    }
    case 1: group->MoveCurrentItemUp(); break;
    case 2: group->MoveCurrentItemDown(); break;
    case 3:
        if (item)
            item->CycleLineToggle();
        break;
    default: break;
    }
    m_Grid.Invalidate();
    Refresh();
}

void CGroupCodeCollectDlg::OnOK()
{
    // Makes the group shown in the list the current one before the dialog closes.
    TakeChosenGroup();
    CKWDialog::OnOK();
}

// ---- New group ----------------------------------------------------------------------------

CGroupCodeGroupDlg::CGroupCodeGroupDlg(CWnd* parent) : CKWDialog(TemplateFor(IDD, IDD_LANDSCAPE), parent) {}
CGroupCodeGroupDlg::~CGroupCodeGroupDlg() = default;

BOOL CGroupCodeGroupDlg::OnInitDialog()
{
    SetTitle(CLoadStr(kTitleNewGroup));
    SetHelpTopic(kGroupCodesHelp);
    SetButtonMode(3);
    CKWDialog::OnInitDialog();
    m_Name.SubclassDlgItem(IDC_NAME, this);
    m_Name.Init(EDK_TEXT);
    m_Templates.SubclassDlgItem(IDC_TEMPLATES, this);
    // The data -1 marks the entry for no template; ChosenTemplate turns it into null.
    m_Templates.AddStringWithData(CString(CLoadStr(kNoTemplate)), -1);
    m_TemplateGroups.clear();
    CTopoServices& services = TopoServices::Get();
    const CString project = services.GetProjectName();
    const struct {
        CGroupCodeEngine* engine;
        CString source;
    } sources[] = {{project.IsEmpty() ? nullptr : services.GetGroupCodeEngine(), project},
                   {services.GetDefaultGroupCodeEngine(), L"Settings.xml"}};
    // Lists the project's groups first, then the defaults, with the source in brackets so that
    // equal names can be told apart. The project's engine counts only while a project is open;
    // otherwise its row is null and skipped.
    for (const auto& source : sources) {
        if (!source.engine)
            continue;
        const CGroupCodeCollect& groups = source.engine->GetGroups();
        for (int g = 0; g < groups.GetGroupCount(); ++g) {
            CString entry;
            entry.Format(L"%s (%s)", static_cast<LPCTSTR>(groups.GetGroup(g)->GetName()),
                         static_cast<LPCTSTR>(source.source));
            // The data is the position the group is about to take in m_TemplateGroups, so the two
            // lines must stay in this order. With 2 project groups and 3 defaults, the project has
            // 0 and 1 and the defaults 2 to 4. The pointers are borrowed from the engines.
            m_Templates.AddStringWithData(entry, static_cast<long>(m_TemplateGroups.size()));
            m_TemplateGroups.push_back(groups.GetGroup(g));
        }
    }
    m_Templates.SetCurSel(0);
    // Needed here because setting the selection from code sends no CBN_SELCHANGE, so OnCommand
    // would not fill in the description.
    UpdateDescription();
    m_Name.SetFocus();
    return FALSE;
}

const CGroupCodeGroup* CGroupCodeGroupDlg::ChosenTemplate() const
{
    const long data = m_Templates.GetSelectedData();
    // The range is checked on both sides, so -1 gives null instead of an index outside the vector.
    return data >= 0 && data < static_cast<long>(m_TemplateGroups.size()) ? m_TemplateGroups[static_cast<size_t>(data)]
                                                                           : nullptr;
}

void CGroupCodeGroupDlg::UpdateDescription()
{
    const CGroupCodeGroup* chosen = ChosenTemplate();
    CString text;
    if (!chosen) {
        text = CLoadStr(kDescribeNoTemplate);
    } else {
        text.Format(static_cast<LPCTSTR>(CString(CLoadStr(kDescribeTemplate))), chosen->GetItemCount(),
                    static_cast<LPCTSTR>(m_Templates.GetSelectedText()));
    }
    SetDlgItemText(IDC_DESCRIPTION, text);
}

BOOL CGroupCodeGroupDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_TEMPLATES && HIWORD(wParam) == CBN_SELCHANGE) {
        UpdateDescription();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// Adds the group and closes only when the collection accepts it. On a refusal the reason is shown
// and the dialog stays open with the name selected. Without a collection it just closes.
void CGroupCodeGroupDlg::OnOK()
{
    if (!m_pCollection) {
        CKWDialog::OnOK();
        return;
    }
    CString name;
    m_Name.GetWindowText(name);
    CString error;
    if (m_pCollection->AddGroup(name, nullptr, ChosenTemplate(), &error)) {
        CKWDialog::OnOK();
        return;
    }
    ShowRefusal(kTitleGroupRefused, error, this);
    SelectWhole(m_Name);
}

// ---- New code -----------------------------------------------------------------------------

CGroupCodeItemDlg::CGroupCodeItemDlg(CWnd* parent) : CKWDialog(TemplateFor(IDD, IDD_LANDSCAPE), parent) {}
CGroupCodeItemDlg::~CGroupCodeItemDlg() = default;

BOOL CGroupCodeItemDlg::OnInitDialog()
{
    SetTitle(CLoadStr(kTitleNewCode));
    SetHelpTopic(kGroupCodesHelp);
    SetButtonMode(3);
    CKWDialog::OnInitDialog();
    m_Code.SubclassDlgItem(IDC_CODE, this);
    m_Code.Init(EDK_TEXT);
    m_btnPick.Initialize(this, IDC_PICK, 0, CString(CLoadStr(16435)), 0, 32, 1);
    m_btnPick.SetTooltipText(CString(CLoadStr(16434)));
    m_btnPick.SetFlat(FALSE);
    const struct {
        CBtn* button;
        int id;
        int icon;
        UINT tooltip;
    } states[] = {{&m_btnNone, IDC_NONE, 393, 16436},
                  {&m_btnStraight, IDC_STRAIGHT, 416, 16437},
                  {&m_btnSpline, IDC_SPLINE, 733, 16438}};
    // These check buttons work as a choice of one: Refresh sets all three from m_LineState after
    // each tap.
    for (const auto& s : states) {
        s.button->Initialize(this, s.id, s.icon, L"", 1, 32, 1);
        s.button->SetTooltipText(CString(CLoadStr(s.tooltip)));
        s.button->SetFlat(FALSE);
    }
    Refresh();
    m_Code.SetFocus();
    return FALSE;
}

void CGroupCodeItemDlg::Refresh()
{
    CString heading = CString(CLoadStr(kHeadingNewCode)) + L" " + (m_pGroup ? m_pGroup->GetName() : CString());
    SetDlgItemText(IDC_HEADING, heading);
    // The states offered are 0, 1 and 3; state 2 has no button and would leave all three
    // unchecked.
    m_btnNone.SetCheck(m_LineState == 0 ? BST_CHECKED : BST_UNCHECKED);
    m_btnStraight.SetCheck(m_LineState == 1 ? BST_CHECKED : BST_UNCHECKED);
    m_btnSpline.SetCheck(m_LineState == 3 ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CGroupCodeItemDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0 || HIWORD(wParam) != BN_CLICKED)
        return CKWDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_PICK: OnPick(); break;
    case IDC_NONE: m_LineState = 0; break;
    case IDC_STRAIGHT: m_LineState = 1; break;
    case IDC_SPLINE: m_LineState = 3; break;
    default: return CKWDialog::OnCommand(wParam, lParam);
    }
    Refresh();
    return TRUE;
}

// Lets the surveyor pick a code from the feature library, starting from the text already typed.
// Any result but 1 leaves both the text and the line state alone.
void CGroupCodeItemDlg::OnPick()
{
    CString code;
    m_Code.GetWindowText(code);
    if (TopoServices::Get().PickFeatureCode(code) != 1)
        return;
    m_Code.SetWindowText(code);
    // The library's connect flag of the code gives its line state.
    AutomapCollectionVL* codes = ModelServices::Get().GetProjectAutomapCollection();
    // A code that the library does not know, or an entry without a feature, keeps the line state
    // chosen before. A known one gives 1 or 0, so a spline (3) is set only with its button, and a
    // pick made afterwards can replace it.
    const AutomapObjectVL* entry = codes ? codes->Lookup(code) : nullptr;
    if (entry && entry->GetFeature())
        m_LineState = entry->GetFeature()->IsConnected() ? 1 : 0;
}

void CGroupCodeItemDlg::OnOK()
{
    if (m_pGroup) {
        CString code;
        m_Code.GetWindowText(code);
        CString error;
        // The group decides whether the code is accepted and supplies the reason if not; the
        // dialog then stays open with the code selected for correction.
        if (!m_pGroup->AddItem(code, m_LineState, nullptr, &error)) {
            ShowRefusal(kTitleCodeRefused, error, this);
            SelectWhole(m_Code);
            return;
        }
    }
    CKWDialog::OnOK();
}
