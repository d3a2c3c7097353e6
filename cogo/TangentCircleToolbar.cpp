#include "TangentCircleToolbar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CTangentCircleToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61024;

const CKWToolbar::BarButton kButtons[] = {
    {3941, 0, 61059},
    {3942, 0, 61060},
    {3943, 0, 61061},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CTangentCircleToolbar::CTangentCircleToolbar() = default;
CTangentCircleToolbar::~CTangentCircleToolbar() = default;

void CTangentCircleToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CTangentCircleToolbar::Start()
{
    SetStarted(1);
}

void CTangentCircleToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowTangentCircleToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
