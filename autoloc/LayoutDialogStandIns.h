// Stand-in: the pipe and wall layout dialogs of the auto-location
// subsystem. Until they are built, starting a pipe or a wall layout shows a
// notice that these layouts are not available yet and answers false; the
// pipe and wall runs themselves work on line data set by their callers.
#pragma once

#include "LoadStr.h"
#include "Prompt.h"

namespace autoloc_standin {

inline constexpr UINT kTextLayoutTitle = 70870;
inline constexpr UINT kTextLayoutMissing = 70871;

inline bool StartLineLayout()
{
    CPrompt prompt(CString(CLoadStr(kTextLayoutTitle)), nullptr, 4, 0);
    prompt.ShowSingleButton(CString(CLoadStr(kTextLayoutMissing)), L"", nullptr, 594, 628);
    return false;
}

} // namespace autoloc_standin
