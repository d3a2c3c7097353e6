/*
 * Runs the group-code bar: it shows a window of codes from the active group, edits the current
 * item's line state, figure and offsets, and applies that item to the application's current figure
 * and line toggle. Start saves the user's description, figure and line toggle, and Stop puts them
 * back. In between, changes reach the screen and the drawing state through UpdateButtons, with
 * ShowPanelIfEnabled after it for the large buttons. m_FirstShown, the index of the leftmost code,
 * ties scrolling, drawing and tapping together. The engine pointer is fetched again by SyncEngine
 * before use, because it can change while the bar is shown.
 */
#include "GroupCodeToolbar.h"

#include "DXFObject.h"
#include "Figures.h"
#include "GroupCodeCollectDlg.h"
#include "GroupCodeEngine.h"
#include "GroupCodePanel.h"
#include "LoadStr.h"
#include "NDCView.h"
#include "Offsets.h"
#include "PointsServices.h"
#include "ProjectFigures.h"
#include "Prompt.h"
#include "SettingsXML.h"
#include "TopoServices.h"
#include "TopoToolbar1.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGroupCodeToolbar, CKWToolbar)

const UINT CGroupCodeToolbar::kCodeIds[kCodeButtons] = {3594, 3595, 3596, 3805, 3806, 3807, 3808, 3809, 3811};

namespace {

// Line commands of the application's line toggle.
constexpr int kLineStraight = 2332;
constexpr int kLineSpline = 2333;
constexpr int kLineArcPoint = 2334;
constexpr UINT kTitleGroupCodes = 16433;
constexpr UINT kTitleGroupName = 16414;
constexpr UINT kAskAttachFigure = 16465;
constexpr UINT kIconOk = 594;
constexpr UINT kIconOkDisabled = 628;
constexpr int kPromptSound = 4;
// The small shortcut icons of the code buttons: 2560 + (index mod 10).
constexpr int kShortcutIcon = 2560;

struct ButtonSpec {
    UINT id;
    int icon;
    int iconSize;
    UINT tooltip;
    int check;
};

// The rows decide only which buttons are made and how they look; their places come from OnLayout,
// so a new row needs a place there too.
const ButtonSpec kCommandButtons[] = {
    {CGroupCodeToolbar::IDC_EDITOR, 3033, 32, 15958, 0},
    {CGroupCodeToolbar::IDC_SKIP, 383, 32, 16825, 1},
    {CGroupCodeToolbar::IDC_STRAIGHT, 392, 24, 21255, 1},
    {CGroupCodeToolbar::IDC_ARC, 389, 24, 21253, 1},
    {CGroupCodeToolbar::IDC_SPLINE, 387, 24, 21254, 1},
    {CGroupCodeToolbar::IDC_OFFSETS, 0, 32, 16413, 0},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, 32, 16412, 0},
};

// The two numberings differ in order: line state 2 (arc point) is command 2334 and state 3
// (spline) is 2333, so the command can't be had by adding a constant to the state. State 0 gives
// 0, no line command.
int LineCommandOf(int lineState)
{
    switch (lineState) {
    case 1: return kLineStraight;
    case 2: return kLineArcPoint;
    case 3: return kLineSpline;
    default: return 0;
    }
}

// Null when the application or its settings are not there, so callers test the result.
COffsets* ProgramOffsets()
{
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* settings = app ? app->GetSettingsXML() : nullptr;
    return settings ? settings->GetOffsets() : nullptr;
}

int IsReceiverOnline()
{
    return TopoServices::Get().IsReceiverOnline() ? 1 : 0;
}

void ShowRefusal(UINT title, const CString& text)
{
    CPrompt prompt(title, nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(text, CString(), nullptr, kIconOk, kIconOkDisabled);
}

} // namespace

CGroupCodeToolbar::CGroupCodeToolbar() = default;
CGroupCodeToolbar::~CGroupCodeToolbar() = default;

// Finds a button by the control id of its live window. Null is a normal answer, as a button that
// could not be set up is never stored.
CBtn* CGroupCodeToolbar::Button(UINT id)
{
    for (auto& button : m_Buttons)
        if (button->GetSafeHwnd() && static_cast<UINT>(button->GetDlgCtrlID()) == id)
            return button.get();
    return nullptr;
}

void CGroupCodeToolbar::OnBarCreated()
{
    for (const ButtonSpec& spec : kCommandButtons) {
        auto button = std::make_unique<CBtn>();
        if (SetupButton(*button, spec.id, spec.icon, 0, spec.check, spec.iconSize, CCeButtonST::ST_ALIGN_VERT)) {
            button->SetTooltipText(CString(CLoadStr(spec.tooltip)));
            // These texts are cleared because the buttons show icons; the close button keeps its
            // own, and the offsets button gets its text from UpdateOffsetLabel at the end.
            if (spec.id != kCloseCommand && spec.id != IDC_OFFSETS)
                button->SetWindowText(L"");
            m_Buttons.push_back(std::move(button));
        }
    }
    const struct {
        UINT id;
        int icon;
        UINT tooltip;
    } arrows[] = {{IDC_BACK, 523, 16421}, {IDC_ON, 524, 16446}};
    for (const auto& arrow : arrows) {
        auto button = std::make_unique<CBtn>();
        if (SetupButton(*button, arrow.id, 0, 0, 0, 32, CCeButtonST::ST_ALIGN_VERT)) {
            button->SetIcon(arrow.icon, 16, 32);
            button->SetTooltipText(CString(CLoadStr(arrow.tooltip)));
            button->SetWindowText(L"");
            m_Buttons.push_back(std::move(button));
        }
    }
    // All the code buttons are made at once, whatever the width; OnLayout then shows as many as
    // the row takes.
    for (UINT id : kCodeIds) {
        auto button = std::make_unique<CBtn>();
        if (SetupButton(*button, id, 0, 0, 1, 16, CCeButtonST::ST_ALIGN_HORIZ)) {
            button->SetWindowText(L"");
            m_Buttons.push_back(std::move(button));
        }
    }
    UpdateOffsetLabel();
}

// ---- Start and stop -------------------------------------------------------------------

void CGroupCodeToolbar::Start()
{
    // Fetched directly, as SyncEngine does nothing until the bar counts as started. The three
    // values saved below must be read before UpdateButtons, which overwrites the current figure
    // and can overwrite the line toggle.
    m_pEngine = TopoServices::Get().GetGroupCodeEngine();
    CVLBaseApp* app = GetVLBaseApp();
    CFigures* figures = ProjectFigures();
    const FigInfo* current = figures ? figures->GetCurrentFigure() : nullptr;
    // The number is kept, not the pointer, because the figure may be deleted while the bar is
    // shown; Stop looks it up again. 0 stands for no current figure.
    m_SavedFigure = current ? current->number : 0;
    CTopoToolbar1* topo = app ? app->GetTopoToolbar() : nullptr;
    m_SavedDescription = topo ? topo->GetDescriptionText() : CString();
    m_SavedLineToggle = PointsServices::Get().GetLineToggle();
    SetStarted(1);
    SetActive(1);
    RequestLayout();
    UpdateScrollPosition();
    UpdateButtons();
    ShowPanelIfEnabled();
}

void CGroupCodeToolbar::Stop()
{
    SetStarted(0);
    SetActive(0);
    CVLBaseApp* app = GetVLBaseApp();
    // A saved 0 clears the current figure, so the one the last code was continuing does not carry
    // on into later points.
    if (CFigures* figures = ProjectFigures())
        figures->SetCurrentFigureDirect(m_SavedFigure ? figures->FindFigure(m_SavedFigure) : nullptr);
    PointsServices::Get().SetLineToggle(m_SavedLineToggle);
    if (CTopoToolbar1* topo = app ? app->GetTopoToolbar() : nullptr)
        topo->SetDescription(m_SavedDescription);
    // The instrument bar leaves its group-code measure mode with the bar, so
    // that no standing offset applies to shots taken without it.
    TopoServices::Get().RefreshInstrumentBar();
    TopoServices::Get().SaveProgramSettings();
}

void CGroupCodeToolbar::OnCloseTool()
{
    // The frame hides the bar when it is the parent; the base class closes it only under another
    // kind of parent.
    if (CVLBaseMainFrame* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowGroupCodeToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}

// ---- Codes ----------------------------------------------------------------------------

void CGroupCodeToolbar::SyncEngine()
{
    // While shown the bar works on the engine in force: another project
    // opened meanwhile has an engine of its own, and the one taken at the
    // start may be gone.
    if (IsStarted())
        m_pEngine = TopoServices::Get().GetGroupCodeEngine();
}

// Scrolls so that the current code stands second of three, with its predecessor before it, except
// at the ends of the list. Call it before UpdateButtons, which draws from m_FirstShown.
void CGroupCodeToolbar::UpdateScrollPosition()
{
    SyncEngine();
    CGroupCodeGroup* group = m_pEngine ? m_pEngine->GetActiveGroup() : nullptr;
    if (!group || !group->GetCurrentItem()) {
        m_FirstShown = 0;
        return;
    }
    const int n = group->GetItemCount();
    const int c = group->GetCurrentIndex();
    // With 10 codes, current index 5 gives min(4, 7) = 4, so codes 4 to 6 show; index 9 gives 7,
    // the last three. With 2 codes n - 3 is -1, and the outer max keeps the start at 0.
    m_FirstShown = std::max(0, std::min(c - 1, n - 3));
}

// Draws the bar from the engine and then makes the current item take effect. The second part also
// runs when the bar has no window. It does not scroll, so the current code may be out of view.
void CGroupCodeToolbar::UpdateButtons()
{
    SyncEngine();
    CGroupCodeItem* current = m_pEngine ? m_pEngine->GetCurrentItem() : nullptr;
    const int multiCode = m_pEngine ? m_pEngine->m_MultiCode : 0;
    if (GetSafeHwnd()) {
        for (int k = 0; k < kCodeButtons; ++k) {
            CBtn* button = Button(kCodeIds[k]);
            if (!button)
                continue;
            // Past the end of the group the item is null, and the button loses its icon, text and
            // check mark.
            CGroupCodeItem* item = m_pEngine ? m_pEngine->GetItem(m_FirstShown + k) : nullptr;
            CString caption;
            if (item) {
                // The icons repeat after ten codes: item 12 gets 2560 + 2, the same as item 2.
                button->SetIcon(kShortcutIcon + (m_FirstShown + k) % 10, 16, 16);
                CString label;
                item->GetLineLabel(label, multiCode);
                caption = item->GetName() + L"\r\n" + label;
            } else {
                button->SetIcon(0, 0, 0);
            }
            CString shown;
            button->GetWindowText(shown);
            if (shown != caption)
                button->SetWindowText(caption);
            button->SetCheck(item && item == current ? BST_CHECKED : BST_UNCHECKED);
            button->Invalidate();
        }
        const struct {
            UINT id;
            int on;
        } states[] = {{IDC_SKIP, current ? current->GetSkip() : 0},
                      {IDC_STRAIGHT, current ? current->IsStraight() : 0},
                      {IDC_ARC, current ? current->IsArcPoint() : 0},
                      {IDC_SPLINE, current ? current->IsSpline() : 0}};
        for (const auto& state : states)
            if (CBtn* button = Button(state.id); button && button->GetCheck() != (state.on ? 1 : 0))
                button->SetCheck(state.on ? BST_CHECKED : BST_UNCHECKED);
    }
    // The current code decides the next point's linework: its figure is
    // continued (none: a new one is started) with its kind of segment.
    if (CFigures* figures = ProjectFigures()) {
        // Read after the labels were made, since GetLineLabel may just have dropped the item's
        // figure.
        const int number = current ? current->GetFigure() : 0;
        figures->SetCurrentFigureDirect(number ? figures->FindFigure(number) : nullptr);
    }
    // Without a current item the line toggle keeps its last value, whereas the current figure has
    // been cleared above.
    if (current)
        PointsServices::Get().SetLineToggle(LineCommandOf(current->GetLineToggle()));
    UpdateOffsetLabel();
}

// Refreshes the panel's contents but neither opens nor hides it; Update does nothing on a panel
// that was not created. RunEditor switches the panel when the setting changes.
void CGroupCodeToolbar::ShowPanelIfEnabled()
{
    SyncEngine();
    CGroupCodeGroup* group = m_pEngine ? m_pEngine->GetActiveGroup() : nullptr;
    if (!group || group->GetShowPanel() != 1)
        return;
    if (CGroupCodePanel* panel = TopoServices::Get().GetGroupCodePanel())
        panel->Update();
}

// The index counts within the group, not from the left of the bar: callers on the bar add
// m_FirstShown, the panel passes its button number as it is.
void CGroupCodeToolbar::ChooseCode(int index)
{
    SyncEngine();
    if (!m_pEngine)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    // The map is redrawn once, after the code has been applied.
    const int updates = app ? app->GetMapUpdatesEnabled() : 0;
    if (app)
        app->SetMapUpdatesEnabled(0);
    CString error;
    // A selection that fails without a text is passed over silently; the display is refreshed in
    // either case, which also sets the check marks right after a tap.
    if (!m_pEngine->SelectItem(index, &error) && !error.IsEmpty())
        ShowRefusal(kTitleGroupCodes, error);
    UpdateButtons();
    ShowPanelIfEnabled();
    if (app) {
        app->SetMapUpdatesEnabled(updates ? updates : 1);
        if (NDCView* view = app->GetNDCView())
            view->Update(0);
    }
}

void CGroupCodeToolbar::OnFigurePicked(SegmentPnt* node)
{
    SyncEngine();
    const FigInfo* figure = node ? node->owner : nullptr;
    CGroupCodeGroup* group = m_pEngine ? m_pEngine->GetActiveGroup() : nullptr;
    CGroupCodeItem* current = group ? group->GetCurrentItem() : nullptr;
    // The question is asked only when attaching could change something. A closed figure is left
    // out because GetLineLabel would drop it again at the next refresh.
    if (!figure || !current || current->GetFigure() == figure->number || figure->closed)
        return;
    CPrompt prompt(kTitleGroupCodes, nullptr, kPromptSound, 0);
    if (prompt.AskTwoChoices(CString(CLoadStr(kAskAttachFigure)), 1, CString()) != 1)
        return;
    CString error;
    // Refused when another item of the group already holds this figure, as two codes must not
    // continue the same one.
    if (current->AssignFigure(group, figure->number, &error)) {
        UpdateButtons();
        ShowPanelIfEnabled();
    } else {
        ShowRefusal(kTitleGroupName, error);
    }
}

// Returns 1 only when the dialog was confirmed; otherwise the engine is as it was.
int CGroupCodeToolbar::RunEditor()
{
    SyncEngine();
    if (!m_pEngine)
        return 0;
    CGroupCodeGroup* before = m_pEngine->GetActiveGroup();
    // The setting is read out now, because the assignment below replaces the groups and the
    // pointer must not be used after it.
    const int panelBefore = before ? before->GetShowPanel() : 0;
    // The dialog works on a copy, so cancelling needs no undo. Copying back replaces the groups
    // but leaves the engine's multi-code mode and store-all setting alone.
    CGroupCodeEngine edited(*m_pEngine);
    CGroupCodeCollectDlg editor;
    editor.SetCollection(&edited.GetGroups());
    if (editor.DoModal() != IDOK)
        return 0;
    *m_pEngine = edited;
    // The edited set may be shorter or have another current code, so the old scroll position can't
    // be kept.
    UpdateScrollPosition();
    UpdateButtons();
    CTopoServices& services = TopoServices::Get();
    services.WriteProjectSettings();
    CGroupCodeGroup* after = m_pEngine->GetActiveGroup();
    const int panelAfter = after ? after->GetShowPanel() : 0;
    // The bar is one row high with the panel and two without it, so a changed setting needs a new
    // layout as well as showing or hiding the panel.
    if (panelAfter != panelBefore) {
        RequestLayout();
        services.ShowGroupCodePanel(panelAfter);
    }
    ShowPanelIfEnabled();
    return 1;
}

// ---- Commands -------------------------------------------------------------------------

BOOL CGroupCodeToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    SyncEngine();
    const UINT id = LOWORD(wParam);
    // A menu command arrives with lParam 0 and a high word of 0, which equals BN_CLICKED; the high
    // word alone would not tell it from a button click.
    if (lParam == 0 || HIWORD(wParam) != BN_CLICKED)
        return CKWToolbar::OnCommand(wParam, lParam);
    m_LastCommand = id;
    if (id == kCloseCommand) {
        OnCloseTool();
        return TRUE;
    }
    CGroupCodeItem* current = m_pEngine ? m_pEngine->GetCurrentItem() : nullptr;
    bool refresh = true;
    switch (id) {
    // The editor and the offsets dialog refresh what they change themselves, so they return
    // without the common refresh below.
    case IDC_EDITOR:
        RunEditor();
        return TRUE;
    case IDC_OFFSETS:
        EditOffsets();
        return TRUE;
    case IDC_SKIP:
        if (current)
            current->SetSkip(!current->GetSkip());
        break;
    case IDC_STRAIGHT:
        if (current)
            current->ToggleStraight();
        break;
    case IDC_ARC:
        if (current)
            current->ToggleArcPoint();
        break;
    case IDC_SPLINE:
        if (current)
            current->ToggleSpline();
        break;
    // The arrows move only the view; the current code stays. The next UpdateScrollPosition, for
    // instance after a stored point, brings it back into sight.
    case IDC_BACK:
        if (m_FirstShown > 0)
            --m_FirstShown;
        break;
    case IDC_ON: {
        CGroupCodeGroup* group = m_pEngine ? m_pEngine->GetActiveGroup() : nullptr;
        const int n = group ? group->GetItemCount() : 0;
        // Stops when the last code is in the rightmost visible button: with 7 codes and 3 visible,
        // m_FirstShown ends at 4. A group that fits whole never scrolls.
        if (n > 0 && m_FirstShown < n - VisibleCodeCount())
            ++m_FirstShown;
        break;
    }
    // A button's place becomes an index in the group by adding m_FirstShown. ChooseCode refreshes
    // the bar and panel itself; ids that are no code button go to the base class.
    default: {
        refresh = false;
        for (int k = 0; k < kCodeButtons; ++k)
            if (kCodeIds[k] == id) {
                ChooseCode(m_FirstShown + k);
                return TRUE;
            }
        return CKWToolbar::OnCommand(wParam, lParam);
    }
    }
    if (refresh) {
        UpdateButtons();
        ShowPanelIfEnabled();
    }
    return TRUE;
}

// ---- Offsets --------------------------------------------------------------------------

void CGroupCodeToolbar::EditOffsets()
{
    SyncEngine();
    CGroupCodeItem* current = m_pEngine ? m_pEngine->GetCurrentItem() : nullptr;
    COffsets* program = ProgramOffsets();
    int result = IDCANCEL;
    // The receiver's state picks the variant of the dialog, passed as 1 or 0. Offsets per code
    // exist only with a receiver; without one the program's offsets are edited even in multi-code
    // mode.
    if (IsReceiverOnline()) {
        // In multi-code mode each code carries its own offsets.
        COffsets* offsets = m_pEngine && m_pEngine->m_MultiCode ? (current ? &current->GetOffsets() : nullptr) : program;
        result = TopoServices::Get().RunOffsetsDialog(offsets, 1);
    } else {
        if (!program)
            return;
        result = TopoServices::Get().RunOffsetsDialog(program, 0);
    }
    if (result == IDOK)
        UpdateOffsetLabel();
}

// Shows the direction offsets while a receiver is online and the distance offsets otherwise.
// Dashes stand in when there is nothing to report.
void CGroupCodeToolbar::UpdateOffsetLabel()
{
    SyncEngine();
    CWnd* button = GetSafeHwnd() ? GetDlgItem(IDC_OFFSETS) : nullptr;
    if (!button)
        return;
    const int gnss = IsReceiverOnline();
    const int kind = gnss ? COffsets::kKindDirection : COffsets::kKindDistance;
    CString summary = gnss ? L"- -" : L"- - -";
    if (m_pEngine && m_pEngine->m_MultiCode) {
        if (CGroupCodeItem* current = m_pEngine->GetCurrentItem())
            summary = current->GetOffsets().GetOffsetSummary(kind);
    } else if (const COffsets* offsets = ProgramOffsets(); offsets && offsets->HasOffset(kind)) {
        summary = offsets->GetOffsetSummary(kind);
    }
    const CString caption = CString(L"Offset\r\n") + summary;
    CString shown;
    button->GetWindowText(shown);
    // The text is set only when it differs, so the frequent calls from UpdateButtons don't redraw
    // the button for nothing.
    if (shown != caption) {
        button->SetWindowText(caption);
        button->Invalidate();
    }
}

// ---- Layout ---------------------------------------------------------------------------

int CGroupCodeToolbar::UsesPanel() const
{
    const CGroupCodeGroup* group = m_pEngine ? m_pEngine->GetActiveGroup() : nullptr;
    return group && group->GetShowPanel() == 1 ? 1 : 0;
}

// Counts the bits OnLayout set: a mask of 7 means three codes. The scroll limit of the forward
// arrow rests on it.
int CGroupCodeToolbar::VisibleCodeCount() const
{
    int count = 0;
    for (int k = 0; k < kCodeButtons; ++k)
        if (m_VisibleCodes & (1 << k))
            ++count;
    return count;
}

// Two rows of 32 units, or one when the panel takes over the code buttons. OnLayout makes the same
// choice, and the two must agree.
CSize CGroupCodeToolbar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    SyncEngine();
    CSize size = CKWToolbar::CalcFixedLayout(bStretch, bHorz);
    size.cy = Scaling().ScaleY(UsesPanel() ? 32 : 64);
    return size;
}

void CGroupCodeToolbar::OnLayout(const CRect& client)
{
    SyncEngine();
    if (!m_pEngine) {
        CKWToolbar::OnLayout(client);
        return;
    }
    const CHiDpi dpi = Scaling();
    const int W = client.Width();
    const int R = dpi.ScaleY(32);
    const int p = dpi.ScaleX(1);
    const int twoRows = UsesPanel() ? 0 : 1;
    const int multiCode = m_pEngine->m_MultiCode;
    // At scale 1 and W = 480, p is 1 and w is 480 / 7 - 1 = 67; an arrow is 67 * 0.6 - 1, cut to
    // 39. Three codes then get (480 - 78) / 3 - 1 = 133 pixels each.
    const int w = W / 7 - p;
    const int a = static_cast<int>(w * 0.6 - p);
    int m = 3;
    CVLBaseApp* app = GetVLBaseApp();
    // This device shows as many codes as fit at three times the row height: with the same numbers
    // 402 / 96 = 4, so the mask is 15 and each code is 99 wide.
    if (app && app->IsDevice1947())
        m = std::clamp((W - 2 * a) / (3 * R), 1, static_cast<int>(kCodeButtons));
    m_VisibleCodes = (1 << m) - 1;
    const int codeWidth = (W - 2 * a) / m - p;

    // The command row.
    const int rowTop = twoRows ? client.top + R + dpi.ScaleY(2) : client.top + 1;
    // In a bar 64 high at scale 1 the command row starts at 34 and is 64 - 3 - 32 = 29 high, which
    // leaves one pixel free below.
    const int rowHeight = twoRows ? client.Height() - dpi.ScaleY(3) - R : client.Height() - dpi.ScaleY(2);
    int x = client.left + p;
    const auto place = [&](UINT id, int width) {
        PlaceControl(id, CRect(x, rowTop, x + width, rowTop + rowHeight));
        x += width + p;
    };
    place(IDC_EDITOR, w);
    if (multiCode)
        place(IDC_SKIP, w);
    place(IDC_STRAIGHT, w);
    place(IDC_ARC, w);
    place(IDC_SPLINE, w);
    // Without the skip button the offsets button takes its width too, so the close button stays
    // almost where it was.
    place(IDC_OFFSETS, multiCode ? w : 2 * w);
    // The last button runs to the right edge and takes up the rounding remainders; max keeps it at
    // least one pixel wide on a very narrow bar.
    PlaceControl(kCloseCommand, CRect(x, rowTop, std::max(x + 1, client.right - p), rowTop + rowHeight));

    // The code row.
    if (twoRows) {
        const int top = client.top + 1;
        x = client.left + p;
        PlaceControl(IDC_BACK, CRect(x, top, x + a, top + R));
        x += a + p;
        for (int k = 0; k < m; ++k) {
            PlaceControl(kCodeIds[k], CRect(x, top, x + codeWidth, top + R));
            x += codeWidth + p;
        }
        PlaceControl(IDC_ON, CRect(x, top, std::max(x + 1, client.right - p), top + R));
    }
    const auto show = [this](UINT id, int on) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    show(IDC_BACK, twoRows);
    show(IDC_ON, twoRows);
    // Visibility is set anew on each layout, because buttons placed earlier would otherwise stay
    // on screen when the panel takes over or fewer codes fit.
    for (int k = 0; k < kCodeButtons; ++k)
        show(kCodeIds[k], twoRows && k < m);
    show(IDC_SKIP, multiCode);
    show(kPromptId, 0);
}
