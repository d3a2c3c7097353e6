// The localisation's commands: the reference position and the one-point
// localisation on it with its workflow, "Adjust GNSS Points" and the
// raw-file replay of localisation records (CT, RP, HA, VA).
#include "Transform.h"

#include "CgPoint.h"
#include "CoordsServices.h"
#include "DlgEditPnts.h"
#include "Figures.h"
#include "G2.h"
#include "GPSPosition.h"
#include "Menu1Dlg.h"
#include "Orientate.h"
#include "Prompt.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "VLBaseMainFrame.h"

namespace {

// The handlers test the result of their prompts and menus against fixed values, while these ids
// pick the texts that are shown.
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
enum : int { REFERENCE_KEY_IN = 0, REFERENCE_FROM_LIST = 1, REFERENCE_FROM_MAP = 2 };

CVLBaseMainFrame* CommandFrame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

CSurveyUtility* CommandUtil()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// ReplayPair passes the project coordinates through here. With no utility object the value comes
// back unconverted.
double CommandMetres(double v)
{
    CSurveyUtility* util = CommandUtil();
    return util ? util->ConvertLength(v, 0, 1) : v;
}

// An empty id, no application object or no point list gives null, and the replay methods then drop
// the record before they change a setting.
CgPoint* ProjectPoint(const CString& id)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* points = app ? app->GetPnts() : nullptr;
    return points && !id.IsEmpty() ? points->FindPoint(id) : nullptr;
}

} // namespace

// LocaliseOnReferencePoint reads these three values as the geodetic side of its pair, so the
// position has to be stored before a reference point is chosen.
void CTransform::SetReferencePosition(double latitude, double longitude, double height)
{
    m_ReferenceLatitude = latitude;
    m_ReferenceLongitude = longitude;
    m_ReferenceHeight = height;
    m_HaveReferencePosition = 1;
}

// The key-in, list and map routes of the workflow all end here. x is the easting and y the
// northing, as the call from the list route shows. The geodetic side is not passed in but comes
// from the stored reference position.
void CTransform::LocaliseOnReferencePoint(const CString& id, const CString& description, double x, double y,
                                          double z)
{
    LocaliseOnPoint(id, description, x, y, z, m_ReferenceLatitude, m_ReferenceLongitude, m_ReferenceHeight, 1, 1);
    CPrompt prompt(IDS_REFERENCE_TITLE, nullptr, 4, 0);
    prompt.SetHelpTopic(kReferenceHelp);
    prompt.ShowOk(CString(CLoadStr(IDS_REFERENCE_DONE)), CString(), nullptr, kOkIcon, kOkDisabledIcon);
}

void CTransform::RunReferencePointWorkflow()
{
    {
        // The inner block destroys this prompt before the menu page opens. An answer other than 1
        // ends the workflow with nothing changed.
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
        if (page.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
            return;
        action = page.GetSelectedAction();
    }
    switch (action) {
    case REFERENCE_KEY_IN: {
        // The dialog fills this local point. A result other than 1 returns before the raw record,
        // the settings save and the localisation.
        Pnt point;
        CDlgEditPnts dialog;
        if (dialog.StorePoint(&point, kStoreReferenceFlags, nullptr, nullptr, CString(CLoadStr(IDS_REFERENCE_TITLE)))
            != 1)
            return;
        CVLBaseApp* app = GetVLBaseApp();
        // The stored point is logged ahead of the localisation that uses it. Without a raw file
        // that record is skipped and the workflow carries on.
        if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
            raw->WriteStorePoint(point);
        CoordsServices::Get().SaveProgramSettings();
        LocaliseOnReferencePoint(point.GetIdTxt(), point.GetDesc(), point.x, point.y, point.z);
        break;
    }
    case REFERENCE_FROM_LIST: {
        CVLBaseMainFrame* frame = CommandFrame();
        // No frame or no chosen point gives null, and the command ends without a message.
        if (CgPoint* point = frame ? frame->PickPointFromDatabase(0) : nullptr)
            LocaliseOnReferencePoint(point->getName(), point->getDesc(), point->getEasting(), point->getNorthing(),
                                     point->getElevation());
        break;
    }
    case REFERENCE_FROM_MAP:
        if (CVLBaseMainFrame* frame = CommandFrame()) {
            // The map route ends through this callback and not through the switch. The lambda
            // captures this, so the transform must stay alive for as long as pick mode can call
            // it. The picked point is copied into a local Pnt first, so OnReferencePointPicked can
            // end pick mode and still read its coordinates.
            frame->SetPickMode(CString(CLoadStr(IDS_REFERENCE_PICK_PROMPT)), [this](UINT, CgPoint* picked) {
                if (!picked) {
                    OnReferencePointPicked(nullptr);
                    return;
                }
                const Pnt point = picked->getPnt();
                OnReferencePointPicked(&point);
            });
        }
        break;
    default: break;
    }
}

// A null point means that nothing was picked: pick mode still ends, but no localisation is made.
// Ending it first also means that the map is out of pick mode before LocaliseOnReferencePoint
// shows its closing message.
void CTransform::OnReferencePointPicked(const Pnt* point)
{
    if (CVLBaseMainFrame* frame = CommandFrame())
        frame->EndPickMode();
    if (point)
        LocaliseOnReferencePoint(point->GetIdTxt(), point->GetDesc(), point->x, point->y, point->z);
}

// After a yes, the raw file is processed first and the setup and figures are refreshed afterwards,
// so that the drawing follows the processed points. Each stage is skipped on its own when its
// object is missing.
void CTransform::AdjustGnssPoints()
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
        // The comment is written ahead of both passes, and the pass with 4 runs before the one
        // with 3.
        raw->WriteCommentString(CString(CLoadStr(IDS_ADJUST_COMMENT)));
        raw->ProcessFile(4, CString(), 1);
        raw->ProcessFile(3, CString(), 1);
    }
    if (TraverseCtrl* traverse = app->GetTraverseCtrl()) {
        traverse->GetOrientation()->Reset();
        traverse->DrawSetup();
    }
    CVLBaseDoc* doc = app->GetProjDocBase();
    if (CFigures* figures = doc ? doc->GetFigures() : nullptr)
        figures->RedrawAllFigures();
}

// ---- Raw-file replay -------------------------------------------------------------------------

int CTransform::BeginReplayStep()
{
    if (m_LoadedFromFile)
        return 0;
    // The whole settings object is read, altered and written back, so the Helmert and scale parts
    // survive. Calculate is 0 so that the similarity parameters count as given values, which the
    // horizontal and vertical records then supply.
    Settings s = GetSettings();
    s.Method = METHOD_SIMILARITY;
    s.Similarity.Calculate = 0;
    SetSettings(s);
    return 1;
}

// Inside a run the save is put off: fifty applied records give one SaveJobFiles call in
// EndReplayRun. A record applied outside a run is saved at once.
void CTransform::AfterReplayStep()
{
    if (m_ReplayRuns > 0)
        m_ReplayChanged = 1;
    else
        SaveJobFiles(0);
}

void CTransform::BeginReplayRun()
{
    // The old count is tested, so just the outermost call clears the flags. A nested call takes
    // the count from 1 to 2 and keeps the changes already noted.
    if (m_ReplayRuns++ == 0)
        m_ReplayChanged = m_ReplayConverterSet = 0;
}

void CTransform::EndReplayRun()
{
    // A call without a matching begin returns and leaves the count at 0. Otherwise the count drops
    // by one: 2 to 1 returns here, while 1 to 0 goes on to the save.
    if (m_ReplayRuns <= 0 || --m_ReplayRuns > 0)
        return;
    m_ReplayConverterSet = 0;
    if (m_ReplayChanged == 1) {
        m_ReplayChanged = 0;
        SaveJobFiles(0);
    }
}

// The local side of the pair of a replayed record: the project point's id
// and description (cleaned of commas, CR and LF like every field of the
// file and the raw summary) and its X, Y, Z in metres. The pair is the one
// with that id, else the one made new.
CCtrlPnt* CTransform::ReplayPair(const CgPoint& point, CCtrlPnt& made, bool& isNew)
{
    const CString id = CleanField(point.getName());
    CCtrlPnt* pair = m_Control.FindById(id);
    isNew = !pair;
    // The result points either into m_Control or at the caller's made, so made must outlive its
    // use. A pair that was found keeps its source side and use flags, since the lines below write
    // just the id, description and local coordinates.
    if (isNew)
        pair = &made;
    pair->ID = id;
    pair->Description = CleanField(point.getDesc());
    pair->Local_X = CommandMetres(point.getEasting());
    pair->Local_Y = CommandMetres(point.getNorthing());
    pair->Local_Z = CommandMetres(point.getElevation());
    return pair;
}

void CTransform::ApplyRawControlPoint(const CString& id, int useCode)
{
    if (m_LoadedFromFile)
        return;
    CgPoint* point = ProjectPoint(id);
    // The point is looked up before BeginReplayStep because that call already changes the method.
    // A record for an unknown point therefore leaves the settings alone.
    if (!point || !BeginReplayStep())
        return;
    CCtrlPnt made;
    bool isNew = false;
    CCtrlPnt* pair = ReplayPair(*point, made, isNew);
    // The code less one works as two bits, the high one for horizontal and the low one for
    // vertical. Code 3 gives 2, binary 10: horizontal on, vertical off. A code outside 1 to 4
    // keeps the flags the pair has.
    switch (useCode) {
    case 1: pair->Use_Horizontal = 0, pair->Use_Vertical = 0; break;
    case 2: pair->Use_Horizontal = 0, pair->Use_Vertical = 1; break;
    case 3: pair->Use_Horizontal = 1, pair->Use_Vertical = 0; break;
    case 4: pair->Use_Horizontal = 1, pair->Use_Vertical = 1; break;
    default: break;
    }
    // A pair that was found has been edited in place, so adding it again would duplicate its id.
    if (isNew)
        m_Control.AddCopy(pair, CCtrlPnt::KIND_GEODETIC);
    AfterReplayStep();
}

// Builds both sides of a pair: the local side from the project point with this id, the source side
// from the record's grid coordinates turned into latitude, longitude and height.
void CTransform::ApplyRawReferencePoint(const CString& id, double northing, double easting, double elevation)
{
    if (m_LoadedFromFile)
        return;
    CgPoint* point = ProjectPoint(id);
    if (!point || !BeginReplayStep())
        return;
    CCtrlPnt made;
    bool isNew = false;
    CCtrlPnt* pair = ReplayPair(*point, made, isNew);
    CVLBaseApp* app = GetVLBaseApp();
    if (G2* manager = app ? app->GetG2() : nullptr) {
        CGPSPosition* converter = manager->GetPosition();
        // Within a run the coordinate system is set up for the first such record and then reused.
        // Outside a run the flag stays 0, so each record sets it up again.
        if (m_ReplayConverterSet == 0) {
            converter->SetupCoordinateSystem(1, 1);
            m_ReplayConverterSet = m_ReplayRuns > 0 ? 1 : 0;
        }
        double lat = 0.0, lon = 0.0, h = 0.0;
        // Latitude goes to Source_Y and longitude to Source_X, matching northing in Local_Y and
        // easting in Local_X. On failure the source fields are left untouched.
        if (converter->GridToGeodetic(northing, easting, elevation, &lat, &lon, &h) != CGPSPosition::FAILED) {
            pair->Source_Y = lat;
            pair->Source_X = lon;
            pair->Source_Z = h;
        }
    }
    if (isNew)
        m_Control.AddCopy(pair, CCtrlPnt::KIND_GEODETIC);
    AfterReplayStep();
}

void CTransform::ApplyRawHorizontal(double n, double e, double th, double te, double rt, double sc)
{
    if (!BeginReplayStep())
        return;
    // Read after BeginReplayStep, so that the copy written back already holds the similarity
    // method and the cleared Calculate. The vertical parameters in it are kept.
    Settings s = GetSettings();
    s.Similarity.OriginY = n;
    s.Similarity.OriginX = e;
    s.Similarity.TransY = th;
    s.Similarity.TransX = te;
    s.Similarity.Rotation = rt;
    s.Similarity.Scale = sc;
    SetSettings(s);
    AfterReplayStep();
}

void CTransform::ApplyRawVertical(double lz, double so, double sa)
{
    // A record of three zeros is ignored before the method is forced to similarity. One value
    // other than zero, such as a slope of 0.01, is enough for all three to be applied.
    if (m_LoadedFromFile || (lz == 0.0 && so == 0.0 && sa == 0.0))
        return;
    if (!BeginReplayStep())
        return;
    Settings s = GetSettings();
    s.Similarity.TransZ = lz;
    s.Similarity.SlopeY = so;
    s.Similarity.SlopeX = sa;
    SetSettings(s);
    AfterReplayStep();
}
