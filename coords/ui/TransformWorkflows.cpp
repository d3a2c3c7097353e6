// The localisation's screens and workflows (see TransformWorkflows.h).
#include "TransformWorkflows.h"

#include "CgPoint.h"
#include "CoordsServices.h"
#include "DlgEditPnts.h"
#include "Figures.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "Orientate.h"
#include "Prompt.h"
#include "TDSRaw.h"
#include "TransformControlDlg.h"
#include "TransformControlRTSDlg.h"
#include "TransformSettingsDlg.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "VLBaseMainFrame.h"

namespace {

enum : UINT {
    IDS_REFERENCE_TITLE = 16571,
    IDS_REFERENCE_KEY_IN = 16572,
    IDS_REFERENCE_FROM_LIST = 16573,
    IDS_REFERENCE_QUESTION = 16575,
    IDS_REFERENCE_FROM_MAP = 16576,
    IDS_REFERENCE_DONE = 16577,
    IDS_ADJUST_QUESTION = 23033,
    IDS_ADJUST_COMMENT = 23034,
    IDS_REFERENCE_PICK_PROMPT = 75000,
};
constexpr wchar_t kReferenceHelp[] = L"measurement-mode-gps-reference-point.htm";
constexpr wchar_t kAdjustTitle[] = L"Adjust GNSS Points";
// The store-point dialog's flags for a keyed-in reference point.
constexpr int kStoreReferenceFlags = 20;
constexpr UINT kOkIcon = 594, kOkDisabledIcon = 628;
// These values are given to the menu items as their actions and come back from GetSelectedAction
// as the cases of the switch.
enum : int { REFERENCE_KEY_IN = 0, REFERENCE_FROM_LIST = 1, REFERENCE_FROM_MAP = 2 };
// Commands sent to the main frame when the match-points dialog has closed; OnRtsDialogClosed
// chooses between them.
enum : UINT { kRtsOwnerPointDatabase = 1573, kRtsOwnerResumeMenu = 2589 };

// Returns null when there is no application or no base frame, so callers test the result before
// using it.
CVLBaseMainFrame* CommandFrame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

} // namespace

CTransformWorkflows& CTransformWorkflows::Of(CTransform& transform)
{
    // The cast gives null both when nothing is attached and when the attachment is of another
    // type; in either case a new object is made and attached.
    if (auto* attached = dynamic_cast<CTransformWorkflows*>(transform.GetAttachment()))
        return *attached;
    auto made = std::make_unique<CTransformWorkflows>(transform);
    // The reference is taken before the pointer is moved away. It stays good afterwards because
    // the move hands over ownership and leaves the object where it is.
    CTransformWorkflows& workflows = *made;
    transform.Attach(std::move(made));
    return workflows;
}

// Destroys the dialogs directly instead of going through the closed handlers, so no suspended menu
// is resumed and no command is sent to the frame while the localisation is going away.
CTransformWorkflows::~CTransformWorkflows()
{
    DestroyControlDialog();
    DestroyRtsDialog();
}

// ---- Reference point ---------------------------------------------------------------------

void CTransformWorkflows::LocaliseOnReferencePoint(const CString& id, const CString& description, double x, double y,
                                          double z)
{
    // Pairs the given local point with the reference latitude, longitude and height held by the
    // localisation, so those must be set before this is called. x is the easting and y the
    // northing, as the call for a listed point shows.
    m_Transform.LocaliseOnPoint(id, description, x, y, z, m_Transform.m_ReferenceLatitude,
                                m_Transform.m_ReferenceLongitude, m_Transform.m_ReferenceHeight, 1, 1);
    CPrompt prompt(IDS_REFERENCE_TITLE, nullptr, 4, 0);
    prompt.SetHelpTopic(kReferenceHelp);
    prompt.ShowOk(CString(CLoadStr(IDS_REFERENCE_DONE)), CString(), nullptr, kOkIcon, kOkDisabledIcon);
}

void CTransformWorkflows::RunReferencePointWorkflow()
{
    {
        // The inner block destroys the prompt before the menu page is made; the menu's block does
        // the same before the chosen action runs.
        CPrompt prompt(IDS_REFERENCE_TITLE, nullptr, 4, 0);
        prompt.SetHelpTopic(kReferenceHelp);
        if (prompt.ShowOkCancel(CString(CLoadStr(IDS_REFERENCE_QUESTION)), 1, CString()) != 1)
            return;
    }
    int action = -1;
    {
        CMenu1Dlg page;
        page.SetTitle(CLoadStr(IDS_REFERENCE_TITLE));
        page.SetHelpTopic(kReferenceHelp);
        page.AddItem(CString(CLoadStr(IDS_REFERENCE_KEY_IN)), REFERENCE_KEY_IN, 0, 0, 1);
        page.AddItem(CString(CLoadStr(IDS_REFERENCE_FROM_LIST)), REFERENCE_FROM_LIST, 0, 0, 1);
        page.AddItem(CString(CLoadStr(IDS_REFERENCE_FROM_MAP)), REFERENCE_FROM_MAP, 0, 0, 1);
        // Leaving the menu without a pick ends the workflow with the localisation unchanged.
        if (page.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
            return;
        action = page.GetSelectedAction();
    }
    switch (action) {
    case REFERENCE_KEY_IN: {
        Pnt point;
        // Any result but 1 from the store dialog stops here, before anything is written to the raw
        // file or localised.
        CDlgEditPnts dialog;
        if (dialog.StorePoint(&point, kStoreReferenceFlags, nullptr, nullptr, CString(CLoadStr(IDS_REFERENCE_TITLE)))
            != 1)
            return;
        CVLBaseApp* app = GetVLBaseApp();
        // The raw-file record is written before the localisation that uses the point. Without an
        // application or a raw file the record is skipped and the localisation still runs.
        if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
            raw->WriteStorePoint(point);
        CoordsServices::Get().SaveProgramSettings();
        LocaliseOnReferencePoint(point.GetIdTxt(), point.GetDesc(), point.x, point.y, point.z);
        break;
    }
    case REFERENCE_FROM_LIST: {
        CVLBaseMainFrame* frame = CommandFrame();
        // A missing frame and a pick that returns no point are treated alike: nothing is
        // localised.
        if (CgPoint* point = frame ? frame->PickPointFromDatabase(0) : nullptr)
            LocaliseOnReferencePoint(point->getName(), point->getDesc(), point->getEasting(), point->getNorthing(),
                                     point->getElevation());
        break;
    }
    case REFERENCE_FROM_MAP:
        if (CVLBaseMainFrame* frame = CommandFrame()) {
            // SetPickMode is only given the callback here; the localisation happens when the
            // callback runs. The callback holds this, so the workflows must still exist at that
            // time.
            frame->SetPickMode(CString(CLoadStr(IDS_REFERENCE_PICK_PROMPT)), [this](UINT, CgPoint* picked) {
                if (!picked) {
                    OnReferencePointPicked(nullptr);
                    return;
                }
                // The point is copied into a local, so the handler works on its own data after
                // pick mode has ended and not on the map's object.
                const Pnt point = picked->getPnt();
                OnReferencePointPicked(&point);
            });
        }
        break;
    default: break;
    }
}

// Null means that no point was picked; pick mode is ended in that case too.
void CTransformWorkflows::OnReferencePointPicked(const Pnt* point)
{
    // Pick mode ends first, so the map is out of it before LocaliseOnReferencePoint shows its
    // closing prompt.
    if (CVLBaseMainFrame* frame = CommandFrame())
        frame->EndPickMode();
    if (point)
        LocaliseOnReferencePoint(point->GetIdTxt(), point->GetDesc(), point->x, point->y, point->z);
}

void CTransformWorkflows::AdjustGnssPoints()
{
    {
        CPrompt prompt(kAdjustTitle, nullptr, 4, 0);
        if (prompt.AskTwoChoices(CString(CLoadStr(IDS_ADJUST_QUESTION)), 1, CString()) != 1)
            return;
    }
    CVLBaseApp* app = GetVLBaseApp();
    if (!app)
        return;
    if (CTDSRaw* raw = app->GetZIRRaw()) {
        // The comment goes into the raw file ahead of both processing runs. The runs are made with
        // 4 first and then 3; keep that order.
        raw->WriteCommentString(CString(CLoadStr(IDS_ADJUST_COMMENT)));
        raw->ProcessFile(4, CString(), 1);
        raw->ProcessFile(3, CString(), 1);
    }
    // The raw file, the traverse and the figures are each tested separately, so one that is
    // missing does not stop the steps after it.
    if (TraverseCtrl* traverse = app->GetTraverseCtrl()) {
        traverse->GetOrientation()->Reset();
        traverse->DrawSetup();
    }
    CVLBaseDoc* doc = app->GetProjDocBase();
    // Figures are redrawn last, after the raw file has been processed, so that they are drawn from
    // the resulting points.
    if (CFigures* figures = doc ? doc->GetFigures() : nullptr)
        figures->RedrawAllFigures();
}

// ---- Control points ------------------------------------------------------------------------

void CTransformWorkflows::ShowControlDialog()
{
    if (!m_ControlDlg)
        m_ControlDlg = new CTransformControlDlg;
    // The page is shown before it is loaded. When it is already open, the same page is brought up
    // and loaded from the localisation again.
    m_ControlDlg->ShowModeless();
    m_ControlDlg->OpenWithTransform(&m_Transform);
}

void CTransformWorkflows::AddMeasuredControlPoint(double latitude, double longitude, double height)
{
    // Works on a copy of the settings and stores it back only when no method was set, so a method
    // already chosen is left alone. This comes before the page is made, because a new page is
    // loaded from the localisation and must find the similarity there.
    CTransform::Settings s = m_Transform.GetSettings();
    if (s.Method == CTransform::METHOD_NONE) {
        s.Method = CTransform::METHOD_SIMILARITY;
        s.Similarity.Calculate = 1;
        m_Transform.SetSettings(s);
    }
    // A page that exists keeps its working copies (it may wait for this
    // measurement); a new one takes the localisation's.
    const bool created = m_ControlDlg == nullptr;
    if (created)
        m_ControlDlg = new CTransformControlDlg;
    m_ControlDlg->ShowModeless();
    // Null tells the page to keep the copies it has; the localisation is passed only to a page
    // made in this call.
    m_ControlDlg->SetMeasuredPosition(created ? &m_Transform : nullptr, latitude, longitude, height);
}

void CTransformWorkflows::OnControlDialogClosed()
{
    // The page is deleted and its pointer cleared before the menu resumes, so opening it again
    // from the menu makes a new one.
    DestroyControlDialog();
    // The menu page that opened the dialog waits for it.
    CoordsServices::Get().ResumeSuspendedMenu();
}

void CTransformWorkflows::DestroyControlDialog()
{
    CTransformControlDlg* dialog = m_ControlDlg;
    // The member is cleared before the window closes, so a call that comes back here during
    // CloseModeless finds null and does not delete the dialog a second time.
    m_ControlDlg = nullptr;
    if (!dialog)
        return;
    dialog->CloseModeless();
    delete dialog;
}

// ---- Match points --------------------------------------------------------------------------

void CTransformWorkflows::ShowRtsDialog(CGridCtrl* opener)
{
    if (!m_RtsDlg) {
        auto* dialog = new CTransformControlRTSDlg;
        dialog->ShowModeless(1);
        // The member is set only once the window exists. If creation fails the object is deleted
        // and the member stays null, so the next call tries again.
        if (!dialog->GetSafeHwnd()) {
            delete dialog;
            return;
        }
        m_RtsDlg = dialog;
    } else {
        m_RtsDlg->ShowModeless(1);
    }
    // The opener is replaced on each call, so a dialog that is already open reports back according
    // to its latest opener.
    m_RtsOpener = opener;
    m_RtsDlg->OpenWithTransform(&m_Transform, opener);
}

void CTransformWorkflows::OnRtsDialogClosed()
{
    DestroyRtsDialog();
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (frame && frame->GetSafeHwnd()) {
        // The opener serves here only as a flag and is not dereferenced. With one, SendMessage
        // runs the point database command before this method goes on; without one, the menu
        // command is posted and runs after this method has returned to the message loop.
        if (m_RtsOpener)
            frame->SendMessage(WM_COMMAND, kRtsOwnerPointDatabase, 0);
        else
            frame->PostMessage(WM_COMMAND, kRtsOwnerResumeMenu, 0);
    }
    m_RtsOpener = nullptr;
}

void CTransformWorkflows::DestroyRtsDialog()
{
    CTransformControlRTSDlg* dialog = m_RtsDlg;
    // Cleared first for the same reason as in DestroyControlDialog.
    m_RtsDlg = nullptr;
    if (!dialog)
        return;
    dialog->CloseModeless();
    delete dialog;
}

// ---- Method settings -----------------------------------------------------------------------

void CTransformWorkflows::EditSettings()
{
    CTransformSettingsDlg page;
    // The result is not needed, because the page itself writes its copies to the localisation and
    // saves them on OK.
    page.RunForTransform(&m_Transform);
}
