// The record interpreter: one raw line replayed into the program's state
// (units, setup, heights, traverse legs) and, while reprocessing, into the
// point database. Called for every line of a processing run with the job
// record as context, and by the raw file editor without a context to check
// an edited line. A check changes nothing: not the points, the units, the
// orientation, the localisation, the averaging, the job date or the last
// point name; only the record's own fields are read and computed.
#include "ProjectRawFile.h"

#include "CgPoint.h"
#include "CoordAvCollectionManager.h"
#include "Orientate.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2.h"
#include "TravDefineDlg.h"
#include "TraverseCtrl.h"
#include "TscStat.h"
#include "VLBaseApp.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CSvPnts* Pnts()
{
    CVLBaseApp* app = App();
    return app ? app->GetPnts() : nullptr;
}

// The stored point of a name as a value (found: 1).
int FindPnt(const CString& name, Pnt* out)
{
    CSvPnts* pnts = Pnts();
    CgPoint* point = pnts && !name.IsEmpty() ? pnts->FindPoint(name) : nullptr;
    if (!point)
        return 0;
    // The caller gets a copy, so a later store or delete does not change it. When the name is
    // empty or unknown, out is left as it was and keeps the defaults its caller gave it.
    if (out)
        *out = point->getPnt();
    return 1;
}

} // namespace

// Survey point types of CgPoint.
enum : int { kSurvAdjusted = 2, kSurvObserved = 3 };

int CProjectRawFile::InterpretRecord(LPCTSTR line, TscStat* context)
{
    // A null line is read as an empty one. The context decides between replay and check: null
    // means check.
    return InterpretRecordText(CString(line ? line : L""), context);
}

// Null when there is no application or no traverse controller. The record handlers test for this
// and then skip the setup part of their work.
COrientate* CProjectRawFile::GetOrientation()
{
    CVLBaseApp* app = App();
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    return traverse ? traverse->GetOrientation() : nullptr;
}

// Picks the handler from the record code and the mode flags. The first matching branch wins, so
// the order matters for codes that several modes share: GS goes to the GNSS recomputation, to the
// point store or to the statistics search, and GK to the recomputation or the stake report. The
// result is 1 when the fields could be read. During a replay a failed field lowers the result, but
// most handlers still apply what they have.
int CProjectRawFile::InterpretRecordText(const CString& line, TscStat* context)
{
    int result = 1;
    const int validating = context ? 0 : 1;
    // A check works on a scratch context that is discarded afterwards.
    std::unique_ptr<TscStat> scratch;
    if (!context)
        scratch = std::make_unique<TscStat>();
    // Handlers that take a context can write to it without a null test, because a check gives them
    // the scratch one.
    TscStat* ctx = context ? context : scratch.get();
    CString code;
    GetField(line, 0, L"", code, 0);
    const auto is = [&code](const wchar_t* c) { return code.CompareNoCase(c) == 0; };
    // Recomputing GNSS and the stake report each use a few record types only. This flag shuts both
    // out of the branches that would otherwise replay units, setups, shots and localisation.
    const int normal = !m_RecomputeGnss && !m_StakeReport;

    // Rows 1 and 2: the job record.
    if (is(L"JB")) {
        if (m_SurveySection || m_StakeReport)
            result &= InterpretJobForReports(line, ctx, validating);
        // Only the first job record with a date sets the job date and time. Once the date is
        // filled, later JB records leave both alone.
        if (m_JobDate.IsEmpty() && !validating) {
            CString date, time;
            GetField(line, 2, L"DT", date, 1);
            GetField(line, 3, L"TM", time, 1);
            m_JobDate = date;
            m_JobTime = time;
        }
        return result;
    }
    if (is(L"MO") && normal)
        return InterpretUnits(line, validating);
    if (is(L"CS") && normal)
        return InterpretCoordSys(line, validating);
    if ((is(L"EP") || is(L"BP")) && !m_StakeReport)
        return InterpretGnssPosition(line, is(L"EP"));
    if (is(L"GO") && !m_StakeReport)
        return InterpretGnssOffset(line);
    if ((is(L"GS") || is(L"GK")) && m_RecomputeGnss && !m_StakeReport)
        return InterpretRederivedGnss(line, validating);
    // The statistics search is excluded here so that GS falls through to the name match below, and
    // SP, OC and AP change nothing during a search.
    if ((is(L"SP") || is(L"OC") || is(L"GS") || is(L"AP")) && normal && !m_StatsSearch)
        return InterpretStoredPoint(line, code, validating);
    if (is(L"GS") && m_StatsSearch)
        return InterpretStatsMatch(line);
    if (is(L"DP") && normal) {
        CString name;
        result &= GetField(line, 1, L"PN", name, 1);
        // Deletions are replayed in file order and only while reprocessing. A later record with
        // the same name finds no stored point and creates it again.
        if (!validating && m_Reprocess) {
            CSvPnts* pnts = Pnts();
            if (CgPoint* point = pnts ? pnts->FindPoint(name) : nullptr)
                pnts->DeletePoint(point, 0);
        }
        return result;
    }
    if (is(L"BK") && normal)
        return InterpretBacksight(line, ctx, validating);
    if (is(L"BR") && normal)
        return InterpretBacksightReading(line, validating);
    if (is(L"LS") && normal)
        return InterpretHeights(line, validating);
    if (is(L"HA") && normal)
        return InterpretHorizontalLocalisation(line, validating);
    if (is(L"VA") && normal)
        return InterpretVerticalLocalisation(line, validating);
    if (is(L"CT") && normal)
        return InterpretControlPoint(line, validating);
    if (is(L"RP") && normal)
        return InterpretControlPointLocal(line, validating);
    if (is(L"SS") && normal)
        return InterpretSideShot(line, validating);
    if (is(L"TR") && normal)
        return InterpretTraverseShot(line, ctx, validating);
    if (is(L"OB") && normal)
        return InterpretAzimuthObservation(line, validating);
    if (!m_RecomputeGnss && m_StakeReport &&
        (is(L"CF") || is(L"DE") || is(L"SD") || is(L"OE") || is(L"SL") || is(L"SR") || is(L"SK") || is(L"GK")))
        return InterpretStakeRecord(line, code, ctx);
    if (is(L"SC") && m_SurveySection)
        return InterpretScan(line);
    if (is(L"PA"))
        return InterpretAveragedPoint(line, validating);
    if (code == L"--")
        return InterpretComment(line, validating);
    // An unknown code, or a record the current mode has no use for, counts as read and does not
    // fail the run.
    return 1;
}

int CProjectRawFile::InterpretUnits(const CString& line, int validating)
{
    int result = 1;
    int ad = 0, un = 0, au = 0, ec = 0;
    double sf = 1.0;
    result &= GetFieldInt(line, 1, L"AD", ad, 1);
    result &= GetFieldInt(line, 2, L"UN", un, 1);
    result &= GetFieldInt(line, 6, L"AU", au, 1);
    // The scale and the earth curvature field may be missing: they fall back to 1.0 and 0 without
    // lowering the result, unlike AD, UN and AU.
    if (!GetFieldDouble(line, 3, L"SF", sf, 1))
        sf = 1.0;
    if (!GetFieldInt(line, 4, L"EC", ec, 1))
        ec = 0;
    if (validating)
        return result;
    // Codes outside the listed ones fall to the last choice: direction 0, metres, and
    // degrees-minutes-seconds. For example UN 0 gives feet, UN 2 US feet, and UN 1 metres.
    const int direction = ad == 1 ? 1 : ad == 2 ? 2 : 0;
    const int length = un == 0 ? LEN_FEET : un == 2 ? LEN_US_FEET : LEN_METERS;
    const int angle = au == 1 ? ANG_GONS : au == 2 ? ANG_RADIANS : ANG_DMS;
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    if (!util)
        return result;
    util->SetDirection(direction);
    // The comparison is between base units, so a project unit that is a variant of the same base
    // stays as it is. Only a real change of base replaces it.
    if (CSurveyUtilityBase::GetUnitLenBase(util->GetUnitLen()) != length)
        util->SetUnitLen(length);
    if (CSurveyUtilityBase::GetUnitAngBase(util->GetUnitAng()) != angle)
        util->SetUnitAng(angle);
    util->SetScale(sf);
    util->SetRefractionCurvature(ec);
    return result;
}

int CProjectRawFile::InterpretStoredPoint(const CString& line, const CString& code, int validating)
{
    int result = 1;
    Pnt point;
    CString name, desc;
    double n = Pnt::kUnset, e = Pnt::kUnset, el = Pnt::kUnset;
    result &= GetField(line, 1, L"", name, 1);
    result &= GetFieldDouble(line, 2, L"N ", n, 1);
    result &= GetFieldDouble(line, 3, L"E ", e, 1);
    result &= GetFieldDouble(line, 4, L"EL", el, 1);
    result &= GetField(line, 5, L"--", desc, 1);
    point.SetIdTxt(name);
    point.SetDesc(desc);
    point.y = n;
    point.x = e;
    point.z = el;
    if (validating)
        return result;
    const bool ap = code.CompareNoCase(L"AP") == 0;
    // The next point id follows the points the file adds: an occupied
    // station (OC) or an adjusted point (AP) is an existing point, and
    // following it would send the next id back to the first gap after it.
    if (!ap && code.CompareNoCase(L"OC") != 0)
        m_LastPointName = name;
    int adjusted = 0;
    // On the first pass an adjusted point is stored with its adjusted mark and another pass is
    // requested. When overwriting, a shot to the same point on the next pass finds that mark and
    // leaves the coordinates alone, so shots taken from the point are computed from its adjusted
    // position. The AP record itself then comes with adjusted 0 and is skipped too.
    if (ap && m_PassIndex == 0) {
        m_SecondPassNeeded = 1;
        adjusted = 1;
    }
    const bool gs = code.CompareNoCase(L"GS") == 0;
    const bool oc = code.CompareNoCase(L"OC") == 0;
    const int role = gs ? 1 : ap ? 4 : 6;
    StoreReplayedPoint(point, 0, adjusted, role);
    // This follows the store because the point is looked up by name in the database. The geodetic
    // position is the one left behind by the latest EP or BP record, so that record has to come
    // before its GS.
    if (gs)
        SetPointGeodetic(point, m_ReplayGeodetic);
    // The setup takes the instrument height in force at this moment, from the last LS record read.
    if (oc && m_SurveySection)
        AddSurveySetup(point);
    return result;
}

// A new name is stored at once. An existing point is kept unless overwriting is on, and then its
// survey type decides: an observed point gives way to another shot, unless its role is 4, and to
// an adjusted record; an adjusted point gives way only to an adjusted record; neither gives way to
// a plain record such as SP. Points of other types are replaced.
void CProjectRawFile::StoreReplayedPoint(Pnt& point, int observed, int adjusted, int role)
{
    if (!m_Reprocess)
        return;
    CSvPnts* pnts = Pnts();
    if (!pnts)
        return;
    // Trimming comes before the lookup so that blanks around a name do not create a second point.
    // The point is passed by reference, so the caller goes on with the trimmed name as well.
    CString name = point.GetIdTxt();
    name.Trim();
    point.SetIdTxt(name);
    point.m_pPoint = nullptr;
    point.SetNote(L"");
    if (CgPoint* existing = pnts->FindPoint(name)) {
        // Raw records carry no note. The stored one is copied over so that overwriting the
        // coordinates does not lose it.
        point.SetNote(existing->getNote());
        const int surv = existing->getPntSurv();
        const int existingRole = existing->getRole();
        const bool record = observed || adjusted;
        if (!m_Overwrite || (surv == kSurvObserved && !record) ||
            (surv == kSurvObserved && existingRole == 4 && observed) || (surv == kSurvAdjusted && !record) ||
            (surv == kSurvAdjusted && observed))
            return;
    }
    // Surface refreshes are held while a run stores points (the run refreshes
    // once at its end).
    const int refresh = m_bHoldSurfaceRefresh ? 0 : 1;
    if (!pnts->StorePoint(point, 1, refresh, role, 0, 0, 1, 0, 0, 1, 0, L""))
        return;
    if (observed || adjusted) {
        // The survey type is set on the stored point, which needs a fresh lookup after the store.
        // Later records of the run are judged by this mark.
        if (CgPoint* stored = pnts->FindPoint(name))
            stored->setPntSurv(observed ? kSurvObserved : kSurvAdjusted);
    }
}

int CProjectRawFile::InterpretBacksight(const CString& line, TscStat* ctx, int validating)
{
    (void)ctx;
    int result = 1;
    CString op, bp;
    double bs = 0.0, bc = 0.0;
    result &= GetField(line, 1, L"OP", op, 1);
    result &= GetField(line, 2, L"BP", bp, 1);
    const int haveBs = GetFieldDouble(line, 3, L"BS", bs, 1);
    const int haveBc = GetFieldDouble(line, 4, L"BC", bc, 1);
    result &= haveBs & haveBc;
    if (validating)
        return result;
    COrientate* orientation = GetOrientation();
    if (orientation) {
        // The reset comes first, so nothing of the previous setup remains behind the values set
        // below.
        orientation->Reset();
        orientation->SetStationPoint(op);
        orientation->SetBacksightPoint(bp);
        orientation->m_BacksightAzimuth = ReadRecordAngle(bs);
        orientation->m_AzimuthSet = 1;
        Shot obs;
        obs.m_HzAngle = ReadRecordAngle(bc);
        // BK holds only a circle reading, so the sight is taken as horizontal. A BR record that
        // follows replaces this observation with the measured angle, zenith and distance.
        obs.m_VAngle = 90.0;
        obs.m_TargetHeight = m_LastTargetHeight;
        orientation->m_BacksightObs = obs;
        orientation->m_ObservationSet = 1;
        orientation->m_InstrumentHeight = m_LastInstrumentHeight;
        orientation->m_HeightSet = 1;
    }
    if (m_PointListMode) {
        if (!op.IsEmpty())
            AppendPointList(op);
        if (!bp.IsEmpty())
            AppendPointList(bp);
    }
    if (m_SurveySection && orientation)
        SetSurveyOrientation(*orientation);
    return result;
}

int CProjectRawFile::InterpretBacksightReading(const CString& line, int validating)
{
    int result = 1;
    CString op, bp;
    double ar = 0.0, ze = 0.0, sd = 0.0;
    result &= GetField(line, 1, L"OP", op, 1);
    result &= GetField(line, 2, L"BP", bp, 1);
    result &= GetFieldDouble(line, 3, L"AR", ar, 1);
    result &= GetFieldDouble(line, 4, L"ZE", ze, 1);
    result &= GetFieldDouble(line, 5, L"SD", sd, 1);
    if (validating)
        return result;
    // There is no reset here: the azimuth and instrument height that BK set stay valid, and only
    // the names and the observation are replaced.
    if (COrientate* orientation = GetOrientation()) {
        orientation->SetStationPoint(op);
        orientation->SetBacksightPoint(bp);
        orientation->m_BacksightObs = Shot{ReadRecordAngle(ar), ReadRecordAngle(ze), sd, m_LastTargetHeight};
        orientation->m_ObservationSet = 1;
    }
    return result;
}

int CProjectRawFile::InterpretHeights(const CString& line, int validating)
{
    int result = 1;
    double hi = m_LastInstrumentHeight, hr = m_LastTargetHeight;
    result &= GetFieldDouble(line, 1, L"HI", hi, 1);
    result &= GetFieldDouble(line, 2, L"HR", hr, 1);
    if (validating)
        return result;
    // The heights stay in the unit of the record and apply to the records that follow, until the
    // next LS.
    m_LastInstrumentHeight = hi;
    m_LastTargetHeight = hr;
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    // Slot 4 of the driver's target heights carries the instrument height, in metres. ComputeShot
    // and InterpretTraverseShot read it back from there.
    if (T2* t2 = app ? app->GetT2() : nullptr)
        t2->SetTargetHeight(util ? util->ConvertLength(hi, 0, 1) : hi, 4);
    return result;
}

int CProjectRawFile::ComputeShot(const CString& line, const wchar_t* hzTag, Pnt& point, Shot& shot)
{
    int result = 1;
    double hz = 0.0, ze = 0.0, sd = 0.0;
    CString fp, desc;
    result &= GetFieldDouble(line, 3, hzTag, hz, 1);
    result &= GetFieldDouble(line, 4, L"ZE", ze, 1);
    result &= GetFieldDouble(line, 5, L"SD", sd, 1);
    result &= GetField(line, 2, L"FP", fp, 1);
    result &= GetField(line, 6, L"--", desc, 1);
    shot = Shot{ReadRecordAngle(hz), ReadRecordAngle(ze), sd, m_LastTargetHeight};
    CVLBaseApp* app = App();
    T2* t2 = app ? app->GetT2() : nullptr;
    COrientate* orientation = GetOrientation();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    // Only the copy gets the driver's height, so the controller's orientation is not changed. The
    // height may be newer than the one BK stored: with HI 1.500 at the BK and an LS with HI 1.600
    // after it, the shot is computed with 1.600.
    if (t2 && orientation) {
        // The driver's instrument height (metres) in the project unit.
        COrientate setup = *orientation;
        const double hi = t2->GetTargetHeight(4);
        setup.m_InstrumentHeight = util ? util->ConvertLength(hi, 1, 0) : hi;
        t2->ComputeObservedPoint(shot, &point, 0, &setup);
    }
    // Name and description are set after the computation, so they hold whatever it writes into the
    // point. Without a driver or an orientation the point has these two but no computed
    // coordinates.
    point.SetIdTxt(fp);
    point.SetDesc(desc);
    return result;
}

int CProjectRawFile::InterpretSideShot(const CString& line, int validating)
{
    int result = 1;
    // Coordinates are needed only when points are stored or a line is checked. A check computes
    // the shot and drops it.
    if (m_Reprocess || validating) {
        Pnt point;
        Shot shot;
        result &= ComputeShot(line, L"AR", point, shot);
        if (!validating) {
            m_LastPointName = point.GetIdTxt();
            StoreReplayedPoint(point, 1, 0, 1);
        }
        return result;
    }
    CString fp;
    result &= GetField(line, 2, L"FP", fp, 1);
    // The point list takes only names that could be read, and it leaves the last point name alone.
    // Other modes without reprocessing keep just the name.
    if (m_PointListMode) {
        if (result)
            AppendPointList(fp);
    } else {
        m_LastPointName = fp;
    }
    return result;
}

int CProjectRawFile::InterpretTraverseShot(const CString& line, TscStat* ctx, int validating)
{
    int result = 1;
    CString op;
    result &= GetField(line, 1, L"OP", op, 1);
    Pnt occupied;
    FindPnt(op, &occupied);
    Pnt point;
    Shot shot;
    result &= ComputeShot(line, L"AR", point, shot);
    if (validating)
        return result;
    m_LastPointName = point.GetIdTxt();
    StoreReplayedPoint(point, 1, 0, 1);
    // The foresight is read back from the database rather than taken from the computed point,
    // because the overwrite rules may have kept older coordinates under this name.
    Pnt foresight;
    FindPnt(point.GetIdTxt(), &foresight);
    CVLBaseApp* app = App();
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    CTravDefineDlg* define = traverse ? traverse->GetTravDefineDlg() : nullptr;
    // The traverse goes on when this record stands on the foresight of the previous TR. The test
    // on op keeps a record without a station name from matching a context that has no foresight
    // yet.
    const bool continues = !op.IsEmpty() && occupied.GetIdTxt() == ctx->m_ForesightPoint.GetIdTxt();
    if (continues) {
        const Shot& last = ctx->m_ForesightShot;
        // A leg is counted only once its far end is occupied. After TR 1 to 2 with slope distance
        // 100 and zenith 90, the record TR 2 to 3 adds 100 and one leg; the leg 2 to 3 waits for a
        // TR from 3. A second TR from the same station only replaces the foresight.
        ctx->m_TotalHorizontalDistance += last.m_SlopeDist * std::sin(last.m_VAngle * std::numbers::pi / 180.0);
        ctx->m_LegCount += 1;
        if (define)
            define->AddTraversePoint(ctx->m_ForesightPoint, nullptr, CTravDefineDlg::kRoleStation);
    } else if (occupied.GetIdTxt() != ctx->m_OccupiedPoint.GetIdTxt()) {
        if (define)
            define->StartFromSetup();
    }
    T2* t2 = app ? app->GetT2() : nullptr;
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    const double hi = t2 ? t2->GetTargetHeight(4) : 0.0;
    ctx->m_InstrumentHeight = util ? util->ConvertLength(hi, 1, 0) : hi;
    if (COrientate* orientation = GetOrientation()) {
        ctx->m_BacksightAzimuth = orientation->m_BacksightAzimuth;
        ctx->m_BacksightShot = orientation->m_BacksightObs;
        const Pnt* backsight = orientation->GetBacksightPnt();
        // Without a backsight point the default is stored, so the one of an earlier setup does not
        // linger.
        ctx->m_BacksightPoint = backsight ? *backsight : Pnt();
    }
    // These become the previous leg for the next TR record, so they may be set only after the
    // comparisons above.
    ctx->m_OccupiedPoint = occupied;
    ctx->m_ForesightPoint = foresight;
    ctx->m_LastShot = shot;
    ctx->m_ForesightShot = shot;
    if (m_PointListMode && result)
        AppendPointList(point.GetIdTxt());
    return result;
}

int CProjectRawFile::InterpretAzimuthObservation(const CString& line, int validating)
{
    int result = 1;
    if (!m_Reprocess && !validating) {
        CString fp;
        result &= GetField(line, 2, L"FP", fp, 1);
        m_LastPointName = fp;
        return result;
    }
    double az = 0.0, ze = 0.0, sd = 0.0;
    CString op, fp, desc;
    result &= GetFieldDouble(line, 3, L"AZ", az, 1);
    result &= GetFieldDouble(line, 4, L"ZE", ze, 1);
    result &= GetFieldDouble(line, 5, L"SD", sd, 1);
    result &= GetField(line, 1, L"OP", op, 1);
    result &= GetField(line, 2, L"FP", fp, 1);
    result &= GetField(line, 6, L"--", desc, 1);
    Pnt occupied;
    // An unknown station is no reading error, so the result stays as read. No point is stored
    // then, and the last point name does not move.
    if (!FindPnt(op, &occupied) || validating)
        return result;
    // The target of an azimuth observation from the occupied point.
    const double azimuth = ReadRecordAngle(az) * std::numbers::pi / 180.0;
    const double zenith = ReadRecordAngle(ze) * std::numbers::pi / 180.0;
    const double hd = sd * std::sin(zenith);
    Pnt point;
    point.x = occupied.x + hd * std::sin(azimuth);
    point.y = occupied.y + hd * std::cos(azimuth);
    // An unset station elevation has to stay unset, since adding to the marker would give a number
    // that looks like a real height. No instrument or target height enters: azimuth 90, zenith 90
    // and distance 100 give 100 more easting and the same northing and elevation.
    point.z = occupied.z == Pnt::kUnset ? Pnt::kUnset : occupied.z + sd * std::cos(zenith);
    point.SetIdTxt(fp);
    point.SetDesc(desc);
    m_LastPointName = fp;
    StoreReplayedPoint(point, 1, 0, 0);
    return result;
}

int CProjectRawFile::ApplyEditedRecord(const CString& line)
{
    CVLBaseApp* app = App();
    if (!app)
        return 0;
    // A replay of this one line as a project opening replays it: nothing is
    // stored or deleted.
    const ModeFlags saved = SaveModeFlags();
    SetModeFlags(1);
    // The job context is passed, so this is a replay and not a check: units, heights, orientation
    // and the last point name do change. The mode flags are restored afterwards, because the call
    // may come while another mode is set.
    const int result = InterpretRecordText(line, app->GetJobInfo());
    RestoreModeFlags(saved);
    return result;
}
