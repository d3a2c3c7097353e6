#pragma once

#include "WinTypes.h"

#include <vector>

namespace vl::test {
// Title texts of the error notices the recorder has shown so far.
std::vector<UINT> SoundFailuresShown();
} // namespace vl::test
