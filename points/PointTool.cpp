#include "PointTool.h"

#include "CgPoint.h"
#include "LoadStr.h"
#include "MainFrm.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CPointTool, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61020;
// Map picks reach a receiver as (kPickCode, thing, extra, kind).
constexpr int kPickCode = 2382;
constexpr int kPickPoint = 2;
constexpr int kPickFigure = 3;
constexpr int kPickObject = 10;

const CKWToolbar::BarButton kButtons[] = {
    {3901, 3055, 61047},
    {3902, 2923, 61048},
    {3903, 0, 61049},
    {3904, 0, 61050},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CPointTool::CPointTool() = default;
CPointTool::~CPointTool() = default;

void CPointTool::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CPointTool::Start(CgPoint* point, Object* source)
{
    m_pPoint = point;
    m_pSource = source;
    SetStarted(1);
    if (point)
        SetPrompt(CLoadStr(IDS_PROMPT) + L" (" + point->getName() + L")");
}

int CPointTool::Notify(int code, void* thing, void*, int kind)
{
    // A point picked in the map while the tool is open becomes its point.
    if (code == kPickCode && kind == kPickPoint && thing) {
        m_pPoint = static_cast<CgPoint*>(thing);
        return 1;
    }
    return 0;
}

void CPointTool::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        frame->ShowPointTool(0);
    else
        CKWToolbar::OnCloseTool();
}
