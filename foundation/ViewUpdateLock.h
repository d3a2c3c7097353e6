// Suspends map redraws for a scope: long operations and modal dialogs hold
// one so that the map does not redraw under them, and the map is redrawn
// once when the guard ends.
//
// Construction saves the application's map-updates flag, clears it and
// clears the cancel flag. Destruction restores the saved flag and, when it
// was 1, a map view exists and the guard was not cancelled, updates the map
// view once (NDCView::Update with force). Nested guards redraw once, when
// the outer one ends: an inner one saves the cleared flag.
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

    // Tests of code that holds a guard, without a map view: this redraw
    // takes the map view's place while set (empty: the map view is used).
    static void SetMapRedraw(std::function<void()> redraw);
};
