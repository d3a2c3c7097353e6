/*
 * Feeds one logical density to both layout axes and leaves the font densities alone, so
 * InitScaling does not change any font size.
 */
#include "HiDpi.h"

#include "SysMetrics.h"

void CHiDpi::InitScaling()
{
    const int dpi = vl::ui::GetLogicalDpi();
    SetDensity(dpi, dpi);
}

void CHiDpi::SetDensity(int dpiX, int dpiY)
{
    m_dpiX = dpiX > 0 ? dpiX : kStandardDpi;
    m_dpiY = dpiY > 0 ? dpiY : kStandardDpi;
}

void CHiDpi::SetFontDensity(int dpiX, int dpiY)
{
    m_fontDpiX = dpiX > 0 ? dpiX : kStandardDpi;
    m_fontDpiY = dpiY > 0 ? dpiY : kStandardDpi;
}
