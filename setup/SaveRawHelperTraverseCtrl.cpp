// A total-station shot held back (see the header).
#include "SaveRawHelperTraverseCtrl.h"

#include "TraverseCtrl.h"

CSaveRawHelper_TraverseCtrl::~CSaveRawHelper_TraverseCtrl() = default;

void CSaveRawHelper_TraverseCtrl::SetShot(TraverseCtrl* traverse, int recordCode, const Shot& shot,
                                          double targetValue)
{
    m_pTraverse = traverse;
    m_nRecordCode = recordCode;
    m_pShot = std::make_unique<Shot>(shot);
    m_dTargetValue = targetValue;
}

void CSaveRawHelper_TraverseCtrl::TakeStoredShot(const Shot& shot)
{
    m_pShot = std::make_unique<Shot>(shot);
}

void CSaveRawHelper_TraverseCtrl::WriteRaw(Pnt& point, int sideShot)
{
    if (!m_pTraverse || !m_pShot)
        return;
    m_pTraverse->WriteShotRecords(m_nRecordCode, *m_pShot, m_dTargetValue, point, sideShot, 0);
    if (m_nBarMode == kPickBarMode)
        m_pTraverse->PickPoint();
}
