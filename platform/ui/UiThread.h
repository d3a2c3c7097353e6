// Work handed to the user-interface thread from any other thread.
#pragma once

#include <functional>

namespace vl::ui {

// True on the user-interface thread.
bool IsUiThread();
// Runs fn on the user-interface thread after what is queued there (from any
// thread); false when there is no application to run it.
bool PostToUiThread(std::function<void()> fn);

} // namespace vl::ui
