// The instrument bar's measure button: a shot taken the way the measure mode
// asks, shown, and handed on to the traverse controller or the running
// workflow's dialog.
#include "T2DialogBar.h"

#include "T2BarModes.h"
#include "T2BarServices.h"

#include "LevelBubbleLogic.h"
#include "Pnt.h"
#include "ProfileT2.h"
#include "Prompt.h"
#include "T2.h"
#include "TiltReading.h"
#include "TscStat.h"
#include "VLBaseApp.h"
#include "ViewUpdateLock.h"

#include <atomic>
#include <cmath>
#include <numbers>

using namespace t2bar;

namespace {

// Set while a measurement runs: a second press of the measure button (or a
// measure command posted meanwhile) does nothing.
std::atomic<bool> g_measuring {false};

constexpr double kRadians = std::numbers::pi / 180.0;
constexpr UINT kTextMeasuring = 34912;
constexpr UINT kTextLevelAsk = 15540;
constexpr UINT kTextLevelButton = 15269;
constexpr UINT kTitleAutoLocate = 15641;
constexpr UINT kTextMultiSetFace = 16771;
constexpr UINT kTextPoleNoTilt = 16926;
constexpr UINT kTitlePole = 16927;
constexpr UINT kTextPoleWarning = 16928;
// The message of a refused offset or manual distance.
constexpr UINT kTextOffsetOnInstrument = 16940;
constexpr UINT kTextVerticalSight = 16941;
constexpr int kModelAp = 0x40001;
constexpr int kErrorNotLevel = 4096;

bool IsSet(double v)
{
    return v != kUnset && std::isfinite(v);
}

double NormaliseDegrees(double a)
{
    a = std::fmod(a, 360.0);
    return a < 0.0 ? a + 360.0 : a;
}

void ShowMessage(UINT title, const CString& text, int sound = 4)
{
    CPrompt prompt(title, nullptr, sound, 0);
    prompt.ShowSingleButton(text, CString(), nullptr, kIconOk, kIconOkDisabled);
}

// Hides the driver's progress window while a dialog runs and shows it again.
class ProgressPause {
public:
    ProgressPause(T2* t2, CProgressWnd* progress) : m_t2(t2), m_progress(progress)
    {
        if (m_progress)
            m_t2->HideProgress();
    }
    ~ProgressPause()
    {
        if (m_progress)
            m_t2->ShowProgress(0, 4, CString(), Text(kTextMeasuring));
    }

private:
    T2* m_t2;
    CProgressWnd* m_progress;
};

} // namespace

int CT2DialogBar::Measure()
{
    if (g_measuring.exchange(true))
        return 0;
    ViewUpdateLock redraws;
    if (CBtn* measure = GetButton(IDC_MEASURE))
        measure->UpdateWindow();
    T2* t2 = Driver();
    CProgressWnd* progress = t2 ? t2->ShowProgress(0, 4, CString(), Text(kTextMeasuring)) : nullptr;
    if (t2 && t2->IsTrackingAvailable() == 1 && t2->GetProfile() && t2->GetProfile()->GetCheckLevel() == 1 &&
        !CheckLevelBeforeMeasuring(progress)) {
        t2->HideProgress();
        CPrompt prompt(kTitleInstrument, nullptr, 4, 0);
        if (prompt.AskTwoChoices(Text(kTextLevelAsk), 1, CString(), nullptr, Text(kTextLevelButton)) == 1)
            T2BarServices().RunLevelDialog();
        progress = t2->ShowProgress(0, 4, CString(), Text(kTextMeasuring));
    }
    int error = 2;
    const int ok = t2 ? MeasureShotByMode(m_LastShot, progress, &error) : 0;
    if (t2)
        t2->HideProgress();
    OnShotReady(m_LastShot, ok, error);
    g_measuring = false;
    return ok;
}

int CT2DialogBar::MeasureByMode()
{
    T2* t2 = Driver();
    if (!t2)
        return 0;
    // Only a good shot replaces the last one.
    int error = 2;
    Shot shot = m_LastShot;
    const int ok = MeasureShotByMode(shot, nullptr, &error);
    if (ok == 1) {
        m_LastShot = shot;
        OnMeasureDone(m_LastShot, 1, error);
    }
    return ok;
}

int CT2DialogBar::MeasureShotByMode(Shot& shot, CProgressWnd* progress, int* error)
{
    T2* t2 = Driver();
    auto measure = [&](int kind, int flag) { return t2->Measure(&shot, kind, progress, error, flag); };
    auto byOption = [&](int option) { return measure(option == OPTION_ANGLES ? 2 : 1, 0); };
    auto presetKind = [&](int option) {
        t2->SetMeasureKind(option == OPTION_ANGLES ? 2 : 1);
        return measure(0, 0);
    };
    switch (m_MeasureMode) {
    case 0: case 1: case 2: case 12: case 14: case 15: case 22: case 25: case 28: case 32:
        return measure(1, 0);
    case 3:
        return byOption(m_MultiSetOption);
    case 4:
        // The robotic multi-set observation presses again while it measures.
        g_measuring = false;
        return byOption(m_MultiSetOption);
    case 5:
        return byOption(m_ResectionOption);
    case 6: case 7:
        return presetKind(m_AngleOffsetOption);
    case 8:
        return MeasureWithDistanceOffset(shot, progress, error);
    case 9:
        return MeasureWithManualDistance(shot, progress, error);
    case 10:
        return EnterManualShot(shot, progress);
    case 11:
        if (measure(2, 0) != 1)
            return 0;
        return T2BarServices().ProjectShotOntoPlane(shot);
    case 13:
        return presetKind(m_LineOffsetOption);
    case 17:
        t2->ApplyTarget(1, 0, nullptr);
        return measure(2, 0);
    case 18: {
        const int edm = t2->GetEdmModeIndex();
        const int continuous = t2->IsMeasuringContinuously();
        if (t2->IsTrackingEdmMode(edm) && !continuous) {
            t2->SetInstrumentMeasureMode(1, progress);
            g_sleeper(1000);
        } else if (!t2->IsTrackingEdmMode(edm) && continuous) {
            t2->SetInstrumentMeasureMode(0, progress);
            g_sleeper(1000);
        }
        return MeasureForStakeout(shot, progress, error);
    }
    case 19: case 21:
        if (m_SetupOption == OPTION_ANGLES) {
            t2->ApplyTarget(1, 0, nullptr);
            return measure(2, 0);
        }
        return measure(1, 1);
    case 20: case 26:
        if (m_SetupOption == OPTION_ANGLES) {
            t2->ApplyTarget(1, 0, nullptr);
            return measure(2, 0);
        }
        return measure(1, 0);
    case 27:
        if (T2BarServices().GetPickedPoint())
            return measure(1, 0);
        // No target point yet: picking starts, nothing is measured.
        T2BarServices().PickPoint();
        return 1;
    case 45: case 46: case 47:
        return MeasureWithOffsets(shot, progress, error);
    default:
        return 0;
    }
}

int CT2DialogBar::MeasureWithOffsets(Shot& shot, CProgressWnd* progress, int* error)
{
    T2* t2 = Driver();
    t2->ApplyTarget(1, 0, nullptr);
    if (t2->Measure(&shot, 1, progress, error, 0) != 1)
        return 0;
    double along = 0.0, lateral = 0.0, height = 0.0;
    if (T2BarServices().GetDistanceOffsets(&along, &lateral, &height))
        return ApplyDistanceOffsets(shot, along, lateral, height);
    return 1;
}

int CT2DialogBar::ApplyDistanceOffsets(Shot& shot, double along, double lateral, double height)
{
    if (m_pShotRecord) {
        m_pShotRecord->m_OffsetShot[0] = shot.m_HzAngle;
        m_pShotRecord->m_OffsetShot[1] = shot.m_VAngle;
        m_pShotRecord->m_OffsetShot[2] = shot.m_SlopeDist;
        m_pShotRecord->m_OffsetHD = along;
        m_pShotRecord->m_OffsetLR = lateral;
        m_pShotRecord->m_OffsetVD = height;
    }
    if (!IsSet(shot.m_HzAngle) || !IsSet(shot.m_VAngle) || !IsSet(shot.m_SlopeDist))
        return 0;
    const double zenith = shot.m_VAngle * kRadians;
    const double hd = std::fabs(shot.m_SlopeDist * std::sin(zenith));
    const double vd = shot.m_SlopeDist * std::cos(zenith);
    const double h = hd + along;
    const double d = std::sqrt(h * h + lateral * lateral);
    const double v = vd + height;
    const double slope = std::sqrt(d * d + v * v);
    // Offsets that bring the target onto or behind the instrument leave no
    // direction along the sight (the angle turned by the offset assumes
    // the point in front) or no zenith angle: the shot is refused, not
    // stored.
    if (!(h > 1e-9) || !(d > 1e-9) || !(slope > 1e-9)) {
        ShowMessage(kTitleInstrument, Text(kTextOffsetOnInstrument));
        return 0;
    }
    // The measured face is kept: a face-II zenith stays beyond 180.
    const bool faceTwo = shot.m_VAngle > 180.0;
    shot.m_HzAngle = NormaliseDegrees(shot.m_HzAngle + std::asin(lateral / d) / kRadians);
    double z = std::acos(std::clamp(v / slope, -1.0, 1.0)) / kRadians;
    if (faceTwo)
        z = 360.0 - z;
    shot.m_VAngle = z;
    shot.m_SlopeDist = slope;
    return 1;
}

int CT2DialogBar::MeasureWithDistanceOffset(Shot& shot, CProgressWnd* progress, int* error)
{
    T2* t2 = Driver();
    t2->ApplyTarget(1, 0, nullptr);
    int result = t2->Measure(&shot, 1, progress, error, 0);
    if (result != 1)
        return result;
    ProgressPause pause(t2, progress);
    double along = 0.0, lateral = 0.0, height = 0.0;
    if (T2BarServices().RunDistanceOffsetDialog(&along, &lateral, &height) == 1)
        result = ApplyDistanceOffsets(shot, along, lateral, height);
    else
        result = 0;
    return result;
}

int CT2DialogBar::MeasureWithManualDistance(Shot& shot, CProgressWnd* progress, int* error)
{
    T2* t2 = Driver();
    t2->ApplyTarget(1, 0, nullptr);
    int result = t2->Measure(&shot, 2, progress, error, 0);
    if (result != 1)
        return result;
    ProgressPause pause(t2, progress);
    double distance = 0.0;
    int horizontal = 0;
    if (T2BarServices().RunManualDistanceDialog(&distance, &horizontal) != 1)
        return 0;
    if (horizontal) {
        // A horizontal distance along a vertical sight has no slope
        // distance: refused rather than divided by zero.
        const double sine = std::fabs(std::sin(shot.m_VAngle * kRadians));
        if (!(sine > 1e-12)) {
            ShowMessage(kTitleInstrument, Text(kTextVerticalSight));
            return 0;
        }
        distance /= sine;
    }
    shot.m_SlopeDist = distance;
    return 1;
}

int CT2DialogBar::EnterManualShot(Shot& shot, CProgressWnd* progress)
{
    T2* t2 = Driver();
    ProgressPause pause(t2, progress);
    Shot typed = m_LastShot;
    if (T2BarServices().RunManualShotDialog(&typed) != 1)
        return 0;
    shot.m_HzAngle = typed.m_HzAngle;
    shot.m_VAngle = typed.m_VAngle;
    shot.m_SlopeDist = typed.m_SlopeDist;
    shot.m_TargetHeight = T2BarServices().MetresToProject(t2->GetTargetHeight(t2->GetTargetKind()));
    return typed.m_SlopeDist != 0.0 ? 1 : 0;
}

int CT2DialogBar::MeasureForStakeout(Shot& shot, CProgressWnd* progress, int* error)
{
    T2* t2 = Driver();
    const int result = t2->Measure(&shot, 1, progress, error, 1);
    if (m_pShotRecord) {
        if (result == 1) {
            m_pShotRecord->m_StakeoutShot = shot;
        } else {
            m_pShotRecord->m_StakeoutShot.m_HzAngle = kUnset;
            m_pShotRecord->m_StakeoutShot.m_VAngle = kUnset;
            m_pShotRecord->m_StakeoutShot.m_SlopeDist = kUnset;
        }
    }
    if (t2->IsAutoLocationEnabled())
        shot.m_TargetHeight = 0.0;
    return result;
}

int CT2DialogBar::CheckLevelBeforeMeasuring(CProgressWnd* progress)
{
    T2* t2 = Driver();
    if (!t2 || t2->IsTrackingAvailable() != 1)
        return 1;
    const int wasContinuous = t2->SetInstrumentMeasureMode(0, progress);
    t2->ReadLevelOnce(progress);
    CLevelBubbleLogic level(t2);
    level.Update();
    const int tolerance = t2->GetProfile() ? t2->GetProfile()->GetLevelTolerance() : 6;
    const int result = level.CheckTolerance(tolerance) ? 1 : 0;
    if (wasContinuous == 1)
        t2->SetInstrumentMeasureMode(1, progress);
    return result;
}

int CT2DialogBar::ComputeLastShotPoint(Pnt* point)
{
    T2* t2 = Driver();
    if (!t2 || !IsSet(m_LastShot.m_HzAngle) || !IsSet(m_LastShot.m_VAngle) || !IsSet(m_LastShot.m_SlopeDist))
        return 0;
    return t2->ComputeObservedPoint(m_LastShot, point, 0, nullptr);
}

int CT2DialogBar::CheckMultiSetBacksightFace(const Shot& shot)
{
    if (shot.m_VAngle <= 180.0)
        return 1;
    CPrompt prompt(L"MultiSet Backsight", nullptr, 4, 0);
    prompt.ShowSingleButton(Text(kTextMultiSetFace), CString(), nullptr, kIconOk, kIconOkDisabled);
    T2* t2 = Driver();
    if (t2 && t2->CanTurn() && t2->AutoTurn.load() == 1) {
        int turnError = 0;
        t2->TurnTo(NormaliseDegrees(shot.m_HzAngle + 180.0), 360.0 - shot.m_VAngle, 0, nullptr, &turnError);
    }
    T2BarServices().DoSetupAction(3, nullptr);
    return 0;
}

void CT2DialogBar::OnShotReady(const Shot& shot, int ok, int error)
{
    OnMeasureDone(shot, ok, error);
    if (CBtn* measure = GetButton(IDC_MEASURE))
        measure->SetCheck(0);
    if (ok == 1)
        HandOffShot(shot);
    if (T2* t2 = Driver())
        t2->SetTargetKind(1);
}

void CT2DialogBar::HandOffShot(const Shot& shot)
{
    CT2BarServices& services = T2BarServices();
    switch (m_MeasureMode) {
    case 1: case 46:
        services.StoreTopoShot(shot);
        break;
    case 2: case 10: case 45:
        services.StoreObservation(shot, 120, m_MeasureMode, nullptr);
        break;
    case 8:
        services.StoreObservation(shot, 2008, 8, nullptr);
        break;
    case 9:
        services.StoreObservation(shot, 2015, 9, nullptr);
        break;
    case 11:
        services.StoreObservation(shot, 2009, -1, nullptr);
        break;
    case 17:
        services.StoreObservation(shot, 120, -1, nullptr);
        break;
    case 3:
        services.DoConvMultiSetAction(2, &shot);
        break;
    case 4:
        services.DoMultiSetAction(2, &shot);
        break;
    case 5:
        services.AddResectionObservation(shot);
        break;
    case 6: case 7: case 12: case 13: case 14: case 15: case 32:
        services.RunModeDialog(m_MeasureMode, &shot, CString());
        break;
    case 22:
        services.RunModeDialog(22, &shot, CString());
        break;
    case 19:
        if (m_MultiSetBacksight != 0 || CheckMultiSetBacksightFace(shot)) {
            services.ReleaseLockForBacksight();
            services.DoSetupAction(5, &shot);
        }
        break;
    case 20:
        services.ReleaseLockForBacksight();
        services.DoSetupAction(11, &shot);
        break;
    case 21:
        services.ReleaseLockForBacksight();
        services.DoSetupAction(6, &shot);
        break;
    case 25:
        services.ShootBenchmark(&shot);
        break;
    case 26:
        services.CheckBacksightShot(&shot);
        break;
    case 27: {
        const Pnt* picked = services.GetPickedPoint();
        if (!picked)
            break;
        const Pnt target = *picked;
        int stored = 0;
        if (services.RunCheckShot(target, shot) == 1)
            stored = services.StoreObservation(shot, 120, 27, nullptr);
        // An averaged point ends the check shots; otherwise the next pick.
        if (stored != 123456)
            services.PickPoint();
        break;
    }
    case 28: {
        Pnt stored;
        if (services.StoreObservation(shot, 120, -1, &stored) == 1) {
            services.MoveInstrumentStep(0, nullptr);
            services.MoveInstrumentStep(2, &stored);
        } else {
            services.MoveInstrumentStep(0, nullptr);
        }
        break;
    }
    default:
        break;
    }
}

int CT2DialogBar::OnMeasureDone(const Shot& shot, int ok, int error)
{
    T2* t2 = Driver();
    if (ok == 1) {
        ShowObservation(shot);
        if (CVLBaseApp* app = GetVLBaseApp())
            app->PlayEventSound(2);
        return 1;
    }
    if (t2) {
        int aux = 0;
        const int code = t2->GetLastError(&aux);
        if (code != 1) {
            CString text;
            int sound = 4;
            if (t2->FormatErrorText(code, error, aux, &text, &sound) == 1)
                ShowMessage(t2->CanAutoLocate(1) ? kTitleAutoLocate : kTitleInstrument, text, sound);
            if (code == kErrorNotLevel && t2->IsTrackingAvailable() == 1 && t2->GetProfile() &&
                t2->GetProfile()->GetCheckLevel() == 0)
                T2BarServices().RunLevelDialog();
        }
        t2->SetLastError(0, 0);
    }
    T2BarServices().ClearArrow();
    return 1;
}

void CT2DialogBar::ShowObservation(const Shot& shot)
{
    CT2BarServices& services = T2BarServices();
    services.ShowObservation(shot);
    if (!IsSet(shot.m_SlopeDist) || !IsStationOriented())
        return;
    T2* t2 = Driver();
    Pnt point;
    if (!t2 || t2->ComputeObservedPoint(shot, &point, 1, nullptr) != 1)
        return;
    services.StakeBarTakeShot(shot);
    services.UpdateTrackingMarker(point);
    if (t2->FollowTarget.load() == 1)
        services.RecenterOnPoint(point);
}

void CT2DialogBar::OnUpdateMeasureButton(CCmdUI* pCmdUI)
{
    T2* t2 = Driver();
    int ready = 0;
    switch (m_MeasureMode) {
    case 0: case 3: case 19: case 21: case 22: case 32: ready = 1; break;
    case 5: ready = T2BarServices().ResectionHasTargetPoint(); break;
    case MODE_NONE: ready = 0; break;
    default: ready = IsStationOriented(); break;
    }
    int enabled = IsConnected() && ready ? 1 : 0;
    CString caption;
    if (enabled && t2 && t2->GetAtrOn() == 1)
        caption = t2->IsModel(kModelAp) ? L"AP" : L"ATR";
    if (t2 && t2->PoleState.PoleFeature.load() == 1 && t2->PoleState.PoleConnected.load() == 1) {
        const int poleMode = t2->PoleState.PoleMode.load();
        if (poleMode == 1 || poleMode == 2) {
            TiltReading tilt;
            const bool tiltValid = t2->GetTilt(&tilt) == 1 && tilt.IsSet();
            if (!tiltValid) {
                caption = Text(kTextPoleNoTilt);
                enabled = 0;
                if (!m_PoleWarningGiven) {
                    if (t2->IsMeasuringContinuously() && t2->IsTrackingEdmMode(t2->GetEdmModeIndex())) {
                        m_PoleWarningGiven = 1;
                    } else if (g_ticks() - m_PoleIdleSince > 10000) {
                        m_PoleWarningGiven = 1;
                        ShowMessage(kTitlePole, Text(kTextPoleWarning));
                    }
                }
            }
        } else {
            m_PoleIdleSince = g_ticks();
        }
    }
    pCmdUI->Enable(enabled);
    if (CWnd* button = pCmdUI->m_pOther) {
        CString current;
        button->GetWindowText(current);
        if (current != caption) {
            button->SetWindowText(caption);
            if (auto* b = dynamic_cast<CCeButtonST*>(button))
                b->SetAlign(CCeButtonST::ST_ALIGN_HORIZ_RIGHT, TRUE);
        }
    }
}
