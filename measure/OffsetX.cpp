#include "OffsetX.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(COffsetX, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61027;

const CKWToolbar::BarButton kButtons[] = {
    {3971, 0, 61063},
    {3972, 0, 61064},
    {3973, 594, 61053},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

COffsetX::COffsetX() = default;
COffsetX::~COffsetX() = default;

void COffsetX::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void COffsetX::Start()
{
    SetStarted(1);
}

void COffsetX::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowOffsetIntersection(0);
    else
        CKWToolbar::OnCloseTool();
}
