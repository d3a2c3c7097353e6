// Record writers for what a total station produces: instrument and target
// heights, the setup block, side, traverse and stake shots, resection,
// multi-set, remote-elevation and drawing observations, the measuring-mode
// records and the instrument comment.
#include "TDSRaw.h"

#include "LoadStr.h"
#include "RawServices.h"
#include "SurveyUtility.h"
#include "TscStat.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

// String resource ids of the texts WriteInstrumentComment puts together. They must agree with the
// string table.
enum : UINT {
    IDS_TARGET_PREFIX = 15869,
    IDS_EDM_CONSTANT = 25750,
    IDS_CONSTANT_NOT_APPLIED = 25751,
    IDS_PRISM_CONSTANT = 28847,
    IDS_REFLECTORLESS_CONSTANT = 28867,
};

// The mode numbers WriteMeasureModeRecords switches on. Its caller passes them as a plain int, so
// a change here has to be made there too.
enum : int {
    MODE_RIGHT_ANGLE_OFFSET = 2006,
    MODE_VERTICAL_ANGLE_OFFSET = 2007,
    MODE_DISTANCE_OFFSET = 2008,
    MODE_TWO_POINT = 2009,
    MODE_CUT_FILL = 2011,
    MODE_STATION_CUT_FILL = 2013,
    MODE_LINE_STAKE = 2014,
};

// Slope distance text of a multi-set reading: empty when unset.
CString DistanceText(double value)
{
    CString text;
    if (value != Pnt::kUnset)
        text.Format(L"%.4f", value);
    return text;
}

// A record's number with the decimals given, or empty when it is unset (a
// design elevation that does not exist).
CString OptionalNumber(double value, int decimals)
{
    CString text, format;
    // Infinite and NaN values are left out as well as the unset marker, because printing them
    // would put text into a numeric field.
    if (value != Pnt::kUnset && std::isfinite(value)) {
        // The doubled percent sign survives the first Format: with 4 decimals the result is %.4f,
        // which the second Format then applies to the value.
        format.Format(L"%%.%df", decimals);
        text.Format(format, value);
    }
    return text;
}

} // namespace

// The services give the height in metres. Without services it is 0, which WriteHeights then treats
// like any other height.
double CTDSRaw::InstrumentHeightInProjectUnit() const
{
    return MetresToProject(m_pServices ? m_pServices->GetInstrumentHeight() : 0.0);
}

// Writes an LS record when either height has moved by more than 0.0001 since the last one, or when
// force is 1. Shot writers call it first, so that the heights in effect stand above the shot.
void CTDSRaw::WriteHeights(double instrumentHeight, double targetHeight, int force)
{
    const bool changed = std::fabs(instrumentHeight - m_LastInstrumentHeight) > 0.0001 ||
                         std::fabs(targetHeight - m_LastTargetHeight) > 0.0001;
    if (!changed && force != 1)
        return;
    WriteLine(L"LS,HI%.3f,HR%.3f", instrumentHeight, targetHeight);
    // Remembered on writing only, so small steps add up. From 1.50000 a height of 1.50008 writes
    // nothing, but a following 1.50016 is compared with 1.50000 and does.
    m_LastInstrumentHeight = instrumentHeight;
    m_LastTargetHeight = targetHeight;
}

// Writes OC, the setup time, BK and BR for a full setup, or BK alone when backsightOnly is not 0.
// The occupied point is required; without it nothing is written and the remembered points stay as
// they were.
void CTDSRaw::WriteSetup(const Pnt* occupied, const Pnt* backsight, double backsightAzimuth, double backsightCircle,
                         double zenith, double slopeDistance, double /*unused*/, int backsightOnly)
{
    if (!occupied)
        return;
    if (backsightOnly == 0) {
        WriteLine(L"OC,OP%s,N %.4f,E %.4f,EL%.4f,--%s", occupied->GetIdTxt(), occupied->y, occupied->x, occupied->z,
                  occupied->GetDesc());
        SYSTEMTIME now;
        GetNow(now);
        WriteLine(L"--setup_time,DT%02d-%02d-%d,TM%02d:%02d:%02d", static_cast<int>(now.wMonth),
                  static_cast<int>(now.wDay), static_cast<int>(now.wYear), static_cast<int>(now.wHour),
                  static_cast<int>(now.wMinute), static_cast<int>(now.wSecond));
    }
    // A missing backsight and one without an id are both written as 0, so that the BP field is
    // never empty.
    const bool named = backsight && !backsight->GetIdTxt().IsEmpty();
    const CString backsightName = named ? backsight->GetIdTxt() : CString(L"0");
    WriteLine(L"BK,OP%s,BP%s,BS%s,BC%s", occupied->GetIdTxt(), backsightName, FormatAngle(backsightAzimuth, -1),
              FormatAngle(backsightCircle, -1));
    // The circle reading appears again as AR: BK states the orientation, BR the shot to the
    // backsight.
    if (backsightOnly == 0)
        WriteLine(L"BR,OP%s,BP%s,AR%s,ZE%s,SD%.4f", occupied->GetIdTxt(), backsightName,
                  FormatAngle(backsightCircle, -1), FormatAngle(zenith, -1), slopeDistance);
    // Both forms of the setup update the remembered points. Without a backsight the old one is
    // cleared, as it belonged to an earlier setup.
    m_LastOccupied = *occupied;
    if (backsight)
        m_LastBacksight = *backsight;
    else
        m_LastBacksight.Clear();
}

void CTDSRaw::WriteCurrentSetup()
{
    RawSetup setup;
    if (!m_pServices || !m_pServices->GetCurrentSetup(setup))
        return;
    // Forced, so the setup block has its heights directly above it even when they have not
    // changed.
    WriteHeights(InstrumentHeightInProjectUnit(), setup.shot[3], 1);
    // The shot array holds the circle reading, the zenith angle, the slope distance and the target
    // height, in that order; the other shot writers use the same layout.
    WriteSetup(&setup.station, setup.hasBacksight ? &setup.backsight : nullptr, setup.backsightAzimuth,
               setup.shot[0], setup.shot[1], setup.shot[2], 0.0, 0);
}

// Order matters: heights, optional time stamp, shot, note. With asComment 1 the same record is
// written behind two dashes, while the lines around it stay as they are.
void CTDSRaw::WriteSideShot(const Pnt& occupied, Pnt& point, const double shot[4], int asComment)
{
    WriteHeights(InstrumentHeightInProjectUnit(), shot[3], 0);
    ClearDefaultDescription(point);
    if (m_TimeStamp)
        WriteJobRecord();
    WriteLine(asComment == 1 ? L"--SS,OP%s,FP%s,AR%s,ZE%s,SD%.4f,--%s" : L"SS,OP%s,FP%s,AR%s,ZE%s,SD%.4f,--%s",
              occupied.GetIdTxt(), point.GetIdTxt(), FormatAngle(shot[0], -1), FormatAngle(shot[1], -1), shot[2],
              point.GetDesc());
    WriteNoteOf(point);
}

// With heights other than 1 the LS record is left out and the remembered heights are not touched.
void CTDSRaw::WriteTraverseShot(const Pnt& occupied, Pnt& foresight, const double shot[4], int heights)
{
    if (heights == 1)
        WriteHeights(InstrumentHeightInProjectUnit(), shot[3], 0);
    ClearDefaultDescription(foresight);
    if (m_TimeStamp)
        WriteJobRecord();
    WriteLine(L"TR,OP%s,FP%s,AR%s,ZE%s,SD%.4f,--%s", occupied.GetIdTxt(), foresight.GetIdTxt(),
              FormatAngle(shot[0], -1), FormatAngle(shot[1], -1), shot[2], foresight.GetDesc());
    WriteNoteOf(foresight);
}

void CTDSRaw::WriteStakeShot(const Pnt& occupied, Pnt* stored, const double shot[4])
{
    WriteHeights(InstrumentHeightInProjectUnit(), shot[3], 0);
    if (m_TimeStamp)
        WriteJobRecord();
    // A stake shot that was not stored keeps its measurement but has empty name and description
    // fields. There is no point whose description could be cleared or whose note could be written.
    if (!stored) {
        WriteLine(L"SK,OP%s,FP,AR%s,ZE%s,SD%.4f,--", occupied.GetIdTxt(), FormatAngle(shot[0], -1),
                  FormatAngle(shot[1], -1), shot[2]);
        return;
    }
    ClearDefaultDescription(*stored);
    WriteLine(L"SK,OP%s,FP%s,AR%s,ZE%s,SD%.4f,--%s", occupied.GetIdTxt(), stored->GetIdTxt(),
              FormatAngle(shot[0], -1), FormatAngle(shot[1], -1), shot[2], stored->GetDesc());
    WriteNoteOf(*stored);
}

void CTDSRaw::WriteResection(LPCTSTR pointName, const double observation[3])
{
    const LPCTSTR name = pointName ? pointName : L"";
    // An unset slope distance marks an observation of direction only, so the zenith angle is left
    // out together with the distance.
    if (observation[2] == kUnset)
        WriteLine(L"RS,PN%s,CR%s", name, FormatAngle(observation[0], -1));
    else
        WriteLine(L"RS,PN%s,CR%s,ZE%s,SD%.4f", name, FormatAngle(observation[0], -1), FormatAngle(observation[1], -1),
                  observation[2]);
}

// The target height is part of the record itself, so no LS record is written and the remembered
// heights don't change. An unset distance gives an empty SD field, and a missing backsight the
// name 0.
void CTDSRaw::WriteBacksightReading(const Pnt& occupied, const Pnt* backsight, const double shot[4])
{
    WriteLine(L"RB,OP%s,BP%s,AR%s,ZE%s,SD%s,HR%.3f,--%s", occupied.GetIdTxt(),
              backsight ? backsight->GetIdTxt() : CString(L"0"), FormatAngle(shot[0], -1), FormatAngle(shot[1], -1),
              DistanceText(shot[2]), shot[3], backsight ? backsight->GetDesc() : CString());
}

void CTDSRaw::WriteForesightReading(const Pnt& occupied, const Pnt& foresight, const double shot[4])
{
    WriteLine(L"RF,OP%s,FP%s,AR%s,ZE%s,SD%s,HR%.3f,--%s", occupied.GetIdTxt(), foresight.GetIdTxt(),
              FormatAngle(shot[0], -1), FormatAngle(shot[1], -1), DistanceText(shot[2]), shot[3],
              foresight.GetDesc());
}

// Uses only the zenith angle and the slope distance of the shot; the horizontal reading has no
// field in this record.
void CTDSRaw::WriteRemoteElevation(const Pnt& occupied, const double shot[4], double remoteElevation)
{
    WriteLine(L"RE,OP%s,FE%.3f,ZE%s,SD%.4f,--Remote elev", occupied.GetIdTxt(), remoteElevation,
              FormatAngle(shot[1], -1), shot[2]);
}

// The first value goes into the AZ field as an azimuth, whereas the shot writers above put theirs
// into AR.
void CTDSRaw::WriteObservation(const Pnt& occupied, Pnt& foresight, const double observation[3])
{
    ClearDefaultDescription(foresight);
    WriteLine(L"OB,OP%s,FP%s,AZ%s,ZE%s,SD%.4f,--%s", occupied.GetIdTxt(), foresight.GetIdTxt(),
              FormatAngle(observation[0], -1), FormatAngle(observation[1], -1), observation[2], foresight.GetDesc());
}

// Writes the extra records that belong to a special measuring mode. For the offset modes the OF
// record of the measured shot comes first and the offsets follow; a null state or an unlisted mode
// writes nothing.
void CTDSRaw::WriteMeasureModeRecords(TscStat* state, int mode)
{
    if (!state)
        return;
    switch (mode) {
    case MODE_RIGHT_ANGLE_OFFSET:
        WriteOffsetShot(*state);
        WriteRightAngleOffset(*state);
        break;
    case MODE_VERTICAL_ANGLE_OFFSET:
        WriteOffsetShot(*state);
        WriteVerticalAngleOffset(*state);
        break;
    case MODE_DISTANCE_OFFSET:
        WriteOffsetShot(*state);
        WriteLine(L"OF,HD%.4f,--Horizontal Distance Offset", state->m_OffsetHD);
        WriteLine(L"OF,LR%.4f,--Left / Right Offset", state->m_OffsetLR);
        WriteLine(L"OF,VD%.4f,--Elevation Offset", state->m_OffsetVD);
        break;
    case MODE_TWO_POINT:
        WriteLine(L"--VS,PA%s,PB%s", state->m_PointA.GetIdTxt(), state->m_PointB.GetIdTxt());
        break;
    case MODE_CUT_FILL:
        WriteCutFill(*state, 0);
        WriteDesignPoint(*state);
        WriteStakeDifference(*state);
        break;
    case MODE_STATION_CUT_FILL:
        WriteCutFill(*state, 1);
        WriteStakeOffsetResult(*state);
        WriteDesignPoint(*state);
        WriteStakeDifference(*state);
        break;
    case MODE_LINE_STAKE:
        // An offset of exactly zero means staking on the line itself, where the SL record is
        // enough. With an offset, the SR record is followed by the design point and the
        // differences from it.
        if (state->m_Offset == 0.0) {
            WriteStakeLineResult(*state);
        } else {
            WriteStakeLineOffsetResult(*state);
            WriteDesignPoint(*state);
            WriteStakeDifference(*state);
        }
        break;
    default:
        break;
    }
}

void CTDSRaw::WriteOffsetShot(const TscStat& state)
{
    WriteLine(L"OF,AR%s,ZE%s,SD%.4f", FormatAngle(state.m_OffsetShot[0], -1), FormatAngle(state.m_OffsetShot[1], -1),
              state.m_OffsetShot[2]);
}

void CTDSRaw::WriteVerticalAngleOffset(const TscStat& state)
{
    WriteLine(L"OF,ZE%s,--Vert Angle Offset", FormatAngle(state.m_VerticalAngleOffset, -1));
}

void CTDSRaw::WriteRightAngleOffset(const TscStat& state)
{
    WriteLine(L"OF,OL%s,--Right Angle Offset", FormatAngle(state.m_RightAngleOffset, -1));
}

void CTDSRaw::WriteCutFill(const TscStat& state, int withStation)
{
    const double measured = state.m_StakedPnt.z;
    // Without a measured elevation there is no cut or fill to state. Only this record is dropped;
    // the caller goes on with its other records.
    if (measured == kUnset)
        return;
    // Without a design elevation the GD field stays empty: there is no
    // grade to be on.
    const CString design = OptionalNumber(state.m_DesignPnt.z, 4);
    if (withStation)
        WriteLine(L"CF,ST%.3f,OD%d,OL%.3f,EL%.4f,GD%s", state.m_Station, state.m_OffsetDirection, state.m_Offset,
                  measured, design.GetString());
    else
        WriteLine(L"CF,EL%.4f,GD%s", measured, design.GetString());
}

// Takes the state by non-const reference because a default description is cleared in the stored
// design point itself.
void CTDSRaw::WriteDesignPoint(TscStat& state)
{
    ClearDefaultDescription(state.m_DesignPnt);
    const Pnt& p = state.m_DesignPnt;
    // To 0.1 mm, as the other point records: the design is compared with
    // the staked point from these values. No design elevation, no value.
    WriteLine(L"DE,PN%s,N %.4f,E %.4f,EL%s,--%s", p.GetIdTxt(), p.y, p.x, OptionalNumber(p.z, 4).GetString(),
              p.GetDesc());
}

void CTDSRaw::WriteStakeDifference(const TscStat& state)
{
    const Pnt& design = state.m_DesignPnt;
    const Pnt& measured = state.m_StakedPnt;
    // A difference with an unset operand is unset; an unset elevation
    // difference is written as an empty field.
    const auto diff = [](double a, double b) { return a == kUnset || b == kUnset ? kUnset : a - b; };
    double nd = diff(design.y, measured.y);
    double ed = diff(design.x, measured.x);
    if (design.y == kUnset && design.x == kUnset)
        nd = ed = kUnset;
    const CString ld = OptionalNumber(diff(design.z, measured.z), 4);
    WriteLine(L"SD,ND%.4f,ED%.4f,LD%s", nd, ed, ld.GetString());
}

// The design elevation is the one field that can stay empty, when it is unset; the others are
// written as the state holds them.
void CTDSRaw::WriteStakeLineResult(const TscStat& s)
{
    WriteLine(L"SL,ST%.3f,OD%d,EL%.3f,GD%s,AS%.3f,HH%.3f,VH%.3f,HC%.3f,VC%.3f,CF%d,DS%.6f,OB%.6f", s.m_Station,
              s.m_OffsetDirection, s.m_StakeElevation, OptionalNumber(s.m_DesignElevation, 3).GetString(), s.m_AsValue,
              s.m_HH, s.m_VH, s.m_HC, s.m_VC, s.m_CfCode, s.m_DS, s.m_OB);
}

// The fields of the SL record in the same order, with the offset added at the end as OL. A change
// to the shared part has to be made in both.
void CTDSRaw::WriteStakeLineOffsetResult(const TscStat& s)
{
    WriteLine(L"SR,ST%.3f,OD%d,EL%.3f,GD%s,AS%.3f,HH%.3f,VH%.3f,HC%.3f,VC%.3f,CF%d,DS%.6f,OB%.6f,OL%.3f",
              s.m_Station, s.m_OffsetDirection, s.m_StakeElevation, OptionalNumber(s.m_DesignElevation, 3).GetString(),
              s.m_AsValue, s.m_HH, s.m_VH, s.m_HC, s.m_VC, s.m_CfCode, s.m_DS, s.m_OB, s.m_Offset);
}

// The OS field takes m_AsValue, the value the SL and SR records carry as AS.
void CTDSRaw::WriteStakeOffsetResult(const TscStat& s)
{
    WriteLine(L"OE,ST%.3f,OE%.3f,OS%.3f", s.m_Station, s.m_OeValue, s.m_AsValue);
}

// Tells which target and constant are in use, written when the text changes. Two checks keep it
// from repeating: a quick one on constant and target mode, and a comparison of the finished text
// at the end.
void CTDSRaw::WriteInstrumentComment()
{
    RawInstrumentState state;
    if (!m_pServices || !m_pServices->GetInstrumentState(state))
        return;
    // With an auto pole present and connected the quick exit is not taken, because its
    // compensation can switch on or off while constant and mode stay the same. The finished text
    // then shows whether anything changed.
    if (state.edmConstant == m_LastInstrumentConstant && state.targetMode == m_LastInstrumentTargetMode &&
        !(state.autoPoleFeature == 1 && state.autoPoleConnected == 1))
        return;
    // Target types 1 to 3 qualify, and so does family 5 whatever its type, but only when there is
    // a target.
    const bool qualifies =
        state.hasTarget && ((state.targetType >= 1 && state.targetType <= 3) || state.targetFamily == 5);
    m_LastInstrumentConstant = state.edmConstant;
    m_LastInstrumentTargetMode = state.targetMode;
    CString text;
    // The constant is held in metres and shown in millimetres: -0.0344 becomes -34.4.
    text.Format(CLoadStr(IDS_EDM_CONSTANT), state.edmConstant * 1000.0);
    // Tested first, so a target that qualifies below is not named in this case.
    if (state.modelFlag == 1 && state.targetMode == 1) {
        text += L"0.0mm";
    } else if (qualifies) {
        CString prism;
        CVLBaseApp* app = GetVLBaseApp();
        CSurveyUtility* util = app ? dynamic_cast<CSurveyUtility*>(app->UtilBase()) : nullptr;
        if (util) {
            DistanceFormat format;
            // Source and target unit are both millimetres, so the constant doesn't follow the
            // project's length unit.
            format.from = LEN_MILLIMETERS;
            format.to = LEN_MILLIMETERS;
            format.decimals = 1;
            prism = util->FormatDistance(state.prismConstantMm, format);
        } else {
            prism.Format(L"%.1f", state.prismConstantMm);
        }
        // Replaces the text begun above instead of adding to it. Types 2 and 3 get the
        // reflectorless label; type 1, and family 5 with any other type, get the prism label.
        text.Format(L"%s%s  %s%s,Tilt Compensated=%s", CString(CLoadStr(IDS_TARGET_PREFIX)), state.targetName,
                    CString(CLoadStr(state.targetType == 2 || state.targetType == 3 ? IDS_REFLECTORLESS_CONSTANT
                                                                                   : IDS_PRISM_CONSTANT)),
                    prism, state.autoPoleActive ? L"YES" : L"NO");
    } else {
        text += CLoadStr(IDS_CONSTANT_NOT_APPLIED);
    }
    // Compared with the last finished text, so a new constant or mode that leads to the same
    // wording adds no line.
    if (text != m_LastInstrumentComment)
        WriteLine(L"--%s", text);
    m_LastInstrumentComment = text;
}
