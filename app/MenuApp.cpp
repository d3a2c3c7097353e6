#include "MenuApp.h"

#include "VeltranoApp.h"
#include "ViewUpdateLock.h"

namespace {
constexpr int kHomePage = 0;
} // namespace

void CMenuApp::Resume()
{
    m_Running = 1;
    RunLoop();
}

int CMenuApp::ShowHome()
{
    m_Pages.clear();
    m_Pages.push_back(kHomePage);
    m_Running = 1;
    RunLoop();
    return 0;
}

void CMenuApp::RunLoop()
{
    // No map redraws while pages come and go; one redraw at the end.
    ViewUpdateLock lock;
    for (;;) {
        CVeltranoApp* app = GetVeltranoApp();
        if (m_Pages.empty() || !app || !app->IsProjectOpen() || m_Running == 0 || m_Suspend == 1)
            break;
        ++m_Passes;
        if (!ShowPage(GetTopPage()))
            break;
    }
}

int CMenuApp::ShowPage(int)
{
    return 0;
}
