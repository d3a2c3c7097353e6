// Instrument profiles: the user's named set-up of one instrument (model,
// connection, prism offsets, EDM limits, tolerances, search window, radio,
// level settings, target-aim preferences), kept in "Settings.xml" under
// "TS_Profiles" (total stations) and "Disto_Profiles" (laser devices).
#pragma once

#include "InstrumentModel.h"
#include "PortSettings.h"
#include "Radio.h"
#include "SettingsKeptSection.h"
#include "TargetHeightPresets.h"

#include <functional>

class TiXmlElement;

// The search settings of a profile.
struct SearchWindow {
    int Mode = 0;
    double RangeHorz = 30.0;
    double RangeVert = 30.0;
    double CenterHorz = 0.0;
    double CenterVert = 90.0;
    int Auto = 0;

    bool operator==(const SearchWindow&) const = default;
};

// Longest profile name kept (characters); longer names are cut.
inline constexpr int kProfileNameMax = 149;

class CProfileBase {
public:
    CProfileBase() { CProfileBase::Init(); }
    virtual ~CProfileBase() = default;

    // Clears the name and model and sets every default.
    virtual void Init();
    // Back to the defaults of the class, then the model defaults.
    virtual void Reset();
    // Model-dependent defaults; nothing in the base.
    virtual void ApplyModelDefaults(int final) { (void)final; }
    // Reads the profile from its "Profile" element; a missing element or
    // value leaves the default.
    virtual void Read(const TiXmlElement* element);
    // Appends <Profile Index="index"> with the profile to the parent.
    virtual void Write(TiXmlElement* parent, int index) const;

    // Port setting 0 or 1; null for any other index.
    PortSettings* GetPortSetting(int index) { return index == 0 || index == 1 ? &m_Ports[index] : nullptr; }
    const PortSettings* GetPortSetting(int index) const
    {
        return index == 0 || index == 1 ? &m_Ports[index] : nullptr;
    }
    CTH_Data* GetTargetHeightPresets() { return &TargetHeightPresets; }
    bool IsValid() const { return Model != kNoModelId; }
    // Stores a name, cut to kProfileNameMax characters.
    void SetDescription(const CString& name);

    CString Description;
    std::uint32_t Model = kNoModelId;
    CTH_Data TargetHeightPresets;

protected:
    // The shared part of Read and Write (through "LayoutLocatorTargetHeight").
    void ReadBase(const TiXmlElement* element);
    TiXmlElement* WriteBase(TiXmlElement* parent, int index) const;

    PortSettings m_Ports[2];
};

class CProfileT2 : public CProfileBase {
public:
    CProfileT2() { CProfileT2::Init(); }

    void Init() override;
    void ApplyModelDefaults(int final) override;
    void Read(const TiXmlElement* element) override;
    void Write(TiXmlElement* parent, int index) const override;

    // The copy between the lists and the working copy: every field except
    // EdmModeIndex, which the working copy keeps.
    void CopyKeepingEdmMode(const CProfileT2& other);

    SearchWindow* GetSearch() { return &Search; }
    CRadio* GetRadio() { return &Radio; }
    void MarkDemo() { Model = kDemoModelId; }

    // 20, 30 or 60; any other value is kept and read as 30.
    int GetLevelSecDiv() const;
    void SetLevelSecDiv(int value);
    // Above 1 up to 6, or 0; any other value is 6. Two models always answer 3.333333.
    double GetLevelTolerance() const;
    void SetLevelTolerance(double value);
    int GetCheckLevel() const { return CheckLevel; }
    void SetCheckLevel(int value) { CheckLevel = value; }
    int GetCurrentForesightIndex() const { return CurrentForesightIndex; }
    void SetCurrentForesightIndex(int value) { CurrentForesightIndex = value; }
    int GetCurrentBacksightIndex() const { return CurrentBacksightIndex; }
    void SetCurrentBacksightIndex(int value) { CurrentBacksightIndex = value; }

    // Whether the driver's long-range radio is available; the driver sets
    // it (without one, no profile defaults to the long-range radio).
    static std::function<bool()> LongRangeRadioAvailable;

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
    // The model of the automatic pole, stored with each profile; the driver
    // fills it before saving and takes it after loading.
    int AutoPoleModel = 0;
    // The distance offset dialog's reference: 1 offsets as seen from the
    // instrument, 0 as seen from the target.
    int DistOffsetReference = 1;
};

class CProfileDisto : public CProfileBase {
public:
    CProfileDisto() { CProfileDisto::Init(); }

    void Init() override;
    void Read(const TiXmlElement* element) override;
    void Write(TiXmlElement* parent, int index) const override;

    int GetConnType() const { return ConnType; }
    void SetConnType(int value) { ConnType = value; }
    CWifiNetworkInfo* GetWifiNetwork() { return &WifiNetwork; }

    CWifiNetworkInfo WifiNetwork;
    int ConnType = 0;
};
