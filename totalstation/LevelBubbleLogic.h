// CLevelBubbleLogic: what the level dialog draws while the user levels the
// instrument. It keeps the latest tilt reading, turns it into pixel offsets
// for the circular bubble and the two bar vials, decides whether the
// instrument is within the profile's level tolerance, and formats the two
// tilts as texts.
#pragma once

#include "TiltReading.h"
#include "WinString.h"

class T2;

class CLevelBubbleLogic {
public:
    // Texts shown in place of the tilts.
    static constexpr const wchar_t* kInvalidText = L"Invalid Level Data";
    static constexpr const wchar_t* kCompensatorOffText = L"Compensator Off";
    // The reply status of a reading out of the compensator's range.
    static constexpr int kOutOfRangeStatus = 4096;

    // The bubble radius (45) and bar unit (5) are scaled to the screen.
    explicit CLevelBubbleLogic(T2* driver);
    virtual ~CLevelBubbleLogic() = default;

    void SetParameters(double fullScaleTilt, double barScale, int bubbleRadius, int barUnit, int textMode);
    void SetMirrored(int mirrored) { m_Mirrored = mirrored ? 1 : 0; }
    int IsMirrored() const { return m_Mirrored; }
    int IsOutOfToleranceAcross() const { return m_OutAcross; }
    int IsOutOfToleranceAlong() const { return m_OutAlong; }

    // Copies the driver's current tilt reading.
    void Update();
    // No reading yet: false; else the driver's compensator state when the
    // model can switch it, otherwise true.
    bool IsCompensatorOn() const;
    // A reading exists and both tilts are set, or the compensator is off.
    bool HasValidData() const;
    bool CanDraw() const;
    // Pixel offsets of the bubble from the circle's centre and of the two bar
    // marks from the vials' centres; 0 when the tilts are not set.
    int ComputeBubble(int* bubbleX, int* bubbleY, int* barX, int* barY) const;
    // 1 when both tilts lie within +- tolerance (arc minutes); sets the two
    // out-of-tolerance flags.
    int CheckTolerance(double toleranceMinutes);
    // The cross tilt and the length tilt as texts.
    void GetTexts(CString* crossText, CString* lengthText) const;
    // 1: nothing to report; 0: *errorText (may be null) tells why the
    // instrument is not level.
    int Refresh(CString* errorText);

    const TiltReading& GetReading() const { return m_Reading; }
    int GetBubbleRadius() const { return m_BubbleRadius; }
    int GetBarUnit() const { return m_BarUnit; }
    // A tilt (degrees) as text: degrees, two-digit minutes and seconds (text
    // mode 1: half seconds with one decimal; otherwise three decimals).
    static CString FormatTilt(double degrees, int textMode);

private:
    T2* m_Driver;
    TiltReading m_Reading;
    int m_HaveReading = 0;
    int m_Mirrored = 0;
    double m_FullScaleTilt = 0.15;
    double m_BarScale = 1.0 / 15.0;
    int m_BubbleRadius = 45;
    int m_BarUnit = 5;
    int m_TextMode = 1;
    int m_OutAcross = 0;
    int m_OutAlong = 0;
};
