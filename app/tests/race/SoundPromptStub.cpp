// The recorder's error notices, recorded instead of shown: the race tests
// run the recorder without windows (and so under ThreadSanitizer without an
// instrumented Qt).
#include "Sound.h"

#include "SoundPromptStub.h"

#include <mutex>

namespace {
std::mutex g_lock;
std::vector<UINT> g_shown;
} // namespace

void CSound::ShowFailure(UINT titleId, const CString&)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_shown.push_back(titleId);
}

std::vector<UINT> vl::test::SoundFailuresShown()
{
    std::lock_guard<std::mutex> g(g_lock);
    return g_shown;
}
