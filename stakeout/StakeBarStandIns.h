// Stand-ins for what staking reaches that later work brings: the stake
// points dialog and the auto-locator's pipe data. Each is marked so and does the least that lets point staking run
// from its start to the guidance.
#pragma once

class Pnt;

namespace stake_standins {

// The stake points dialog is skipped: the point goes straight to the point
// staking bar. 1 when the bar took it.
int ShowStakePointsDialog(const Pnt& point);
// The skipped dialog holds no offset direction or distance: 0.
int StakePointsDialogHasOffset();

// Least form of the auto-locator's pipe data: there is none, so staking
// methods 4 and 5 show their placeholders and never allow storing. 0, and
// the offsets left as they are.
int GetPipeOffsets(const Pnt& position, double* horizontal, double* vertical);

} // namespace stake_standins
