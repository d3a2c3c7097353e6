#include "AreaToolbar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CAreaToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61038;

const CKWToolbar::BarButton kButtons[] = {
    {4081, 2799, 61071},
    {4082, 0, 61085},
    {4083, 0, 61076},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CAreaToolbar::CAreaToolbar() = default;
CAreaToolbar::~CAreaToolbar() = default;

void CAreaToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CAreaToolbar::Start()
{
    SetStarted(1);
}

void CAreaToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowAreaToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
