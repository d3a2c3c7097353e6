#include "RoadTool.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CRoadTool, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61045;

const CKWToolbar::BarButton kButtons[] = {
    {4151, 0, 61096},
    {4152, 0, 61097},
    {4153, 3055, 61047},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CRoadTool::CRoadTool() = default;
CRoadTool::~CRoadTool() = default;

void CRoadTool::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CRoadTool::Start()
{
    SetStarted(1);
}

void CRoadTool::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowRoadTool(0);
    else
        CKWToolbar::OnCloseTool();
}
