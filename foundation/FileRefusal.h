// Telling the surveyor that a file was refused at one of the input limits
// (InputLimits.h): which file, and which limit it went past.
#pragma once

#include "InputLimits.h"
#include "WinString.h"

#include <cstddef>

namespace vl::limits {

// "<file> was not read: a line is longer than 65,536 characters ..."; the
// limit in bytes, characters or entries as the refusal counts them (a file
// size is shown in MB).
CString RefusalText(Refusal why, LPCTSTR path, std::size_t limit);
// Shows the text in a message with one OK button.
void ShowRefusal(Refusal why, LPCTSTR path, std::size_t limit);
// Shows a message of the caller's own under the same title, for a file that
// reads but holds nothing it should.
void ShowFileNotRead(const CString& message);

} // namespace vl::limits
