// The robotic multi-set engine: the sequence of points and faces in the four
// set orders, aiming, automatic reading and each point's target.
#include "MultiSetRoboticListDlg.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "Prompt.h"
#include "SetupServices.h"
#include "T2.h"
#include "TargetCollection.h"
#include "TraverseCtrl.h"
#include "TraverseCtrlSupport.h"

using namespace travctl;

namespace {

constexpr int kPromptSound = 4;
constexpr int kModeRoboticMultiSet = 4;
constexpr int kTargetForesight = 1;
constexpr int kTargetBacksight = 2;

int IsPairedOrder(int order)
{
    return order == CMultiSetRoboticListDlg::kOrderAlternating || order == CMultiSetRoboticListDlg::kOrderPaired;
}

int IsPassOrder(int order)
{
    return order == CMultiSetRoboticListDlg::kOrderPasses || order == CMultiSetRoboticListDlg::kOrderPassesReversed;
}

void Dispatch(int action)
{
    if (TraverseCtrl* ctrl = TraverseCtrl::GetInstance())
        ctrl->DoMultiSetAction(action);
}

// The pair brought into a face: face I wants a zenith below 180, face II
// one above.
void IntoFace(int face, double& hz, double& v)
{
    if ((face == 1 && v > 180.0) || (face == 2 && v < 180.0))
        MultiSetSwapFace(hz, v);
}

} // namespace

// ---- Starting and stopping ------------------------------------------------------------

void CMultiSetRoboticListDlg::Start()
{
    BeginObserving();
    T2* t2 = Driver();
    m_RawOrder = t2 ? t2->MultiSetMethod : 0;
    m_NumSets = t2 ? t2->MultiSetSetsInRun : 1;
    if (CT2DialogBar* bar = Bar())
        bar->SetMeasureMode(kModeRoboticMultiSet);
    m_CurrentSet = 1;
    StartSet(1);
}

void CMultiSetRoboticListDlg::BeginObserving()
{
    if (m_Observing)
        return;
    if (GetSafeHwnd())
        HideModeless();
    SetupServices::Get().ShowMultiSetPanel(1, L"");
    SetupServices::Get().RefreshFrameLayout();
    m_Observing = 1;
}

// Puts the sequence back to the first point and aims at it. Number of sets and order are read from
// the driver again, so a setting changed between sets counts from the next one. m_Next is a
// zero-based index of the entry after the current one, hence 1 when there is more than one point.
void CMultiSetRoboticListDlg::StartSet(int set)
{
    m_EndReached = 0;
    m_Wrapped = 0;
    if (T2* t2 = Driver()) {
        m_NumSets = t2->MultiSetSetsInRun;
        m_Order = t2->MultiSetMethod;
    }
    m_NumPoints = GetCount();
    m_CurrentSet = set;
    if (m_Points.empty())
        return;
    m_pCurrent = m_Points.front().get();
    if (GetCount() > 1)
        m_Next = 1;
    Direction direction = GetPointDirection(*m_pCurrent);
    if (direction.isBacksight) {
        if (m_pCurrent->m_FaceICount == 1 && m_pCurrent->m_FaceIICount == 0)
            PrepareCurrentTarget();
        RestoreTarget();
        if (CT2DialogBar* bar = Bar())
            bar->RefreshTargetCaptions();
        if (IsPassOrder(m_Order) && m_pCurrent->m_FaceICount == set) {
            // The backsight's face I reading of this set is in already (the
            // setup's shot): the face I pass starts at the first foresight.
            if (m_Next >= 0 && m_Next < GetCount()) {
                m_Face = 1;
                Move();
            } else {
                m_EndReached = 1;
            }
            direction = GetPointDirection(*m_pCurrent);
        }
        m_CurrentPosition = GetCurrentIndex();
    }
    int chosen = m_Face;
    AimAtPoint(direction, 1, *m_pCurrent, &chosen);
    m_Face = chosen;
}

// Moves on to the set after the current one, so a call during set 1 starts set 2. Automatic
// reading is switched on in both modes; manual just stops the turning.
void CMultiSetRoboticListDlg::StartObservation(int manual)
{
    m_AutoTurn = manual ? 0 : 1;
    if (T2* t2 = Driver()) {
        t2->SetMultiSetAutoRun(manual ? 0 : 1);
        t2->SetMultiSetAutoRead(1);
        m_NumSets = t2->MultiSetSetsInRun;
    }
    ++m_CurrentSet;
    StartSet(m_CurrentSet);
}

void CMultiSetRoboticListDlg::SetTurnMode(int manual)
{
    m_AutoTurn = manual ? 0 : 1;
    if (T2* t2 = Driver())
        t2->SetMultiSetAutoRun(manual ? 0 : 1);
}

void CMultiSetRoboticListDlg::SetFinished(int stop)
{
    m_Stop = stop;
    T2* t2 = Driver();
    if (t2 && t2->GetAtrOn())
        t2->SetAtr(0, nullptr);
}

// ---- Readings ----------------------------------------------------------------------------

int CMultiSetRoboticListDlg::OnShot(const Shot& shot)
{
    if (!m_pCurrent)
        return 1;
    const bool fits = shot.m_SlopeDist != kMultiSetUnset && shot.m_SlopeDist > 0.0 &&
                      ((m_Face == 1 && shot.m_VAngle < 180.0) || (m_Face == 2 && shot.m_VAngle > 180.0));
    if (!fits || !AddObservation(m_pCurrent->m_Name, shot)) {
        Message(IDS_READING_REFUSED);
        return 1;
    }
    // Must come before Advance, which may move m_pCurrent: the target used for this reading
    // belongs to the point just read.
    PrepareCurrentTarget();
    const int set = m_CurrentSet;
    if (Advance() == 1 && !m_Stop && m_CurrentSet == set) {
        m_CurrentPosition = GetCurrentIndex();
        AimNext();
    }
    // A new set was started (and aimed at) inside Advance: aiming again
    // would measure its first point twice.
    return 1;
}

int CMultiSetRoboticListDlg::AddObservation(const CString& id, const Shot& shot)
{
    structMSRoboticListRec* point = Find(id.IsEmpty() ? Text(IDS_UNNAMED_BACKSIGHT) : id);
    if (!point)
        return 0;
    MultiSetAddReading(*point, shot, m_CurrentSet - 1);
    return 1;
}

// ---- Sequencing ----------------------------------------------------------------------------

int CMultiSetRoboticListDlg::IsComplete(const structMSRoboticListRec& point, int set) const
{
    // The counts run on through the sets, so a point is complete in set 2 with two readings in
    // each face.
    return point.m_FaceICount == set && point.m_FaceIICount == set;
}

// On reaching the last point m_Next stays on it and m_EndReached is set. The pass orders build on
// that: the reversed pass starts again from this very entry.
void CMultiSetRoboticListDlg::Move()
{
    if (m_Next < 0 || m_Next >= GetCount())
        return;
    m_pCurrent = GetAt(m_Next);
    if (m_Next + 1 < GetCount())
        ++m_Next;
    else
        m_EndReached = 1;
}

// Picks the next point and face but does not aim, unless a new set starts. With 1 OnShot may go on
// to aim; with 0 it stops there.
int CMultiSetRoboticListDlg::Advance()
{
    if (!m_pCurrent)
        return 0;
    if (IsPairedOrder(m_Order))
        return AdvancePaired(m_CurrentSet);
    if (IsPassOrder(m_Order))
        return AdvancePasses(m_CurrentSet);
    return 0;
}

// With backsight A and foresights B and C, the paired order reads A I, A II, B I, B II, C I, C II.
// The alternating one starts each further point in the face the last one ended in: A I, A II, B
// II, B I, C I, C II.
int CMultiSetRoboticListDlg::AdvancePaired(int set)
{
    structMSRoboticListRec& p = *m_pCurrent;
    if (ApplyPointRole(p)) {
        if (m_EndReached)
            return 1;
        if (m_Next < 0) {
            if (p.m_FaceICount < set)
                m_Face = 1;
            else if (p.m_FaceIICount < set)
                m_Face = 2;
            else
                return 0;
            return 1;
        }
        if (!IsComplete(p, set)) {
            if (p.m_FaceICount < set)
                m_Face = 1;
            else if (p.m_FaceIICount < set)
                m_Face = 2;
            return 1;
        }
        if (m_Order == kOrderPaired) {
            m_Face = 1;
            // The point is complete here and its counts run on through the sets, so a count of 1
            // limits this turn back to the first set.
            if (p.m_FaceICount == 1 && !p.m_DirectionPending)
                TurnToFirstReading(1);
        }
        Move();
        if (m_Order == kOrderAlternating)
            m_Face = 2;
        return 1;
    }
    const int position = GetCurrentIndex();
    if (m_Order == kOrderAlternating) {
        if (position % 2 == 1 && p.m_FaceICount == set && p.m_FaceIICount < set) {
            m_Face = 2;
            return 1;
        }
        if (position % 2 == 0 && p.m_FaceIICount == set && p.m_FaceICount < set) {
            m_Face = 1;
            return 1;
        }
    } else if (p.m_FaceICount == set && p.m_FaceIICount < set) {
        m_Face = 2;
        return 1;
    }
    if (m_EndReached) {
        if (set < m_NumSets) {
            m_Face = 1;
            m_CurrentSet = set + 1;
            StartSet(set + 1);
        } else {
            // The paired order and odd positions end in face II, so the instrument is turned back
            // to face I; an even position in the alternating order has ended there already.
            if (m_Order == kOrderPaired || position % 2 == 1)
                TurnToFirstReading(1);
            Dispatch(kActionMenu);
        }
        return 1;
    }
    if (m_Next < 0)
        return 1;
    if (m_Order == kOrderPaired) {
        if (p.m_FaceICount == 1 && !p.m_DirectionPending)
            TurnToFirstReading(1);
        m_Face = 1;
        Move();
    } else {
        Move();
        m_Face = GetCurrentIndex() % 2 == 1 ? 1 : 2;
    }
    return 1;
}

int CMultiSetRoboticListDlg::AdvancePasses(int set)
{
    structMSRoboticListRec& p = *m_pCurrent;
    if (ApplyPointRole(p)) {
        if (!m_EndReached) {
            if (p.m_FaceICount != set)
                return 1;
            if (m_Next >= 0 && GetAt(m_Next) != &p) {
                Move();
                m_Face = 1;
                return 1;
            }
            if (GetCount() == 1) {
                if (p.m_FaceIICount >= set)
                    return 0;
                m_Face = 2;
                return 1;
            }
            return 1;
        }
        if (m_Order == kOrderPasses) {
            if (IsComplete(p, set)) {
                if (m_Next >= 0 && GetAt(m_Next) != &p) {
                    Move();
                    m_Face = 2;
                } else {
                    TurnToFirstReading(1);
                    Dispatch(kActionMenu);
                }
            }
        } else {
            EndOfSet(set);
        }
        return 1;
    }
    if (!m_EndReached) {
        Move();
        m_Face = 1;
        return 1;
    }
    if (m_Order == kOrderPasses) {
        int at = -1;
        // The first foresight to get here restarts the list at the top for face II; m_Wrapped
        // makes the later ones continue from m_Next.
        if (!m_Wrapped) {
            at = 0;
            m_Wrapped = 1;
        } else {
            at = m_Next;
        }
        if (at < 0 || at >= GetCount())
            return 1;
        m_pCurrent = GetAt(at);
        m_Face = 2;
        // At the last entry m_Next is left alone. With three points it stays 2, so after C's face
        // II reading the same entry is picked again, its count now equals the set, and EndOfSet
        // takes over.
        if (at + 1 < GetCount())
            m_Next = at + 1;
        if (m_pCurrent->m_FaceIICount == set)
            EndOfSet(set);
        return 1;
    }
    // Order 3: the face II pass goes back up the list to the backsight.
    if (m_Next >= 0 && m_Next < GetCount()) {
        m_pCurrent = GetAt(m_Next);
        m_Next = m_Next - 1;
        m_Face = 2;
        // When the backsight is reached it still lacks its face II reading, so EndOfSet returns at
        // once; that reading then ends the set through the backsight branch above.
        if (m_pCurrent == m_Points.front().get())
            EndOfSet(set);
    }
    return 1;
}

void CMultiSetRoboticListDlg::EndOfSet(int set)
{
    if (!m_pCurrent || m_pCurrent->m_FaceIICount != set)
        return;
    if (set < m_NumSets) {
        m_Face = 1;
        m_CurrentSet = set + 1;
        StartSet(set + 1);
        return;
    }
    TurnToFirstReading(1);
    Dispatch(kActionMenu);
}

// One-based, unlike m_Next, with 0 for no current point; the odd and even tests of the alternating
// order depend on this.
int CMultiSetRoboticListDlg::GetCurrentIndex() const
{
    for (std::size_t i = 0; i < m_Points.size(); ++i)
        if (m_Points[i].get() == m_pCurrent)
            return static_cast<int>(i) + 1;
    return 0;
}

// ---- Aiming ----------------------------------------------------------------------------------

CMultiSetRoboticListDlg::Direction CMultiSetRoboticListDlg::GetPointDirection(structMSRoboticListRec& point)
{
    Direction d;
    // Pending until one of two sources gives a direction: the point's own first reading, which is
    // preferred, or one computed from coordinates. The early returns in between leave it pending.
    point.m_DirectionPending = 1;
    d.isBacksight = ApplyPointRole(point);
    if (const structMSRoboticObsRec* first = point.FirstReading()) {
        d.hz = first->m_Reading.m_HzAngle;
        d.v = first->m_Reading.m_VAngle;
        d.noDirection = 0;
        point.m_DirectionPending = 0;
        return d;
    }
    CgPoint* project = FindPoint(point.m_Name);
    TraverseCtrl* ctrl = TraverseCtrl::GetInstance();
    T2* t2 = Driver();
    if (!project || !ctrl || !t2)
        return d;
    // The circle value is worked out from this setup: an azimuth to the point of 120, a backsight
    // azimuth of 100 and a circle reading of 5 give 25.
    COrientate* setup = ctrl->GetOrientation();
    const Pnt* station = setup->GetStationPnt();
    const Pnt target = project->getPnt();
    Shot computed;
    if (!station || !t2->ComputeExpectedShot(&target, &computed, setup))
        return d;
    // A circle reading: the grid azimuth turned by the circle's orientation
    // (the backsight azimuth read as the setup's circle reading).
    d.hz = normang(azm(*station, target) - setup->m_BacksightAzimuth + ctrl->GetCircleReading());
    d.v = computed.m_VAngle;
    d.noDirection = 0;
    d.notComputed = 0;
    point.m_DirectionPending = 0;
    return d;
}

// Answers 0 when the requested face already has its reading of this set, and 1 otherwise, even if
// nothing was turned. A backsight in a paired order ignores requestedFace and takes the first face
// still short of a reading. The face goes back through chosenFace before any turn.
int CMultiSetRoboticListDlg::AimAtPoint(const Direction& direction, int requestedFace, structMSRoboticListRec& point,
                                        int* chosenFace)
{
    const int set = m_CurrentSet;
    int face = *chosenFace;
    if (direction.isBacksight && IsPairedOrder(m_Order)) {
        if (point.m_FaceICount < set)
            face = 1;
        else if (point.m_FaceIICount < set)
            face = 2;
    } else {
        const int count = requestedFace == 1 ? point.m_FaceICount : point.m_FaceIICount;
        if (count >= set)
            return 0;
        face = requestedFace;
    }
    *chosenFace = face;
    double hz = direction.hz, v = direction.v;
    if (!direction.noDirection)
        IntoFace(face, hz, v);
    ReportToPanel(point, face, direction.noDirection);
    if (direction.noDirection || !m_AutoTurn)
        return 1;
    T2* t2 = Driver();
    if (t2 && t2->CanTurn())
        t2->TurnTo(normang(hz), v, 1, nullptr, nullptr);
    // Automatic reading needs the active target to match the one kept for the point, so a changed
    // target is not measured without the user.
    if (IsTargetReady() && t2 && t2->MultiSetAutoRead) {
        MeasureNow();
        return 1;
    }
    if (direction.notComputed && !point.m_Target.IsPrism())
        ShowAimPrompt();
    return 1;
}

void CMultiSetRoboticListDlg::AimNext()
{
    RestoreTarget();
    if (CT2DialogBar* bar = Bar())
        bar->RefreshTargetCaptions();
    if (!m_pCurrent)
        return;
    structMSRoboticListRec& p = *m_pCurrent;
    const int set = m_CurrentSet;
    if (ApplyPointRole(p)) {
        if (IsPairedOrder(m_Order)) {
            if (!IsComplete(p, set))
                AimInFace(p, 1);
        } else if ((m_Face == 1 && p.m_FaceICount < set) || (m_Face == 2 && p.m_FaceIICount < set)) {
            AimInFace(p, m_Face);
        }
        return;
    }
    AimInFace(p, m_Face);
}

void CMultiSetRoboticListDlg::AimInFace(structMSRoboticListRec& point, int face)
{
    const Direction direction = GetPointDirection(point);
    int chosen = m_Face;
    AimAtPoint(direction, face, point, &chosen);
}

void CMultiSetRoboticListDlg::TurnToFirstReading(int face)
{
    const structMSRoboticObsRec* first = m_pCurrent ? m_pCurrent->FirstReading() : nullptr;
    T2* t2 = Driver();
    if (!first || !t2)
        return;
    double hz = first->m_Reading.m_HzAngle, v = first->m_Reading.m_VAngle;
    IntoFace(face, hz, v);
    t2->TurnTo(normang(hz), v, 1, nullptr, nullptr);
}

void CMultiSetRoboticListDlg::MeasureNow()
{
    // Posted: the reading starts from the message loop once this hand-off
    // has returned.
    if (CT2DialogBar* bar = Bar(); bar && bar->GetSafeHwnd())
        bar->PostMessage(WM_COMMAND, IDC_MEASURE_COMMAND, 0);
}

void CMultiSetRoboticListDlg::ShowAimPrompt()
{
    Message(IDS_AIM_BY_HAND);
}

void CMultiSetRoboticListDlg::ReportToPanel(structMSRoboticListRec& point, int face, int noDirection)
{
    SetupServices::Get().UpdateMultiSetPanel(m_CurrentSet, m_NumSets, m_CurrentPosition, m_NumPoints, face, &point,
                                             noDirection);
}

// ---- Targets ---------------------------------------------------------------------------------

int CMultiSetRoboticListDlg::ApplyPointRole(const structMSRoboticListRec& point)
{
    // Not a plain query: with a driver, each call also applies the target of the point's role to
    // the instrument.
    const int backsight = point.IsBacksight() ? 1 : 0;
    if (T2* t2 = Driver())
        t2->ApplyTarget(backsight ? kTargetBacksight : kTargetForesight, 1, nullptr);
    return backsight;
}

CTarget* CMultiSetRoboticListDlg::ActiveTarget(int backsight)
{
    // The collection is asked with 0 for the backsight and 1 for the foresight, unlike the 2 and 1
    // given to ApplyTarget.
    T2* t2 = Driver();
    CTargetCollection* targets = t2 ? t2->GetTargetCollection() : nullptr;
    return targets ? targets->GetActiveTarget(backsight ? 0 : 1, 1) : nullptr;
}

int CMultiSetRoboticListDlg::IsPrismTarget()
{
    if (!m_pCurrent)
        return 0;
    const CTarget* target = ActiveTarget(ApplyPointRole(*m_pCurrent));
    return target && target->IsPrism() ? 1 : 0;
}

// Without a current point the answer is 1. Otherwise the active target must be a prism and equal
// the one kept for the point; a target without prism gives 0 and so is not read automatically.
int CMultiSetRoboticListDlg::IsTargetReady()
{
    if (!m_pCurrent)
        return 1;
    const CTarget* target = ActiveTarget(ApplyPointRole(*m_pCurrent));
    return target && target->IsPrism() && target->Equals(m_pCurrent->m_Target) ? 1 : 0;
}

// Switches ATR on for a prism if automatic reading is set and the instrument has ATR. A prism
// without automatic reading leaves ATR as it is, and any other target switches it off.
void CMultiSetRoboticListDlg::UpdateAtr()
{
    T2* t2 = Driver();
    if (!t2)
        return;
    if (m_pCurrent)
        ApplyPointRole(*m_pCurrent);
    if (IsPrismTarget()) {
        if (t2->MultiSetAutoRead && t2->HasAtr())
            t2->SetAtr(1, nullptr);
    } else if (t2->GetAtrOn()) {
        t2->SetAtr(0, nullptr);
    }
}

// Copies the active target into the point if none is kept yet; later calls leave the kept one as
// it is.
void CMultiSetRoboticListDlg::PrepareCurrentTarget()
{
    const int backsight = m_pCurrent ? ApplyPointRole(*m_pCurrent) : 0;
    const CTarget* active = ActiveTarget(backsight);
    if (m_pCurrent && !m_pCurrent->m_TargetCaptured && active) {
        m_pCurrent->m_TargetCaptured = 1;
        m_pCurrent->m_Target = *active;
    }
    UpdateAtr();
}

// Makes the point's kept target the active one for its role and hands its height to the
// instrument. Answers 1 without a current point, the outcome of Equals for a prism, and 0 for a
// target without prism even if it was restored.
int CMultiSetRoboticListDlg::RestoreTarget()
{
    if (!m_pCurrent) {
        UpdateAtr();
        return 1;
    }
    structMSRoboticListRec& p = *m_pCurrent;
    const int backsight = ApplyPointRole(p);
    T2* t2 = Driver();
    CTargetCollection* targets = t2 ? t2->GetTargetCollection() : nullptr;
    // A point aimed at for the first time takes the target now chosen for
    // its role: its empty record must not wipe that target's height.
    if (!p.m_TargetCaptured)
        if (const CTarget* active = ActiveTarget(backsight)) {
            p.m_Target = *active;
            p.m_TargetCaptured = 1;
        }
    if (targets && p.m_TargetCaptured) {
        // A kept target that the collection does not hold gives a negative index, and the
        // selection stays as it was.
        const int index = targets->IndexOf(p.m_Target);
        if (index >= 0) {
            if (backsight)
                targets->SetBacksightIndex(index);
            else
                targets->SetForesightIndex(index);
            targets->StoreIndices(t2->GetProfile(), 1);
            targets->ApplyToInstrument();
        }
    }
    int result = 0;
    if (CTarget* active = ActiveTarget(backsight)) {
        active->SetHeight(p.m_Target.GetHeight());
        if (p.m_TargetCaptured && active->IsPrism()) {
            t2->SetPrismHeight(p.m_Target.GetHeight());
            result = active->Equals(p.m_Target);
        } else {
            t2->SetReflectorlessHeight(p.m_Target.GetHeight());
        }
    }
    UpdateAtr();
    return result;
}
