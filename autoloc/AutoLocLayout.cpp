/*
 * Backs the layout dialogs with shared steps: resolving point names, moving a name to another
 * stake-out point, vetting the two ends of a line and wiring up controls. Names are looked up
 * through the application object; without one the lookups give null, so callers do nothing or
 * refuse. A map pick runs from TakePickedSegment through CheckPickedSegment into the line data,
 * while CheckSegment and CheckTwoPoints both rest on EndsApart. The check functions return a text
 * id, with 0 for accepted.
 */
#include "AutoLocLayout.h"

#include "AutoLocPipeData.h"
#include "AutoLocServices.h"
#include "Btn.h"
#include "CgPoint.h"
#include "DXFObject.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "Prompt.h"
#include "StkManager.h"
#include "T2.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <cmath>

namespace {

constexpr int kPromptSound = 4;
constexpr int kIconOk = 594;
constexpr int kIconOkDisabled = 628;
constexpr UINT kNoListPointLeft = 15300;
constexpr UINT kNoNearPoint = 24920;
// A segment point with no point after it gives no line.
constexpr UINT kTextNoSegmentEnd = 77502;
// Figure sources a straight line cannot come from.
constexpr int kFigureDrawingLine = 6;
constexpr int kFigureOther = 7;

bool IsArcNode(short kind) { return kind == 1 || kind == 2 || kind == 3; }

} // namespace

// A null dialog gives 0, and whatever non-zero value ShowModeless returns becomes 1.
int ShowLayoutDialog(CKWDialog* dialog) { return dialog && dialog->ShowModeless(1) ? 1 : 0; }

namespace autoloc_layout {

UINT TemplateForScreen(UINT portrait, UINT landscape)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? landscape : portrait;
}

StkManager* Stake()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetStakeManager() : nullptr;
}

CgPoint* FindStored(const CString& name)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && !name.IsEmpty() ? app->FindPoint(name) : nullptr;
}

void ShowRefusal(const CString& title, const CString& message)
{
    CPrompt prompt(title, nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(message, L"", nullptr, kIconOk, kIconOkDisabled);
}

void StepPoint(CString& name, int next, int useList)
{
    CgPoint* current = FindStored(name);
    StkManager* stk = Stake();
    if (!current || !stk)
        return;
    // The option goes off only once the name has resolved, so an unknown name leaves it as it was.
    // The step starts from the point's coordinates, and the name changes only when a neighbour is
    // found.
    stk->SetFindNextNearest(0);
    Pnt found;
    const Pnt here = current->getPnt();
    const int ok = next ? stk->NextPoint(here, found, useList, nullptr) : stk->PreviousPoint(here, found, useList, nullptr);
    if (ok)
        name = found.GetIdTxt();
}

void ToggleNearest(CString& name, int useList, const CString& title)
{
    StkManager* stk = Stake();
    if (!stk)
        return;
    // The option turns over before the instrument is looked at, so it stays on even when no target
    // is available and the name cannot move.
    stk->SetFindNextNearest(stk->m_FindNextNearest ? 0 : 1);
    if (!stk->m_FindNextNearest)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    T2* t2 = app ? app->GetT2() : nullptr;
    Pnt target;
    if (!t2 || !t2->IsConnected() || !t2->GetLastPoint(&target) || !FindStored(name))
        return;
    Pnt from;
    // Only the plan position of the last target is handed over, with height 0.0, so the measured
    // height plays no part in the search.
    from.SetCoords(target.x, target.y, 0.0);
    const Pnt* found = nullptr;
    if (stk->FindNextPoint(&from, nullptr, 1, useList, nullptr, &found) && found)
        name = found->GetIdTxt();
    else
        ShowRefusal(title, CString(CLoadStr(useList ? kNoListPointLeft : kNoNearPoint)));
}

const SegmentPnt* CheckPickedSegment(const SegmentPnt* segment, const PickTexts& texts)
{
    const FigInfo* figure = segment ? segment->owner : nullptr;
    if (!figure)
        return nullptr;
    // The order of the tests matters: the figure's source decides first, and a missing next point
    // must be caught before the node kind is read from it. The arc mark is taken from the
    // segment's end node, not from its start. A refusal still at 0 means the segment is accepted.
    UINT refusal = 0;
    if (figure->source == kFigureDrawingLine)
        refusal = texts.drawingLine;
    else if (figure->source == kFigureOther)
        refusal = texts.otherFigure;
    else if (!segment->next)
        refusal = kTextNoSegmentEnd;
    else if (IsArcNode(segment->next->nodeKind))
        refusal = texts.arc;
    if (!refusal)
        return segment;
    ShowRefusal(CString(CLoadStr(texts.title)), CString(CLoadStr(refusal)));
    return nullptr;
}

// Heights are ignored: ends 0.3 east and 0.4 north of each other are 0.5 apart. The second limit
// is the one CAutoLocPipeData applies to its own line, so a very small tolerance cannot let
// through ends that it would treat as no line. A NaN coordinate fails the comparisons and is
// refused.
bool EndsApart(double e1, double n1, double e2, double n2)
{
    const double tolerance = AutoLocServices::Get().GetTolerance();
    const double apart = std::hypot(e2 - e1, n2 - n1);
    return apart >= tolerance && apart >= CAutoLocPipeData::kMinLineLength;
}

// The first name is judged before the second, so two bad names report only the first. The same
// name given twice is 0 apart and gives tooClose under any positive tolerance.
UINT CheckTwoPoints(const CString& first, const CString& second, UINT noFirst, UINT noSecond, UINT tooClose)
{
    const CgPoint* a = FindStored(first);
    if (!a)
        return noFirst;
    const CgPoint* b = FindStored(second);
    if (!b)
        return noSecond;
    return EndsApart(a->getEasting(), a->getNorthing(), b->getEasting(), b->getNorthing()) ? 0 : tooClose;
}

// Tests only presence and length; sources and arcs are left to CheckPickedSegment, which has to
// come first.
UINT CheckSegment(const SegmentPnt* segment, UINT noSegment, UINT tooClose)
{
    if (!segment || !segment->next)
        return noSegment;
    const Pnt& a = segment->point;
    const Pnt& b = segment->next->point;
    return EndsApart(a.x, a.y, b.x, b.y) ? 0 : tooClose;
}

const SegmentPnt* TakePickedSegment(const SegmentPnt* segment, const PickTexts& texts, CAutoLocPipeData* line)
{
    const SegmentPnt* accepted = CheckPickedSegment(segment, texts);
    // The next point is read without a test because CheckPickedSegment refuses a segment that has
    // none. Only names and figure link are stored; the end coordinates in the line data must be
    // set separately.
    if (accepted && line)
        line->SetSource(accepted->point.GetIdTxt(), accepted->next->point.GetIdTxt(), accepted);
    return accepted;
}

void InitButtons(CKWDialog* dialog, const ButtonSpec* specs, std::unique_ptr<CBtn>* buttons, int count)
{
    // Specs and buttons run in parallel, so buttons must hold at least count created objects in
    // the order of the specs.
    for (int i = 0; i < count; ++i) {
        CString label;
        if (specs[i].label)
            label = CLoadStr(specs[i].label);
        else
            dialog->GetDlgItemText(specs[i].id, label);
        buttons[i]->Initialize(dialog, static_cast<UINT>(specs[i].id), 0, label, specs[i].checkMode, 32, 1);
        dialog->SetDlgItemText(specs[i].id, label);
    }
}

void InitEdits(CKWDialog* dialog, const int* ids, std::unique_ptr<CEditEx>* edits, int count, UINT kind)
{
    // An edit is initialised only when it could be attached to its control; a failed one is passed
    // over and the rest still follow.
    for (int i = 0; i < count; ++i)
        if (edits[i]->SubclassDlgItem(ids[i], dialog))
            edits[i]->Init(kind);
}

void ShowName(CKWDialog* dialog, int id, const CString& name)
{
    CString shown;
    dialog->GetDlgItemText(id, shown);
    if (shown != name)
        dialog->SetDlgItemText(id, name);
}

void ShowControls(CKWDialog* dialog, std::initializer_list<int> ids, bool show)
{
    for (int id : ids)
        if (CWnd* w = dialog->GetDlgItem(id))
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void StartLinePick(CKWDialog* dialog)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (NDCModel* model = app ? app->GetNDCModel() : nullptr)
        model->ClearSketch("staking");
    // The dialog is hidden, not destroyed, because the frame receives its pointer for the pick.
    if (dialog->GetSafeHwnd())
        dialog->HideModeless();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->ShowSelectLineToolbar(1, dialog, 1);
}

} // namespace autoloc_layout
