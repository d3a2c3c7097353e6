// Stand-ins for the stake bar's later screens (see StakeBarStandIns.h).
#include "StakeBarStandIns.h"

#include "StakeServices.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

namespace stake_standins {

namespace {
// The frame's command that sets the menu system running again.
constexpr UINT kResumeMenuCommand = 2589;
} // namespace

// Stand-in: storing comes with the stake results.
int IsStoreAvailable() { return 0; }

// Stand-in: the stake bar closes to the menu.
void CloseStakeBar()
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (!frame)
        return;
    frame->ShowStakeBar(0);
    if (frame->GetSafeHwnd())
        frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
}

// Stand-in: the staking information dialog agrees at once.
int RunStakingInfoDialog(int canTurn, int* turn)
{
    if (turn)
        *turn = canTurn ? 1 : 0;
    return 1;
}

// Stand-in: the stake points dialog is skipped.
int ShowStakePointsDialog(const Pnt& point) { return StakeServices::Get().ShowPointStakeBar(point); }

int StakePointsDialogHasOffset() { return 0; }

// Least form: no pipe data.
int GetPipeOffsets(const Pnt& position, double* horizontal, double* vertical)
{
    (void)position;
    (void)horizontal;
    (void)vertical;
    return 0;
}

} // namespace stake_standins
