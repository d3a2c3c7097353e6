// The GNSS driver's and manager's services, answered by the application: its
// wait dialog, the main frame's instrument and observation bars, the
// settings file, the Bluetooth device search, and the screens above the
// manager (the command dialogs its dialog host holds, the task menu, the
// profile pages, the level dialog, the localisation's next step).
#include "AutomapFile.h"
#include "BTDeviceCollection.h"
#include "G2.h"
#include "G2DialogHost.h"
#include "G2TaskMenu.h"
#include "GPSDlgLevel.h"
#include "GPSProfilePages.h"
#include "GPSSerial.h"
#include "GnssServices.h"
#include "InstProfDlg.h"
#include "MainFrm.h"
#include "MessageBox.h"
#include "ObservationToolbar.h"
#include "PortSettings.h"
#include "ServiceAdapters.h"
#include "SettingsXML.h"
#include "StakeBar.h"
#include "SurveyUtility.h"
#include "TransformWorkflows.h"
#include "VLBaseDoc.h"
#include "T2DialogBar.h"
#include "Transform.h"
#include "UiThread.h"
#include "VeltranoApp.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Finds the instrument bar through the application and the main frame, and gives null as soon as
// one of them is absent. The callers test the result before using it.
CT2DialogBar* InstrumentBar()
{
    CVeltranoApp* app = GetVeltranoApp();
    CMainFrame* frame = app ? app->FindMainFrame() : nullptr;
    return frame ? frame->GetT2Bar() : nullptr;
}

// Forwards each request to the object that has the screen or setting: the application, a bar of
// the main frame, the dialog host of the given manager, or profile pages built for one call. The
// class keeps no state, so a frame or bar that is missing at the moment of the call is simply not
// found. Void calls then do nothing, while calls with a result return a fixed fallback.
class CAppGnssServices : public CGnssServices {
public:
    void BeginWaitOperation() override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->BeginWaitOperation();
    }
    int RunWaitDialog(LPCTSTR title, LPCTSTR status, int cancelAllowed) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->RunWaitDialog(title, status, cancelAllowed) : 0;
    }
    void SetWaitStatus(LPCTSTR text) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->SetWaitStatus(text);
    }
    void SetWaitError(LPCTSTR text) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->SetWaitError(text);
    }
    void SetWaitResult(LPCTSTR text) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->SetWaitResult(text);
    }
    void EndWaitWithError(LPCTSTR text) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->EndWaitWithError(text);
    }
    void PostInstrumentBarRefresh() override
    {
        CT2DialogBar* bar = InstrumentBar();
        // The message is posted, so the caller goes on without waiting for the bar. The handle
        // test skips a bar object that has no window.
        if (bar && bar->GetSafeHwnd())
            bar->PostMessage(WM_MOVE, 0, 0);
    }
    int GetMeasureMode() override
    {
        CT2DialogBar* bar = InstrumentBar();
        return bar ? bar->GetMeasureMode() : 0;
    }
    void InitInstrumentBar() override
    {
        if (CT2DialogBar* bar = InstrumentBar())
            bar->InitForInstrument(nullptr);
    }
    void PostGnssStatus(LPCTSTR title, LPCTSTR text, int openCoordinateSystem, int openCorrectionLink) override
    {
        if (CT2DialogBar* bar = InstrumentBar())
            bar->PostGnssStatus(title, text, openCoordinateSystem, openCorrectionLink);
    }
    // The fix and the flag are ignored here: the bar only gets the refresh message, which carries
    // no data.
    void ShowInstrumentGnssData(const G2Data&, int) override { PostInstrumentBarRefresh(); }
    // The bar writes its pages under its own lock and posts its update.
    void ShowObservationGnssData(const G2Data& data, int newFix, int newState) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CMainFrame* frame = app ? app->FindMainFrame() : nullptr;
        if (CObservationToolbar* bar = frame ? frame->GetObservationBar() : nullptr)
            bar->ShowGnssData(data, newFix, newState);
    }
    // Receiver thread: the stake bar copies the fix into its own message.
    void OnStakeGnssPosition(const G2Data& data) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CMainFrame* frame = app ? app->FindMainFrame() : nullptr;
        CStakeBar* bar = frame ? frame->GetStakeBar() : nullptr;
        if (bar && bar->IsReady())
            bar->OnGnssPosition(data);
    }
    StakeBarBase* GetStakeBar() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CMainFrame* frame = app ? app->FindMainFrame() : nullptr;
        CStakeBar* bar = frame ? frame->GetStakeBar() : nullptr;
        return bar && bar->IsReady() ? bar : nullptr;
    }
    int ShowPickPointBar(int on, LPCTSTR prompt, void (*callback)(CgPoint*)) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CMainFrame* frame = app ? app->FindMainFrame() : nullptr;
        if (!frame)
            return 0;
        frame->ShowPickPointBar(on, prompt, callback);
        // 1 says only that the frame was given the request, for switching off as well as on; it
        // does not say that a point was picked.
        return 1;
    }
    void RunInstrumentDialog() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CInstProfDlg dialog(app ? app->FindMainFrame() : nullptr);
        dialog.DoModal();
    }
    void SwitchToTotalStation() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (!app)
            return;
        // The type is set first, so that the dialog object is built and connects with type 2 in
        // force. The dialog is not run with DoModal here; it only serves ConnectInstrument.
        app->SetInstrumentType(2);
        CInstProfDlg dialog(app->FindMainFrame());
        dialog.ConnectInstrument(app->FindMainFrame(), 1);
    }
    void ShowObservationBar(int on) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (CMainFrame* frame = app ? app->FindMainFrame() : nullptr)
            frame->ShowObservationToolbar(on);
    }
    int GetAutoReconnect() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->m_AutoReconnect : 0;
    }
    int GetViewDebug() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetViewDebug() : 0;
    }
    int IsAdminMode(int ask) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        // Without an application the answer is 1, unlike the 0 of the neighbouring queries, so
        // admin mode counts as on.
        return app ? app->IsAdminMode(ask) : 1;
    }
    int IsDtmExcludedFeature(const CString& description) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
        CEdFcfDoc* features = doc ? doc->GetFeatDoc() : nullptr;
        const FeatureControl* feature = features ? features->FindFeatNotDefault(description) : nullptr;
        // Only the exact value 1 excludes. A description for which no feature is found, or a
        // project without a feature document, gives 0.
        return feature && feature->m_nDtmExclude == 1 ? 1 : 0;
    }
    int GetControllerType() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CSurveyUtility* util = app ? app->GetUtil() : nullptr;
        return util ? util->GetControllerKind() : 0;
    }
    int GetVariantFlag(int which) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (!app)
            return 0;
        // 0 selects the dual instrument mode and any other number the switch permission, so 1 and
        // 7 get the same answer.
        return which == 0 ? app->m_DualInstrumentMode : app->m_GnssSwitchAllowed;
    }
    void SetObservationInstrumentMode(int mode) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CMainFrame* frame = app ? app->FindMainFrame() : nullptr;
        if (CObservationToolbar* bar = frame ? frame->GetObservationBar() : nullptr)
            bar->SetInstrumentMode(mode);
    }
    // The box runs on the user-interface thread; a thread that asks waits
    // for the answer, or gives up (and the box is not shown) when it is
    // stopped before the box opens.
    int AskYesNo(LPCTSTR text, const std::function<bool()>& stopped) override
    {
        // Copied into a CString because the posted function may run after this call has returned,
        // when the caller's text may be gone. A null text becomes an empty question.
        const CString question = text ? text : L"";
        // On the user-interface thread the box must open directly: waiting below for a posted
        // function would block the very thread that has to run it.
        if (vl::ui::IsUiThread())
            return AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) == IDYES ? 1 : 0;
        struct Answer {
            std::mutex lock;
            std::condition_variable done;
            int result = -1;
            bool answered = false, abandoned = false;
        };
        // Shared ownership keeps the lock, the flags and the result alive for whichever side
        // finishes last. A caller that gives up returns while the posted function still holds its
        // own reference.
        auto answer = std::make_shared<Answer>();
        const bool posted = vl::ui::PostToUiThread([answer, question] {
            {
                // The lock is released again before the box opens. Held across the modal box, it
                // would keep the waiting thread from coming out of wait_for and testing stopped.
                std::lock_guard<std::mutex> guard(answer->lock);
                if (answer->abandoned)
                    return;
            }
            const int result = AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) == IDYES ? 1 : 0;
            {
                std::lock_guard<std::mutex> guard(answer->lock);
                answer->result = result;
                answer->answered = true;
            }
            answer->done.notify_all();
        });
        // If the function could not be posted, nobody would ever set answered, so the wait must
        // not begin. -1 means no answer, as opposed to 0 for No.
        if (!posted)
            return -1;
        std::unique_lock<std::mutex> lock(answer->lock);
        // The loop tests answered again after each wake-up, so a spurious wake or a timeout is not
        // taken for an answer. It also covers an answer given before the wait began.
        while (!answer->answered) {
            if (stopped && stopped()) {
                // Set under the lock, so the posted function either sees it and shows nothing, or
                // has already passed its test. In the second case the box stays open, -1 is
                // returned here, and the later answer goes into the shared object without being
                // read.
                answer->abandoned = true;
                return -1;
            }
            // A stop request does not signal this condition variable, hence the wait in slices: if
            // stopped turns true 30 ms into a slice, it is noticed about 70 ms later.
            answer->done.wait_for(lock, std::chrono::milliseconds(100));
        }
        return answer->result;
    }
    void ContinueGnssReferencePoint() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (CTransform* transform = app ? app->GetTransform() : nullptr)
            CTransformWorkflows::Of(*transform).RunReferencePointWorkflow();
    }
    int RunMeasuringDialog(G2& manager, int mode) override
    {
        return CG2DialogHost::Of(manager).RunMeasuringDialog(mode);
    }
    INT_PTR RunOffsetDialog(G2& manager) override { return CG2DialogHost::Of(manager).RunOffsetDialog(); }
    void ShowTiltOffsetDialog(G2& manager, int create) override
    {
        CG2DialogHost::Of(manager).ShowTiltOffsetDialog(create);
    }
    int GiveTiltOffsetMeasurement(G2& manager, const G2DataStatistics& statistics, double antennaHeight) override
    {
        return CG2DialogHost::Of(manager).GiveTiltOffsetMeasurement(statistics, antennaHeight);
    }
    void OpenReferenceDialog(G2& manager, int mode) override { CG2DialogHost::Of(manager).OpenReferenceDialog(mode); }
    INT_PTR RunRawLoggingDialog(G2& manager) override { return CG2DialogHost::RunRawLoggingDialog(manager); }
    int ShowTaskMenu(G2& manager) override { return CG2TaskMenu(manager).Show(); }
    int EditCorrectionLink(CGPSConfig& config, int stopLinkFirst, CWnd* parent) override
    {
        return CGPSProfilePages(config).EditCorrectionLink(stopLinkFirst, parent);
    }
    int ShowConfigMenu(CGPSConfig& config, CWnd* parent) override
    {
        return CGPSProfilePages(config).ShowConfigMenu(parent);
    }
    // The leading :: picks the free function. Without it the name would mean this member, which
    // would call itself without end.
    int RunTiltLevelDialog(CWnd* parent) override { return ::RunTiltLevelDialog(parent); }
    int SaveSettings() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CSettingsXML* settings = app ? app->GetSettingsXML() : nullptr;
        return settings && settings->Save() == 1 ? 1 : 0;
    }
    int PickBluetoothDevice(CGPSSerial* port, CWnd* parent, PortSettings* settings) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CBTDevice* picked = nullptr;
        // The tests run from left to right, so the search starts only with an application, a port
        // and settings at hand. Both the result 1 and a non-null device are needed to go on.
        if (!app || !port || !settings || port->SearchBluetoothDevices(&picked, 5, nullptr, parent) != 1 || !picked)
            return 0;
        // From here the found device belongs to this function and is deleted on return.
        std::unique_ptr<CBTDevice> device(picked);
        CSettingsXML* store = app->GetSettingsXML();
        settings->SetBluetoothDevice(device.get(), store ? store->GetBTDeviceCollection() : nullptr);
        return 1;
    }
};

} // namespace

void InstallGnssServices()
{
    static CAppGnssServices services;
    GnssServices::Install(&services);
}
