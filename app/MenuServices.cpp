#include "MenuServices.h"

#include "ConstInspManager.h"

#include "CalculatorDlg.h"
#include "DlgEditPnts.h"
#include "NDCView.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSDlgLevel.h"
#include "GeoCalcDlg.h"
#include "InstProfDlg.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "MenuApp.h"
#include "Orientate.h"
#include "Prompt.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "SettingsXML.h"
#include "TargetCollection.h"
#include "TargetManager.h"
#include "T2InstrumentDialogs.h"
#include "TDSRaw.h"
#include "AreaCalcDlg.h"
#include "BackGndMgrDlg.h"
#include "PageRotTrans.h"
#include "Mesaform.h"
#include "StakeServices.h"
#include "StkManager.h"
#include "SurfacesVL.h"
#include "SurfaceMgrDlg.h"
#include "SurfaceSelectDlg.h"
#include "TapeDlg.h"
#include "TransformWorkflows.h"
#include "TriangleDlg.h"
#include "Transform.h"
#include "TraverseCtrl.h"
#include "TopoToolbar1.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace {
enum : UINT {
    IDS_COMMENT_TITLE = 24113,
    IDS_COMMENT_MESSAGE = 24112,
};
constexpr int kPromptSound = 4;
// Store-point dialog: ask the user for a new point.
constexpr int kStoreNewPoint = 4;

StkManager* StakeManagerOf(CVeltranoApp* app) { return app ? app->GetStakeManager() : nullptr; }

template <typename... Args>
CString Line(LPCTSTR format, Args... args)
{
    CString s;
    s.Format(format, args...);
    return s;
}
} // namespace

CVeltranoApp* CMenuServices::App() const
{
    return m_pApp ? m_pApp : GetVeltranoApp();
}

CMainFrame* CMenuServices::Frame() const
{
    CVeltranoApp* app = App();
    return app ? app->FindMainFrame() : nullptr;
}

// ---- State ------------------------------------------------------------------

int CMenuServices::InstrumentKind() const
{
    CVeltranoApp* app = App();
    return app ? app->GetInstrumentType() : 0;
}

int CMenuServices::IsTsConnected() const
{
    CVeltranoApp* app = App();
    T2* t2 = app ? app->GetT2() : nullptr;
    return t2 && t2->IsConnected() ? 1 : 0;
}

int CMenuServices::IsLaserMeterConnected() const
{
    CVeltranoApp* app = App();
    return app && app->IsDistoConnected() ? 1 : 0;
}

int CMenuServices::IsReceiverOnline() const
{
    CVeltranoApp* app = App();
    G2* g2 = app ? app->GetG2() : nullptr;
    return g2 && g2->IsReceiverOnline() ? 1 : 0;
}

// The setup is complete when station, azimuth, height and the backsight shot
// are set (the traverse controller's orientation).
int CMenuServices::IsStationOriented() const
{
    CVeltranoApp* app = App();
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    return traverse && traverse->GetOrientation()->IsComplete(1) ? 1 : 0;
}

// The abilities of the instrument model the driver has selected.
namespace {
T2* Driver(CVeltranoApp* app) { return app ? app->GetT2() : nullptr; }
// The receiver driver while the receiver is online.
G2Base* OnlineReceiverDriver(CVeltranoApp* app)
{
    G2* g2 = app ? app->GetG2() : nullptr;
    return g2 && g2->IsReceiverOnline() ? g2->GetDriver() : nullptr;
}
} // namespace

int CMenuServices::IsDisto3D() const
{
    T2* t2 = Driver(App());
    return t2 ? t2->IsDisto3DActive() : 0;
}
int CMenuServices::CanTurn() const
{
    T2* t2 = Driver(App());
    return t2 ? t2->CanTurn() : 0;
}
int CMenuServices::CanAutoLocate() const
{
    T2* t2 = Driver(App());
    return t2 ? t2->CanAutoLocate(0) : 0;
}
int CMenuServices::IsRobotic() const
{
    T2* t2 = Driver(App());
    return t2 ? t2->IsRobotic() : 0;
}
// Receiver recording and the inertial sensor are not asked of the drivers
// yet: the drivers' inertial answer (`HasImu`) comes together with the
// bubble on receivers whose tilt-offset entry the menu offers today, and
// the receivers whose inertial models must not offer it leave their
// bubble answer off for those models.
int CMenuServices::IsReceiverRecording() const { return 0; }
int CMenuServices::HasElectronicBubble() const
{
    G2Base* driver = OnlineReceiverDriver(App());
    return driver && driver->IsTiltAvailable() == 1 ? 1 : 0;
}
int CMenuServices::HasInertialSensor() const { return 0; }
// The second tilt measurement: the shake initialisation of the receivers
// that can run it (every other driver answers 0).
int CMenuServices::HasAlternateTiltMode() const
{
    G2Base* driver = OnlineReceiverDriver(App());
    return driver && driver->HasShakeMeasure() == 1 ? 1 : 0;
}
int CMenuServices::IsTiltCompensated() const
{
    CVeltranoApp* app = App();
    G2* g2 = app ? app->GetG2() : nullptr;
    return g2 && g2->GetConfig()->GetActiveProfile()->Tilt.TiltCompensated == 1 ? 1 : 0;
}

int CMenuServices::GnssAdvancedSettings() const
{
    CVeltranoApp* app = App();
    G2* g2 = app ? app->GetG2() : nullptr;
    return g2 ? g2->m_GPSAdvancedSettings : 0;
}

int CMenuServices::MenuShortcuts() const
{
    CVeltranoApp* app = App();
    return app ? app->m_MenuShortcuts : 0;
}

CString CMenuServices::ProjectName() const
{
    CVeltranoApp* app = App();
    CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
    return doc ? doc->GetProjectName() : CString();
}

int CMenuServices::UseAssistantOnOpen() const
{
    CVeltranoApp* app = App();
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    return traverse ? traverse->GetUseAssistantOnOpen() : 0;
}

int CMenuServices::IsSetupPending() const
{
    CVeltranoApp* app = App();
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    return traverse ? traverse->m_SetupPending : 0;
}

int CMenuServices::IsAssistantShown() const
{
    CVeltranoApp* app = App();
    return app ? app->m_SetupDone : 0;
}

// The restore item shows while the rotate/translate page holds points.
int CMenuServices::HasRotTransUndo() const
{
    CVeltranoApp* app = App();
    CPageRotTrans* page = app ? app->FindRotTransPage() : nullptr;
    return page && page->HasHeldPoints() ? 1 : 0;
}

int CMenuServices::IsInstrumentConnected() const
{
    switch (InstrumentKind()) {
    case 2:
    case 256:
        return IsTsConnected();
    case 3:
        return IsLaserMeterConnected();
    case 4:
    case 16:
    case 32:
        return IsReceiverOnline();
    default:
        return 0;
    }
}

int CMenuServices::IsTotalStationKind() const
{
    const int kind = InstrumentKind();
    return kind == 2 || kind == 3 || kind == 256 ? 1 : 0;
}

// ---- Application and main frame ----------------------------------------------

int CMenuServices::RunNewOrOpenProject()
{
    Record(L"RunNewOrOpenProject");
    CVeltranoApp* app = App();
    return app ? app->ChooseStartProject(0) : 0;
}

void CMenuServices::ClearAssistantFlags()
{
    Record(L"ClearAssistantFlags");
    if (CVeltranoApp* app = App()) {
        app->m_SetupDone = 0;
        app->m_AssistantPage = 0;
    }
}

void CMenuServices::RunStartAssistant()
{
    Record(L"RunStartAssistant");
    if (CVeltranoApp* app = App())
        app->RunStartAssistant();
}

void CMenuServices::SetReconnectPending()
{
    Record(L"SetReconnectPending");
    if (CVeltranoApp* app = App())
        app->m_AssistantRequest = 1;
}

// Connects the instrument (the profile dialog at hand for the loop), then
// checks the station setup with the three flags.
int CMenuServices::RunInstrumentConnectFlow(int a, int b, int c)
{
    Record(Line(L"RunInstrumentConnectFlow %d %d %d", a, b, c));
    CVeltranoApp* app = App();
    if (!app)
        return 0;
    CInstProfDlg selection;
    app->ConnectInstrument(&selection, nullptr);
    app->CheckStationSetup(a, b, c);
    return 1;
}

int CMenuServices::ConfirmExit()
{
    Record(L"ConfirmExit");
    CVeltranoApp* app = App();
    return app ? app->ConfirmExit() : 0;
}

// The instrument dialog, which connects what the surveyor chooses there: 1
// when an instrument is connected afterwards.
int CMenuServices::RunInstrumentProfileDialog()
{
    Record(L"InstrumentProfileDialog");
    CInstProfDlg dialog;
    dialog.DoModal();
    return CInstProfDlg::IsInstrumentConnected();
}

int CMenuServices::IsConstInspEnabled()
{
    CVeltranoApp* app = App();
    return app ? app->IsConstInspEnabled() : 0;
}

void CMenuServices::ShowInspectionMenu()
{
    Record(L"ShowInspectionMenu");
    CVeltranoApp* app = App();
    if (app && app->IsConstInspEnabled() && app->GetConstInspManager())
        app->GetConstInspManager()->ShowEventMenu(1, 1, 1);
}

void CMenuServices::DisconnectInstrument()
{
    Record(L"DisconnectInstrument");
    CVeltranoApp* app = App();
    if (!app)
        return;
    const int kind = app->GetInstrumentType();
    if (kind == 4 || kind == 16 || kind == 32) {
        if (G2* g2 = app->GetG2())
            g2->Disconnect(0, 0);
    } else if (T2* t2 = app->GetT2()) {
        t2->Disconnect(0);
    }
}

void CMenuServices::SendFrameCommand(UINT id)
{
    Record(Line(L"FrameCommand %u", id));
    if (CMainFrame* frame = Frame())
        frame->SendMessage(WM_COMMAND, id, 0);
}

// The store-point dialog for one new point.
void CMenuServices::StoreNewPoint()
{
    Record(L"StoreNewPoint");
    CDlgEditPnts dialog;
    Pnt point;
    dialog.StorePoint(&point, kStoreNewPoint, nullptr, nullptr, L"");
}

// The manual store loop: the dialog again after each stored point, each one
// written to the raw file; the map is redrawn at the end.
void CMenuServices::StoreNewPoints()
{
    Record(L"StoreNewPoints");
    CDlgEditPnts dialog;
    dialog.EnterPoints();
}

int CMenuServices::ImportAsciiCoords()
{
    Record(L"ImportAsciiCoords");
    CVeltranoApp* app = App();
    return app ? app->CmdImportAscii() : 0;
}

int CMenuServices::StoreAndOccupyPoint()
{
    Record(L"StoreAndOccupyPoint");
    CVeltranoApp* app = App();
    return app ? app->StoreAndOccupyPoint(0) : 0;
}

void CMenuServices::UndoLastPoint() { Record(L"UndoLastPoint"); }

void CMenuServices::ShowRawToolbar()
{
    Record(L"ShowRawToolbar");
    if (CVeltranoApp* app = App())
        app->ShowRawEditor();
}

void CMenuServices::ShowCogoHistory()
{
    Record(L"ShowCogoHistory");
    if (CVeltranoApp* app = App())
        app->ShowCogoLog(nullptr);
}

// The comment prompt of the raw file: on OK the text becomes a comment record.
int CMenuServices::AddRawComment()
{
    Record(L"AddRawComment");
    CPrompt prompt(IDS_COMMENT_TITLE, nullptr, kPromptSound, 0);
    prompt.SetHelpTopic(L"Raw_File_Comment.htm");
    if (prompt.AskText(CLoadStr(IDS_COMMENT_MESSAGE), L"", 0) != 1)
        return 0;
    WriteRawComment(prompt.GetInputText());
    return 1;
}

void CMenuServices::WriteRawComment(const CString& text)
{
    Record(L"WriteRawComment " + text);
    CVeltranoApp* app = App();
    if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
        raw->WriteCommentString(text);
}

void CMenuServices::PickPointToAverage()
{
    Record(L"PickPointToAverage");
    if (CMainFrame* frame = Frame())
        frame->PickPointForAveraging();
}

void CMenuServices::ShowDrawToolbar()
{
    Record(L"ShowDrawToolbar");
    if (CMainFrame* frame = Frame())
        frame->ShowDrawToolbar(1);
}

void CMenuServices::ShowPatternToolbar()
{
    Record(L"ShowPatternToolbar");
    if (CMainFrame* frame = Frame())
        frame->ShowPatternToolbar(1, L"");
}

void CMenuServices::ShowInverseToolbar()
{
    Record(L"ShowInverseToolbar");
    if (CMainFrame* frame = Frame())
        frame->ShowInverseToolbar(1);
}

void CMenuServices::ShowTravIntersect()
{
    Record(L"ShowTravIntersect");
    if (CMainFrame* frame = Frame())
        frame->ShowTravIntersect(1);
}

void CMenuServices::ShowOffsetIntersectBar()
{
    Record(L"ShowOffsetIntersectBar");
    if (CMainFrame* frame = Frame())
        frame->ShowOffsetIntersection(1);
}

void CMenuServices::ShowOffsetToolbar()
{
    Record(L"ShowOffsetToolbar");
    if (CMainFrame* frame = Frame())
        frame->ShowOffsetToolbar(1, nullptr, nullptr, nullptr, 1, 1);
}

void CMenuServices::ShowTangentCircleToolbar()
{
    Record(L"ShowTangentCircleToolbar");
    if (CMainFrame* frame = Frame())
        frame->ShowTangentCircleToolbar(1);
}

void CMenuServices::ShowAreaCalc()
{
    Record(L"ShowAreaCalc");
    CVeltranoApp* app = App();
    if (CKWDialog* dlg = app ? static_cast<CKWDialog*>(app->GetAreaCalcDlg()) : nullptr)
        app->ShowModeless(dlg);
}

void CMenuServices::ShowTriangle()
{
    Record(L"ShowTriangle");
    CVeltranoApp* app = App();
    if (CKWDialog* dlg = app ? static_cast<CKWDialog*>(app->GetTriangleDlg()) : nullptr)
        app->ShowModeless(dlg);
}

void CMenuServices::ShowBaselineToolbar()
{
    Record(L"ShowBaselineToolbar");
    if (CMainFrame* frame = Frame())
        frame->ShowBaselineToolbar(1);
}

void CMenuServices::ShowTapeLayout()
{
    Record(L"ShowTapeLayout");
    CVeltranoApp* app = App();
    if (CTapeDlg* tape = app ? app->GetTapeDlg() : nullptr)
        tape->Show();
}

void CMenuServices::RunGeoCalc()
{
    Record(L"RunGeoCalc");
    CGeoCalcDlg dialog(nullptr);
    dialog.DoModal();
}

CString CMenuServices::RunCalculator()
{
    Record(L"RunCalculator");
    CVeltranoApp* app = App();
    return app ? app->RunCalculator(nullptr, L"", 0) : CString();
}

void CMenuServices::ShowBackgroundManager()
{
    Record(L"ShowBackgroundManager");
    CVeltranoApp* app = App();
    if (CKWDialog* dlg = app ? static_cast<CKWDialog*>(app->GetBackgroundMgrDlg()) : nullptr)
        app->ShowModeless(dlg);
}

// Adds a background file through the layer manager's chooser and shows the
// manager when a file was added.
int CMenuServices::AddBackgroundFile(int kind)
{
    Record(Line(L"AddBackgroundFile %d", kind));
    CVeltranoApp* app = App();
    CBackGndMgrDlg* dlg = app ? app->GetBackgroundMgrDlg() : nullptr;
    return dlg ? dlg->Open(1, 1, kind) : 0;
}

void CMenuServices::ShowSurfaceManager()
{
    Record(L"ShowSurfaceManager");
    CVeltranoApp* app = App();
    if (CSurfaceMgrDlg* dlg = app ? app->GetSurfaceMgrDlg() : nullptr) {
        app->ShowModeless(dlg);
        dlg->RefreshTree();
    }
}

int CMenuServices::ShowTemplateOpenToolbar()
{
    Record(L"ShowTemplateOpenToolbar");
    CMainFrame* frame = Frame();
    return frame ? frame->ShowTemplateOpenToolbar(1) : 0;
}

void CMenuServices::ShowTemplateSaveToolbar()
{
    Record(L"ShowTemplateSaveToolbar");
    if (CMainFrame* frame = Frame())
        frame->ShowTemplateSaveToolbar(1);
}

void CMenuServices::ShowStakeList()
{
    Record(L"ShowStakeList");
    if (CVeltranoApp* app = App())
        app->ShowStakeListDlg(nullptr, nullptr);
}

// Stake areas: the staking list dialog, adding points by an area picked on
// the map at once.
void CMenuServices::ShowAreaStake()
{
    Record(L"ShowAreaStake");
    if (CVeltranoApp* app = App())
        app->ShowAreaStakeDlg(0);
}

void CMenuServices::ShowStakeElevation()
{
    Record(L"ShowStakeElevation");
    if (CVeltranoApp* app = App())
        app->ShowStakeElevationDlg(nullptr);
}

// Least form of surface staking: the surface chosen for staking is the
// active surface, which the surface library holds by name (its elevations
// come from dfGetZ); the surface choice dialog comes later.
void CMenuServices::StartSurfaceStaking()
{
    Record(L"StartSurfaceStaking");
    CVeltranoApp* app = App();
    StkManager* stake = app ? app->GetStakeManager() : nullptr;
    if (!stake || !app->GetActiveSurface())
        return;
    stake->m_SurfaceActive = 1;
    StakeServices::Get().ShowStakeSurfaceBar();
}

// ---- Measuring bar, traverse, staking, COGO, localisation ---------------------

void CMenuServices::RunMeasurementMode(int code, const CString& caption)
{
    Record(Line(L"RunMeasurementMode %d %s", code, static_cast<LPCTSTR>(caption)));
    CMainFrame* frame = Frame();
    if (CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr)
        bar->RunMeasurementMode(code, caption);
}

// The traverse, multi-set, staking, COGO and localisation tools are
// stand-ins: each request is recorded.
void CMenuServices::RunTraverseDefinition()
{
    Record(L"RunTraverseDefinition");
    CVeltranoApp* app = App();
    if (TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr)
        traverse->OpenTraverseDefinition();
}
void CMenuServices::RunMultiSetAction(int action)
{
    Record(Line(L"MultiSetAction %d", action));
    CVeltranoApp* app = App();
    if (TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr)
        traverse->DoMultiSetAction(action);
}

void CMenuServices::ResetStakeMethod()
{
    Record(L"ResetStakeMethod");
    if (StkManager* stake = StakeManagerOf(App()))
        stake->ResetStakeMethod();
}

void CMenuServices::SetStakeMethod(int method)
{
    Record(Line(L"SetStakeMethod %d", method));
    if (StkManager* stake = StakeManagerOf(App()))
        stake->SetStakeMethod(method);
}

// The manager checks the instrument connection and the station's
// orientation before it stakes.
void CMenuServices::StakePoint()
{
    Record(L"StakePoint");
    if (StkManager* stake = StakeManagerOf(App()))
        stake->StakePoint(nullptr, 0);
}

void CMenuServices::ClearStakeObjects()
{
    Record(L"ClearStakeObjects");
    if (StkManager* stake = StakeManagerOf(App()))
        stake->ClearStakeMethod();
}

void CMenuServices::StakeLine()
{
    Record(L"StakeLine");
    if (StkManager* stake = StakeManagerOf(App()))
        stake->StakeLine(nullptr, 1);
}

void CMenuServices::StakeAlignment()
{
    Record(L"StakeAlignment");
    if (StkManager* stake = StakeManagerOf(App()))
        stake->StakeAlignment(nullptr, 0);
}

// The surface choice: the surveyor picks a built surface (or switches one
// on in the surface manager first); OK makes it the active surface.
int CMenuServices::RunSurfaceSelect()
{
    Record(L"RunSurfaceSelect");
    CSurfaceSelectDlg dlg;
    return dlg.DoModal() == IDOK ? 1 : 0;
}

void CMenuServices::ShowCurveCalculator()
{
    Record(L"ShowCurveCalculator");
    if (StkManager* stake = StakeManagerOf(App()))
        stake->ShowCurveCalculator();
}

void CMenuServices::ShowCutSheetReport()
{
    Record(L"ShowCutSheetReport");
    if (StkManager* stake = StakeManagerOf(App()))
        stake->ShowCutSheetReport();
}

void CMenuServices::PrepareRotTrans()
{
    Record(L"PrepareRotTrans");
    CVeltranoApp* app = App();
    if (CPageRotTrans* page = app ? app->GetRotTransPage() : nullptr)
        page->Prepare(nullptr);
}

void CMenuServices::ShowRotTransPage()
{
    Record(L"ShowRotTransPage");
    CVeltranoApp* app = App();
    if (CKWDialog* dlg = app ? static_cast<CKWDialog*>(app->GetRotTransPage()) : nullptr)
        app->ShowModeless(dlg);
}

void CMenuServices::ShowRtsControlDlg()
{
    Record(L"ShowRtsControlDlg");
    CVeltranoApp* app = App();
    if (CTransform* transform = app ? app->GetTransform() : nullptr)
        CTransformWorkflows::Of(*transform).ShowRtsDialog(nullptr);
}

int CMenuServices::UndoRotTrans()
{
    Record(L"UndoRotTrans");
    CVeltranoApp* app = App();
    CPageRotTrans* page = app ? app->FindRotTransPage() : nullptr;
    return page && page->RestoreHeldPoints() ? 1 : 0;
}

// ---- Keys ------------------------------------------------------------------------

int CMenuServices::HasInstrumentBar() const
{
    CMainFrame* frame = Frame();
    return frame && frame->GetT2Bar() ? 1 : 0;
}

int CMenuServices::BarMeasureMode() const
{
    CMainFrame* frame = Frame();
    CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr;
    return bar ? bar->GetMeasureMode() : 0;
}

int CMenuServices::BarTargetKind() const
{
    return CT2DialogBar::TargetKindForMode(BarMeasureMode());
}

void CMenuServices::SendBarCommand(UINT id)
{
    Record(Line(L"BarCommand %u", id));
    CMainFrame* frame = Frame();
    if (CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr; bar && bar->GetSafeHwnd())
        bar->SendMessage(WM_COMMAND, id, 0);
}

void CMenuServices::SetBarMeasureMode(int code)
{
    Record(Line(L"SetMeasureMode %d", code));
    CMainFrame* frame = Frame();
    if (CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr)
        bar->SetMeasureMode(code);
}

void CMenuServices::DoSetupAction(int action)
{
    Record(Line(L"DoSetupAction %d", action));
    CVeltranoApp* app = App();
    if (TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr)
        traverse->DoSetupAction(action);
}

void CMenuServices::CheckBacksight()
{
    Record(L"CheckBacksight");
    CVeltranoApp* app = App();
    if (TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr)
        traverse->CheckBacksight();
}
void CMenuServices::PickCheckPoint()
{
    Record(L"PickCheckPoint");
    CVeltranoApp* app = App();
    if (TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr)
        traverse->PickPoint();
}

void CMenuServices::PickAutomapCode()
{
    Record(L"PickAutomapCode");
    CVeltranoApp* app = App();
    if (CTopoToolbar1* bar = app ? app->GetTopoToolbar() : nullptr)
        bar->PickCode();
}

void CMenuServices::PickFigure()
{
    Record(L"PickFigure");
    CVeltranoApp* app = App();
    if (CTopoToolbar1* bar = app ? app->GetTopoToolbar() : nullptr)
        bar->PickFigure();
}

void CMenuServices::GoHome()
{
    Record(L"GoHome");
    CVeltranoApp* app = App();
    if (CMenuApp* menu = app ? app->GetMenuApp() : nullptr)
        menu->GoHome();
}

void CMenuServices::ShowMeasModePage()
{
    Record(L"ShowMeasModePage");
    CVeltranoApp* app = App();
    if (CMenuApp* menu = app ? app->GetMenuApp() : nullptr) {
        menu->PushPage(8);
        menu->Resume();
    }
}

// The target shortcuts count the targets usable with the instrument's family
// in the program's target collection.
namespace {
CTargetCollection* Targets(CVeltranoApp* app)
{
    CSettingsXML* store = app ? app->GetSettingsXML() : nullptr;
    return store ? store->GetTargetCollection() : nullptr;
}
} // namespace

int CMenuServices::FindUsableTarget(int n) const
{
    CVeltranoApp* app = App();
    CTargetCollection* targets = Targets(app);
    T2* t2 = Driver(app);
    return targets ? targets->IndexOfNthInFamily(n, t2 ? t2->GetTargetFamily() : 0) : -1;
}

CString CMenuServices::TargetName(int index) const
{
    CTargetCollection* targets = Targets(App());
    const CTarget* target = targets ? targets->GetAt(index) : nullptr;
    return target ? target->GetName() : CString();
}

int CMenuServices::SetTargetIndex(int kind, int index)
{
    Record(Line(L"SetTargetIndex %d %d", kind, index));
    CTargetCollection* targets = Targets(App());
    if (!targets)
        return -1;
    return kind == 1 ? targets->SetForesightIndex(index) : targets->SetBacksightIndex(index);
}

void CMenuServices::ApplyTarget(int kind)
{
    Record(Line(L"ApplyTarget %d", kind));
    constexpr UINT kTitle = 15834, kText = 27613;
    constexpr int kRange = 100;
    constexpr double kMetresPerMillimetre = 0.001;
    CVeltranoApp* app = App();
    T2* t2 = Driver(app);
    CMainFrame* frame = Frame();
    CT2DialogBar* bar = frame ? frame->GetT2Bar() : nullptr;
    if (!t2 || !bar)
        return;
    CProgressWnd* progress = t2->ShowProgress(1, kRange, CString(CLoadStr(kTitle)), CString(CLoadStr(kText)));
    bar->ApplyTargetForMode(1, progress);
    const int role = BarTargetKind() == 1 ? 1 : 2;
    CTargetCollection* targets = Targets(app);
    if (const CTarget* target = targets ? targets->GetActiveTarget(role == 1 ? 1 : 0, 0) : nullptr)
        t2->SetPrismOffset(target->GetPrismConstant() * kMetresPerMillimetre, role);
    t2->HideProgress();
    (void)kind;
}

int CMenuServices::HasAtr() const
{
    T2* t2 = Driver(App());
    return t2 ? t2->HasAtr() : 0;
}
int CMenuServices::HasLaserPointer() const
{
    T2* t2 = Driver(App());
    return t2 ? t2->HasLaserPointer() : 0;
}
int CMenuServices::HasGuideLight() const
{
    T2* t2 = Driver(App());
    return t2 ? t2->HasGuideLight() : 0;
}
int CMenuServices::HasMeasureModes() const
{
    T2* t2 = Driver(App());
    return t2 ? t2->HasMeasureModes() : 0;
}
int CMenuServices::HasLevelReadings() const
{
    T2* t2 = Driver(App());
    return t2 ? t2->IsLevelAvailable() : 0;
}
void CMenuServices::ToggleAtr() { Record(L"ToggleAtr"); }
void CMenuServices::ToggleLaserPointer() { Record(L"ToggleLaserPointer"); }
void CMenuServices::ToggleGuideLight() { Record(L"ToggleGuideLight"); }
void CMenuServices::ToggleMeasureMode() { Record(L"ToggleMeasureMode"); }
void CMenuServices::RunJoystick()
{
    Record(L"RunJoystick");
    CVeltranoApp* app = App();
    if (T2* t2 = Driver(app))
        GetT2MenuDialogs()->OpenJoystickDialog(*t2, app->GetMainFrame());
}
void CMenuServices::RunLevel()
{
    Record(L"RunLevel");
    CVeltranoApp* app = App();
    if (T2* t2 = Driver(app))
        GetT2MenuDialogs()->OpenLevelDialog(*t2, app->GetMainFrame());
}
void CMenuServices::RunTargetManager()
{
    Record(L"RunTargetManager");
    CTargetManager manager(nullptr, 0);
    manager.DoModal();
}
void CMenuServices::RunElectronicBubble()
{
    Record(L"RunElectronicBubble");
    CVeltranoApp* app = App();
    RunTiltLevelDialog(app ? app->GetMainFrame() : nullptr);
}

// ---- Imports and exports -------------------------------------------------------

int CMenuServices::RunFileOperation(int page, int action)
{
    Record(Line(L"FileOperation %d %d", page, action));
    CVeltranoApp* app = App();
    if (!app)
        return 0;
    switch (page * 100 + action) {
    case 1300: return app->CmdImportAscii();
    case 1301: return app->CmdExportAscii();
    case 1302: return app->CmdImportSima();
    case 1303: return app->CmdExportSima();
    case 1304: return app->CmdExportSdr();
    case 1305: return app->CmdExportFieldBook();
    case 1306: return app->CmdExportCR5();
    case 1307: return app->CmdExportCR5Sequential();
    case 1308: return app->CmdExportSurveyReport();
    case 1309: return app->ExportAveragePointReport();
    case 1403: return app->CmdExportDxf();
    case 1404: return app->CmdExportLandXML();
    case 1500: return app->CmdImportShapefile();
    case 1501: return app->CmdExportShapefile();
    case 1502: return app->CmdExportKml();
    case 1600: return app->ImportUserCoordSys();
    case 1601: return app->ExportUserCoordSys();
    default: return 0;
    }
}
