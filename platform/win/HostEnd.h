// What a host (the program's main, the test main, a benchmark's main) does
// before it returns, gathered from the layers that need it: the window layer
// ends every window still open. A window left to the destructor of a static
// would otherwise end after the window layer's per-thread state is gone
// (the main thread's thread_local objects are destroyed when main returns,
// before the destructors of statics run). The test main also ends the
// windows a test leaves, so the next test starts without them.
#pragma once

namespace vl::host {

// Adds a step (once; adding it again does nothing). Steps run in the
// reverse order of adding, on the thread that calls End.
void AddEndStep(void (*step)());

// Runs the steps added so far; they stay added, for the next End.
void End();

} // namespace vl::host
