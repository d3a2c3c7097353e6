#include "SurfaceToolbar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CSurfaceToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61040;

const CKWToolbar::BarButton kButtons[] = {
    {4101, 3035, 61088},
    {4102, 0, 61089},
    {4103, 0, 61090},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CSurfaceToolbar::CSurfaceToolbar() = default;
CSurfaceToolbar::~CSurfaceToolbar() = default;

void CSurfaceToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CSurfaceToolbar::Start()
{
    SetStarted(1);
}

void CSurfaceToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowSurfaceToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
