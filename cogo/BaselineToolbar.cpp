#include "BaselineToolbar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CBaselineToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61039;

const CKWToolbar::BarButton kButtons[] = {
    {4091, 0, 61086},
    {4092, 0, 61087},
    {4093, 0, 61069},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CBaselineToolbar::CBaselineToolbar() = default;
CBaselineToolbar::~CBaselineToolbar() = default;

void CBaselineToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CBaselineToolbar::Start()
{
    SetStarted(1);
}

void CBaselineToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowBaselineToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
