// The stand-in for road staking (see RoadStandIns.h).
#include "RoadStandIns.h"

#include "AlignmentBase.h"
#include "LoadStr.h"
#include "StakeDialogStandIns.h"
#include "Prompt.h"

namespace road_standins {

// Stand-in: road staking is not available yet; the prompt names the road.
void ShowRoadStaking(StkManager& manager, Alignment* road, int recreate)
{
    (void)manager;
    (void)recreate;
    CString text;
    text.Format(CString(CLoadStr(IDS_ROAD_STAKING)), road ? road->getName().GetString() : L"");
    CPrompt prompt(CString(CLoadStr(stake_standins::IDS_NOT_AVAILABLE_TITLE)), nullptr, 4, 0);
    prompt.ShowSingleButton(text, CString(), nullptr, 594, 628);
}

} // namespace road_standins
