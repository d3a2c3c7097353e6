/*
 * Shows the map selection bar from a fixed table of buttons and keeps the point it was started on
 * for later queries.
 */
#include "MapToolbar.h"

#include "LoadStr.h"
#include "MainFrm.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CMapToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61034;

const CKWToolbar::BarButton kButtons[] = {
    {4041, 0, 61069},
    {4042, 0, 61050},
    {4043, 0, 61077},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CMapToolbar::CMapToolbar() = default;
CMapToolbar::~CMapToolbar() = default;

void CMapToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CMapToolbar::Start(CgPoint* point)
{
    m_pPoint = point;
    SetStarted(1);
}

void CMapToolbar::OnCloseTool()
{
    // Under another kind of parent frame there is no show operation to call, so the base class
    // closes the bar.
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        frame->ShowMapSelectToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
