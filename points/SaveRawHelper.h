// The record of one point observation that may be averaged into a stored
// point: a code (123456 marks an averaging observation), the measured point,
// its extra value, its time stamp and its point kind.
#pragma once

#include "Pnt.h"
#include "WinString.h"

class CSaveRawHelper {
public:
    CSaveRawHelper() = default;
    virtual ~CSaveRawHelper() = default;

    void Fill(int code, const Pnt& point, int extra, LPCTSTR timeStamp, int kind)
    {
        m_nCode = code;
        m_Point = point;
        m_nExtra = extra;
        m_strTimeStamp = timeStamp ? timeStamp : L"";
        m_nKind = kind;
    }

    int m_nCode = 0;
    Pnt m_Point;
    int m_nExtra = 0;
    CString m_strTimeStamp;
    int m_nKind = 0;
};
