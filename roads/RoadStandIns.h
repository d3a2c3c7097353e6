// Stand-ins for the road settings dialog and the road staking dialog: each
// tells the surveyor that it is not available yet.
#pragma once

class Alignment;
class StkManager;

namespace road_standins {

enum : unsigned { IDS_ROAD_SETTINGS = 69506, IDS_ROAD_STAKING = 69507 };

// The road settings of the road: a prompt, and 2 (the dialog could not be
// made).
int ShowRoadSettings(StkManager& manager, Alignment* road, int mode);
// Road staking of the road (the one that was checked): a prompt naming it.
void ShowRoadStaking(StkManager& manager, Alignment* road, int recreate);

} // namespace road_standins
