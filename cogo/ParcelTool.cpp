#include "ParcelTool.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CParcelTool, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61035;

const CKWToolbar::BarButton kButtons[] = {
    {4051, 0, 61078},
    {4052, 2799, 61071},
    {4053, 0, 61079},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CParcelTool::CParcelTool() = default;
CParcelTool::~CParcelTool() = default;

void CParcelTool::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CParcelTool::Start(Object* object)
{
    m_pObject = object;
    SetStarted(1);
}

void CParcelTool::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowParcelTool(0);
    else
        CKWToolbar::OnCloseTool();
}
