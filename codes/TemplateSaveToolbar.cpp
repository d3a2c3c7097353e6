#include "TemplateSaveToolbar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CTemplateSaveToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61043;

const CKWToolbar::BarButton kButtons[] = {
    {4131, 0, 61077},
    {4132, 0, 61085},
    {4133, 594, 61092},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CTemplateSaveToolbar::CTemplateSaveToolbar() = default;
CTemplateSaveToolbar::~CTemplateSaveToolbar() = default;

void CTemplateSaveToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CTemplateSaveToolbar::Start()
{
    SetStarted(1);
}

void CTemplateSaveToolbar::Close(int)
{
    SetStarted(0);
}

void CTemplateSaveToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowTemplateSaveToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
