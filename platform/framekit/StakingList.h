// Base of the project's staking list: the list itself lives on the points
// (their stake order and survey role); the program's list derives from this.
#pragma once

class StakingList {
public:
    StakingList() = default;
    virtual ~StakingList() = default;
    StakingList(const StakingList&) = delete;
    StakingList& operator=(const StakingList&) = delete;
};
