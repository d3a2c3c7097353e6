// Stand-ins for line and reference-line staking (see StakeDialogStandIns.h).
#include "StakeDialogStandIns.h"

#include "LoadStr.h"
#include "Prompt.h"

namespace stake_standins {

void TellNotAvailable(unsigned text)
{
    CPrompt prompt(CString(CLoadStr(IDS_NOT_AVAILABLE_TITLE)), nullptr, 4, 0);
    prompt.ShowSingleButton(CString(CLoadStr(text)), CString(), nullptr, 594, 628);
}

// Stand-in: line staking is not available yet.
int StakeLineWithDialog(StkManager& manager, FigInfo* figure, int mode)
{
    (void)manager;
    (void)figure;
    (void)mode;
    TellNotAvailable(IDS_LINE_STAKING);
    return 0;
}

// Stand-in: reference-line staking is not available yet.
void StakeByRefLine(StkManager& manager, Alignment* alignment, FigInfo* figure)
{
    (void)manager;
    (void)alignment;
    (void)figure;
    TellNotAvailable(IDS_REFLINE_STAKING);
}

} // namespace stake_standins
