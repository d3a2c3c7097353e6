#include "TravIntersect.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CTravIntersect, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61023;

const CKWToolbar::BarButton kButtons[] = {
    {3931, 0, 61056},
    {3932, 0, 61057},
    {3933, 0, 61058},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CTravIntersect::CTravIntersect() = default;
CTravIntersect::~CTravIntersect() = default;

void CTravIntersect::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CTravIntersect::Start()
{
    SetStarted(1);
}

void CTravIntersect::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowTravIntersect(0);
    else
        CKWToolbar::OnCloseTool();
}
