/*
 * Links point storing to the engine, which is looked up afresh on each call, so no pointer
 * outlives a change of project.
 */
#include "GroupCodeShots.h"

#include "GroupCodeEngine.h"
#include "GroupCodeToolbar.h"
#include "TopoServices.h"

CGroupCodeEngine* ActiveGroupCodeEngine()
{
    CGroupCodeEngine* engine = TopoServices::Get().GetGroupCodeEngine();
    return engine && engine->m_Active ? engine : nullptr;
}

int GroupCodeDescription(CString& description)
{
    CGroupCodeEngine* engine = ActiveGroupCodeEngine();
    if (!engine)
        return 0;
    engine->GetCurrentCode(description);
    return 1;
}

void GroupCodePointStored(int figure)
{
    CGroupCodeEngine* engine = ActiveGroupCodeEngine();
    if (!engine)
        return;
    // The figure must be set before OnPointStored runs, and the scroll position before the buttons
    // are drawn from it.
    engine->m_PendingFigure = figure;
    engine->OnPointStored();
    if (CGroupCodeToolbar* bar = TopoServices::Get().GetGroupCodeToolbar()) {
        bar->UpdateScrollPosition();
        bar->UpdateButtons();
        bar->ShowPanelIfEnabled();
    }
}
