#include "STKSelectedAreaToolbar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CSTKSelectedAreaToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61043;

const CKWToolbar::BarButton kButtons[] = {
    {4131, 0, 61077},
    {4132, 0, 61085},
    {4133, 594, 61092},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CSTKSelectedAreaToolbar::CSTKSelectedAreaToolbar() = default;
CSTKSelectedAreaToolbar::~CSTKSelectedAreaToolbar() = default;

void CSTKSelectedAreaToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CSTKSelectedAreaToolbar::Close(int)
{
    m_pCallback = nullptr;
    SetStarted(0);
}

void CSTKSelectedAreaToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowSelectedAreaToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
