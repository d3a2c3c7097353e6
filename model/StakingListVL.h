// The project's staking list. Least form until the project data model is
// built: the document makes it on first use and deletes it at close.
#pragma once

class StakingListVL {
public:
    StakingListVL() = default;
    virtual ~StakingListVL() = default;
    StakingListVL(const StakingListVL&) = delete;
    StakingListVL& operator=(const StakingListVL&) = delete;
};
