#include "ScenePainter.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex& PainterMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<ScenePainter*>& Painters()
{
    static std::vector<ScenePainter*> painters;
    return painters;
}

} // namespace

void RegisterScenePainter(ScenePainter* painter)
{
    if (!painter)
        return;
    std::lock_guard<std::mutex> lock(PainterMutex());
    std::vector<ScenePainter*>& painters = Painters();
    if (std::find(painters.begin(), painters.end(), painter) == painters.end())
        painters.push_back(painter);
}

void UnregisterScenePainter(ScenePainter* painter)
{
    std::lock_guard<std::mutex> lock(PainterMutex());
    std::vector<ScenePainter*>& painters = Painters();
    painters.erase(std::remove(painters.begin(), painters.end(), painter), painters.end());
}

void PaintRegisteredPainters(NDCView& view, CDC& dc)
{
    // A copy, so that a painter may register or take out painters while it
    // paints without the list changing under the loop.
    std::vector<ScenePainter*> painters;
    {
        std::lock_guard<std::mutex> lock(PainterMutex());
        painters = Painters();
    }
    for (ScenePainter* painter : painters)
        painter->Paint(view, dc);
}
