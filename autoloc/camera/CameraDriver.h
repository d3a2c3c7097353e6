// The camera driver interface the point notes photograph with: the capture
// devices by unique name (ordered by name), the device chosen, a preview
// drawn in a window, the newest frame and a still written to a file. A
// driver for a real capture system derives from it; CCamera (Camera.h)
// holds one for the note dialogs.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CWnd;

// A frame: width x height pixels, rows from the top, each pixel 0x00RRGGBB.
struct CameraFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool IsValid() const
    {
        return width > 0 && height > 0 && pixels.size() == static_cast<std::size_t>(width) * height;
    }
};

// Where the 640 x 480 picture goes in a preview window's client area of
// width x height: a = W, b = 480 when W <= H, else a = 640, b = H; the
// size a (a / W) by b (b / H), centred. false (nothing placed) for an empty
// client area.
struct PreviewPlacement {
    int left = 0, top = 0, width = 0, height = 0;
};
bool FitPreview(int clientLeft, int clientTop, int clientWidth, int clientHeight, PreviewPlacement& out);

class ICameraDriver {
public:
    explicit ICameraDriver(const CString& driverName) : m_DriverName(driverName) {}
    ICameraDriver(const ICameraDriver&) = delete;
    ICameraDriver& operator=(const ICameraDriver&) = delete;
    virtual ~ICameraDriver() = default;

    // true when the camera runs with its preview (already open: true).
    virtual bool Open() = 0;
    virtual bool Close() = 0;
    // Lists the capture devices again (AddDevice for each).
    virtual bool ListDevices() = 0;
    virtual bool Run() = 0;
    virtual bool Stop() = 0;
    // The newest frame; false when the driver has none to give.
    virtual bool GetFrame(CameraFrame& frame) = 0;
    // The driver writes a still itself (when GetFrame gives none).
    virtual bool SaveStill(const CString& path) = 0;

    // 1 and the device chosen when the name is listed; else 0, unchanged.
    int SelectDevice(const CString& name);
    // 1 when the name was added, 0 when it is already listed.
    int AddDevice(const CString& name);
    // A name for a device so called that no listed device has: the name,
    // else the name with " (2)", " (3)" ...
    CString UniqueName(const CString& name) const;
    void GetDeviceNames(std::vector<CString>& names) const;
    void ClearDevices() { m_Devices.clear(); }
    int GetDeviceCount() const { return static_cast<int>(m_Devices.size()); }

    CString GetDriverName() const { return m_DriverName; }
    CString GetDeviceName() const { return m_DeviceName; }
    void SetPreviewWindow(CWnd* window) { m_pPreview = window; }
    CWnd* GetPreviewWindow() const { return m_pPreview; }
    bool IsOpened() const { return m_Opened; }
    bool IsRunning() const { return m_Running; }

protected:
    bool m_Opened = false;
    bool m_Running = false;
    CWnd* m_pPreview = nullptr;

private:
    CString m_DriverName;
    CString m_DeviceName;
    // Ordered by the names' ordinal comparison.
    std::map<std::wstring, int> m_Devices;
};
