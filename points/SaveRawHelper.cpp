// Held-back measurement records (see the header).
#include "SaveRawHelper.h"

// The point and the text are copied, so the caller's own may change afterwards. A null time is
// held as empty text.
void CSaveRawHelper::SetMeasurement(int result, const Pnt& point, int source, LPCTSTR time, int sideShot)
{
    m_nResult = result;
    m_Point = point;
    m_nSource = source;
    m_strTime = time ? time : L"";
    m_nSideShot = sideShot;
}

void CSaveRawHelper::GetMeasurement(Pnt* point, int* source, CString* time, int* sideShot) const
{
    // The result is not handed out here; GetResult reads it.
    if (!point || !source || !time || !sideShot)
        return;
    *point = m_Point;
    *source = m_nSource;
    *time = m_strTime;
    *sideShot = m_nSideShot;
}
