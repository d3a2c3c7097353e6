#include "BasicMeasure.h"

#include "BasicMeasureDlg.h"
#include "InstrumentModel.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "T2Host.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {
constexpr UINT kProgressTitle = 27613;
constexpr UINT kProgressText = 15812;
constexpr UINT kNotConnectedText = 24888;
constexpr UINT kSetAngleFailedText = 16211;
// The laser distance meter whose vertical distance has no sign.
constexpr std::uint32_t kUnsignedDistanceModel = 0x100008;
constexpr double kRadPerDegree = 3.14159265358979323846 / 180.0;

CString LoadText(UINT id)
{
    return CString(CLoadStr(id));
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// An angle (decimal degrees) as a plain angle in the project's angle unit
// with the default decimals; empty without a survey utility.
CString FormatPlainAngle(double degrees)
{
    CSurveyUtility* util = Util();
    return util ? util->FormatAngle(degrees, 0, 0, 0, -1) : CString();
}
} // namespace

CBasicMeasure::CBasicMeasure(T2* driver) : m_Driver(driver)
{
    m_Measured.m_SlopeDist = kUnsetValue;
}

CBasicMeasure::~CBasicMeasure() = default;

bool CBasicMeasure::Connected() const
{
    return m_Driver && m_Driver->IsConnected() == 1;
}

int CBasicMeasure::Run()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!m_Driver || !app || app->GetInstrumentType() != 2)
        return 0;
    if (!Connected())
        return -1;
    const int previous = m_Driver->SetTrackDataFeed(1);
    CBasicMeasureDlg dialog(this, GetT2Host()->GetMainWindow());
    const int result = static_cast<int>(dialog.DoModal());
    m_Driver->SetTrackDataFeed(previous);
    return result;
}

void CBasicMeasure::Update(const Shot& current, const Shot& measured)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Current = current;
        m_Measured = measured;
        m_HasObservation = 1;
    }
    static const UINT message = RegisterWindowMessage(L"T2_Measure");
    if (CWnd* frame = GetT2Host()->GetMainWindow())
        if (HWND hwnd = frame->GetSafeHwnd())
            ::PostMessage(hwnd, message, 0, 0);
}

int CBasicMeasure::GetTexts(CString* hz, CString* v, CString* hd, CString* vd, CString* sd) const
{
    Shot current, measured;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_HasObservation)
            return 0;
        current = m_Current;
        measured = m_Measured;
    }
    if (hz)
        *hz = FormatPlainAngle(current.m_HzAngle);
    if (v)
        *v = FormatPlainAngle(current.m_VAngle);
    if (measured.m_SlopeDist == kUnsetValue)
        return 1;
    const double zenith = measured.m_VAngle * kRadPerDegree;
    double values[3] = {measured.m_SlopeDist * std::sin(zenith), measured.m_SlopeDist * std::cos(zenith),
                        measured.m_SlopeDist};
    DistanceFormat format;
    if (m_Driver && m_Driver->GetModelId() == kUnsignedDistanceModel) {
        for (double& value : values)
            value = std::fabs(value);
        format.decimals = 4;
    }
    CSurveyUtility* util = Util();
    CString* outputs[3] = {hd, vd, sd};
    for (int i = 0; i < 3; ++i)
        if (outputs[i] && util)
            *outputs[i] = util->FormatDistance(values[i], format);
    return 1;
}

int CBasicMeasure::HasLaserPointer() const
{
    return Connected() ? m_Driver->HasLaserPointer() : 0;
}

int CBasicMeasure::IsLaserPointerOn() const
{
    return Connected() ? m_Driver->IsLaserPointerOn() : 0;
}

int CBasicMeasure::CanSetAngle() const
{
    return Connected() ? m_Driver->CanSetAngle() : 0;
}

void CBasicMeasure::ToggleLaserPointer()
{
    if (!Connected())
        return;
    m_Driver->ShowProgress(0, 4, LoadText(kProgressTitle), LoadText(kProgressText));
    m_Driver->SetLaserPointer(m_Driver->IsLaserPointerOn() ? 0 : 1, nullptr);
    m_Driver->HideProgress();
}

int CBasicMeasure::SetHorizontalAngle(double angle, CString* errorText)
{
    if (!Connected()) {
        if (errorText)
            *errorText = LoadText(kNotConnectedText);
        return 0;
    }
    m_Driver->ShowProgress(0, 4, LoadText(kProgressTitle), LoadText(kProgressText));
    const int result = m_Driver->SetHzAngle(angle, nullptr);
    m_Driver->HideProgress();
    if (result != 1 && errorText)
        *errorText = LoadText(kSetAngleFailedText);
    return result;
}
