// Display scaling. Layout distances of the program are designed for the
// standard screen (96 dots per inch); CHiDpi converts them for the screen in
// use:
//   ScaleX / ScaleY    a horizontal / vertical distance in pixels;
//   ScaleX2 / ScaleY2  a font size (points or tenths of a point).
// Fonts are made in points, which the window layer already turns into pixels
// at the screen's density, so the font scale is separate from the layout
// scale: it is 1 unless a larger font density is set (SetFontDensity), for
// instance by a large-font option.
//
// The application object keeps one CHiDpi (CVLBaseApp::GetHiDpi), set up from
// the screen by InitScaling at start-up.
#pragma once

#include "WinTypes.h"

class CHiDpi {
public:
    static constexpr int kStandardDpi = 96;

    CHiDpi() = default;
    CHiDpi(int dpiX, int dpiY) { SetDensity(dpiX, dpiY); }

    // Takes the density of the screen from the window layer (its logical
    // dots per inch).
    void InitScaling();
    // Layout density in dots per inch; values below 1 are taken as 96.
    void SetDensity(int dpiX, int dpiY);
    // Font density in dots per inch (96: fonts keep their point size).
    void SetFontDensity(int dpiX, int dpiY);

    int GetDpiX() const { return m_dpiX; }
    int GetDpiY() const { return m_dpiY; }
    // True when the screen is denser than the standard screen.
    bool IsHighDensity() const { return m_dpiX > kStandardDpi || m_dpiY > kStandardDpi; }

    // value * dpi / 96, rounded to the nearest pixel (halves away from zero),
    // as the window layer scales dialog templates.
    int ScaleX(int x) const { return Scale(x, m_dpiX); }
    int ScaleY(int y) const { return Scale(y, m_dpiY); }
    int ScaleX2(int x) const { return Scale(x, m_fontDpiX); }
    int ScaleY2(int y) const { return Scale(y, m_fontDpiY); }
    // Percent of the standard density (100 on the standard screen).
    int ScalePercentX() const { return ScaleX(100); }
    int ScalePercentY() const { return ScaleY(100); }

private:
    static int Scale(int value, int dpi)
    {
        const long long n = static_cast<long long>(value) * dpi;
        const long long half = kStandardDpi / 2;
        return static_cast<int>(n >= 0 ? (n + half) / kStandardDpi : -((-n + half) / kStandardDpi));
    }

    int m_dpiX = kStandardDpi;
    int m_dpiY = kStandardDpi;
    int m_fontDpiX = kStandardDpi;
    int m_fontDpiY = kStandardDpi;
};
