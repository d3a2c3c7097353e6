// The localisation's commands: the reference position, the raw-file replay
// of localisation records, and the owners of the control dialogs.
//
// Until the field localisation (the control-point dialog, the rotate,
// translate and scale dialog, the reference-point workflow and "Adjust GNSS
// Points") is built, those commands only count their calls in m_Calls; the
// replay steps and the reference position act on the records.
#include "Transform.h"

#include "CgPoint.h"
#include "G2.h"
#include "GPSPosition.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "VLBaseApp.h"

namespace {

// Feeds replayed raw-file records into the control list and the settings, and keeps the small
// state of the dialogs and the reference position. Each ApplyRaw method must get a 1 from
// BeginReplayStep before it changes anything, and it ends with AfterReplayStep, which saves the
// job's ".loc" file. Settings are read with GetSettings, edited and handed back with SetSettings.
// Control pairs hold their local coordinates in metres, so project points pass through
// CommandMetres first.
CSurveyUtility* CommandUtil()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// ConvertLength takes 0 for the project unit and 1 for metres. Without a survey utility the value
// comes back unchanged.
double CommandMetres(double v)
{
    CSurveyUtility* util = CommandUtil();
    return util ? util->ConvertLength(v, 0, 1) : v;
}

// Null for an empty id, an unknown id or when no application or point list exists; the replay
// methods then drop the record.
CgPoint* ProjectPoint(const CString& id)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* points = app ? app->GetPnts() : nullptr;
    return points && !id.IsEmpty() ? points->FindPoint(id) : nullptr;
}

} // namespace

void CTransform::SetReferencePosition(double latitude, double longitude, double height)
{
    m_ReferenceLatitude = latitude;
    m_ReferenceLongitude = longitude;
    m_ReferenceHeight = height;
    m_HaveReferencePosition = 1;
}

// Needs SetReferencePosition first: the stored latitude, longitude and height are passed on as
// they stand.
void CTransform::LocaliseOnReferencePoint(const CString& id, const CString& description, double x, double y,
                                          double z)
{
    LocaliseOnPoint(id, description, x, y, z, m_ReferenceLatitude, m_ReferenceLongitude, m_ReferenceHeight, 1, 1);
}

void CTransform::RunReferencePointWorkflow()
{
    ++m_Calls[CALL_REFERENCE_WORKFLOW];
}

// A null point means nothing was picked and leaves the localisation as it is.
void CTransform::OnReferencePointPicked(const Pnt* point)
{
    if (point)
        LocaliseOnReferencePoint(point->GetIdTxt(), point->GetDesc(), point->x, point->y, point->z);
}

void CTransform::ShowControlDialog()
{
    ++m_Calls[CALL_CONTROL_DIALOG];
}

void CTransform::AddMeasuredControlPoint(double latitude, double longitude, double height)
{
    Settings s = GetSettings();
    // The first measured point switches a job without a method to a calculated similarity. A
    // method already chosen is kept together with its settings.
    if (s.Method == METHOD_NONE) {
        s.Method = METHOD_SIMILARITY;
        s.Similarity.Calculate = 1;
        SetSettings(s);
    }
    m_MeasuredControlPoints.push_back({latitude, longitude, height});
    ShowControlDialog();
}

void CTransform::OnControlDialogClosed()
{
    m_ControlDlg = nullptr;
}

void CTransform::ShowRtsDialog(void* opener)
{
    m_RtsOpener = opener;
    ++m_Calls[CALL_RTS_DIALOG];
}

void CTransform::OnRtsDialogClosed()
{
    m_RtsDlg = nullptr;
    m_RtsOpener = nullptr;
}

void CTransform::AdjustGnssPoints()
{
    ++m_Calls[CALL_ADJUST_POINTS];
}

// ---- Raw-file replay -------------------------------------------------------------------------

int CTransform::BeginReplayStep()
{
    // A localisation read from a ".loc" file takes precedence: the 0 tells the caller to drop its
    // raw record.
    if (m_LoadedFromFile)
        return 0;
    Settings s = GetSettings();
    s.Method = METHOD_SIMILARITY;
    // Replayed records carry finished parameters, so the similarity is marked as given and not to
    // be calculated.
    s.Similarity.Calculate = 0;
    SetSettings(s);
    return 1;
}

void CTransform::AfterReplayStep()
{
    // The 0 leaves out the raw summary, so that replaying raw records does not write new ones.
    SaveJobFiles(0);
}

void CTransform::ApplyRawControlPoint(const CString& id, int useCode)
{
    if (m_LoadedFromFile)
        return;
    // The point is looked up before BeginReplayStep, so a record with an unknown id does not
    // switch the method.
    CgPoint* point = ProjectPoint(id);
    if (!point || !BeginReplayStep())
        return;
    CCtrlPnt made;
    // A pair already in the list is edited in place. Otherwise the local pair is filled and a copy
    // of it is added at the end.
    CCtrlPnt* pair = m_Control.FindById(id);
    const bool isNew = !pair;
    if (isNew)
        pair = &made;
    pair->ID = point->getName();
    pair->Description = point->getDesc();
    pair->Local_X = CommandMetres(point->getEasting());
    pair->Local_Y = CommandMetres(point->getNorthing());
    pair->Local_Z = CommandMetres(point->getElevation());
    // The code less one reads as two bits, horizontal then vertical: code 3 gives 2, binary 10, so
    // horizontal only. Any other code leaves the flags as they were.
    switch (useCode) {
    case 1: pair->Use_Horizontal = 0, pair->Use_Vertical = 0; break;
    case 2: pair->Use_Horizontal = 0, pair->Use_Vertical = 1; break;
    case 3: pair->Use_Horizontal = 1, pair->Use_Vertical = 0; break;
    case 4: pair->Use_Horizontal = 1, pair->Use_Vertical = 1; break;
    default: break;
    }
    if (isNew)
        m_Control.AddCopy(pair, CCtrlPnt::KIND_GEODETIC);
    AfterReplayStep();
}

void CTransform::ApplyRawReferencePoint(const CString& id, double northing, double easting, double elevation)
{
    if (m_LoadedFromFile)
        return;
    CgPoint* point = ProjectPoint(id);
    if (!point || !BeginReplayStep())
        return;
    CCtrlPnt made;
    CCtrlPnt* pair = m_Control.FindById(id);
    const bool isNew = !pair;
    if (isNew)
        pair = &made;
    pair->ID = point->getName();
    pair->Description = point->getDesc();
    pair->Local_X = CommandMetres(point->getEasting());
    pair->Local_Y = CommandMetres(point->getNorthing());
    pair->Local_Z = CommandMetres(point->getElevation());
    CVLBaseApp* app = GetVLBaseApp();
    if (G2* manager = app ? app->GetG2() : nullptr) {
        CGPSPosition* converter = manager->GetPosition();
        // The coordinate system is set up before the conversion, because the grid position of the
        // record is turned into latitude and longitude with it.
        converter->SetupCoordinateSystem(1, 1);
        double lat = 0.0, lon = 0.0, h = 0.0;
        // When the conversion fails the pair keeps its earlier GNSS side, or the defaults of a new
        // pair, and is still stored.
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
    Settings s = GetSettings();
    // Northings go to the Y members and eastings to the X members. The vertical members stay as
    // they are, since ApplyRawVertical sets those.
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
    // A record of three zeros is ignored before BeginReplayStep, so it neither changes the method
    // nor clears an existing height shift or slope.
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
