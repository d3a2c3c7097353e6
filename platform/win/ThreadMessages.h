// Thread message queues with Windows names and meanings, for threads that
// have no window: PostThreadMessage puts a message into a thread's queue,
// MsgWaitForMultipleObjects waits for handles or for a message, and
// PeekThreadMessage takes one out.
//
// Every thread has a queue, made on first use (a post to it or a wait on it)
// and dropped when a thread started by this layer ends; messages still in it
// are discarded. A wait reports a message while the queue holds any, so the
// caller takes what it wants with PeekThreadMessage and must take every kind
// that is posted to it (or the wait returns at once, again and again).
// The user-interface thread keeps its own message loop (platform/ui); these
// queues are for worker threads.
#pragma once

#include "WinSync.h"

// Wake masks (any of them: a message in the queue wakes the wait).
inline constexpr DWORD QS_POSTMESSAGE = 0x0008;
inline constexpr DWORD QS_ALLPOSTMESSAGE = 0x0100;
inline constexpr DWORD QS_ALLINPUT = 0x04FF;

struct THREADMSG {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Posts to the queue of thread threadId (any id: the queue is made when
// missing). FALSE with ERROR_INVALID_PARAMETER for id 0.
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);

// Waits for one of the handles (waitAll FALSE only) or for a message in the
// calling thread's queue. WAIT_OBJECT_0 + i for handle i, WAIT_OBJECT_0 +
// count when a message is waiting, WAIT_TIMEOUT, or WAIT_FAILED (bad handle,
// waitAll TRUE, no wake mask).
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);

// Removes the oldest message numbered `message` (0: the oldest of any number)
// from the calling thread's queue into *out. FALSE when there is none.
BOOL PeekThreadMessage(THREADMSG* out, UINT message);

namespace vl::threadmsg {
// Drops a thread's queue and its messages (a thread ending).
void Discard(DWORD threadId);
} // namespace vl::threadmsg
