// Stand-in for the road list: the alignment editor on the current road,
// or a notice that the road list is not available yet.
#pragma once

class Alignment;
class StkManager;

namespace road_standins {

enum : unsigned { IDS_ROAD_LIST = 69505 };

// The road list: a prompt.
void ShowRoadList(StkManager& manager);

} // namespace road_standins
