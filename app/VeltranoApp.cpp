/*
 * Builds up and takes down the application object and hands out its owned objects and checked
 * settings. The constructor resets the settings, makes the objects needed from the outset and
 * installs the service adapters; CreateManagers and the creation hooks add others, each only while
 * its pointer is null. Ownership lies mostly in raw pointers, which are set to null again after
 * deletion. Allocations here do not throw, so a getter can give null. The map setters keep a value
 * in a member and also pass it to the map view when there is one.
 */
#include "AlignmentDlg.h"
#include "AlignmentVL.h"
#include "VeltranoApp.h"
#include "ServiceAdapters.h"

#include "ConstInspManager.h"
#include "G2.h"
#include "GeoCoordSys.h"
#include "HDB.h"
#include "HoopsAccess.h"
#include "MenuApp.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Transform.h"
#include "KeyMapDlg.h"
#include "PntNames.h"
#include "PointLabelPainter.h"
#include "ResourceLibrary.h"
#include "SettingsXML.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "ProjectRawFile.h"
#include "AppRawServices.h"
#include "AppT2BarServices.h"
#include "TraverseCtrl.h"
#include "WinSync.h"

#include <new>

namespace {

enum : UINT { IDS_POINT_RANGE_REFUSED = 28971 };

// Key that stands in for a coordinate system the dictionary does not know.
const wchar_t kDefaultCoordSys[] = L"UTM83-11";
// Automap template in the default projects folder.
const wchar_t kDefaultAutomapFile[] = L"survey.csv";

// Replaces a key that the coordinate-system dictionary does not define (an
// empty one included) by the default key; gives a copy of the key.
CString CheckedCoordSys(CString& key)
{
    CGeoCoordSys system;
    system.SetKeyName(key);
    if (!system.IsDefined())
        key = kDefaultCoordSys;
    return key;
}

} // namespace

CVeltranoApp::CVeltranoApp()
    : m_ExeDir(L"\\Programs\\Veltrano")
{
    ResetProgramSettings();
    // A failed allocation leaves null and construction goes on, which is why the raw-file writer
    // is tested before it gets its services.
    m_pNDCModel = new (std::nothrow) NDCModel;
    m_pHoopsAccess = new (std::nothrow) CHoopsAccess;
    m_pMenuApp = new (std::nothrow) CMenuApp;
    m_pConstInsp = new (std::nothrow) ConstInspManager;
    m_pRaw = new (std::nothrow) CProjectRawFile;
    if (m_pRaw)
        m_pRaw->SetServices(GetAppRawServices());
    InstallServiceAdapters();
    InstallAppT2BarServices();
    // The map views paint the project's point labels after each redraw.
    CPointLabelPainter::Install();
}

CVeltranoApp::~CVeltranoApp()
{
    // What the framework's end frees, when it did not run (tests make the
    // application without running it).
    DeleteManagers();
    // CreateManagers makes the transform, but DeleteManagers leaves it alone, so it is freed
    // separately here.
    delete m_pTransform;
    m_pTransform = nullptr;
    DeleteMapObjects();

    delete m_pRaw;
    m_pRaw = nullptr;
    // The running mutex is never released; its handle goes with the object,
    // as the system closes it when the process ends.
    if (m_hRunningMutex) {
        CloseHandle(m_hRunningMutex);
        m_hRunningMutex = nullptr;
    }
    // The member is held under another type; the cast names the type that CreateSurveyUtility
    // made, so that the delete is done on that type.
    delete static_cast<CSurveyUtility*>(m_pUtil);
    m_pUtil = nullptr;
    // Language library first, then the base library.
    if (m_pLanguageLibrary && vl::res::Current() == m_pLanguageLibrary.get())
        vl::res::SetCurrent(m_pBaseLibrary.get());
    m_pLanguageLibrary.reset();
    // The resource layer holds plain pointers to the library. Both are cleared before the library
    // is freed, and only if they still point at this one, so a library set by someone else stays
    // in force.
    if (m_pBaseLibrary) {
        if (vl::res::Current() == m_pBaseLibrary.get())
            vl::res::SetCurrent(nullptr);
        if (vl::res::Base() == m_pBaseLibrary.get())
            vl::res::SetBase(nullptr);
    }
    m_pBaseLibrary.reset();
    delete m_pCoordSysList;
    m_pCoordSysList = nullptr;
    delete m_pSettingsXML;
    m_pSettingsXML = nullptr;
    delete m_pMenuApp;
    m_pMenuApp = nullptr;
    delete m_pConstInsp;
    m_pConstInsp = nullptr;
}

CSurveyUtility* CVeltranoApp::GetUtil()
{
    // The downcast is unchecked: it relies on CreateSurveyUtility having made the object. A null
    // pointer stays null.
    return static_cast<CSurveyUtility*>(UtilBase());
}

StkManager* CVeltranoApp::GetStakeManager()
{
    return static_cast<StkManager*>(GetStakeManagerBase());
}

TraverseCtrl* CVeltranoApp::GetTraverseCtrl()
{
    return static_cast<TraverseCtrl*>(GetTraverseCtrlBase());
}

TscStat* CVeltranoApp::GetJobInfo()
{
    TraverseCtrl* traverse = GetTraverseCtrl();
    return traverse ? traverse->GetTscStat() : nullptr;
}

// Does nothing when the manager exists, so repeated calls keep the same object; after a failed
// allocation the next call tries again.
void CVeltranoApp::CreateStakeManager()
{
    if (!m_pStakeManager)
        m_pStakeManager = new (std::nothrow) StkManager;
}

void CVeltranoApp::CreateTraverseCtrl()
{
    if (!m_pTraverseCtrl)
        m_pTraverseCtrl = new (std::nothrow) TraverseCtrl;
}

void CVeltranoApp::CreateSurveyUtility()
{
    if (!m_pUtil)
        m_pUtil = new (std::nothrow) CSurveyUtility;
}

void CVeltranoApp::CreateManagers()
{
    if (!m_pT2)
        m_pT2 = new (std::nothrow) T2;
    if (!m_pG2)
        m_pG2 = new (std::nothrow) G2;
    if (!m_pTransform)
        m_pTransform = new (std::nothrow) CTransform;
    if (!m_pKeyMap)
        m_pKeyMap = new (std::nothrow) CKeyMapDlg(nullptr);
}

// Each pointer is nulled after its delete, so running this at the framework's end and again from
// the destructor is harmless: the second pass deletes null. The hooks can also make the objects
// anew afterwards.
void CVeltranoApp::DeleteManagers()
{
    delete m_pT2;
    m_pT2 = nullptr;
    delete m_pG2;
    m_pG2 = nullptr;
    delete m_pKeyMap;
    m_pKeyMap = nullptr;
    delete static_cast<TraverseCtrl*>(m_pTraverseCtrl);
    m_pTraverseCtrl = nullptr;
    delete static_cast<StkManager*>(m_pStakeManager);
    m_pStakeManager = nullptr;
}

CSettingsXML* CVeltranoApp::GetSettingsXML()
{
    if (!m_pSettingsXML)
        m_pSettingsXML = new (std::nothrow) CSettingsXML;
    return m_pSettingsXML;
}

CStringArray* CVeltranoApp::GetCoordSysList()
{
    if (!m_pCoordSysList) {
        m_pCoordSysList = new (std::nothrow) CStringArray;
        if (!m_pCoordSysList)
            return nullptr;
    }
    // Tested on each call and not just at creation, since callers get the live list and may have
    // emptied it.
    if (m_pCoordSysList->GetSize() == 0)
        m_pCoordSysList->Add(CString(kDefaultCoordSys));
    return m_pCoordSysList;
}

void CVeltranoApp::GetAutomapTemplatePath(CString* path, int full)
{
    if (m_DefaultAutomap.IsEmpty())
        m_DefaultAutomap = GetDefaultProjectsFolder() + kDefaultAutomapFile;
    // A null path still fills in the default above. For the name alone, "\Data\survey.csv" has its
    // last backslash at 5, so the text from 6 on is "survey.csv"; without a backslash the search
    // gives -1 and the whole text is taken from 0.
    if (!path)
        return;
    *path = full == 1 ? m_DefaultAutomap : m_DefaultAutomap.Mid(m_DefaultAutomap.ReverseFind(L'\\') + 1);
}

int CVeltranoApp::CollectAlignments(CPtrArray* list, void* alignment)
{
    // The project's road sets, then each background LandXML document's.
    std::vector<AlignmentVL*> roads;
    const int at = CollectRoads(roads, static_cast<const Alignment*>(alignment));
    // A given list is emptied first, so it holds the roads of this call alone; with a null list
    // only the position is worked out. The entries are untyped AlignmentVL pointers and must be
    // cast back to that type.
    if (list) {
        list->RemoveAll();
        for (AlignmentVL* road : roads)
            list->Add(road);
    }
    return at;
}

void CVeltranoApp::SetConstInspManager(ConstInspManager* manager)
{
    // Handing back the manager already held must not delete it, or the member would point at freed
    // memory. The application owns the new one from here on, and null simply drops the old one.
    if (manager != m_pConstInsp)
        delete m_pConstInsp;
    m_pConstInsp = manager;
}

CString CVeltranoApp::GetDefaultCoordSys()
{
    return CheckedCoordSys(m_DatumHorz);
}

CString CVeltranoApp::GetGeoCalcCoordSys1()
{
    return CheckedCoordSys(m_GeoCalcHorz1);
}

CString CVeltranoApp::GetGeoCalcCoordSys2()
{
    return CheckedCoordSys(m_GeoCalcHorz2);
}

CString CVeltranoApp::GetVerticalDatumName() const
{
    // A geoid name left from an earlier type stays in the member but is not handed out.
    return m_DatumVertType == 3 ? m_DatumVertName : CString();
}

int CVeltranoApp::SetPointIdRange(LPCTSTR minimum, LPCTSTR maximum, CString* error)
{
    // Emptied before the check, so after an accepted range the caller does not find an old
    // message.
    if (error)
        error->Empty();
    CString lo = minimum ? minimum : L"";
    CString hi = maximum ? maximum : L"";
    // Equal names are refused too: 100 to 100 is no range. An empty maximum skips the comparison,
    // so a minimum may stand alone.
    if (!hi.IsEmpty() && CPntNames::CompareNames(lo, hi) >= 0) {
        if (error)
            *error = vl::res::LoadText(IDS_POINT_RANGE_REFUSED).c_str();
        return 0;
    }
    // Both ends are written only after the check, so a refused call leaves the old range whole.
    m_PointIDRangeMin = lo;
    m_PointIDRangeMax = hi;
    return 1;
}

void CVeltranoApp::SetCoordinatesOriented(double angle)
{
    // Stored before the view is told, so that the new layout can read the new angle.
    m_CoordinatesOriented = angle;
    if (m_pNDCView) {
        // The orientation enters the camera: the view lays itself out again.
        m_pNDCView->ApplyWindowSize();
        m_pNDCView->Update(0);
    }
}

void CVeltranoApp::SetMapPointSelect(int value)
{
    // The view is given a strict 0 or 1, while the member keeps the value as passed: 2 is stored
    // as 2 but switches picking off in the view.
    if (m_pNDCView)
        m_pNDCView->SetPointSelectable(value == 1 ? 1 : 0);
    m_MapPointSelect = value;
}

void CVeltranoApp::SetMapLineSelect(int value)
{
    if (m_pNDCView)
        m_pNDCView->SetLineSelectable(value == 1 ? 1 : 0);
    m_MapLineSelect = value;
}

void CVeltranoApp::SetMapDxfSelect(int value)
{
    if (m_pNDCView)
        m_pNDCView->SetDrawingSelectable(value == 1 ? 1 : 0);
    // Drawing entities are picked as lines: picking them needs lines on.
    if (value == 1)
        m_MapLineSelect = 1;
    // Turning drawing selection off leaves the line setting as it stands.
    m_MapDxfSelect = value;
}

CVeltranoApp* GetVeltranoApp()
{
    // The checked cast also gives null when the current application is of another class, so
    // callers must be ready for null.
    return dynamic_cast<CVeltranoApp*>(GetVLBaseApp());
}
