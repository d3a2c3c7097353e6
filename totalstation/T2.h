// Minimal total-station driver until the total-station driver subsystem is
// built: the target heights and target indices that the program settings
// file keeps, the settings hand-over that saves "Settings.xml", the model
// data read from the base resource library, and the connection services the
// application uses (connect, reconnect, retry, the active profile and model,
// the current reading, the main port and the distance notify window). No
// link code exists yet: Connect and Reconnect fail.
#pragma once

#include "SettingsKeptSection.h"
#include "WinString.h"

#include <memory>
#include <string>

namespace vl::res {
class ResourceLibrary;
}
class COrientate;
class CGPSSerial;
class Pnt;
struct Shot;
class CProgressWnd;
class CWnd;

// One reading of the instrument: two values (the first is the distance), a
// kind and the reading as text.
struct InstrumentReading {
    double m_Value1 = 0.0;
    double m_Value2 = 0.0;
    int m_Kind = 0;
    CString m_Text;
};

class T2 {
public:
    T2();
    virtual ~T2();
    T2(const T2&) = delete;
    T2& operator=(const T2&) = delete;

    double GetPrismHeight() const { return m_PrismHeight; }
    double GetReflectorlessHeight() const { return m_ReflectorlessHeight; }
    double GetTemporaryHeight() const { return m_TemporaryHeight; }
    void SetPrismHeight(double height) { m_PrismHeight = height; }
    void SetReflectorlessHeight(double height) { m_ReflectorlessHeight = height; }
    void SetTemporaryHeight(double height) { m_TemporaryHeight = height; }

    // Height of a kind: 4 is the instrument height (metres) that the point
    // computation uses; other kinds are kept as given.
    void SetTargetHeight(double metres, int kind);
    double GetTargetHeight(int kind) const;
    // The point an observation reaches from the orientation's station: the
    // azimuth is the backsight azimuth plus the horizontal reading less the
    // backsight circle reading; the horizontal distance is the slope
    // distance times the sine of the zenith angle; the elevation grows by
    // the instrument height less the target height plus the slope distance
    // times the cosine of the zenith angle (lengths in the project unit,
    // instrumentHeight included). 0 with the point unset when the station
    // is not set. (Least form until the driver's point computation, with
    // scale and refraction, is built.)
    int ComputeObservedPoint(const Shot& shot, const COrientate& orientation, double instrumentHeight,
                             Pnt* point) const;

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
    // a progress window or null. Without a link there is nothing to close.
    virtual void Disconnect(CProgressWnd* progress);
    // 1 while the instrument link is up.
    virtual int IsConnected() { return m_Connected; }

    // ---- Connection services ----
    // Connects the instrument of the active profile (progress window or
    // null); 1 when connected. Without link code it fails (0).
    virtual int Connect(CProgressWnd* progress, int flag);
    // Waits the profile's delay and runs the connect sequence again after the
    // device resumed; 1 when connected. Without link code it fails (0).
    virtual int Reconnect(CProgressWnd* progress, LPCTSTR text);
    // Copies the model record of the id into the driver (1: the demo model).
    void SelectModel(int modelId, int flag);
    // The driver's retry member (1: the user asked to try again).
    void SetRetry(int retry) { m_Retry = retry; }
    int GetRetry() const { return m_Retry; }
    // The active profile: its name, its model id (make code in the high 16
    // bits) and whether the model is a laser distance meter. Until the
    // profile lists are built, the profile is what SetActiveProfile gave.
    void SetActiveProfile(LPCTSTR name, int modelId, LPCTSTR modelName, int disto);
    CString GetActiveProfileName() const { return m_ActiveProfileName; }
    int GetModelId() const { return m_ModelId; }
    // The model's name for an id; empty for an id the driver does not know.
    CString GetModelName(int modelId) const;
    int IsDistoProfileActive() const { return m_DistoProfile; }
    // A copy of the current reading.
    InstrumentReading GetCurrentReading() const { return m_Reading; }
    void SetCurrentReading(const InstrumentReading& reading) { m_Reading = reading; }
    // The driver's main port, made on first use.
    CGPSSerial* GetPort();
    // The window told when a laser distance meter delivered a distance.
    void SetDistoNotifyWindow(CWnd* window) { m_pDistoNotifyWnd = window; }
    CWnd* GetDistoNotifyWindow() const { return m_pDistoNotifyWnd; }
    // ---- end of the connection services ----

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
    std::unique_ptr<CGPSSerial> m_pPort;
    CWnd* m_pDistoNotifyWnd = nullptr;
    InstrumentReading m_Reading;
    CString m_ActiveProfileName;
    CString m_ModelName;
    int m_ModelId = 0;
    int m_DistoProfile = 0;
    int m_Retry = 0;

protected:
    // The link state; a driver that connects sets it.
    int m_Connected = 0;

private:
    double m_PrismHeight = 0.0;
    double m_ReflectorlessHeight = 0.0;
    double m_TemporaryHeight = 0.0;
    double m_InstrumentHeight = 0.0;   // kind 4, metres
    int m_ForesightIndex = 0;
    int m_BacksightIndex = 0;
};
