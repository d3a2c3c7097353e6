/*
 * Drives the insertion of a template in two steps: Begin has a file chosen and read, step 1 takes
 * the target point and rotation, step 2 takes the base point from a map pick, and OnStep then
 * inserts. Input arrives through OnCommand for the edits and buttons and through Notify for map
 * picks. Each accepted change updates m_pTarget, m_Rotation or the base point, places the template
 * again with PlaceAtTarget and redraws through Preview, which also updates the buttons. m_pTarget
 * is null while no valid target is known; nothing is then placed, drawn or inserted.
 */
#include "TemplateOpenToolbar.h"

#include "CgPoint.h"
#include "FileBrowse.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TemplateFile.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

IMPLEMENT_DYNAMIC(CTemplateOpenToolbar, CKWToolbar)

namespace {

constexpr const char* kSketch = "templatetoolbar";
constexpr int kEditLost = 0x200;     // EN_KILLFOCUS
constexpr int kEditChange = 0x300;   // EN_CHANGE
constexpr UINT kKindPointId = 312, kKindDirection = 258;
constexpr int kPickItemMode = 5;
enum : UINT {
    IDS_OPEN_TITLE = 21051, IDS_PICK_TARGET = 21052, IDS_PICK_BASE = 21053, IDS_NEXT = 21054, IDS_INSERT = 21055,
    IDS_CLOSE = 26052, IDS_TARGET = 71503, IDS_ROTATION = 71504, IDS_NOT_STORED_TITLE = 71505,
    IDS_NOT_STORED = 71506,
};
enum : int { IDI_OK = 559, IDI_OK_OFF = 3219, IDI_CANCEL = 593 };
constexpr wchar_t kFilter[] = L"Template File (*.tpl)|*.tpl||";

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

// Null when there is no application, so callers test the result before use.
CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

void SetHud(UINT text)
{
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->SetHudText(CString(CLoadStr(text)), 0);
}

} // namespace

CTemplateOpenToolbar::CTemplateOpenToolbar() = default;
CTemplateOpenToolbar::~CTemplateOpenToolbar() = default;

// The dialog's controls must exist by now for the subclassing to work; m_Created tells the other
// methods that the edits may be touched.
void CTemplateOpenToolbar::OnBarCreated()
{
    m_EditTarget.SubclassDlgItem(IDC_TARGET, this);
    m_EditRotation.SubclassDlgItem(IDC_ROTATION, this);
    m_Created = 1;
}

// Returns 1 when a file was read and step 1 has begun, 0 when the chooser was cancelled or the
// read failed. The controls are set up only on the first call after OnBarCreated.
int CTemplateOpenToolbar::Begin()
{
    SetStarted(1);
    SetActive(1);
    if (!m_Initialised && m_Created) {
        SetupButton(m_StepButton, IDC_STEP, IDI_OK, IDS_NEXT, 0, 16, CCeButtonST::ST_ALIGN_HORIZ);
        m_StepButton.SetDisabledIcon(IDI_OK_OFF, 16, 16);
        m_StepText = IDS_NEXT;
        SetupButton(m_Close, IDC_CLOSE, IDI_CANCEL, IDS_CLOSE, 0, 16, CCeButtonST::ST_ALIGN_HORIZ);
        m_EditTarget.Init(kKindPointId);
        m_EditRotation.Init(kKindDirection);
        SetDlgItemText(IDC_TARGET_LABEL, CString(CLoadStr(IDS_TARGET)));
        SetDlgItemText(IDC_ROTATION_LABEL, CString(CLoadStr(IDS_ROTATION)));
        for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
            child->SetFont(GetBarFont(), FALSE);
        m_Initialised = 1;
    }
    if (!m_pTemplate)
        m_pTemplate = std::make_unique<CTemplateFile>(1);
    // The old template and target go before the chooser opens, so cancelling leaves the tool empty
    // rather than with the earlier template.
    m_pTemplate->Clear();
    m_pTarget = nullptr;
    RequestLayout();
    CVLBaseApp* app = App();
    CFileBrowse chooser;
    chooser.SetTitle(CString(CLoadStr(IDS_OPEN_TITLE)));
    chooser.SetMode(2);
    chooser.SetFilter(L"*.tpl", kFilter);
    chooser.SetInitialPath(app ? app->GetProjectFolder() : CString());
    // A file that opens but yields no entries still reaches step 1; UpdateButtons then keeps the
    // step button disabled.
    if (chooser.DoModal() == 1 && m_pTemplate->Read(chooser.GetPathName()) == 1) {
        m_pTarget = nullptr;
        GoStep(1);
        return 1;
    }
    m_pTemplate->Clear();
    RefreshFields();
    return 0;
}

// A nonzero hide wipes the sketch without drawing it again; the template and target stay held.
void CTemplateOpenToolbar::Close(int hide)
{
    Preview(hide);
}

void CTemplateOpenToolbar::OnLayout(const CRect& client)
{
    if (!m_Created)
        return;
    const CHiDpi dpi = Scaling();
    const int gap = dpi.ScaleX(2);
    const int width = std::min(client.Width(), dpi.ScaleX(480));
    // Two rows share the height left by three gaps: at a gap of 2, a client height of 50 gives
    // rows of (50 - 6) / 2 = 22.
    const int rowH = (client.Height() - 3 * gap) / 2;
    const int top = client.top + gap;
    // At a gap of 2, a width of 400 gives quarters of 99: the target edit spans 99 to 196 and the
    // rotation edit 297 to 398.
    const int quarter = (width - gap) / 4;
    // Lowers the labels to centre a 15-unit text line beside the edits; with rows of 22 it is 3,
    // and it stays 0 when rows are lower than the text.
    const int drop = std::max((rowH - dpi.ScaleY(15)) / 2, 0);
    PlaceControl(IDC_TARGET_LABEL, CRect(gap, top + drop, quarter, top + rowH));
    PlaceControl(IDC_TARGET, CRect(quarter, top, 2 * quarter - gap, top + rowH));
    PlaceControl(IDC_ROTATION_LABEL, CRect(2 * quarter + gap, top + drop, 3 * quarter, top + rowH));
    PlaceControl(IDC_ROTATION, CRect(3 * quarter, top, width - gap, top + rowH));
    const UINT buttons[] = {IDC_STEP, IDC_CLOSE};
    LayoutRow(CRect(gap, top + rowH + gap, width - gap, top + 2 * rowH + gap), buttons, 2, gap);
}

void CTemplateOpenToolbar::GoStep(int step)
{
    // Set first, because RefreshFields below ends in UpdateButtons, which picks the button's text
    // from m_Step.
    m_Step = step;
    CVLBaseApp* app = App();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (step == 1) {
        SetHud(IDS_PICK_TARGET);
        if (frame)
            frame->SetSelectMode(kPickPoints, this);
        RefreshFields();
        if (m_Created) {
            m_EditTarget.EnableWindow(TRUE);
            if (IsWindowVisible())
                m_EditTarget.SetFocus();
        }
    } else {
        ResetMapTool();
        SetHud(IDS_PICK_BASE);
        if (frame)
            frame->SetSelectMode(kPickItemMode, this);
        RefreshFields();
        // The target is fixed during step 2, while the rotation edit stays usable.
        if (m_Created)
            m_EditTarget.EnableWindow(FALSE);
    }
    UpdateButtons();
}

void CTemplateOpenToolbar::PlaceAtTarget()
{
    if (m_pTarget && m_pTemplate)
        m_pTemplate->Place(*m_pTarget, m_Rotation);
}

// Runs on each keystroke, so a half-typed id that matches no point drops the target and its
// preview until the id is complete. It calls Preview and not RefreshFields, which would blank the
// unfinished text.
void CTemplateOpenToolbar::TargetTyped()
{
    CString id;
    if (m_Created)
        m_EditTarget.GetWindowText(id);
    id.Trim();
    CgPoint* found = nullptr;
    CSurveyUtility* util = Util();
    m_pTarget = util && !id.IsEmpty() && util->FindPointById(id, &found, 0) ? found : nullptr;
    PlaceAtTarget();
    Preview();
}

// With report 0, while typing, the text is left alone; with report 1, on losing focus,
// RefreshFields rewrites it in the standard angle format.
void CTemplateOpenToolbar::RotationTyped(int report)
{
    CString text;
    if (m_Created)
        m_EditRotation.GetWindowText(text);
    text.Trim();
    CSurveyUtility* util = Util();
    double value = 0.0;
    if (!text.IsEmpty() && util) {
        value = m_EditRotation.GetReturnMode() == 0 || m_EditRotation.GetReturnMode() == 1
                    ? m_EditRotation.GetReturnValue()
                    : util->ParseDirectionEntry(text, 0, 0, report, nullptr, 1, 1, 0);
    }
    // Input that gives no usable number counts as no rotation, as an empty field does.
    if (value == Pnt::kUnset || !std::isfinite(value))
        value = 0.0;
    m_Rotation = value;
    PlaceAtTarget();
    if (report)
        RefreshFields();
    else
        Preview();
}

void CTemplateOpenToolbar::RefreshFields()
{
    if (m_Created && m_Initialised) {
        // SetWindowText sends EN_CHANGE at once; this flag makes OnCommand ignore it, otherwise
        // the formatted angle would be parsed back into m_Rotation as if typed.
        m_Writing = 1;
        CString id = m_pTarget ? m_pTarget->getName() : CString();
        CString current;
        m_EditTarget.GetWindowText(current);
        // Writing only a differing text leaves the caret and selection alone.
        if (current != id)
            m_EditTarget.SetWindowText(id);
        CSurveyUtility* util = Util();
        const CString rotation = util ? util->FormatAngle(m_Rotation, 1, 0, 0, -1) : CString();
        m_EditRotation.GetWindowText(current);
        if (current != rotation)
            m_EditRotation.SetWindowText(rotation);
        m_Writing = 0;
    }
    Preview();
}

void CTemplateOpenToolbar::Preview(int hiding)
{
    CVLBaseApp* app = App();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (model) {
        // Cleared before any test, so hiding, a lost target or another frame mode all leave no old
        // markers behind.
        model->ClearSketch(kSketch);
        if (!hiding && frame && frame->GetCurrentMode() == kFrameMode) {
            const HC_KEY segment = model->NewSketchSegment(kSketch);
            if (m_pTemplate && !m_pTemplate->IsEmpty() && m_pTarget) {
                m_pTemplate->Draw(segment);
                // Markers only: the placed template's lines are not shown.
                if (model->OpenSegmentByKey(segment)) {
                    model->SetVisibility("lines=off");
                    model->CloseSegment();
                }
            }
            if (m_pTarget) {
                Pnt at;
                m_pTarget->getPnt(at);
                model->InsertSketchMarker(segment, at, 1, "(*)", 4, 0, 0);
            }
        }
    }
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
    UpdateButtons();
}

void CTemplateOpenToolbar::UpdateButtons()
{
    if (!m_Initialised)
        return;
    const bool loaded = m_pTemplate && !m_pTemplate->IsEmpty();
    const UINT text = m_Step == 2 ? IDS_INSERT : IDS_NEXT;
    if (text != m_StepText) {
        // m_StepText remembers the string id on the button, so its text is set only when the step
        // changes it.
        m_StepText = text;
        m_StepButton.SetWindowText(CString(CLoadStr(text)));
    }
    m_StepButton.EnableWindow(loaded && m_pTarget && (m_Step == 1 || m_Step == 2));
    m_Close.EnableWindow(TRUE);
}

// Returns 1 when the pick was used and 0 otherwise. Step 1 needs a point in thing; step 2 needs a
// nonzero marker key in extra.
int CTemplateOpenToolbar::Notify(int code, void* thing, void* extra, int)
{
    if (code != kMapPickCode || !m_pTemplate)
        return 0;
    if (m_Step == 1 && thing) {
        m_pTarget = static_cast<CgPoint*>(thing);
        PlaceAtTarget();
        RefreshFields();
        return 1;
    }
    // The pointer argument carries the key itself, not an address; it must match the long
    // markerKey of a template entry.
    const long key = static_cast<long>(reinterpret_cast<std::intptr_t>(extra));
    if (m_Step == 2 && key != 0) {
        m_pTemplate->SelectBaseByKey(key);
        PlaceAtTarget();
        Preview();
        return 1;
    }
    return 0;
}

// The first press moves to step 2, the next one inserts and closes the tool. Points that could not
// be stored are reported, but those that were stored stay.
void CTemplateOpenToolbar::OnStep()
{
    if (!m_pTemplate || m_pTemplate->IsEmpty() || !m_pTarget)
        return;
    if (m_Step == 1) {
        GoStep(2);
        return;
    }
    const CTemplateFile::InsertResult result = m_pTemplate->Insert(m_pTarget);
    if (result.failed > 0) {
        CString message;
        message.Format(CString(CLoadStr(IDS_NOT_STORED)), result.failed);
        CPrompt prompt(IDS_NOT_STORED_TITLE, nullptr, 4, 0);
        prompt.ShowSingleButton(message, CString(), nullptr, 594, 628);
    }
    OnCloseTool();
}

void CTemplateOpenToolbar::OnCloseTool()
{
    ResetMapTool();
    if (m_pTemplate)
        m_pTemplate->Clear();
    m_pTarget = nullptr;
    // The frame hides the toolbar when it is of the expected type; any other parent gets the base
    // class's closing.
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowTemplateOpenToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}

BOOL CTemplateOpenToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (m_Created && IsActive() && !m_Writing) {
        // Focus loss counts only once Begin has initialised the edits.
        if (id == IDC_TARGET && (code == kEditChange || (code == kEditLost && m_Initialised))) {
            TargetTyped();
            return TRUE;
        }
        if (id == IDC_ROTATION && code == kEditChange) {
            RotationTyped(0);
            return TRUE;
        }
        if (id == IDC_ROTATION && code == kEditLost && m_Initialised) {
            RotationTyped(1);
            return TRUE;
        }
    }
    // Menu commands also arrive with code 0; a nonzero lParam, the control's window handle, marks
    // a real button click.
    if (code == BN_CLICKED && lParam != 0) {
        switch (id) {
        case IDC_STEP: m_LastCommand = id; OnStep(); return TRUE;
        case IDC_CLOSE:
        case kCloseCommand: m_LastCommand = id; OnCloseTool(); return TRUE;
        default: break;
        }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}
