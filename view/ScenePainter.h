// What the map view paints over the scene after each redraw, beside its own
// overlays: a subsystem above the view (the project's point labels, for one)
// registers a painter, and every map view calls the registered painters, in
// the order they were registered, with itself and the device context of the
// redraw. Painters are registered at start-up and live for the run (tests
// take theirs out again).
#pragma once

class CDC;
class NDCView;

class ScenePainter {
public:
    ScenePainter() = default;
    ScenePainter(const ScenePainter&) = delete;
    ScenePainter& operator=(const ScenePainter&) = delete;
    virtual ~ScenePainter() = default;

    virtual void Paint(NDCView& view, CDC& dc) = 0;
};

// Adds a painter (not owned) for every map view; one already registered is
// not added twice.
void RegisterScenePainter(ScenePainter* painter);
// Takes a painter out; nothing happens for one that is not registered.
void UnregisterScenePainter(ScenePainter* painter);
// Calls the registered painters with the view and the redraw's context.
void PaintRegisteredPainters(NDCView& view, CDC& dc);
