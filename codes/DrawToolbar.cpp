/*
 * Sets up the drawing bar's buttons and remembers, between Start and Close, the point and figure
 * it starts from.
 */
#include "DrawToolbar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CDrawToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61031;

const CKWToolbar::BarButton kButtons[] = {
    {4011, 392, 61050},
    {4012, 389, 61070},
    {4013, 2799, 61071},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CDrawToolbar::CDrawToolbar() = default;
CDrawToolbar::~CDrawToolbar() = default;

void CDrawToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CDrawToolbar::Start(CgPoint* point, Object* figure)
{
    m_pPoint = point;
    m_pFigure = figure;
    SetStarted(1);
}

void CDrawToolbar::Close(int)
{
    // Both objects are only borrowed, so they are forgotten here and not deleted.
    m_pPoint = nullptr;
    m_pFigure = nullptr;
    SetStarted(0);
}

void CDrawToolbar::OnCloseTool()
{
    // The cast also gives null without a parent frame, and the base class then handles the button.
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowDrawToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
