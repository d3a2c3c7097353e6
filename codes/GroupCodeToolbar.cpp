#include "GroupCodeToolbar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CGroupCodeToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61046;

const CKWToolbar::BarButton kButtons[] = {
    {4161, 516, 61098},
    {4162, 2653, 61054},
    {4163, 0, 61099},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CGroupCodeToolbar::CGroupCodeToolbar() = default;
CGroupCodeToolbar::~CGroupCodeToolbar() = default;

void CGroupCodeToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CGroupCodeToolbar::Start()
{
    SetStarted(1);
}

void CGroupCodeToolbar::Close()
{
    SetStarted(0);
}

void CGroupCodeToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowGroupCodeToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
