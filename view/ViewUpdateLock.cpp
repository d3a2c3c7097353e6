/*
 * Holds the map's redraws back while a guard lives, by the application's shared flag. A nested
 * guard saves 0, so only the outermost, having saved 1, redraws: through the registered function,
 * else by the map view.
 */
#include "ViewUpdateLock.h"

#include "NDCView.h"
#include "VeltranoApp.h"

#include <utility>

namespace {
std::function<void()>& Redraw()
{
    static std::function<void()> redraw;
    return redraw;
}
} // namespace

void ViewUpdateLock::SetMapRedraw(std::function<void()> redraw)
{
    Redraw() = std::move(redraw);
}

ViewUpdateLock::ViewUpdateLock()
{
    if (CVeltranoApp* app = GetVeltranoApp()) {
        m_bSavedEnabled = app->m_MapUpdatesEnabled;
        app->m_MapUpdatesEnabled = 0;
    }
    m_bCancel = 0;
}

ViewUpdateLock::~ViewUpdateLock()
{
    CVeltranoApp* app = GetVeltranoApp();
    if (!app)
        return;
    // Restored first, so the redraw below runs with updates enabled.
    app->m_MapUpdatesEnabled = m_bSavedEnabled;
    if (m_bSavedEnabled != 1 || m_bCancel)
        return;
    if (Redraw())
        Redraw()();
    else if (NDCView* view = app->GetNDCView())
        view->Update(1);
}
