#include "OffsetToolbar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(COffsetToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61028;

const CKWToolbar::BarButton kButtons[] = {
    {3981, 2927, 61050},
    {3982, 594, 61053},
    {3983, 3055, 61047},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

COffsetToolbar::COffsetToolbar() = default;
COffsetToolbar::~COffsetToolbar() = default;

void COffsetToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void COffsetToolbar::Start(FigureRecord* figure, Object* alignment, CgPoint* point)
{
    m_pFigure = figure;
    m_pAlignment = alignment;
    m_pPoint = point;
    SetStarted(1);
}

void COffsetToolbar::Close(int)
{
    m_pFigure = nullptr;
    m_pAlignment = nullptr;
    m_pPoint = nullptr;
    SetStarted(0);
}

void COffsetToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowOffsetToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
