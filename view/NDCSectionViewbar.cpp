#include "NDCSectionViewbar.h"

#include "LoadStr.h"
#include "MainFrm.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CNDCSectionViewbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61037;

const CKWToolbar::BarButton kButtons[] = {
    {4071, 516, 61081},
    {4072, 2653, 61082},
    {4073, 683, 61083},
    {4074, 0, 61084},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CNDCSectionViewbar::CNDCSectionViewbar() = default;
CNDCSectionViewbar::~CNDCSectionViewbar() = default;

void CNDCSectionViewbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

int CNDCSectionViewbar::Start()
{
    SetStarted(GetSafeHwnd() ? 1 : 0);
    return IsStarted();
}

void CNDCSectionViewbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        frame->ShowSectionViewBar(0);
    else
        CKWToolbar::OnCloseTool();
}
