/*
 * Drives a toolbar of fifteen buttons that act on one picked segment of a line on the map, either
 * from a project figure, from a drawing or from another source. SetLine holds the segment's first
 * node, writes the title to the map, highlights the figure and enables the buttons that suit it; a
 * click then goes through OnCommand and RunCommand to the method for that button. That method
 * works on the held node or its owner and hands the rest to the figures model, the main frame or
 * another toolbar. The bar registers with the figures model as a node holder, so that OnNodeFreed
 * can drop the held node before it dangles. Code that frees or replaces nodes must keep to that,
 * since nearly every method reads the held node directly.
 */
#include "LineCmdBar.h"

#include "DXFCollectionVL.h"
#include "DXFObject.h"
#include "HiDpi.h"
#include "InspectionServices.h"
#include "LoadStr.h"
#include "NDCView.h"
#include "PointsServices.h"
#include "ProjectFigures.h"
#include "Prompt.h"
#include "StkManagerBase.h"
#include "T2.h"
#include "TextDlg.h"
#include "TopoToolbar1.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"
#include "ViewServices.h"

IMPLEMENT_DYNAMIC(CLineCmdBar, CKWToolbar)

// In the members' order: label text, icon and disabled icon of each button.
const CLineCmdBar::Command CLineCmdBar::kCommands[15] = {
    {ID_CONTINUE, 22752, 635, 3114},      {ID_REVERSE, 22753, 636, 3112},    {ID_LIST, 22759, 394, 3107},
    {ID_DIVIDE, 22751, 2980, 3111},       {ID_END, 22755, 519, 3113},        {ID_CLOSE_FIGURE, 22754, 642, 3108},
    {ID_DELETE_SEGMENT, 22756, 639, 3110}, {ID_OFFSET, 22760, 649, 3104},    {ID_EDIT, 22764, 641, 3106},
    {ID_DELETE_FIGURE, 22757, 659, 3109}, {ID_CLOSE, 22749, 595, 0},         {ID_STAKE, 22762, 637, 3103},
    {ID_SMOOTH, 22761, 2659, 3105},       {ID_STORE_POINTS, 22750, 605, 3115}, {ID_INFO, 0, 2741, 3102},
};

namespace {

enum : UINT { IDS_CANCEL = 26291 };
enum : UINT { IDI_OK = 594, IDI_OK_PRESSED = 628 };
constexpr int kIconSize = 32;
// The bar's buttons use at most this width (scaled).
constexpr int kMaxWidth = 400;

// Fills up to four text places of a string resource. Unused arguments go in as empty strings, and
// a format with fewer places ignores the extra ones. The resource may hold only string places, at
// most four, because the arguments are passed as plain pointers.
CString FormatText(UINT id, const CString& a, const CString& b = CString(), const CString& c = CString(),
                   const CString& d = CString())
{
    CString text;
    text.Format(CString(CLoadStr(id)), a.GetString(), b.GetString(), c.GetString(), d.GetString());
    return text;
}

// Null while there is no application object or no map view, so callers test the result before use.
NDCView* MapView()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCView() : nullptr;
}

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

} // namespace

CLineCmdBar::CLineCmdBar() = default;

CLineCmdBar::~CLineCmdBar()
{
    // The model must not keep a pointer to a destroyed bar. The pointer is null when the bar never
    // registered or when the model went first, and then there is nothing to undo.
    if (m_pHolderOf)
        m_pHolderOf->RemoveNodeHolder(this);
}

void CLineCmdBar::OnBarCreated()
{
    // The buttons take over the template's controls; labels and icons
    // follow on the first pick.
    for (int i = 0; i < 15; ++i)
        if (GetDlgItem(static_cast<int>(kCommands[i].id)))
            m_Buttons[i].Initialize(this, kCommands[i].id, 0, nullptr, 0, kIconSize, 0);
    // While no node is held, this leaves only the Close button enabled.
    UpdateButtons();
}

FigInfo* CLineCmdBar::HeldFigure() const { return m_pNode ? m_pNode->owner : nullptr; }

// This and IsDrawingLinePicked are not opposites: both return 0 when nothing is held and when the
// line comes from the third kind of source.
int CLineCmdBar::IsProjectFigurePicked() const
{
    const FigInfo* figure = HeldFigure();
    return figure && figure->source == kSourceFigure ? 1 : 0;
}

int CLineCmdBar::IsDrawingLinePicked() const
{
    const FigInfo* figure = HeldFigure();
    return figure && figure->source == kSourceDrawing ? 1 : 0;
}

// The held node is the start of the picked segment, and the node after it carries the segment's
// shape. A null node or the last node of an open line therefore names no segment; the call is
// ignored and the earlier pick stays.
void CLineCmdBar::SetLine(SegmentPnt* node)
{
    if (!node || !node->next)
        return;
    m_pNode = node;
    // Registers once per figures model. When the project has another model than at the last pick,
    // the bar leaves the old one first, so it is never registered with two.
    if (CFigures* figures = ProjectFigures(); figures && figures != m_pHolderOf) {
        if (m_pHolderOf)
            m_pHolderOf->RemoveNodeHolder(this);
        figures->AddNodeHolder(this);
        m_pHolderOf = figures;
    }
    const FigInfo* figure = node->owner;
    const SegmentPnt* next = node->next;
    // A node without an owner is titled like a project figure, though the buttons for project
    // figures stay disabled for it because IsProjectFigurePicked needs an owner.
    const int source = figure ? figure->source : kSourceFigure;
    if (source == kSourceDrawing) {
        const CString name = figure->name;
        switch (next->calcType) {
        case 2: m_TitleText = FormatText(IDS_DRAWING_ARC_POINT, name); break;
        case 1: m_TitleText = FormatText(IDS_DRAWING_ARC_CENTRE, name); break;
        case CFigures::CALC_CIRCLE: m_TitleText = FormatText(IDS_CIRCLE, name); break;
        default: m_TitleText = FormatText(IDS_DRAWING_LINE, name); break;
        }
    } else if (source == kSourceOther) {
        m_TitleText = CString(CLoadStr(IDS_OTHER_SOURCE));
    } else {
        const CString name = CFigures::GetFigureDisplayName(figure);
        const CString id = node->point.GetIdTxt(), nextId = next->point.GetIdTxt();
        // An arc spans three nodes: its start, the point on the arc or the centre, and its end.
        // With nodes 10, 11 and 12 the title names all three; if 12 has not been added yet, the
        // open form of the text names only 10 and 11.
        const CString afterId = next->next ? next->next->point.GetIdTxt() : CString();
        switch (next->nodeKind) {
        case CFigures::SEG_ON_ARC:
            m_TitleText = next->next ? FormatText(IDS_ARC_POINT, name, id, nextId, afterId)
                                     : FormatText(IDS_ARC_POINT_OPEN, name, id, nextId);
            break;
        case CFigures::SEG_ARC_SHORT:
        case CFigures::SEG_ARC_LONG:
            m_TitleText = next->next ? FormatText(IDS_ARC_CENTRE, name, id, nextId, afterId)
                                     : FormatText(IDS_ARC_CENTRE_OPEN, name, id, nextId);
            break;
        default: m_TitleText = FormatText(IDS_SEGMENT, name, id, nextId); break;
        }
    }
    if (NDCView* view = MapView())
        view->SetHudText(m_TitleText, 0);
    // Labels, icons and font are set once. The flag is cleared only after the work is done, so a
    // pick made before the bar has a window leaves the setup to a later pick.
    if (m_FirstPick && GetSafeHwnd()) {
        for (int i = 0; i < 15; ++i) {
            const Command& c = kCommands[i];
            if (!m_Buttons[i].GetSafeHwnd())
                continue;
            m_Buttons[i].SetWindowText(c.label ? CString(CLoadStr(c.label)) : CString());
            m_Buttons[i].SetIcon(c.icon, kIconSize, kIconSize);
            // Close has no disabled icon in the table, and it is never disabled.
            if (c.disabledIcon)
                m_Buttons[i].SetDisabledIcon(c.disabledIcon, kIconSize, kIconSize);
            m_Buttons[i].SetAlign(CCeButtonST::ST_ALIGN_VERT, FALSE);
            m_Buttons[i].SetFlat(FALSE, FALSE);
            m_Buttons[i].SetFont(GetBarFont(), FALSE);
        }
        SetDefaultButton(ID_DEFAULT);
        m_FirstPick = 0;
    }
    RefreshHighlight(0);
    SetActive(1);
    // The text must be fetched before UpdateButtons, because the information button is enabled
    // only when it is not empty.
    m_InfoText = CFigures::GetFigureInfoText(node);
    UpdateButtons();
    // A new layout is needed after each pick, since OnLayout also swaps the store and smoothing
    // buttons. SetActive has to come first, as OnLayout does nothing on an inactive bar.
    RequestLayout();
}

// Forgets the node but leaves the highlight, the title and the registration with the model as they
// are; callers that want the highlight gone call RefreshHighlight too.
void CLineCmdBar::ClearLine()
{
    m_pNode = nullptr;
    m_InfoText.Empty();
    UpdateButtons();
}

// The node is only compared by address, never read, so it does not matter how far its release has
// gone. Nodes other than the held one are ignored.
void CLineCmdBar::OnNodeFreed(const SegmentPnt* node)
{
    if (!node) {
        // The whole model goes: nothing of it may be held or told again.
        m_pHolderOf = nullptr;
        ClearLine();
        return;
    }
    if (node == m_pNode)
        ClearLine();
}

CSize CLineCmdBar::CalcFixedLayout(BOOL, BOOL)
{
    // Zero means not measured yet. The width is taken once from the main frame's client area and
    // then kept; while the frame has no window, the default width is returned and the next call
    // tries again.
    if (m_BarWidth == 0) {
        CVLBaseMainFrame* main = Frame();
        if (main && main->GetSafeHwnd()) {
            CRect client;
            main->GetClientRect(&client);
            m_BarWidth = client.Width();
        }
    }
    if (m_BarHeight == 0)
        m_BarHeight = m_sizeDefault.cy;
    return CSize(m_BarWidth ? m_BarWidth : m_sizeDefault.cx, m_BarHeight);
}

void CLineCmdBar::ResetHeight()
{
    m_BarHeight = m_sizeDefault.cy;
}

int CLineCmdBar::IsCommandEnabled(UINT id) const
{
    const int figure = IsProjectFigurePicked();
    switch (id) {
    case ID_CONTINUE:
    case ID_REVERSE:
    case ID_LIST:
    case ID_CLOSE_FIGURE:
    case ID_END:
    case ID_DELETE_SEGMENT:
    case ID_SMOOTH:
    case ID_DELETE_FIGURE:
    case ID_EDIT:
        return figure;
    // Splines and arcs given by a point on them cannot be divided; the other segments of a project
    // figure can.
    case ID_DIVIDE: {
        const int kind = CFigures::GetNextSegmentType(m_pNode);
        return figure && kind != CFigures::SEG_SPLINE && kind != CFigures::SEG_ON_ARC ? 1 : 0;
    }
    case ID_OFFSET:
    case ID_STAKE:
        // These two do not ask for a project figure, so lines from a drawing or another source
        // qualify as well. Only circles are refused.
        return m_pNode && m_pNode->next && m_pNode->next->calcType != CFigures::CALC_CIRCLE ? 1 : 0;
    case ID_CLOSE:
        return 1;
    case ID_STORE_POINTS:
        return IsDrawingLinePicked();
    case ID_INFO:
        return m_pNode && !m_InfoText.IsEmpty() ? 1 : 0;
    default:
        return 0;
    }
}

void CLineCmdBar::UpdateButtons()
{
    if (!GetSafeHwnd())
        return;
    for (const Command& c : kCommands)
        if (CWnd* button = GetDlgItem(static_cast<int>(c.id)))
            button->EnableWindow(IsCommandEnabled(c.id) ? TRUE : FALSE);
}

// Places the buttons in two rows of seven equal columns, at most 400 scaled units wide. At scale 1
// and a width of 320, the gap is 1 and a column is 320 / 7 - 1 = 44, so cells start at 1, 46, 91
// and so on. The last cell starts at 271 and would end at 315; it is stretched to 319 to take up
// the rounding remainder.
void CLineCmdBar::OnLayout(const CRect& client)
{
    if (!IsActive() || !m_Buttons[0].GetSafeHwnd())
        return;
    const CHiDpi dpi = Scaling();
    CRect area = client;
    if (area.Width() > dpi.ScaleX(kMaxWidth))
        area.right = area.left + dpi.ScaleX(kMaxWidth);
    const int g = dpi.ScaleX(1);
    const int column = area.Width() / 7 - g;
    const int half = client.top + client.Height() / 2;
    // A negative right edge stands for the normal column width; only the last cell of each row
    // passes its own.
    auto place = [&](UINT id, int cell, int top, int bottom, int right = -1) {
        const int left = area.left + g + cell * (column + g);
        PlaceControl(id, CRect(left, top, right < 0 ? left + column : right, bottom));
    };
    const UINT row1[7] = {ID_CONTINUE, ID_END, ID_REVERSE, ID_DIVIDE, ID_DELETE_SEGMENT, ID_DELETE_FIGURE,
                          ID_CLOSE_FIGURE};
    for (int i = 0; i < 7; ++i)
        place(row1[i], i, client.top, half, i == 6 ? area.right - 1 : -1);
    const UINT row2[7] = {ID_LIST, ID_EDIT, ID_SMOOTH, ID_OFFSET, ID_STAKE, ID_INFO, ID_CLOSE};
    for (int i = 0; i < 7; ++i)
        place(row2[i], i, half, client.bottom, i == 6 ? area.right - g : -1);
    // The drawing line's store button shares the smoothing button's cell.
    place(ID_STORE_POINTS, 2, half, client.bottom);
    // The two buttons share one cell, so exactly one may be visible. A line from the third kind of
    // source shows the smoothing button, disabled.
    const int drawing = IsDrawingLinePicked();
    if (CWnd* store = GetDlgItem(static_cast<int>(ID_STORE_POINTS)))
        store->ShowWindow(drawing ? SW_SHOW : SW_HIDE);
    if (CWnd* smooth = GetDlgItem(static_cast<int>(ID_SMOOTH)))
        smooth->ShowWindow(drawing ? SW_HIDE : SW_SHOW);
}

BOOL CLineCmdBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A click from a control has its window handle in lParam. The code BN_CLICKED is 0, which menu
    // commands carry as well, so the handle is what tells the two apart.
    if (lParam != 0 && HIWORD(wParam) == BN_CLICKED) {
        const UINT id = LOWORD(wParam);
        for (const Command& c : kCommands)
            if (c.id == id) {
                m_LastCommand = id;
                RunCommand(id);
                return TRUE;
            }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

void CLineCmdBar::RunCommand(UINT id)
{
    // Every command but Close and the list acts on the held node.
    if (id != ID_CLOSE && id != ID_LIST && !m_pNode)
        return;
    switch (id) {
    case ID_CONTINUE: ContinueFigure(); break;
    case ID_REVERSE: ReverseFigure(); break;
    case ID_LIST: ChooseFromList(); break;
    case ID_DIVIDE: Divide(); break;
    case ID_CLOSE_FIGURE: CloseFigure(); break;
    case ID_END: EndFigure(); break;
    case ID_DELETE_SEGMENT: DeleteSegment(); break;
    case ID_OFFSET: Offset(); break;
    case ID_SMOOTH: SmoothOrStraighten(); break;
    case ID_STAKE: Stake(); break;
    case ID_CLOSE: CloseBar(); break;
    case ID_DELETE_FIGURE: DeleteFigure(); break;
    case ID_EDIT: EditInDrawingBar(); break;
    case ID_STORE_POINTS: StoreDrawingLine(); break;
    case ID_INFO: ShowInfo(); break;
    default: break;
    }
    // A command may have dropped or replaced the held node, so the enabled states are worked out
    // again.
    UpdateButtons();
}

void CLineCmdBar::Redraw()
{
    if (NDCView* view = MapView())
        view->Update(0);
}

// Takes the old highlight away first, then, unless only clearing was asked for, highlights the
// held project figure. If none is held, for instance with a drawing line picked, the highlight
// goes to the project's current figure, provided it has a node.
void CLineCmdBar::RefreshHighlight(int clearOnly)
{
    CFigures* figures = ProjectFigures();
    if (!figures)
        return;
    figures->DrawActiveFigure(nullptr);
    if (!clearOnly) {
        if (m_pNode && m_pNode->owner && m_pNode->owner->source == kSourceFigure)
            figures->DrawActiveFigure(m_pNode);
        else if (FigInfo* current = figures->GetCurrentFigure(); current && current->First())
            figures->DrawActiveFigure(current->First());
    }
    Redraw();
}

void CLineCmdBar::ShowBarAgain()
{
    if (CVLBaseMainFrame* frame = Frame())
        frame->ShowLineCmdBar(1, nullptr);
}

// Saves the figure with mark 1, where EndFigure uses 0, and then passes the held node to the topo
// toolbar. The mark is saved even if that toolbar does not exist.
void CLineCmdBar::ContinueFigure()
{
    CFigures* figures = ProjectFigures();
    FigInfo* figure = HeldFigure();
    if (!figures || !figure)
        return;
    figures->SaveFigureMarked(figure, 1);
    CVLBaseApp* app = GetVLBaseApp();
    if (CTopoToolbar1* topo = app ? app->GetTopoToolbar() : nullptr)
        topo->OnFigureEdited(m_pNode);
    Redraw();
}

void CLineCmdBar::ReverseFigure()
{
    // Closed figures are left unchanged.
    FigInfo* figure = HeldFigure();
    if (!figure || figure->closed)
        return;
    // The held node keeps naming the same segment, now from its other end.
    SegmentPnt* same = CFigures::ReverseFigure(figure, m_pNode);
    if (CFigures* figures = ProjectFigures()) {
        figures->SaveFigure(figure);
        figures->DrawFigure(figure, 0, 0);
    }
    // SetLine would return at once for a node with no successor and draw nothing, so the highlight
    // is refreshed separately in that case.
    if (same && same->next)
        SetLine(same);
    else
        RefreshHighlight(0);
}

void CLineCmdBar::ChooseFromList()
{
    CFigures* figures = ProjectFigures();
    if (!figures)
        return;
    // This command also runs with no node held. Choosing a figure picks its first segment;
    // choosing none keeps the earlier pick.
    if (FigInfo* picked = figures->PickFigure(0))
        SetLine(picked->First());
    RefreshHighlight(0);
}

void CLineCmdBar::Divide()
{
    // Copied before the bar is hidden, so the partition toolbar still gets the node if hiding
    // clears the held one.
    SegmentPnt* node = m_pNode;
    RefreshHighlight(1);
    CVLBaseMainFrame* frame = Frame();
    if (!frame)
        return;
    frame->ShowLineCmdBar(0);
    frame->ShowLinePartitionToolbar(1, node);
}

void CLineCmdBar::CloseFigure()
{
    CFigures* figures = ProjectFigures();
    FigInfo* figure = HeldFigure();
    if (!figures || !figure)
        return;
    CInspectionServices& inspection = InspectionServices::Get();
    // The volume choices need at least three nodes; a figure with two gets the plain question
    // below, even during inspection.
    if (inspection.IsEnabled() && figure->Count() > 2) {
        // An inspection figure may be closed with a volume.
        CPrompt choice(IDS_CLOSE_TITLE, nullptr, 4, 0);
        choice.SetOkButton(CString(CLoadStr(IDS_INSPECT_CLOSE_ONLY)));
        choice.SetThirdButton(CString(CLoadStr(IDS_INSPECT_HEIGHT_VOLUME)));
        // The cancel button carries a real choice in this prompt, so every answer other than yes
        // or no closes the figure with a surface volume.
        choice.SetCancelButton(CString(CLoadStr(IDS_INSPECT_SURFACE_VOLUME)));
        const int answer = choice.ShowThreeButtons(CString(CLoadStr(IDS_INSPECT_CLOSE_TEXT)), 1, CString());
        if (answer == kAnswerYes)
            inspection.CloseFigureOnly(figure);
        else if (answer == kAnswerNo)
            inspection.CloseFigureWithHeightVolume(figure);
        else
            inspection.CloseFigureWithSurfaceVolume(figure);
        Redraw();
        return;
    }
    CPrompt prompt(IDS_CLOSE_TITLE, nullptr, 4, 0);
    prompt.SetOkButton(CString(CLoadStr(CPrompt::IDS_YES)));
    prompt.SetCancelButton(CString(CLoadStr(IDS_CANCEL)));
    prompt.SetThirdButton(CString(CLoadStr(CPrompt::IDS_NO)));
    const int answer = prompt.ShowThreeButtons(CString(CLoadStr(IDS_CLOSE_TEXT)), 1, CString());
    // Yes and no both close the figure. Yes saves it with mark 0, as ended, and no saves it with
    // mark 1, as in ContinueFigure. Any other answer leaves the figure open and brings the bar
    // back.
    if (answer == kAnswerYes) {
        figures->CloseFigure(figure);
        figures->SaveFigureMarked(figure, 0);
        // The line toggle is switched off only for the current figure; closing another one must
        // not disturb the line being worked on.
        if (figure == figures->GetCurrentFigure())
            PointsServices::Get().SetLineToggle(0);
    } else if (answer == kAnswerNo) {
        figures->CloseFigure(figure);
        figures->SaveFigureMarked(figure, 1);
    } else {
        ShowBarAgain();
    }
    Redraw();
}

void CLineCmdBar::EndFigure()
{
    CFigures* figures = ProjectFigures();
    FigInfo* figure = HeldFigure();
    if (!figures || !figure)
        return;
    CPrompt prompt(IDS_END_TITLE, nullptr, 4, 0);
    if (prompt.AskTwoChoices(CString(CLoadStr(IDS_END_TEXT)), 1, CString()) == 1) {
        figures->SaveFigureMarked(figure, 0);
        if (figure == figures->GetCurrentFigure())
            PointsServices::Get().SetLineToggle(0);
    }
    // The bar comes back whether or not the figure was ended.
    ShowBarAgain();
}

void CLineCmdBar::DeleteSegment()
{
    CFigures* figures = ProjectFigures();
    if (!figures || !HeldFigure())
        return;
    CPrompt prompt(IDS_DELETE_SEGMENT_TITLE, nullptr, 4, 0);
    if (prompt.ShowOkCancel(CString(CLoadStr(IDS_DELETE_SEGMENT_TEXT)), 1, CString()) != 1)
        return;
    // The held node is released before the model deletes the segment, so that no button update or
    // redraw in between reads a freed node. The local copy is only passed on.
    SegmentPnt* node = m_pNode;
    ClearLine();
    figures->DeleteSegment(node);
    RefreshHighlight(1);
}

void CLineCmdBar::Offset()
{
    if (CVLBaseMainFrame* frame = Frame())
        frame->ShowOffsetToolbar(1, HeldFigure(), nullptr);
}

void CLineCmdBar::SmoothOrStraighten()
{
    CFigures* figures = ProjectFigures();
    FigInfo* figure = HeldFigure();
    if (!figures || !figure)
        return;
    CPrompt prompt(IDS_SMOOTH_TITLE, nullptr, 4, 0);
    if (prompt.AskTwoChoices(CString(CLoadStr(IDS_SMOOTH_TEXT)), 1, CString()) != 1)
        return;
    // Works on the whole figure, not on the picked segment. One spline segment among several
    // straight ones is enough for the figure to count as smoothed, and the command then turns
    // smoothing off.
    if (CFigures::HasSplineSegment(figure))
        figures->SplineOff(figure);
    else
        figures->SplineOn(figure);
    RefreshHighlight(0);
}

void CLineCmdBar::Stake()
{
    FigInfo* figure = HeldFigure();
    if (!figure)
        return;
    // Checked before the highlight and the chosen line are touched, so a refused figure changes
    // nothing.
    if (CFigures::HasSplineSegment(figure)) {
        CPrompt prompt(IDS_STAKE, nullptr, 4, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_SPLINE_NOT_STAKED)), CString(), nullptr, IDI_OK, IDI_OK_PRESSED);
        return;
    }
    RefreshHighlight(1);
    // The figure becomes the line chosen for staking in the line selection bar.
    if (CVLBaseMainFrame* frame = Frame())
        frame->SetChosenLine(figure);
    CVLBaseApp* app = GetVLBaseApp();
    StkManagerBase* stake = app ? app->GetStakeManagerBase() : nullptr;
    if (!stake)
        return;
    T2* t2 = app->GetT2();
    // With automatic location on and the instrument connected, staking starts from the held node
    // under method 5. If either is missing, the whole figure is staked instead. The application
    // pointer cannot be null here, since the stake manager came from it.
    if (t2 && t2->IsAutoLocationEnabled() == 1 && t2->IsConnected() == 1) {
        stake->SetStakeMethod(5);
        stake->StakeLineOnStakeBar(m_pNode);
    } else {
        stake->StakeLine(figure, 1);
    }
}

void CLineCmdBar::CloseBar()
{
    CFigures* figures = ProjectFigures();
    // The current figure keeps its highlight; another picked one loses it.
    if (figures && (!m_pNode || HeldFigure() != figures->GetCurrentFigure()))
        RefreshHighlight(1);
    // Must follow the test above, which still needs the held node to find its figure.
    ClearLine();
    if (CVLBaseMainFrame* frame = Frame())
        frame->ShowLineCmdBar(0);
}

// Closing the tool from outside takes the same path as the Close button, so the highlight and the
// held node are dealt with alike.
void CLineCmdBar::OnCloseTool() { CloseBar(); }

void CLineCmdBar::DeleteFigure()
{
    CFigures* figures = ProjectFigures();
    FigInfo* figure = HeldFigure();
    if (!figures || !figure)
        return;
    // The node is dropped only when the deletion went through; after a refusal the pick and its
    // highlight stay.
    if (figures->DeleteFigureAsk(figure)) {
        ClearLine();
        RefreshHighlight(1);
    }
}

void CLineCmdBar::EditInDrawingBar()
{
    if (CVLBaseMainFrame* frame = Frame())
        frame->ShowDrawToolbar(1, nullptr, HeldFigure());
}

void CLineCmdBar::StoreDrawingLine()
{
    FigInfo* figure = HeldFigure();
    if (!figure || figure->source != kSourceDrawing)
        return;
    if (DXFCollectionVL* drawings = ViewServices::Get().GetDXFCollection())
        drawings->StoreLinePoints(figure);
}

// Shows the text fetched when the segment was picked, not a fresh one; a change to the figure
// appears here only after SetLine has run again.
void CLineCmdBar::ShowInfo()
{
    if (!m_pNode || m_InfoText.IsEmpty())
        return;
    // While inspection is on the figure's information goes to it instead.
    CInspectionServices& inspection = InspectionServices::Get();
    if (inspection.IsEnabled()) {
        inspection.ShowFigureInfo(HeldFigure(), m_InfoText);
        return;
    }
    CTextDlg dialog(GetParentFrame());
    dialog.ShowText(CString(CLoadStr(IDS_INFO_TITLE)), m_InfoText, 0, CString());
}
