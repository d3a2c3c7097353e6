#include "ResectionToolbar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CResectionToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61041;

const CKWToolbar::BarButton kButtons[] = {
    {4111, 0, 61069},
    {4112, 665, 61052},
    {4113, 0, 61058},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CResectionToolbar::CResectionToolbar() = default;
CResectionToolbar::~CResectionToolbar() = default;

void CResectionToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CResectionToolbar::Start()
{
    SetStarted(1);
}

void CResectionToolbar::Close(int)
{
    SetStarted(0);
}

void CResectionToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowResectionToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
