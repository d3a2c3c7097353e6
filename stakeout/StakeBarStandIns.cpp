// Stand-ins for the stake bar's later screens (see StakeBarStandIns.h).
#include "StakeBarStandIns.h"

#include "StakeServices.h"

namespace stake_standins {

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
