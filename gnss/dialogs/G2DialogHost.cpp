// The GNSS manager's command dialogs and the fixes they are fed.
#include "G2DialogHost.h"

#include "G2.h"
#include "GPSDlgLogCtrl.h"
#include "GPSDlgLogCtrlCHC.h"
#include "GPSDlgRefAuto.h"
#include "GPSDlgRefKnown.h"
#include "GPSDlgTerminal.h"
#include "GPSDlgTiltOffset.h"
#include "GPSMeasureDlg.h"
#include "GPSOffsetDlg.h"

CG2DialogHost::CG2DialogHost(G2& manager) : m_Manager(manager) {}

CG2DialogHost::~CG2DialogHost()
{
    std::lock_guard<std::mutex> guard(m_MeasureDlgLock);
    m_pRefAutoDlg.reset();
    m_pRefKnownDlg.reset();
}

CG2DialogHost& CG2DialogHost::Of(G2& manager)
{
    if (CG2DialogHost* host = manager.FindFixSink<CG2DialogHost>())
        return *host;
    return static_cast<CG2DialogHost&>(*manager.AddFixSink(std::make_unique<CG2DialogHost>(manager)));
}

void CG2DialogHost::OnFix(const G2Data& data, int newFix, int newState)
{
    std::lock_guard<std::mutex> guard(m_MeasureDlgLock);
    if (m_pMeasureDlg && m_Manager.m_MeasureDialogFeed.load() == 1)
        m_pMeasureDlg->OnPositionData(data, newFix, newState);
    if (m_pRefAutoDlg && m_Manager.m_ReferenceDialogFeed.load() == 1 && newFix == 1)
        m_pRefAutoDlg->OnPositionData(data);
}

int CG2DialogHost::RunMeasuringDialog(int mode)
{
    CGPSMeasureDlg* dialog = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_MeasureDlgLock);
        if (!m_pMeasureDlg)
            m_pMeasureDlg = std::make_unique<CGPSMeasureDlg>(&m_Manager);
        dialog = m_pMeasureDlg.get();
    }
    m_Manager.m_MeasurementRunning = 1;
    const int measured = dialog->RunMeasurement(mode) == 1 ? 1 : 0;
    if (measured == 1 || mode == 27)
        m_Manager.m_LastMeasuredPointId = dialog->GetStoredPointId();
    m_Manager.m_MeasurementRunning = 0;
    std::lock_guard<std::mutex> guard(m_MeasureDlgLock);
    m_Manager.m_MeasureDialogFeed = 0;
    m_pMeasureDlg.reset();
    return measured;
}

INT_PTR CG2DialogHost::RunOffsetDialog()
{
    m_pOffsetDlg = std::make_unique<CGPSOffsetDlg>(&m_Manager);
    const INT_PTR result = m_pOffsetDlg->DoModal();
    m_pOffsetDlg.reset();
    return result;
}

void CG2DialogHost::ShowTiltOffsetDialog(int create)
{
    if (create == 1 && !m_pTiltOffsetDlg)
        m_pTiltOffsetDlg = std::make_unique<CGPSDlgTiltOffset>(&m_Manager);
    if (m_pTiltOffsetDlg)
        m_pTiltOffsetDlg->Show();
}

int CG2DialogHost::GiveTiltOffsetMeasurement(const G2DataStatistics& statistics, double antennaHeight)
{
    if (!m_pTiltOffsetDlg)
        return 0;
    m_pTiltOffsetDlg->AddMeasurement(statistics, antennaHeight);
    return 1;
}

void CG2DialogHost::OpenReferenceDialog(int mode)
{
    if (mode == 42)
        OpenReferenceKnown();
    else
        OpenReferenceAuto(mode == 43 ? 0 : 1);
}

void CG2DialogHost::OpenReferenceKnown()
{
    std::unique_ptr<CGPSDlgRefKnown> previous;
    {
        std::lock_guard<std::mutex> guard(m_MeasureDlgLock);
        previous = std::move(m_pRefKnownDlg);
    }
    previous.reset();
    auto dialog = std::make_unique<CGPSDlgRefKnown>(&m_Manager);
    CGPSDlgRefKnown* shown = dialog.get();
    {
        std::lock_guard<std::mutex> guard(m_MeasureDlgLock);
        m_pRefKnownDlg = std::move(dialog);
    }
    shown->ShowModeless();
    shown->Start();
}

void CG2DialogHost::OpenReferenceAuto(int variant)
{
    // The reader thread hands fixes to the held dialog under the lock: the
    // old one goes and the new one comes in while no fix is being handed.
    std::unique_ptr<CGPSDlgRefAuto> previous;
    {
        std::lock_guard<std::mutex> guard(m_MeasureDlgLock);
        m_Manager.m_ReferenceDialogFeed = 0;
        previous = std::move(m_pRefAutoDlg);
    }
    previous.reset();
    auto dialog = std::make_unique<CGPSDlgRefAuto>(variant, &m_Manager);
    CGPSDlgRefAuto* shown = dialog.get();
    {
        std::lock_guard<std::mutex> guard(m_MeasureDlgLock);
        m_pRefAutoDlg = std::move(dialog);
    }
    shown->ShowModeless();
    shown->Start();
}

int CG2DialogHost::RunTerminalDialog()
{
    if (!m_pTerminalDlg)
        m_pTerminalDlg = std::make_unique<CGPSDlgTerminal>();
    m_pTerminalDlg->DoModal();
    return m_pTerminalDlg->WasReset() ? 1 : 0;
}

bool CG2DialogHost::KeepsRecordingTasks(unsigned model)
{
    // The models whose raw logging is organised in recording tasks.
    static constexpr unsigned kModels[] = {0x10000020, 0x80080004, 0x80080040, 0x80080080, 0x80080100, 0x80080200,
                                           0x80100008, 0x80440001, 0x80440004, 0x80810001, 0x81080001, 0x81100001};
    for (unsigned m : kModels)
        if (m == model)
            return true;
    return false;
}

INT_PTR CG2DialogHost::RunRawLoggingDialog(G2& manager)
{
    if (KeepsRecordingTasks(manager.GetConfig()->GetActiveProfile()->Model)) {
        CGPSDlgLogCtrlCHC dialog;
        return dialog.DoModal();
    }
    CGPSDlgLogCtrl dialog;
    return dialog.DoModal();
}
