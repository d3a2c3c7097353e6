// Minimal GNSS manager until the GNSS manager itself is built: the GNSS
// settings that the program settings file keeps, the GNSS configuration, the
// position converter and the correction-server list it holds, the driver
// factory, and the connection services the application uses. Connecting
// creates the driver of the active profile's receiver model through the
// factory; a driver handed over instead (SetDriver, not owned) is connected
// as it is.
#pragma once

#include "G2Base.h"
#include "G2CorrectionServerList.h"
#include "GnssServices.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "MagneticModel.h"
#include "Pnt.h"

class CWnd;
class G2Data;
class G2DataStatistics;

class G2 {
public:
    G2();
    virtual ~G2();
    G2(const G2&) = delete;
    G2& operator=(const G2&) = delete;

    // The manager the GNSS records ask for the leap seconds and the magnetic
    // model: the one constructed last and still alive, or null.
    static G2* GetActive();
    CMagneticModel* GetMagneticModel() { return &m_MagneticModel; }

    // Stops the running GNSS connection (driver shut-down, connection flags
    // cleared); the program's exit passes (0, 0).
    void Disconnect(int flag, int extra)
    {
        (void)flag;
        (void)extra;
        m_Connected = 0;
        if (m_OwnsDriver)
            DeleteDriver();
    }
    int IsConnected() const { return m_Connected; }

    // ---- Connection services ----
    // Connects the active profile through the current driver; 1 when
    // connected (0 without a driver).
    virtual int Connect()
    {
        if (m_pDriver && !m_OwnsDriver) {
            m_Connected = m_pDriver->Connect() == 1 ? 1 : 0;
            if (m_Connected)
                StartDepthSounder();
            return m_Connected;
        }
        DeleteDriver();
        m_Connected = CreateDriver(nullptr) == 1 ? 1 : 0;
        if (m_Connected)
            StartCorrections();
        GnssServices::Get().PostInstrumentBarRefresh();
        return m_Connected;
    }
    // The correction-link mode of a profile that takes corrections over the
    // controller's internet.
    static constexpr int kInternetCorrections = 4;
    // Least form of the correction-link page until the GNSS dialogs are
    // built: when the active profile takes corrections over the controller's
    // internet, the driver sets up the link (operation 2: the TCP client, or
    // the caster's source table) and connects to the caster (operation 6),
    // each behind the wait dialog. 1 when corrections flow; a link that
    // fails leaves the receiver connected.
    int StartCorrections();
    // With the active profile's sounder switched on, starts the driver's
    // echo sounder on the profile's link (8 data bits, 1 stop bit, no
    // parity); a sounder that does not start leaves the connection standing.
    // 1 when a sounder runs.
    int StartDepthSounder()
    {
        const CGPSConfig::SounderSettings& s = m_Config.m_ActiveSounder;
        if (!m_pDriver || s.Enabled != 1)
            return 0;
        return m_pDriver->StartProfileSounder(s);
    }
    // The current driver's link-alive flag; 0 without a driver.
    int IsReceiverOnline() const { return m_pDriver ? m_pDriver->IsLinkAlive() : 0; }
    // Runs the GNSS measuring command for the main frame's command id; on
    // success the measured point's id becomes the last measured point id.
    // 1 when a point was measured; without a receiver online nothing is
    // measured (0).
    virtual int ExecuteCommand(UINT commandId, int a, int b, CString* out)
    {
        (void)commandId;
        (void)a;
        (void)b;
        (void)out;
        return 0;
    }
    // The id of the point measured last (empty before the first).
    CString m_LastMeasuredPointId;
    // ---- end of the connection services ----

    CGPSConfig* GetConfig() { return &m_Config; }
    CGPSPosition* GetPosition() { return &m_Position; }
    G2CorrectionServerList* GetCorrectionServers() { return &m_CorrectionServers; }

    // ---- Driver factory (G2Factory.cpp) ----
    // Creates the driver of the active profile's receiver model and connects
    // it behind the wait dialog; 1 when a driver exists and connected. A
    // driver that exists already is deleted instead (result 0); on 0 no
    // driver remains.
    int CreateDriver(CWnd* parent);
    // Stops and deletes the driver the factory made (a handed-over one is
    // only forgotten).
    void DeleteDriver();
    // The driver the class table gives a model code (new, not connected),
    // or null when the table lists none.
    static G2Base* MakeDriver(unsigned model);
    // The driver of the running connection, or null.
    G2Base* GetDriver() const { return m_pDriver; }
    // Hands over a driver made elsewhere (not owned).
    void SetDriver(G2Base* driver)
    {
        if (m_OwnsDriver)
            DeleteDriver();
        m_pDriver = driver;
    }
    // The reader thread of the driver calls this after each commit. The
    // screens that show positions come with the GNSS manager; here the
    // receiver's online state is all that moves.
    virtual void OnPosition(const G2Data& snapshot, int newFix, int newState)
    {
        (void)snapshot;
        (void)newFix;
        (void)newState;
    }
    // ---- end of the driver factory ----

    // ---- Point store of a GNSS measurement (G2StorePoint.cpp) ----
    // Least form until the GNSS framework is built: gives the point the id
    // text when its own id is empty, finds the stored point, sets its
    // geodetic values from the statistics and writes the measurement's GNSS
    // block of raw records. The blocks, further words and the data record
    // are kept by callers but not used yet. 1 when the point was found.
    int StorePoint(Pnt& point, G2DataStatistics* statistics, int flag, G2Data* data, const int* blockA,
                   const int* blockB, const int* further, int a, int b, int c, int d, LPCTSTR id);
    // Display text of a solution-type bit (empty in this form).
    CString GetSolutionTypeText(int solutionType, int longForm) const
    {
        (void)solutionType;
        (void)longForm;
        return CString();
    }
    // ---- end of the point store ----

    // Settings kept in "Tessar.ini".
    int m_GPSOnPOZTagging = 1;
    int m_GPSLeapSecondValue = 18;
    int m_GPSPromptRawLogging = 0;
    int m_GPSSkipModemSetting = 1;
    int m_GPSAdvancedSettings = 1;
    int m_ShowGPSRefSetup = 1;
    int m_ShowGPSMeasureBtnDataAge = 0;

protected:
    int m_Connected = 0;
    G2Base* m_pDriver = nullptr;
    bool m_OwnsDriver = false;

private:
    CGPSConfig m_Config;
    CGPSPosition m_Position;
    G2CorrectionServerList m_CorrectionServers;
    CMagneticModel m_MagneticModel;
};
