// Stand-in until the camera driver is built: the holder of the capture
// device the note dialog takes photos with (the point dialogs' camera). It offers one built-in device
// (tests may offer others or none), opens it on a preview window, and saves a
// fixed still picture as a JPEG file of quality 80, the way the driver saves
// a grabbed still.
#pragma once

#include "PointCamera.h"
#include "WinCollections.h"
#include "WinString.h"
#include "WinTypes.h"

#include <vector>

class CWnd;

class CameraHolder : public CPointCamera {
public:
    // JPEG quality of a saved still.
    static constexpr int kStillQuality = 80;
    // Size of the fixed still in pixels.
    static constexpr int kStillWidth = 640;
    static constexpr int kStillHeight = 480;

    CameraHolder() = default;
    ~CameraHolder() override = default;

    static CameraHolder* Create() { return new CameraHolder(); }
    static void Destroy(CameraHolder* holder) { delete holder; }

    // Enumerates the capture devices.
    void ListDevices() override;
    // Their number (0 before ListDevices or without a device).
    int GetDeviceCount() const override { return static_cast<int>(m_Devices.size()); }
    void GetDeviceNames(CStringArray& names) const override;
    // Nonzero when the device is one of those listed (it is then used).
    int SelectDevice(const CString& name) override;
    CString GetSelectedDevice() const override { return m_strSelected; }

    void SetPreviewWindow(CWnd* window) override { m_pPreview = window; }
    // Starts the preview on the preview window: 1 with a selected device.
    int Open() override;
    void Stop() override { m_nRunning = 0; }
    void Close() override { m_nRunning = 0; }
    int IsRunning() const { return m_nRunning; }

    // Saves a still to the file (a device path) as JPEG; 1 when written.
    int SaveStill(const CString& path) override;

    // The devices the stand-in offers (by default one built-in camera).
    static void SetDevicesForTest(std::vector<CString> names);
    static void ResetDevicesForTest();

private:
    std::vector<CString> m_Devices;
    CString m_strSelected;
    CWnd* m_pPreview = nullptr;
    int m_nRunning = 0;
};
