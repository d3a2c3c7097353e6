// Objects that keep a pointer to a road of a LandXML document (the staking
// manager's current road, the stake bar, the road staking dialog, the road
// settings...) register here for as long as they live. Before a road is
// freed its remover asks whether any holder is staking it (such a road must
// not be freed) and then tells every holder to let go of it. UI thread only.
#pragma once

class AlignmentVL;

class RoadHolder {
public:
    RoadHolder();
    virtual ~RoadHolder();
    RoadHolder(const RoadHolder&) = delete;
    RoadHolder& operator=(const RoadHolder&) = delete;

    // The road is about to be freed: drop every reference to it.
    virtual void ForgetRoad(const AlignmentVL* road) = 0;
    // 1 while this holder is staking the road (or will return to it).
    virtual int IsStakingRoad(const AlignmentVL* road) const
    {
        (void)road;
        return 0;
    }

    // Every registered holder drops the road.
    static void NotifyRoadRemoved(const AlignmentVL* road);
    // 1 when some holder is staking the road.
    static int IsRoadBeingStaked(const AlignmentVL* road);
};
