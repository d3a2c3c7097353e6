// A camera driver for tests: the devices a test names (each listing adds
// them again under unique names), an open that answers as told, and the
// frames a test gives (or none, when the driver writes the still itself).
#pragma once

#include "CameraDriver.h"

#include <optional>
#include <vector>

class FakeCameraDriver : public ICameraDriver {
public:
    FakeCameraDriver() : ICameraDriver(L"Fake") {}

    std::vector<CString> Devices;
    bool OpenWorks = true;
    std::optional<CameraFrame> Frame;
    int Opens = 0, Closes = 0, Builds = 0, DriverStills = 0;

    bool Open() override
    {
        ++Opens;
        if (IsOpened())
            return true;
        if (!OpenWorks || GetDeviceName().IsEmpty())
            return false;
        ++Builds;
        m_Opened = true;
        return Run();
    }
    bool Close() override
    {
        ++Closes;
        Stop();
        m_Opened = false;
        return true;
    }
    bool ListDevices() override
    {
        ClearDevices();
        for (const CString& name : Devices)
            AddDevice(UniqueName(name));
        return true;
    }
    bool Run() override
    {
        m_Running = true;
        return true;
    }
    bool Stop() override
    {
        m_Running = false;
        return true;
    }
    bool GetFrame(CameraFrame& frame) override
    {
        if (!Frame)
            return false;
        frame = *Frame;
        return true;
    }
    bool SaveStill(const CString&) override
    {
        ++DriverStills;
        return false;
    }
};
