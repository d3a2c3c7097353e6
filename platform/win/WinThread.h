// Threads with Windows names and meanings.
//
// CreateThread returns a waitable HANDLE that becomes signalled once the
// thread has ended: its function returned, its thread-local objects were
// destroyed and the operating system thread is gone, so that whatever the
// thread used may be freed then. WaitForSingleObject(thread, ms) is the timed
// join. A thread never waits for its own handle (it would wait for ever).
// Closing the handle never stops the thread, and there is no way to kill one:
// a thread is asked to stop (an event) and waited for with a time-out.
//
// Priorities use the handheld's scale: THREAD_PRIORITY_TIME_CRITICAL (0) is the
// most urgent, THREAD_PRIORITY_NORMAL is 3 and THREAD_PRIORITY_IDLE (7) the
// least. The program's own levels 1 (highest) .. 5 (lowest), 3 normal, are the
// same numbers, so level n is THREAD_PRIORITY value n. A priority is always
// recorded (GetThreadPriority returns it) and applied as the thread's nice
// value relative to the process's: lowering always works; raising above the
// process's own nice needs privileges Linux rarely grants, and that failure is
// ignored.
//
// An exception escaping a thread function ends the process, as an unhandled
// exception did on the device.
//
// The stack size argument is ignored: the host's default stack is larger than
// anything the program asks for.
//
// Threads still running at process exit: they are not joined. They keep
// running while the process winds down (this layer's own state is never
// destroyed, so handles, events and the registry stay usable to them) and the
// operating system ends them with the process, without running any more of
// their code. Owners stop their threads before exit; a thread that ignored
// its stop request is simply lost with the process, as on the device.
#pragma once

#include "WinSync.h"

#include <cstddef>
#include <functional>

using LPTHREAD_START_ROUTINE = DWORD (*)(void*);

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
inline constexpr DWORD STILL_ACTIVE = 259;

inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 0;
inline constexpr int THREAD_PRIORITY_HIGHEST = 1;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 2;
inline constexpr int THREAD_PRIORITY_NORMAL = 3;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = 4;
inline constexpr int THREAD_PRIORITY_LOWEST = 5;
inline constexpr int THREAD_PRIORITY_ABOVE_IDLE = 6;
inline constexpr int THREAD_PRIORITY_IDLE = 7;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// Starts fn(param) on a new thread. With CREATE_SUSPENDED it waits for
// ResumeThread before calling fn. *id (optional) receives the thread's id,
// the value GetCurrentThreadId() returns on it.
HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE fn, void* param,
                    DWORD flags, DWORD* id);

// Returns the previous suspend count (0 when it was running), or 0xFFFFFFFF.
DWORD ResumeThread(HANDLE thread);

// STILL_ACTIVE until the thread has ended, then the value its function
// returned.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

DWORD GetCurrentThreadId();

// A pseudo handle meaning "the calling thread" (priority calls only; it is
// not closed and not waitable).
HANDLE GetCurrentThread();

// Values 0..7 (THREAD_PRIORITY_*); others fail with ERROR_INVALID_PARAMETER.
BOOL SetThreadPriority(HANDLE thread, int priority);
// The recorded priority, or THREAD_PRIORITY_ERROR_RETURN.
int GetThreadPriority(HANDLE thread);

namespace vl::thread {

// The program's priority levels.
inline constexpr int kHighest = 1;
inline constexpr int kNormal = 3;
inline constexpr int kLowest = 5;

// Starts fn on a new thread at `level` (1..5; clamped). Same handle as
// CreateThread: waitable, exit code from fn's result.
HANDLE Start(std::function<DWORD()> fn, int level = kNormal, DWORD* id = nullptr);

// Sets a thread's level (clamped to 1..5).
BOOL SetLevel(HANDLE thread, int level);
// The thread's level: its priority mapped into 1..5; 0 for a bad handle.
int GetLevel(HANDLE thread);

} // namespace vl::thread
