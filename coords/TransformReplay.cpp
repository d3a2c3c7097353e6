// The raw-file replay of localisation records (CT, RP, HA, VA) and the
// reference position of a one-point localisation.
#include "Transform.h"

#include "CgPoint.h"
#include "GPSPosition.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

namespace {

// Passes the value through unchanged when the app or its utility object is absent, so the replay
// still runs and takes the number as metres already.
double ReplayMetres(double v)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    return util ? util->ConvertLength(v, 0, 1) : v;
}

// An empty id or an absent app gives null without a search. Both callers test for null before they
// touch the settings or the control list.
CgPoint* ProjectPoint(const CString& id)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && !id.IsEmpty() ? app->FindPoint(id) : nullptr;
}

} // namespace

void CTransform::SetReferencePosition(double latitude, double longitude, double height)
{
    m_ReferenceLatitude = latitude;
    m_ReferenceLongitude = longitude;
    m_ReferenceHeight = height;
    m_HaveReferencePosition = 1;
}

// ---- Raw-file replay -------------------------------------------------------------------------

int CTransform::BeginReplayStep()
{
    // A localisation loaded from its file wins over the raw records. Callers must return on 0
    // before they change anything.
    if (m_LoadedFromFile)
        return 0;
    // The whole struct is read, changed and written back, so parameters set by earlier records
    // survive: a VA record after an HA record keeps the HA values.
    Settings s = GetSettings();
    s.Method = METHOD_SIMILARITY;
    s.Similarity.Calculate = 0;
    SetSettings(s);
    return 1;
}

void CTransform::AfterReplayStep()
{
    // Inside a run the step only marks a change and the save waits for EndReplayRun; a single step
    // outside a run saves at once.
    if (m_ReplayRuns > 0)
        m_ReplayChanged = 1;
    else
        SaveJobFiles(0);
}

void CTransform::BeginReplayRun()
{
    // Runs nest, and only the outermost one clears the flags. With Begin, Begin, End, End the
    // count goes 1, 2, 1, 0, and a save can happen only at the last End.
    if (m_ReplayRuns++ == 0)
        m_ReplayChanged = m_ReplayConverterSet = 0;
}

void CTransform::EndReplayRun()
{
    // The first test also stops an End without a Begin from taking the count below zero.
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
    // The id is cleaned before the search, because pairs are stored under the cleaned id and a raw
    // one could miss its own pair. A new pair lives in the caller's made, so the result must not
    // outlive it.
    const CString id = CleanField(point.getName());
    CCtrlPnt* pair = m_Control.FindById(id);
    isNew = !pair;
    if (isNew)
        pair = &made;
    pair->ID = id;
    pair->Description = CleanField(point.getDesc());
    pair->Local_X = ReplayMetres(point.getEasting());
    pair->Local_Y = ReplayMetres(point.getNorthing());
    pair->Local_Z = ReplayMetres(point.getElevation());
    return pair;
}

void CTransform::ApplyRawControlPoint(const CString& id, int useCode)
{
    if (m_LoadedFromFile)
        return;
    CgPoint* point = ProjectPoint(id);
    // The order matters: for an unknown point BeginReplayStep is not reached, so the method stays
    // as it was.
    if (!point || !BeginReplayStep())
        return;
    CCtrlPnt made;
    bool isNew = false;
    CCtrlPnt* pair = ReplayPair(*point, made, isNew);
    // Codes 1 to 4, less one, read as two bits, horizontal then vertical: code 3 gives 2, binary
    // 10, so horizontal 1 and vertical 0. Another code leaves both flags as the pair has them.
    switch (useCode) {
    case 1: pair->Use_Horizontal = 0, pair->Use_Vertical = 0; break;
    case 2: pair->Use_Horizontal = 0, pair->Use_Vertical = 1; break;
    case 3: pair->Use_Horizontal = 1, pair->Use_Vertical = 0; break;
    case 4: pair->Use_Horizontal = 1, pair->Use_Vertical = 1; break;
    default: break;
    }
    // A pair found in the list was changed in place; only a new one has to be added, once its
    // fields are filled.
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
    bool isNew = false;
    CCtrlPnt* pair = ReplayPair(*point, made, isNew);
    if (CGPSPosition* converter = CGPSPosition::GetActive()) {
        // Inside a run the converter is set up for the first record only. Outside a run the flag
        // stays 0, so each record sets it up again.
        if (m_ReplayConverterSet == 0) {
            converter->SetupCoordinateSystem(1, 1);
            m_ReplayConverterSet = m_ReplayRuns > 0 ? 1 : 0;
        }
        double lat = 0.0, lon = 0.0, h = 0.0;
        // Latitude goes to Y and longitude to X. When the conversion fails the source side keeps
        // its earlier values, while the local side is still updated and saved.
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
    // Read after BeginReplayStep; a copy taken earlier would write the old method and Calculate
    // back.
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
    // A record of three zeros is dropped before BeginReplayStep, so it does not even switch the
    // method. One nonzero value is enough to apply all three.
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
