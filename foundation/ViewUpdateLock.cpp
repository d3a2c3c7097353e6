#include "ViewUpdateLock.h"

#include "VLBaseApp.h"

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
    if (CVLBaseApp* app = GetVLBaseApp()) {
        m_bSavedEnabled = app->GetMapUpdatesEnabled();
        app->SetMapUpdatesEnabled(0);
    }
    m_bCancel = 0;
}

ViewUpdateLock::~ViewUpdateLock()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app)
        return;
    app->SetMapUpdatesEnabled(m_bSavedEnabled);
    if (m_bSavedEnabled != 1 || m_bCancel)
        return;
    if (Redraw())
        Redraw()();
    else
        app->UpdateMapView(1);
}
