// Runs work in a forked child that is killed with SIGKILL at a known point:
// the work tells the parent through a pipe when it reaches the point and
// waits there; the parent then kills it. For tests that a kill in the middle
// of a write leaves the files whole.
#pragma once

#include <csignal>
#include <cstdio>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

enum class KillMidwayResult { Killed, ChildFailed, NoChild };

// In the child: tells the parent through `told` that the point is reached,
// and waits to be killed.
[[noreturn]] inline void TellAndAwaitKill(int told)
{
    const char stopped = 1;
    if (::write(told, &stopped, 1) != 1)
        ::_exit(2);
    for (;;)
        ::pause();
}

// Killed: the child's work called TellAndAwaitKill with the descriptor it
// was given and was killed there. Work that returns ends the child
// (ChildFailed).
inline KillMidwayResult RunChildAndKillWhenTold(const std::function<void(int told)>& work)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return KillMidwayResult::NoChild;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return KillMidwayResult::NoChild;
    }
    if (child == 0) {
        ::close(ready[0]);
        work(ready[1]);
        ::_exit(1);
    }
    ::close(ready[1]);
    char stopped = 0;
    const bool told = ::read(ready[0], &stopped, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return KillMidwayResult::NoChild;
    return told && WIFSIGNALED(status) ? KillMidwayResult::Killed : KillMidwayResult::ChildFailed;
}

// The child runs step(0), step(1), ... and is killed before step(killedAt).
// A step that returns false ends the child (ChildFailed).
inline KillMidwayResult RunChildAndKillAt(int killedAt, const std::function<bool(int)>& step)
{
    return RunChildAndKillWhenTold([&](int told) {
        for (int i = 0;; ++i) {
            if (i == killedAt)
                TellAndAwaitKill(told);
            if (!step(i))
                return;
        }
    });
}
