#include "LineCmdBar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CLineCmdBar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61021;

const CKWToolbar::BarButton kButtons[] = {
    {3911, 2923, 61048},
    {3912, 2927, 61051},
    {3913, 3055, 61047},
    {3914, 0, 61049},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CLineCmdBar::CLineCmdBar() = default;
CLineCmdBar::~CLineCmdBar() = default;

void CLineCmdBar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CLineCmdBar::Start(Object* caller)
{
    m_pCaller = caller;
    SetStarted(1);
}

void CLineCmdBar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowLineCmdBar(0);
    else
        CKWToolbar::OnCloseTool();
}
