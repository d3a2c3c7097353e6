// The camera driver over GStreamer. Its devices are the video sources the
// device monitor finds ("Video/Source"), each under a unique display name;
// with the environment variable VL_CAMERA_TEST_SOURCE set to a source
// element's description (for example "videotestsrc is-live=true") one more
// device, "Test Camera", plays that source, so tests and machines without
// a camera can take photos. Opening builds
//
//   source ! tee ! queue ! convert ! scale ! 640x480 ! "Video Preview Renderer"
//              tee ! queue ! convert ! still size ! "Still Image Filter"
//
// (the still size is 2592 x 1944 when the source offers it, else the
// source's own) and plays it. Preview frames arrive on GStreamer's
// streaming thread and are painted on the user-interface thread into the
// preview window (a picture static) by the preview fitting; GetFrame gives
// the newest still-branch frame, waiting up to 2000 ms for a first one.
#pragma once

#include "CameraDriver.h"

#include <cstdint>
#include <memory>

class LumenoCamera : public ICameraDriver {
public:
    // The name of the device that plays VL_CAMERA_TEST_SOURCE.
    static constexpr const wchar_t* kTestDeviceName = L"Test Camera";
    static constexpr const char* kTestSourceVariable = "VL_CAMERA_TEST_SOURCE";
    static constexpr int kCaptureWidth = 640;
    static constexpr int kCaptureHeight = 480;
    static constexpr int kStillWidth = 2592;
    static constexpr int kStillHeight = 1944;
    // How long GetFrame waits for a first frame.
    static constexpr int kFirstFrameWaitMs = 2000;

    LumenoCamera();
    ~LumenoCamera() override;

    bool Open() override;
    bool Close() override;
    bool ListDevices() override;
    bool Run() override;
    bool Stop() override;
    bool GetFrame(CameraFrame& frame) override;
    // The still is the newest frame (CCamera writes it): false here.
    bool SaveStill(const CString& path) override;

    // Frames the source produced and preview frames delivered since opening
    // (the difference less those in flight were dropped).
    std::uint64_t FramesProduced() const;
    std::uint64_t FramesDelivered() const;
    // Preview frames painted into the preview window since opening.
    std::uint64_t FramesPainted() const;
    // The size the still branch delivers (0 x 0 before opening).
    int StillWidth() const;
    int StillHeight() const;

    struct State;

private:
    bool Build();
    void Release();

    std::shared_ptr<State> m_pState;
};
