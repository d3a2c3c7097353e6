// The level dialog's bubble and vials: see LevelBubbleLogic.h.
#include "LevelBubbleLogic.h"

#include "HiDpi.h"
#include "ProfileT2.h"
#include "T2.h"
#include "T2Host.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr unsigned kTextOutOfLevel = 15247;

// Halves away from zero, as the survey utility rounds to whole pixels.
int RoundPixel(double value)
{
    return static_cast<int>(value >= 0.0 ? std::floor(value + 0.5) : -std::floor(-value + 0.5));
}

// Models whose cross tilt is drawn with its own sign.
bool CrossTiltAsReported(std::uint32_t id)
{
    return id == 0x00100008 || id == 0x40000002 || id == 0x04000008;
}
} // namespace

CLevelBubbleLogic::CLevelBubbleLogic(T2* driver) : m_Driver(driver)
{
    if (CVLBaseApp* app = GetVLBaseApp()) {
        m_BubbleRadius = app->GetHiDpi()->ScaleX(45);
        m_BarUnit = app->GetHiDpi()->ScaleX(5);
    }
}

void CLevelBubbleLogic::SetParameters(double fullScaleTilt, double barScale, int bubbleRadius, int barUnit,
                                      int textMode)
{
    // A full scale of 0 would divide by zero: the default stays.
    if (fullScaleTilt > 0.0 && std::isfinite(fullScaleTilt))
        m_FullScaleTilt = fullScaleTilt;
    if (barScale > 0.0 && std::isfinite(barScale))
        m_BarScale = barScale;
    m_BubbleRadius = bubbleRadius;
    m_BarUnit = barUnit;
    m_TextMode = textMode;
}

void CLevelBubbleLogic::Update()
{
    m_Driver->GetTilt(&m_Reading);
    m_HaveReading = 1;
}

bool CLevelBubbleLogic::IsCompensatorOn() const
{
    if (!m_HaveReading)
        return false;
    return m_Driver->HasCompensatorSwitch() ? m_Driver->IsCompensatorOn() != 0 : true;
}

bool CLevelBubbleLogic::HasValidData() const
{
    return m_HaveReading && (m_Reading.IsSet() || !IsCompensatorOn());
}

bool CLevelBubbleLogic::CanDraw() const
{
    return HasValidData() && IsCompensatorOn() && m_Reading.ReplyStatus != kOutOfRangeStatus;
}

int CLevelBubbleLogic::ComputeBubble(int* bubbleX, int* bubbleY, int* barX, int* barY) const
{
    if (!m_Reading.IsSet())
        return 0;
    double a = m_Reading.CrossTilt;
    double b = m_Reading.LengthTilt;
    if (m_Mirrored) {
        a = -a;
        b = -b;
    }
    const double f = CrossTiltAsReported(m_Driver->GetModelRecord().ModelId) ? a : -a;
    const double r = std::min(std::sqrt(f * f + b * b), m_FullScaleTilt);
    const double theta = std::atan2(b, f);
    const double pixelsPerDegree = m_BubbleRadius / m_FullScaleTilt;
    if (bubbleX)
        *bubbleX = RoundPixel(pixelsPerDegree * std::cos(theta) * r);
    if (bubbleY)
        *bubbleY = RoundPixel(pixelsPerDegree * std::sin(theta) * r);

    const CProfileT2* profile = m_Driver->GetProfile();
    const double secondsPerDivision = profile ? profile->GetLevelSecDiv() : 30.0;
    const double range = secondsPerDivision * (1.0 / 30.0) * m_BarScale;
    const double degreesPerDivision = secondsPerDivision / 3600.0;
    if (barX)
        *barX = RoundPixel(m_BarUnit * std::clamp(f, -range, range) / degreesPerDivision);
    if (barY)
        *barY = RoundPixel(m_BarUnit * std::clamp(b, -range, range) / degreesPerDivision);
    return 1;
}

int CLevelBubbleLogic::CheckTolerance(double toleranceMinutes)
{
    const double limit = toleranceMinutes / 60.0;
    m_OutAcross = std::fabs(m_Reading.CrossTilt) > limit ? 1 : 0;
    m_OutAlong = std::fabs(m_Reading.LengthTilt) > limit ? 1 : 0;
    return m_OutAcross || m_OutAlong ? 0 : 1;
}

CString CLevelBubbleLogic::FormatTilt(double degrees, int textMode)
{
    double seconds = std::fabs(degrees) * 3600.0;
    // Rounded before the split so that 59.8 seconds carries into a minute.
    if (textMode == 1)
        seconds = std::floor((seconds + 0.25) * 2.0) / 2.0;
    else
        seconds = std::floor(seconds * 1000.0 + 0.5) / 1000.0;
    const double wholeMinutes = std::floor(seconds / 60.0 + 1e-9);
    const double d = std::floor(wholeMinutes / 60.0 + 1e-9);
    const double m = wholeMinutes - d * 60.0;
    const double s = std::max(0.0, seconds - wholeMinutes * 60.0);
    CString text;
    if (textMode == 1)
        text.Format(L"%.0f\u00b0%02.0f'%0*.*f\"", d, m, 4, 1, s);
    else
        text.Format(L"%.0f\u00b0%02.0f'%0*.*f\"", d, m, 6, 3, s);
    return degrees < 0.0 && seconds > 0.0 ? CString(L"-") + text : text;
}

void CLevelBubbleLogic::GetTexts(CString* crossText, CString* lengthText) const
{
    CString cross, length;
    if (!HasValidData()) {
        cross = length = kInvalidText;
    } else if (!IsCompensatorOn()) {
        cross = length = kCompensatorOffText;
    } else if (m_Reading.ReplyStatus == kOutOfRangeStatus) {
        cross = length = GetT2Host()->LoadText(kTextOutOfLevel);
    } else {
        cross = FormatTilt(m_Reading.CrossTilt, m_TextMode);
        length = FormatTilt(m_Reading.LengthTilt, m_TextMode);
    }
    if (crossText)
        *crossText = cross;
    if (lengthText)
        *lengthText = length;
}

int CLevelBubbleLogic::Refresh(CString* errorText)
{
    if (!m_Driver->IsLevelAvailable())
        return 1;
    Update();
    if (!IsCompensatorOn())
        return 1;
    if (CanDraw()) {
        const CProfileT2* profile = m_Driver->GetProfile();
        if (CheckTolerance(profile ? profile->GetLevelTolerance() : 6.0))
            return 1;
    }
    if (errorText)
        *errorText = HasValidData() ? GetT2Host()->LoadText(kTextOutOfLevel) : CString(kInvalidText);
    return 0;
}
