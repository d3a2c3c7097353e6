/*
 * Places the preview picture in a window and keeps the device names that concrete drivers fill in.
 * UniqueName only proposes a name; AddDevice has to follow before the next proposal, or two
 * devices could get the same one.
 */
#include "CameraDriver.h"

bool FitPreview(int clientLeft, int clientTop, int clientWidth, int clientHeight, PreviewPlacement& out)
{
    // An empty client area would divide by zero.
    if (clientWidth <= 0 || clientHeight <= 0)
        return false;
    const float w = static_cast<float>(clientWidth);
    const float h = static_cast<float>(clientHeight);
    // The result can be larger than the client area: 320 x 240 gives a = 640, b = 240, so a width
    // of 1280, a height of 240 and a left of -480. Callers have to clip.
    const float a = clientWidth <= clientHeight ? w : 640.0f;
    const float b = clientWidth <= clientHeight ? 480.0f : h;
    out.width = static_cast<int>(a * (a / w));
    out.height = static_cast<int>(b * (b / h));
    out.left = clientLeft + (clientWidth - out.width) / 2;
    out.top = clientTop + (clientHeight - out.height) / 2;
    return true;
}

int ICameraDriver::SelectDevice(const CString& name)
{
    if (m_Devices.find(name.GetString()) == m_Devices.end())
        return 0;
    m_DeviceName = name;
    return 1;
}

int ICameraDriver::AddDevice(const CString& name)
{
    return m_Devices.emplace(name.GetString(), 0).second ? 1 : 0;
}

CString ICameraDriver::UniqueName(const CString& name) const
{
    if (m_Devices.find(name.GetString()) == m_Devices.end())
        return name;
    // With "Cam" and "Cam (2)" listed, another "Cam" becomes "Cam (3)".
    for (int n = 2;; ++n) {
        CString candidate;
        candidate.Format(L"%s (%d)", name.GetString(), n);
        if (m_Devices.find(candidate.GetString()) == m_Devices.end())
            return candidate;
    }
}

void ICameraDriver::GetDeviceNames(std::vector<CString>& names) const
{
    names.clear();
    for (const auto& entry : m_Devices)
        names.emplace_back(entry.first.c_str());
}
