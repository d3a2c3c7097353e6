// CPU seconds (user and system) of this process, and of its finished
// children: the work done, whatever else the machine runs meanwhile.
#pragma once

#include <ctime>
#include <string>

#include <sched.h>
#include <sys/resource.h>

inline double OwnCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double ChildrenCpu()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// CPU seconds this process spends in work().
template <class Work> double OwnCpuSeconds(Work&& work)
{
    const double start = OwnCpu();
    work();
    return OwnCpu() - start;
}

// CPU seconds of the children work() starts and waits for (a reference tool
// run through std::system).
template <class Work> double ChildrenCpuSeconds(Work&& work)
{
    const double start = ChildrenCpu();
    work();
    return ChildrenCpu() - start;
}

// The caller's core: the first core of this process's affinity (the one
// `taskset -c N` gave, or the first it may run on).
inline int CallerCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int core = 0; core < CPU_SETSIZE; ++core)
            if (CPU_ISSET(core, &set))
                return core;
    return 0;
}

// Keeps this process on the caller's core, where OnCallerCore runs the
// reference tools: both then run alike, and their CPU times compare.
inline void RunOnCallerCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(CallerCore(), &set);
    sched_setaffinity(0, sizeof set, &set);
}

// A shell command run on the caller's core.
inline std::string OnCallerCore(const std::string& command)
{
    return "taskset -c " + std::to_string(CallerCore()) + " " + command;
}
