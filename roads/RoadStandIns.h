// The stand-in for the road staking dialog: it tells the surveyor that
// road staking is not available yet.
#pragma once

class Alignment;
class StkManager;

namespace road_standins {

enum : unsigned { IDS_ROAD_STAKING = 69507 };

// Road staking of the road (the one that was checked): a prompt naming it.
void ShowRoadStaking(StkManager& manager, Alignment* road, int recreate);

} // namespace road_standins
