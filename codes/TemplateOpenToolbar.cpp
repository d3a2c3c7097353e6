#include "TemplateOpenToolbar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CTemplateOpenToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61044;

const CKWToolbar::BarButton kButtons[] = {
    {4141, 0, 61093},
    {4142, 0, 61094},
    {4143, 0, 61095},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CTemplateOpenToolbar::CTemplateOpenToolbar() = default;
CTemplateOpenToolbar::~CTemplateOpenToolbar() = default;

void CTemplateOpenToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

int CTemplateOpenToolbar::Start()
{
    SetStarted(GetSafeHwnd() ? 1 : 0);
    return IsStarted();
}

void CTemplateOpenToolbar::Close(int)
{
    SetStarted(0);
}

void CTemplateOpenToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowTemplateOpenToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
