// Test support: the texts that painting cut short with an ellipsis (the
// ellipsis formats of DrawText), so that a screen test can tell that every
// caption fits its place.
#pragma once

#include <string>
#include <vector>

namespace vl::ui::test {
// Starts (or stops) noting cut texts; starting forgets those noted before.
void RecordCutTexts(bool on);
// The texts cut since recording started, each as it was given.
const std::vector<std::wstring>& CutTexts();
} // namespace vl::ui::test
