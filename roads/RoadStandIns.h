// Stand-ins for the road list and the road settings dialog: each tells the
// surveyor that it is not available yet.
#pragma once

class Alignment;
class StkManager;

namespace road_standins {

enum : unsigned { IDS_ROAD_LIST = 69505, IDS_ROAD_SETTINGS = 69506 };

// The road list: a prompt.
void ShowRoadList(StkManager& manager);
// The road settings of the road: a prompt, and 2 (the dialog could not be
// made).
int ShowRoadSettings(StkManager& manager, Alignment* road, int mode);

} // namespace road_standins
