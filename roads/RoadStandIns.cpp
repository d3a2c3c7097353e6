// Stand-ins for the road list and the road settings (see RoadStandIns.h).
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

// The road list: the alignment editor on the current road's document (the
// project's when there is no current road); without alignments a notice.
void ShowRoadList(StkManager& manager)
{
    (void)manager;
    CVLBaseApp* app = GetVLBaseApp();
    auto* current = dynamic_cast<AlignmentVL*>(app ? app->GetCurrentAlignment() : nullptr);
    LXDocVL* document = current ? dynamic_cast<LXDocVL*>(current->GetLXDocParent()) : nullptr;
    if (!document && app && app->GetProjDocBase())
        document = app->GetProjDocBase()->GetLXDocBase();
    CAlignEditor* editor = GetAlignEditor();
    editor->SetAlignments(document, current);
    if (!editor->GetAlignment()) {
        stake_standins::TellNotAvailable(IDS_ROAD_LIST);
        return;
    }
    editor->ShowModeless(1);
}

// Stand-in: the road settings are not available yet.
int ShowRoadSettings(StkManager& manager, Alignment* road, int mode)
{
    (void)manager;
    (void)road;
    (void)mode;
    stake_standins::TellNotAvailable(IDS_ROAD_SETTINGS);
    return 2;
}

} // namespace road_standins
