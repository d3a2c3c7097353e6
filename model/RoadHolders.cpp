#include "RoadHolders.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<RoadHolder*>& Holders()
{
    static std::vector<RoadHolder*> holders;
    return holders;
}

} // namespace

RoadHolder::RoadHolder()
{
    Holders().push_back(this);
}

RoadHolder::~RoadHolder()
{
    auto& holders = Holders();
    holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
}

void RoadHolder::NotifyRoadRemoved(const AlignmentVL* road)
{
    if (!road)
        return;
    // A holder may register or leave while told (a dialog closing itself):
    // tell the holders of a copy that are still registered.
    const std::vector<RoadHolder*> copy = Holders();
    for (RoadHolder* holder : copy)
        if (std::find(Holders().begin(), Holders().end(), holder) != Holders().end())
            holder->ForgetRoad(road);
}

int RoadHolder::IsRoadBeingStaked(const AlignmentVL* road)
{
    if (!road)
        return 0;
    for (const RoadHolder* holder : Holders())
        if (holder->IsStakingRoad(road))
            return 1;
    return 0;
}
