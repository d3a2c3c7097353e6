// Kills at a save's hand-over points, for the tests that a killed save
// leaves whole files: a forked child runs the save and stops itself before
// the n-th write of the program's file streams or before its n-th rename,
// tells the parent and is killed there (KillMidway.h). Include it in one
// file of a test program: it puts its own rename, renameat2 and pwrite in
// place of the system's for the whole program (they do what the system's do
// until a child is told to stop). Renames can also be made to fail, as on a
// failing disk.
#pragma once

#include "KillMidway.h"

#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace killat {

// Set in a child only: where it stops, tells the parent through told and
// waits to be killed.
inline int told = -1;
inline int stopAtWrite = -1;    // the file write (by count) it stops before
inline int stopAtRename = -1;   // the rename (by count) it stops before
inline int writes = 0;
inline int renames = 0;
inline bool failRenames = false;   // renames fail with EIO

inline bool StopAtRename()
{
    if (told >= 0 && stopAtRename >= 0 && renames++ == stopAtRename)
        TellAndAwaitKill(told);
    if (failRenames) {
        errno = EIO;
        return true;
    }
    return false;
}

struct Point {
    bool atRename;   // else before a write of a file stream
    int index;
};

// Runs the save in a child stopped at the point: true when it got there.
inline bool KillAt(const Point& point, const std::function<void()>& save)
{
    return RunChildAndKillWhenTold([&](int pipe) {
               told = pipe;
               writes = renames = 0;
               (point.atRename ? stopAtRename : stopAtWrite) = point.index;
               save();
           }) == KillMidwayResult::Killed;
}

inline void Reset()
{
    told = stopAtWrite = stopAtRename = -1;
    failRenames = false;
}

} // namespace killat

// The program's file streams write through here.
extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t at)
{
    if (killat::told >= 0 && killat::stopAtWrite >= 0 && killat::writes++ == killat::stopAtWrite)
        TellAndAwaitKill(killat::told);
    return static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, data, size, at));
}

// Every rename passes through here, and through the next for a rename that
// must not replace a file.
extern "C" int rename(const char* from, const char* to) noexcept
{
    return killat::StopAtRename() ? -1 : ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept
{
    return killat::StopAtRename() ? -1 : static_cast<int>(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}
