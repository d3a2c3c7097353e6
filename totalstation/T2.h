// Minimal total-station driver until the total-station driver subsystem is
// built: the target heights and target indices that the program settings
// file keeps, the settings hand-over that saves "Settings.xml", the model
// data read from the base resource library and the link's disconnect.
#pragma once

#include "SettingsKeptSection.h"

#include <string>

namespace vl::res {
class ResourceLibrary;
}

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

    // Reads the model data ("BINARY" resource 3118) of the base resource
    // library into the driver's byte table; 0 when the resource is missing.
    int LoadResourceData(const vl::res::ResourceLibrary* library);
    // The model data read by LoadResourceData (empty before).
    const std::string& GetResourceData() const { return m_ResourceData; }
    // Closes the instrument link and ends the driver's threads; progress:
    // a progress window or 0. Without a link there is nothing to close.
    virtual void Disconnect(int progress);
    // 1 while the instrument link is up.
    virtual int IsConnected() { return m_Connected; }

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

    std::string m_ResourceData;
    int m_Connected = 0;
    double m_PrismHeight = 0.0;
    double m_ReflectorlessHeight = 0.0;
    double m_TemporaryHeight = 0.0;
    int m_ForesightIndex = 0;
    int m_BacksightIndex = 0;
};
