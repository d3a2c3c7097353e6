// The capture device the note dialog takes a point's photo with, as the
// point dialogs use it: the devices there are, the one chosen, a preview on
// a window and a still saved as a JPEG file. The program makes one for each
// note dialog (CPointsServices::CreateCamera); without one the dialog offers
// no camera.
#pragma once

#include "WinCollections.h"
#include "WinString.h"

class CWnd;

class CPointCamera {
public:
    CPointCamera() = default;
    CPointCamera(const CPointCamera&) = delete;
    CPointCamera& operator=(const CPointCamera&) = delete;
    virtual ~CPointCamera() = default;

    // Enumerates the capture devices.
    virtual void ListDevices() = 0;
    // Their number (0 before ListDevices or without a device).
    virtual int GetDeviceCount() const = 0;
    virtual void GetDeviceNames(CStringArray& names) const = 0;
    // Nonzero when the device is one of those listed (it is then used).
    virtual int SelectDevice(const CString& name) = 0;
    virtual CString GetSelectedDevice() const = 0;

    virtual void SetPreviewWindow(CWnd* window) = 0;
    // Starts the preview on the preview window: 1 with a selected device.
    virtual int Open() = 0;
    virtual void Stop() = 0;
    virtual void Close() = 0;

    // Saves a still to the file (a device path) as JPEG; 1 when written.
    virtual int SaveStill(const CString& path) = 0;
};
