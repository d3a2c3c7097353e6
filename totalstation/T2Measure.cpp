// Measuring: one measurement on request, the angles-only reading, the EDM
// mode, the continuous readings while the instrument tracks a prism, the
// point a shot reaches from the station setup, and the setting of the
// instrument's circle to the station orientation; the distance and full
// measurement commands, the fine adjustment, the tolerance check and the
// hand-over of tracking observations.
#include "T2.h"

#include "BasicMeasure.h"
#include "Orientate.h"
#include "Pnt.h"
#include "ProgressWnd.h"
#include "Shot.h"
#include "T2Host.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <string>

namespace {
// Angles are held in degrees here and multiplied by this before they go to the sine and cosine, or
// divided by it to come back.
constexpr double kRad = std::numbers::pi / 180.0;
constexpr unsigned kEdmModeText = 15767;
constexpr unsigned kSearchText = 15777;
constexpr unsigned kAnglesText = 15779;
constexpr unsigned kDistanceText = 15780;
constexpr unsigned kMeasureText = 15781;
constexpr unsigned kFineAdjustText = 15789;
constexpr unsigned kNotLevelText = 15247;
constexpr unsigned kStationFailedText = 16080;
constexpr unsigned kCircleFailedText = 16081;
constexpr unsigned kUnsteadyText = 16195;
constexpr unsigned kCircleNotSetText = 16196;
constexpr unsigned kContinuousTitle = 35509;
constexpr unsigned kContinuousQuestion = 35510;
constexpr int kDemoMode = 3;
// Waits on the track values' lock.
constexpr auto kTrackLockWait = std::chrono::milliseconds(500);
// A continuous reading older than this is stale (ms).
constexpr unsigned kTrackReadingMaxAge = 2000;
// Largest difference of two angle readings that counts as steady (degrees).
constexpr double kSteadyReading = 0.0001;

CString Text(unsigned id)
{
    return GetT2Host()->LoadText(id);
}

// The exact comparison is sound because the unset value is assigned as it stands and not worked
// out. A value must be tested before it is added to or converted, or it no longer matches.
bool IsSet(double value)
{
    return value != kUnsetValue;
}

bool OneOf(std::uint32_t id, std::initializer_list<std::uint32_t> ids)
{
    for (const std::uint32_t candidate : ids)
        if (candidate == id)
            return true;
    return false;
}

// The models that report their continuous readings by themselves (the
// tracking EDM modes of the two-letter and slash instruments).
bool IsSelfTrackingModel(std::uint32_t id)
{
    return OneOf(id, {0x100004, 0x100008, 0x4000008, 0x4000020, 0x80010002, 0x80020002, 0x80040002});
}
// Earth radius (m) and refraction coefficient of the curvature and
// refraction correction.
constexpr double kEarthRadius = 6370000.0;
constexpr double kRefraction = 0.14;
} // namespace

// ---- The observed point ------------------------------------------------------------

int T2::ComputeObservedPoint(const Shot& shot, Pnt* pointOut, int keepShot, const COrientate* setup)
{
    // Lengths are expected in project units and angles in degrees, with the vertical angle counted
    // from the zenith. The point is built from the slope distance in three steps: horizontal and
    // vertical parts, the curvature correction, then the direction from the station. Nothing is
    // stored or written to the caller's point when an input is missing.
    if (!pointOut)
        return 0;
    T2Host* host = GetT2Host();
    COrientate own;
    // Without a setup from the caller the host's current one is used, with the instrument height
    // taken from the driver. An unset height is passed on as it is, because converting it would
    // turn it into an ordinary number.
    if (!setup) {
        if (!host->GetCurrentSetup(&own))
            return 0;
        own.m_InstrumentHeight =
            GetTargetHeight(4) == kUnsetValue ? kUnsetValue : host->MetresToProjectLength(GetTargetHeight(4));
        own.m_AzimuthSet = own.m_HeightSet = 1;
    } else {
        own = *setup;
    }
    const Pnt* stationPnt = own.GetStationPnt();
    // A zero would be a valid angle, so missing readings are recognised by the unset value alone.
    if (!own.IsComplete(1) || !stationPnt || !stationPnt->IsDefined() || shot.m_SlopeDist == kUnsetValue ||
        shot.m_HzAngle == kUnsetValue || shot.m_VAngle == kUnsetValue)
        return 0;
    const Pnt station = *stationPnt;
    setup = &own;

    // A slope distance of 100 at a zenith angle of 60 gives 86.603 horizontally and 50 vertically;
    // at 90 it gives 100 and 0.
    const double zenith = shot.m_VAngle * kRad;
    double hd = shot.m_SlopeDist * std::sin(zenith);
    double vd = shot.m_SlopeDist * std::cos(zenith);
    if (host->GetCurvatureRefraction()) {
        const double radius = host->MetresToProjectLength(kEarthRadius);
        // Both corrections work on the uncorrected parts, so these are copied before vd is
        // changed. At 1000 m with a level sight, vd gains 0.86 * 1000000 / 12740000, about 0.068
        // m. The radius was converted so that it has the same unit as the distances.
        const double h = hd, v = vd;
        vd = v + (1.0 - kRefraction) * h * h / (2.0 * radius);
        hd = h - (2.0 - kRefraction) * h * v / (2.0 * radius);
    }
    // The orientation correction turns the circle reading into an azimuth counted from the y axis.
    // That is why the sine goes to x and the cosine to y below: an azimuth of 90 moves the point
    // along x.
    const double azimuth =
        host->ApplyDirectionConvention(shot.m_HzAngle + setup->GetOrientationCorrection()) * kRad;
    const double scale = host->GetProjectScale();
    const double x = station.x + scale * std::sin(azimuth) * hd;
    const double y = station.y + scale * std::cos(azimuth) * hd;
    // Any unset operand leaves the elevation unset: an unset height must not
    // enter it as -99999999.
    const bool heightsSet = station.z != Pnt::kUnset && setup->m_InstrumentHeight != kUnsetValue &&
                            shot.m_TargetHeight != kUnsetValue;
    // With a station at 50, an instrument height of 1.6, vd of 2 and a target height of 1.8 the
    // elevation is 51.8. The project scale applies to x and y, not to the heights. A missing
    // height still gives a point with a valid position.
    const double z = heightsSet ? station.z + setup->m_InstrumentHeight + vd - shot.m_TargetHeight : Pnt::kUnset;
    pointOut->SetCoords(x, y, z);
    {
        // The three coordinates are stored under one lock, and GetLastPoint takes the same one, so
        // a reader cannot get parts of two points.
        std::lock_guard<std::mutex> lock(m_LastPointLock);
        m_LastPointX = x;
        m_LastPointY = y;
        m_LastPointZ = z;
    }
    if (keepShot == 1)
        host->SetLastShot(shot);
    return 1;
}

// The caller's point stays untouched when there is no last point to give.
int T2::GetLastPoint(Pnt* out) const
{
    std::lock_guard<std::mutex> lock(m_LastPointLock);
    if (!out || m_LastPointX == kUnsetValue || m_LastPointY == kUnsetValue || m_LastPointZ == kUnsetValue)
        return 0;
    out->SetCoords(m_LastPointX, m_LastPointY, m_LastPointZ);
    return 1;
}

int T2::GetTilt(TiltReading* out) const
{
    if (!out)
        return 0;
    // The fields are copied in either case; the result says whether they hold a reading.
    out->ReplyStatus = Status.ReplyStatus.load();
    out->LengthTilt = Status.LengthTilt;
    out->CrossTilt = Status.CrossTilt;
    out->Range = TiltRange;
    return out->IsSet() ? 1 : 0;
}

// ---- Measuring ---------------------------------------------------------------------------

int T2::Measure(Shot* shot, int kind, CProgressWnd* progress, int* errorOut, int searchFirst)
{
    // Every way out must go through finish, which puts the tracking feed back. The steps are:
    // choose the kind, get raw readings from the manual entry, the track values or a command, then
    // correct, check and convert the distance.
    T2Host* host = GetT2Host();
    // The feed is switched off for the time of the measurement, so that PollTrackingData on the
    // status thread does not send its own requests and observations in between. The old value is
    // kept for the end.
    const int savedFeed = TrackDataFeed.exchange(0);
    int error = 0;
    auto finish = [&](int result) {
        if (errorOut)
            *errorOut = result ? 0 : error;
        TrackDataFeed = savedFeed;
        // A measured distance becomes the basic screen's last measurement.
        if (result && shot && IsSet(shot->m_SlopeDist))
            UpdateBasicMeasure(*shot);
        return result;
    };
    if (!shot)
        return finish(0);
    // Old values are cleared first, so a failed measurement cannot be mistaken for a reading that
    // was already in the shot.
    shot->m_HzAngle = shot->m_VAngle = shot->m_SlopeDist = kUnsetValue;
    // The default follows the preset: angles when that is set to angles, a full measurement for
    // everything else.
    if (kind == kMeasureDefault)
        kind = PresetMeasureKind.load() == kMeasureAngles ? kMeasureAngles : kMeasureFull;
    const bool full = kind != kMeasureAngles;

    if (host->GetInstrumentMode() == kDemoMode) {
        // The progress window is hidden while the user types the values and shown again before the
        // result is judged.
        if (progress)
            progress->Hide();
        Shot typed = *shot;
        typed.m_HzAngle = typed.m_VAngle = 0.0;
        typed.m_SlopeDist = 0.0;
        const int ok = host->RunManualShot(&typed, full ? kMeasureFull : kMeasureAngles);
        if (progress)
            progress->Show();
        if (!ok)
            return finish(0);
        // The typed distance started at 0, so 0 means that none was entered. An angles request
        // accepts it and returns the distance as unset.
        if (full && typed.m_SlopeDist == 0.0) {
            error = T2_ERR_NO_DISTANCE;
            SetLastError(T2_ERR_NO_DISTANCE, 0);
            return finish(0);
        }
        shot->m_HzAngle = typed.m_HzAngle;
        shot->m_VAngle = typed.m_VAngle;
        shot->m_SlopeDist = full ? typed.m_SlopeDist : kUnsetValue;
        {
            // The typed values also become the track values, so the tracking code has something to
            // work with in demo mode. If the lock is not free within the waiting time they are
            // left out, and the shot still counts.
            std::unique_lock<vl::sync::TimedMutex> lock(m_TrackMutex, std::defer_lock);
            if (lock.try_lock_for(kTrackLockWait)) {
                Status.TrackHz = typed.m_HzAngle;
                Status.TrackV = typed.m_VAngle;
                Status.TrackSlope = typed.m_SlopeDist;
            }
        }
        // A typed shot leaves here: it gets no prism offset, no check of the distance limits and
        // no conversion.
        return finish(SetShotTargetHeight(shot));
    }

    const int edmIndex = GetEdmModeIndex();
    // An index outside the table gives no entry, and the measurement then goes the commanded way.
    const EdmModeEntry* entry = edmIndex >= 0 && edmIndex < kEdmModeCount ? &Model.EdmModes[edmIndex] : nullptr;
    // A command length of -1 marks a tracking mode, whose values arrive continuously and are
    // picked up, not requested.
    const bool trackingMode = full && entry && entry->Command.Length == -1;
    if (trackingMode || (entry && entry->UseTrackValues == 1)) {
        if (trackingMode) {
            // Four cases follow. Locked but not continuous: the user is asked and continuous
            // measuring is started. Neither: it fails. Continuous but not locked: the target is
            // searched first. Both: the track values can be taken at once.
            const bool continuous = MeasureModeState.load() == 1;
            const bool locked = LockState.load() == 1;
            if (!continuous && locked) {
                if (progress)
                    progress->Hide();
                const int yes = host->AskYesNo(Text(kContinuousTitle), Text(kContinuousQuestion));
                if (progress)
                    progress->Show();
                if (!yes) {
                    Status.ReplyStatus = T2_ERR_GENERAL;
                    return finish(0);
                }
                SetInstrumentMeasureMode(1, progress);
                // The readings need a moment to start coming in before TakeTrackValues looks for
                // them.
                Sleep(1000);
            } else if (!continuous) {
                Status.ReplyStatus = T2_ERR_GENERAL;
                SetLastError(T2_ERR_GENERAL, 0);
                return finish(0);
            } else if (!locked) {
                if (progress) {
                    progress->EnableCancel(TRUE);
                    progress->SetText(static_cast<LPCTSTR>(Text(kSearchText)));
                }
                int cancelled = 0;
                if (SearchTarget(1, progress, &cancelled, nullptr, 1) != 1) {
                    error = kMeasureErrorSearch;
                    return finish(0);
                }
            }
        }
        // The age is checked on models that send by themselves, where nothing else would show that
        // the stream has stopped.
        if (!TakeTrackValues(shot, trackingMode && IsSelfTrackingModel(Model.ModelId)))
            return finish(0);
    } else {
        Status.ReplyStatus = 0;
        // MeasureCommanded later tells fresh angles from old ones by these values being set, so
        // they must be cleared before any command goes out.
        Status.ReadingHz = Status.ReadingV = Status.ReadingSlope = kUnsetValue;
        const bool atr = AtrOn.load() == 1;
        // An automatic search comes before a full measurement to a prism when the profile wants it
        // and nothing is locked. With ATR on it is left out, as MeasureCommanded then does the
        // fine adjustment.
        if (m_WorkingProfile->GetSearch()->Auto != 0 && LockState.load() == 0 && !atr &&
            !IsReflectorlessEdmMode(edmIndex) && full && CanSearch()) {
            int cancelled = 0;
            if (SearchTarget(0, progress, &cancelled, nullptr, 1) != 1) {
                error = kMeasureErrorSearch;
                return finish(0);
            }
        }
        // Continuous measuring is stopped for a commanded measurement and started again before the
        // result is looked at, so a failure does not leave it off.
        const int wasContinuous = MeasureModeState.load();
        if (wasContinuous == 1)
            SetInstrumentMeasureMode(0, progress);
        const int measured = MeasureCommanded(shot, full, atr, searchFirst, progress, &error);
        if (wasContinuous == 1)
            SetInstrumentMeasureMode(1, progress);
        if (!measured)
            return finish(0);
    }

    if (full) {
        const int family = GetTargetFamily();
        // The offset is added in metres, ahead of the limits and the conversion. With an offset of
        // -0.030 a reading of 25.000 becomes 24.970, and that is the value tested against the
        // profile.
        if (family == 0 || family == 6)
            shot->m_SlopeDist += GetPrismOffset(3);
        const CProfileT2& profile = *m_WorkingProfile;
        if (shot->m_SlopeDist < profile.EdmMin || shot->m_SlopeDist > profile.EdmMax) {
            SetLastError(T2_ERR_EDM_LIMITS, 0);
            Status.ReplyStatus = T2_ERR_EDM_LIMITS;
            error = T2_ERR_EDM_LIMITS;
            return finish(0);
        }
        // From here on the distance is in project units. The limits above are compared in metres,
        // so the conversion must stay behind them.
        shot->m_SlopeDist = host->MetresToProjectLength(shot->m_SlopeDist);
    }
    return finish(SetShotTargetHeight(shot));
}

// The result is 1 in every case, so Measure can return it as its success. An unset height stays
// unset and does not fail the shot.
int T2::SetShotTargetHeight(Shot* shot)
{
    const double height = GetTargetHeight(GetCurrentTargetKind());
    shot->m_TargetHeight = IsSet(height) ? GetT2Host()->MetresToProjectLength(height) : kUnsetValue;
    return 1;
}

// The lock keeps the three values from being changed halfway through the copy. Waiting has a
// limit, so a measurement fails with an error and does not hang when the lock is held for long.
int T2::TakeTrackValues(Shot* shot, bool checkAge)
{
    std::unique_lock<vl::sync::TimedMutex> lock(m_TrackMutex, std::defer_lock);
    if (!lock.try_lock_for(kTrackLockWait)) {
        // The values could not be had: nothing was measured.
        Status.ReplyStatus = T2_ERR_GENERAL;
        SetLastError(T2_ERR_GENERAL, 0);
        return 0;
    }
    // A reading exactly 2000 ms old is still accepted, one of 2001 ms is not. It is reported as a
    // missing distance.
    if (checkAge && NowMs() - Status.TrackReadingTick > kTrackReadingMaxAge) {
        Status.ReplyStatus = T2_ERR_NO_DISTANCE;
        SetLastError(T2_ERR_NO_DISTANCE, 0);
        return 0;
    }
    shot->m_HzAngle = Status.TrackHz;
    shot->m_VAngle = Status.TrackV;
    shot->m_SlopeDist = Status.TrackSlope;
    // All three values are needed, even when Measure was asked for angles alone.
    if (!IsSet(shot->m_HzAngle) || !IsSet(shot->m_VAngle) || !IsSet(shot->m_SlopeDist)) {
        Status.ReplyStatus = T2_ERR_GENERAL;
        SetLastError(T2_ERR_GENERAL, 0);
        return 0;
    }
    Status.ReplyStatus = 0;
    GetT2Host()->AppendTiltInfo();
    return 1;
}

// The order of the steps depends on ATR. Without it the angles are read before the distance; with
// it the fine adjustment comes first, then the distance, and the angles last.
int T2::MeasureCommanded(Shot* shot, bool full, bool atr, int searchFirst, CProgressWnd* progress, int* error)
{
    // An angles request with ATR is adjusted when the caller asks for it, a full measurement in
    // every case.
    if (atr && (searchFirst || full)) {
        if (LockState.load() == 1)
            GetT2Host()->SetTraverseShotLocked();
        if (FineAdjust(progress) != 1) {
            *error = kMeasureErrorSearch;
            return 0;
        }
    }
    auto readAngles = [&] {
        if (ReadAngles(shot, progress) == 1)
            return true;
        SetLastError(Status.ReplyStatus.load(), Status.ReplyCode.load());
        *error = Status.ReplyCode.load();
        return false;
    };
    // A failed measuring command reports the instrument's code; without one
    // (no reply, no distance) the driver's last error, so that the failure
    // is never taken for a cancellation (error 0).
    auto failedCommand = [&] {
        const int code = Status.ReplyCode.load();
        *error = code != 0 ? code : GetLastError();
        return 0;
    };
    const bool hasDistance = Model.DistanceCommand.Length != 0;
    const bool hasMeasure = Model.MeasureCommand.Length != 0;
    // A model without a distance command gets its angles together with the distance from
    // MeasureFull, so no separate reading is made for a full request. Otherwise the angles are
    // read here when ATR is off.
    if (!atr && !(full && !hasDistance) && !readAngles())
        return 0;
    if (full) {
        if (hasDistance) {
            if (!MeasureDistance(shot, progress))
                return failedCommand();
        } else if (hasMeasure) {
            if (!MeasureFull(shot, progress))
                return failedCommand();
        }
    }
    // This is the matching reading for ATR. It is left out for a full request on a model without a
    // distance command, where the one reply has already brought the angles.
    if (atr && (!full || hasDistance) && !readAngles())
        return 0;
    // A model without an angles command: the distance reply's angles, when
    // it carried them (the readings were cleared before this measurement).
    if (full && Model.AnglesCommand.Length == 0 && !IsSet(shot->m_HzAngle) && IsSet(Status.ReadingHz) &&
        IsSet(Status.ReadingV)) {
        shot->m_HzAngle = Status.ReadingHz;
        shot->m_VAngle = Status.ReadingV;
    }
    // A request that ends without the values it asked for has failed: the
    // model has no command that gives them.
    if (!IsSet(shot->m_HzAngle) || !IsSet(shot->m_VAngle) || (full && !IsSet(shot->m_SlopeDist))) {
        // Angles without a distance are reported as a missing distance, while missing angles give
        // the general code. An angles request can only end in the second.
        const int status = full && IsSet(shot->m_HzAngle) ? T2_ERR_NO_DISTANCE : T2_ERR_256;
        Status.ReplyStatus = status;
        SetLastError(status, 0);
        *error = status;
        return 0;
    }
    return 1;
}

// A result of 1 does not prove that the shot was filled: a model without an angles command also
// returns 1 and leaves the shot as it was. Callers have to test the values themselves.
int T2::ReadAngles(Shot* shot, CProgressWnd* progress)
{
    if (!shot)
        return 0;
    // On these models the lock is switched off before the angles are asked for, unless a target is
    // locked at the moment.
    if (OneOf(Model.ModelId, {0x10001, 0x10020, 0x10080, 0x10100, 0x10400, 0x10000002, 0x10000008, 0x10000020,
                              0x10000040}) &&
        LockState.load() != 1)
        SetLock(0, progress);
    const CommandSlot& slot = Model.AnglesCommand;
    if (slot.Length == 0)
        return 1;
    // The status starts as a failure and the readings as unset. The reply, handled on the receive
    // thread, must change all of them before the reading counts, so a reply without angles is not
    // taken for success.
    Status.ReplyStatus = T2_ERR_256;
    Status.ReadingHz = Status.ReadingV = kUnsetValue;
    // Length -1: the instrument sends its angles by itself; only wait.
    const bool waitOnly = slot.Length < 0;
    // When nothing is sent, the text just names what is being waited for; the write argument of 0
    // keeps it off the line.
    const char* text = waitOnly ? (slot.Text[0] ? slot.Text : "ANGLES") : slot.Text;
    const int length = waitOnly ? static_cast<int>(std::strlen(text)) : slot.Length;
    const int replied = SendCommand(text, length, Model.CommandSeparator, Model.AnglesTimeout, progress,
                                    Text(kAnglesText), nullptr, waitOnly ? 0 : 1, nullptr);
    if (replied != 1 || Status.ReplyStatus.load() != 0 || !IsSet(Status.ReadingHz) || !IsSet(Status.ReadingV))
        return 0;
    shot->m_HzAngle = Status.ReadingHz;
    shot->m_VAngle = Status.ReadingV;
    return 1;
}

int T2::TurnBy(double dHz, double dV, int withAtr, CProgressWnd* progress, int* errorOut)
{
    // The present direction is read first and the differences are added to it. The sum is not
    // reduced here: a reading of 350 with a difference of 20 passes 370 to TurnTo. Nothing turns
    // if the angles cannot be read.
    Shot shot;
    if (Measure(&shot, kMeasureAngles, progress, errorOut, 0) != 1)
        return 0;
    return TurnTo(shot.m_HzAngle + dHz, shot.m_VAngle + dV, withAtr, progress, errorOut);
}

// ---- EDM mode ------------------------------------------------------------------------------

int T2::SendLiteral(const char* text, CProgressWnd* progress)
{
    // The length is found by the closing zero, so a command containing a zero byte cannot be sent
    // this way.
    return SendCommand(text, static_cast<int>(std::strlen(text)), Model.CommandSeparator, 0, progress, CString(),
                       nullptr, 1, nullptr);
}

// With send at 0 the mode is just stored and marked as changed. The mark lasts until the
// instrument has been told: storing mode 3 and later calling again with mode 3 and send at 1 still
// sends it. A mode that has not changed is not sent again.
int T2::SetEdmMode(int index, int send, CProgressWnd* progress)
{
    CProfileT2& profile = *m_WorkingProfile;
    if (index != profile.EdmModeIndex)
        EdmModeChanged = 1;
    profile.EdmModeIndex = index;
    if (send != 1 || EdmModeChanged != 1)
        return 1;
    if (index < 0 || index >= kEdmModeCount || Model.EdmModes[index].Command.Length == 0)
        return 0;
    const EdmModeEntry& entry = Model.EdmModes[index];
    const bool reflectorless = IsReflectorlessEdmMode(index) == 1;
    // Lock, continuous measuring and ATR all depend on a prism, so they are switched off before
    // the instrument goes over to measuring without one.
    if (reflectorless && IsConnected() && HasMeasureModes()) {
        SetLock(0, progress);
        if (MeasureModeState.load() == 1)
            SetInstrumentMeasureMode(0, progress);
        SetAtr(0, progress);
    }
    if (LinkUp.load()) {
        // The caller's text is kept and put back afterwards, because this is also used in the
        // middle of longer operations.
        CString previous;
        if (progress) {
            previous = progress->GetText();
            progress->SetText(static_cast<LPCTSTR>(Text(kEdmModeText)));
        }
        // This model takes the target type as a number: 1 without a reflector, 0 with a prism.
        if (profile.Model == 0x10400) {
            SendLiteral(reflectorless ? "%R1Q,17021,17021:1\r\n" : "%R1Q,17021,17021:0\r\n", progress);
        } else {
            // The target command normally stands in for the mode command, which is sent when the
            // model has no target command. The one model tested below needs both, in this order.
            const CommandSlot& target = reflectorless ? Model.ReflectorlessTargetCommand : Model.PrismTargetCommand;
            if (target.Length > 0)
                SendSlot(target, 0, progress);
            else
                SendEdmMode();
            if (profile.Model == 0x2000002 && target.Length > 0)
                SendEdmMode();
        }
        // The mark is cleared while the link is up. A mode chosen without a connection stays
        // marked and is sent later.
        EdmModeChanged = 0;
        if (progress)
            progress->SetText(static_cast<LPCTSTR>(previous));
    }
    if (Model.ModelId == 0x100002) {
        Model.TrackPollCommand.Set("e");
    } else if (IsSelfTrackingModel(Model.ModelId)) {
        // The length can be -1, which would be a huge size for the string, so it is brought up to
        // 0 and gives an empty command.
        const std::string command(entry.Command.Text, entry.Command.Length > 0 ? entry.Command.Length : 0);
        if (command.find("Ef\r\n") != std::string::npos) {
            // This command makes the instrument send readings by itself. A poll length of -1 tells
            // PollTrackingData to take the values without asking, and the lock state and the feed
            // are set to match.
            SendSlot(entry.Command, 0, progress);
            Model.TrackPollCommand.Length = -1;
            SetLockState(1);
            TrackDataFeed = 1;
        } else {
            // The counterpart sends its control character first, then the chosen mode. With a
            // length of 1 the poll command is sent again on each pass.
            SendLiteral("\x12", progress);
            SendEdmMode();
            Model.TrackPollCommand.Length = 1;
            SetLockState(0);
        }
    }
    profile.EdmModeIndex = index;
    // A tracking mode starts continuous measuring at once, provided that the station is oriented
    // and the points can be worked out.
    if (entry.Command.Length == -1 && IsConnected() && IsStationOriented())
        SetInstrumentMeasureMode(1, progress);
    return 1;
}

// ---- Tracking ------------------------------------------------------------------------------

int T2::PollTrackingData()
{
    // Called from the status thread. The host's flag can switch the feed on here but not off. A
    // result of 1 means that an observation was handed on.
    T2Host* host = GetT2Host();
    if (host->GetTrackingFlag() == 1)
        TrackDataFeed = 1;
    if (TrackDataFeed.load() != 1)
        return 0;
    const CommandSlot& poll = Model.TrackPollCommand;
    if (poll.Length == 0)
        return 0;
    // A negative length skips the sending: the instrument delivers by itself and the latest values
    // are used. A positive one must be answered first.
    if (poll.Length > 0 && SendSlot(poll) != 1)
        return 0;
    Shot shot;
    {
        std::unique_lock<vl::sync::TimedMutex> lock(m_TrackMutex, std::defer_lock);
        if (!lock.try_lock_for(kTrackLockWait))
            return 0;
        shot.m_HzAngle = Status.TrackHz;
        shot.m_VAngle = Status.TrackV;
        shot.m_SlopeDist = Status.TrackSlope;
        // The mark is cleared under the same lock as the copy, so a reading that arrives
        // afterwards counts as new.
        Status.TrackFresh = 0;
    }
    // The distance may be missing. The angles alone are still worth showing, and
    // UpdateBasicMeasure keeps the last distance.
    if (!IsSet(shot.m_HzAngle) || !IsSet(shot.m_VAngle))
        return 0;
    SetShotTargetHeight(&shot);
    PostObservation(shot, nullptr);
    return 1;
}

// While the target is locked, each pass asks for a reading and passes it to UpdateTracking.
// Without a lock nothing is requested, and what is left of the old track is removed.
int T2::PollTrackMeasure()
{
    const CommandSlot& slot = Model.TrackMeasureCommand;
    if (slot.Length == 0 || MeasureModeState.load() != 1)
        return 0;
    // This model is polled whatever its lock state is.
    if (Model.ModelId == 0x10008)
        return SendSlot(slot) == 1 ? UpdateTracking() : 0;
    if (LockState.load() == 1) {
        if (slot.Length > 0 && SendSlot(slot) != 1)
            return 0;
        return UpdateTracking();
    }
    // Taking the flag and clearing it in one step means that the arrow is removed once for each
    // loss, not on every pass.
    if (m_TrackArrowShown.exchange(0))
        GetT2Host()->ClearTrackingArrow();
    // Old values must not survive the loss of the prism. Once they are unset, TakeTrackValues
    // refuses them and no shot is stored for a place the prism has left.
    std::unique_lock<vl::sync::TimedMutex> lock(m_TrackMutex, std::defer_lock);
    if (lock.try_lock_for(kTrackLockWait))
        Status.TrackHz = Status.TrackV = Status.TrackSlope = kUnsetValue;
    return 0;
}

int T2::UpdateTracking()
{
    // The point needs an oriented station: ComputeObservedPoint refuses a
    // setup that is not complete.
    T2Host* host = GetT2Host();
    // The reading is copied under the lock and the rest works on the copy, so the lock is not held
    // while the host is called.
    Shot shot;
    {
        std::unique_lock<vl::sync::TimedMutex> lock(m_TrackMutex, std::defer_lock);
        if (host->GetInstrumentMode() != kDemoMode && !lock.try_lock_for(kTrackLockWait))
            return 0;
        shot.m_HzAngle = Status.TrackHz;
        shot.m_VAngle = Status.TrackV;
        shot.m_SlopeDist = Status.TrackSlope;
    }
    if (!IsSet(shot.m_HzAngle) || !IsSet(shot.m_VAngle) || !IsSet(shot.m_SlopeDist))
        return 0;
    if (GetTargetFamily() == 0)
        shot.m_SlopeDist += GetPrismOffset(3);
    // The offset above is in metres, so it has to be added before the conversion to project units.
    shot.m_SlopeDist = host->MetresToProjectLength(shot.m_SlopeDist);
    SetShotTargetHeight(&shot);
    Pnt point;
    if (!ComputeObservedPoint(shot, &point, 0, nullptr))
        return 0;
    host->SetJobShot(shot);

    const unsigned now = NowMs();
    // Speed and direction need an earlier point; the first reading just supplies it. A move of 0.6
    // in x and 0.8 in y, in metres, within 500 ms gives 2 m/s and a direction of 36.87 degrees
    // from the y axis. When the point has not moved the speed becomes 0, while the direction keeps
    // its last value, as none can be worked out.
    if (m_HasTrackPoint) {
        const double dx = point.x - m_TrackPrevX;
        const double dy = point.y - m_TrackPrevY;
        const unsigned ticks = now - TrackTick;
        // Two readings within one tick keep the last speed and direction.
        if (ticks != 0) {
            m_TrackSpeed = host->ProjectLengthToMetres(std::hypot(dx, dy)) / (ticks * 0.001);
            if (dx != 0.0 || dy != 0.0)
                m_TrackDirection = NormaliseAngle(std::atan2(dx, dy) / kRad);
        }
    }
    m_TrackPrevX = point.x;
    m_TrackPrevY = point.y;
    TrackTick = now;
    m_HasTrackPoint = 1;

    // The observation windows are served when the feed is on, while the track update below is sent
    // for every point.
    if (TrackDataFeed.load() == 1 || host->GetTrackingFlag() == 1)
        PostObservation(shot, nullptr);
    host->PostTrackUpdate(point.x, point.y, point.z, m_TrackSpeed, m_TrackDirection);
    m_TrackArrowShown = 1;
    if (MailboxRecentre.load() == 1)
        host->PostRecenter(point.x, point.y, point.z);
    return 1;
}

// ---- The circle set to the station orientation ---------------------------------------------

int T2::ReadSteadyHz(double* hz)
{
    // Two readings in a row must agree, which shows that the instrument is standing still. The
    // values are tested as well, because ReadAngles can return 1 without filling them.
    Shot first, second;
    if (ReadAngles(&first, nullptr) != 1 || ReadAngles(&second, nullptr) != 1 || !IsSet(first.m_HzAngle) ||
        !IsSet(second.m_HzAngle))
        return 0;
    double difference = std::fabs(first.m_HzAngle - second.m_HzAngle);
    // Readings on both sides of zero lie close together: 359.99995 and 0.00003 differ by
    // 359.99992, which becomes 0.00008 and counts as steady.
    if (difference > 180.0)
        difference = 360.0 - difference;
    if (difference > kSteadyReading)
        return 0;
    *hz = second.m_HzAngle;
    return 1;
}

// With a correction of 30 and a reading of 50 the circle is set to 80 and then shows azimuths
// directly. The offset is recorded only after the instrument has accepted the new value, since
// RestoreOrientation takes back exactly what is recorded. The host and the scan driver are told
// the same number.
int T2::SetCircleFromHz(const COrientate& setup, double hz)
{
    const double offset = setup.GetOrientationCorrection();
    if (SetHzAngle(NormaliseAngle(offset + hz), nullptr) != 1)
        return 0;
    m_ScanCircleOffset = offset;
    m_ScanCircleSet = 1;
    GetT2Host()->SetScanOrientationOffset(offset);
    if (T2ScanLink* scan = GetScanDriver())
        scan->OnCircleOffset(offset);
    return 1;
}

int T2::OrientForScan(CString* messageOut)
{
    T2Host* host = GetT2Host();
    auto fail = [&](unsigned text) {
        if (messageOut)
            *messageOut = Text(text);
        return 0;
    };
    COrientate setup;
    if (!host->GetCurrentSetup(&setup))
        return fail(kStationFailedText);
    // The station goes to the instrument in every case, before the state is looked at. Setting the
    // circle is a separate step.
    if (SendStation(setup.GetStationPnt(), setup.m_InstrumentHeight) != 1)
        return fail(kStationFailedText);
    // In the other states the circle is left as it is, and the scan can start with the station
    // alone.
    const int state = host->GetTraverseState();
    if (state != 1 && state != 2)
        return 1;
    double hz = 0.0;
    if (!ReadSteadyHz(&hz))
        return fail(kUnsteadyText);
    if (!SetCircleFromHz(setup, hz))
        return fail(kCircleFailedText);
    return 1;
}

int T2::RestoreOrientation()
{
    // Applying the correction again would leave the circle off by twice it:
    // the circle goes back by the correction applied for the scan.
    if (!m_ScanCircleSet)
        return 1;
    T2Host* host = GetT2Host();
    const CString title(L"Veltrano");
    // A reading that is not steady gives a notice and one more try. A circle that refuses the
    // value is not tried again. In both failures the mark stays set, so a later call can still
    // take the offset back.
    for (int attempt = 0; attempt < 2; ++attempt) {
        double hz = 0.0;
        if (ReadSteadyHz(&hz)) {
            // A circle showing 80 with a recorded offset of 30 goes back to 50. The reading is
            // taken afresh, because the instrument may have been turned since.
            if (SetHzAngle(NormaliseAngle(hz - m_ScanCircleOffset), nullptr) == 1) {
                m_ScanCircleSet = 0;
                return 1;
            }
            break;
        }
        if (attempt == 0)
            host->ShowNotice(title, Text(kUnsteadyText), nullptr);
    }
    host->ShowNotice(title, Text(kCircleNotSetText), nullptr);
    return 0;
}

// ---- Distance and full measurement ---------------------------------------------------------

int T2::MeasureWait() const
{
    // A profile value of 1 or more overrides the model's. Otherwise the timeout belongs to the
    // full command if the model has one, and to the distance command if not.
    const int profileWait = m_WorkingProfile->EdmTimeout;
    if (profileWait >= 1)
        return profileWait;
    return Model.MeasureCommand.Length != 0 ? Model.MeasureTimeout : Model.DistanceTimeout;
}

// The EDM mode has to be in place before the start command, which would otherwise measure in the
// old mode. Any result but 1 stops the measurement; the reply to the start command itself is not
// tested.
int T2::StartDistance(CProgressWnd* progress)
{
    const int applied = ApplyEdmMode(progress);
    if (applied == 1 && Model.DistanceStartCommand.Length != 0)
        SendSlot(Model.DistanceStartCommand, 0, progress);
    return applied;
}

int T2::SendClear()
{
    return Model.ClearCommand.Length == 0 ? 0 : SendSlot(Model.ClearCommand);
}

// Copies the reply into the shot and settles which error is reported. The angles are taken for a
// full measurement only; after a plain distance those already in the shot stay. An accepted reply
// without a distance still fails.
int T2::FinishMeasurement(Shot* shot, bool full, int replied, int cancelled, int timedOut)
{
    int result = 0;
    if (replied == 1 && Status.ReplyStatus.load() == 0) {
        if (full) {
            shot->m_HzAngle = Status.ReadingHz;
            shot->m_VAngle = Status.ReadingV;
        }
        shot->m_SlopeDist = Status.ReadingSlope;
        if (IsSet(shot->m_SlopeDist))
            result = 1;
        else
            SetLastError(T2_ERR_NO_DISTANCE, 0);
    } else if (cancelled) {
        SetLastError(T2_ERR_CANCELLED, 0);
    } else {
        SetLastError(Status.ReplyStatus.load(), Status.ReplyCode.load());
    }
    // The timeout is the last resort: it is recorded when no more precise error has been set.
    if (!result && timedOut && GetLastError() == 0)
        SetLastError(T2_ERR_TIMEOUT, 0);
    return result;
}

// There are three cases. A model with a command sends it and waits; two models with a length of -1
// just wait; for any other the text stays null, nothing is sent and the result is a failure.
int T2::MeasureDistance(Shot* shot, CProgressWnd* progress)
{
    if (!shot)
        return 0;
    const CommandSlot& slot = Model.DistanceCommand;
    const char* text = nullptr;
    int length = 0;
    int write = 1;
    if (slot.Length >= 1) {
        text = slot.Text;
        length = slot.Length;
    } else if (slot.Length == -1 && (Model.ModelId == 0x400001 || Model.ModelId == 0x80090001)) {
        // The instrument sends the distance by itself: only wait for it.
        text = "DISTANCE";
        length = 8;
        write = 0;
    }
    // An instrument that sends its distance by itself starts measuring on
    // the EDM mode's request (sent with the start) and may send the record
    // before the wait for it begins: the reader takes the record from the
    // start on, and one that came early is the measurement.
    const bool selfSent = write == 0;
    // Both must be done before StartDistance. Clearing the reading later could wipe out a record
    // that has already come in.
    if (selfSent) {
        Status.ReadingSlope = kUnsetValue;
        AwaitingDistance = 1;
    }
    if (StartDistance(progress) != 1) {
        AwaitingDistance = 0;
        SetLastError(Status.ReplyStatus.load(), Status.ReplyCode.load());
        return 0;
    }
    GetT2Host()->AppendTiltInfo();
    SetLastError(0, 0);
    // The status starts as a missing distance, so success needs a reply that sets it to 0.
    Status.ReplyStatus = T2_ERR_NO_DISTANCE;
    if (Model.DistanceDelay > 0.0)
        Sleep(static_cast<DWORD>(Model.DistanceDelay * 1000.0));
    // A model that resends the distance command its own way gets a single attempt here. The number
    // is changed in the shared model, so it is put back below, after the wait, whatever came of
    // it.
    const int attempts = Model.SendAttempts;
    if (attempts > 1 && Model.DistanceResend == 1)
        Model.SendAttempts = 1;
    int cancelled = 0, timedOut = 0;
    const bool early = selfSent && IsSet(Status.ReadingSlope);
    int replied = text && !early ? SendCommand(text, length, Model.CommandSeparator, MeasureWait(), progress,
                                               Text(kDistanceText), &cancelled, write, &timedOut)
                                 : 0;
    if (selfSent) {
        AwaitingDistance = 0;
        // A distance that is there counts even if the wait reported a timeout, because the record
        // may have come before or just at the end of the wait. A cancel by the user still wins.
        if (IsSet(Status.ReadingSlope) && !cancelled) {
            replied = 1;
            timedOut = 0;
            Status.ReplyStatus = 0;
        }
    }
    Model.SendAttempts = attempts;
    SendClear();
    return FinishMeasurement(shot, false, replied, cancelled, timedOut);
}

int T2::MeasureFull(Shot* shot, CProgressWnd* progress)
{
    if (!shot)
        return 0;
    // A Star-style instrument leaves its tracking state for the shot and
    // returns to it afterwards, also when the shot fails.
    const int state = GetStateDigit();
    // An instrument in state 2, for example, gets "*ST0" first and "*ST2" at the end. In state 0
    // or below neither is sent.
    if (state > 0)
        SendLiteral("*ST0\r\n", progress);
    auto restoreState = [&] {
        if (state > 0) {
            const std::string command = "*ST" + std::to_string(state) + "\r\n";
            SendLiteral(command.c_str(), progress);
        }
    };
    if (StartDistance(progress) != 1) {
        SetLastError(Status.ReplyStatus.load(), Status.ReplyCode.load());
        // This early exit has to restore the state by itself, as the normal path does so further
        // down.
        restoreState();
        return 0;
    }
    GetT2Host()->AppendTiltInfo();
    SetLastError(0, 0);
    Status.ReplyStatus = T2_ERR_GENERAL;
    const CommandSlot& slot = Model.MeasureCommand;
    int cancelled = 0, timedOut = 0;
    const int replied = slot.Length >= 1 ? SendCommand(slot.Text, slot.Length, Model.CommandSeparator, MeasureWait(),
                                                       progress, Text(kMeasureText), &cancelled, 1, &timedOut)
                                         : 0;
    // After a successful reply this one model is not sent the clear command; after a failure it
    // is, like the others.
    if (!(Model.ModelId == 0x80000001 && replied == 1))
        SendClear();
    restoreState();
    return FinishMeasurement(shot, true, replied, cancelled, timedOut);
}

int T2::FineAdjust(CProgressWnd* progress)
{
    const CommandSlot& fine = Model.FineAdjustCommand;
    // A model without the command counts as adjusted, so the measurement goes on.
    if (fine.Length < 1)
        return 1;
    if (Model.ModelId == 0x20001) {
        // This model needs a search after the fine adjustment, and the search decides: the reply
        // to the first command is not looked at. The search command stays changed in the model
        // afterwards. The limit is 40 for the search and 5 for the adjustment.
        Model.SearchResend = 1;
        Model.SearchCommand.Set("C50070\x03");
        SendCommand(fine.Text, fine.Length, Model.CommandSeparator, 5, progress, Text(kFineAdjustText), nullptr, 1,
                    nullptr);
        const int replied = SendCommand(Model.SearchCommand.Text, Model.SearchCommand.Length, Model.CommandSeparator,
                                        40, progress, Text(kFineAdjustText), nullptr, 1, nullptr);
        // A reply that carries an error status is a failure, even though something was received.
        return Status.ReplyStatus.load() != 0 ? 0 : replied;
    }
    return SendCommand(fine.Text, fine.Length, Model.CommandSeparator, 10, progress, Text(kFineAdjustText), nullptr,
                       1, nullptr);
}

// A flag of 1 means within tolerance, and the result is 1 when all three are. The flags can be
// left out. Angles are compared in degrees, the distance in project units.
int T2::CheckTolerances(int* flags, double dHz, double dV, double dDistance)
{
    int own[3];
    int* f = flags ? flags : own;
    f[0] = f[1] = f[2] = 1;
    // Without a profile every tolerance counts as -1: every difference fails.
    const CProfileT2* profile = m_WorkingProfile && m_WorkingProfile->IsValid() ? m_WorkingProfile.get() : nullptr;
    const double horizontal = profile ? profile->HorzAngle : -1.0;
    const double vertical = profile ? profile->VertAngle : -1.0;
    const double distance = GetT2Host()->MetresToProjectLength(profile ? profile->Distance : -1.0);
    bool angleFailed = false;
    // The sign does not matter, and a difference equal to the tolerance passes: with 0.01 allowed,
    // -0.02 fails and 0.01 does not. With the tolerance at -1 even a difference of 0 fails.
    if (std::fabs(dHz) > horizontal) {
        f[0] = 0;
        angleFailed = true;
    }
    if (std::fabs(dV) > vertical) {
        f[1] = 0;
        angleFailed = true;
    }
    if (std::fabs(dDistance) > distance) {
        f[2] = 0;
        return 0;
    }
    return angleFailed ? 0 : 1;
}

void T2::PostObservation(const Shot& observation, const ObservationTarget* target)
{
    ObservationTarget record;
    {
        std::lock_guard<std::mutex> lock(m_LastPointLock);
        // The first call fixes the target record, and with no target given that is the record as
        // it stands. Later calls change it only with Replace set to 1, so the polled observations,
        // which pass null, keep using the last target.
        if (!m_HasTargetRecord || (target && target->Replace == 1)) {
            if (target)
                LastTargetRecord = *target;
            m_HasTargetRecord = 1;
        }
        record = LastTargetRecord;
    }
    T2Host* host = GetT2Host();
    if (IsSet(record.Height)) {
        double height = record.Height;
        if (GetTargetFamily() == 0)
            height += GetPrismOffset(3);
        // The offset and the conversion go into the local copy. Applied to the stored record, they
        // would be added again with every observation.
        record.Height = host->MetresToProjectLength(height);
    }
    UpdateBasicMeasure(observation);
    CString note;
    if (Status.ReplyStatus.load() == T2_ERR_OUT_OF_LEVEL)
        note = Text(kNotLevelText);
    host->PostObservation(observation, note, record);
}

// An observation with a distance becomes the last measured one; one with angles alone leaves it in
// place. The screen thus gets the current direction together with the last distance. Update is
// called after the lock is released, with a copy.
void T2::UpdateBasicMeasure(const Shot& observation)
{
    Shot measured;
    {
        std::lock_guard<std::mutex> lock(m_BasicMeasuredLock);
        if (IsSet(observation.m_SlopeDist))
            m_BasicMeasured = observation;
        measured = m_BasicMeasured;
    }
    m_BasicMeasure->Update(observation, measured);
}

// The delete stands here because BasicMeasure.h is included in this place and the type is
// complete, which it must be for its destructor to run.
void T2::BasicMeasureDeleter::operator()(CBasicMeasure* holder) const
{
    delete holder;
}

std::unique_ptr<CBasicMeasure, T2::BasicMeasureDeleter> T2::MakeBasicMeasure(T2* driver)
{
    // A pointer with its own deleter cannot come from make_unique, so the object is created
    // directly and owned from the start.
    return std::unique_ptr<CBasicMeasure, BasicMeasureDeleter>(new CBasicMeasure(driver));
}
