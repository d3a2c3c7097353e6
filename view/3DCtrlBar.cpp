/*
 * Fills the tool bar with its prompt and buttons when the bar is created, and passes its close
 * button on to the main frame.
 */
#include "3DCtrlBar.h"

#include "LoadStr.h"
#include "MainFrm.h"

#include <iterator>

IMPLEMENT_DYNAMIC(C3DCtrlBar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61029;

const CKWToolbar::BarButton kButtons[] = {
    {3991, 716, 61065},
    {3992, 3458, 61066},
    {3993, 690, 61067},
    {3994, 0, 61068},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

C3DCtrlBar::C3DCtrlBar() = default;
C3DCtrlBar::~C3DCtrlBar() = default;

void C3DCtrlBar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void C3DCtrlBar::Start()
{
    SetStarted(1);
}

void C3DCtrlBar::OnCloseTool()
{
    // The cast yields null when the parent frame is no CMainFrame; the base class then does the
    // closing.
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        frame->Show3DViewBar(0);
    else
        CKWToolbar::OnCloseTool();
}
