// The stake bar's store command, the stake results and the stake report,
// the next-point menu, closing and the smaller commands that keep guidance
// running (zoom, resume).
#include "StakeBar.h"

#include "AlignStakeRefLogic.h"
#include "StkLineDlg.h"

#include "AlignmentVL.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "DlgEditPnts.h"
#include "G2.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "NDCView.h"
#include "ObservationToolbar.h"
#include "Orientate.h"
#include "Prompt.h"
#include "StakeBarServices.h"
#include "StakeResults.h"
#include "StakeServices.h"
#include "StakingListVL.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TextDlg.h"
#include "TraverseCtrl.h"
#include "TscStat.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <cmath>

using namespace stakeguide;

namespace {

// Carries a staked position from the store command to disk and then decides what the surveyor sees
// next. OnStoreCommand chooses the position, StoreStakedPoint asks WriteStakeReport whether to
// store it, and OnPointStored then closes the bar, starts an offset stake or leaves staking
// running. PrepareStakeResult fills the job record that the results dialog, the raw records and
// OnPointStored all read, so it has to run before them. CloseStakeBar picks the next window from
// the flags that say how staking began. The next-point menu, zoom, resume and the report work on
// the same target and guidance state.
constexpr UINT kResumeMenuCommand = 2589;
constexpr int kStoreFlags = CDlgEditPnts::FLAG_STAKED | CDlgEditPnts::FLAG_KEEP_ID | CDlgEditPnts::FLAG_NO_SHOT_STYLE;
constexpr int kRoleStaked = 3;

CVLBaseApp* App() { return GetVLBaseApp(); }
// This and the helpers below give null as soon as a link in the chain is missing, so callers test
// only the final pointer.
StkManager* Stk() { return App() ? App()->GetStakeManager() : nullptr; }
TraverseCtrl* Trav() { return App() ? App()->GetTraverseCtrl() : nullptr; }
TscStat* Job() { return Trav() ? Trav()->GetTscStat() : nullptr; }
CTDSRaw* Raw() { return App() ? App()->GetZIRRaw() : nullptr; }
CSvPnts* Store() { return App() ? App()->GetPnts() : nullptr; }

// A GNSS stake's record: the staked epoch's block (statistics, AH, EP)
// ended by GK, as a stored GNSS point has it; GK alone without a fix.
void WriteGnssStake(CTDSRaw& raw, Pnt& point)
{
    G2* g2 = G2::GetActive();
    if (!g2 || g2->WriteStakedEpoch(point) != 1)
        raw.WriteGkRecord(point);
}

// Station point of the setup in force (an empty point without one).
Pnt StationPoint()
{
    TraverseCtrl* trav = Trav();
    const Pnt* s = trav ? trav->GetOrientation()->GetStationPnt() : nullptr;
    return s ? *s : Pnt();
}

// Formats through the survey utility.
class ReportFormats : public Formats {
public:
    // Each override falls back to the base class's formatting when there is no survey utility, so
    // a report can still be built without one.
    CString Distance(double v) override
    {
        CSurveyUtility* u = App() ? App()->GetUtil() : nullptr;
        return u ? u->FormatDistance(v, DistanceFormat{}) : Formats::Distance(v);
    }
    CString Station(double v) override
    {
        CSurveyUtility* u = App() ? App()->GetUtil() : nullptr;
        DistanceFormat f;
        f.station = 1;
        return u ? u->FormatDistance(v, f) : Formats::Station(v);
    }
    CString Angle(double degrees, int direction) override
    {
        CSurveyUtility* u = App() ? App()->GetUtil() : nullptr;
        return u ? u->FormatAngle(degrees, direction, 0, 0, -1) : Formats::Angle(degrees, direction);
    }
};

// Re-entry guards of storing, closing and zooming.
struct Guard {
    // m_Taken is worked out before the flag is raised. A guard made while the flag is already 1
    // therefore takes nothing and clears nothing, and the outer guard stays in force until its own
    // scope ends.
    explicit Guard(int& flag) : m_Flag(flag), m_Taken(!flag) { if (m_Taken) m_Flag = 1; }
    ~Guard() { if (m_Taken) m_Flag = 0; }
    int& m_Flag;
    bool m_Taken;
};
// These are shared by the whole process rather than held per bar. They stop a second entry while
// the first is still on the stack, for example when a modal dialog is handling messages.
int g_Storing = 0, g_Closing = 0, g_Zooming = 0;

// One store's writes: the raw file's records as one group, the point
// database's records unsynced; both synced once when the store ends.
class StoreWrites {
public:
    // Make one in a scope that encloses all writes of a store and ends before the bar moves on,
    // because the syncing happens in the destructor. Either pointer may be null, and that file is
    // then left out.
    StoreWrites(CTDSRaw* raw, CSvPnts* store)
        : m_Raw(raw), m_Points(store ? store->GetCollection() : nullptr)
    {
        if (m_Raw)
            m_Raw->BeginRecordGroup();
        if (m_Points) {
            // The previous setting is remembered and put back at the end. If it was already 0, the
            // destructor starts no sync and leaves it at 0, so an outer owner of the setting keeps
            // control.
            m_Flush = m_Points->GetFlush();
            m_Points->SetFlush(0);
        }
    }
    ~StoreWrites()
    {
        // The two files sync side by side: the database's sync runs on its
        // worker while the raw file syncs here, and both have ended before
        // the store returns.
        if (m_Points && m_Flush == 1)
            m_Points->StartSync();
        if (m_Raw)
            m_Raw->EndRecordGroup();
        if (m_Points)
            m_Points->SetFlush(m_Flush);   // 1: the database's sync waited for
    }
    StoreWrites(const StoreWrites&) = delete;
    StoreWrites& operator=(const StoreWrites&) = delete;

private:
    CTDSRaw* m_Raw;
    CgPointsVL* m_Points;
    int m_Flush = 1;
};

void MapUpdates(int on)
{
    if (CVLBaseApp* app = App())
        app->SetMapUpdatesEnabled(on);
}

} // namespace

// ---- Storing ---------------------------------------------------------------------------

void CStakeBar::OnStoreCommand()
{
    Pnt point;
    Shot shot = m_LastShot;
    if (IsTotalStation()) {
        // A total station has no position without a usable last shot, so the command ends here
        // with nothing written.
        if (!GetShotPoint(point))
            return;
    } else {
        point = m_Guide.current;
        // The unset angle and distance make withShot false in StoreStakedPoint, which is what
        // selects the GNSS record instead of a shot record.
        shot = Shot{kUnset, kUnset, kUnset, 0.0};
    }
    StoreStakedPoint(point, shot);
}

// The point is taken by value because it is given an id and description here, while the guidance's
// own position must stay as it is. Nothing between the two MapUpdates calls returns early; a new
// early return would leave map updates switched off.
void CStakeBar::StoreStakedPoint(Pnt point, const Shot& shot)
{
    if (g_Storing || !HasPlan(point))
        return;
    Guard guard(g_Storing);
    MapUpdates(0);
    // The answer is 0 to store the point and its records, 1 for the records alone, and 2 for
    // neither. On 2 both branches are skipped and OnPointStored is not called, so staking carries
    // on.
    const int result = WriteStakeReport(point);
    const double shotValues[4] = {shot.m_HzAngle, shot.m_VAngle, shot.m_SlopeDist, shot.m_TargetHeight};
    // The vertical angle is not part of the test: a horizontal angle and a slope distance are
    // enough to count as a shot.
    const bool withShot = IsSet(shot.m_HzAngle) && IsSet(shot.m_SlopeDist);
    CTDSRaw* raw = Raw();
    bool stored = false;
    if (result == 0) {
        MakeStakePointName(point);
        CDlgEditPnts dialog(this);
        Shot dialogShot = shot;
        // The store's records (the staked point, the design point, the raw
        // records) are written together and synced once each file.
        StoreWrites writes(raw, Store());
        // The dialog gets a copy of the shot, while shotValues was taken from the original
        // beforehand. Any answer but 1 leaves stored false, so no stake record is written and the
        // design point is not marked.
        if (dialog.StorePoint(&point, kStoreFlags, withShot ? &dialogShot : nullptr, nullptr, L"") == 1) {
            // This is the second pass: WriteStakeReport already filled the job record with write
            // 0. It is repeated now that the point has its final name, and this time the raw
            // records are written.
            PrepareStakeResult(point, 1);
            // A total station's stake record carries the shot, a GNSS
            // stake record the stored position.
            if (raw) {
                if (withShot)
                    raw->WriteStakeShot(StationPoint(), &point, shotValues);
                else
                    WriteGnssStake(*raw, point);
            }
            WriteRefLineRecord(point);
            // This comes after the records because it may replace m_Target with the stored design
            // point, while the records must describe the target that was actually staked.
            MarkDesignStaked();
            stored = true;
        }
    } else if (result == 1) {
        StoreWrites writes(raw, Store());
        PrepareStakeResult(point, 1);
        if (raw && withShot) {
            // The null point marks a record without a stored point; the GNSS branch below gets the
            // same effect by blanking the id on a copy.
            raw->WriteStakeShot(StationPoint(), nullptr, shotValues);
        } else if (raw) {
            Pnt unnamed = point;
            unnamed.SetIdTxt(L"");
            WriteGnssStake(*raw, unnamed);
        }
        MarkDesignStaked();
        stored = true;
    }
    // Everything is on the disk before the bar moves on (which may show the
    // next dialog).
    if (stored)
        OnPointStored();
    MapUpdates(1);
}

void CStakeBar::WriteRefLineRecord(const Pnt& point)
{
    // Outside reference-line staking m_RefLineLogic is null and no comment is written.
    CTDSRaw* raw = Raw();
    if (!raw || !m_RefLineLogic)
        return;
    CString line;
    m_RefLineLogic->FormatStakeRecord(line, point);
    raw->WriteCommentString(line);
}

// Sets only the id and description; the coordinates stay as measured. Without a stake manager the
// naming rule keeps its defaults, and without a traverse controller the next id is "1".
void CStakeBar::MakeStakePointName(Pnt& point)
{
    TraverseCtrl* trav = Trav();
    const auto next = [trav] { return trav ? trav->GetPointId() : CString(L"1"); };
    stakeres::IdRule rule;
    if (StkManager* stk = Stk()) {
        rule.method = stk->GetStakeIDMethod();
        rule.additive = stk->GetStakeIDAdditiveNum();
        rule.prefix = stk->GetStakeIDPrefix();
        rule.suffix = stk->GetStakeIDSuffix();
    }
    CString id = stakeres::StakePointId(rule, m_Target.GetIdTxt(), next);
    // The staked point never takes the place of a stored point (the design
    // point above all): for a taken id the store dialog proposes the next
    // free point id.
    if (CSvPnts* store = Store(); store && !id.IsEmpty() && store->PointExists(id, 0))
        id = next();
    point.SetIdTxt(id);
    // The staked point takes the code of the point it marks out, not the
    // last code of the day's topography; a design without one proposes
    // none.
    point.SetDesc(m_Target.GetDesc());
}

// Called with write 0 to supply the results dialog and with write 1 once the surveyor has decided.
// It sets m_MeasureMode, which WriteStakeReport uses straight afterwards, and overwrites only the
// job fields that belong to the kind staked. Without a job record it returns at once and
// m_MeasureMode keeps its earlier value.
void CStakeBar::PrepareStakeResult(const Pnt& measured, int write)
{
    TscStat* job = Job();
    CTDSRaw* raw = Raw();
    if (!job)
        return;
    if (raw)
        raw->WriteInstrumentComment();
    job->m_StakedPnt = measured;
    // Both results are set to unset first, so callers can ignore the return value and test the
    // numbers instead. The reference station tells the alignment which stretch to search near,
    // which matters where a road passes close to itself.
    auto stationOffset = [](AlignmentVL* a, const Pnt& p, double reference, double* s, double* o) {
        *s = *o = kUnset;
        return a && a->StationOffsetOfPoint(s, o, p, 0, &reference, 0);
    };
    double s = kUnset, o = kUnset;
    if (m_Kind == KIND_LINE && m_RoadTemplate && m_Alignment) {
        stationOffset(m_Alignment, measured, m_Station, &s, &o);
        m_MeasureMode = stakeres::MODE_ROAD;
        job->m_DesignPnt = m_Target;
        // Positive offsets lie to the right of the alignment and give 1. Everything else gives 2,
        // including an offset of exactly zero and one that could not be computed.
        job->m_OffsetDirection = IsSet(o) && o > 0 ? 1 : 2;
        job->m_Station = m_Station;
        job->m_StakeElevation = measured.z;
        job->m_DesignElevation = m_Target.z;
        job->m_AsValue = stakeres::Diff(s, m_Station);
        // m_HH and m_VH are measured from m_Design, whereas m_VC below is measured from m_Target;
        // the two points can differ in road staking.
        job->m_HH = HasPlan(m_Design) ? std::hypot(measured.x - m_Design.x, measured.y - m_Design.y) : kUnset;
        job->m_VH = stakeres::Diff(measured.z, m_Design.z);
        job->m_HC = stakeres::Abs(o);
        job->m_VC = stakeres::Diff(measured.z, m_Target.z);
        StkManager* stk = Stk();
        job->m_CfCode = IsSet(job->m_VH) && job->m_VH < 0 ? 0 : 1;
        job->m_DS = stk ? (job->m_CfCode == 0 ? stk->m_CutSlope : std::fabs(stk->m_FillSlope)) : 1.0;
        // Horizontal run for one unit of height, without a sign: with m_HH 4 and m_VH -2 the
        // result is 2. A zero or unset height leaves it unset, which avoids a division by zero.
        job->m_OB = IsSet(job->m_HH) && IsSet(job->m_VH) && job->m_VH != 0.0 ? std::fabs(job->m_HH / job->m_VH)
                                                                             : kUnset;
        // The road's extra offset: how far beyond the staked point the
        // offset stake goes (none when the road has none).
        const double extra = m_Alignment->m_StakeExtraOffset;
        // OnPointStored offers the extra offset stake only when this is above 0, so turning an
        // unset value into 0.0 also suppresses that question.
        job->m_Offset = IsSet(extra) ? extra : 0.0;
    } else if (m_Kind == KIND_LINE) {
        // Only the mode and the staked point are set for a plain line; the other job fields are
        // left as they were.
        m_MeasureMode = stakeres::MODE_LINE;
    } else if (m_Kind == KIND_SURFACE || m_Kind == KIND_ELEVATION) {
        m_MeasureMode = stakeres::MODE_POINT;
        job->m_DesignPnt = m_Target;
        // A surface or an elevation has no stored design point to describe it, so the caption
        // takes the place of the description.
        job->m_DesignPnt.SetDesc(m_Caption);
    } else {
        job->m_DesignPnt = m_Target;
        if (m_ByStationOffset && m_Alignment) {
            stationOffset(m_Alignment, measured, m_Station, &s, &o);
            // Unlike the road case above, an offset within 0.001 of the alignment, or an unset
            // one, gives 0 for no side.
            job->m_OffsetDirection = !IsSet(o) ? 0 : std::fabs(o) < 0.001 ? 0 : o > 0 ? 1 : 2;
            m_MeasureMode = stakeres::MODE_STATION_OFFSET;
            job->m_Station = m_Station;
            job->m_AsValue = stakeres::Diff(s, m_Station);
            job->m_Offset = IsSet(o) ? std::fabs(o) : 0.0;
            // Both offsets are compared as magnitudes, so the sign of the side drops out: a rod at
            // -5.20 for a design offset of -5.00 compares 5.20 with 5.00.
            job->m_OeValue = stakeres::Diff(job->m_Offset, std::fabs(m_Offset));
        } else if (m_ReturnToRoad && m_ReturnAlignment) {
            // This is the offset stake started by OnPointStored. It is staked as a point, so the
            // road comes from m_ReturnAlignment and the caption from the one saved then. Job
            // fields not assigned in this branch are left as they were.
            m_Caption = m_StoredCaption;
            stationOffset(m_ReturnAlignment, measured, m_Station, &s, &o);
            m_MeasureMode = stakeres::MODE_ROAD;
            job->m_StakeElevation = measured.z;
            job->m_HH = HasPlan(m_Design) ? std::hypot(measured.x - m_Design.x, measured.y - m_Design.y) : kUnset;
            job->m_HC = stakeres::Abs(o);
        } else {
            m_MeasureMode = stakeres::MODE_POINT;
        }
    }
    if (write && raw)
        raw->WriteMeasureModeRecords(job, m_MeasureMode);
}

// Fills the job record, then either answers from the saved preference or asks the surveyor. The 0,
// 1 or 2 it returns is what StoreStakedPoint branches on.
int CStakeBar::WriteStakeReport(const Pnt& measured)
{
    PrepareStakeResult(measured, 0);
    StkManager* stk = Stk();
    const double tolerance = stk ? stk->GetTolerance(0) : 0.03;
    // The distance is taken from the guidance's current position, not from the measured point
    // passed in.
    const double distance = HasPlan(m_Guide.current) && HasPlan(m_Target)
                                ? std::hypot(m_Guide.current.x - m_Target.x, m_Guide.current.y - m_Target.y)
                                : kUnset;
    // A plain line, a surface and an elevation count as close whatever the plan distance. A point
    // or road target must be strictly nearer than the tolerance, and an unset distance is not
    // close.
    const int close = m_MeasureMode == stakeres::MODE_LINE || m_Kind == KIND_SURFACE || m_Kind == KIND_ELEVATION ||
                      (IsSet(distance) && distance < tolerance);
    // The dialog can be skipped only when close. With a tolerance of 0.03 and a distance of 0.05
    // it is shown even if the surveyor has turned it off, so a stake that is out of tolerance
    // needs an explicit answer.
    if (close && stk && !stk->m_ShowPointResultsDlg)
        return stk->m_StoreStakePoint == 1 ? 0 : 1;
    stakeres::ResultsInput in;
    in.mode = m_MeasureMode;
    in.kind = m_Kind;
    in.close = close;
    in.distance = distance;
    in.tolerance = tolerance;
    in.caption = m_Caption;
    in.methodRelative = stk && (stk->GetStakingMethod() == 2 || stk->GetStakingMethod() == 3);
    in.delta1 = m_Guide.delta1;
    in.delta2 = m_Guide.delta2;
    in.cutFill = m_Guide.cutFill;
    in.targetElevation = m_Target.z;
    ReportFormats fmt;
    const TscStat* job = Job();
    const CString text = job ? stakeres::ResultsText(*job, in, fmt) : CString();
    const UINT title = stakeres::ResultsTitle(m_MeasureMode);
    CTextDlg dialog(this);
    dialog.SetButtonMode(4);
    dialog.SetOkButton(CString(CLoadStr(24713)));
    dialog.SetCancelButton(CString(CLoadStr(26291)));
    dialog.SetThirdButton(CString(CLoadStr(24714)));
    const INT_PTR answer = dialog.ShowText(title ? CString(CLoadStr(title)) : CString(), text, 1,
                                           close ? CString(CLoadStr(15328)) : CString());
    // The tick box has a text only when close, so its state is ignored otherwise. A tick saves
    // both the wish to skip the dialog and the answer given with it.
    const int ticked = close && dialog.GetCheckState();
    if (answer == IDOK || answer == 1) {
        if (ticked && stk) {
            stk->m_ShowPointResultsDlg = 0;
            stk->m_StoreStakePoint = 1;
        }
        return 0;
    }
    // Only the third button abandons the store. Every remaining way out, the dialog's cancel
    // button included, reaches the end and means records only.
    if (answer == CKWDialog::IDC_THIRD_BUTTON)
        return 2;
    if (ticked && stk) {
        stk->m_ShowPointResultsDlg = 0;
        stk->m_StoreStakePoint = 0;
    }
    return 1;
}

// Does nothing unless staking began from the stake points dialog. The staking list is marked
// first, while m_Target is still the target as staked.
void CStakeBar::MarkDesignStaked()
{
    if (!m_FromPointDlg)
        return;
    StkManager* stk = Stk();
    CSvPnts* store = Store();
    CgPoint* stored = store ? store->FindPoint(m_Target.GetIdTxt()) : nullptr;
    if (stk && stk->m_UseStakeList)
        if (StakingListVL* list = StakeServices::Get().GetStakingList())
            list->MarkStaked(m_Target);
    if (stored && store) {
        // The target may be the design point moved by an offset or a changed elevation. Reloading
        // it from the database first means that saving the staked role does not move the design
        // point.
        m_Target = stored->getPnt();
        store->StorePoint(m_Target, 1, 0, kRoleStaked, 0, 0, 0, 0, 0, 0, 0, L"");
    }
}

// Decides what follows a successful store. A road stake with an extra offset may lead straight
// into staking the offset point; otherwise the bar closes for the starts tested at the end, and
// for other starts it stays open for the next position.
void CStakeBar::OnPointStored()
{
    TscStat* job = Job();
    if (m_Kind == KIND_LINE && m_RoadTemplate && m_Alignment && job && job->m_Offset > 0) {
        CPrompt prompt(24672, this, 0, 0);
        if (prompt.AskTwoChoices(CString(CLoadStr(24673)), 1, CString()) == 1) {
            m_StoredCaption = CString(CLoadStr(24674)) + m_Caption;
            // m_HC is the offset without its sign, so the extra distance is added outwards and the
            // side is applied afterwards. With an extra offset of 2.0, m_HC 7.5 and direction 2, d
            // becomes -9.5.
            double d = job->m_Offset + job->m_HC;
            if (job->m_OffsetDirection == 2)
                d = -d;
            Pnt p;
            // If the road gives no point at that station and offset, control falls through to the
            // ordinary closing test below.
            if (m_Alignment->PointAtStation(p, job->m_Station, d, 0, 0)) {
                p.z = job->m_StakeElevation;
                p.SetIdTxt(CLoadStr(24675));
                m_StoredPoint = p;
                m_ReturnToRoad = 1;
                // Makes CloseStakeBar clean up without hiding the bar or opening another window.
                // It also skips the code that clears m_ReturnToRoad, so that flag survives into
                // the offset stake. CloseStakeBar resets m_NoReturn itself.
                m_NoReturn = 1;
                AlignmentVL* road = m_Alignment;
                CloseStakeBar(0);
                m_ReturnAlignment = road;
                // StakePoint takes a plain pointer, so the bar owns this temporary point and has
                // to keep it for as long as it is staked.
                m_OffsetPoint = std::make_unique<CgPoint>(m_StoredPoint.GetIdTxt(), m_StoredPoint.x, m_StoredPoint.y,
                                                          m_StoredPoint.z, m_StoredCaption);
                StakePoint(m_OffsetPoint.get());
                return;
            }
        }
    }
    if (m_ByStationOffset || m_ReturnToRoad || m_FromPointDlg)
        CloseStakeBar(0);
}

// ---- A point the auto-locator located ------------------------------------------------------

void CStakeBar::StoreAutoLocatedPoint()
{
    T2* t2 = App() ? App()->GetT2() : nullptr;
    if (!t2 || !t2->IsAutoLocationEnabled())
        return;
    t2->SetLaserPointer(1, nullptr);
    CStakeBarServices& services = StakeBarServices::Get();
    StkManager* stk = Stk();
    const int method = stk ? stk->GetStakingMethod() : 0;
    CString id, desc;
    int keep = 0;
    Shot shot{kUnset, kUnset, kUnset, 0.0};
    CTDSRaw* raw = Raw();
    CSvPnts* store = Store();
    if (services.ShowAutoLocResults(method, &id, &desc, &keep) == 1) {
        if (method == 2 || method == 3 || method == 4 || method == 5) {
            services.SetAutoLocDescription(method, desc);
            // The description is read back after being set, so the point gets the text the service
            // now holds for this method.
            desc = services.GetAutoLocDescription(method);
        }
        // With keep set and the id already stored, the existing coordinates are used and the
        // locator is asked only for its shot. In every other case the located coordinates are
        // used.
        CgPoint* existing = keep == 1 && store ? store->FindPoint(id) : nullptr;
        Pnt point;
        int located = 0;
        if (existing) {
            point = existing->getPnt();
            located = services.GetAutoLocLastResult(nullptr, &shot);
        } else {
            located = services.GetAutoLocLastResult(&point, &shot);
        }
        point.SetIdTxt(id);
        point.SetDesc(desc);
        // The stake record and the new current point id depend on the store succeeding, so a
        // refused store leaves neither behind.
        if (located && store && store->StorePoint(point, keep, 1, 8, 0, 0, 0, 0, 0, 1, 0, L"") == 1) {
            if (raw) {
                const double values[4] = {shot.m_HzAngle, shot.m_VAngle, shot.m_SlopeDist, shot.m_TargetHeight};
                raw->WriteStakeShot(StationPoint(), &point, values);
            }
            if (TraverseCtrl* trav = Trav())
                trav->SetPointId(id, 0, 1);
        }
    } else if (raw && services.GetAutoLocLastResult(nullptr, &shot)) {
        const double values[4] = {shot.m_HzAngle, shot.m_VAngle, shot.m_SlopeDist, shot.m_TargetHeight};
        raw->WriteStakeShot(StationPoint(), nullptr, values);
    }
    // The design point is staked either way.
    if (CgPoint* design = store ? store->FindPoint(m_Target.GetIdTxt()) : nullptr) {
        // Starts from the stored design point, as in MarkDesignStaked, so that a target moved for
        // staking is not saved over it.
        m_Target = design->getPnt();
        store->StorePoint(m_Target, 1, 1, kRoleStaked, 0, 0, 0, 0, 0, 0, 0, L"");
    }
    if (stk)
        stk->StakePoint(nullptr, 0);
}

// ---- Next point --------------------------------------------------------------------------

void CStakeBar::OnNextPoint()
{
    StkManager* stk = Stk();
    if (!stk)
        return;
    CMenu1Dlg menu(this);
    menu.SetTitle(CString(CLoadStr(24951)));
    // The six texts have consecutive ids, so text 24952 + n belongs to action n of the switch
    // below. Moving an entry means changing both.
    for (int action = 0; action < 6; ++action)
        menu.AddItem(CString(CLoadStr(24952 + action)), action, 0, 0, 1);
    if (menu.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
        return;
    const int action = menu.GetSelectedAction();
    Pnt found;
    const Pnt* nearest = nullptr;
    Pnt position;
    // Actions 0 and 2 search onward from the current target, 1 and 3 search from the current
    // position. The first of each pair passes 1 as its search flag and tells the surveyor when
    // nothing is found; the second passes 0 and stays silent.
    switch (action) {
    case 0:
    case 2:
        if (stk->NextPoint(m_Target, found, action == 0, nullptr)) {
            // The search fills a plain Pnt, but StakePoint needs the stored object, so the point
            // is looked up again by its id.
            CgPoint* p = Store() ? Store()->FindPoint(found.GetIdTxt()) : nullptr;
            if (p)
                StakePoint(p);
        } else if (action == 0) {
            CPrompt prompt(CString(CLoadStr(24951)), this, 0, 0);
            prompt.ShowSingleButton(CString(CLoadStr(15072)), CString(), nullptr, 594, 628);
        }
        break;
    case 1:
    case 3:
        stk->GetCurrentPosition(position);
        if (stk->FindNextPoint(&position, &m_Target, 1, action == 1, nullptr, &nearest) && nearest) {
            if (CgPoint* p = Store() ? Store()->FindPoint(nearest->GetIdTxt()) : nullptr)
                StakePoint(p);
        } else if (action == 1) {
            CPrompt prompt(CString(CLoadStr(24951)), this, 0, 0);
            prompt.ShowSingleButton(CString(CLoadStr(15300)), CString(), nullptr, 594, 628);
        }
        break;
    case 4:
        if (CgPoint* p = StakeServices::Get().PickPointFromDatabase())
            StakePoint(p);
        break;
    case 5:
        // The graphic stake view is hidden so that the map can be picked from. The choice arrives
        // later through the callback, after this method has returned.
        StakeBarServices::Get().ShowStakeView(0, L"");
        if (CVLBaseMainFrame* frame = App() ? App()->FindBaseFrame() : nullptr)
            frame->SetPickMode(nullptr, [this](UINT, CgPoint* point) { OnMapPointPicked(point); });
        break;
    default:
        break;
    }
}

void CStakeBar::OnMapPointPicked(CgPoint* point)
{
    // Pick mode ends before staking restarts, and also when nothing was picked; in that case the
    // present target stays.
    if (CVLBaseMainFrame* frame = App() ? App()->FindBaseFrame() : nullptr)
        frame->EndPickMode();
    if (point)
        StakePoint(point);
}

// ---- Closing -----------------------------------------------------------------------------

void CStakeBar::CloseStakeBar(int toMenu)
{
    if (g_Closing)
        return;
    Guard guard(g_Closing);
    // Guidance is marked not ready before anything is taken down, since this flag is shared with
    // the receiver thread.
    m_Ready = 0;
    MapUpdates(0);
    EndGuidanceGraphics();
    slopestk_done();
    StakeBarServices::Get().ShowStakeView(0, L"");
    if (m_SectionSegment != HC_NO_KEY) {
        m_SectionSegment = HC_NO_KEY;
        StakeBarServices::Get().ShowSectionView(0);
    }
    CVLBaseMainFrame* frame = App() ? App()->FindBaseFrame() : nullptr;
    // When staking goes straight on to an offset point the bar stays on the screen.
    if (!m_NoReturn && frame)
        frame->ShowStakeBar(0);
    if (GetSafeHwnd() && m_TimerId)
        KillTimer(kStartTimer);
    m_TimerId = 0;
    StakeBarServices::Get().SetMapRotation(0.0, L"");
    StakeBarServices::Get().SetMapStrip(L"");
    MapUpdates(1);
    if (CVLBaseApp* app = App())
        app->UpdateMapView(1);
    // A negative value means there is no earlier mode to restore. It is reset afterwards so that a
    // second close does not restore an old mode again.
    if (m_MeasureModeBefore >= 0)
        StakeBarServices::Get().SetMeasureMode(m_MeasureModeBefore);
    m_MeasureModeBefore = -1;
    if (CObservationToolbar* obs = StakeBarServices::Get().GetObservationBar())
        obs->SetStakeMode(0, 0);
    if (!m_NoReturn && !m_NoReturnAfterStore) {
        StkManager* stk = Stk();
        T2* t2 = App() ? App()->GetT2() : nullptr;
        // A point chosen in the stake points dialog takes the second branch; all other starts take
        // the first. Within the first the order matters: the line dialog comes first, then the
        // road an offset stake returns to, then station and offset staking, and last the general
        // menu.
        if (m_ByStationOffset || !m_FromPointDlg || m_Kind != KIND_POINT || m_ReturnToRoad) {
            if (m_FromLineDlg && stk && stk->m_pStkLineDlg) {
                stk->StakeLine(stk->m_pStkLineDlg->GetLine(), 0);
            } else if (m_ReturnToRoad && m_ReturnAlignment && stk) {
                // Cleared before the road is staked again, so that the new staking is not taken
                // for another offset stake.
                m_ReturnToRoad = 0;
                stk->StakeAlignment(m_ReturnAlignment, 0);
            } else if (m_ByStationOffset && m_Alignment && stk && m_RefLineLogic && m_RefLineLogic->IsReady()) {
                // Back to reference-line staking, which steps the station on.
                m_ReturnToRoad = 0;
                stk->StakeAlignmentByRefLine(m_Alignment, m_RefLineLogic->GetRefLine());
            } else if (m_ByStationOffset && m_Alignment && stk) {
                m_ReturnToRoad = 0;
                stk->StakeAlignment(m_Alignment, 0);
            } else if (frame && frame->GetSafeHwnd()) {
                m_ReturnToRoad = 0;
                // The command is posted, not sent, so the menu opens only after this method has
                // returned and released its guard.
                frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
            }
        } else if (toMenu || (t2 && t2->IsAutoLocationEnabled()) || (stk && !stk->m_ShowPointLayoutDlg)) {
            if (frame && frame->GetSafeHwnd())
                frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
        } else if (stk) {
            stk->StakePoint(nullptr, 1);
        }
    }
    // The flag lasts for one close only; whoever wants the bar to stay has to set it again.
    m_NoReturn = 0;
}

// Restores guidance from the last known position, so the display is right before the next fix or
// shot arrives. With recompute set, the slope staking state is marked out of date first.
void CStakeBar::ResumeStaking(int recompute)
{
    if (recompute)
        m_SlopeDirty = 1;
    // Reference mode 6 is kept only while a line is staked; any other kind falls back to mode 0.
    if (m_Kind != KIND_LINE && ReferenceMode() == 6)
        SetReferenceMode(0);
    m_Ready = 1;
    if (CVLBaseApp* app = App())
        app->UpdateMapView(1);
    DrawSectionView();
    // The arguments are northing then easting, which are y then x of a point. Speed and heading
    // are zero because no new fix is involved.
    UpdatePosition(m_Guide.current.y, m_Guide.current.x, m_Guide.current.z, 0.0, 0.0);
}

void CStakeBar::OnZoom()
{
    if (g_Zooming || !HasPlan(m_Guide.current))
        return;
    Guard guard(g_Zooming);
    m_Ready = 0;
    NDCView* view = App() ? App()->GetNDCView() : nullptr;
    StkManager* stk = Stk();
    const double tolerance = stk ? stk->GetTolerance(0) : 0.03;
    // A line has no single target, so the zoom aims at the point on the line that the guidance
    // refers to.
    const Pnt& aim = m_Kind == KIND_LINE ? m_Guide.linePoint : m_Target;
    if (view && HasPlan(aim)) {
        // Away from a point target both the rod and the target are framed; near it, or on a line,
        // only the tolerance circle is. With a tolerance of 0.03, a distance of 5 shows both
        // points and 0.02 shows the circle.
        if (IsSet(m_Guide.horizDist) && m_Guide.horizDist > tolerance && m_Kind != KIND_LINE) {
            view->ShowTwoPoints(m_Guide.current, aim, 0.2);
        } else {
            // The tolerance circle whole, however the map is turned.
            view->KeepInSight({{aim, tolerance, 0.0}}, 0.2, 1);
        }
        // Without this the redraw that follows the position update could count as the first
        // drawing and replace the zoom just chosen.
        m_FirstDraw = 0;
    }
    m_Ready = 1;
    UpdatePosition(m_Guide.current.y, m_Guide.current.x, m_Guide.current.z, 0.0, 0.0);
    if (CVLBaseApp* app = App())
        app->UpdateMapView(1);
}

// ---- The stake report (1363) --------------------------------------------------------------

CString CStakeBar::BuildStakeReport()
{
    ReportFormats fmt;
    const CString eol = L"\r\r\n";
    CString r;
    auto text = [](UINT id) { return CString(CLoadStr(id)); };
    if (m_ByStationOffset) {
        r += text(24636) + m_Caption + eol;
        if (HasPlan(m_Guide.current) && HasPlan(m_Target)) {
            double s = 0.0, o = 0.0;
            if (m_Alignment && !m_Alignment->StationOffsetOfPoint(&s, &o, m_Guide.current, 0, &m_Station, 0)) {
                r += text(24638);
            } else {
                CString line;
                const CString side = text(std::fabs(o) < 0.001 ? 24591 : o > 0 ? 24592 : 24593);
                line.Format(CString(CLoadStr(24642)), static_cast<LPCTSTR>(fmt.Station(s)),
                            static_cast<LPCTSTR>(side), std::fabs(o));
                r += line;
                // Positive when the rod is short of the design station: for station 120 and a rod
                // at 117.5, d is 2.5 and text 24645 is used. Differences under 0.001 count as on
                // station.
                const double d = m_Station - s;
                r += text(24643) + (std::fabs(d) < 0.001 ? text(24644)
                                    : d > 0         ? text(24645) + fmt.Distance(std::fabs(d))
                                                    : text(24646) + fmt.Distance(std::fabs(d))) +
                     eol;
                if (o != 0.0) {
                    // The sign is arranged so that a positive value means the rod is not far
                    // enough out on either side. A design of -5 with the rod at -4.2 and a design
                    // of 5 with the rod at 4.2 both give 0.8.
                    const double e = m_Offset < 0 ? o - m_Offset : m_Offset - o;
                    // For a design offset within 0.05 of the centre line, inwards has no useful
                    // meaning, so any real difference uses the last text.
                    r += L"        " + (std::fabs(e) < 0.001                    ? text(24647)
                                        : e > 0 && std::fabs(m_Offset) > 0.05 ? text(24648) + fmt.Distance(std::fabs(e))
                                                                              : text(24649) + fmt.Distance(std::fabs(e))) +
                         eol;
                }
            }
        }
        r += eol;
    }
    if (!m_RoadTemplate) {
        r += text(24650);
        if (!m_Target.GetIdTxt().IsEmpty()) {
            r += text(24651) + m_Target.GetIdTxt() + eol;
            r += text(24653) + m_Target.GetDesc() + eol;
        }
        const struct {
            const wchar_t* label;
            double value;
        } rows[] = {{L"North", m_Target.y}, {L"East", m_Target.x}, {L"Elevation", m_Target.z}};
        for (const auto& row : rows) {
            CString line;
            line.Format(L"  %-12s", row.label);
            // An unset coordinate keeps its row with an empty value, so the layout does not
            // change.
            r += line + (IsSet(row.value) ? fmt.Distance(row.value) : CString()) + eol;
        }
        r += eol;
    }
    if (IsTotalStation() && !(m_Kind == KIND_LINE && m_ByStationOffset)) {
        // The angle is shown only when the target has an elevation, since without one there is no
        // height to aim at; a fixed text stands there instead.
        const CString zenith = IsSet(m_Target.z) && IsSet(m_TargetShot.m_VAngle) ? fmt.Angle(m_TargetShot.m_VAngle, 0)
                                                                                 : text(24661);
        r += text(24662);
        r += text(24663) + (IsSet(m_TargetShot.m_HzAngle) ? fmt.Angle(m_TargetShot.m_HzAngle, 0) : CString()) + eol;
        r += text(24665) + zenith + eol;
        r += text(24667) + (IsSet(m_TargetShot.m_SlopeDist) ? fmt.Distance(m_TargetShot.m_SlopeDist) : CString()) + eol;
        // The vertical angle is counted from the zenith in degrees, so the sine gives the
        // horizontal part: 50 at 80 degrees gives about 49.24.
        const double hd = IsSet(m_TargetShot.m_SlopeDist) && IsSet(m_TargetShot.m_VAngle)
                              ? m_TargetShot.m_SlopeDist * std::sin(m_TargetShot.m_VAngle * M_PI / 180.0)
                              : kUnset;
        r += text(24669) + (IsSet(hd) ? fmt.Distance(hd) : CString()) + eol;
        r += eol;
    }
    return r;
}

void CStakeBar::ShowStakeReport()
{
    // The text is finished before the dialog opens, so it shows the position at that moment and
    // does not follow later fixes.
    const CString report = BuildStakeReport();
    CTextDlg dialog(this);
    dialog.ShowText(CString(CLoadStr(24606)), report, 0, CString());
}
