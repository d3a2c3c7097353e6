// Services of the application object that every subsystem reaches through
// it: the project document and its objects, the objects and dialogs kept for
// the run, the program settings dialog, folders, setting accessors with their
// rules, the surface library's settings, the topo description and the
// line-coding state, storing and finding points, display colours, the memory
// check, the calculation log, the feature-code pickers, the counted socket
// library and the record of a suspend and resume.
#include "VeltranoApp.h"

#include "AlignEditor.h"
#include "AlignmentVL.h"
#include "App.h"
#include "AreaCalcDlg.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "AutomapFile.h"
#include "AutoLocator.h"
#include "BackGndMgrDlg.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "CoordAvCollectionManager.h"
#include "DfSettings.h"
#include "DlgEditPnts.h"
#include "DlgAutomapList.h"
#include "DlgResults.h"
#include "DocView.h"
#include "Figures.h"
#include "FindDlg.h"
#include "G2.h"
#include "G2Base.h"
#include "GeoCoordSys.h"
#include "GeoSelectDlg.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "NDCModel.h"
#include "PageRotTrans.h"
#include "RawToolbar.h"
#include "SaveRawHelper.h"
#include "Prompt.h"
#include "SettingsDlg.h"
#include "SettingsXML.h"
#include "StakeHgtDlg.h"
#include "StakeListDlg.h"
#include "SurfaceMgrDlg.h"
#include "SurfaceVolumeDlg.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TapeDlg.h"
#include "TopoToolbar1.h"
#include "TriangleDlg.h"
#include "TrilaterationDlg.h"
#include "VeltranoDoc.h"
#include "ViewUpdateLock.h"
#include "WinFile.h"
#include "WinSystem.h"
#include "WinTime.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <new>

namespace {

enum : UINT {
    IDS_COGO_LOG_TITLE = 22024,
    IDS_LOW_MEMORY = 22026,        // "%f": the kilobytes needed
    IDS_LOW_MEMORY_TITLE = 22027,
    IDS_CHECK_MEMORY = 22029,      // check box: keep checking free memory
    IDS_PICK_AVERAGE = 16244,      // point chooser: the point to average with
};

enum : int {
    AVERAGED = 123456,             // result and record code of an averaging store
    PICK_SELECTED = 2382,          // a pick operator's notification: chosen
    STORE_INTERACTIVE_FLAGS = 4,
};

// The local time as the observations' time stamp, "yyyy-MM-ddThh:mm:ss"
// on the 24-hour clock.
CString ObservationTimeStamp()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    CString text;
    text.Format(L"%04d-%02d-%02dT%02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return text;
}

// The point chooser's receiver while the user picks the point an observation
// is averaged into: the averaging manager closes the chooser and, on a pick,
// averages the held-back measurement into the point.
class AveragingReceiver final : public Object {
public:
    int Notify(int code, void* thing, void*, int) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CCoordAv_CollectionManager* manager = app ? app->GetCoordAvManager() : nullptr;
        if (!manager)
            return 0;
        manager->OnPointPicked(code, static_cast<CgPoint*>(thing));
        return 1;
    }
};
AveragingReceiver g_averagingReceiver;

enum : int {
    LINE_STRAIGHT = 2332,
    LINE_SMOOTH = 2333,
    LINE_ARCPOINT = 2334,
    MODE_LINE_COMMAND = 6,         // frame mode of the line command bar
    MSG_LINK_CHANGED = 3,          // tells the instrument bar that the link state changed
};

const wchar_t kCogoLog[] = L"CogoCalcs.txt";
const wchar_t kCogoLogHelp[] = L"COGO_History.htm";

std::atomic<bool> g_failKeptAllocations{false};

// A kept object, or null when memory runs out.
template <typename T, typename... Args>
T* NewKept(Args&&... args)
{
    if (g_failKeptAllocations.load())
        return nullptr;
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

// Makes a kept object when the member is empty; a failed allocation leaves
// it empty and the next request tries again.
template <typename T, typename... Args>
T* MakeKept(T*& member, Args&&... args)
{
    if (!member)
        member = NewKept<T>(std::forward<Args>(args)...);
    return member;
}

template <typename T>
void DeleteKept(T*& member)
{
    delete member;
    member = nullptr;
}

} // namespace

// ---- Project document and project objects ----------------------------------------

CVeltranoDoc* CVeltranoApp::GetProjDoc()
{
    // The framework's one document, made at start-up with the frame and the
    // view; it holds the open project, if any (IsProjectOpen). It is handed
    // out also while no project is open, so that the start-up flow can open
    // one in it. Before the framework made it, the main frame's active
    // document stands in; null when there is neither.
    if (auto* tmpl = dynamic_cast<CSingleDocTemplate*>(GetFirstDocTemplate()))
        if (auto* doc = dynamic_cast<CVeltranoDoc*>(tmpl->GetDocument()))
            return doc;
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return frame ? dynamic_cast<CVeltranoDoc*>(frame->GetActiveDocument()) : nullptr;
}

CgPoint* CVeltranoApp::FindPoint(const CString& id)
{
    CSvPnts* store = GetPnts();
    return store ? store->FindPoint(id) : nullptr;
}

void CVeltranoApp::SetGnssDriverCancel(int cancel)
{
    G2* manager = GetG2();
    if (G2Base* driver = manager ? manager->GetDriver() : nullptr)
        driver->SetCancel(cancel);
}

CVLBaseDoc* CVeltranoApp::GetProjDocBase()
{
    return GetProjDoc();
}

int CVeltranoApp::IsProjectOpen()
{
    CVeltranoDoc* doc = GetProjDoc();
    return doc && doc->IsProjectOpen() ? 1 : 0;
}

CString CVeltranoApp::GetProjectFolder()
{
    // The open project's own folder (it need not lie in the data folder).
    CVeltranoDoc* doc = GetProjDoc();
    if (!doc || !doc->IsProjectOpen())
        return CString();
    return doc->GetProjectFolder();
}

CTopoToolbar1* CVeltranoApp::GetTopoToolbar()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetTopoToolbar() : nullptr;
}

CCoordAv_CollectionManager* CVeltranoApp::GetCoordAvManager()
{
    return MakeKept(m_pCoordAvManager);
}

CAutoLocator* CVeltranoApp::GetAutoLocator()
{
    return MakeKept(m_pAutoLocator);
}

CGroupCodeEngine* CVeltranoApp::GetGroupCodeEngine()
{
    // The open project's engine (the project settings file writes it), else
    // the settings store's group-code defaults.
    if (IsProjectOpen())
        if (CVeltranoDoc* doc = GetProjDoc())
            return doc->GetGroupCodeEngine();
    CSettingsXML* store = GetSettingsXML();
    return store ? store->GetGroupCodeEngine() : nullptr;
}

COffsets* CVeltranoApp::GetOffsets()
{
    CSettingsXML* store = GetSettingsXML();
    return store ? store->GetOffsets() : nullptr;
}

// ---- Kept dialogs ------------------------------------------------------------------

CPageRotTrans* CVeltranoApp::GetRotTransPage()
{
    return MakeKept(m_pRotTransPage, IsLandscape() ? CPageRotTrans::IDD_LANDSCAPE : CPageRotTrans::IDD_PORTRAIT);
}

CTapeDlg* CVeltranoApp::GetTapeDlg()
{
    return MakeKept(m_pTapeDlg, nullptr);
}

CTrilaterationDlg* CVeltranoApp::GetTrilaterationDlg()
{
    return MakeKept(m_pTrilaterationDlg, nullptr);
}

CAreaCalcDlg* CVeltranoApp::GetAreaCalcDlg()
{
    return MakeKept(m_pAreaCalcDlg, nullptr);
}

CTriangleDlg* CVeltranoApp::GetTriangleDlg()
{
    return MakeKept(m_pTriangleDlg, nullptr);
}

CFindDlg* CVeltranoApp::GetFindDlg()
{
    return MakeKept(m_pFindDlg, nullptr, IsLandscape() ? CFindDlg::IDD_LANDSCAPE : CFindDlg::IDD_PORTRAIT);
}

CSurfaceMgrDlg* CVeltranoApp::GetSurfaceMgrDlg()
{
    return MakeKept(m_pSurfaceMgrDlg, nullptr);
}

CSurfaceVolumeDlg* CVeltranoApp::GetSurfaceVolumeDlg()
{
    return MakeKept(m_pSurfaceVolumeDlg, nullptr);
}

CBackGndMgrDlg* CVeltranoApp::GetBackgroundMgrDlg()
{
    return MakeKept(m_pBackGndMgrDlg, nullptr);
}

int CVeltranoApp::ShowStakeListDlg(StakingListVL* list, CgPoint* point)
{
    // The list is always the open project's.
    (void)list;
    return ShowStakeListDlgFor(nullptr, point);
}

int CVeltranoApp::ShowStakeListDlgFor(CWnd* owner, CgPoint* point)
{
    CStakeListDlg* dlg = MakeKept(m_pStakeListDlg, nullptr);
    if (!dlg)
        return 0;
    dlg->ShowModeless(1);
    dlg->SetList(owner, point);
    return 1;
}

int CVeltranoApp::ShowStakeHeightDlg(double value)
{
    CStakeHgtDlg* dlg = MakeKept(m_pStakeHgtDlg, nullptr);
    if (!dlg)
        return 0;
    dlg->ShowModeless(1);
    dlg->SetValue(value);
    return 1;
}

int CVeltranoApp::ShowStakeElevationDlg(CWnd* owner)
{
    CStakeHgtDlg* dlg = MakeKept(m_pStakeHgtDlg, nullptr);
    if (!dlg)
        return 0;
    dlg->SetOwner(owner)->ShowModeless(1);
    return 1;
}

int CVeltranoApp::ShowAreaStakeDlg(int flag)
{
    (void)flag;
    if (!ShowStakeListDlg(nullptr, nullptr))
        return 0;
    m_pStakeListDlg->StartAreaSelection();
    return 1;
}

void CVeltranoApp::DeleteKeptDialogs()
{
    DeleteKept(m_pRotTransPage);
    DeleteKept(m_pAreaCalcDlg);
    DeleteKept(m_pTriangleDlg);
    DeleteKept(m_pAutomapListDlg);
    DeleteKept(m_pStakeListDlg);
    DeleteKept(m_pStakeHgtDlg);
    DeleteKept(m_pFindDlg);
    DeleteKept(m_pSurfaceMgrDlg);
    DeleteKept(m_pSurfaceVolumeDlg);
    DeleteKept(m_pBackGndMgrDlg);
    DeleteKept(m_pTrilaterationDlg);
    DeleteKept(m_pTapeDlg);
    // The alignment editor (with the curve calculator) is kept by the roads
    // and normally ends with the main frame; one made after the frame went
    // ends here, so that no window is left to the destructors of statics,
    // which run after the window layer's per-thread state is gone.
    DestroyAlignEditor();
}

CVeltranoApp::AppServicesCleanup::~AppServicesCleanup()
{
    // What the end of the run has not freed yet: the kept dialogs (when the
    // exit routine did not run), the settings dialog and the kept managers.
    app->DeleteKeptDialogs();
    DeleteKept(app->m_pSettingsDlg);
    DeleteKept(app->m_pAutoLocator);
    DeleteKept(app->m_pCoordAvManager);
}

void CVeltranoApp::FailKeptAllocationsForTests(bool fail) { g_failKeptAllocations.store(fail); }

int CVeltranoApp::ShowSettingsDlg(int page)
{
    DeleteKept(m_pSettingsDlg);
    m_pSettingsDlg = NewKept<CSettingsDlg>(nullptr);
    if (!m_pSettingsDlg)
        return 0;
    m_pSettingsDlg->m_nPage = page;
    return m_pSettingsDlg->ShowModeless(1);
}

// ---- Settings accessors -----------------------------------------------------------

CString CVeltranoApp::GetProjectCoordSys()
{
    // A key the dictionaries do not define (a deleted user system, a
    // dictionary without it) stays the project's: no position is computed
    // in another system, and the converter names the missing system and
    // opens the choice when it is set up.
    return m_ProjectCoordSys;
}

int CVeltranoApp::SelectProjectCoordSys()
{
    CGeoSelectDlg dlg(nullptr);
    const CString key = GetProjectCoordSys();
    dlg.SetSelection(1, L"", GetCoordSysList(), key, m_DatumVertType, m_DatumVertName);
    if (dlg.DoModal() != IDOK)
        return 0;
    dlg.ApplySelection();
    return 1;
}

void CVeltranoApp::CheckFontSizes()
{
    if (m_ObservationFontSize > 18 || m_HUDFontSize > 25) {
        m_HUDFontSize = 10;
        m_ObservationFontSize = 11;
    }
}

void CVeltranoApp::SetHUDFontSize(int size)
{
    if (size == m_HUDFontSize)
        return;
    m_HUDFontSize = size;
    m_HUDFontChanged = 1;
}

void CVeltranoApp::SetStationLabelAngleMode(int mode)
{
    m_StationLabelAngleMode = (mode >= 0 && mode <= 3) ? mode : 0;
}

void CVeltranoApp::SetStationLabelSizeMode(int mode)
{
    m_StationLabelSizeMode = (mode >= 0 && mode <= 2) ? mode : 2;
}

int CVeltranoApp::GetCurveSegmentCount()
{
    NDCModel* model = GetNDCModel();
    return model ? model->GetCurveSegments() : kDefaultCurveSegments;
}

Alignment* CVeltranoApp::GetCurrentAlignment()
{
    CVeltranoDoc* doc = GetProjDoc();
    return doc ? doc->GetActiveAlignment() : nullptr;
}

void CVeltranoApp::AddWrittenLandXML(const CString& path)
{
    if (!IsProjectOpen())
        return;
    if (CBackGndMgrDlg* layers = GetBackgroundMgrDlg())
        layers->AddWrittenLandXML(path);
}

// ---- Surface library settings ------------------------------------------------------

double CVeltranoApp::GetContourInterval() { return dfGetContourInterval(); }
void CVeltranoApp::SetContourInterval(double value) { dfSetContourInterval(value); }
double CVeltranoApp::GetMinElev() { return dfGetMinElev(); }
void CVeltranoApp::SetMinElev(double value) { dfSetMinElev(value); }
double CVeltranoApp::GetMaxElev() { return dfGetMaxElev(); }
void CVeltranoApp::SetMaxElev(double value) { dfSetMaxElev(value); }
int CVeltranoApp::GetFilterElev() { return dfGetFilterElev(); }
void CVeltranoApp::SetFilterElev(int on) { dfSetFilterElev(on); }
double CVeltranoApp::GetGridSize() { return dfGetGridSize(); }
void CVeltranoApp::SetGridSize(double value) { dfSetGridSize(value); }
double CVeltranoApp::GetMaxside() { return dfGetMaxside(); }
void CVeltranoApp::SetMaxside(double value) { dfSetMaxside(value); }
void CVeltranoApp::SetTinOrTgrid(int value) { dfSetTinOrTgrid(value); }

void CVeltranoApp::SetSurfaceDefaults()
{
    SetContourInterval(2.0);
    SetMinElev(0.0);
    SetMaxElev(1000.0);
    SetFilterElev(0);
    SetGridSize(0.0);
    SetMaxside(0.0);
    SetTinOrTgrid(0);
}

// ---- Topo description and line coding ----------------------------------------------

void CVeltranoApp::SetTopoDescription(LPCTSTR text)
{
    if (CTopoToolbar1* bar = GetTopoToolbar())
        bar->SetDescription(text);
}

int CVeltranoApp::GetTopoDescription(CString& text)
{
    CTopoToolbar1* bar = GetTopoToolbar();
    if (!bar)
        return 0;
    bar->GetDescription(text);
    return 1;
}

FeatureControl* CVeltranoApp::GetTopoFeature()
{
    CString code;
    if (!IsProjectOpen() || !GetTopoDescription(code))
        return nullptr;
    CVLBaseDoc* doc = GetProjDocBase();
    CEdFcfDoc* library = doc ? doc->GetFeatDoc() : nullptr;
    if (!library)
        return nullptr;
    // A description "code:remark" names its code before the colon.
    if (const int colon = code.Find(L':'); colon >= 0)
        code = code.Left(colon);
    code.Trim();
    return library->FindFeat(code);
}

void CVeltranoApp::SetLineToggle(int command)
{
    ViewUpdateLock lock;   // one redraw when the state is set
    if (command == LINE_STRAIGHT || command == LINE_SMOOTH || command == LINE_ARCPOINT) {
        m_LineToggle = command;
    } else {
        m_LineToggle = 0;
        // The figure ends: no figure is measured, none shown as such.
        if (CFigures* figures = GetFigures()) {
            figures->SetCurrentFigure(0);
            figures->DrawActiveFigure(nullptr);
        }
        CMainFrame* frame = GetMainFrame();
        if (!frame)
            return;
        if (frame->GetCurrentMode() == MODE_LINE_COMMAND)
            frame->ShowLineCmdBar(0);
    }
    // The topo bar shows the state (its toggles set it through here too).
    if (CTopoToolbar1* bar = GetTopoToolbar()) {
        if (bar->GetLineToggle() != m_LineToggle)
            bar->SetLineToggle(m_LineToggle);
        else
            bar->RefreshLinework();
    }
}

// ---- Points ------------------------------------------------------------------------

int CVeltranoApp::StorePointWithAveraging(CSaveRawHelper* averaging, CDlgEditPnts* dialog, Pnt& point, int flags,
                                          const Shot* shot, const G2DataStatistics* gnss, LPCTSTR description)
{
    CSvPnts* store = IsProjectOpen() ? GetPnts() : nullptr;
    if (!dialog || !store || !store->GetCollection())
        return -1;
    if (averaging)
        flags |= CDlgEditPnts::FLAG_MAY_AVERAGE;
    // The description argument is the dialog's title.
    const int result = dialog->StorePoint(&point, flags, const_cast<Shot*>(shot),
                                          const_cast<G2DataStatistics*>(gnss), description);
    if (!averaging || dialog->GetOutcome() != CDlgEditPnts::OUTCOME_AVERAGE)
        return result;
    // The dialog may have corrected the shot's target height: the records
    // written once the averaging ends must carry the height the point used.
    if (shot)
        averaging->TakeStoredShot(*shot);

    const Pnt measured = dialog->GetPoint();
    // The observation's source is what the dialog measured (2 a shot, 1 a
    // GNSS position, 0 anything else), not the kind the point is stored as;
    // the held-back records follow the dialog's side-shot choice.
    averaging->SetMeasurement(AVERAGED, measured, dialog->GetExtra(), ObservationTimeStamp(), dialog->GetSideShot());
    CCoordAv_CollectionManager* manager = GetCoordAvManager();
    if (!manager)
        return result;
    // The manager owns the record from now on.
    manager->SetSaveRawHelper(averaging);
    if (dialog->GetAverageNow() == 1) {
        manager->AddMeasurement(store->FindPoint(measured.GetIdTxt()));
        return AVERAGED;
    }
    // The user picks the point to average with on the map; the stored point
    // nearest to the measurement is offered (the bar's typed id).
    CString nearest;
    if (CgPoint* near = store->FindNearestPoint(measured.y, measured.x, CString(), 0, 0))
        nearest = near->getName();
    if (CMainFrame* frame = GetMainFrame())
        frame->ShowPointChooser(1, CString(CLoadStr(IDS_PICK_AVERAGE)), nearest, &g_averagingReceiver);
    return AVERAGED;
}

int CVeltranoApp::StorePointInteractive(CString& id)
{
    CDlgEditPnts dialog(nullptr);
    Pnt point;
    if (dialog.StorePoint(&point, STORE_INTERACTIVE_FLAGS, nullptr, nullptr, L"") != 1)
        return 0;
    CgPoint* stored = dialog.GetStoredPoint();
    if (!stored)
        return 0;
    id = stored->getName();
    return 1;
}

int CVeltranoApp::LookupPointCoords(Pnt& point)
{
    CSvPnts* store = IsProjectOpen() ? GetPnts() : nullptr;
    CgPoint* found = store ? store->FindPoint(point.GetIdTxt()) : nullptr;
    if (!found)
        return 0;
    point.x = found->getEasting();
    point.y = found->getNorthing();
    point.z = found->getElevation();
    return 1;
}

int CVeltranoApp::LookupCgPoint(LPCTSTR id, CgPoint** point)
{
    CSvPnts* store = IsProjectOpen() ? GetPnts() : nullptr;
    CgPoint* found = store ? store->FindPoint(CString(id ? id : L"")) : nullptr;
    if (point)
        *point = found;
    return found ? 0 : 1;
}

CgPoint* CVeltranoApp::FindCgPointByName(LPCTSTR name)
{
    if (!IsProjectOpen())
        return nullptr;
    CSvPnts* store = GetPnts();
    CgPointsVL* points = store ? store->GetCollection() : nullptr;
    return points ? points->FindByName(name) : nullptr;
}

// ---- Modeless dialogs ----------------------------------------------------------------

int CVeltranoApp::ShowModeless(CKWDialog* dialog)
{
    if (dialog)
        dialog->ShowModeless(1);
    return 1;
}

int CVeltranoApp::CloseDialog(CKWDialog* dialog)
{
    if (dialog)
        dialog->OnClose();
    return 1;
}

// ---- Display colours -----------------------------------------------------------------

void CVeltranoApp::InitDisplayColours()
{
    structAppColours& c = m_AppColours;
    c.m_nScheme = 0;
    c.m_crButtonFace = GetSysColor(COLOR_BTNFACE);
    c.m_crMapMarker = m_MapColour == 1 ? RGB(0, 0, 0) : RGB(255, 255, 255);
    c.m_crText = GetSysColor(COLOR_BTNTEXT);
    c.m_crLabelText = GetSysColor(COLOR_BTNTEXT);
    c.m_crValueText = GetSysColor(COLOR_BTNTEXT);
    c.m_crHighlight = RGB(192, 255, 40);
    c.m_crPanel = GetSysColor(COLOR_BTNFACE);
    c.m_crPanelAlt = GetSysColor(COLOR_BTNFACE);
    c.m_crShadow = GetSysColor(COLOR_BTNSHADOW);
    c.m_crLight = GetSysColor(COLOR_BTNHIGHLIGHT);
}

// ---- Memory check ----------------------------------------------------------------------

int CVeltranoApp::CheckMemory(double neededKb, int ask)
{
    if (m_MemoryCheck != 1)
        return 1;
    MEMORYSTATUS status;
    GlobalMemoryStatus(&status);
    const double freeKb = static_cast<double>(status.dwAvailPhys) * (1.0 / 1024.0);
    if (freeKb >= neededKb)
        return 1;
    if (ask == 1) {
        CString message;
        message.Format(CLoadStr(IDS_LOW_MEMORY), neededKb);
        CPrompt prompt(IDS_LOW_MEMORY_TITLE, nullptr, 4, 0);
        prompt.SetCheckState(m_MemoryCheck);
        prompt.ShowOk(message, CString(CLoadStr(IDS_CHECK_MEMORY)), nullptr, CKWDialog::IDI_OK,
                      CKWDialog::IDI_OK_DISABLED);
        // Unticking the box switches the check off for the rest of the run.
        m_MemoryCheck = prompt.GetCheckState() ? 1 : 0;
    }
    return 0;
}

// ---- Calculation log -------------------------------------------------------------------

void CVeltranoApp::AppendCogoLog(LPCTSTR report)
{
    // Without an open project there is no folder to keep the log in (an empty
    // folder would put the file wherever the process happens to be).
    const CString folder = GetProjectFolder();
    if (folder.IsEmpty())
        return;
    // The program's text form: CR LF line ends in its 8-bit code page.
    CString text = report ? report : L"";
    text.Remove(L'\r');
    text.Replace(L"\n", L"\r\n");
    const std::string bytes = vl::enc::ToCp1252(std::wstring_view(text.GetString(), text.GetLength()));
    if (bytes.empty())
        return;
    const std::string host = vl::path::ToHost(std::wstring((folder + kCogoLog).GetString()));
    if (host.empty())
        return;
    // One write to a file opened for appending: two reports (from two
    // programs or threads) never interleave, and a report is never torn by
    // another's write between its parts.
    const int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    ssize_t written = -1;
    do {
        written = ::write(fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    ::close(fd);
}

void CVeltranoApp::ShowCogoLog(LPCTSTR title)
{
    CDlgResults viewer(nullptr, CDlgResults::IDD);
    const CString given = title ? title : L"";
    viewer.SetTitle(given.IsEmpty() ? CString(CLoadStr(IDS_COGO_LOG_TITLE)) : given);
    viewer.SetFile(GetProjectFolder() + kCogoLog);
    viewer.SetHelpTopic(kCogoLogHelp);
    viewer.DoModal();
}

// ---- Feature-code pickers ----------------------------------------------------------------

int CVeltranoApp::PickFeatureCode(CString& code)
{
    CDlgAutomapList* list = MakeKept(m_pAutomapListDlg, nullptr);
    if (!list || list->PickCode(code) != 1)
        return 0;
    code = list->GetCode();
    return 1;
}

int CVeltranoApp::PickFeatureCodeForTopo()
{
    CString description;
    GetTopoDescription(description);
    CDlgAutomapList list(nullptr);
    return list.PickCode(description) == 1 ? 1 : 0;
}

// ---- Socket library -----------------------------------------------------------------------

void CVeltranoApp::SetSocketLibrary(std::function<int()> startup, std::function<void()> cleanup)
{
    std::lock_guard<std::mutex> guard(m_SocketLock);
    m_SocketStartup = std::move(startup);
    m_SocketCleanup = std::move(cleanup);
}

int CVeltranoApp::StartSockets()
{
    // The network code of the links and of NTRIP calls these from its own
    // threads: the count and the library calls go together under one lock.
    std::lock_guard<std::mutex> guard(m_SocketLock);
    // Linux sockets need no start-up; a library given by a test may fail.
    if (m_SocketStartup && m_SocketStartup() != 0)
        return 0;
    ++m_SocketUsers;
    return 1;
}

int CVeltranoApp::StopSockets()
{
    std::lock_guard<std::mutex> guard(m_SocketLock);
    if (m_SocketUsers.load() == 0)
        return 0;
    --m_SocketUsers;
    if (m_SocketCleanup)
        m_SocketCleanup();
    return 1;
}

// ---- Raw-file editor ------------------------------------------------------------------------

int CVeltranoApp::ShowRawEditor()
{
    CMainFrame* frame = GetMainFrame();
    CRawToolbar* editor = frame ? frame->GetRawToolbar() : nullptr;
    if (!editor)
        return 0;
    editor->ShowModeless(1);
    editor->LoadRawFile();
    return 1;
}

// ---- Suspend and resume ----------------------------------------------------------------------
// The link state before a suspend and the reconnection after a resume are
// the instrument connection services' (InstrumentServices.cpp).
