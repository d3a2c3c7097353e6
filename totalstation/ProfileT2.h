// Instrument profiles: the user's named set-up of one instrument (model,
// connection, prism offsets, EDM limits, tolerances, search window, radio,
// level settings, target-aim preferences).
#pragma once

#include "InstrumentModel.h"
#include "PortSettings.h"
#include "Radio.h"

#include <memory>

// The search settings of a profile.
struct SearchWindow {
    int Mode = 0;
    double RangeHorz = 30.0;
    double RangeVert = 30.0;
    double CenterHorz = 0.0;
    double CenterVert = 90.0;
    int Auto = 0;
};

class CProfileBase {
public:
    CProfileBase() { InitBase(); }
    virtual ~CProfileBase() = default;

    // Port setting 0 or 1; null for any other index.
    PortSettings* GetPortSetting(int index)
    {
        return index == 0 || index == 1 ? &m_Ports[index] : nullptr;
    }
    bool IsValid() const { return Model != kNoModelId; }

    CString Description;
    std::uint32_t Model = kNoModelId;

protected:
    void InitBase()
    {
        Description.Empty();
        Model = kNoModelId;
        m_Ports[0].SetDefaults();
        m_Ports[1].SetDefaults();
    }
    PortSettings m_Ports[2];
};

class CProfileT2 : public CProfileBase {
public:
    CProfileT2() = default;

    SearchWindow* GetSearch() { return &Search; }
    CRadio* GetRadio() { return &Radio; }
    void MarkDemo() { Model = kDemoModelId; }

    double PrismOffsetFS = 0.0;
    double PrismOffsetBS = 0.0;
    double PrismOffsetRF = 0.0;
    int PrismOffsetApply = 1;
    double TargetHeightTemp = 0.0;
    int EdmModeIndex = 0;
    int EdmTimeout = -1;
    double EdmMin = 0.0;
    double EdmMax = 10000.0;
    double EdmDistStdDev = 0.01;
    double HorzAngle = 30.0;
    double VertAngle = 30.0;
    double Distance = 0.01;
    double MultiSetHorzAngle = 30.0;
    double MultiSetVertAngle = 30.0;
    double MultiSetDistance = 0.01;
    SearchWindow Search;
    CRadio Radio;
    int EGLLevel = 3;
    int UserAtInstrument = 1;
    int LevelSecDiv = 30;
    double LevelTolerance = 6.0;
    int CheckLevel = 0;
    int CurrentForesightIndex = 0;
    int CurrentBacksightIndex = 0;
    int UserAtrState = 0;
    int UserLockState = 0;
};

class CProfileDisto : public CProfileBase {
public:
    int ConnType = 0;
};
