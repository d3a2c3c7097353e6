// The camera the note dialogs use: a holder of at most one driver
// (CameraDriver.h) that answers the point dialogs' camera interface. A
// still is the driver's newest frame written as a JPEG of quality 80, or,
// when the driver gives no frame, the still the driver writes itself.
// Without a driver every operation answers 0 or does nothing.
#pragma once

#include "CameraDriver.h"
#include "PointCamera.h"

#include <memory>

class CCamera : public CPointCamera {
public:
    static constexpr int kStillQuality = 80;

    explicit CCamera(std::unique_ptr<ICameraDriver> driver = nullptr);
    ~CCamera() override;

    // A camera over the GStreamer driver (LumenoCamera.h).
    static std::unique_ptr<CCamera> Create();

    void ListDevices() override;
    int GetDeviceCount() const override;
    void GetDeviceNames(CStringArray& names) const override;
    int SelectDevice(const CString& name) override;
    CString GetSelectedDevice() const override;
    void SetPreviewWindow(CWnd* window) override;
    int Open() override;
    void Stop() override;
    void Close() override;
    // Written to a temporary file beside the target and renamed, so that a
    // failed still leaves no partial file.
    int SaveStill(const CString& path) override;

    ICameraDriver* GetDriver() const { return m_pDriver.get(); }

private:
    std::unique_ptr<ICameraDriver> m_pDriver;
    // The frame of the last still, kept so that the next one fills the same
    // pixels (a new 1.2 MB buffer a still costs its page faults each time).
    CameraFrame m_Still;
};
