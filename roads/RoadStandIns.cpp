// Stand-in for the road list (see RoadStandIns.h).
#include "RoadStandIns.h"

#include "AlignEditor.h"
#include "AlignmentBase.h"
#include "AlignmentVL.h"
#include "LXDocVL.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "LoadStr.h"
#include "StakeDialogStandIns.h"
#include "Prompt.h"

namespace road_standins {

// The road list: the alignment editor on the current road (else the first
// road of the project's document); without alignments a notice.
void ShowRoadList(StkManager& manager)
{
    (void)manager;
    CVLBaseApp* app = GetVLBaseApp();
    auto* current = dynamic_cast<AlignmentVL*>(app ? app->GetCurrentAlignment() : nullptr);
    LXDocVL* document = current ? dynamic_cast<LXDocVL*>(current->GetLXDocParent()) : nullptr;
    if (!document && app && app->GetProjDocBase())
        document = app->GetProjDocBase()->GetLXDocBase();
    AlignmentVL* road = current;
    if (AlignmentsCollectionVL* sets = !road && document ? document->GetAlignments() : nullptr)
        for (auto& set : sets->GetMap())
            if (AlignmentCollectionVL* list = set.second ? set.second->GetAlignmentCollection() : nullptr)
                for (auto& a : list->GetMap())
                    if (!road && a.second)
                        road = a.second;
    if (!road) {
        stake_standins::TellNotAvailable(IDS_ROAD_LIST);
        return;
    }
    CAlignEditor* editor = GetAlignEditor();
    editor->ShowModeless(1);
    editor->EditAlignment(road, nullptr);
}

} // namespace road_standins
