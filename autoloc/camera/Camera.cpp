/*
 * Passes the dialogs' camera calls on to one owned driver and turns the driver's frames into JPEG
 * files. A device has to be listed before it can be selected, and selected before Open can use it;
 * SaveStill then asks for a frame and falls back on the driver's own still.
 */
#include "Camera.h"

#include "Gdi.h"
#include "LumenoCamera.h"
#include "WinFile.h"

CCamera::CCamera(std::unique_ptr<ICameraDriver> driver) : m_pDriver(std::move(driver)) {}

std::unique_ptr<CCamera> CCamera::Create() { return std::make_unique<CCamera>(std::make_unique<LumenoCamera>()); }

CCamera::~CCamera()
{
    if (m_pDriver && m_pDriver->IsOpened())
        m_pDriver->Close();
}

void CCamera::ListDevices()
{
    if (m_pDriver)
        m_pDriver->ListDevices();
}

int CCamera::GetDeviceCount() const { return m_pDriver ? m_pDriver->GetDeviceCount() : 0; }

void CCamera::GetDeviceNames(CStringArray& names) const
{
    // Cleared before the driver is checked, so that a camera without a driver gives an empty list
    // and not the caller's old entries.
    names.RemoveAll();
    if (!m_pDriver)
        return;
    std::vector<CString> listed;
    m_pDriver->GetDeviceNames(listed);
    for (const CString& name : listed)
        names.Add(name);
}

int CCamera::SelectDevice(const CString& name) { return m_pDriver ? m_pDriver->SelectDevice(name) : 0; }

CString CCamera::GetSelectedDevice() const { return m_pDriver ? m_pDriver->GetDeviceName() : CString(); }

void CCamera::SetPreviewWindow(CWnd* window)
{
    if (m_pDriver)
        m_pDriver->SetPreviewWindow(window);
}

int CCamera::Open() { return m_pDriver && m_pDriver->Open() ? 1 : 0; }

void CCamera::Stop()
{
    if (m_pDriver)
        m_pDriver->Stop();
}

void CCamera::Close()
{
    if (m_pDriver)
        m_pDriver->Close();
}

int CCamera::SaveStill(const CString& path)
{
    if (!m_pDriver || path.IsEmpty())
        return 0;
    CameraFrame& frame = m_Still;
    // Only a false answer leads to the driver's own still. A frame that is given but whose pixel
    // count does not match its size ends in 0, with nothing written.
    if (!m_pDriver->GetFrame(frame))
        return m_pDriver->SaveStill(path) ? 1 : 0;
    if (!frame.IsValid())
        return 0;
    // The frame's pixels (0x00RRGGBB) are encoded as they are, without a
    // bitmap made of them first.
    const std::string jpeg = CBitmap::EncodeJpeg(frame.pixels.data(), frame.width, frame.height, kStillQuality);
    if (jpeg.empty())
        return 0;
    return vl::file::WriteFileAtomically(path.GetString(), jpeg) ? 1 : 0;
}
