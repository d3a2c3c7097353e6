// Stand-ins for the vertical profile editor and the template tool (see
// DesignEditorStandIns.h): left to build are the profile editor (the
// profile's points and vertical curves typed in, the profile drawn) and the
// template tool (zones, widths, slopes and the section graph); the
// profiles-and-templates work replaces this file.
#include "DesignEditorStandIns.h"

#include "AlignSettings.h"
#include "LoadStr.h"
#include "Prompt.h"

namespace {

void TellNotAvailable(unsigned text)
{
    CPrompt prompt(CString(CLoadStr(69502)), nullptr, 4, 0);
    prompt.ShowSingleButton(CString(CLoadStr(text)), CString(), nullptr, 594, 628);
}

void HandBack(CAlignSettings* owner)
{
    if (!owner || !owner->GetSafeHwnd())
        return;
    owner->ShowWindow(SW_SHOW);
    owner->Refresh(0, 0);
}

} // namespace

void CProfileEditor::EditProfile(AlignmentVL* road, ProfAlignVL* profile, CAlignSettings* owner)
{
    (void)road;
    (void)profile;
    ++m_Requests;
    TellNotAvailable(IDS_NOT_AVAILABLE);
    HandBack(owner);
}

void CTemplateTool::EditTemplate(AlignmentVL* road, GradeSurfaceVL* templateSet, CAlignSettings* owner)
{
    (void)road;
    (void)templateSet;
    ++m_Requests;
    TellNotAvailable(IDS_NOT_AVAILABLE);
    HandBack(owner);
}
