// Stand-in for the auto-locator's pipe data (see StakeBarStandIns.h).
#include "StakeBarStandIns.h"

namespace stake_standins {

// Least form: no pipe data.
int GetPipeOffsets(const Pnt& position, double* horizontal, double* vertical)
{
    (void)position;
    (void)horizontal;
    (void)vertical;
    return 0;
}

} // namespace stake_standins
