// The driver object: construction, the objects it owns, the working model
// record, the last error, the lock state, target heights and kinds, and the
// driver's progress windows.
#include "T2.h"

#include "GPSSerial.h"
#include "LinkClock.h"
#include "ProgressWnd.h"
#include "T2Host.h"
#include "WinSync.h"

#include <cstring>

T2::T2()
{
    m_WorkingProfile = std::make_unique<CProfileT2>();
    m_WorkingProfile->GetRadio()->SetDriver(this);
    m_WorkingLaserProfile = std::make_unique<CProfileDisto>();
    m_RadioPs236 = std::make_unique<CRadio_PS236EXT>();
    m_RadioCtr16 = std::make_unique<CRadio_CTR16Cap>();
    m_RadioLongRange = std::make_unique<CRadio_LeicaLRBT>();
    m_hResponse = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_hAbort = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_pClock = vl::links::RealClock();
    m_pPortClock = m_pClock;
    Model = InstrumentModelRecord{};
    Laser = LaserDeviceRecord{};
    // The instrument state words start as a driver reset leaves them.
    CompensatorOn = 1;
    LevelReadingOk = 1;
}

T2::~T2()
{
    // The application disconnects before it ends; a driver deleted while
    // connected still stops its threads before its members go.
    if (m_hReceiveThread || m_hStatusThread || Port || SecondPort)
        StopThreads(1);
    HideProgress();
    if (m_ProgressCancel)
        m_ProgressCancel->DestroyWindow();
    if (m_ProgressPlain)
        m_ProgressPlain->DestroyWindow();
    CloseHandle(m_hResponse);
    CloseHandle(m_hAbort);
}

void T2::AttachScanDriver(std::unique_ptr<T2ScanLink> driver)
{
    // Attached once, on the user-interface thread; the receive and status
    // threads read the pointer.
    m_ScanLink.store(driver.get());
    m_ScanDriver = std::move(driver);
    // A scan's progress is polled by the status thread: one is started for
    // a connected instrument that has none.
    if (m_hReceiveThread)
        StartStatusThread();
}

CGPSSerial* T2::GetPort()
{
    if (!Port) {
        Port = std::make_unique<CGPSSerial>();
        Port->SetClock(m_pPortClock);
    }
    return Port.get();
}

CGPSSerial* T2::GetSecondPort()
{
    if (!SecondPort) {
        SecondPort = std::make_unique<CGPSSerial>();
        SecondPort->SetClock(m_pPortClock);
    }
    return SecondPort.get();
}

void T2::SetClock(vl::links::LinkClock* clock)
{
    m_pClock = clock ? clock : vl::links::RealClock();
}

void T2::SetPortClock(vl::links::LinkClock* clock)
{
    m_pPortClock = clock ? clock : vl::links::RealClock();
    if (Port)
        Port->SetClock(m_pPortClock);
    if (SecondPort)
        SecondPort->SetClock(m_pPortClock);
}

CProfileBase* T2::GetActiveProfile()
{
    constexpr int kLayoutMode = 256;
    if (GetT2Host()->GetInstrumentMode() == kLayoutMode && m_WorkingLaserProfile->Model != kNoModelId)
        return m_WorkingLaserProfile.get();
    return m_WorkingProfile.get();
}

PortSettings* T2::GetActivePortSetting(int index)
{
    CProfileBase* profile = GetActiveProfile();
    return profile ? profile->GetPortSetting(index) : nullptr;
}

CString T2::GetActiveProfileName()
{
    CProfileBase* profile = GetActiveProfile();
    return profile ? profile->Description : CString();
}

CRadio* T2::GetRadio()
{
    return m_WorkingProfile->GetRadio();
}

void T2::ActivateRecord(int laser)
{
    if (laser == 0) {
        CopyRow(ModelIndex, Model);
        Laser = LaserDeviceRecord{};
        Laser.ModelId = kNoModelId;
    } else {
        CopyRow(LaserIndex, Laser);
        Model.ModelId = kNoModelId;
    }
}

int T2::GetLastError(int* aux) const
{
    if (aux)
        *aux = LastErrorAux.load();
    return LastError.load();
}

void T2::SetLastError(int code, int aux)
{
    LastError = code;
    LastErrorAux = aux;
}

void T2::SetLockState(int state)
{
    if (LockState.load() == 0 && state == 1 && MapTrackingPending.exchange(0) == 1)
        GetT2Host()->PostSetTrackMapOn();
    LockState = state;
}

void T2::SetJogSpeed(double hz, double v)
{
    JogSpeedHz = hz;
    JogSpeedV = v;
}

void T2::SetTargetKind(int kind)
{
    if (m_TargetKind != 3)
        m_PreviousTargetKind = m_TargetKind;
    m_TargetKind = kind;
}

int T2::WantsLongRangeReconnect()
{
    return m_LongRangeReconnect == 1 || GetT2Host()->GetLongRangeReconnect() ? 1 : 0;
}

InstrumentReading T2::GetCurrentReading() const
{
    std::lock_guard<std::mutex> lock(m_ReadingLock);
    return Reading;
}

void T2::SetCurrentReading(const InstrumentReading& reading)
{
    std::lock_guard<std::mutex> lock(m_ReadingLock);
    Reading = reading;
}

CProgressWnd* T2::ShowProgress(int withCancel, int range, const CString& title, const CString& text)
{
    std::unique_ptr<CProgressWnd>& window = withCancel == 1 ? m_ProgressCancel : m_ProgressPlain;
    if (!window) {
        window = std::make_unique<CProgressWnd>();
        if (!window->Create(GetT2Host()->GetMainWindow(), static_cast<LPCTSTR>(title), FALSE,
                            withCancel == 1 ? TRUE : FALSE)) {
            window.reset();
            return nullptr;
        }
    }
    window->SetTitle(static_cast<LPCTSTR>(title));
    window->Clear();
    window->SetPos(0);
    window->SetRange(0, range, 1);
    window->SetText(static_cast<LPCTSTR>(text));
    window->PeekAndPump();
    window->Show();
    return window.get();
}

void T2::HideProgress()
{
    if (m_ProgressCancel)
        m_ProgressCancel->Hide();
    if (m_ProgressPlain)
        m_ProgressPlain->Hide();
}

int T2::IsConnected()
{
    return LinkUp.load() == 1 ? 1 : 0;
}

int T2::IsLevelAvailable()
{
    // The three models that report their compensator in the instrument
    // settings answer from those once the settings operations read them;
    // until then every model answers by its tilt-reading command.
    return Model.ModelId != kNoModelId && Model.LevelReadCommand.Length != 0 ? 1 : 0;
}
