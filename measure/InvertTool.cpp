#include "InvertTool.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CInvertTool, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61030;

const CKWToolbar::BarButton kButtons[] = {
    {4001, 0, 61069},
    {4002, 665, 61052},
    {4003, 594, 61053},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CInvertTool::CInvertTool() = default;
CInvertTool::~CInvertTool() = default;

void CInvertTool::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CInvertTool::Start()
{
    SetStarted(1);
}

void CInvertTool::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowInvertTool(0);
    else
        CKWToolbar::OnCloseTool();
}
