// Minimal total-station driver until the total-station driver subsystem is
// built: the target heights and target indices that the program settings
// file keeps, and the settings hand-over that saves "Settings.xml".
#pragma once

#include "SettingsKeptSection.h"

class T2 {
public:
    T2() = default;
    virtual ~T2() = default;

    double GetPrismHeight() const { return m_PrismHeight; }
    double GetReflectorlessHeight() const { return m_ReflectorlessHeight; }
    double GetTemporaryHeight() const { return m_TemporaryHeight; }
    void SetPrismHeight(double height) { m_PrismHeight = height; }
    void SetReflectorlessHeight(double height) { m_ReflectorlessHeight = height; }
    void SetTemporaryHeight(double height) { m_TemporaryHeight = height; }

    int GetForesightIndex() const { return m_ForesightIndex; }
    int GetBacksightIndex() const { return m_BacksightIndex; }
    void SetForesightIndex(int index) { m_ForesightIndex = index; }
    void SetBacksightIndex(int index) { m_BacksightIndex = index; }

    // Hands the driver's settings over to the settings store and saves
    // "Settings.xml" (the store of the application object).
    void StoreSettings();

    // ---- "Settings.xml" sections of the driver (T2SettingsXml.cpp) --------
    // Until the driver's profile lists and multi-set settings are built, each
    // section is kept as read and written back unchanged.
    void ReadTSProfilesXml(TiXmlElement* section);
    void ReadDistoProfilesXml(TiXmlElement* section);
    void ReadMultiSetSettings(TiXmlElement* section);
    int WriteTSProfilesXml(TiXmlElement* root);
    int WriteDistoProfilesXml(TiXmlElement* root);
    void WriteMultiSetSettings(TiXmlElement* root);
    // 1: selected profile to the active one; 0: active profile back to the
    // list. Nothing to copy while there is no profile list.
    void ApplySelectedProfile(int toActive);

private:
    CSettingsKeptSection m_TSProfilesSection;
    CSettingsKeptSection m_DistoProfilesSection;
    CSettingsKeptSection m_MultiSetSection;
    // ------------------------------------------------------------------------

    double m_PrismHeight = 0.0;
    double m_ReflectorlessHeight = 0.0;
    double m_TemporaryHeight = 0.0;
    int m_ForesightIndex = 0;
    int m_BacksightIndex = 0;
};
