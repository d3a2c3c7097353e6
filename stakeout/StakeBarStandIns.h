// Stand-in for what staking reaches that later work brings: the
// auto-locator's pipe data. It does the least that lets point staking run
// from its start to the guidance.
#pragma once

class Pnt;

namespace stake_standins {

// Least form of the auto-locator's pipe data: there is none, so staking
// methods 4 and 5 show their placeholders and never allow storing. 0, and
// the offsets left as they are.
int GetPipeOffsets(const Pnt& position, double* horizontal, double* vertical);

} // namespace stake_standins
