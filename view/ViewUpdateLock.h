// Suspends map redraws for a scope: long operations and modal dialogs hold
// one so that the map does not redraw under them, and the map is redrawn
// once when the guard ends.
//
// Construction saves the application's map-updates flag, clears it and
// clears the cancel flag. Destruction restores the saved flag and, when it
// was 1, a map scene exists and the guard was not cancelled, redraws the map
// once.
//
// The map scene and its redraw belong to the map view, which is not built
// yet: until then, whoever shows a map registers its redraw with
// SetMapRedraw; without one there is no scene and nothing is redrawn.
#pragma once

#include <functional>

class ViewUpdateLock {
public:
    ViewUpdateLock();
    ~ViewUpdateLock();
    ViewUpdateLock(const ViewUpdateLock&) = delete;
    ViewUpdateLock& operator=(const ViewUpdateLock&) = delete;

    // The map is not redrawn when the guard ends.
    void Cancel() { m_bCancel = 1; }

    int m_bSavedEnabled = 0;
    int m_bCancel = 0;

    // The map scene's redraw (empty: there is no scene).
    static void SetMapRedraw(std::function<void()> redraw);
};
