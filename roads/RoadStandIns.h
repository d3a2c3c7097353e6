// Stand-ins for the road list and the road staking dialog: each tells the
// surveyor that it is not available yet.
#pragma once

class Alignment;
class StkManager;

namespace road_standins {

enum : unsigned { IDS_ROAD_LIST = 69505, IDS_ROAD_STAKING = 69507 };

// The road list: a prompt.
void ShowRoadList(StkManager& manager);
// Road staking of the road (the one that was checked): a prompt naming it.
void ShowRoadStaking(StkManager& manager, Alignment* road, int recreate);

} // namespace road_standins
