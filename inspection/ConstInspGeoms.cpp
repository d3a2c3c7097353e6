/*
 * Formats measures and volumes as text with three decimals and empties the record lists.
 */
#include "ConstInspGeoms.h"

CString ConstInspGeomLine::FormatMeasure(double value, int withUnit) const
{
    CString text;
    if (withUnit == 1)
        text.Format(L"%.3f %s", value, m_Unit.GetString());
    else
        text.Format(L"%.3f", value);
    return text;
}

CString ConstInspGeomVolume::FormatVolume(int withUnit) const
{
    // A temporary line record lends its formatting, so volumes and lines read alike.
    ConstInspGeomLine asLine;
    asLine.m_Unit = m_Unit;
    return asLine.FormatMeasure(m_Volume, withUnit);
}

void ConstInspGeoms::ClearAll()
{
    m_Points.clear();
    m_Lines.clear();
    m_Areas.clear();
    m_Volumes.clear();
}
