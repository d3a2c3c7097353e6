#include "LineCmdBar.h"

#include "DXFObject.h"
#include "Figures.h"
#include "LoadStr.h"
#include "NDCView.h"
#include "ProjectFigures.h"
#include "TextDlg.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CLineCmdBar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61021;
constexpr UINT IDS_INFO_LABEL = 69300;

const CKWToolbar::BarButton kButtons[] = {
    {3911, 2923, 61048},
    {3912, 2927, 61051},
    {3913, 3055, 61047},
    {3914, 0, 61049},
    {CLineCmdBar::ID_INFO, 2741, IDS_INFO_LABEL},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

CString FormatText(UINT id, const CString& a, const CString& b, const CString& c = CString(),
                   const CString& d = CString())
{
    CString text;
    text.Format(CString(CLoadStr(id)), a.GetString(), b.GetString(), c.GetString(), d.GetString());
    return text;
}

} // namespace

CLineCmdBar::CLineCmdBar() = default;
CLineCmdBar::~CLineCmdBar() = default;

void CLineCmdBar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
    UpdateButtons();
}

void CLineCmdBar::Start(Object* caller)
{
    m_pCaller = caller;
    if (CFigures* figures = ProjectFigures())
        SetLine(figures->GetEditNode());
    SetStarted(1);
    UpdateButtons();
}

void CLineCmdBar::SetLine(SegmentPnt* node)
{
    if (!node || !node->next)
        return;
    m_pNode = node;
    const FigInfo* figure = node->owner;
    const SegmentPnt* next = node->next;
    const CString name = CFigures::GetFigureDisplayName(figure);
    const CString id = node->point.GetIdTxt(), nextId = next->point.GetIdTxt();
    const CString afterId = next->next ? next->next->point.GetIdTxt() : CString();
    switch (next->nodeKind) {
    case 3:
        m_TitleText = next->next ? FormatText(IDS_ARC_POINT, name, id, nextId, afterId)
                                 : FormatText(IDS_ARC_POINT_OPEN, name, id, nextId);
        break;
    case 1:
    case 2:
        m_TitleText = next->next ? FormatText(IDS_ARC_CENTRE, name, id, nextId, afterId)
                                 : FormatText(IDS_ARC_CENTRE_OPEN, name, id, nextId);
        break;
    default:
        m_TitleText = FormatText(IDS_SEGMENT, name, id, nextId);
        break;
    }
    CVLBaseApp* app = GetVLBaseApp();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->SetHudText(m_TitleText, 0);
    // The picked segment's figure is the highlighted one.
    if (CFigures* figures = ProjectFigures())
        figures->DrawActiveFigure(node);
    m_InfoText = CFigures::GetFigureInfoText(node);
    UpdateButtons();
    RequestLayout();
}

SegmentPnt* CLineCmdBar::GetLine() const
{
    // The node is the figures' edit node; once the figures let it go (its
    // point or figure deleted) the bar holds nothing.
    CFigures* figures = ProjectFigures();
    return figures && m_pNode && figures->GetEditNode() == m_pNode ? m_pNode : nullptr;
}

void CLineCmdBar::UpdateButtons()
{
    if (CWnd* info = GetSafeHwnd() ? GetDlgItem(static_cast<int>(ID_INFO)) : nullptr)
        info->EnableWindow(GetLine() && !m_InfoText.IsEmpty());
}

void CLineCmdBar::ShowInfo()
{
    if (!GetLine() || m_InfoText.IsEmpty())
        return;
    CTextDlg dialog(GetParentFrame());
    dialog.ShowText(CString(CLoadStr(IDS_INFO_TITLE)), m_InfoText, 0, CString());
}

BOOL CLineCmdBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (lParam != 0 && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == ID_INFO) {
        m_LastCommand = ID_INFO;
        ShowInfo();
        return TRUE;
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

void CLineCmdBar::OnCloseTool()
{
    CFigures* figures = ProjectFigures();
    // The current figure keeps its highlight; another picked one loses it.
    SegmentPnt* held = GetLine();
    if (figures && (!held || held->owner != figures->GetCurrentFigure()))
        figures->DrawActiveFigure(nullptr);
    m_pNode = nullptr;
    m_InfoText.Empty();
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowLineCmdBar(0);
    else
        CKWToolbar::OnCloseTool();
}
