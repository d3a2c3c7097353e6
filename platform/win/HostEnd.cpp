/*
 * Keeps a process-wide list of end functions under one mutex, each at most once, and runs it from
 * the back.
 */
#include "HostEnd.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace vl::host {
namespace {

std::mutex g_lock;

std::vector<void (*)()>& Steps()
{
    static auto* steps = new std::vector<void (*)()>;   // usable from any destructor
    return *steps;
}

} // namespace

void AddEndStep(void (*step)())
{
    std::lock_guard<std::mutex> lock(g_lock);
    std::vector<void (*)()>& steps = Steps();
    if (step && std::find(steps.begin(), steps.end(), step) == steps.end())
        steps.push_back(step);
}

void End()
{
    // A copy, so that the steps run with g_lock free: a step that calls AddEndStep would otherwise
    // deadlock.
    std::vector<void (*)()> steps;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        steps = Steps();
    }
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        (*it)();
}

} // namespace vl::host
