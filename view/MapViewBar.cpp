#include "MapViewBar.h"

#include "LoadStr.h"
#include "MainFrm.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CMapViewBar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61036;

const CKWToolbar::BarButton kButtons[] = {
    {4061, 516, 61080},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CMapViewBar::CMapViewBar() = default;
CMapViewBar::~CMapViewBar() = default;

void CMapViewBar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CMapViewBar::Start(CWnd* callingDialog)
{
    m_pCaller = callingDialog;
    SetStarted(1);
}

void CMapViewBar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        frame->ShowMapViewBar(0);
    else
        CKWToolbar::OnCloseTool();
}
