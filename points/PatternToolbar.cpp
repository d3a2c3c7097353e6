#include "PatternToolbar.h"

#include "LoadStr.h"
#include "MainFrm.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CPatternToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61032;

const CKWToolbar::BarButton kButtons[] = {
    {4021, 2942, 61072},
    {4022, 0, 61073},
    {4023, 594, 61053},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CPatternToolbar::CPatternToolbar() = default;
CPatternToolbar::~CPatternToolbar() = default;

void CPatternToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CPatternToolbar::Start(LPCTSTR patternName)
{
    m_PatternName = patternName ? patternName : L"";
    SetStarted(1);
}

void CPatternToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        frame->ShowPatternToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
